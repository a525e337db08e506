// Cairo renderer of the scene tree. Vector drawings and texts are rasterised
// once per scale bucket into cached surfaces and painted with the node's full
// matrix; run-time graphics change every frame and are drawn directly.
#include "render.hpp"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <list>
#include <map>
#include <set>
#include <unordered_map>

#include "behaviour.hpp"  // node.hpp needs it complete for its inline takeBehaviour
#include "log.hpp"
#include "node.hpp"

namespace eng {

namespace {

constexpr const char* kDefaultFontDir = "/usr/share/fonts/opentype/comic-neue";
constexpr size_t kDefaultCacheLimit = size_t{256} << 20;
constexpr int kPad = 2;                            // transparent border around cached rasters
constexpr double kMaxCachePixels = 4096.0 * 4096.0; // larger rasters are drawn directly
constexpr double kMaxCacheSide = 8192;
constexpr int kBucketsPerUnit = 8;                 // scale buckets of 1/8
constexpr int kSweepEvery = 30;                    // frames between sweeps of dead drawings

cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t c = toCairo(m);
    cairo_set_matrix(cr, &c);
}

Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

cairo_antialias_t antialiasFor(RenderQuality q) {
    switch (q) {
        case RenderQuality::Low: return CAIRO_ANTIALIAS_NONE;
        case RenderQuality::Medium: return CAIRO_ANTIALIAS_FAST;
        case RenderQuality::High: break;
    }
    return CAIRO_ANTIALIAS_BEST;
}

// Sampling filter for painting rasters and bitmaps. Cached rasters are made at
// (nearly) the scale they are shown at, so a bilinear look-up (what GOOD gives
// there) is as sharp as the costlier BEST kernel, which measured ten times
// slower on rotated art; GOOD still box-filters strong reductions.
cairo_filter_t filterFor(RenderQuality q) {
    return q == RenderQuality::Low ? CAIRO_FILTER_FAST : CAIRO_FILTER_GOOD;
}

// ---------------------------------------------------------------- fonts

// FreeType faces are kept for the whole process: cairo may finalise its font
// faces after the renderer that asked for them is gone, and each face needs
// the library alive until then.
struct FontLibrary {
    FT_Library ft = nullptr;
    bool ftFailed = false;
    std::map<std::string, cairo_font_face_t*> faces;  // file -> face (nullptr: failed to load)
};

FontLibrary& fontLibrary() {
    static FontLibrary* lib = new FontLibrary();
    return *lib;
}

const cairo_user_data_key_t kFtFaceKey{};

cairo_font_face_t* loadFontFile(const std::filesystem::path& file) {
    FontLibrary& lib = fontLibrary();
    std::string key = file.string();
    if (auto it = lib.faces.find(key); it != lib.faces.end()) return it->second;
    cairo_font_face_t*& slot = lib.faces[key];
    slot = nullptr;
    if (!lib.ft && !lib.ftFailed && FT_Init_FreeType(&lib.ft) != 0) {
        lib.ft = nullptr;
        lib.ftFailed = true;
        log::error("render: FreeType failed to start; texts use the sans-serif fallback");
    }
    if (!lib.ft) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(lib.ft, key.c_str(), 0, &face) != 0) {
        log::warn("render: cannot load font " + key + "; texts use the sans-serif fallback");
        return nullptr;
    }
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(cf, &kFtFaceKey, face,
                                      [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); }) !=
            CAIRO_STATUS_SUCCESS) {
        log::warn("render: cairo cannot use font " + key + "; texts use the sans-serif fallback");
        cairo_font_face_destroy(cf);
        FT_Done_Face(face);
        return nullptr;
    }
    slot = cf;
    return cf;
}

bool containsBold(const std::string& s) {
    std::string low(s);
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
    return low.find("bold") != std::string::npos;
}

// ---------------------------------------------------------------- paths

void setSource(cairo_t* cr, const Paint& p, double alpha) {
    auto comp = [](uint8_t v) { return v / 255.0; };
    switch (p.kind) {
        case Paint::Kind::None: return;
        case Paint::Kind::Solid:
            cairo_set_source_rgba(cr, comp(p.color.r), comp(p.color.g), comp(p.color.b), comp(p.color.a) * alpha);
            return;
        case Paint::Kind::Linear:
        case Paint::Kind::Radial: {
            cairo_pattern_t* pat = p.kind == Paint::Kind::Linear
                ? cairo_pattern_create_linear(p.from.x, p.from.y, p.to.x, p.to.y)
                : cairo_pattern_create_radial(p.from.x, p.from.y, std::max(0.0, p.r0), p.from.x, p.from.y,
                                              std::max(0.0, p.r1));
            for (const GradientStop& s : p.stops)
                cairo_pattern_add_color_stop_rgba(pat, std::clamp(s.offset, 0.0, 1.0), comp(s.color.r),
                                                  comp(s.color.g), comp(s.color.b), comp(s.color.a) * alpha);
            cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
            cairo_set_source(cr, pat);
            cairo_pattern_destroy(pat);
            return;
        }
    }
}

