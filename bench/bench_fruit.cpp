// Fruit slicing and balloon popping at their busiest, on the whole game (its
// art, its classes, its main timeline), each frame timed on its own so the
// figures give the median, the 99th percentile and the worst frame:
//
// - fruit slicing with about 30 whole fruits in the air, 24 halves spinning
//   away, the blade trail drawn from a pressed pointer and the HUD pulsing;
// - balloon popping with six bursts playing over the rising balloons;
// - the first frame after a fruit type appears that the raster cache has not
//   seen (its cold raster);
// - the raster cache's size after five minutes of busy slicing.
//
// Logic (one frame step) and render (the whole screen at quality 1, 2 or 3)
// are timed separately. Run on one core:
//     taskset -c 0 build/release/bm_bench --benchmark_filter='Fruit|Balloon'
#include <benchmark/benchmark.h>

#include "bench_support.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "minigames/baloons/baloons.hpp"
#include "minigames/fruitNinja/fruit_ninja.hpp"

namespace {

using bench_support::Clock;
using bench_support::Times;

// The game launched and moved to minigame `n`.
class Game : public bench_support::LaunchedGame {
public:
    Game(eng::RenderQuality quality, int n) : LaunchedGame("bm_bench_fruit", quality) { openMinigame(n); }
    template <class T>
    T& screen() {
        return *minigame<T>();
    }
};

void frame(Game& g, Times& logic, Times& render) { bench_support::timedFrame(*g.rt, logic, render); }

// Keeps fruit slicing at its busiest: six fruits every 0.4 s (a side group
// and a wave), no bombs, no misses, a pressed pointer circling, and twelve
// fruits sliced a second (two halves each, a second in the air).
struct BusySlicing {
    Game& g;
    FruitNinja& fn;
    int n = 0;
    explicit BusySlicing(Game& game) : g(game), fn(game.screen<FruitNinja>()) {
        g.rt->stage().pointerDown({320, 650});
    }
    void prepare() {
        Data::minDelay = Data::maxDelay = 0.4;
        Data::waveChance = 100;
        Data::bombChance = 0;
        // While slicing the fruits are fruits; between frames they count as
        // bombs, so that a miss costs nothing and the run goes on.
        for (const auto& f : fn.fruits()) f->isBomb = false;
        // The blade circles low on the left, where few fruits pass.
        const double a = n * 0.35;
        g.rt->stage().pointerMove({200 + 120 * std::cos(a), 650 + 80 * std::sin(a)});
        if ((n % 5 == 0 || n % 5 == 2) && fn.halvesFlying() < 24) {
            for (const auto& f : fn.fruits()) {
                const eng::Rect b = f->fruitSprite->bounds();
                if (b.x > 0 && b.right() < 1280 && b.y > 100 && b.bottom() < 800) {
                    fn.sliceAlong({b.x + b.w / 2 - 1, b.y + b.h / 2}, {b.x + b.w / 2 + 1, b.y + b.h / 2});
                    break;
                }
            }
        }
        for (const auto& f : fn.fruits()) f->isBomb = true;
        ++n;
    }
};

void BM_FruitSlicingBusiest(benchmark::State& state) {
    Game g(static_cast<eng::RenderQuality>(state.range(0)), FruitNinja::kNumber);
    BusySlicing busy(g);
    for (int i = 0; i < 150; ++i) {   // fill the air
        busy.prepare();
        g.rt->step();
    }
    Times logic, render;
    double fruits = 0, halves = 0;
    for (auto _ : state) {
        busy.prepare();
        frame(g, logic, render);
        fruits += static_cast<double>(busy.fn.fruits().size());
        halves += busy.fn.halvesFlying();
    }
    state.counters["whole_fruits"] = fruits / static_cast<double>(state.iterations());
    state.counters["halves"] = halves / static_cast<double>(state.iterations());
    logic.report(state, "logic");
    render.report(state, "render");
}
BENCHMARK(BM_FruitSlicingBusiest)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_FruitNewTypeColdCache(benchmark::State& state) {
    Game g(static_cast<eng::RenderQuality>(state.range(0)), FruitNinja::kNumber);
    FruitNinja& fn = g.screen<FruitNinja>();
    g.rt->stage().pointerDown({320, 650});
    Times render;
    int type = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Everything but the new fruit is in the cache.
        while (!fn.actionLayer().children().empty())
            fn.actionLayer().removeChild(fn.actionLayer().children().back().get());
        g.rt->renderer().clearCache();
        g.rt->renderer().renderFrame(g.rt->stage());
        type = type % FruitNinja::numFruits + 1;
        for (int k = 0; k < 3; ++k) {
            auto s = g.rt->instantiate("WholeFruit_" + std::to_string(type));
            s->scaleX = s->scaleY = FruitNinja::kScale;
            s->x = 400 + 200 * k;
            s->y = 400;
            s->rotation = 40.0 * k;
            fn.actionLayer().addChild(s);
        }
        state.ResumeTiming();
        auto t0 = Clock::now();
        g.rt->renderer().renderFrame(g.rt->stage());
        benchmark::DoNotOptimize(g.rt->renderer().framePixels());
        render.add(Clock::now() - t0);
    }
    render.report(state, "render");
}
BENCHMARK(BM_FruitNewTypeColdCache)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_FruitCacheAfterFiveMinutes(benchmark::State& state) {
    for (auto _ : state) {
        Game g(static_cast<eng::RenderQuality>(state.range(0)), FruitNinja::kNumber);
        BusySlicing busy(g);
        for (int i = 0; i < 5 * 60 * 30; ++i) {
            busy.prepare();
            g.rt->step();
            g.rt->renderer().renderFrame(g.rt->stage());
        }
        state.counters["cache_entries"] = static_cast<double>(g.rt->renderer().cacheSize());
        state.counters["cache_MB"] = static_cast<double>(g.rt->renderer().cacheBytes()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_FruitCacheAfterFiveMinutes)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

void BM_BalloonSixBursts(benchmark::State& state) {
    Game g(static_cast<eng::RenderQuality>(state.range(0)), Baloons::kNumber);
    Baloons& b = g.screen<Baloons>();
    auto bursts = [&] {
        int n = 0;
        for (const auto& c : b.actionLayer().children()) n += c->symbolName == "ExplosionBaloon";
        return n;
    };
    int n = 0;
    auto keepBusy = [&] {
        Data::bombChance = 0;
        b.setLife(100);
        while (bursts() < 6) {
            auto burst = g.rt->instantiate("ExplosionBaloon");
            burst->x = 200 + (n * 173) % 900;
            burst->y = 200 + (n * 97) % 450;
            burst->mouseEnabled = false;
            b.actionLayer().addChild(burst);
            ++n;
        }
    };
    for (int i = 0; i < 90; ++i) {
        keepBusy();
        g.rt->step();
    }
    Times logic, render;
    for (auto _ : state) {
        keepBusy();
        frame(g, logic, render);
    }
    state.counters["balloons"] = static_cast<double>(b.baloons().size());
    logic.report(state, "logic");
    render.report(state, "render");
}
BENCHMARK(BM_BalloonSixBursts)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
