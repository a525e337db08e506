// The hub's art holds the names, frames and labels the game looks up: the
// main timeline's layout, which nodes exist on which frames, the frame counts
// of the gauges, themes and panels, and the frame-only children of the menus.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Loads the shipped art once for the whole suite and lets each test make its own clips from it.
// The runtime is shared, the clips are not, so moving one timeline cannot upset another test.
class HubArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The directory comes first because the runtime is built on it, and the tear-down releases
        // the two in the opposite order.
        dir_ = std::make_unique<test_support::TempDir>("bm_hub_art");
        rt_ = test_support::makeShippedArtRuntime(*dir_);
    }
    static void TearDownTestSuite() {
        rt_.reset();
        dir_.reset();
    }

    // A clip made from the library, not added to the stage, so no screen
    // class binds to it.
    std::shared_ptr<Clip> make(const std::string& symbol) {
        auto node = rt_->instantiate(symbol, symbol);
        // The cast gives null if the symbol is something other than a clip. The check is an EXPECT
        // because gtest's ASSERT macros return without a value and cannot be used in a function
        // that returns one.
        auto clip = std::dynamic_pointer_cast<Clip>(node);
        EXPECT_TRUE(clip) << symbol << " is not a clip";
        return clip;
    }
    // Reads the count from the library definition, so no instance has to be made. A symbol that is
    // not a clip has no such definition to read.
    static int frames(const std::string& symbol) { return rt_->assets.require(symbol).clip->totalFrames; }

    static inline std::unique_ptr<test_support::TempDir> dir_;
    static inline std::unique_ptr<Runtime> rt_;
};

// Both ends are included: range(2, 15) gives the fourteen hub frames.
std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int f = from; f <= to; ++f) v.push_back(f);
    return v;
}

bool contains(const std::vector<int>& v, int f) { return std::find(v.begin(), v.end(), f) != v.end(); }

// Runs a clip's own timeline for n frames, as the runtime does while it plays.
void run(Clip& clip, int n) {
    // Playing is tested again before each step, since a frame action may stop the clip on the way.
    // A clip that stops early stays where it is, so callers can pass more steps than the timeline
    // needs.
    for (int i = 0; i < n; ++i)
        if (clip.isPlaying()) clip.advance();
}

}  // namespace

TEST_F(HubArt, MainTimelineLabels) {
    const ClipDef& main = *rt_->assets.require("main").clip;
    EXPECT_EQ(main.totalFrames, 25);
    EXPECT_EQ(rt_->assets.require("main").linkage, "MainClass");
    EXPECT_FALSE(main.autoplay);
    // Sixteen labels are listed, and the total of 21 below leaves exactly five more. The need
    // labels do not follow the order of their numbers: need_3 is on frame 6 and need_2 on frame
    // 10, so code has to go by label and never by counting frames.
    const std::vector<std::pair<std::string, int>> labels = {
        {"load", 2},       {"need_1", 3},     {"dressup", 4},    {"deco", 5},       {"need_3", 6},
        {"need_2", 10},    {"PlatformReset", 11}, {"restart", 12}, {"need_4", 13},  {"need_5", 14},
        {"album", 15},     {"map", 16},       {"platformer", 17}, {"minigames", 18}, {"minigame_1", 19},
        {"minigame_7", 25}};
    for (const auto& [label, frame] : labels) EXPECT_EQ(main.labels.at(label), frame) << label;
    EXPECT_EQ(main.labels.size(), 21u);
    // These four frames must stay without a label, whatever label is added later.
    for (int unlabelled : {1, 7, 8, 9})
        for (const auto& [label, frame] : main.labels) EXPECT_NE(frame, unlabelled) << label;
}

