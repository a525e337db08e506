// Find the coin: the level table, the row's layout, the swaps and their
// shadows, the picks, and the run's end and pay-out through the shared base
// (HUD, end screen, replay and exit), on the game's own main timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "minigame_support.hpp"
#include "minigames/albaNeagra/alba_neagra_engine.hpp"

namespace {

using minigame_test::GameTest;
using Phase = AlbaNeagraEngine::Phase;

// Samples the table around the levels where the object count changes and past its end. In these
// rows the time per swap is 2.0 s less 0.1 s a level, down to 0.1 s. The swaps stop growing at 23,
// which level 40 still has.
TEST(FindTheCoinLevels, TheTableIsReadAcrossItsThreeLists) {
    struct Case {
        int level, objects, swaps;
        double seconds;
        int coins;
    };
    const Case cases[] = {
        {1, 3, 3, 1.9, 3},  {3, 3, 5, 1.7, 4},   {4, 4, 4, 1.6, 4},   {7, 4, 7, 1.3, 5},  {8, 5, 5, 1.2, 5},
        {18, 5, 15, 0.2, 5}, {21, 5, 18, 0.1, 5}, {25, 5, 22, 0.1, 5}, {26, 5, 23, 0.1, 5}, {40, 5, 23, 0.1, 5},
    };
    for (const Case& c : cases) {
        const AlbaNeagraEngine::Level lv = AlbaNeagraEngine::level(c.level);
        EXPECT_EQ(lv.objects, c.objects) << "level " << c.level;
        EXPECT_EQ(lv.swaps, c.swaps) << "level " << c.level;
        // Tenths of a second have no exact binary form, so this comparison allows a few units in
        // the last place.
        EXPECT_DOUBLE_EQ(lv.secondsPerSwap, c.seconds) << "level " << c.level;
        EXPECT_EQ(lv.coins, c.coins) << "level " << c.level;
        EXPECT_EQ(lv.points(), 10 * c.coins) << "level " << c.level;
    }
}

// Opens the minigame before each test, so tests begin in the intro of level 1 with nothing yet
// scored.
class FindTheCoin : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        // The fraction is deliberate: the screen must show 55 while the stored value stays 55.8.
        Data::highscores[5] = 55.8;
        MainClass::firstTimeInGame = true;   // as the menu leaves it
        openGame();
    }
    // Looks the behaviour up on the freshly opened screen. The ASSERT leaves only this helper, so
    // a caller goes on with a null pointer if it fails.
    void openGame() {
        openMinigame(5);
        engine = node("minigame").behaviourAs<AlbaNeagraEngine>();
        ASSERT_NE(engine, nullptr);
    }
    eng::Node& obj(int k) { return node("minigame/holder_mc/obj_" + std::to_string(k)); }
    eng::Node& shadow(int k) { return node("minigame/holder_mc/s_" + std::to_string(k)); }
    std::string zone(int k) { return "minigame/holder_mc/zone_" + std::to_string(k); }
    std::string hudText(const std::string& box, const std::string& field) {
        return main->text("minigame/hudMc/" + box + "/" + field)->text;
    }
    // Frames until the phase is reached (at most `limit`); false if it never is.
    bool until(Phase phase, int limit = 3000) {
        for (int i = 0; i < limit && engine->phase() != phase; ++i) frames(1);
        return engine->phase() == phase;
    }
    // Plays the current level to its win panel and takes the next level.
    void winLevel() {
        ASSERT_TRUE(until(Phase::WaitingForPick));
        // Zone 2 is the winning pick on every level, because the coin stays with object 2 and the
        // zones move to their objects after the last swap.
        tap(zone(2));
        ASSERT_TRUE(until(Phase::Won));
        wait(1.4);  // the panel has grown
        tap("minigame/wpMc/done");
    }
    bool endShown() { return node("minigame/endScreenMc").visible; }

    // Belongs to the minigame node. After a replay it still refers to the earlier run, so a test
    // must fetch the new engine itself.
    AlbaNeagraEngine* engine = nullptr;
};

