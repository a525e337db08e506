#include "store.hpp"

#include <chrono>
#include <cstdlib>
#include <system_error>

#include <sqlite3.h>

#include "log.hpp"

namespace eng {

namespace fs = std::filesystem;

namespace {

std::string sqlError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Results that mean the file is not a store we can read (as opposed to a
// locked, missing or read-only file, which is left alone).
bool unreadable(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

struct StepResult {
    int rc;
    std::string text;  // first column of the first row
};

// Runs one statement and returns the first column of its first row.
StepResult queryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return {rc, {}};
    StepResult r{SQLITE_OK, {}};
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        auto t = sqlite3_column_text(st, 0);
        if (t) r.text = reinterpret_cast<const char*>(t);
        rc = sqlite3_step(st);  // drain: some pragmas report problems on later rows
        while (rc == SQLITE_ROW) rc = sqlite3_step(st);
    }
    if (rc != SQLITE_DONE) r.rc = rc;
    sqlite3_finalize(st);
    return r;
}

}  // namespace

Store::Store(const fs::path& dir, const std::string& name) : path_(dir / (name + ".db")), name_(name) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) log::error("store " + name_ + ": cannot create " + dir.string() + ": " + ec.message());
    open();
}

Store::~Store() { close(); }

void Store::close() {
    sqlite3_finalize(put_);
    sqlite3_finalize(del_);
    sqlite3_finalize(read_);
    put_ = del_ = read_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Store::open() {
    OpenResult r = tryOpen();
    if (r == OpenResult::Unreadable) {
        close();
        data_.clear();
        moveAside();
        r = tryOpen();
    }
    if (r != OpenResult::Ok) {
        close();
        data_.clear();
        log::error("store " + name_ + ": cannot use " + path_.string() +
                   "; this run keeps its values in memory only");
        return false;
    }
    return true;
}

Store::OpenResult Store::tryOpen() {
    const std::string file = path_.string();
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, const std::string& what) {
        log::warn("store " + name_ + ": " + what + " in " + file + ": " + sqlError(db_) + " (code " +
                  std::to_string(code) + ")");
        return unreadable(code) ? OpenResult::Unreadable : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc, "cannot open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 1000);

    // The first read of the header: a file of garbage bytes fails here.
    auto mode = queryText(db_, "PRAGMA journal_mode=WAL");
    if (mode.rc != SQLITE_OK) return fail(mode.rc, "cannot read the journal mode");
    if (mode.text != "wal") log::warn("store " + name_ + ": journal mode is " + mode.text + ", not wal");
    if (auto s = queryText(db_, "PRAGMA synchronous=NORMAL"); s.rc != SQLITE_OK) return fail(s.rc, "cannot set synchronous");

    auto check = queryText(db_, "PRAGMA integrity_check");
    if (check.rc != SQLITE_OK) return fail(check.rc, "integrity check failed");
    if (check.text != "ok") {
        log::warn("store " + name_ + ": integrity check of " + file + " says: " + check.text);
        return OpenResult::Unreadable;
    }

    rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)", nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot create the table");

    // A table named kv of another shape is not ours: reading both columns proves it.
    sqlite3_stmt* all = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &all, nullptr);
    if (rc != SQLITE_OK) {
        log::warn("store " + name_ + ": table kv in " + file + " has the wrong shape: " + sqlError(db_));
        return OpenResult::Unreadable;
    }
    data_.clear();
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        auto k = sqlite3_column_text(all, 0);
        auto v = sqlite3_column_text(all, 1);
        if (!k) {
            log::warn("store " + name_ + ": skipped a row without a key in " + file);
            continue;
        }
        std::string key(reinterpret_cast<const char*>(k));
        std::string text = v ? reinterpret_cast<const char*>(v) : "";
        Json value = Json::parse(text, nullptr, false);
        if (value.is_discarded()) {
            log::warn("store " + name_ + ": key \"" + key + "\" in " + file + " is not valid JSON; skipped");
            continue;
        }
        data_[key] = std::move(value);
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) return fail(rc, "cannot read the values");

    const int flags = SQLITE_PREPARE_PERSISTENT;
    if ((rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, flags, &put_,
                                 nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db_, "DELETE FROM kv WHERE key = ?1", -1, flags, &del_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db_, "SELECT value FROM kv WHERE key = ?1", -1, flags, &read_, nullptr)) !=
            SQLITE_OK)
        return fail(rc, "cannot prepare statements");
    return OpenResult::Ok;
}

