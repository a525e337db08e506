// Fruit slicing: randInt between reversed ends, the throws' curves, the
// growing difficulty, slicing along a swipe, misses, bombs, pause, the quit
// button and replay in place, on the game's own main timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "minigame_support.hpp"
#include "minigames/fruitNinja/fruit_ninja.hpp"

namespace {

using minigame_test::GameTest;
using Fruit = FruitNinja::WholeFruit;

// Each row's expected ends come from the formula. For 320 and -640 the factor is -640 - 320 + 1 =
// -959, so 320 - 959 r stays above -639 and is cut to -638 at the lowest, while any r large enough
// to leave a fraction gives 319 at most.
TEST(RandInt, ReversedEndsFollowTheFormula) {
    // min + r (max - min + 1) cut toward zero: with min above max the values
    // run from min down to max + 2, never max + 1 or max; a positive min
    // itself comes only for r = 0 (it is cut down to min - 1 otherwise), a
    // negative one is the commonest value.
    struct Case {
        int min, max, lowest, highest;
    };
    const Case cases[] = {{320, -640, -638, 319}, {-200, -400, -398, -200}, {700, 500, 501, 699}};
    // A fixed seed makes the draws repeatable. That matters for the highest value: a single r = 0
    // would put 320 or 700 into the set and break the exact comparison.
    Util::seed(7);
    for (const Case& c : cases) {
        std::set<int> seen;
        // The widest case has under a thousand possible values, so 200000 draws give both extremes
        // ample chance to turn up.
        for (int i = 0; i < 200000; ++i) seen.insert(Util::randInt(c.min, c.max));
        EXPECT_EQ(*seen.begin(), c.lowest) << c.min << ", " << c.max;
        EXPECT_EQ(*seen.rbegin(), c.highest) << c.min << ", " << c.max;
    }
}

// The tuning values are static members of Data and carry over between calls, so the test resets
// them and then checks the state after each of twenty raises.
TEST(FruitTuning, DelaysWaveAndBombChanceAfterEachThrow) {
    Data::reset();
    std::vector<double> waves;
    for (int n = 1; n <= 20; ++n) {
        FruitNinja::raiseDifficulty();
        waves.push_back(Data::waveChance);
        // The paired checks at 9 and 10, and at 17 and 18, pin the throw at which each delay
        // reaches its floor: still clearly above it one raise earlier, on it at the next.
        if (n == 9) {
            EXPECT_GT(Data::minDelay, 0.55);
        }
        if (n == 10) {
            EXPECT_NEAR(Data::minDelay, 0.5, 1e-9);
        }
        if (n == 17) {
            EXPECT_GT(Data::maxDelay, 1.25);
        }
        if (n == 18) {
            EXPECT_NEAR(Data::maxDelay, 1.2, 1e-9);
        }
        // No tolerance here: a delay that rounding left a hair under its floor would fail, so the
        // floor has to hold exactly after each raise.
        EXPECT_GE(Data::minDelay, 0.5);
        EXPECT_GE(Data::maxDelay, 1.2);
        EXPECT_EQ(Data::bombChance, 10);
    }
    // The chance climbs by 5 from 25 and reaches 80 at the twelfth raise (25 + 11 * 5). From there
    // it drops to 75 and returns to 80 in turn, rather than staying at 80.
    const std::vector<double> expected = {25, 30, 35, 40, 45, 50, 55, 60, 65, 70,
                                          75, 80, 75, 80, 75, 80, 75, 80, 75, 80};
    EXPECT_EQ(waves, expected);
}

// Opens minigame 7 on the main timeline and borrows the game object from its node. Replay happens
// in place, so the same pointer is used before and after a replay. The throws are random; tests
// therefore overwrite a fruit's type, coin or bomb flag, or replay until a suitable one appears.
class FruitSlicing : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        MainClass::firstTimeInGame = true;
        openMinigame(7);
        game = node("minigame").behaviourAs<FruitNinja>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(game, nullptr);
    }
    // Returns its own list of shared pointers. A test can run frames while looping over it, though
    // the game's list changes meanwhile, and can still inspect a fruit the game has already
    // removed.
    std::vector<std::shared_ptr<Fruit>> flying() const { return game->fruits(); }
    // A replay until the first throw holds a fruit for which `want` is true.
    std::shared_ptr<Fruit> replayUntil(const std::function<bool(const Fruit&)>& want) {
        // The throw already in the air is examined before any restart, so a match there costs no
        // replay.
        for (int i = 0; i < 500; ++i) {
            for (const auto& f : game->fruits())
                if (want(*f)) return f;
            game->restartGame();
        }
        // ADD_FAILURE records the failure but does not leave the function, hence the null return;
        // a caller has to check the result before using it.
        ADD_FAILURE() << "no such fruit in 500 throws";
        return nullptr;
    }
    // A swipe straight through the fruit's box, in one pointer move.
    void swipeThrough(const Fruit& f) {
        // The press and the release both lie 40 pixels outside the box, and no pointer position
        // falls on the fruit. Only a test of the whole segment between two positions can slice it.
        // No frame runs in between, so the box is still valid when the move arrives.
        const eng::Rect b = f.fruitSprite->bounds();
        rt->stage().pointerDown({b.x - 40, b.y + b.h / 2});
        rt->stage().pointerMove({b.right() + 40, b.y + b.h / 2});
        rt->stage().pointerUp({b.right() + 40, b.y + b.h / 2});
    }
    std::string hud(const std::string& path) { return main->text("minigame/hudMc/" + path)->text; }
    bool endShown() { return node("minigame/endScreenMc").visible; }

    FruitNinja* game = nullptr;
};

