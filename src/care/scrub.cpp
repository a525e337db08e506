#include "care/scrub.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/log.hpp"
#include "engine/node.hpp"

namespace scrub {

namespace {

// The renderer's antialiasing per quality (see eng::Renderer): the kept layer
// must be drawn exactly as a full render would draw it.
cairo_antialias_t antialiasFor(eng::RenderQuality q) {
    switch (q) {
        case eng::RenderQuality::Low: return CAIRO_ANTIALIAS_FAST;
        case eng::RenderQuality::Medium: return CAIRO_ANTIALIAS_GOOD;
        case eng::RenderQuality::High: break;
    }
    return CAIRO_ANTIALIAS_BEST;
}

// A premultiplied pixel over white, as the renderer's RGB raster shows it:
// each channel gains what the pixel's alpha leaves of the white.
inline uint32_t overWhite(uint32_t argb) {
    uint32_t a = argb >> 24;
    return (argb & 0xffffffu) + (255u - a) * 0x010101u;
}

}  // namespace

std::vector<uint32_t> targetPixels(const eng::Raster& mask) {
    std::vector<uint32_t> out;
    if (mask.width <= 0 || mask.height <= 0) return out;
    for (size_t i = 0; i < mask.rgb.size(); ++i)
        if (mask.rgb[i] == 0) out.push_back(static_cast<uint32_t>(i));
    return out;
}

eng::Color topLeftColour(const eng::Raster& raster) {
    if (raster.width <= 0 || raster.height <= 0 || raster.rgb.empty()) return {255, 255, 255, 255};
    uint32_t p = raster.rgb[0];
    return {static_cast<uint8_t>((p >> 16) & 0xff), static_cast<uint8_t>((p >> 8) & 0xff),
            static_cast<uint8_t>(p & 0xff), 255};
}

size_t allowance(size_t count, double percent) {
    if (!(percent > 0)) return 0;
    return static_cast<size_t>(std::floor(static_cast<double>(count) * percent / 100.0));
}

ScrubLayer::ScrubLayer()
    : mask_(static_cast<size_t>(kWidth) * kHeight, 0), cellCount_(static_cast<size_t>(kCellsX) * kCellsY, 0) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        eng::log::error("scrub: cannot allocate the 800 x 750 stroke layer");
    cr_ = cairo_create(surface_);
}

ScrubLayer::~ScrubLayer() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void ScrubLayer::reset(const std::vector<uint32_t>& targets, eng::Color colour, eng::RenderQuality quality) {
    segments_.clear();
    std::fill(mask_.begin(), mask_.end(), 0);
    std::fill(cellCount_.begin(), cellCount_.end(), 0);
    remaining_ = 0;
    for (uint32_t i : targets) {
        if (i >= mask_.size() || mask_[i]) continue;
        mask_[i] = 1;
        int x = static_cast<int>(i % kWidth), y = static_cast<int>(i / kWidth);
        ++cellCount_[static_cast<size_t>(y / kCell) * kCellsX + static_cast<size_t>(x / kCell)];
        ++remaining_;
    }
    colour_ = colour;
    colour_.a = 255;
    rgb_ = rgbOf(colour_);
    quality_ = quality;
    cairo_set_antialias(cr_, antialiasFor(quality));
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_flush(surface_);
}

size_t ScrubLayer::addSegment(eng::Point a, eng::Point b) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
        eng::log::warn("scrub: a stroke segment with a non-finite point was ignored");
        return 0;
    }
    // The pixels the stroke may touch: half the width around the segment, one
    // more for antialiasing.
    double pad = kLineWidth / 2 + 1;
    Segment s{a, b, 0, 0, 0, 0};
    s.x0 = static_cast<int>(std::clamp(std::floor(std::min(a.x, b.x) - pad), 0.0, double(kWidth)));
    s.y0 = static_cast<int>(std::clamp(std::floor(std::min(a.y, b.y) - pad), 0.0, double(kHeight)));
    s.x1 = static_cast<int>(std::clamp(std::ceil(std::max(a.x, b.x) + pad), 0.0, double(kWidth)));
    s.y1 = static_cast<int>(std::clamp(std::ceil(std::max(a.y, b.y) + pad), 0.0, double(kHeight)));
    segments_.push_back(s);
    if (s.x1 <= s.x0 || s.y1 <= s.y0) return 0;  // entirely off the raster
    renderBand(s.y0, s.y1);
    return dropCovered(0, s.y0, kWidth, s.y1);
}

size_t ScrubLayer::rebuild(eng::RenderQuality quality) {
    quality_ = quality;
    cairo_set_antialias(cr_, antialiasFor(quality));
    renderBand(0, kHeight);
    return dropCovered(0, 0, kWidth, kHeight);
}

