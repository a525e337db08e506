// The program as a player starts it: headless runs keep away from the saves,
// and a window with no display to show it on says so and ends.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code = -1;
    bool timedOut = false;
    std::string output;  // stdout and stderr together
};

// Runs the game binary with `args`, this process's environment changed by
// `env` (a value of nullopt removes the variable), and waits at most
// `timeout` for it to end (then it is killed and reported as timed out).
Outcome runProgram(const std::vector<std::string>& args,
                   const std::map<std::string, std::optional<std::string>>& env, const fs::path& outFile,
                   std::chrono::seconds timeout = std::chrono::seconds(60)) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [name, value] : env)
        if (value) envText.push_back(name + "=" + *value);
    std::vector<char*> envp, argv;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string binary = BM_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> argText = args;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    Outcome out;
    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pid < 0) return out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return out;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            out.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!out.timedOut && WIFEXITED(status)) out.code = WEXITSTATUS(status);
    std::ifstream in(outFile);
    std::stringstream text;
    text << in.rdbuf();
    out.output = text.str();
    return out;
}

std::vector<std::string> filesUnder(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        out.push_back(fs::relative(it->path(), dir).string());
    return out;
}

}  // namespace

// Headless runs without --data-dir (screenshots included) keep their stores in
// a fresh temporary folder, never in the player's data folder, and remove it.
TEST(Program, HeadlessRunsNeverOpenThePlayersSaves) {
    test_support::TempDir dir("bm_program");
    const fs::path home = dir / "home", tmp = dir / "tmp", saves = home / "data" / "brindlemoor";
    fs::create_directories(saves);
    fs::create_directories(tmp);
    std::ofstream(saves / "sentinel") << "the player's own";
    const std::map<std::string, std::optional<std::string>> env = {
        {"HOME", home.string()},       {"XDG_DATA_HOME", (home / "data").string()},
        {"TMPDIR", tmp.string()},      {"SDL_VIDEODRIVER", "dummy"},
        {"SDL_AUDIODRIVER", "dummy"},
    };
    const fs::path shot = dir / "shot.png";
    const std::vector<std::vector<std::string>> runs = {
        {"--headless", "--frames", "3"},
        {"--screenshot", shot.string(), "--frames", "3"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[0]);
        Outcome r = runProgram(args, env, dir / "out.txt");
        ASSERT_FALSE(r.timedOut) << r.output;
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(filesUnder(saves), std::vector<std::string>{"sentinel"}) << "the player's data folder was written";
        EXPECT_EQ(filesUnder(tmp), std::vector<std::string>{}) << "the run's temporary folder was left behind";
    }
    EXPECT_TRUE(fs::is_regular_file(shot));
}

// With no display the windowed game says so in one line and exits with 1,
// whether SDL cannot start its video at all or finds only a driver that shows
// nothing; neither is reported as a sound problem.
TEST(Program, WithoutADisplayTheWindowSaysSoAndEnds) {
    test_support::TempDir dir("bm_program");
    fs::create_directories(dir.path());
    struct Case {
        const char* name;
        std::optional<std::string> driver;
    } cases[] = {{"SDL's own choice", std::nullopt}, {"x11 without a server", "x11"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No X server, and no Wayland socket where Wayland looks by default.
        const std::map<std::string, std::optional<std::string>> env = {
            {"HOME", dir.path().string()},           {"XDG_DATA_HOME", (dir / "data").string()},
            {"XDG_RUNTIME_DIR", dir.path().string()}, {"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},       {"SDL_VIDEODRIVER", c.driver},
            {"SDL_AUDIODRIVER", "dummy"},
        };
        Outcome r = runProgram({}, env, dir / "out.txt");
        ASSERT_FALSE(r.timedOut) << "the game ran on with nothing to show:\n" << r.output;
        EXPECT_EQ(r.code, 1) << r.output;
        std::istringstream lines(r.output);
        int ours = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("brindlemoor:", 0) == 0) {
                ++ours;
                EXPECT_NE(line.find("no display"), std::string::npos) << line;
            }
            EXPECT_EQ(line.find("audio"), std::string::npos) << line;
        }
        EXPECT_EQ(ours, 1) << r.output;
    }
}
