// Screens bound to clips: created when their clip is added, ended with their frame.
#include <gtest/gtest.h>

#include "scene_support.hpp"

using namespace eng;
using scene_test::inst;
using scene_test::key;
using scene_test::layer;
using scene_test::LogCapture;

namespace {

// What the test screens saw, reset by each test.
struct Journal {
    std::vector<std::string> events;
    int ticks = 0, lateTicks = 0, keys = 0, lateKeys = 0;
    bool alive = false;
};
Journal journal;

class Button : public Behaviour {
public:
    Button(Runtime& r, Clip& c) : Behaviour(r, c) {
        journal.events.push_back("Button " + c.name);
        scope += r.scheduler.every(100, [] { journal.events.push_back("button tick"); });
    }
};

// Checks its art, counts its timers and keys, and on request leaves its
// frame from inside its own handlers.
class Screen : public Behaviour {
public:
    Screen(Runtime& r, Clip& c) : Behaviour(r, c) {
        Node& button = c.require("button");
        journal.events.push_back(std::string("Screen parent=") + (c.parent() ? c.parent()->name : "none") +
                                 " button-bound=" + (button.behaviour() ? "yes" : "no") +
                                 " sibling=" + (c.parent() && c.parent()->child("sibling") ? "yes" : "no"));
        journal.alive = true;
        scope += r.scheduler.every(100, [this] {
            ++journal.ticks;
            if (leaveOnTick) {
                main().gotoAndStop(2);
                ++counter;  // still safe: the screen is deleted at the next safe point
            }
        });
        scope += r.scheduler.every(100, [] { ++journal.lateTicks; });
        scope += r.stage().onKeyDown.connect([this](KeyEvent&) {
            ++journal.keys;
            main().gotoAndStop(2);
            ++counter;
        });
        scope += r.stage().onKeyDown.connect([](KeyEvent&) { ++journal.lateKeys; });
        scope += c.require("button").onClick.connect([this](PointerEvent&) {
            main().gotoAndStop(2);
            journal.events.push_back(std::string("clicked, alive=") + (journal.alive ? "yes" : "no"));
        });
    }
    ~Screen() override { journal.alive = false; }
    Clip& main() { return *clip.parent()->asClip(); }
    static inline bool leaveOnTick = false;
    int counter = 0;
};

class Broken : public Behaviour {
public:
    Broken(Runtime& r, Clip& c) : Behaviour(r, c) { c.require("no_such_child"); }
};

class BehaviourTest : public scene_test::SceneTest {
public:
    void SetUp() override {
        SceneTest::SetUp();
        journal = {};
        Screen::leaveOnTick = false;
        rt->registry.bind<Button>("Button");
        rt->registry.bind<Screen>("Screen");
        rt->registry.bind<Broken>("Broken");
        box("dot", 0, 0, 100, 100);
        ClipDef button;
        button.layers = {layer({key(1, 1, {inst("dot", "bg")})})};
        clipSymbol("button_clip", button, "Button");
        ClipDef screen;
        screen.layers = {layer({key(1, 1, {inst("button_clip", "button")})})};
        clipSymbol("screen_clip", screen, "Screen");
        ClipDef main;  // frame 1: the screen (and a sibling above it), frame 2: nothing
        main.totalFrames = 2;
        main.autoplay = false;
        main.layers = {layer({key(1, 1, {inst("screen_clip", "screen")})}),
                       layer({key(1, 1, {inst("dot", "sibling", 500, 500)})})};
        clipSymbol("main", main);
    }
};

}  // namespace

TEST_F(BehaviourTest, BoundOnceAddedAfterItsOwnChildrenAndTheWholeFrame) {
    // The screen's parent is the main timeline: it is bound while the main
    // timeline builds its first frame, after the button inside it.
    auto node = rt->instantiate("main", "main");
    ASSERT_EQ(journal.events.size(), 2u);
    EXPECT_EQ(journal.events[0], "Button button");
    EXPECT_EQ(journal.events[1], "Screen parent=main button-bound=yes sibling=yes");
    rt->stage().addChild(node);
    Clip& main = *node->asClip();
    EXPECT_NE(main.child("screen")->behaviourAs<Screen>(), nullptr);

    // Moving it elsewhere does not bind it again.
    auto screen = main.removeChild(main.child("screen"));
    main.addChild(screen);
    EXPECT_EQ(journal.events.size(), 2u);
}

