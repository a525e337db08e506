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

#include "bench_support.hpp"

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

using bench_support::Clock;
using bench_support::Times;

// The game launched and moved to find the coin.
class Game : public bench_support::LaunchedGame {
public:
    explicit Game(eng::RenderQuality quality) : LaunchedGame("bm_bench_minigames", quality) { openMinigame(5); }
    AlbaNeagraEngine& engine() { return *minigame<AlbaNeagraEngine>(); }
    void stepUntil(AlbaNeagraEngine::Phase phase) {
        for (int i = 0; i < 4000 && engine().phase() != phase; ++i) rt->step();
    }
};

void frame(Game& g, Times& logic, Times& render) { bench_support::timedFrame(*g.rt, logic, render); }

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