TEST_F(FindTheCoin, StartShowsTheCoinUnderTheRaisedObjectWithThreeObjects) {
    EXPECT_EQ(engine->currentLevel(), 1);
    EXPECT_EQ(main->text("minigame/level_txt")->text, "1");
    EXPECT_EQ(hudText("scoreMc", "scoreTxt"), "0");
    EXPECT_EQ(hudText("highScoreMc", "highScoreTxt"), "55");
    EXPECT_EQ(hudText("coinsMc", "coinsTxt"), "0");
    EXPECT_FALSE(node("minigame/endScreenMc").visible);
    EXPECT_FALSE(node("minigame/wpMc").visible);
    EXPECT_EQ(node("minigame/holder_mc").x, 220);
    for (int k = 1; k <= 5; ++k) {
        // All five objects exist from the start. Level 1 merely hides the last two.
        EXPECT_EQ(obj(k).visible, k <= 3) << k;
        EXPECT_EQ(shadow(k).x, obj(k).x) << k;
    }
    const double row = obj(1).y;
    EXPECT_EQ(obj(2).y, row - 200);
    eng::Node& coin = node("minigame/holder_mc/keyMc");
    EXPECT_EQ(coin.x, obj(2).x);
    EXPECT_EQ(coin.alpha, 1);
    // 1.5 s later the coin fades and object 2 drops onto it in 1 s; then
    // the shuffle begins.
    wait(1.5);
    EXPECT_EQ(obj(2).y, row - 200);
    int dropFrames = 0;
    // Counts the frames of the drop, with a cap so that an intro that does not end fails the check
    // below instead of hanging.
    while (engine->phase() == Phase::Intro && dropFrames < 100) {
        frames(1);
        ++dropFrames;
    }
    EXPECT_EQ(dropFrames, 30);
    EXPECT_EQ(obj(2).y, row);
    EXPECT_EQ(coin.alpha, 0);
    EXPECT_EQ(engine->phase(), Phase::Shuffling);
}

TEST_F(FindTheCoin, TheFirstSwapMovesObjectTwoAlongAnArc) {
    ASSERT_TRUE(until(Phase::Shuffling));
    // Six slots let the array be indexed by object number. Slot 0 stays unused and is skipped in
    // the comparison at the end.
    std::array<double, 6> before{};
    for (int k = 1; k <= 3; ++k) before[static_cast<size_t>(k)] = obj(k).x;
    const double row = obj(1).y;
    wait(0.95);   // half of a 1.9 s swap
    EXPECT_NE(obj(2).x, before[2]);
    EXPECT_LT(obj(2).y, row - 100) << "it rises on its way";
    int moved = 0;
    for (int k = 1; k <= 3; ++k) moved += obj(k).x != before[static_cast<size_t>(k)] ? 1 : 0;
    // A swap moves exactly two objects, and the check above shows that object 2 is one of them.
    EXPECT_EQ(moved, 2);
    while (engine->swapsLeft() == 3) frames(1);
    EXPECT_EQ(obj(2).y, row);
    // Sets ignore who stands where, so they are equal when the objects have traded places. The
    // exact comparison also requires that the arcs end precisely on the slots, with no drift.
    std::set<double> places;
    for (int k = 1; k <= 3; ++k) places.insert(obj(k).x);
    EXPECT_EQ(places, std::set<double>(before.begin() + 1, before.begin() + 4)) << "the objects changed places";
}

