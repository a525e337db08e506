// Whole-process CPU of the game idling at the hub in a window, at render
// quality 1 and 3: the hub is reached headless (title, story skipped), then
// the window runs for 15 seconds. Needs a display; on a machine without one
// run it under a virtual one:
//   xvfb-run -s "-screen 0 1600x900x24" build/release/bm_bench --benchmark_filter=IdleHub
// The log says which way the frame reaches the screen.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.hpp"
#include "core/game.hpp"
#include "engine/app.hpp"
#include "engine/behaviour.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/scenario.hpp"
#include "engine/scheduler.hpp"
#include "engine/sound.hpp"

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_IdleHubWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    const int quality = static_cast<int>(state.range(0));
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "bm_bench_window";
    constexpr double kSeconds = 15;
    double share = 0;
    for (auto _ : state) {
        eng::Runtime rt(bench_support::freshConfig(dataDir, eng::makeSilentBackend(), /*realClock=*/true));
        eng::loadRuntimeAssets(rt, eng::defaultAssetDirs(), /*strict=*/false);
        rt.renderer().setFontDir(rt.assets.fontDir);
        auto game = makeGame();
        eng::Clip& main = bench_support::launchAtQuality(rt, *game, quality);
        for (int i = 0; i < 90; ++i) rt.tick();
        bench_support::tap(rt, main, "title/play_button");
        for (int i = 0; i < 3; ++i) rt.tick();
        bench_support::tap(rt, main, "playableStory/skip");
        for (int i = 0; i < 90; ++i) rt.tick();
        eng::Connection stop = rt.scheduler.delayedCall(kSeconds, [&rt] { rt.quit(); });
        double cpu0 = cpuSeconds();
        auto wall0 = std::chrono::steady_clock::now();
        eng::runWindow(rt, {});
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        share = (cpuSeconds() - cpu0) / wall;
        game->shutdown();
    }
    std::filesystem::remove_all(dataDir);
    state.counters["cpu_share_of_a_core"] = share;
}
BENCHMARK(BM_IdleHubWindow)->Arg(1)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