void buildPath(cairo_t* cr, const VectorPath& path) {
    cairo_new_path(cr);
    Point cur, start;
    bool open = false;
    for (const PathOp& op : path.ops) {
        switch (op.kind) {
            case PathOp::Kind::Move:
                cairo_move_to(cr, op.p[0].x, op.p[0].y);
                cur = start = op.p[0];
                open = true;
                break;
            case PathOp::Kind::Line:
                if (!open) { cairo_move_to(cr, cur.x, cur.y); start = cur; open = true; }
                cairo_line_to(cr, op.p[0].x, op.p[0].y);
                cur = op.p[0];
                break;
            case PathOp::Kind::Quad: {
                if (!open) { cairo_move_to(cr, cur.x, cur.y); start = cur; open = true; }
                // A quadratic as the equivalent cubic.
                Point q = op.p[0], e = op.p[1];
                cairo_curve_to(cr, cur.x + 2.0 / 3 * (q.x - cur.x), cur.y + 2.0 / 3 * (q.y - cur.y),
                               e.x + 2.0 / 3 * (q.x - e.x), e.y + 2.0 / 3 * (q.y - e.y), e.x, e.y);
                cur = e;
                break;
            }
            case PathOp::Kind::Cubic:
                if (!open) { cairo_move_to(cr, cur.x, cur.y); start = cur; open = true; }
                cairo_curve_to(cr, op.p[0].x, op.p[0].y, op.p[1].x, op.p[1].y, op.p[2].x, op.p[2].y);
                cur = op.p[2];
                break;
            case PathOp::Kind::Close:
                cairo_close_path(cr);
                cur = start;
                open = false;
                break;
        }
    }
}

// Line width of a path in user space: a width of 0 or less is a hairline of
// one device pixel.
double lineWidth(cairo_t* cr, const VectorPath& path) {
    if (path.strokeWidth > 0) return path.strokeWidth;
    double dx = 1, dy = 0;
    cairo_device_to_user_distance(cr, &dx, &dy);
    return std::hypot(dx, dy);
}

void setStrokeStyle(cairo_t* cr, const VectorPath& path) {
    cairo_set_line_width(cr, lineWidth(cr, path));
    cairo_set_line_cap(cr, path.roundCaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, path.roundCaps ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
}

void drawPaths(cairo_t* cr, const std::vector<VectorPath>& paths, double alpha) {
    for (const VectorPath& path : paths) {
        bool fill = path.fill.visible(), stroke = path.stroke.visible();
        if ((!fill && !stroke) || path.ops.empty()) continue;
        buildPath(cr, path);
        if (fill) {
            cairo_set_fill_rule(cr, path.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            setSource(cr, path.fill, alpha);
            cairo_fill_preserve(cr);
        }
        if (stroke) {
            setStrokeStyle(cr, path);
            setSource(cr, path.stroke, alpha);
            cairo_stroke_preserve(cr);
        }
        cairo_new_path(cr);
    }
}

// Extents of paths in user space, strokes included (hairlines count as their
// centre line; the rasters' border covers them).
Rect pathExtents(cairo_t* cr, const std::vector<VectorPath>& paths) {
    Rect r;
    for (const VectorPath& path : paths) {
        bool fill = path.fill.visible(), stroke = path.stroke.visible();
        if ((!fill && !stroke) || path.ops.empty()) continue;
        buildPath(cr, path);
        double x0, y0, x1, y1;
        if (stroke && path.strokeWidth > 0) {
            setStrokeStyle(cr, path);
            cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
        } else {
            cairo_path_extents(cr, &x0, &y0, &x1, &y1);
        }
        // A single point (a dot with round caps) has zero path extents but still shows.
        if (x1 - x0 <= 0 && y1 - y0 <= 0 && stroke && path.strokeWidth > 0) {
            double h = path.strokeWidth / 2;
            x0 -= h; y0 -= h; x1 += h; y1 += h;
        }
        Rect e{x0, y0, std::max(x1 - x0, 1e-6), std::max(y1 - y0, 1e-6)};
        r = r.united(e);
        cairo_new_path(cr);
    }
    return r;
}

bool validImage(const Image& img) {
    return img.width > 0 && img.height > 0 &&
           img.pixels.size() == static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
}

// A cairo surface over the image's pixels (no copy); the image must outlive its use.
cairo_surface_t* wrapImage(const Image& img) {
    return cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(img.pixels.data())), CAIRO_FORMAT_ARGB32,
        img.width, img.height, img.width * 4);
}

