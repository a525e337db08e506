#include "engine/pixel_paint.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

// GCC and Clang vector types, compiled to SSE2 on x86-64 and NEON on ARM; the
// scalar loops stand in wherever they are missing (or with BM_PIXEL_SCALAR).
#if defined(__GNUC__) && defined(__has_builtin) && defined(__BYTE_ORDER__) && !defined(BM_PIXEL_SCALAR)
#if __has_builtin(__builtin_shufflevector) && __has_builtin(__builtin_convertvector) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define BM_PIXEL_VECTORS 1
#endif
#endif

namespace eng::pixels {
namespace {

// Source coordinates step along a target row in fixed point with 24
// fractional bits. Every bound below keeps those values far from overflow:
// sides up to kMaxSide, steps up to kMaxStep source pixels per target pixel.
constexpr int kFrac = 24;
constexpr int64_t kOne = int64_t(1) << kFrac;
constexpr double kOneD = double(kOne);
constexpr double kMaxStep = 65536.0;
constexpr double kMaxOffset = 1e15;
constexpr double kFixedLimit = 4.0e12;  // about 2^42, a quarter of a million pixels in fixed point

// x * a / 255, rounded, on all four channels (a: 0..255).
inline uint32_t scale(uint32_t x, uint32_t a) {
    uint32_t rb = (x & 0x00ff00ffu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = ((x >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// x + y on all four channels, saturating at 255.
inline uint32_t addSaturated(uint32_t x, uint32_t y) {
    uint32_t rb = (x & 0x00ff00ffu) + (y & 0x00ff00ffu);
    rb |= 0x01000100u - ((rb >> 8) & 0x00010001u);
    uint32_t ag = ((x >> 8) & 0x00ff00ffu) + ((y >> 8) & 0x00ff00ffu);
    ag |= 0x01000100u - ((ag >> 8) & 0x00010001u);
    return (rb & 0x00ff00ffu) | ((ag & 0x00ff00ffu) << 8);
}

// Premultiplied `s` OVER `d`.
inline uint32_t over(uint32_t d, uint32_t s) { return addSaturated(s, scale(d, 255 - (s >> 24))); }

inline void blend(uint32_t& d, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 255)
        d = s;
    else if (a)
        d = over(d, s);
}

// The four pixels around a sample mixed by 8-bit weights holding 7 bits of
// the fraction, truncated, as cairo's image backend mixes them.
inline uint32_t mix(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t fx, uint32_t fy) {
    const uint64_t wxy = uint64_t(fx) * fy;
    const uint64_t wx = (uint64_t(fx) << 8) - wxy;       // fx * (256 - fy)
    const uint64_t wy = (uint64_t(fy) << 8) - wxy;       // fy * (256 - fx)
    const uint64_t w = 65536 - (uint64_t(fx) << 8) - (uint64_t(fy) << 8) + wxy;
    // Alpha and blue, 24 bits apart.
    uint64_t f = (tl & 0xff0000ffu) * w + (tr & 0xff0000ffu) * wx + (bl & 0xff0000ffu) * wy + (br & 0xff0000ffu) * wxy;
    uint64_t r = f & 0x0000ff0000ff0000ull;
    // Red and green, red moved up to bit 32.
    auto spread = [](uint64_t p) { return ((p << 16) & 0x000000ff00000000ull) | (p & 0x0000ff00ull); };
    f = spread(tl) * w + spread(tr) * wx + spread(bl) * wy + spread(br) * wxy;
    r |= ((f >> 16) & 0x000000ff00000000ull) | (f & 0xff000000ull);
    return uint32_t(r >> 16);
}

// A colour as premultiplied as it claims: no channel above its alpha.
inline uint32_t premultiplied(uint32_t c) {
    const uint32_t a = c >> 24;
    return a << 24 | std::min(c >> 16 & 255, a) << 16 | std::min(c >> 8 & 255, a) << 8 | std::min(c & 255, a);
}

#if BM_PIXEL_VECTORS
typedef uint8_t U8x8 __attribute__((vector_size(8)));
typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef uint16_t U16x4 __attribute__((vector_size(8)));
typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef uint64_t U64x2 __attribute__((vector_size(16)));

// Two adjacent pixels, a channel in each 16-bit lane.
inline U16x8 load2(const uint32_t* p) {
    uint64_t q;
    std::memcpy(&q, p, 8);
    const U64x2 wide = {q, 0};
    const U8x16 bytes = (U8x16)wide, zero = {};
    return (U16x8)__builtin_shufflevector(bytes, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}

inline void store2(uint32_t* p, U16x8 v) {
    const U8x8 bytes = __builtin_convertvector(v, U8x8);
    std::memcpy(p, &bytes, 8);
}

// x * k / 255, rounded, in every lane (x, k: 0..255).
inline U16x8 scale2(U16x8 x, U16x8 k) {
    const U16x8 t = x * k + 128;
    return (t + (t >> 8)) >> 8;
}

// The bilinear mix of the 2 x 2 pixels at p: fx holds 7 bits of the
// horizontal fraction, fy 8 (its low bit clear). The vertical mix keeps 9 bits
// per channel, so the result is within a level of the full-precision mix.
inline uint32_t mixVector(const uint32_t* p, ptrdiff_t stride, uint16_t fx, uint16_t fy) {
    const U16x8 top = load2(p), bottom = load2(p + stride);
    const U16x8 v = ((top << 8) + (bottom - top) * fy) >> 7;
    const U16x4 left = __builtin_shufflevector(v, v, 0, 1, 2, 3), right = __builtin_shufflevector(v, v, 4, 5, 6, 7);
    const U16x4 h = ((left << 7) + (right - left) * fx) >> 8;
    const U8x8 bytes = __builtin_convertvector(__builtin_shufflevector(h, h, 0, 1, 2, 3, 0, 1, 2, 3), U8x8);
    uint32_t out;
    std::memcpy(&out, &bytes, 4);
    return out;
}
#endif

bool finite(const Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Target pixel space to the painted thing's own space, if the matrix is usable.
bool inverse(const Matrix& m, Matrix& inv) {
    if (!finite(m)) return false;
    const double det = m.determinant();
    if (!std::isfinite(det) || det == 0) return false;
    inv = m.inverted();
    return finite(inv) && std::fabs(inv.a) <= kMaxStep && std::fabs(inv.b) <= kMaxStep &&
           std::fabs(inv.c) <= kMaxStep && std::fabs(inv.d) <= kMaxStep && std::fabs(inv.tx) <= kMaxOffset &&
           std::fabs(inv.ty) <= kMaxOffset;
}

bool usable(const uint32_t* pixels, int width, int height, int stride) {
    return pixels && width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && stride >= width;
}

// The clip within the target, and within the rows `bounds` (a box in target
// space, which may be unbounded) could touch.
Box visibleArea(const Target& t, const Box& clip, const Rect& bounds) {
    Box b{std::max(clip.x0, 0), std::max(clip.y0, 0), std::min(clip.x1, t.width), std::min(clip.y1, t.height)};
    const double top = std::floor(bounds.y) - 1, bottom = std::ceil(bounds.bottom()) + 1;
    if (top > b.y0) b.y0 = top < b.y1 ? int(top) : b.y1;
    if (bottom < b.y1) b.y1 = bottom > b.y0 ? int(bottom) : b.y0;
    return b;
}

// Narrows the real columns [xa, xb) to those where lo <= start + step * x < hi.
void narrow(double start, double step, double lo, double hi, double& xa, double& xb) {
    if (step == 0) {
        if (!(start >= lo && start < hi)) xb = xa;
        return;
    }
    double t0 = (lo - start) / step, t1 = (hi - start) / step;
    if (step < 0) std::swap(t0, t1);
    xa = std::max(xa, t0);
    xb = std::min(xb, t1);
}

// Limits on fixed-point source coordinates: lo <= value < hi.
struct Bounds {
    int64_t ulo, uhi, vlo, vhi;
    bool contains(int64_t u, int64_t v) const { return u >= ulo && u < uhi && v >= vlo && v < vhi; }
};

// One row's run of sampling positions in fixed point: column x0 samples at
// (u, v) and each next column at (u + du, v + dv), up to column x1.
struct Run {
    int x0 = 0, x1 = 0;
    int64_t u = 0, v = 0, du = 0, dv = 0;
    bool empty() const { return x0 >= x1; }
};

int64_t toFixed(double v) { return std::llround(std::clamp(v, -kFixedLimit, kFixedLimit)); }

// The part of a run whose stepped samples lie within `b`. The span is
// estimated in floating point, then its ends are checked on the exact
// fixed-point values the paint loops step through, so every column kept
// samples within the bounds.
Run within(Run r, const Bounds& b) {
    constexpr double slack = 16;  // the rounding of fixed-point values as doubles
    const int n = r.x1 - r.x0;
    double ka = 0, kb = n;
    narrow(double(r.u), double(r.du), double(b.ulo) - slack, double(b.uhi) + slack, ka, kb);
    narrow(double(r.v), double(r.dv), double(b.vlo) - slack, double(b.vhi) + slack, ka, kb);
    if (!(ka < kb)) {
        r.x0 = r.x1;
        return r;
    }
    const int k0 = int(std::max(0.0, std::floor(ka) - 1)), k1 = int(std::min(double(n), std::ceil(kb) + 1));
    r.u += k0 * r.du;
    r.v += k0 * r.dv;
    r.x1 = r.x0 + k1;
    r.x0 += k0;
    while (r.x0 < r.x1 && !b.contains(r.u, r.v)) {
        ++r.x0;
        r.u += r.du;
        r.v += r.dv;
    }
    while (r.x1 > r.x0 && !b.contains(r.u + (r.x1 - 1 - r.x0) * r.du, r.v + (r.x1 - 1 - r.x0) * r.dv)) --r.x1;
    return r;
}

// The columns of [cx0, cx1) whose sample, (us + du * x, vs + dv * x) in fixed
// point, lies within `b`. Solved in floating point with slack for the
// stepping's rounding, then trimmed exactly.
Run solveRun(double us, double du, double vs, double dv, const Bounds& b, int cx0, int cx1) {
    constexpr double slack = 1 << 16;  // more than stepping can drift over kMaxSide columns
    double xa = cx0, xb = cx1;
    narrow(us, du, double(b.ulo) - slack, double(b.uhi) + slack, xa, xb);
    narrow(vs, dv, double(b.vlo) - slack, double(b.vhi) + slack, xa, xb);
    Run r;
    if (!(xa < xb)) return r;
    r.x0 = int(std::max(double(cx0), std::floor(xa) - 1));
    r.x1 = int(std::min(double(cx1), std::ceil(xb) + 1));
    r.du = std::llround(du);
    r.dv = std::llround(dv);
    r.u = toFixed(us + du * r.x0);
    r.v = toFixed(vs + dv * r.x0);
    return within(r, b);
}

uint32_t alphaLevel(double alpha) { return uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)); }

inline void prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Steps `pixel(x, u, v)` through columns [x0, x1) in chunks, each first asking
// for the source pixels the run reaches kAhead columns later: a turned
// raster's samples cross source rows faster than the hardware's own
// prefetching follows, and a paint loop waiting on memory runs at half speed.
template <class Prefetch, class Pixel>
inline void eachColumn(int x0, int x1, int64_t u, int64_t v, int64_t du, int64_t dv, Prefetch ahead, Pixel pixel) {
    constexpr int kChunk = 16, kAhead = 64;
    const int64_t au = kAhead * du, av = kAhead * dv;
    for (int x = x0; x < x1;) {
        const int end = std::min(x + kChunk, x1);
        if (x + kAhead < x1) ahead(u + au, v + av);
        for (; x < end; ++x, u += du, v += dv) pixel(x, u, v);
    }
}

// Nearest sampling: the pixel containing (u, v), a point on a boundary
// belonging to the pixel before it, so the samples lie in (0, side].
void paintNearest(const Target& t, const Box& area, const Source& s, const Matrix& inv, uint32_t alpha) {
    const Bounds b{1, int64_t(s.width) * kOne + 1, 1, int64_t(s.height) * kOne + 1};
    const ptrdiff_t stride = s.stride;
    for (int y = area.y0; y < area.y1; ++y) {
        const double py = y + 0.5;
        Run r = solveRun((inv.a * 0.5 + inv.c * py + inv.tx) * kOneD, inv.a * kOneD,
                         (inv.b * 0.5 + inv.d * py + inv.ty) * kOneD, inv.b * kOneD, b, area.x0, area.x1);
        uint32_t* row = t.pixels + ptrdiff_t(y) * t.stride;
        const uint32_t* px = s.pixels;
        auto at = [px, stride](int64_t u, int64_t v) { return px + ptrdiff_t(v >> kFrac) * stride + ptrdiff_t(u >> kFrac); };
        auto ahead = [&at](int64_t u, int64_t v) { prefetch(at(u, v)); };
        if (alpha == 255)
            eachColumn(r.x0, r.x1, r.u - 1, r.v - 1, r.du, r.dv, ahead,
                       [&](int x, int64_t u, int64_t v) { blend(row[x], *at(u, v)); });
        else
            eachColumn(r.x0, r.x1, r.u - 1, r.v - 1, r.du, r.dv, ahead, [&](int x, int64_t u, int64_t v) {
                if (const uint32_t p = *at(u, v)) blend(row[x], scale(p, alpha));
            });
    }
}

// Bilinear sampling: the four pixels whose centres surround (u, v). Columns
// whose four taps all lie in the source take the fast loop; those along the
// edges, where some taps lie outside and count as transparent, the checked one.
void paintBilinear(const Target& t, const Box& area, const Source& s, const Matrix& inv, uint32_t alpha) {
    constexpr int64_t half = kOne / 2;
    constexpr int weightShift = kFrac - 7;
    const int64_t w = s.width, h = s.height;
    const Bounds outer{half - kOne, w * kOne + half, half - kOne, h * kOne + half};
    const Bounds inner{half, (w - 1) * kOne + half, half, (h - 1) * kOne + half};
    const ptrdiff_t stride = s.stride;
    auto fetch = [&](int64_t u, int64_t v) {
        const int64_t pu = u - half, pv = v - half;
        const uint32_t* p = s.pixels + ptrdiff_t(pv >> kFrac) * stride + ptrdiff_t(pu >> kFrac);
        const uint32_t fx = uint32_t(pu >> weightShift) & 0x7fu, fy = uint32_t(pv >> (weightShift - 1)) & 0xfeu;
#if BM_PIXEL_VECTORS
        return mixVector(p, stride, uint16_t(fx), uint16_t(fy));
#else
        return mix(p[0], p[1], p[stride], p[stride + 1], fx << 1, fy);
#endif
    };
    auto fetchEdge = [&](int64_t u, int64_t v) {
        const int64_t pu = u - half, pv = v - half;
        const int xi = int(pu >> kFrac), yi = int(pv >> kFrac);
        const uint32_t fx = uint32_t(pu >> weightShift) & 0x7fu, fy = uint32_t(pv >> weightShift) & 0x7fu;
        auto tap = [&](int x, int y) -> uint32_t {
            return x >= 0 && x < s.width && y >= 0 && y < s.height ? s.pixels[ptrdiff_t(y) * stride + x] : 0;
        };
        return mix(tap(xi, yi), tap(xi + 1, yi), tap(xi, yi + 1), tap(xi + 1, yi + 1), fx << 1, fy << 1);
    };
    auto put = [alpha](uint32_t& d, uint32_t p) {
        if (alpha != 255) p = scale(p, alpha);
        blend(d, p);
    };
    for (int y = area.y0; y < area.y1; ++y) {
        const double py = y + 0.5;
        const double us = (inv.a * 0.5 + inv.c * py + inv.tx) * kOneD, du = inv.a * kOneD;
        const double vs = (inv.b * 0.5 + inv.d * py + inv.ty) * kOneD, dv = inv.b * kOneD;
        Run r = solveRun(us, du, vs, dv, outer, area.x0, area.x1);
        if (r.empty()) continue;
        // Columns whose taps all lie in the source: a run within the outer
        // one, stepping through the same values.
        Run in = within(r, inner);
        if (in.empty()) in.x0 = in.x1 = r.x1;
        uint32_t* row = t.pixels + ptrdiff_t(y) * t.stride;
        int64_t u = r.u, v = r.v;
        for (int x = r.x0; x < in.x0; ++x, u += r.du, v += r.dv) put(row[x], fetchEdge(u, v));
        auto ahead = [&](int64_t au, int64_t av) {
            const uint32_t* p = s.pixels + ptrdiff_t((av - half) >> kFrac) * stride + ptrdiff_t((au - half) >> kFrac);
            prefetch(p);
            prefetch(p + stride);
        };
        if (alpha == 255)
            eachColumn(in.x0, in.x1, u, v, r.du, r.dv, ahead,
                       [&](int x, int64_t cu, int64_t cv) { blend(row[x], fetch(cu, cv)); });
        else
            eachColumn(in.x0, in.x1, u, v, r.du, r.dv, ahead,
                       [&](int x, int64_t cu, int64_t cv) { put(row[x], fetch(cu, cv)); });
        u += (in.x1 - in.x0) * r.du;
        v += (in.x1 - in.x0) * r.dv;
        for (int x = in.x1; x < r.x1; ++x, u += r.du, v += r.dv) put(row[x], fetchEdge(u, v));
    }
}

// The share of a pixel on the inner side of an edge, by the signed distance
// (in pixels, positive inside) from the pixel's centre to the edge: the exact
// area of the unit square cut by a straight line with this normal.
class EdgeCoverage {
public:
    EdgeCoverage(double nx, double ny) {
        const double p = std::fabs(nx), q = std::fabs(ny);
        a_ = std::max(p, q);
        const double b = std::min(p, q) > 1e-9 ? std::min(p, q) : 0;  // nearly upright counts as upright
        half_ = (a_ + b) / 2;
        linear_ = (a_ - b) / 2;
        invA_ = 1 / a_;
        invTwoAB_ = b > 0 ? 1 / (2 * a_ * b) : 0;
    }
    // Columns nearer the edge than this (in pixels) are partly covered.
    double reach() const { return half_; }
    double operator()(double s) const {
        if (s >= half_) return 1;
        if (s <= -half_) return 0;
        if (s > linear_) {
            const double e = half_ - s;
            return 1 - e * e * invTwoAB_;
        }
        if (s < -linear_) {
            const double e = half_ + s;
            return e * e * invTwoAB_;
        }
        return 0.5 + s * invA_;
    }

private:
    double a_, half_, linear_, invA_, invTwoAB_;
};

// The colour ramp of a fill, read at a position of its axis.
struct Ramp {
    const uint32_t* colours;
    int last;
    double at0, step;  // table position (rounded down) at column 0 of the row, and per column
    uint32_t at(double e) const { return colours[e > 0 ? (e < last ? int(e) : last) : 0]; }
};

// Pixels [x0, x1) of a row under one colour (valid premultiplied).
void fillSpan(uint32_t* row, int x0, int x1, uint32_t colour) {
    if (x0 >= x1 || !colour) return;
    if ((colour >> 24) == 255) {
        std::fill(row + x0, row + x1, colour);
        return;
    }
    const uint32_t keep = 255 - (colour >> 24);
    int x = x0;
#if BM_PIXEL_VECTORS
    const uint32_t pair[2] = {colour, colour};
    const U16x8 c = load2(pair), k = U16x8{} + uint16_t(keep);
    for (; x + 2 <= x1; x += 2) store2(row + x, c + scale2(load2(row + x), k));
#endif
    for (; x < x1; ++x) row[x] = colour + scale(row[x], keep);
}

// Pixels [x0, x1) of a row under a ramp's colours (valid premultiplied).
void rampSpan(uint32_t* row, int x0, int x1, const Ramp& ramp) {
    if (x0 >= x1) return;
    const double e0 = ramp.at0 + ramp.step * x0, e1 = ramp.at0 + ramp.step * (x1 - 1);
    constexpr double limit = double(1 << 29);
    if (!(std::fabs(e0) < limit && std::fabs(e1) < limit)) {
        for (int x = x0; x < x1; ++x) blend(row[x], ramp.at(ramp.at0 + ramp.step * x));
        return;
    }
    // Table positions in fixed point with 32 fractional bits.
    constexpr double unit = 4294967296.0;
    int64_t e = std::llround(e0 * unit);
    const int64_t de = std::llround(std::clamp(ramp.step, -limit, limit) * unit);
    const int64_t last = ramp.last;
    auto colourAt = [&](int64_t pos) { return ramp.colours[std::clamp<int64_t>(pos >> 32, 0, last)]; };
    int x = x0;
#if BM_PIXEL_VECTORS
    const U16x8 opaque = U16x8{} + uint16_t(255);
    for (; x + 2 <= x1; x += 2, e += 2 * de) {
        const uint32_t pair[2] = {colourAt(e), colourAt(e + de)};
        const U16x8 c = load2(pair);
        const U16x8 keep = opaque - __builtin_shufflevector(c, c, 3, 3, 3, 3, 7, 7, 7, 7);
        store2(row + x, c + scale2(load2(row + x), keep));
    }
#endif
    for (; x < x1; ++x, e += de) blend(row[x], colourAt(e));
}

}  // namespace

uint32_t premultiply(Color c) {
    auto mul = [a = uint32_t(c.a)](uint8_t v) { return (uint32_t(v) * a + 127) / 255; };
    return uint32_t(c.a) << 24 | mul(c.r) << 16 | mul(c.g) << 8 | mul(c.b);
}

RectFill RectFill::solid(Color c) {
    RectFill f;
    f.colour = premultiply(c);
    return f;
}

RectFill RectFill::gradient(Axis axis, double from, double to, const std::vector<GradientStop>& stops, int entries) {
    RectFill f;
    f.axis = axis;
    f.from = from;
    f.to = to;
    if (stops.empty()) return f;
    const Color &first = stops.front().color, &last = stops.back().color;
    auto mean = [](uint8_t p, uint8_t q) { return uint8_t((p + q + 1) / 2); };
    f.colour = premultiply({mean(first.r, last.r), mean(first.g, last.g), mean(first.b, last.b), mean(first.a, last.a)});
    entries = std::max(entries, 2);
    f.ramp.resize(size_t(entries));
    for (int i = 0; i < entries; ++i) {
        const double t = double(i) / (entries - 1);
        size_t k = 0;
        while (k < stops.size() && stops[k].offset < t) ++k;
        const GradientStop& hi = stops[std::min(k, stops.size() - 1)];
        const GradientStop& lo = stops[k ? k - 1 : 0];
        const double span = hi.offset - lo.offset;
        const double m = span > 0 ? std::clamp((t - lo.offset) / span, 0.0, 1.0) : 1.0;
        auto lerp = [m](uint8_t p, uint8_t q) { return (p + (q - p) * m) / 255.0; };
        const double a = lerp(lo.color.a, hi.color.a) * 255;
        auto channel = [&](uint8_t p, uint8_t q) { return uint32_t(a * lerp(p, q) + 0.5); };
        f.ramp[size_t(i)] = uint32_t(a + 0.5) << 24 | channel(lo.color.r, hi.color.r) << 16 |
                            channel(lo.color.g, hi.color.g) << 8 | channel(lo.color.b, hi.color.b);
    }
    return f;
}

void paintTransformed(const Target& target, const Box& clip, const Source& src, const Matrix& toTarget,
                      double alpha, Sampling sampling) {
    if (!usable(target.pixels, target.width, target.height, target.stride) ||
        !usable(src.pixels, src.width, src.height, src.stride))
        return;
    const uint32_t level = alphaLevel(alpha);
    Matrix inv;
    if (level == 0 || !inverse(toTarget, inv)) return;
    const Box area = visibleArea(target, clip, toTarget.applyBounds({-1, -1, src.width + 2.0, src.height + 2.0}));
    if (area.x0 >= area.x1 || area.y0 >= area.y1) return;
    // In strips of columns: a turned raster's samples along a whole target
    // row cross many source rows; a strip's rows cross few, and the next row
    // of the strip finds them cached (measured a third faster).
    constexpr int kStrip = 128;
    for (int x = area.x0; x < area.x1; x += kStrip) {
        const Box strip{x, area.y0, std::min(area.x1, x + kStrip), area.y1};
        if (sampling == Sampling::Nearest)
            paintNearest(target, strip, src, inv, level);
        else
            paintBilinear(target, strip, src, inv, level);
    }
}

void fillTransformedRect(const Target& target, const Box& clip, const Rect& box, const Matrix& toTarget,
                         const RectFill& fill, double alpha) {
    if (!usable(target.pixels, target.width, target.height, target.stride)) return;
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.right()) ||
        !std::isfinite(box.bottom()) || box.empty())
        return;
    const uint32_t level = alphaLevel(alpha);
    Matrix inv;
    if (level == 0 || !inverse(toTarget, inv)) return;
    const Box area = visibleArea(target, clip, toTarget.applyBounds(box));
    if (area.x0 >= area.x1 || area.y0 >= area.y1) return;

    // The colours with `alpha` applied; a gradient of no length is `colour`.
    const double scaleE = fill.ramp.empty() ? 0 : (double(fill.ramp.size()) - 1) / (fill.to - fill.from);
    const bool solid = fill.ramp.empty() || !std::isfinite(scaleE) || !std::isfinite(fill.from);
    const uint32_t colour = scale(premultiplied(fill.colour), level);
    std::vector<uint32_t> table;
    if (!solid) {
        table.reserve(fill.ramp.size());
        for (uint32_t c : fill.ramp) table.push_back(scale(premultiplied(c), level));
    }

    // u and v, the rectangle's own coordinates, change across the target by
    // (inv.a, inv.c) and (inv.b, inv.d) per pixel; their edges' distances in
    // target pixels are those changes' lengths times the distances in u and v.
    const double gu = std::hypot(inv.a, inv.c), gv = std::hypot(inv.b, inv.d);
    const EdgeCoverage coverU(inv.a / gu, inv.c / gu), coverV(inv.b / gv, inv.d / gv);
    const double reachU = coverU.reach() * gu, reachV = coverV.reach() * gv;  // in u and v
    const double ku = 1 / gu, kv = 1 / gv;
    if (!std::isfinite(ku) || !std::isfinite(kv)) return;
    const bool alongX = fill.axis == RectFill::Axis::X;

    for (int y = area.y0; y < area.y1; ++y) {
        const double py = y + 0.5;
        const double us = inv.a * 0.5 + inv.c * py + inv.tx, vs = inv.b * 0.5 + inv.d * py + inv.ty;
        // Columns touching the rectangle, and those wholly inside it.
        double xa = area.x0, xb = area.x1;
        narrow(us, inv.a, box.x - reachU, box.right() + reachU, xa, xb);
        narrow(vs, inv.b, box.y - reachV, box.bottom() + reachV, xa, xb);
        if (!(xa < xb)) continue;
        const int x0 = int(std::max(double(area.x0), std::floor(xa) - 1));
        const int x1 = int(std::min(double(area.x1), std::ceil(xb) + 1));
        double ia = x0, ib = x1;
        narrow(us, inv.a, box.x + reachU, box.right() - reachU, ia, ib);
        narrow(vs, inv.b, box.y + reachV, box.bottom() - reachV, ia, ib);
        int in0 = x1, in1 = x1;
        if (ia < ib) {
            in0 = int(std::clamp(std::ceil(ia + 1e-9), double(x0), double(x1)));
            in1 = int(std::clamp(std::floor(ib - 1e-9) + 1, double(in0), double(x1)));
        }

        const Ramp ramp{table.data(), int(table.size()) - 1,
                        ((alongX ? us : vs) - fill.from) * scaleE + 0.5, (alongX ? inv.a : inv.b) * scaleE};
        uint32_t* row = target.pixels + ptrdiff_t(y) * target.stride;
        auto edge = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                const double u = us + inv.a * x, v = vs + inv.b * x;
                const double cu = coverU((u - box.x) * ku) + coverU((box.right() - u) * ku) - 1;
                const double cv = coverV((v - box.y) * kv) + coverV((box.bottom() - v) * kv) - 1;
                if (cu <= 0 || cv <= 0) continue;
                const uint32_t c = solid ? colour : ramp.at(ramp.at0 + ramp.step * x);
                blend(row[x], scale(c, uint32_t(std::lround(cu * cv * 255))));
            }
        };
        edge(x0, in0);
        if (solid)
            fillSpan(row, in0, in1, colour);
        else
            rampSpan(row, in0, in1, ramp);
        edge(in1, x1);
    }
}

}  // namespace eng::pixels
