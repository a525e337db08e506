// The adventure map on its shipped art: entry, the tap/drag rule and the drag
// bounds, zooming, the level panel, the needs panel's potions, the map's
// stories and a damaged save.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "adventure/map.hpp"
#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "core/process_state.hpp"
#include "engine/assets.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "engine/store.hpp"
#include "test_support.hpp"

namespace {

// Runs the map screen on a runtime that the tests step frame by frame, then checks its nodes,
// Map's fields and what was committed to the store. The asset library is loaded once for the suite
// and assigned to a new runtime for each test. enter() has to come before the lookup helpers,
// because it builds the hub and sets the screen pointer they use; saved values that the map should
// open with are set before it. The tests then act by finger, through drag() and tap(), or call Map
// directly, and step enough frames for a movement to end before they look.
class MapScreen : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        library = new eng::AssetLibrary;
        library->loadAll(eng::defaultAssetDirs(), /*strict=*/true);
    }
    static void TearDownTestSuite() {
        delete library;
        library = nullptr;
    }

    void SetUp() override {
        // The reset comes first so that initData() below fills clean fields from this test's own
        // store. Map is bound before enter() asks the MapScreen clip for its Map behaviour.
        resetProcessState();
        rt = test_support::makeRuntime(dir);
        rt->assets = *library;
        rt->registry.bind<Map>("Map");
        Sounds::attach(*rt);
        Data::initData(*rt);
        // An empty clip serves as the hub, so the counters and the notice can be added by hand
        // under the names the tests look up.
        test_support::defineEmptyClip(*rt, "t_hub");
    }
    // The node tree is released before the runtime it came from, and the folder is wiped last,
    // once the runtime is gone.
    void TearDown() override {
        hub.reset();
        Sounds::reset();
        rt.reset();
        resetProcessState();
        dir.wipe();
    }

    // Enters the map under a hub holding the counters and the notice.
    Map& enter() {
        hub = rt->instantiate("t_hub", "main");
        rt->stage().addChild(hub);
        hub->addChild(rt->instantiate("counter_coins", "coins"));
        hub->addChild(rt->instantiate("counter_diamonds", "diamonds"));
        auto notice = rt->instantiate("no_cheese_panel", "no_cheese");
        // Hidden at first, so that a test finding it visible knows the map has shown it.
        notice->visible = false;
        hub->addChild(notice);
        auto node = rt->instantiate("MapScreen", "map_screen");
        // A plain pointer without ownership: the clip lives as long as the hub holds it, and the
        // pointer is stale after the hub is dropped until enter() runs again.
        screen = node->asClip();
        hub->addChild(node);
        Map* m = node->behaviourAs<Map>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->step();
    }
    eng::Node& node(const std::string& path) { return screen->require(path); }
    eng::Clip& clipAt(const std::string& path) { return screen->requireClip(path); }
    eng::Node& map() { return node("draggable_map"); }
    eng::Node& marker(int n) { return node("draggable_map/level_" + std::to_string(n)); }
    // bounds() without an argument gives the place on the stage, which is what the pointer calls
    // take. Passing a node, as ArtFacts does with the map, measures relative to that node instead.
    eng::Point centre(eng::Node& n) {
        const eng::Rect b = n.bounds();
        return {b.x + b.w / 2, b.y + b.h / 2};
    }
    // A press, `moves` finger movements of 10 units to the left, and a release
    // where the finger is, a frame after each.
    void drag(eng::Point from, int moves, double step = -10) {
        rt->stage().pointerDown(from);
        frames(1);
        eng::Point p = from;
        for (int i = 0; i < moves; ++i) {
            p.x += step;
            rt->stage().pointerMove(p);
            frames(1);
        }
        rt->stage().pointerUp(p);
        frames(1);
    }
    // Press and release are at the same point with a frame between them, so no finger movement can
    // turn the tap into a drag.
    void tap(eng::Node& n) {
        const eng::Point p = centre(n);
        rt->stage().pointerDown(p);
        frames(1);
        rt->stage().pointerUp(p);
        frames(1);
    }

    static inline eng::AssetLibrary* library = nullptr;
    test_support::TempDir dir{"bm_map"};
    std::unique_ptr<eng::Runtime> rt;
    std::shared_ptr<eng::Node> hub;
    eng::Clip* screen = nullptr;
};

