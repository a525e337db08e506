// Frames of the minigames on the whole game (its art, its classes, its main
// timeline), each frame timed on its own so the figures give the median and
// the 99th percentile frame, not only the mean:
//
// - the end panel's growth (the opening frame pays and saves, then 0.6 s of
//   the panel scaling up from 0);
// - a HUD pulse (score, coins and high score boxes together, 0.2 s);
// - find the coin's swaps of 0.1 s (three frames each) from level 21 on.
//
// Each case times the logic (one frame step) and the render (the whole
// screen drawn at quality 1, 2 or 3) separately. Run on one core:
//     taskset -c 0 build/release/bm_bench --benchmark_filter=Minigame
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
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "minigames/albaNeagra/alba_neagra_engine.hpp"

namespace {

using Clock = std::chrono::steady_clock;

const eng::AssetLibrary& library() {
    static const eng::AssetLibrary lib = [] {
        eng::AssetLibrary l;
        l.loadAll(eng::defaultAssetDirs(), /*strict=*/false);
        return l;
    }();
    return lib;
}

// The game launched and moved to find the coin.
class Game {
public:
    explicit Game(eng::RenderQuality quality) {
        eng::log::setMinLevel(eng::log::Level::Error);
        const auto dir = std::filesystem::temp_directory_path() / "bm_bench_minigames";
        std::filesystem::remove_all(dir);
        eng::RuntimeConfig cfg;
        cfg.dataDir = dir;
        cfg.clock = std::make_unique<eng::VirtualClock>(1767225600000.0);
        cfg.sound = eng::makeSilentBackend();
        rt = std::make_unique<eng::Runtime>(std::move(cfg));
        rt->assets = library();
        game = makeGame();
        game->seed(1);
        game->registerClasses(rt->registry);
        main = &game->launch(*rt);
        MainClass::firstTimeInGame = true;
        Data::currentMinigame = 5;
        game->gotoLabel("minigame_5");
        rt->renderer().setQuality(quality);
        rt->renderer().renderFrame(rt->stage());   // the cache holds the screen
    }
    ~Game() {
        game->shutdown();
        rt.reset();
    }
    AlbaNeagraEngine& engine() { return *main->find("minigame")->behaviourAs<AlbaNeagraEngine>(); }
    void tap(const std::string& path) {
        eng::Rect b = main->find(path)->bounds();
        eng::Point p{b.x + b.w / 2, b.y + b.h / 2};
        rt->stage().pointerDown(p);
        rt->step();
        rt->stage().pointerUp(p);
        rt->step();
    }
    void stepUntil(AlbaNeagraEngine::Phase phase) {
        for (int i = 0; i < 4000 && engine().phase() != phase; ++i) rt->step();
    }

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

// One frame: the step, then the render, each timed.
void frame(Game& g, Times& logic, Times& render) {
    auto t0 = Clock::now();
    g.rt->step();
    auto t1 = Clock::now();
    g.rt->renderer().renderFrame(g.rt->stage());
    benchmark::DoNotOptimize(g.rt->renderer().framePixels());
    auto t2 = Clock::now();
    logic.add(t1 - t0);
    render.add(t2 - t1);
}

void BM_MinigameEndPanelGrowth(benchmark::State& state) {
    Game g(static_cast<eng::RenderQuality>(state.range(0)));
    AlbaNeagraEngine& e = g.engine();
    g.tap("minigame/close_button");
    Times logic, render;
    for (auto _ : state) {
        e.endScreen.hide();
        auto t0 = Clock::now();
        e.endScreen.show();   // pays (nothing here) and saves
        logic.add(Clock::now() - t0);
        for (int f = 0; f < 18; ++f) frame(g, logic, render);
    }
    logic.report(state, "logic");
    render.report(state, "render");
}
BENCHMARK(BM_MinigameEndPanelGrowth)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_MinigameHudPulse(benchmark::State& state) {
    Game g(static_cast<eng::RenderQuality>(state.range(0)));
    AlbaNeagraEngine& e = g.engine();
    Times logic, render;
    double v = 0;
    for (auto _ : state) {
        v += 10;
        e.hud.score(v);
        e.hud.coins(v / 10);
        e.hud.highScore(v);
        for (int f = 0; f < 6; ++f) frame(g, logic, render);
    }
    logic.report(state, "logic");
    render.report(state, "render");
}
BENCHMARK(BM_MinigameHudPulse)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_MinigameFastSwaps(benchmark::State& state) {
    Game g(static_cast<eng::RenderQuality>(state.range(0)));
    using Phase = AlbaNeagraEngine::Phase;
    // Play levels 1 to 20 with right picks (not timed).
    auto winLevel = [&] {
        g.stepUntil(Phase::WaitingForPick);
        g.tap("minigame/holder_mc/zone_2");
        g.stepUntil(Phase::Won);
        for (int i = 0; i < 45; ++i) g.rt->step();
        g.tap("minigame/wpMc/done");
    };
    while (g.engine().currentLevel() < 21) winLevel();
    g.stepUntil(Phase::Shuffling);
    Times logic, render;
    for (auto _ : state) {
        if (g.engine().phase() != Phase::Shuffling) {
            state.PauseTiming();
            winLevel();
            g.stepUntil(Phase::Shuffling);
            state.ResumeTiming();
        }
        frame(g, logic, render);
    }
    state.counters["level"] = g.engine().currentLevel();
    logic.report(state, "logic");
    render.report(state, "render");
}
BENCHMARK(BM_MinigameFastSwaps)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
