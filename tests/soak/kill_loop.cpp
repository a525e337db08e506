// The kill loop: starts the game on one data folder, kills it with SIGKILL at
// a random moment while it saves (the save store and the settings store), and
// after every kill checks that both stores pass SQLite's integrity check, that
// the save holds all its keys from one single save, no older than the last one
// seen, and that the next start loads exactly that save.
//
//   bm_kill_loop --binary build/ci/brindlemoor --kills 300 [--seed N] [--max-delay-ms 40] [--keep DIR]
//
// Each round runs a scenario: launch, check what was loaded against what the
// previous round left in the file, then save over and over, each save writing
// one counter into several saved fields, and write the settings store after it.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr int kSavesPerRound = 900;  // counters of round r are r * 1000 + 1 ... + 900
constexpr const char* kSave = "BrindlemoorAlpha2.db";
constexpr const char* kSettings = "Brindlemoor1.db";
constexpr const char* kCounterKey = "killLoopCounter";  // a settings key the game does not read
const char* const kCounterFields[] = {"money", "diamonds", "xpLevel", "platformHighscore"};
constexpr size_t kSavedKeys = 38;

struct Options {
    fs::path binary;
    int kills = 300;
    uint64_t seed = 1;
    int maxDelayMs = 40;
    fs::path keep;
};

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "bm_kill_loop: " << problem << "\n"
              << "usage: bm_kill_loop --binary GAME [--kills N] [--seed N] [--max-delay-ms MS] [--keep DIR]\n";
    std::exit(2);
}

Options parseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--binary") o.binary = next();
            else if (a == "--kills") o.kills = std::stoi(next());
            else if (a == "--seed") o.seed = std::stoull(next());
            else if (a == "--max-delay-ms") o.maxDelayMs = std::stoi(next());
            else if (a == "--keep") o.keep = next();
            else usage("unknown option " + a);
        } catch (const std::logic_error&) {
            usage("bad value for " + a);
        }
    }
    if (o.binary.empty()) usage("--binary is missing");
    if (o.kills < 1 || o.maxDelayMs < 0) usage("--kills must be 1 or more and --max-delay-ms 0 or more");
    return o;
}

// Rows of one store file, read through a connection of our own (read-only).
struct StoreCheck {
    bool exists = false;
    std::string problem;  // empty: the file is sound
    std::map<std::string, Json> rows;
};

