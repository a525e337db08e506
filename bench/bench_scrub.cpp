// The per-frame stroke work of the hoof-scrubbing steps at the start of a
// step: the kept layer with its pixel grid against re-rendering the whole
// 800 x 750 layer and testing every uncovered pixel. One run gives both and
// their ratio, on two target regions: an ellipse of 330 x 300 units around
// the hoof (about 311,000 pixels, more than any mask the game ships; the run
// fails if a shipped mask outgrows it) and the largest mask the game ships,
// read from the generated art.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "care/scrub.hpp"
#include "engine/assets.hpp"
#include "engine/behaviour.hpp"
#include "engine/clock.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"
#include "engine/runtime.hpp"
#include "engine/sound.hpp"

namespace {

constexpr eng::Color kColour{138, 96, 64, 255};
constexpr int kFrames = 30;  // one second of scrubbing from the step's start

std::vector<uint32_t> bigTarget() {
    std::vector<uint32_t> out;
    for (int y = 0; y < scrub::kHeight; ++y)
        for (int x = 0; x < scrub::kWidth; ++x) {
            double dx = (x - 400) / 330.0, dy = (y - 380) / 300.0;
            if (dx * dx + dy * dy <= 1) out.push_back(static_cast<uint32_t>(y * scrub::kWidth + x));
        }
    return out;
}

// The target pixels of the largest mask of the horseshoe screen's art, as
// the screen finds them (the first child of "maskMc_N" rendered at its
// origin); empty when the generated art is missing.
const std::vector<uint32_t>& shippedTarget() {
    static const std::vector<uint32_t> largest = [] {
        std::vector<uint32_t> best;
        const std::filesystem::path art = std::filesystem::path(BM_ASSET_GEN) / "art-gen" / "horseshoe.json";
        if (!std::filesystem::exists(art)) return best;
        eng::RuntimeConfig config;
        config.clock = std::make_unique<eng::VirtualClock>(0.0);
        config.sound = eng::makeSilentBackend();
        config.dataDir = std::filesystem::temp_directory_path() / "bm_bench_scrub";
        eng::Runtime rt(std::move(config));
        rt.assets.loadArtFile(std::filesystem::path(BM_ASSET_SRC) / "art" / "palette.json");
        rt.assets.loadArtFile(art);
        rt.assets.validate();
        auto screen = rt.instantiate("HorseshoeScreen");
        eng::Clip* clip = screen ? screen->asClip() : nullptr;
        for (int step = 2; clip && step <= 4; ++step) {
            clip->gotoAndStop(step);
            eng::Node* mask = clip->child("maskMc_" + std::to_string(step));
            if (!mask || mask->numChildren() == 0) continue;
            std::vector<uint32_t> t =
                scrub::targetPixels(rt.renderer().rasterize(*mask->childAt(0), scrub::kWidth, scrub::kHeight));
            if (t.size() > best.size()) best = std::move(t);
        }
        std::filesystem::remove_all(std::filesystem::temp_directory_path() / "bm_bench_scrub");
        return best;
    }();
    return largest;
}

// A player's zigzag over the hoof, 30 units a frame.
eng::Point pointerAt(int frame) {
    double t = frame * 0.35;
    return {400 + 250 * std::sin(t), 200 + 9.0 * frame + 30 * std::cos(2 * t)};
}

struct FullWay {
    eng::Renderer renderer;
    eng::Node layer{"draw_holder"};
    eng::Graphics* shape = nullptr;
    std::vector<uint32_t> uncovered;
    void reset(const std::vector<uint32_t>& targets) {
        layer.removeFromParent();
        while (layer.numChildren()) layer.removeChild(layer.childAt(0));
        auto s = std::make_shared<eng::Node>("stroke");
        shape = &s->vector();
        shape->lineStyle(scrub::kLineWidth, kColour);
        layer.addChild(s);
        uncovered = targets;
    }
    void frame(eng::Point a, eng::Point b) {
        shape->moveTo(a.x, a.y);
        shape->lineTo(b.x, b.y);
        scrub::dropCoveredFull(renderer, layer, kColour, uncovered);
    }
};

// Mean milliseconds per frame of each way over the same strokes, and their
// ratio. Argument 0: the big ellipse; 1: the largest shipped mask.
void BM_ScrubFrame(benchmark::State& state) {
    const std::vector<uint32_t>& shipped = shippedTarget();
    if (shipped.empty()) {
        state.SkipWithError("the horseshoe art is missing: build the bm_assets target");
        return;
    }
    std::vector<uint32_t> targets = state.range(0) == 0 ? bigTarget() : shipped;
    if (targets.size() < shipped.size()) {
        state.SkipWithError("a shipped mask is larger than the benchmark's target");
        return;
    }
    scrub::ScrubLayer kept;
    FullWay full;
    double keptMs = 0, fullMs = 0;
    int64_t frames = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        kept.reset(targets, kColour);
        full.reset(targets);
        for (int f = 1; f <= kFrames; ++f) {
            eng::Point a = pointerAt(f - 1), b = pointerAt(f);
            auto t0 = Clock::now();
            kept.addSegment(a, b);
            auto t1 = Clock::now();
            full.frame(a, b);
            auto t2 = Clock::now();
            keptMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
            fullMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        }
        frames += kFrames;
        size_t a = kept.remaining(), b = full.uncovered.size();
        if (std::max(a, b) - std::min(a, b) > targets.size() / 1000) state.SkipWithError("the two ways disagree");
    }
    state.counters["targets"] = static_cast<double>(targets.size());
    state.counters["largest_shipped"] = static_cast<double>(shipped.size());
    state.counters["kept_ms_per_frame"] = keptMs / static_cast<double>(frames);
    state.counters["full_ms_per_frame"] = fullMs / static_cast<double>(frames);
    state.counters["full_over_kept"] = keptMs > 0 ? fullMs / keptMs : 0;
}
BENCHMARK(BM_ScrubFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The kept layer alone, one frame per iteration (the step restarts every 30 frames, untimed).
void BM_ScrubKeptFrame(benchmark::State& state) {
    std::vector<uint32_t> targets = bigTarget();
    scrub::ScrubLayer kept;
    int f = kFrames;
    for (auto _ : state) {
        if (f == kFrames) {
            state.PauseTiming();
            kept.reset(targets, kColour);
            f = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(kept.addSegment(pointerAt(f), pointerAt(f + 1)));
        ++f;
    }
}
BENCHMARK(BM_ScrubKeptFrame)->Unit(benchmark::kMicrosecond);

// The scrub curve: one frame of a scrub step once `range(0)` segments are
// drawn, as the screen spends it (add the segment, count what it covers, draw
// the frame with the stroke erasing the dirt), at `range(1)` quality, against
// re-stroking the whole layer (what displaying the stroke as a growing shape
// cost). Segments wander over the hoof in short moves, as a finger does.
void BM_ScrubCurve(benchmark::State& state) {
    const int drawn = static_cast<int>(state.range(0));
    const auto quality = static_cast<eng::RenderQuality>(state.range(1));
    std::vector<uint32_t> targets = bigTarget();
    eng::Renderer renderer;
    renderer.setQuality(quality);
    scrub::ScrubLayer kept;
    kept.reset(targets, kColour, quality);
    // The screen's arrangement: a dirt cover drawn as a layer, the stroke
    // layer erasing it.
    auto stage = std::make_shared<eng::Node>("stage");
    auto cover = std::make_shared<eng::Node>("cover");
    auto dirt = std::make_shared<eng::Drawing>();
    eng::VectorPath blob;
    blob.ops = {{eng::PathOp::Kind::Move, {{70, 80}}},
                {eng::PathOp::Kind::Cubic, {{400, -60}, {860, 200}, {730, 380}}},
                {eng::PathOp::Kind::Cubic, {{860, 600}, {400, 820}, {70, 680}}},
                {eng::PathOp::Kind::Close, {}}};
    blob.fill = eng::Paint::solid({120, 90, 60, 255});
    dirt->paths.push_back(blob);
    cover->drawing = dirt;
    cover->blend = eng::BlendMode::Layer;
    auto holder = std::make_shared<eng::Node>("draw_holder");
    holder->blend = eng::BlendMode::Erase;
    auto stroke = std::make_shared<eng::Node>("stroke");
    stroke->drawing = kept.drawing();
    holder->addChild(stroke);
    cover->addChild(holder);
    stage->addChild(cover);
    eng::Node fullLayer{"draw_holder"};
    auto fullStroke = std::make_shared<eng::Node>("stroke");
    eng::Graphics& shape = fullStroke->vector();
    shape.lineStyle(scrub::kLineWidth, kColour);
    fullLayer.addChild(fullStroke);

    uint32_t seed = 99;
    auto rnd = [&](double lo, double hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * double(seed >> 8) / double(1u << 24);
    };
    eng::Point p{400, 380};
    auto next = [&] {
        eng::Point q{std::clamp(p.x + rnd(-25, 25), 80.0, 720.0), std::clamp(p.y + rnd(-25, 25), 80.0, 680.0)};
        eng::Point a = p;
        p = q;
        return std::pair{a, q};
    };
    for (int i = 0; i < drawn; ++i) {
        auto [a, b] = next();
        kept.addSegment(a, b);
        shape.moveTo(a.x, a.y);
        shape.lineTo(b.x, b.y);
    }
    renderer.renderFrame(*stage);  // the cover's raster is made before timing
    using Clock = std::chrono::steady_clock;
    double keptMs = 0, fullMs = 0, segmentMs = 0;
    int64_t frames = 0;
    constexpr int64_t kFullSamples = 5;
    for (auto _ : state) {
        auto [a, b] = next();
        auto t0 = Clock::now();
        kept.addSegment(a, b);
        auto ts = Clock::now();
        renderer.renderFrame(*stage);
        auto t1 = Clock::now();
        keptMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        segmentMs += std::chrono::duration<double, std::milli>(ts - t0).count();
        if (frames < kFullSamples) {  // the full way takes long at many segments: a sample is enough
            shape.moveTo(a.x, a.y);
            shape.lineTo(b.x, b.y);
            auto t2 = Clock::now();
            benchmark::DoNotOptimize(renderer.rasterize(fullLayer, scrub::kWidth, scrub::kHeight));
            fullMs += std::chrono::duration<double, std::milli>(Clock::now() - t2).count();
        }
        ++frames;
    }
    double fullPer = fullMs / double(std::min<int64_t>(frames, kFullSamples));
    double keptPer = keptMs / double(frames);
    state.counters["segment_ms"] = segmentMs / double(frames);
    state.counters["kept_frame_ms"] = keptPer;
    state.counters["restroke_ms"] = fullPer;
    state.counters["restroke_over_kept"] = keptPer > 0 ? fullPer / keptPer : 0;
}
BENCHMARK(BM_ScrubCurve)
    ->ArgsProduct({{30, 1000, 5000, 20000}, {1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

}  // namespace
