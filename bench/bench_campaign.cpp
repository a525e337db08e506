// The heaviest shipped level, played by its own route: the frame cost of the
// engine step and the render at quality 1 (p50, p99, max), frame by frame
// from the start panel to the win. "Heaviest" is the map side with the most
// objects (blocks, coins, enemies, scenery...) over both difficulties.
//
//     taskset -c 0 build/release/bm_bench --benchmark_filter=Campaign
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "adventure/platform.hpp"
#include "bench_support.hpp"
#include "core/data.hpp"

namespace fs = std::filesystem;
using namespace bench_support;

namespace {

// Counts objects recursively. An object group gives its size whatever its name, a group gives the
// sum of its children if its name ends in `side`, and other layer types give 0.
int objectCount(const nlohmann::json& layer, const std::string& side) {
    int n = 0;
    if (layer.value("type", "") == "objectgroup") return static_cast<int>(layer.value("objects", nlohmann::json::array()).size());
    if (layer.value("type", "") != "group") return 0;
    const std::string name = layer.value("name", "");
    // The length test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the suffix.
    if (name.size() < side.size() || name.compare(name.size() - side.size(), side.size(), side) != 0) return 0;
    // The side is settled by the outer group, so the empty suffix lets nested groups through under
    // any name.
    for (const auto& l : layer["layers"]) n += objectCount(l, "");
    return n;
}

struct Heaviest {
    int level = 0, difficulty = 0, objects = 0;
};

Heaviest heaviestLevel() {
    Heaviest best;
    for (int level = 1; level <= 98; ++level) {
        std::ifstream in(Platform::shippedLevelDir() / level::levelFileName(level));
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        // With exceptions off, a missing or malformed map parses to a discarded value, which is no
        // object, so gaps in the numbering are passed over.
        if (!doc.is_object()) continue;
        for (int d = 0; d < 2; ++d) {
            int n = 0;
            // Only top-level groups are passed on, since an object group there has no side check
            // and would count for both difficulties. Groups sharing a suffix add up: "Over99-1"
            // and "Under99-1" both go to difficulty 1.
            for (const auto& layer : doc.value("layers", nlohmann::json::array()))
                if (layer.value("type", "") == "group") n += objectCount(layer, "-" + std::to_string(d));
            // Strictly greater, so a tie keeps the lower level, and difficulty 0 before 1. If
            // nothing is counted, level stays 0, which the caller takes as no result.
            if (n > best.objects) best = {level, d, n};
        }
    }
    return best;
}

}  // namespace

static void BM_CampaignHeaviestLevel(benchmark::State& state) {
    const Heaviest heavy = heaviestLevel();
    char tag[16];
    // Level 7 at difficulty 1 gives "007-1", hence route_007-1.scn.
    std::snprintf(tag, sizeof tag, "%03d-%d", heavy.level, heavy.difficulty);
    const fs::path route = fs::path(BM_SOURCE_DIR) / "tests" / "levels" / ("route_" + std::string(tag) + ".scn");
    std::ifstream in(route);
    if (!heavy.level || !in) {
        state.SkipWithError("no heaviest level or no route for it");
        return;
    }
    Times logic, render;
    bool won = false;
    for (auto _ : state) {
        LaunchedGame g("bm_bench_campaign", eng::RenderQuality::Low);
        Data::currentLevel = heavy.level;
        Data::currentDifficulty = heavy.difficulty;
        Data::currentZone = Data::zoneOfLevel(heavy.level);
        g.game->gotoLabel("platformer");
        // The route's own inputs: waits, taps, frames and keys; its checks are
        // the route test's business, not this benchmark's.
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string command;
            words >> command;
            if (command == "wait") {
                double secs = 0;
                words >> secs;
                // Seconds become frames at 30 a second, rounded down: 0.5 gives 15, 0.05 gives 1.
                for (int f = 0; f < static_cast<int>(secs * 30); ++f) timedFrame(*g.rt, logic, render);
            } else if (command == "frames") {
                int n = 0;
                words >> n;
                for (int f = 0; f < n; ++f) timedFrame(*g.rt, logic, render);
            } else if (command == "tap") {
                std::string path;
                words >> path;
                g.tap(path);
            } else if (command == "key") {
                std::string how;
                int code = 0;
                words >> how >> code;
                // No frame is run here, so a key stays down through the following waits and frames
                // until its own release line.
                if (how == "down") g.rt->stage().keyDown(code);
                else g.rt->stage().keyUp(code);
            }
        }
        // Read once the route is used up. A route that falls short still reports its times, with
        // won at 0.
        if (eng::Node* win = g.main->find("platform/winScreen")) won = win->visible;
    }
    logic.report(state, "step");
    render.report(state, "render_q1");
    state.counters["level"] = heavy.level;
    state.counters["difficulty"] = heavy.difficulty;
    state.counters["objects"] = heavy.objects;
    state.counters["frames"] = static_cast<double>(render.ms.size());
    state.counters["won"] = won ? 1 : 0;
}
// One iteration, because the route stream is opened outside the loop and a single pass reads it to
// the end.
BENCHMARK(BM_CampaignHeaviestLevel)->Iterations(1)->Unit(benchmark::kMillisecond);
