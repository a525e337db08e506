// The cleaning screen: entry, the dung event, sponge, shower, shovel, leaving,
// and the soap bubbles' own cycle.
#include "care_cleaning_support.hpp"

namespace {

using cleaning_test::CleaningTest;

// ---------------------------------------------------------------- entry

struct EntryCase {
    const char* name;
    double clean;
    bool kkt, sleeping;
    bool dungEvent;     // the curtain comes and new dung is dropped
    // The dung event sets the need to 40 whatever it was, so 20 rises to it and 45 falls to it;
    // without the event the value stays as given.
    double cleanAfter;
};

class CleaningEntry : public CleaningTest, public ::testing::WithParamInterface<EntryCase> {};

// The Data values go in before open() because the screen reads them on entry. seconds(1.1) steps
// 33 frames, three more than the curtain's one second, so the drop has happened when the checks
// run.
TEST_P(CleaningEntry, DungEventOnlyForALowCleanNeedAwakeAndNoDung) {
    const EntryCase& c = GetParam();
    Data::clean = c.clean;
    Data::kkt = c.kkt;
    Data::sleeping = c.sleeping;
    open();
    ASSERT_NE(screen(), nullptr);
    seconds(1.1);  // the curtain has arrived, if it came
    EXPECT_EQ(played("CurtainInSound"), c.dungEvent ? 1 : 0);
    EXPECT_EQ(played("FartSound1"), c.dungEvent ? 1 : 0);
    EXPECT_DOUBLE_EQ(Data::clean, c.cleanAfter);
    const bool dungLies = c.kkt || c.dungEvent;
    EXPECT_EQ(Data::kkt, dungLies);
    EXPECT_EQ(node("stable/kkt").visible, dungLies);
    EXPECT_EQ(node("screen_6/shovel").visible, dungLies);
    EXPECT_EQ(node("screen_6/shovel_shadow").visible, dungLies);
    if (c.dungEvent) {
        EXPECT_EQ(main->requireText("ind_3/mc/text").text, "40%");
        EXPECT_TRUE(committed("kkt", true));
        EXPECT_DOUBLE_EQ(node("screen_6/curtain").x, Cleaning::kCurtainInX);
        // 33 frames and these 93 make 126, enough for the whole 4 s (120 frames) of arriving,
        // staying closed and opening.
        seconds(3.1);  // 2 s closed, then 1 s to open again
        EXPECT_EQ(played("CurtainOutSound"), 1);
        EXPECT_EQ(clipAt("need_3").currentFrame(), Cleaning::kNeedFrameAfterDung);  // animated in 1 s
        EXPECT_DOUBLE_EQ(node("screen_6/curtain").x, Cleaning::kCurtainOutX);
    } else {
        EXPECT_EQ(clipAt("need_3").currentFrame(), 80);  // untouched
    }
}

// 45 and 60 lie on either side of the threshold. The last two cases keep the need at 20, so that
// only sleep or the dung already there can hold the event back. The lambda's result becomes part
// of the test name, so each name must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleaningEntry,
    ::testing::Values(EntryCase{"dirty", 20, false, false, true, 40},
                      EntryCase{"justBelowHalf", 45, false, false, true, 40},
                      EntryCase{"cleanEnough", 60, false, false, false, 60},
                      EntryCase{"asleep", 20, false, true, false, 20},
                      EntryCase{"dungAlreadyLying", 20, true, false, false, 20}),
    [](const auto& p) { return std::string(p.param.name); });