TEST_F(MapScreen, ArtFacts) {
    Map& m = enter();
    // The picture covers the view at half size, and nothing pokes out of it.
    EXPECT_GE(m.fullWidth(), 2852);
    // Half of 1600 is the view's height of 800. Half of 2852 is 1426 = 1353 + 73, the smallest
    // width for which the zoomed-out range from -(width / 2 - 1353) to -73 is not empty.
    EXPECT_GE(m.fullHeight(), 1600);
    // The ground pieces come first and span the whole picture.
    double right = 0, bottom = 0;
    for (const auto& c : map().children()) {
        if (c->pathName().find("map_ground_") == std::string::npos) continue;
        // Measured in the map's own coordinates, so the result does not depend on where the map
        // has been moved.
        const eng::Rect b = c->bounds(&map());
        right = std::max(right, b.x + b.w);
        bottom = std::max(bottom, b.y + b.h);
    }
    EXPECT_NEAR(m.fullWidth(), right, 1);
    EXPECT_NEAR(m.fullHeight(), bottom, 1);
    for (int n = 1; n <= 98; ++n) {
        eng::Node& l = marker(n);
        EXPECT_TRUE(l.child("text") && l.child("stars") && l.child("bulina")) << n;
        // Five records of 0 to 2 add up to 0 to 10, and the frame is one more than the sum, hence
        // 11 frames.
        EXPECT_EQ(clipAt("draggable_map/level_" + std::to_string(n) + "/stars").totalFrames(), 11);
    }
    // Each story marker stands near the level that unlocks it (story 1 by level 1).
    for (int s = 1; s <= 5; ++s) {
        eng::Node& story = node("draggable_map/story_" + std::to_string(s));
        // Markers start at level 1, so a smaller table entry is raised to 1 before the lookup.
        const int level = std::max(1, Data::storyAfterLevelArray[static_cast<size_t>(s)]);
        EXPECT_LT(std::hypot(story.x - marker(level).x, story.y - marker(level).y), 600) << "story " << s;
        EXPECT_EQ(clipAt("draggable_map/event_" + std::to_string(s)).totalFrames(), 2);
    }
    for (int s = 1; s <= 5; ++s) {
        eng::Node& story = node("playableStory_" + std::to_string(s));
        EXPECT_TRUE(story.child("ok") && story.child("skip")) << "story " << s;
        // Six to ten pages after the cover, each with its words.
        int pages = 0;
        while (story.child("page_" + std::to_string(pages + 1))) ++pages;
        // The count starts at page_1 and stops at the first missing number, so the cover is left
        // out and a gap in the numbering would show as too few pages.
        EXPECT_GE(pages, 6) << "story " << s;
        EXPECT_LE(pages, 10) << "story " << s;
    }
    // One anchor is within reach of every zoomed-out view, and each zoom-in
    // keeps the picture over the view.
    for (double x = -(m.fullWidth() / 2 - 1353); x <= -73; x += 25) {
        double best = 1e9;
        for (int a = 1; a <= 4; ++a)
            best = std::min(best, std::abs(node("draggable_map/zoom_" + std::to_string(a)).x / 2 + x - 640));
        EXPECT_LT(best, 1000) << "zoomed out at x " << x;
    }
    for (int a = 1; a <= 4; ++a) {
        eng::Node& anchor = node("draggable_map/zoom_" + std::to_string(a));
        // 640 - anchor.x and 400 - anchor.y are where the map stands after zooming in on the
        // anchor. They have to lie inside the drag bounds, or the anchor could not be centred
        // without baring an edge.
        EXPECT_LE(640 - anchor.x, -73);
        EXPECT_GE(640 - anchor.x, 1353 - m.fullWidth());
        EXPECT_LE(400 - anchor.y, 0);
        EXPECT_GE(400 - anchor.y, 800 - m.fullHeight());
    }
    // The buttons lie outside the area where the map is dragged.
    for (const char* b : {"home", "toggle_zoom", "location", "leadersButton"}) {
        const eng::Rect r = node(b).bounds();
        // It is enough that a button lies wholly on one side of the area from 250 to 1050 across
        // and 120 to 680 down; a press there cannot begin a drag.
        const bool outside = r.x + r.w < 250 || r.x > 1050 || r.y + r.h < 120 || r.y > 680;
        EXPECT_TRUE(outside) << b;
    }
}

