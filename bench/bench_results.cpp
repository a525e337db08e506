// Enemies, moving blocks and the level's results:
// - physics and collisions per frame on a stress layout: 40 awake enemies and
//   20 moving blocks on screen around the running horse (p50, p99, max; one
//   core);
// - the frame in which the win screen opens: prepare, start (records, unlocks
//   and the save) and the save alone;
// - win-screen frames during the star fill (step and render) at qualities 1 to 3.
//
//     build/release/bm_bench --benchmark_filter=Results
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adventure/level_map.hpp"
#include "adventure/level_rules.hpp"
#include "adventure/platform.hpp"
#include "core/data.hpp"
#include "core/game.hpp"
#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"
#include "engine/scenario.hpp"
#include "engine/sound.hpp"
#include "engine/stage.hpp"

using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes the samples by value because it sorts them. The index is q times the count, rounded down:
// 3000 samples give 1500 and 2970, while 3 samples give 1 and 2, so there p99 equals the maximum.
// An empty series adds no counters.
void percentiles(benchmark::State& state, const std::string& name, std::vector<double> v) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    auto at = [&v](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))]; };
    state.counters[name + "_p50_ms"] = at(0.5);
    state.counters[name + "_p99_ms"] = at(0.99);
    state.counters[name + "_max_ms"] = v.back();
}

// Leaving out the width makes the object a point, as the enemies below are; blocks pass a size.
level::MapObject object(const std::string& name, const std::string& cls, double x, double y, double w = 0,
                        double h = 0) {
    level::MapObject o;
    o.name = name;
    o.cls = cls;
    o.x = x;
    o.y = y;
    o.w = w;
    o.h = h;
    o.point = w == 0;
    return o;
}

// Ground, 20 moving blocks and 40 enemies of every class, all on screen.
level::MapSide stressLayout() {
    level::MapSide side;
    level::MapHolder blocks;
    blocks.kind = level::HolderKind::Block;
    blocks.number = 1;
    // Reaches 20,000 units either way from x = 0 with its top at y = 518, so there is floor under
    // the run in both directions.
    blocks.objects.push_back(object("ground", "Block", -20000, 518, 40000, 300));
    // Names, heights and classes cycle at different rates to vary the blocks: i = 5 gives
    // "moving_4_170", a MovingBlockV at x = 300, y = 280.
    for (int i = 0; i < 20; ++i)
        blocks.objects.push_back(object("moving_" + std::to_string(3 + i % 4) + "_" + std::to_string(120 + 10 * i),
                                        i % 2 ? "MovingBlockV" : "MovingBlockH", 60 * i, 200 + (i % 3) * 40, 100, 30));
    // The slot is picked by the kind's number, so the index here and the holder's own kind must
    // agree.
    side.holders[static_cast<int>(level::HolderKind::Block)].push_back(blocks);
    // The i % 11 below relies on there being 11 names here. Forty enemies use the first seven
    // classes four times and the other four three times.
    const char* classes[] = {"Cioara", "EnemyMole", "Wasp", "cerb_1", "waspnest", "Group7",
                             "Scorpion", "Vultur", "snake2", "spider1", "spider2"};
    level::MapHolder specials;
    specials.kind = level::HolderKind::Special;
    specials.number = 1;
    // For example, i = 7 gives "enemy_dist140_sp3_del10", a Vultur at x = 210, y = 450.
    for (int i = 0; i < 40; ++i)
        specials.objects.push_back(object("enemy_dist" + std::to_string(100 + 20 * (i % 5)) + "_sp" +
                                              std::to_string(2 + i % 6) + "_del" + std::to_string(i % 3 * 10),
                                          classes[i % 11], 30 * i, 300 + (i % 4) * 50));
    side.holders[static_cast<int>(level::HolderKind::Special)].push_back(specials);
    return side;
}

}  // namespace

