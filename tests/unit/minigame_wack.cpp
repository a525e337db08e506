// Whack-a-mole on the game's own main timeline: the board, the moles of three
// strengths and what they score, the coins, the escapes and their cost to
// life, the bomb's end and the empty life bar's.
#include <gtest/gtest.h>

#include "audio/sound_names.hpp"
#include "minigame_support.hpp"
#include "minigames/wack/wack_engine.hpp"

namespace {

using minigame_test::GameTest;

constexpr int kOneTap = 40, kTwoTaps = 60, kThreeTaps = 90, kBomb = 5;
constexpr int kCoin = 0, kNoCoin = 99;

class WhackAMole : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        Data::highscores[4] = 35;
        MainClass::firstTimeInGame = true;
        openMinigame(4);
        engine = node("minigame").behaviourAs<WackEngine>();
        ASSERT_NE(engine, nullptr);
    }
    std::string hole(size_t k) { return "minigame/wacks_mc/hole_" + std::to_string(k); }
    // Lets the next tick raise this kind and returns the hole it rose in.
    std::string raise(int kind, int coin) {
        engine->forceNext(kind, coin);
        const int rises = played(SoundNames::MoleOutSound);
        for (int i = 0; i < 31 && played(SoundNames::MoleOutSound) == rises; ++i) frames(1);
        EXPECT_EQ(played(SoundNames::MoleOutSound), rises + 1) << "no mole rose";
        return hole(static_cast<size_t>(engine->lastRaised() + 1));
    }
    void fullLife() { node("minigame/life_mc").asClip()->gotoAndStop(100); }
    int ratFrame(const std::string& h) { return node(h + "/rat_mc").asClip()->currentFrame(); }
    bool endShown() { return node("minigame/endScreenMc").visible; }

    WackEngine* engine = nullptr;
};

TEST_F(WhackAMole, StartsWithAFullBarAndNothingUp) {
    ASSERT_GE(engine->holeCount(), 4u);
    EXPECT_EQ(engine->holesInUse(), 0u);
    EXPECT_EQ(engine->lifeFrame(), 100);
    EXPECT_EQ(main->text("minigame/hudMc/highScoreMc/highScoreTxt")->text, "35");
    for (size_t k = 1; k <= engine->holeCount(); ++k) EXPECT_EQ(node(hole(k)).asClip()->currentFrame(), 1);
    // The first mole rises after one second, and at most four are up at once.
    wait(0.9);
    EXPECT_EQ(engine->holesInUse(), 0u);
    wait(0.2);
    EXPECT_EQ(engine->holesInUse(), 1u);
    EXPECT_EQ(played(SoundNames::MoleOutSound), 1);
    for (int s = 0; s < 10; ++s) {
        wait(1);
        EXPECT_LE(engine->holesInUse(), 4u);
    }
}

TEST_F(WhackAMole, MolesScoreByStrengthAndAKnockedOutMoleCostsNothing) {
    struct Case {
        int kind, taps, score, frameAfterFirstTap;
    };
    for (const Case c : {Case{kOneTap, 1, 10, 4}, Case{kTwoTaps, 2, 40, 3}, Case{kThreeTaps, 3, 70, 2}}) {
        const double before = engine->score();
        fullLife();   // the other moles rising meanwhile escape
        const std::string h = raise(c.kind, kNoCoin);
        EXPECT_EQ(ratFrame(h), 4 - c.taps);
        for (int t = 0; t < c.taps; ++t) {
            tap(h);
            if (t == 0) {
                EXPECT_EQ(ratFrame(h), c.frameAfterFirstTap);
            }
        }
        EXPECT_EQ(ratFrame(h), 4) << c.kind;
        EXPECT_DOUBLE_EQ(engine->score() - before, c.score) << c.kind;
        // Another tap on the knocked-out mole counts for nothing.
        tap(h);
        EXPECT_DOUBLE_EQ(engine->score() - before, c.score) << c.kind;
    }
    EXPECT_FALSE(engine->ended());
}