// Taps in the intro, the shuffle and the reveal must change nothing. Payment happens at the pick
// itself, so a second tap that got through would double it.
TEST_F(FindTheCoin, TapsCountOnlyWhileWaitingForAPick) {
    tap(zone(2));  // intro
    ASSERT_TRUE(until(Phase::Shuffling));
    tap(zone(2));  // swaps
    ASSERT_TRUE(until(Phase::WaitingForPick));
    EXPECT_EQ(engine->score(), 0);
    // The zones went to their objects when the last swap ended.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(node(zone(k)).x, obj(k).x) << k;
    tap(zone(2));
    EXPECT_EQ(engine->phase(), Phase::Revealed);
    tap(zone(2));  // the reveal: no second payment
    tap(zone(1));
    // Level 1 pays 3 coins and ten points a coin, both credited before the win panel appears.
    EXPECT_EQ(engine->score(), 30);
    EXPECT_EQ(engine->coins(), 3);
    EXPECT_EQ(Data::score, 30);
    EXPECT_EQ(Data::coins, 3);
    EXPECT_EQ(hudText("scoreMc", "scoreTxt"), "30");
    EXPECT_EQ(hudText("coinsMc", "coinsTxt"), "3");
    // The coin shows under object 2 as it rises; the panel grows after 1 s.
    eng::Node& coin = node("minigame/holder_mc/keyMc");
    EXPECT_EQ(coin.x, obj(2).x);
    ASSERT_TRUE(until(Phase::Won));
    EXPECT_TRUE(node("minigame/wpMc").visible);
    // The intro left the coin fully faded, so an alpha of 1 shows that the reveal brought it back.
    EXPECT_EQ(coin.alpha, 1);
    wait(1.4);
    EXPECT_EQ(node("minigame/wpMc").scaleX, 1);
}

TEST_F(FindTheCoin, LevelsShowMoreObjectsAndPayByTheTable) {
    winLevel();  // level 1: 3 coins
    winLevel();  // level 2: 3 coins
    EXPECT_EQ(engine->currentLevel(), 3);
    EXPECT_EQ(node("minigame/holder_mc").x, 220);
    winLevel();  // level 3 pays 4 although it has three objects
    // Three levels pay 3 + 3 + 4 = 10 coins, and at ten points a coin the score is 100.
    EXPECT_EQ(engine->coins(), 10);
    EXPECT_EQ(engine->score(), 100);
    EXPECT_EQ(engine->currentLevel(), 4);
    EXPECT_EQ(main->text("minigame/level_txt")->text, "4");
    // The row starts 100 further left once there are more than three objects, and stays there for
    // five.
    EXPECT_EQ(node("minigame/holder_mc").x, 120);
    EXPECT_TRUE(obj(4).visible);
    EXPECT_FALSE(obj(5).visible);
    for (int l = 4; l <= 7; ++l) winLevel();
    EXPECT_EQ(engine->currentLevel(), 8);
    EXPECT_TRUE(obj(5).visible);
    EXPECT_EQ(node("minigame/holder_mc").x, 120);
}

TEST_F(FindTheCoin, ShadowsFollowTenthOfASecondSwapsAndSettleUnderTheirObjects) {
    std::set<double> slots;
    // The hidden objects 4 and 5 already hold their places on level 1, so the full set of five
    // slots can be taken now.
    for (int k = 1; k <= 5; ++k) slots.insert(obj(k).x);
    for (int l = 1; l <= 20; ++l) winLevel();
    ASSERT_EQ(engine->currentLevel(), 21);
    ASSERT_TRUE(until(Phase::Shuffling));
    // 18 swaps of 0.1 s (3 frames each).
    int shuffleFrames = 0;
    // Counts whole frames up to the change of phase, with a cap well above the 54 expected.
    while (engine->phase() == Phase::Shuffling && shuffleFrames < 200) {
        frames(1);
        ++shuffleFrames;
    }
    // An exact count: one idle frame between swaps would already make it 71 or more.
    EXPECT_EQ(shuffleFrames, 18 * 3);
    std::set<double> now;
    for (int k = 1; k <= 5; ++k) now.insert(obj(k).x);
    EXPECT_EQ(now, slots) << "the objects end on the row's places";
    // The shadows may trail such quick swaps, so they get two seconds to settle before their
    // places and alpha are compared.
    wait(2);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(shadow(k).x, obj(k).x) << "shadow " << k;
        EXPECT_EQ(shadow(k).alpha, 1) << "shadow " << k;
    }
}

