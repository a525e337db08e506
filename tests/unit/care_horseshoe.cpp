// The horseshoe screen played step by step on its real art, inside a small
// hub holding the nodes it touches, as a player would: press, move, release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/sounds.hpp"
#include "care/horseshoe.hpp"
#include "core/data.hpp"
#include "core/fields.hpp"
#include "engine/assets.hpp"
#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/sound.hpp"
#include "engine/stage.hpp"
#include "engine/store.hpp"
#include "test_support.hpp"

namespace {

// The hub nodes the screen touches, from the shared hub pieces, at the main
// timeline's origin (stage space equals the screen's space).
const char* kHubArt = R"({ "symbols": {
  "t_effect": { "frames": 20, "autoplay": false, "actions": { "20": "stop" } },
  "t_hub": { "autoplay": false, "children": [
    { "symbol": "piece_box", "name": "night_overlay" },
    { "symbol": "piece_need", "name": "need_4", "startFrame": 71 },
    { "symbol": "piece_ind", "name": "ind_4" },
    { "symbol": "piece_counter", "name": "coins" },
    { "symbol": "t_effect", "name": "stelutze", "visible": false },
    { "symbol": "t_effect", "name": "coins_mc", "visible": false } ] }
} })";

class HorseshoeTest : public ::testing::Test {
public:
    void SetUp() override {
        resetProcessState();
        rt = test_support::makeRuntime(dir);
        rt->assets.loadArtFile(test_support::srcArt("palette.json"));
        rt->assets.loadArtFile(test_support::genArt("horseshoe.json"));
        test_support::loadHubPieces(*rt);
        rt->assets.loadArtText(kHubArt, "horseshoe test hub");
        rt->assets.validate();
        rt->sound().setKnownSounds({{"NailOutSound", 300}, {"NailInSound", 300}, {"ShoeOffSound", 300},
                                    {"NewShoeSound", 300}, {"SparkleSound", 300}, {"ScrapeSound1", 400},
                                    {"ScrapeSound2", 400}, {"BrushSound", 400}});
        rt->registry.bind<PotcoavaEngine>("PotcoavaEngine");
        Data::initData(*rt);
        Sounds::attach(*rt);
        Data::horseshoe = 30;
        Data::money = 100;
    }
    void TearDown() override {
        hub.reset();
        rt.reset();
        resetProcessState();
        dir.wipe();
    }

