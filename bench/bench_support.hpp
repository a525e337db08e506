#pragma once
// What the benchmarks share: the game's art loaded once, the whole game
// launched on a virtual clock and moved to a screen, and per-frame timings
// reported as p50, p99 and max counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/data.hpp"
#include "core/game.hpp"
#include "core/main_class.hpp"
#include "engine/assets.hpp"
#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"
#include "engine/sound.hpp"
#include "engine/stage.hpp"

namespace bench_support {

using Clock = std::chrono::steady_clock;

// The shipped art, read once for every benchmark.
inline const eng::AssetLibrary& gameLibrary() {
    static const eng::AssetLibrary lib = [] {
        eng::AssetLibrary l;
        l.loadAll(eng::defaultAssetDirs(), /*strict=*/false);
        return l;
    }();
    return lib;
}

// A runtime's settings with its stores in `dataDir`, emptied first, playing
// through `sound`, on a virtual clock unless `realClock`.
inline eng::RuntimeConfig freshConfig(const std::filesystem::path& dataDir, std::unique_ptr<eng::SoundBackend> sound,
                                      bool realClock = false) {
    std::filesystem::remove_all(dataDir);
    eng::RuntimeConfig config;
    config.dataDir = dataDir;
    if (!realClock) config.clock = std::make_unique<eng::VirtualClock>(1767225600000.0);
    config.sound = std::move(sound);
    return config;
}

// The game launched on `rt` at render quality `quality`, set in its settings
// and in the renderer. Returns the main timeline.
inline eng::Clip& launchAtQuality(eng::Runtime& rt, eng::GameHooks& game, int quality) {
    game.registerClasses(rt.registry);
    eng::Clip& main = game.launch(rt);
    std::string error;
    game.setField("quality", quality, error);
    rt.renderer().setQuality(static_cast<eng::RenderQuality>(quality));
    return main;
}

// A press and a release at the centre of the node at `path` under `main`, a
// tick each; nothing when there is no such node.
inline void tap(eng::Runtime& rt, eng::Node& main, const std::string& path) {
    eng::Node* n = main.find(path);
    if (!n) return;
    const eng::Point p = n->bounds(nullptr).centre();
    rt.stage().pointerDown(p, 0);
    rt.tick();
    rt.stage().pointerUp(p, 0);
    rt.tick();
}

// The whole game launched with its stores in a fresh folder named `dataDir`
// under the system's temporary folder, at render quality `quality`.
class LaunchedGame {
public:
    LaunchedGame(const std::string& dataDir, eng::RenderQuality quality) {
        eng::log::setMinLevel(eng::log::Level::Error);
        rt = std::make_unique<eng::Runtime>(
            freshConfig(std::filesystem::temp_directory_path() / dataDir, eng::makeSilentBackend()));
        rt->assets = gameLibrary();
        game = makeGame();
        game->seed(1);
        game->registerClasses(rt->registry);
        main = &game->launch(*rt);
        MainClass::firstTimeInGame = true;
        rt->renderer().setQuality(quality);
    }
    ~LaunchedGame() {
        game->shutdown();
        rt.reset();
    }
    LaunchedGame(const LaunchedGame&) = delete;
    LaunchedGame& operator=(const LaunchedGame&) = delete;

    // Minigame `n` on its frame ("restart" when it is already there), drawn
    // once so that the cache holds the screen.
    void openMinigame(int n) {
        Data::currentMinigame = n;
        game->gotoLabel(main->find("minigame") ? "restart" : "minigame_" + std::to_string(n));
        rt->step();
        rt->renderer().renderFrame(rt->stage());
    }
    template <class T> T* minigame() { return main->find("minigame")->behaviourAs<T>(); }
    void tap(const std::string& path) { bench_support::tap(*rt, *main, path); }

    std::unique_ptr<eng::Runtime> rt;
    std::unique_ptr<eng::GameHooks> game;
    eng::Clip* main = nullptr;
};

// Frame times of one part (logic or render) in milliseconds.
struct Times {
    std::vector<double> ms;
    void add(Clock::duration d) { ms.push_back(std::chrono::duration<double, std::milli>(d).count()); }
    double at(double q) {
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
    }
    void report(benchmark::State& state, const char* name) {
        state.counters[std::string(name) + "_p50_ms"] = at(0.5);
        state.counters[std::string(name) + "_p99_ms"] = at(0.99);
        state.counters[std::string(name) + "_max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    }
};

// One frame: the engine step, then the render, each timed.
inline void timedFrame(eng::Runtime& rt, Times& logic, Times& render) {
    auto t0 = Clock::now();
    rt.step();
    auto t1 = Clock::now();
    rt.renderer().renderFrame(rt.stage());
    benchmark::DoNotOptimize(rt.renderer().framePixels());
    auto t2 = Clock::now();
    logic.add(t1 - t0);
    render.add(t2 - t1);
}

}  // namespace bench_support