TEST_F(FruitSlicing, CurvesPassStartMiddleAndEndAtTimesZeroHalfAndOne) {
    std::set<int> directions;
    // The direction is random, so the throw is repeated until all three have been seen; the limit
    // of 40 rounds keeps the loop finite, and the count after it reports a missing direction.
    for (int round = 0; round < 40 && directions.size() < 3; ++round) {
        if (round > 0) game->restartGame();
        const auto group = flying();
        ASSERT_GE(group.size(), 3u);
        for (const auto& f : group) directions.insert(f->direction);
        const auto first = group.front();   // no delay
        const FruitNinja::Flight fl = first->flight;
        // Measured before any frame runs, because the expected start of a throw from the left is
        // worked out from this width further down.
        const eng::Rect box = first->fruitSprite->bounds(&game->actionLayer());
        EXPECT_DOUBLE_EQ(first->fruitSprite->scaleX, 0.75);
        for (const auto& f : group) {
            const FruitNinja::Flight& g = f->flight;
            if (f->direction == FruitNinja::FromBottom) {
                EXPECT_TRUE(g.start.x == 426 || g.start.x == 640 || g.start.x == 853);
                // The outer starts mirror each other: 1279 - 426 = 853 and 1279 - 853 = 426. The
                // centre needs its own case, since the same sum would give 639 instead of 640.
                EXPECT_EQ(g.end.x, g.start.x == 640 ? 640 : 1279 - g.start.x) << "the x values cross";
                EXPECT_EQ(g.mid.x, 640);
                EXPECT_GE(g.mid.y, 160);
                EXPECT_LE(g.mid.y, 266);
                continue;
            }
            EXPECT_GE(g.start.y, 400);
            EXPECT_LE(g.start.y, 800);
            if (f->direction == FruitNinja::FromLeft) {
                EXPECT_GE(g.end.x, 960);
                EXPECT_LE(g.end.x, 1920);
            } else {
                // These are the limits that reversed ends of 320 and -640 give in the formula
                // tested above: -638 is the lowest result, and 320 itself is possible only for r =
                // 0.
                EXPECT_GE(g.end.x, -638);
                EXPECT_LE(g.end.x, 320);
                EXPECT_EQ(g.mid.x, 640);
            }
        }
        if (first->direction == FruitNinja::FromLeft) {
            EXPECT_EQ(fl.start.x, std::trunc(-box.w - 100));
            EXPECT_EQ(fl.mid.x, std::trunc(fl.end.x / 2));
        }
        if (first->direction != FruitNinja::FromBottom) {
            // With starts between 400 and 800 the middle lies between 133 and 266, so a side throw
            // rises well above where it began.
            EXPECT_EQ(fl.mid.y, std::trunc(fl.start.y / 3));
        }
        auto sprite = first->fruitSprite;
        EXPECT_DOUBLE_EQ(sprite->x, fl.start.x);
        EXPECT_DOUBLE_EQ(sprite->y, fl.start.y);
        // A flight takes 90 frames, so 45 are its half. The middle is a point the curve passes
        // through, not a control point that merely pulls it.
        frames(45);
        EXPECT_NEAR(sprite->x, fl.mid.x, 1e-6);
        EXPECT_NEAR(sprite->y, fl.mid.y, 1e-6);
        first->isBomb = true;   // its miss costs nothing
        frames(45);
        EXPECT_NEAR(sprite->x, fl.end.x, 1e-6);
        EXPECT_NEAR(sprite->y, fl.end.y, 1e-6);
        EXPECT_EQ(sprite->parent(), nullptr) << "a fruit at the end of its flight is removed";
    }
    EXPECT_EQ(directions.size(), 3u) << "left, right and bottom all seen";
}