TEST_F(MapScreen, ANewGameShowsLevelOneCentred) {
    Map& m = enter();
    for (int n = 1; n <= 98; ++n) EXPECT_EQ(marker(n).visible, n == 1) << n;
    // Frame 1 marks the current level; a completed one shows frame 3, as the level 24 test checks.
    EXPECT_EQ(clipAt("draggable_map/level_1/bulina").currentFrame(), 1);
    EXPECT_EQ(node("draggable_map/level_1/text").asText()->text, "1");
    EXPECT_TRUE(node("draggable_map/story_1").visible);
    for (int s = 2; s <= 5; ++s) EXPECT_FALSE(node("draggable_map/story_" + std::to_string(s)).visible);
    EXPECT_EQ(clipAt("draggable_map/event_1").currentFrame(), 2) << "story 1 is taken: level 1 is open";
    EXPECT_EQ(clipAt("draggable_map/event_2").currentFrame(), 1);
    EXPECT_EQ(node("infoOverlay").x, 1500);
    EXPECT_FALSE(node("needsNotSatisfied").visible);
    EXPECT_FALSE(node("rate_panel").visible);
    EXPECT_EQ(m.clickedLevel, 1);
    // The map travels to the level over several frames, and sixteen are enough for it to arrive.
    frames(16);
    // Level 1 is aimed at 320 across, left of the 640 used for zooming, and then held within the
    // drag bounds. A marker at 200, for example, would ask for 120 and end at -73.
    EXPECT_DOUBLE_EQ(map().x, std::max(std::min(320 - marker(1).x, -73.0), 1353 - m.fullWidth()));
    EXPECT_DOUBLE_EQ(map().y, std::max(std::min(400 - marker(1).y, 0.0), 800 - m.fullHeight()));
    // The recorded time is in whole seconds, while the test clock's start is given in
    // milliseconds.
    EXPECT_EQ(Data::lastRecordedTime, std::floor(test_support::kStartMs / 1000));
    EXPECT_EQ(node("infoOverlay").x, 1500) << "the panel stays closed";
}

// 24 is the first latest level at which entering leaves the map at rest. No level is chosen then,
// so clickedLevel stays -1, and gotoLastLevel() opens no panel.
TEST_F(MapScreen, FromLevel24OnTheMapIsNotCentredAndLocationDoesNothing) {
    Data::latestLevelUnlocked = 24;
    Map& m = enter();
    frames(16);
    EXPECT_EQ(map().x, -73) << "where the picture rests, its left edge at the view's";
    EXPECT_EQ(map().y, 0);
    EXPECT_EQ(m.clickedLevel, -1);
    m.gotoLastLevel();
    frames(16);
    EXPECT_EQ(node("infoOverlay").x, 1500);
    EXPECT_EQ(marker(23).visible, true);
    EXPECT_EQ(clipAt("draggable_map/level_23/bulina").currentFrame(), 3);
    EXPECT_EQ(clipAt("draggable_map/level_24/bulina").currentFrame(), 1);
    EXPECT_FALSE(marker(25).visible);
}

TEST_F(MapScreen, ALongDragOnAMarkerDoesNotOpenItsPanelAShortOneDoes) {
    Data::latestLevelUnlocked = 10;
    Map& m = enter();
    frames(16);
    // The two counts sit on either side of the limit: at one unit a move, 8 units are a drag and 7
    // are still a tap.
    for (int moves : {8, 7}) {
        SCOPED_TRACE(std::to_string(moves) + " moves");
        const double x0 = map().x;
        // Ending on marker 5 after the drag: start to the right of it.
        const eng::Point end = centre(marker(5));
        drag({end.x + 1 * moves, end.y}, moves, -1);
        if (moves >= 8) {  // (a tap opens the panel and moves the map to the level)
            EXPECT_DOUBLE_EQ(map().x, x0 - moves) << "the map follows the finger one to one";
        }
        frames(12);
        // The panel's x tells its state: 1500 is off the view and closed, 0 is open.
        EXPECT_EQ(node("infoOverlay").x, moves >= 8 ? 1500 : 0);
        EXPECT_FALSE(m.mouseMoved) << "cleared after the release";
        // Close the panel again.
        if (moves < 8) {
            m.closeLevelInfo();
            frames(12);
        }
    }
}