// ---------------------------------------------------------------- text

struct TextLine {
    std::string text;
    double advance = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    double ascent = 0, lineHeight = 0;
};

constexpr double kGutter = 2;  // inner margin of a text field's box

double advanceOf(cairo_t* cr, const std::string& s) {
    if (s.empty()) return 0;
    cairo_text_extents_t te;
    cairo_text_extents(cr, s.c_str(), &te);
    return te.x_advance;
}

// Lines of a field's text: explicit line breaks always, word wrapping to the
// box's width when the field is multiline. The font must be set on `cr`.
TextLayout layoutText(cairo_t* cr, const std::string& text, const TextFormat& f) {
    TextLayout out;
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    out.ascent = fe.ascent;
    out.lineHeight = fe.ascent + fe.descent;
    double maxWidth = std::max(0.0, f.width - 2 * kGutter);

    std::vector<std::string> paragraphs;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        paragraphs.push_back(para);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    for (const std::string& para : paragraphs) {
        if (!f.multiline) {
            out.lines.push_back({para, advanceOf(cr, para)});
            continue;
        }
        std::string line;
        size_t i = 0;
        bool any = false;
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && advanceOf(cr, candidate) > maxWidth) {
                out.lines.push_back({line, advanceOf(cr, line)});
                line = word;
            } else {
                line = candidate;
            }
            any = true;
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        if (any) out.lines.push_back({line, advanceOf(cr, line)});
    }
    return out;
}

double lineX(const TextFormat& f, double advance) {
    switch (f.align) {
        case Align::Left: return kGutter;
        case Align::Right: return f.width - kGutter - advance;
        case Align::Centre: break;
    }
    return (f.width - advance) / 2;
}

double firstBaseline(const TextFormat& f, const TextLayout& l) {
    double total = l.lineHeight * static_cast<double>(l.lines.size());
    return (f.height - total) / 2 + l.ascent;
}

std::string textKey(const std::string& text, const TextFormat& f) {
    std::string k = text;
    char buf[256];
    auto paint = [&](const Paint& p) {
        std::snprintf(buf, sizeof buf, "|p%d,%u,%u,%u,%u,%g,%g,%g,%g,%g,%g", static_cast<int>(p.kind), p.color.r,
                      p.color.g, p.color.b, p.color.a, p.from.x, p.from.y, p.to.x, p.to.y, p.r0, p.r1);
        k += buf;
        for (const GradientStop& s : p.stops) {
            std::snprintf(buf, sizeof buf, ";%g,%u,%u,%u,%u", s.offset, s.color.r, s.color.g, s.color.b, s.color.a);
            k += buf;
        }
    };
    k += '\x1f';
    k += f.font;
    std::snprintf(buf, sizeof buf, "|%d,%g,%u,%u,%u,%u,%d,%g,%g,%g,%d", f.bold ? 1 : 0, f.size, f.color.r, f.color.g,
                  f.color.b, f.color.a, static_cast<int>(f.align), f.outlineWidth, f.width, f.height,
                  f.multiline ? 1 : 0);
    k += buf;
    paint(f.outline);
    return k;
}

// ---------------------------------------------------------------- cache

struct CacheKey {
    const void* drawing = nullptr;  // the Drawing, or nullptr for a text
    std::string text;               // text and format, for a text
    int bx = 0, by = 0;             // scale buckets (eighths)
    int quality = 0;
    friend bool operator==(const CacheKey&, const CacheKey&) = default;
};

struct CacheKeyHash {
    size_t operator()(const CacheKey& k) const {
        size_t h = std::hash<const void*>()(k.drawing);
        h ^= std::hash<std::string>()(k.text) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= (static_cast<size_t>(k.bx) * 73856093u) ^ (static_cast<size_t>(k.by) * 19349663u) ^
             (static_cast<size_t>(k.quality) * 83492791u);
        return h;
    }
};

struct CacheEntry {
    cairo_surface_t* surface = nullptr;  // nullptr: nothing to draw at this scale
    double ox = 0, oy = 0;               // raster position of the local origin
    double sx = 1, sy = 1;               // raster pixels per local unit
    size_t bytes = 0;
    bool isDrawing = false;
    std::weak_ptr<const Drawing> owner;  // drawings: the entry dies with its drawing
    std::list<CacheKey>::iterator lru;
};

int scaleBucket(double s) { return std::max(1, static_cast<int>(std::lround(s * kBucketsPerUnit))); }

}  // namespace

// ---------------------------------------------------------------- the renderer

