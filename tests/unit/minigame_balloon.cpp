// Balloon popping: the type draw, the growing difficulty, taps through a
// balloon's layers, escapes, the black balloon, pause, the quit button and
// replay in place, on the game's own main timeline.
#include <gtest/gtest.h>

#include <set>

#include "minigame_support.hpp"
#include "minigames/baloons/baloons.hpp"

namespace {

using minigame_test::GameTest;
using Baloon = Baloons::Baloon;

TEST(BalloonRules, TypeDrawAndDifficulty) {
    // The rolls sit on both edges of each band, so a boundary moved by one is caught: 74 still
    // gives type 2 and 75 already gives 3.
    const std::pair<int, int> types[] = {{0, 1}, {49, 1}, {50, 2}, {74, 2}, {75, 3}, {89, 3}, {90, 4}, {100, 4}};
    for (auto [roll, type] : types) EXPECT_EQ(Baloons::typeFor(roll), type) << roll;

    // Data is shared static state, so values left by another test must be cleared before counting
    // from the starting chance of 10.
    Data::reset();
    for (int n = 1; n <= 20; ++n) {
        Baloons::raiseDifficulty();
        // The chance rises by one per balloon and stops at 20: after balloon 9 it is 19, after 10
        // it is 20, and after 11 it is still 20.
        EXPECT_EQ(Data::bombChance, std::min(20, 10 + n)) << "after balloon " << n;
        if (n == 10) {
            EXPECT_NEAR(Data::minDelay, 0.5, 1e-9);
        }
        if (n == 18) {
            EXPECT_NEAR(Data::maxDelay, 1.2, 1e-9);
        }
        // The checks above allow rounding in the steps, but these do not: the delays may not fall
        // even slightly below their floors, on the way down or afterwards.
        EXPECT_GE(Data::minDelay, 0.5);
        EXPECT_GE(Data::maxDelay, 1.2);
    }
}

class BalloonPopping : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        MainClass::firstTimeInGame = true;
        openMinigame(6);
        game = node("minigame").behaviourAs<Baloons>();
        ASSERT_NE(game, nullptr);
    }
    // Replays until the first balloon is one for which `want` is true.
    std::shared_ptr<Baloon> replayUntil(const std::function<bool(const Baloon&)>& want) {
        // Balloons are drawn at random, so the run is restarted until the wanted one comes first.
        // The balloon already present is tested before any restart. Null is returned after 500
        // misses, so callers assert the result; the shared pointer keeps the balloon readable
        // after the game drops it.
        for (int i = 0; i < 500; ++i) {
            if (!game->baloons().empty() && want(*game->baloons().front())) return game->baloons().front();
            game->restartGame();
        }
        ADD_FAILURE() << "no such balloon in 500 replays";
        return nullptr;
    }
    eng::Point centreOf(const Baloon& b) { return b.baloonSprite->bounds().centre(); }
    int bursts() {
        int n = 0;
        for (const auto& c : game->actionLayer().children()) n += c->symbolName == "ExplosionBaloon";
        return n;
    }
    bool endShown() { return node("minigame/endScreenMc").visible; }

    // Borrowed from the minigame node and fetched anew in SetUp(); the fixture never deletes it.
    Baloons* game = nullptr;
};

TEST_F(BalloonPopping, ABalloonOfThreeLayersTakesThreeTapsAndOnlyTheThirdScores) {
    auto b = replayUntil([](const Baloon& x) { return x.type == 3 && !x.isBomb; });
    ASSERT_TRUE(b);
    EXPECT_EQ(b->lifes(), 3);
    wait(1.2);   // well on screen
    for (int k = 1; k <= 3; ++k) {
        // Checked before each tap, so the score must still be 0 after two layers are gone; lifes()
        // goes 3, 2, 1, 0.
        EXPECT_EQ(game->score(), 0) << "tap " << k;
        tap(centreOf(*b));
        EXPECT_EQ(b->lifes(), 3 - k);
        EXPECT_EQ(played("BaloonGoodSound"), k);
        // At least one, not exactly k, because bursts from earlier taps may or may not still be on
        // the layer.
        EXPECT_GE(bursts(), 1);
    }
    EXPECT_EQ(game->score(), 5);
    EXPECT_EQ(b->baloonSprite->parent(), nullptr);
    EXPECT_EQ(played("BaloonBadSound"), 0);
}

