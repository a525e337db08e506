// The trace log (sink, level filter, stderr format, environment) and the system clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.hpp"
#include "engine/log.hpp"

using namespace eng;

namespace {

// Captures lines for one test and restores the previous sink and level.
struct Captured {
    std::vector<std::pair<log::Level, std::string>> lines;
    log::Sink previous;
    log::Level previousLevel = log::minLevel();
    Captured() {
        previous = log::setSink([this](log::Level l, std::string_view m) { lines.emplace_back(l, std::string(m)); });
    }
    ~Captured() {
        log::setSink(std::move(previous));
        log::setMinLevel(previousLevel);
    }
};

}  // namespace

TEST(Log, SinkReceivesLinesAtOrAboveTheMinimumLevel) {
    Captured cap;
    log::setMinLevel(log::Level::Info);
    log::debug("hidden");
    log::info("shown");
    log::error("bad");
    log::setMinLevel(log::Level::Debug);
    log::debug("now shown");
    log::setMinLevel(log::Level::Error);
    log::warn("hidden too");
    using L = log::Level;
    EXPECT_EQ(cap.lines, (decltype(cap.lines){{L::Info, "shown"}, {L::Error, "bad"}, {L::Debug, "now shown"}}));
}

TEST(Log, StderrLinesCarryTheirLevel) {
    auto previous = log::setSink(nullptr);
    auto level = log::minLevel();
    log::setMinLevel(log::Level::Info);
    testing::internal::CaptureStderr();
    log::warn("store \"x\" is corrupt");
    log::info("loaded");
    log::debug("noise");
    std::string out = testing::internal::GetCapturedStderr();
    log::setSink(std::move(previous));
    log::setMinLevel(level);
    EXPECT_EQ(out, "[warn] store \"x\" is corrupt\n[info] loaded\n");
}

// The environment is read when the log is first used, so these run in a fresh process.
TEST(LogDeathTest, EnvironmentSetsTheStartingLevel) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("BRINDLEMOOR_LOG", "debug", 1);
    EXPECT_EXIT((log::debug("deep detail"), std::exit(0)), testing::ExitedWithCode(0), "\\[debug\\] deep detail");
    setenv("BRINDLEMOOR_LOG", "loud", 1);
    EXPECT_EXIT((log::debug("x"), log::info("still info"), std::exit(0)), testing::ExitedWithCode(0),
                "BRINDLEMOOR_LOG=\"loud\"[^\n]*\n\\[info\\] still info\n$");
    unsetenv("BRINDLEMOOR_LOG");
}

TEST(Clock, SystemClockIsMillisecondsSince1970) {
    using namespace std::chrono;
    double before = static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    double now = SystemClock().nowMs();
    double after = static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    EXPECT_GT(now, 1.7e12);   // after 2023: not seconds, not a steady clock's epoch
}