struct Renderer::Impl {
    RenderQuality quality = RenderQuality::High;
    cairo_surface_t* frame = nullptr;
    cairo_surface_t* scratchSurface = nullptr;  // 1 x 1, for measuring
    cairo_t* scratch = nullptr;
    cairo_font_face_t* regular = nullptr;      // from the font library (not owned) or a toy face (owned)
    cairo_font_face_t* bold = nullptr;
    bool ownsRegular = false, ownsBold = false;
    std::filesystem::path fontDir;
    std::set<std::string> unknownFamilies;

    std::unordered_map<CacheKey, CacheEntry, CacheKeyHash> cache;
    std::list<CacheKey> lru;                   // most recently used first
    size_t bytes = 0, limit = kDefaultCacheLimit;
    struct Extent {
        std::weak_ptr<const Drawing> owner;
        Rect rect;
    };
    std::unordered_map<const Drawing*, Extent> extents;
    int64_t frames = 0;

    Impl() {
        frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kScreenWidth, kScreenHeight);
        scratchSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        scratch = cairo_create(scratchSurface);
        loadFonts(kDefaultFontDir);
    }
    ~Impl() {
        clear();
        releaseFonts();
        cairo_destroy(scratch);
        cairo_surface_destroy(scratchSurface);
        cairo_surface_destroy(frame);
    }

    // -- fonts
    void releaseFonts() {
        if (ownsRegular && regular) cairo_font_face_destroy(regular);
        if (ownsBold && bold) cairo_font_face_destroy(bold);
        regular = bold = nullptr;
        ownsRegular = ownsBold = false;
    }
    void loadFonts(const std::filesystem::path& dir) {
        releaseFonts();
        fontDir = dir;
        regular = loadFontFile(dir / "ComicNeue-Regular.otf");
        bold = loadFontFile(dir / "ComicNeue-Bold.otf");
        if (!regular) {
            regular = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            ownsRegular = true;
        }
        if (!bold) {
            bold = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            ownsBold = true;
        }
    }
    void setFont(cairo_t* cr, const TextFormat& f) {
        if (!f.font.empty() && f.font.rfind("Comic Neue", 0) != 0 && unknownFamilies.insert(f.font).second)
            log::info("render: font family \"" + f.font + "\" is not shipped; using Comic Neue");
        cairo_set_font_face(cr, (f.bold || containsBold(f.font)) ? bold : regular);
        cairo_set_font_size(cr, f.size > 0 ? f.size : 1);
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, quality == RenderQuality::Low ? CAIRO_ANTIALIAS_NONE
                                                                             : CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr, fo);
        cairo_font_options_destroy(fo);
    }

    // -- cache bookkeeping
    void clear() {
        for (auto& [k, e] : cache)
            if (e.surface) cairo_surface_destroy(e.surface);
        cache.clear();
        lru.clear();
        extents.clear();
        bytes = 0;
    }
    void erase(std::unordered_map<CacheKey, CacheEntry, CacheKeyHash>::iterator it) {
        if (it->second.surface) cairo_surface_destroy(it->second.surface);
        bytes -= it->second.bytes;
        lru.erase(it->second.lru);
        cache.erase(it);
    }
    void trim() {
        while (bytes > limit && lru.size() > 1) erase(cache.find(lru.back()));
    }
    // Drops the rasters of drawings nobody holds any more.
    void sweep() {
        for (auto it = cache.begin(); it != cache.end();) {
            auto next = std::next(it);
            if (it->second.isDrawing && it->second.owner.expired()) erase(it);
            it = next;
        }
        for (auto it = extents.begin(); it != extents.end();)
            it = it->second.owner.expired() ? extents.erase(it) : std::next(it);
    }
    CacheEntry* find(const CacheKey& key, const std::shared_ptr<const Drawing>* owner) {
        auto it = cache.find(key);
        if (it == cache.end()) return nullptr;
        if (owner && it->second.owner.lock() != *owner) {  // a dead drawing's address reused
            erase(it);
            return nullptr;
        }
        lru.splice(lru.begin(), lru, it->second.lru);
        return &it->second;
    }
    CacheEntry* insert(CacheKey key, CacheEntry e) {
        lru.push_front(key);
        e.lru = lru.begin();
        bytes += e.bytes;
        cache.insert_or_assign(std::move(key), std::move(e));
        trim();
        auto found = cache.find(lru.front());
        return found == cache.end() ? nullptr : &found->second;
    }

    cairo_t* createContext(cairo_surface_t* s) {
        cairo_t* cr = cairo_create(s);
        cairo_set_antialias(cr, antialiasFor(quality));
        return cr;
    }

    // -- drawings
    Rect localExtents(const std::shared_ptr<const Drawing>& d) {
        auto it = extents.find(d.get());
        if (it != extents.end() && it->second.owner.lock() == d) return it->second.rect;
        cairo_identity_matrix(scratch);
        Rect r = pathExtents(scratch, d->paths);
        if (d->image && validImage(*d->image))
            r = r.united({d->imageOrigin.x, d->imageOrigin.y, double(d->image->width), double(d->image->height)});
        extents[d.get()] = {d, r};
        return r;
    }

    void drawDrawingContent(cairo_t* cr, const Drawing& d, double alpha) {
        if (d.image) paintImageHere(cr, *d.image, d.imageOrigin, alpha);
        drawPaths(cr, d.paths, alpha);
    }

    // Paints an image with its top-left corner at `origin` of the current user space.
    void paintImageHere(cairo_t* cr, const Image& img, Point origin, double alpha) {
        if (!validImage(img)) {
            log::warn("render: image " + img.source + " has " + std::to_string(img.pixels.size()) +
                      " pixels for " + std::to_string(img.width) + " x " + std::to_string(img.height));
            return;
        }
        cairo_surface_t* s = wrapImage(img);
        cairo_set_source_surface(cr, s, origin.x, origin.y);
        cairo_pattern_set_filter(cairo_get_source(cr), filterFor(quality));
        cairo_rectangle(cr, origin.x, origin.y, img.width, img.height);
        if (alpha < 1) {
            cairo_save(cr);
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
        } else {
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);  // drops the surface while its pixels are surely alive
        cairo_surface_destroy(s);
    }

    // The cached raster of a drawing at the scale of `m`; nullptr when it is
    // too large for the cache (then it is drawn directly).
    CacheEntry* drawingRaster(const std::shared_ptr<const Drawing>& d, const Matrix& m) {
        int bx = scaleBucket(std::hypot(m.a, m.b)), by = scaleBucket(std::hypot(m.c, m.d));
        CacheKey key{d.get(), {}, bx, by, static_cast<int>(quality)};
        if (CacheEntry* e = find(key, &d)) return e;

        double sx = double(bx) / kBucketsPerUnit, sy = double(by) / kBucketsPerUnit;
        Rect ext = localExtents(d);
        CacheEntry e;
        e.isDrawing = true;
        e.owner = d;
        e.sx = sx;
        e.sy = sy;
        if (!ext.empty()) {
            double x0 = std::floor(ext.x * sx), y0 = std::floor(ext.y * sy);
            double x1 = std::ceil(ext.right() * sx), y1 = std::ceil(ext.bottom() * sy);
            double w = x1 - x0 + 2 * kPad, h = y1 - y0 + 2 * kPad;
            if (w > kMaxCacheSide || h > kMaxCacheSide || w * h > kMaxCachePixels) return nullptr;
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                log::warn("render: cannot allocate a " + std::to_string(int(w)) + " x " + std::to_string(int(h)) +
                          " raster");
                cairo_surface_destroy(s);
                return nullptr;
            }
            e.ox = kPad - x0;
            e.oy = kPad - y0;
            cairo_t* cr = createContext(s);
            cairo_translate(cr, e.ox, e.oy);
            cairo_scale(cr, sx, sy);
            drawDrawingContent(cr, *d, 1.0);
            cairo_destroy(cr);
            cairo_surface_flush(s);
            e.surface = s;
            e.bytes = static_cast<size_t>(cairo_image_surface_get_stride(s)) * static_cast<size_t>(h);
        }
        e.bytes += sizeof(CacheEntry) + 64;
        return insert(std::move(key), std::move(e));
    }

    void paintRaster(cairo_t* cr, const CacheEntry& e, const Matrix& m, double alpha) {
        if (!e.surface) return;
        Matrix pm = m * scaling(1 / e.sx, 1 / e.sy) * Matrix::translation(-e.ox, -e.oy);
        setMatrix(cr, pm);
        cairo_set_source_surface(cr, e.surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), filterFor(quality));
        if (alpha < 1)
            cairo_paint_with_alpha(cr, alpha);
        else
            cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
    }

    // Paths drawn straight into the target; several overlapping paths at
    // partial alpha go through a group so that they fade as one.
    void drawDirect(cairo_t* cr, const std::vector<VectorPath>& paths, const Image* img, Point imgOrigin,
                    const Matrix& m, double alpha) {
        setMatrix(cr, m);
        size_t parts = paths.size() + (img ? 1 : 0);
        bool group = alpha < 1 && parts > 1;
        if (group) cairo_push_group(cr);
        double a = group ? 1.0 : alpha;
        if (img) paintImageHere(cr, *img, imgOrigin, a);
        drawPaths(cr, paths, a);
        if (group) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
            cairo_set_source_rgb(cr, 0, 0, 0);
        }
    }

    void drawDrawing(cairo_t* cr, const std::shared_ptr<const Drawing>& d, const Matrix& m, double alpha) {
        if (d->empty()) return;
        if (d->paths.empty()) {  // a bitmap alone: one resampling, straight from its pixels
            setMatrix(cr, m);
            paintImageHere(cr, *d->image, d->imageOrigin, alpha);
            return;
        }
        if (CacheEntry* e = drawingRaster(d, m))
            paintRaster(cr, *e, m, alpha);
        else
            drawDirect(cr, d->paths, d->image.get(), d->imageOrigin, m, alpha);
    }

    // -- texts
    void drawTextLines(cairo_t* cr, const TextLayout& l, const TextFormat& f, double alpha) {
        double base = firstBaseline(f, l);
        bool outline = f.outline.visible() && f.outlineWidth > 0;
        if (outline) {
            cairo_new_path(cr);
            for (size_t i = 0; i < l.lines.size(); ++i) {
                if (l.lines[i].text.empty()) continue;
                cairo_move_to(cr, lineX(f, l.lines[i].advance), base + l.lineHeight * double(i));
                cairo_text_path(cr, l.lines[i].text.c_str());
            }
            cairo_set_line_width(cr, 2 * f.outlineWidth);  // reaches outlineWidth beyond the glyphs
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            setSource(cr, f.outline, alpha);
            cairo_stroke(cr);
        }
        setSource(cr, Paint::solid(f.color), alpha);
        for (size_t i = 0; i < l.lines.size(); ++i) {
            if (l.lines[i].text.empty()) continue;
            cairo_move_to(cr, lineX(f, l.lines[i].advance), base + l.lineHeight * double(i));
            cairo_show_text(cr, l.lines[i].text.c_str());
        }
        cairo_new_path(cr);
    }

    CacheEntry* textRaster(const TextField& tf, const Matrix& m) {
        int bx = scaleBucket(std::hypot(m.a, m.b)), by = scaleBucket(std::hypot(m.c, m.d));
        CacheKey key{nullptr, textKey(tf.text, tf.format), bx, by, static_cast<int>(quality)};
        if (CacheEntry* e = find(key, nullptr)) return e;

        const TextFormat& f = tf.format;
        double sx = double(bx) / kBucketsPerUnit, sy = double(by) / kBucketsPerUnit;
        cairo_identity_matrix(scratch);
        setFont(scratch, f);
        TextLayout layout = layoutText(scratch, tf.text, f);
        // Ink of every line, with the box: glyphs may reach outside the box.
        Rect ink{0, 0, std::max(f.width, 1e-6), std::max(f.height, 1e-6)};
        double base = firstBaseline(f, layout);
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            if (layout.lines[i].text.empty()) continue;
            cairo_text_extents_t te;
            cairo_text_extents(scratch, layout.lines[i].text.c_str(), &te);
            double lx = lineX(f, layout.lines[i].advance), by0 = base + layout.lineHeight * double(i);
            ink = ink.united({lx + te.x_bearing, by0 + te.y_bearing, std::max(te.width, 1e-6),
                              std::max(te.height, 1e-6)});
        }
        double grow = (f.outline.visible() ? std::max(0.0, f.outlineWidth) : 0) + 1;
        ink = {ink.x - grow, ink.y - grow, ink.w + 2 * grow, ink.h + 2 * grow};

        CacheEntry e;
        e.sx = sx;
        e.sy = sy;
        double x0 = std::floor(ink.x * sx), y0 = std::floor(ink.y * sy);
        double w = std::ceil(ink.right() * sx) - x0 + 2 * kPad, h = std::ceil(ink.bottom() * sy) - y0 + 2 * kPad;
        if (w > kMaxCacheSide || h > kMaxCacheSide || w * h > kMaxCachePixels) return nullptr;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return nullptr;
        }
        e.ox = kPad - x0;
        e.oy = kPad - y0;
        cairo_t* cr = createContext(s);
        cairo_translate(cr, e.ox, e.oy);
        cairo_scale(cr, sx, sy);
        setFont(cr, f);
        drawTextLines(cr, layout, f, 1.0);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        e.surface = s;
        e.bytes = static_cast<size_t>(cairo_image_surface_get_stride(s)) * static_cast<size_t>(h) + key.text.size() +
                  sizeof(CacheEntry) + 64;
        return insert(std::move(key), std::move(e));
    }

    void drawText(cairo_t* cr, const TextField& tf, const Matrix& m, double alpha) {
        if (tf.text.empty()) return;
        if (CacheEntry* e = textRaster(tf, m)) {
            paintRaster(cr, *e, m, alpha);
            return;
        }
        setMatrix(cr, m);  // too large to cache: straight into the target
        setFont(cr, tf.format);
        TextLayout layout = layoutText(cr, tf.text, tf.format);
        drawTextLines(cr, layout, tf.format, alpha);
    }

    // -- the tree
    static bool hasGraphics(const Node& n) { return n.graphics && !n.graphics->paths().empty(); }
    static const TextField* textOf(const Node& n) {
        auto* t = dynamic_cast<const TextField*>(&n);
        return t && !t->text.empty() ? t : nullptr;
    }

    // Drawn parts of a subtree, counting up to `limit`.
    static int countParts(const Node& n, int limit) {
        if (!n.visible || !(n.alpha > 0)) return 0;
        int c = (n.drawing && !n.drawing->empty()) + hasGraphics(n) + (textOf(n) != nullptr);
        for (const auto& ch : n.children()) {
            if (c >= limit) break;
            if (ch) c += countParts(*ch, limit - c);
        }
        return c;
    }

    // Extents of run-time paths without stroking them (which costs as much as
    // drawing): the outline of the points, grown by the widest half stroke.
    Rect roughExtents(const std::vector<VectorPath>& paths) {
        cairo_identity_matrix(scratch);
        Rect r;
        double grow = 1;
        for (const VectorPath& path : paths) {
            if (path.ops.empty() || (!path.fill.visible() && !path.stroke.visible())) continue;
            buildPath(scratch, path);
            double x0, y0, x1, y1;
            cairo_path_extents(scratch, &x0, &y0, &x1, &y1);
            cairo_new_path(scratch);
            r = r.united({x0, y0, std::max(x1 - x0, 1e-6), std::max(y1 - y0, 1e-6)});
            if (path.stroke.visible()) grow = std::max(grow, path.strokeWidth / 2 + 1);
        }
        if (r.empty()) return r;
        return {r.x - grow, r.y - grow, r.w + 2 * grow, r.h + 2 * grow};
    }

    // Device-space box of what a subtree may draw (generous for texts), used
    // to keep groups small.
    Rect subtreeBounds(const Node& n, const Matrix& m, bool own) {
        if (!own && (!n.visible || !(n.alpha > 0))) return {};
        Rect r;
        if (n.drawing && !n.drawing->empty()) r = r.united(m.applyBounds(localExtents(n.drawing)));
        if (hasGraphics(n)) r = r.united(m.applyBounds(roughExtents(n.graphics->paths())));
        if (const TextField* t = textOf(n)) {
            const TextFormat& f = t->format;
            double g = std::max(0.0, f.size) + std::max(0.0, f.outlineWidth) + kGutter;
            r = r.united(m.applyBounds({-g, -g, std::max(0.0, f.width) + 2 * g, std::max(0.0, f.height) + 2 * g}));
        }
        for (const auto& ch : n.children())
            if (ch) r = r.united(subtreeBounds(*ch, m * ch->localMatrix(), false));
        return r;
    }

    void drawOwnAndChildren(cairo_t* cr, const Node& n, const Matrix& m, double alpha) {
        if (n.drawing) drawDrawing(cr, n.drawing, m, alpha);
        if (hasGraphics(n)) drawDirect(cr, n.graphics->paths(), nullptr, {}, m, alpha);
        if (const TextField* t = textOf(n)) drawText(cr, *t, m, alpha);
        for (const auto& ch : n.children())
            if (ch) renderNode(cr, *ch, m * ch->localMatrix(), alpha, false);
    }

    // Draws `n` with its matrix `m` (device space). `own` marks the root of a
    // rasterisation, whose visibility, alpha and blend mode are ignored.
    void renderNode(cairo_t* cr, const Node& n, const Matrix& m, double alpha, bool own) {
        if (!own && (!n.visible || !(n.alpha > 0))) return;
        if (m.determinant() == 0 || !std::isfinite(m.determinant())) return;  // collapsed to nothing
        double a = own ? alpha : alpha * std::min(1.0, n.alpha);
        BlendMode blend = own ? BlendMode::Normal : n.blend;
        bool group = blend != BlendMode::Normal || (a < 1 && countParts(n, 2) > 1);
        if (!group) {
            drawOwnAndChildren(cr, n, m, a);
            return;
        }
        Rect b = subtreeBounds(n, m, own);
        if (b.empty()) return;
        cairo_save(cr);
        cairo_identity_matrix(cr);
        double x0 = std::floor(b.x) - kPad, y0 = std::floor(b.y) - kPad;
        cairo_rectangle(cr, x0, y0, std::ceil(b.right()) + kPad - x0, std::ceil(b.bottom()) + kPad - y0);
        cairo_clip(cr);
        double cx0, cy0, cx1, cy1;
        cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
        if (cx1 <= cx0 || cy1 <= cy0) {  // entirely outside the target
            cairo_restore(cr);
            return;
        }
        cairo_push_group(cr);
        drawOwnAndChildren(cr, n, m, 1.0);
        cairo_pop_group_to_source(cr);
        cairo_identity_matrix(cr);
        // An erasing subtree removes what lies beneath it in the enclosing group (or the frame).
        cairo_set_operator(cr, blend == BlendMode::Erase ? CAIRO_OPERATOR_DEST_OUT : CAIRO_OPERATOR_OVER);
        if (a < 1)
            cairo_paint_with_alpha(cr, a);
        else
            cairo_paint(cr);
        cairo_restore(cr);
    }

    // Renders `n` into a new transparent surface of the given size.
    cairo_surface_t* renderAlone(const Node& n, int w, int h, const Matrix& m) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            log::error("render: cannot allocate a " + std::to_string(w) + " x " + std::to_string(h) + " raster");
            cairo_surface_destroy(s);
            return nullptr;
        }
        cairo_t* cr = createContext(s);
        renderNode(cr, n, m, 1.0, true);
        cairo_destroy(cr);
        return s;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::setQuality(RenderQuality q) {
    if (q != RenderQuality::Low && q != RenderQuality::Medium && q != RenderQuality::High) {
        log::warn("render: unknown quality " + std::to_string(static_cast<int>(q)) + "; keeping the current one");
        return;
    }
    if (q == quality_) return;
    quality_ = q;
    impl_->quality = q;
    impl_->clear();
}