// Coins won on earlier levels survive a lost one: level 1 earned 3 coins and 30 points, and the
// failed level 2 adds nothing.
TEST_F(FindTheCoin, AWrongPickShowsTheCoinAndEndsTheRunTwoSecondsLater) {
    Data::money = 100;
    winLevel();
    ASSERT_TRUE(until(Phase::WaitingForPick));
    tap(zone(3));
    EXPECT_EQ(engine->phase(), Phase::Revealed);
    // Checks at 1.9 s and 2.1 s bracket the two-second reveal.
    wait(1.9);
    EXPECT_FALSE(endShown());
    wait(0.2);
    ASSERT_TRUE(endShown());
    EXPECT_TRUE(engine->ended());
    EXPECT_EQ(main->text("minigame/endScreenMc/endGameMc/coinsTxt")->text, "3");
    EXPECT_EQ(main->text("minigame/endScreenMc/endGameMc/scoreTxt")->text, "30");
    EXPECT_EQ(Data::money, 103);
    // The run's coins are emptied once they have moved into the money, 100 + 3.
    EXPECT_EQ(Data::coins, 0);
    EXPECT_EQ(stored("money"), 103);
    // 30 is below the stored 55.8.
    EXPECT_EQ(Data::highscores[5], 55.8);
}

TEST_F(FindTheCoin, TheCloseButtonOnTheWinPanelKeepsTheLevelsCoinsAndPaysThemOnce) {
    Data::money = 10;
    ASSERT_TRUE(until(Phase::WaitingForPick));
    tap(zone(2));
    ASSERT_TRUE(until(Phase::Won));
    // Closes while the win panel is open and the next level has not been taken. The coins were
    // credited at the pick, so they must still be paid out.
    tap("minigame/close_button");
    ASSERT_TRUE(endShown());
    EXPECT_EQ(Data::money, 13);
    // Nothing pending of the run changes anything after its end, and a
    // second end trigger is ignored.
    EXPECT_EQ(engine->play.liveCount(), 0u);
    tap("minigame/close_button");
    wait(3);
    // Still 10 + 3. A second payment would show as 16.
    EXPECT_EQ(Data::money, 13);
    EXPECT_EQ(stored("money"), 13);
    EXPECT_EQ(main->text("minigame/endScreenMc/endGameMc/coinsTxt")->text, "3");
}

TEST_F(FindTheCoin, AWrongPickThenTheCloseButtonEndsTheRunOnce) {
    Data::money = 0;
    Data::highscores[5] = 29.9;   // compared as 29
    winLevel();
    ASSERT_TRUE(until(Phase::WaitingForPick));
    tap(zone(1));
    // Pressed during the reveal, while the delayed end of the wrong pick is still waiting.
    tap("minigame/close_button");
    ASSERT_TRUE(endShown());
    wait(3);  // the pending end after the wrong pick was cancelled
    EXPECT_EQ(Data::money, 3);
    EXPECT_EQ(Data::highscores[5], 30);
    EXPECT_EQ(stored("money"), 3);
    auto saved = rt->store(Data::kStoreName).committed("highscores");
    // Checked before indexing, so a missing or misshapen entry fails here and does not crash the
    // next line.
    ASSERT_TRUE(saved && saved->is_array());
    EXPECT_EQ((*saved)[5].get<double>(), 30);
}

// Shows that the end panel does not run on the engine's play group: with that group paused, its
// delay and growth must still take place.
TEST_F(FindTheCoin, TheEndPanelGrowsAfterADelayEvenWhileTheRunIsPaused) {
    engine->play.pause();
    tap("minigame/close_button");
    eng::Node& panel = node("minigame/endScreenMc/endGameMc");
    EXPECT_EQ(panel.scaleX, 0);
    frames(1);
    EXPECT_EQ(panel.scaleX, 0) << "0.1 s delay";
    // Covers the rest of the delay and the whole growth, after which the panel is at full size.
    wait(0.55);
    EXPECT_EQ(panel.scaleX, 1);
}

