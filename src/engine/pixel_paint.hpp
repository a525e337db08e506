#pragma once
// A software painter for the two things a turning page paints every frame: a
// cached raster through an affine matrix, and a rectangle (solid, or shaded
// along one axis) through an affine matrix. Pixels are premultiplied ARGB32
// in native byte order, as in a cairo image surface; results match cairo's
// image backend within a level or two (see docs/engine.md).
#include <cstdint>
#include <vector>

#include "engine/drawing.hpp"
#include "engine/geometry.hpp"

namespace eng::pixels {

// The largest width or height of a target or source: larger ones paint nothing.
constexpr int kMaxSide = 1 << 15;

struct Target {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;  // stride in pixels
};

struct Source {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;  // stride in pixels
};

// Target pixels [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

enum class Sampling { Nearest, Bilinear };

// Paints `src` OVER the target through `toTarget` (source pixel space to target
// pixel space), each source pixel's alpha times `alpha` (0..1), within
// `clip` ∩ the target. A target pixel samples the source at the inverse image
// of its centre. Nearest takes the pixel containing that point (a point on a
// boundary belongs to the pixel above and to the left); bilinear mixes the four
// pixels around it, those beyond the source's edge counting as transparent, so
// the raster fades out over the half pixel outside its edge. A matrix that is
// not finite, is singular, or shrinks the source below 1/65536 of a pixel
// paints nothing.
void paintTransformed(const Target& target, const Box& clip, const Source& src, const Matrix& toTarget,
                      double alpha, Sampling sampling);

// The colour of a rectangle: one premultiplied colour, or a table of them
// sampled evenly along one axis of the rectangle's own space, `ramp.front()`
// at `from` and `ramp.back()` at `to`, padded beyond both ends.
struct RectFill {
    enum class Axis { X, Y };
    uint32_t colour = 0;          // premultiplied ARGB32: the fill when `ramp` is empty or `from == to`
    std::vector<uint32_t> ramp;   // premultiplied ARGB32
    Axis axis = Axis::X;
    double from = 0, to = 1;

    static RectFill solid(Color c);
    // The gradient through `stops` (interpolated unpremultiplied, like cairo's
    // linear gradients) in `entries` colours. `from == to` fills with the mean
    // of the first and last stops, as cairo does.
    static RectFill gradient(Axis axis, double from, double to, const std::vector<GradientStop>& stops,
                             int entries = 256);
};

uint32_t premultiply(Color c);

// Fills `box` (in its own space) mapped by `toTarget` OVER the target, times
// `alpha`, within `clip` ∩ the target. Edge pixels are antialiased by the
// area of the pixel inside each pair of parallel edges.
void fillTransformedRect(const Target& target, const Box& clip, const Rect& box, const Matrix& toTarget,
                         const RectFill& fill, double alpha);

}  // namespace eng::pixels
