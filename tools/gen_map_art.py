#!/usr/bin/env python3
"""Generates the adventure map's art: the screen clip "MapScreen" (linkage
"Map") with its picture of the twelve zones, the road through them, the 98
level markers, the story and event markers and the zoom anchors, the level
panel, the needs panel and the rate prompt.

The picture is MAP_W x MAP_H (at half size it still covers the 1426 x 800
view). The road is a smooth curve through WAYPOINTS; the level markers sit
on it at equal steps, so each zone's stretch of ground follows from the
levels it holds (the zone table below mirrors the game's). The picture is
cut into one shape per zone stretch and one per row of road, so the
renderer rasterises pieces and not one huge surface.

Run as: python3 tools/gen_map_art.py --src assets --out build/<preset>/assets
Writes art-gen/map.json under --out, deterministically. Standard library only.
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from toollib import art, cli, jsonout  # noqa: E402
from toollib.rng import Rng  # noqa: E402
from toollib.art import shape  # noqa: E402

MAP_W, MAP_H = 4000, 1600
LEVELS = 98
OUT = "outline"

# The road: left to right along the bottom, back along the middle, and on
# along the top (map coordinates).
WAYPOINTS = [(720, 1400), (1100, 1340), (1500, 1420), (1900, 1330), (2300, 1410), (2700, 1330),
             (3100, 1410), (3480, 1350), (3760, 1250), (3800, 1080), (3650, 950), (3300, 900),
             (2900, 960), (2500, 880), (2100, 950), (1700, 870), (1300, 950), (900, 880),
             (520, 900), (270, 790), (260, 600), (450, 450), (800, 400), (1200, 470), (1600, 380),
             (2000, 450), (2400, 370), (2800, 440), (3200, 360), (3440, 430), (3640, 420)]
# Band of each row of road (y ranges), bottom row first.
BANDS = [(1130, MAP_H), (640, 1130), (0, 640)]

# Level -> zone, as the game's zone table gives it (98 is in zone 12).
ZONE_PAIRS = [(12, 1), (22, 2), (31, 3), (36, 4), (38, 5), (41, 4), (51, 6), (57, 8), (64, 9), (69, 8),
              (82, 10), (89, 11), (98, 12)]


def zone_of(level):
    for first_after, zone in ZONE_PAIRS:
        if first_after > level:
            return zone
    return 12


# Looks of each zone: ground gradient (top, bottom) and its name for the notes.
ZONES = {
    1: ("Royal Plains", "#b9e67f", "#7fc44e"),
    2: ("Forest Trail", "#8fcf5c", "#4f9a3a"),
    3: ("Castle Woods", "#a4d66a", "#5f9e45"),
    4: ("Rocky Cliffs", "#e4c894", "#c29a66"),
    5: ("Sliding Rock Falls", "#b4dcc0", "#7fb59a"),
    6: ("Native Village", "#f2d78a", "#d9a95a"),
    7: ("Great Island Tropics", "#fbe6a8", "#f0cf7e"),
    8: ("Mount Matatiki", "#d6e4d2", "#9fb8a0"),
    9: ("Fairy Land", "#fbd3ec", "#e0a6d8"),
    10: ("Haunted Forest", "#8d7fb8", "#5e528e"),
    11: ("Cursed Realm", "#b0708f", "#7a4468"),
    12: ("", "#fff2c9", "#f5d38a"),
}

PALETTE = {
    "road": "#f3dfb0",
    "road_edge": "#d9b983",
    "road_light": "#fdf3dc",
    "sea": "#5fc0e8",
    "sea_light": "#a9e3f7",
    "sand": "#fbe3a1",
    "pine": "#3f8a4a",
    "pine_dark": "#2f6c3b",
    "leaf": "#5aa845",
    "leaf_light": "#86c95a",
    "trunk": "#8f5a32",
    "rock": "#b8a999",
    "rock_dark": "#8f8173",
    "snow": "#f7fbff",
    "mountain": "#9fb0c2",
    "mountain_dark": "#7a8ca3",
    "hut": "#d9a066",
    "thatch": "#e8c060",
    "ghost": "#f4f0ff",
    "spooky_tree": "#4a3b63",
    "crystal": "#c77dff",
    "crystal_light": "#ecc9ff",
    "cloud": "#ffffff",
    "gold": "#ffcc33",
    "marker_current": "#ff9f2e",
    "marker_done": "#5bbf4a",
    "marker_locked": "#b9b0a8",
    "star_empty": "#e9dfd2",
    "star_gold": "#ffd23f",
    "star_hard": "#ff6fa8",
    "panel_paper": "#fffaf0",
    "dim": "#1d0f0a99",
}


# ------------------------------------------------------------ helpers

def r1(v):
    v = round(v, 1)
    return int(v) if v == int(v) else v


def inst(symbol, x=0, y=0, **kw):
    """An instance with every number rounded to a tenth."""
    return art.inst(symbol, x=x, y=y, number=r1, **{k: r1(v) if isinstance(v, float) else v for k, v in kw.items()})


def pts_d(points, closed=True):
    d = "M %s %s" % (r1(points[0][0]), r1(points[0][1]))
    for x, y in points[1:]:
        d += " L %s %s" % (r1(x), r1(y))
    return d + (" Z" if closed else "")


def vgrad(y0, y1, top, bottom):
    return {"linear": [0, y0, 0, y1], "stops": [[0, top], [1, bottom]]}


def text(txt, size, width, height, colour="white", outline=OUT, ow=4, align="centre", multiline=False):
    t = {"kind": "text", "text": txt, "size": size, "color": colour, "width": width, "height": height,
         "align": align}
    if outline:
        t["outline"] = outline
        t["outlineWidth"] = ow
    if multiline:
        t["multiline"] = True
    return t


def star_points(cx, cy, r, r2, n=5, rot=-90):
    out = []
    for i in range(n * 2):
        a = math.radians(rot + i * 180 / n)
        rr = r if i % 2 == 0 else r2
        out.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return out


def wavy(x0, y0, x1, y1, amp, waves, rng):
    """Points from (x0, y0) to (x1, y1) with a soft wave across the line."""
    n = max(6, int(math.hypot(x1 - x0, y1 - y0) / 60))
    nx, ny = -(y1 - y0), x1 - x0
    ln = math.hypot(nx, ny) or 1
    nx, ny = nx / ln, ny / ln
    ph = rng.uniform(0, 6.28)
    out = []
    for i in range(n + 1):
        t = i / n
        e = math.sin(math.pi * t)  # the ends stay put so pieces meet
        w = amp * e * math.sin(ph + t * waves * 2 * math.pi)
        out.append((x0 + (x1 - x0) * t + nx * w, y0 + (y1 - y0) * t + ny * w))
    return out


# ------------------------------------------------------------ the road

def catmull(points, steps=40):
    out = []
    p = [points[0]] + points + [points[-1]]
    for i in range(1, len(p) - 2):
        p0, p1, p2, p3 = p[i - 1], p[i], p[i + 1], p[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                                    + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2)))
    out.append(points[-1])
    return out


def road():
    return catmull(WAYPOINTS)


def along(curve, n, start=40, end=40):
    """n points at equal steps along the curve, leaving `start` and `end` free."""
    acc = [0.0]
    for a, b in zip(curve, curve[1:]):
        acc.append(acc[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    total = acc[-1]
    out = []
    j = 0
    for i in range(n):
        s = start + (total - start - end) * i / (n - 1)
        while j < len(acc) - 2 and acc[j + 1] < s:
            j += 1
        t = (s - acc[j]) / ((acc[j + 1] - acc[j]) or 1)
        a, b = curve[j], curve[j + 1]
        out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    return out


def near_road(x, y, curve, d):
    return any((x - px) ** 2 + (y - py) ** 2 < d * d for px, py in curve[::3])


# ------------------------------------------------------------ props

def tree_round(c1="leaf", c2="leaf_light"):
    return shape([
        {"ellipse": [0, 4, 44, 12], "fill": "shadow"},
        {"rect": [-9, -40, 18, 44], "radius": 6, "fill": "trunk", "stroke": OUT, "width": 3},
        {"circle": [0, -70, 44], "fill": {"radial": [-14, -90, 6, 50], "stops": [[0, c2], [1, c1]]},
         "stroke": OUT, "width": 3.5},
        {"ellipse": [-14, -88, 14, 8], "fill": "#ffffff55"}])


def tree_pine(c1="pine", c2="leaf"):
    return shape([
        {"ellipse": [0, 4, 36, 10], "fill": "shadow"},
        {"rect": [-7, -24, 14, 28], "radius": 4, "fill": "trunk", "stroke": OUT, "width": 3},
        {"d": "M -40 -20 L 0 -70 L 40 -20 Z", "fill": vgrad(-70, -20, c2, c1), "stroke": OUT, "width": 3.5},
        {"d": "M -32 -52 L 0 -100 L 32 -52 Z", "fill": vgrad(-100, -52, c2, c1), "stroke": OUT, "width": 3.5},
        {"d": "M -22 -84 L 0 -124 L 22 -84 Z", "fill": vgrad(-124, -84, c2, c1), "stroke": OUT, "width": 3.5}])


def flower_patch():
    paths = []
    for i, (dx, dy, col) in enumerate([(-18, 0, "pink"), (0, -8, "yellow"), (18, 2, "lilac"), (6, 10, "rose")]):
        paths.append({"polyline": [[dx, dy], [dx, dy + 14]], "stroke": "grass_dark", "width": 3})
        for k in range(5):
            a = k * 2 * math.pi / 5
            paths.append({"circle": [r1(dx + 6 * math.cos(a)), r1(dy + 6 * math.sin(a)), 5], "fill": col,
                          "stroke": OUT, "width": 1.5})
        paths.append({"circle": [dx, dy, 3.5], "fill": "sun", "stroke": "none"})
    return shape(paths)


def bush():
    return shape([{"ellipse": [0, 4, 40, 10], "fill": "shadow"},
                  {"d": "M -40 0 C -48 -30 -20 -44 -6 -30 C 4 -50 34 -46 36 -22 C 50 -18 48 2 36 2 Z",
                   "fill": vgrad(-48, 2, "leaf_light", "leaf"), "stroke": OUT, "width": 3}])


def castle(main="#f2e6d8", roof="#e66a93"):
    p = [{"ellipse": [0, 6, 150, 18], "fill": "shadow"}]
    for tx in (-110, 70):
        p.append({"rect": [tx, -150, 40, 152], "fill": main, "stroke": OUT, "width": 3.5})
        p.append({"d": "M %d -150 L %d -205 L %d -150 Z" % (tx - 8, tx + 20, tx + 48), "fill": roof, "stroke": OUT,
                  "width": 3.5})
        p.append({"polyline": [[tx + 20, -205], [tx + 20, -232]], "stroke": OUT, "width": 3})
        p.append({"d": "M %d -232 L %d -224 L %d -216 Z" % (tx + 20, tx + 42, tx + 20), "fill": "yellow",
                  "stroke": OUT, "width": 2})
    p.append({"rect": [-75, -110, 150, 112], "fill": main, "stroke": OUT, "width": 3.5})
    for bx in range(-75, 75, 30):
        p.append({"rect": [bx, -126, 18, 18], "fill": main, "stroke": OUT, "width": 3})
    p.append({"d": "M -26 2 L -26 -40 C -26 -66 26 -66 26 -40 L 26 2 Z", "fill": "wood_dark", "stroke": OUT,
              "width": 3})
    for wx in (-56, 40):
        p.append({"rect": [wx, -90, 16, 24], "radius": 8, "fill": "#6c8bd0", "stroke": OUT, "width": 2.5})
    return shape(p)


def rock(s=1.0, c1="rock", c2="rock_dark"):
    return shape([{"ellipse": [0, 4, 50 * s, 10 * s], "fill": "shadow"},
                  {"d": "M %s 0 L %s %s L %s %s L %s %s L %s 0 Z" % (
                      r1(-48 * s), r1(-36 * s), r1(-40 * s), r1(-6 * s), r1(-62 * s), r1(30 * s), r1(-46 * s),
                      r1(50 * s)), "fill": vgrad(-62 * s, 0, c1, c2), "stroke": OUT, "width": 3},
                  {"d": "M %s %s L %s %s" % (r1(-6 * s), r1(-62 * s), r1(0), r1(-20 * s)), "stroke": c2,
                   "width": 2.5}])


def cliff():
    return shape([{"d": "M -150 0 L -120 -120 L -70 -160 L -20 -150 L 40 -210 L 100 -170 L 150 -110 L 170 0 Z",
                   "fill": vgrad(-210, 0, "#e2c08d", "#b3875b"), "stroke": OUT, "width": 4},
                  {"d": "M -70 -160 L -50 -60 M 40 -210 L 30 -90 M 100 -170 L 120 -40", "stroke": "#a07850",
                   "width": 3},
                  {"d": "M -20 -150 C 0 -160 20 -190 40 -210 C 60 -200 80 -180 100 -170", "stroke": "grass_dark",
                   "width": 6}])


def waterfall_clip():
    """The falls: a cliff with water pouring down, its foam bubbling."""
    body = shape([
        {"d": "M -260 40 L -230 -260 L -120 -330 L 0 -300 L 120 -340 L 240 -250 L 270 40 Z",
         "fill": vgrad(-340, 40, "#b7c7c9", "#7f9597"), "stroke": OUT, "width": 4},
        {"d": "M -60 -300 L 60 -304 L 80 30 L -80 30 Z", "fill": vgrad(-300, 30, "sea_light", "sea"),
         "stroke": OUT, "width": 3.5},
        {"d": "M -30 -290 L -36 20 M 0 -296 L 4 24 M 32 -296 L 40 20", "stroke": "#ffffffb0", "width": 5},
        {"ellipse": [0, 40, 170, 40], "fill": vgrad(0, 80, "sea_light", "sea"), "stroke": OUT, "width": 3.5}])
    foam = shape([{"circle": [-60, 30, 22], "fill": "white", "stroke": OUT, "width": 2.5},
                  {"circle": [-20, 22, 26], "fill": "white", "stroke": OUT, "width": 2.5},
                  {"circle": [26, 26, 24], "fill": "white", "stroke": OUT, "width": 2.5},
                  {"circle": [66, 32, 18], "fill": "white", "stroke": OUT, "width": 2.5}])
    return body, foam


def hut():
    return shape([{"ellipse": [0, 6, 80, 14], "fill": "shadow"},
                  {"rect": [-60, -60, 120, 64], "radius": 10, "fill": vgrad(-60, 4, "#e8b77e", "hut"),
                   "stroke": OUT, "width": 3.5},
                  {"d": "M -80 -50 C -60 -120 60 -120 80 -50 Z", "fill": vgrad(-120, -50, "hay_light", "thatch"),
                   "stroke": OUT, "width": 3.5},
                  {"d": "M -50 -70 L -40 -58 M -10 -90 L -6 -70 M 30 -84 L 34 -66", "stroke": "hay_dark",
                   "width": 2.5},
                  {"d": "M -16 4 L -16 -30 C -16 -44 16 -44 16 -30 L 16 4 Z", "fill": "wood_dark", "stroke": OUT,
                   "width": 3},
                  {"rect": [28, -40, 20, 18], "radius": 4, "fill": "#f7e3a0", "stroke": OUT, "width": 2.5}])


def campfire():
    return shape([{"ellipse": [0, 4, 40, 10], "fill": "shadow"},
                  {"d": "M -30 0 L 24 -14 M -24 -14 L 30 0", "stroke": "wood_dark", "width": 9},
                  {"d": "M -16 -6 C -22 -30 -4 -40 0 -62 C 8 -44 24 -34 16 -6 Z", "fill": vgrad(-62, -6, "yellow",
                                                                                          "orange"),
                   "stroke": OUT, "width": 3},
                  {"d": "M -6 -8 C -8 -20 0 -26 2 -36 C 6 -26 12 -20 8 -8 Z", "fill": "sun_glow", "stroke": "none"}])


def mountain(snow=True):
    p = [{"d": "M -240 0 L -60 -300 L 0 -250 L 60 -330 L 260 0 Z",
          "fill": vgrad(-330, 0, "mountain", "mountain_dark"), "stroke": OUT, "width": 4}]
    if snow:
        p.append({"d": "M -112 -214 L -60 -300 L 0 -250 L 60 -330 L 118 -232 L 80 -220 L 50 -248 L 20 -214 "
                       "L -10 -236 L -40 -206 L -70 -230 Z", "fill": "snow", "stroke": OUT, "width": 3})
    p.append({"d": "M 60 -330 L 30 -120 M -60 -300 L -90 -140", "stroke": "mountain_dark", "width": 3})
    return shape(p)


def mushroom(cap="rose", dots="white"):
    return shape([{"ellipse": [0, 4, 40, 10], "fill": "shadow"},
                  {"d": "M -14 2 C -16 -30 -12 -44 -10 -50 L 10 -50 C 12 -44 16 -30 14 2 Z", "fill": "cream",
                   "stroke": OUT, "width": 3},
                  {"d": "M -56 -46 C -56 -100 56 -100 56 -46 C 30 -38 -30 -38 -56 -46 Z",
                   "fill": vgrad(-100, -40, "pink", cap), "stroke": OUT, "width": 3.5},
                  {"circle": [-26, -68, 8], "fill": dots, "stroke": "none"},
                  {"circle": [6, -80, 10], "fill": dots, "stroke": "none"},
                  {"circle": [30, -60, 7], "fill": dots, "stroke": "none"}])


def rainbow():
    """Six bands, each a half ellipse of two cubic arcs."""
    p = []
    k = 0.5523  # cubic control distance of a quarter circle
    for i, col in enumerate(["red", "orange", "yellow", "green", "blue", "purple"]):
        r = 200 - i * 18
        p.append({"d": "M %d 0 C %d %s %s %d 0 %d C %s %d %d %s %d 0" % (
            -r, -r, r1(-r * k), r1(-r * k), -r, -r, r1(r * k), -r, r, r1(-r * k), r),
            "stroke": col, "width": 18})
    return shape(p)


def spooky_tree():
    return shape([{"ellipse": [0, 4, 50, 12], "fill": "shadow"},
                  {"d": "M -18 0 C -12 -40 -16 -80 -40 -120 M -14 -70 C -40 -80 -60 -76 -76 -96 "
                        "M 18 0 C 12 -40 20 -80 44 -130 M 16 -80 C 40 -86 56 -100 66 -124 M 30 -106 L 22 -140",
                   "stroke": "spooky_tree", "width": 12},
                  {"d": "M -22 2 C -14 -50 -6 -70 0 -90 C 6 -70 14 -50 22 2 Z", "fill": "spooky_tree",
                   "stroke": OUT, "width": 3},
                  {"ellipse": [-4, -46, 7, 9], "fill": "#2a2040", "stroke": "none"},
                  {"circle": [-4, -48, 2.5], "fill": "yellow", "stroke": "none"}])


def ghost_shape():
    return shape([{"d": "M -30 20 L -30 -20 C -30 -60 30 -60 30 -20 L 30 20 L 20 10 L 10 20 L 0 10 L -10 20 "
                        "L -20 10 Z", "fill": vgrad(-60, 20, "white", "ghost"), "stroke": OUT, "width": 3},
                  {"ellipse": [-10, -22, 5, 7], "fill": OUT, "stroke": "none"},
                  {"ellipse": [10, -22, 5, 7], "fill": OUT, "stroke": "none"},
                  {"ellipse": [0, -6, 7, 5], "fill": "pink", "stroke": "none"}])


def pumpkin():
    return shape([{"ellipse": [0, 4, 30, 8], "fill": "shadow"},
                  {"ellipse": [0, -20, 30, 24], "fill": vgrad(-44, 4, "#ffb347", "orange"), "stroke": OUT,
                   "width": 3},
                  {"d": "M -10 -40 C -14 -20 -14 -6 -10 2 M 10 -40 C 14 -20 14 -6 10 2", "stroke": "#d9782a",
                   "width": 2.5},
                  {"d": "M 0 -42 C 0 -50 4 -54 8 -56", "stroke": "grass_dark", "width": 5}])


def crystal():
    return shape([{"ellipse": [0, 4, 40, 10], "fill": "shadow"},
                  {"d": "M -30 0 L -38 -50 L -20 -90 L -6 -44 Z", "fill": vgrad(-90, 0, "crystal_light", "crystal"),
                   "stroke": OUT, "width": 3},
                  {"d": "M -10 0 L -14 -80 L 6 -130 L 22 -76 L 14 0 Z", "fill": vgrad(-130, 0, "crystal_light",
                                                                                    "crystal"),
                   "stroke": OUT, "width": 3},
                  {"d": "M 14 0 L 30 -60 L 44 -30 L 38 0 Z", "fill": vgrad(-60, 0, "crystal_light", "crystal"),
                   "stroke": OUT, "width": 3},
                  {"d": "M -4 -90 L 2 -40", "stroke": "#ffffffa0", "width": 4}])


def cloud_shape(s=1.0):
    return shape([{"d": "M -80 20 C -110 20 -110 -20 -76 -22 C -70 -56 -20 -60 -6 -36 C 10 -66 70 -60 70 -24 "
                        "C 104 -24 108 20 76 20 Z", "fill": vgrad(-60, 20, "white", "#e8f1fb"), "stroke": OUT,
                   "width": 3}])


def palm():
    return shape([{"ellipse": [0, 4, 40, 10], "fill": "shadow"},
                  {"d": "M -6 2 C -4 -40 4 -80 20 -120 L 30 -116 C 16 -80 10 -40 10 2 Z", "fill": "trunk",
                   "stroke": OUT, "width": 3},
                  {"d": "M 24 -120 C 0 -150 -40 -140 -60 -110 C -30 -126 0 -124 24 -120 Z", "fill": "leaf",
                   "stroke": OUT, "width": 3},
                  {"d": "M 24 -120 C 50 -150 90 -140 104 -104 C 76 -124 50 -124 24 -120 Z", "fill": "leaf",
                   "stroke": OUT, "width": 3},
                  {"d": "M 24 -120 C 20 -160 50 -176 76 -164 C 50 -156 36 -140 24 -120 Z", "fill": "leaf_light",
                   "stroke": OUT, "width": 3},
                  {"circle": [18, -114, 8], "fill": "wood_dark", "stroke": OUT, "width": 2},
                  {"circle": [32, -112, 8], "fill": "wood_dark", "stroke": OUT, "width": 2}])


def star_castle():
    p = [{"ellipse": [0, 6, 150, 18], "fill": "shadow"},
         {"rect": [-90, -130, 180, 134], "radius": 14, "fill": vgrad(-130, 4, "white", "#ffe9b8"), "stroke": OUT,
          "width": 3.5},
         {"d": "M -110 -120 L 0 -220 L 110 -120 Z", "fill": vgrad(-220, -120, "yellow", "gold"), "stroke": OUT,
          "width": 3.5},
         {"d": "M -26 4 L -26 -44 C -26 -70 26 -70 26 -44 L 26 4 Z", "fill": "#f7a6c3", "stroke": OUT, "width": 3}]
    p.append({"d": pts_d(star_points(0, -250, 30, 13)), "fill": "yellow", "stroke": OUT, "width": 3})
    return shape(p)


def hay_bale():
    return shape([{"ellipse": [0, 4, 40, 9], "fill": "shadow"},
                  {"rect": [-36, -40, 72, 44], "radius": 10, "fill": vgrad(-40, 4, "hay_light", "hay"),
                   "stroke": OUT, "width": 3},
                  {"d": "M -20 -40 L -20 4 M 20 -40 L 20 4", "stroke": "hay_dark", "width": 3}])


def fence_piece():
    return shape([{"d": "M -60 -26 L 60 -26 M -60 -12 L 60 -12", "stroke": "wood", "width": 8},
                  {"rect": [-64, -40, 14, 44], "radius": 4, "fill": "wood_light", "stroke": OUT, "width": 2.5},
                  {"rect": [-7, -40, 14, 44], "radius": 4, "fill": "wood_light", "stroke": OUT, "width": 2.5},
                  {"rect": [50, -40, 14, 44], "radius": 4, "fill": "wood_light", "stroke": OUT, "width": 2.5}])


def sparkle():
    return shape([{"d": "M 0 -18 C 3 -4 4 -3 18 0 C 4 3 3 4 0 18 C -3 4 -4 3 -18 0 C -4 -3 -3 -4 0 -18 Z",
                   "fill": "white", "stroke": "gold", "width": 2}])


def loop(symbol, frames, dy=0, dr=0, ds=0.0, alpha=None):
    """A nested clip bobbing `symbol` up and back over `frames` frames."""
    mid = inst(symbol, name="s", y=dy, rotation=dr, scale=1 + ds)
    if alpha is not None:
        mid["alpha"] = alpha
    return {"frames": frames, "layers": [{"name": "s", "keys": [
        {"frame": 1, "ease": "sineInOut", "children": [inst(symbol, name="s")]},
        {"frame": frames // 2, "ease": "sineInOut", "children": [mid]},
        {"frame": frames, "children": [inst(symbol, name="s")]}]}]}


def props():
    s = {
        "map_tree_round": tree_round(),
        "map_tree_dark": tree_round("pine_dark", "leaf"),
        "map_tree_pine": tree_pine(),
        "map_tree_pine_snow": tree_pine("#6f9f84", "snow"),
        "map_flowers": flower_patch(),
        "map_bush": bush(),
        "map_castle": castle(),
        "map_castle_blue": castle("#e8e4f2", "#58aae6"),
        "map_rock": rock(),
        "map_rock_big": rock(1.6),
        "map_rock_purple": rock(1.2, "#8a6aa6", "#5d4678"),
        "map_cliff": cliff(),
        "map_hut": hut(),
        "map_campfire": campfire(),
        "map_mountain": mountain(),
        "map_mushroom": mushroom(),
        "map_mushroom_blue": mushroom("purple", "lilac"),
        "map_rainbow": rainbow(),
        "map_spooky_tree": spooky_tree(),
        "map_ghost_shape": ghost_shape(),
        "map_pumpkin": pumpkin(),
        "map_crystal": crystal(),
        "map_cloud": cloud_shape(),
        "map_palm": palm(),
        "map_star_castle": star_castle(),
        "map_hay_bale": hay_bale(),
        "map_fence": fence_piece(),
        "map_sparkle_shape": sparkle(),
    }
    body, foam = waterfall_clip()
    s["map_falls_body"] = body
    s["map_falls_foam"] = foam
    s["map_falls_foam_loop"] = loop("map_falls_foam", 30, dy=-6, ds=0.06)
    s["map_falls"] = {"children": [inst("map_falls_body"), inst("map_falls_foam_loop")]}
    s["map_ghost"] = loop("map_ghost_shape", 60, dy=-22, dr=6)
    s["map_sparkle"] = {"frames": 40, "layers": [{"name": "s", "keys": [
        {"frame": 1, "ease": "sineInOut", "children": [inst("map_sparkle_shape", name="s", scale=0.3, alpha=0.2)]},
        {"frame": 20, "ease": "sineInOut", "children": [inst("map_sparkle_shape", name="s", rotation=45)]},
        {"frame": 40, "children": [inst("map_sparkle_shape", name="s", scale=0.3, alpha=0.2, rotation=90)]}]}]}
    s["map_cloud_drift"] = loop("map_cloud", 120, dy=0, ds=0.05)
    return s


# What grows in each zone: (symbol, how many per 100 000 square units, scale range).
DECOR = {
    1: [("map_flowers", 5, (0.9, 1.3)), ("map_tree_round", 2.2, (0.8, 1.1)), ("map_bush", 2, (0.8, 1.2)),
        ("map_hay_bale", 0.8, (0.9, 1.1))],
    2: [("map_tree_round", 5, (0.9, 1.3)), ("map_tree_dark", 4, (0.9, 1.3)), ("map_mushroom", 1, (0.4, 0.6)),
        ("map_bush", 2, (0.8, 1.2))],
    3: [("map_tree_pine", 6, (0.9, 1.3)), ("map_tree_dark", 2, (0.8, 1.1)), ("map_flowers", 1, (0.8, 1.1))],
    4: [("map_rock", 3, (0.7, 1.2)), ("map_rock_big", 1.2, (0.8, 1.0)), ("map_bush", 0.8, (0.6, 0.9))],
    5: [("map_rock", 2.5, (0.7, 1.1)), ("map_tree_pine", 2, (0.8, 1.1))],
    6: [("map_flowers", 2, (0.8, 1.1)), ("map_tree_round", 1.5, (0.8, 1.0)), ("map_hay_bale", 1.0, (0.8, 1.0))],
    8: [("map_tree_pine_snow", 4, (0.8, 1.2)), ("map_rock", 2, (0.7, 1.0))],
    9: [("map_mushroom", 3, (0.7, 1.2)), ("map_mushroom_blue", 2.5, (0.6, 1.0)), ("map_sparkle", 2.5, (0.8, 1.2)),
        ("map_flowers", 2, (0.8, 1.1))],
    10: [("map_spooky_tree", 4.5, (0.8, 1.2)), ("map_pumpkin", 2.2, (0.8, 1.2)), ("map_ghost", 0.9, (0.8, 1.0))],
    11: [("map_crystal", 3.5, (0.7, 1.2)), ("map_rock_purple", 2.2, (0.7, 1.1)), ("map_spooky_tree", 1, (0.8, 1.0))],
    12: [("map_cloud", 2.5, (0.6, 1.0)), ("map_sparkle", 3, (0.8, 1.3))],
}

# Landmarks, placed by hand (map coordinates; drawn in the zone's piece).
# Big ones (mountains, cliffs, falls, rainbows) stand behind the road.
BACKDROP = {"map_mountain", "map_cliff", "map_falls", "map_rainbow"}
LANDMARKS = [
    ("map_castle", 1120, 1240, 0.9), ("map_fence", 1420, 1520, 1.0), ("map_fence", 1540, 1520, 1.0),
    ("map_castle_blue", 2500, 1230, 1.0),
    ("map_cliff", 3660, 800, 0.8), ("map_cliff", 3760, 1530, 0.8),
    ("map_falls", 2560, 760, 0.9),
    ("map_hut", 1920, 760, 0.9), ("map_hut", 2140, 780, 0.8), ("map_campfire", 2040, 820, 0.9),
    ("map_hut", 1780, 1080, 0.8), ("map_hut", 2240, 1090, 0.85),
    ("map_mountain", 1120, 790, 1.1), ("map_mountain", 1380, 1080, 0.8), ("map_mountain", 380, 1060, 0.9),
    ("map_mountain", 600, 580, 0.8),
    ("map_rainbow", 720, 1090, 0.9),
    ("map_star_castle", 3850, 430, 0.9), ("map_rainbow", 3420, 560, 0.8),
]

# Half width and height of the big landmarks, where no prop is scattered.
LANDMARK_REACH = {"map_castle": (170, 240), "map_castle_blue": (170, 240), "map_cliff": (190, 220),
                  "map_falls": (290, 350), "map_hut": (90, 120), "map_mountain": (260, 340),
                  "map_rainbow": (210, 210), "map_star_castle": (170, 290), "map_campfire": (50, 70)}

SEA = (0, 1150, 560, MAP_H)   # the bay at the bottom left, with the tropical island


def zone_pieces(levels, curve):
    """One region per stretch of a zone on a row of road: (zone, x0, y0, x1, y1)."""
    pieces = []
    for bi, (y0, y1) in enumerate(BANDS):
        row = sorted((x, zone_of(i + 1)) for i, (x, y) in enumerate(levels) if y0 <= y < y1)
        cuts = [0]
        zones = [row[0][1]]
        for (xa, za), (xb, zb) in zip(row, row[1:]):
            if za != zb:
                cuts.append((xa + xb) / 2)
                zones.append(zb)
        cuts.append(MAP_W)
        for z, xa, xb in zip(zones, cuts, cuts[1:]):
            pieces.append((z, xa, y0, xb, y1))
    return pieces


def ground_symbols(pieces, levels, curve):
    """The ground of every zone piece, wavy where pieces meet, and its props."""
    rng = Rng(13)
    symbols = {}
    children = []
    # The seams between bands and between pieces, shared by both sides.
    band_seams = {}
    for yb in (BANDS[0][0], BANDS[1][0]):
        band_seams[yb] = wavy(0, yb, MAP_W, yb, 26, 9, rng)

    def seam_y(yb, x):
        pts = band_seams[yb]
        for (xa, ya), (xb2, yb2) in zip(pts, pts[1:]):
            if xa <= x <= xb2:
                t = (x - xa) / ((xb2 - xa) or 1)
                return ya + (yb2 - ya) * t
        return yb

    side_seams = {}
    for n, (z, x0, y0, x1, y1) in enumerate(pieces):
        top = [(x0, y0), (x1, y0)] if y0 == 0 else [(x, seam_y(y0, x)) for x in
                                                       [x0] + [p[0] for p in band_seams[y0] if x0 < p[0] < x1] + [x1]]
        bottom = [(x1, y1), (x0, y1)] if y1 == MAP_H else [(x, seam_y(y1, x)) for x in reversed(
            [x0] + [p[0] for p in band_seams[y1] if x0 < p[0] < x1] + [x1])]
        right = []
        if x1 < MAP_W:
            key = (y0, x1)
            if key not in side_seams:
                side_seams[key] = wavy(x1, top[-1][1], x1, bottom[0][1], 30, 2, rng)
            right = side_seams[key][1:-1]
        left = []
        if x0 > 0:
            left = list(reversed(side_seams[(y0, x0)]))[1:-1]
        outline = top + right + bottom + left
        name, c_top, c_bottom = ZONES[z]
        sym = "map_ground_%d" % n
        ys = [p[1] for p in outline]
        paths = [{"d": pts_d(outline), "fill": vgrad(min(ys), max(ys), c_top, c_bottom), "stroke": "none"}]
        # soft light patches on the ground
        for _ in range(int((x1 - x0) * (y1 - y0) / 160000) + 1):
            rx, ry = rng.uniform(70, min(150, (x1 - x0) / 2 - 10)), rng.uniform(24, 44)
            cx, cy = rng.uniform(x0 + rx, x1 - rx), rng.uniform(y0 + 60, y1 - 60)
            paths.append({"ellipse": [r1(cx), r1(cy), r1(rx), r1(ry)], "fill": c_top + "90", "stroke": "none"})
        symbols[sym] = shape(paths)
        children.append(inst(sym))
    # seams drawn as soft dark lines over the ground
    inside = lambda x: min(max(x, 3), MAP_W - 3)  # noqa: E731  (round caps stay on the picture)
    seam_paths = [{"polyline": [[r1(inside(x)), r1(min(max(y, 3), MAP_H - 3))] for x, y in pts],
                   "stroke": "outline@0.35", "width": 4}
                  for pts in list(band_seams.values()) + list(side_seams.values())]
    for n, seam in enumerate(seam_paths):
        symbols["map_seam_%d" % n] = shape([seam])
        children.append(inst("map_seam_%d" % n))
    return symbols, children


def sea_symbols():
    x0, y0, x1, y1 = SEA
    coast = wavy(x1, y0, x1 - 20, y1, 40, 2, Rng(7))
    shore = [(x0, y0 + 10)] + [(x, y0 + 10) for x in range(60, x1, 60)] + coast + [(x0, y1)]
    waves = []
    rng = Rng(11)
    for _ in range(14):
        cx, cy = rng.uniform(40, x1 - 80), rng.uniform(y0 + 60, y1 - 30)
        waves.append({"d": "M %s %s q 12 -10 24 0 q 12 10 24 0" % (r1(cx), r1(cy)), "stroke": "sea_light",
                      "width": 4})
    sand = [(x + 26, y) for x, y in coast]
    beach = {"d": pts_d([(x1 - 60, y0)] + sand + [(x1 - 80, y1)]), "fill": "sand", "stroke": "none"}
    beach_edge = {"polyline": [[r1(x), r1(min(y, y1 - 3))] for x, y in sand], "stroke": OUT, "width": 3}
    island = [{"ellipse": [240, 1390, 190, 70], "fill": "sand", "stroke": OUT, "width": 3.5},
              {"ellipse": [240, 1380, 150, 46], "fill": "#fff0c0", "stroke": "none"}]
    water = {"d": pts_d(shore), "fill": vgrad(y0, y1, "sea_light", "sea"), "stroke": "none"}
    edge = {"polyline": [[r1(x), r1(min(y, y1 - 3))] for x, y in shore[1:-1]], "stroke": OUT, "width": 3.5}
    return shape([beach, beach_edge, water, edge] + waves + island)


def scatter(pieces, levels, curve, marker_spots):
    """Props of each zone, spread over its pieces away from the road and markers."""
    rng = Rng(98)
    placed = []
    for z, x0, y0, x1, y1 in pieces:
        area = (x1 - x0) * (y1 - y0)
        for symbol, density, (s0, s1) in DECOR.get(z, []):
            count = int(area / 100000 * density)
            for _ in range(count * 3):
                if count <= 0:
                    break
                x, y = rng.uniform(max(x0, 60) + 20, min(x1, MAP_W - 100) - 20), rng.uniform(y0 + 90, min(y1, MAP_H - 44))
                if near_road(x, y, curve, 95) or any((x - mx) ** 2 + (y - my) ** 2 < 120 ** 2
                                                     for mx, my in marker_spots):
                    continue
                if SEA[0] <= x <= SEA[2] + 40 and y >= SEA[1]:
                    continue
                if any((x - px) ** 2 + (y - py) ** 2 < 70 ** 2 for _, px, py, _s in placed):
                    continue
                # nothing grows on the landmarks: a box above each one's foot
                if any(abs(x - lx) < LANDMARK_REACH[ls][0] * lsc and ly - LANDMARK_REACH[ls][1] * lsc < y < ly + 40
                       for ls, lx, ly, lsc in LANDMARKS if ls in LANDMARK_REACH):
                    continue
                placed.append((symbol, x, y, rng.uniform(s0, s1)))
                count -= 1
    # the tropical island's palms
    placed += [("map_palm", 200, 1390, 0.9), ("map_palm", 300, 1380, 0.7)]
    placed += [(s, x, y, sc) for s, x, y, sc in LANDMARKS if s not in BACKDROP]
    placed.sort(key=lambda p: p[2])  # lower on the map is nearer: drawn later
    back = sorted(((s, x, y, sc) for s, x, y, sc in LANDMARKS if s in BACKDROP), key=lambda p: p[2])
    as_inst = lambda items: [inst(s, x, y, scale=round(sc, 2)) if sc != 1 else inst(s, x, y)  # noqa: E731
                             for s, x, y, sc in items]
    return as_inst(back), as_inst(placed)


ROAD_PIECE = 60  # curve points per piece of road


def road_pieces(curve):
    """The road, cut into pieces along its length so that each is a small
    raster: every piece's edge first, then every piece's surface, so the
    pieces join without a seam. Returns (symbols, instances)."""
    symbols, under, over = {}, [], []
    stones = along(curve, 300, 10, 10)
    for n, i in enumerate(range(0, len(curve) - 1, ROAD_PIECE)):
        part = curve[i:i + ROAD_PIECE + 1]
        line = [[r1(x), r1(y)] for x, y in part]
        edge, surface = "map_road_edge_%d" % n, "map_road_%d" % n
        symbols[edge] = shape([{"polyline": line, "stroke": "shadow", "width": 70},
                               {"polyline": line, "stroke": OUT, "width": 60},
                               {"polyline": line, "stroke": "road_edge", "width": 54}])
        xs, ys = [p[0] for p in part], [p[1] for p in part]
        mine = [(x, y) for x, y in stones if min(xs) <= x <= max(xs) and min(ys) - 30 <= y <= max(ys) + 30
                and any((x - px) ** 2 + (y - py) ** 2 < 30 ** 2 for px, py in part)]
        symbols[surface] = shape([{"polyline": line, "stroke": "road", "width": 42},
                                  {"polyline": line, "stroke": "road_light", "width": 6}] +
                                 [{"circle": [r1(x), r1(y), 4], "fill": "road_edge", "stroke": "none"}
                                  for x, y in mine])
        under.append(inst(edge))
        over.append(inst(surface))
    return symbols, under + over


# ------------------------------------------------------------ markers

def marker_symbols():
    s = {}
    ring = lambda fill_top, fill_bottom: [  # noqa: E731
        {"ellipse": [0, 30, 34, 9], "fill": "shadow", "stroke": "none"},
        {"circle": [0, 0, 34], "fill": "white", "stroke": OUT, "width": 4},
        {"circle": [0, 0, 27], "fill": {"radial": [-8, -10, 3, 32], "stops": [[0, fill_top], [1, fill_bottom]]},
         "stroke": OUT, "width": 2.5},
        {"ellipse": [-9, -16, 11, 5], "fill": "#ffffff80", "stroke": "none"}]
    s["map_bulina_current_disc"] = shape(ring("#ffd08a", "marker_current"))
    s["map_bulina_glow"] = shape([{"circle": [0, 0, 52], "fill": {"radial": [0, 0, 30, 52],
                                                                  "stops": [[0, "sun_glow@0.9"], [1, "sun_glow@0"]]}}])
    s["map_bulina_glow_loop"] = loop("map_bulina_glow", 40, ds=0.25, alpha=0.5)
    s["map_bulina_locked_disc"] = shape(ring("#e4ddd6", "marker_locked"))
    s["map_bulina_done_disc"] = shape(ring("#b4e07a", "marker_done"))
    s["map_bulina"] = {"frames": 3, "autoplay": False, "layers": [{"name": "disc", "keys": [
        {"frame": 1, "children": [inst("map_bulina_glow_loop"), inst("map_bulina_current_disc")]},
        {"frame": 2, "children": [inst("map_bulina_locked_disc")]},
        {"frame": 3, "children": [inst("map_bulina_done_disc")]}]}]}
    # the small stars above a marker: frame f shows f - 1 points: gold stars
    # for the first five, then rosy stars for the points won on hard
    s["map_star_empty"] = shape([{"d": pts_d(star_points(0, 0, 11, 5)), "fill": "star_empty", "stroke": OUT,
                                  "width": 2}])
    s["map_star_gold"] = shape([{"d": pts_d(star_points(0, 0, 11, 5)), "fill": "star_gold", "stroke": OUT,
                                 "width": 2}])
    s["map_star_hard"] = shape([{"d": pts_d(star_points(0, 0, 12, 5.5)), "fill": "star_hard", "stroke": OUT,
                                 "width": 2}])
    s["map_marker_stars"] = stars_clip("map_star", [(-32, -34), (-17, -44), (0, -48), (17, -44), (32, -34)])
    s["map_marker_number"] = text("", 28, 70, 38, ow=4)
    s["map_level_marker"] = {"autoplay": False, "children": [
        inst("map_bulina", name="bulina"),
        inst("map_marker_number", -35, -19, name="text", mouseEnabled=False),
        inst("map_marker_stars", name="stars", mouseEnabled=False, mouseChildren=False)]}
    # story markers: a storybook on a post, bobbing
    s["map_story_book"] = shape([
        {"ellipse": [0, 40, 40, 10], "fill": "shadow"},
        {"rect": [-6, 0, 12, 40], "radius": 4, "fill": "wood", "stroke": OUT, "width": 3},
        {"d": "M -44 -40 C -24 -50 -8 -46 0 -36 C 8 -46 24 -50 44 -40 L 44 6 C 24 -2 8 0 0 8 C -8 0 -24 -2 -44 6 Z",
         "fill": vgrad(-50, 8, "#fff6e1", "#f3e2c4"), "stroke": OUT, "width": 3.5},
        {"d": "M 0 -36 L 0 8", "stroke": OUT, "width": 2.5},
        {"d": "M -34 -28 C -22 -32 -12 -30 -6 -26 M -34 -18 C -22 -22 -12 -20 -6 -16 M 6 -26 C 12 -30 22 -32 34 -28 "
              "M 6 -16 C 12 -20 22 -22 34 -18", "stroke": "#c9b48f", "width": 2.5},
        {"d": pts_d(star_points(0, -66, 16, 7)), "fill": "yellow", "stroke": OUT, "width": 2.5}])
    s["map_story_marker"] = loop("map_story_book", 50, dy=-8)
    s["map_story_marker"]["autoplay"] = True
    # event markers: a gate, closed (1) until its story is taken, then open (2)
    post = lambda x: {"rect": [x - 8, -70, 16, 76], "radius": 5, "fill": "wood_light", "stroke": OUT,  # noqa: E731
                      "width": 3}
    s["map_gate_closed"] = shape([
        {"ellipse": [0, 8, 60, 10], "fill": "shadow"}, post(-44), post(44),
        {"rect": [-38, -52, 76, 14], "radius": 4, "fill": "wood", "stroke": OUT, "width": 3},
        {"rect": [-38, -22, 76, 14], "radius": 4, "fill": "wood", "stroke": OUT, "width": 3},
        {"d": "M -36 -10 L 36 -50", "stroke": "wood_dark", "width": 7},
        {"rect": [-12, -36, 24, 20], "radius": 5, "fill": "gold", "stroke": OUT, "width": 2.5},
        {"d": "M -7 -36 C -7 -50 7 -50 7 -36", "stroke": OUT, "width": 3}])
    s["map_gate_open"] = shape([
        {"ellipse": [0, 8, 60, 10], "fill": "shadow"}, post(-44), post(44),
        {"d": "M -36 -58 L -70 -50 L -70 -36 L -36 -44 Z M -36 -28 L -70 -20 L -70 -6 L -36 -14 Z", "fill": "wood",
         "stroke": OUT, "width": 3},
        {"d": "M -44 -70 C -20 -60 20 -60 44 -70", "stroke": "rose", "width": 6},
        {"d": pts_d(star_points(0, -84, 15, 7)), "fill": "yellow", "stroke": OUT, "width": 2.5}])
    s["map_event_marker"] = {"frames": 2, "autoplay": False, "layers": [{"name": "gate", "keys": [
        {"frame": 1, "children": [inst("map_gate_closed")]},
        {"frame": 2, "children": [inst("map_gate_open")]}]}]}
    s["map_anchor"] = shape([{"rect": [-1, -1, 2, 2], "fill": "none", "stroke": "none"}])
    return s


def stars_clip(prefix, spots, big=False):
    keys = []
    for f in range(1, 12):
        p = f - 1
        kids = []
        for i, (x, y) in enumerate(spots):
            kind = "hard" if i < p - 5 else "gold" if i < min(p, 5) else "empty"
            kids.append(inst("%s_%s" % (prefix, kind), x, y, id="s%d" % i))
        keys.append({"frame": f, "children": kids})
    return {"frames": 11, "autoplay": False, "layers": [{"name": "stars", "keys": keys}]}


# ------------------------------------------------------------ buttons and panels

def round_button(base, icon_paths):
    return {"autoplay": False, "children": [inst(base), inst(icon_paths)]}


def ui_symbols():
    s = {}
    s["map_icon_zoom_out"] = shape([
        {"circle": [-4, -4, 17], "fill": "sky_blue", "stroke": OUT, "width": 4},
        {"d": "M 8 8 L 22 22", "stroke": OUT, "width": 9},
        {"d": "M -13 -4 L 5 -4", "stroke": OUT, "width": 5}])
    s["map_icon_zoom_in"] = shape([
        {"circle": [-4, -4, 17], "fill": "sky_blue", "stroke": OUT, "width": 4},
        {"d": "M 8 8 L 22 22", "stroke": OUT, "width": 9},
        {"d": "M -13 -4 L 5 -4 M -4 -13 L -4 5", "stroke": OUT, "width": 5}])
    s["map_toggle_zoom"] = {"frames": 2, "autoplay": False, "layers": [
        {"name": "base", "children": [inst("round_base_blue")]},
        {"name": "icon", "keys": [{"frame": 1, "children": [inst("map_icon_zoom_out")]},
                                  {"frame": 2, "children": [inst("map_icon_zoom_in")]}]}]}
    s["map_icon_location"] = shape([
        {"d": "M 0 26 C -10 10 -22 0 -22 -10 C -22 -24 -12 -32 0 -32 C 12 -32 22 -24 22 -10 C 22 0 10 10 0 26 Z",
         "fill": "red", "stroke": OUT, "width": 3.5},
        {"circle": [0, -11, 8], "fill": "white", "stroke": OUT, "width": 2.5}])
    s["map_location_button"] = round_button("round_base_orange", "map_icon_location")
    s["map_home_button"] = round_button("round_base_green", "icon_home")
    s["map_icon_trophy"] = shape([
        {"d": "M -18 -24 L 18 -24 L 16 -4 C 14 8 6 12 0 12 C -6 12 -14 8 -16 -4 Z", "fill": "gold", "stroke": OUT,
         "width": 3},
        {"d": "M -18 -18 C -30 -18 -30 -2 -14 0 M 18 -18 C 30 -18 30 -2 14 0", "stroke": OUT, "width": 3},
        {"rect": [-5, 12, 10, 8], "fill": "gold", "stroke": OUT, "width": 2.5},
        {"rect": [-14, 20, 28, 8], "radius": 3, "fill": "wood", "stroke": OUT, "width": 2.5},
        {"d": pts_d(star_points(0, -10, 7, 3)), "fill": "white", "stroke": "none"}])
    s["map_leaders_button"] = round_button("round_base_purple", "map_icon_trophy")

    # The level panel: a wooden board with the level's number on a ribbon.
    s["map_panel_board"] = shape([
        {"rect": [248, 86, 800, 640], "radius": 40, "fill": "shadow"},
        {"rect": [240, 78, 800, 640], "radius": 40, "fill": vgrad(78, 718, "wood_light", "wood"), "stroke": OUT,
         "width": 5},
        {"rect": [264, 170, 752, 524], "radius": 28, "fill": vgrad(170, 694, "panel_paper", "cream"), "stroke": OUT,
         "width": 3},
        {"rect": [286, 182, 240, 12], "radius": 6, "fill": "#ffffffc0"}])
    s["map_panel_ribbon"] = shape([
        {"d": "M 420 96 L 380 96 L 404 126 L 380 156 L 450 156 Z", "fill": "#a83d2e", "stroke": OUT, "width": 4},
        {"d": "M 860 96 L 900 96 L 876 126 L 900 156 L 830 156 Z", "fill": "#a83d2e", "stroke": OUT, "width": 4},
        {"d": "M 430 82 C 560 70 720 70 850 82 L 850 150 C 720 138 560 138 430 150 Z",
         "fill": vgrad(70, 150, "#ff8fae", "rose"), "stroke": OUT, "width": 4}])
    s["map_panel_level_word"] = text("Level", 40, 180, 56, ow=5, align="right")
    s["map_panel_level_text"] = text("", 54, 140, 64, colour="yellow", ow=6, align="left")
    s["map_panel_zone_text"] = text("", 32, 600, 44, colour="text_dark", outline=None)
    s["map_difficulty_normal"] = shape([{"rect": [-90, -22, 180, 44], "radius": 22, "fill": "button",
                                         "stroke": OUT, "width": 3.5}])
    s["map_difficulty_hard"] = shape([{"rect": [-90, -22, 180, 44], "radius": 22, "fill": "#d8433a",
                                       "stroke": OUT, "width": 3.5}])
    s["map_difficulty_label"] = text("", 28, 170, 38, ow=4)
    s["map_difficulty"] = {"frames": 2, "autoplay": False, "layers": [{"name": "badge", "keys": [
        {"frame": 1, "children": [inst("map_difficulty_normal"),
                                  inst("map_difficulty_label", -85, -19, id="normal", text="Normal")]},
        {"frame": 2, "children": [inst("map_difficulty_hard"),
                                  inst("map_difficulty_label", -85, -19, id="hard", text="Hard")]}]}]}
    arrow = lambda sx: shape([  # noqa: E731
        {"circle": [0, 4, 34], "fill": "shadow"},
        {"circle": [0, 0, 34], "fill": "white", "stroke": OUT, "width": 4},
        {"circle": [0, 0, 27], "fill": {"radial": [-8, -10, 3, 32], "stops": [[0, "#ffd08a"], [1, "#e98427"]]},
         "stroke": OUT, "width": 2},
        {"d": "M %d -14 L %d 0 L %d 14 Z" % (-8 * sx, 12 * sx, -8 * sx), "fill": "white", "stroke": OUT,
         "width": 3}])
    s["map_arrow_left"] = {"autoplay": False, "children": [inst("map_arrow_left_art")]}
    s["map_arrow_left_art"] = arrow(-1)
    s["map_arrow_right"] = {"autoplay": False, "children": [inst("map_arrow_right_art")]}
    s["map_arrow_right_art"] = arrow(1)
    # the play button: a big green pill that bounces when pressed
    s["map_play_art"] = shape([
        {"rect": [-116, -36, 240, 80], "radius": 40, "fill": "shadow"},
        {"rect": [-120, -40, 240, 80], "radius": 40, "fill": vgrad(-40, 40, "button_light", "button_dark"),
         "stroke": OUT, "width": 4.5},
        {"rect": [-96, -30, 150, 12], "radius": 6, "fill": "#ffffff70"},
        {"d": "M 62 -18 L 92 0 L 62 18 Z", "fill": "white", "stroke": OUT, "width": 3}])
    s["map_play_label"] = text("Play", 44, 160, 56, ow=5)
    s["map_play_face"] = {"children": [inst("map_play_art"), inst("map_play_label", -104, -28)]}
    s["map_play_button"] = {"frames": 8, "autoplay": False, "actions": {"8": ["stop", {"goto": 1}]},
                            "layers": [{"name": "face", "keys": [
                                {"frame": 1, "duration": 1, "children": [inst("map_play_face", id="f")]},
                                {"frame": 2, "ease": "quadOut", "children": [inst("map_play_face", id="f")]},
                                {"frame": 4, "ease": "quadOut",
                                 "children": [inst("map_play_face", id="f", scaleX=1.12, scaleY=0.9)]},
                                {"frame": 8, "children": [inst("map_play_face", id="f")]}]}]}
    # the star card: the level's stars and its five criteria
    s["map_card_art"] = shape([
        {"rect": [-232, -142, 440, 290], "radius": 26, "fill": "shadow"},
        {"rect": [-240, -150, 440, 290], "radius": 26, "fill": vgrad(-150, 140, "white", "#fdf1dc"), "stroke": OUT,
         "width": 3.5},
        {"d": "M -220 -86 L 180 -86", "stroke": "#e8d6b6", "width": 3}])
    s["map_card_star_empty"] = shape([{"d": pts_d(star_points(0, 0, 26, 12)), "fill": "star_empty", "stroke": OUT,
                                       "width": 3}])
    s["map_card_star_gold"] = shape([{"d": pts_d(star_points(0, 0, 26, 12)), "fill": "star_gold", "stroke": OUT,
                                      "width": 3}])
    s["map_card_star_hard"] = shape([{"d": pts_d(star_points(0, 0, 28, 13)), "fill": "star_hard", "stroke": OUT,
                                      "width": 3}])
    s["map_card_stars"] = stars_clip("map_card_star", [(-130, -116), (-75, -118), (-20, -120), (35, -118),
                                                       (90, -116)])
    s["map_check_box"] = shape([{"rect": [-17, -17, 34, 34], "radius": 8, "fill": "white", "stroke": OUT,
                                 "width": 3}])
    s["map_check_tick"] = shape([{"rect": [-17, -17, 34, 34], "radius": 8, "fill": "#b4e07a", "stroke": OUT,
                                  "width": 3},
                                 {"d": "M -9 0 L -2 8 L 11 -9", "stroke": OUT, "width": 5}])
    s["map_check"] = {"frames": 2, "autoplay": False, "layers": [{"name": "box", "keys": [
        {"frame": 1, "children": [inst("map_check_box")]}, {"frame": 2, "children": [inst("map_check_tick")]}]}]}
    s["map_card_label"] = text("", 25, 300, 34, colour="text_dark", outline=None, align="left")
    icons = {
        "coins": [{"circle": [0, 0, 14], "fill": "gold", "stroke": OUT, "width": 2.5},
                  {"circle": [0, 0, 8], "fill": "none", "stroke": "hay_dark", "width": 2}],
        "secret": [{"rect": [-15, -8, 30, 22], "radius": 4, "fill": "wood", "stroke": OUT, "width": 2.5},
                   {"d": "M -15 -8 C -15 -20 15 -20 15 -8 Z", "fill": "wood_light", "stroke": OUT, "width": 2.5},
                   {"rect": [-4, -4, 8, 8], "fill": "gold", "stroke": OUT, "width": 1.5}],
        "crowns": [{"d": "M -15 10 L -15 -10 L -7 -2 L 0 -14 L 7 -2 L 15 -10 L 15 10 Z", "fill": "gold",
                    "stroke": OUT, "width": 2.5}],
        "enemies": [{"d": "M -14 10 C -18 -14 18 -14 14 10 Z", "fill": "#9b7fd0", "stroke": OUT, "width": 2.5},
                    {"circle": [-5, -1, 3], "fill": "white", "stroke": "none"},
                    {"circle": [5, -1, 3], "fill": "white", "stroke": "none"},
                    {"d": "M -12 -12 L -16 -18 M 12 -12 L 16 -18", "stroke": OUT, "width": 2.5}],
        "time": [{"circle": [0, 0, 14], "fill": "white", "stroke": OUT, "width": 2.5},
                 {"d": "M 0 -8 L 0 0 L 6 4", "stroke": OUT, "width": 2.5}],
    }
    for k, p in icons.items():
        s["map_card_icon_" + k] = shape(p)
    rows = [("coins", "coins_check", "Collect the coins"), ("secret", "secret_check", "Find the secret"),
            ("crowns", "crowns_check", "Take no damage"), ("enemies", "enemies_check", "Beat the enemies"),
            ("time", "time_check", "Beat the clock")]
    card = [inst("map_card_art"), inst("map_card_stars", name="stars")]
    for i, (icon, name, label) in enumerate(rows):
        y = -58 + i * 44
        card.append(inst("map_card_icon_" + icon, -204, y))
        card.append(inst("map_card_label", -178, y - 17, text=label))
        card.append(inst("map_check", 150, y, name=name))
    s["map_card"] = {"autoplay": False, "children": card}
    s["map_level_panel"] = {"autoplay": False, "children": [
        inst("map_panel_board"), inst("map_panel_ribbon"),
        inst("map_panel_level_word", 460, 86), inst("map_panel_level_text", 654, 80, name="level_text"),
        inst("map_panel_zone_text", 340, 180, name="zone_text"),
        inst("map_difficulty", 640, 252, name="difficulty"),
        inst("map_card", 667, 430, name="infoo"),
        inst("map_arrow_left", 320, 430, name="left"),
        inst("map_arrow_right", 960, 430, name="right"),
        inst("map_play_button", 640, 640, name="play_button"),
        inst("panel_close", 1010, 110, name="close_button")]}

    # The needs panel: the five gauges, three potions and the way home.
    s["map_needs_board"] = shape([
        {"rect": [-392, -262, 800, 540], "radius": 40, "fill": "shadow"},
        {"rect": [-400, -270, 800, 540], "radius": 40, "fill": vgrad(-270, 270, "wood_light", "wood"),
         "stroke": OUT, "width": 5},
        {"rect": [-376, -190, 752, 436], "radius": 28, "fill": vgrad(-190, 246, "panel_paper", "cream"),
         "stroke": OUT, "width": 3}])
    s["map_needs_title"] = text("Your horse needs care first!", 40, 760, 56, ow=5)
    s["map_needs_hint"] = text("Every need must be at 10% or more to ride.", 26, 700, 36, colour="text_dark",
                               outline=None)
    bottle = lambda liquid_top, liquid: shape([  # noqa: E731
        {"ellipse": [0, 52, 44, 10], "fill": "shadow"},
        {"d": "M -12 -56 L 12 -56 L 12 -30 C 40 -20 46 8 40 28 C 34 50 -34 50 -40 28 C -46 8 -40 -20 -12 -30 Z",
         "fill": "#e9f6fbcc", "stroke": OUT, "width": 3.5},
        {"d": "M -38 4 C -20 -4 20 12 38 4 C 42 20 36 44 0 46 C -36 44 -42 20 -38 4 Z",
         "fill": vgrad(-4, 46, liquid_top, liquid), "stroke": "none"},
        {"rect": [-16, -70, 32, 18], "radius": 6, "fill": "wood", "stroke": OUT, "width": 3},
        {"ellipse": [-18, -6, 6, 14], "fill": "#ffffff90", "stroke": "none"}])
    s["map_bottle_energy"] = bottle("#fff3a0", "yellow")
    s["map_bottle_food"] = bottle("#ffc48a", "orange")
    s["map_bottle_all"] = bottle("#f7b3ff", "purple")
    s["map_potion_price"] = text("", 30, 70, 40, colour="white", ow=4, align="left")
    s["map_potion_tag"] = shape([{"rect": [-62, -22, 124, 44], "radius": 22, "fill": "#3f7fc8", "stroke": OUT,
                                  "width": 3}])
    s["map_potion_label"] = text("", 24, 200, 34, colour="text_dark", outline=None)
    for kind, icon, label in (("energy", 2, "Energy"), ("food", 5, "Food"), ("all", 1, "All needs")):
        s["map_potion_" + kind] = {"autoplay": False, "children": [
            {"symbol": "map_bottle_" + kind},
            inst("need_icon_%d" % icon, 0, 18, scale=0.6, mouseEnabled=False),
            inst("map_potion_label", -100, -110, text=label),
            inst("map_potion_tag", 0, 88),
            inst("icon_diamond", -32, 88, scale=0.7),
            inst("map_potion_price", -10, 68, name="text")]}
    s["map_home_label"] = text("Back to the stable", 26, 260, 36, colour="text_dark", outline=None, align="left")
    needs = [inst("panel_dim"), inst("map_needs_board"), inst("map_needs_title", -380, -254),
             inst("map_needs_hint", -350, -178)]
    for n in range(1, 6):
        needs.append(inst("hub_need_%d" % n, -260 + (n - 1) * 130, -100, name="need_%d" % n, scale=0.75))
    needs += [inst("map_potion_energy", -220, 70, name="energy_potion"),
              inst("map_potion_food", 0, 70, name="food_potion"),
              inst("map_potion_all", 220, 70, name="all_potion"),
              inst("panel_close", 370, -240, name="close_button"),
              inst("map_home_button", -300, 212, name="home", scale=0.6),
              inst("map_home_label", -266, 194)]
    s["map_needs_panel"] = {"autoplay": False, "children": needs}

    # The rate prompt.
    s["map_rate_title"] = text("Do you love Brindlemoor?", 36, 480, 52, ow=5)
    s["map_rate_text"] = text("Give us five stars in the store!", 28, 520, 40, colour="text_dark", outline=None)
    s["map_rate_stars"] = shape([{"d": pts_d(star_points(x, 0, 24, 11)), "fill": "star_gold", "stroke": OUT,
                                  "width": 3} for x in (-120, -60, 0, 60, 120)])
    s["map_rate_yes"] = {"autoplay": False, "children": [inst("pill_green"),
                                                         inst("button_label", -80, -20, text="Rate")]}
    s["map_rate_no"] = {"autoplay": False, "children": [inst("pill_red"),
                                                        inst("button_label", -80, -20, text="Later")]}
    s["map_rate_panel"] = {"autoplay": False, "children": [
        inst("panel_dim"), inst("board_small"), inst("map_rate_title", -250, -126),
        inst("map_rate_stars", 0, -40), inst("map_rate_text", -260, -10),
        inst("map_rate_yes", name="yes", x=-110, y=78), inst("map_rate_no", name="no", x=110, y=78),
        inst("panel_close", 250, -118, name="close")]}
    return s


# ------------------------------------------------------------ the screen

def build(src):
    curve = road()
    levels = along(curve, LEVELS)
    for x, y in levels:
        assert 0 < x < MAP_W and 0 < y < MAP_H
    pieces = zone_pieces(levels, curve)

    # story markers beside the level that unlocks them (story 1 by level 1),
    # event gates on the road just before the level the story opens
    story_after = {1: 1, 2: 21, 3: 30, 4: 44, 5: 55}
    opens = {1: 1, 2: 22, 3: 31, 4: 45, 5: 56}
    offsets = {1: (-90, -110), 2: (-70, -140), 3: (-150, -30), 4: (-60, -140), 5: (-60, -140)}
    stories = {n: (levels[l - 1][0] + offsets[n][0], levels[l - 1][1] + offsets[n][1])
               for n, l in story_after.items()}
    events = {}
    for n, l in opens.items():
        if l == 1:
            events[n] = (levels[0][0] - 110, levels[0][1] + 20)
        else:
            (xa, ya), (xb, yb) = levels[l - 2], levels[l - 1]
            events[n] = ((xa + xb) / 2, (ya + yb) / 2 + 100)
    anchors = [(900, 1150), (1700, 900), (2500, 700), (3250, 450)]
    for x, y in anchors:
        assert 713 <= x <= MAP_W - 713 and 400 <= y <= MAP_H - 400

    symbols = {}
    symbols.update(props())
    symbols.update(marker_symbols())
    symbols.update(ui_symbols())
    ground, ground_children = ground_symbols(pieces, levels, curve)
    symbols.update(ground)
    symbols["map_sea"] = sea_symbols()
    road_symbols, road_insts = road_pieces(curve)
    symbols.update(road_symbols)
    spots = levels + list(stories.values()) + list(events.values())
    backdrop, decor = scatter(pieces, levels, curve, spots)
    symbols["map_zone_names"] = {"children": zone_labels(pieces)}

    children = ground_children + [inst("map_sea")] + backdrop + road_insts
    children += decor + [inst("map_zone_names", mouseEnabled=False, mouseChildren=False)]
    children += [inst("map_event_marker", x, y, name="event_%d" % n) for n, (x, y) in sorted(events.items())]
    children += [inst("map_level_marker", x, y, name="level_%d" % (i + 1)) for i, (x, y) in enumerate(levels)]
    children += [inst("map_story_marker", x, y, name="story_%d" % n) for n, (x, y) in sorted(stories.items())]
    children += [inst("map_anchor", x, y, name="zoom_%d" % (i + 1)) for i, (x, y) in enumerate(anchors)]
    symbols["map_picture"] = {"autoplay": False, "children": children}

    screen = [
        inst("map_picture", -73, 0, name="draggable_map"),
        inst("map_home_button", -6, 70, name="home"),
        inst("map_leaders_button", 104, 70, name="leadersButton"),
        inst("map_toggle_zoom", -6, 730, name="toggle_zoom"),
        inst("map_location_button", 104, 730, name="location"),
        inst("map_level_panel", 1500, 0, name="infoOverlay"),
        inst("map_needs_panel", 640, 400, name="needsNotSatisfied", visible=False),
        inst("map_rate_panel", 640, 400, name="rate_panel", visible=False),
    ]
    # the map's stories: story 1 in its map form, and every later story that
    # has its texts
    for n in range(1, 6):
        if n == 1 or (Path(src) / "stories" / str(n)).is_dir():
            screen.append(inst("MapStory1" if n == 1 else "Story%d" % n, name="playableStory_%d" % n,
                               visible=False))
    symbols["MapScreen"] = {"linkage": "Map", "autoplay": False, "children": screen}
    return {"_about": "Generated by tools/gen_map_art.py: the adventure map.", "palette": PALETTE,
            "symbols": symbols}


def zone_labels(pieces):
    """Each named zone's name on a small wooden sign, once per zone."""
    seen = set()
    out = []
    for z, x0, y0, x1, y1 in pieces:
        name = ZONES[z][0]
        if not name or z in seen or x1 - x0 < 300:
            continue
        seen.add(z)
        out.append(inst("map_sign_%d" % z, (x0 + x1) / 2, y0 + 70 if y0 > 0 else 60))
    return out


def sign_symbols():
    s = {}
    for z, (name, _, _) in ZONES.items():
        if not name:
            continue
        w = 26 + 15 * len(name)
        s["map_sign_%d" % z] = {"children": [
            inst("map_sign_board_%d" % z),
            inst("map_sign_text_%d" % z, -w / 2, -22)]}
        s["map_sign_board_%d" % z] = shape([
            {"rect": [-w / 2 + 4, -20, w, 44], "radius": 14, "fill": "shadow"},
            {"rect": [-w / 2, -24, w, 44], "radius": 14, "fill": vgrad(-24, 20, "wood_light", "wood"),
             "stroke": OUT, "width": 3}])
        s["map_sign_text_%d" % z] = text(name, 26, w, 40, colour="white", ow=4)
    return s


def main():
    args = cli.parse_args(__doc__)
    out_dir = cli.out_dir(args.out, "art-gen")
    art = build(args.src)
    art["symbols"].update(sign_symbols())
    target = out_dir / "map.json"
    jsonout.write_json(target, art, indent=None)
    print("gen_map_art: %d symbols written to %s" % (len(art["symbols"]), target))


if __name__ == "__main__":
    main()
