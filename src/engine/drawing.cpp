// Bounds of drawings and the run-time drawing API.
#include "drawing.hpp"

#include <cmath>

namespace eng {

namespace {

// Min/max box that, unlike Rect::united, also grows from single points.
struct Extent {
    // Edges rather than a width and height; they mean nothing until `any` is set.
    double l = 0, t = 0, r = 0, b = 0;
    bool any = false;
    void add(Point p, double pad) {
        // The first point replaces the zeros, so the origin is not drawn in: (10, 10) with pad 2
        // gives 8..12, not 0..12.
        if (!any) {
            l = p.x - pad, t = p.y - pad, r = p.x + pad, b = p.y + pad;
            any = true;
            return;
        }
        l = std::min(l, p.x - pad), t = std::min(t, p.y - pad);
        r = std::max(r, p.x + pad), b = std::max(b, p.y + pad);
    }
    Rect rect() const { return any ? Rect{l, t, r - l, b - t} : Rect{}; }
};

Point quadAt(Point a, Point c, Point e, double t) {
    double u = 1 - t;
    return {u * u * a.x + 2 * u * t * c.x + t * t * e.x, u * u * a.y + 2 * u * t * c.y + t * t * e.y};
}

Point cubicAt(Point a, Point c1, Point c2, Point e, double t) {
    double u = 1 - t;
    double k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
    return {k0 * a.x + k1 * c1.x + k2 * c2.x + k3 * e.x, k0 * a.y + k1 * c1.y + k2 * c2.y + k3 * e.y};
}

// Parameters in (0, 1) where a cubic's coordinate (p0..p3 on one axis) turns.
int cubicTurns(double p0, double p1, double p2, double p3, double out[2]) {
    // A third of the cubic's derivative, as a*t^2 + b*t + c; its roots are the turns. For 0, 1, 1,
    // 0 this gives a = 0, b = -2, c = 1, and the linear case below finds t = 0.5.
    double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    int n = 0;
    auto keep = [&](double t) {
        // The ends are left out because addPath adds the end points itself. At most two values are
        // kept, which is what `out` holds.
        if (t > 0 && t < 1) out[n++] = t;
    };
    // Without a square term the formula below would divide by zero. If b vanishes too, the slope
    // is constant and nothing turns.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12) keep(-c / b);
        return n;
    }
    double disc = b * b - 4 * a * c;
    // A zero discriminant goes on and may yield the same t twice, which only adds the same point
    // to the box again.
    if (disc < 0) return 0;
    double s = std::sqrt(disc);
    keep((-b + s) / (2 * a));
    keep((-b - s) / (2 * a));
    return n;
}

// Adds the exact extent of a path's outline (curves by their turning points).
void addPath(const VectorPath& path, double pad, Extent& ext) {
    Point cur, start;
    for (const PathOp& op : path.ops) {
        switch (op.kind) {
            case PathOp::Kind::Move:
                cur = start = op.p[0];
                ext.add(cur, pad);
                break;
            case PathOp::Kind::Line:
                cur = op.p[0];
                ext.add(cur, pad);
                break;
            case PathOp::Kind::Quad: {
                Point c = op.p[0], e = op.p[1];
                for (int axis = 0; axis < 2; ++axis) {
                    double a0 = axis ? cur.y : cur.x, a1 = axis ? c.y : c.x, a2 = axis ? e.y : e.x;
                    // The curve turns on this axis at t = (a0 - a1) / den. For 0, 10, 0 that is
                    // -10 / -20 = 0.5, where the curve reaches 5, so the box stops there and not
                    // at the control point's 10.
                    double den = a0 - 2 * a1 + a2;
                    // Here the coordinate changes evenly along the curve, so its extremes are the
                    // end points.
                    if (std::abs(den) < 1e-12) continue;
                    double t = (a0 - a1) / den;
                    if (t > 0 && t < 1) ext.add(quadAt(cur, c, e, t), pad);
                }
                ext.add(e, pad);
                cur = e;
                break;
            }
            case PathOp::Kind::Cubic: {
                Point c1 = op.p[0], c2 = op.p[1], e = op.p[2];
                double ts[2];
                int n = cubicTurns(cur.x, c1.x, c2.x, e.x, ts);
                // The whole point goes in although only its x is extreme; it lies on the curve, so
                // its y cannot make the box too large.
                for (int i = 0; i < n; ++i) ext.add(cubicAt(cur, c1, c2, e, ts[i]), pad);
                n = cubicTurns(cur.y, c1.y, c2.y, e.y, ts);
                for (int i = 0; i < n; ++i) ext.add(cubicAt(cur, c1, c2, e, ts[i]), pad);
                ext.add(e, pad);
                cur = e;
                break;
            }
            case PathOp::Kind::Close:
                // The closing line joins two points already in the box, so only the current point
                // moves.
                cur = start;
                break;
        }
    }
}

// A stroke is centred on its path, so half its width lies outside.
double strokePad(const VectorPath& p) { return p.stroke.visible() ? p.strokeWidth / 2 : 0; }

}  // namespace

