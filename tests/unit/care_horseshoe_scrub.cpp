// The stroke work of the scrubbing steps: the kept layer, drawn one segment
// at a time, and the grid of uncovered target pixels must give what
// re-rendering the whole stroke shape and testing every pixel gives, to
// within 0.1% of the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <memory>
#include <random>
#include <vector>

#include "care/scrub.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"

namespace {

using scrub::kHeight;
using scrub::kWidth;

// Targets: every pixel inside an ellipse covering most of the raster, with a
// hole, like a hoof's dirt patch.
std::vector<uint32_t> ellipseTargets() {
    std::vector<uint32_t> out;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double dx = (x - 400) / 330.0, dy = (y - 380) / 300.0;
            double hx = (x - 430) / 60.0, hy = (y - 420) / 50.0;
            if (dx * dx + dy * dy <= 1 && hx * hx + hy * hy > 1) out.push_back(static_cast<uint32_t>(y * kWidth + x));
        }
    return out;
}

struct Strokes {
    eng::Node layer{"draw_holder"};
    eng::Graphics* shape = nullptr;
    Strokes(eng::Color c) {
        auto s = std::make_shared<eng::Node>("stroke");
        shape = &s->vector();
        shape->lineStyle(scrub::kLineWidth, c);
        layer.addChild(s);
    }
    void add(eng::Point a, eng::Point b) {
        shape->moveTo(a.x, a.y);
        shape->lineTo(b.x, b.y);
    }
};

// How many pixels lie in one set only, with the first few and what the kept
// layer holds there, for the failure message.
size_t differing(const std::vector<uint32_t>& kept, const std::vector<uint32_t>& full,
                 const scrub::ScrubLayer& layer, std::string& out) {
    std::vector<uint32_t> diff;
    std::set_symmetric_difference(kept.begin(), kept.end(), full.begin(), full.end(), std::back_inserter(diff));
    out.clear();
    for (size_t i = 0; i < diff.size() && i < 8; ++i) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "(%u, %u) %s, layer %08x; ", diff[i] % kWidth, diff[i] / kWidth,
                      std::binary_search(kept.begin(), kept.end(), diff[i]) ? "kept only" : "full only",
                      layer.pixels()[diff[i]]);
        out += buf;
    }
    return diff.size();
}

struct QualityCase {
    eng::RenderQuality quality;
    eng::Color colour;
};

class ScrubEquality : public ::testing::TestWithParam<QualityCase> {};

// Random pointer walks (fractional positions, short and long moves, pauses,
// jumps off the raster and back, dots) with the full way run beside the
// incremental one.
TEST_P(ScrubEquality, UncoveredSetMatchesFullRenderWithinATenthOfAPercent) {
    const QualityCase& qc = GetParam();
    eng::Renderer renderer;
    renderer.setQuality(qc.quality);
    std::vector<uint32_t> targets = ellipseTargets();
    scrub::ScrubLayer layer;
    layer.reset(targets, qc.colour, qc.quality);
    Strokes strokes(qc.colour);
    std::vector<uint32_t> full = targets;

    std::mt19937 gen(7 + static_cast<int>(qc.quality));
    std::uniform_real_distribution<double> step(-38, 38), small(-6, 6), anywhere(-100, 900);
    const size_t tolerance = targets.size() / 1000;
    eng::Point p{200.25, 300.5};
    size_t droppedTotal = 0;
    for (int i = 1; i <= 400; ++i) {
        eng::Point q = p;
        if (i % 97 == 0) q = {anywhere(gen), anywhere(gen)};                     // a new stroke elsewhere
        else if (i % 3 == 0) q = {p.x + small(gen), p.y + small(gen)};          // a slow finger
        else if (i % 11 != 0) q = {p.x + step(gen), p.y + step(gen)};           // else the pointer rests (a dot)
        q = {std::clamp(q.x, -100.0, 900.0), std::clamp(q.y, -100.0, 850.0)};
        droppedTotal += layer.addSegment(p, q);
        strokes.add(p, q);
        p = q;
        if (i % 40 == 0) {
            scrub::dropCoveredFull(renderer, strokes.layer, qc.colour, full);
            std::string first;
            size_t n = differing(layer.uncoveredPixels(), full, layer, first);
            ASSERT_LE(n, tolerance) << "after " << i << " segments: " << first;
        }
    }
    EXPECT_LE(std::max(layer.remaining(), full.size()) - std::min(layer.remaining(), full.size()), tolerance);
    EXPECT_EQ(droppedTotal, targets.size() - layer.remaining());
    EXPECT_GT(droppedTotal, 10000u);  // the walk really covered something
}

