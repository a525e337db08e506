// The look of the horse and the stable drawn from the game state.
#include <string>

#include "core/appearance.hpp"
#include "hub_support.hpp"

namespace {

using hub_test::HubTest;

// A horse like the hub's: the body pieces inside a "body" clip (any depth),
// the holders beside it, extra pieces for categories 1 and 6 only, dirt layers
// in four pieces, flies; a stable of five parts and droppings; day and night.
std::string stableArt() {
    std::string body;
    // Seventeen pieces, of which 7, 12, 15 and 16 use the symbol with the two dirt layers inside.
    // The comma goes before each piece but the first, to keep the JSON list valid.
    for (int i = 1; i <= 17; ++i) {
        const bool dirty = i == 7 || i == 12 || i == 15 || i == 16;
        body += std::string(i > 1 ? "," : "") + R"({"symbol": ")" + (dirty ? "dirty_part" : "part") +
                R"(", "name": "horse_)" + std::to_string(i) + R"("})";
    }
    // These three sit inside the body clip while extra_1_1 is a direct child of the horse, so the
    // lookup under test has to find extras at both depths.
    body += R"(, {"symbol": "part", "name": "extra_6_1"}, {"symbol": "part", "name": "extra_6_2"},
               {"symbol": "part", "name": "extra_6_3"})";
    // Each holder begins with a comma because the list is appended after flies_2. Holder 3 gets
    // its own symbol, the one that contains sleepy_eye.
    std::string holders;
    for (int i = 1; i <= 6; ++i)
        holders += R"(, {"symbol": ")" + std::string(i == 3 ? "eye_holder" : "part") + R"(", "name": "holder_)" +
                   std::to_string(i) + R"("})";
    // Only the parts the appearance code looks up are described. The horse does not start by
    // itself, its sleeping label carries a stop action, and idle has none; the day and night test
    // depends on that difference.
    return R"({"symbols": {
      "part": {"frames": 50, "autoplay": false},
      "layer": {"frames": 1},
      "dirty_part": {"frames": 50, "autoplay": false,
                     "children": [{"symbol": "layer", "name": "jeg_1"}, {"symbol": "layer", "name": "jeg_2"}]},
      "eye_holder": {"frames": 50, "autoplay": false, "children": [{"symbol": "part", "name": "sleepy_eye"}]},
      "body": {"frames": 1, "children": [)" + body + R"(]},
      "horse": {"frames": 900, "autoplay": false,
                "labels": {"idle": 1, "gotosleep": 300, "sleeping": 350, "wakeup": 360, "bule": 442},
                "actions": {"sleeping": "stop"},
                "children": [{"symbol": "body", "name": "body"}, {"symbol": "part", "name": "extra_1_1"},
                             {"symbol": "layer", "name": "flies_1"}, {"symbol": "layer", "name": "flies_2"})" +
           holders + R"(]},
      "stable": {"frames": 1, "children": [
          {"symbol": "part", "name": "holder_1"}, {"symbol": "part", "name": "holder_2"},
          {"symbol": "part", "name": "holder_3"}, {"symbol": "part", "name": "holder_4"},
          {"symbol": "part", "name": "holder_5"}, {"symbol": "layer", "name": "kkt"}]},
      "sky": {"frames": 2, "autoplay": false},
      "music": {"frames": 1, "linkage": "MusicHandler"},
      "hub": {"frames": 1, "children": [
          {"symbol": "sky", "name": "background"}, {"symbol": "stable", "name": "stable"},
          {"symbol": "horse", "name": "horse"}, {"symbol": "layer", "name": "night_overlay"},
          {"symbol": "music", "name": "music_handler"}]}
    }})";
}

// Puts a small hub on the stage and leaves each test to set the Data fields and call one
// appearance function. The checks then read visibility and frames back from the nodes.
class Appearance : public HubTest {
public:
    // The base set-up runs first. The art has to be loaded before onStage can create the hub
    // symbol from it, and the horse is looked up in the hub that results.
    void SetUp() override {
        HubTest::SetUp();
        art(stableArt());
        sounds({{"FliesSound", 2000}});
        root = &onStage("hub");
        horse = root->clip("horse");
    }
    // Reads the node's own visible flag, on a path that starts at the horse. A hidden parent does
    // not change the answer.
    bool shown(const std::string& path) const { return horse->require(path).visible; }
    int frameOf(eng::Node& in, const std::string& path) const { return in.requireClip(path).currentFrame(); }

    eng::Clip* root = nullptr;
    eng::Clip* horse = nullptr;
};

TEST_F(Appearance, DirtStatesShowTheirLayersAndAskForTheFliesOnce) {
    struct Case {
        int dirt;
        bool jeg1, jeg2, flies;
    };
    // The states add up: 1 shows the first layer, 2 both, and 3 brings the flies as well. They run
    // upwards so that the flies start only in the last step, which the later count of one sound
    // relies on.
    const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, true, false},
                          {3, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("dirtState " + std::to_string(c.dirt));
        Data::dirtState = c.dirt;
        appearance::loadDirt(*root);
        for (const char* p : {"horse_7", "horse_12", "horse_15", "horse_16"}) {
            EXPECT_EQ(shown(std::string("**/") + p + "/jeg_1"), c.jeg1) << p;
            EXPECT_EQ(shown(std::string("**/") + p + "/jeg_2"), c.jeg2) << p;
        }
        EXPECT_EQ(shown("flies_1"), c.flies);
        EXPECT_EQ(shown("flies_2"), c.flies);
        // fliesStarted is the record that keeps the sound from being started twice, so it has to
        // agree with what is shown after every load.
        EXPECT_EQ(Data::fliesStarted, c.flies);
    }
    // At 3 the buzzing was started once; asking again with it started starts nothing.
    appearance::loadDirt(*root);
    EXPECT_EQ(played("FliesSound"), 1);
    // Washed clean: every layer hidden and the buzzing stopped.
    Data::dirtState = 0;
    appearance::loadDirt(*root);
    EXPECT_FALSE(shown("**/horse_7/jeg_1"));
    EXPECT_FALSE(shown("flies_1"));
    EXPECT_FALSE(Data::fliesStarted);
}

