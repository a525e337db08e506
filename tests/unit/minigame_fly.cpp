// Tap-to-fly: the flyer's physics and the pacing of the leaf pairs as
// tables, then the run on the game's own main timeline: pairs and their
// score, prizes and the bell, the stars, the bands, the falls and the leaves
// that end the run, the close button.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/sound_names.hpp"
#include "minigame_support.hpp"
#include "minigames/flappyTavi/flappy_tavi.hpp"

namespace {

using minigame_test::GameTest;
using Flyer = FlappyTavi::Flyer;

TEST(TapToFlyPhysics, StepsAndTaps) {
    struct Case {
        const char* what;
        double y, v;
        bool tap;
        double vAfter, yAfter;
        bool inside;
    };
    const Case cases[] = {
        // v 0.1 - 0.15 = -0.05: the flyer starts to fall, 0.15 pixels down.
        {"start", 300, 0.1, false, -0.05, 300.15, true},
        // A tap at v <= 2 adds 3, then gravity takes 0.15.
        {"tap while falling", 300, -1, true, 1.85, 300 - 1.85 * 3, true},
        {"tap at exactly 2", 300, 2, true, 4.85, 300 - 4.85 * 3, true},
        // Above 2 a tap gives nothing.
        {"tap while rising fast", 300, 2.5, true, 2.35, 300 - 2.35 * 3, true},
        // Beyond the top edge the flyer sinks back at 0.5 a frame.
        {"top clamp", -61, 5, false, -0.5, -59.5, true},
        {"at the top edge", -60, 5, false, 4.85, -60 - 4.85 * 3, true},
        // Past 720 it has fallen out.
        {"falling out", 719, -1, false, -1.15, 722.45, false},
        {"just inside", 716, -1, false, -1.15, 719.45, true},
    };
    for (const Case& c : cases) {
        Flyer f;
        f.y = c.y;
        f.v = c.v;
        if (c.tap) f.tap();
        EXPECT_EQ(f.step(), c.inside) << c.what;
        EXPECT_NEAR(f.v, c.vAfter, 1e-9) << c.what;
        EXPECT_NEAR(f.y, c.yAfter, 1e-9) << c.what;
    }
}

TEST(TapToFlyPacing, PairsComeCloserAndTheWorldSpeedsUp) {
    FlappyTavi::Pacing p;
    std::vector<int> gaps;
    std::vector<int> speeds;
    int since = 0;
    for (int frame = 1; gaps.size() < 18; ++frame) {
        ++since;
        if (p.step()) {
            gaps.push_back(since);
            speeds.push_back(p.speed);
            since = 0;
        }
    }
    const std::vector<int> want = {100, 100, 90, 90, 80, 80, 70, 70, 60, 60, 50, 50, 40, 40, 30, 30, 30, 30};
    EXPECT_EQ(gaps, want);
    EXPECT_EQ(speeds[0], 5);
    EXPECT_EQ(speeds[1], 6);    // after the second pair
    EXPECT_EQ(speeds[9], 10);   // after the tenth
    EXPECT_EQ(speeds[17], 10);
}

class TapToFly : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        Data::highscores[2] = 20;
        MainClass::firstTimeInGame = true;
        openMinigame(2);
        engine = node("minigame").behaviourAs<FlappyTavi>();
        ASSERT_NE(engine, nullptr);
    }
    // The three first pairs out of the way, far below the screen.
    void clearLeaves() {
        for (const auto& leaf : node("minigame/wallMc").children()) leaf->y = 5000;
    }
    // Keeps the flyer near y 330 with a press whenever it sinks below it.
    void hover(int n) {
        for (int i = 0; i < n && !engine->ended(); ++i) {
            if (engine->flyer().y > 330 && engine->flyer().v < 0) rt->stage().pointerDown({640, 600});
            frames(1);
            rt->stage().pointerUp({640, 600});
        }
    }
    std::string text(const std::string& path) { return main->text("minigame/" + path)->text; }
    bool endShown() { return node("minigame/endScreenMc").visible; }

    FlappyTavi* engine = nullptr;
};

TEST_F(TapToFly, StartsFlyingWithThreePairsAndTheStoredHighScore) {
    EXPECT_LT(node("minigame/taviMc").x, 450);
    EXPECT_EQ(text("scoreMc/scoreTxt"), "0/10");
    EXPECT_EQ(text("hudMc/highScoreMc/highScoreTxt"), "20");
    EXPECT_EQ(node("minigame/wallMc").numChildren(), 6u);
    EXPECT_FALSE(endShown());
}

