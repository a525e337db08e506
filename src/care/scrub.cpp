/*
 * Keeps one thick stroke as rendered pixels and tracks which target pixels it has yet to cover.
 * reset loads the target indices and the colour, then each addSegment draws a line into the kept
 * cairo surface and passes its pixel box to dropCovered, which strikes off the targets now showing
 * the colour. mask_, cellCount_ and remaining_ describe the same set, so they must change
 * together. The surface writes straight into image_->pixels, which is why direct writes to that
 * buffer sit between a cairo flush and a mark_dirty. dropCoveredFull reaches its answer from a
 * complete render and shares only the colour rule.
 */
#include "care/scrub.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.hpp"
#include "engine/node.hpp"

namespace scrub {

namespace {

// The renderer's antialiasing per quality (see eng::Renderer): the kept layer
// must be drawn exactly as a full render would draw it.
cairo_antialias_t antialiasFor(eng::RenderQuality q) {
    // High leaves the switch for the final return, so a value outside the enum also gets the best
    // antialiasing.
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
    // Premultiplied channels never exceed alpha, so the sums stay within 255 and no carry reaches
    // the next channel. Half-transparent black 0x80000000 leaves 127 of white and gives 0x7f7f7f.
    uint32_t a = argb >> 24;
    return (argb & 0xffffffu) + (255u - a) * 0x010101u;
}

}  // namespace

// The indices use the mask's own width, while ScrubLayer::reset decodes them with kWidth, so a
// mask meant for it must be 800 pixels wide. Nearly black edge pixels are not targets.
std::vector<uint32_t> targetPixels(const eng::Raster& mask) {
    std::vector<uint32_t> out;
    if (mask.width <= 0 || mask.height <= 0) return out;
    for (size_t i = 0; i < mask.rgb.size(); ++i)
        if (mask.rgb[i] == 0) out.push_back(static_cast<uint32_t>(i));
    return out;
}

// An empty raster yields opaque white.
eng::Color topLeftColour(const eng::Raster& raster) {
    if (raster.width <= 0 || raster.height <= 0 || raster.rgb.empty()) return {255, 255, 255, 255};
    uint32_t p = raster.rgb[0];
    return {static_cast<uint8_t>((p >> 16) & 0xff), static_cast<uint8_t>((p >> 8) & 0xff),
            static_cast<uint8_t>(p & 0xff), 255};
}

// The negated test also turns a NaN percentage into 0. For 1234 pixels at 2 percent, 24.68 becomes
// 24.
size_t allowance(size_t count, double percent) {
    if (!(percent > 0)) return 0;
    return static_cast<size_t>(std::floor(static_cast<double>(count) * percent / 100.0));
}

// The grid has 25 x 24 cells, the bottom row being only partly inside the raster.
ScrubLayer::ScrubLayer()
    : image_(std::make_shared<eng::Image>()),
      drawing_(std::make_shared<eng::Drawing>()),
      mask_(static_cast<size_t>(kWidth) * kHeight, 0),
      cellCount_(static_cast<size_t>(kCellsX) * kCellsY, 0) {
    image_->width = kWidth;
    image_->height = kHeight;
    image_->pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    image_->source = "the scrub layer";
    drawing_->image = image_;
    // Cairo holds a raw pointer into the vector, so image_->pixels may be refilled but must not be
    // resized or reassigned to another buffer while the surface lives.
    surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image_->pixels.data()),
                                                   CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        eng::log::error("scrub: cannot make the 800 x 750 stroke layer");
    cr_ = cairo_create(surface_);
    cairo_set_line_width(cr_, kLineWidth);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
}

ScrubLayer::~ScrubLayer() {
    // Both cairo objects go before the members are destroyed, so the pixels they point to still
    // exist here.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void ScrubLayer::reset(const std::vector<uint32_t>& targets, eng::Color colour, eng::RenderQuality quality) {
    segments_.clear();
    std::fill(mask_.begin(), mask_.end(), 0);
    std::fill(cellCount_.begin(), cellCount_.end(), 0);
    remaining_ = 0;
    for (uint32_t i : targets) {
        // Skipping duplicates keeps remaining_ equal to the number of set mask entries.
        if (i >= mask_.size() || mask_[i]) continue;
        mask_[i] = 1;
        int x = static_cast<int>(i % kWidth), y = static_cast<int>(i / kWidth);
        // Index 80100 is x 100, y 100, which lies in cell column 3, row 3, so entry 3 * 25 + 3 =
        // 78 is raised.
        ++cellCount_[static_cast<size_t>(y / kCell) * kCellsX + static_cast<size_t>(x / kCell)];
        ++remaining_;
    }
    colour_ = colour;
    colour_.a = 255;
    rgb_ = rgbOf(colour_);
    quality_ = quality;
    cairo_set_antialias(cr_, antialiasFor(quality));
    cairo_surface_flush(surface_);
    std::fill(image_->pixels.begin(), image_->pixels.end(), 0);
    cairo_surface_mark_dirty(surface_);
    ++image_->version;
    drawing_->bounds = {};
}

