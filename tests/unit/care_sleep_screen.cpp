// The sleeping screen on a small main timeline: the screen's own art from
// assets/art/care_sleeping.json, the hub nodes it touches built as fixtures
// (a horse with the labels of the hub horse, the music handler, the counters).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "care/sleeping.hpp"
#include "hub_support.hpp"

namespace {

namespace fs = std::filesystem;

// The main timeline, from the shared hub pieces: frame 1 "need_2" holds the
// screen, frame 2 "need_1" does not.
const char* kHubFixture = R"({ "symbols": {
  "t_two": { "autoplay": false, "frames": 2 },
  "t_horse": { "frames": 211,
    "labels": { "idle": 1, "gotosleep": 91, "sleeping": 151, "wakeup": 152 },
    "actions": { "90": { "goto": "idle", "play": true }, "150": { "goto": "sleeping" }, "sleeping": "stop",
                 "211": { "goto": "idle", "play": true } } },
  "t_main": {
    "autoplay": false, "frames": 2, "labels": { "need_2": 1, "need_1": 2 }, "actions": { "1": "stop", "2": "stop" },
    "layers": [
      { "name": "hub", "children": [
        { "symbol": "t_two", "name": "background" },
        { "symbol": "t_horse", "name": "horse" },
        { "symbol": "piece_box", "name": "night_overlay" },
        { "symbol": "piece_music", "name": "music_handler" },
        { "symbol": "piece_need", "name": "need_2" },
        { "symbol": "piece_ind", "name": "ind_2" },
        { "symbol": "piece_counter", "name": "diamonds" },
        { "symbol": "piece_notice", "name": "no_cheese", "visible": false },
        { "symbol": "piece_box", "name": "bula_calului" } ] },
      { "name": "screen", "keys": [ { "frame": 1, "duration": 1, "children": [
        { "symbol": "SleepingScreen", "name": "screen_10" } ] } ] }
    ] }
} })";

// Drives the screen inside a real two-frame timeline, so that its effects on the hub can be read
// as well as its own parts. open() puts the timeline on the stage with the wanted sleeping flag. A
// test then clicks, calls the screen directly or changes the frame, and steps frames to let slides
// and counters run. Results are read from the static Data fields, from nodes under screen_10 and
// from nodes directly on root.
class SleepTest : public hub_test::HubTest {
public:
    // The order matters: the base fixture supplies rt, the art is loaded before validate(), and
    // the class is bound before a test instantiates the symbol that needs it.
    void SetUp() override {
        HubTest::SetUp();
        const fs::path art = fs::path(BM_FIXTURES) / ".." / ".." / "assets" / "art";
        rt->assets.loadArtFile(art / "palette.json");
        rt->assets.loadArtFile(art / "care_sleeping.json");
        test_support::loadHubPieces(*rt);
        // The local path named art hides the method of the same name, so the call has to go
        // through this.
        this->art(kHubFixture);
        // Comes after the last load because t_main refers to SleepingScreen and the piece_
        // symbols, which are defined by the other sources.
        rt->assets.validate();
        sounds({{"LampOffSound", 600}, {"LampOnSound", 600}, {"CashRegisterSound", 500}, {"MusicDay", 60000},
                {"MusicNight", 60000}, {"AmbienceDay", 60000}, {"AmbienceNight", 60000}, {"FliesSound", 1000}});
        rt->registry.bind<Sleeping>("Sleeping");
        Data::initData(*rt);
    }
    // Data::sleeping is set before the timeline goes on the stage, so the screen finds it on
    // entry. A freshly built horse starts at "idle", so for the asleep case it is moved to its
    // sleeping label by hand to agree with the flag.
    void open(bool asleep) {
        Data::sleeping = asleep;
        root = &onStage("t_main");
        if (asleep) horse().gotoAndStop("sleeping");
        music().init();
    }
    // Valid only while the timeline is on "need_2". On "need_1" there is no screen_10, and the
    // lookup would give a null pointer to dereference; the same holds for part() and frameOf().
    Sleeping& screen() const { return *root->child("screen_10")->behaviourAs<Sleeping>(); }
    eng::Node& part(const std::string& name) const { return *root->find("screen_10/" + name); }
    int frameOf(const std::string& name) const { return part(name).asClip()->currentFrame(); }
    eng::Clip& horse() const { return *root->clip("horse"); }
    MusicHandler& music() const { return *root->child("music_handler")->behaviourAs<MusicHandler>(); }
    eng::Clip& notice() const { return *root->clip("no_cheese"); }
    // Presses and releases at the centre of the zone with a frame after each, so one click also
    // advances the timeline by two frames. The timings in the tests have to count these.
    void clickLamp() {
        eng::Rect b = part("lamp_zone").bounds();
        eng::Point c{b.x + b.w / 2, b.y + b.h / 2};
        rt->stage().pointerDown(c);
        frames(1);
        rt->stage().pointerUp(c);
        frames(1);
    }

