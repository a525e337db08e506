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

// Outside text reaches the log with every byte that is not printable UTF-8 escaped.
TEST(Log, QuotedEscapesEverythingThatIsNotPrintableUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain ünïcode ✓ 🐴", "\"plain ünïcode ✓ 🐴\""},
        {"tab\there\x7f", "\"tab\\x09here\\x7f\""},
        {"lone \x99 byte", "\"lone \\x99 byte\""},
        {"cut \xe2\x9c", "\"cut \\xe2\\x9c\""},                      // a sequence cut short
        {"overlong \xc0\xaf", "\"overlong \\xc0\\xaf\""},
        {"surrogate \xed\xa0\x80", "\"surrogate \\xed\\xa0\\x80\""},
        {"beyond \xf4\x90\x80\x80", "\"beyond \\xf4\\x90\\x80\\x80\""},
        {"c1 \xc2\x85 next", "\"c1 \\u{85} next\""},
        {"bidi \xe2\x80\xae txt", "\"bidi \\u{202e} txt\""},     // right-to-left override
        {"line\xe2\x80\xa8sep", "\"line\\u{2028}sep\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(log::quoted(in), out);
    EXPECT_EQ(log::quoted("abcdef", 3), "\"abc...\"");
    EXPECT_EQ(log::quoted("ü\x01ü", 2), "\"ü\\x01...\"");
    EXPECT_EQ(log::utf8Prefix("ok \xe2\x9c\x93 then \x99"), 12u);
}
