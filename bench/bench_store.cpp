// A save-sized commit: 38 keys (numbers, lists of 101 ints, lists of ~40 ints)
// written in one transaction, as the game does after each change that must survive.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/log.hpp"
#include "engine/store.hpp"

namespace {

std::vector<std::pair<std::string, eng::Json>> saveShapedValues(int round) {
    std::vector<std::pair<std::string, eng::Json>> out;
    for (int i = 0; i < 24; ++i) out.emplace_back("number" + std::to_string(i), round * 31 + i + 0.5 * (i % 2));
    for (int i = 0; i < 7; ++i) {
        eng::Json list = eng::Json::array();
        for (int j = 0; j < 101; ++j) list.push_back((j + round + i) % 3);
        out.emplace_back("levels" + std::to_string(i), std::move(list));
    }
    for (int i = 0; i < 7; ++i) {
        eng::Json list = eng::Json::array();
        for (int j = 0; j < 40; ++j) list.push_back((j * 7 + round + i) % 2);
        out.emplace_back("items" + std::to_string(i), std::move(list));
    }
    return out;
}

void BM_StoreCommit38Keys(benchmark::State& state) {
    eng::log::setMinLevel(eng::log::Level::Warn);
    auto dir = std::filesystem::temp_directory_path() / ("bm_bench_store_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    {
        eng::Store store(dir, "Save");
        // Two alternating saves, so every commit really changes every value.
        const auto a = saveShapedValues(1), b = saveShapedValues(2);
        bool flip = false;
        for (auto _ : state) {
            for (const auto& [k, v] : flip ? a : b) store.set(k, v);
            flip = !flip;
            if (!store.commit()) state.SkipWithError("commit failed");
        }
        state.SetItemsProcessed(state.iterations() * 38);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreCommit38Keys)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