void ScrubLayer::renderBand(int y0, int y1) {
    // cairo's antialiasing treats each pixel row as a whole: an outline that
    // ends inside a row changes how the rest of that row is sampled. So the
    // full rows the segment touches are stroked again, with every segment
    // that reaches them, as one path the way the renderer strokes the shape,
    // on a surface of their own shifted by whole pixels.
    int h = y1 - y0;
    cairo_surface_t* band = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, h);
    if (cairo_surface_status(band) != CAIRO_STATUS_SUCCESS) {
        eng::log::error("scrub: cannot allocate a " + std::to_string(kWidth) + " x " + std::to_string(h) + " band");
        cairo_surface_destroy(band);
        return;
    }
    cairo_t* cr = cairo_create(band);
    cairo_set_antialias(cr, antialiasFor(quality_));
    cairo_translate(cr, 0, -y0);
    bool any = false;
    for (const Segment& s : segments_) {
        if (s.y1 <= y0 || s.y0 >= y1) continue;
        cairo_move_to(cr, s.a.x, s.a.y);
        cairo_line_to(cr, s.b.x, s.b.y);
        any = true;
    }
    if (any) {
        cairo_set_line_width(cr, kLineWidth);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgba(cr, colour_.r / 255.0, colour_.g / 255.0, colour_.b / 255.0, 1.0);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(band);
    const unsigned char* src = cairo_image_surface_get_data(band);
    int srcStride = cairo_image_surface_get_stride(band);
    unsigned char* dst = cairo_image_surface_get_data(surface_);
    int dstStride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < h; ++y)
        std::memcpy(dst + static_cast<ptrdiff_t>(y0 + y) * dstStride, src + static_cast<ptrdiff_t>(y) * srcStride,
                    static_cast<size_t>(kWidth) * 4);
    cairo_surface_mark_dirty(surface_);
    cairo_surface_destroy(band);
}

size_t ScrubLayer::dropCovered(int x0, int y0, int x1, int y1) {
    if (remaining_ == 0) return 0;
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_));
    if (!data) return 0;
    int stride = cairo_image_surface_get_stride(surface_) / 4;
    size_t dropped = 0;
    for (int cy = y0 / kCell; cy <= (y1 - 1) / kCell; ++cy) {
        for (int cx = x0 / kCell; cx <= (x1 - 1) / kCell; ++cx) {
            uint32_t& count = cellCount_[static_cast<size_t>(cy) * kCellsX + static_cast<size_t>(cx)];
            if (count == 0) continue;
            int ya = std::max(y0, cy * kCell), yb = std::min(y1, (cy + 1) * kCell);
            int xa = std::max(x0, cx * kCell), xb = std::min(x1, (cx + 1) * kCell);
            for (int y = ya; y < yb && count; ++y) {
                uint8_t* m = &mask_[idx(0, y)];
                const uint32_t* row = data + static_cast<ptrdiff_t>(y) * stride;
                for (int x = xa; x < xb; ++x) {
                    if (!m[x] || overWhite(row[x]) != rgb_) continue;
                    m[x] = 0;
                    --count;
                    ++dropped;
                }
            }
        }
    }
    remaining_ -= dropped;
    return dropped;
}

std::vector<uint32_t> ScrubLayer::uncoveredPixels() const {
    std::vector<uint32_t> out;
    out.reserve(remaining_);
    for (size_t i = 0; i < mask_.size(); ++i)
        if (mask_[i]) out.push_back(static_cast<uint32_t>(i));
    return out;
}

const uint32_t* ScrubLayer::pixels() const {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_));
}

void ScrubLayer::drawInto(eng::Graphics& g) const {
    g.lineStyle(kLineWidth, colour_);
    for (const Segment& s : segments_) {
        g.moveTo(s.a.x, s.a.y);
        g.lineTo(s.b.x, s.b.y);
    }
}

size_t dropCoveredFull(eng::Renderer& renderer, const eng::Node& strokeLayer, eng::Color colour,
                       std::vector<uint32_t>& uncovered) {
    eng::Raster r = renderer.rasterize(strokeLayer, kWidth, kHeight);
    if (r.rgb.size() != static_cast<size_t>(kWidth) * kHeight) return 0;
    uint32_t rgb = rgbOf(colour);
    size_t before = uncovered.size();
    std::erase_if(uncovered, [&](uint32_t i) { return i < r.rgb.size() && r.rgb[i] == rgb; });
    return before - uncovered.size();
}

}  // namespace scrub
