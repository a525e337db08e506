"""Fills laid over an item's surface: dots, stars, moons, hearts, flowers,
leaves, flames, waves, circles, zigzags, plaid, stripes, diamonds, cracks.

`fill(name, region, colours, seed)` gives path dicts clipped to the convex
polygon `region`, so any item shape can wear any pattern.
"""
import math

from toollib.geom import heart_poly

from .geom import Rng, band, bbox, clip_convex, ellipse_poly, inside, pts, r1, scatter, shrink, star_poly


def crescent_poly(cx, cy, r, n=18):
    """A crescent moon opening to the right."""
    ox, orr = 0.42 * r, 0.82 * r
    # where the two circles cross
    d = ox
    a = (r * r - orr * orr + d * d) / (2 * d)
    h = math.sqrt(max(0.0, r * r - a * a))
    t1 = math.atan2(h, a)
    outer = [(cx + r * math.cos(t), cy + r * math.sin(t))
             for t in [t1 + (2 * math.pi - 2 * t1) * i / n for i in range(n + 1)]]
    p1 = math.atan2(h, a - d)
    inner = [(cx + ox + orr * math.cos(t), cy + orr * math.sin(t))
             for t in [2 * math.pi - p1 - (2 * math.pi - 2 * p1) * i / n for i in range(1, n)]]
    # the outer arc round the left from the top crossing to the bottom one,
    # then the inner arc back up
    return outer + inner


def leaf_poly(cx, cy, length, width, rot, n=16):
    out = []
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    for i in range(n):
        t = 2 * math.pi * i / n
        x = length / 2 * math.cos(t)
        y = width / 2 * math.sin(t) * (1 - 0.3 * math.cos(t)) * abs(math.sin(t)) ** 0.3
        out.append((cx + x * c - y * s, cy + x * s + y * c))
    return out


def flame_poly(cx, cy, w, h, lean=0.0):
    """A flame tongue standing on (cx, cy), tip up."""
    pts_ = []
    for i in range(13):
        t = i / 12
        y = cy - h * t
        half = w / 2 * math.sin(math.pi * (1 - t) ** 0.8) * (1 - t * 0.2)
        x = cx + lean * h * t * t
        pts_.append((x - half, y))
    back = []
    for i in range(13):
        t = i / 12
        y = cy - h * t
        half = w / 2 * math.sin(math.pi * (1 - t) ** 0.8) * (1 - t * 0.2)
        x = cx + lean * h * t * t + 0.25 * w * math.sin(t * 6)
        back.append((x + half, y))
    return pts_ + back[::-1]


def flower_polys(cx, cy, r, petal, centre):
    out = []
    for k in range(5):
        a = 2 * math.pi * k / 5 - math.pi / 2
        out.append((ellipse_poly(cx + math.cos(a) * r * 0.55, cy + math.sin(a) * r * 0.55, r * 0.5, r * 0.36,
                                 math.degrees(a), 12), petal))
    out.append((ellipse_poly(cx, cy, r * 0.32, r * 0.32, 0, 10), centre))
    return out


def _clip_all(shapes, region):
    paths = []
    for poly, colour in shapes:
        c = clip_convex(poly, region)
        if c:
            paths.append({"polygon": pts(c), "fill": colour, "stroke": "none"})
    return paths


