#pragma once
// Shared set-up of the cleaning screen's tests: a small main timeline built
// from fixture art around the screen's real art (assets/art/care_cleaning.json),
// with the hub nodes the screen touches, on the hub tests' runtime (virtual
// clock, silent sound backend, a fresh save store).
//
// Fixture layout (stage space, the main timeline at 0, 0):
//   "horse" at 0, 0: a 531-frame clip with the hub horse's labels; "horse_7"
//     holds "jeg_1"/"jeg_2"; "flies_1"; in "bule" (442-531) the group
//     "bubbles" holds "bubble_1" at 600, 400 and "bubble_2" at 200, 150.
//   "stable" -> "kkt": 60 x 30 at 300, 600.
//   "need_3", "ind_3" and "music_handler" from the shared hub pieces.
//   Frame 1 "need_3" holds the screen "screen_6"; frame 2 is "need_1".
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "care/bula_de_cal.hpp"
#include "care/cleaning.hpp"
#include "engine/assets.hpp"
#include "engine/node.hpp"
#include "engine/sound.hpp"
#include "engine/stage.hpp"
#include "engine/store.hpp"
#include "hub_support.hpp"

namespace cleaning_test {

inline const char* kFixtureArt = R"JSON({
  "symbols": {
    "fx_box40": { "kind": "shape", "paths": [ { "rect": [-20, -20, 40, 40], "fill": "white" } ] },
    "fx_hit40": { "kind": "shape", "paths": [ { "rect": [-20, -20, 40, 40] } ] },
    "fx_dung":  { "kind": "shape", "paths": [ { "rect": [0, 0, 60, 30], "fill": "wood" } ] },
    "fx_bula": { "linkage": "BulaDeCal", "autoplay": false, "layers": [
      { "name": "bula", "children": [ { "symbol": "fx_box40", "name": "bula" } ] },
      { "name": "hitbox", "children": [ { "symbol": "fx_hit40", "name": "hitbox" } ] } ] },
    "fx_bubbles": { "autoplay": false, "children": [
      { "symbol": "fx_bula", "name": "bubble_1", "x": 600, "y": 400 },
      { "symbol": "fx_bula", "name": "bubble_2", "x": 200, "y": 150 } ] },
    "fx_jeg": { "autoplay": false, "children": [ { "symbol": "fx_box40" } ] },
    "fx_part": { "autoplay": false, "layers": [
      { "name": "a", "children": [ { "symbol": "fx_jeg", "name": "jeg_1" } ] },
      { "name": "b", "children": [ { "symbol": "fx_jeg", "name": "jeg_2" } ] } ] },
    "fx_horse": {
      "frames": 531,
      "labels": { "idle": 1, "gotosleep": 91, "sleeping": 151, "wakeup": 152, "bule": 442 },
      "actions": { "90": { "goto": "idle", "play": true }, "151": "stop", "531": { "goto": "bule", "play": true } },
      "layers": [
        { "name": "part", "children": [ { "symbol": "fx_part", "name": "horse_7", "x": 500, "y": 450 } ] },
        { "name": "flies", "children": [ { "symbol": "fx_jeg", "name": "flies_1", "x": 500, "y": 200 } ] },
        { "name": "bubbles", "keys": [ { "frame": 442, "children": [ { "symbol": "fx_bubbles", "name": "bubbles" } ] } ] }
      ] },
    "fx_stable": { "autoplay": false, "children": [ { "symbol": "fx_dung", "name": "kkt", "x": 300, "y": 600 } ] },
    "fx_main": {
      "frames": 2,
      "autoplay": false,
      "labels": { "need_3": 1, "need_1": 2 },
      "layers": [
        { "name": "stable", "children": [ { "symbol": "fx_stable", "name": "stable" } ] },
        { "name": "horse", "children": [ { "symbol": "fx_horse", "name": "horse", "startFrame": 11 } ] },
        { "name": "screen", "keys": [ { "frame": 1, "duration": 1,
          "children": [ { "symbol": "CleaningScreen", "name": "screen_6" } ] } ] },
        { "name": "need", "children": [ { "symbol": "piece_need", "name": "need_3", "startFrame": 80 } ] },
        { "name": "ind", "children": [ { "symbol": "piece_ind", "name": "ind_3" } ] },
        { "name": "music", "children": [ { "symbol": "piece_music", "name": "music_handler" } ] }
      ] }
  }
})JSON";

class CleaningTest : public hub_test::HubTest {
public:
    void SetUp() override {
        HubTest::SetUp();
        rt->registry.bind<Cleaning>("Cleaning");
        rt->registry.bind<BulaDeCal>("BulaDeCal");
        rt->assets.loadArtFile(test_support::srcArt("palette.json"));
        rt->assets.loadArtFile(test_support::srcArt("care_cleaning.json"));
        test_support::loadHubPieces(*rt);
        rt->assets.loadArtText(kFixtureArt, "cleaning_fixture.json");
        rt->assets.validate();
        std::map<std::string, double> lengths;
        for (const char* s : {"CurtainInSound", "FartSound1", "CurtainOutSound", "ShovelSound1", "WheelBarowSound",
                              "BubbleSound", "ShowerSound", "FliesSound"})
            lengths[s] = 500;
        sounds(lengths);
        Data::initData(*rt);
        // A quiet start: the values each test then changes.
        Data::clean = 60;
        Data::kkt = false;
        Data::sleeping = false;
        Data::dirtState = 3;
    }

    // Puts the main timeline on the stage: the screen opens on "need_3".
    eng::Clip& open() {
        main = rt->instantiate("fx_main", "main");
        rt->stage().addChild(main);
        return *main->asClip();
    }
    eng::Clip& timeline() { return *main->asClip(); }
    eng::Node& node(const std::string& path) { return main->require(path); }
    eng::Clip& clipAt(const std::string& path) { return main->requireClip(path); }
    Cleaning* screen() {
        eng::Node* s = main->find("screen_6");
        return s ? s->behaviourAs<Cleaning>() : nullptr;
    }
    void seconds(double s) { frames(static_cast<int>(s * 30 + 0.999)); }
    eng::Point centre(const std::string& path) { return node(path).bounds().centre(); }
    // Grabs the node at `path` (a press on its centre), as a player would.
    void grab(const std::string& path) {
        rt->stage().pointerDown(centre(path));
        frames(1);
    }
    // Moves the pointer so that the node at `moved` comes to lie on `onto`.
    void moveOnto(const std::string& moved, const std::string& onto) {
        const eng::Point from = centre(moved), to = centre(onto), p = rt->stage().pointer();
        rt->stage().pointerMove({p.x + to.x - from.x, p.y + to.y - from.y});
        frames(1);
    }
    void moveTo(eng::Point p) {
        rt->stage().pointerMove(p);
        frames(1);
    }
    void letGo() {
        rt->stage().pointerUp(rt->stage().pointer());
        frames(1);
    }
    bool committed(const std::string& key, const eng::Json& value) {
        auto v = rt->store(Data::kStoreName).committed(key);
        return v && *v == value;
    }
};

}  // namespace cleaning_test