TEST_F(MapScreen, DragsStopExactlyAtTheBounds) {
    Data::latestLevelUnlocked = 30;
    Map& m = enter();
    const eng::Point mid{640, 400};
    // Left and up beyond the far edges, then right and down beyond the near ones.
    struct {
        double dx, dy, x, y;
    } cases[] = {{-6000, -3000, 1353 - m.fullWidth(), 800 - m.fullHeight()}, {6000, 3000, -73, 0}};
    // Each case is one huge movement within a single frame, so the map has to be held at the bound
    // and not merely stopped on the way. The second case leaves the map at -73, where the drag
    // after the loop starts.
    for (const auto& c : cases) {
        rt->stage().pointerDown(mid);
        frames(1);
        rt->stage().pointerMove({mid.x + c.dx, mid.y + c.dy});
        frames(1);
        rt->stage().pointerUp({mid.x + c.dx, mid.y + c.dy});
        frames(1);
        EXPECT_DOUBLE_EQ(map().x, c.x);
        EXPECT_DOUBLE_EQ(map().y, c.y);
    }
    // A drag from the bound inwards moves again.
    drag(mid, 3, -10);
    EXPECT_DOUBLE_EQ(map().x, -73 - 30);
}

TEST_F(MapScreen, ZoomOutAndBackToTheNearestAnchor) {
    Data::latestLevelUnlocked = 30;
    Map& m = enter();
    frames(16);
    // Placed by hand so that the result is a known number: (-1000 + 640) / 2 = -180.
    map().x = -1000;
    m.toggleZooming();
    EXPECT_EQ(clipAt("toggle_zoom").currentFrame(), 2);
    m.toggleZooming();  // ignored while the map moves
    frames(16);
    // zoomed is true at full size and false when zoomed out. Had the second call counted, the map
    // would be back at scale 1 here.
    EXPECT_FALSE(m.zoomed);
    EXPECT_DOUBLE_EQ(map().scaleX, 0.5);
    EXPECT_DOUBLE_EQ(map().x, -180);
    EXPECT_DOUBLE_EQ(map().y, 0);
    EXPECT_FALSE(node("location").visible);
    m.moveToLevel(5);  // no moving to levels while zoomed out
    // No movement may have begun, which is checked at once, without stepping any frames.
    EXPECT_FALSE(m.mapMoving());

    m.toggleZooming();
    frames(16);
    EXPECT_TRUE(m.zoomed);
    EXPECT_EQ(clipAt("toggle_zoom").currentFrame(), 1);
    // Stops the test on 0, which means no anchor was chosen; the anchors are numbered from 1, so
    // the lookup below needs a real one.
    ASSERT_GT(m.currentZoom, 0);
    eng::Node& anchor = node("draggable_map/zoom_" + std::to_string(m.currentZoom));
    EXPECT_DOUBLE_EQ(map().scaleX, 1);
    EXPECT_DOUBLE_EQ(map().x, 640 - anchor.x);
    EXPECT_DOUBLE_EQ(map().y, 400 - anchor.y);
    EXPECT_TRUE(node("location").visible);
}

TEST_F(MapScreen, ZoomInWithNoAnchorNearStaysAboutTheCentreWithinBounds) {
    Map& m = enter();
    frames(16);  // centred on level 1
    // Half of 100000 is still far beyond the reach of 1000, so no anchor qualifies and the zoom
    // has to work without one.
    for (int a = 1; a <= 4; ++a) node("draggable_map/zoom_" + std::to_string(a)).x = 100000;
    m.toggleZooming();
    frames(16);
    // Read while zoomed out, because the expected place after zooming in is computed from it. With
    // -73 it is 640 - 713 * 2 = -786, which is within the bounds.
    const double x = map().x;  // -73 at the left end
    m.toggleZooming();
    frames(16);
    EXPECT_EQ(m.currentZoom, 0);
    // The point under the centre stays there: 640 - (640 - x) * 2, within bounds.
    EXPECT_DOUBLE_EQ(map().x, std::max(std::min(640 - (640 - x) * 2, -73.0), 1353 - m.fullWidth()));
    EXPECT_GE(map().y, 800 - m.fullHeight());
    EXPECT_LE(map().y, 0);
}