// Every node the game finds on the main timeline, and exactly the frames it is there.
TEST_F(HubArt, MainNodesExistOnTheirFrames) {
    // The hub runs from 2 to 15. The two money counters stay one frame longer, for the map on 16,
    // and the night overlay comes back for 18 to 25 after missing 16 and 17.
    const auto hub = range(2, 15), every = range(1, 25), hubAndMap = range(2, 16);
    auto nightFrames = hub;
    for (int f : range(18, 25)) nightFrames.push_back(f);
    // Each row is checked both ways, present on the listed frames and absent on all others, so a
    // new node or a longer span in the art needs its row changed here. The numbered screens also
    // answer to currentScreen, which is why frames 3 to 6 and 10 appear twice.
    const std::vector<std::pair<std::string, std::vector<int>>> table = {
        {"background", hub},   {"stable", hub},        {"horse", hub},         {"night_overlay", nightFrames},
        {"need_1", hub},       {"need_5", hub},        {"ind_1", hub},         {"ind_5", hub},
        {"bula_calului", hub}, {"coins", hubAndMap},   {"diamonds", hubAndMap},      {"shop_button", hub},
        {"map_button", hub},   {"home_button", hub},   {"minigames_button", hub}, {"album_button", hub},
        {"settingsButton", hub}, {"hearts", hub},      {"stelutze", hub},      {"coins_mc", hub},
        {"TutorialMC", hub},   {"about", hub},         {"playableStory", hub},
        {"settings", every},   {"ad_mc2", every},      {"no_cheese", every},   {"exit_panel", every},
        {"music_handler", every},
        {"title", {1}},
        {"screen_3", {3}},     {"screen_4", {4}},      {"screen_5", {5}},      {"screen_6", {6}},
        {"screen_10", {10}},   {"horse_shoe", {13}},   {"screen_food", {14}},  {"album", {15}},
        {"map_screen", {16}},
        {"currentScreen", {3, 4, 5, 6, 10}},
        {"minigame_menu", {18}},  {"minigame", {19, 20, 21, 22, 23, 24, 25}},
    };
    auto main = make("main");
    for (int f = 1; f <= 25; ++f) {
        main->gotoAndStop(f);
        // Going to 11 ends on 17, so the nodes of frame 11 cannot be looked at from here. Those of
        // 17 are checked when the loop gets there.
        if (f == 11) {  // "PlatformReset" passes straight on to "platformer"
            EXPECT_EQ(main->currentFrame(), 17);
            continue;
        }
        // All other frames must hold still when visited; otherwise the checks below would describe
        // a different frame from the one in f.
        ASSERT_EQ(main->currentFrame(), f);
        for (const auto& [name, on] : table)
            EXPECT_EQ(main->find(name) != nullptr, contains(on, f)) << name << " on frame " << f;
    }
}

// Hub nodes are the same nodes on every hub frame: what the game sets on them
// (visibility, position, frame) survives moving between screens.
TEST_F(HubArt, HubNodesKeepTheirStateAcrossHubFrames) {
    auto main = make("main");
    main->gotoAndStop(2);
    Node* overlay = main->find("night_overlay");
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->visible);
    // Three kinds of state are changed from their defaults: visibility, position and the frame of
    // a nested clip. Each could be lost separately if the timeline made its children anew.
    overlay->visible = true;
    main->find("settings")->x = 350;
    main->findAs<Clip>("background")->gotoAndStop(2);
    for (int f : {3, 6, 10, 14, 15}) {
        main->gotoAndStop(f);
        // Comparing pointers shows that the node itself was kept. A fresh copy with the same
        // values would still break code that holds on to the old one.
        EXPECT_EQ(main->find("night_overlay"), overlay) << f;
        EXPECT_TRUE(overlay->visible) << f;
        EXPECT_EQ(main->findAs<Clip>("background")->currentFrame(), 2) << f;
        EXPECT_EQ(main->find("settings")->x, 350) << f;
    }
    // These start hidden and are shown by the game when needed. The test above changed only the
    // position of settings, so its visibility is still the one from the art.
    for (const char* hidden : {"bula_calului", "hearts", "stelutze", "coins_mc", "TutorialMC", "about",
                               "playableStory", "settings", "ad_mc2", "no_cheese", "exit_panel"})
        EXPECT_FALSE(main->find(hidden)->visible) << hidden;
    EXPECT_FALSE(overlay->mouseEnabled);
}

TEST_F(HubArt, FrameCounts) {
    // Several counts are relied on by other tests here: horse_bubble 8, shop_popup 16, hub_menu
    // 12, title_screen 74 and about_panel 800 are also the ends of their loops or jumps. A gauge
    // has 101 frames, the full one and a hundred steps down.
    const std::vector<std::pair<std::string, int>> table = {
        {"hub_need_1", 101}, {"hub_need_2", 101}, {"hub_need_3", 101}, {"hub_need_4", 101}, {"hub_need_5", 101},
        {"stable_part_1", 14}, {"stable_part_2", 14}, {"stable_part_3", 14}, {"stable_part_4", 14},
        {"stable_part_5", 14}, {"hub_background", 2}, {"horse_bubble", 8}, {"bubble_food", 3},
        {"shop_popup", 16}, {"hub_menu", 12}, {"no_cheese_panel", 2}, {"tutorial_check", 2},
        {"about_panel", 800}, {"title_screen", 74}};
    for (const auto& [symbol, n] : table) EXPECT_EQ(frames(symbol), n) << symbol;
}