    // Borrowed from the stage and replaced by each open(), so the accessors above work only after
    // that call.
    eng::Clip* root = nullptr;
};

// The first group of checks runs before any frame is stepped by the test: lamp frames, visibility
// and the potion's place are set at entry, while the lamp itself still stands at kLampOut and
// needs the ten frames to arrive.
TEST_F(SleepTest, EnteringAwakeShowsTheLampOnWithThePotionAwayAndSlidesTheLampIn) {
    open(false);
    EXPECT_FALSE(root->child("night_overlay")->visible);
    EXPECT_EQ(root->clip("background")->currentFrame(), 2);
    EXPECT_EQ(frameOf("lamp"), Sleeping::kLampOn);
    EXPECT_EQ(frameOf("lamp_state"), Sleeping::kLampOn);
    EXPECT_FALSE(part("z_anim").visible);
    EXPECT_DOUBLE_EQ(part("potion").x, Sleeping::kPotionHidden);
    EXPECT_EQ(part("potion/text").asText()->text, "10");
    EXPECT_DOUBLE_EQ(part("lamp").x, Sleeping::kLampOut);
    frames(10);
    EXPECT_DOUBLE_EQ(part("lamp").x, Sleeping::kLampIn);
    EXPECT_DOUBLE_EQ(part("lampSwitch").x, Sleeping::kSwitchIn);
}

// Entering with the horse asleep must restore the night state, not replay the change to it. That
// is why the potion is in place without a slide and the sounds are counted after ten frames, which
// would also catch one started late.
TEST_F(SleepTest, EnteringAsleepShowsTheLampOffTheZsAndThePotionAtOnceWithoutSounds) {
    open(true);
    EXPECT_EQ(frameOf("lamp"), Sleeping::kLampOff);
    EXPECT_EQ(frameOf("lamp_state"), Sleeping::kLampOff);
    EXPECT_TRUE(part("z_anim").visible);
    EXPECT_DOUBLE_EQ(part("potion").x, Sleeping::kPotionShown);
    frames(10);
    EXPECT_EQ(played("LampOffSound"), 0);
    EXPECT_EQ(played("LampOnSound"), 0);
    EXPECT_EQ(horse().currentLabel(), "sleeping");
}