TEST_F(MapScreen, TheLevelPanelShowsBothDifficulties) {
    // 99 is one past the last level, so all 98 markers are open and level 98 counts as completed.
    Data::latestLevelUnlocked = 99;
    // One record met on hard and one on normal add up to 3, so the normal card shows frame 4. The
    // hard card shows 1, yet its coins check is ticked because that record is 2.
    Data::coinsCollectedArray[98] = 2;
    Data::noDamageArray[98] = 1;
    // A zone that does not belong to level 98, so the check further down can tell that opening the
    // panel replaced it.
    Data::currentZone = 3;
    Map& m = enter();
    m.showLevelInfo(98);
    frames(12);
    EXPECT_EQ(node("infoOverlay").x, 0);
    EXPECT_EQ(node("infoOverlay/level_text").asText()->text, "98");
    EXPECT_EQ(node("infoOverlay/zone_text").asText()->text, "") << "zone 12 has no name";
    EXPECT_EQ(Data::currentZone, 12) << "level 98 plays in zone 12";
    EXPECT_EQ(clipAt("infoOverlay/difficulty").currentFrame(), 1);
    EXPECT_EQ(clipAt("infoOverlay/infoo/stars").currentFrame(), 4);
    EXPECT_EQ(clipAt("infoOverlay/infoo/coins_check").currentFrame(), 2);
    EXPECT_EQ(clipAt("infoOverlay/infoo/crowns_check").currentFrame(), 2);
    EXPECT_EQ(clipAt("infoOverlay/infoo/time_check").currentFrame(), 1);
    EXPECT_TRUE(node("infoOverlay/right").visible);
    EXPECT_FALSE(node("infoOverlay/left").visible);

    m.goHard();
    m.goHard();  // ignored while the card moves
    // After ten frames the card has already been refilled but may still be on its way in; its
    // resting place at 667 is checked only after twelve more.
    frames(10);  // out to the left, then in from the right, filled for hard
    EXPECT_EQ(m.selectedDifficulty, 2);
    EXPECT_EQ(clipAt("infoOverlay/difficulty").currentFrame(), 2);
    EXPECT_EQ(clipAt("infoOverlay/infoo/stars").currentFrame(), 1);
    EXPECT_EQ(clipAt("infoOverlay/infoo/coins_check").currentFrame(), 2);
    EXPECT_EQ(clipAt("infoOverlay/infoo/crowns_check").currentFrame(), 1);
    EXPECT_FALSE(node("infoOverlay/right").visible);
    EXPECT_TRUE(node("infoOverlay/left").visible);
    frames(12);
    EXPECT_DOUBLE_EQ(node("infoOverlay/infoo").x, 667);

    m.goNormal();
    // Long enough for both halves of the move, out and back in.
    frames(20);
    EXPECT_EQ(m.selectedDifficulty, 1);
    EXPECT_DOUBLE_EQ(node("infoOverlay/infoo").x, 667);
    m.closeLevelInfo();
    frames(12);
    EXPECT_EQ(node("infoOverlay").x, 1500);
}

