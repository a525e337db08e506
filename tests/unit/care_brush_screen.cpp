// The brushing screen on a small main timeline: the screen's own art from
// assets/art/care_brushing.json, the hub nodes it touches built as fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "care/brushing.hpp"
#include "engine/scheduler.hpp"
#include "engine/sound.hpp"
#include "hub_support.hpp"

namespace {

namespace fs = std::filesystem;

// The main timeline, from the shared hub pieces: frame 1 "need_1" holds the
// screen, frame 2 "dressup" does not.
const char* kHubFixture = R"({ "symbols": {
  "t_hearts": { "autoplay": false, "frames": 36, "actions": { "36": "stop" } },
  "t_main": {
    "autoplay": false, "frames": 2, "labels": { "need_1": 1, "dressup": 2 }, "actions": { "1": "stop", "2": "stop" },
    "layers": [
      { "name": "hub", "children": [
        { "symbol": "piece_need", "name": "need_1" },
        { "symbol": "piece_ind", "name": "ind_1" },
        { "symbol": "t_hearts", "name": "hearts", "visible": false } ] },
      { "name": "screen", "keys": [ { "frame": 1, "duration": 1, "children": [
        { "symbol": "BrushingScreen", "name": "screen_3" } ] } ] }
    ] }
} })";

// At 30 frames a second one purr lasts 72 frames; the frame counts in the purr tests are chosen
// around that.
constexpr double kPurrMs = 2400;

// Puts the real brushing screen on the fixture timeline and drives it only through the pointer and
// the frame clock, so the tests see the same path as a player's drag. `grabTo` starts a drag,
// `moveTo` continues it and `release` ends it.
class BrushTest : public hub_test::HubTest {
public:
    // The order matters: `validate` runs after all art is loaded, since the fixture timeline names
    // symbols it does not define, such as `piece_need` and `BrushingScreen`. `Home` is bound
    // before a test puts the timeline on the stage, so that the screen gets its behaviour.
    void SetUp() override {
        HubTest::SetUp();
        const fs::path art = fs::path(BM_FIXTURES) / ".." / ".." / "assets" / "art";
        rt->assets.loadArtFile(art / "palette.json");
        rt->assets.loadArtFile(art / "care_brushing.json");
        test_support::loadHubPieces(*rt);
        this->art(kHubFixture);
        rt->assets.validate();
        sounds({{"PurrSound", kPurrMs}});
        rt->registry.bind<Home>("Home");
        Data::initData(*rt);
    }
    // Happiness is set before the timeline is built, so the screen starts from that value. The
    // wait is needed because the brush cannot be grabbed while it slides in.
    void open(double happiness = 15) {
        Data::happiness = happiness;
        root = &onStage("t_main");
        frames(10);  // the shelf and the brush have slid in
    }
    // Valid only while the timeline is on "need_1"; on "dressup" the child is gone and this would
    // dereference null.
    Home& home() const { return *root->child("screen_3")->behaviourAs<Home>(); }
    eng::Node& brush() const { return *root->find("screen_3/brush"); }
    eng::Node& hearts() const { return *root->child("hearts"); }
    // Grabs the brush by its middle and carries it to a point of the stage.
    void grabTo(eng::Point to) {
        eng::Node& b = brush();
        // The brush's position is in its parent's coordinates, while the pointer works in stage
        // coordinates. The grab point is 10 above the brush's origin, and the target is shifted by
        // the same 10, so `to` means the origin: for `kOnHorse` the pointer goes to (640, 390).
        eng::Point at = b.parent()->localToGlobal({b.x, b.y - 10});
        rt->stage().pointerDown(at);
        rt->stage().pointerMove({to.x, to.y - 10});
    }
    void onHorse() { grabTo(kOnHorse); }
    // Needs a drag begun by `grabTo`, and uses the same offset of 10.
    void moveTo(eng::Point to) { rt->stage().pointerMove({to.x, to.y - 10}); }
    void release() { rt->stage().pointerUp(rt->stage().pointer()); }

