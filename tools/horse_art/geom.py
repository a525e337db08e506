"""Small 2D helpers: polygons, paths, convex clipping, colours, a seeded RNG.

Everything returns plain lists and strings ready for the JSON art format, with
coordinates rounded so the output is short and identical on every run.
"""
import math


def r1(v):
    """Rounds to one decimal and drops "-0.0", so the JSON is stable."""
    v = round(v, 1)
    return 0.0 if v == 0 else v


def pts(poly):
    return [[r1(x), r1(y)] for x, y in poly]


# ---------------------------------------------------------------- shapes

def ellipse_poly(cx, cy, rx, ry, rot=0.0, n=40):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        out.append((cx + x * c - y * s, cy + x * s + y * c))
    return out


def ellipse_d(cx, cy, rx, ry, rot=0.0):
    """An ellipse (rotated by `rot` degrees) as four cubic Beziers."""
    k = 0.5523
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def p(x, y):
        return "%s %s" % (r1(cx + x * c - y * s), r1(cy + x * s + y * c))

    return ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s Z" % (
        p(rx, 0),
        p(rx, k * ry), p(k * rx, ry), p(0, ry),
        p(-k * rx, ry), p(-rx, k * ry), p(-rx, 0),
        p(-rx, -k * ry), p(-k * rx, -ry), p(0, -ry),
        p(k * rx, -ry), p(rx, -k * ry), p(rx, 0)))


def capsule_poly(x0, y0, r0, x1, y1, r1_, n=12):
    """Convex hull of two circles (a tapered rod with round ends)."""
    dx, dy = x1 - x0, y1 - y0
    d = math.hypot(dx, dy)
    base = math.atan2(dy, dx)
    # the angle of the tangent points measured from the axis
    a = math.acos(max(-1.0, min(1.0, (r0 - r1_) / d)))
    out = []
    for i in range(n + 1):  # end circle, from +a through the far side to -a
        t = base + a + (2 * math.pi - 2 * a) * i / n
        out.append((x0 + r0 * math.cos(t), y0 + r0 * math.sin(t)))
    for i in range(n + 1):
        t = base - a + (2 * a) * i / n
        out.append((x1 + r1_ * math.cos(t), y1 + r1_ * math.sin(t)))
    return out


def smooth_d(poly, closed=True, t=0.5):
    """A smooth path through the points (quadratic Beziers through the midpoints)."""
    n = len(poly)
    if not closed:
        d = "M%s %s" % (r1(poly[0][0]), r1(poly[0][1]))
        for i in range(1, n - 1):
            mx, my = (poly[i][0] + poly[i + 1][0]) / 2, (poly[i][1] + poly[i + 1][1]) / 2
            d += " Q%s %s %s %s" % (r1(poly[i][0]), r1(poly[i][1]), r1(mx), r1(my))
        d += " L%s %s" % (r1(poly[-1][0]), r1(poly[-1][1]))
        return d
    mid = lambda i: ((poly[i % n][0] + poly[(i + 1) % n][0]) / 2, (poly[i % n][1] + poly[(i + 1) % n][1]) / 2)
    m0 = mid(0)
    d = "M%s %s" % (r1(m0[0]), r1(m0[1]))
    for i in range(1, n + 1):
        p = poly[i % n]
        m = mid(i)
        d += " Q%s %s %s %s" % (r1(p[0]), r1(p[1]), r1(m[0]), r1(m[1]))
    return d + " Z"


def star_poly(cx, cy, r_out, r_in, points=5, rot=-90.0):
    out = []
    for i in range(points * 2):
        a = math.radians(rot + 180.0 * i / points)
        r = r_out if i % 2 == 0 else r_in
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def heart_d(cx, cy, s):
    return ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        r1(cx), r1(cy + s),
        r1(cx - s * 1.6), r1(cy), r1(cx - s * 0.9), r1(cy - s * 1.3), r1(cx), r1(cy - s * 0.45),
        r1(cx + s * 0.9), r1(cy - s * 1.3), r1(cx + s * 1.6), r1(cy), r1(cx), r1(cy + s)))