TEST_F(FruitSlicing, TheSecondThrowComesOneAndAHalfToThreeSecondsAfterTheFirst) {
    std::set<Fruit*> first;
    for (const auto& f : flying()) {
        first.insert(f.get());
        f->isBomb = true;   // no miss ends the run meanwhile
    }
    ASSERT_GE(first.size(), 3u) << "the first throw comes at once";
    int n = 0;
    // A new throw is recognised by fruit identity, not by the number flying, which also changes
    // when fruits leave.
    auto another = [&] {
        const auto now = flying();
        return std::any_of(now.begin(), now.end(), [&](const auto& f) { return !first.count(f.get()); });
    };
    while (n < 200 && !another()) {
        frames(1);
        ++n;
    }
    // At 30 frames a second 45 to 90 frames are 1.5 to 3 s. If no throw came at all, n would stop
    // at 200 and fail the upper limit.
    EXPECT_GE(n, 45);
    EXPECT_LE(n, 90);
}

TEST_F(FruitSlicing, LifeSetterClampsIgnoresBelowZeroTwiceAndEndsAtZero) {
    game->setLife(150);
    EXPECT_EQ(game->life(), 100);
    game->setLife(40);
    EXPECT_EQ(game->life(), 40);
    EXPECT_FALSE(game->ended());
    // Life is still 40 here, so the negative value is not ignored: it is clamped to 0 and ends the
    // run.
    game->setLife(-20);
    EXPECT_EQ(game->life(), 0);
    EXPECT_TRUE(game->ended());
    game->setLife(-5);   // both 0 or less: ignored
    EXPECT_EQ(game->life(), 0);
}

TEST_F(FruitSlicing, SlicingACoinFruitOfTypeEightPaysThirtyPointsAndTwoCoins) {
    auto f = flying().front();
    // Overwriting all three fields makes the payment independent of what the random throw
    // produced.
    f->type = 8;
    f->isBomb = false;
    f->hasCoin = true;
    frames(20);
    // Moving over it without a press slices nothing.
    const eng::Rect b = f->fruitSprite->bounds();
    rt->stage().pointerMove({b.x - 40, b.y + b.h / 2});
    rt->stage().pointerMove({b.right() + 40, b.y + b.h / 2});
    EXPECT_FALSE(f->sliced);
    swipeThrough(*f);
    EXPECT_TRUE(f->sliced);
    EXPECT_EQ(game->score(), 30);
    EXPECT_EQ(game->coins(), 2);
    EXPECT_EQ(Data::coins, 2);
    EXPECT_EQ(hud("scoreMc/scoreTxt"), "30");
    EXPECT_EQ(hud("coinsMc/coinsTxt"), "2");
    EXPECT_EQ(Data::highscores[7], 30) << "a new best is stored at once";
    EXPECT_EQ(f->fruitSprite->parent(), nullptr);
    EXPECT_EQ(game->halvesFlying(), 2);
    int swords = 0, fruits = 0;
    // One of several numbered variants may play, so the counts are summed over the variants and
    // the total has to be one.
    for (int k = 1; k <= 5; ++k) swords += played("SwordSound" + std::to_string(k));
    for (int k = 1; k <= 6; ++k) fruits += played("FruitSound" + std::to_string(k));
    EXPECT_EQ(swords, 1);
    EXPECT_EQ(fruits, 1);
    wait(1.05);
    EXPECT_EQ(game->halvesFlying(), 0) << "halves fly for 1 s and are removed";
}

TEST_F(FruitSlicing, MissesOfTypesSevenEightEightEightEmptyTheBar) {
    // Only the chosen fruits cost life: every other one is made a bomb.
    std::vector<int> types = {7, 8, 8, 8};
    std::set<Fruit*> seen;
    int chosen = 0;
    for (int i = 0; i < 600 && !game->ended(); ++i) {
        for (const auto& f : flying()) {
            // Each fruit is given its role once, on the first pass that sees it; later passes must
            // not turn a chosen fruit into a bomb.
            if (!seen.insert(f.get()).second) continue;
            if (chosen < 4 && f->direction != FruitNinja::FromBottom) {
                f->isBomb = false;
                f->type = types[static_cast<size_t>(chosen++)];
            } else {
                f->isBomb = true;
            }
        }
        frames(1);
    }
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(game->life(), 0);
    EXPECT_EQ(chosen, 4);
    wait(1.05);
    EXPECT_TRUE(endShown());
}