INSTANTIATE_TEST_SUITE_P(Qualities, ScrubEquality,
                         ::testing::Values(QualityCase{eng::RenderQuality::High, {138, 96, 64, 255}},
                                           QualityCase{eng::RenderQuality::Medium, {90, 160, 210, 255}},
                                           QualityCase{eng::RenderQuality::Low, {240, 230, 220, 255}}));

TEST(Scrub, StrokeOutsideTheTargetCoversNothing) {
    scrub::ScrubLayer layer;
    std::vector<uint32_t> targets;
    for (int y = 500; y < 600; ++y)
        for (int x = 500; x < 600; ++x) targets.push_back(static_cast<uint32_t>(y * kWidth + x));
    layer.reset(targets, {120, 80, 60, 255});
    EXPECT_EQ(layer.addSegment({50, 50}, {300, 80}), 0u);
    EXPECT_EQ(layer.addSegment({300, 80}, {100, 300}), 0u);
    EXPECT_EQ(layer.addSegment({-400, 900}, {-300, 1200}), 0u);  // off the raster entirely
    EXPECT_EQ(layer.remaining(), 10000u);
    // A dot in the middle covers a disc of the target, and only pixels inside it.
    size_t dropped = layer.addSegment({550, 550}, {550, 550});
    EXPECT_GT(dropped, 8000u);
    EXPECT_TRUE(layer.uncovered(500, 500));   // a corner, 70 units from the dot's centre
    EXPECT_FALSE(layer.uncovered(550, 550));
}

TEST(Scrub, RebuildAfterQualityChangeMatchesFullRender) {
    eng::Color c{138, 96, 64, 255};
    std::vector<uint32_t> targets = ellipseTargets();
    scrub::ScrubLayer layer;
    layer.reset(targets, c, eng::RenderQuality::Low);
    Strokes strokes(c);
    std::vector<eng::Point> pts{{100, 200}, {180.5, 260.25}, {260, 240}, {330, 420}, {500.75, 430}};
    for (size_t i = 1; i < pts.size(); ++i) {
        layer.addSegment(pts[i - 1], pts[i]);
        strokes.add(pts[i - 1], pts[i]);
    }
    layer.rebuild(eng::RenderQuality::High);
    eng::Renderer renderer;  // High by default
    std::vector<uint32_t> full = targets;
    scrub::dropCoveredFull(renderer, strokes.layer, c, full);
    // What High covers is dropped too, and nothing Low covered comes back.
    std::vector<uint32_t> kept = layer.uncoveredPixels();
    for (uint32_t i : kept) EXPECT_TRUE(std::binary_search(full.begin(), full.end(), i));
    EXPECT_LE(kept.size(), full.size());
}

TEST(Scrub, TargetsColourAndAllowance) {
    eng::Raster mask;
    mask.width = 4;
    mask.height = 2;
    mask.rgb = {0xffffff, 0x000000, 0x010000, 0x000000, 0x000001, 0x000000, 0xff0000, 0x000100};
    EXPECT_EQ(scrub::targetPixels(mask), (std::vector<uint32_t>{1, 3, 5}));
    eng::Raster sample;
    sample.width = sample.height = 1;
    sample.rgb = {0x8a6040};
    EXPECT_EQ(scrub::topLeftColour(sample), (eng::Color{0x8a, 0x60, 0x40, 255}));
    struct {
        size_t count;
        double percent;
        size_t want;
    } cases[] = {{10000, 2, 200}, {10000, 8, 800}, {9999, 2, 199}, {49, 2, 0}, {600000, 8, 48000}, {1234, 0, 0}};
    for (auto& c : cases) EXPECT_EQ(scrub::allowance(c.count, c.percent), c.want) << c.count << " " << c.percent;
}

}  // namespace
