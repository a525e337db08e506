// Rendering a screen's worth of art: 300 varied shapes and 30 texts, with a
// cold cache (every shape and text rasterised) and warm (painted from cache),
// and the 800 x 750 stroke raster the hoof-scrubbing screen takes every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/behaviour.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"

namespace {

using namespace eng;

// A deterministic scatter of blobs, gradient panels and outlined stars.
std::shared_ptr<Node> makeScreen(int shapes, int texts) {
    auto stage = std::make_shared<Node>("stage");
    uint32_t seed = 12345;
    auto rnd = [&](double lo, double hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * double(seed >> 8) / double(1u << 24);
    };
    auto colour = [&] {
        return Color{uint8_t(rnd(0, 255)), uint8_t(rnd(0, 255)), uint8_t(rnd(0, 255)), 255};
    };
    for (int i = 0; i < shapes; ++i) {
        auto d = std::make_shared<Drawing>();
        VectorPath p;
        double r = rnd(15, 90);
        int kind = i % 3;
        if (kind == 0) {  // a rounded blob of quadratic curves
            int n = 6;
            for (int k = 0; k <= n; ++k) {
                double a = 2 * kPi * k / n, am = 2 * kPi * (k - 0.5) / n;
                Point end{r * std::cos(a), r * std::sin(a)};
                if (k == 0)
                    p.ops.push_back({PathOp::Kind::Move, {end}});
                else
                    p.ops.push_back({PathOp::Kind::Quad, {{1.3 * r * std::cos(am), 1.3 * r * std::sin(am)}, end}});
            }
            p.ops.push_back({PathOp::Kind::Close, {}});
            p.fill = Paint::solid(colour());
        } else if (kind == 1) {  // a panel with a soft gradient
            p.ops = {{PathOp::Kind::Move, {{-r, -r / 2}}}, {PathOp::Kind::Line, {{r, -r / 2}}},
                     {PathOp::Kind::Line, {{r, r / 2}}},   {PathOp::Kind::Line, {{-r, r / 2}}},
                     {PathOp::Kind::Close, {}}};
            p.fill.kind = Paint::Kind::Linear;
            p.fill.from = {0, -r / 2};
            p.fill.to = {0, r / 2};
            p.fill.stops = {{0, colour()}, {1, colour()}};
        } else {  // an outlined star
            for (int k = 0; k < 10; ++k) {
                double a = kPi * k / 5, rr = k % 2 ? r / 2 : r;
                p.ops.push_back({k ? PathOp::Kind::Line : PathOp::Kind::Move, {{rr * std::cos(a), rr * std::sin(a)}}});
            }
            p.ops.push_back({PathOp::Kind::Close, {}});
            p.fill.kind = Paint::Kind::Radial;
            p.fill.r1 = r;
            p.fill.stops = {{0, colour()}, {1, colour()}};
        }
        p.stroke = Paint::solid({40, 25, 20, 255});
        p.strokeWidth = 3;
        d->paths.push_back(std::move(p));
        auto n = std::make_shared<Node>();
        n->drawing = d;
        n->x = rnd(-73, 1353);
        n->y = rnd(0, 800);
        n->rotation = rnd(0, 360);
        double s = rnd(0.5, 1.5);
        n->scaleX = n->scaleY = s;
        stage->addChild(n);
    }
    for (int i = 0; i < texts; ++i) {
        auto t = std::make_shared<TextField>();
        t->text = "Coins " + std::to_string(i * 37 % 1000);
        t->format.size = rnd(18, 40);
        t->format.width = 220;
        t->format.height = 50;
        t->format.outline = Paint::solid({60, 30, 10, 255});
        t->format.outlineWidth = 2;
        t->x = rnd(-73, 1100);
        t->y = rnd(0, 750);
        stage->addChild(t);
    }
    return stage;
}

// Second argument: the worker threads that make the missing rasters (0: the
// game thread alone). The stage moves by a pixel each time, so that every
// frame is drawn.
void BM_FrameColdCache(benchmark::State& state) {
    auto stage = makeScreen(300, 30);
    Renderer r;
    r.setQuality(static_cast<RenderQuality>(state.range(0)));
    r.setWorkers(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        r.clearCache();
        stage->x = stage->x == 0 ? 1 : 0;
        r.renderFrame(*stage);
        benchmark::DoNotOptimize(r.framePixels());
    }
    state.counters["entries"] = double(r.cacheSize());
}
BENCHMARK(BM_FrameColdCache)->ArgsProduct({{1, 2, 3}, {0, 1, 3}})->Unit(benchmark::kMillisecond);

// Second argument: 0 nodes move by half pixels, 1 they also turn.
void BM_FrameWarmCache(benchmark::State& state) {
    auto stage = makeScreen(300, 30);
    Renderer r;
    r.setQuality(static_cast<RenderQuality>(state.range(0)));
    bool turning = state.range(1) != 0;
    if (!turning)
        for (const auto& n : stage->children()) n->rotation = 0;
    r.renderFrame(*stage);
    int frame = 0;
    for (auto _ : state) {
        // Moving and turning nodes reuses their rasters.
        for (const auto& n : stage->children()) {
            n->x += (frame % 2) ? 0.5 : -0.5;
            if (turning) n->rotation += 1;
        }
        ++frame;
        r.renderFrame(*stage);
        benchmark::DoNotOptimize(r.framePixels());
    }
    state.counters["entries"] = double(r.cacheSize());
}
BENCHMARK(BM_FrameWarmCache)->ArgsProduct({{1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

// One frame of scrubbing: a growing stroke of 110-wide segments rasterised
// at 800 x 750 over white.
void BM_StrokeRaster(benchmark::State& state) {
    Renderer r;
    auto stroke = std::make_shared<Node>();
    Graphics& g = stroke->vector();
    g.lineStyle(110, {200, 180, 150, 255});
    g.moveTo(100, 100);
    for (int i = 0; i < state.range(0); ++i) g.lineTo(100 + (i * 37) % 600, 100 + (i * 53) % 550);
    for (auto _ : state) {
        Raster ras = r.rasterize(*stroke, 800, 750);
        benchmark::DoNotOptimize(ras.rgb.data());
    }
}
BENCHMARK(BM_StrokeRaster)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

// A level of holders of 100 tiles each, 713 units apart, scrolled by a pixel
// a frame: 3 holders (300 tiles, about as many as the screen shows) against
// 200 (20,000 tiles, the same few on the screen). Each holder declares its
// box, as the level screen's still holders do, so an off-screen holder costs
// one test and the larger level stays near the cost of the smaller. Second
// argument 0: no declared boxes (every tile is walked).
void BM_LevelTiles(benchmark::State& state) {
    auto stage = std::make_shared<Node>("stage");
    auto level = std::make_shared<Node>("level");
    stage->addChild(level);
    auto tile = std::make_shared<Drawing>();
    VectorPath p;
    p.ops = {{PathOp::Kind::Move, {{0, 0}}}, {PathOp::Kind::Line, {{64, 0}}}, {PathOp::Kind::Line, {{64, 64}}},
             {PathOp::Kind::Line, {{0, 64}}}, {PathOp::Kind::Close, {}}};
    p.fill = Paint::solid({120, 170, 90, 255});
    p.stroke = Paint::solid({60, 40, 30, 255});
    p.strokeWidth = 3;
    tile->paths.push_back(p);
    tile->computeBounds();
    const int holders = static_cast<int>(state.range(0)), perHolder = 100;
    for (int h = 0; h < holders; ++h) {
        auto holder = std::make_shared<Node>();
        holder->x = h * 713.0;
        for (int t = 0; t < perHolder; ++t) {
            auto n = std::make_shared<Node>();
            n->drawing = tile;
            n->x = (t % 10) * 70.0;
            n->y = 40 + (t / 10) * 70.0;
            holder->addChild(n);
        }
        if (state.range(1)) holder->cullBounds = holder->bounds(holder.get());
        level->addChild(holder);
    }
    Renderer r;
    r.renderFrame(*stage);
    for (auto _ : state) {
        level->x -= 1;
        r.renderFrame(*stage);
        benchmark::DoNotOptimize(r.framePixels());
    }
    state.counters["tiles"] = double(holders * perHolder);
}
BENCHMARK(BM_LevelTiles)->ArgsProduct({{3, 200}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