def fill(name, region, colours, seed=1, scale=1.0):
    """Pattern `name` over the convex polygon `region`, in the given colours."""
    x0, y0, x1, y1 = bbox(region)
    w, h = x1 - x0, y1 - y0
    c = list(colours) + ["#ffffff"] * 3
    shapes = []
    s = scale
    if name == "dots":
        for i, (x, y) in enumerate(scatter(shrink(region, 0.92), int(w * h / (260 * s * s)) + 2, 13 * s, seed)):
            shapes.append((ellipse_poly(x, y, 4.5 * s, 4.5 * s, 0, 12), c[i % 2] if len(colours) > 1 else c[0]))
    elif name == "stars":
        for i, (x, y) in enumerate(scatter(shrink(region, 0.9), int(w * h / (500 * s * s)) + 2, 20 * s, seed)):
            r = (6 + (i % 3) * 2) * s
            shapes.append((star_poly(x, y, r, r * 0.45, 5, (i * 17) % 70 - 90), c[i % max(1, len(colours))]))
    elif name == "sparkles":
        for i, (x, y) in enumerate(scatter(shrink(region, 0.9), int(w * h / (450 * s * s)) + 2, 18 * s, seed)):
            r = (5 + (i % 3) * 2.5) * s
            shapes.append((star_poly(x, y, r, r * 0.3, 4, 0), c[i % max(1, len(colours))]))
    elif name == "moons":
        for i, (x, y) in enumerate(scatter(shrink(region, 0.85), int(w * h / (900 * s * s)) + 2, 30 * s, seed)):
            if i % 3 == 2 and len(colours) > 1:
                shapes.append((star_poly(x, y, 6 * s, 2.6 * s, 5), c[1]))
            else:
                shapes.append((crescent_poly(x, y, 10 * s), c[0]))
    elif name == "hearts":
        for i, (x, y) in enumerate(scatter(shrink(region, 0.85), int(w * h / (700 * s * s)) + 2, 24 * s, seed)):
            shapes.append((heart_poly(x, y, 8 * s), c[i % max(1, len(colours))]))
    elif name == "flowers":
        for i, (x, y) in enumerate(scatter(shrink(region, 0.9), int(w * h / (900 * s * s)) + 2, 28 * s, seed)):
            petal = c[(i % max(1, len(colours) - 1))] if len(colours) > 1 else c[0]
            shapes += flower_polys(x, y, 12 * s, petal, c[len(colours) - 1] if len(colours) > 1 else "#ffd84d")
    elif name == "leaves":
        for i, (x, y) in enumerate(scatter(shrink(region, 0.92), int(w * h / (420 * s * s)) + 2, 18 * s, seed)):
            shapes.append((leaf_poly(x, y, 22 * s, 11 * s, (i * 47) % 180), c[i % max(1, len(colours))]))
    elif name == "flames":
        n = max(2, int(w / (22 * s)))
        for i in range(n):
            x = x0 + (i + 0.5) * w / n
            fh = h * (0.55 + 0.3 * ((i * 7) % 3) / 2)
            shapes.append((flame_poly(x, y1 + 4, w / n * 1.3, fh, 0.15), c[0]))
            shapes.append((flame_poly(x, y1 + 4, w / n * 0.75, fh * 0.6, 0.1), c[1 % len(c)]))
    elif name == "waves":
        rows = max(2, int(h / (16 * s)))
        for r_ in range(rows):
            y = y0 + h * (r_ + 0.5) / rows
            line = [(x0 - 4 + (w + 8) * j / 30, y + 4 * s * math.sin(j * 0.9 + r_ * 1.7)) for j in range(31)]
            shapes.append((band(line, 4 * s), c[r_ % max(1, len(colours))]))
    elif name == "circles":
        for i, (x, y) in enumerate(scatter(region, int(w * h / (380 * s * s)) + 3, 15 * s, seed)):
            rr = (5 + (i % 3) * 2.5) * s
            col = c[i % max(1, len(colours))]
            shapes.append((ellipse_poly(x, y, rr, rr, 0, 16), col))
            shapes.append((ellipse_poly(x, y, rr * 0.45, rr * 0.45, 0, 12), "#ffffff@0.6"))
    elif name == "zigzag":
        rows = max(2, int(h / (15 * s)))
        for r_ in range(rows):
            y = y0 + h * (r_ + 0.5) / rows
            line = [(x0 - 6 + j * 8 * s, y + (5 * s if j % 2 else -5 * s)) for j in range(int((w + 12) / (8 * s)) + 2)]
            shapes.append((band(line, 4 * s), c[r_ % max(1, len(colours))]))
    elif name == "plaid":
        step = 16 * s
        for i in range(int(w / step) + 2):
            x = x0 + i * step
            shapes.append((band([(x, y0 - 2), (x, y1 + 2)], 5 * s if i % 2 else 2.5 * s), c[0]))
        for i in range(int(h / step) + 2):
            y = y0 + i * step
            shapes.append((band([(x0 - 2, y), (x1 + 2, y)], 5 * s if i % 2 else 2.5 * s), c[1 % len(c)]))
    elif name == "stripes":
        n = max(2, len(colours))
        rows = max(n, int(h / (12 * s)))
        for r_ in range(rows):
            ya, yb = y0 + h * r_ / rows, y0 + h * (r_ + 1) / rows
            shapes.append(([(x0 - 2, ya), (x1 + 2, ya), (x1 + 2, yb), (x0 - 2, yb)], c[r_ % n]))
    elif name == "vstripes":
        n = max(2, len(colours))
        cols = max(n, int(w / (12 * s)))
        for k in range(cols):
            xa, xb = x0 + w * k / cols, x0 + w * (k + 1) / cols
            shapes.append(([(xa, y0 - 2), (xb, y0 - 2), (xb, y1 + 2), (xa, y1 + 2)], c[k % n]))
    elif name == "diamonds":
        step = 16 * s
        for row in range(int(h / step) + 2):
            for col in range(int(w / step) + 2):
                x = x0 + col * step + (step / 2 if row % 2 else 0)
                y = y0 + row * step
                shapes.append(([(x, y - 5 * s), (x + 5 * s, y), (x, y + 5 * s), (x - 5 * s, y)],
                               c[(row + col) % max(1, len(colours))]))
    elif name == "cracks":
        rng = Rng(seed)
        for i in range(max(2, int(w * h / (1400 * s * s)))):
            x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
            line = [(x, y)]
            for _ in range(5):
                x += rng.uniform(-9, 9) * s
                y += rng.uniform(4, 10) * s
                line.append((x, y))
            shapes.append((band(line, 5 * s), c[0]))
            shapes.append((band(line, 2 * s), c[1 % len(c)]))
    elif name == "scales":
        step = 12 * s
        for row in range(int(h / step) + 2):
            for col in range(int(w / step) + 2):
                cx = x0 + col * step + (step / 2 if row % 2 else 0)
                cy = y0 + row * step
                shapes.append(([(cx + 6 * s * math.cos(a), cy + 6 * s * math.sin(a))
                                for a in [math.pi * i / 8 for i in range(9)]], c[0]))
    return _clip_all(shapes, region)
