// The settings panel from the game's own art: the settings store and its
// start-up rules, the volume sliders (the music following them live), the
// render qualities, the two switches of the main store and the social button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <memory>
#include <string>

#include "audio/music_handler.hpp"
#include "audio/settings.hpp"
#include "audio/sound_names.hpp"
#include "audio/sounds.hpp"
#include "core/config.hpp"
#include "core/data.hpp"
#include "core/overlays.hpp"
#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "engine/store.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;

namespace {

using test_support::LogCapture;

// Each test begins with a launched program on a temporary directory. Data and Sounds are static
// and outlive a runtime, so launch() and stop() both reset the process state; what a restart
// brings back can then only have come from the stores on disk.
class SettingsTest : public ::testing::Test {
public:
    void SetUp() override { launch(); }
    void TearDown() override {
        // The runtime has to go first, so that its stores are no longer in use when their
        // directory is wiped.
        stop();
        dir.wipe();
    }

    // A run of the program: the save store loaded, then the timeline with
    // the music handler, the hub menu and the settings panel (shown at x 350).
    void launch() {
        resetProcessState();
        rt = test_support::makeRuntime(dir);
        std::map<std::string, double> durations;
        // Every known sound gets the same made-up length, so the tests don't depend on the real
        // durations.
        for (auto& n : SoundNames::all()) durations[n] = 10000;
        rt->sound().setKnownSounds(durations);
        Sounds::attach(*rt);
        for (const char* file : {"palette.json", "settings.json", "audio.json"})
            rt->assets.loadArtFile(test_support::srcArt(file));
        // The class names are bound before the first instantiate, because panel() and music()
        // later fetch these behaviours from the finished nodes with behaviourAs.
        rt->registry.bind<Settings>("Settings");
        rt->registry.bind<MusicHandler>("MusicHandler");
        rt->registry.bind<HubMenu>("HubMenu");
        // Empty clips stand in for the hub's real art: one carries the HubMenu behaviour, the
        // other is the bare parent of all the nodes below.
        test_support::defineEmptyClip(*rt, "test_menu", "HubMenu");
        test_support::defineEmptyClip(*rt, "test_main");
        main = rt->instantiate("test_main", "main");
        rt->stage().addChild(main);
        // The instance names given here and below are the ones that music() and panel() look up,
        // so they must change together.
        main->addChild(rt->instantiate("MusicHandlerClip", "music_handler"));
        main->addChild(rt->instantiate("test_menu", "settingsButton"));
        auto panel = rt->instantiate("SettingsPanel", "settings");
        panel->x = 350;
        main->addChild(panel);
        // As in the game: the hub reads the save store after the panel was made.
        Data::initData(*rt);
    }
    void stop() {
        // The node tree is released before the runtime that made it.
        main.reset();
        rt.reset();
        resetProcessState();
    }
    // The directory is kept, so committed values survive and values that were set but not
    // committed are lost.
    void restart() {
        stop();
        launch();
    }

