// Cairo renderer of the scene tree. Vector drawings and texts are rasterised
// once per scale bucket into cached surfaces and painted with the node's full
// matrix; run-time graphics change every frame and are drawn directly.
#include "render.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <sched.h>
#endif

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "behaviour.hpp"  // node.hpp needs it complete for its inline takeBehaviour
#include "log.hpp"
#include "node.hpp"
#include "pixel_paint.hpp"

namespace eng {
namespace {

constexpr const char* kDefaultFontDir = "/usr/share/fonts/opentype/comic-neue";
constexpr size_t kDefaultCacheLimit = size_t{32} << 20;
constexpr int kPad = 2;                            // transparent border around cached rasters
constexpr double kMaxCachePixels = 4096.0 * 4096.0; // larger rasters are drawn directly
constexpr double kMaxCacheSide = 8192;
constexpr int kBucketsPerUnit = 8;                 // scale buckets of 1/8
constexpr double kMinDeterminant = 1e-6;            // below it a node draws nothing
constexpr int kSweepEvery = 30;                    // frames between sweeps of dead drawings
constexpr int64_t kIdleFrames = 300;               // rasters unused this long are released (a screen gone)
constexpr int64_t kSettleFrames = 4;               // a matrix unchanged this long is at rest
constexpr double kFrameGoalMs = 6;                 // a frame cheaper than this prepares hidden pictures
constexpr double kPrepareMs = 4;                   // for at most this long
constexpr double kMinParallelPixels = 150000;      // fewer missing raster pixels are made on the game thread
constexpr double kRowsPixels = 250000;             // a raster larger than this is shared out in bands of rows
constexpr int kMaxDeferred = 3;                    // frames in a row a frame may wait for its rasters

// The processor cores this process may run on (its affinity, where the
// system tells it).
int availableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Paints the whole clip of `cr` with an ARGB colour.
void fillBackground(cairo_t* cr, uint32_t argb) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0, (argb & 0xff) / 255.0,
                          ((argb >> 24) & 0xff) / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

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

// Every quality antialiases; they differ in cost. Low takes cairo's 4 x 4
// sampled rasteriser, Medium its full one, High its best.
cairo_antialias_t antialiasFor(RenderQuality q) {
    switch (q) {
        case RenderQuality::Low: return CAIRO_ANTIALIAS_FAST;
        case RenderQuality::Medium: return CAIRO_ANTIALIAS_GOOD;
        case RenderQuality::High: break;
    }
    return CAIRO_ANTIALIAS_BEST;
}

// Sampling filter for painting rasters and bitmaps. Cached rasters are made at
// (nearly) the scale they are shown at, so a bilinear look-up is as sharp as
// the costlier BEST kernel, which measured ten times slower on rotated art.
// GOOD box-filters strong reductions as well; Low saves that.
cairo_filter_t filterFor(RenderQuality q) {
    return q == RenderQuality::Low ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD;
}

// A part drawn with a matrix whose smaller scale is below this shows nothing
// (a 1,000-unit picture would cover a tenth of a pixel), and cairo's filters
// fail on such patterns (a scale flipping through 1e-16 put the frame
// surface in a lasting out-of-memory state).
constexpr double kMinVisibleScale = 1e-4;

double smallerScale(const Matrix& m) {
    double det = std::abs(m.determinant());
    double larger = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    if (!std::isfinite(det) || !std::isfinite(larger) || larger == 0) return 0;
    return det / larger;
}

bool tooSmallToShow(const Matrix& m) { return !(smallerScale(m) >= kMinVisibleScale); }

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
    const void* drawing = nullptr;  // the Drawing or the flattened Node, or nullptr for a text
    std::string text;               // text and format, for a text
    int bx = 0, by = 0;             // scale buckets (eighths)
    int quality = 0;
    uint64_t content = 0;           // a flattened subtree: what it holds
    friend bool operator==(const CacheKey&, const CacheKey&) = default;
};

struct CacheKeyHash {
    size_t operator()(const CacheKey& k) const {
        size_t h = std::hash<const void*>()(k.drawing);
        h ^= std::hash<std::string>()(k.text) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= (static_cast<size_t>(k.bx) * 73856093u) ^ (static_cast<size_t>(k.by) * 19349663u) ^
             (static_cast<size_t>(k.quality) * 83492791u);
        h ^= std::hash<uint64_t>()(k.content) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h;
    }
};

struct CacheEntry {
    cairo_surface_t* surface = nullptr;  // nullptr: nothing to draw at this scale
    double ox = 0, oy = 0;               // raster position of the local origin
    double sx = 1, sy = 1;               // raster pixels per local unit
    size_t bytes = 0;
    bool owned = false;
    std::weak_ptr<const void> owner;     // drawings and subtrees: the entry dies with its owner
    std::list<CacheKey>::iterator lru;
    int64_t used = 0;                    // frame of the last use
};

// A cache key without its scale: one picture at every scale.
CacheKey pictureOf(CacheKey k) {
    k.bx = k.by = 0;
    return k;
}

int scaleBucket(double s) { return std::max(1, static_cast<int>(std::lround(s * kBucketsPerUnit))); }

// Damage boxes as disjoint boxes of whole pixels inside the screen, at most
// `kMaxDamageBoxes`: boxes that overlap, or whose union wastes little, become
// their union; the closest pairs merge while there are too many. Damage over
// most of the screen is the whole screen.
constexpr size_t kMaxDamageBoxes = 4;
constexpr double kMergeSlack = 64 * 64;  // pixels a union may add for one box fewer
std::vector<Rect> mergedDamage(const std::vector<Rect>& boxes) {
    const Rect screen{0, 0, double(kScreenWidth), double(kScreenHeight)};
    std::vector<Rect> out;
    for (const Rect& b : boxes) {
        if (!b.intersects(screen) || !std::isfinite(b.x + b.y + b.w + b.h)) continue;
        double x0 = std::max(0.0, std::floor(b.x) - 1), y0 = std::max(0.0, std::floor(b.y) - 1);
        double x1 = std::min(screen.w, std::ceil(b.right()) + 1), y1 = std::min(screen.h, std::ceil(b.bottom()) + 1);
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    if (out.size() > 24) {  // many small changes: their bounding box
        Rect all;
        for (const Rect& r : out) all = all.united(r);
        out = {all};
    }
    auto area = [](const Rect& r) { return r.w * r.h; };
    auto overlaps = [](const Rect& a, const Rect& b) {
        return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
    };
    auto mergeAt = [&out](size_t i, size_t j) {
        out[i] = out[i].united(out[j]);
        out.erase(out.begin() + static_cast<ptrdiff_t>(j));
    };
    while (true) {
        // Boxes that overlap, or whose union wastes little, become one until none do.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < out.size() && !merged; ++i)
                for (size_t j = i + 1; j < out.size() && !merged; ++j)
                    if (overlaps(out[i], out[j]) ||
                        area(out[i].united(out[j])) <= area(out[i]) + area(out[j]) + kMergeSlack) {
                        mergeAt(i, j);
                        merged = true;
                    }
        }
        if (out.size() <= kMaxDamageBoxes) break;
        // Too many: the pair whose union grows least.
        size_t bi = 0, bj = 1;
        double best = -1;
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j)
                if (double grow = area(out[i].united(out[j])) - area(out[i]) - area(out[j]); best < 0 || grow < best) {
                    best = grow;
                    bi = i;
                    bj = j;
                }
        mergeAt(bi, bj);
    }
    double total = 0;
    for (const Rect& r : out) total += area(r);
    if (total > 0.6 * area(screen)) out = {screen};
    return out;
}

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
    // The scales each picture is cached at, to find a stand-in while a node's scale moves.
    std::unordered_map<CacheKey, std::vector<std::pair<int, int>>, CacheKeyHash> scalesOf;
    // Each drawn node's scale buckets and the frame they last changed.
    struct Motion {
        int64_t seen = 0;
        double a = 1, b = 0, c = 0, d = 1;                 // the linear part of its matrix
        int64_t turned = -kSettleFrames - 1;               // frame the linear part last changed
        uint64_t content = 0;                              // a subtree's content, as last drawn
        int64_t contentChanged = -kSettleFrames;
        int64_t firstSeen = 0;
    };
    int nested = 0;  // inside the rasterising of a flattened subtree: motion is not tracked
    // What the frame shows, to leave it alone when nothing changed.
    bool shownValid = false;
    std::unordered_map<const Node*, Motion> motion;
    int64_t frames = 0;
    // Threads beside the game thread that rasterise a frame's missing pictures.
    int workers = std::clamp(availableCores() - 1, 0, 3);

    Impl() {
#ifdef __GLIBC__
        // Rasters come and go by the megabyte: give each its own mapping, so
        // that a released one is handed back to the system at once.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        // The raster workers allocate little: they share the main heap rather
        // than each keep a heap of their own resident.
        mallopt(M_ARENA_MAX, 1);
#endif
        frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kScreenWidth, kScreenHeight);
        scratchSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        scratch = cairo_create(scratchSurface);
        loadFonts(kDefaultFontDir);
    }
    void recreateFrame() {
        cairo_surface_destroy(frame);
        frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kScreenWidth, kScreenHeight);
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
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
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
        scalesOf.clear();
        bytes = 0;
    }
    void erase(std::unordered_map<CacheKey, CacheEntry, CacheKeyHash>::iterator it) {
        if (it->second.surface) cairo_surface_destroy(it->second.surface);
        bytes -= it->second.bytes;
        lru.erase(it->second.lru);
        auto scales = scalesOf.find(pictureOf(it->first));
        if (scales != scalesOf.end()) {
            std::erase(scales->second, std::pair{it->first.bx, it->first.by});
            if (scales->second.empty()) scalesOf.erase(scales);
        }
        cache.erase(it);
    }
    // Least recently used first, but never what the last frame showed or the
    // frame being drawn shows: a screen that needs more than the budget keeps
    // it while it shows. A frame drawn again only in part shows rasters it
    // did not paint: whatever was used since the last whole frame stays.
    void trim(size_t incoming = 0) {
        while (bytes + incoming > limit && lru.size() > 1) {
            auto it = cache.find(lru.back());
            if (it->second.used >= std::min(frames - 1, lastWholeFrame)) break;
            erase(it);
        }
    }
    // Drops the rasters of drawings nobody holds any more, and those not shown
    // for a while (the screen that showed them has gone, as the last whole
    // frame tells).
    void sweep() {
        for (auto it = cache.begin(); it != cache.end();) {
            auto next = std::next(it);
            const bool idle = frames - it->second.used > kIdleFrames && it->second.used < lastWholeFrame;
            if ((it->second.owned && it->second.owner.expired()) || idle)
                erase(it);
            it = next;
        }
        for (auto it = extents.begin(); it != extents.end();)
            it = it->second.owner.expired() ? extents.erase(it) : std::next(it);
        for (auto it = motion.begin(); it != motion.end();)
            it = frames - it->second.seen > kSweepEvery ? motion.erase(it) : std::next(it);
    }
    CacheEntry* find(const CacheKey& key) {
        auto it = cache.find(key);
        if (it == cache.end()) return nullptr;
        if (it->second.owned && it->second.owner.expired()) {  // its owner's address may be reused
            erase(it);
            return nullptr;
        }
        lru.splice(lru.begin(), lru, it->second.lru);
        it->second.used = frames;
        return &it->second;
    }
    // Whether a live raster is cached under `key` (one whose owner died, its
    // address now another's, is dropped), without counting as a use.
    bool cached(const CacheKey& key) {
        auto it = cache.find(key);
        if (it == cache.end()) return false;
        if (!it->second.owned || !it->second.owner.expired()) return true;
        erase(it);
        return false;
    }
    CacheEntry* insert(CacheKey key, CacheEntry e) {
        if (auto old = cache.find(key); old != cache.end()) erase(old);
        lru.push_front(key);
        e.lru = lru.begin();
        e.used = frames;
        bytes += e.bytes;
        scalesOf[pictureOf(key)].emplace_back(key.bx, key.by);
        cache.emplace(std::move(key), std::move(e));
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

    static void warnInvalid(const Image& img) {
        log::warn("render: image " + img.source + " has " + std::to_string(img.pixels.size()) + " pixels for " +
                  std::to_string(img.width) + " x " + std::to_string(img.height));
    }
    // Paints an image with its top-left corner at `origin` of the current user space.
    void paintImageHere(cairo_t* cr, const Image& img, Point origin, double alpha) {
        if (!validImage(img)) {
            warnInvalid(img);
            return;
        }
        paintValidImage(cr, img, origin, alpha, filterFor(quality));
    }
    static void paintValidImage(cairo_t* cr, const Image& img, Point origin, double alpha, cairo_filter_t filter) {
        cairo_surface_t* s = wrapImage(img);
        cairo_set_source_surface(cr, s, origin.x, origin.y);
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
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

    // Whether the linear part of the matrix `n` is drawn with (its scale and
    // rotation, with its parents') has changed in the last few frames, as
    // the frame's measure recorded it. Only the screen's own frames track
    // motion: a raster made alone, or a subtree flattened, is at rest.
    bool turning(const Node& n) const {
        if (nested || !tracking) return false;
        auto it = motion.find(&n);
        return it != motion.end() && frames - it->second.turned < kSettleFrames;
    }
    // Records what the screen's frame measures of `n`: the linear part of
    // its matrix and what its subtree holds, noting the frames they changed.
    const Motion& observe(const Node& n, const Matrix& m, uint64_t content) {
        auto [it, fresh] = motion.try_emplace(&n);
        Motion& mo = it->second;
        mo.seen = frames;
        if (fresh) {
            mo.a = m.a, mo.b = m.b, mo.c = m.c, mo.d = m.d;
            mo.content = content;
            mo.firstSeen = frames;
            return mo;
        }
        if (mo.a != m.a || mo.b != m.b || mo.c != m.c || mo.d != m.d) {
            mo.a = m.a, mo.b = m.b, mo.c = m.c, mo.d = m.d;
            mo.turned = frames;
        }
        if (mo.content != content) {
            mo.content = content;
            mo.contentChanged = frames;
        }
        return mo;
    }
    // Whether the screen's frame sees `n` for the first time.
    bool firstSight(const Node& n) const {
        if (nested) return false;
        auto it = motion.find(&n);
        return it == motion.end() || it->second.firstSeen == frames;
    }

    // Whether a subtree's content is what the last frame showed (a page
    // whose inner loops stop as it starts to turn is flattened at once).
    bool contentSteady(const Node& n) const {
        auto it = motion.find(&n);
        return it != motion.end() && frames - it->second.contentChanged >= 1;
    }

    // The raster of a picture (drawing or text) for a node drawn with `m`.
    // At rest: the raster at the node's own scale bucket, made when missing.
    // While its scale moves: the smallest raster of the picture at least as
    // large, or else one made generously (at least the picture's natural
    // size, half as large again beyond it) so the rest of the motion reuses
    // it, transformed; the node gets its sharp raster once it settles.
    // `make(bx, by)` rasterises and caches; nullptr means too large to cache.
    template <class Make>
    CacheEntry* rasterFor(bool moving, CacheKey key, Make make) {
        if (CacheEntry* e = find(key)) return e;
        if (!moving) return make(key.bx, key.by);
        if (std::optional<CacheKey> standIn = standInFor(key))
            if (CacheEntry* e = find(*standIn)) return e;
        auto [gx, gy] = generous(key);
        if (CacheEntry* e = make(gx, gy)) return e;
        return make(key.bx, key.by);
    }
    // The smallest cached raster of the picture at least as large as `key` asks.
    std::optional<CacheKey> standInFor(const CacheKey& key) const {
        auto scales = scalesOf.find(pictureOf(key));
        if (scales == scalesOf.end()) return std::nullopt;
        std::pair<int, int> best{0, 0};
        for (auto [bx, by] : scales->second)
            if (bx >= key.bx && by >= key.by && (best.first == 0 || int64_t(bx) * by < int64_t(best.first) * best.second))
                best = {bx, by};
        if (best.first == 0) return std::nullopt;
        CacheKey standIn = key;
        standIn.bx = best.first;
        standIn.by = best.second;
        return standIn;
    }
    // The scale buckets a moving picture is rasterised at: its natural size at
    // least, half as large again beyond it.
    static std::pair<int, int> generous(const CacheKey& key) {
        double larger = std::max(key.bx, key.by);
        double grow = larger < kBucketsPerUnit ? kBucketsPerUnit / larger : larger > kBucketsPerUnit ? 1.5 : 1;
        return {int(std::ceil(key.bx * grow)), int(std::ceil(key.by * grow))};
    }
    // The buckets a picture drawn at `key` would be rasterised at this frame,
    // or nothing when a cached raster will do.
    std::optional<std::pair<int, int>> toRasterise(bool moving, const CacheKey& key) {
        if (cached(key)) return std::nullopt;
        if (!moving) return std::pair{key.bx, key.by};
        if (std::optional<CacheKey> standIn = standInFor(key); standIn && cached(*standIn)) return std::nullopt;
        return generous(key);
    }

    // The cache key of a picture (a drawing, a flattened node, or a text's
    // key) at the scale buckets of `m`.
    CacheKey keyAt(const void* picture, std::string text, const Matrix& m) const {
        return {picture, std::move(text), scaleBucket(std::hypot(m.a, m.b)), scaleBucket(std::hypot(m.c, m.d)),
                static_cast<int>(quality)};
    }

    // The cached raster of a drawing for `n` drawn with `m`; nullptr when it
    // is too large for the cache (then it is drawn directly).
    CacheEntry* drawingRaster(const Node& n, const std::shared_ptr<const Drawing>& d, const Matrix& m) {
        return rasterFor(turning(n), keyAt(d.get(), {}, m), [&](int bx, int by) { return makeDrawingRaster(d, bx, by); });
    }

    CacheEntry* makeDrawingRaster(const std::shared_ptr<const Drawing>& d, int bx, int by) {
        if (d->image && !validImage(*d->image)) warnInvalid(*d->image);
        CacheEntry e;
        if (!rasteriseDrawing(*d, localExtents(d), bx, by, quality, e)) {
            if (e.bytes) log::warn("render: cannot allocate a raster of " + std::to_string(e.bytes) + " bytes");
            return nullptr;
        }
        e.owner = d;
        return insert(CacheKey{d.get(), {}, bx, by, static_cast<int>(quality)}, std::move(e));
    }

    // Where a drawing's raster at the scale buckets (bx, by) lies: its size in
    // pixels (0 for an empty drawing) and the raster position of the local
    // origin. False when it would be too large to cache.
    struct RasterPlan {
        int w = 0, h = 0;
        double ox = 0, oy = 0, sx = 1, sy = 1;
    };
    static bool planRaster(const Rect& ext, int bx, int by, RasterPlan& plan) {
        plan.sx = double(bx) / kBucketsPerUnit;
        plan.sy = double(by) / kBucketsPerUnit;
        if (ext.empty()) return true;
        double x0 = std::floor(ext.x * plan.sx), y0 = std::floor(ext.y * plan.sy);
        double x1 = std::ceil(ext.right() * plan.sx), y1 = std::ceil(ext.bottom() * plan.sy);
        double w = x1 - x0 + 2 * kPad, h = y1 - y0 + 2 * kPad;
        if (w > kMaxCacheSide || h > kMaxCacheSide || w * h > kMaxCachePixels) return false;
        plan.w = int(w);
        plan.h = int(h);
        plan.ox = kPad - x0;
        plan.oy = kPad - y0;
        return true;
    }
    // Draws rows [y0, y1) of a drawing's raster into `s`, a surface of the
    // planned size. It touches nothing of the renderer, so that worker
    // threads may each draw rows of their own.
    static void drawRasterRows(const Drawing& d, const RasterPlan& plan, cairo_surface_t* s, int y0, int y1,
                               RenderQuality q) {
        const int stride = cairo_image_surface_get_stride(s);
        // The rows' fresh memory is touched in one sweep first: taking its
        // pages in the order cairo draws measured several times slower.
        std::memset(cairo_image_surface_get_data(s) + static_cast<ptrdiff_t>(y0) * stride, 0,
                    static_cast<size_t>(stride) * static_cast<size_t>(y1 - y0));
        cairo_surface_t* rows = cairo_image_surface_create_for_data(
            cairo_image_surface_get_data(s) + static_cast<ptrdiff_t>(y0) * stride, CAIRO_FORMAT_ARGB32, plan.w,
            y1 - y0, stride);
        cairo_t* cr = cairo_create(rows);
        cairo_set_antialias(cr, antialiasFor(q));
        cairo_translate(cr, plan.ox, plan.oy - y0);
        cairo_scale(cr, plan.sx, plan.sy);
        if (d.image && validImage(*d.image)) paintValidImage(cr, *d.image, d.imageOrigin, 1.0, filterFor(q));
        drawPaths(cr, d.paths, 1.0);
        cairo_destroy(cr);
        cairo_surface_finish(rows);
        cairo_surface_destroy(rows);
    }
    // A cache entry for a raster planned as `plan` (its surface, if any, drawn).
    static CacheEntry entryOf(const RasterPlan& plan, cairo_surface_t* s) {
        CacheEntry e;
        e.owned = true;
        e.sx = plan.sx;
        e.sy = plan.sy;
        e.ox = plan.ox;
        e.oy = plan.oy;
        e.surface = s;
        if (s) {
            cairo_surface_mark_dirty(s);
            e.bytes = static_cast<size_t>(cairo_image_surface_get_stride(s)) * static_cast<size_t>(plan.h);
        }
        e.bytes += sizeof(CacheEntry) + 64;
        return e;
    }
    // Rasterises `d` (whose extents are `ext`) at the scale buckets (bx, by).
    // False when the raster would be too large to cache, or its memory is
    // refused (`e.bytes` then holds its size).
    static bool rasteriseDrawing(const Drawing& d, const Rect& ext, int bx, int by, RenderQuality q, CacheEntry& e) {
        RasterPlan plan;
        if (!planRaster(ext, bx, by, plan)) return false;
        cairo_surface_t* s = nullptr;
        if (plan.w > 0) {
            s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, plan.w, plan.h);
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(s);
                e.bytes = size_t(plan.w) * size_t(plan.h) * 4;
                return false;
            }
            cairo_surface_flush(s);
            drawRasterRows(d, plan, s, 0, plan.h, q);
        }
        e = entryOf(plan, s);
        return true;
    }

    // A raster moving with its node is sampled more cheaply: the motion hides the difference.
    cairo_filter_t movingFilter() const {
        return quality == RenderQuality::Low ? CAIRO_FILTER_FAST : CAIRO_FILTER_BILINEAR;
    }

    void paintRaster(cairo_t* cr, const CacheEntry& e, const Matrix& m, double alpha, bool moving) {
        if (!e.surface) return;
        Matrix pm = m * scaling(1 / e.sx, 1 / e.sy) * Matrix::translation(-e.ox, -e.oy);
        // A moving raster that turns goes to the software painter, several
        // times faster than pixman's general path; pixman's own paths for
        // pictures only scaled are as fast.
        pixels::Box clip;
        if (moving && (pm.b != 0 || pm.c != 0)) {
            if (std::optional<pixels::Target> target = painterTarget(cr, clip)) {
                pixels::Source src{reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(e.surface)),
                                   cairo_image_surface_get_width(e.surface), cairo_image_surface_get_height(e.surface),
                                   cairo_image_surface_get_stride(e.surface) / 4};
                pixels::paintTransformed(*target, clip, src, pm, alpha,
                                         quality == RenderQuality::Low ? pixels::Sampling::Nearest
                                                                       : pixels::Sampling::Bilinear);
                painted(clip);
                return;
            }
        }
        setMatrix(cr, pm);
        cairo_set_source_surface(cr, e.surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), moving ? movingFilter() : filterFor(quality));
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

    // The screen's frame as the software painter's target, when `cr` draws
    // straight into it (not into a group) within the box being drawn.
    std::optional<pixels::Target> painterTarget(cairo_t* cr, pixels::Box& clip) const {
        if (passBox.empty() || cairo_get_group_target(cr) != frame) return std::nullopt;
        clip = {int(passBox.x), int(passBox.y), int(passBox.right()), int(passBox.bottom())};
        cairo_surface_flush(frame);
        return pixels::Target{reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(frame)), kScreenWidth,
                              kScreenHeight, cairo_image_surface_get_stride(frame) / 4};
    }
    void painted(const pixels::Box& clip) {
        cairo_surface_mark_dirty_rectangle(frame, clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
    }

    // A moving upright rectangle of one solid colour, or of a gradient along
    // one of its sides (the shadow and the shade of a turning page), filled
    // by the software painter: cairo's transformed gradient costs ten times a
    // solid fill per pixel. False where the painter cannot draw it.
    bool fillMovingRectangle(cairo_t* cr, const VectorPath& path, const Matrix& m, double alpha) {
        const Paint& f = path.fill;
        Rect box;
        if (!uprightRectangle(path, box)) return false;
        pixels::RectFill fill;
        if (f.kind == Paint::Kind::Solid) {
            fill = pixels::RectFill::solid(f.color);
        } else {
            if (f.kind != Paint::Kind::Linear || f.stops.empty()) return false;
            const bool across = f.from.y == f.to.y;  // the colour changes along x
            if (!across && f.from.x != f.to.x) return false;
            fill = across ? pixels::RectFill::gradient(pixels::RectFill::Axis::X, f.from.x, f.to.x, f.stops)
                          : pixels::RectFill::gradient(pixels::RectFill::Axis::Y, f.from.y, f.to.y, f.stops);
        }
        pixels::Box clip;
        std::optional<pixels::Target> target = painterTarget(cr, clip);
        if (!target) return false;
        pixels::fillTransformedRect(*target, clip, box, m, fill, alpha);
        painted(clip);
        return true;
    }

    static bool singleFill(const Drawing& d) {
        if (d.image || d.paths.size() != 1) return false;
        const VectorPath& p = d.paths.front();
        if (!p.fill.visible() || p.stroke.visible() || p.ops.size() > 16) return false;
        return std::all_of(p.ops.begin(), p.ops.end(), [](const PathOp& op) {
            return op.kind == PathOp::Kind::Move || op.kind == PathOp::Kind::Line || op.kind == PathOp::Kind::Close;
        });
    }
    static bool wholePixels(const Matrix& m) {
        return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == std::floor(m.tx) && m.ty == std::floor(m.ty);
    }

    void drawDrawing(cairo_t* cr, const Node& n, const std::shared_ptr<const Drawing>& d, const Matrix& m,
                     double alpha) {
        if (d->empty()) return;
        if (d->paths.empty()) {  // a bitmap alone: one resampling, straight from its pixels
            setMatrix(cr, m);
            paintImageHere(cr, *d->image, d->imageOrigin, alpha);
            return;
        }
        // One straight-edged fill of a solid colour costs less to fill again
        // than to resample (the shadow under a turning page, a panel's
        // backdrop growing); only on whole pixels unscaled is its raster a
        // plain copy. A moving rectangle goes to the software painter; the
        // first sight of a node counts as moving, as it may be a turn's first frame.
        if (singleFill(*d) && !wholePixels(m)) {
            const bool moving = turning(n) || firstSight(n);
            if (moving && fillMovingRectangle(cr, d->paths.front(), m, alpha)) return;
            if (d->paths.front().fill.kind == Paint::Kind::Solid) {
                drawDirect(cr, d->paths, nullptr, {}, m, alpha);
                return;
            }
        }
        if (CacheEntry* e = drawingRaster(n, d, m))
            paintRaster(cr, *e, m, alpha, turning(n));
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
        const CacheKey key = keyAt(nullptr, textKey(tf.text, tf.format), m);
        return rasterFor(turning(tf), key, [&](int bx, int by) {
            CacheKey at = key;
            at.bx = bx;
            at.by = by;
            return makeTextRaster(tf, std::move(at));
        });
    }

    CacheEntry* makeTextRaster(const TextField& tf, CacheKey key) {
        int bx = key.bx, by = key.by;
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
            paintRaster(cr, *e, m, alpha, turning(tf));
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

    // Before drawing a tree, one walk records for every node that would be
    // visited the device box of what its subtree may draw (generous for texts)
    // and how many records the subtree spans, in drawing order. Drawing then
    // skips a subtree whose box misses the target at the cost of one look-up,
    // and groups use the box to stay small.
    struct Measured {
        Rect box;
        uint32_t span = 1;
        uint64_t content = 0;  // what the subtree draws in its own space (its own transform left out)
        uint64_t shape = 0;    // the same with its own alpha left out: what a raster of it holds
        int parts = 0;         // drawn parts, counted up to 2
        bool erases = false;   // holds an erasing node below its root
        double partsArea = 0;  // the device area of its parts' boxes, overlaps counted again
        bool plain = true;     // drawn at full alpha with the normal blend
        bool covers = false;   // its own drawing paints every pixel of the screen opaquely
        const Node* node = nullptr;
        size_t firstPart = 0;  // the screen's parts measured before this record's own
        Matrix m;              // the node's device matrix
    };
    // In a frame, the record of the last node whose drawing hides all that is
    // drawn before it (a full-screen page over the screens beneath), or 0.
    size_t occluder = 0;
    bool forScreen = false;  // measuring and drawing the frame itself
    std::vector<Measured> measured;
    size_t cursor = 0;
    Rect targetBox;

    static Rect grown(const Rect& r, double by) {
        return r.empty() ? r : Rect{r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
    }

    Rect ownBox(const Node& n, const Matrix& m) {
        if (tooSmallToShow(m)) return {};
        Rect r;
        // Two pixels of margin for antialiasing and hairlines.
        if (n.drawing && !n.drawing->empty()) {
            // The art's own bounds when it has them (strokes included), else the renderer's measure.
            const Rect& own = n.drawing->bounds.empty() ? localExtents(n.drawing) : n.drawing->bounds;
            r = grown(m.applyBounds(own), 2);
        }
        if (hasGraphics(n)) r = r.united(grown(m.applyBounds(n.graphics->bounds()), 2));
        if (const TextField* t = textOf(n)) {
            const TextFormat& f = t->format;
            double g = std::max(0.0, f.size) + std::max(0.0, f.outlineWidth) + kGutter;
            r = r.united(m.applyBounds({-g, -g, std::max(0.0, f.width) + 2 * g, std::max(0.0, f.height) + 2 * g}));
        }
        return r;
    }

    static bool opaque(const Paint& p) {
        if (p.kind == Paint::Kind::Solid) return p.color.a == 255;
        if (p.kind != Paint::Kind::Linear && p.kind != Paint::Kind::Radial) return false;
        return !p.stops.empty() &&
               std::all_of(p.stops.begin(), p.stops.end(), [](const GradientStop& g) { return g.color.a == 255; });
    }
    // Whether the path is one upright rectangle (`box` is it then).
    static bool uprightRectangle(const VectorPath& p, Rect& box) {
        if (p.ops.empty()) return false;
        box = {};
        int moves = 0;
        for (const PathOp& op : p.ops) {
            if (op.kind == PathOp::Kind::Close) continue;
            if (op.kind != PathOp::Kind::Move && op.kind != PathOp::Kind::Line) return false;
            moves += op.kind == PathOp::Kind::Move;
            box = box.united({op.p[0].x, op.p[0].y, 1e-9, 1e-9});
        }
        if (moves != 1) return false;
        // Every point a corner of the box: the path is that rectangle.
        auto corner = [&](Point q) {
            return (std::abs(q.x - box.x) < 1e-6 || std::abs(q.x - box.right()) < 1e-6) &&
                   (std::abs(q.y - box.y) < 1e-6 || std::abs(q.y - box.bottom()) < 1e-6);
        };
        return std::all_of(p.ops.begin(), p.ops.end(),
                           [&](const PathOp& op) { return op.kind == PathOp::Kind::Close || corner(op.p[0]); });
    }

    // Whether `d` drawn with `m` paints the whole screen opaquely: one of its
    // paths is an opaque fill of an upright rectangle reaching past every
    // edge (by two pixels where its raster is resampled).
    static bool coversScreen(const Drawing& d, const Matrix& m) {
        if (m.b != 0 || m.c != 0 || !(m.a > 0) || !(m.d > 0)) return false;
        bool exact = m.a == 1 && m.d == 1 && m.tx == std::floor(m.tx) && m.ty == std::floor(m.ty);
        double margin = exact ? 0 : 2;
        for (const VectorPath& p : d.paths) {
            Rect box;
            if (!opaque(p.fill) || !uprightRectangle(p, box)) continue;
            Rect r = m.applyBounds(box);
            if (r.x <= -margin && r.y <= -margin && r.right() >= kScreenWidth + margin &&
                r.bottom() >= kScreenHeight + margin)
                return true;
        }
        return false;
    }

    // The last record whose node covers the screen with only plain nodes above it.
    size_t findOccluder() const {
        for (size_t k = measured.size(); k-- > 1;) {
            if (!measured[k].covers) continue;
            bool plainPath = true;
            for (size_t i = 0; i < k && plainPath; ++i)
                if (i + measured[i].span > k && !measured[i].plain) plainPath = false;
            if (plainPath) return k;
        }
        return 0;
    }

    static uint64_t mix(uint64_t h, uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h * 0x100000001b3ULL;
    }
    static uint64_t bitsOf(double v) {
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    }
    // What a node draws itself, its alpha left out.
    static uint64_t contentOf(const Node& n) {
        uint64_t h = reinterpret_cast<uintptr_t>(n.drawing.get());
        if (n.drawing && n.drawing->image) h = mix(h, n.drawing->image->version);
        h = mix(h, static_cast<uint64_t>(n.blend));
        if (n.graphics) h = mix(mix(h, reinterpret_cast<uintptr_t>(n.graphics.get())), n.graphics->version());
        if (const TextField* t = textOf(n)) {
            h = mix(h, std::hash<std::string>()(t->text));
            const TextFormat& f = t->format;
            h = mix(mix(h, bitsOf(f.size)), bitsOf(f.width * 7919 + f.height));
            h = mix(h, (uint64_t{f.color.r} << 24) | (uint64_t{f.color.g} << 16) | (uint64_t{f.color.b} << 8) | f.color.a);
            h = mix(mix(h, std::hash<std::string>()(f.font)), bitsOf(f.outlineWidth));
            h = mix(h, (uint64_t{f.outline.color.r} << 24) | (uint64_t{f.outline.color.g} << 16) |
                           (uint64_t{f.outline.color.b} << 8) | f.outline.color.a);
            h = mix(h, static_cast<uint64_t>(f.align) * 4 + f.bold * 2 + f.multiline + static_cast<uint64_t>(f.outline.kind) * 16);
        }
        return h;
    }

    // What the screen's frames are drawn from, to draw again only where the
    // picture changed: each drawn part in drawing order, by what it looks like
    // (its content, device matrix, and the alphas and blends it is drawn
    // through) and its device box, for this frame and the one shown; and the
    // subtrees still settling from a turn.
    struct Part {
        uint64_t look = 0;
        Rect box;
        size_t record = 0;  // the record whose own part it is
    };
    bool tracking = false;  // measuring and drawing the screen's frame (the stage and its overlay)
    bool wholeFrames = false;      // every frame drawn whole (to check the partial ones against)
    double frameBudgetMs = 0;      // the longest a frame makes missing rasters alone (0: no limit)
    int deferred = 0;              // frames in a row that left the last one showing for that
    int64_t lastWholeFrame = 0;    // the last frame drawn whole
    uint32_t shownBackground = 0;
    size_t screenOccluder = 0;     // the frame's occluder, found once for all its boxes
    std::vector<Rect> damaged;     // the boxes the last frame drew
    Rect passBox;                  // the box being drawn of the screen's frame (empty otherwise)
    uint64_t look = 0;             // the alphas and blends above the node being measured
    std::vector<Part> frameParts, shownParts;
    std::vector<size_t> settlingRecords;  // the records of subtrees settling from a turn
    size_t unchangedParts = 0;     // the parts at the start of the frame the shown one has too

    // Where the frame measured differs from the one shown: the parts that
    // differ, as they were and as they are, and what is settling. Parts
    // are compared in order after their common beginning and end, one by
    // one where as many remain on both sides, else all of them.
    std::vector<Rect> damage(bool whole) {
        const Rect screen{0, 0, double(kScreenWidth), double(kScreenHeight)};
        unchangedParts = 0;
        if (whole) return {screen};
        std::vector<Rect> boxes;
        for (size_t i : settlingRecords) boxes.push_back(measured[i].box);
        const std::vector<Part>&was = shownParts, &is = frameParts;
        size_t head = 0, tail = 0;
        while (head < was.size() && head < is.size() && was[head].look == is[head].look) ++head;
        unchangedParts = head;
        while (tail < was.size() - head && tail < is.size() - head &&
               was[was.size() - 1 - tail].look == is[is.size() - 1 - tail].look)
            ++tail;
        const size_t wasEnd = was.size() - tail, isEnd = is.size() - tail;
        if (wasEnd - head == isEnd - head) {
            for (size_t k = head; k < isEnd; ++k)
                if (was[k].look != is[k].look) {
                    boxes.push_back(was[k].box);
                    boxes.push_back(is[k].box);
                }
        } else {
            for (size_t k = head; k < wasEnd; ++k) boxes.push_back(was[k].box);
            for (size_t k = head; k < isEnd; ++k) boxes.push_back(is[k].box);
        }
        return mergedDamage(boxes);
    }

    // The frame as drawn up to a part (the pages beneath a turning one):
    // while every part before it stays as it was, frames start from this
    // picture instead of drawing those parts again. Taken from a frame drawn
    // whole, or made in a cheap frame of what a full-screen picture hides.
    struct Backdrop {
        std::vector<uint32_t> pixels;  // the screen's (kept while in use)
        bool valid = false;
        size_t parts = 0;              // the parts it shows
        uint32_t background = 0;
        int64_t used = 0;              // the frame it was last taken, made or used
    } backdrop;
    size_t backdropAt = 0;  // this frame: the record drawn first over the backdrop (0: none)
    size_t drawBefore = SIZE_MAX;  // drawing stops at this record (making the backdrop)
    size_t captureAt = 0;   // this frame: the record to take the backdrop before (0: none)

    // Whether record `r` can be drawn over a picture of all drawn before it:
    // nothing before it settles, and all around it is drawn part by part,
    // not as a group or from one raster.
    bool drawableOverBackdrop(size_t r) const {
        if (r == 0 || r >= measured.size() || r <= screenOccluder) return false;
        for (size_t i : settlingRecords)
            if (i + measured[i].span <= r) return false;
        double alpha = 1;
        for (size_t i = 0; i < r; ++i) {
            const Measured& around = measured[i];
            if (i + around.span <= r) continue;
            alpha *= std::min(1.0, around.node->alpha);
            if (around.node->blend != BlendMode::Normal || (alpha < 1 && around.parts > 1) || wouldFlatten(around))
                return false;
        }
        return true;
    }
    // The record whose own part is part `p`, drawn first after parts [0, p), or 0.
    size_t recordOfPart(size_t p) const {
        if (p >= frameParts.size()) return 0;
        const size_t r = frameParts[p].record;
        return measured[r].firstPart == p ? r : 0;
    }
    // Chooses how this frame, whose parts before `unchangedParts` are the
    // shown frame's, uses the backdrop: starts from it, takes it, or neither.
    void planBackdrop(bool wholeScreen, uint32_t background) {
        backdropAt = captureAt = 0;
        if (backdrop.valid && (backdrop.background != background || unchangedParts < backdrop.parts))
            backdrop.valid = false;
        if (backdrop.valid) {
            const size_t r = recordOfPart(backdrop.parts);
            if (drawableOverBackdrop(r)) {
                backdropAt = r;
                backdrop.used = frames;
                return;
            }
        }
        if (wholeScreen && unchangedParts > 0) {
            const size_t r = recordOfPart(unchangedParts);
            if (drawableOverBackdrop(r)) captureAt = r;
        }
        if (!backdrop.valid && !captureAt && frames - backdrop.used > kIdleFrames) backdrop = {};
    }
    std::vector<uint32_t>& backdropPixels() {
        backdrop.pixels.resize(size_t(kScreenWidth) * kScreenHeight);
        return backdrop.pixels;
    }
    void captureBackdrop(uint32_t background) {
        cairo_surface_flush(frame);
        const int stride = cairo_image_surface_get_stride(frame) / 4;
        const uint32_t* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(frame));
        std::vector<uint32_t>& to = backdropPixels();
        for (int y = 0; y < kScreenHeight; ++y)
            std::memcpy(&to[size_t(y) * kScreenWidth], px + ptrdiff_t(y) * stride, kScreenWidth * 4);
        backdrop.valid = true;
        backdrop.parts = measured[captureAt].firstPart;
        backdrop.background = background;
        backdrop.used = frames;
    }
    // Draws what the screen's occluder hides (the page beneath the one shown)
    // into the backdrop while nothing moves, so that the first frame of a
    // turn starts from it.
    void makeHiddenBackdrop(const Node& root, const Matrix& m, uint32_t background) {
        const size_t parts = measured[screenOccluder].firstPart;
        if ((backdrop.valid && backdrop.parts == parts) || parts == 0 || !settlingRecords.empty()) return;
        std::vector<uint32_t>& to = backdropPixels();
        cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(to.data()),
                                                                 CAIRO_FORMAT_ARGB32, kScreenWidth, kScreenHeight,
                                                                 kScreenWidth * 4);
        cairo_t* cr = createContext(s);
        fillBackground(cr, background);
        const size_t shownOccluder = screenOccluder;
        occluder = 0;
        cursor = 0;
        targetBox = {0, 0, double(kScreenWidth), double(kScreenHeight)};
        drawBefore = shownOccluder;
        renderNode(cr, root, m, 1.0, false);
        drawBefore = SIZE_MAX;
        occluder = shownOccluder;
        const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_finish(s);
        cairo_surface_destroy(s);
        backdrop.valid = drawn;
        backdrop.parts = parts;
        backdrop.background = background;
        backdrop.used = frames;
    }
    void restoreBackdrop(const Rect& box) {
        cairo_surface_flush(frame);
        const int stride = cairo_image_surface_get_stride(frame) / 4;
        uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(frame));
        const int x0 = int(box.x), y0 = int(box.y), x1 = int(box.right()), y1 = int(box.bottom());
        for (int y = y0; y < y1; ++y)
            std::memcpy(px + ptrdiff_t(y) * stride + x0, &backdrop.pixels[size_t(y) * kScreenWidth + x0],
                        size_t(x1 - x0) * 4);
        cairo_surface_mark_dirty_rectangle(frame, x0, y0, x1 - x0, y1 - y0);
    }

    static constexpr uint64_t kCulled = 0x63756c6c6564ULL;
    Rect measureTarget{0, 0, double(kScreenWidth), double(kScreenHeight)};  // what the walk measures for

    void measure(const Node& n, const Matrix& m, bool own) {
        if (!own && (!n.visible || !(n.alpha > 0))) return;
        size_t i = measured.size();
        measured.push_back({});
        if (m.determinant() == 0 || !std::isfinite(m.determinant())) return;  // collapsed, children too
        if (!n.cullBounds.empty() && !grown(m.applyBounds(n.cullBounds), 2).intersects(measureTarget)) {
            measured[i].content = kCulled;  // off the target: nothing below is looked at
            return;
        }
        Rect r = ownBox(n, m);
        const Rect drawn = r;
        double partsArea = r.empty() ? 0 : r.w * r.h;
        uint64_t shape = contentOf(n);
        int parts = (n.drawing && !n.drawing->empty()) + hasGraphics(n) + (textOf(n) != nullptr);
        bool erases = false;
        const bool observed = tracking && !nested;
        const uint64_t outerLook = look;
        const size_t firstPart = frameParts.size();
        if (observed) {
            look = mix(look, bitsOf(n.alpha) ^ static_cast<uint64_t>(n.blend));
            if (parts > 0 && drawn.intersects(measureTarget)) {
                uint64_t h = mix(look, shape);
                for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) h = mix(h, bitsOf(v));
                frameParts.push_back({h, drawn, i});
            }
        }
        for (const auto& ch : n.children()) {
            if (!ch) continue;
            size_t j = measured.size();
            measure(*ch, m * ch->localMatrix(), false);
            if (measured.size() == j) continue;
            const Measured& c = measured[j];
            r = r.united(c.box);
            const Matrix lm = ch->localMatrix();
            shape = mix(mix(mix(shape, c.content), bitsOf(lm.a) ^ bitsOf(lm.b) * 3 ^ bitsOf(lm.c) * 5),
                        bitsOf(lm.d) ^ bitsOf(lm.tx) * 7 ^ bitsOf(lm.ty) * 11);
            parts = std::min(2, parts + c.parts);
            erases = erases || c.erases || ch->blend == BlendMode::Erase;
            partsArea += c.partsArea;
        }
        Measured& rec = measured[i];
        rec.node = &n;
        rec.m = m;
        rec.plain = own || (n.alpha >= 1 && n.blend == BlendMode::Normal);
        // Only a part whose box reaches past the screen is looked at closely.
        rec.covers = forScreen && !nested && rec.plain && n.drawing && !n.drawing->paths.empty() && drawn.x <= 0 &&
                     drawn.y <= 0 && drawn.right() >= kScreenWidth && drawn.bottom() >= kScreenHeight &&
                     coversScreen(*n.drawing, m);
        rec.box = r;
        rec.span = static_cast<uint32_t>(measured.size() - i);
        rec.shape = shape;
        rec.content = mix(shape, bitsOf(n.alpha));
        rec.parts = parts;
        rec.erases = erases;
        rec.partsArea = partsArea;
        if (observed) {
            look = outerLook;
            // Whatever turned lately is drawn again until it has settled and
            // shows its sharp rasters.
            if (frames - observe(n, m, shape).turned <= kSettleFrames && r.intersects(measureTarget))
                settlingRecords.push_back(i);
            rec.firstPart = firstPart;
        }
    }

    // The box of what a subtree draws, in the space of `m`, without recording.
    Rect boxOf(const Node& n, const Matrix& m, bool own) {
        if (!own && (!n.visible || !(n.alpha > 0))) return {};
        if (m.determinant() == 0 || !std::isfinite(m.determinant())) return {};
        Rect r = ownBox(n, m);
        for (const auto& ch : n.children())
            if (ch) r = r.united(boxOf(*ch, m * ch->localMatrix(), false));
        return r;
    }

    // A subtree whose scale or rotation moves while its content stays is
    // drawn from one raster of it, made once and transformed (a page turning,
    // a panel growing), instead of painting each of its parts transformed:
    // where its parts overlap (layers of a page), that paints fewer pixels.
    // Sparse subtrees, and those that erase what lies beneath them, are drawn
    // part by part.
    CacheEntry* flattened(const Node& n, const Matrix& m, const Measured& rec) {
        if (nested || rec.parts < 2 || rec.erases || n.children().empty()) return nullptr;
        if (rec.partsArea < 2 * rec.box.w * rec.box.h) return nullptr;
        std::shared_ptr<const Node> self = n.weak_from_this().lock();
        if (!self) return nullptr;
        if (!turning(n) || !contentSteady(n)) return nullptr;
        CacheKey key = keyAt(&n, {}, m);
        key.content = rec.shape;
        return rasterFor(true, key, [&](int bx, int by) {
            CacheKey at = key;
            at.bx = bx;
            at.by = by;
            return makeSubtreeRaster(self, std::move(at));
        });
    }

    CacheEntry* makeSubtreeRaster(const std::shared_ptr<const Node>& n, CacheKey key) {
        double sx = double(key.bx) / kBucketsPerUnit, sy = double(key.by) / kBucketsPerUnit;
        Rect ext = boxOf(*n, scaling(sx, sy), true);
        if (ext.empty()) return nullptr;
        double x0 = std::floor(ext.x), y0 = std::floor(ext.y);
        double w = std::ceil(ext.right()) - x0 + 2 * kPad, h = std::ceil(ext.bottom()) - y0 + 2 * kPad;
        if (w > kMaxCacheSide || h > kMaxCacheSide || w * h > kMaxCachePixels) return nullptr;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return nullptr;
        }
        CacheEntry e;
        e.owned = true;
        e.owner = n;
        e.sx = sx;
        e.sy = sy;
        e.ox = kPad - x0;
        e.oy = kPad - y0;
        // Drawn with the drawing state of the frame put aside.
        std::vector<Measured> outer;
        std::swap(outer, measured);
        size_t outerCursor = cursor, outerOccluder = occluder;
        Rect outerTarget = targetBox;
        ++nested;
        cairo_t* cr = createContext(s);
        renderTree(cr, *n, Matrix::translation(e.ox, e.oy) * scaling(sx, sy), 1.0, true, {0, 0, w, h});
        cairo_destroy(cr);
        --nested;
        std::swap(outer, measured);
        cursor = outerCursor;
        occluder = outerOccluder;
        targetBox = outerTarget;
        cairo_surface_flush(s);
        e.surface = s;
        e.bytes = static_cast<size_t>(cairo_image_surface_get_stride(s)) * static_cast<size_t>(h) + sizeof(CacheEntry) + 64;
        return insert(std::move(key), std::move(e));
    }

    // Draws the tree of `n` into a target of `target` (device pixels).
    void renderTree(cairo_t* cr, const Node& n, const Matrix& m, double alpha, bool own, Rect target) {
        measured.clear();
        const Rect outer = measureTarget;
        measureTarget = target;
        measure(n, m, own);
        measureTarget = outer;
        drawMeasured(cr, n, m, alpha, own, target);
    }
    void drawMeasured(cairo_t* cr, const Node& n, const Matrix& m, double alpha, bool own, Rect target) {
        occluder = forScreen && !nested ? std::max(screenOccluder, backdropAt) : 0;
        cursor = 0;
        targetBox = target;
        renderNode(cr, n, m, alpha, own);
    }

    void drawOwnAndChildren(cairo_t* cr, const Node& n, const Matrix& m, double alpha, bool ownHidden = false) {
        if (!ownHidden && !tooSmallToShow(m)) {
            if (n.drawing) drawDrawing(cr, n, n.drawing, m, alpha);
            if (hasGraphics(n)) drawDirect(cr, n.graphics->paths(), nullptr, {}, m, alpha);
            if (const TextField* t = textOf(n)) drawText(cr, *t, m, alpha);
        }
        for (const auto& ch : n.children())
            if (ch) renderNode(cr, *ch, m * ch->localMatrix(), alpha, false);
    }

    // Draws `n` with its matrix `m` (device space). `own` marks the root of a
    // rasterisation, whose visibility, alpha and blend mode are ignored.
    void renderNode(cairo_t* cr, const Node& n, const Matrix& m, double alpha, bool own) {
        if (!own && (!n.visible || !(n.alpha > 0))) return;
        if (cursor >= measured.size()) return;  // the tree changed while drawing: never happens
        size_t at = cursor++;
        if (at >= drawBefore) return;
        if (at == captureAt && captureAt && forScreen && !nested) captureBackdrop(shownBackground);
        Measured rec = measured[at];
        struct SkipPast {  // whatever happens below, drawing goes on after this subtree
            size_t& cursor;
            size_t end;
            ~SkipPast() { cursor = end; }
        } skip{cursor, at + rec.span};
        if (!rec.box.intersects(targetBox)) return;  // off the target, collapsed or empty
        // Hidden beneath a full-screen picture drawn later; its ancestors draw only their children.
        bool hidden = at < occluder;
        if (hidden && at + rec.span <= occluder) return;
        // Collapsed to nothing, or so nearly that it would show no pixel: a
        // pattern matrix that steep makes cairo's filters fail for the whole
        // frame surface (a panel growing from scale 0 passes through 1e-9).
        if (!(std::abs(m.determinant()) >= kMinDeterminant) || !std::isfinite(m.determinant())) return;
        double a = own ? alpha : alpha * std::min(1.0, n.alpha);
        BlendMode blend = own ? BlendMode::Normal : n.blend;
        if (!own && blend != BlendMode::Erase) {
            if (CacheEntry* e = flattened(n, m, rec)) {
                paintRaster(cr, *e, m, a, true);
                return;
            }
        }
        bool group = blend != BlendMode::Normal || (a < 1 && countParts(n, 2) > 1);
        if (!group) {
            drawOwnAndChildren(cr, n, m, a, hidden);
            return;
        }
        const Rect& b = rec.box;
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

    // Whether `flattened` will draw the subtree of `rec` from one raster this
    // frame, without recording: it turns and its content is the last frame's.
    bool wouldFlatten(const Measured& rec) const {
        if (rec.parts < 2 || rec.erases || rec.node->children().empty() || rec.node->blend == BlendMode::Erase)
            return false;
        return rec.partsArea >= 2 * rec.box.w * rec.box.h && turning(*rec.node) && contentSteady(*rec.node);
    }

    // The drawings a frame shows without the raster it will paint them from
    // (a screen's first frame) are rasterised before the frame is drawn, in
    // bands of rows shared out among worker threads, each drawing into a
    // surface of its own over the raster's rows; the frame then paints them
    // from the cache: the same rasters the game thread would make, in a
    // fraction of the time. Texts stay on the game thread (their fonts'
    // state is shared). With no workers but a frame budget they are made
    // here one by one. Either way no raster is begun once the budget is
    // spent: false says some are left for the next frame.
    bool prepareMissing(double budgetMs) {
        const auto started = std::chrono::steady_clock::now();
        if (workers <= 0 && !(budgetMs > 0)) return true;
        struct Job {
            std::shared_ptr<const Drawing> drawing;
            CacheKey key;
            RasterPlan plan;
            cairo_surface_t* surface = nullptr;
            size_t rowsEnd = 0;  // one past its last band of rows
        };
        struct Rows {
            size_t job;
            int y0, y1;
        };
        std::vector<Job> jobs;
        std::unordered_set<CacheKey, CacheKeyHash> queued;
        double pixels = 0;
        const size_t hiddenBelow = screenOccluder;
        for (size_t i = 0; i < measured.size(); ++i) {
            const Measured& rec = measured[i];
            const bool skip = !rec.node || !rec.box.intersects(targetBox) ||
                              !(std::abs(rec.m.determinant()) >= kMinDeterminant) || i + rec.span <= hiddenBelow;
            if (skip) {
                i += rec.span - 1;  // nothing below it is drawn either
                continue;
            }
            if (wouldFlatten(rec)) {  // drawn from one raster of it, made as it draws
                i += rec.span - 1;
                continue;
            }
            const Node& n = *rec.node;
            if (i < hiddenBelow || tooSmallToShow(rec.m) || !n.drawing || n.drawing->paths.empty()) continue;
            if (n.drawing->image && !validImage(*n.drawing->image)) continue;
            if (singleFill(*n.drawing) && !wholePixels(rec.m)) continue;
            CacheKey key = keyAt(n.drawing.get(), {}, rec.m);
            std::optional<std::pair<int, int>> at = toRasterise(turning(n), key);
            if (!at) continue;
            key.bx = at->first;
            key.by = at->second;
            if (!queued.insert(key).second) continue;
            Job job{n.drawing, key, {}, nullptr};
            if (!planRaster(localExtents(n.drawing), key.bx, key.by, job.plan)) continue;  // drawn directly
            pixels += double(job.plan.w) * job.plan.h;
            jobs.push_back(std::move(job));
        }
        if (pixels < kMinParallelPixels) return true;  // cheaper made in place
        auto spent = [started] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        };
        if (workers <= 0) {  // at least one a frame, so that every frame gets on
            for (size_t k = 0; k < jobs.size(); ++k) {
                if (k > 0 && spent() >= budgetMs) return false;
                makeDrawingRaster(jobs[k].drawing, jobs[k].key.bx, jobs[k].key.by);
            }
            return true;
        }
        trim(static_cast<size_t>(pixels) * 4);  // room first, as making them one by one would
        std::vector<Rows> rows;
        for (size_t k = 0; k < jobs.size(); ++k) {
            Job& j = jobs[k];
            if (j.plan.w == 0) continue;
            j.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, j.plan.w, j.plan.h);
            if (cairo_surface_status(j.surface) != CAIRO_STATUS_SUCCESS) {  // the frame tries again, and says why
                cairo_surface_destroy(j.surface);
                j.surface = nullptr;
                continue;
            }
            cairo_surface_flush(j.surface);
            // A large raster in as many bands as there are threads (each band
            // builds the drawing's whole paths again), a small one whole.
            const int bands = std::clamp(int(double(j.plan.w) * j.plan.h / kRowsPixels), 1, workers + 1);
            const int band = (j.plan.h + bands - 1) / bands;
            for (int y = 0; y < j.plan.h; y += band) rows.push_back({k, y, std::min(j.plan.h, y + band)});
            j.rowsEnd = rows.size();
        }
        // With a frame budget, no raster is begun once it is spent: bands
        // from `stopAt` on are left, and their rasters wait for the next frame.
        std::atomic<size_t> next{0}, stopAt{rows.size()};
        const RenderQuality q = quality;
        auto work = [&jobs, &rows, &next, &stopAt, &spent, q, budgetMs] {
            for (size_t k; (k = next.fetch_add(1)) < rows.size() && k < stopAt.load();) {
                const Job& j = jobs[rows[k].job];
                const bool begins = rows[k].y0 == 0 && k > 0;  // the first is always made
                if (begins && budgetMs > 0 && spent() >= budgetMs) {
                    for (size_t at = stopAt.load(); k < at && !stopAt.compare_exchange_weak(at, k);) {
                    }
                    return;
                }
                drawRasterRows(*j.drawing, j.plan, j.surface, rows[k].y0, rows[k].y1, q);
            }
        };
        std::vector<std::thread> helpers;
        for (int w = 0; w < workers && size_t(w) + 1 < rows.size(); ++w) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error& e) {  // no thread to be had: the game thread does the rest
                log::warn(std::string("render: cannot start a raster worker: ") + e.what());
                workers = w;
                break;
            }
        }
        work();
        for (std::thread& t : helpers) t.join();
        const size_t stop = stopAt.load();
        for (Job& j : jobs) {
            if (j.plan.w > 0 && !j.surface) continue;
            if (j.rowsEnd > stop) {  // not all drawn: made again next frame
                cairo_surface_destroy(j.surface);
                continue;
            }
            CacheEntry e = entryOf(j.plan, j.surface);
            e.owner = j.drawing;
            insert(std::move(j.key), std::move(e));
        }
        return stop == rows.size();
    }

    // Rasterises pictures hidden beneath the occluder (the page under the
    // one shown, the screen beneath a story) until `budgetMs` is spent or
    // the cache is full (nothing is evicted for them), so that they show
    // without a cold frame when the picture above them goes. True when every
    // one of them has its raster.
    bool prepareHidden(double budgetMs) {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::duration<double, std::milli>(budgetMs);
        bool complete = true;
        // Nearest beneath the occluder first: the page under the shown one shows next.
        for (size_t i = std::min(screenOccluder, measured.size()); i-- > 0;) {
            const Measured& rec = measured[i];
            if (!rec.node || !rec.box.intersects(targetBox) || tooSmallToShow(rec.m) ||
                !(std::abs(rec.m.determinant()) >= kMinDeterminant))
                continue;
            const Node& n = *rec.node;
            if (turning(n)) {  // a moving picture would want a new raster every frame
                complete = false;
                continue;
            }
            const bool drawing = n.drawing && !n.drawing->paths.empty() && !(singleFill(*n.drawing) && !wholePixels(rec.m));
            const TextField* t = textOf(n);
            const CacheKey key = keyAt(n.drawing.get(), {}, rec.m);
            // Found rasters count as used: what the frame hides stays cached.
            const bool missing = (drawing && !find(key)) || (t && !find(keyAt(nullptr, textKey(t->text, t->format), rec.m)));
            if (!missing) continue;
            if (bytes >= limit || Clock::now() >= until) return false;
            RasterPlan plan;
            if (drawing && planRaster(localExtents(n.drawing), key.bx, key.by, plan) &&
                bytes + size_t(plan.w) * size_t(plan.h) * 4 > limit)
                return false;  // it would push out another
            if (drawing && !drawingRaster(n, n.drawing, rec.m)) complete = false;  // too large to cache
            if (t) textRaster(*t, rec.m);
        }
        return complete;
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
        renderTree(cr, n, m, 1.0, true, {0, 0, double(w), double(h)});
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
    impl_->shownValid = false;
}

