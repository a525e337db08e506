// Cold start to the first title frame, in the process (median of 10): the
// art files read and indexed (as the game loads them: a symbol is parsed when
// first asked for), the sounds registered, the main timeline built (parsing
// what the title uses), the first frame drawn on a fresh renderer; with where
// the time goes and how many symbols the title needed parsed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/game.hpp"
#include "engine/assets.hpp"
#include "engine/behaviour.hpp"
#include "engine/clock.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"
#include "engine/scenario.hpp"
#include "engine/sound.hpp"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ColdStart(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "bm_bench_start";
    std::vector<double> total, art, sounds, launch, frame, parsed, symbols;
    for (auto _ : state) {
        for (int run = 0; run < 10; ++run) {
            std::filesystem::remove_all(dataDir);
            auto t0 = Clock::now();
            eng::RuntimeConfig config;
            config.dataDir = dataDir;
            config.sound = eng::makeSilentBackend();
            eng::Runtime rt(std::move(config));
            eng::AssetDirs dirs = eng::defaultAssetDirs();
            eng::AssetDirs artDirs = dirs;  // as the game loads: each symbol parsed when first asked for
            artDirs.sounds.clear();
            rt.assets.loadAllOnDemand(artDirs);
            const double waiting = double(rt.assets.waitingSymbols());
            auto t1 = Clock::now();
            rt.assets.loadSounds(dirs.sounds);
            rt.assets.fontDir = dirs.fonts;
            auto t2 = Clock::now();
            auto game = makeGame();
            game->registerClasses(rt.registry);
            game->launch(rt);
            rt.renderer().setFontDir(rt.assets.fontDir);
            auto t3 = Clock::now();
            rt.tick();
            rt.renderer().renderFrame(rt.stage());
            auto t4 = Clock::now();
            parsed.push_back(waiting - double(rt.assets.waitingSymbols()));
            symbols.push_back(waiting);
            game->shutdown();
            total.push_back(ms(t0, t4));
            art.push_back(ms(t0, t1));
            sounds.push_back(ms(t1, t2));
            launch.push_back(ms(t2, t3));
            frame.push_back(ms(t3, t4));
        }
    }
    std::filesystem::remove_all(dataDir);
    state.counters["start_ms"] = median(total);
    state.counters["art_ms"] = median(art);
    state.counters["sounds_ms"] = median(sounds);
    state.counters["launch_ms"] = median(launch);
    state.counters["first_frame_ms"] = median(frame);
    state.counters["symbols_parsed"] = median(parsed);  // of symbols_total, for the first title frame
    state.counters["symbols_total"] = median(symbols);
}
BENCHMARK(BM_ColdStart)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
