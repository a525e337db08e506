"""2D geometry for the art generators: rounding for stable JSON, polygons
(ellipses, stars, hearts), point-in-polygon, convex clipping and the
anti-aliased coverage of a pixel."""
import math


def rnd(v, digits=1, zero=0.0):
    """Rounds to `digits` decimals and writes zero as `zero` (never "-0.0"),
    so the JSON is short and the same on every run."""
    v = round(v, digits)
    return zero if v == 0 else v


def r1(v):
    """One decimal; zero is 0.0."""
    return rnd(v)


def pts(poly, digits=1, zero=0.0):
    """A polygon as [[x, y], ...] rounded by rnd."""
    return [[rnd(x, digits, zero), rnd(y, digits, zero)] for x, y in poly]


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def coverage(d):
    """Anti-aliased coverage of a pixel whose centre is d pixels inside an edge
    (negative: outside)."""
    return clamp01(d + 0.5)


# ---------------------------------------------------------------- shapes

def ellipse_poly(cx, cy, rx, ry, rot=0.0, n=40):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        out.append((cx + x * c - y * s, cy + x * s + y * c))
    return out


def star_poly(cx, cy, r_out, r_in=None, points=5, rot=-90.0):
    """A star of `points` tips; the inner radius defaults to 0.45 of the outer."""
    r_in = r_out * 0.45 if r_in is None else r_in
    out = []
    for i in range(points * 2):
        a = math.radians(rot + 180.0 * i / points)
        r = r_out if i % 2 == 0 else r_in
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def heart_poly(cx, cy, s, n=28, lift=0):
    """A heart about 2 s wide around (cx, cy), its dip near cy - 5 s / 16;
    `lift` moves it down by lift * s / 16."""
    out = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        out.append((cx + x * s / 16, cy + (y + lift) * s / 16))
    return out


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
