// The adventure map on its shipped art: entering it (building the screen and
// its 98 markers), a frame of dragging and a frame of zooming (the logic step
// and the render, cache warm) at render qualities 1 to 3, and the raster
// cache's size after zooming out and back in.
//
// Frame times are reported as p50 and p99 in ms (counters), besides Google
// Benchmark's mean. Run on one core, as the figures are quoted:
//   taskset -c 0 build/release/bm_bench --benchmark_filter=Map
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "adventure/map.hpp"
#include "audio/sounds.hpp"
#include "core/data.hpp"
#include "core/fields.hpp"
#include "engine/assets.hpp"
#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"
#include "engine/sound.hpp"
#include "engine/stage.hpp"
#include "engine/symbols.hpp"

namespace {

const eng::AssetLibrary& library() {
    static const eng::AssetLibrary lib = [] {
        eng::AssetLibrary l;
        l.loadAll(eng::defaultAssetDirs(), /*strict=*/false);
        return l;
    }();
    return lib;
}

// A runtime with the game's art, a hub holding the counters, and (by enter())
// the map on it.
struct MapBench {
    MapBench() {
        eng::log::setMinLevel(eng::log::Level::Error);
        Data::resetToDefaults();
        Data::latestLevelUnlocked = 99;
        eng::RuntimeConfig cfg;
        cfg.dataDir = "/tmp/bm_bench_map";
        cfg.clock = std::make_unique<eng::VirtualClock>();
        cfg.sound = eng::makeSilentBackend();
        rt = std::make_unique<eng::Runtime>(std::move(cfg));
        rt->assets = library();
        rt->registry.bind<Map>("Map");
        Sounds::attach(*rt);
        Data::initData(*rt);
        eng::SymbolDef hubDef;
        hubDef.name = "bench_hub";
        hubDef.kind = eng::SymbolKind::Clip;
        hubDef.clip = std::make_shared<eng::ClipDef>();
        rt->defineSymbol(std::move(hubDef));
        hub = rt->instantiate("bench_hub", "main");
        rt->stage().addChild(hub);
        hub->addChild(rt->instantiate("counter_coins", "coins"));
        hub->addChild(rt->instantiate("counter_diamonds", "diamonds"));
    }
    ~MapBench() {
        hub.reset();
        Sounds::reset();
        rt.reset();
        Data::resetToDefaults();
    }
    Map& enter() {
        screen = rt->instantiate("MapScreen", "map_screen");
        hub->addChild(screen);
        return *screen->behaviourAs<Map>();
    }
    void leave() {
        hub->removeChild(screen.get());
        screen.reset();
        rt->step();
    }
    void frame() {
        rt->step();
        rt->renderer().renderFrame(rt->stage());
    }
    std::unique_ptr<eng::Runtime> rt;
    std::shared_ptr<eng::Node> hub, screen;
};

class Percentiles {
public:
    void add(double ms) { samples_.push_back(ms); }
    void report(benchmark::State& state) {
        if (samples_.empty()) return;
        std::sort(samples_.begin(), samples_.end());
        auto at = [&](double q) { return samples_[static_cast<size_t>(q * static_cast<double>(samples_.size() - 1))]; };
        state.counters["p50_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
    }

private:
    std::vector<double> samples_;
};

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_MapEntry(benchmark::State& state) {
    MapBench b;
    Percentiles p;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(&b.enter());
        p.add(msSince(t0));
        state.PauseTiming();
        b.leave();
        state.ResumeTiming();
    }
    p.report(state);
}
BENCHMARK(BM_MapEntry)->Unit(benchmark::kMillisecond);

// One frame of a drag back and forth across the map: the finger moves 12
// units, the frame step moves the map, the frame is rendered.
void BM_MapDragFrame(benchmark::State& state) {
    MapBench b;
    b.rt->renderer().setQuality(static_cast<eng::RenderQuality>(state.range(0)));
    b.enter();
    for (int i = 0; i < 20; ++i) b.frame();  // centred, cache warm
    eng::Stage& stage = b.rt->stage();
    eng::Point finger{640, 400};
    stage.pointerDown(finger);
    double dir = -12;
    Percentiles p;
    int n = 0;
    for (auto _ : state) {
        if (++n % 100 == 0) dir = -dir;
        finger.x += dir;
        const auto t0 = std::chrono::steady_clock::now();
        stage.pointerMove(finger);
        b.frame();
        p.add(msSince(t0));
    }
    stage.pointerUp(finger);
    p.report(state);
    state.counters["cache_MiB"] = static_cast<double>(b.rt->renderer().cacheBytes()) / (1 << 20);
}
BENCHMARK(BM_MapDragFrame)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// One frame of zooming: the zoom toggles whenever the last zoom has ended,
// so every measured frame is a frame of a zoom tween (scale changing).
void BM_MapZoomFrame(benchmark::State& state) {
    MapBench b;
    b.rt->renderer().setQuality(static_cast<eng::RenderQuality>(state.range(0)));
    Map& m = b.enter();
    for (int i = 0; i < 20; ++i) b.frame();
    // Warm the cache with one zoom out and in.
    for (int z = 0; z < 2; ++z) {
        m.toggleZooming();
        for (int i = 0; i < 16; ++i) b.frame();
    }
    Percentiles p;
    for (auto _ : state) {
        if (!m.mapMoving()) m.toggleZooming();
        const auto t0 = std::chrono::steady_clock::now();
        b.frame();
        p.add(msSince(t0));
    }
    p.report(state);
    state.counters["cache_MiB"] = static_cast<double>(b.rt->renderer().cacheBytes()) / (1 << 20);
}
BENCHMARK(BM_MapZoomFrame)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// The raster cache after entering the map, zooming out and zooming back in
// (quality 3), from an empty cache.
void BM_MapZoomCacheBytes(benchmark::State& state) {
    for (auto _ : state) {
        MapBench b;
        b.rt->renderer().setQuality(eng::RenderQuality::High);
        b.rt->renderer().clearCache();
        Map& m = b.enter();
        for (int i = 0; i < 20; ++i) b.frame();
        const double entered = static_cast<double>(b.rt->renderer().cacheBytes());
        m.toggleZooming();
        for (int i = 0; i < 16; ++i) b.frame();
        const double out = static_cast<double>(b.rt->renderer().cacheBytes());
        m.toggleZooming();
        for (int i = 0; i < 16; ++i) b.frame();
        state.counters["entry_MiB"] = entered / (1 << 20);
        state.counters["zoomed_out_MiB"] = out / (1 << 20);
        state.counters["out_and_in_MiB"] = static_cast<double>(b.rt->renderer().cacheBytes()) / (1 << 20);
        state.counters["entries"] = static_cast<double>(b.rt->renderer().cacheSize());
    }
}
BENCHMARK(BM_MapZoomCacheBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