// Drives a LevelRun directly, with no runtime, screen or rendering, so the figures hold only the
// level's own logic.
static void BM_ResultsStressPhysics(benchmark::State& state) {
    eng::log::setMinLevel(eng::log::Level::Error);
    const level::MapSide side = stressLayout();
    level::RunEvents quiet;
    std::vector<double> frameMs;
    int awake = 0;
    for (auto _ : state) {
        level::LevelRun run(side, level::ArtBoxes::defaults(), level::HorseBoxes{}, quiet);
        run.invincibility = 1 << 30;  // the horse runs through them all, unhurt
        run.pressRight();
        for (int f = 0; f < 3000; ++f) {
            // Each jump is held for three frames and repeated every 25, which keeps the horse both
            // landing and airborne among the blocks and enemies.
            if (f % 25 == 0) run.pressJump();
            if (f % 25 == 3) run.releaseJump();
            // Back and forth so the things stay on screen.
            if (f % 200 == 0) run.releaseLeft(), run.pressRight();
            // Right is held for frames 0 to 99 of each 200 and left for 100 to 199. The old
            // direction is released before the new one is pressed, so the two are not held
            // together.
            if (f % 200 == 100) run.releaseRight(), run.pressLeft();
            // The clock starts after the key changes, so a sample covers only moving the things
            // and the game loop.
            const auto t0 = Clock::now();
            run.moveThings();
            run.gameLoop();
            frameMs.push_back(ms(Clock::now() - t0));
        }
        // Counted after the last frame and reset for each run, so the counter describes how the
        // run ended, not an average over its frames.
        awake = 0;
        for (const auto& h : run.of(level::HolderKind::Special))
            for (const auto& t : h.things) awake += t.patrol.moving;
    }
    percentiles(state, "frame", frameMs);
    state.counters["awake_enemies"] = awake;
}
// One iteration is enough, as the percentiles come from its 3000 frames.
BENCHMARK(BM_ResultsStressPhysics)->Iterations(1)->Unit(benchmark::kMillisecond);

// The win screen of level 1, opened at once on a fresh run, then its star
// fill (about 12 s) stepped and drawn at one quality per iteration.
static void BM_ResultsWinScreen(benchmark::State& state) {
    eng::log::setMinLevel(eng::log::Level::Error);
    const auto quality = static_cast<eng::RenderQuality>(state.range(0));
    // One folder serves all the iterations and is removed only after the loop.
    const auto dataDir = eng::makeTempDataDir("bench-results");
    std::vector<double> prepare, start, save, step, render;
    for (auto _ : state) {
        // The game is rebuilt for each iteration because a run opens its win screen once. With
        // three iterations, prepare, start and save have three samples each, so their p99 is
        // simply the slowest.
        eng::RuntimeConfig config;
        config.dataDir = dataDir;
        config.sound = eng::makeSilentBackend();
        auto rt = std::make_unique<eng::Runtime>(std::move(config));
        auto hooks = makeGame();
        eng::loadRuntimeAssets(*rt, eng::defaultAssetDirs(), /*strict=*/false);
        rt->renderer().setFontDir(rt->assets.fontDir);
        hooks->registerClasses(rt->registry);
        hooks->launch(*rt);
        rt->step();
        // The level is chosen before the jump to "platformer", so that the screen comes up with
        // these values already in place.
        Data::currentLevel = 1;
        Data::currentDifficulty = 0;
        Data::currentZone = 1;
        hooks->gotoLabel("platformer");
        rt->step();
        auto* node = rt->stage().find("**/platform");
        Platform* screen = node ? node->behaviourAs<Platform>() : nullptr;
        // SkipWithError only marks the benchmark as failed; the break is what leaves the loop. The
        // null test comes first because run() is called through the pointer.
        if (!screen || !screen->run()) {
            state.SkipWithError("the level did not start");
            break;
        }
        screen->startTimer();
        // Marks the level as won without playing it, so the results can open straight away.
        screen->run()->finished = true;
        if (eng::Node* win = node->find("winScreen")) win->visible = true;
        auto t0 = Clock::now();
        screen->initWinScreen();
        auto t1 = Clock::now();
        screen->beginWinScreen();
        auto t2 = Clock::now();
        // A second save, timed alone, shows how much of start_with_save goes into writing.
        Data::setSharedObject();
        auto t3 = Clock::now();
        prepare.push_back(ms(t1 - t0));
        start.push_back(ms(t2 - t1));
        save.push_back(ms(t3 - t2));
        // Set after the three timings above, so quality bears only on the frames that follow.
        rt->renderer().setQuality(quality);
        // 12 seconds at 30 frames a second is 360 frames, or 1080 samples of step and of render
        // over the three iterations.
        for (int f = 0; f < 12 * 30; ++f) {
            const auto s0 = Clock::now();
            rt->step();
            const auto s1 = Clock::now();
            rt->renderer().renderFrame(rt->stage());
            step.push_back(ms(s1 - s0));
            render.push_back(ms(Clock::now() - s1));
        }
        hooks->shutdown();
    }
    std::error_code ec;
    // With the error code, a failed removal is ignored instead of throwing and losing the figures.
    std::filesystem::remove_all(dataDir, ec);
    percentiles(state, "prepare", prepare);
    percentiles(state, "start_with_save", start);
    percentiles(state, "save", save);
    percentiles(state, "fill_step", step);
    percentiles(state, "fill_render", render);
}
BENCHMARK(BM_ResultsWinScreen)->Arg(1)->Arg(2)->Arg(3)->Iterations(3)->Unit(benchmark::kMillisecond);