void Renderer::setFontDir(const std::filesystem::path& dir) {
    if (dir == impl_->fontDir) return;  // screenshots set it every time: keep the cache then
    impl_->loadFonts(dir);
    impl_->clear();
}

void Renderer::renderFrame(const Node& root, uint32_t background) {
    Impl& im = *impl_;
    cairo_t* cr = im.createContext(im.frame);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, ((background >> 16) & 0xff) / 255.0, ((background >> 8) & 0xff) / 255.0,
                          (background & 0xff) / 255.0, ((background >> 24) & 0xff) / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    im.renderNode(cr, root, Matrix::translation(-kScreenLeft, 0) * root.localMatrix(), 1.0, false);
    if (const Node* top = root.overlay()) im.renderNode(cr, *top, Matrix::translation(-kScreenLeft, 0), 1.0, false);
    cairo_destroy(cr);
    cairo_surface_flush(im.frame);
    if (++im.frames % kSweepEvery == 0) im.sweep();
}

const uint32_t* Renderer::framePixels() const {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(impl_->frame));
}

bool Renderer::writePng(const std::filesystem::path& file) const {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    cairo_status_t st = cairo_surface_write_to_png(impl_->frame, file.string().c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        log::error("render: cannot write " + file.string() + ": " + cairo_status_to_string(st));
        return false;
    }
    return true;
}