TEST_F(MapScreen, TiredHorseMeetsTheNeedsPanelAndItsPotions) {
    Data::latestLevelUnlocked = 5;
    Data::happiness = Data::clean = Data::horseshoe = 80;
    Data::food = 30;
    Data::energy = 5;
    Data::diamonds = 12;
    // Equal to the clock's start, so entering the map finds no time to catch up and the ten
    // seconds advanced below are the whole loss.
    Data::lastRecordedTime = std::floor(test_support::kStartMs / 1000);
    Map& m = enter();
    m.showLevelInfo(3);
    frames(12);
    // The clock is moved with the panel already open, so the loss has to be applied by playLevel()
    // itself before it judges the needs.
    test_support::virtualClock(*rt).advance(10 * 1000);
    m.playLevel();
    EXPECT_TRUE(node("needsNotSatisfied").visible);
    EXPECT_NEAR(Data::food, 30 - 10 * Data::foodLostPerSecWhileRunning, 1e-9) << "the ride's catch-up ran first";
    // The bar counts what is missing: full energy is frame 1, and an energy of exactly 5 would be
    // frame 1 + 95 = 96.
    EXPECT_EQ(clipAt("needsNotSatisfied/need_2").currentFrame(), 1 + static_cast<int>(std::floor(100 - Data::energy)));
    EXPECT_EQ(node("needsNotSatisfied/energy_potion/text").asText()->text, "10");
    EXPECT_EQ(node("needsNotSatisfied/food_potion/text").asText()->text, "6");
    EXPECT_EQ(node("needsNotSatisfied/all_potion/text").asText()->text, "15");
    EXPECT_EQ(Data::currentLevel, 0) << "the level did not start";

    m.pressPotion(map_rules::Potion::All);  // 15 > 12 diamonds
    EXPECT_TRUE(hub->child("no_cheese")->visible);
    EXPECT_EQ(hub->child("no_cheese")->asClip()->currentFrame(), 1);
    EXPECT_EQ(Data::diamonds, 12);
    // 12 - 10 = 2 diamonds remain, and energy alone is refilled to 100.
    m.pressPotion(map_rules::Potion::Energy);
    EXPECT_EQ(Data::diamonds, 2);
    EXPECT_EQ(Data::energy, 100);
    // The bar moves to its new frame over time, so it is read after about a second. The committed
    // value is checked next, to show that the purchase was saved and not just held in Data.
    frames(31);
    EXPECT_EQ(clipAt("needsNotSatisfied/need_2").currentFrame(), 1);
    EXPECT_EQ(rt->store(Data::kStoreName).committed("diamonds").value_or(eng::Json()).get<double>(), 2);
    EXPECT_EQ(hub->require("diamonds/text").asText()->text, "2");
    m.closeNeedsPanel();
    EXPECT_FALSE(node("needsNotSatisfied").visible);
}

TEST_F(MapScreen, TheRatePromptOnReturnFromLevelThree) {
    // Set before entering, this tells the map which level the player comes back from; the map
    // clears it to 0. Level 3 is the one that prompts without a roll, so the result does not
    // depend on chance.
    Data::currentLevel = 3;
    enter();
    EXPECT_TRUE(node("rate_panel").visible);
    EXPECT_EQ(Data::currentLevel, 0);
    tap(node("rate_panel/yes"));
    EXPECT_TRUE(Data::rated);
    EXPECT_FALSE(node("rate_panel").visible);
    // This has to stop the test when it fails, because back() on an empty list is undefined.
    ASSERT_EQ(rt->links.opened().size(), 1u);
    EXPECT_EQ(rt->links.opened().back(), Data::rateURL);
    EXPECT_EQ(rt->store(Data::kStoreName).committed("rated").value_or(eng::Json()), eng::Json(true));
}

// Each map story, closed by "skip" or by "ok" on its end page, with the
// latest level below and above the level the story opens.
TEST_F(MapScreen, StoryEndings) {
    for (int story = 1; story <= 5; ++story) {
        const int opens = Data::levelAfterStoryArray[static_cast<size_t>(story)];
        for (const std::string ending : {"skip", "ok"}) {
            for (const int before : {opens - 1, opens + 3}) {
                SCOPED_TRACE("story " + std::to_string(story) + ", " + ending + ", from level " + std::to_string(before));
                // Each of the twenty passes starts from reset fields. The store still holds what
                // the pass before committed, so the two values below are set after initData() has
                // loaded it.
                resetProcessState();
                Data::initData(*rt);
                Data::latestLevelUnlocked = before;
                Data::latestStoryUnlocked = 5;
                Map& m = enter();
                frames(16);
                m.showStory(story);
                const std::string clip = "playableStory_" + std::to_string(story);
                EXPECT_TRUE(node(clip).visible);
                EXPECT_FALSE(hub->child("diamonds")->visible) << "the counters make way for skip";
                // "ok" belongs to the end page, which shows once every page is hidden. The name
                // test matches children that begin with "page_" and leaves the buttons alone.
                if (ending == "ok") {
                    // Straight to the end page, as after the last voice.
                    for (const auto& child : node(clip).children())
                        if (child->name.rfind("page_", 0) == 0) child->visible = false;
                }
                tap(node(clip + "/" + ending));
                EXPECT_FALSE(node(clip).visible);
                EXPECT_TRUE(hub->child("diamonds")->visible);
                // Closing raises the level but does not lower it: story 2 opens 22, so 21 becomes
                // 22 and 25 stays 25.
                EXPECT_EQ(Data::latestLevelUnlocked, std::max(before, opens));
                EXPECT_EQ(rt->store(Data::kStoreName).committed("latestLevelUnlocked").value_or(eng::Json()),
                          eng::Json(std::max(before, opens)));
                // "ok" marks the story as taken, while "skip" leaves frame 1 unless the level it
                // opens had been reached before. Story 1 opens level 1, so even a skip from level
                // 0 gives frame 2.
                EXPECT_EQ(clipAt("draggable_map/event_" + std::to_string(story)).currentFrame(),
                          ending == "ok" || std::max(before, 1) >= opens ? 2 : 1);  // level 0 reads as 1
                EXPECT_TRUE(marker(std::min(std::max(before, opens), 98)).visible) << "the markers are redrawn";
                // The old hub leaves the stage before its last reference here is dropped, so the
                // next pass looks up names in one tree only.
                rt->stage().removeChild(hub.get());
                rt->step();
                hub.reset();
            }
        }
    }
}

