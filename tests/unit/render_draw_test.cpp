// Renderer: what lands on which pixel of the frame, of rasters, and the cache.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>

#include "engine/behaviour.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render.hpp"

namespace {

using namespace eng;

constexpr Color kRed{255, 0, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kBlack{0, 0, 0, 255};

VectorPath rectPath(double x, double y, double w, double h, Paint fill) {
    VectorPath p;
    p.ops = {{PathOp::Kind::Move, {{x, y}}},
             {PathOp::Kind::Line, {{x + w, y}}},
             {PathOp::Kind::Line, {{x + w, y + h}}},
             {PathOp::Kind::Line, {{x, y + h}}},
             {PathOp::Kind::Close, {}}};
    p.fill = std::move(fill);
    return p;
}

VectorPath linePath(Point a, Point b, double width, Color c, bool roundCaps = true) {
    VectorPath p;
    p.ops = {{PathOp::Kind::Move, {a}}, {PathOp::Kind::Line, {b}}};
    p.stroke = Paint::solid(c);
    p.strokeWidth = width;
    p.roundCaps = roundCaps;
    return p;
}

// A linear gradient from `a` at `from` to `b` at `to`.
Paint linear(Point from, Point to, Color a, Color b) {
    Paint p;
    p.kind = Paint::Kind::Linear;
    p.from = from;
    p.to = to;
    p.stops = {{0, a}, {1, b}};
    return p;
}

std::shared_ptr<Node> shape(std::vector<VectorPath> paths, double x = 0, double y = 0, std::string name = {}) {
    auto n = std::make_shared<Node>(std::move(name));
    auto d = std::make_shared<Drawing>();
    d->paths = std::move(paths);
    n->drawing = d;
    n->x = x;
    n->y = y;
    return n;
}

std::shared_ptr<Node> box(double x, double y, double w, double h, Color c) {
    return shape({rectPath(0, 0, w, h, Paint::solid(c))}, x, y);
}

// A box with an outline of its own colour: a picture the cache keeps at every
// place (a lone solid fill off whole pixels is filled straight instead).
std::shared_ptr<Node> outlinedBox(double x, double y, double w, double h, Color c) {
    VectorPath p = rectPath(0, 0, w, h, Paint::solid(c));
    p.stroke = Paint::solid(c);
    p.strokeWidth = 1;
    return shape({p}, x, y);
}

struct Px {
    int a, r, g, b;
};

Px split(uint32_t v) { return {int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)}; }

class RenderTest : public ::testing::Test {
protected:
    Renderer r;
    std::shared_ptr<Node> stage = std::make_shared<Node>("stage");