TEST_F(WhackAMole, EscapesCostLifeByTheTapsLeft) {
    struct Case {
        int kind, taps, cost;
    };
    for (const Case c : {Case{kOneTap, 0, 15}, Case{kThreeTaps, 0, 35}, Case{kThreeTaps, 1, 25}, Case{kTwoTaps, 1, 15}}) {
        SCOPED_TRACE(c.kind * 10 + c.taps);
        fullLife();
        const std::string h = raise(c.kind, kNoCoin);
        for (int t = 0; t < c.taps; ++t) tap(h);
        // Moles rise a second apart, so on the frame this one goes down only it costs.
        eng::Clip& clip = *node(h).asClip();
        int life = engine->lifeFrame();
        for (int i = 0; i < 100 && clip.currentFrame() < 15; ++i) {
            fullLife();   // what the others cost does not add up to an end
            life = engine->lifeFrame();
            frames(1);
        }
        EXPECT_EQ(life - engine->lifeFrame(), c.cost);
    }
}

TEST_F(WhackAMole, AKnockedOutMoleMayDropACoinThatFliesUp) {
    const std::string h = raise(kOneTap, kCoin);
    EXPECT_TRUE(node(h + "/rat_mc/coin_mc").visible);
    tap(h);
    EXPECT_DOUBLE_EQ(engine->coins(), 1);
    EXPECT_EQ(main->text("minigame/hudMc/coinsMc/coinsTxt")->text, "1");
    EXPECT_EQ(played(SoundNames::MoleDizzySound), 1);
    EXPECT_FALSE(node(h + "/rat_mc/coin_mc").visible);
    // It goes down 0.8 s later and then takes no taps until a new mole rises.
    wait(0.9);
    EXPECT_EQ(played(SoundNames::MoleInSound), 1);
    wait(0.3);
    const int hits = played(SoundNames::MoleHitSound);
    tap(h);
    EXPECT_EQ(played(SoundNames::MoleHitSound), hits);
}

TEST_F(WhackAMole, TheBombEndsTheRunAtOnceAndTheEndScreenASecondLater) {
    const std::string h = raise(kThreeTaps, kNoCoin);
    tap(h);
    const std::string b = raise(kBomb, kCoin);
    EXPECT_TRUE(node(b + "/bomba").visible);
    EXPECT_FALSE(node(b + "/rat_mc/coin_mc").visible);
    tap(b);
    EXPECT_TRUE(engine->ended());
    EXPECT_EQ(engine->lifeFrame(), 1);
    EXPECT_DOUBLE_EQ(Data::score, 30);
    EXPECT_DOUBLE_EQ(Data::highscores[4], 35);
    EXPECT_FALSE(endShown());
    // No more moles and no escapes: the mole tapped once stays without cost.
    const size_t up = engine->holesInUse();
    wait(0.95);
    EXPECT_TRUE(endShown());
    wait(4);
    EXPECT_EQ(engine->holesInUse(), up);
    EXPECT_EQ(engine->lifeFrame(), 1);
}

TEST_F(WhackAMole, AnEmptyLifeBarEndsTheRun) {
    node("minigame/life_mc").asClip()->gotoAndStop(30);
    raise(kThreeTaps, kNoCoin);
    engine->forceNext(kBomb, kNoCoin);   // the next riser is left alone
    wait(3.1);
    EXPECT_TRUE(engine->ended());
    EXPECT_EQ(engine->lifeFrame(), 1);
    EXPECT_TRUE(endShown());
}

TEST_F(WhackAMole, TheCloseButtonEndsTheRun) {
    const double money = Data::money;
    const std::string h = raise(kOneTap, kCoin);
    tap(h);
    tap("minigame/close_button");
    EXPECT_TRUE(engine->ended());
    EXPECT_TRUE(endShown());
    EXPECT_DOUBLE_EQ(Data::score, 10);
    EXPECT_EQ(Data::coins, 0);   // paid into money by the end panel
    EXPECT_DOUBLE_EQ(Data::money, money + 1);
}

}  // namespace