TEST_F(FruitSlicing, ABombAtFullLifeEndsTheRunAndThePanelOpensASecondLater) {
    Data::money = 100;
    auto bomb = replayUntil([](const Fruit& f) { return f.isBomb; });
    ASSERT_TRUE(bomb);
    // A coin fruit sliced first: the run's coins are paid once.
    for (const auto& f : flying())
        if (!f->isBomb) {
            f->hasCoin = true;
            f->type = 1;
            frames(15);
            swipeThrough(*f);
            break;
        }
    // Read before the bomb is hit, so the later checks show that the bomb changes neither the
    // coins nor their single payment. If the throw held only bombs this is 0 and the checks still
    // hold.
    const double coins = game->coins();
    frames(15);
    const eng::Point at{bomb->fruitSprite->x, bomb->fruitSprite->y};
    swipeThrough(*bomb);
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(game->life(), 0);
    EXPECT_EQ(bomb->fruitSprite->asClip()->currentFrame(), 2);
    EXPECT_EQ(Data::coins, static_cast<int>(coins));
    // The quit button within the second changes nothing.
    tap("minigame/exitButton");
    wait(0.9);
    EXPECT_FALSE(endShown());
    wait(0.2);
    EXPECT_TRUE(endShown());
    // The extra time lets a second payment or a moving bomb show up before the totals and position
    // are compared.
    wait(2);
    EXPECT_EQ(Data::money, 100 + coins);
    EXPECT_EQ(bomb->fruitSprite->x, at.x) << "the sliced bomb stays where it was";
    EXPECT_EQ(bomb->fruitSprite->y, at.y);
    EXPECT_NE(bomb->fruitSprite->parent(), nullptr);

    // Replay in place clears it and throws again at once.
    tap("minigame/endScreenMc/endGameMc/replayButton");
    EXPECT_EQ(label(), "minigame_7");
    EXPECT_FALSE(endShown());
    EXPECT_EQ(bomb->fruitSprite->parent(), nullptr);
    EXPECT_FALSE(game->ended());
    EXPECT_EQ(game->life(), 100);
    EXPECT_EQ(game->score(), 0);
    EXPECT_EQ(hud("scoreMc/scoreTxt"), "0");
    EXPECT_FALSE(flying().empty());
}

TEST_F(FruitSlicing, PauseFreezesTheFruitsAndQuittingWhilePausedEndsTheRun) {
    frames(10);
    auto f = flying().front();
    // As a bomb, a slice that got through the pause would end the run instead of just marking the
    // fruit.
    f->isBomb = false;
    tap("minigame/pauseButton");
    ASSERT_TRUE(game->paused());
    const double x = f->fruitSprite->x, y = f->fruitSprite->y;
    frames(30);
    EXPECT_EQ(f->fruitSprite->x, x);
    EXPECT_EQ(f->fruitSprite->y, y);
    swipeThrough(*f);
    EXPECT_FALSE(f->sliced) << "nothing is sliced while paused";
    tap("minigame/pauseButton");
    EXPECT_FALSE(game->paused());
    frames(2);
    EXPECT_NE(f->fruitSprite->x, x) << "it flies on from where it was";

    tap("minigame/pauseButton");
    tap("minigame/exitButton");
    EXPECT_TRUE(game->ended());
    // Quitting shows the panel at once, unlike a bomb, which leaves a second before it.
    EXPECT_TRUE(endShown());
    wait(0.7);
    EXPECT_DOUBLE_EQ(node("minigame/endScreenMc/endGameMc").scaleX, 1) << "the panel is not frozen by the pause";

    tap("minigame/endScreenMc/endGameMc/replayButton");
    // The run was quit while paused, so replay has to lift the pause and let the action layer's
    // children take the pointer again.
    EXPECT_FALSE(game->paused());
    EXPECT_TRUE(game->actionLayer().mouseChildren);
    auto g = flying().front();
    const double gx = g->fruitSprite->x;
    frames(5);
    EXPECT_NE(g->fruitSprite->x, gx);
}

TEST_F(FruitSlicing, TheTrailFollowsThePointerAndShrinksIntoItAfterRelease) {
    rt->stage().pointerDown({100, 100});
    frames(1);
    rt->stage().pointerMove({600, 300});
    frames(1);
    const auto& pts = game->trail().points();
    // Place 9 is the head and 0 the tail. The move sets the head, the frame hands it down to 8,
    // and the tail still lies at the press.
    EXPECT_EQ(pts[9], (eng::Point{600, 300}));
    EXPECT_EQ(pts[8], (eng::Point{600, 300}));
    EXPECT_EQ(pts[0], (eng::Point{100, 100}));
    EXPECT_FALSE(node("minigame/slicePointer").graphics->paths().empty());
    rt->stage().pointerUp({600, 300});
    // At one place a frame the new position needs nine frames to get from the head to place 0,
    // after which the trail has collapsed to a point.
    frames(9);
    for (const auto& p : game->trail().points()) EXPECT_EQ(p, (eng::Point{600, 300}));
}

}  // namespace
