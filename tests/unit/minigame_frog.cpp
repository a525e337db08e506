// Frog jumping: the row's judging, the countdown's bar and the coin density as
// tables, then the run on the game's own main timeline: jump sequences, the
// seconds they add, the slides and the backgrounds, coins, the fall and the
// countdown, and the run ending once.
#include <gtest/gtest.h>

#include <cmath>

#include "minigame_support.hpp"
#include "minigames/frog/frog_engine.hpp"

namespace {

using minigame_test::GameTest;
using Row = FrogEngine::Row;

TEST(FrogJumpingRow, JudgesJumpsAgainstTheGaps) {
    struct Case {
        std::deque<int> gaps;
        int n;
        bool safe, owed;
        std::deque<int> after;
    };
    const Case cases[] = {
        {{2, 1, 2}, 2, true, false, {1, 2}},
        {{2, 1, 2}, 1, false, false, {1, 2}},   // short over a gap of 2: water
        {{1, 2}, 2, false, false, {2}},         // long over a single gap followed by a double
        {{1, 1, 2}, 2, true, true, {2}},        // long over two single gaps
        {{1, 1, 2}, 1, true, false, {1, 2}},
    };
    for (const Case& c : cases) {
        Row row;
        row.gaps = c.gaps;
        bool owed = false;
        EXPECT_EQ(row.judge(c.n, owed), c.safe);
        EXPECT_EQ(owed, c.owed);
        EXPECT_EQ(row.gaps, c.after);
    }
}

TEST(FrogJumpingCountdown, TheBarStepsWithTheSecondsLeft) {
    FrogEngine::Countdown cd;
    // 15 s: every tick takes the whole part of 100 / seconds left, so the bar
    // is empty with 5 s still to go.
    const int bars[] = {93, 86, 78, 69, 59, 48, 36, 22, 6, 0, 0, 0, 0};
    for (int b : bars) {
        EXPECT_FALSE(cd.tick());
        EXPECT_EQ(cd.bar, b) << cd.seconds;
    }
    EXPECT_EQ(cd.seconds, 2);
    cd.add(2);   // 4 s: steps of 25
    EXPECT_EQ(cd.bar, 50);
    cd.add(10);  // never beyond the last frame
    EXPECT_EQ(cd.bar, 100);
    FrogEngine::Countdown last;
    last.seconds = 1;
    EXPECT_TRUE(last.tick());
    EXPECT_EQ(last.step(), 0);
}

TEST(FrogJumpingCoins, TheDensityGrowsEveryEleventhJumpUpTo0_9) {
    FrogEngine::CoinDensity d;
    for (int jump = 1; jump <= 120; ++jump) {
        d.jumped();
        const int steps = std::min(8, jump / 11);
        EXPECT_NEAR(d.density, 0.1 + 0.1 * steps, 1e-9) << "jump " << jump;
    }
}

class FrogJumping : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        Data::highscores[3] = 120;
        MainClass::firstTimeInGame = true;
        openMinigame(3);
        engine = node("minigame").behaviourAs<FrogEngine>();
        ASSERT_NE(engine, nullptr);
    }
    // A jump and the slide's 0.3 s (`rest` seconds in all); returns the
    // seconds the press added.
    int jump(int n, double rest = 0.3) {
        const eng::Point p = centre("minigame/jump_" + std::to_string(n));
        const int before = engine->countdown().seconds;
        rt->stage().pointerDown(p);
        const int added = engine->countdown().seconds - before;
        frames(1);
        rt->stage().pointerUp(p);
        wait(rest);
        return added;
    }
    int played(const std::string& prefix) {
        int n = 0;
        for (int k = 1; k <= 5; ++k) n += GameTest::played(prefix + std::to_string(k));
        return n;
    }
    std::string text(const std::string& path) { return main->text("minigame/" + path)->text; }
    bool endShown() { return node("minigame/endScreenMc").visible; }

    FrogEngine* engine = nullptr;
};

TEST_F(FrogJumping, StartsWithTheRowTheBarAndTheBackgrounds) {
    EXPECT_EQ(text("timer_txt"), "15");
    EXPECT_EQ(node("minigame/timer_mc").asClip()->currentFrame(), 100);
    EXPECT_EQ(text("hudMc/highScoreMc/highScoreTxt"), "120");
    EXPECT_EQ(engine->row().gaps, (std::deque<int>{1, 2, 1, 2}));
    std::vector<double> xs;
    for (const auto& c : node("minigame/level_mc").children()) xs.push_back(c->x);
    EXPECT_EQ(xs, (std::vector<double>{300, 900, 1200, 1800}));
    EXPECT_EQ(node("minigame/bg1_mc").x, -100);
    EXPECT_EQ(node("minigame/bg2_mc").x, 1180);
}

TEST_F(FrogJumping, ShortLongShortLongLandsSafelyAndAddsItsSeconds) {
    const double frogX = node("minigame/frog_mc").x;
    // Each waits for its landing (frame 17 of the frog's jump).
    EXPECT_EQ(jump(1, 0.6), 1);   // the first jump: always safe
    EXPECT_EQ(node("minigame/frog_mc").x, frogX + 300);
    EXPECT_EQ(jump(2, 0.6), 1);   // a later long jump
    EXPECT_EQ(jump(1, 0.6), 0);   // a later short jump
    EXPECT_EQ(jump(2, 0.6), 1);
    EXPECT_FALSE(engine->deadFrog());
    EXPECT_EQ(engine->score(), 300);
    EXPECT_EQ(text("hudMc/scoreMc/scoreTxt"), "300");
    EXPECT_NEAR(engine->timeVal(), 1.12, 1e-9);
    // The bank slid away on the second jump; the backgrounds 30 a jump after the first.
    EXPECT_EQ(node("minigame/road_mc").x, -500);
    EXPECT_NEAR(node("minigame/bg1_mc").x, -100 - 3 * 30, 1e-9);
    EXPECT_EQ(played("FrogJump"), 4);
    EXPECT_EQ(GameTest::played("FrogLand1") + GameTest::played("FrogLand2"), 4);
}