    static constexpr eng::Point kOnHorse{640, 400};
    static constexpr eng::Point kOffHorse{1000, 600};
    // Not owned, and null until `open` or the test itself puts a timeline on the stage.
    eng::Clip* root = nullptr;
};

TEST_F(BrushTest, EntrySlidesTheShelfAndBrushInAndTheBrushCannotBeGrabbedWhileMoving) {
    Data::happiness = 15;
    // `open` is not used here, as it would wait until the slide is over.
    root = &onStage("t_main");
    frames(1);
    eng::Node& wood = *root->find("screen_3/wood");
    EXPECT_GT(wood.x, Home::kWoodIn);
    EXPECT_LT(wood.x, Home::kWoodOut);
    grabTo(kOnHorse);
    EXPECT_FALSE(home().held());
    // The pointer must be up again before the second grab, which has to succeed once the slide has
    // ended.
    release();
    frames(10);
    EXPECT_DOUBLE_EQ(wood.x, Home::kWoodIn);
    EXPECT_DOUBLE_EQ(brush().x, Home::kBrushIn);
    EXPECT_DOUBLE_EQ(brush().y, Home::kBrushRestY);
    onHorse();
    EXPECT_TRUE(home().held());
}

TEST_F(BrushTest, HappinessRisesByEightForEverySixtyFramesOverTheHorse) {
    struct Case {
        double start;
        int frames;
        double happiness;
        int fill;
    };
    // Each 60 counted frames add 8 and set `fill` back to 0. So 600 frames give 15 + 10 * 8 = 95,
    // and 660 would give 103, which is capped at 100. From 96 a single gain would reach 104 and is
    // capped too.
    const Case cases[] = {
        {15, 59, 15, 59},
        {15, 60, 23, 0},
        {15, 600, 95, 0},   // ten gains
        {15, 660, 100, 0},  // the eleventh is capped
        {15, 700, 100, 0},  // full: nothing more is counted
        {96, 60, 100, 0},
        {100, 120, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.start) + " for " + std::to_string(c.frames) + " frames");
        open(c.start);
        onHorse();
        frames(c.frames);
        EXPECT_DOUBLE_EQ(Data::happiness, c.happiness);
        EXPECT_EQ(home().fill, c.fill);
        if (c.happiness != c.start) {
            // The need clip runs backwards from full: 100 is frame 1, and 23 is frame 1 + 77 = 78.
            EXPECT_EQ(root->clip("need_1")->currentFrame(), 1 + static_cast<int>(100 - c.happiness));
            EXPECT_EQ(root->find("ind_1/mc/text")->asText()->text, std::to_string(static_cast<int>(c.happiness)) + "%");
            // The bubble pops on the frame of the gain.
            if (c.frames % Home::kFramesPerGain == 0) {
                // The 700-frame case does not get here, as 700 % 60 is 40: its last gain, at frame
                // 660, is long past.
                EXPECT_TRUE(root->clip("ind_1/mc")->isPlaying());
            }
        }
        release();
        // The old timeline goes away so that the next case opens a new screen whose `fill` starts
        // at 0.
        main->removeFromParent();
        frames(1);
    }
}

TEST_F(BrushTest, FillSurvivesReleasingTheBrush) {
    open(15);
    onHorse();
    frames(40);
    release();
    frames(20);  // the brush is back on its shelf
    EXPECT_DOUBLE_EQ(Data::happiness, 15);
    onHorse();
    // 40 + 19 = 59 counted frames, one short of a gain; the 20 frames without the brush in hand
    // add nothing.
    frames(19);
    EXPECT_DOUBLE_EQ(Data::happiness, 15);
    frames(1);
    EXPECT_DOUBLE_EQ(Data::happiness, 23);
    EXPECT_EQ(home().fill, 0);
}

TEST_F(BrushTest, OnlyFramesOverTheHorseCount) {
    open(15);
    onHorse();
    frames(30);
    moveTo(kOffHorse);
    // The count pauses at 30 and is not reset, so 30 more frames over the horse complete the 60.
    frames(100);
    EXPECT_EQ(home().fill, 30);
    moveTo(kOnHorse);
    frames(30);
    EXPECT_DOUBLE_EQ(Data::happiness, 23);
}

