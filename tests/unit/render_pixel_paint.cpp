// The software painter against cairo's own image backend: rasters through
// affine matrices, nearest and bilinear, and antialiased rectangles, solid and
// shaded; the clip; matrices that must paint nothing or stay in bounds.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/pixel_paint.hpp"

namespace {

using namespace eng;
using namespace eng::pixels;

// Pixels we paint into ourselves and cairo paints into as an image surface.
struct Frame {
    int width, height;
    std::vector<uint32_t> pixels;
    Frame(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
    Target target() { return {pixels.data(), width, height, width}; }
    Source source() const { return {pixels.data(), width, height, width}; }
    Box all() const { return {0, 0, width, height}; }
    uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    cairo_surface_t* surface() {
        return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                   CAIRO_FORMAT_ARGB32, width, height, width * 4);
    }
};

// An opaque background with smooth ramps and hard-edged stripes, so that both
// the colour mixing and the coverage of edges show in what lands on it.
Frame background(int w, int h) {
    Frame f(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t r = uint32_t(x * 255 / w), g = uint32_t(y * 255 / h), b = ((x / 7 + y / 5) % 2) ? 210 : 30;
            f.at(x, y) = 0xff000000u | r << 16 | g << 8 | b;
        }
    return f;
}

// A picture like a cached piece of art: a soft translucent-to-opaque ramp,
// an opaque disc and a translucent bar with antialiased edges.
Frame artwork(int w, int h) {
    Frame f(w, h);
    cairo_surface_t* s = f.surface();
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgba(ramp, 0, 0.9, 0.5, 0.2, 0.3);
    cairo_pattern_add_color_stop_rgba(ramp, 1, 0.2, 0.4, 0.9, 1.0);
    cairo_set_source(cr, ramp);
    cairo_paint(cr);
    cairo_pattern_destroy(ramp);
    cairo_set_source_rgba(cr, 1, 0.9, 0.3, 1);
    cairo_arc(cr, w * 0.35, h * 0.45, h * 0.3, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.25, 0.15, 0.1, 0.7);
    cairo_rectangle(cr, w * 0.55, h * 0.2, w * 0.3, h * 0.15);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return f;
}

struct Difference {
    int beyond = 0;    // pixels with a channel more than the tolerance apart
    int largest = 0;   // the largest channel difference
};

Difference compare(const Frame& a, const Frame& b, int tolerance) {
    Difference d;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((a.pixels[i] >> shift) & 255) - int((b.pixels[i] >> shift) & 255)));
        d.largest = std::max(d.largest, worst);
        if (worst > tolerance) ++d.beyond;
    }
    return d;
}

void cairoPaint(Frame& f, const Frame& src, const Matrix& m, double alpha, Sampling sampling) {
    cairo_surface_t* s = f.surface();
    cairo_surface_t* image = const_cast<Frame&>(src).surface();
    cairo_t* cr = cairo_create(s);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             sampling == Sampling::Nearest ? CAIRO_FILTER_FAST : CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, alpha);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
}

