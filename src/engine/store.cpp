/*
 * Keeps JSON values by key in memory and saves them to a SQLite file with one table. Loading
 * copies the table into data_, which answers get(); set(), erase() and clear() change it at once
 * and queue the same change, which commit() writes in one transaction. The file is opened
 * read-only at first, and the first commit with something to write swaps that connection for a
 * writing one. An unreadable file is moved aside for a fresh start, while one that cannot be
 * opened or written blocks saving and leaves the values in memory. committed() bypasses memory and
 * asks the file.
 */
#include "store.hpp"

#include <chrono>
#include <cstdlib>
#include <system_error>

#include <sqlite3.h>

#include "log.hpp"

namespace eng {

namespace fs = std::filesystem;

namespace {

// SQLite leaves the handle null when it has no memory to create one, so there is nothing to ask
// for a message.
std::string sqlError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Results that mean the file is not a store we can read (as opposed to a
// locked, missing or read-only file, which is left alone).
bool unreadable(int rc) {
    // Extended codes carry the primary code in their low byte: 267, a kind of SQLITE_CORRUPT,
    // masks to 11, which is SQLITE_CORRUPT itself.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// rc is SQLITE_OK once the statement has run to its end, never SQLITE_ROW or SQLITE_DONE, so
// callers have one value to compare with.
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
        // Copied before the next step, which invalidates the column pointer. A NULL column leaves
        // the text empty.
        if (t) r.text = reinterpret_cast<const char*>(t);
        rc = sqlite3_step(st);  // drain: some pragmas report problems on later rows
        while (rc == SQLITE_ROW) rc = sqlite3_step(st);
    }
    // An error on a later row wins even though the first row was read, and the text gathered so
    // far is returned with it.
    if (rc != SQLITE_DONE) r.rc = rc;
    sqlite3_finalize(st);
    return r;
}

}  // namespace

Store::Store(const fs::path& dir, const std::string& name) : path_(dir / (name + ".db")), name_(name) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Only logged: load() then finds no file and the store starts empty in memory. If the folder
    // is still missing at the first commit, the open fails there and blocks writing.
    if (ec) log::error("store " + name_ + ": cannot create " + dir.string() + ": " + ec.message());
    load();
}

// Closing does not commit, so changes still queued are dropped.
Store::~Store() { close(); }

// Can be called in any state and more than once: finalizing a null statement does nothing, and
// each pointer is nulled afterwards. Clearing writing_ makes the next commit open the file again.
void Store::close() {
    sqlite3_finalize(put_);
    sqlite3_finalize(del_);
    sqlite3_finalize(read_);
    put_ = del_ = read_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    writing_ = false;
}

void Store::load() {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;  // a fresh store: the first commit makes the file
    OpenResult r = readFile(false);
    // A read-only folder without the log's shared-memory file cannot be read
    // the usual way; reading the main file alone still finds the last checkpoint.
    if (r == OpenResult::Failed) r = readFile(true);
    if (r == OpenResult::Unreadable) {
        // The connection is closed before the file is renamed. Reading may have broken off
        // halfway, so the rows gathered so far go too and the fresh store starts empty.
        close();
        data_.clear();
        unreadable_.clear();
        moveAside();
        return;
    }
    if (r == OpenResult::Failed) {
        close();
        data_.clear();
        unreadable_.clear();
        // The file may be sound and only locked or out of reach, so it is neither moved nor
        // written over.
        blockWrites("cannot read " + path_.string());
        return;
    }
    // The readable rows stay in use. The copy is taken now, before a commit can replace or delete
    // the damaged rows.
    if (!unreadable_.empty()) keepCopy("it holds rows that cannot be read");
}