    void render(uint32_t background = 0xff000000) { r.renderFrame(*stage, background); }
    // The frame's pixel under a stage point.
    Px at(double stageX, double stageY) const {
        int sx = int(stageX - kScreenLeft), sy = int(stageY);
        return split(r.framePixels()[sy * kScreenWidth + sx]);
    }
    bool isColour(double sx, double sy, Color c, int tol = 1) const {
        Px p = at(sx, sy);
        return std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol &&
               std::abs(p.a - c.a) <= tol;
    }
};

TEST_F(RenderTest, StagePointsLandOnTheScreenShiftedBy73) {
    stage->addChild(box(100, 50, 40, 20, kRed));
    stage->addChild(box(-73, 0, 5, 5, kBlue));      // the left edge of the visible stage
    stage->addChild(box(1348, 795, 5, 5, kWhite));  // the bottom-right corner
    render();
    EXPECT_TRUE(isColour(120, 60, kRed));
    EXPECT_TRUE(isColour(100.5, 50.5, kRed));   // top-left pixel inside
    EXPECT_TRUE(isColour(139.5, 69.5, kRed));   // bottom-right pixel inside
    EXPECT_TRUE(isColour(99.5, 60, kBlack));
    EXPECT_TRUE(isColour(140.5, 60, kBlack));
    EXPECT_TRUE(isColour(120, 70.5, kBlack));
    EXPECT_TRUE(isColour(-73, 0, kBlue));
    EXPECT_TRUE(isColour(1352, 799, kWhite));
    // The background colour is ARGB.
    render(0xff00ff00);
    EXPECT_TRUE(isColour(500, 500, {0, 255, 0, 255}));
}

TEST_F(RenderTest, StrokesHaveRoundOrButtCaps) {
    // Horizontal line of width 20 from x 20 to 80 at y 50; caps reach 10 beyond the ends.
    auto round = shape({linePath({20, 50}, {80, 50}, 20, kRed, true)});
    auto butt = shape({linePath({20, 50}, {80, 50}, 20, kRed, false)}, 0, 100);
    stage->addChild(round);
    stage->addChild(butt);
    render();
    EXPECT_TRUE(isColour(50, 45, kRed));
    EXPECT_TRUE(isColour(50, 58.5, kRed));
    EXPECT_TRUE(isColour(50, 61.5, kBlack));
    EXPECT_TRUE(isColour(13, 50, kRed));    // inside the round cap
    EXPECT_TRUE(isColour(11, 41, kBlack));  // the cap is round: the square's corner stays empty
    EXPECT_TRUE(isColour(87, 50, kRed));
    EXPECT_TRUE(isColour(13, 150, kBlack)); // butt caps end at the end points
    EXPECT_TRUE(isColour(22, 150, kRed));
}

TEST_F(RenderTest, EvenOddRuleLeavesAHole) {
    VectorPath ring = rectPath(0, 0, 100, 100, Paint::solid(kRed));
    VectorPath inner = rectPath(25, 25, 50, 50, {});
    ring.ops.insert(ring.ops.end(), inner.ops.begin(), inner.ops.end());
    VectorPath nonZero = ring;
    ring.evenOdd = true;
    stage->addChild(shape({ring}, 0, 0));
    stage->addChild(shape({nonZero}, 200, 0));
    render();
    EXPECT_TRUE(isColour(10, 10, kRed));
    EXPECT_TRUE(isColour(50, 50, kBlack));
    EXPECT_TRUE(isColour(250, 50, kRed));
}

TEST_F(RenderTest, GradientsBlendAcrossTheShape) {
    Paint lin = linear({0, 0}, {200, 0}, kRed, kBlue);
    Paint rad;
    rad.kind = Paint::Kind::Radial;
    rad.from = {50, 50};
    rad.r1 = 50;
    rad.stops = {{0, kWhite}, {1, kBlack}};
    stage->addChild(shape({rectPath(0, 0, 200, 20, lin)}, 0, 0));
    stage->addChild(shape({rectPath(0, 0, 100, 100, rad)}, 0, 100));
    render();
    Px left = at(1, 10), mid = at(100, 10), right = at(199, 10);
    EXPECT_GT(left.r, 245);
    EXPECT_LT(left.b, 10);
    EXPECT_NEAR(mid.r, 128, 4);
    EXPECT_NEAR(mid.b, 128, 4);
    EXPECT_GT(right.b, 245);
    EXPECT_LT(right.r, 10);
    Px centre = at(50, 150), halfway = at(75, 150), corner = at(2, 102);
    EXPECT_GT(centre.g, 245);
    EXPECT_NEAR(halfway.g, 128, 6);
    EXPECT_EQ(corner.g, 0);  // beyond the outer radius the last stop holds
}

TEST_F(RenderTest, RotationAndScaleTransformTheShape) {
    auto rotated = box(100, 100, 40, 10, kRed);
    rotated->rotation = 90;  // clockwise with y down: the bar now hangs from (100,100) to the left
    auto scaled = box(300, 100, 10, 10, kBlue);
    scaled->scaleX = 3;
    scaled->scaleY = 2;
    auto parent = std::make_shared<Node>();
    parent->x = 500;
    parent->y = 100;
    parent->scaleX = 2;
    parent->addChild(box(10, 0, 10, 10, kWhite));  // scales with its parent: x 520 to 540
    stage->addChild(rotated);
    stage->addChild(scaled);
    stage->addChild(parent);
    render();
    EXPECT_TRUE(isColour(95, 130, kRed));
    EXPECT_TRUE(isColour(130, 105, kBlack));
    EXPECT_TRUE(isColour(328, 118, kBlue));
    EXPECT_TRUE(isColour(332, 105, kBlack));
    EXPECT_TRUE(isColour(321, 105, kBlack) == false);
    EXPECT_TRUE(isColour(538, 5 + 100, kWhite));
    EXPECT_TRUE(isColour(518, 105, kBlack));
    // A horizontal flip mirrors around the node's origin.
    rotated->rotation = 0;
    rotated->scaleX = -1;
    render();
    EXPECT_TRUE(isColour(70, 105, kRed));
    EXPECT_TRUE(isColour(110, 105, kBlack));
}

TEST_F(RenderTest, AlphaMultipliesDownTheTreeAndFadesSubtreesAsOne) {
    auto half = box(0, 0, 50, 50, kWhite);
    half->alpha = 0.5;
    auto outer = std::make_shared<Node>();
    outer->alpha = 0.5;
    outer->x = 100;
    auto inner = box(0, 0, 50, 50, kWhite);
    inner->alpha = 0.5;
    outer->addChild(inner);
    // Two overlapping white squares under one half-transparent parent: the
    // overlap is no brighter than the rest.
    auto pair = std::make_shared<Node>();
    pair->x = 200;
    pair->alpha = 0.5;
    pair->addChild(box(0, 0, 50, 50, kWhite));
    pair->addChild(box(25, 0, 50, 50, kWhite));
    stage->addChild(half);
    stage->addChild(outer);
    stage->addChild(pair);
    render();
    EXPECT_NEAR(at(25, 25).r, 128, 2);
    EXPECT_NEAR(at(125, 25).r, 64, 2);
    EXPECT_NEAR(at(210, 25).r, 128, 2);
    EXPECT_NEAR(at(240, 25).r, 128, 2);
    EXPECT_NEAR(at(270, 25).r, 128, 2);
}

TEST_F(RenderTest, InvisibleOrTransparentSubtreesAreSkipped) {
    auto hidden = std::make_shared<Node>();
    hidden->visible = false;
    hidden->addChild(box(0, 0, 20, 20, kRed));
    auto clear = box(100, 0, 20, 20, kRed);
    clear->alpha = 0;
    auto shown = box(200, 0, 20, 20, kRed);
    auto hiddenChild = box(300, 0, 20, 20, kRed);
    hiddenChild->visible = false;
    shown->addChild(hiddenChild);
    stage->addChild(hidden);
    stage->addChild(clear);
    stage->addChild(shown);
    render();
    EXPECT_TRUE(isColour(10, 10, kBlack));
    EXPECT_TRUE(isColour(110, 10, kBlack));
    EXPECT_TRUE(isColour(210, 10, kRed));
    EXPECT_TRUE(isColour(510, 10, kBlack));
}

// Counts pixels differing from the background inside a stage rectangle, and
// the rows they occupy.
struct Ink {
    int pixels = 0, top = 1 << 30, bottom = -1;
};

TEST_F(RenderTest, TextIsDrawnInsideItsBoxAndWrapsWhenMultiline) {
    auto ink = [&](double x0, double y0, double x1, double y1) {
        Ink k;
        for (int y = int(y0); y < int(y1); ++y)
            for (int x = int(x0); x < int(x1); ++x)
                if (at(x, y).r > 60) {
                    ++k.pixels;
                    k.top = std::min(k.top, y);
                    k.bottom = std::max(k.bottom, y);
                }
        return k;
    };
    auto single = std::make_shared<TextField>("t");
    single->x = 100;
    single->y = 100;
    single->text = "Hello horse";
    single->format.size = 30;
    single->format.width = 300;
    single->format.height = 60;
    auto wrapped = std::make_shared<TextField>("w");
    wrapped->x = 600;
    wrapped->y = 100;
    wrapped->text = "one two three four";
    wrapped->format = single->format;
    wrapped->format.width = 90;
    wrapped->format.multiline = true;
    wrapped->format.height = 200;
    stage->addChild(single);
    stage->addChild(wrapped);
    render();
    Ink s = ink(100, 100, 400, 160);
    EXPECT_GT(s.pixels, 200);
    // Vertically centred: the ink's middle is near the box's middle.
    EXPECT_NEAR((s.top + s.bottom) / 2.0, 130, 8);
    EXPECT_EQ(ink(0, 0, 99, 400).pixels, 0);
    EXPECT_EQ(ink(100, 170, 400, 400).pixels, 0);
    Ink w = ink(560, 60, 740, 340);
    EXPECT_GT(w.pixels, 200);
    EXPECT_GT(w.bottom - w.top, 3 * 30);  // four words on several lines, not one

    // An outline shows around the glyphs in its own colour.
    single->format.color = kBlack;
    single->format.outline = Paint::solid(kBlue);
    single->format.outlineWidth = 3;
    render(0xffffffff);
    int blue = 0;
    for (int y = 100; y < 160; ++y)
        for (int x = 100; x < 400; ++x)
            if (at(x, y).b > 200 && at(x, y).r < 50) ++blue;
    EXPECT_GT(blue, 100);
}

TEST_F(RenderTest, MissingFontFilesFallBackToSansSerifWithALogLine) {
    std::vector<std::string> lines;
    auto previous = log::setSink([&](log::Level, std::string_view m) { lines.emplace_back(m); });
    r.setFontDir("/nonexistent/fonts");
    log::setSink(previous);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("/nonexistent/fonts/ComicNeue-"), std::string::npos) << lines[0];
    auto t = std::make_shared<TextField>();
    t->text = "Still readable";
    t->format.width = 300;
    stage->addChild(t);
    render();
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x) lit += at(x, y).r > 60;
    EXPECT_GT(lit, 100);
}