// Walks the whole cycle idle, gotosleep, sleeping, wakeup, idle. A click acts only at idle or
// sleeping; during the two transitions it is dropped, which the sound counts and the flag show.
TEST_F(SleepTest, TheLampPutsTheHorseToSleepAndWakesItFollowingItsLabels) {
    open(false);
    frames(10);
    clickLamp();
    EXPECT_EQ(played("LampOffSound"), 1);
    EXPECT_TRUE(Data::sleeping);
    EXPECT_EQ(horse().currentLabel(), "gotosleep");
    EXPECT_EQ(frameOf("lamp"), Sleeping::kLampOff);
    EXPECT_EQ(frameOf("lamp_state"), Sleeping::kLampOff);
    // Either condition proves that the switch was set moving, however far it has got in the frames
    // stepped by the click.
    EXPECT_TRUE(part("lampSwitch").asClip()->isPlaying() || frameOf("lampSwitch") > 1);
    EXPECT_FALSE(root->child("bula_calului")->visible);
    EXPECT_EQ(music().currentMusic, "MusicNight");
    EXPECT_EQ(music().currentAmbience, "AmbienceNight");
    EXPECT_FALSE(part("z_anim").visible);  // not before 0.5 s
    // Together with the frames stepped by the click this reaches 0.5 s, which is 15 frames at 30 a
    // second.
    frames(14);
    EXPECT_TRUE(part("z_anim").visible);
    EXPECT_DOUBLE_EQ(part("potion").x, Sleeping::kPotionShown);

    // Still falling asleep: a second click does nothing.
    clickLamp();
    EXPECT_EQ(played("LampOffSound"), 1);
    EXPECT_EQ(played("LampOnSound"), 0);
    EXPECT_TRUE(Data::sleeping);

    // The gotosleep stretch runs from frame 91 to the jump at 150, about sixty frames, so it is
    // over by now. The label is asserted because the next click would be ignored at any other one.
    frames(60);
    ASSERT_EQ(horse().currentLabel(), "sleeping");
    clickLamp();
    EXPECT_EQ(played("LampOnSound"), 1);
    EXPECT_FALSE(Data::sleeping);
    EXPECT_EQ(horse().currentLabel(), "wakeup");
    EXPECT_EQ(frameOf("lamp"), Sleeping::kLampOn);
    EXPECT_FALSE(part("z_anim").visible);
    EXPECT_EQ(music().currentMusic, "MusicDay");
    frames(10);
    EXPECT_DOUBLE_EQ(part("potion").x, Sleeping::kPotionHidden);

    // Waking up: ignored as well, until the horse stands again.
    clickLamp();
    EXPECT_EQ(played("LampOffSound"), 1);
    // The wakeup stretch is 152 to 211, again sixty frames, after which the fixture's horse jumps
    // to idle and plays on. It is still inside the idle frames when the label is read.
    frames(60);
    EXPECT_EQ(horse().currentLabel(), "idle");
    clickLamp();
    EXPECT_EQ(played("LampOffSound"), 2);
}

// Both limits are tried from each side: energy 49 buys and 50 does not, ten diamonds are enough
// and nine are not. The row with 9 diamonds and energy 80 fixes the order of the checks, since the
// diamonds are looked at before the tiredness.
TEST_F(SleepTest, ThePotionFillsEnergyForTenDiamondsOnlyWhenTired) {
    struct Case {
        double diamonds, energy;
        double diamondsAfter, energyAfter;
        bool notice;
    };
    const Case cases[] = {
        {10, 49, 0, 100, false},
        {250, 10, 240, 100, false},
        {10, 50, 10, 50, false},   // not tired enough: ignored
        {9, 80, 9, 80, true},      // too few diamonds: the notice, whatever the energy
        {9, 20, 9, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.diamonds) + " diamonds, energy " + std::to_string(c.energy));
        Data::diamonds = c.diamonds;
        Data::energy = c.energy;
        // Opened asleep so that the potion is on show from the start. Diamonds and energy are set
        // first, so the new timeline is built with them.
        open(true);
        // The play count runs on across the cases, so only the difference says whether this case
        // bought. The second buying row, for instance, starts from 1.
        const int bought = played("CashRegisterSound");
        screen().potionClicked();
        EXPECT_DOUBLE_EQ(Data::diamonds, c.diamondsAfter);
        EXPECT_DOUBLE_EQ(Data::energy, c.energyAfter);
        EXPECT_EQ(notice().visible, c.notice);
        if (c.notice) {
            // Frame 1 is the notice for missing diamonds; the shop screens use frame 2 of the same
            // clip for missing coins.
            EXPECT_EQ(notice().currentFrame(), 1);
        }
        // Derived from the table: a purchase is the only thing here that changes the energy, and
        // it lifts it to 100.
        const bool buys = c.energyAfter != c.energy;
        EXPECT_EQ(played("CashRegisterSound") - bought, buys ? 1 : 0);
        if (buys) {
            // Read before another frame is stepped, so the purchase has to commit both values
            // itself and not leave them to a later save.
            EXPECT_EQ(rt->store(Data::kStoreName).committed("diamonds"), eng::Json(c.diamondsAfter));
            EXPECT_EQ(rt->store(Data::kStoreName).committed("energy"), eng::Json(100.0));
            EXPECT_EQ(root->find("ind_2/mc/text")->asText()->text, "100%");
            frames(31);  // the button fills in 1 s, the counter counts in 0.2 s
            EXPECT_EQ(root->clip("need_2")->currentFrame(), 1);
            EXPECT_EQ(root->find("diamonds/text")->asText()->text, std::to_string(static_cast<int>(c.diamondsAfter)));
        }
        // Takes the finished timeline off the stage before the next case changes Data and builds a
        // new one.
        main->removeFromParent();
        frames(1);
    }
}