TEST_F(BalloonPopping, TwentyEscapesEndARunFromFullLife) {
    std::set<Baloon*> seen;
    // Life is recorded only when it changes. Starting at 100 and losing 5 per escape, twenty
    // escapes give 21 entries, from 100 down to 0. Two losses within one frame would show as a
    // step of 10 and fail.
    std::vector<double> lives = {100};
    // The limit of 3600 frames keeps the test from hanging if the run never ends.
    for (int i = 0; i < 30 * 120 && !game->ended(); ++i) {
        frames(1);
        if (game->life() != lives.back()) lives.push_back(game->life());
    }
    ASSERT_TRUE(game->ended());
    ASSERT_EQ(lives.size(), 21u);
    for (size_t k = 0; k < lives.size(); ++k) EXPECT_EQ(lives[k], 100 - 5.0 * static_cast<double>(k));
    for (int i = 0; i < 90; ++i) frames(1);
    EXPECT_EQ(game->life(), 0) << "balloons still rising cost nothing";
    EXPECT_TRUE(endShown());
}

TEST_F(BalloonPopping, PoppingTheBlackBalloonEndsTheRunAndThePanelOpensASecondLater) {
    Data::money = 50;
    auto b = replayUntil([](const Baloon& x) { return x.isBomb; });
    ASSERT_TRUE(b);
    EXPECT_EQ(b->lifes(), 1);
    wait(1.2);
    tap(centreOf(*b));
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(game->life(), 0);
    EXPECT_EQ(played("BaloonBadSound"), 1);
    EXPECT_EQ(played("BaloonGoodSound"), 0);
    EXPECT_EQ(b->baloonSprite->asClip()->currentFrame(), 2);
    EXPECT_EQ(Data::score, game->score());
    EXPECT_EQ(Data::coins, static_cast<int>(game->coins()));
    tap("minigame/exitButton");   // a second end within the second is ignored
    wait(0.8);
    // Quitting opens the panel at once, so a hidden panel here shows that the tap on the exit
    // button had no effect and the delay from the bomb still applies.
    EXPECT_FALSE(endShown());
    wait(0.2);
    EXPECT_TRUE(endShown());
    EXPECT_EQ(Data::money, 50);

    wait(0.7);   // the panel has grown
    tap("minigame/endScreenMc/endGameMc/replayButton");
    EXPECT_FALSE(endShown());
    EXPECT_EQ(b->baloonSprite->parent(), nullptr) << "a replay clears the burst bomb";
    EXPECT_FALSE(game->ended());
    EXPECT_EQ(game->life(), 100);
    EXPECT_EQ(game->baloons().size(), 1u) << "a balloon rises at once";
}

TEST_F(BalloonPopping, QuittingPaysTheCoinsOnceAndPauseHoldsTheBalloons) {
    Data::money = 10;
    // Pop balloons until one drops a coin (bombs are left alone).
    for (int i = 0; i < 30 * 120 && game->coins() == 0; ++i) {
        frames(1);
        // press() is called directly, only for balloons between 150 and 600 in height. The loop is
        // left right after a press, so a list that the press may have changed is not walked any
        // further.
        for (const auto& b : game->baloons())
            if (!b->isBomb && b->baloonSprite->y < 600 && b->baloonSprite->y > 150) {
                game->press(b, centreOf(*b));
                break;
            }
        // Escapes can end the run before a coin drops, so it is started again with the coins back
        // at zero.
        if (game->ended()) game->restartGame();
    }
    ASSERT_GT(game->coins(), 0);
    // Kept as a copy, because the replay at the end sets the game's own count back to 0.
    const double coins = game->coins();
    EXPECT_EQ(main->text("minigame/hudMc/coinsMc/coinsTxt")->text, UI::whole(coins));

    tap("minigame/pauseButton");
    ASSERT_TRUE(game->paused());
    frames(2);
    std::vector<double> ys;
    for (const auto& b : game->baloons()) ys.push_back(b->baloonSprite->y);
    frames(20);
    // Positions are matched by index, which relies on the paused game neither adding nor removing
    // balloons during these 20 frames.
    for (size_t k = 0; k < ys.size(); ++k) EXPECT_EQ(game->baloons()[k]->baloonSprite->y, ys[k]);
    tap("minigame/exitButton");
    EXPECT_TRUE(endShown());
    EXPECT_EQ(Data::money, 10 + coins);
    EXPECT_EQ(main->text("minigame/endScreenMc/endGameMc/coinsTxt")->text, UI::whole(coins));
    // The money is checked again after two seconds to catch a second payment made by anything
    // delayed.
    wait(2);
    EXPECT_EQ(Data::money, 10 + coins);
    // The run was quit while paused, so the replay has to lift the pause as well as clear the
    // coins.
    tap("minigame/endScreenMc/endGameMc/replayButton");
    EXPECT_FALSE(game->paused());
    EXPECT_EQ(game->coins(), 0);
}

}  // namespace