    // The accessors look their node up again on each call. A reference taken from one of them must
    // not be kept across restart(), which destroys the whole tree.
    eng::Clip& panel() { return *main->child("settings")->asClip(); }
    Settings& settings() { return *panel().behaviourAs<Settings>(); }
    eng::Node& knob(const std::string& slider) { return panel().require(slider + "/slider"); }
    eng::Clip& clipOf(const std::string& name) { return panel().requireClip(name); }
    eng::Store& settingsStore() { return rt->store(Settings::kStoreName); }
    // Reads what was committed, not what is merely set. A missing key gives -1, which lies outside
    // the range of every setting and so fails any comparison here.
    double committed(const std::string& key) { return settingsStore().committed(key).value_or(-1).get<double>(); }
    MusicHandler& music() { return *main->child("music_handler")->behaviourAs<MusicHandler>(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->step();
    }
    void tap(eng::Node& n) {
        // The centre is taken once, before the press, so the release lands on the same point even
        // if the pressed frame has other bounds.
        eng::Point p = n.bounds().centre();
        rt->stage().pointerDown(p);
        frames(1);
        rt->stage().pointerUp(p);
        frames(1);
    }
    // Drags a slider's knob so that it ends at `x` on its track (and `dy`
    // off it), in 10 moves, one per frame, then lets go at `releaseAt`
    // (the end point when not given).
    void dragKnob(const std::string& slider, double x, double dy = 0, std::optional<eng::Point> releaseAt = {}) {
        eng::Node& k = knob(slider);
        eng::Point from = k.localToGlobal({0, 0});
        // The target is given in the track's own coordinates, those of the knob's parent, and is
        // turned into stage coordinates here. Tests can therefore name knob positions whatever the
        // panel's own position is.
        eng::Point to = k.parent()->localToGlobal({x, dy});
        rt->stage().pointerDown(from);
        for (int i = 1; i <= 10; ++i) {
            // Each move covers a tenth of the way, and i = 10 lands on the target itself. From
            // 102.5 to 205 on the track, the knob is led through 112.75, 123 and so on.
            rt->stage().pointerMove({from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10});
            frames(1);
        }
        // With releaseAt the pointer jumps to the release point without a move event, so the
        // knob's last position still comes from the tenth move.
        rt->stage().pointerUp(releaseAt.value_or(to));
        frames(1);
    }

    // Declared first and so destroyed last: the tree and the runtime are gone before the directory
    // object is.
    test_support::TempDir dir{"bm_settings"};
    std::unique_ptr<eng::Runtime> rt;
    std::shared_ptr<eng::Node> main;
};

}  // namespace

TEST_F(SettingsTest, FirstStartFillsTheStoreWithTheDefaultsInLowQuality) {
    EXPECT_DOUBLE_EQ(committed("musicVolume"), 0.25);
    EXPECT_DOUBLE_EQ(committed("effectsVolume"), 0.66);
    EXPECT_DOUBLE_EQ(committed("ambienceVolume"), 1);
    EXPECT_DOUBLE_EQ(committed("quality"), 1);
    EXPECT_EQ(rt->renderer().quality(), eng::RenderQuality::Low);
    // The button of the quality in use stands on frame 2 and the other two on frame 1.
    EXPECT_EQ(clipOf("quality_1").currentFrame(), 2);
    EXPECT_EQ(clipOf("quality_2").currentFrame(), 1);
    EXPECT_EQ(clipOf("quality_3").currentFrame(), 1);
    // A knob's position is its volume times the track length of 410: 0.25 * 410 = 102.5 for the
    // music, and 410 for an ambience of 1.
    EXPECT_DOUBLE_EQ(knob("musicSlider").x, 102.5);
    EXPECT_DOUBLE_EQ(knob("effectsSlider").x, 0.66 * 410);
    EXPECT_DOUBLE_EQ(knob("ambienceSlider").x, 410);
    EXPECT_EQ(clipOf("notifButton").currentFrame(), 1);
    EXPECT_EQ(clipOf("vibrateButton").currentFrame(), 1);
}

TEST_F(SettingsTest, StoredValuesApplyAtStartAndQualityThreeSurvivesARestart) {
    tap(clipOf("quality_3"));
    EXPECT_EQ(Data::quality, 3);
    EXPECT_DOUBLE_EQ(committed("quality"), 3);
    EXPECT_EQ(rt->renderer().quality(), eng::RenderQuality::High);
    EXPECT_EQ(clipOf("quality_3").currentFrame(), 2);
    EXPECT_EQ(clipOf("quality_1").currentFrame(), 1);
    // Written past the panel, straight into the store, so the running game doesn't need to notice
    // it. The commit is required, since restart() drops anything uncommitted.
    settingsStore().set("musicVolume", 0.4);
    settingsStore().commit();

    restart();
    EXPECT_EQ(Data::quality, 3);
    EXPECT_EQ(rt->renderer().quality(), eng::RenderQuality::High);
    EXPECT_EQ(clipOf("quality_3").currentFrame(), 2);
    EXPECT_EQ(clipOf("quality_1").currentFrame(), 1);
    EXPECT_DOUBLE_EQ(Sounds::musicVolume, 0.4);
    // 0.4 * 410 = 164.
    EXPECT_DOUBLE_EQ(knob("musicSlider").x, 164);
    EXPECT_DOUBLE_EQ(committed("effectsVolume"), 0.66) << "untouched keys stay as they were";
}

TEST_F(SettingsTest, DraggingTheMusicKnobSetsTheVolumeAndTheOpenPanelsMusicFollows) {
    music().init();
    music().startUpdateVolume();  // the hub menu opened the panel
    frames(2);
    // The channel is dereferenced further down, so the test stops here if no music is playing.
    ASSERT_TRUE(music().musicChannel);
    // The drag ends 40 below the track, and only the horizontal part may count: 205 / 410 = 0.5.
    dragKnob("musicSlider", 205, /*dy=*/40);
    EXPECT_FALSE(settings().dragging);
    EXPECT_DOUBLE_EQ(knob("musicSlider").x, 205);
    EXPECT_DOUBLE_EQ(knob("musicSlider").y, 0) << "the knob stays on its track";
    EXPECT_DOUBLE_EQ(Sounds::musicVolume, 0.5);
    EXPECT_DOUBLE_EQ(committed("musicVolume"), 0.5);
    frames(1);
    EXPECT_DOUBLE_EQ(music().musicChannel->volume(), 0.5);

    dragKnob("musicSlider", 900);  // far past the end
    EXPECT_DOUBLE_EQ(knob("musicSlider").x, 410);
    EXPECT_DOUBLE_EQ(Sounds::musicVolume, 1);
    EXPECT_DOUBLE_EQ(panel().require("musicSlider/fill").scaleX, 1) << "the filled part follows";
}

TEST_F(SettingsTest, TheEffectsKnobAtZeroSilencesLaterEffects) {
    Sounds::coin();
    // Effects play at the effects volume times a fixed multiplier of 2: 0.66 * 2 = 1.32.
    EXPECT_DOUBLE_EQ(rt->sound().history().back().volume, 1.32);
    dragKnob("effectsSlider", -50);
    EXPECT_DOUBLE_EQ(Sounds::effectsVolume, 0);
    EXPECT_DOUBLE_EQ(committed("effectsVolume"), 0);
    // At volume 0 the effects are still played and recorded, just silently, so the history grows
    // and its last two entries are these two calls.
    Sounds::coin();
    Sounds::swallow();
    EXPECT_EQ(rt->sound().history().back().sound, "SwallowSound");
    EXPECT_DOUBLE_EQ(rt->sound().history().back().volume, 0);
    EXPECT_DOUBLE_EQ(rt->sound().history()[rt->sound().history().size() - 2].volume, 0);
}

TEST_F(SettingsTest, LettingGoOffThePanelEndsTheDrag) {
    // The panel stands at x 350, so the release at (40, 40) falls to its left. The volume stays
    // that of the last move, 100 / 410.
    dragKnob("ambienceSlider", 100, 0, eng::Point{40, 40});
    EXPECT_FALSE(settings().dragging);
    EXPECT_DOUBLE_EQ(Sounds::ambienceVolume, 100.0 / 410);
    rt->stage().pointerMove({900, 300});
    frames(3);
    EXPECT_DOUBLE_EQ(knob("ambienceSlider").x, 100) << "the knob no longer follows the pointer";
    EXPECT_DOUBLE_EQ(Sounds::ambienceVolume, 100.0 / 410);
}

TEST_F(SettingsTest, SwitchesFlipTheirFlagsAndSaveTheMainStore) {
    // The switch's label follows its frame (the timeline keeps the text node).
    auto label = [this](const char* name) {
        for (const auto& child : clipOf(name).children())
            if (const eng::TextField* t = child->asText()) return t->text;
        // Matches neither "ON" nor "OFF", so a switch without a text child fails the comparison
        // instead of crashing.
        return std::string("(no label)");
    };
    EXPECT_EQ(label("vibrateButton"), "ON");
    tap(clipOf("vibrateButton"));
    EXPECT_EQ(clipOf("vibrateButton").currentFrame(), 2);
    EXPECT_EQ(label("vibrateButton"), "OFF");
    EXPECT_FALSE(Data::vibrationStatus);
    // The tap alone commits the flag, and to the main store, not to the one that holds the volumes
    // and the quality.
    EXPECT_EQ(rt->store(Data::kStoreName).committed("vibrationStatus"), eng::Json(false));
    EXPECT_TRUE(Data::notificationsStatus);
    tap(clipOf("vibrateButton"));
    EXPECT_EQ(clipOf("vibrateButton").currentFrame(), 1);
    EXPECT_EQ(label("vibrateButton"), "ON");
    EXPECT_EQ(rt->store(Data::kStoreName).committed("vibrationStatus"), eng::Json(true));

    tap(clipOf("notifButton"));
    EXPECT_FALSE(Data::notificationsStatus);
    restart();  // the saved flag shows on the next start
    // launch() reads the save store after the panel was made, so the switch is given a frame to
    // take up the loaded flag.
    frames(1);
    EXPECT_FALSE(Data::notificationsStatus);
    EXPECT_EQ(clipOf("notifButton").currentFrame(), 2);
}

TEST_F(SettingsTest, ABrokenSettingsStoreIsRepairedFromTheDefaults) {
    struct Case {
        const char* key;
        eng::Json stored;
        double used;
    };
    // A value of the wrong type falls back to the default, so "loud" and null both give 0.25. A
    // volume out of range is clamped: 7 gives 1 and -1 gives 0. A quality is not clamped: 9 and
    // 2.5 give the default of 1, not the nearest quality.
    const Case cases[] = {
        {"musicVolume", "loud", 0.25},   {"effectsVolume", 7, 1},    {"ambienceVolume", -1, 0},
        {"musicVolume", nullptr, 0.25},  {"quality", 9, 1},          {"quality", "3", 1},
        {"quality", 2.5, 1},             {"quality", 2, 2},          {"ambienceVolume", 0.3, 0.3},
    };
    // The rows run on the same store one after another. Each restart has to leave the store
    // repaired, or a later row would start with two bad keys.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.dump());
        settingsStore().set(c.key, c.stored);
        settingsStore().commit();
        LogCapture log;
        restart();
        double now = std::string(c.key) == "quality" ? Data::quality
                     : std::string(c.key) == "musicVolume" ? Sounds::musicVolume
                     : std::string(c.key) == "effectsVolume" ? Sounds::effectsVolume
                                                             : Sounds::ambienceVolume;
        EXPECT_DOUBLE_EQ(now, c.used);
        EXPECT_DOUBLE_EQ(committed(c.key), c.used);
        // The type is tested first, so a string or null never reaches get<double>. A number that
        // was changed, such as 7 becoming 1, counts as invalid and must be logged too.
        bool valid = c.stored.is_number() && c.stored.get<double>() == c.used;
        EXPECT_EQ(log.has(std::string("\"") + c.key + "\" holds"), !valid);
    }
}