void Drawing::computeBounds() {
    Extent ext;
    // Paths that neither fill nor stroke still count: they are hit areas.
    for (const VectorPath& p : paths) addPath(p, strokePad(p), ext);
    if (image && image->width > 0 && image->height > 0) {
        ext.add(imageOrigin, 0);
        ext.add({imageOrigin.x + image->width, imageOrigin.y + image->height}, 0);
    }
    bounds = ext.rect();
}

// ---------------------------------------------------------------- Graphics

void Graphics::clear() {
    // The two colours survive, but go unused until lineStyle or beginFill sets them again. The
    // version is raised and not reset, so a cached picture is seen to be stale.
    paths_.clear();
    width_ = 0;
    stroking_ = filling_ = false;
    pen_ = {};
    penDown_ = false;
    pathOpen_ = false;
    bounds_ = {};
    hasBounds_ = false;
    changed();
}

void Graphics::lineStyle(double width, Color color) {
    width_ = width;
    lineColor_ = color;
    stroking_ = width > 0;
    pathOpen_ = false;  // the next segment starts a path of the new style at the pen
    changed();
}

VectorPath& Graphics::current() {
    // Styles are copied into a path when it starts, so whatever changes them must drop `pathOpen_`
    // first. The reference returned holds only until the next path is pushed.
    if (!pathOpen_ || paths_.empty()) {
        VectorPath p;
        if (filling_) p.fill = Paint::solid(fillColor_);
        if (stroking_) p.stroke = Paint::solid(lineColor_);
        p.strokeWidth = stroking_ ? width_ : 0;
        p.roundCaps = true;
        PathOp mv;
        mv.kind = PathOp::Kind::Move;
        mv.p[0] = pen_;
        p.ops.push_back(mv);
        paths_.push_back(std::move(p));
        pathOpen_ = true;
    }
    return paths_.back();
}

void Graphics::touch(Point p, double pad) {
    Extent ext;
    // Reloads the stored box as edges with `any` set, so that the new point widens it and does not
    // replace it.
    if (hasBounds_) ext = {bounds_.x, bounds_.y, bounds_.right(), bounds_.bottom(), true};
    ext.add(p, pad);
    bounds_ = ext.rect();
    hasBounds_ = true;
}

void Graphics::moveTo(double x, double y) {
    pen_ = {x, y};
    penDown_ = true;
    // With no open path only the pen moves, and current() writes the Move later. Bounds do not
    // grow here: lineTo and curveTo add the pen's position once something is drawn from it.
    if (pathOpen_ && !paths_.empty()) {
        PathOp mv;
        mv.kind = PathOp::Kind::Move;
        mv.p[0] = pen_;
        paths_.back().ops.push_back(mv);
    }
    changed();
}

bool Graphics::penOnly(Point to) {
    // No path is open at this point, since lineStyle, endFill and clear drop `pathOpen_` when they
    // turn a style off. The next path therefore starts at the moved pen.
    if (stroking_ || filling_) return false;
    // Nothing to draw with: the pen just moves.
    pen_ = to;
    changed();
    return true;
}