// SetUp leaves the need at 60, so no dung event disturbs the slide, and the dung brings the shovel
// in. The old counts of 12 and 7 must go, or letting a tool go would be judged on bubbles from an
// earlier visit.
TEST_F(CleaningTest, EntrySlidesTheToolsInAndResetsTheCounters) {
    Data::filledBubbles = 12;
    Data::rinsedBubbles = 7;
    Data::kkt = true;
    open();
    EXPECT_EQ(Data::filledBubbles, 0);
    EXPECT_EQ(Data::rinsedBubbles, 0);
    // No frame has run yet: the tools must already stand outside when open() returns.
    EXPECT_DOUBLE_EQ(node("screen_6/bucket").x, Cleaning::kBucketOutX);
    EXPECT_DOUBLE_EQ(node("screen_6/shovel").x, Cleaning::kShovelOutX);
    EXPECT_FALSE(node("screen_6/shovel_shadow").visible);
    // A press while the sponge still slides does not grab it.
    grab("screen_6/sponge");
    EXPECT_EQ(screen()->held(), Cleaning::Tool::None);
    letGo();
    // With one frame each from grab() and letGo(), these 9 make 11 frames for the slide to end in.
    seconds(0.3);
    EXPECT_DOUBLE_EQ(node("screen_6/bucket").x, Cleaning::kBucketX);
    EXPECT_DOUBLE_EQ(node("screen_6/bucket2").x, Cleaning::kBucket2X);
    EXPECT_DOUBLE_EQ(node("screen_6/sponge").x, Cleaning::kSpongeX);
    EXPECT_DOUBLE_EQ(node("screen_6/shower").x, Cleaning::kShowerX);
    EXPECT_DOUBLE_EQ(node("screen_6/shovel").x, Cleaning::kShovelX);
    EXPECT_TRUE(node("screen_6/shovel_shadow").visible);
}

struct HorseCase {
    const char* name;
    const char* label;   // where the horse is when the screen opens
    int offset;          // frames into that label
    // "idle" starts at 1 and "bule" at 442, so the same pose lies 441 frames on: 1 + 10 = 11
    // becomes 452. The sleeping (151) and lying down (91 + 20 = 111) horses keep their frame, and
    // 442 + 5 = 447 is in the loop already.
    int expectFrame;     // where it is right after
};

class CleaningHorse : public CleaningTest, public ::testing::WithParamInterface<HorseCase> {};

// The horse's layer spans both frames of the main timeline, so the clip lives on while the screen
// is taken down and built again. Data::sleeping is false in every case, so the horse's own frame
// decides.
TEST_P(CleaningHorse, AwakeHorseJumpsIntoTheBubbleLoopAtTheSamePose) {
    const HorseCase& c = GetParam();
    open();
    // Back to the hub's state: no screen yet, the horse where the case puts it.
    timeline().gotoAndStop("need_1");
    frames(1);
    eng::Clip& horse = clipAt("horse");
    horse.gotoAndStop(horse.frameOfLabel(c.label) + c.offset);
    // No frame is stepped between this and the check, so the jump has to happen on entering the
    // frame.
    timeline().gotoAndStop("need_3");
    EXPECT_EQ(horse.currentFrame(), c.expectFrame);
}

