"""Path and polygon helpers of the horse art, on top of toollib's shared
geometry, colours and seeded RNG (imported here so the horse_art modules find
everything in one place).

Everything returns plain lists and strings ready for the JSON art format, with
coordinates rounded so the output is short and identical on every run.
"""
import math

from toollib.colour import alpha, darken, hex_rgb, lighten, mix, rgb_hex  # noqa: F401
from toollib.geom import (bbox, centroid, clip_convex, ellipse_poly, inside, pts, r1,  # noqa: F401
                          shrink, star_poly, transform)
from toollib.rng import Rng


# ---------------------------------------------------------------- shapes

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


def heart_d(cx, cy, s):
    return ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        r1(cx), r1(cy + s),
        r1(cx - s * 1.6), r1(cy), r1(cx - s * 0.9), r1(cy - s * 1.3), r1(cx), r1(cy - s * 0.45),
        r1(cx + s * 0.9), r1(cy - s * 1.3), r1(cx + s * 1.6), r1(cy), r1(cx), r1(cy + s)))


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