Store::OpenResult Store::readFile(bool immutable) {
    close();
    const std::string file = path_.string();
    // The immutable flag tells SQLite that the file cannot change, so it takes no locks and does
    // not look at the write-ahead log.
    int rc = immutable ? sqlite3_open_v2(("file:" + file + "?immutable=1").c_str(), &db_,
                                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                       : sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    // Sorts a failure by its code: SQLITE_NOTADB gives Unreadable and SQLITE_BUSY gives Failed,
    // which load() treats very differently. The connection stays open for the message; load() or
    // the next attempt closes it.
    auto fail = [&](int code, const std::string& what) {
        log::warn("store " + name_ + ": " + what + " in " + file + ": " + sqlError(db_) + " (code " +
                  std::to_string(code) + ")");
        return unreadable(code) ? OpenResult::Unreadable : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc, "cannot open");
    sqlite3_extended_result_codes(db_, 1);
    // A lock held by another connection is waited for up to a second before SQLITE_BUSY comes
    // back.
    sqlite3_busy_timeout(db_, 1000);

    // The first read of the header: a file of garbage bytes fails here.
    auto check = queryText(db_, "PRAGMA integrity_check");
    if (check.rc != SQLITE_OK) return fail(check.rc, "integrity check failed");
    if (check.text != "ok") {
        log::warn("store " + name_ + ": integrity check of " + file + " says: " + check.text);
        return OpenResult::Unreadable;
    }
    auto tables = queryText(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'");
    if (tables.rc != SQLITE_OK) return fail(tables.rc, "cannot list the tables");
    // A sound database without the table counts as an empty store, not as a damaged one.
    if (tables.text == "0") return prepareRead() ? OpenResult::Ok : fail(sqlite3_errcode(db_), "cannot prepare reading");

    // A table named kv of another shape is not ours: reading both columns proves it.
    sqlite3_stmt* all = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &all, nullptr);
    if (rc != SQLITE_OK) {
        log::warn("store " + name_ + ": table kv in " + file + " has the wrong shape: " + sqlError(db_));
        return OpenResult::Unreadable;
    }
    // A second attempt must not build on rows left by a first one that broke off.
    data_.clear();
    unreadable_.clear();
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        auto k = sqlite3_column_text(all, 0);
        // SQLite lets a TEXT primary key be NULL, so such a row can exist in a valid file.
        if (!k) {
            log::warn("store " + name_ + ": skipped a row without a key in " + file);
            continue;
        }
        // The length is asked for after the text, when it is the UTF-8 length, and passing it on
        // keeps a key with a zero byte whole.
        std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(all, 0)));
        auto v = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
        std::string_view text = v ? std::string_view(v, static_cast<size_t>(sqlite3_column_bytes(all, 1))) : "";
        std::string why;
        // A bad value costs only its own key. The key is remembered, so load() knows that a copy
        // of the file is due.
        if (auto value = parseValue(text, why)) {
            data_[key] = std::move(*value);
        } else {
            log::warn("store " + name_ + ": key " + log::quoted(key, 60) + " in " + file + " cannot be read (" + why +
                      ")");
            unreadable_.insert(key);
        }
    }
    sqlite3_finalize(all);
    // The loop also ends on an error, so only SQLITE_DONE means that every row was seen.
    if (rc != SQLITE_DONE) return fail(rc, "cannot read the values");
    return prepareRead() ? OpenResult::Ok : fail(sqlite3_errcode(db_), "cannot prepare reading");
}