size_t ScrubLayer::addSegment(eng::Point a, eng::Point b) {
    // A NaN would pass through the clamps below, and converting it to int is undefined.
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
        eng::log::warn("scrub: a stroke segment with a non-finite point was ignored");
        return 0;
    }
    // The pixels the stroke may touch: half the width around the segment, one
    // more for antialiasing.
    double pad = kLineWidth / 2 + 1;
    Segment s{a, b, 0, 0, 0, 0};
    // From (100, 100) to (200, 100) the pad is 56, so the box runs from (44, 44) up to, but not
    // including, (256, 156).
    s.x0 = static_cast<int>(std::clamp(std::floor(std::min(a.x, b.x) - pad), 0.0, double(kWidth)));
    s.y0 = static_cast<int>(std::clamp(std::floor(std::min(a.y, b.y) - pad), 0.0, double(kHeight)));
    s.x1 = static_cast<int>(std::clamp(std::ceil(std::max(a.x, b.x) + pad), 0.0, double(kWidth)));
    s.y1 = static_cast<int>(std::clamp(std::ceil(std::max(a.y, b.y) + pad), 0.0, double(kHeight)));
    // Stored even when it lies off the raster, so rebuild and drawInto still follow the whole
    // path.
    segments_.push_back(s);
    if (s.x1 <= s.x0 || s.y1 <= s.y0) return 0;  // entirely off the raster
    // The drawing's bounds are those of the stroke so far, as the stroke
    // shape's would be.
    drawing_->bounds = drawing_->bounds.united(
        {double(s.x0), double(s.y0), double(s.x1 - s.x0), double(s.y1 - s.y0)});
    strokeSegments(&segments_.back(), 1);
    return dropCovered(s.x0, s.y0, s.x1, s.y1);
}

// The mask is not restored: targets dropped earlier stay dropped even if the new antialiasing
// draws them differently, and the result counts only the additional ones.
size_t ScrubLayer::rebuild(eng::RenderQuality quality) {
    quality_ = quality;
    cairo_set_antialias(cr_, antialiasFor(quality));
    cairo_surface_flush(surface_);
    std::fill(image_->pixels.begin(), image_->pixels.end(), 0);
    cairo_surface_mark_dirty(surface_);
    strokeSegments(segments_.data(), segments_.size());
    return dropCovered(0, 0, kWidth, kHeight);
}

// Strokes the segments as one path over what the layer holds, in the
// stroke colour, fully opaque.
void ScrubLayer::strokeSegments(const Segment* first, size_t count) {
    if (count == 0) return;
    cairo_new_path(cr_);
    // Each segment is its own subpath, so neighbours need not connect; where they do meet, the
    // round caps fill the corner.
    for (size_t i = 0; i < count; ++i) {
        cairo_move_to(cr_, first[i].a.x, first[i].a.y);
        cairo_line_to(cr_, first[i].b.x, first[i].b.y);
    }
    cairo_set_source_rgba(cr_, colour_.r / 255.0, colour_.g / 255.0, colour_.b / 255.0, 1.0);
    cairo_stroke(cr_);
    // Pending drawing must reach the pixel buffer before dropCovered reads it.
    cairo_surface_flush(surface_);
    ++image_->version;
}

// Expects a non-empty box already clamped to the raster, since cells and mask are indexed without
// further checks.
size_t ScrubLayer::dropCovered(int x0, int y0, int x1, int y1) {
    if (remaining_ == 0) return 0;
    const uint32_t* data = image_->pixels.data();
    const int stride = kWidth;
    size_t dropped = 0;
    // The box ends are exclusive, hence the - 1: x from 44 to 256 visits cell columns 1 to 7.
    for (int cy = y0 / kCell; cy <= (y1 - 1) / kCell; ++cy) {
        for (int cx = x0 / kCell; cx <= (x1 - 1) / kCell; ++cx) {
            uint32_t& count = cellCount_[static_cast<size_t>(cy) * kCellsX + static_cast<size_t>(cx)];
            if (count == 0) continue;
            int ya = std::max(y0, cy * kCell), yb = std::min(y1, (cy + 1) * kCell);
            int xa = std::max(x0, cx * kCell), xb = std::min(x1, (cx + 1) * kCell);
            // count refers to the cell's own entry, so the rows stop as soon as its last target is
            // gone.
            for (int y = ya; y < yb && count; ++y) {
                uint8_t* m = &mask_[idx(0, y)];
                const uint32_t* row = data + static_cast<ptrdiff_t>(y) * stride;
                for (int x = xa; x < xb; ++x) {
                    // An edge pixel blended with white does not match and stays a target until a
                    // later segment covers it fully.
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

const uint32_t* ScrubLayer::pixels() const { return image_->pixels.data(); }

void ScrubLayer::drawInto(eng::Graphics& g) const {
    g.lineStyle(kLineWidth, colour_);
    for (const Segment& s : segments_) {
        g.moveTo(s.a.x, s.a.y);
        g.lineTo(s.b.x, s.b.y);
    }
}

// The order of the remaining indices is kept. A raster of an unexpected size leaves the list
// untouched and returns 0.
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