def transform(poly, dx=0.0, dy=0.0, rot=0.0, sx=1.0, sy=1.0):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    return [(dx + (x * sx) * c - (y * sy) * s, dy + (x * sx) * s + (y * sy) * c) for x, y in poly]


def bbox(poly):
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    return min(xs), min(ys), max(xs), max(ys)


def centroid(poly):
    n = len(poly)
    return sum(p[0] for p in poly) / n, sum(p[1] for p in poly) / n


def shrink(poly, k):
    """The convex polygon scaled about its centroid (k < 1 keeps patterns off the outline)."""
    cx, cy = centroid(poly)
    return [(cx + (x - cx) * k, cy + (y - cy) * k) for x, y in poly]


def inside(poly, x, y):
    """Point in polygon (even-odd)."""
    res = False
    n = len(poly)
    for i in range(n):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % n]
        if (y0 > y) != (y1 > y) and x < (x1 - x0) * (y - y0) / (y1 - y0) + x0:
            res = not res
    return res


def clip_convex(subject, clip):
    """Sutherland-Hodgman: the part of `subject` inside the convex polygon `clip`."""
    def orient(poly):
        a = 0.0
        for i in range(len(poly)):
            x0, y0 = poly[i]
            x1, y1 = poly[(i + 1) % len(poly)]
            a += x0 * y1 - x1 * y0
        return 1 if a > 0 else -1

    sign = orient(clip)
    out = list(subject)
    for i in range(len(clip)):
        if not out:
            break
        ax, ay = clip[i]
        bx, by = clip[(i + 1) % len(clip)]

        def side(p):
            return sign * ((bx - ax) * (p[1] - ay) - (by - ay) * (p[0] - ax))

        inp = out
        out = []
        for j in range(len(inp)):
            p, q = inp[j], inp[(j + 1) % len(inp)]
            sp, sq = side(p), side(q)
            if sp >= 0:
                out.append(p)
            if (sp >= 0) != (sq >= 0):
                t = sp / (sp - sq)
                out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
    return out if len(out) >= 3 else []


def band(points, width):
    """A polyline thickened into a closed polygon of the given width."""
    left, right = [], []
    n = len(points)
    for i in range(n):
        x0, y0 = points[max(0, i - 1)]
        x1, y1 = points[min(n - 1, i + 1)]
        dx, dy = x1 - x0, y1 - y0
        d = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / d * width / 2, dx / d * width / 2
        x, y = points[i]
        left.append((x + nx, y + ny))
        right.append((x - nx, y - ny))
    return left + right[::-1]


# ---------------------------------------------------------------- colours

def hex_rgb(h):
    h = h.lstrip("#")
    if len(h) == 3:
        h = "".join(c * 2 for c in h)
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c)


def mix(a, b, t):
    ca, cb = hex_rgb(a), hex_rgb(b)
    return rgb_hex([ca[i] + (cb[i] - ca[i]) * t for i in range(3)])


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#2a1a14", t)


def alpha(c, a):
    return "%s@%s" % (c, round(a, 3))


# ---------------------------------------------------------------- randomness

class Rng:
    """A tiny linear congruential generator: the same numbers on every run and
    every Python version (random.Random's algorithms are not promised stable)."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s / 4294967296.0

    def uniform(self, a, b):
        return a + (b - a) * self.next()


def scatter(poly, count, radius, seed, tries=400):
    """Up to `count` points well inside `poly`, kept `radius` apart."""
    rng = Rng(seed)
    x0, y0, x1, y1 = bbox(poly)
    found = []
    for _ in range(tries):
        if len(found) >= count:
            break
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        if not inside(poly, x, y):
            continue
        if any(math.hypot(x - a, y - b) < radius for a, b in found):
            continue
        found.append((x, y))
    return found
