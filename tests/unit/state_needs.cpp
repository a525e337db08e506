// The needs clock: the frame and text rules, the clock tick on a small hub
// scene, and the resting and adventure catch-ups.
#include <gtest/gtest.h>

#include "core/needs.hpp"
#include "engine/node.hpp"
#include "state_support.hpp"

namespace {

// The nodes the rules touch: "need_1".."need_5" (101 frames), "ind_1".."ind_5"
// holding "mc" (8 frames) with "text", and "horse" -> "holder_3" -> "sleepy_eye".
class StateNeeds : public state_test::StateTest {
public:
    void SetUp() override {
        // The base set-up comes first because it creates rt, which initData and each Clip below
        // need.
        StateTest::SetUp();
        Data::initData(*rt);
        auto buttonDef = std::make_shared<eng::ClipDef>();
        buttonDef->totalFrames = 101;
        auto bubbleDef = std::make_shared<eng::ClipDef>();
        bubbleDef->totalFrames = 8;
        root = std::make_shared<eng::Node>("hub");
        for (int n = 1; n <= 5; ++n) {
            root->addChild(std::make_shared<eng::Clip>(*rt, buttonDef, "need_" + std::to_string(n)));
            auto ind = std::make_shared<eng::Node>("ind_" + std::to_string(n));
            auto mc = std::make_shared<eng::Clip>(*rt, bubbleDef, "mc");
            // Stopped here so that a bubble found playing later was started by the rules under
            // test. The "untouched" text and the hidden eye serve the same end: each starts in a
            // state that a refresh visibly changes.
            mc->stop();
            auto text = std::make_shared<eng::TextField>("text");
            text->text = "untouched";
            mc->addChild(text);
            ind->addChild(mc);
            root->addChild(ind);
        }
        auto horse = std::make_shared<eng::Node>("horse");
        auto holder = std::make_shared<eng::Node>("holder_3");
        auto eye = std::make_shared<eng::Node>("sleepy_eye");
        eye->visible = false;
        holder->addChild(eye);
        horse->addChild(holder);
        root->addChild(horse);
        // Catch-ups charge for the time since lastRecordedTime. Setting it to the virtual now
        // means that a test pays only for the time it advances itself.
        Data::lastRecordedTime = now();
    }
    void TearDown() override {
        // The clips were built with *rt, so the tree is released before the base tear-down
        // destroys the runtime.
        root.reset();
        StateTest::TearDown();
    }

    std::string text(int n) { return root->requireText("ind_" + std::to_string(n) + "/mc/text").text; }
    bool bubblePlaying(int n) { return root->requireClip("ind_" + std::to_string(n) + "/mc").isPlaying(); }
    int frame(int n) { return root->requireClip("need_" + std::to_string(n)).currentFrame(); }
    bool eyeVisible() { return root->require("horse/holder_3/sleepy_eye").visible; }
    // Every call in the loop passes the same time, since the clock is not advanced. The losses are
    // a fixed amount per call, so 120 ticks work without moving the clock.
    void tick(int times = 1) {
        for (int i = 0; i < times; ++i) needs::tick(*root, now());
    }