TEST_F(RenderTest, EraseInsideALayerCutsThroughToWhatLiesBeneath) {
    stage->addChild(box(0, 0, 300, 100, kBlue));  // what the cover hides
    auto cover = std::make_shared<Node>("cover");
    cover->blend = BlendMode::Layer;
    cover->addChild(box(0, 0, 200, 100, kRed));
    auto holder = std::make_shared<Node>("holder");
    holder->blend = BlendMode::Erase;
    auto strokes = std::make_shared<Node>("stroke");  // drawn at run time, as the scrubbing tool does
    strokes->vector().lineStyle(20, kWhite);
    strokes->vector().moveTo(20, 50);
    strokes->vector().lineTo(180, 50);
    holder->addChild(strokes);
    cover->addChild(holder);
    stage->addChild(cover);
    render();
    EXPECT_TRUE(isColour(100, 50, kBlue));   // the stroke erased the cover here
    EXPECT_TRUE(isColour(100, 20, kRed));    // the cover stays elsewhere
    EXPECT_TRUE(isColour(250, 50, kBlue));
    EXPECT_TRUE(isColour(185, 50, kBlue));   // the round cap erases too
    EXPECT_TRUE(isColour(192, 50, kRed));

    // Without a layer, erasing reaches the frame itself.
    cover->blend = BlendMode::Normal;
    render();
    EXPECT_EQ(at(100, 50).a, 0);
    EXPECT_TRUE(isColour(100, 20, kRed));
}

TEST_F(RenderTest, RasterizeIgnoresTheNodesOwnTransformButKeepsItsChildren) {
    auto mask = std::make_shared<Node>("mask");
    mask->x = 500;
    mask->y = 300;
    mask->scaleX = 3;
    mask->rotation = 30;
    mask->visible = false;  // a hidden mask still rasterises
    mask->addChild(box(10, 10, 20, 20, kBlack));
    auto scaledChild = box(50, 0, 10, 10, kRed);
    scaledChild->scaleX = 2;
    mask->addChild(scaledChild);
    stage->addChild(mask);
    r.setQuality(RenderQuality::Low);
    Raster ras = r.rasterize(*mask, 80, 40);
    ASSERT_EQ(ras.width, 80);
    ASSERT_EQ(ras.height, 40);
    ASSERT_EQ(ras.rgb.size(), 80u * 40u);
    EXPECT_EQ(ras.at(15, 15), 0x000000u);
    EXPECT_EQ(ras.at(29, 29), 0x000000u);
    EXPECT_EQ(ras.at(30, 30), 0xffffffu);
    EXPECT_EQ(ras.at(5, 5), 0xffffffu);
    EXPECT_EQ(ras.at(65, 5), 0xff0000u);
    EXPECT_EQ(ras.at(71, 5), 0xffffffu);
    int black = 0;
    for (uint32_t v : ras.rgb) black += v == 0;
    EXPECT_EQ(black, 400);

    // Over transparency with a matrix of our choosing.
    std::vector<uint32_t> argb = r.rasterizeArgb(*mask, 80, 40, Matrix::translation(20, 0));
    ASSERT_EQ(argb.size(), 80u * 40u);
    EXPECT_EQ(argb[15 * 80 + 35], 0xff000000u);
    EXPECT_EQ(argb[15 * 80 + 15], 0u);

    EXPECT_TRUE(r.rasterize(*mask, 0, 10).rgb.empty());
}

TEST_F(RenderTest, RuntimeGraphicsShowEveryChange) {
    auto node = std::make_shared<Node>();
    node->x = 100;
    node->y = 100;
    Graphics& g = node->vector();
    g.lineStyle(10, kRed);
    g.moveTo(0, 0);
    g.lineTo(100, 0);
    stage->addChild(node);
    render();
    EXPECT_TRUE(isColour(150, 100, kRed));
    EXPECT_TRUE(isColour(150, 150, kBlack));
    g.moveTo(0, 50);
    g.lineTo(100, 50);
    render();
    EXPECT_TRUE(isColour(150, 150, kRed));
    // A stroke rasterised alone keeps its exact colour where it is drawn.
    Raster ras = r.rasterize(*node, 120, 60);
    EXPECT_EQ(ras.at(50, 50), 0xff0000u);
    EXPECT_EQ(ras.at(50, 25), 0xffffffu);
}

TEST_F(RenderTest, QualitySetsAntialiasingAndClearsTheCache) {
    VectorPath tri;
    tri.ops = {{PathOp::Kind::Move, {{0, 0}}}, {PathOp::Kind::Line, {{100, 0}}}, {PathOp::Kind::Line, {{0, 77}}},
               {PathOp::Kind::Close, {}}};
    tri.fill = Paint::solid(kWhite);
    tri.stroke = Paint::solid(kWhite);
    tri.strokeWidth = 1;
    stage->addChild(shape({tri}, 10.3, 10.3));
    auto partials = [&] {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x) {
                int v = at(x, y).r;
                n += v > 0 && v < 255;
            }
        return n;
    };
    r.setQuality(RenderQuality::High);
    render();
    EXPECT_EQ(r.quality(), RenderQuality::High);
    EXPECT_GT(partials(), 50);
    EXPECT_EQ(r.cacheSize(), 1u);
    r.setQuality(RenderQuality::Low);
    EXPECT_EQ(r.cacheSize(), 0u);
    render();
    EXPECT_GT(partials(), 50);  // every quality antialiases
    r.setQuality(RenderQuality::Medium);
    render();
    EXPECT_GT(partials(), 50);
    EXPECT_EQ(r.quality(), RenderQuality::Medium);
}

