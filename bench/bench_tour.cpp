// A tour of every screen as a player makes it, on fresh caches, at render
// quality 1, 2 and 3: the title, the opening story (its cover turn), the hub,
// then each screen by its label. Per screen it prints the logic (one tick) and
// render (one frame) times, p50 / p99 / max in ms, the raster cache's bytes
// and the process's resident memory as the screen ends; then the peak
// resident memory. Nothing fails: the figures are for reading.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "core/game.hpp"
#include "engine/app.hpp"
#include "engine/behaviour.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"
#include "engine/scenario.hpp"
#include "engine/sound.hpp"

namespace {

// Resident and peak resident memory of the process in MB.
std::pair<double, double> residentMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    double rss = 0, peak = 0;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) rss = std::stod(line.substr(6)) / 1024;
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) / 1024;
    }
    return {rss, peak};
}

struct Times {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double at(double q) {
        if (ms.empty()) return 0;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s[std::min(s.size() - 1, static_cast<size_t>(q * double(s.size() - 1) + 0.5))];
    }
    double max() { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

struct Tour {
    eng::Runtime& rt;
    eng::Node& main;
    int quality;
    double worstRenderP99 = 0, worstRenderMax = 0;

    // Runs `frames` frames the way the window does (one tick, one frame) and prints the screen's line.
    void screen(const std::string& name, int frames) {
        using Clock = std::chrono::steady_clock;
        Times logic, render;
        for (int i = 0; i < frames && rt.running(); ++i) {
            auto t0 = Clock::now();
            rt.tick();
            auto t1 = Clock::now();
            rt.renderer().renderFrame(rt.stage());
            auto t2 = Clock::now();
            logic.add(std::chrono::duration<double, std::milli>(t1 - t0).count());
            render.add(std::chrono::duration<double, std::milli>(t2 - t1).count());
            // BM_TOUR_TRACE=<screen> prints that screen's frames one by one.
            // With BM_TOUR_SHOTS=<folder> as well, each of those frames is written there as a PNG.
            if (const char* trace = std::getenv("BM_TOUR_TRACE"); trace && name == trace) {
                double redrawn = 0;
                for (const eng::Rect& b : rt.renderer().redrawnBoxes()) redrawn += b.w * b.h;
                std::printf("  %s frame %3d render %6.2f ms, %5.1f%% redrawn\n", name.c_str(), i, render.ms.back(),
                            100 * redrawn / (eng::kScreenWidth * eng::kScreenHeight));
                if (const char* shots = std::getenv("BM_TOUR_SHOTS"))
                    rt.renderer().writePng(std::filesystem::path(shots) /
                                           ("q" + std::to_string(quality) + "_" + name + "_" + std::to_string(i) + ".png"));
            }
        }
        auto [rss, peak] = residentMb();
        std::printf("q%d %-12s logic %5.2f %5.2f %5.2f  render %5.2f %5.2f %5.2f  cache %6.1f MiB  rss %6.1f MB\n",
                    quality, name.c_str(), logic.at(0.5), logic.at(0.99), logic.max(), render.at(0.5),
                    render.at(0.99), render.max(), double(rt.renderer().cacheBytes()) / (1 << 20), rss);
        worstRenderP99 = std::max(worstRenderP99, render.at(0.99));
        worstRenderMax = std::max(worstRenderMax, render.max());
        (void)peak;
    }

    void tap(const std::string& path) { bench_support::tap(rt, main, path); }
};

void BM_Tour(benchmark::State& state) {
    const int quality = static_cast<int>(state.range(0));
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "bm_bench_tour";
    double p99 = 0, worst = 0, peak = 0;
    for (auto _ : state) {
        eng::Runtime rt(bench_support::freshConfig(dataDir, eng::makeSilentBackend()));
        std::printf("q%d before loading: rss %.1f MB\n", quality, residentMb().first);
        eng::loadRuntimeAssets(rt, eng::defaultAssetDirs(), /*strict=*/false);
        std::printf("q%d art and sounds loaded: rss %.1f MB\n", quality, residentMb().first);
        if (const char* mb = std::getenv("BM_CACHE_MB")) rt.renderer().setCacheLimit(size_t(std::atof(mb) * (1 << 20)));
        // BM_RENDER_WORKERS=<n>: the threads that make a frame's missing rasters (0: the game thread alone).
        if (const char* w = std::getenv("BM_RENDER_WORKERS")) rt.renderer().setWorkers(std::atoi(w));
        rt.renderer().setFrameBudget(eng::kWindowRasterBudgetMs);  // as the window does
        rt.renderer().setFontDir(rt.assets.fontDir);
        rt.renderer().setQuality(static_cast<eng::RenderQuality>(quality));
        auto game = makeGame();
        eng::Clip& main = bench_support::launchAtQuality(rt, *game, quality);
        Tour tour{rt, main, quality};
        tour.screen("title", 90);
        tour.tap("title/play_button");
        tour.screen("story", 240);
        tour.tap("playableStory/skip");
        tour.screen("hub", 90);
        for (const char* label : {"need_1", "dressup", "deco", "need_3", "need_2", "need_4", "need_5", "album", "map",
                                  "minigames", "load"}) {
            game->gotoLabel(label);
            tour.screen(label, 90);
        }
        p99 = tour.worstRenderP99;
        worst = tour.worstRenderMax;
        peak = residentMb().second;
        std::printf("q%d peak resident %.1f MB\n", quality, peak);
        game->shutdown();
    }
    std::filesystem::remove_all(dataDir);
    state.counters["worst_render_p99_ms"] = p99;
    state.counters["worst_render_max_ms"] = worst;
    state.counters["peak_rss_mb"] = peak;
}
BENCHMARK(BM_Tour)->DenseRange(1, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The opening story's cover turn alone, again and again: the cover turns
// away over its frames 2 to 18 above the first page, each frame rendered at
// quality 1, 2 or 3. Reports the render p50 / p99 / max of the turn's frames
// after the first turn (whose first frame flattens the cover); the tour
// shows that first one.
void BM_StoryTurn(benchmark::State& state) {
    const int quality = static_cast<int>(state.range(0));
    eng::log::setMinLevel(eng::log::Level::Error);  // the art alone is loaded: no sound to find
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "bm_bench_turn";
    eng::Runtime rt(bench_support::freshConfig(dataDir, eng::makeSilentBackend()));
    rt.assets = bench_support::gameLibrary();
    rt.renderer().setFontDir(rt.assets.fontDir);
    auto game = makeGame();
    eng::Clip& main = bench_support::launchAtQuality(rt, *game, quality);
    Tour tour{rt, main, quality};
    for (int i = 0; i < 90; ++i) rt.tick();  // as long as the tour stays on the title
    tour.tap("title/play_button");
    for (int i = 0; i < 10; ++i) {
        rt.tick();
        rt.renderer().renderFrame(rt.stage());
    }
    struct Launched {
        eng::Runtime* rt;
        eng::Clip* main;
    } g{&rt, &main};
    eng::Clip* cover = g.main->clip("playableStory/page_0");
    if (!cover) {
        state.SkipWithError("no story cover");
        game->shutdown();
        return;
    }
    // The game thread's processor time as well: on a loaded machine the wall
    // clock also counts the time others had the core.
    auto cpuNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return std::chrono::nanoseconds(int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec);
    };
    bench_support::Times cpu;
    auto turn = [&](bench_support::Times* render) {
        for (int f = 1; f <= 17; ++f) {
            cover->gotoAndStop(f);
            auto t0 = bench_support::Clock::now();
            auto c0 = cpuNow();
            g.rt->renderer().renderFrame(g.rt->stage());
            benchmark::DoNotOptimize(g.rt->renderer().framePixels());
            if (render && f > 1) {
                render->add(bench_support::Clock::now() - t0);
                cpu.ms.push_back(std::chrono::duration<double, std::milli>(cpuNow() - c0).count());
            }
            if (render && f > 1 && std::getenv("BM_TURN_TRACE")) {
                std::printf("  turn frame %2d render %6.2f ms\n", f, render->ms.back());
                // With BM_TOUR_SHOTS=<folder> as well, the turn's frames are written there as PNGs.
                if (const char* shots = std::getenv("BM_TOUR_SHOTS"))
                    g.rt->renderer().writePng(std::filesystem::path(shots) /
                                              ("q" + std::to_string(quality) + "_turn_" + std::to_string(f) + ".png"));
            }
        }
        cover->gotoAndStop(1);
        for (int i = 0; i < 6; ++i) g.rt->renderer().renderFrame(g.rt->stage());  // at rest again
    };
    turn(nullptr);
    bench_support::Times render;
    for (auto _ : state) turn(&render);
    render.report(state, "render");
    cpu.report(state, "cpu");
    game->shutdown();
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_StoryTurn)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

}  // namespace
