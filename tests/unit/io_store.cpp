// Key-value stores: round trips, all-or-nothing commits, crash safety under
// SIGKILL, and recovery from files that are not readable stores.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/log.hpp"
#include "engine/store.hpp"
#include "test_support.hpp"

using namespace eng;
namespace fs = std::filesystem;

namespace {

using test_support::LogCapture;

// Each test gets its own fixture object, and so its own folder. The pattern throughout is to write
// through a Store, close it or open a second one, and compare what the file holds with what memory
// held. Damage is done from outside, by sql() or by plain file operations, and corruptFiles() then
// tells whether the store set a file aside.
class IoStore : public ::testing::Test {
public:
    void TearDown() override { dir.wipe(); }


    // Runs SQL on the store's file through a separate connection.
    void sql(const std::string& name, const std::string& statements) {
        sqlite3* db = nullptr;
        // A fatal assertion here leaves only this helper, not the test that called it. A caller
        // that must stop has to ask HasFatalFailure().
        ASSERT_EQ(sqlite3_open((dir / (name + ".db")).string().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &err);
        // The text is copied because sqlite3_free() releases it before the assertion prints it.
        // The result is checked last, after the close, since a failed ASSERT returns at once and
        // would leave the connection open, keeping its locks and its log file.
        std::string message = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    std::vector<fs::path> corruptFiles(const std::string& name) {
        std::vector<fs::path> out;
        // Only names that begin with the prefix count: for "Save", the live file "Save.db" does
        // not match, while "Save.db.corrupt-" plus any ending does. Directory order is
        // unspecified, so callers assert a size of one before using element 0.
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(name + ".db.corrupt-", 0) == 0) out.push_back(e.path());
        return out;
    }

    test_support::TempDir dir{"bm_io_store"};
};

}  // namespace

TEST_F(IoStore, ValuesSurviveCommitAndReopen) {
    const std::vector<std::pair<std::string, Json>> values = {
        {"int", 42},
        {"negative", -7},
        {"real", 0.125},
        {"whole real", 2.0},
        {"bool", true},
        {"string", "quoted \"text\" and ünïcode"},
        {"null", nullptr},
        {"nested", Json::parse(R"([[1, 0, 1], [], [[2.5, false]], {"a": [3]}])")},
    };
    {
        Store s(dir, "Save");
        EXPECT_TRUE(s.writable());
        for (auto& [k, v] : values) s.set(k, v);
        s.set("dropped", 1);
        ASSERT_TRUE(s.commit());
        // The first commit put "dropped" in the file, so this erase exists in memory alone until
        // the second commit. Between the two, the file and memory disagree on both "dropped" and
        // "uncommitted", which is what lets the checks tell committed() from get().
        s.erase("dropped");
        s.set("uncommitted", 5);
        EXPECT_EQ(s.committed("dropped"), Json(1)) << "committed() reads the file, not memory";
        EXPECT_EQ(s.committed("uncommitted"), std::nullopt);
        EXPECT_EQ(s.get("uncommitted"), Json(5));
        ASSERT_TRUE(s.commit());
        s.set("lost", 1);  // never committed: gone after reopening
    }
    Store s(dir, "Save");
    for (auto& [k, v] : values) {
        ASSERT_TRUE(s.get(k)) << k;
        EXPECT_EQ(*s.get(k), v) << k;
        // Numbers compare by value, so 2.0 coming back as the integer 2 could pass the equality
        // above. The kind of number is therefore checked separately.
        EXPECT_EQ(s.get(k)->is_number_float(), v.is_number_float()) << k;
        EXPECT_EQ(s.get(k)->is_boolean(), v.is_boolean()) << k;
    }
    EXPECT_FALSE(s.has("dropped"));
    EXPECT_FALSE(s.has("lost"));
    EXPECT_EQ(s.get("uncommitted"), Json(5));

    // clear() has to reach the file as deletions: if the commit wrote only the new key, the second
    // store would load the old rows too and its size would exceed 1.
    s.clear();
    s.set("after_clear", 1);
    ASSERT_TRUE(s.commit());
    Store again(dir, "Save");
    EXPECT_EQ(again.data().size(), 1u);
    EXPECT_EQ(again.get("after_clear"), Json(1));
}

TEST_F(IoStore, CommitOfManyKeysIsAllOrNothing) {
    Store s(dir, "Save");
    // An old value for k0 is committed first, so a rolled-back overwrite can be told from a
    // rolled-back insert: k0 must return to "old", while k1 must be absent.
    s.set("k0", "old");
    ASSERT_TRUE(s.commit());
    // A trigger that refuses one key in the middle of the commit.
    sql("Save", "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'k20' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    for (int i = 0; i < 38; ++i) s.set("k" + std::to_string(i), i);
    {
        LogCapture log;
        // RAISE(ABORT) undoes only the statement that fired the trigger. Rows written earlier in
        // the same transaction disappear only if the commit rolls the whole transaction back. In
        // string order k0 and k1 come before k20 and k37 after it, so both sides of the refusal
        // are sampled.
        EXPECT_FALSE(s.commit());
        EXPECT_TRUE(log.has("commit failed"));
    }
    EXPECT_EQ(s.committed("k0"), Json("old"));
    EXPECT_EQ(s.committed("k1"), std::nullopt);
    EXPECT_EQ(s.committed("k37"), std::nullopt);
    EXPECT_EQ(s.get("k37"), Json(37)) << "memory keeps the values";

    // Once the file accepts it again, the next commit writes everything still pending.
    sql("Save", "DROP TRIGGER refuse;");
    // Nothing is set again before this commit, so it succeeds only if the failed one left all 38
    // keys marked as pending.
    ASSERT_TRUE(s.commit());
    for (int i = 0; i < 38; ++i) EXPECT_EQ(s.committed("k" + std::to_string(i)), Json(i));
}

TEST_F(IoStore, KilledWriterLeavesAWholeCommit) {
    constexpr int kKeys = 38;
    std::mt19937 rng(12345);
    int lastSeen = -1;
    for (int round = 0; round < 30; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child must never return from this branch, or it would carry on as a second copy of
        // the test runner. It leaves by SIGKILL or by _exit(), which skips exit handlers and the
        // output buffers inherited from the parent.
        if (child == 0) {
            // The writer: commit the same counter to every key, for ever.
            log::setMinLevel(log::Level::Error);
            Store s(dir, "Crash");
            // All rounds share one database, so the counter resumes from the last committed value
            // and can be compared across rounds.
            int counter = s.get("k0") ? s.get("k0")->get<int>() : 0;
            Json list = Json::array();
            for (int i = 0; i < 101; ++i) list.push_back(i);
            for (;;) {
                ++counter;
                // Every key carries the same number, which makes a torn commit visible: if the
                // kill fell between commits 6 and 7, a mixture of sixes and sevens would fail the
                // comparison in the parent.
                for (int k = 0; k < kKeys; ++k) s.set("k" + std::to_string(k), counter);
                s.set("payload", list);
                if (!s.commit()) _exit(3);
            }
        }
        // The delay runs from 0.2 to 20 ms, so kills can land during opening as well as during
        // later commits. The fixed seed repeats the delays, not the exact point where the writer
        // is struck.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 20000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child guarantees that it is gone and its file locks are released before the
        // parent opens the same store.
        waitpid(child, &status, 0);
        // A failed commit ends the writer with exit code 3, which is a normal exit and not a
        // signal, so it is caught here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        LogCapture log;
        Store s(dir, "Crash");
        ASSERT_TRUE(corruptFiles("Crash").empty()) << "round " << round << ": the store was unreadable";
        if (!s.has("k0")) continue;  // killed before its first commit
        int counter = s.get("k0")->get<int>();
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(s.get("k" + std::to_string(k)), Json(counter)) << "round " << round << " key " << k;
        EXPECT_EQ(s.get("payload")->size(), 101u);
        // Equal is allowed, because a writer killed before its first new commit leaves the
        // previous counter in place. A smaller number would mean a finished commit had vanished.
        EXPECT_GE(counter, lastSeen) << "a committed state was lost";
        lastSeen = counter;
    }
    // Rounds without k0 are skipped, so without this check the test could pass having compared
    // nothing. The first commit writes 1, and lastSeen starts at -1.
    EXPECT_GT(lastSeen, 0) << "no commit ever finished";
}

TEST_F(IoStore, UnreadableFileIsMovedAsideAndAFreshStoreOpened) {
    struct Case {
        const char* what;
        std::function<void(IoStore&)> damage;
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](IoStore& t) {
             fs::create_directories(t.dir);
             std::ofstream f(t.dir / "Bad.db", std::ios::binary);
             // 7919 is odd, so the low byte runs through all 256 values before repeating. The file
             // starts with bytes 0 and 239, which is not the SQLite header.
             for (int i = 0; i < 4096; ++i) f.put(static_cast<char>((i * 7919) & 0xff));
         }},
        {"truncated database",
         [](IoStore& t) {
             {
                 Store s(t.dir, "Bad");
                 // 400 values of 200 characters make 80,000 bytes, enough to spread over many
                 // pages, so halving the file cuts away pages in use.
                 for (int i = 0; i < 400; ++i) s.set("k" + std::to_string(i), std::string(200, 'x'));
                 ASSERT_TRUE(s.commit());
             }  // closing the last connection folds the log into the file
             auto p = t.dir / "Bad.db";
             // A leftover log could hold pages missing from the main file, so its absence is
             // required before cutting.
             ASSERT_FALSE(fs::exists(t.dir / "Bad.db-wal"));
             fs::resize_file(p, fs::file_size(p) / 2);
         }},
        {"table of the wrong shape",
         [](IoStore& t) {
             fs::create_directories(t.dir);
             // This is a valid SQLite file that opens without error; the fault shows only when the
             // columns of kv are used.
             t.sql("Bad", "CREATE TABLE kv(a INTEGER); INSERT INTO kv VALUES(1);");
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each case, otherwise the file set aside by the previous case
        // would break the count of one.
        fs::remove_all(dir);
        c.damage(*this);
        // Assertions inside a damage function return only from that function, so the test has to
        // stop itself here.
        if (HasFatalFailure()) return;
        // The capture must exist before the store, because the messages are logged while the store
        // is being opened.
        LogCapture log;
        Store s(dir, "Bad");
        EXPECT_TRUE(s.writable());
        EXPECT_TRUE(s.data().empty());
        auto aside = corruptFiles("Bad");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(log.has((dir / "Bad.db").string())) << "the log names the file";
        EXPECT_TRUE(log.has(aside[0].string())) << "and where it went";

        s.set("fresh", true);
        ASSERT_TRUE(s.commit());
        Store reopened(dir, "Bad");
        EXPECT_EQ(reopened.get("fresh"), Json(true));
        EXPECT_EQ(corruptFiles("Bad").size(), 1u) << "the fresh store is not moved aside again";
    }
}

std::string bytesOf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    // A file that cannot be opened gives an empty string. Callers compare with == inside
    // EXPECT_TRUE, so a mismatch does not print whole binary files.
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// A row that cannot be read stays a key of the store, keeps its row in the
// file until it is written again, and the file is copied aside as it was.
TEST_F(IoStore, UnreadableRowsStayKeysAndTheFileIsCopiedFirst) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The million brackets stay below 1 MiB (1,048,576 bytes), so nesting and not size must refuse
    // them, without exhausting the stack. The last text is valid JSON, but its two quotes bring it
    // to kMaxValueBytes + 2.
    const std::vector<Case> cases = {
        {"not JSON", "{not json"},
        {"NaN", "NaN"},
        {"beyond a double", "1e999"},
        {"nested 9 deep", "[[[[[[[[[1]]]]]]]]]"},
        {"a million brackets", std::string(1000000, '[')},
        {"over 1 MiB", "\"" + std::string(Store::kMaxValueBytes, 'x') + "\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        {
            Store s(dir, "Save");
            s.set("good", 3);
            s.set("bad", 0);
            ASSERT_TRUE(s.commit());
        }
        // The text is pasted between single quotes, so no case may contain one. The snapshot on
        // the next line has to be taken after sql() closes its connection and before the store
        // opens the file.
        sql("Save", "UPDATE kv SET value = '" + c.text + "' WHERE key = 'bad';");
        const std::string original = bytesOf(dir / "Save.db");
        LogCapture log;
        Store s(dir, "Save");
        EXPECT_EQ(s.get("good"), Json(3));
        // has() is true while get() is empty, which lets callers tell an unreadable value from a
        // missing key.
        EXPECT_TRUE(s.has("bad"));
        EXPECT_FALSE(s.get("bad"));
        EXPECT_EQ(s.unreadableKeys(), std::set<std::string>{"bad"});
        EXPECT_TRUE(log.has("\"bad\""));
        auto aside = corruptFiles("Save");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(bytesOf(aside[0]) == original) << "the copy is the file as it was found";
        s.set("good", 4);
        ASSERT_TRUE(s.commit());
        EXPECT_EQ(corruptFiles("Save").size(), 1u);
        // Writing the key again repairs it.
        s.set("bad", 1);
        ASSERT_TRUE(s.commit());
        EXPECT_EQ(s.committed("bad"), Json(1));
    }
}

TEST_F(IoStore, ForeignTableIsMovedAsideUntouched) {
    fs::create_directories(dir);
    sql("Bad", "CREATE TABLE kv(a INTEGER); INSERT INTO kv VALUES(1);");
    const std::string original = bytesOf(dir / "Bad.db");
    Store s(dir, "Bad");
    s.set("fresh", 1);
    ASSERT_TRUE(s.commit());
    auto aside = corruptFiles("Bad");
    ASSERT_EQ(aside.size(), 1u);
    // Merely switching a database to write-ahead logging changes its header, so comparing bytes
    // also catches set-up work done before the table was checked.
    EXPECT_TRUE(bytesOf(aside[0]) == original) << "nothing was written into the file before it went aside";
}

TEST_F(IoStore, CommitsWaitForTheDevice) {
    Store s(dir, "Save");
    s.set("k", 1);
    ASSERT_TRUE(s.commit());
    EXPECT_TRUE(s.durable());
}

// A store that can be read but not written loads, says once that nothing can
// be saved, and its file is never changed.
TEST_F(IoStore, ReadOnlyFolderLoadsTheSaveAndNeverWritesIt) {
    {
        Store s(dir, "Save");
        s.set("money", 1234);
        ASSERT_TRUE(s.commit());
    }
    const std::string original = bytesOf(dir / "Save.db");
    // Giving up root cannot be undone in a process, so the checks run in a child. Its gtest
    // results would not reach the parent; each failure therefore has its own exit code, from 10 to
    // 15.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root writes anywhere: the check runs as an ordinary user.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        if (geteuid() == 0 && setuid(65534) != 0) _exit(10);
        int lines = 0;
        bool said = false;
        // The sink is installed before the store opens, so a warning given during opening is
        // counted as well.
        log::setSink([&](log::Level, std::string_view m) {
            ++lines;
            said = said || m.find("progress cannot be saved") != std::string_view::npos;
        });
        Store s(dir, "Save");
        if (s.get("money") != Json(1234)) _exit(11);
        s.set("money", 1);
        if (s.commit()) _exit(12);
        if (!said || s.writable()) _exit(13);
        int before = lines;
        s.set("money", 2);
        if (s.commit() || lines != before) _exit(14);  // said once only
        if (s.get("money") != Json(2)) _exit(15);      // play goes on in memory
        // Leaving by _exit() also skips TearDown(), which would otherwise wipe the folder the
        // parent is about to inspect.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The child's permission change is on disk and outlives it. Write access is restored before
    // the assertions, since a failed ASSERT would return early and leave a folder that cannot be
    // emptied.
    fs::permissions(dir, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(bytesOf(dir / "Save.db") == original);
    EXPECT_TRUE(corruptFiles("Save").empty());
}

TEST(IoStoreDir, DefaultDataDirFollowsXdgThenHome) {
    auto saved = [](const char* n) -> std::optional<std::string> {
        // The value is copied because a later setenv() may invalidate the pointer from getenv().
        // An unset variable becomes nullopt, distinct from an empty one, so restore() can put back
        // either state.
        const char* v = std::getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    setenv("HOME", "/home/rider", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(defaultDataDir(), fs::path("/data/xdg/brindlemoor"));
    // An empty XDG_DATA_HOME must act like an unset one; both fall back to the folder under HOME.
    // Only EXPECT checks are used here, so the restoring calls at the end still run after a
    // failure.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(defaultDataDir(), fs::path("/home/rider/.local/share/brindlemoor"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultDataDir(), fs::path("/home/rider/.local/share/brindlemoor"));
    auto restore = [](const char* n, const std::optional<std::string>& v) {
        if (v) setenv(n, v->c_str(), 1);
        else unsetenv(n);
    };
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}
