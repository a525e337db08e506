#pragma once
// The stroke work of the hoof-scrubbing steps: a thick round-capped line
// grows segment by segment; the target region of the step's mask is covered
// where the rendered stroke shows exactly the stroke colour.
//
// The straightforward way re-renders the whole 800 x 750 stroke layer every
// frame and tests every uncovered pixel, which grows with the stroke.
// ScrubLayer keeps the rendered layer instead, draws only each new segment
// into it and tests only the uncovered target pixels in that segment's box
// (they sit in a mask with a count per grid cell), so a frame costs the same
// however long the child has scrubbed. The kept layer is also what the screen
// shows (`drawing()`), so the stroke is never re-stroked to display it.
// Segments drawn one by one may differ from one stroke of the whole path on
// a few antialiased pixels along their seams (well under 0.1% of a target).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/drawing.hpp"
#include "engine/geometry.hpp"
#include "engine/render.hpp"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace scrub {

constexpr int kWidth = 800;   // the target raster of a step
constexpr int kHeight = 750;
constexpr double kLineWidth = 110;

// The target pixels of a mask raster: those that are pure black, as indices
// y * width + x in raster order.
std::vector<uint32_t> targetPixels(const eng::Raster& mask);
// The top-left pixel of a raster as an opaque colour (the step's colour sample).
eng::Color topLeftColour(const eng::Raster& raster);
// The allowance: the integer part of count x percent / 100.
size_t allowance(size_t count, double percent);

// Rule shared by both ways: an RGB raster pixel counts as covered when it
// equals the stroke colour exactly.
inline uint32_t rgbOf(eng::Color c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

class ScrubLayer {
public:
    ScrubLayer();
    ~ScrubLayer();
    ScrubLayer(const ScrubLayer&) = delete;
    ScrubLayer& operator=(const ScrubLayer&) = delete;

    // Starts a step: no strokes, these target pixels uncovered (indices into
    // the kWidth x kHeight raster; others are ignored), this stroke colour
    // (drawn fully opaque) at the renderer's quality.
    void reset(const std::vector<uint32_t>& targets, eng::Color colour,
               eng::RenderQuality quality = eng::RenderQuality::High);

    // Adds the segment a -> b (raster space) to the stroke, keeps the raster
    // and drops the target pixels now covered. Returns how many were dropped.
    // A zero-length segment is a round dot.
    size_t addSegment(eng::Point a, eng::Point b);
    // Re-renders the whole layer (after a change of render quality) and drops
    // what it covers.
    size_t rebuild(eng::RenderQuality quality);

    size_t remaining() const { return remaining_; }
    bool uncovered(int x, int y) const {
        return x >= 0 && y >= 0 && x < kWidth && y < kHeight && mask_[idx(x, y)] != 0;
    }
    std::vector<uint32_t> uncoveredPixels() const;   // in raster order
    size_t segmentCount() const { return segments_.size(); }
    eng::Color colour() const { return colour_; }
    eng::RenderQuality quality() const { return quality_; }
    // The kept layer: premultiplied ARGB32, kWidth x kHeight, transparent where nothing is drawn.
    const uint32_t* pixels() const;
    // The kept layer as a bitmap drawing with its top-left corner at (0, 0):
    // it shows every segment as soon as it is added.
    std::shared_ptr<const eng::Drawing> drawing() const { return drawing_; }

    // The stroke's segments as run-time drawing (the stroke shape of the step).
    void drawInto(eng::Graphics& g) const;

private:
    struct Segment {
        eng::Point a, b;
        int x0, y0, x1, y1;   // pixel box it may touch (inclusive-exclusive)
    };
    static size_t idx(int x, int y) { return static_cast<size_t>(y) * kWidth + static_cast<size_t>(x); }
    void strokeSegments(const Segment* first, size_t count);
    size_t dropCovered(int x0, int y0, int x1, int y1);

    static constexpr int kCell = 32;
    static constexpr int kCellsX = (kWidth + kCell - 1) / kCell;
    static constexpr int kCellsY = (kHeight + kCell - 1) / kCell;

    std::shared_ptr<eng::Image> image_;          // the kept layer's pixels
    std::shared_ptr<eng::Drawing> drawing_;      // shows image_
    cairo_surface_t* surface_ = nullptr;         // draws into image_
    cairo_t* cr_ = nullptr;
    std::vector<Segment> segments_;
    std::vector<uint8_t> mask_;                 // 1: an uncovered target pixel
    std::vector<uint32_t> cellCount_;           // uncovered pixels per grid cell
    size_t remaining_ = 0;
    eng::Color colour_;
    uint32_t rgb_ = 0;
    eng::RenderQuality quality_ = eng::RenderQuality::High;
};

// The straightforward way, for the tests and the benchmark: renders the whole
// stroke shape (a node holding the stroke's graphics) into a kWidth x kHeight
// raster and removes every listed pixel that shows the colour.
size_t dropCoveredFull(eng::Renderer& renderer, const eng::Node& strokeLayer, eng::Color colour,
                       std::vector<uint32_t>& uncovered);

}  // namespace scrub