TEST_F(FrogJumping, TheFirstLongJumpAddsTwoSeconds) {
    EXPECT_EQ(jump(2), 2);
    EXPECT_EQ(engine->score(), 100);
    EXPECT_FALSE(engine->deadFrog());
}

TEST_F(FrogJumping, AJumpWhileTheRowSlidesIsIgnored) {
    jump(1);
    tap("minigame/jump_2");
    tap("minigame/jump_1");   // 2 frames into the 9-frame slide
    EXPECT_EQ(engine->score(), 150);
    EXPECT_EQ(engine->row().gaps.front(), 1);
    wait(0.3);
    jump(1);
    EXPECT_FALSE(engine->deadFrog());
}

TEST_F(FrogJumping, AFatalJumpScoresThenTheFrogFallsAndTheRunEndsTwoSecondsLater) {
    jump(1);
    jump(1);   // the gap is 2: water
    EXPECT_TRUE(engine->deadFrog());
    EXPECT_EQ(engine->score(), 100);
    jump(2);   // nothing once fallen
    EXPECT_EQ(engine->score(), 100);
    wait(0.3);   // the frog lands in the water
    EXPECT_EQ(node("minigame/frog_mc").asClip()->currentLabel(), "Fail");
    EXPECT_EQ(GameTest::played("FrogDeadSound"), 1);
    EXPECT_FALSE(engine->ended());
    wait(2);
    EXPECT_TRUE(engine->ended());
    EXPECT_TRUE(endShown());
    EXPECT_DOUBLE_EQ(Data::score, 100);
    EXPECT_DOUBLE_EQ(Data::highscores[3], 120);
}

TEST_F(FrogJumping, DoingNothingEndsTheRunAfterFifteenSeconds) {
    wait(14.9);
    EXPECT_FALSE(engine->ended());
    EXPECT_EQ(text("timer_txt"), "1");
    wait(0.2);
    EXPECT_TRUE(engine->ended());
    EXPECT_EQ(text("timer_txt"), "0");
    EXPECT_TRUE(endShown());
    EXPECT_DOUBLE_EQ(Data::score, 0);
    wait(2);
    EXPECT_EQ(text("timer_txt"), "0");   // the countdown stopped
}

TEST_F(FrogJumping, TheCountdownDuringTheFallEndsTheRunOnce) {
    wait(13.5);   // 2 s left
    EXPECT_EQ(jump(1), 1);
    jump(1);      // water; the fall would end the run 2 s after the landing
    const double money = Data::money;
    wait(1.9);    // the countdown reaches 0 first
    EXPECT_TRUE(engine->ended());
    EXPECT_EQ(text("timer_txt"), "0");
    EXPECT_TRUE(endShown());
    wait(3);
    EXPECT_TRUE(endShown());
    EXPECT_DOUBLE_EQ(Data::money, money);   // no coins won, and the panel opened once
    EXPECT_DOUBLE_EQ(Data::score, 100);
}

TEST_F(FrogJumping, ALongJumpOverTwoSingleGapsOwesAPadWithACoin) {
    // Jump until the row has two single gaps ahead, then leap over both.
    jump(1);
    for (int i = 0; i < 60; ++i) {
        const auto& g = engine->row().gaps;
        if (g.size() >= 2 && g[0] == 1 && g[1] == 1) break;
        jump(g.front());
    }
    ASSERT_EQ(engine->row().gaps[1], 1);
    const size_t leaves = engine->leafCount();
    const size_t coins = [&] {
        size_t n = 0;
        for (const auto& c : node("minigame/level_mc").children()) n += c->symbolName == "Coin";
        return n;
    }();
    jump(2);
    EXPECT_FALSE(engine->deadFrog());
    size_t coinsNow = 0;
    for (const auto& c : node("minigame/level_mc").children()) coinsNow += c->symbolName == "Coin";
    EXPECT_GE(coinsNow, coins + 1);
    EXPECT_GE(engine->leafCount() + 4, leaves + 2);   // pads far behind may go
}

TEST_F(FrogJumping, TheBackgroundsWrap) {
    node("minigame/bg1_mc").x = -1200;
    jump(1);
    jump(2);
    EXPECT_NEAR(node("minigame/bg1_mc").x, -130, 1e-9);
    EXPECT_NEAR(node("minigame/bg2_mc").x, 1150, 1e-9);
}

TEST_F(FrogJumping, TheCloseButtonEndsTheRunAndStopsTheCountdown) {
    jump(1);
    tap("minigame/close_button");
    EXPECT_TRUE(engine->ended());
    EXPECT_TRUE(endShown());
    const std::string left = text("timer_txt");
    wait(3);
    EXPECT_EQ(text("timer_txt"), left);
    tap("minigame/jump_1");
    EXPECT_EQ(engine->score(), 50);
}

}  // namespace