TEST_F(RenderTest, CacheKeepsOneRasterPerDrawingAndScale) {
    auto a = std::make_shared<Node>(), b = std::make_shared<Node>();
    auto d = outlinedBox(0, 0, 30, 30, kRed)->drawing;
    a->drawing = b->drawing = d;
    a->x = 10;
    b->x = 200;
    b->rotation = 45;  // rotation does not need a raster of its own
    b->y = 100;
    stage->addChild(a);
    stage->addChild(b);
    render();
    EXPECT_EQ(r.cacheSize(), 1u);
    EXPECT_TRUE(isColour(25, 15, kRed));
    EXPECT_TRUE(isColour(200, 120, kRed));  // the shared raster painted rotated in the second place
    EXPECT_TRUE(isColour(210, 102, kBlack));  // outside the diamond
    render();
    EXPECT_EQ(r.cacheSize(), 1u);

    b->scaleX = b->scaleY = 2;  // a new scale gets its own sharp raster
    render();
    EXPECT_EQ(r.cacheSize(), 2u);
    b->scaleX = b->scaleY = 2.01;  // within the same bucket
    render();
    EXPECT_EQ(r.cacheSize(), 2u);

    // Texts with the same content and format share a raster too.
    for (int i = 0; i < 2; ++i) {
        auto t = std::make_shared<TextField>();
        t->text = "12%";
        t->y = 300 + 50 * i;
        stage->addChild(t);
    }
    render();
    EXPECT_EQ(r.cacheSize(), 3u);

    // The byte budget evicts the least recently used rasters, but never what
    // the last frame showed.
    size_t full = r.cacheBytes();
    r.setCacheLimit(1);
    EXPECT_EQ(r.cacheSize(), 3u);
    // A frame drawn again only where it changed keeps what it may show; a
    // whole one knows.
    while (stage->numChildren() > 1) stage->removeChild(stage->childAt(1));
    render();
    r.setCacheLimit(1);
    EXPECT_EQ(r.cacheSize(), 3u);
    r.setWholeFrames(true);
    render();
    render();
    r.setCacheLimit(1);
    EXPECT_EQ(r.cacheSize(), 1u);  // the first box's
    EXPECT_LT(r.cacheBytes(), full);
    r.setCacheLimit(size_t{256} << 20);
    r.clearCache();
    EXPECT_EQ(r.cacheSize(), 0u);
    EXPECT_EQ(r.cacheBytes(), 0u);
    render();
    EXPECT_TRUE(isColour(25, 15, kRed));
}

TEST_F(RenderTest, BitmapsAreDrawnAtTheirOrigin) {
    auto img = std::make_shared<Image>();
    img->width = 4;
    img->height = 2;
    img->pixels = {0xffff0000, 0xffff0000, 0xff0000ff, 0xff0000ff, 0xffff0000, 0xffff0000, 0xff0000ff, 0xff0000ff};
    auto d = std::make_shared<Drawing>();
    d->image = img;
    d->imageOrigin = {10, 20};
    auto n = std::make_shared<Node>();
    n->drawing = d;
    n->x = 100;
    n->y = 100;
    stage->addChild(n);
    auto broken = std::make_shared<Image>(*img);
    broken->pixels.pop_back();  // wrong size: logged and skipped
    auto bd = std::make_shared<Drawing>();
    bd->image = broken;
    auto bn = std::make_shared<Node>();
    bn->drawing = bd;
    stage->addChild(bn);
    render();
    EXPECT_TRUE(isColour(110.5, 120.5, kRed));
    EXPECT_TRUE(isColour(113.5, 121.5, kBlue));
    EXPECT_TRUE(isColour(109.5, 120.5, kBlack));
    EXPECT_TRUE(isColour(0.5, 0.5, kBlack));
}

// A scale flipping through nearly zero (a mirrored tween) shows nothing and
// leaves the frame drawable: at every quality, a picture, a bitmap, a text
// and a faded group at scale 1e-16, then the same at scale 1.
TEST_F(RenderTest, NearZeroScalesDrawNothingAndLaterFramesDrawAgain) {
    auto img = std::make_shared<Image>();
    img->width = img->height = 40;
    img->pixels.assign(1600, 0xff0000ff);
    auto bitmap = std::make_shared<Drawing>();
    bitmap->image = img;
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High}) {
        r.setQuality(q);
        stage = std::make_shared<Node>("stage");
        auto flip = box(100, 100, 200, 100, kRed);
        auto pic = std::make_shared<Node>();
        pic->drawing = bitmap;
        pic->y = 150;
        flip->addChild(pic);
        auto label = std::make_shared<TextField>();
        label->text = "Smell";
        label->y = 300;
        flip->addChild(label);
        flip->alpha = 0.99;  // several parts fading as one: drawn through a group
        stage->addChild(flip);
        auto holder = std::make_shared<Node>();  // a fading stroke in a scaled clip
        holder->scaleX = holder->scaleY = 1.1;
        holder->x = 600;
        holder->y = 400;
        auto wisp = shape({linePath({0, 0}, {0, -60}, 4, kWhite)});
        wisp->alpha = 0.65;
        holder->addChild(wisp);
        stage->addChild(holder);
        for (double tiny : {1e-16, -1e-16, 2.7e-17, 1e-300}) {
            flip->scaleX = wisp->scaleX = tiny;
            render();
            EXPECT_TRUE(isColour(100.5, 150.5, kBlack)) << int(q) << " " << tiny;
        }
        flip->scaleX = wisp->scaleX = 1;
        flip->alpha = 1;
        render();
        EXPECT_TRUE(isColour(600, 380, {166, 166, 166, 255}, 3)) << int(q);
        EXPECT_TRUE(isColour(200, 150, kRed)) << int(q);
        EXPECT_TRUE(isColour(120, 270, kBlue)) << int(q);
        EXPECT_TRUE(isColour(50, 50, kBlack)) << int(q);
    }
}