// A final page's "finished" (the hub's story 1 ends so) unlocks nothing on the map.
TEST_F(MapScreen, AStoryFinishedByItsNarrationUnlocksNothing) {
    // One below the 22 that story 2 opens, so any unlocking would show as a change.
    Data::latestLevelUnlocked = 21;
    Data::latestStoryUnlocked = 2;
    Map& m = enter();
    m.showStory(2);
    // The event is raised on the page directly, in place of playing the narration to its end. The
    // counters coming back shows that the story was still closed by it.
    node("playableStory_2/page_6").raise("finished");
    EXPECT_EQ(Data::latestLevelUnlocked, 21);
    EXPECT_EQ(rt->store(Data::kStoreName).committed("latestLevelUnlocked").value_or(eng::Json()), eng::Json(21));
    EXPECT_TRUE(hub->child("diamonds")->visible);
}

TEST_F(MapScreen, ADamagedSaveNeverBreaksTheMap) {
    // The damage is written to the store and not to Data, so it travels the whole way a real save
    // does.
    rt->store(Data::kStoreName).set("money", 10);
    rt->store(Data::kStoreName).set("latestLevelUnlocked", 500);
    rt->store(Data::kStoreName).set("latestStoryUnlocked", -4);
    rt->store(Data::kStoreName).set("coinsCollectedArray", eng::Json::array({0, 99, -5}));
    rt->store(Data::kStoreName).set("hardUnlockedArray", eng::Json::array());
    (void)rt->store(Data::kStoreName).commit();
    // SetUp() has already loaded the empty store, so the fields are reset and read again to pick
    // up the damaged one.
    resetProcessState();
    Data::initData(*rt);
    test_support::LogCapture log;
    Map& m = enter();
    // 500 reads as 99, which opens all 98 markers, and the story of -4 reads as 1, which shows the
    // first story marker.
    for (int n = 1; n <= 98; ++n) EXPECT_TRUE(marker(n).visible) << n;
    EXPECT_TRUE(node("draggable_map/story_1").visible);
    m.showLevelInfo(40);
    frames(12);
    EXPECT_EQ(node("infoOverlay/level_text").asText()->text, "40");
    EXPECT_FALSE(log.empty()) << "the damage is logged";
}

// The map's generator writes the same file on every run.
TEST(MapArt, GeneratorIsDeterministic) {
    namespace fs = std::filesystem;
    test_support::TempDir dir("bm_map_gen");
    const fs::path tool = fs::path(BM_ASSET_SRC).parent_path() / "tools" / "gen_map_art.py";
    std::string text[2];
    for (auto& t : text) {
        // Wiped before each run, so the second text cannot be the first run's file read again.
        dir.wipe();
        const std::string cmd =
            "python3 '" + tool.string() + "' --src '" + BM_ASSET_SRC + "' --out '" + dir.path().string() + "' > /dev/null";
        // A run that fails stops the test here, before a missing file is read as empty text.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(dir.path() / "art-gen" / "map.json");
        std::stringstream ss;
        ss << in.rdbuf();
        t = ss.str();
    }
    // Two missing files would give two equal empty strings and pass the comparison, so the first
    // text must hold something.
    EXPECT_FALSE(text[0].empty());
    EXPECT_EQ(text[0], text[1]);
}

}  // namespace