TEST_F(Appearance, LoadHorseDressesEveryPieceAndSkipsMissingExtras) {
    // Element 0 dresses all seventeen body pieces, and elements 1 to 6 go to the holder of the
    // same number. All seven values differ, so a piece that read the wrong element would show it.
    Data::dressupEquippedArray = {4, 2, 3, 5, 6, 7, 8};
    appearance::loadHorse(*root);
    for (int i = 1; i <= 17; ++i) EXPECT_EQ(frameOf(*horse, "**/horse_" + std::to_string(i)), 4) << i;
    for (int cat = 1; cat <= 6; ++cat)
        EXPECT_EQ(frameOf(*horse, "holder_" + std::to_string(cat)), Data::dressupEquippedArray[cat]) << cat;
    // Category 1 has one extra piece, category 6 three (nested in the body);
    // the others have none and change only their holder.
    EXPECT_EQ(frameOf(*horse, "extra_1_1"), 2);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(frameOf(*horse, "**/extra_6_" + std::to_string(k)), 8);
    // The sleepy eye takes the body's frame 4 from element 0, not frame 5 of the holder it sits
    // in, so that the eyelid matches the coat.
    EXPECT_EQ(frameOf(*horse, "holder_3/sleepy_eye"), 4);
}

TEST_F(Appearance, SleepyEyeOnLoadingAtFortyOrLess) {
    // The limit is inclusive: 40 shows the sleepy eye and 40.01 does not. Going on to 0 checks
    // that a later load can show the eye again after hiding it.
    for (double energy : {40.0, 40.01, 0.0}) {
        Data::energy = energy;
        appearance::loadHorse(*root);
        EXPECT_EQ(shown("holder_3/sleepy_eye"), energy <= 40) << energy;
    }
}

TEST_F(Appearance, StableAndDroppings) {
    // Elements 1 to 5 set the five holders; element 0 is not read by the check. The value 14 is
    // the last frame of the shipped stable parts, as the frame counts in hub_art.cpp show.
    Data::decoEquippedArray = {0, 3, 4, 5, 6, 14};
    Data::kkt = true;
    appearance::loadStable(*root);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(frameOf(*root, "stable/holder_" + std::to_string(i)), Data::decoEquippedArray[i]);
    EXPECT_TRUE(root->require("stable/kkt").visible);
    Data::kkt = false;
    appearance::loadStable(*root);
    EXPECT_FALSE(root->require("stable/kkt").visible);
}

TEST_F(Appearance, SleepingTurnsTheStableToNightAndBack) {
    Data::sleeping = true;
    appearance::loadTimeOfDay(*root);
    EXPECT_EQ(horse->currentLabel(), "sleeping");
    // The stop action on the sleeping label in the test art holds the horse on that frame. The
    // idle label has no such action, so after waking the timeline runs on.
    EXPECT_FALSE(horse->isPlaying());
    // Frame 2 of the background is night and frame 1 is day. The overlay is switched along with
    // it, so the two must not drift apart.
    EXPECT_EQ(frameOf(*root, "background"), 2);
    EXPECT_TRUE(root->require("night_overlay").visible);

    Data::sleeping = false;
    appearance::loadTimeOfDay(*root);
    EXPECT_EQ(horse->currentLabel(), "idle");
    EXPECT_TRUE(horse->isPlaying());
    EXPECT_EQ(frameOf(*root, "background"), 1);
    EXPECT_FALSE(root->require("night_overlay").visible);

    // The night state alone leaves the horse's pose as it is.
    horse->gotoAndStop(20);
    Data::sleeping = true;
    appearance::setNightState(*root);
    EXPECT_EQ(horse->currentFrame(), 20);
    EXPECT_EQ(frameOf(*root, "background"), 2);
}

TEST_F(Appearance, LeavingTheBubbleLoopKeepsThePose) {
    // The loop repeats the opening frames 441 later: 466 - 441 = 25. Leaving it subtracts that
    // offset, so the horse does not visibly jump.
    horse->gotoAndStop(441 + 25);  // "bule" starts at 442: the pose of frame 25
    ASSERT_TRUE(appearance::inBubbleLoop(*root));
    appearance::leaveBubbleLoop(*root);
    EXPECT_EQ(horse->currentFrame(), 25);
    EXPECT_TRUE(horse->isPlaying());
    // Not in the loop: nothing moves.
    horse->gotoAndStop(30);
    appearance::leaveBubbleLoop(*root);
    appearance::bubbleLoopToIdle(*root);
    EXPECT_EQ(horse->currentFrame(), 30);
    // Frame 500 is inside the loop. Keeping the pose would lead to 500 - 441 = 59, but
    // bubbleLoopToIdle drops the pose and goes to the idle label.
    horse->gotoAndStop(500);
    appearance::bubbleLoopToIdle(*root);
    EXPECT_EQ(horse->currentLabel(), "idle");
}

}  // namespace
