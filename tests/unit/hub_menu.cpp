// The hub menu's button: the settings panel slides out and back, a press
// during the slide only clicks, and the hub's buttons hide while it is out.
#include "core/overlays.hpp"
#include "hub_support.hpp"

namespace {

using hub_test::HubTest;

const char* kMenu = R"({"symbols": {
  "box": {"kind": "shape", "paths": [{"rect": [0, 0, 50, 50], "fill": "#ffffff"}]},
  "menu": {"frames": 12, "autoplay": false, "actions": {"1": "stop", "7": "stop", "12": {"goto": 1}},
           "children": [{"symbol": "box", "name": "button"}]},
  "music": {"frames": 1, "linkage": "MusicHandler"},
  "hub": {"frames": 1, "children": [
      {"symbol": "box", "name": "settings", "x": -800, "visible": false},
      {"symbol": "box", "name": "shop_button"}, {"symbol": "box", "name": "coins"},
      {"symbol": "menu", "name": "settingsButton"}, {"symbol": "music", "name": "music_handler"}]}
}})";

class Menu : public HubTest {
public:
    void SetUp() override {
        HubTest::SetUp();
        sounds({{"ButtonSound", 100}});
        art(kMenu);
        root = &onStage("hub");
        menuClip = root->clip("settingsButton");
        menuClip->attachBehaviour(std::make_unique<HubMenu>(*rt, *menuClip));
        menu = menuClip->behaviourAs<HubMenu>();
        panel = root->child("settings");
    }
    eng::Clip* root = nullptr;
    eng::Clip* menuClip = nullptr;
    HubMenu* menu = nullptr;
    eng::Node* panel = nullptr;
};

TEST_F(Menu, ASecondPressDuringTheSlideOnlyClicks) {
    menu->pressButton();
    frames(3);
    ASSERT_GT(panel->x, -800);
    ASSERT_LT(panel->x, 350);
    menu->pressButton();
    EXPECT_EQ(played("ButtonSound"), 2);
    frames(15);
    EXPECT_DOUBLE_EQ(panel->x, 350);
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(menuClip->currentFrame(), 7);
    EXPECT_FALSE(root->require("shop_button").visible);
    EXPECT_FALSE(root->require("coins").visible);
}

TEST_F(Menu, ClosingSlidesThePanelAwayAndHidesIt) {
    menu->pressButton();
    frames(15);
    // Pressed by the pointer: the button's own picture takes the press.
    const eng::Point at = menuClip->require("button").bounds().centre();
    rt->stage().pointerDown(at);
    rt->stage().pointerUp(at);
    EXPECT_TRUE(panel->visible);  // hidden when the slide ends
    frames(15);
    EXPECT_DOUBLE_EQ(panel->x, -800);
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(menuClip->currentFrame(), 1);
    EXPECT_TRUE(root->require("shop_button").visible);
    // The button's click and closeSettings' own.
    EXPECT_EQ(played("ButtonSound"), 3);
}

}  // namespace