// Subtrees whose boxes lie off the screen are neither drawn nor rasterised; a
// child placed back on the screen from an off-screen parent still shows.
TEST_F(RenderTest, OffScreenSubtreesAreSkipped) {
    auto far = std::make_shared<Node>("far");
    far->x = 5000;
    for (int i = 0; i < 50; ++i) far->addChild(box(i * 40, 100, 30, 30, kRed));
    stage->addChild(far);
    auto back = std::make_shared<Node>("back");
    back->x = -3000;
    back->addChild(box(3100, 100, 30, 30, kBlue));
    stage->addChild(back);
    auto edge = box(-90, 300, 30, 30, kRed);  // partly on the screen's left edge
    stage->addChild(edge);
    render();
    EXPECT_EQ(r.cacheSize(), 2u);  // the blue box and the edge box only
    EXPECT_TRUE(isColour(115, 115, kBlue));
    EXPECT_TRUE(isColour(-70, 315, kRed));
    far->x = 0;  // scrolled on
    render();
    EXPECT_TRUE(isColour(15, 115, kRed));
    EXPECT_TRUE(isColour(1215, 115, kRed));
}

// A picture whose scale moves (a tween) is painted from one raster made
// generously, not rasterised again at every scale step; once it rests it gets
// a raster of its own scale. Rasters unused for a while are released.
TEST_F(RenderTest, ScalingPicturesReuseOneRasterAndIdleRastersAreReleased) {
    auto grow = outlinedBox(100, 100, 200, 100, kRed);
    stage->addChild(grow);
    for (int i = 0; i <= 30; ++i) {
        grow->scaleX = grow->scaleY = 0.3 + 0.7 * i / 30;
        render();
        EXPECT_LE(r.cacheSize(), 2u) << "frame " << i;
    }
    EXPECT_TRUE(isColour(290, 190, kRed));
    grow->scaleX = grow->scaleY = 0.55;  // comes to rest between buckets
    for (int i = 0; i < 5; ++i) render();
    EXPECT_EQ(r.cacheSize(), 3u);  // the first scale, the generous one, the resting one
    EXPECT_TRUE(isColour(205, 150, kRed));
    EXPECT_TRUE(isColour(215, 150, kBlack));

    stage->removeChild(grow.get());  // the screen goes; its drawing is still held by the art
    auto ticker = box(0, 600, 10, 10, kBlue);  // what goes on showing
    stage->addChild(ticker);
    for (int i = 0; i < 330; ++i) {
        ticker->x = i % 100;
        render();
    }
    EXPECT_EQ(r.cacheSize(), 1u);  // the ticker's
}

// A clip turning as a whole (a page) is drawn from one raster of it while its
// content stays the same, and shows the same picture as drawn part by part.
TEST_F(RenderTest, TurningClipsAreDrawnFromOneRaster) {
    auto page = std::make_shared<Node>("page");
    page->x = 400;
    page->y = 300;
    page->addChild(box(0, 0, 100, 100, kRed));
    page->addChild(box(100, 0, 100, 100, kBlue));
    page->addChild(box(0, 100, 200, 50, kWhite));
    stage->addChild(page);
    render();
    EXPECT_EQ(r.cacheSize(), 3u);
    size_t turning = 0;
    for (int i = 1; i <= 10; ++i) {
        page->rotation = 9 * i;
        page->scaleX = 1 - 0.03 * i;
        render();
        if (i == 3) turning = r.cacheSize();
    }
    EXPECT_EQ(r.cacheSize(), turning);  // the rest of the turn paints the page's one raster
    // Rotated by 90 degrees, scaled 0.7 across: the red square now lies left of the origin.
    EXPECT_TRUE(isColour(400 - 50, 300 + 35, kRed, 8));
    EXPECT_TRUE(isColour(400 - 50, 300 + 105, kBlue, 8));
    EXPECT_TRUE(isColour(400 - 125, 300 + 70, kWhite, 8));
    for (int i = 0; i < 5; ++i) render();  // at rest: part by part again, same picture
    EXPECT_TRUE(isColour(400 - 50, 300 + 35, kRed, 8));
    EXPECT_TRUE(isColour(400 - 125, 300 + 70, kWhite, 8));
}

// The parts of a large page turning as a whole get no rasters of their own
// on the raster workers: the page is painted from its one raster, and the
// workers make nothing the game thread alone would not.
TEST_F(RenderTest, PartsOfATurningPageAreNotPreparedOneByOne) {
    auto page = std::make_shared<Node>("page");
    page->x = 100;
    for (int i = 0; i < 3; ++i) {
        auto part = outlinedBox(10.0 * i, 10.0 * i, 600, 320, i == 1 ? kBlue : kRed);
        part->scaleX = part->scaleY = 1.55;  // a lift of the page takes it past its resting raster's scale
        page->addChild(part);
    }
    stage->addChild(page);
    Renderer alone;
    alone.setWorkers(0);
    r.setWorkers(3);
    for (int i = 0; i <= 12; ++i) {
        page->rotation = -i;
        page->scaleX = 1 - 0.06 * i;
        page->scaleY = 1 + 0.01 * i;
        render();
        alone.renderFrame(*stage);
        EXPECT_EQ(r.cacheSize(), alone.cacheSize()) << "frame " << i;
    }
}