// The gauge and the counter belong to the hub and outlive the screen that animates them. When the
// screen goes in mid-animation they must jump to their final values, or they would stay on a
// half-counted number.
TEST_F(SleepTest, DroppedRightAfterAPotionTheGaugeAndCounterEndOnItsValues) {
    // The album button and the shop's entries change the frame at once.
    Data::diamonds = 25;
    Data::energy = 20;
    open(true);
    frames(1);
    screen().potionClicked();
    // Two frames are well short of both the 0.2 s count and the 1 s fill, so both are still
    // running when the frame changes.
    frames(2);
    root->gotoAndStop("need_1");
    frames(1);
    EXPECT_EQ(root->clip("need_2")->currentFrame(), 1);
    // 25 less the potion's 10, in both text fields of the counter.
    EXPECT_EQ(root->find("diamonds/text")->asText()->text, "15");
    EXPECT_EQ(root->find("diamonds/text2")->asText()->text, "15");
}

// Ten frames are enough for the slide but short of 0.4 s, which is 12 frames, so the timeline must
// still be on "need_2". Three more make 13 and pass it.
TEST_F(SleepTest, LeavingSlidesTheLampOutAndMovesTheTimelineAfterFourTenths) {
    open(false);
    frames(10);
    screen().switchFrame("need_1");
    frames(10);
    EXPECT_DOUBLE_EQ(part("lamp").x, Sleeping::kLampOut);
    EXPECT_DOUBLE_EQ(part("lampSwitch").x, Sleeping::kSwitchOut);
    EXPECT_EQ(root->currentLabel(), "need_2");
    frames(3);
    EXPECT_EQ(root->currentLabel(), "need_1");
    EXPECT_EQ(root->child("screen_10"), nullptr);
}

// The broken symbol has each part the screen looks for by name except the text inside the potion,
// because t_c has no children. Starting must fail with one error and leave the node on the stage
// without a behaviour.
TEST_F(SleepTest, AScreenWithoutItsPotionTextIsLoggedAndNotStarted) {
    art(R"({ "symbols": {
      "t_c": { "autoplay": false, "frames": 2 },
      "t_broken": { "linkage": "Sleeping", "children": [
        { "symbol": "t_c", "name": "lamp" }, { "symbol": "t_c", "name": "lampSwitch" },
        { "symbol": "t_c", "name": "lamp_state" }, { "symbol": "t_c", "name": "lamp_zone" },
        { "symbol": "t_c", "name": "potion" }, { "symbol": "t_c", "name": "z_anim" } ] },
      "t_main2": { "autoplay": false, "children": [ { "symbol": "t_broken", "name": "screen_10" } ] } } })");
    std::vector<std::string> errors;
    // The sink holds a reference to the local errors list, so the previous sink is put back as
    // soon as the timeline is built.
    auto previous = eng::log::setSink([&](eng::log::Level level, std::string_view m) {
        if (level >= eng::log::Level::Error) errors.emplace_back(m);
    });
    eng::Clip& m = onStage("t_main2");
    eng::log::setSink(std::move(previous));
    EXPECT_EQ(m.child("screen_10")->behaviour(), nullptr);
    // Asserted, since the next two checks index the first message. It has to name both the class
    // and the missing part.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Sleeping"), std::string::npos);
    EXPECT_NE(errors[0].find("text"), std::string::npos);
}

}  // namespace