void Renderer::setFontDir(const std::filesystem::path& dir) {
    if (dir == impl_->fontDir) return;  // screenshots set it every time: keep the cache then
    impl_->loadFonts(dir);
    impl_->clear();
    impl_->shownValid = false;
}

bool Renderer::renderFrame(const Node& root, uint32_t background) {
    const auto started = std::chrono::steady_clock::now();
    Impl& im = *impl_;
    const Matrix m = Matrix::translation(-kScreenLeft, 0) * root.localMatrix();
    im.measured.clear();
    im.frameParts.clear();
    im.settlingRecords.clear();
    im.look = 0;
    im.forScreen = true;
    im.tracking = true;
    im.measure(root, m, false);
    // What the stage draws above itself (the keyboard's focus ring and key
    // hints) is measured after the stage, in its own run of records.
    const Matrix overlayMatrix = Matrix::translation(-kScreenLeft, 0);
    const Node* overlay = root.overlay();
    const size_t overlayAt = im.measured.size();
    if (overlay) {
        im.forScreen = false;  // the overlay never hides the stage beneath it
        im.measure(*overlay, overlayMatrix, false);
        im.forScreen = true;
    }
    const bool overlayShown = im.measured.size() > overlayAt;
    // Only where the picture changed is drawn again; with no change the
    // frame already shows it.
    const bool whole = im.wholeFrames || !im.shownValid || background != im.shownBackground ||
                       im.frames - im.lastWholeFrame >= kIdleFrames;
    std::vector<Rect> damage = im.damage(whole);
    if (damage.empty()) {
        std::swap(im.shownParts, im.frameParts);
        im.damaged.clear();
        im.forScreen = im.tracking = false;
        return false;
    }
    // A screen's first frame makes its rasters over as many frames as the
    // budget asks, showing the last frame meanwhile (when there is one).
    im.screenOccluder = im.findOccluder();
    Rect bounds;
    for (const Rect& d : damage) bounds = bounds.united(d);
    im.targetBox = bounds;
    if (!im.prepareMissing(im.frameBudgetMs) && im.shownValid && im.deferred < kMaxDeferred) {
        ++im.deferred;
        im.damaged.clear();
        im.forScreen = im.tracking = false;
        return false;
    }
    im.deferred = 0;
    im.shownValid = true;
    im.shownBackground = background;
    const Rect screen{0, 0, double(kScreenWidth), double(kScreenHeight)};
    const bool wholeScreen = damage.size() == 1 && damage.front() == screen;
    if (wholeScreen) im.lastWholeFrame = im.frames;
    im.damaged = damage;
    cairo_t* cr = im.createContext(im.frame);
    im.planBackdrop(wholeScreen, background);
    std::swap(im.shownParts, im.frameParts);
    for (const Rect& box : damage) {
        cairo_save(cr);
        if (!(box == screen)) {
            cairo_rectangle(cr, box.x, box.y, box.w, box.h);
            cairo_clip(cr);
        }
        if (im.backdropAt) {
            im.restoreBackdrop(box);
        } else if (im.screenOccluder == 0) {  // a full-screen picture paints every pixel anyway
            fillBackground(cr, background);
        }
        im.passBox = box;
        im.drawMeasured(cr, root, m, 1.0, false, box);
        if (overlayShown) {
            im.cursor = overlayAt;
            im.targetBox = box;
            im.renderNode(cr, *overlay, overlayMatrix, 1.0, false);
        }
        cairo_restore(cr);
    }
    im.passBox = {};
    im.captureAt = im.backdropAt = 0;
    // What the frame hides is prepared in the time a cheap frame leaves.
    double spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    im.targetBox = screen;
    if (im.screenOccluder > 0 && spent < kFrameGoalMs && im.prepareHidden(std::min(kPrepareMs, kFrameGoalMs - spent))) {
        spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (spent < kFrameGoalMs / 2) im.makeHiddenBackdrop(root, m, background);
    }
    im.forScreen = im.tracking = false;
    cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(im.frame);
    // An error of cairo's sticks to the surface and would blank every later
    // frame: start the next frame on a fresh surface.
    cairo_status_t kept = cairo_surface_status(im.frame);
    if (drawn != CAIRO_STATUS_SUCCESS || kept != CAIRO_STATUS_SUCCESS) {
        log::error(std::string("render: drawing the frame failed: ") +
                   cairo_status_to_string(kept != CAIRO_STATUS_SUCCESS ? kept : drawn));
        if (kept != CAIRO_STATUS_SUCCESS) im.recreateFrame();
        im.shownValid = false;
    }
    if (++im.frames % kSweepEvery == 0) im.sweep();
    return true;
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

const std::vector<Rect>& Renderer::redrawnBoxes() const { return impl_->damaged; }
void Renderer::setWholeFrames(bool whole) { impl_->wholeFrames = whole; }
void Renderer::setFrameBudget(double ms) { impl_->frameBudgetMs = std::isfinite(ms) ? std::max(0.0, ms) : 0.0; }

size_t Renderer::cacheSize() const { return impl_->cache.size(); }
size_t Renderer::cacheBytes() const { return impl_->bytes; }
void Renderer::setCacheLimit(size_t bytes) {
    impl_->limit = bytes;
    impl_->trim();
}
void Renderer::clearCache() { impl_->clear(); }
void Renderer::setWorkers(int threads) { impl_->workers = std::clamp(threads, 0, 8); }

}  // namespace eng