INSTANTIATE_TEST_SUITE_P(Cases, CleaningHorse,
                         ::testing::Values(HorseCase{"idle", "idle", 10, 452},
                                           HorseCase{"sleeping", "sleeping", 0, 151},
                                           HorseCase{"lyingDown", "gotosleep", 20, 111},
                                           HorseCase{"alreadyInBubbles", "bule", 5, 447}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- bubbles

TEST_F(CleaningTest, BubbleIsStartedBySpongeGrowsAloneAndRinsesAfterTwoFramesOfShower) {
    open();
    // Lets the entry slide end, as it would otherwise still be moving the tools that are placed by
    // hand below.
    seconds(0.4);
    auto& bubble = node("horse/bubbles/bubble_1");
    auto* b = bubble.behaviourAs<BulaDeCal>();
    ASSERT_NE(b, nullptr);
    eng::Node& bula = node("horse/bubbles/bubble_1/bula");
    eng::Node& sponge = node("screen_6/sponge");
    eng::Node& shower = node("screen_6/shower");
    const eng::Point spongeRest{sponge.x, sponge.y}, showerRest{shower.x, shower.y};
    EXPECT_DOUBLE_EQ(bula.scaleX, 0);

    // One frame of contact starts it; it grows to full size by itself.
    sponge.x = 600;
    sponge.y = 400;
    // The sponge was put here without being grabbed: touching the bubble is enough, held or not.
    frames(1);
    sponge.x = spongeRest.x;
    sponge.y = spongeRest.y;
    EXPECT_DOUBLE_EQ(bula.scaleX, 0.1);
    // Each frame adds 0.1, so the first frame and these nine reach 1. Only the eleventh frame
    // turns `growing` off and counts the bubble.
    frames(9);
    EXPECT_DOUBLE_EQ(bula.scaleX, 1);
    EXPECT_DOUBLE_EQ(bula.scaleY, 1);
    EXPECT_TRUE(b->growing);
    frames(1);
    EXPECT_FALSE(b->growing);
    EXPECT_EQ(Data::filledBubbles, 1);
    frames(5);
    EXPECT_DOUBLE_EQ(bula.scaleX, 1);  // full bubbles wait for the shower
    EXPECT_EQ(Data::filledBubbles, 1);

    // The shower's clip reaches the bubble when its head hangs over it.
    auto showerOver = [&] {
        shower.x = 600;
        shower.y = showerRest.y;
        const eng::Rect r = shower.bounds();
        // Puts the shower's lower edge at 420, which is 20 below the bubble's centre at 400. A
        // lower edge at 300, for instance, moves down by 400 - 300 + 20 = 120.
        shower.y += 400 - r.bottom() + 20;
    };
    // One frame under the shower is not enough...
    showerOver();
    frames(1);
    shower.x = showerRest.x;
    shower.y = showerRest.y;
    // The scale stays at 0.9 while the shower is away, so the first contact takes one step only.
    // It is remembered all the same: the two frames of contact need not follow each other.
    frames(3);
    EXPECT_DOUBLE_EQ(bula.scaleX, 0.9);
    // ...two frames start the rinse, which then runs by itself.
    showerOver();
    frames(1);
    shower.x = showerRest.x;
    shower.y = showerRest.y;
    EXPECT_DOUBLE_EQ(bula.scaleX, 0.8);
    // Eight more steps of 0.1 take 0.8 to 0. Taking 0.1 from 1 ten times in doubles leaves about
    // 1.4e-16, which EXPECT_DOUBLE_EQ does not accept as 0, so the scale has to end on zero
    // itself.
    frames(8);
    EXPECT_DOUBLE_EQ(bula.scaleX, 0);
    EXPECT_FALSE(b->growing);
    frames(1);
    EXPECT_TRUE(b->growing);
    EXPECT_EQ(Data::rinsedBubbles, 1);
    // Rinsing does not lower the soaped count; the shower's four-fifths rule compares the two
    // totals.
    EXPECT_EQ(Data::filledBubbles, 1);

    // The other bubble was never touched.
    EXPECT_DOUBLE_EQ(node("horse/bubbles/bubble_2/bula").scaleX, 0);
    EXPECT_TRUE(node("horse/bubbles/bubble_2").behaviourAs<BulaDeCal>()->growing);
}

TEST_F(CleaningTest, BubblesStopWithTheBubbleLoop) {
    open();
    seconds(0.4);
    node("screen_6/sponge").x = 600;
    node("screen_6/sponge").y = 400;
    frames(1);
    // A weak pointer keeps nothing alive, so expired() below shows that the bubble was really
    // released and not just taken out of the tree.
    std::weak_ptr<eng::Node> bubble = node("horse/bubbles/bubble_1").shared_from_this();
    // The hub leaves the bubble loop: the bubbles go with it.
    eng::Clip& horse = clipAt("horse");
    // The jump into the loop in reverse: 441 frames back is the same pose in "idle", before the
    // key at 442 that holds the bubbles.
    horse.gotoAndPlay(horse.currentFrame() - 441);
    // The bubble has grown for one frame and would be counted ten frames later, so 15 are enough
    // to expose one that still runs.
    frames(15);
    EXPECT_EQ(horse.find("bubbles"), nullptr);
    EXPECT_TRUE(bubble.expired());
    EXPECT_EQ(Data::filledBubbles, 0);
}

// ---------------------------------------------------------------- sponge

TEST_F(CleaningTest, SpongeFoamsAndLoopsOnlyInsideItsZone) {
    open();
    seconds(0.4);
    grab("screen_6/sponge");
    ASSERT_EQ(screen()->held(), Cleaning::Tool::Sponge);
    EXPECT_EQ(clipAt("screen_6/sponge").currentFrame(), 1);
    moveTo({600, 400});
    EXPECT_TRUE(screen()->scrubbing());
    EXPECT_EQ(clipAt("screen_6/sponge").currentFrame(), 2);
    ASSERT_EQ(played("BubbleSound"), 1);
    // The newest entry of the history, so no other sound may start after the bubble loop in that
    // frame.
    auto loop = rt->sound().history().back();
    EXPECT_EQ(loop.sound, "BubbleSound");
    EXPECT_EQ(loop.loops, eng::kLoopForever);
    ASSERT_TRUE(Sounds::output);
    // Started silent, then set to the effect volume.
    EXPECT_DOUBLE_EQ(loop.volume, 0);
    moveTo({1200, 100});
    EXPECT_FALSE(screen()->scrubbing());
    EXPECT_EQ(clipAt("screen_6/sponge").currentFrame(), 1);
    // Coming back into the zone starts the loop a second time.
    moveTo({620, 420});
    EXPECT_EQ(played("BubbleSound"), 2);
    letGo();
    EXPECT_EQ(screen()->held(), Cleaning::Tool::None);
    EXPECT_FALSE(screen()->scrubbing());
    EXPECT_EQ(clipAt("screen_6/sponge").currentFrame(), 1);
    seconds(0.5);
    EXPECT_DOUBLE_EQ(node("screen_6/sponge").x, Cleaning::kSpongeX);
}

// 33 and 34 are the two sides of the limit. Each pass builds its own main timeline and shows the
// dirt and flies by hand.
TEST_F(CleaningTest, SpongeWashesTheDirtOffThePictureFromHalfTheBubbles) {
    for (int filled : {33, 34}) {
        SCOPED_TRACE(filled);
        open();
        Data::dirtState = 3;
        Data::fliesStarted = true;
        for (const char* n : {"horse/horse_7/jeg_1", "horse/horse_7/jeg_2", "horse/flies_1"}) node(n).visible = true;
        seconds(0.4);
        grab("screen_6/sponge");
        // Has to come after open(), which sets the counter to 0, and before letGo(), where the
        // count is judged.
        Data::filledBubbles = filled;
        letGo();
        const bool washed = filled >= 34;
        EXPECT_EQ(node("horse/horse_7/jeg_1").visible, !washed);
        EXPECT_EQ(node("horse/horse_7/jeg_2").visible, !washed);
        EXPECT_EQ(node("horse/flies_1").visible, !washed);
        EXPECT_EQ(Data::fliesStarted, !washed);
        EXPECT_EQ(Data::dirtState, 3);  // the sponge alone does not clean the horse
        // Takes this pass's timeline off the stage, so that the next open() does not put a second
        // one beside it.
        main->removeFromParent();
        frames(1);
    }
}

// ---------------------------------------------------------------- shower

TEST_F(CleaningTest, ShowerRunsWhileHeldAndStaysInsideItsArea) {
    open();
    seconds(0.4);
    grab("screen_6/shower");
    ASSERT_EQ(screen()->held(), Cleaning::Tool::Shower);
    // Frame 1 is the shower turned off; the clip plays on from frame 2, so the exact frame is left
    // open.
    EXPECT_GE(clipAt("screen_6/shower").currentFrame(), 2);
    EXPECT_EQ(played("ShowerSound"), 1);
    EXPECT_EQ(rt->sound().history().back().loops, eng::kLoopForever);
    // Both targets lie far outside the area, in opposite corners, so the two moves cover all four
    // edges of the clamp.
    moveTo({-400, 2000});
    const eng::Node& shower = node("screen_6/shower");
    EXPECT_DOUBLE_EQ(shower.x, Cleaning::kShowerArea.x);
    EXPECT_DOUBLE_EQ(shower.y, Cleaning::kShowerArea.bottom());
    moveTo({3000, -3000});
    EXPECT_DOUBLE_EQ(shower.x, Cleaning::kShowerArea.right());
    EXPECT_DOUBLE_EQ(shower.y, Cleaning::kShowerArea.y);
    frames(10);
    EXPECT_GE(clipAt("screen_6/shower").currentFrame(), 2);  // the water keeps running
    letGo();
    EXPECT_EQ(clipAt("screen_6/shower").currentFrame(), 1);
    seconds(0.5);
    EXPECT_DOUBLE_EQ(shower.x, Cleaning::kShowerX);
}

TEST_F(CleaningTest, ShowerCleansTheHorseWhenFourFifthsOfTheSoapedBubblesAreRinsed) {
    struct Case {
        int filled, rinsed;
        bool clean;
    };
    // Four fifths of 50 is 40, so 39 fails and 40 passes. With nothing soaped the share needed is
    // 0 and the shower alone cleans; more rinsed than soaped (12 of 10) passes too.
    for (const Case c : {Case{0, 0, true}, Case{50, 39, false}, Case{50, 40, true}, Case{10, 12, true}}) {
        SCOPED_TRACE(std::to_string(c.filled) + "/" + std::to_string(c.rinsed));
        open();
        Data::dirtState = 3;
        // The store is shared by all passes and the first case leaves 0 in it, while the second
        // expects to find 3.
        Data::setSharedObject();
        seconds(0.4);
        grab("screen_6/shower");
        Data::filledBubbles = c.filled;
        Data::rinsedBubbles = c.rinsed;
        letGo();
        EXPECT_EQ(Data::dirtState, c.clean ? 0 : 3);
        EXPECT_TRUE(committed("dirtState", c.clean ? 0 : 3));
        main->removeFromParent();
        frames(1);
    }
}

// ---------------------------------------------------------------- shovel

TEST_F(CleaningTest, ShovelCarriesTheDungToTheWheelbarrowAndFillsTheNeed) {
    // Dung that already lies there keeps the entry event away, and 40 is high enough for the
    // delivery to fill the need instead of dropping new dung.
    Data::kkt = true;
    Data::clean = 40;
    open();
    seconds(0.4);
    grab("screen_6/shovel");
    ASSERT_EQ(screen()->held(), Cleaning::Tool::Shovel);
    EXPECT_FALSE(node("screen_6/shovel_shadow").visible);
    moveOnto("screen_6/shovel/hitbox", "stable/kkt");
    EXPECT_EQ(played("ShovelSound1"), 1);
    // The dung leaves the stable as soon as the shovel touches it, before it is delivered; from
    // here on shovelLoaded() carries that state.
    EXPECT_FALSE(Data::kkt);
    EXPECT_FALSE(node("stable/kkt").visible);
    EXPECT_TRUE(screen()->shovelLoaded());
    EXPECT_EQ(clipAt("screen_6/shovel").currentFrame(), 2);

    // Let go on the way: the shovel goes back loaded; the wheelbarrow waits.
    letGo();
    seconds(1);
    EXPECT_DOUBLE_EQ(node("screen_6/shovel").x, Cleaning::kShovelX);
    EXPECT_TRUE(node("screen_6/shovel_shadow").visible);
    EXPECT_DOUBLE_EQ(node("screen_6/wheelbarrow").x, Cleaning::kWheelbarrowInX);
    EXPECT_TRUE(screen()->shovelLoaded());

    grab("screen_6/shovel");
    moveOnto("screen_6/shovel/hitbox", "screen_6/wheelbarrow/hitbox");
    EXPECT_EQ(played("WheelBarowSound"), 1);
    // Reaching the wheelbarrow ends the drag by itself, with the pointer still down.
    EXPECT_EQ(screen()->held(), Cleaning::Tool::None);
    EXPECT_FALSE(screen()->shovelLoaded());
    EXPECT_EQ(clipAt("screen_6/shovel").currentFrame(), 1);
    EXPECT_DOUBLE_EQ(Data::clean, 100);
    EXPECT_EQ(main->requireText("ind_3/mc/text").text, "100%");
    EXPECT_TRUE(committed("clean", 100));
    EXPECT_TRUE(committed("kkt", false));
    moveTo({700, 100});  // no longer follows the pointer
    letGo();
    seconds(1);
    EXPECT_FALSE(node("screen_6/shovel").visible);
    EXPECT_DOUBLE_EQ(node("screen_6/shovel").x, Cleaning::kShovelX);
    EXPECT_DOUBLE_EQ(node("screen_6/wheelbarrow").x, Cleaning::kWheelbarrowOutX);
    // Frame 1 of the need button is the full gauge; the fixture started it on frame 80.
    EXPECT_EQ(clipAt("need_3").currentFrame(), 1);
    EXPECT_EQ(played("CurtainInSound"), 0);
}

// A need of 34 does not bring the curtain on entry, because dung is lying there. Delivering that
// dung is what starts the event, in place of the refill to 100.
TEST_F(CleaningTest, ShovellingAfterTheNeedFellBelow35DropsNewDung) {
    Data::kkt = true;
    Data::clean = 34;
    open();
    seconds(0.4);
    grab("screen_6/shovel");
    moveOnto("screen_6/shovel/hitbox", "stable/kkt");
    moveOnto("screen_6/shovel/hitbox", "screen_6/wheelbarrow/hitbox");
    letGo();
    // Delivering changes nothing yet: the need goes to 40 only once the curtain has closed.
    EXPECT_DOUBLE_EQ(Data::clean, 34);
    EXPECT_EQ(played("CurtainInSound"), 1);
    seconds(1);
    EXPECT_DOUBLE_EQ(Data::clean, 40);
    EXPECT_TRUE(Data::kkt);
    EXPECT_TRUE(node("stable/kkt").visible);
    EXPECT_TRUE(node("screen_6/shovel").visible);
    EXPECT_DOUBLE_EQ(node("screen_6/shovel").x, Cleaning::kShovelX);
    // The new dung can be picked up again.
    seconds(3);
    grab("screen_6/shovel");
    EXPECT_EQ(screen()->held(), Cleaning::Tool::Shovel);
    moveOnto("screen_6/shovel/hitbox", "stable/kkt");
    EXPECT_EQ(played("ShovelSound1"), 2);
}

// ---------------------------------------------------------------- leaving

TEST_F(CleaningTest, LeavingSlidesTheToolsOutAndMovesOnAfterPointFourSeconds) {
    Data::kkt = true;
    open();
    seconds(0.4);
    grab("screen_6/sponge");
    moveTo({600, 400});
    // Called with the sponge held and the pointer down, so leaving itself must end the drag.
    screen()->switchFrame("need_1");
    EXPECT_EQ(screen()->held(), Cleaning::Tool::None);
    EXPECT_EQ(rt->stage().dragged(), nullptr);
    EXPECT_FALSE(node("screen_6/shovel_shadow").visible);
    screen()->switchFrame("dressup");  // a second request is dropped
    // After these 9 frames the tools are out but the timeline has not moved; letGo() and
    // seconds(0.1) add 4, which passes the 12 frames of 0.4 s.
    seconds(0.3);
    EXPECT_DOUBLE_EQ(node("screen_6/bucket").x, Cleaning::kBucketOutX);
    EXPECT_DOUBLE_EQ(node("screen_6/bucket2").x, Cleaning::kBucket2OutX);
    EXPECT_DOUBLE_EQ(node("screen_6/sponge").x, Cleaning::kSpongeOutX);
    EXPECT_DOUBLE_EQ(node("screen_6/shower").x, Cleaning::kShowerOutX);
    EXPECT_DOUBLE_EQ(node("screen_6/shovel").x, Cleaning::kShovelOutX);
    EXPECT_EQ(timeline().currentLabel(), "need_3");
    letGo();
    seconds(0.1);
    EXPECT_EQ(timeline().currentLabel(), "need_1");
    EXPECT_EQ(main->find("screen_6"), nullptr);
    frames(30);
    EXPECT_EQ(timeline().currentLabel(), "need_1");
}

// Leaves while the curtain is half way. The 3 s that follow reach well past its arrival, when a
// leftover timer would write dung and a need of 40 into Data.
TEST_F(CleaningTest, LeavingMidDungEventNeverFinishesIt) {
    Data::clean = 20;
    open();
    seconds(0.5);
    screen()->switchFrame("need_1");
    seconds(3);
    EXPECT_EQ(timeline().currentLabel(), "need_1");
    EXPECT_FALSE(Data::kkt);
    EXPECT_DOUBLE_EQ(Data::clean, 20);
    EXPECT_EQ(played("FartSound1"), 0);
}

TEST_F(CleaningTest, MissingArtIsNamedAndTheScreenStaysOff) {
    // The symbol is linked to Cleaning but has none of the children the screen looks for.
    rt->assets.loadArtText(R"({"symbols": {"fx_bare": {"linkage": "Cleaning", "autoplay": false},
        "fx_bare_main": {"autoplay": false, "children": [{"symbol": "fx_bare", "name": "screen_6"}]}}})",
                           "bare.json");
    std::vector<std::string> errors;
    auto previous = eng::log::setSink([&](eng::log::Level level, std::string_view m) {
        if (level >= eng::log::Level::Error) errors.emplace_back(m);
    });
    main = rt->instantiate("fx_bare_main", "main");
    rt->stage().addChild(main);
    // Put back before the checks, because the sink above holds a reference to the local `errors`.
    eng::log::setSink(std::move(previous));
    // The node itself stays in the tree without a behaviour, and the frames stepped at the end
    // must pass without one.
    EXPECT_EQ(main->require("screen_6").behaviour(), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bucket"), std::string::npos) << errors[0];
    frames(5);
}

}  // namespace