TEST_F(BrushTest, BeingBrushedHeartsAndPurrFollowTheBrushEvenAtFullHappiness) {
    open(100);
    onHorse();
    frames(1);
    EXPECT_TRUE(home().brushOn);
    EXPECT_TRUE(Data::beingBrushed);
    EXPECT_TRUE(hearts().visible);
    EXPECT_EQ(played("PurrSound"), 1);
    ASSERT_TRUE(home().purr());
    EXPECT_NEAR(home().purr()->volume(), Sounds::effectsVolume * Sounds::effectsVolMultiplier, 1e-9);
    // With the frame above this makes 23 frames, or about 0.77 s, enough for the 0.7 s fade to
    // finish.
    frames(22);  // 0.7 s
    EXPECT_DOUBLE_EQ(hearts().alpha, 1);

    moveTo(kOffHorse);
    frames(1);
    EXPECT_FALSE(home().brushOn);
    EXPECT_FALSE(Data::beingBrushed);
    // The hearts become invisible only at the end of the fade-out, so both alpha and visibility
    // are checked after it.
    frames(22);
    EXPECT_DOUBLE_EQ(hearts().alpha, 0);
    EXPECT_FALSE(hearts().visible);
    EXPECT_DOUBLE_EQ(Data::happiness, 100);
}

TEST_F(BrushTest, ThePurrRepeatsWhileBrushedAndCatchesNoSecondStartWithinASecond) {
    open(50);
    onHorse();
    frames(80);  // 2.4 s of purr and a little more: it started again
    EXPECT_EQ(played("PurrSound"), 2);

    // Off the horse and back within 1 s: no second purr; the one playing ends
    // without repeating.
    moveTo(kOffHorse);
    frames(10);
    moveTo(kOnHorse);
    frames(10);
    // `purrOn` outlasts a short absence, and while it is set, coming back starts no new purr.
    EXPECT_TRUE(home().purrOn);
    EXPECT_EQ(played("PurrSound"), 2);
    // The second purr began around frame 72 and ends around frame 144; this runs to about frame
    // 175. The brush is over the horse again by then, yet the sound does not repeat.
    frames(75);  // past the end of the second purr
    EXPECT_EQ(played("PurrSound"), 2);
    EXPECT_FALSE(home().purr());

    // Away for longer than a second, then back: a new purr.
    moveTo(kOffHorse);
    // 31 frames are about 1.03 s, just past the second after which `purrOn` is cleared.
    frames(31);
    EXPECT_FALSE(home().purrOn);
    moveTo(kOnHorse);
    frames(1);
    EXPECT_EQ(played("PurrSound"), 3);
}

TEST_F(BrushTest, ReleasingStopsBrushingReturnsTheBrushAndSaves) {
    open(15);
    onHorse();
    frames(60);
    release();
    EXPECT_FALSE(home().held());
    EXPECT_FALSE(home().brushOn);
    EXPECT_FALSE(home().purrOn);
    EXPECT_FALSE(Data::beingBrushed);
    // The save happens during the release itself: no frame has run since, and the store already
    // holds 15 + 8 = 23.
    EXPECT_EQ(rt->store(Data::kStoreName).committed("happiness"), eng::Json(23.0));
    frames(16);  // 0.5 s
    EXPECT_DOUBLE_EQ(brush().x, Home::kBrushIn);
    EXPECT_DOUBLE_EQ(brush().y, Home::kBrushRestY);
    EXPECT_TRUE(brush().visible);
    // The purr that was playing is not started again, and no more frames count.
    frames(90);
    // The purr's 72 frames ran out during the brush's return, so a repeat would have shown up by
    // now.
    EXPECT_EQ(played("PurrSound"), 1);
    EXPECT_EQ(home().fill, 0);
}

