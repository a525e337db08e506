// Platform levels: loading the largest map (read, check, build the screen),
// start-up with 196 maps in the player's levels folder beside none, and the
// frame of the largest level at 30 fps on one core (the level's rules, the
// engine step with them, rendering at qualities 1 to 3: p50, p99, max), with
// the resident memory while it runs.
//
// The largest map is a prototype made here from level 3 repeated eight times
// (about 150,000 units long, every holder kind many times over).
//
//     build/release/bm_bench --benchmark_filter=Level
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "adventure/level_map.hpp"
#include "adventure/level_rules.hpp"
#include "adventure/platform.hpp"
#include "core/data.hpp"
#include "core/game.hpp"
#include "core/main_class.hpp"
#include "engine/assets.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"
#include "engine/scenario.hpp"
#include "engine/sound.hpp"
#include "engine/stage.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCopies = 8;

// How far the map's objects reach (group and layer offsets included), plus a
// margin: one copy's width, so the copies lie end to end.
double extentOf(const nlohmann::json& layer, double offset) {
    offset += layer.value("offsetx", 0.0);
    double right = 0;
    for (const auto& l : layer.value("layers", nlohmann::json::array())) right = std::max(right, extentOf(l, offset));
    for (const auto& o : layer.value("objects", nlohmann::json::array()))
        right = std::max(right, offset + o.value("x", 0.0) + o.value("width", 0.0));
    return right;
}

// Level 3 repeated: holders renumbered, one finish at the far end, checkpoints numbered on.
nlohmann::json prototypeLevel() {
    std::ifstream in(Platform::shippedLevelDir() / "level_003.tmj");
    nlohmann::json src = nlohmann::json::parse(in);
    nlohmann::json out = src;
    double copyWidth = 0;
    for (const auto& layer : src["layers"]) copyWidth = std::max(copyWidth, extentOf(layer, 0) + 400);
    for (auto& group : out["layers"]) {
        if (group["type"] != "group") continue;
        std::string name = group["name"];
        const bool under = name.rfind("Under", 0) == 0;
        group["name"] = (under ? "Under99-" : "Over99-") + name.substr(name.size() - 1);
        nlohmann::json layers = nlohmann::json::array();
        std::map<std::string, int> counts;
        for (const auto& layer : group["layers"]) {
            const std::string lname = layer["name"];
            counts[lname.substr(0, lname.rfind('_'))]++;
        }
        for (int copy = 0; copy < kCopies; ++copy) {
            for (const auto& layer : group["layers"]) {
                nlohmann::json l = layer;
                const std::string lname = layer["name"];
                const std::string kind = lname.substr(0, lname.rfind('_'));
                nlohmann::json objects = nlohmann::json::array();
                for (auto o : layer["objects"]) {
                    const std::string oname = o["name"];
                    if (oname == "finish" && copy != kCopies - 1) continue;
                    if (oname.rfind("checkpoint_", 0) == 0)
                        o["name"] = "checkpoint_" + std::to_string(std::stoi(oname.substr(11)) + 10 * copy);
                    if (oname == "wall" && o["x"].get<double>() < 1 && copy > 0) continue;
                    if (oname == "wall" && o["x"].get<double>() > 1 && copy < kCopies - 1) continue;
                    if (!under) o["x"] = o["x"].get<double>() + copy * copyWidth;
                    objects.push_back(o);
                }
                l["objects"] = objects;
                if (under) {
                    l["name"] = kind + "_" + std::to_string(std::stoi(lname.substr(lname.rfind('_') + 1)) + copy * counts[kind]);
                    l["offsetx"] = layer.value("offsetx", 0.0) + copy * copyWidth;
                    layers.push_back(l);
                } else if (copy == 0) {
                    layers.push_back(l);
                } else {
                    for (auto& o : objects) layers.back()["objects"].push_back(o);
                }
            }
        }
        group["layers"] = layers;
    }
    return out;
}

// A data folder with the prototype as level 99 (and `extraMaps` more maps).
struct DataDir {
    fs::path path;
    explicit DataDir(const std::string& name, int extraMaps = 0) {
        path = fs::temp_directory_path() / ("bm_bench_level_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path / "levels");
        std::ofstream(path / "levels" / "level_099.tmj") << prototypeLevel().dump();
        for (int i = 0; i < extraMaps; ++i)
            fs::copy_file(Platform::shippedLevelDir() / level::levelFileName(1 + i % 3),
                          path / "levels" / level::levelFileName(101 + i));
    }
    ~DataDir() { fs::remove_all(path); }
};

struct Game {
    std::unique_ptr<eng::Runtime> rt;
    std::unique_ptr<eng::GameHooks> hooks;
    explicit Game(const fs::path& dataDir) {
        eng::RuntimeConfig config;
        config.dataDir = dataDir;
        config.sound = eng::makeSilentBackend();
        rt = std::make_unique<eng::Runtime>(std::move(config));
        hooks = makeGame();
        eng::loadRuntimeAssets(*rt, eng::defaultAssetDirs(), /*strict=*/false);
        hooks->registerClasses(rt->registry);
        hooks->launch(*rt);
        rt->tick();
    }
    ~Game() { hooks->shutdown(); }
    void startLevel(int level) {
        Data::currentLevel = level;
        Data::currentDifficulty = 0;
        Data::currentZone = 1;
        hooks->gotoLabel("platformer");
    }
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void percentiles(benchmark::State& state, const std::string& name, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    auto at = [&v](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))]; };
    state.counters[name + "_p50_ms"] = at(0.5);
    state.counters[name + "_p99_ms"] = at(0.99);
    state.counters[name + "_max_ms"] = v.back();
}

double residentMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

}  // namespace

// Reading and checking the largest map.
static void BM_LevelReadAndCheck(benchmark::State& state) {
    DataDir dir("read");
    const fs::path file = dir.path / "levels" / "level_099.tmj";
    size_t objects = 0;
    for (auto _ : state) {
        std::vector<std::string> problems;
        auto map = level::loadLevelMap(file, problems);
        if (!map) state.SkipWithError(problems.empty() ? "refused" : problems[0].c_str());
        objects = 0;
        for (const auto& h : map->sides[0].holders)
            for (const auto& holder : h) objects += holder.objects.size();
        benchmark::DoNotOptimize(map);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(BM_LevelReadAndCheck)->Unit(benchmark::kMillisecond);

// The whole start of the largest level: read, check and build the screen.
static void BM_LevelLoadAndBuild(benchmark::State& state) {
    eng::log::setMinLevel(eng::log::Level::Error);
    DataDir dir("build");
    Game game(dir.path);
    for (auto _ : state) {
        game.hooks->gotoLabel("map");
        game.rt->tick();
        const auto t0 = Clock::now();
        game.startLevel(99);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_LevelLoadAndBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Start-up (assets, the hub, the first frame) with 196 maps in the levels folder, or none.
static void BM_LevelStartup(benchmark::State& state) {
    eng::log::setMinLevel(eng::log::Level::Error);
    DataDir dir("startup" + std::to_string(state.range(0)), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Game game(dir.path);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_LevelStartup)->Arg(0)->Arg(196)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Frames of the largest level with the horse running right (jumping now and
// then): the rules alone, the engine step (rules, clips, tweens), and the
// render at qualities 1 to 3.
static void BM_LevelFrame(benchmark::State& state) {
    eng::log::setMinLevel(eng::log::Level::Error);
    DataDir dir("frame");
    Game game(dir.path);
    game.startLevel(99);
    eng::Runtime& rt = *game.rt;
    rt.renderer().setFontDir(rt.assets.fontDir);
    auto* platform = rt.stage().find("**/platform");
    Platform* screen = platform ? platform->behaviourAs<Platform>() : nullptr;
    if (!screen || !screen->run()) {
        state.SkipWithError("the level did not start");
        return;
    }
    screen->startTimer();
    const int frames = static_cast<int>(state.range(0));
    std::vector<double> logic, step, render[3];
    double rss = 0;
    // The rules alone, on their own copy of the level.
    std::vector<std::string> problems;
    auto map = level::loadLevelMap(dir.path / "levels" / "level_099.tmj", problems);
    level::RunEvents quiet;
    for (auto _ : state) {
        level::LevelRun rules(map->sides[0], level::ArtBoxes::defaults(), level::HorseBoxes{}, quiet);
        rules.pressRight();
        for (int f = 0; f < frames; ++f) {
            if (f % 25 == 0) rules.pressJump();
            if (f % 25 == 3) rules.releaseJump();
            const auto t0 = Clock::now();
            rules.moveThings();
            rules.gameLoop();
            logic.push_back(ms(Clock::now() - t0));
        }
        // A third of the frames at each quality (a change of quality empties
        // the raster cache, so each third starts cold, as after the switch).
        rt.stage().keyDown(eng::keys::Right);
        for (int f = 0; f < frames; ++f) {
            const int q = f * 3 / frames;
            if (f == q * frames / 3) rt.renderer().setQuality(static_cast<eng::RenderQuality>(q + 1));
            if (f % 25 == 0) rt.stage().keyDown(eng::keys::Space);
            if (f % 25 == 3) rt.stage().keyUp(eng::keys::Space);
            if (f % 100 == 50) rt.stage().keyDown(eng::keys::E);
            if (f % 100 == 52) rt.stage().keyUp(eng::keys::E);
            const auto t0 = Clock::now();
            rt.step();
            step.push_back(ms(Clock::now() - t0));
            const auto t1 = Clock::now();
            rt.renderer().renderFrame(rt.stage());
            render[q].push_back(ms(Clock::now() - t1));
        }
        rss = residentMb();
    }
    percentiles(state, "logic", logic);
    percentiles(state, "step", step);
    for (int q = 0; q < 3; ++q) percentiles(state, "render_q" + std::to_string(q + 1), render[q]);
    state.counters["rss_mb"] = rss;
    state.counters["world_x"] = screen->run()->wx;
}
BENCHMARK(BM_LevelFrame)->Arg(900)->Iterations(1)->Unit(benchmark::kMillisecond);