// True with read_ still null means there is no table yet; false means that SQLite failed.
bool Store::prepareRead() {
    // Without a kv table yet the statement cannot be prepared: committed() reads nothing then.
    sqlite3_finalize(read_);
    read_ = nullptr;
    auto tables = queryText(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'");
    if (tables.rc != SQLITE_OK) return false;
    if (tables.text == "0") return true;
    return sqlite3_prepare_v3(db_, "SELECT value FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &read_,
                              nullptr) == SQLITE_OK;
}

// Swaps the read-only connection for a writing one with all three statements prepared. If any step
// fails, writing is blocked and a read-only connection is tried again for committed().
bool Store::openForWriting() {
    close();
    const std::string file = path_.string();
    std::string problem;
    auto failed = [&](const std::string& what) {
        // The message is built while the failed connection is still open; the close() further down
        // discards it.
        problem = what + ": " + sqlError(db_);
        return false;
    };
    auto attempt = [&] {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return failed("cannot open it for writing");
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 1000);
        auto mode = queryText(db_, "PRAGMA journal_mode=WAL");
        if (mode.rc != SQLITE_OK) return failed("cannot set the journal mode");
        if (mode.text != "wal") log::warn("store " + name_ + ": journal mode is " + mode.text + ", not wal");
        // A save is on the device when the commit returns.
        if (queryText(db_, "PRAGMA synchronous=FULL").rc != SQLITE_OK) return failed("cannot set synchronous");
        if (sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)", nullptr,
                         nullptr, nullptr) != SQLITE_OK)
            return failed("cannot create the table");
        const int flags = SQLITE_PREPARE_PERSISTENT;
        if (sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, flags, &put_,
                               nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(db_, "DELETE FROM kv WHERE key = ?1", -1, flags, &del_, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(db_, "SELECT value FROM kv WHERE key = ?1", -1, flags, &read_, nullptr) != SQLITE_OK)
            return failed("cannot prepare statements");
        return true;
    };
    if (attempt()) {
        // Set only when every step has worked, so commit() can rely on put_ and del_ whenever
        // writing_ is true.
        writing_ = true;
        return true;
    }
    close();
    blockWrites(problem);
    // Keep reading what is there for committed().
    std::error_code ec;
    if (fs::exists(path_, ec) && sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        prepareRead();
    return false;
}

void Store::blockWrites(const std::string& why) {
    // No method here resets the flag, so one failure stops saving for good and only the first
    // reason is logged.
    if (writeBlocked_) return;
    writeBlocked_ = true;
    log::error("store " + name_ + ": progress cannot be saved (" + why + "); playing on with the values in memory, " +
               path_.string() + " is left as it is");
}

// With a stamp of 1700000000, a.db becomes a.db.corrupt-1700000000, and a second one in that
// second ends in -2. The suffix is joined to the file name itself, so the file stays in the same
// folder.
fs::path Store::asideName() const {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    fs::path aside = path_;
    aside += ".corrupt-" + std::to_string(stamp);
    // Two bad files in the same second keep both.
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) {
        aside = path_;
        aside += ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    return aside;
}

void Store::moveAside() {
    fs::path aside = asideName();
    std::error_code ec;
    fs::rename(path_, aside, ec);
    // A fresh store needs this very name, so a file that cannot be moved means no saving at all.
    if (ec) {
        log::error("store " + name_ + ": " + path_.string() + " is unreadable and cannot be moved aside (" +
                   ec.message() + "); leaving it and not saving");
        blockWrites(path_.string() + " is unreadable and in the way");
        return;
    }
    log::warn("store " + name_ + ": " + path_.string() + " is unreadable; moved it to " + aside.string() +
              " and started a fresh store");
    // The write-ahead log belongs to the file's state when it holds anything;
    // the shared-memory index is rebuilt from it.
    fs::path wal = path_, shm = path_;
    wal += "-wal";
    shm += "-shm";
    fs::remove(shm, ec);
    if (fs::exists(wal, ec) && fs::file_size(wal, ec) > 0) {
        // SQLite looks for a log under the database's name plus -wal, so the log must follow the
        // new name to be found with the moved file.
        fs::path walAside = aside;
        walAside += "-wal";
        fs::rename(wal, walAside, ec);
    }
    // Whatever log is left under the old name must go, or the fresh database would start beside a
    // log that is not its own.
    fs::remove(wal, ec);
}

