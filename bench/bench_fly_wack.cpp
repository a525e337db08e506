// Frames of tap-to-fly at full pace and of whack-a-mole with four holes
// animating, on the whole game (its art, its classes, its main timeline).
// Each frame's step and render are timed on their own (p50, p99), at render
// qualities 1 to 3; a run is two minutes of frames (3600), after which the
// raster cache's size is reported.
//
// - Tap-to-fly: an autopilot taps to keep the pony level with the next gap,
//   so pairs keep coming (every 30 frames at speed 10 after the first 1000
//   frames), with a dozen shrinking stars and the two bands; a run that ends
//   anyway is rebuilt, untimed.
// - Whack-a-mole: nobody taps, so four holes are always rising, waiting or
//   going down; the life bar is filled again, untimed, so the run goes on.
//
// Run on one core:
//     taskset -c 0 build/release/bm_bench --benchmark_filter='Fly|Wack'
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
#include "minigames/flappyTavi/flappy_tavi.hpp"
#include "minigames/wack/wack_engine.hpp"

namespace {

using bench_support::Clock;
using bench_support::Times;
constexpr int kTwoMinutes = 30 * 120;

// The game launched and moved to minigame N.
class Game : public bench_support::LaunchedGame {
public:
    Game(int n, eng::RenderQuality quality) : LaunchedGame("bm_bench_fly_wack", quality), n_(n) { open(); }
    // The minigame's frame; once on it, "restart" builds it anew.
    void open() { openMinigame(n_); }
    template <class T> T* engine() { return minigame<T>(); }

private:
    int n_;
};

void frame(Game& g, Times& logic, Times& render) { bench_support::timedFrame(*g.rt, logic, render); }

// The y the pony should keep: the middle of the next gap ahead of it.
double gapAhead(Game& g) {
    eng::Node& wall = *g.main->find("minigame/wallMc");
    const double ponyX = g.main->find("minigame/taviMc")->x;
    double best = 1e9, y = 330;
    for (const auto& c : wall.children()) {
        if (c->symbolName != "ObstacleLeafBot") continue;
        const double x = c->x + wall.x;
        if (x + 80 < ponyX - 40 || x >= best) continue;
        best = x;
        y = c->y - 160;
    }
    return y;
}

void BM_FlyFullPace(benchmark::State& state) {
    Game g(2, static_cast<eng::RenderQuality>(state.range(0)));
    Times logic, render;
    int restarts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FlappyTavi* fly = g.engine<FlappyTavi>();
        if (fly->ended()) {
            ++restarts;
            g.open();
            fly = g.engine<FlappyTavi>();
        }
        const bool press = fly->flyer().y > gapAhead(g) && fly->flyer().v < 0.5;
        if (press) g.rt->stage().pointerDown({640, 600});
        state.ResumeTiming();
        frame(g, logic, render);
        state.PauseTiming();
        if (press) g.rt->stage().pointerUp({640, 600});
        state.ResumeTiming();
    }
    state.counters["restarts"] = restarts;
    state.counters["speed"] = g.engine<FlappyTavi>()->pacing().speed;
    state.counters["cache_MiB"] = static_cast<double>(g.rt->renderer().cacheBytes()) / (1 << 20);
    logic.report(state, "logic");
    render.report(state, "render");
}
BENCHMARK(BM_FlyFullPace)->Arg(1)->Arg(2)->Arg(3)->Iterations(kTwoMinutes)->Unit(benchmark::kMillisecond);

void BM_WackFourHoles(benchmark::State& state) {
    Game g(4, static_cast<eng::RenderQuality>(state.range(0)));
    Times logic, render;
    size_t most = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g.main->find("minigame/life_mc")->asClip()->gotoAndStop(100);
        state.ResumeTiming();
        frame(g, logic, render);
        most = std::max(most, g.engine<WackEngine>()->holesInUse());
    }
    state.counters["holes_up_max"] = static_cast<double>(most);
    state.counters["cache_MiB"] = static_cast<double>(g.rt->renderer().cacheBytes()) / (1 << 20);
    logic.report(state, "logic");
    render.report(state, "render");
}
BENCHMARK(BM_WackFourHoles)->Arg(1)->Arg(2)->Arg(3)->Iterations(kTwoMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
