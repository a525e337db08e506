#!/usr/bin/env python3
"""Generates the puzzle album's art into art-gen/album.json.

- "AlbumScreen" (linkage "Album"): an open album book with the arrows "left"
  and "right", the title ribbon "horse_name" (text "text"), the page dots
  "buline" (one frame per puzzle), the hint sign "zone_text" (frame 1 a
  general hint, frame n the zone where the pieces of puzzle n hide) and
  "puzzles", one frame per puzzle.
- Each frame of "puzzles" holds, in this order: the card, the empty tray with
  a faint ghost of the picture, the nine jigsaw pieces "p_1".."p_9" with the
  new-piece marker "new_ind", the finished picture in a golden frame, and the
  tape strips "scoci" holding the second marker "new_ind". The game finds the
  pieces and the picture by their place (third and fourth child).
- Puzzle n is a portrait of horse n (the coats of the hub horse) in a scene of
  zone n. A piece is a layer: the part of the portrait around its cell, with
  everything outside the jigsaw outline erased.

Piece i sits with its top-left corner at column (i-1) % 3 and row (i-1) // 3
of a 300 x 160 grid, near the marker grid 0/287/603, 0/173/323.

Run as: python3 tools/gen_album_art.py --src assets --out build/<preset>/assets
Standard library only; the output is the same on every run.
"""
import json
import math
import sys
from functools import partial
from pathlib import Path

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from horse_art.coats import COATS  # noqa: E402
from horse_art.geom import band  # noqa: E402
from toollib import cli, jsonout  # noqa: E402
from toollib.colour import darken, lighten  # noqa: E402
from toollib.geom import clip_convex, ellipse_poly, inside, pts, rnd, star_poly  # noqa: E402
from toollib.rng import Rng  # noqa: E402

PUZZLES = 10
W, H = 900, 480                  # the picture
CELL_W, CELL_H = 300, 160
PIC_SCALE = 0.72
PIC_AT = (-W * PIC_SCALE / 2, -H * PIC_SCALE / 2)   # the picture's corner in "puzzles"
CROP = 50                         # room around a cell for the tabs (44) and the outline
OUT = "outline"

# Where the screen's parts rest (the game slides them from these places).
PUZZLES_AT = (500, 441)
NAME_AT = (500, 193.8)
ZONE_AT = (150, 770)
DOTS_AT = (500, 243)

ZONES = ["Royal Plains", "Forest Trail", "Castle Woods", "Rocky Cliffs", "Sliding Rock Falls",
         "Native Village", "Great Island Tropics", "Mount Matatiki", "Fairy Land", "Haunted Forest"]


r = partial(rnd, digits=1, zero=0)
P = partial(pts, digits=1, zero=0)

BOX = [(0, 0), (W, 0), (W, H), (0, H)]