    std::shared_ptr<eng::Node> root;
};

TEST(StateNeedRules, FrameAndText) {
    // The frame follows 101 - v with the fraction dropped and a floor of 1: 14.5 gives 86.5, so
    // 86, and 150 stays at 1. The text rounds to the nearest whole number instead, so 14.5 reads
    // "15%" but 14.49 reads "14%", both on frame 86. The text is not capped, hence "150%".
    struct {
        double v;
        int frame;
        const char* text;
    } cases[] = {
        {100, 1, "100%"}, {99.5, 1, "100%"}, {99.4, 1, "99%"}, {50, 51, "50%"},  {14.5, 86, "15%"},
        {14.49, 86, "14%"}, {0.5, 100, "1%"}, {0.4, 100, "0%"},  {0, 101, "0%"},  {150, 1, "150%"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(needs::needFrame(c.v), c.frame) << c.v;
        EXPECT_EQ(needs::needText(c.v), c.text) << c.v;
    }
}

TEST(StateNeedRules, ValuesByNeedNumberAndFoodAsPercentage) {
    // These tests use no fixture, so the process-wide record is reset here and again at the end to
    // keep the values from reaching other tests.
    Data::resetToDefaults();
    Data::happiness = 1;
    Data::energy = 2;
    Data::clean = 3;
    Data::horseshoe = 4;
    Data::food = 50;
    EXPECT_EQ(needs::needValue(1), 1);
    EXPECT_EQ(needs::needValue(2), 2);
    EXPECT_EQ(needs::needValue(3), 3);
    EXPECT_EQ(needs::needValue(4), 4);
    EXPECT_EQ(needs::needValue(5), 50);
    Data::maxfood = 200;
    // Food is shown as a share of maxfood: 50 of 200 is 25. The other needs are returned as they
    // are.
    EXPECT_EQ(needs::needValue(5), 25);
    Data::resetToDefaults();
}

TEST_F(StateNeeds, TickLowersNeedsRefreshesAndSaves) {
    Data::happiness = 50;
    Data::clean = 50;
    // Chosen to land on 14.5 after the tick's 0.07, the point where the text rounds up to "15%"
    // while the button is still on frame 86.
    Data::food = 14.57;
    Data::energy = 80;
    Data::horseshoe = 40;
    clock->advance(5000);
    tick();
    EXPECT_DOUBLE_EQ(Data::happiness, 50 - 0.085);
    EXPECT_DOUBLE_EQ(Data::clean, 50 - 0.15);
    EXPECT_DOUBLE_EQ(Data::food, 14.57 - 0.07);
    EXPECT_DOUBLE_EQ(Data::energy, 80 - 0.05);
    EXPECT_EQ(Data::horseshoe, 40) << "horseshoe does not fall at the stable";

    EXPECT_EQ(text(1), "50%");
    EXPECT_EQ(text(3), "50%");
    EXPECT_EQ(text(5), "15%");
    EXPECT_EQ(text(2), "80%");
    // Horseshoe's bubble is left alone, yet its button is still refreshed: frame 61 below is 101 -
    // 40.
    EXPECT_EQ(text(4), "untouched");
    for (int n : {1, 2, 3, 5}) EXPECT_TRUE(bubblePlaying(n)) << n;
    EXPECT_FALSE(bubblePlaying(4));
    EXPECT_EQ(frame(1), 51);
    EXPECT_EQ(frame(4), 61);
    EXPECT_EQ(frame(5), 86);

    EXPECT_EQ(Data::lastRecordedTime, now());
    // The tick commits after lowering the needs, so the stored clean equals the lowered value and
    // the stored time is that of this tick.
    EXPECT_EQ(store().committed("lastRecordedTime"), eng::Json(now()));
    EXPECT_EQ(store().committed("clean"), eng::Json(Data::clean));
}

TEST_F(StateNeeds, TickAtTheLimitsKeepsValuesAndStillRefreshes) {
    Data::happiness = 0;
    // Less than one tick's loss of 0.15, so the value must stop at 0 rather than go negative.
    Data::clean = 0.1;
    Data::food = 0;
    // Sleeping turns the energy loss into a gain, which is capped: 99.95 must end at exactly 100
    // and stay there on the next tick.
    Data::sleeping = true;
    Data::energy = 99.95;
    tick();
    EXPECT_EQ(Data::happiness, 0);
    EXPECT_EQ(Data::clean, 0);
    EXPECT_EQ(Data::food, 0);
    EXPECT_EQ(Data::energy, 100);
    EXPECT_EQ(text(1), "0%");
    EXPECT_TRUE(bubblePlaying(1));
    tick();
    EXPECT_EQ(Data::energy, 100);
}

TEST_F(StateNeeds, DirtRisesEvery120Ticks) {
    Data::dirtState = 1;
    tick(119);
    EXPECT_EQ(Data::dirtState, 1);
    EXPECT_EQ(Data::dirtStateCounter, 119);
    tick();
    EXPECT_EQ(Data::dirtState, 2);
    EXPECT_EQ(Data::dirtStateCounter, 0);

    // 3 is the highest dirt state. The counter still runs and returns to 0 after 120 ticks, but
    // the state no longer rises.
    Data::dirtState = 3;
    tick(120);
    EXPECT_EQ(Data::dirtState, 3);
    EXPECT_EQ(Data::dirtStateCounter, 0);
}

TEST_F(StateNeeds, SleepyEyeShowsAt25OrLess) {
    Data::energy = 25.05;  // exactly 25 after the tick's 0.05
    tick();
    // Checked as an exact double, because a result slightly above 25 would put the next line on
    // the wrong side of the limit.
    ASSERT_EQ(Data::energy, 25);
    EXPECT_TRUE(eyeVisible());
    Data::energy = 25.06;  // 25.01 after the tick
    tick();
    EXPECT_FALSE(eyeVisible());
}

TEST_F(StateNeeds, BrushingFreezesHappinessAndItsBubble) {
    Data::happiness = 30;
    Data::beingBrushed = true;
    tick(3);
    EXPECT_EQ(Data::happiness, 30);
    EXPECT_EQ(text(1), "untouched");
    EXPECT_FALSE(bubblePlaying(1));
    EXPECT_TRUE(bubblePlaying(3)) << "the other needs go on";
}

TEST_F(StateNeeds, MissingNodesAreSkipped) {
    // Removes one node of each kind: the eye's whole branch, clean's bubble and energy's button.
    // The tick must still lower clean and go on to refresh the nodes that remain.
    root->removeChild(root->child("horse"));
    root->removeChild(root->child("ind_3"));
    root->removeChild(root->child("need_2"));
    Data::clean = 40;
    tick();
    EXPECT_DOUBLE_EQ(Data::clean, 40 - 0.15);
    EXPECT_EQ(text(1), "15%");
}

TEST_F(StateNeeds, UpdateNeedIndicators) {
    Data::happiness = 100;
    Data::energy = 0.4;
    Data::clean = 0;
    Data::horseshoe = 72.3;
    Data::food = 30;
    Data::maxfood = 60;
    needs::updateNeedIndicators(*root);
    EXPECT_EQ(frame(1), 1);
    EXPECT_EQ(frame(2), 100);
    EXPECT_EQ(frame(3), 101);
    // 101 - 72.3 is 28.7, cut to 28. Food is 30 of 60, or 50%, which gives frame 51 below.
    EXPECT_EQ(frame(4), 28);
    EXPECT_EQ(frame(5), 51);
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(bubblePlaying(n)) << "no animation";
}

// Catch-ups, from one starting state (happiness 50, energy 50, clean 50,
// horseshoe 50, food 50) after `seconds` away.
struct CatchUp {
    // Becomes the test's name suffix through the lambda at the end of the suite, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    bool adventure;
    double seconds;
    bool sleeping, fromMinigames;
    // The values expected after the catch-up, not the starting ones.
    double happiness, energy, clean, horseshoe, food;
};

// WithParamInterface adds only GetParam(), as StateNeeds already derives from ::testing::Test.
class StateCatchUp : public StateNeeds, public ::testing::WithParamInterface<CatchUp> {};

TEST_P(StateCatchUp, Charges) {
    const CatchUp& c = GetParam();
    Data::happiness = Data::energy = Data::clean = Data::horseshoe = Data::food = 50;
    Data::dirtState = 1;
    Data::sleeping = c.sleeping;
    Data::exitFromMinigames = c.fromMinigames;
    clock->advance(c.seconds * 1000);
    if (c.adventure)
        needs::adventureCatchUp(now());
    else
        needs::restingCatchUp(now());
    // Compared with a tolerance because rates such as 0.017 per second have no exact double.
    EXPECT_NEAR(Data::happiness, c.happiness, 1e-9);
    EXPECT_NEAR(Data::energy, c.energy, 1e-9);
    EXPECT_NEAR(Data::clean, c.clean, 1e-9);
    EXPECT_NEAR(Data::horseshoe, c.horseshoe, 1e-9);
    EXPECT_NEAR(Data::food, c.food, 1e-9);
    // Time away does not add dirt, even after a whole day; only ticks raise it.
    EXPECT_EQ(Data::dirtState, 1);
    EXPECT_EQ(Data::lastRecordedTime, now());
    // Only the adventure catch-up saves.
    EXPECT_EQ(store().committed("lastRecordedTime").has_value(), c.adventure);
}

// Resting costs per second 0.017 happiness, 0.01 energy, 0.03 clean and 0.014 food, a fifth of one
// tick's loss. Adventure raises energy to 0.07 and food to 0.08 and adds 0.2 horseshoe. Sleep
// gains 0.02 energy in both. Coming from minigames gains 1.5 happiness per second when resting (20
// s: 50 to 80), but adventure ignores that flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateCatchUp,
    ::testing::Values(
        CatchUp{"restingHundredSeconds", false, 100, false, false, 48.3, 49, 47, 50, 48.6},
        CatchUp{"restingDayAway", false, 86400, false, false, 0, 0, 0, 50, 0},
        CatchUp{"restingDayAsleep", false, 86400, true, false, 0, 100, 0, 50, 0},
        CatchUp{"restingAsleepBelowFull", false, 100, true, false, 48.3, 52, 47, 50, 48.6},
        CatchUp{"restingFromMinigames", false, 20, false, true, 80, 49.8, 49.4, 50, 49.72},
        CatchUp{"restingFromMinigamesCapped", false, 60, false, true, 100, 49.4, 48.2, 50, 49.16},
        // Horseshoe loses exactly its value: 0.2/s for 250 s.
        CatchUp{"adventureLossEqualsValue", true, 250, false, false, 45.75, 32.5, 42.5, 0, 30},
        CatchUp{"adventureHundredSeconds", true, 100, false, true, 48.3, 43, 47, 30, 42},
        CatchUp{"adventureAsleep", true, 100, true, false, 48.3, 52, 47, 30, 42},
        CatchUp{"noTime", false, 0, false, true, 50, 50, 50, 50, 50}),
    [](const ::testing::TestParamInfo<CatchUp>& p) { return std::string(p.param.name); });

TEST_F(StateNeeds, SecondCatchUpWithoutTimeChangesNothing) {
    Data::happiness = Data::energy = Data::clean = Data::food = 60;
    clock->advance(1000 * 1000);
    needs::restingCatchUp(now());
    // Compares the whole record, so a second charge to any dumped field would show. The first call
    // moved lastRecordedTime to now, which leaves no time to charge.
    eng::Json after = fields::dump();
    needs::restingCatchUp(now());
    EXPECT_EQ(fields::dump(), after);
}

TEST_F(StateNeeds, ClockSetBackChargesNothingThenOnlyRealTime) {
    Data::clean = 60;
    Data::exitFromMinigames = true;
    Data::happiness = 10;
    Data::lastRecordedTime = now() + 3600;  // recorded an hour "in the future"
    needs::restingCatchUp(now());
    EXPECT_EQ(Data::clean, 60);
    EXPECT_EQ(Data::happiness, 10) << "no gain from a negative time";
    // The future time is replaced at once; otherwise nothing would be charged until the clock had
    // passed it.
    EXPECT_EQ(Data::lastRecordedTime, now());

    clock->advance(100 * 1000);
    needs::restingCatchUp(now());
    EXPECT_NEAR(Data::clean, 57, 1e-9);
    // The minigame flag still counts after the call that charged nothing: 10 + 100 x 1.5 is capped
    // at 100. Without it happiness would have fallen.
    EXPECT_NEAR(Data::happiness, 100, 1e-9);

    Data::lastRecordedTime = now() + 50;
    needs::adventureCatchUp(now());
    EXPECT_NEAR(Data::clean, 57, 1e-9);
    EXPECT_EQ(Data::lastRecordedTime, now());
}

}  // namespace