TEST_F(HubArt, StableParts) {
    auto main = make("main");
    main->gotoAndStop(2);
    for (int i = 1; i <= 5; ++i) {
        auto* holder = main->findAs<Clip>("stable/holder_" + std::to_string(i));
        ASSERT_TRUE(holder) << i;
        EXPECT_EQ(holder->currentFrame(), 1);
        // Frame 14 is the last one, so reaching it through the main timeline shows that the holder
        // really uses a full theme clip and not a shorter one.
        holder->gotoAndStop(14);
        EXPECT_EQ(holder->currentFrame(), 14);
    }
    EXPECT_TRUE(main->findAs<Clip>("stable/kkt"));
}

// Need buttons start full and empty frame by frame; the percentage bubble's
// text is on every frame of its pop, and the pop ends stopped.
TEST_F(HubArt, NeedButtonsAndPercentBubbles) {
    auto need = make("hub_need_3");
    EXPECT_FALSE(need->isPlaying());
    EXPECT_EQ(need->currentFrame(), 1);
    auto ind = make("need_percent");
    auto* mc = ind->findAs<Clip>("mc");
    ASSERT_TRUE(mc);
    Node* text = mc->find("text");
    // The null test comes first, so a missing node fails the assertion and is not dereferenced by
    // asText.
    ASSERT_TRUE(text && text->asText());
    // The text is set before the pop starts, as the final check wants the same string at the end.
    // It survives only if the text node is never replaced on the way.
    text->asText()->text = "15%";
    mc->play();
    // Fifteen steps must be enough to finish the pop. Once the clip has stopped, the remaining
    // calls to run do nothing, so a shorter pop passes as well.
    for (int f = 0; f < 15; ++f) {
        run(*mc, 1);
        ASSERT_EQ(mc->find("text"), text) << "frame " << mc->currentFrame();
    }
    EXPECT_EQ(mc->currentFrame(), mc->totalFrames());
    EXPECT_FALSE(mc->isPlaying());
    EXPECT_EQ(text->asText()->text, "15%");
}

TEST_F(HubArt, NeedBubbleZones) {
    auto bubble = make("horse_bubble");
    // Entry f - 1 names the zone on frame f. Zone 3 serves frames 1, 2, 4 and 8, and the others
    // one frame each: zone 5 on 3, zone 1 on 5, zone 4 on 6 and zone 2 on 7.
    const std::vector<std::string> zones = {"zone_3", "zone_3", "zone_5", "zone_3", "zone_1", "zone_4", "zone_2", "zone_3"};
    for (int f = 1; f <= 8; ++f) {
        bubble->gotoAndStop(f);
        EXPECT_TRUE(bubble->find(zones[f - 1])) << "frame " << f;
        // Exactly one zone may exist on a frame, so the other four are checked to be absent.
        for (const char* other : {"zone_1", "zone_2", "zone_3", "zone_4", "zone_5"})
            if (zones[f - 1] != other) {
                EXPECT_FALSE(bubble->find(other)) << other << " on frame " << f;
            }
        // The food picture belongs to frame 3 alone, the same frame that has zone 5.
        EXPECT_EQ(bubble->find("food") != nullptr, f == 3) << f;
    }
}

// The pop-up menus: the named entries exist only on the open frame, the
// opening stops there, and the closing ends back on frame 1.
TEST_F(HubArt, MenusOpenAndClose) {
    // open is the frame on which the menu rests with its entries, and total is the length of the
    // timeline, with the closing animation between the two.
    struct Case {
        std::string symbol, button;
        int open, total;
        std::vector<std::string> entries;
    };
    const std::vector<Case> cases = {
        {"shop_popup", "shop", 9, 16, {"food", "dressup", "deco", "close"}},
        {"hub_menu", "button", 7, 12, {"about", "more", "how2play", "rate", "exit"}},
    };
    for (const Case& c : cases) {
        auto clip = make(c.symbol);
        for (int f = 1; f <= c.total; ++f) {
            // The button that opens the menu has to be there on every frame, while the entries
            // must be missing during the opening and closing movement, when they cannot yet be
            // used.
            clip->gotoAndStop(f);
            EXPECT_TRUE(clip->find(c.button)) << c.symbol << " frame " << f;
            for (const auto& e : c.entries) EXPECT_EQ(clip->find(e) != nullptr, f == c.open) << c.symbol << "/" << e << " " << f;
        }
        const ClipDef& def = *rt_->assets.require(c.symbol).clip;
        // Asserted first because at() below needs an entry for this frame. Only the first action
        // is compared, so the stop has to be the first in its list.
        ASSERT_TRUE(def.actions.count(c.open)) << c.symbol;
        EXPECT_EQ(def.actions.at(c.open).front().kind, FrameAction::Kind::Stop);
        // Play resumes from the open frame and runs through the closing part. From 9, shop_popup
        // needs no more than eight steps to get past 16 to frame 1; the rest of its sixteen steps
        // would carry it on if frame 1 did not stop it.
        clip->gotoAndStop(c.open);
        clip->play();
        run(*clip, c.total);
        EXPECT_EQ(clip->currentFrame(), 1) << c.symbol;
        EXPECT_FALSE(clip->isPlaying()) << c.symbol;
    }
}