// Copies the file at most once, and not after a commit, when it no longer holds what was found. An
// empty result means either that no copy was due or that copying failed; a failure also blocks
// writing.
std::optional<fs::path> Store::keepCopy(const std::string& why) {
    std::error_code ec;
    if (copied_ || committedOnce_ || !fs::exists(path_, ec)) return std::nullopt;
    fs::path aside = asideName();
    fs::copy_file(path_, aside, ec);
    if (ec) {
        log::error("store " + name_ + ": cannot copy " + path_.string() + " aside (" + ec.message() +
                   "); not saving, so that nothing is lost");
        blockWrites("no copy of the damaged file could be kept");
        return std::nullopt;
    }
    // Committed saves still in the write-ahead log belong to the file's state.
    fs::path wal = path_;
    wal += "-wal";
    if (fs::exists(wal, ec) && fs::file_size(wal, ec) > 0) {
        fs::path walAside = aside;
        walAside += "-wal";
        fs::copy_file(wal, walAside, ec);
    }
    copied_ = true;
    log::warn("store " + name_ + ": " + why + "; kept a copy of " + path_.string() + " as " + aside.string());
    return aside;
}

bool Store::durable() const {
    // synchronous=FULL is level 2 (EXTRA, 3, waits as well).
    return writing_ && std::atoi(queryText(db_, "PRAGMA synchronous").text.c_str()) >= 2;
}

// Counts open brackets without parsing. With a limit of 2, [[1],[2]] passes because the depth
// falls back to 1 in between, while the third bracket of [[[ returns true. Whether the brackets
// match is left to the parser.
bool Store::nestedDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and
            // brackets after it are still ignored.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The two cheap checks run before the parser builds anything. Text of exactly kMaxValueBytes still
// passes. On failure, why holds the reason for the caller's log line.
std::optional<Json> Store::parseValue(std::string_view text, std::string& why) {
    if (text.size() > kMaxValueBytes) {
        why = "larger than " + std::to_string(kMaxValueBytes) + " bytes";
        return std::nullopt;
    }
    if (nestedDeeperThan(text, kMaxDepth)) {
        why = "nested deeper than " + std::to_string(kMaxDepth);
        return std::nullopt;
    }
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        why = "not valid JSON";
        return std::nullopt;
    }
    return value;
}

// Sees changes that are not committed yet. A key whose stored value could not be read looks like a
// missing one.
std::optional<Json> Store::get(const std::string& key) const {
    auto it = data_.find(key);
    if (it == data_.end()) return std::nullopt;
    return it->second;
}

void Store::set(const std::string& key, Json value) {
    // Copied here and moved on the next line; the other way round would queue an emptied value.
    // Setting a key twice before a commit writes only the last value.
    pending_[key] = value;
    data_[key] = std::move(value);
    unreadable_.erase(key);
}

void Store::erase(const std::string& key) {
    data_.erase(key);
    unreadable_.erase(key);
    // An empty optional stands for a delete. It is queued even when data_ lacks the key, since the
    // file may still hold an unreadable row under it.
    pending_[key] = std::nullopt;
}

void Store::clear() {
    data_.clear();
    unreadable_.clear();
    // Earlier changes are pointless once the table is emptied. Set a, clear, set b leaves only b,
    // because commit() deletes everything before it writes the queue.
    pending_.clear();
    cleared_ = true;
}