// What an opaque full-screen picture hides is not drawn; the same picture
// see-through, faded, tilted or short of an edge hides nothing.
TEST_F(RenderTest, AFullScreenOpaquePictureHidesWhatLiesBeneath) {
    auto beneath = std::make_shared<Node>("beneath");
    beneath->addChild(box(100, 100, 50, 50, kRed));
    beneath->addChild(box(300, 100, 50, 50, kBlue));
    stage->addChild(beneath);
    Paint sky = Paint::solid(kWhite);
    auto page = shape({rectPath(kScreenLeft, 0, kScreenWidth, kScreenHeight, sky)}, 0, 0, "page");
    page->addChild(box(500, 100, 50, 50, kRed));  // on the page: drawn
    stage->addChild(page);
    render();
    EXPECT_TRUE(isColour(120, 120, kWhite));
    EXPECT_TRUE(isColour(520, 120, kRed));

    struct Case {
        const char* what;
        std::function<void()> change;
        Color under;  // the red box's pixel
        int tol;
    };
    const Case cases[] = {
        {"faded", [&] { page->alpha = 0.5; }, {255, 128, 128, 255}, 3},
        {"see-through stop", [&] {
             Paint g;
             g.kind = Paint::Kind::Linear;
             g.from = {0, 0};
             g.to = {0, 800};
             g.stops = {{0, kWhite}, {1, {255, 255, 255, 0}}};
             page->drawing = shape({rectPath(kScreenLeft, 0, kScreenWidth, kScreenHeight, g)})->drawing;
         }, {255, 220, 220, 255}, 40},
        {"tilted", [&] { page->rotation = 0.5; }, kWhite, 1},
        {"short of an edge", [&] { page->x = 200; }, kRed, 1},
        {"hidden", [&] { page->visible = false; }, kRed, 1},
    };
    for (const Case& c : cases) {
        auto saved = page->drawing;
        c.change();
        render();
        EXPECT_TRUE(isColour(120, 120, c.under, c.tol)) << c.what;
        page->drawing = saved;
        page->alpha = 1;
        page->rotation = 0;
        page->x = 0;
        page->visible = true;
    }
    render();
    EXPECT_TRUE(isColour(120, 120, kWhite));
    EXPECT_TRUE(isColour(320, 120, kWhite));
    // The background beneath it is not filled either: the page shows over any.
    render(0xff00ff00);
    EXPECT_TRUE(isColour(120, 120, kWhite));
    EXPECT_TRUE(isColour(kScreenLeft + 0.5, 0.5, kWhite, 2));
}

// A frame that would show nothing new is not drawn; any change to what is
// drawn (a place, a text, an image's pixels, the background) draws it.
TEST_F(RenderTest, UnchangedFramesAreNotDrawnAgain) {
    auto b = box(100, 100, 50, 50, kRed);
    stage->addChild(b);
    auto label = std::make_shared<TextField>();
    label->text = "1";
    stage->addChild(label);
    auto img = std::make_shared<Image>();
    img->width = img->height = 2;
    img->pixels.assign(4, 0xff0000ff);
    auto bitmap = std::make_shared<Drawing>();
    bitmap->image = img;
    auto pic = std::make_shared<Node>();
    pic->drawing = bitmap;
    pic->x = 300;
    stage->addChild(pic);
    EXPECT_TRUE(r.renderFrame(*stage));
    EXPECT_FALSE(r.renderFrame(*stage));
    EXPECT_TRUE(isColour(120, 120, kRed));  // the frame still shows the picture
    b->x = 101;
    EXPECT_TRUE(r.renderFrame(*stage));
    EXPECT_FALSE(r.renderFrame(*stage));
    label->text = "2";
    EXPECT_TRUE(r.renderFrame(*stage));
    img->pixels.assign(4, 0xffff0000);
    ++img->version;
    EXPECT_TRUE(r.renderFrame(*stage));
    EXPECT_TRUE(isColour(300.5, 0.5, kRed));
    b->visible = false;
    EXPECT_TRUE(r.renderFrame(*stage));
    EXPECT_TRUE(r.renderFrame(*stage, 0xff00ff00));
    EXPECT_FALSE(r.renderFrame(*stage, 0xff00ff00));
    r.setQuality(RenderQuality::Low);
    EXPECT_TRUE(r.renderFrame(*stage, 0xff00ff00));
}

// A moving rectangle with a gradient along a side (the shade over a turning
// page) is filled by the software painter, as exact as its raster at rest;
// a solid one is filled straight wherever it lies off whole pixels.
TEST_F(RenderTest, MovingGradientRectanglesKeepTheirGradient) {
    Paint lin = linear({0, 0}, {600, 0}, kRed, kBlue);
    auto shade = shape({rectPath(0, 0, 600, 100, lin)}, 100, 100);
    auto solid = box(100, 400, 300, 100, kRed);
    stage->addChild(shade);
    stage->addChild(solid);
    // Local x of the gradient at stage point (sx, sy), with the shade scaled by `k` across.
    auto expectGradient = [&](double k, int tol, const char* what) {
        for (double lx : {30.0, 150.0, 300.0, 450.0, 570.0}) {
            Px p = at(100 + lx * k, 150);
            double t = lx / 600;
            EXPECT_NEAR(p.r, 255 * (1 - t), tol) << what << " at " << lx;
            EXPECT_NEAR(p.b, 255 * t, tol) << what << " at " << lx;
        }
    };
    for (int i = 1; i <= 6; ++i) {
        shade->scaleX = 1 - 0.02 * i;
        solid->scaleX = 1 - 0.02 * i;
        render();
        expectGradient(shade->scaleX, 3, "moving");
    }
    EXPECT_TRUE(isColour(100 + 290 * solid->scaleX, 450, kRed));
    EXPECT_TRUE(isColour(100 + 310 * solid->scaleX, 450, kBlack));
    for (int i = 0; i < 5; ++i) render();
    expectGradient(shade->scaleX, 3, "at rest");
    EXPECT_EQ(r.cacheSize(), 1u);  // the resting gradient's raster; the solid box needs none
}

// A subtree that declares the box it stays within is not walked while that
// box is off the screen: changes inside it draw nothing until it comes on.
TEST_F(RenderTest, SubtreesOffTheScreenByTheirDeclaredBoxAreNotWalked) {
    auto holder = std::make_shared<Node>("holder");
    for (int i = 0; i < 20; ++i) holder->addChild(box(i * 40, 100, 30, 30, kRed));
    holder->cullBounds = {0, 100, 20 * 40, 30};
    holder->x = 3000;
    stage->addChild(holder);
    stage->addChild(box(0, 0, 10, 10, kBlue));
    EXPECT_TRUE(r.renderFrame(*stage));
    holder->childAt(0)->x = 5;  // inside the declared box, off the screen
    EXPECT_FALSE(r.renderFrame(*stage));
    EXPECT_EQ(r.cacheSize(), 1u);
    holder->x = -400;  // the declared box reaches onto the screen
    EXPECT_TRUE(r.renderFrame(*stage));
    EXPECT_TRUE(isColour(-400 + 15 * 40 + 15, 115, kRed));
    holder->cullBounds = {};
    holder->x = 0;
    EXPECT_TRUE(r.renderFrame(*stage));
    EXPECT_TRUE(isColour(20, 115, kRed));
}