void Store::moveAside() {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    fs::path aside = path_;
    aside += ".corrupt-" + std::to_string(stamp);
    // Two bad files in the same second keep both.
    for (int n = 2; fs::exists(aside); ++n) {
        aside = path_;
        aside += ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        log::error("store " + name_ + ": " + path_.string() + " is unreadable and cannot be moved aside (" +
                   ec.message() + "); removing it");
        fs::remove(path_, ec);
    } else {
        log::warn("store " + name_ + ": " + path_.string() + " is unreadable; moved it to " + aside.string() +
                  " and started a fresh store");
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = path_;
        side += suffix;
        if (!fs::exists(side, ec)) continue;
        fs::path sideAside = aside;
        sideAside += suffix;
        fs::rename(side, sideAside, ec);
        if (ec) fs::remove(side, ec);
    }
}

std::optional<Json> Store::get(const std::string& key) const {
    auto it = data_.find(key);
    if (it == data_.end()) return std::nullopt;
    return it->second;
}

void Store::set(const std::string& key, Json value) {
    pending_[key] = value;
    data_[key] = std::move(value);
}

void Store::erase(const std::string& key) {
    data_.erase(key);
    pending_[key] = std::nullopt;
}

void Store::clear() {
    data_.clear();
    pending_.clear();
    cleared_ = true;
}

bool Store::commit() {
    if (pending_.empty() && !cleared_) return true;
    if (!db_) {
        log::error("store " + name_ + ": not saved, no database file is open");
        return false;
    }
    auto failed = [&](const std::string& what) {
        log::error("store " + name_ + ": commit failed (" + what + "): " + sqlError(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log::error("store " + name_ + ": commit failed (begin): " + sqlError(db_));
        return false;
    }
    if (cleared_ && sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("clear");
    for (const auto& [key, value] : pending_) {
        sqlite3_stmt* st = value ? put_ : del_;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::string text;
        if (value) {
            text = value->dump(-1, ' ', false, Json::error_handler_t::replace);
            sqlite3_bind_text(st, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) return failed("key \"" + key + "\"");
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("commit");
    pending_.clear();
    cleared_ = false;
    return true;
}

std::optional<Json> Store::committed(const std::string& key) const {
    if (!db_) return std::nullopt;
    sqlite3_reset(read_);
    sqlite3_bind_text(read_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<Json> out;
    int rc = sqlite3_step(read_);
    if (rc == SQLITE_ROW) {
        auto v = sqlite3_column_text(read_, 0);
        Json value = Json::parse(v ? reinterpret_cast<const char*>(v) : "", nullptr, false);
        if (value.is_discarded())
            log::warn("store " + name_ + ": committed key \"" + key + "\" is not valid JSON");
        else
            out = std::move(value);
    } else if (rc != SQLITE_DONE) {
        log::warn("store " + name_ + ": cannot read key \"" + key + "\": " + sqlError(db_));
    }
    sqlite3_reset(read_);
    sqlite3_clear_bindings(read_);
    return out;
}

fs::path defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "brindlemoor";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "brindlemoor";
    log::warn("store: neither XDG_DATA_HOME nor HOME is set; keeping stores in ./brindlemoor-data");
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return (ec ? fs::path(".") : here) / "brindlemoor-data";
}

}  // namespace eng
