#pragma once
// Shared set-up of the dress-up and decoration tests: a small main timeline
// (frame 1 "dressup" with the dress-up screen, 2 "deco" with the decoration
// screen, 3 "need_1" with neither) holding a horse and a stable like the
// hub's, the currency counters and the not-enough-currency notice.
#include <string>

#include "core/data.hpp"
#include "core/main_class.hpp"
#include "customisation/dress_up.hpp"
#include "customisation/stable_deco.hpp"
#include "hub_support.hpp"

namespace custom_test {

inline std::string shopArt() {
    // The horse: 17 coat parts of 11 frames, the six holders with the art's
    // item counts (but 31 head decorations, to reach the free "pana 14"),
    // extra pieces of manes and leg wear, the sleepy eye.
    std::string horse;
    for (int i = 1; i <= 17; ++i) horse += R"({"symbol": "coat", "name": "horse_)" + std::to_string(i) + R"("},)";
    const int counts[] = {32, 32, 17, 36, 31, 37};
    std::string holders;
    for (int c = 1; c <= 6; ++c) {
        const std::string n = std::to_string(counts[c - 1]);
        holders += R"("items_)" + std::to_string(c) + R"(": {"frames": )" + n + R"(, "autoplay": false)" +
                   (c == 3 ? R"(, "children": [{"symbol": "coat", "name": "sleepy_eye"}])" : "") + "},";
        horse += R"({"symbol": "items_)" + std::to_string(c) + R"(", "name": "holder_)" + std::to_string(c) + R"("},)";
    }
    horse += R"({"symbol": "items_1", "name": "extra_1_1"}, {"symbol": "items_6", "name": "extra_6_1"},
                {"symbol": "items_6", "name": "extra_6_2"}, {"symbol": "items_6", "name": "extra_6_3"})";
    std::string stable;
    for (int p = 1; p <= 5; ++p)
        stable += std::string(p > 1 ? "," : "") + R"({"symbol": "themes", "name": "holder_)" + std::to_string(p) + R"("})";
    // The screens' controls.
    std::string cats;
    for (int c = 1; c <= 6; ++c) cats += R"({"symbol": "btn", "name": "cat_)" + std::to_string(c) + R"("},)";
    const std::string controls = R"(
        {"symbol": "btn", "name": "item_left"}, {"symbol": "btn", "name": "item_right"},
        {"symbol": "action", "name": "action_button"}, {"symbol": "label", "name": "item_name"},
        {"symbol": "badge", "name": "locked"}, {"symbol": "panel", "name": "unlock_now"})";
    std::string decoCats;
    for (int c = 1; c <= 5; ++c) decoCats += R"({"symbol": "btn", "name": "cat_)" + std::to_string(c) + R"("},)";
    return R"({"symbols": {
      "coat": {"frames": 11, "autoplay": false},
      )" + holders + R"(
      "horse": {"frames": 1, "children": [)" + horse + R"(]},
      "themes": {"frames": 14, "autoplay": false},
      "stable": {"frames": 1, "children": [)" + stable + R"(]},
      "label": {"kind": "text"},
      "btn": {"frames": 2, "autoplay": false},
      "once": {"frames": 3, "autoplay": false},
      "counter": {"frames": 1, "children": [{"symbol": "label", "name": "text"}, {"symbol": "label", "name": "text2"},
                                            {"symbol": "once", "name": "anim"}]},
      "notice": {"frames": 2, "autoplay": false, "children": [{"symbol": "btn", "name": "close_button"}]},
      "action": {"frames": 5, "autoplay": false, "children": [{"symbol": "label", "name": "text"}]},
      "badge": {"frames": 1, "children": [{"symbol": "label", "name": "text"}]},
      "panel": {"frames": 1, "children": [{"symbol": "btn", "name": "puzzleOrLevel"},
                                          {"symbol": "label", "name": "level_text"}, {"symbol": "label", "name": "text"},
                                          {"symbol": "badge", "name": "unlock"}, {"symbol": "btn", "name": "exit"}]},
      "dress": {"frames": 1, "linkage": "HorseDressUp", "children": [)" + cats +
           R"({"symbol": "btn", "name": "cat_horse"},)" + controls + R"(]},
      "deco": {"frames": 1, "linkage": "StableDeco", "children": [)" + decoCats + controls + R"(]},
      "hub": {"frames": 3, "autoplay": false, "labels": {"dressup": 1, "deco": 2, "need_1": 3},
              "layers": [
                {"children": [{"symbol": "stable", "name": "stable"},
                              {"symbol": "horse", "name": "horse", "x": 666, "y": 620},
                              {"symbol": "counter", "name": "coins"}, {"symbol": "counter", "name": "diamonds"},
                              {"symbol": "notice", "name": "no_cheese", "visible": false}]},
                {"keys": [{"frame": 1, "duration": 1, "children": [{"symbol": "dress", "name": "screen_4"}]},
                          {"frame": 2, "duration": 1, "children": [{"symbol": "deco", "name": "screen_5"}]}]}
              ]}
    }})";
}

class ShopTest : public hub_test::HubTest {
public:
    void SetUp() override {
        HubTest::SetUp();
        rt->registry.bind<HorseDressUp>("HorseDressUp");
        rt->registry.bind<StableDeco>("StableDeco");
        sounds({{"ButtonSound", 100}, {"CashRegisterSound", 100}});
        art(shopArt());
        freshGame();
    }
    // A new game: defaults, an empty save store that the screens' saves go to.
    void freshGame() {
        Data::resetToDefaults();
        eng::Store& store = rt->store(Data::kStoreName);
        store.clear();
        store.commit();
        Data::initData(*rt);
    }

    // The main timeline on `label`, its screen created.
    // A fresh main timeline (the one before, if any, leaves the stage first).
    eng::Clip& open(const std::string& label) {
        close();
        main = rt->instantiate("hub", "main", label == "deco" ? 2 : 1);
        rt->stage().addChild(main);
        return *main->asClip();
    }
    void close() {
        if (!main) return;
        main->removeFromParent();
        main.reset();
        rt->collect();
    }
    eng::Clip& root() { return *main->asClip(); }
    eng::Node& screen() { return root().require(root().currentLabel() == "deco" ? "screen_5" : "screen_4"); }
    HorseDressUp& dressUp() { return *screen().behaviourAs<HorseDressUp>(); }
    StableDeco& deco() { return *screen().behaviourAs<StableDeco>(); }

    // A click on a node of the screen, through its own click signal, inside
    // a handling stretch as the input dispatch runs it.
    void click(const std::string& path) {
        eng::Runtime::Handling handling(*rt);
        eng::Node& n = screen().require(path);
        eng::PointerEvent ev;
        ev.target = &n;
        ev.currentTarget = &n;
        n.onClick.emit(ev);
    }
    // The hub asks the screen to leave (the screen is deleted after the handler).
    void leave(const std::string& label) {
        eng::Runtime::Handling handling(*rt);
        screen().behaviourAs<LeavingScreen>()->switchFrame(label);
    }
    void clickTimes(const std::string& path, int n) {
        for (int i = 0; i < n; ++i) click(path);
    }
    int frameOf(const std::string& path) { return root().requireClip(path).currentFrame(); }
    int screenFrame(const std::string& path) { return screen().requireClip(path).currentFrame(); }
    std::string text(const std::string& path) { return screen().requireText(path).text; }
    bool visible(const std::string& path) { return screen().require(path).visible; }
    eng::Json committed(const std::string& key) { return *rt->store(Data::kStoreName).committed(key); }
};

}  // namespace custom_test
