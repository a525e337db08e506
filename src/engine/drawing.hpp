#pragma once
// What a node draws: vector paths (from the art or drawn at run time), a
// bitmap, and text formats. Pure data; the renderer turns it into pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry.hpp"

namespace eng {

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

struct GradientStop {
    double offset = 0;  // 0..1
    Color color;
};

struct Paint {
    enum class Kind { None, Solid, Linear, Radial };
    Kind kind = Kind::None;
    Color color;                       // Solid
    Point from, to;                    // Linear: from -> to; Radial: centre `from`, radius r1 (r0 inner)
    double r0 = 0, r1 = 0;
    std::vector<GradientStop> stops;   // Linear, Radial
    bool visible() const { return kind != Kind::None; }
    static Paint solid(Color c) { Paint p; p.kind = Kind::Solid; p.color = c; return p; }
};

struct PathOp {
    enum class Kind { Move, Line, Quad, Cubic, Close };
    Kind kind = Kind::Move;
    Point p[3];  // Move/Line: p[0]; Quad: control p[0], end p[1]; Cubic: c1 p[0], c2 p[1], end p[2]
};

struct VectorPath {
    std::vector<PathOp> ops;
    Paint fill;
    Paint stroke;                      // stroke.kind == Solid for outlines
    double strokeWidth = 0;
    bool roundCaps = true;             // round caps and joins
    bool evenOdd = false;              // fill rule
};

// A decoded picture in premultiplied ARGB32 (cairo's layout), row stride = 4 * width.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::string source;                // file it came from (for messages)
    uint64_t version = 0;              // bumped by code that changes the pixels in place
};

struct Drawing {
    std::vector<VectorPath> paths;
    std::shared_ptr<const Image> image; // drawn at `imageOrigin`, before the paths
    Point imageOrigin;
    Rect bounds;                        // local bounds of everything drawn, strokes included

    bool empty() const { return paths.empty() && !image; }
    // Recomputes `bounds` from the paths and the image.
    void computeBounds();
};

// Run-time vector drawing (lines of a width and colour with round caps), the
// way the hoof-scrubbing tool and the fruit blade draw. lineStyle then
// moveTo/lineTo/curveTo build a stroked path (filled too between beginFill
// and endFill); drawRect/drawCircle add closed shapes with the current fill
// and line. Bounds include half the line width. Every change bumps `version`
// so that renderers can cache.
class Graphics {
public:
    void clear();
    void lineStyle(double width, Color color);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double cx, double cy, double x, double y);
    void beginFill(Color color);
    void endFill();
    void drawRect(double x, double y, double w, double h);
    void drawCircle(double x, double y, double r);

    const std::vector<VectorPath>& paths() const { return paths_; }
    Rect bounds() const { return bounds_; }
    uint64_t version() const { return version_; }

private:
    VectorPath& current();
    bool penOnly(Point to);  // moves the pen when there is nothing to draw with             // the open path of the current styles, started at the pen
    VectorPath* newShape();            // a closed shape of the current styles, or null if nothing draws
    void touch(Point p, double pad);
    void changed() { ++version_; }
    bool pathOpen_ = false;            // lineTo/curveTo extend the last path
    bool hasBounds_ = false;
    std::vector<VectorPath> paths_;
    double width_ = 0;
    Color lineColor_;
    bool stroking_ = false;
    bool filling_ = false;
    Color fillColor_;
    Point pen_;
    bool penDown_ = false;
    Rect bounds_;
    uint64_t version_ = 0;
};

enum class Align { Left, Centre, Right };

struct TextFormat {
    std::string font = "Comic Neue";   // family; "bold" selects the bold face
    bool bold = true;
    double size = 24;
    Color color{255, 255, 255, 255};
    Align align = Align::Centre;
    Paint outline;                     // optional outline around the glyphs
    double outlineWidth = 0;
    double width = 200, height = 40;   // the field's box; text is laid out inside it
    bool multiline = false;
};

}  // namespace eng