Raster Renderer::rasterize(const Node& node, int width, int height) {
    Raster out;
    if (width <= 0 || height <= 0) {
        log::warn("render: cannot rasterise " + node.name + " into " + std::to_string(width) + " x " +
                  std::to_string(height));
        return out;
    }
    cairo_surface_t* s = impl_->renderAlone(node, width, height, Matrix{});
    if (!s) return out;
    // White goes beneath what was drawn, so that erasing never reaches the background.
    cairo_t* cr = cairo_create(s);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        uint32_t* dst = out.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) dst[x] = row[x] & 0xffffffu;
    }
    cairo_surface_destroy(s);
    return out;
}

std::vector<uint32_t> Renderer::rasterizeArgb(const Node& node, int width, int height, const Matrix& m) {
    std::vector<uint32_t> out;
    if (width <= 0 || height <= 0) {
        log::warn("render: cannot rasterise " + node.name + " into " + std::to_string(width) + " x " +
                  std::to_string(height));
        return out;
    }
    cairo_surface_t* s = impl_->renderAlone(node, width, height, m);
    if (!s) return out;
    cairo_surface_flush(s);
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride), width,
                    out.begin() + static_cast<ptrdiff_t>(y) * width);
    cairo_surface_destroy(s);
    return out;
}

size_t Renderer::cacheSize() const { return impl_->cache.size(); }
size_t Renderer::cacheBytes() const { return impl_->bytes; }
void Renderer::setCacheLimit(size_t bytes) {
    impl_->limit = bytes;
    impl_->trim();
}
void Renderer::clearCache() { impl_->clear(); }

}  // namespace eng