void Graphics::lineTo(double x, double y) {
    Point to{x, y};
    if (penOnly(to)) return;
    double pad = stroking_ ? width_ / 2 : 0;
    // Must come before `pen_` changes, as a new path begins at the old pen. A line of width 4 from
    // (0, 0) to (10, 0) gives bounds of -2..12 by -2..2.
    VectorPath& p = current();
    touch(pen_, pad);
    PathOp op;
    op.kind = PathOp::Kind::Line;
    op.p[0] = to;
    p.ops.push_back(op);
    touch(to, pad);
    pen_ = to;
    changed();
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
    Point c{cx, cy}, to{x, y};
    if (penOnly(to)) return;
    double pad = stroking_ ? width_ / 2 : 0;
    VectorPath& p = current();
    touch(pen_, pad);
    PathOp op;
    op.kind = PathOp::Kind::Quad;
    op.p[0] = c;
    op.p[1] = to;
    p.ops.push_back(op);
    Extent ext;
    VectorPath seg;
    PathOp mv;
    mv.p[0] = pen_;
    seg.ops = {mv, op};
    // Measures this segment alone, so the cost does not grow with the path. The box already
    // includes the pad, hence the zero pads below.
    addPath(seg, pad, ext);
    Rect r = ext.rect();
    touch({r.x, r.y}, 0);
    touch({r.right(), r.bottom()}, 0);
    pen_ = to;
    changed();
}

void Graphics::beginFill(Color color) {
    fillColor_ = color;
    filling_ = true;
    // The open path keeps the styles it began with; the next segment starts a filled one at the
    // pen.
    pathOpen_ = false;
    changed();
}

void Graphics::endFill() {
    // A path holding just its first Move has nothing to close. After drawRect or drawCircle no
    // path is open, so their own Close is not doubled.
    if (filling_ && pathOpen_ && !paths_.empty() && paths_.back().ops.size() > 1) {
        PathOp close;
        close.kind = PathOp::Kind::Close;
        paths_.back().ops.push_back(close);
    }
    filling_ = false;
    pathOpen_ = false;
    changed();
}

VectorPath* Graphics::newShape() {
    // The callers return on null before changed(), so a shape drawn without styles leaves the
    // version alone.
    if (!stroking_ && !filling_) return nullptr;
    VectorPath p;
    if (filling_) p.fill = Paint::solid(fillColor_);
    if (stroking_) p.stroke = Paint::solid(lineColor_);
    p.strokeWidth = stroking_ ? width_ : 0;
    p.roundCaps = true;
    // No Move is written here, unlike in current(): each shape adds its own start, and `pen_`
    // stays where it was. The pointer returned holds until the next path is pushed.
    paths_.push_back(std::move(p));
    pathOpen_ = false;  // later lines do not join the shape
    return &paths_.back();
}

void Graphics::drawRect(double x, double y, double w, double h) {
    VectorPath* p = newShape();
    if (!p) return;
    Point corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    for (int i = 0; i < 4; ++i) {
        PathOp op;
        op.kind = i == 0 ? PathOp::Kind::Move : PathOp::Kind::Line;
        op.p[0] = corners[i];
        p->ops.push_back(op);
    }
    PathOp close;
    close.kind = PathOp::Kind::Close;
    p->ops.push_back(close);
    double pad = stroking_ ? width_ / 2 : 0;
    // Two opposite corners span the box, and as touch() takes minima and maxima, a negative width
    // or height works too.
    touch(corners[0], pad);
    touch(corners[2], pad);
    changed();
}

void Graphics::drawCircle(double x, double y, double r) {
    VectorPath* p = newShape();
    if (!p) return;
    // Four cubic quarter arcs.
    constexpr double k = 0.5522847498307936;
    auto cubic = [&](Point c1, Point c2, Point e) {
        PathOp op;
        op.kind = PathOp::Kind::Cubic;
        op.p[0] = c1;
        op.p[1] = c2;
        op.p[2] = e;
        p->ops.push_back(op);
    };
    PathOp mv;
    mv.kind = PathOp::Kind::Move;
    mv.p[0] = {x + r, y};
    p->ops.push_back(mv);
    // The arcs start at the rightmost point and go towards +y first. With r = 10 the first runs
    // from (10, 0) to (0, 10) with controls (10, 5.52) and (5.52, 10); its midpoint is (7.07,
    // 7.07), again 10 from the centre.
    cubic({x + r, y + k * r}, {x + k * r, y + r}, {x, y + r});
    cubic({x - k * r, y + r}, {x - r, y + k * r}, {x - r, y});
    cubic({x - r, y - k * r}, {x - k * r, y - r}, {x, y - r});
    cubic({x + k * r, y - r}, {x + r, y - k * r}, {x + r, y});
    PathOp close;
    close.kind = PathOp::Kind::Close;
    p->ops.push_back(close);
    double pad = (stroking_ ? width_ / 2 : 0);
    touch({x - r, y - r}, pad);
    touch({x + r, y + r}, pad);
    changed();
}

}  // namespace eng
