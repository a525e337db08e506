#pragma once
// The whole game on a virtual clock for the minigame tests: the game's art
// (loaded once per test program and copied into each runtime), the game's
// classes, the main timeline launched as the program launches it, and helpers
// to reach the menu or a minigame and to tap and drag on the stage.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/data.hpp"
#include "core/game.hpp"
#include "core/main_class.hpp"
#include "core/process_state.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "test_support.hpp"
#include "utils/util.hpp"

namespace minigame_test {

inline const eng::AssetLibrary& gameLibrary() {
    static const eng::AssetLibrary library = [] {
        eng::AssetLibrary lib;
        lib.loadAll(eng::defaultAssetDirs(), /*strict=*/true);
        return lib;
    }();
    return library;
}

class GameTest : public ::testing::Test {
public:
    void SetUp() override {
        resetProcessState();
        rt = test_support::makeRuntime(dir);
        rt->assets = gameLibrary();
        rt->sound().setKnownSounds(rt->assets.soundDurationsMs());
        game = makeGame();
        game->seed(1);
        game->registerClasses(rt->registry);
        main = &game->launch(*rt);
    }
    void TearDown() override {
        main = nullptr;
        if (game) game->shutdown();
        rt.reset();
        game.reset();
        resetProcessState();
        dir.wipe();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->step();
    }
    // Whole frames for `seconds` of game time, rounded up.
    void wait(double seconds) { frames(static_cast<int>(std::ceil(seconds * 30 - 1e-9))); }
    void gotoLabel(const std::string& label) { game->gotoLabel(label); }

    // The menu, reached as from the stable (the start-up story counts as seen).
    eng::Clip& openMenu() {
        MainClass::firstTimeInGame = true;
        gotoLabel("minigames");
        return node("minigame_menu").asClip() ? *node("minigame_menu").asClip() : fail();
    }
    // Minigame N's frame, entered as the menu enters it.
    eng::Clip& openMinigame(int n) {
        Data::currentMinigame = n;
        gotoLabel("minigame_" + std::to_string(n));
        return *node("minigame").asClip();
    }

    eng::Node& node(const std::string& path) {
        eng::Node* n = main->find(path);
        if (!n) throw std::runtime_error("no node " + path);
        return *n;
    }
    eng::Point centre(const std::string& path) {
        eng::Rect b = node(path).bounds();
        return {b.x + b.w / 2, b.y + b.h / 2};
    }
    // As the scenario command: press, a frame, release at the same point, a frame.
    void tap(eng::Point p) {
        rt->stage().pointerDown(p);
        frames(1);
        rt->stage().pointerUp(p);
        frames(1);
    }
    void tap(const std::string& path) { tap(centre(path)); }
    // Press at `from`, `moves` pointer moves (one a frame) in a line to `to`,
    // release there and one frame.
    void drag(eng::Point from, eng::Point to, int moves) {
        rt->stage().pointerDown(from);
        for (int i = 1; i <= moves; ++i) {
            const double t = static_cast<double>(i) / moves;
            rt->stage().pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            frames(1);
        }
        rt->stage().pointerUp(to);
        frames(1);
    }
    std::string label() const { return main->currentLabel(); }
    int played(const std::string& sound) const { return test_support::played(*rt, sound); }
    // The committed value of a save key (-1 when it is not a number).
    double stored(const std::string& key) {
        auto v = rt->store(Data::kStoreName).committed(key);
        return v && v->is_number() ? v->get<double>() : -1;
    }

    test_support::TempDir dir{"bm_minigame"};
    std::unique_ptr<eng::Runtime> rt;
    std::unique_ptr<eng::GameHooks> game;
    eng::Clip* main = nullptr;

private:
    [[noreturn]] eng::Clip& fail() { throw std::runtime_error("the menu is not a clip"); }
};

}  // namespace minigame_test