// A screen's first frame, its rasters made on worker threads, shows the very
// pixels the game thread alone draws, and caches the same rasters.
TEST_F(RenderTest, RastersMadeOnWorkersDrawTheSamePixels) {
    Paint lin = linear({0, 0}, {0, 120}, kWhite, kBlue);
    for (int i = 0; i < 24; ++i) {
        auto n = shape({rectPath(0, 0, 90, 120, lin), linePath({10, 10}, {80, 110}, 9, kRed)}, 60.0 * i - 60, 30 + 25 * i);
        n->scaleX = n->scaleY = 0.6 + 0.05 * i;
        n->rotation = 7 * i;
        stage->addChild(n);
    }
    // A raster large enough to be drawn in bands of rows by several threads.
    VectorPath hill;
    hill.ops = {{PathOp::Kind::Move, {{0, 600}}}, {PathOp::Kind::Cubic, {{300, 0}, {700, 100}, {1100, 600}}},
                {PathOp::Kind::Close, {}}};
    hill.fill = lin;
    hill.stroke = Paint::solid(kBlack);
    hill.strokeWidth = 5;
    stage->addChild(shape({hill}, 0.5, 100.25));
    auto label = std::make_shared<TextField>();
    label->text = "Hello";
    label->format.size = 40;
    label->format.width = 200;
    label->format.height = 60;
    stage->addChild(label);
    auto hidden = std::make_shared<Node>();  // under a full-screen page: not made
    hidden->addChild(outlinedBox(100, 100, 50, 50, kRed));
    stage->addChildAt(hidden, 0);
    Paint sky = lin;
    sky.to = {0, double(kScreenHeight)};
    stage->addChildAt(shape({rectPath(kScreenLeft, 0, kScreenWidth, kScreenHeight, sky)}), 1);
    Renderer alone;
    alone.setWorkers(0);
    r.setWorkers(3);
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
        alone.setQuality(q);
        r.setQuality(q);
        alone.renderFrame(*stage);
        render();
        EXPECT_EQ(r.cacheSize(), alone.cacheSize());
        EXPECT_EQ(r.cacheBytes(), alone.cacheBytes());
        EXPECT_EQ(0, std::memcmp(r.framePixels(), alone.framePixels(), size_t(kScreenWidth) * kScreenHeight * 4))
            << "quality " << int(q);
    }
}

// A frame drawn again only where the picture changed shows the very pixels
// of the same frame drawn whole, whatever changes: places, turns that settle,
// fading groups, texts, order, parts coming and going.
TEST_F(RenderTest, FramesDrawnInPartShowWhatWholeFramesShow) {
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::High}) {
        auto root = std::make_shared<Node>("stage");
        Renderer whole;
        whole.setWholeFrames(true);
        Renderer partial;
        whole.setQuality(q);
        partial.setQuality(q);
        Paint lin = linear({0, 0}, {120, 0}, kWhite, kBlue);
        std::vector<std::shared_ptr<Node>> nodes;
        auto page = std::make_shared<Node>("page");  // turns as a whole now and then
        page->x = 600;
        page->y = 200;
        for (int i = 0; i < 4; ++i) page->addChild(outlinedBox(40.0 * i, 30.0 * i, 260, 200, i % 2 ? kRed : kBlue));
        auto group = std::make_shared<Node>("group");  // fades as one
        for (int i = 0; i < 3; ++i) group->addChild(outlinedBox(100 + 50.0 * i, 450, 120, 120, kWhite));
        root->addChild(shape({rectPath(0, 0, 1000, 700, lin)}, -20, 20));
        root->addChild(page);
        root->addChild(group);
        for (int i = 0; i < 12; ++i) {
            auto n = i % 3 == 0 ? box(90.0 * i, 60.0 * (i % 5), 70, 50, kRed) : outlinedBox(90.0 * i, 80.0 * (i % 4), 60, 60, kBlue);
            root->addChild(n);
            nodes.push_back(n);
        }
        auto label = std::make_shared<TextField>();
        label->text = "0";
        label->format.size = 30;
        label->format.width = 120;
        label->format.height = 40;
        label->x = 300;
        label->y = 300;
        root->addChild(label);
        uint32_t seed = 12345;
        auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % uint32_t(n));
        };
        for (int step = 0; step < 100; ++step) {
            switch (next(8)) {
                case 0: {
                    auto& n = nodes[size_t(next(int(nodes.size())))];
                    n->x += next(40) - 20 + 0.25;
                    n->y += next(20) - 10;
                    break;
                }
                case 1:  // a turn of a few frames, then rest
                    for (int f = 0; f < 3; ++f) {
                        page->rotation -= 2;
                        page->scaleX *= 0.97;
                        whole.renderFrame(*root);
                        partial.renderFrame(*root);
                    }
                    break;
                case 2: group->alpha = group->alpha < 1 ? 1.0 : 0.5; break;
                case 3: label->text = std::to_string(step); break;
                case 4: {  // two parts change places in the drawing order
                    auto a = nodes[size_t(next(int(nodes.size())))];
                    root->removeChild(a.get());
                    root->addChildAt(a, size_t(next(int(root->numChildren()))));
                    break;
                }
                case 5: nodes[size_t(next(int(nodes.size())))]->visible ^= true; break;
                case 6: {
                    auto& n = nodes[size_t(next(int(nodes.size())))];
                    n->scaleX = n->scaleY = 0.5 + next(10) / 10.0;
                    break;
                }
                default: break;  // nothing changes
            }
            // Compared at rest: while a picture moves, what stands in for its
            // raster depends on what each cache holds.
            for (int f = 0; f < 5; ++f) {
                whole.renderFrame(*root);
                partial.renderFrame(*root);
            }
            // Pixman samples a clipped picture on paths of its own, a level or
            // two apart: a few pixels may differ that little, none by more.
            const uint32_t* a = whole.framePixels();
            const uint32_t* b = partial.framePixels();
            size_t differ = 0, slightly = 0, first = 0;
            for (size_t k = 0; k < size_t(kScreenWidth) * kScreenHeight; ++k) {
                int worst = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max(worst, std::abs(int((a[k] >> shift) & 255) - int((b[k] >> shift) & 255)));
                slightly += worst > 0;
                if (worst > 3 && differ++ == 0) first = k;
            }
            EXPECT_LT(slightly, size_t(kScreenWidth) * kScreenHeight / 1000) << "quality " << int(q) << " step " << step;
            ASSERT_EQ(differ, 0u) << "quality " << int(q) << " step " << step << ": first at x " << first % kScreenWidth
                                  << " y " << first / kScreenWidth;
        }
    }
}