bool Store::commit() {
    // With nothing to save this is a success, even when writing is blocked.
    if (pending_.empty() && !cleared_) return true;
    if (writeBlocked_ || (!writing_ && !openForWriting())) return false;
    // The error is logged before the rollback can replace it. The queue stays as it is, so the
    // next commit tries the same changes again.
    auto failed = [&](const std::string& what) {
        if (!failing_)
            log::error("store " + name_ + ": commit failed (" + what + "): " + sqlError(db_) +
                       "; later failures are not logged until a commit works again");
        failing_ = true;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // Takes the write lock up front, so a busy file shows here and not halfway through the
    // changes.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("begin");
    if (cleared_ && sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("clear");
    for (const auto& [key, value] : pending_) {
        // Both statements take the key as their first parameter, so the binding below fits either.
        sqlite3_stmt* st = value ? put_ : del_;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::string text;
        if (value) {
            // Invalid UTF-8 is replaced, since the default handler would throw and leave the
            // transaction open.
            text = value->dump(-1, ' ', false, Json::error_handler_t::replace);
            // SQLITE_STATIC makes no copy, which holds because text outlives the step and the
            // bindings are cleared before it goes.
            sqlite3_bind_text(st, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) return failed("key " + log::quoted(key, 60));
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("commit");
    if (failing_) log::info("store " + name_ + ": saving works again");
    failing_ = false;
    // From here on keepCopy() makes no copy, as the file has changed since it was loaded.
    committedOnce_ = true;
    pending_.clear();
    cleared_ = false;
    return true;
}

// Shows what the file holds, without queued changes. Empty covers a missing key, a missing table
// and a value that cannot be read; the last is logged as well.
std::optional<Json> Store::committed(const std::string& key) const {
    if (!db_ || !read_) return std::nullopt;
    sqlite3_reset(read_);
    sqlite3_bind_text(read_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<Json> out;
    int rc = sqlite3_step(read_);
    if (rc == SQLITE_ROW) {
        auto v = reinterpret_cast<const char*>(sqlite3_column_text(read_, 0));
        std::string why;
        out = parseValue(v ? std::string_view(v, static_cast<size_t>(sqlite3_column_bytes(read_, 0))) : "", why);
        if (!out) log::warn("store " + name_ + ": committed key " + log::quoted(key, 60) + " cannot be read (" + why + ")");
    } else if (rc != SQLITE_DONE) {
        log::warn("store " + name_ + ": cannot read key " + log::quoted(key, 60) + ": " + sqlError(db_));
    }
    // A statement left on its row would keep a read transaction open and hold back checkpoints of
    // the write-ahead log.
    sqlite3_reset(read_);
    sqlite3_clear_bindings(read_);
    return out;
}

// Copies through SQLite's backup interface, not byte by byte, so commits still in the source's
// write-ahead log are included.
bool copyStoreFile(const fs::path& from, const fs::path& to, std::string& error) {
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    auto done = [&](bool ok) {
        if (src) sqlite3_close(src);
        if (dst) sqlite3_close(dst);
        return ok;
    };
    std::error_code ec;
    if (!fs::exists(from, ec)) {
        error = "there is no " + from.string();
        return false;
    }
    if (sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot open " + from.string() + ": " + sqlError(src);
        return done(false);
    }
    const fs::path partial = to.string() + ".partial";
    // A partial file left by an earlier attempt would otherwise be opened as the target.
    fs::remove(partial, ec);
    if (sqlite3_open_v2(partial.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = "cannot create " + partial.string() + ": " + sqlError(dst);
        return done(false);
    }
    sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
    if (!backup) {
        error = "cannot copy " + from.string() + ": " + sqlError(dst);
        return done(false);
    }
    // -1 asks for all pages in one step. Anything but SQLITE_DONE, a locked source included,
    // counts as failure.
    int rc = sqlite3_backup_step(backup, -1);
    // Must come before the connections are closed, because sqlite3_close() refuses while a backup
    // is unfinished.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        error = "copying " + from.string() + " failed: " + sqlite3_errstr(rc);
        done(false);
        fs::remove(partial, ec);
        return false;
    }
    // Both connections close before the rename, so the file is complete and no longer open when it
    // gets its final name.
    done(true);
    src = dst = nullptr;
    // The finished copy takes its name at once, so a copy cut short never
    // passes for a whole one.
    fs::rename(partial, to, ec);
    if (ec) {
        error = "cannot name the copy " + to.string() + ": " + ec.message();
        fs::remove(partial, ec);
        return false;
    }
    return true;
}

fs::path defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative path is passed over, as the XDG rules ask: the value data falls through to HOME.
    // An empty variable counts as unset.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "brindlemoor";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "brindlemoor";
    log::warn("store: neither XDG_DATA_HOME nor HOME is set; keeping stores in ./brindlemoor-data");
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return (ec ? fs::path(".") : here) / "brindlemoor-data";
}

}  // namespace eng