    // Enters the screen, as the hub's frame "need_4" does.
    PotcoavaEngine& enter() {
        hub = rt->instantiate("t_hub", "main");
        rt->stage().addChild(hub);
        auto node = rt->instantiate("HorseshoeScreen", "horse_shoe");
        screenNode = node;
        hub->addChild(node);
        auto* s = node->behaviourAs<PotcoavaEngine>();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Leaves the screen as the main timeline's frame change does: the child
    // leaves the timeline (its screen retires), then it is dropped.
    void leave() {
        if (screenNode) {
            screenNode->retireSubtree(*rt);
            hub->removeChild(screenNode.get());
        }
        screenNode.reset();
        rt->step();
    }
    eng::Node& at(const std::string& path) { return screenNode->require(path); }
    eng::Clip& clipAt(const std::string& path) { return screenNode->requireClip(path); }
    eng::Point pos(const std::string& path) {
        eng::Node& n = at(path);
        return n.parent()->localToGlobal({n.x, n.y});
    }
    eng::Point centre(const std::string& path) { return at(path).bounds().centre(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->step();
    }
    void seconds(double s) { frames(static_cast<int>(s * 30 + 0.999)); }
    void press(eng::Point p) {
        rt->stage().pointerDown(p);
        rt->step();
    }
    void move(eng::Point p) {
        rt->stage().pointerMove(p);
        rt->step();
    }
    // Moves in small steps, a frame each, as a finger does.
    void glide(eng::Point to, int steps = 6) {
        eng::Point from = rt->stage().pointer();
        for (int i = 1; i <= steps; ++i)
            move({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    void release() {
        rt->stage().pointerUp(rt->stage().pointer());
        rt->step();
    }
    int plays(const std::string& sound) const {
        int n = 0;
        for (auto& r : rt->sound().history()) n += r.sound == sound;
        return n;
    }
    int step() { return screenNode->asClip()->currentFrame(); }

    // Step 1 played: each nail carried to a slot, in the order given. The
    // pointer jumps (one move a frame), so that no other nail or free slot is
    // passed on the way.
    void pullNails(const std::vector<int>& slotOrder = {1, 2, 3, 4}) {
        seconds(0.1);
        press(pos("tool_1"));
        for (int i = 1; i <= 4; ++i) {
            move(pos("move_1_" + std::to_string(i)));
            move(pos("drop_1_" + std::to_string(slotOrder[static_cast<size_t>(i - 1)])));
        }
    }
    // A scrub step played: the tool is taken and rows are stroked over the
    // whole target until the step ends (or the rows run out).
    void scrubStep(int n) {
        seconds(0.6);  // the tool has slid in
        const std::string s = std::to_string(n);
        press(pos("drawTool_" + s));
        eng::Rect box = at("myObj_" + s).bounds();
        bool right = true;
        for (double y = box.y + 30; y < box.bottom() + 30 && step() == n; y += 60) {
            glide({right ? box.x - 20 : box.right() + 20, y}, 4);
            glide({right ? box.right() + 20 : box.x - 20, y}, 10);
            right = !right;
        }
    }
    void fitShoe() {
        seconds(0.6);
        press(centre("dragItem_5/hitbox"));
        eng::Point grab = rt->stage().pointer();
        eng::Point hit = centre("dragItem_5/hitbox"), drop = centre("dropPoint");
        glide({grab.x + drop.x - hit.x, grab.y + drop.y - hit.y}, 8);
    }
    // Plays steps 1 to 5 without checks, up to the nail step.
    void playToTheNailStep() {
        pullNails();
        seconds(2.1);
        for (int n = 2; n <= 4; ++n) {
            scrubStep(n);
            release();
            seconds(2.1);
        }
        fitShoe();
        release();
        seconds(2.1);
    }
    void hammerNails() {
        seconds(0.6);
        press(pos("alphaTool_6"));
        for (int k = 1; k <= 4; ++k) glide(centre("showItem_" + std::to_string(k)), 5);
    }

    test_support::TempDir dir{"bm_horseshoe"};
    std::unique_ptr<eng::Runtime> rt;
    std::shared_ptr<eng::Node> hub, screenNode;
};

TEST_F(HorseshoeTest, EntryShowsStepOneWithTheCoatsHoof) {
    Data::sleeping = true;
    Data::dressupEquippedArray[0] = 7;
    PotcoavaEngine& s = enter();
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(clipAt("hoof").currentFrame(), 7);
    EXPECT_EQ(clipAt("hoof").totalFrames(), 11);
    EXPECT_FALSE(hub->require("night_overlay").visible);
    EXPECT_TRUE(at("night").visible);
    EXPECT_FALSE(at("done_1").visible);
    EXPECT_FALSE(at("cursor").visible);
    EXPECT_TRUE(at("hint_mc").visible);
    EXPECT_EQ(clipAt("hint_mc").currentFrame(), 1);
    EXPECT_EQ(s.moveIteration, 4);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(clipAt("drop_1_" + std::to_string(i)).currentFrame(), 1);
}

TEST_F(HorseshoeTest, SixStepsEndInTheReward) {
    PotcoavaEngine& s = enter();
    pullNails({3, 1, 4, 2});  // slots filled in any order
    EXPECT_EQ(s.currentIteration, 4);
    EXPECT_EQ(plays("NailOutSound"), 4);
    EXPECT_EQ(plays("NailInSound"), 4);
    seconds(1.1);
    EXPECT_EQ(plays("ShoeOffSound"), 1);
    EXPECT_DOUBLE_EQ(at("horseshoe").y, 850);
    seconds(1);
    ASSERT_EQ(step(), 2);

    const char* toolSounds[] = {"ScrapeSound1", "ScrapeSound2", "BrushSound"};
    for (int n = 2; n <= 4; ++n) {
        scrubStep(n);
        EXPECT_FALSE(s.stroking) << "step " << n;
        EXPECT_LE(s.scrubLayer.remaining(), s.diffVal) << "step " << n;
        EXPECT_GT(s.diffVal, 0u);
        EXPECT_GE(plays(toolSounds[n - 2]), 1) << "step " << n;
        EXPECT_FALSE(at("myObj_" + std::to_string(n)).visible);
        release();
        seconds(2.1);
        ASSERT_EQ(step(), n + 1);
    }

    fitShoe();
    EXPECT_EQ(plays("NewShoeSound"), 1);
    EXPECT_DOUBLE_EQ(at("dragItem_5").x, at("dropPoint").x);
    EXPECT_DOUBLE_EQ(at("dragItem_5").y, at("dropPoint").y);
    release();
    seconds(2.1);
    ASSERT_EQ(step(), 6);

    hammerNails();
    EXPECT_EQ(s.totalIteration, 0);
    EXPECT_EQ(plays("NailInSound"), 8);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_DOUBLE_EQ(at("showItem_" + std::to_string(k)).alpha, 1);
        EXPECT_DOUBLE_EQ(at("hideItem_" + std::to_string(k)).alpha, 0);
    }
    EXPECT_EQ(plays("SparkleSound"), 1);
    EXPECT_EQ(Data::money, 105);
    EXPECT_DOUBLE_EQ(Data::horseshoe, 100);
    EXPECT_TRUE(at("done_1").visible);
    EXPECT_TRUE(hub->require("coins_mc").visible);
    EXPECT_TRUE(hub->clip("stelutze")->isPlaying());
    auto committed = rt->store(Data::kStoreName).committed("horseshoe");
    ASSERT_TRUE(committed);
    EXPECT_EQ(*committed, 100);
    seconds(1.1);
    EXPECT_EQ(hub->requireClip("need_4").currentFrame(), 1);
    EXPECT_EQ(hub->requireText("coins/text").text, "105");
    EXPECT_EQ(hub->requireText("ind_4/mc/text").text, "100%");
    // More pointer movement and releases pay nothing more.
    release();
    glide(centre("showItem_1"));
    EXPECT_EQ(Data::money, 105);
    EXPECT_EQ(plays("SparkleSound"), 1);
}

TEST_F(HorseshoeTest, LeftRightAfterTheRewardTheGaugeAndCounterEndOnItsValues) {
    enter();
    playToTheNailStep();
    ASSERT_EQ(step(), 6);
    hammerNails();
    ASSERT_EQ(Data::money, 105);
    leave();  // the hub changes frames while the gauge and the counter still move
    EXPECT_EQ(hub->requireClip("need_4").currentFrame(), 1);
    EXPECT_EQ(hub->requireText("coins/text").text, "105");
}

TEST_F(HorseshoeTest, ReleasedNailGoesBackAndTheHigherNumberIsPicked) {
    PotcoavaEngine& s = enter();
    seconds(0.1);
    const eng::Point start2 = pos("move_1_2");
    press(pos("tool_1"));
    glide(start2);
    glide({700, 650});
    EXPECT_DOUBLE_EQ(pos("move_1_2").x, 700);  // carried along
    release();
    seconds(0.4);
    EXPECT_DOUBLE_EQ(pos("move_1_2").x, start2.x);
    EXPECT_DOUBLE_EQ(pos("move_1_2").y, start2.y);
    EXPECT_TRUE(s.canSelectTool);
    EXPECT_EQ(s.currentIteration, 0);
    EXPECT_TRUE(at("hint_mc").visible);

    // Within reach of two nails at once: the higher number is held.
    eng::Node& n1 = at("move_1_1");
    eng::Node& n3 = at("move_1_3");
    n3.x = n1.x + 40;
    n3.y = n1.y;
    press(pos("tool_1"));
    move({n1.x + 20, n1.y});
    glide(pos("drop_1_1"));
    EXPECT_EQ(clipAt("drop_1_1").currentFrame(), 2);
    EXPECT_FALSE(n3.visible);
    EXPECT_TRUE(n1.visible);
}

TEST_F(HorseshoeTest, ToolAndCursorHideNearTheTopUntilTheCheckStops) {
    PotcoavaEngine& s = enter();
    seconds(0.1);
    press(pos("tool_1"));
    move({600, 120});
    EXPECT_FALSE(at("tool_1").visible);
    EXPECT_FALSE(at("cursor").visible);
    move({600, 300});
    EXPECT_TRUE(at("tool_1").visible);
    EXPECT_TRUE(at("cursor").visible);
    s.removeCheck();
    move({600, 120});
    EXPECT_TRUE(at("tool_1").visible);
    EXPECT_TRUE(at("cursor").visible);
}

TEST_F(HorseshoeTest, StrokeOutsideTheTargetNeverEndsTheStep) {
    PotcoavaEngine& s = enter();
    pullNails();
    seconds(2.1);
    ASSERT_EQ(step(), 2);
    seconds(0.6);
    const size_t before = s.scrubLayer.remaining();
    ASSERT_GT(before, 10000u);
    EXPECT_EQ(s.diffVal, scrub::allowance(before, 2));
    const eng::Point rest = pos("drawTool_2");
    press(rest);
    EXPECT_TRUE(s.stroking);
    glide({1200, 100}, 10);
    glide({900, 750}, 10);
    EXPECT_EQ(s.scrubLayer.remaining(), before);
    release();
    EXPECT_FALSE(s.stroking);
    seconds(0.4);
    EXPECT_DOUBLE_EQ(pos("drawTool_2").x, rest.x);  // back at rest
    seconds(3);
    EXPECT_EQ(step(), 2);
    EXPECT_TRUE(at("myObj_2").visible);
}

TEST_F(HorseshoeTest, ShoeReturningOverTheDropPointStillFits) {
    enter();
    pullNails();
    seconds(2.1);
    for (int n = 2; n <= 4; ++n) {
        scrubStep(n);
        release();
        seconds(2.1);
    }
    ASSERT_EQ(step(), 5);
    seconds(0.6);
    // A first throw, well away from the drop point, measures how far the
    // shoe comes back in one frame.
    eng::Node& shoe = at("dragItem_5");
    const eng::Point start{shoe.x, shoe.y};
    press(centre("dragItem_5/hitbox"));
    glide({300, 700}, 4);
    const eng::Point thrown{shoe.x, shoe.y};
    release();
    const double share = (shoe.x - thrown.x) / (start.x - thrown.x);
    ASSERT_GT(share, 0);
    ASSERT_LT(share, 1);
    seconds(0.4);
    ASSERT_DOUBLE_EQ(shoe.x, start.x);
    // Let go where the first frame back lands the shoe on the drop point,
    // out of its reach until then.
    const eng::Point drop{at("dropPoint").x, at("dropPoint").y};
    const eng::Point parked{(drop.x - share * start.x) / (1 - share), (drop.y - share * start.y) / (1 - share)};
    // Round the drop point, well above it, to the parking place.
    press(centre("dragItem_5/hitbox"));
    const eng::Point grab{rt->stage().pointer().x - shoe.x, rt->stage().pointer().y - shoe.y};
    glide({grab.x + shoe.x, grab.y + drop.y - 200}, 4);
    glide({grab.x + parked.x, grab.y + drop.y - 200}, 6);
    glide({grab.x + parked.x, grab.y + parked.y}, 4);
    ASSERT_GT(std::abs(parked.x - drop.x), 60);
    EXPECT_FALSE(at("dragItem_5/hitbox").hitTestObject(at("dropPoint")));
    EXPECT_EQ(plays("NewShoeSound"), 0);
    release();
    seconds(0.5);
    EXPECT_EQ(plays("NewShoeSound"), 1);
    EXPECT_DOUBLE_EQ(at("dragItem_5").x, at("dropPoint").x);
    seconds(2.1);
    EXPECT_EQ(step(), 6);
}

TEST_F(HorseshoeTest, HammerFacesTheHoofAndOneMoveSetsANail) {
    PotcoavaEngine& s = enter();
    playToTheNailStep();
    ASSERT_EQ(step(), 6);
    seconds(0.6);
    eng::Clip& hammer = clipAt("alphaTool_6");
    const eng::Point rest = pos("alphaTool_6");
    press(rest);
    move({PotcoavaEngine::kFacingX - 100, 300});
    frames(1);
    EXPECT_LT(hammer.scaleX, 0);  // turned towards the hoof on its right
    move(centre("showItem_3"));
    EXPECT_DOUBLE_EQ(at("showItem_3").alpha, 1);
    EXPECT_DOUBLE_EQ(at("hideItem_3").alpha, 0);
    EXPECT_GT(hammer.currentFrame(), 1);  // striking
    EXPECT_EQ(s.totalIteration, 3);
    frames(8);
    EXPECT_EQ(hammer.currentFrame(), 1);  // back by itself
    // Let go left of the hoof: back at rest, facing it again; nails no longer react.
    release();
    seconds(0.4);
    EXPECT_DOUBLE_EQ(pos("alphaTool_6").x, rest.x);
    EXPECT_GT(hammer.scaleX, 0);
    move(centre("showItem_4"));
    EXPECT_DOUBLE_EQ(at("showItem_4").alpha, 0);
    EXPECT_EQ(s.totalIteration, 3);
    EXPECT_TRUE(s.canSelectTool);
    EXPECT_TRUE(at("hint_mc").visible);
}

TEST_F(HorseshoeTest, StrokesAChildsFingerWidthOffTheMarkStillCount) {
    PotcoavaEngine& s = enter();
    pullNails();
    seconds(2.1);
    for (int n = 2; n <= 4; ++n) {
        scrubStep(n);
        release();
        seconds(2.1);
    }
    // The shoe let go 35 units beside and below its place still fits.
    ASSERT_EQ(step(), 5);
    seconds(0.6);
    press(centre("dragItem_5/hitbox"));
    eng::Point grab = rt->stage().pointer();
    eng::Point hit = centre("dragItem_5/hitbox"), drop = centre("dropPoint");
    glide({grab.x + drop.x - hit.x + 35, grab.y + drop.y - hit.y + 35}, 8);
    EXPECT_EQ(test_support::played(*rt, "NewShoeSound"), 1);
    release();
    seconds(2.1);
    // The hammer passed 20 units beside each new nail drives it in.
    ASSERT_EQ(step(), 6);
    seconds(0.6);
    press(pos("alphaTool_6"));
    for (int k = 1; k <= 4; ++k) {
        eng::Point nail = centre("showItem_" + std::to_string(k));
        glide({nail.x + 20, nail.y - 20}, 5);
    }
    EXPECT_EQ(s.totalIteration, 0);
    EXPECT_EQ(Data::horseshoe, 100);
}

TEST_F(HorseshoeTest, LeavingMidwayStartsAgainAtStepOne) {
    enter();
    pullNails();
    seconds(2.1);
    ASSERT_EQ(step(), 2);
    seconds(0.6);
    press(pos("drawTool_2"));
    glide({400, 400});
    leave();
    frames(90);  // nothing of the old screen runs
    PotcoavaEngine& again = enter();
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(again.currentIteration, 0);
    EXPECT_DOUBLE_EQ(Data::horseshoe, 30);
    EXPECT_EQ(Data::money, 100);
}

}  // namespace