// While a full-screen page turns above still ones, frames start from a
// picture of the still pages (taken in a whole frame, or made ahead while
// the page hid them) instead of drawing them again, and show what frames
// drawn whole show; a change beneath shows at once.
TEST_F(RenderTest, TurnsOverStillPagesShowWhatWholeFramesShow) {
    Paint lin = linear({0, 0}, {double(kScreenWidth), 0}, kWhite, kBlue);
    auto root = std::make_shared<Node>("stage");
    auto beneath = std::make_shared<Node>("beneath");
    beneath->addChild(shape({rectPath(kScreenLeft, 0, kScreenWidth, kScreenHeight, lin)}));
    for (int i = 0; i < 8; ++i) beneath->addChild(outlinedBox(150.0 * i, 90.0 * i, 120, 80, i % 2 ? kRed : kBlack));
    auto page = std::make_shared<Node>("page");  // turns about its left edge
    auto shadow = std::make_shared<Node>("shadow");
    shadow->addChild(box(kScreenLeft + 14, 10, kScreenWidth, kScreenHeight, {0, 0, 0, 90}));
    auto sheet = std::make_shared<Node>("sheet");
    sheet->addChild(outlinedBox(kScreenLeft, 0, kScreenWidth, kScreenHeight, {250, 240, 200, 255}));
    for (int i = 0; i < 5; ++i) sheet->addChild(outlinedBox(100 + 200.0 * i, 300, 150, 150, kRed));
    page->addChild(shadow);
    page->addChild(sheet);
    root->addChild(beneath);
    root->addChild(page);
    Renderer whole;
    whole.setWholeFrames(true);
    auto compare = [&](const char* what, int frame) {
        const uint32_t* a = whole.framePixels();
        const uint32_t* b = r.framePixels();
        size_t differ = 0;
        for (size_t k = 0; k < size_t(kScreenWidth) * kScreenHeight; ++k)
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(int((a[k] >> shift) & 255) - int((b[k] >> shift) & 255)) > 3) {
                    ++differ;
                    break;
                }
        EXPECT_EQ(differ, 0u) << what << " frame " << frame;
    };
    // At rest the page hides all beneath it (cheap frames may picture that
    // ahead of the turn), while a ticker above it moves and a part beneath changes.
    auto ticker = box(0, 700, 20, 20, kRed);
    root->addChild(ticker);
    for (int f = 0; f < 6; ++f) {
        ticker->x = 10.0 * f;
        if (f == 3) beneath->childAt(5)->y += 30;
        whole.renderFrame(*root);
        r.renderFrame(*root);
        compare("at rest", f);
    }
    for (int f = 0; f <= 16; ++f) {
        for (Node* n : {shadow.get(), sheet.get()}) {
            n->scaleX = 1 - 0.055 * f;
            n->rotation = -0.6 * f;
            n->y = -2.0 * f;
        }
        shadow->alpha = 0.2 + 0.04 * f;
        if (f == 10) beneath->childAt(3)->x += 40;  // beneath changes mid-turn
        whole.renderFrame(*root);
        r.renderFrame(*root);
        compare("turning", f);
    }
}

// With a frame budget, a frame that lacks more rasters than the budget
// allows leaves the last frame showing while it makes them (at least one a
// frame, on the game thread or on workers), for at most three frames in a
// row; without a budget every frame is drawn.
TEST_F(RenderTest, AFrameBudgetSpreadsAColdFrameOverAFewFrames) {
  for (int workers : {0, 2}) {
    SCOPED_TRACE("workers " + std::to_string(workers));
    stage = std::make_shared<Node>("stage");
    Renderer budgeted;
    budgeted.setWorkers(workers);
    stage->addChild(box(0, 0, 10, 10, kBlue));
    EXPECT_TRUE(budgeted.renderFrame(*stage));
    budgeted.setFrameBudget(1e-6);  // one raster a frame at most
    auto screen = std::make_shared<Node>("screen");
    for (int i = 0; i < 6; ++i) {
        VectorPath hill;
        hill.ops = {{PathOp::Kind::Move, {{0, 600}}}, {PathOp::Kind::Cubic, {{300, 0}, {700, 100}, {1100, 600}}},
                    {PathOp::Kind::Close, {}}};
        hill.fill = Paint::solid(i % 2 ? kRed : kWhite);
        hill.stroke = Paint::solid(kBlack);
        hill.strokeWidth = 3 + i;
        screen->addChild(shape({hill}, 10.0 * i, 20.0 * i));
    }
    stage->addChild(screen);
    auto pixel = [&budgeted](double sx, double sy) {
        return budgeted.framePixels()[int(sy) * kScreenWidth + int(sx - kScreenLeft)];
    };
    int waited = 0;
    size_t cached = budgeted.cacheSize();
    while (!budgeted.renderFrame(*stage)) {
        ++waited;
        EXPECT_EQ(pixel(300, 400), 0xff000000u) << "the last frame shows while rasters are made";
        EXPECT_GT(budgeted.cacheSize(), cached) << "each frame makes one at least";
        cached = budgeted.cacheSize();
    }
    EXPECT_GE(waited, 1);
    EXPECT_LE(waited, 3);
    EXPECT_NE(pixel(300, 400), 0xff000000u);
    Renderer plain;  // no budget: drawn at once
    plain.setWorkers(workers);
    EXPECT_TRUE(plain.renderFrame(*stage));
    EXPECT_EQ(0, std::memcmp(budgeted.framePixels(), plain.framePixels(), size_t(kScreenWidth) * kScreenHeight * 4));
  }
}

TEST_F(RenderTest, WritePngSavesTheLastFrame) {
    stage->addChild(box(0, 0, 100, 100, kRed));
    render();
    auto file = std::filesystem::temp_directory_path() / "bm_render_test" / "frame.png";
    std::filesystem::remove(file);
    ASSERT_TRUE(r.writePng(file));
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    EXPECT_FALSE(r.writePng("/proc/no/such/dir/frame.png"));
}

}  // namespace