TEST_F(BehaviourTest, NothingOfAScreenRunsAfterItsFrameIsLeft) {
    Clip& main = onStage("main");
    for (int i = 0; i < 6; ++i) rt->step();  // 200 ms: each timer fired twice
    EXPECT_EQ(journal.ticks, 2);
    EXPECT_EQ(journal.lateTicks, 2);
    journal.events.clear();

    main.gotoAndStop(2);
    EXPECT_TRUE(journal.alive);  // deleted only at the next safe point...
    rt->collect();
    EXPECT_FALSE(journal.alive);
    for (int i = 0; i < 12; ++i) rt->step();
    rt->stage().keyDown(keys::Space);
    EXPECT_EQ(journal.ticks, 2);
    EXPECT_EQ(journal.lateTicks, 2);
    EXPECT_EQ(journal.keys, 0);
    EXPECT_TRUE(journal.events.empty());  // the nested button's timer ended with it
}

TEST_F(BehaviourTest, LeavingFromInsideItsOwnHandlersStopsTheRestAtOnce) {
    struct Case {
        const char* how;
        std::function<void(Runtime&)> trigger;
        int ticks, lateTicks, keys, lateKeys;
    } cases[] = {
        {"timer", [](Runtime& r) { Screen::leaveOnTick = true; for (int i = 0; i < 4; ++i) r.step(); }, 1, 0, 0, 0},
        {"key", [](Runtime& r) { r.stage().keyDown(keys::E); }, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        journal = {};
        Screen::leaveOnTick = false;
        auto node = rt->instantiate("main", "main");
        rt->stage().addChild(node);
        c.trigger(*rt);
        EXPECT_EQ(node->asClip()->currentFrame(), 2);
        EXPECT_FALSE(journal.alive);  // the step or the dispatch ended at a safe point
        for (int i = 0; i < 10; ++i) rt->step();
        rt->stage().keyDown(keys::Space);
        EXPECT_EQ(journal.ticks, c.ticks);
        EXPECT_EQ(journal.lateTicks, c.lateTicks);  // same frame, later in line: never runs
        EXPECT_EQ(journal.keys, c.keys);
        EXPECT_EQ(journal.lateKeys, c.lateKeys);  // same emit, connected later: never runs
        node->removeFromParent();
    }
}

TEST_F(BehaviourTest, AClickThatLeavesTheFrameFinishesItsHandlerFirst) {
    Clip& main = onStage("main");
    rt->stage().pointerDown({50, 50});
    rt->stage().pointerUp({50, 50});
    EXPECT_EQ(main.currentFrame(), 2);
    ASSERT_FALSE(journal.events.empty());
    EXPECT_EQ(journal.events.back(), "clicked, alive=yes");
    EXPECT_FALSE(journal.alive);  // collected after the dispatch
}

TEST_F(BehaviourTest, AClipDroppedByCodeEndsItsScreen) {
    auto screen = rt->instantiate("screen_clip", "popup");
    rt->stage().addChild(screen);
    ASSERT_TRUE(journal.alive);
    screen->removeFromParent();
    screen.reset();
    rt->collect();
    EXPECT_FALSE(journal.alive);
    for (int i = 0; i < 6; ++i) rt->step();
    EXPECT_EQ(journal.ticks, 0);
}

TEST_F(BehaviourTest, AFailingConstructorIsLoggedAndTheClipRunsWithout) {
    ClipDef def;
    def.totalFrames = 3;
    clipSymbol("broken_clip", def, "Broken");
    LogCapture log;
    Clip& c = onStage("broken_clip", "broken");
    EXPECT_EQ(c.behaviour(), nullptr);
    EXPECT_TRUE(log.has("Broken")) << log.first();
    EXPECT_TRUE(log.has("no_such_child"));
    rt->step();
    EXPECT_EQ(c.currentFrame(), 2);
}
