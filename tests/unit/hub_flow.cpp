// The hub's frame changes: screens that leave with an animation are asked to
// leave, and leaving the horseshoe screen stops its tool check first.
#include <string>
#include <vector>

#include "core/leaving_screen.hpp"
#include "core/main_class.hpp"
#include "hub_support.hpp"

namespace {

using hub_test::HubTest;

std::vector<std::string> calls;

class FakeLeaving : public eng::Behaviour, public LeavingScreen {
public:
    using eng::Behaviour::Behaviour;
    void switchFrame(const std::string& label) override { calls.push_back("switchFrame " + label); }
};

class FakeShoe : public eng::Behaviour, public RemoveCheck {
public:
    using eng::Behaviour::Behaviour;
    void removeCheck() override { calls.push_back("removeCheck"); }
};

// Frame 1 the title, then a brushing screen that leaves with an animation,
// a cleaning screen without its class yet, and the horseshoe screen.
const char* kMain = R"({"symbols": {
  "box": {"kind": "shape", "paths": [{"rect": [0, 0, 50, 50], "fill": "#ffffff"}]},
  "title": {"frames": 1, "children": [{"symbol": "box", "name": "play_button"}]},
  "marker": {"frames": 1},
  "slot": {"frames": 1},
  "leaving": {"frames": 1, "linkage": "FakeLeaving"},
  "shoe": {"frames": 1, "linkage": "FakeShoe"},
  "music": {"frames": 1, "linkage": "MusicHandler"},
  "main": {"frames": 5, "autoplay": false, "linkage": "MainClass",
           "labels": {"need_1": 2, "need_3": 3, "need_4": 4, "map": 5},
           "actions": {"1": "stop"},
           "layers": [
             {"keys": [{"frame": 1, "duration": 1, "children": [{"symbol": "title", "name": "title"}]}]},
             {"keys": [{"frame": 2, "duration": 1, "children": [{"symbol": "leaving", "name": "screen_3"}]},
                       {"frame": 3, "duration": 1, "children": [{"symbol": "slot", "name": "screen_6"}]},
                       {"frame": 4, "duration": 1, "children": [{"symbol": "shoe", "name": "horse_shoe"}]}]},
             {"keys": [{"frame": 2, "duration": 2, "children": [{"symbol": "marker", "name": "currentScreen"}]}]},
             {"children": [{"symbol": "music", "name": "music_handler"},
                           {"symbol": "box", "name": "exit_panel", "visible": false}]}]}
}})";

class HubFlow : public HubTest {
public:
    void SetUp() override {
        HubTest::SetUp();
        calls.clear();
        rt->registry.bind<MainClass>("MainClass");
        rt->registry.bind<FakeLeaving>("FakeLeaving");
        rt->registry.bind<FakeShoe>("FakeShoe");
        art(kMain);
        clip = &onStage("main");
        hub = clip->behaviourAs<MainClass>();
        ASSERT_NE(hub, nullptr);
    }
    eng::Clip* clip = nullptr;
    MainClass* hub = nullptr;
};

TEST_F(HubFlow, AScreenThatLeavesWithAnAnimationIsAskedFirst) {
    hub->gotoLabel("need_1");
    ASSERT_EQ(clip->currentLabel(), "need_1");
    hub->switchNeed("zone_3");
    EXPECT_EQ(calls, std::vector<std::string>{"switchFrame need_3"});
    EXPECT_EQ(clip->currentLabel(), "need_1");  // the screen moves on after its animation
    // The same need again: the screen is not asked.
    calls.clear();
    hub->switchNeed("need_1");
    EXPECT_TRUE(calls.empty());
    // A screen without its class yet (the marker, but no LeavingScreen): at once.
    hub->gotoLabel("need_3");
    hub->switchNeed("done_4");
    EXPECT_EQ(clip->currentLabel(), "need_4");
    EXPECT_EQ(MainClass::of(clip->require("horse_shoe")), hub);
}

TEST_F(HubFlow, LeavingTheHorseshoeScreenStopsItsCheck) {
    hub->gotoLabel("need_4");
    EXPECT_TRUE(calls.empty());
    hub->gotoLabel("map");
    EXPECT_EQ(calls, std::vector<std::string>{"removeCheck"});
    hub->gotoLabel("need_1");
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(HubFlow, ANameWithoutANeedChangesNothing) {
    hub->gotoLabel("need_3");
    hub->switchNeed("need_9");
    hub->switchNeed("close");
    EXPECT_EQ(clip->currentLabel(), "need_3");
    EXPECT_EQ(played("ButtonSound"), 0);
}

// The keys a screen claims are its own; every other key the focus ring does
// not use, the back key (Escape on the desktop) among them, still opens the
// hub's exit panel.
TEST_F(HubFlow, ClaimedKeysStayWithTheirScreenTheRestOpenTheExitPanel) {
    eng::Node& panel = clip->require("exit_panel");
    std::vector<int> level;
    eng::Scope screen;
    screen += rt->stage().claimKeys({eng::keys::Left, eng::keys::E},
                                    [&](eng::KeyEvent& e) { level.push_back(e.code); });
    EXPECT_TRUE(rt->stage().keyDown(eng::keys::Left));
    EXPECT_FALSE(panel.visible);
    EXPECT_TRUE(rt->stage().keyDown(eng::keys::Back));
    EXPECT_TRUE(panel.visible);

    panel.visible = false;
    screen.close();  // the screen left: its keys are the hub's again
    EXPECT_TRUE(rt->stage().keyDown(eng::keys::E));
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(level, std::vector<int>{eng::keys::Left});
}

}  // namespace
