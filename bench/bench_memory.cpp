// Resident memory over a tour of every screen, as the window plays it: the
// sound goes to the mixer (on SDL's dummy audio driver unless one is set), so
// music and voices are held as they are in play. The process's resident
// memory is read after every frame; per screen it prints the highest reading
// and, at that frame, what the parts hold: the art library as it loaded (its
// texts and index; symbols parsed later on count in the rest), the sound
// output's samples, the raster cache, and the rest; and the time to enter the
// screen, its first frame included, with the symbols parsed so far. Then the
// peak over the whole tour. Nothing fails: the figures are for reading.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_support.hpp"
#include "core/game.hpp"
#include "engine/behaviour.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"
#include "engine/scenario.hpp"
#include "engine/sound.hpp"

namespace {

constexpr double kMiB = 1 << 20;

// The process's resident memory in MiB.
double residentMiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

double heapMiB() { return double(mallinfo2().uordblks) / kMiB; }

struct MemoryTour {
    eng::Runtime& rt;
    eng::Node& main;
    double baseline, art;  // MiB resident before loading; heap MiB the art took as it loaded
    size_t symbols;        // symbols waiting to be parsed after loading
    double peak = 0;

    void frame(double& screenPeak, double& sound, double& rasters) {
        rt.tick();
        rt.renderer().renderFrame(rt.stage());
        double now = residentMiB();
        if (now > screenPeak) {
            screenPeak = now;
            sound = double(rt.sound().residentBytes()) / kMiB;
            rasters = double(rt.renderer().cacheBytes()) / kMiB;
        }
    }

    // `entryMs`: the time to enter the screen (its art parsed as it is made), first frame included.
    void screen(const std::string& name, int frames, double entryMs) {
        double screenPeak = 0, sound = 0, rasters = 0;
        auto t0 = std::chrono::steady_clock::now();
        frame(screenPeak, sound, rasters);
        entryMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        for (int i = 1; i < frames && rt.running(); ++i) frame(screenPeak, sound, rasters);
        std::printf("%-10s peak %6.1f MiB: art %5.1f  sound %5.1f  rasters %5.1f  rest %5.1f  | entry %6.1f ms, "
                    "symbols parsed %4zu of %zu\n",
                    name.c_str(), screenPeak, art, sound, rasters, screenPeak - baseline - art - sound - rasters,
                    entryMs, symbols - rt.assets.waitingSymbols(), symbols);
        peak = std::max(peak, screenPeak);
    }

    void tap(const std::string& path) { bench_support::tap(rt, main, path); }
};

void BM_MemoryTour(benchmark::State& state) {
    eng::log::setMinLevel(eng::log::Level::Error);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "bm_bench_memory";
    double peak = 0;
    for (auto _ : state) {
        eng::Runtime rt(bench_support::freshConfig(dataDir, eng::makeBestBackend()));
        malloc_trim(0);
        const double baseline = residentMiB(), heapBefore = heapMiB();
        // BM_MEMORY_EAGER=1 parses all the art before the tour, to compare.
        if (const char* eager = std::getenv("BM_MEMORY_EAGER"); eager && *eager == '1') {
            rt.assets.loadAll(eng::defaultAssetDirs(), /*strict=*/false);
            rt.sound().setKnownSounds(rt.assets.soundDurationsMs());
            rt.sound().setSoundFiles(rt.assets.soundFiles());
        } else {
            eng::loadRuntimeAssets(rt, eng::defaultAssetDirs(), /*strict=*/false);
        }
        const double art = heapMiB() - heapBefore;
        const size_t symbols = rt.assets.waitingSymbols();
        rt.renderer().setFontDir(rt.assets.fontDir);
        auto launched = std::chrono::steady_clock::now();
        auto game = makeGame();
        game->registerClasses(rt.registry);
        eng::Clip& main = game->launch(rt);
        const double launchMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count();
        MemoryTour tour{rt, main, baseline, art, symbols};
        std::printf("before loading %.1f MiB resident\n", baseline);
        auto timed = [](auto&& enter) {
            auto t0 = std::chrono::steady_clock::now();
            enter();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
        tour.screen("title", 90, launchMs);
        tour.screen("story", 240, timed([&] { tour.tap("title/play_button"); }));
        tour.screen("hub", 90, timed([&] { tour.tap("playableStory/skip"); }));
        for (const char* label : {"need_1", "dressup", "deco", "need_3", "need_2", "need_4", "need_5", "album", "map",
                                  "minigames", "load"})
            tour.screen(label, 90, timed([&] { game->gotoLabel(label); }));
        peak = tour.peak;
        std::printf("peak resident %.1f MiB (%.1f MB)\n", peak, peak * kMiB / 1e6);
        game->shutdown();
    }
    std::filesystem::remove_all(dataDir);
    state.counters["peak_rss_mib"] = peak;
}
BENCHMARK(BM_MemoryTour)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