TEST_F(SettingsTest, TheSocialButtonOpensThePageAndClosesThePanel) {
    fs::path shipped = dir / "shipped.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // loadFiles reads it.
    std::ofstream(shipped) << R"({"socialURL": "https://example.com/our-page"})";
    config::loadFiles(shipped, {});
    panel().visible = true;
    // The history length before the tap is also the index of the first sound the tap adds, which
    // is the entry checked below.
    size_t clicks = rt->sound().history().size();
    tap(panel().require("facebook"));
    ASSERT_EQ(rt->links.opened().size(), 1u);
    EXPECT_EQ(rt->links.opened()[0], "https://example.com/our-page");
    EXPECT_EQ(rt->sound().history().at(clicks).sound, "ButtonSound");
    frames(10);  // the hub menu slides the panel away
    EXPECT_DOUBLE_EQ(panel().x, HubMenu::kPanelAway);
    EXPECT_FALSE(panel().visible);

    std::ofstream(shipped) << R"({"socialURL": "ftp://example.com/"})";
    config::loadFiles(shipped, {});
    LogCapture log;
    // Called directly because the panel is hidden by now and can't be tapped.
    settings().pressSocial();
    EXPECT_EQ(rt->links.opened().size(), 1u) << "only http and https pages open";
    // The configuration doesn't belong to the runtime, so it is loaded again without files and
    // this test's address isn't left behind.
    config::loadFiles({}, {});
}