// A rectangle filled through `m`: solid `colour` when `stops` is empty, else
// a gradient along x (or y) of the rectangle's space from `from` to `to`.
void cairoFill(Frame& f, const Rect& box, const Matrix& m, Color colour, const std::vector<GradientStop>& stops,
               bool alongX, double from, double to, double alpha) {
    cairo_surface_t* s = f.surface();
    cairo_t* cr = cairo_create(s);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    if (stops.empty()) {
        cairo_set_source_rgba(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, colour.a / 255.0 * alpha);
    } else {
        cairo_pattern_t* p = alongX ? cairo_pattern_create_linear(from, 0, to, 0) : cairo_pattern_create_linear(0, from, 0, to);
        for (const GradientStop& st : stops)
            cairo_pattern_add_color_stop_rgba(p, st.offset, st.color.r / 255.0, st.color.g / 255.0, st.color.b / 255.0,
                                              st.color.a / 255.0 * alpha);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
}

struct Case {
    const char* name;
    Matrix m;
};

// Source (120 x 90) to target (160 x 120) placements: upright off the pixel
// grid by half a pixel, the turning page's scale and tilt, a small thumbnail,
// a mirror image and a quarter turn.
const std::vector<Case>& placements() {
    static const std::vector<Case> cases = {
        {"half-pixel offset", Matrix::translation(20.5, 15.5)},
        {"0.86 x 1.03 turned -3 degrees", Matrix::compose(22.3, 18.6, 0.86, 1.03, -3)},
        {"0.16 turned -9 degrees", Matrix::compose(70.2, 50.7, 0.16, 0.16, -9)},
        {"mirrored", Matrix{-1, 0, 0, 1, 140.25, 14.75}},
        {"quarter turn", Matrix::compose(125.5, 20.25, 1, 1, 90)},
    };
    return cases;
}

constexpr Rect kPanel{0, 0, 100, 60};

// The panel through the same kinds of placement as the raster.
const std::vector<Case>& panelPlacements() {
    static const std::vector<Case> cases = {
        {"half-pixel offset", Matrix::translation(20.5, 15.5)},
        {"0.86 x 1.03 turned -3 degrees", Matrix::compose(22.3, 24.6, 0.86, 1.03, -3)},
        {"0.16 turned -9 degrees", Matrix::compose(70.2, 50.7, 0.16, 0.16, -9)},
        {"mirrored", Matrix{-1, 0, 0, 1, 140.25, 14.75}},
        {"quarter turn", Matrix::compose(110.5, 10.25, 1, 1, 90)},
        {"turned 30 degrees", Matrix::compose(60.3, 5.6, 0.9, 0.8, 30)},
    };
    return cases;
}

// An opaque white panel on black, painted by us and by cairo: the pixels
// either leaves partly covered are its edge.
std::vector<bool> edgePixels(const Rect& box, const Matrix& m, int w, int h) {
    Frame ours(w, h), theirs(w, h);
    std::fill(ours.pixels.begin(), ours.pixels.end(), 0xff000000u);
    theirs.pixels = ours.pixels;
    fillTransformedRect(ours.target(), ours.all(), box, m, RectFill::solid({255, 255, 255, 255}), 1);
    cairoFill(theirs, box, m, {255, 255, 255, 255}, {}, true, 0, 0, 1);
    std::vector<bool> edge(ours.pixels.size());
    auto partial = [](uint32_t p) { return (p & 255) != 0 && (p & 255) != 255; };
    for (size_t i = 0; i < edge.size(); ++i) edge[i] = partial(ours.pixels[i]) || partial(theirs.pixels[i]);
    return edge;
}

// Rasters land on the same pixels with the same colours as cairo's: the
// sampling points, nearest's choice on pixel boundaries, bilinear's weights
// (7 bits of the fraction) and its fade over the half pixel beyond the
// source's edge, and the 8-bit OVER all follow cairo's image backend. What
// remains is rounding: cairo steps sample positions in 16.16 fixed point, we in
// 40.24, so a sample within about 1/65536 of a pixel boundary may pick the
// neighbouring pixel (none does with these placements); a level of difference
// from the order of rounding is allowed everywhere.
TEST(PixelPaint, RastersMatchCairo) {
    const Frame src = artwork(120, 90);
    for (Sampling sampling : {Sampling::Nearest, Sampling::Bilinear})
        for (double alpha : {1.0, 0.6})
            for (const Case& c : placements()) {
                SCOPED_TRACE(std::string(c.name) + (sampling == Sampling::Nearest ? ", nearest" : ", bilinear") +
                             ", alpha " + std::to_string(alpha));
                Frame ours = background(160, 120), theirs = ours;
                paintTransformed(ours.target(), ours.all(), src.source(), c.m, alpha, sampling);
                cairoPaint(theirs, src, c.m, alpha, sampling);
                EXPECT_NE(ours.pixels, background(160, 120).pixels);
                const Difference d = compare(ours, theirs, 1);
                EXPECT_LE(d.beyond, int(ours.pixels.size() / 1000)) << "largest difference " << d.largest;
            }
}

// Rectangles: inside and outside the edges every pixel is within 2 levels of
// cairo's (gradient colours are read from a 256-entry table, rounded). On the
// edges we take the exact area of the pixel inside the edge, while cairo's
// rasteriser counts coverage on 15 sub-rows per pixel, so a nearly level
// edge's coverage there moves in steps of 1/15: up to 17 levels apart at full
// contrast.
TEST(PixelPaint, RectanglesMatchCairo) {
    const std::vector<GradientStop> shade = {{0, {20, 10, 40, 0}}, {0.7, {20, 10, 40, 90}}, {1, {60, 30, 20, 200}}};
    struct Fill {
        const char* name;
        Color colour;
        std::vector<GradientStop> stops;
        bool alongX;
        double from, to;
    };
    const std::vector<Fill> fills = {
        {"opaque", {200, 60, 40, 255}, {}, true, 0, 0},
        {"translucent", {30, 20, 10, 100}, {}, true, 0, 0},
        {"shade along x", {}, shade, true, 10, 90},
        {"shade along y, reversed", {}, shade, false, 55, 5},
        {"shade of no length", {}, shade, true, 40, 40},
    };
    for (const Case& c : panelPlacements()) {
        const std::vector<bool> edge = edgePixels(kPanel, c.m, 160, 120);
        for (const Fill& fill : fills)
            for (double alpha : {1.0, 0.6}) {
                SCOPED_TRACE(std::string(c.name) + ", " + fill.name + ", alpha " + std::to_string(alpha));
                Frame ours = background(160, 120), theirs = ours;
                const RectFill rf = fill.stops.empty()
                    ? RectFill::solid(fill.colour)
                    : RectFill::gradient(fill.alongX ? RectFill::Axis::X : RectFill::Axis::Y, fill.from, fill.to,
                                         fill.stops);
                fillTransformedRect(ours.target(), ours.all(), kPanel, c.m, rf, alpha);
                cairoFill(theirs, kPanel, c.m, fill.colour, fill.stops, fill.alongX, fill.from, fill.to, alpha);
                EXPECT_NE(ours.pixels, background(160, 120).pixels);
                int worstInside = 0, worstEdge = 0;
                for (size_t i = 0; i < ours.pixels.size(); ++i) {
                    int worst = 0;
                    for (int shift = 0; shift < 32; shift += 8)
                        worst = std::max(worst, std::abs(int((ours.pixels[i] >> shift) & 255) -
                                                         int((theirs.pixels[i] >> shift) & 255)));
                    (edge[i] ? worstEdge : worstInside) = std::max(edge[i] ? worstEdge : worstInside, worst);
                }
                EXPECT_LE(worstInside, 2);
                EXPECT_LE(worstEdge, 17);
            }
    }
}

// Only pixels inside the clip change, and those exactly as without it.
TEST(PixelPaint, ClipIsHonouredExactly) {
    const Frame src = artwork(120, 90);
    const Matrix m = Matrix::compose(22.3, 18.6, 0.86, 1.03, -3);
    const std::vector<GradientStop> shade = {{0, {20, 10, 40, 30}}, {1, {60, 30, 20, 200}}};
    const std::vector<Box> clips = {{31, 17, 97, 71}, {-40, 60, 500, 900}, {0, 0, 160, 1}, {80, 50, 40, 30}, {5, 5, 5, 9}};
    auto paints = std::vector<std::function<void(Frame&, const Box&)>>{
        [&](Frame& f, const Box& clip) { paintTransformed(f.target(), clip, src.source(), m, 1, Sampling::Nearest); },
        [&](Frame& f, const Box& clip) { paintTransformed(f.target(), clip, src.source(), m, 0.6, Sampling::Bilinear); },
        [&](Frame& f, const Box& clip) {
            fillTransformedRect(f.target(), clip, kPanel, m, RectFill::gradient(RectFill::Axis::Y, 0, 60, shade), 1);
        },
    };
    const Frame before = background(160, 120);
    for (size_t k = 0; k < paints.size(); ++k) {
        Frame whole = before;
        paints[k](whole, whole.all());
        for (const Box& clip : clips) {
            SCOPED_TRACE("paint " + std::to_string(k) + ", clip " + std::to_string(clip.x0) + "," +
                         std::to_string(clip.y0) + " to " + std::to_string(clip.x1) + "," + std::to_string(clip.y1));
            Frame clipped = before;
            paints[k](clipped, clip);
            int wrong = 0;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 160; ++x) {
                    const bool inside = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
                    const size_t i = size_t(y) * 160 + size_t(x);
                    wrong += clipped.pixels[i] != (inside ? whole.pixels[i] : before.pixels[i]);
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Matrices with no usable inverse, and unusable pixels or alpha, paint nothing.
TEST(PixelPaint, DegenerateInputsPaintNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Frame src = artwork(40, 30);
    const Frame before = background(64, 48);
    const std::vector<Matrix> matrices = {
        {0, 0, 0, 0, 0, 0},              // everything onto one point
        {1, 2, 2, 4, 10, 10},            // onto a line
        {nan, 0, 0, 1, 0, 0},
        {1, 0, 0, 1, inf, 0},
        {1, 0, 0, 1, 0, -inf},
        {1e-150, 0, 0, 1e-150, 5, 5},    // shrunk far below a pixel
        {1, 1, 1, 1 + 1e-13, 3, 3},      // nearly singular
        {1e300, 0, 0, 1e300, 0, 0},      // its determinant overflows
    };
    const RectFill solid = RectFill::solid({200, 100, 50, 255});
    for (size_t k = 0; k < matrices.size(); ++k) {
        SCOPED_TRACE("matrix " + std::to_string(k));
        Frame f = before;
        for (Sampling sampling : {Sampling::Nearest, Sampling::Bilinear})
            paintTransformed(f.target(), f.all(), src.source(), matrices[k], 1, sampling);
        fillTransformedRect(f.target(), f.all(), {0, 0, 20, 20}, matrices[k], solid, 1);
        EXPECT_EQ(f.pixels, before.pixels);
    }
    const Matrix fine = Matrix::translation(3, 4);
    Frame f = before;
    std::vector<uint32_t> row(40, 0xffffffffu);
    for (const Source& s : {Source{nullptr, 40, 30, 40}, Source{src.pixels.data(), 0, 30, 40},
                            Source{src.pixels.data(), 40, 30, 39}, Source{row.data(), 40, -1, 40}})
        paintTransformed(f.target(), f.all(), s, fine, 1, Sampling::Bilinear);
    for (double alpha : {0.0, -1.0, nan}) {
        paintTransformed(f.target(), f.all(), src.source(), fine, alpha, Sampling::Nearest);
        fillTransformedRect(f.target(), f.all(), {0, 0, 20, 20}, fine, solid, alpha);
    }
    for (const Rect& box : {Rect{0, 0, 0, 10}, Rect{0, 0, 10, -1}, Rect{nan, 0, 10, 10}, Rect{0, 0, inf, 10}})
        fillTransformedRect(f.target(), f.all(), box, fine, solid, 1);
    EXPECT_EQ(f.pixels, before.pixels);
}

// Over thousands of placements (tiny to huge scales, turns, mirrors, shears,
// far off the target, nearly singular) nothing outside the source is read and
// nothing outside the target is written. The source sits in a larger buffer
// whose margin is opaque red while its own pixels carry no red; the target's
// rows sit between guard rows and columns.
TEST(PixelPaint, AnyMatrixStaysInBounds) {
    constexpr int sw = 37, sh = 23, sm = 4, ss = sw + 2 * sm;
    std::vector<uint32_t> sourceBuffer(size_t(ss) * (sh + 2 * sm), 0xffff0000u);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const uint32_t a = uint32_t(40 + (x * 7 + y * 13) % 216);
            sourceBuffer[size_t(y + sm) * ss + size_t(x + sm)] = a << 24 | a << 8 | uint32_t((x * y) % (a + 1));
        }
    const Source src{sourceBuffer.data() + sm * ss + sm, sw, sh, ss};
    constexpr int tw = 50, th = 40, tm = 3, ts = tw + 2 * tm;
    constexpr uint32_t guard = 0x12345678u;

    uint32_t seed = 2024;
    auto rnd = [&](double lo, double hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * double(seed >> 8) / double(1u << 24);
    };
    const std::vector<GradientStop> shade = {{0, {0, 0, 0, 0}}, {1, {0, 0, 0, 255}}};
    int painted = 0;
    for (int i = 0; i < 4000; ++i) {
        Matrix m;
        if (i % 10 == 9) {  // nearly singular: the second column almost parallel to the first
            const double s = rnd(-3, 3), e = std::pow(10.0, rnd(-14, -4));
            m = {s, rnd(-2, 2), 0, 0, rnd(-60, 110), rnd(-60, 100)};
            m.c = m.a * (1 + e);
            m.d = m.b * (1 - e);
        } else {
            m = Matrix::compose(rnd(-80, 130), rnd(-80, 120), std::pow(10.0, rnd(-3, 3)) * (rnd(0, 1) < 0.2 ? -1 : 1),
                                std::pow(10.0, rnd(-3, 3)), i % 7 == 0 ? 90.0 * int(rnd(0, 4)) : rnd(0, 360));
            if (i % 5 == 0) m = m * Matrix{1, 0, rnd(-2, 2), 1, 0, 0};
        }
        std::vector<uint32_t> targetBuffer(size_t(ts) * (th + 2 * tm), guard);
        for (int y = 0; y < th; ++y)
            std::fill_n(targetBuffer.begin() + (y + tm) * ts + tm, tw, 0xff000000u);
        const Target t{targetBuffer.data() + tm * ts + tm, tw, th, ts};
        const Box clip = i % 3 ? Box{-5, -5, tw + 5, th + 5} : Box{7, 3, 41, 30};
        paintTransformed(t, clip, src, m, i % 4 ? 1.0 : 0.6, i % 2 ? Sampling::Bilinear : Sampling::Nearest);
        int red = 0, outside = 0, changed = 0;
        for (int y = 0; y < th + 2 * tm; ++y)
            for (int x = 0; x < ts; ++x) {
                const uint32_t p = targetBuffer[size_t(y) * ts + size_t(x)];
                const bool inTarget = y >= tm && y < th + tm && x >= tm && x < tw + tm;
                if (!inTarget) outside += p != guard;
                else {
                    red += (p >> 16 & 255) != 0;
                    changed += p != 0xff000000u;
                }
            }
        painted += changed > 0;
        fillTransformedRect(t, clip, {-3, -2, sw + 0.5, sh}, m, RectFill::gradient(RectFill::Axis::X, 0, 30, shade),
                            i % 4 ? 1.0 : 0.6);
        for (int y = 0; y < th + 2 * tm; ++y)
            for (int x = 0; x < ts; ++x) {
                const bool inTarget = y >= tm && y < th + tm && x >= tm && x < tw + tm;
                if (!inTarget) outside += targetBuffer[size_t(y) * ts + size_t(x)] != guard;
            }
        ASSERT_EQ(red, 0) << "read outside the source, matrix " << i;
        ASSERT_EQ(outside, 0) << "wrote outside the target, matrix " << i;
    }
    EXPECT_GT(painted, 400);  // the sweep did reach the target often
}

}  // namespace