TEST_F(BrushTest, TheBrushHidesAboveTwoHundredAndFifty) {
    open(15);
    // Stage y grows downwards, so 200 is above the limit of 250 and 260 is below it.
    grabTo({1000, 200});
    frames(1);
    EXPECT_FALSE(brush().visible);
    moveTo({1000, 260});
    frames(1);
    EXPECT_TRUE(brush().visible);
}

TEST_F(BrushTest, LeavingSlidesOutAndMovesTheTimelineOnceAfterFourTenths) {
    open(15);
    onHorse();
    frames(5);
    home().switchFrame("dressup");
    // If this request were accepted, it would replace the target and the timeline would stay on
    // "need_1".
    home().switchFrame("need_1");  // a second request while leaving changes nothing
    EXPECT_FALSE(Data::beingBrushed);
    // Ten frames are about 0.33 s: the 0.3 s slide is over, but the timeline waits until 0.4 s, so
    // the label is unchanged.
    frames(10);  // 0.3 s
    EXPECT_DOUBLE_EQ(root->find("screen_3/wood")->x, Home::kWoodOut);
    EXPECT_DOUBLE_EQ(brush().x, Home::kBrushOut);
    EXPECT_EQ(root->currentLabel(), "need_1");
    frames(3);  // past 0.4 s
    EXPECT_EQ(root->currentLabel(), "dressup");
    EXPECT_EQ(root->child("screen_3"), nullptr);
    EXPECT_FALSE(hearts().visible);
    // A leftover timer or the second request would move the timeline again within this extra
    // second.
    frames(30);
    EXPECT_EQ(root->currentLabel(), "dressup");
}

TEST_F(BrushTest, DroppedWhileBrushingItStopsBeingBrushed) {
    open(15);
    onHorse();
    frames(5);
    ASSERT_TRUE(Data::beingBrushed);
    // Jumping directly skips `switchFrame`, so the state has to be cleared by the screen's removal
    // alone.
    root->gotoAndStop("dressup");
    frames(1);
    EXPECT_FALSE(Data::beingBrushed);
    // The hub's hearts do not stay over the next screen.
    EXPECT_FALSE(hearts().visible);
    EXPECT_EQ(hearts().alpha, 0);
}

TEST_F(BrushTest, DroppedWhileTheHeartsFadeOutTheyEndHidden) {
    open(15);
    onHorse();
    frames(30);
    moveTo(kOffHorse);
    frames(3);
    // Makes sure the fade-out is still under way; otherwise the jump would not interrupt anything.
    ASSERT_GT(hearts().alpha, 0);
    root->gotoAndStop("dressup");
    // The hearts belong to the hub and outlive the screen, so a fade cut off halfway would leave
    // them showing over the next one.
    frames(30);
    EXPECT_FALSE(hearts().visible);
    EXPECT_EQ(hearts().alpha, 0);
}

TEST_F(BrushTest, AScreenWithoutItsZoneIsLoggedAndNotStarted) {
    // `t_broken` is linked to `Home` and has its wood and brush, but no child named "zone".
    art(R"({ "symbols": {
      "t_brush": { "kind": "shape", "paths": [ { "rect": [0, 0, 10, 10], "fill": "wood" } ] },
      "t_broken": { "linkage": "Home", "children": [
        { "symbol": "t_brush", "name": "wood" }, { "symbol": "t_brush", "name": "brush" } ] },
      "t_main2": { "autoplay": false, "children": [ { "symbol": "t_broken", "name": "screen_3" } ] } } })");
    std::vector<std::string> errors;
    auto previous = eng::log::setSink([&](eng::log::Level level, std::string_view m) {
        if (level >= eng::log::Level::Error) errors.emplace_back(m);
    });
    eng::Clip& m = onStage("t_main2");
    // The old sink is put back before any assertion can leave the test, because the temporary one
    // refers to the local `errors`.
    eng::log::setSink(std::move(previous));
    EXPECT_EQ(m.child("screen_3")->behaviour(), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Home"), std::string::npos);
    EXPECT_NE(errors[0].find("zone"), std::string::npos);
    // Stepping on shows that the timeline keeps running with a screen that has no behaviour.
    frames(3);
}

}  // namespace