TEST_F(TapToFly, WithoutTapsTheFlyerFallsOutAndTheRunEnds) {
    int n = 0;
    while (!engine->ended() && n < 400) {
        frames(1);
        ++n;
    }
    ASSERT_TRUE(engine->ended());
    EXPECT_GT(engine->flyer().y, 720);
    EXPECT_TRUE(endShown());
    EXPECT_EQ(label(), "minigame_2");
    // Nothing moves afterwards: the layer stays where the run left it.
    const double wallX = node("minigame/wallMc").x;
    frames(30);
    EXPECT_EQ(node("minigame/wallMc").x, wallX);
}

TEST_F(TapToFly, PairsScoreAsTheyComeAndTheCountersFollow) {
    clearLeaves();
    hover(99);
    EXPECT_EQ(engine->score(), 0);
    hover(1);
    ASSERT_FALSE(engine->ended());
    EXPECT_EQ(engine->score(), 10);
    EXPECT_EQ(text("scoreMc/scoreTxt"), "10/10");
    EXPECT_EQ(text("hudMc/scoreMc/scoreTxt"), "10");
    EXPECT_EQ(engine->pacing().speed, 5);
}

TEST_F(TapToFly, TapsPlayTheirSoundEvenWhenTheyGiveNoPush) {
    const int before = played(SoundNames::FlappyJump);
    tap(eng::Point{640, 600});
    tap(eng::Point{640, 600});   // v is above 2 after the first push
    EXPECT_EQ(played(SoundNames::FlappyJump), before + 2);
    EXPECT_LT(engine->flyer().v, 3.2);
}

TEST_F(TapToFly, APrizeRingsTheBellAndPaysACoin) {
    clearLeaves();
    hover(69);
    EXPECT_EQ(engine->prizesOnScreen(), 0u);
    hover(1);
    ASSERT_EQ(engine->prizesOnScreen(), 1u);
    // Move the newest prize onto the pony.
    eng::Node& clip = node("minigame");
    eng::Node* prize = nullptr;
    for (const auto& c : clip.children())
        if (c->symbolName == "Prize") prize = c.get();
    ASSERT_NE(prize, nullptr);
    prize->x = node("minigame/taviMc").x + 5;
    prize->y = node("minigame/taviMc").y;
    const int bells = played(SoundNames::Bell);
    hover(1);
    EXPECT_EQ(engine->prizesOnScreen(), 0u);
    EXPECT_EQ(played(SoundNames::Bell), bells + 1);
    EXPECT_EQ(engine->coins(), 1);
    EXPECT_EQ(text("hudMc/coinsMc/coinsTxt"), "1");
}

TEST_F(TapToFly, TouchingALeafEndsTheRunOnceAndHidesThatLeaf) {
    // The first pair's lower leaf brought under the pony.
    eng::Node& wall = node("minigame/wallMc");
    eng::Node* leaf = wall.childAt(0);
    ASSERT_NE(leaf, nullptr);
    const eng::Node& pony = node("minigame/taviMc");
    wall.x = pony.x - leaf->x - 20;
    leaf->y = pony.y - 10;
    wall.childAt(1)->y = pony.y - 10;   // its upper leaf too: one end for both
    frames(1);
    ASSERT_TRUE(engine->ended());
    EXPECT_FALSE(leaf->visible);
    EXPECT_TRUE(endShown());
    EXPECT_DOUBLE_EQ(Data::score, 0);
}

TEST_F(TapToFly, TheBandsWrapAndTheStarsShrinkAway) {
    clearLeaves();
    eng::Node& band = node("minigame/paral1");
    band.x = -1279.5;
    hover(1);
    EXPECT_EQ(band.x, 1280);
    hover(4);
    eng::Node& wall = node("minigame/wallMc");
    ASSERT_EQ(wall.numChildren(), 7u);   // six leaves and the first star
    eng::Node* star = wall.childAt(6);
    EXPECT_NEAR(star->x + wall.x, 180, 1e-9);
    EXPECT_DOUBLE_EQ(star->scaleX, 2);
    hover(62);
    EXPECT_EQ(star->parent(), nullptr);   // gone after its 2 s
}

TEST_F(TapToFly, TheCloseButtonEndsTheRunWithThePanelFromX) {
    clearLeaves();
    hover(100);
    tap("minigame/close_button");
    ASSERT_TRUE(engine->ended());
    EXPECT_TRUE(endShown());
    EXPECT_DOUBLE_EQ(Data::score, 10);
    EXPECT_DOUBLE_EQ(Data::highscores[2], 20);
    wait(0.7);   // the panel has grown
    tap("minigame/endScreenMc/endGameMc/replayButton");
    EXPECT_EQ(label(), "minigame_2");
    auto* fresh = node("minigame").behaviourAs<FlappyTavi>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->ended());
    EXPECT_EQ(main->text("minigame/scoreMc/scoreTxt")->text, "0/10");
}

}  // namespace
