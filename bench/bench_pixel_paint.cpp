// The turning page's paints, full screen, with the software painter and with
// cairo doing the same: a 1430 x 804 raster onto a 1426 x 800 frame through
// scale 0.86 x 1.03 turned -3 degrees, nearest and bilinear; then a rectangle
// of the same size through the same matrix, solid (the shadow) and shaded
// along one axis (the shade).
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <vector>

#include "engine/pixel_paint.hpp"

namespace {

using namespace eng;
using namespace eng::pixels;

// The page is 4 pixels wider and taller than the frame, so inside its 2-pixel border lie exactly
// 1426 x 800 pixels of art.
constexpr int kFrameW = 1426, kFrameH = 800, kPageW = 1430, kPageH = 804;

// One pixel buffer seen by both painters: cairo draws through the surface, the software painter
// through target() and source(). The surface keeps a raw pointer into the vector, so the vector
// must not be resized while the surface lives. The destructor drops the surface before the vector
// frees its memory.
struct Image {
    int width, height;
    std::vector<uint32_t> pixels;
    cairo_surface_t* surface;
    Image(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {
        // The buffer starts zeroed, which is fully transparent in ARGB32. Cairo takes the row
        // stride in bytes, hence w * 4, with no padding between rows.
        surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                      CAIRO_FORMAT_ARGB32, w, h, w * 4);
    }
    ~Image() { cairo_surface_destroy(surface); }
    Target target() { return {pixels.data(), width, height, width}; }
    Source source() const { return {pixels.data(), width, height, width}; }
};

// A page like the cached story raster: opaque art inside a 2-pixel transparent border.
const Image& page() {
    // Built on the first call and kept for the life of the process, so all the raster benchmarks
    // paint the same page.
    static Image* img = [] {
        auto* p = new Image(kPageW, kPageH);
        cairo_t* cr = cairo_create(p->surface);
        cairo_rectangle(cr, 2, 2, kPageW - 4, kPageH - 4);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kPageW, kPageH);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.95, 0.9, 0.75);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.7, 0.85, 0.95);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // The remainders keep centres from 60 to 1369 across and 60 to 743 down, and radii run
        // from 20 to 59, so no circle touches the transparent border: for i = 39 the centre is x =
        // 60 + 6747 % 1310 = 257 and the radius 59.
        for (int i = 0; i < 40; ++i) {
            cairo_arc(cr, 60 + (i * 173) % (kPageW - 120), 60 + (i * 97) % (kPageH - 120), 20 + i % 50, 0, 2 * kPi);
            // Every fourth circle has alpha 0.6, but it blends over the opaque gradient, so the
            // art stays opaque.
            cairo_set_source_rgba(cr, (i % 5) / 5.0, (i % 3) / 3.0, (i % 7) / 7.0, i % 4 ? 1.0 : 0.6);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        // The software painter reads the pixels directly, so cairo must first finish any drawing
        // it still holds back.
        cairo_surface_flush(p->surface);
        return p;
    }();
    return *img;
}

// Shared by all the benchmarks and not reset between paints: each one blends onto what the last
// one left.
Image& frame() {
    static Image* img = [] {
        auto* f = new Image(kFrameW, kFrameH);
        // Red grows to the right and green downwards over a constant blue, all opaque; x = 713
        // gives red 713 * 255 / 1426 = 127.
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x)
                f->pixels[size_t(y) * kFrameW + size_t(x)] = 0xff000000u | uint32_t(x * 255 / kFrameW) << 16 |
                                                              uint32_t(y * 255 / kFrameH) << 8 | 0x60u;
        return f;
    }();
    return *img;
}

// The page's centre onto the frame's, scaled 0.86 x 1.03 and turned -3 degrees.
Matrix turn() {
    // Applied right to left: the page's centre (715, 402) goes to the origin, is scaled and turned
    // there, then lands on (713, 400). The scaled page is about 1230 x 828, so it is cut off at
    // the top and bottom while frame shows at the sides.
    return Matrix::translation(kFrameW / 2.0, kFrameH / 2.0) * Matrix::compose(0, 0, 0.86, 1.03, -3) *
           Matrix::translation(-kPageW / 2.0, -kPageH / 2.0);
}