StoreCheck readStore(const fs::path& file) {
    StoreCheck c;
    std::error_code ec;
    if (!fs::exists(file, ec)) return c;
    c.exists = true;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        c.problem = std::string("cannot open: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return c;
    }
    auto rowsOf = [&](const char* sql, auto&& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    };
    std::string integrity;
    bool hasTable = false;
    if (!rowsOf("PRAGMA integrity_check", [&](sqlite3_stmt* st) {
            integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }))
        c.problem = std::string("integrity check did not run: ") + sqlite3_errmsg(db);
    else if (integrity != "ok")
        c.problem = "integrity check says: " + integrity;
    else if (!rowsOf("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'kv'",
                     [&](sqlite3_stmt*) { hasTable = true; }))
        c.problem = std::string("cannot list the tables: ") + sqlite3_errmsg(db);
    // A kill during the very first save may leave a file without the table yet: an empty store.
    else if (hasTable && !rowsOf("SELECT key, value FROM kv", [&](sqlite3_stmt* st) {
                 auto k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                 auto v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                 Json value = Json::parse(v ? v : "", nullptr, false);
                 if (value.is_discarded()) c.problem = std::string("key ") + (k ? k : "?") + " is not JSON";
                 c.rows[k ? k : ""] = value;
             }))
        c.problem = std::string("cannot read the rows: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return c;
}

// The counter of the single save the file holds, or a problem.
std::optional<int64_t> saveCounter(const StoreCheck& save, std::string& problem) {
    if (save.rows.size() < kSavedKeys) {
        problem = "the save holds " + std::to_string(save.rows.size()) + " keys, not all " + std::to_string(kSavedKeys);
        return std::nullopt;
    }
    std::optional<int64_t> counter;
    auto agree = [&](const std::string& what, const Json& v) {
        if (!v.is_number()) {
            problem = what + " is not a number";
            return false;
        }
        auto k = static_cast<int64_t>(v.get<double>());
        if (counter && *counter != k) {
            problem = what + " is " + std::to_string(k) + " where the other counters are " + std::to_string(*counter) +
                      ": the keys come from two saves";
            return false;
        }
        counter = k;
        return true;
    };
    for (const char* f : kCounterFields) {
        auto it = save.rows.find(f);
        if (it == save.rows.end()) {
            problem = std::string(f) + " is missing";
            return std::nullopt;
        }
        if (!agree(f, it->second)) return std::nullopt;
    }
    auto found = save.rows.find("highscores");
    const Json hs = found == save.rows.end() ? Json() : found->second;
    if (!hs.is_array() || hs.size() != 8) {
        problem = "highscores is not a list of 8";
        return std::nullopt;
    }
    for (size_t i = 1; i < hs.size(); ++i)
        if (!agree("highscores[" + std::to_string(i) + "]", hs[i])) return std::nullopt;
    return counter;
}

void writeRound(const fs::path& file, int round, std::optional<int64_t> last) {
    std::ofstream f(file);
    f << "store keep\nlaunch\n";
    if (last) {
        // The next start loads exactly the save the kill left.
        for (const char* field : kCounterFields) f << "expect " << field << " == " << *last << "\n";
        f << "expect highscores[7] == " << *last << "\nexpect invariants\n";
    }
    // A fresh game's first save is older than the 1.0.3 update, which the
    // next start would apply on top of the counters.
    f << "set updatedV103 true\nlog saving\n";
    for (int i = 1; i <= kSavesPerRound; ++i) {
        int64_t k = int64_t{round} * 1000 + i;
        for (const char* field : kCounterFields) f << "set " << field << " " << k << "\n";
        f << "set highscores [0";
        for (int s = 1; s < 8; ++s) f << ", " << k;
        f << "]\nsave\nsettings set " << kCounterKey << " " << k << "\n";
        if (i % 50 == 0) f << "frames 1\n";
    }
}

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

int main(int argc, char** argv) {
    Options opt = parseArgs(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    fs::path work = opt.keep.empty() ? fs::temp_directory_path() / ("bm-kill-loop-" + std::to_string(getpid())) : opt.keep;
    fs::remove_all(work / "data");
    fs::create_directories(work / "data");
    const fs::path data = work / "data", scn = work / "round.scn", errFile = work / "round.err";

    std::mt19937_64 rng(opt.seed);
    std::uniform_int_distribution<int> delay(0, opt.maxDelayMs * 1000);
    std::optional<int64_t> last;
    int64_t lastSetting = 0;
    int kills = 0, finished = 0, storesChecked = 0;
    auto started = std::chrono::steady_clock::now();
    auto fail = [&](int round, const std::string& what) {
        std::cerr << "kill loop: round " << round << ": " << what << "\n  data folder kept: " << data << "\n";
        return 1;
    };

    for (int round = 1; round <= opt.kills; ++round) {
        writeRound(scn, round, last);
        int out[2];
        if (pipe(out) != 0) return fail(round, "pipe: " + std::string(std::strerror(errno)));
        pid_t child = fork();
        if (child < 0) return fail(round, "fork: " + std::string(std::strerror(errno)));
        if (child == 0) {
            dup2(out[1], STDOUT_FILENO);
            FILE* err = std::fopen(errFile.c_str(), "w");
            if (err) dup2(fileno(err), STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("BRINDLEMOOR_LOG", "error", 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            execl(opt.binary.c_str(), opt.binary.c_str(), "--headless", "--scenario", scn.c_str(), "--data-dir",
                  data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // Wait for the saves to begin, then kill at a random moment among them.
        std::string seen;
        bool saving = false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!saving && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buf[512];
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            seen.append(buf, static_cast<size_t>(n));
            saving = seen.find("saving\n") != std::string::npos;
        }
        if (saving) std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(out[0]);
        if (!saving) return fail(round, "the game never began saving:\n" + slurp(errFile));
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++kills;
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++finished;
        else return fail(round, "the game stopped by itself (status " + std::to_string(status) + "):\n" + slurp(errFile));

        // What the previous save left must be what this start loaded.
        std::string err = slurp(errFile);
        for (const char* bad : {"expected ", "invariant broken", "Assertion", "ERROR: AddressSanitizer", "runtime error"})
            if (err.find(bad) != std::string::npos) return fail(round, "the start after the last kill went wrong:\n" + err);

        StoreCheck save = readStore(data / kSave), settings = readStore(data / kSettings);
        storesChecked += 2;
        for (const auto& [name, check] : {std::pair<const char*, StoreCheck*>{kSave, &save}, {kSettings, &settings}})
            if (!check->problem.empty()) return fail(round, std::string(name) + ": " + check->problem);
        for (auto& e : fs::directory_iterator(data))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos)
                return fail(round, "a store was found unreadable: " + e.path().string());
        if (save.exists && !save.rows.empty()) {
            std::string problem;
            auto k = saveCounter(save, problem);
            if (!k) return fail(round, problem);
            if (last && *k < *last) return fail(round, "the save went back from " + std::to_string(*last) + " to " + std::to_string(*k));
            last = k;
        }
        if (settings.rows.count(kCounterKey)) {
            const Json& v = settings.rows.at(kCounterKey);
            auto k = v.is_number() ? static_cast<int64_t>(v.get<double>()) : -1;
            if (k < lastSetting) return fail(round, "the settings store went back from " + std::to_string(lastSetting) + " to " + std::to_string(k));
            lastSetting = k;
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "kill loop: " << kills << " kills during saves (" << finished << " rounds ended before their kill), "
              << storesChecked << " stores checked, all sound; last save counter " << (last ? *last : 0) << ", "
              << static_cast<int>(seconds) << " s, seed " << opt.seed << "\n";
    if (opt.keep.empty()) fs::remove_all(work);
    return 0;
}