def rect_poly(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def hull(points):
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


# ---------------------------------------------------------------- the portraits
#
# A portrait is a list of items: ("poly", points, fill, stroke, width) or
# ("line", points, stroke, width). Polygons only, so a piece can cut them.

def poly(items, points, fill, stroke="none", width=3):
    clipped = clip_convex(points, BOX)
    if clipped:
        items.append(("poly", clipped, fill, stroke, width))


def line(items, points, stroke=OUT, width=3):
    items.append(("line", points, stroke, width))


def lin(y0, y1, a, b):
    return {"linear": [0, y0, 0, y1], "stops": [[0, a], [1, b]]}


def wave_top(x0, x1, y, amp, waves, phase=0.0, bottom=H + 5):
    pts = [(x0 + (x1 - x0) * i / 48, y + amp * math.sin(phase + waves * 2 * math.pi * i / 48)) for i in range(49)]
    return pts + [(x1, bottom), (x0, bottom)]


def tree(items, x, y, s, leaf, trunk="wood_dark"):
    poly(items, rect_poly(x - 9 * s, y - 60 * s, x + 9 * s, y), trunk, OUT, 2.5)
    for dx, dy, rr in ((0, -95, 42), (-30, -70, 32), (30, -70, 32)):
        poly(items, ellipse_poly(x + dx * s, y + dy * s, rr * s, rr * s, n=28), leaf, OUT, 2.5)


def scene(items, n):
    """The backdrop of zone n."""
    rng = Rng(100 + n)
    if n == 1:  # Royal Plains: a sunny meadow with flowers
        poly(items, BOX, lin(0, H, "sky_top", "sky_bottom"))
        poly(items, ellipse_poly(110, 90, 48, 48), "sun", OUT, 3)
        poly(items, wave_top(0, W, 300, 18, 1.2), "hill")
        poly(items, wave_top(0, W, 370, 10, 2.0, 1.0), lin(340, H, "grass", "grass_dark"), OUT, 3)
        for i in range(9):
            x, y = 30 + i * 48 + rng.uniform(-10, 10), 400 + rng.uniform(0, 60)
            poly(items, ellipse_poly(x, y, 9, 9, n=16), ("pink", "yellow", "white")[i % 3], OUT, 2)
            poly(items, ellipse_poly(x, y, 3.5, 3.5, n=10), "orange")
    elif n == 2:  # Forest Trail
        poly(items, BOX, lin(0, H, "sky", "mint"))
        poly(items, wave_top(0, W, 330, 14, 1.5), lin(300, H, "grass", "grass_dark"), OUT, 3)
        poly(items, [(60, H), (170, 340), (230, 340), (300, H)], "wood_light")
        for x, s in ((40, 1.1), (150, 0.8), (300, 1.0), (800, 1.2)):
            tree(items, x, 360, s, "green")
    elif n == 3:  # Castle Woods: a castle on the hill
        poly(items, BOX, lin(0, H, "sky_top", "lilac"))
        poly(items, wave_top(0, W, 320, 22, 1.0), "hill", OUT, 3)
        cx = 150
        poly(items, rect_poly(cx - 80, 170, cx + 80, 330), "stone", OUT, 3)
        for dx in (-80, 50):
            poly(items, rect_poly(cx + dx, 120, cx + dx + 30, 330), "stone_dark", OUT, 3)
            poly(items, [(cx + dx - 6, 122), (cx + dx + 15, 80), (cx + dx + 36, 122)], "rose", OUT, 3)
        poly(items, rect_poly(cx - 20, 270, cx + 20, 330), "wood_dark", OUT, 2.5)
        poly(items, wave_top(0, W, 390, 10, 2.5), lin(380, H, "grass", "grass_dark"), OUT, 3)
        tree(items, 320, 410, 0.9, "grass_dark")
    elif n == 4:  # Rocky Cliffs
        poly(items, BOX, lin(0, H, "sky", "sky_bottom"))
        poly(items, [(-5, 130), (90, 90), (180, 150), (260, 120), (330, 210), (330, H), (-5, H)], "stone", OUT, 3)
        poly(items, [(-5, 230), (80, 200), (200, 260), (290, 240), (330, 300), (330, H), (-5, H)],
             "stone_dark", OUT, 3)
        poly(items, wave_top(0, W, 400, 8, 1.8), lin(390, H, "grass_light", "grass"), OUT, 3)
    elif n == 5:  # Sliding Rock Falls: a waterfall into a pool
        poly(items, BOX, lin(0, H, "sky_top", "sky_bottom"))
        poly(items, [(-5, 60), (260, 40), (300, H), (-5, H)], "stone_dark", OUT, 3)
        poly(items, [(120, 50), (210, 45), (230, 400), (110, 400)], lin(40, 400, "white", "water"), OUT, 3)
        for i in range(5):
            line(items, [(135 + i * 18, 80), (140 + i * 18, 380)], "white", 3)
        poly(items, ellipse_poly(180, 420, 170, 40), "water", OUT, 3)
        poly(items, wave_top(330, W, 380, 8, 2.0), "grass", OUT, 3)
    elif n == 6:  # Native Village at sunset: tents
        poly(items, BOX, lin(0, H, "orange", "sun_glow"))
        poly(items, ellipse_poly(200, 230, 70, 70), "sun", "none")
        poly(items, wave_top(0, W, 350, 8, 1.0), lin(340, H, "hay", "hay_dark"), OUT, 3)
        for x, s in ((90, 1.0), (230, 0.8)):
            poly(items, [(x, 240 - 40 * s), (x + 70 * s, 360), (x - 70 * s, 360)], "cream", OUT, 3)
            poly(items, [(x, 300), (x + 18 * s, 360), (x - 18 * s, 360)], "wood_dark", OUT, 2.5)
            poly(items, band([(x - 52 * s, 320), (x + 52 * s, 320)], 10), "red")
    elif n == 7:  # Great Island Tropics: sea, sand and a palm
        poly(items, BOX, lin(0, H, "sky_top", "sky_bottom"))
        poly(items, rect_poly(0, 250, W, 340), lin(250, 340, "blue", "water"), OUT, 3)
        poly(items, wave_top(0, W, 340, 10, 2.2), lin(330, H, "hay_light", "straw"), OUT, 3)
        trunk = [(120 + 30 * math.sin(t / 10), 400 - t * 26) for t in range(11)]
        poly(items, band(trunk, 22), "wood", OUT, 3)
        tx, ty = trunk[-1]
        for a in (-160, -120, -60, -20, 20):
            tip = (tx + 110 * math.cos(math.radians(a)), ty + 70 * math.sin(math.radians(a)) + 40)
            mid = ((tx + tip[0]) / 2, min(ty, tip[1]) - 25)
            poly(items, band([(tx, ty), mid, tip], 30), "green", OUT, 2.5)
    elif n == 8:  # Mount Matatiki: snowy peaks
        poly(items, BOX, lin(0, H, "sky_top", "white"))
        for x0, peak, x1, col in ((-60, (120, 60), 320, "stone_dark"), (150, (330, 120), 520, "stone")):
            poly(items, [(x0, 360), peak, (x1, 360)], col, OUT, 3)
            px, py = peak
            poly(items, [(px - 48, py + 55), (px, py), (px + 48, py + 55), (px + 20, py + 45), (px, py + 62),
                         (px - 22, py + 45)], "white", OUT, 2.5)
        poly(items, wave_top(0, W, 360, 10, 1.5), lin(350, H, "grass", "grass_dark"), OUT, 3)
    elif n == 9:  # Fairy Land: pink sky, sparkles and mushrooms
        poly(items, BOX, lin(0, H, "lilac", "pink_light"))
        for i in range(12):
            x, y = rng.uniform(20, W - 20), rng.uniform(20, 260)
            poly(items, star_poly(x, y, 12, 5, 4), "white")
        poly(items, wave_top(0, W, 360, 14, 1.4), lin(340, H, "mint", "green"), OUT, 3)
        for x, s in ((90, 1.0), (220, 0.7)):
            poly(items, rect_poly(x - 14 * s, 330, x + 14 * s, 380), "cream", OUT, 2.5)
            cap = [(x + 60 * s * math.cos(a / 12 * math.pi), 335 - 50 * s * math.sin(a / 12 * math.pi))
                   for a in range(13)]
            poly(items, cap, "rose", OUT, 3)
            poly(items, ellipse_poly(x - 20 * s, 310, 8 * s, 6 * s, n=12), "white")
    else:  # Haunted Forest: dusk, a moon and bare trees
        poly(items, BOX, lin(0, H, "night_top", "purple"))
        poly(items, ellipse_poly(160, 100, 50, 50), "sun_glow", OUT, 3)
        poly(items, ellipse_poly(180, 88, 44, 44), "night_top")
        for x in (60, 270):
            poly(items, band([(x, 420), (x + 5, 250), (x - 10, 150)], 24), "coat_black", OUT, 3)
            poly(items, band([(x + 3, 280), (x + 50, 230), (x + 70, 240)], 10), "coat_black", OUT, 2.5)
            poly(items, band([(x - 3, 220), (x - 45, 180)], 9), "coat_black", OUT, 2.5)
        poly(items, wave_top(0, W, 400, 10, 1.8), lin(390, H, "grass_dark", "coat_black"), OUT, 3)


# Hair colours of the ten horses: (mane, tip).
MANES = ["#9a918a", "#2e211d", "#8a3f1c", "#fdf3e0", "#3b2518", "#f1d9a0", "#2e2726", "#b58be8", "#3f2c20",
         "#e9f8ff"]
MANE_TIPS = ["#c9c2bb", "#4d342b", "#b8693a", "#ffffff", "#5b3a29", "#fff2c6", "#f8f6f2", "#f7a6c3",
             "#74502f", "#58aae6"]

# The horse's parts (convex), facing right, the neck rising from the bottom.
NECK = [(250, H + 4), (390, 170), (520, 140), (610, H + 4)]
JAW = ellipse_poly(545, 250, 95, 85)
HEAD = hull([(470, 140), (520, 95), (590, 100), (740, 250), (770, 305), (752, 356), (690, 372), (600, 335)])
MUZZLE = ellipse_poly(718, 330, 60, 47)
PARTS = [NECK, JAW, HEAD, MUZZLE]
CREST = [(520, 104), (470, 130), (400, 165), (340, 260), (290, 370), (262, H + 4)]


def markings(coat, n):
    """Polygons of the coat's markings, each with its colour, before clipping."""
    kind = coat["kind"]
    rng = Rng(7 * n + 3)
    out = []
    face = [(575, 112), (640, 170), (700, 240), (738, 300)]
    if kind == "flecks":
        for _ in range(70):
            x, y = rng.uniform(280, 760), rng.uniform(100, H)
            if any(inside(p, x, y) for p in PARTS):
                out.append((ellipse_poly(x, y, 3.2, 2.4, rng.uniform(0, 180), n=8), coat["mark"]))
    elif kind == "sabino":
        out.append((band(face, 34), coat["white"]))
        out.append((ellipse_poly(560, 470, 120, 60), coat["white"]))
        out.append((MUZZLE, coat["white"]))
    elif kind == "overo":
        out.append((ellipse_poly(420, 360, 80, 70, 20), coat["white"]))
        out.append((ellipse_poly(540, 470, 60, 40), coat["white"]))
        out.append((band(face, 28), coat["white"]))
    elif kind == "chocolate":
        for _ in range(16):
            x, y = rng.uniform(300, 600), rng.uniform(200, H)
            out.append((ellipse_poly(x, y, 14, 11, n=14), lighten(coat["base"], 0.22)))
    elif kind == "stripes":
        for i in range(7):
            y0 = 190 + i * 48
            out.append((band([(250, y0 + 60), (420, y0 - 10), (640, y0 + 30)], 20), coat["mark"]))
        for i in range(3):
            x0 = 560 + i * 45
            out.append((band([(x0, 100), (x0 + 25, 200), (x0 + 10, 300)], 14), coat["mark"]))
    elif kind == "sparkles":
        for _ in range(14):
            x, y = rng.uniform(320, 720), rng.uniform(150, H - 10)
            if any(inside(p, x, y) for p in PARTS):
                out.append((star_poly(x, y, 10, 4, 4), "white"))
    elif kind == "dun":
        out.append((band(CREST[1:], 18), coat["mark"]))
    elif kind == "waves":
        for i in range(5):
            y0 = 230 + i * 55
            pts = [(260 + j * 25, y0 + 10 * math.sin(j * 1.2)) for j in range(16)]
            out.append((band(pts, 9), coat["mark"]))
    return out


def portrait(n):
    coat = COATS[n - 1]
    base, light = coat["base"], coat["light"]
    fill = {"radial": [560, 200, 0, 330], "stops": [[0, light], [1, base]]}
    if coat["kind"] == "sparkles":
        fill = lin(100, H, light, coat["second"])
    items = []
    scene(items, n)
    mane, tip = MANES[n - 1], MANE_TIPS[n - 1]
    ear_col = coat.get("legs", base) if coat["kind"] == "bay" else base
    # the far ear, behind the head
    poly(items, [(505, 124), (492, 40), (540, 108)], darken(ear_col, 0.15), OUT, 3)
    # outline pass, then the fills over it: one outline round the whole horse
    for part in PARTS:
        poly(items, part, base, OUT, 7)
    for part in PARTS[:3]:
        poly(items, part, fill)
    poly(items, MUZZLE, {"radial": [700, 315, 0, 70], "stops": [[0, lighten(coat["muzzle"], 0.25)],
                                                                [1, coat["muzzle"]]]})
    for shape, colour in markings(coat, n):
        for part in PARTS:
            clipped = clip_convex(shape, part)
            if clipped:
                poly(items, clipped, colour)
    # the mane falls to the left of the crest, a row of locks
    for i in range(len(CREST) - 1):
        (x0, y0), (x1, y1) = CREST[i], CREST[i + 1]
        dx, dy = x1 - x0, y1 - y0
        d = math.hypot(dx, dy)
        nx, ny = dy / d, -dx / d   # left of the crest's direction: away from the neck
        mid = ((x0 + x1) / 2 + nx * 62, (y0 + y1) / 2 + ny * 62)
        lock = [(x0 - nx * 14, y0 - ny * 14), (x0 + nx * 30, y0 + ny * 30), mid,
                (x1 + nx * 20, y1 + ny * 20), (x1 - nx * 14, y1 - ny * 14)]
        poly(items, lock, {"linear": [x0, y0, mid[0], mid[1]], "stops": [[0, mane], [1, tip]]}, OUT, 3)
    # forelock over the brow
    poly(items, [(520, 96), (565, 92), (600, 150), (575, 140), (560, 165), (540, 130)], mane, OUT, 3)
    # the near ear
    poly(items, [(548, 118), (555, 28), (595, 104)], ear_col, OUT, 3)
    poly(items, [(556, 106), (559, 52), (582, 100)], coat["muzzle"] if coat["kind"] != "stripes" else "pink")
    # eye, nostril, mouth
    poly(items, ellipse_poly(612, 190, 19, 15, -10, n=24), "coat_black", OUT, 2.5)
    poly(items, ellipse_poly(618, 184, 6, 6, n=12), "white")
    line(items, [(596, 176), (588, 166)], OUT, 2.5)
    line(items, [(606, 172), (602, 160)], OUT, 2.5)
    poly(items, ellipse_poly(748, 318, 8, 13, 25, n=16), darken(coat["muzzle"], 0.45))
    line(items, [(692, 362), (722, 370), (748, 358)], OUT, 3)
    # blush
    poly(items, ellipse_poly(655, 270, 22, 12, n=16), "pink@0.45")
    return items


def shape_of(items, crop=None, alpha_lines=1.0):
    """The items as a shape; with `crop` (x0, y0, x1, y1) only what lies in it."""
    paths = []
    for item in items:
        if item[0] == "poly":
            _, pts, fill, stroke, width = item
            if crop:
                pts = clip_convex(pts, rect_poly(*crop))
                if not pts:
                    continue
            path = {"polygon": P(pts), "fill": fill}
            if stroke != "none":
                path["stroke"], path["width"] = stroke, width
            else:
                path["stroke"] = "none"
            paths.append(path)
        else:
            _, pts, stroke, width = item
            if crop:
                xs, ys = [p[0] for p in pts], [p[1] for p in pts]
                if max(xs) < crop[0] or min(xs) > crop[2] or max(ys) < crop[1] or min(ys) > crop[3]:
                    continue
            paths.append({"polyline": P(pts), "stroke": stroke, "width": width})
    return {"kind": "shape", "paths": paths}


# ---------------------------------------------------------------- jigsaw cuts

# Between rows (2 x 3): 1 = the tab points down. Between columns (3 x 2): 1 = right.
H_TABS = [[1, -1, 1], [-1, 1, -1]]
V_TABS = [[-1, 1], [1, -1], [-1, 1]]


def edge(ax, ay, bx, by, k):
    """Path commands from A to B (A already drawn) with a tab: k 1 out, -1 in, 0 straight."""
    if k == 0:
        return ["L%s %s" % (r(bx), r(by))]
    length = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / length, (by - ay) / length
    nx, ny = uy, -ux          # outward for a clockwise outline (y down)
    m = length / 2

    def at(u, v):
        return "%s %s" % (r(ax + ux * u + nx * v * k), r(ay + uy * u + ny * v * k))

    return ["L" + at(m - 14, 0),
            "C" + " ".join((at(m - 12, 8), at(m - 26, 18), at(m - 24, 30))),
            "C" + " ".join((at(m - 22, 44), at(m + 22, 44), at(m + 24, 30))),
            "C" + " ".join((at(m + 26, 18), at(m + 12, 8), at(m + 14, 0))),
            "L%s %s" % (r(bx), r(by))]


def piece_outline(i):
    """The jigsaw outline of piece i (1..9) in the piece's own space (cell corner at 0, 0)."""
    row, col = (i - 1) // 3, (i - 1) % 3
    top = -H_TABS[row - 1][col] if row > 0 else 0
    bottom = H_TABS[row][col] if row < 2 else 0
    left = -V_TABS[row][col - 1] if col > 0 else 0
    right = V_TABS[row][col] if col < 2 else 0
    d = ["M0 0"]
    d += edge(0, 0, CELL_W, 0, top)
    d += edge(CELL_W, 0, CELL_W, CELL_H, right)
    d += edge(CELL_W, CELL_H, 0, CELL_H, bottom)
    d += edge(0, CELL_H, 0, 0, left)
    return " ".join(d) + " Z"


# ---------------------------------------------------------------- symbols

def text_sym(text, size, width, height, color="white", outline=OUT, multiline=False, align="centre"):
    s = {"kind": "text", "text": text, "size": size, "width": width, "height": height, "color": color,
         "align": align}
    if outline:
        s["outline"], s["outlineWidth"] = outline, 5
    if multiline:
        s["multiline"] = True
    return s


def build():
    sy = {}
    sy["alb_book"] = {"kind": "shape", "stroke": OUT, "width": 4, "paths": [
        {"rect": [18, 128, 970, 578], "radius": 34, "fill": "shadow", "stroke": "none"},
        {"rect": [10, 116, 970, 578], "radius": 34,
         "fill": lin(116, 694, "rose", darken("#e66a93", 0.25))},
        {"rect": [34, 136, 460, 540], "radius": [22, 6, 6, 22], "fill": lin(136, 676, "cream", "#f3e4c8")},
        {"rect": [506, 136, 460, 540], "radius": [6, 22, 22, 6], "fill": lin(136, 676, "cream", "#f3e4c8")},
        {"rect": [478, 136, 56, 540], "fill": {"linear": [478, 0, 534, 0], "stops": [
            [0, "#f3e4c8"], [0.5, "#d9c39c"], [1, "#f3e4c8"]]}, "stroke": "none"},
        {"polyline": [[506, 140], [506, 672]], "stroke": "outline@0.35", "width": 2},
        {"rect": [60, 160, 410, 490], "radius": 16, "stroke": "hay_dark@0.6", "width": 2},
        {"rect": [530, 160, 410, 490], "radius": 16, "stroke": "hay_dark@0.6", "width": 2},
    ]}
    # arrows
    for name, flip in (("alb_arrow_left", -1), ("alb_arrow_right", 1)):
        arrow = [(-18 * flip, -22), (22 * flip, 0), (-18 * flip, 22)]
        sy[name + "_art"] = {"kind": "shape", "stroke": OUT, "width": 4, "paths": [
            {"circle": [3, 5, 44], "fill": "shadow", "stroke": "none"},
            {"circle": [0, 0, 44], "fill": {"radial": [-12, -14, 0, 50], "stops": [[0, "button_light"],
                                                                                   [1, "button_dark"]]}},
            {"polygon": P(arrow), "fill": "white", "width": 4},
            {"ellipse": [-14, -22, 14, 7], "fill": "highlight", "stroke": "none"},
        ]}
        sy[name] = {"autoplay": False, "children": [{"symbol": name + "_art"}]}
    # title ribbon
    sy["alb_ribbon"] = {"kind": "shape", "stroke": OUT, "width": 4, "paths": [
        {"polygon": [[-330, -18], [-270, -18], [-270, 34], [-330, 34], [-306, 8]], "fill": darken("#a57ad4", 0.2)},
        {"polygon": [[330, -18], [270, -18], [270, 34], [330, 34], [306, 8]], "fill": darken("#a57ad4", 0.2)},
        {"rect": [-280, -32, 560, 60], "radius": 14, "fill": lin(-32, 28, "lilac", "purple")},
        {"rect": [-266, -26, 532, 14], "radius": 7, "fill": "highlight", "stroke": "none"},
    ]}
    sy["alb_name_text"] = text_sym("Flea Bitten", 40, 540, 56)
    sy["alb_horse_name"] = {"autoplay": False, "children": [
        {"symbol": "alb_ribbon"}, {"symbol": "alb_name_text", "name": "text", "x": -270, "y": -30}]}
    # page dots
    sy["alb_dot"] = {"kind": "shape", "paths": [{"circle": [0, 0, 8], "fill": "stone", "stroke": OUT, "width": 2.5}]}
    sy["alb_dot_on"] = {"kind": "shape", "paths": [
        {"circle": [0, 0, 12], "fill": "yellow", "stroke": OUT, "width": 3},
        {"circle": [-3, -4, 4], "fill": "highlight", "stroke": "none"}]}
    dot_keys = []
    for p in range(1, PUZZLES + 1):
        kids = [{"symbol": "alb_dot_on" if q == p else "alb_dot", "id": "d%d_%d" % (p, q),
                 "x": (q - 5.5) * 30, "y": 0} for q in range(1, PUZZLES + 1)]
        dot_keys.append({"frame": p, "children": kids})
    sy["alb_buline"] = {"frames": PUZZLES, "autoplay": False, "layers": [{"name": "dots", "keys": dot_keys}]}
    # zone hints, on a sign that ends short of the hub's first need button
    sy["alb_sign"] = {"kind": "shape", "stroke": OUT, "width": 4, "paths": [
        {"rect": [-10, 8, 20, 40], "fill": "wood_dark"},
        {"rect": [-146, -44, 292, 62], "radius": 14, "fill": lin(-44, 18, "wood_light", "wood")},
        {"polyline": [[-132, -14], [132, -14]], "stroke": "wood_dark@0.5", "width": 2},
    ]}
    zone_keys = []
    for p in range(1, PUZZLES + 1):
        hint = ("Find puzzle pieces in the adventure!" if p == 1 else
                "Find the pieces in %s!" % ZONES[p - 1])
        sy["alb_zone_%d" % p] = text_sym(hint, 20, 276, 56, multiline=True)
        zone_keys.append({"frame": p, "children": [
            {"symbol": "alb_zone_%d" % p, "id": "z%d" % p, "x": -138, "y": -42}]})
    sy["alb_zone_text"] = {"frames": PUZZLES, "autoplay": False, "layers": [
        {"name": "sign", "children": [{"symbol": "alb_sign"}]}, {"name": "text", "keys": zone_keys}]}
    # markers
    sy["alb_new_art"] = {"kind": "shape", "paths": [
        {"polygon": P(star_poly(150, 80, 58, 40, 12)), "fill": "shadow", "stroke": "none"},
        {"polygon": P(star_poly(148, 76, 58, 40, 12)), "fill": lin(20, 130, "yellow", "orange"),
         "stroke": OUT, "width": 4}]}
    sy["alb_new_label"] = text_sym("NEW!", 34, 140, 44, color="red", outline="white")
    sy["alb_new_ind"] = {"autoplay": False, "frames": 30, "layers": [
        {"name": "star", "keys": [
            {"frame": 1, "ease": "sineInOut", "children": [{"symbol": "alb_new_art", "id": "s", "x": 148, "y": 76}]},
            {"frame": 15, "ease": "sineInOut",
             "children": [{"symbol": "alb_new_art", "id": "s", "x": 148, "y": 76, "scale": 1.12}]},
            {"frame": 30, "children": [{"symbol": "alb_new_art", "id": "s", "x": 148, "y": 76}]}]},
        {"name": "label", "children": [{"symbol": "alb_new_label", "x": 78, "y": 56}]}]}
    # the marker art is centred on the point (148, 76); the nested instance puts it back under the origin
    sy["alb_new_art"]["paths"] = [dict(pth, polygon=P([(x - 148, y - 76) for x, y in pth["polygon"]]))
                                  for pth in sy["alb_new_art"]["paths"]]
    sy["alb_new_ind"]["autoplay"] = True
    sy["alb_new_horse_label"] = text_sym("NEW HORSE!", 30, 220, 44, color="red", outline="white")
    sy["alb_new_horse"] = {"frames": 30, "layers": [
        {"name": "star", "keys": [
            {"frame": 1, "ease": "sineInOut", "children": [{"symbol": "alb_new_art", "id": "s", "scale": 1.5}]},
            {"frame": 15, "ease": "sineInOut", "children": [{"symbol": "alb_new_art", "id": "s", "scale": 1.7}]},
            {"frame": 30, "children": [{"symbol": "alb_new_art", "id": "s", "scale": 1.5}]}]},
        {"name": "label", "children": [{"symbol": "alb_new_horse_label", "x": -110, "y": -22, "rotation": -8}]}]}
    # tape strips at the card's corners
    sy["alb_tape"] = {"kind": "shape", "paths": [
        {"rect": [-50, -16, 100, 32], "radius": 3, "fill": "#fff6e1b0", "stroke": "outline@0.3", "width": 2}]}
    hw, hh = W * PIC_SCALE / 2, H * PIC_SCALE / 2
    sy["alb_scoci"] = {"autoplay": False, "children": [
        {"symbol": "alb_tape", "x": -hw + 10, "y": -hh + 6, "rotation": -35},
        {"symbol": "alb_tape", "x": hw - 10, "y": -hh + 6, "rotation": 35},
        {"symbol": "alb_tape", "x": -hw + 10, "y": hh - 6, "rotation": 35},
        {"symbol": "alb_tape", "x": hw - 10, "y": hh - 6, "rotation": -35},
        {"symbol": "alb_new_horse", "name": "new_ind", "x": hw - 60, "y": -hh + 10, "visible": False}]}
    # the card and the tray (in picture space)
    sy["alb_card"] = {"kind": "shape", "paths": [
        {"rect": [-22, -14, W + 44, H + 44], "radius": 18, "fill": "shadow", "stroke": "none"},
        {"rect": [-26, -26, W + 52, H + 52], "radius": 18, "fill": "white", "stroke": OUT, "width": 5}]}
    slots = [{"rect": [0, 0, W, H], "fill": "#efe3cc", "stroke": OUT, "width": 3}]
    tray = {"kind": "shape", "paths": slots}
    sy["alb_tray"] = tray
    cut_paths = []
    for i in range(1, 10):
        row, col = (i - 1) // 3, (i - 1) % 3
        cut_paths.append({"d": offset_d(piece_outline(i), col * CELL_W, row * CELL_H),
                          "stroke": "stone_dark@0.55", "width": 2.5})
    sy["alb_tray_cuts"] = {"kind": "shape", "paths": cut_paths}
    sy["alb_frame"] = {"kind": "shape", "paths": [
        {"d": "M-14 -14 H%d V%d H-14 Z M0 0 V%d H%d V0 Z" % (W + 14, H + 14, H, W), "evenOdd": True,
         "fill": lin(-14, H + 14, "sun_glow", "hay_dark"), "stroke": OUT, "width": 4}]}
    for i in range(1, 10):
        sy["alb_cut_%d" % i] = {"kind": "shape", "paths": [{"d": piece_outline(i), "stroke": OUT, "width": 3}]}
    frames = []
    for n in range(1, PUZZLES + 1):
        items = portrait(n)
        sy["alb_pic_%d" % n] = shape_of(items)
        pieces = []
        for i in range(1, 10):
            row, col = (i - 1) // 3, (i - 1) % 3
            x0, y0 = col * CELL_W, row * CELL_H
            crop = (x0 - CROP, y0 - CROP, x0 + CELL_W + CROP, y0 + CELL_H + CROP)
            part = shape_of(items, crop)
            part["paths"] = [dict(p, **{k: P([(x - x0, y - y0) for x, y in p[k]])})
                             for p in part["paths"] for k in (("polygon",) if "polygon" in p else ("polyline",))]
            for p in part["paths"]:  # gradients move with the cut
                for key in ("fill",):
                    g = p.get(key)
                    if isinstance(g, dict):
                        g = json.loads(json.dumps(g))
                        if "linear" in g:
                            a = g["linear"]
                            g["linear"] = [r(a[0] - x0), r(a[1] - y0), r(a[2] - x0), r(a[3] - y0)]
                        else:
                            a = g["radial"]
                            g["radial"] = [r(a[0] - x0), r(a[1] - y0), a[2], a[3]]
                        p[key] = g
            sy["alb_part_%d_%d" % (n, i)] = part
            m = CROP + 12  # past the cut's outlines along the crop's edges
            mask = "M%s %s H%s V%s H%s Z " % (-m, -m, CELL_W + m, CELL_H + m, -m) + \
                piece_outline(i)
            sy.setdefault("alb_mask_%d" % i, {"kind": "shape", "paths": [
                {"d": mask, "evenOdd": True, "fill": "#000000"}]})
            sy["alb_piece_%d_%d" % (n, i)] = {"autoplay": False, "children": [
                {"symbol": "alb_part_%d_%d" % (n, i)},
                {"symbol": "alb_mask_%d" % i, "blend": "erase"},
                {"symbol": "alb_cut_%d" % i}]}
            pieces.append({"symbol": "alb_piece_%d_%d" % (n, i), "name": "p_%d" % i, "x": x0, "y": y0,
                           "blend": "layer"})
        pieces.append({"symbol": "alb_new_ind", "name": "new_ind", "visible": False})
        sy["alb_pieces_%d" % n] = {"autoplay": False, "children": pieces}
        sy["alb_ghost_%d" % n] = {"autoplay": False, "children": [
            {"symbol": "alb_tray"},
            {"symbol": "alb_pic_%d" % n, "alpha": 0.16},
            {"symbol": "alb_tray_cuts"}]}
        sy["alb_picture_%d" % n] = {"autoplay": False, "children": [
            {"symbol": "alb_pic_%d" % n}, {"symbol": "alb_frame"}]}
        place = {"x": r(PIC_AT[0]), "y": r(PIC_AT[1]), "scale": PIC_SCALE}
        frames.append({"frame": n, "children": [
            dict({"symbol": "alb_card", "id": "card_%d" % n}, **place),
            dict({"symbol": "alb_ghost_%d" % n, "name": "board", "id": "board_%d" % n}, **place),
            dict({"symbol": "alb_pieces_%d" % n, "name": "pieces", "id": "pieces_%d" % n}, **place),
            dict({"symbol": "alb_picture_%d" % n, "name": "picture", "id": "picture_%d" % n}, **place),
            {"symbol": "alb_scoci", "name": "scoci", "id": "scoci_%d" % n}]})
    sy["alb_puzzles"] = {"frames": PUZZLES, "autoplay": False, "layers": [{"name": "pages", "keys": frames}]}
    sy["AlbumScreen"] = {"linkage": "Album", "autoplay": False, "children": [
        {"symbol": "alb_book"},
        {"symbol": "alb_buline", "name": "buline", "x": DOTS_AT[0], "y": DOTS_AT[1]},
        {"symbol": "alb_puzzles", "name": "puzzles", "x": PUZZLES_AT[0], "y": PUZZLES_AT[1]},
        {"symbol": "alb_horse_name", "name": "horse_name", "x": NAME_AT[0], "y": NAME_AT[1]},
        {"symbol": "alb_zone_text", "name": "zone_text", "x": ZONE_AT[0], "y": ZONE_AT[1]},
        {"symbol": "alb_arrow_left", "name": "left", "x": 66, "y": PUZZLES_AT[1]},
        {"symbol": "alb_arrow_right", "name": "right", "x": 934, "y": PUZZLES_AT[1]}]}
    return {"_about": "Generated by tools/gen_album_art.py; do not edit.", "symbols": sy}


def offset_d(d, dx, dy):
    """An outline of piece_outline() moved by (dx, dy): every coordinate pair shifts."""
    out = []
    for tok in d.split(" "):
        cmd = ""
        if tok and tok[0].isalpha():
            cmd, tok = tok[0], tok[1:]
        out.append((cmd, tok))
    res, even = [], True
    for cmd, tok in out:
        if tok == "":
            res.append(cmd)
            continue
        v = float(tok) + (dx if even else dy)
        even = not even
        res.append(cmd + str(r(v)))
    return " ".join(res)


def check(art):
    sy = art["symbols"]
    screen = sy["AlbumScreen"]
    names = {c.get("name") for c in screen["children"]}
    for need in ("puzzles", "horse_name", "buline", "zone_text", "left", "right"):
        assert need in names, need
    pz = sy["alb_puzzles"]
    assert pz["frames"] == PUZZLES
    for key in pz["layers"][0]["keys"]:
        kids = key["children"]
        assert len(kids) == 5 and kids[4]["name"] == "scoci"
        pieces = sy[kids[2]["symbol"]]["children"]
        assert [c["name"] for c in pieces] == ["p_%d" % i for i in range(1, 10)] + ["new_ind"]
    assert sy["alb_buline"]["frames"] == PUZZLES and sy["alb_zone_text"]["frames"] == PUZZLES


def main():
    args = cli.parse_args(__doc__)
    art = build()
    check(art)
    out = cli.out_dir(args.out, "art-gen")
    jsonout.write_json(out / "album.json", art, sort_keys=True, newline=False)


if __name__ == "__main__":
    main()