const Rect kPage{0, 0, kPageW, kPageH};
// Offsets run along the page's width: the black reaches alpha 60 at 0.8 (x = 1144) and 140 at the
// right edge.
const std::vector<GradientStop> kShade = {{0, {0, 0, 0, 0}}, {0.8, {0, 0, 0, 60}}, {1, {0, 0, 0, 140}}};

void setCairoMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

// Counts the whole frame, 1,140,800 pixels an iteration, however much of it the page covers. The
// cast comes first because a 32-bit product would overflow after 1882 iterations.
void done(benchmark::State& state) { state.SetItemsProcessed(int64_t(state.iterations()) * kFrameW * kFrameH); }

void BM_PixelPaintRaster(benchmark::State& state, Sampling sampling) {
    Image& f = frame();
    const Matrix m = turn();
    for (auto _ : state) {
        paintTransformed(f.target(), {0, 0, kFrameW, kFrameH}, page().source(), m, 1, sampling);
        benchmark::ClobberMemory();
    }
    done(state);
}

void BM_PixelCairoRaster(benchmark::State& state, cairo_filter_t filter) {
    Image& f = frame();
    cairo_t* cr = cairo_create(f.surface);
    // Set before any source: cairo fixes a source to the matrix in force when the source is set.
    setCairoMatrix(cr, turn());
    for (auto _ : state) {
        cairo_set_source_surface(cr, page().surface, 0, 0);
        // Setting the surface makes a new pattern with the default filter, so the filter has to be
        // chosen again on each pass.
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
        cairo_paint(cr);
        cairo_surface_flush(f.surface);
    }
    cairo_destroy(cr);
    done(state);
}

void BM_PixelFillRect(benchmark::State& state, bool shaded) {
    Image& f = frame();
    const Matrix m = turn();
    const RectFill fill = shaded ? RectFill::gradient(RectFill::Axis::X, 0, kPageW, kShade)
                                 : RectFill::solid({20, 10, 0, 80});
    for (auto _ : state) {
        fillTransformedRect(f.target(), {0, 0, kFrameW, kFrameH}, kPage, m, fill, 1);
        benchmark::ClobberMemory();
    }
    done(state);
}

void BM_PixelCairoFillRect(benchmark::State& state, bool shaded) {
    Image& f = frame();
    cairo_t* cr = cairo_create(f.surface);
    setCairoMatrix(cr, turn());
    // Both ends have y = 0, so the colour changes along x only, matching RectFill::Axis::X in
    // BM_PixelFillRect.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kPageW, 0);
    for (const GradientStop& s : kShade)
        cairo_pattern_add_color_stop_rgba(g, s.offset, s.color.r / 255.0, s.color.g / 255.0, s.color.b / 255.0,
                                          s.color.a / 255.0);
    cairo_pattern_set_extend(g, CAIRO_EXTEND_PAD);
    for (auto _ : state) {
        // cairo_fill consumes the path, so the rectangle is added again for each fill.
        cairo_rectangle(cr, kPage.x, kPage.y, kPage.w, kPage.h);
        if (shaded)
            cairo_set_source(cr, g);
        else
            cairo_set_source_rgba(cr, 20 / 255.0, 10 / 255.0, 0, 80 / 255.0);
        cairo_fill(cr);
        cairo_surface_flush(f.surface);
    }
    cairo_pattern_destroy(g);
    cairo_destroy(cr);
    done(state);
}

BENCHMARK_CAPTURE(BM_PixelPaintRaster, nearest, Sampling::Nearest)->Unit(benchmark::kMillisecond);
// Cairo's FAST filter is its counterpart to nearest-neighbour sampling.
BENCHMARK_CAPTURE(BM_PixelCairoRaster, nearest, CAIRO_FILTER_FAST)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixelPaintRaster, bilinear, Sampling::Bilinear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixelCairoRaster, bilinear, CAIRO_FILTER_BILINEAR)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixelFillRect, solid, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixelCairoFillRect, solid, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixelFillRect, shade, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PixelCairoFillRect, shade, true)->Unit(benchmark::kMillisecond);

}  // namespace