TEST_F(HubArt, TitleAndAbout) {
    auto title = make("title_screen");
    for (int f = 1; f <= 74; ++f) {
        title->gotoAndStop(f);
        // The play button appears on frame 60 and stays to the end, so it can be used before the
        // title animation has finished.
        EXPECT_EQ(title->find("play_button") != nullptr, f >= 60) << f;
    }
    // Four steps lead from 70 to 74. The other six show that the title stays on its last frame and
    // does not start over.
    title->gotoAndPlay(70);
    run(*title, 10);
    EXPECT_EQ(title->currentFrame(), 74);
    EXPECT_FALSE(title->isPlaying());

    auto about = make("about_panel");
    // A few sample frames stand for the long scroll: the panel must be closable from its first
    // frame on.
    for (int f : {1, 2, 400, 800}) {
        about->gotoAndStop(f);
        EXPECT_TRUE(about->find("close")) << f;
    }
    // The scroll repeats from frame 2 and not from 1, so the first frame is shown only once, when
    // the panel opens.
    about->gotoAndPlay(799);
    about->advance();  // 800, which jumps back to 2 and plays on
    EXPECT_EQ(about->currentFrame(), 2);
    EXPECT_TRUE(about->isPlaying());
}

TEST_F(HubArt, CountersAndPanels) {
    for (const char* counter : {"counter_coins", "counter_diamonds"}) {
        auto c = make(counter);
        // Both text nodes are required in each counter, so code that updates a counter can write
        // to either without testing for null.
        for (const char* child : {"text", "text2"}) {
            Node* t = c->find(child);
            ASSERT_TRUE(t && t->asText()) << counter << "/" << child;
        }
        auto* anim = c->findAs<Clip>("anim");
        ASSERT_TRUE(anim) << counter;
        anim->play();
        // Twenty steps are more than the pulse needs. A looping one would still be playing after
        // them.
        run(*anim, 20);
        EXPECT_FALSE(anim->isPlaying()) << counter << ": the pulse plays once";
    }
    auto notice = make("no_cheese_panel");
    for (int f : {1, 2}) {
        notice->gotoAndStop(f);
        EXPECT_TRUE(notice->find("close_button")) << f;
    }
    auto tutorial = make("tutorial_panel");
    for (const char* child : {"tutorial", "close", "check"}) EXPECT_TRUE(tutorial->find(child)) << child;
    // The check box has two frames, the same number as the tutorial_check symbol has in the frame
    // count table.
    EXPECT_EQ(tutorial->findAs<Clip>("check")->totalFrames(), 2);
    auto exitPanel = make("exit_panel_art");
    for (const char* child : {"yes", "no"}) EXPECT_TRUE(exitPanel->find(child)) << child;
}

// The generator writes the same file on every run.
TEST_F(HubArt, GeneratorIsDeterministic) {
    // The generator is looked for in a tools directory beside the asset source directory, so the
    // two must keep their places relative to each other.
    fs::path tool = fs::path(BM_ASSET_SRC).parent_path() / "tools" / "gen_hub_art.py";
    fs::path out = *dir_ / "gen";
    std::string text[2];
    for (auto& t : text) {
        // The output is deleted before each run. A second run that wrote nothing would otherwise
        // find the first run's file and pass.
        fs::remove_all(out);
        // The paths are put in single quotes for the shell, so that directories with spaces in
        // their names work. The test needs python3 on the search path.
        std::string cmd = "python3 '" + tool.string() + "' --src '" + BM_ASSET_SRC + "' --out '" + out.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(out / "art-gen" / "hub_gen.json");
        std::stringstream ss;
        ss << in.rdbuf();
        t = ss.str();
    }
    // A file that could not be opened reads as an empty text, and two empty texts would compare
    // equal. This check keeps that from counting as success.
    EXPECT_FALSE(text[0].empty());
    EXPECT_EQ(text[0], text[1]);
}
