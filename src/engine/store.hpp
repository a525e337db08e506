#pragma once
// Named key-value stores with immediate, atomic commit, one SQLite database
// file per store. Values are JSON. A crash at any instant leaves a store at its
// previous or at its new committed state.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

using Json = nlohmann::json;

class Store {
public:
    // Opens (or creates) the store `name` in `dir`. A file that is not a
    // readable store is moved aside with a ".corrupt-<time>" suffix, a fresh
    // store is opened and the log says so.
    Store(const std::filesystem::path& dir, const std::string& name);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::string& name() const { return name_; }
    // The value held (committed or set since), if any.
    std::optional<Json> get(const std::string& key) const;
    bool has(const std::string& key) const { return data_.count(key) != 0; }
    void set(const std::string& key, Json value);
    void erase(const std::string& key);
    void clear();
    const std::map<std::string, Json>& data() const { return data_; }
    // Writes every change since the last commit in one transaction. Returns false (and logs) on failure.
    bool commit();
    // Reads the committed value straight from the file (scenario checks).
    std::optional<Json> committed(const std::string& key) const;
    // Where the database file is.
    const std::filesystem::path& path() const { return path_; }
    // False when no file could be opened at all: the store then lives in memory only.
    bool persistent() const { return db_ != nullptr; }

private:
    bool open();
    enum class OpenResult { Ok, Unreadable, Failed };
    OpenResult tryOpen();
    void close();
    void moveAside();
    std::filesystem::path path_;
    std::string name_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Json> data_;
    std::map<std::string, std::optional<Json>> pending_;  // key -> new value (nullopt: erased)
    bool cleared_ = false;  // the next commit first empties the file
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* read_ = nullptr;
};

// The user's data directory for stores: $XDG_DATA_HOME/brindlemoor or ~/.local/share/brindlemoor.
std::filesystem::path defaultDataDir();

}  // namespace eng