TEST_F(FindTheCoin, ReplayBuildsTheMinigameAnew) {
    winLevel();
    tap("minigame/close_button");
    wait(0.7);   // the panel has grown
    tap("minigame/endScreenMc/endGameMc/replayButton");
    EXPECT_EQ(label(), "minigame_5");
    EXPECT_EQ(Data::currentMinigame, 5);
    // The replay built a new screen, so the engine has to be looked up again. The fixture's own
    // pointer still means the old one.
    auto* fresh = node("minigame").behaviourAs<AlbaNeagraEngine>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->currentLevel(), 1);
    EXPECT_EQ(fresh->phase(), Phase::Intro);
    EXPECT_FALSE(node("minigame/endScreenMc").visible);
    EXPECT_EQ(hudText("scoreMc", "scoreTxt"), "0");
    EXPECT_GE(played("ButtonSound"), 1);
}

TEST_F(FindTheCoin, ExitTurnsTheTimeAwayIntoHappinessAndReturnsToTheMenu) {
    Data::firstTime = false;   // a returning player: "load" catches up
    Data::happiness = 20;
    // Puts the last visit ten whole seconds in the past, which makes the expected gain ten times
    // the rate per second.
    Data::lastRecordedTime = std::floor(rt->wallMs() / 1000) - 10;
    tap("minigame/close_button");
    wait(0.7);
    tap("minigame/endScreenMc/endGameMc/exitButton");
    EXPECT_EQ(label(), "minigames");
    EXPECT_FALSE(Data::exitFromMinigames);
    // The tolerance absorbs the part of a second lost in rounding down and the time the test
    // itself takes.
    EXPECT_NEAR(Data::happiness, 20 + 10 * Data::happinessGainedPerSec, 0.2);
    EXPECT_FALSE(main->find("minigame"));
}

// Calls the setters directly and compares what is stored with what is shown. The pulses must run
// although the play group is paused.
TEST_F(FindTheCoin, HudSettersWriteTheGameStateAndPulseWhileTheRunIsPaused) {
    engine->play.pause();
    UI& hud = engine->hud;
    hud.score(12.7);
    // The score is stored with its fraction and cut to a whole number only for display. Coins,
    // further down, are stored already cut.
    EXPECT_EQ(Data::score, 12.7);
    EXPECT_EQ(hudText("scoreMc", "scoreTxt"), "12");
    hud.highScore(-3.5);
    EXPECT_EQ(Data::highscores[5], -3.5);
    // Cuts toward zero: -3.5 shows as -3, where rounding down would give -4.
    EXPECT_EQ(hudText("highScoreMc", "highScoreTxt"), "-3");
    hud.coins(7.9);
    EXPECT_EQ(Data::coins, 7);
    EXPECT_EQ(hudText("coinsMc", "coinsTxt"), "7");
    eng::Node& box = node("minigame/hudMc/scoreMc");
    // A pulse is 0.1 s up to 1.5 and 0.1 s back, three frames each way, so both turning points
    // fall exactly on a frame.
    frames(3);   // 0.1 s up
    EXPECT_DOUBLE_EQ(box.scaleX, 1.5);
    frames(3);   // and back
    EXPECT_DOUBLE_EQ(box.scaleX, 1);
    EXPECT_DOUBLE_EQ(box.scaleY, 1);

    eng::Node& bar = node("minigame/hudMc/lifeMc");
    EXPECT_FALSE(bar.visible) << "find the coin has no life bar";
    hud.life(40);
    // Setting a life value is what brings the bar into view.
    EXPECT_TRUE(bar.visible);
    // A quarter of a second is 7.5 frames, so eight are needed for the mask to reach 40 / 100 =
    // 0.4.
    frames(8);   // 0.25 s
    EXPECT_DOUBLE_EQ(node("minigame/hudMc/lifeMc/maskMc").scaleX, 0.4);
}

}  // namespace
