#!/usr/bin/env python3
"""Generates the hub's repetitive art into art-gen/hub_gen.json.

- "hub_need_1" .. "hub_need_5": the need buttons, 101 frames each (frame 1 a
  full need, frame 101 an empty one): the round base and icon of
  assets/art/hub.json ("need_button_base", "need_icon_N") and a ring gauge
  that empties clockwise and turns from green through yellow to red.
- "stable_part_1" .. "stable_part_5": the five decorated parts of the stable
  (1 back wall, 2 floor, 3 hay rack and manger, 4 window and lantern, 5 door),
  14 frames each, one per decoration theme, drawn in stage coordinates.
- "about_panel": the about panel's 800-frame credits animation.

Run as: python3 tools/gen_hub_art.py --src assets --out build/<preset>/assets
Standard library only; the output is the same on every run.
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from toollib import cli, jsonout  # noqa: E402
from toollib.colour import darken, lighten, mix  # noqa: E402
from toollib.geom import pts as P, r1, star_poly  # noqa: E402
from toollib.geom import heart_poly as _heart_poly  # noqa: E402

# ---------------------------------------------------------------- layout
# Stage coordinates of the stable (1280 x 800, visible x -73 .. 1353).
X0, X1 = -73, 1353
WALL = (X0, 64, X1, 546)          # back wall, below the roof beams
GLASS = (890, 126, 1090, 306)     # the window's opening (the sky of "background" shows through)
FRAME = (868, 104, 1112, 328)     # the window's frame around it
FLOOR_Y = 528                     # top of the floor
DOOR = (6, 178, 156, 566)         # the stable door on the left
RACK = (188, 186, 424, 330)       # the hay rack on the wall
MANGER = (196, 392, 416, 470)     # the manger under it
LANTERN_X = 1138                  # the wall lantern right of the window
LANTERN_UP = 92                   # raised clear of the brushing screen's shelf

THEMES = ["Default", "Pink Star", "Red Wood", "Blue diamond", "Circles", "Golden Stars", "Elegance",
          "Purple ", "Cozy Wood", "Royal Purple", "Premium Green", "Premium Blue", "Hearts", "Royal Pink"]

# Each theme: wall base/alt colours, motif colours, trim (mouldings, frames),
# fabric (curtains), floor boards, rug, and the wall pattern's kind.
THEME = [
    dict(pattern="planks_v", wall="#e0ad78", alt="#d39a62", motif="#b57a45", motif2="#f0c493",
         trim="#8f5a32", trim2="#c4874f", fabric="#fff6e1", fabric2="#e6574a", floor="#c4874f", rug=None),
    dict(pattern="stars", wall="#fcd6e3", alt="#f9c2d5", motif="#ffffff", motif2="#f7a6c3",
         trim="#e66a93", trim2="#f7a6c3", fabric="#f7a6c3", fabric2="#ffffff", floor="#e9b7c4", rug="#f7a6c3"),
    dict(pattern="planks_v", wall="#c9473d", alt="#b83c33", motif="#8f2c26", motif2="#de6a5c",
         trim="#fff6e1", trim2="#f3e4c8", fabric="#ffffff", fabric2="#e6574a", floor="#a9503a", rug="#e6574a"),
    dict(pattern="diamonds", wall="#8fc3f0", alt="#5d9fe0", motif="#dcefff", motif2="#3f7fc8",
         trim="#2f5f9e", trim2="#58aae6", fabric="#58aae6", fabric2="#dcefff", floor="#7fa7cf", rug="#3f7fc8"),
    dict(pattern="circles", wall="#d8f3e6", alt="#c3ecd9", motif="#ffd84d", motif2="#f39a3e", motif3="#f7a6c3",
         motif4="#58aae6", trim="#3fa58a", trim2="#a8e6c8", fabric="#ffd84d", fabric2="#f39a3e",
         floor="#9fd6bd", rug="#58aae6"),
    dict(pattern="stars_gold", wall="#2f3f7a", alt="#27346a", motif="#ffd54a", motif2="#fff2a6",
         trim="#e2b23c", trim2="#ffd54a", fabric="#f5d67a", fabric2="#2f3f7a", floor="#51507a", rug="#2f3f7a"),
    dict(pattern="elegance", wall="#fff6e1", alt="#f6e9c8", motif="#c9a24a", motif2="#e6cf8f",
         trim="#c9a24a", trim2="#fff6e1", fabric="#fff6e1", fabric2="#c9a24a", floor="#e8d9b5", rug="#f6e9c8"),
    dict(pattern="stripes", wall="#a57ad4", alt="#b993e0", motif="#d5bff0", motif2="#8a5fbd",
         trim="#6c4499", trim2="#d5bff0", fabric="#d5bff0", fabric2="#8a5fbd", floor="#9b86b8", rug="#8a5fbd"),
    dict(pattern="logs", wall="#a86a3c", alt="#8f5a32", motif="#6e4326", motif2="#c98c55",
         trim="#5b3a29", trim2="#a86a3c", fabric="#c0392b", fabric2="#2e7d4f", floor="#8f5a32", rug="#c0392b"),
    dict(pattern="crowns", wall="#5b2d8c", alt="#4e2679", motif="#ffd54a", motif2="#8a5fbd",
         trim="#e2b23c", trim2="#ffd54a", fabric="#7b3fb5", fabric2="#ffd54a", floor="#6a4f8a", rug="#7b3fb5"),
    dict(pattern="lattice", wall="#2e8b57", alt="#26784b", motif="#a8e6c8", motif2="#ffd54a",
         trim="#e2b23c", trim2="#ffd54a", fabric="#2e8b57", fabric2="#ffd54a", floor="#5e8f6e", rug="#26784b"),
    dict(pattern="lattice", wall="#2a5bb8", alt="#224d9e", motif="#cfe3ff", motif2="#e9eef5",
         trim="#c7d0dc", trim2="#ffffff", fabric="#2a5bb8", fabric2="#e9eef5", floor="#5a78aa", rug="#224d9e"),
    dict(pattern="hearts", wall="#ffe3ec", alt="#ffd3e1", motif="#e6574a", motif2="#f7a6c3",
         trim="#e6574a", trim2="#f7a6c3", fabric="#e66a93", fabric2="#ffffff", floor="#efc0c8", rug="#e66a93"),
    dict(pattern="crowns", wall="#e66a93", alt="#d95d87", motif="#ffd54a", motif2="#ffffff",
         trim="#e2b23c", trim2="#ffffff", fabric="#f7a6c3", fabric2="#ffd54a", floor="#d99aaf", rug="#e66a93"),
]

OUT = "outline"


# ---------------------------------------------------------------- helpers

def vgrad(y0, y1, top, bottom):
    return {"linear": [0, y0, 0, y1], "stops": [[0, top], [1, bottom]]}


def rect(x0, y0, x1, y1, fill, radius=0, stroke=OUT, width=3, **kw):
    p = {"rect": [r1(x0), r1(y0), r1(x1 - x0), r1(y1 - y0)], "fill": fill, "stroke": stroke, "width": width}
    if radius:
        p["radius"] = radius
    p.update(kw)
    return p


def circle_poly(cx, cy, r, n=20):
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def heart_poly(cx, cy, s, n=28):
    """The hub's hearts sit 2 s / 16 lower than the horse patterns' ones."""
    return _heart_poly(cx, cy, s, n, lift=2)


def diamond_poly(cx, cy, w, h):
    return [(cx, cy - h / 2), (cx + w / 2, cy), (cx, cy + h / 2), (cx - w / 2, cy)]


def crown_poly(cx, cy, s):
    pts = [(-1, 0.6), (-1.05, -0.55), (-0.55, -0.05), (0, -0.8), (0.55, -0.05), (1.05, -0.55), (1, 0.6)]
    return [(cx + x * s, cy + y * s) for x, y in pts]


def clip_poly(points, box):
    """Sutherland-Hodgman clipping of a polygon to an axis-aligned box."""
    x0, y0, x1, y1 = box

    def clip(pts, inside, cross):
        out = []
        for i, cur in enumerate(pts):
            prev = pts[i - 1]
            if inside(cur):
                if not inside(prev):
                    out.append(cross(prev, cur))
                out.append(cur)
            elif inside(prev):
                out.append(cross(prev, cur))
        return out

    def at_x(x):
        return lambda a, b: (x, a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0]))

    def at_y(y):
        return lambda a, b: (a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]), y)

    pts = list(points)
    for inside, cross in ((lambda p: p[0] >= x0, at_x(x0)), (lambda p: p[0] <= x1, at_x(x1)),
                          (lambda p: p[1] >= y0, at_y(y0)), (lambda p: p[1] <= y1, at_y(y1))):
        if not pts:
            break
        pts = clip(pts, inside, cross)
    return pts


def overlaps(points, box):
    x0, y0, x1, y1 = box
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs) < x1 and max(xs) > x0 and min(ys) < y1 and max(ys) > y0


def poly(points, fill, box=None, stroke="none", width=2, avoid=None):
    """A polygon clipped to `box`; None when nothing is left or it touches `avoid`."""
    if avoid is not None and overlaps(points, avoid):
        return None
    if box is not None:
        points = clip_poly(points, box)
        if len(points) < 3:
            return None
    return {"polygon": P(points), "fill": fill, "stroke": stroke, "width": width}


def keep(paths):
    return [p for p in paths if p is not None]


def grow(box, m):
    return (box[0] - m, box[1] - m, box[2] + m, box[3] + m)


# ---------------------------------------------------------------- patterns

def pattern(t, box, scale=1.0, avoid=None):
    """The theme's motif tiled over `box` (clipped to it), skipping `avoid`."""
    x0, y0, x1, y1 = box
    kind = t["pattern"]
    out = []
    w, h = x1 - x0, y1 - y0

    if kind in ("planks_v",):
        step = 58 * scale
        n = max(1, int(w // step))
        step = w / n
        for i in range(1, n):
            x = x0 + i * step
            out.append({"polyline": P([(x, y0 + 2), (x, y1 - 2)]), "stroke": t["motif"], "width": 3})
        for i in range(n):
            x = x0 + (i + 0.5) * step
            out.append({"polyline": P([(x - step * 0.32, y0 + 4), (x - step * 0.32, y1 - 4)]),
                        "stroke": t["motif2"] + "80", "width": 4})
            for j, fy in enumerate((0.27, 0.71)):
                if (i + j) % 3 == 0:
                    ky = y0 + h * fy + (i % 2) * 20 * scale
                    if y0 + 10 < ky < y1 - 10:
                        out.append({"ellipse": [r1(x + 6 * scale), r1(ky), r1(6 * scale), r1(3.5 * scale)],
                                    "fill": "none", "stroke": t["motif"], "width": 2})
        return out

    if kind == "logs":
        step = 46 * scale
        n = max(1, int(h // step))
        step = h / n
        for i in range(n):
            ly0, ly1 = y0 + i * step, y0 + (i + 1) * step
            out.append({"rect": [r1(x0 + 1), r1(ly0 + 2), r1(w - 2), r1(step - 4)], "radius": r1(step * 0.45),
                        "fill": vgrad(ly0, ly1, lighten(t["wall"], 0.18), darken(t["wall"], 0.12)),
                        "stroke": t["motif"], "width": 2.5})
            out.append({"polyline": P([(x0 + 14, ly0 + step * 0.35), (x1 - 14, ly0 + step * 0.35)]),
                        "stroke": t["motif2"] + "90", "width": 3})
            for k in range(int(w // (220 * scale)) + 1):
                kx = x0 + 80 * scale + k * 220 * scale + (i % 2) * 110 * scale
                if kx < x1 - 20:
                    p = {"ellipse": [r1(kx), r1(ly0 + step * 0.55), r1(9 * scale), r1(5 * scale)],
                         "fill": t["motif"], "stroke": "none"}
                    if avoid is None or not overlaps([(kx - 9, ly0), (kx + 9, ly1)], avoid):
                        out.append(p)
        return out

    if kind == "stripes":
        step = 64 * scale
        x = x0 + step * 0.25
        while x < x1:
            out.append(poly([(x, y0), (x + step * 0.42, y0), (x + step * 0.42, y1), (x, y1)], t["alt"], box))
            out.append(poly([(x + step * 0.58, y0), (x + step * 0.64, y0), (x + step * 0.64, y1),
                             (x + step * 0.58, y1)], t["motif"], box))
            x += step
        return keep(out)

    if kind == "elegance":
        step = 80 * scale
        x = x0 + step * 0.5
        i = 0
        while x < x1:
            out.append(poly([(x - 2 * scale, y0), (x + 2 * scale, y0), (x + 2 * scale, y1), (x - 2 * scale, y1)],
                            t["motif2"], box))
            yy = y0 + step * (0.5 if i % 2 else 1.0)
            while yy < y1 - 10 * scale:
                cx = x + step * 0.5
                if cx < x1 - 12 * scale:
                    out.append(poly(diamond_poly(cx, yy, 18 * scale, 26 * scale), t["motif"], box, avoid=avoid))
                    out.append(poly(circle_poly(cx, yy - 22 * scale, 3.5 * scale, 10), t["motif"], box, avoid=avoid))
                    out.append(poly(circle_poly(cx, yy + 22 * scale, 3.5 * scale, 10), t["motif"], box, avoid=avoid))
                yy += step
            x += step
            i += 1
        return keep(out)

    if kind == "diamonds":
        dw, dh = 64 * scale, 84 * scale
        row = 0
        yy = y0
        while yy < y1 + dh:
            xx = x0 + (dw / 2 if row % 2 else 0)
            while xx < x1 + dw:
                # Harlequin: diamonds touching along an edge are in neighbouring rows.
                if row % 2 == 0:
                    out.append(poly(diamond_poly(xx, yy, dw, dh), t["alt"], box))
                else:
                    out.append(poly(diamond_poly(xx, yy, dw * 0.3, dh * 0.3), t["motif"], box, avoid=avoid))
                xx += dw
            yy += dh / 2
            row += 1
        return keep(out)

    if kind == "lattice":
        s = 56 * scale
        row = 0
        yy = y0 + s / 2
        while yy < y1:
            xx = x0 + (s / 2 if row % 2 else 0) + s / 2
            while xx < x1:
                out.append(poly(diamond_poly(xx, yy, s * 0.9, s * 0.9), "none", box, stroke=t["motif"] + "90", width=2))
                out.append(poly(circle_poly(xx + s / 2, yy, 3.2 * scale, 10), t["motif2"], box, avoid=avoid))
                xx += s
            yy += s / 2
            row += 1
        return keep(out)

    # Scattered motifs on a staggered grid.
    step = {"stars": 78, "stars_gold": 72, "circles": 70, "hearts": 74, "crowns": 96}[kind] * scale
    row = 0
    yy = y0 + step * 0.5
    while yy < y1 + step * 0.3:
        xx = x0 + (step * 0.5 if row % 2 else 0) + step * 0.25
        col = 0
        while xx < x1 + step * 0.3:
            k = (row * 7 + col * 3) % 4
            if kind in ("stars", "stars_gold"):
                r = (15 if k % 2 == 0 else 9) * scale
                colour = t["motif"] if k % 2 == 0 else t["motif2"]
                if kind == "stars_gold" and k == 3:
                    shape = star_poly(xx, yy, 5 * scale, 1.6 * scale, points=4, rot=0)
                else:
                    shape = star_poly(xx, yy, r, r * 0.48, rot=-90 + 12 * (k - 1.5))
                out.append(poly(shape, colour, box, avoid=avoid))
            elif kind == "circles":
                colour = [t["motif"], t["motif2"], t["motif3"], t["motif4"]][k]
                r = (13 if k % 2 == 0 else 8) * scale
                out.append(poly(circle_poly(xx, yy, r), colour, box, avoid=avoid))
                out.append(poly(circle_poly(xx - r * 0.3, yy - r * 0.3, r * 0.3, 10), "#ffffff80", box, avoid=avoid))
            elif kind == "hearts":
                colour = t["motif"] if k % 2 == 0 else t["motif2"]
                out.append(poly(heart_poly(xx, yy, (14 if k % 2 == 0 else 9) * scale), colour, box, avoid=avoid))
            elif kind == "crowns":
                out.append(poly(crown_poly(xx, yy, 15 * scale), t["motif"], box, stroke=darken(t["motif"], 0.35),
                                width=1.5, avoid=avoid))
                out.append(poly(circle_poly(xx, yy - 0.8 * 15 * scale, 2.8 * scale, 10), t["motif2"], box, avoid=avoid))
                dx = step * 0.5
                out.append(poly(circle_poly(xx + dx, yy + step * 0.02, 3 * scale, 10), t["motif2"] + "b0", box,
                                avoid=avoid))
            xx += step
            col += 1
        yy += step * 0.5 if kind == "circles" else step * 0.6
        row += 1
    return keep(out)


# ---------------------------------------------------------------- stable parts

def wall(t):
    x0, y0, x1, y1 = WALL
    gx0, gy0, gx1, gy1 = GLASS
    d = "M%d %d H%d V%d H%d Z M%d %d H%d V%d H%d Z" % (x0, y0, x1, y1, x0, gx0, gy0, gx1, gy1, gx0)
    paths = [{"d": d, "evenOdd": True, "fill": vgrad(y0, y1, lighten(t["wall"], 0.08), darken(t["wall"], 0.06)),
              "stroke": "none"}]
    paths += pattern(t, (x0, y0 + 20, x1, y1 - 40), avoid=grow(GLASS, 10))
    # Wainscot rail and skirting along the bottom, moulding along the top.
    paths.append(rect(x0 - 4, y1 - 40, x1 + 4, y1 - 28, t["trim2"], stroke=OUT, width=3))
    paths.append(rect(x0 - 4, y1 - 28, x1 + 4, y1 + 4, vgrad(y1 - 28, y1, t["trim"], darken(t["trim"], 0.2)),
                      stroke=OUT, width=3))
    paths.append(rect(x0 - 4, y0 - 4, x1 + 4, y0 + 20, vgrad(y0, y0 + 20, lighten(t["trim"], 0.15), t["trim"]),
                      stroke=OUT, width=3))
    paths.append({"polyline": P([(x0, y0 + 7), (x1, y0 + 7)]), "stroke": "#ffffff50", "width": 3})
    # The soft shade where the roof meets the wall.
    paths.append(rect(x0, y0 + 20, x1, y0 + 50, vgrad(y0 + 20, y0 + 50, "#4a2f2740", "#4a2f2700"), stroke="none"))
    return paths


def straw_tufts(x0, x1, y, n, seed, height=22, colours=("hay_light", "hay", "hay_dark")):
    """A row of straw tufts (little fans of blades)."""
    out = []
    span = (x1 - x0) / n
    for i in range(n):
        h = ((i * 37 + seed * 11) % 9) / 9
        cx = x0 + span * (i + 0.5) + (h - 0.5) * span * 0.5
        cy = y + ((i * 13 + seed) % 5) * 3
        blades = []
        for b in range(5):
            a = math.radians(-150 + b * 30 + (h - 0.5) * 20)
            ln = height * (0.7 + 0.3 * ((b + i) % 3) / 2)
            blades.append((cx + math.cos(a) * ln, cy + math.sin(a) * ln))
        d = " ".join("M%s %s L%s %s" % (r1(cx), r1(cy), r1(bx), r1(by)) for bx, by in blades)
        out.append({"d": d, "stroke": colours[i % 3], "width": 3})
    return out


def floor(t, n):
    y0, y1 = FLOOR_Y, 800
    paths = [rect(X0 - 4, y0, X1 + 4, y1 + 4, vgrad(y0, y1, darken(t["floor"], 0.12), t["floor"]), width=4)]
    # Boards running towards the viewer.
    for i in range(-8, 9):
        xa = 640 + i * 90
        xb = 640 + i * 150
        paths.append({"polyline": P([(xa, y0 + 4), (xb, y1)]), "stroke": darken(t["floor"], 0.25), "width": 2})
    paths.append(rect(X0, y0 + 2, X1, y0 + 26, vgrad(y0, y0 + 26, "#4a2f2760", "#4a2f2700"), stroke="none"))
    # Straw bedding: a soft heap along the wall and a carpet under the horse.
    paths.append({"d": "M%d 560 Q120 532 300 552 T640 548 T980 552 T%d 556 V596 Q980 610 640 600 T%d 598 Z"
                       % (X0, X1, X0), "fill": vgrad(530, 610, "hay_light", "straw"), "stroke": OUT, "width": 3})
    if t["rug"] is None:
        paths.append({"ellipse": [640, 650, 470, 92], "fill": vgrad(560, 742, "hay_light", "straw"),
                      "stroke": OUT, "width": 3})
        paths.append({"ellipse": [640, 640, 360, 60], "fill": "#ffffff40", "stroke": "none"})
    else:
        # A rug in the theme's colours under the horse, with the pattern in it.
        rx0, ry0, rx1, ry1 = 250, 596, 1030, 704
        paths.append(rect(rx0 - 6, ry0 + 6, rx1 + 6, ry1 + 10, "#4a2f2740", radius=40, stroke="none"))
        paths.append(rect(rx0, ry0, rx1, ry1, vgrad(ry0, ry1, lighten(t["rug"], 0.12), darken(t["rug"], 0.1)),
                          radius=36, width=4))
        inner = (rx0 + 18, ry0 + 14, rx1 - 18, ry1 - 14)
        sub = dict(t)
        sub["wall"], sub["alt"] = t["rug"], darken(t["rug"], 0.08)
        if t["pattern"] in ("planks_v",):
            sub["motif"], sub["motif2"] = darken(t["rug"], 0.25), lighten(t["rug"], 0.3)
        paths += pattern(sub, inner, scale=0.6)
        paths.append(rect(inner[0], inner[1], inner[2], inner[3], "none", radius=24, stroke=t["trim2"], width=4))
        for i in range(14):
            fx = rx0 + 30 + i * (rx1 - rx0 - 60) / 13
            paths.append({"polyline": P([(fx, ry1), (fx, ry1 + 12)]), "stroke": t["trim"], "width": 4})
    paths += straw_tufts(X0 + 20, X1 - 20, 566, 22, n)
    paths += straw_tufts(40, 230, 760, 4, n + 3, 18)
    paths += straw_tufts(1070, 1270, 770, 3, n + 5, 18)
    return paths


def hay_rack(t, n):
    x0, y0, x1, y1 = RACK
    wood = t["trim"]
    paths = []
    # Hay bulging out of the rack.
    paths.append({"d": "M%d %d Q%d %d %d %d Q%d %d %d %d Q%d %d %d %d Z" % (
        x0 + 14, y0 + 40, x0 + 40, y0 - 26, 306, y0 - 4, 360, y0 - 34, x1 - 12, y0 + 36, 306, y0 + 80, x0 + 14, y0 + 40),
        "fill": vgrad(y0 - 30, y0 + 60, "hay_light", "hay"), "stroke": OUT, "width": 3})
    paths += straw_tufts(x0 + 20, x1 - 20, y0 + 8, 6, n, 18)
    # The rack: a slanted basket of bars.
    paths.append({"polygon": P([(x0, y0 + 30), (x1, y0 + 30), (x1 - 20, y1), (x0 + 20, y1)]),
                  "fill": "#4a2f2730", "stroke": "none"})
    for i in range(9):
        fx = x0 + 12 + i * (x1 - x0 - 24) / 8
        bx = x0 + 26 + i * (x1 - x0 - 52) / 8
        paths.append({"polyline": P([(fx, y0 + 30), (bx, y1)]), "stroke": OUT, "width": 8})
        paths.append({"polyline": P([(fx, y0 + 30), (bx, y1)]), "stroke": t["trim2"], "width": 4})
    paths.append(rect(x0 - 6, y0 + 22, x1 + 6, y0 + 40, vgrad(y0 + 22, y0 + 40, lighten(wood, 0.2), wood), radius=6))
    paths.append(rect(x0 + 14, y1 - 8, x1 - 14, y1 + 6, wood, radius=5))
    for bx in (x0 + 4, x1 - 4):
        paths.append({"circle": [bx, y0 + 31, 5], "fill": "stone", "stroke": OUT, "width": 2})
    # The manger: a trough on legs, its front panel in the theme.
    mx0, my0, mx1, my1 = MANGER
    for lx in (mx0 + 18, mx1 - 18):
        paths.append(rect(lx - 9, my1 - 6, lx + 9, FLOOR_Y + 32, vgrad(my1, FLOOR_Y + 30, wood, darken(wood, 0.25))))
    paths.append({"ellipse": [(mx0 + mx1) / 2, my0 + 4, (mx1 - mx0) / 2 - 6, 16], "fill": "hay", "stroke": OUT,
                  "width": 3})
    paths += straw_tufts(mx0 + 20, mx1 - 20, my0 + 4, 5, n + 1, 14)
    paths.append({"polygon": P([(mx0 - 8, my0 + 4), (mx1 + 8, my0 + 4), (mx1 - 4, my1), (mx0 + 4, my1)]),
                  "fill": vgrad(my0, my1, lighten(t["wall"], 0.1), darken(t["wall"], 0.08)), "stroke": OUT,
                  "width": 4})
    paths += pattern(t, (mx0 + 6, my0 + 14, mx1 - 6, my1 - 8), scale=0.45)
    paths.append(rect(mx0 - 12, my0 - 2, mx1 + 12, my0 + 12, vgrad(my0, my0 + 12, lighten(wood, 0.2), wood),
                      radius=6))
    return paths


def curtain(x0, x1, y0, y1, t, left):
    """A gathered curtain hanging from y0, tied back halfway down."""
    tie = y0 + (y1 - y0) * 0.55
    if left:
        d = "M%s %s H%s Q%s %s %s %s Q%s %s %s %s H%s Z" % (
            x0, y0, x1, x1 - 30, tie - 40, x0 + 30, tie, x0 + 40, y1 - 20, x0 + 50, y1, x0)
    else:
        d = "M%s %s H%s V%s H%s Q%s %s %s %s Q%s %s %s %s Z" % (
            x0, y0, x1, y1, x1 - 50, x1 - 40, y1 - 20, x1 - 30, tie, x0 + 30, tie - 40, x0, y0)
    paths = [{"d": d, "fill": vgrad(y0, y1, lighten(t["fabric"], 0.1), darken(t["fabric"], 0.08)),
              "stroke": OUT, "width": 3}]
    # Folds and a few motifs of the fabric.
    for k in range(3):
        fx = x0 + (x1 - x0) * (0.25 + 0.25 * k)
        paths.append({"polyline": P([(fx, y0 + 6), (fx + (8 if left else -8), tie - 40)]),
                      "stroke": darken(t["fabric"], 0.18), "width": 2})
    mx = (x0 + x1) / 2
    for k, my in enumerate((y0 + 30, y0 + 70)):
        ox = (-8 if k else 8)
        kind = t["pattern"]
        if kind in ("stars", "stars_gold"):
            paths.append(poly(star_poly(mx + ox, my, 8), t["fabric2"], stroke=OUT, width=1.5))
        elif kind == "hearts":
            paths.append(poly(heart_poly(mx + ox, my, 8), t["fabric2"], stroke=OUT, width=1.5))
        elif kind == "crowns":
            paths.append(poly(crown_poly(mx + ox, my, 8), t["fabric2"], stroke=OUT, width=1.5))
        elif kind in ("diamonds", "lattice", "elegance"):
            paths.append(poly(diamond_poly(mx + ox, my, 12, 16), t["fabric2"], stroke=OUT, width=1.5))
        elif kind == "circles":
            paths.append({"circle": [r1(mx + ox), my, 7], "fill": t["fabric2"], "stroke": OUT, "width": 1.5})
        else:  # stripes, planks, logs: a checked band
            for c in range(3):
                paths.append(rect(mx - 15 + c * 10, my - 4, mx - 9 + c * 10, my + 4, t["fabric2"], stroke="none"))
    paths.append({"ellipse": [r1(mx + (-2 if left else 2)), r1(tie - 18), 16, 7], "fill": t["trim2"],
                  "stroke": OUT, "width": 2.5})
    return paths


def window(t, n):
    fx0, fy0, fx1, fy1 = FRAME
    gx0, gy0, gx1, gy1 = GLASS
    trim = t["trim"]
    d = "M%d %d H%d V%d H%d Z M%d %d H%d V%d H%d Z" % (fx0, fy0, fx1, fy1, fx0, gx0, gy0, gx1, gy1, gx0)
    paths = [rect(fx0 + 8, fy0 + 10, fx1 + 8, fy1 + 12, "#4a2f2740", radius=8, stroke="none")]
    paths.append({"d": d, "evenOdd": True, "fill": vgrad(fy0, fy1, lighten(trim, 0.15), darken(trim, 0.1)),
                  "stroke": OUT, "width": 4})
    # Glass sheen and the mullions.
    paths.append({"polygon": P([(gx0 + 12, gy1 - 10), (gx0 + 70, gy0 + 10), (gx0 + 96, gy0 + 10), (gx0 + 38, gy1 - 10)]),
                  "fill": "#ffffff30", "stroke": "none"})
    cx, cy = (gx0 + gx1) / 2, (gy0 + gy1) / 2
    paths.append(rect(cx - 6, gy0, cx + 6, gy1, trim, width=3))
    paths.append(rect(gx0, cy - 6, gx1, cy + 6, trim, width=3))
    # Sill with a flower pot.
    paths.append(rect(fx0 - 18, fy1 - 6, fx1 + 18, fy1 + 14, vgrad(fy1, fy1 + 14, lighten(t["trim2"], 0.1),
                                                                   t["trim2"]), radius=6, width=3))
    paths.append({"polygon": P([(1040, fy1 - 6), (1072, fy1 - 6), (1066, fy1 - 36), (1046, fy1 - 36)]),
                  "fill": "orange", "stroke": OUT, "width": 2.5})
    flower = t["motif"] if t["pattern"] not in ("planks_v", "logs") else "rose"
    for ox, oy in ((-8, -48), (6, -54), (2, -42)):
        paths.append({"circle": [1056 + ox, fy1 + oy, 7], "fill": flower, "stroke": OUT, "width": 2})
        paths.append({"circle": [1056 + ox, fy1 + oy, 2.5], "fill": "yellow", "stroke": "none"})
    paths.append({"polyline": P([(1056, fy1 - 36), (1056, fy1 - 44)]), "stroke": "green", "width": 3})
    # Curtains and their pole.
    paths += curtain(fx0 - 34, fx0 + 30, fy0 - 8, fy1 + 20, t, True)
    paths += curtain(fx1 - 30, fx1 + 34, fy0 - 8, fy1 + 20, t, False)
    paths.append(rect(fx0 - 46, fy0 - 18, fx1 + 46, fy0 - 6, t["trim"], radius=6, width=3))
    for bx in (fx0 - 46, fx1 + 46):
        paths.append({"circle": [bx, fy0 - 12, 10], "fill": t["trim2"], "stroke": OUT, "width": 3})
    # The lantern on its bracket.
    lx = LANTERN_X
    up = LANTERN_UP
    paths.append({"polyline": P([(lx + 26, 214 - up), (lx + 26, 236 - up)]), "stroke": OUT, "width": 5})
    paths.append({"d": "M%d %d H%d V%d" % (lx + 26, 222 - up, lx, 232 - up), "stroke": OUT, "width": 5})
    paths.append({"circle": [lx, 300 - up, 44], "fill": {"radial": [lx, 300 - up, 4, 44], "stops": [[0, "#fff2a680"],
                                                                                       [1, "#fff2a600"]]},
                  "stroke": "none"})
    paths.append({"polygon": P([(lx - 16, 248 - up), (lx + 16, 248 - up), (lx + 20, 258 - up), (lx - 20, 258 - up)]),
                  "fill": t["trim"], "stroke": OUT, "width": 3})
    paths.append(rect(lx - 17, 258 - up, lx + 17, 304 - up, {"radial": [lx, 284 - up, 2, 22], "stops": [[0, "sun_glow"],
                                                                                         [1, "orange"]]}, radius=6))
    paths.append({"polyline": P([(lx, 258 - up), (lx, 304 - up)]), "stroke": t["trim"], "width": 3})
    paths.append(rect(lx - 22, 302 - up, lx + 22, 312 - up, t["trim"], radius=4))
    paths.append({"polygon": P([(lx - 10, 232 - up), (lx + 10, 232 - up), (lx + 16, 248 - up), (lx - 16, 248 - up)]),
                  "fill": t["trim2"], "stroke": OUT, "width": 3})
    return paths


def door(t, n):
    x0, y0, x1, y1 = DOOR
    trim, wood = t["trim"], t["wall"]
    mid = y0 + (y1 - y0) * 0.47
    paths = [rect(x0 - 14, y0 - 16, x1 + 14, y1, vgrad(y0, y1, darken(trim, 0.05), darken(trim, 0.25)),
                  radius=[60, 60, 0, 0], width=4)]
    paths.append(rect(x0, y0, x1, y1, "#2a1a14", radius=[52, 52, 0, 0], stroke="none"))
    for top, bot in ((y0, mid - 3), (mid + 3, y1)):
        rad = [52, 52, 0, 0] if top == y0 else 0
        paths.append(rect(x0 + 2, top, x1 - 2, bot, vgrad(top, bot, lighten(wood, 0.1), darken(wood, 0.08)),
                          radius=rad, width=3))
        inner = (x0 + 18, top + (40 if top == y0 else 16), x1 - 18, bot - 16)
        sub = dict(t)
        if t["pattern"] == "logs":
            sub["pattern"] = "planks_v"
        paths += pattern(sub, inner, scale=0.55)
        paths.append(rect(inner[0], inner[1], inner[2], inner[3], "none", radius=8, stroke=t["trim2"], width=4))
    # Cross brace on the lower half, as on a barn door.
    lx0, ly0, lx1, ly1 = x0 + 18, mid + 19, x1 - 18, y1 - 16
    for a, b in (((lx0, ly0), (lx1, ly1)), ((lx1, ly0), (lx0, ly1))):
        paths.append({"polyline": P([a, b]), "stroke": OUT, "width": 14})
        paths.append({"polyline": P([a, b]), "stroke": t["trim2"], "width": 9})
    # Hinges, handle and a little horseshoe for luck.
    for hy in (y0 + 70, mid + 40, y1 - 40):
        paths.append(rect(x0 - 2, hy - 6, x0 + 40, hy + 6, "stone_dark", radius=4, width=2.5))
    paths.append({"circle": [x1 - 22, mid + 2, 9], "fill": "yellow", "stroke": OUT, "width": 3})
    paths.append({"d": "M%d %d C%d %d %d %d %d %d" % (x0 + 60, y0 + 38, x0 + 50, y0 + 16, x1 - 50, y0 + 16,
                                                        x1 - 60, y0 + 38),
                  "stroke": OUT, "width": 9})
    paths.append({"d": "M%d %d C%d %d %d %d %d %d" % (x0 + 60, y0 + 38, x0 + 50, y0 + 16, x1 - 50, y0 + 16,
                                                        x1 - 60, y0 + 38),
                  "stroke": "stone", "width": 5})
    return paths


def stable_parts():
    symbols = {}
    builders = {1: wall, 2: floor, 3: hay_rack, 4: window, 5: door}
    for part, build in builders.items():
        keys = []
        for i, t in enumerate(THEME):
            name = "stable_part_%d_%d" % (part, i + 1)
            paths = build(t) if part == 1 else build(t, i + 1)
            symbols[name] = {"kind": "shape", "_theme": THEMES[i], "paths": paths}
            keys.append({"frame": i + 1, "children": [{"symbol": name}]})
        symbols["stable_part_%d" % part] = {
            "frames": len(THEME), "autoplay": False, "actions": {"1": "stop"},
            "layers": [{"name": "look", "keys": keys}]}
    return symbols


# ---------------------------------------------------------------- need buttons

RING_R = 47
GAUGE = [(0.0, "#e6574a"), (0.22, "#e6574a"), (0.5, "#ffd84d"), (0.78, "#78c256"), (1.0, "#78c256")]


def gauge_colour(level):
    for (a, ca), (b, cb) in zip(GAUGE, GAUGE[1:]):
        if level <= b:
            return mix(ca, cb, 0 if b == a else (level - a) / (b - a))
    return GAUGE[-1][1]


def arc_d(r, frac):
    """A clockwise arc from the top through `frac` of the circle, as cubic Beziers."""
    total = 2 * math.pi * frac
    n = max(1, math.ceil(total / (math.pi / 2)))
    step = total / n
    k = 4 / 3 * math.tan(step / 4)
    a = -math.pi / 2
    d = "M%s %s" % (r1(r * math.cos(a)), r1(r * math.sin(a)))
    for _ in range(n):
        b = a + step
        p1 = (r * (math.cos(a) - k * math.sin(a)), r * (math.sin(a) + k * math.cos(a)))
        p2 = (r * (math.cos(b) + k * math.sin(b)), r * (math.sin(b) - k * math.cos(b)))
        d += " C%s %s %s %s %s %s" % (r1(p1[0]), r1(p1[1]), r1(p2[0]), r1(p2[1]), r1(r * math.cos(b)),
                                       r1(r * math.sin(b)))
        a = b
    return d


def need_buttons():
    symbols = {}
    # One gauge arc per level, shared by the five buttons.
    for level in range(1, 101):
        frac = level / 100
        colour = gauge_colour(frac)
        paths = [{"d": arc_d(RING_R, frac), "stroke": colour, "width": 8}]
        if level >= 6:
            paths.append({"d": arc_d(RING_R - 1.5, frac * 0.92), "stroke": "#ffffff60", "width": 2.5})
        symbols["need_gauge_%d" % level] = {"kind": "shape", "paths": paths}
    for n in range(1, 6):
        keys = []
        for f in range(1, 102):
            level = 101 - f
            keys.append({"frame": f, "children": [{"symbol": "need_gauge_%d" % level}] if level else []})
        symbols["hub_need_%d" % n] = {
            "frames": 101, "autoplay": False, "actions": {"1": "stop"},
            "layers": [
                {"name": "track", "children": [{"symbol": "need_gauge_track"}]},
                {"name": "gauge", "keys": keys},
                {"name": "base", "children": [{"symbol": "need_button_base"}]},
                {"name": "icon", "children": [{"symbol": "need_icon_%d" % n}]},
            ]}
    return symbols


# ---------------------------------------------------------------- about panel

CREDITS = [
    "Made with love for horses",
    "Brush, feed and cuddle your horse",
    "Game design: the Brindlemoor team",
    "Drawings: soft shapes, warm colours",
    "Music: our own little band",
    "Stories: read aloud for you",
    "Tested by many happy ponies",
    "Hay supplied by the meadow",
    "Special thanks to every horse fan",
    "Thank you for playing!",
]
ABOUT_FRAMES = 800


def about():
    layers = [
        {"name": "panel", "children": [{"symbol": "about_board"}]},
        # The title bobs gently.
        {"name": "title", "keys": [
            {"frame": 1 + i * 50, "ease": "sineInOut",
             "children": [{"symbol": "about_title", "id": "title", "x": -260, "y": -232 + (6 if i % 2 else 0)}]}
            for i in range(ABOUT_FRAMES // 50)] + [
            {"frame": ABOUT_FRAMES, "children": [{"symbol": "about_title", "id": "title", "x": -260, "y": -232}]}]},
    ]
    # The horse silhouette trots to and fro along the meadow, turning round
    # at each end (the turn is a flip between two still keys, never a tween
    # through a zero width).
    trot = []
    ends = [-230, 230]
    for i in range(ABOUT_FRAMES // 100):
        going = i % 2 == 0
        a, b = (ends[0], ends[1]) if going else (ends[1], ends[0])
        sx = 1 if going else -1
        horse = {"symbol": "about_horse", "id": "horse", "y": 236, "scaleX": sx}
        trot.append({"frame": 1 + i * 100, "ease": "sineInOut", "children": [dict(horse, x=a)]})
        trot.append({"frame": 1 + i * 100 + 92, "children": [dict(horse, x=b)]})
    trot.append({"frame": ABOUT_FRAMES, "children": [{"symbol": "about_horse", "id": "horse", "x": ends[0], "y": 236}]})
    layers.append({"name": "horse", "keys": trot})
    # Credits lines rise through the window between y 120 and -150, fading in and out.
    period = 60
    rise = 190
    for i, line in enumerate(CREDITS):
        start = 2 + i * period
        base = {"symbol": "about_line", "id": "line", "text": line, "x": -280}
        keys = [{"frame": 1, "children": []}]
        keys.append({"frame": start, "children": [dict(base, y=110, alpha=0)], "ease": "linear"})
        keys.append({"frame": start + 25, "children": [dict(base, y=110 - 25 * 270 / rise, alpha=1)],
                     "ease": "linear"})
        keys.append({"frame": start + rise - 25, "children": [dict(base, y=-160 + 25 * 270 / rise, alpha=1)],
                     "ease": "linear"})
        keys.append({"frame": start + rise, "children": [dict(base, y=-160, alpha=0)]})
        keys.append({"frame": start + rise + 1, "children": []})
        for k in keys:
            for c in k["children"]:
                c["y"] = r1(c["y"])
        layers.append({"name": "line_%d" % (i + 1), "keys": keys})
    layers.append({"name": "close", "children": [{"symbol": "panel_close", "name": "close", "x": 318, "y": -238}]})
    return {"about_panel": {
        "frames": ABOUT_FRAMES, "autoplay": False,
        "actions": {"1": "stop", str(ABOUT_FRAMES): {"goto": 2, "play": True}},
        "layers": layers}}


# ---------------------------------------------------------------- main

def main():
    args = cli.parse_args(__doc__)
    out = cli.out_dir(args.out, "art-gen")
    symbols = {}
    symbols.update(need_buttons())
    symbols.update(stable_parts())
    symbols.update(about())
    art = {"_about": "Generated by tools/gen_hub_art.py: need buttons, stable themes, about panel.",
           "_themes": THEMES, "symbols": symbols}
    jsonout.write_json(out / "hub_gen.json", art, sort_keys=True)


if __name__ == "__main__":
    main()
