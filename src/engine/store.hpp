#pragma once
// Named key-value stores with immediate, atomic commit, one SQLite database
// file per store. Values are JSON. A crash at any instant leaves a store at its
// previous or at its new committed state; every commit reaches the device
// before it returns (synchronous=FULL).
//
// Opening only reads: the file is opened read-only, checked and loaded, and is
// first opened for writing by the first commit. So a store that can be read
// but not written (a read-only folder, a full disk) still loads, and a copy
// kept aside before the first commit is the file exactly as it was found.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

using Json = nlohmann::json;

class Store {
public:
    // Stored values deeper or larger than this are unreadable (a list of
    // lists is the deepest value the game writes).
    static constexpr int kMaxDepth = 8;
    static constexpr size_t kMaxValueBytes = size_t{1} << 20;

    // Opens the store `name` in `dir` (the file is made by the first commit).
    // A file that is not a readable store is moved aside with a
    // ".corrupt-<time>" suffix and the store starts empty; a row that cannot
    // be read is kept in the file, listed in unreadableKeys() and the file is
    // copied aside before anything is written. The log says so.
    Store(const std::filesystem::path& dir, const std::string& name);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::string& name() const { return name_; }
    // The value held (committed or set since), if any. Nothing for an unreadable row.
    std::optional<Json> get(const std::string& key) const;
    // The key is held, with a readable value or with an unreadable row.
    bool has(const std::string& key) const { return data_.count(key) != 0 || unreadable_.count(key) != 0; }
    void set(const std::string& key, Json value);
    void erase(const std::string& key);
    void clear();
    const std::map<std::string, Json>& data() const { return data_; }
    // Keys whose row in the file could not be read as a value (not JSON,
    // nested deeper than kMaxDepth, larger than kMaxValueBytes).
    const std::set<std::string>& unreadableKeys() const { return unreadable_; }
    // Writes every change since the last commit in one transaction. Returns
    // false on failure; the log says so once until saving works again.
    bool commit();
    // Reads the committed value straight from the file (scenario checks).
    std::optional<Json> committed(const std::string& key) const;
    // Where the database file is.
    const std::filesystem::path& path() const { return path_; }
    // False once writing has been found impossible (the file could not be
    // read, or not opened for writing): commits then fail and the file is
    // never touched.
    bool writable() const { return !writeBlocked_; }
    // True when commits wait until the device holds them (checked by tests).
    bool durable() const;
    // Copies the file (and its write-ahead log) aside as ".corrupt-<time>",
    // byte for byte, once per opening and only before the first commit.
    // Returns where the copy went.
    std::optional<std::filesystem::path> keepCopy(const std::string& why);

    // One stored value: nullopt with `why` set when it is not JSON or is
    // deeper or larger than the limits above. Checked before parsing.
    static std::optional<Json> parseValue(std::string_view text, std::string& why);
    // Whether JSON text opens more than `depth` lists or objects inside each
    // other (read from the text, so that nothing deep is ever built).
    static bool nestedDeeperThan(std::string_view text, int depth);

private:
    enum class OpenResult { Ok, Unreadable, Failed };
    void load();
    OpenResult readFile(bool immutable);
    bool openForWriting();
    bool prepareRead();
    void close();
    void moveAside();
    void blockWrites(const std::string& why);
    std::filesystem::path asideName() const;
    std::filesystem::path path_;
    std::string name_;
    sqlite3* db_ = nullptr;
    bool writing_ = false;       // db_ is open read-write with statements ready
    bool writeBlocked_ = false;  // saving is impossible for this run
    bool failing_ = false;       // the last commit failed (logged once)
    bool committedOnce_ = false;
    bool copied_ = false;
    std::map<std::string, Json> data_;
    std::set<std::string> unreadable_;
    std::map<std::string, std::optional<Json>> pending_;  // key -> new value (nullopt: erased)
    bool cleared_ = false;  // the next commit first empties the file
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    sqlite3_stmt* read_ = nullptr;
};

// Copies the store database at `from` (its write-ahead log included) into a
// new database file `to`, through SQLite's online backup, so the copy is one
// committed state of the store even while the game writes. False with
// `error` set when it cannot.
bool copyStoreFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

// The user's data directory for stores: $XDG_DATA_HOME/brindlemoor or ~/.local/share/brindlemoor.
std::filesystem::path defaultDataDir();

}  // namespace eng
