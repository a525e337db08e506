#!/usr/bin/env python3
"""Generates the horseshoe care screen "HorseshoeScreen" (linkage "PotcoavaEngine").

Six frames, one per step: 1 pull the old nails (tool_1, move_1_1..4, drop_1_1..4),
2 and 3 scrape (drawTool_N, myObj_N, maskMc_N, draw_holder_N, aaa_N), 4 brush,
5 fit the new shoe (dragItem_5 with a "hitbox", dropPoint), 6 hammer the new nails
(alphaTool_6, showItem_1..4, hideItem_1..4). The close-up of the lifted hoof
"hoof" has one frame per coat of the hub horse (tools/horse_art/coats.py). Each
scrub step's target mask is drawn at the screen's origin from the very polygons
of the dirt its cover shows, so its black region is that dirt.

Run as: python3 tools/gen_horseshoe_art.py --src assets --out build/<preset>/assets
Writes art-gen/horseshoe.json under --out, deterministically.
"""
import argparse
import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from horse_art import coats as horse_coats  # noqa: E402
from toollib import art  # noqa: E402
from toollib.art import inst  # noqa: E402

COATS = horse_coats.COATS
HOOF_X, HOOF_Y = 380, 400          # the centre of the sole on the screen (clear of the hub's buttons)
WALL_RX, WALL_RY = 190, 208        # the outside of the hoof wall
SHOE_RX, SHOE_RY = 164, 181        # the shoe's centre line
K = WALL_RX / 215                  # the hoof drawing is designed 215 wide and placed at this scale
SHOE_HALF = 23                     # half the shoe's width
SHOE_GAP = 62                      # the opening between the heels, in degrees around the top
NAIL_ANGLES = [20, 62, 118, 160]   # nail holes along the shoe (0 = right, 90 = toe)
SLOTS = [(1042, 478), (1110, 478), (1042, 546), (1110, 546)]
TOOL_AT = (850, 330)               # where every tool rests
SHOE_AT = (850, 400)


def r1(v):
    return round(v, 1)


def shape(paths, **kw):
    """A shape drawn with the outline colour unless told otherwise."""
    return art.shape(paths, **{"stroke": "outline", "width": 4, **kw})


def pts(seq):
    return [[r1(x), r1(y)] for x, y in seq]


def lin(x0, y0, x1, y1, *stops):
    return {"linear": [x0, y0, x1, y1], "stops": [[o, c] for o, c in stops]}


def rad(cx, cy, r0, r_1, *stops):
    return {"radial": [cx, cy, r0, r_1], "stops": [[o, c] for o, c in stops]}


def clip(children, **kw):
    d = {"autoplay": False, "children": children}
    d.update(kw)
    return d


def mix(a, b, t):
    a, b = a.lstrip("#"), b.lstrip("#")
    ca = [int(a[i:i + 2], 16) for i in (0, 2, 4)]
    cb = [int(b[i:i + 2], 16) for i in (0, 2, 4)]
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * t) for x, y in zip(ca, cb))


def ellipse_pts(cx, cy, rx, ry, a0=0, a1=360, n=72):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


class Rng:
    """A small deterministic generator (the art never changes between builds)."""

    def __init__(self, seed):
        self.s = seed & 0xffffffff

    def next(self):
        self.s = (1103515245 * self.s + 12345) & 0x7fffffff
        return self.s / 0x7fffffff

    def uniform(self, a, b):
        return a + (b - a) * self.next()


def blob(cx, cy, rx, ry, seed, rough=0.18, lobes=6, n=48):
    rng = Rng(seed)
    amp = [rng.uniform(-rough, rough) for _ in range(lobes)]
    ph = [rng.uniform(0, 6.28) for _ in range(lobes)]
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + sum(amp[j] * math.cos((j + 2) * a + ph[j]) for j in range(lobes)) / 2
        out.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return out


# ------------------------------------------------------------------ the hoof

def leg_markings(coat):
    """Shapes laid over the leg (hoof space) for the coat's kind of marking."""
    kind = coat["kind"]
    out = []
    if kind == "flecks":
        rng = Rng(11)
        for _ in range(16):
            out.append({"circle": [r1(rng.uniform(-105, 105)), r1(rng.uniform(-460, -230)), r1(rng.uniform(4, 9))],
                        "fill": coat["mark"] + "@0.8", "stroke": "none"})
    elif kind in ("sabino", "overo"):
        sock = coat["white"]
        out.append({"d": "M-125 -300 C-70 -325 -30 -280 0 -300 C40 -325 80 -285 125 -305 L135 -170 L-135 -170 Z",
                    "fill": sock, "stroke": "none"})
    elif kind == "stripes":
        for i, y in enumerate(range(-470, -200, 46)):
            w = 8 + (i % 2) * 4
            out.append({"d": "M-128 %d C-60 %d 0 %d 128 %d L128 %d C0 %d -60 %d -128 %d Z" % (
                y, y - 10, y + 12, y - 4, y - 4 + w * 2, y + 12 + w * 2, y - 10 + w * 2, y + w * 2),
                "fill": coat["mark"], "stroke": "none"})
    elif kind == "sparkles":
        for (x, y, s) in [(-70, -420, 14), (60, -380, 10), (-20, -300, 12), (80, -250, 8), (-90, -250, 9)]:
            star = []
            for i in range(10):
                a = math.radians(-90 + i * 36)
                rr = s if i % 2 == 0 else s * 0.45
                star.append((x + rr * math.cos(a), y + rr * math.sin(a)))
            out.append({"polygon": pts(star), "fill": coat["second"], "stroke": "none"})
    elif kind == "dun":
        for y in (-420, -380, -340):
            out.append({"d": "M-126 %d Q0 %d 126 %d" % (y, y + 16, y), "stroke": coat["mark"] + "@0.7", "width": 7})
    elif kind == "waves":
        for y in (-430, -360, -290):
            out.append({"d": "M-120 %d Q-80 %d -40 %d T40 %d T120 %d" % (y, y - 20, y, y, y),
                        "stroke": coat["mark"] + "@0.8", "width": 8})
    elif kind == "scales":
        for row, y in enumerate(range(-450, -220, 40)):
            for x in range(-120 + (row % 2) * 20, 130, 40):
                out.append({"d": "M%d %d Q%d %d %d %d" % (x - 18, y, x, y + 20, x + 18, y),
                            "stroke": coat["mark"] + "@0.8", "width": 4})
    return out


def leg(coat):
    """The pastern and fetlock coming down from above, in the coat's leg colour."""
    base = coat.get("legs", coat["base"])
    light = coat["light"] if "legs" not in coat else mix(base, "#ffffff", 0.25)
    paths = [{"d": "M-112 -520 L-112 -420 C-140 -360 -140 -300 -128 -240 L-128 -150 L128 -150 L128 -240 "
                   "C140 -300 140 -360 112 -420 L112 -520 Z",
              "fill": lin(-130, 0, 130, 0, (0, base), (0.35, light), (1, mix(base, "#000000", 0.22)))}]
    paths += leg_markings(coat)
    # The line of the fetlock, and the hair over the heels.
    paths.append({"d": "M-110 -330 Q0 -305 110 -330", "stroke": "outline@0.35", "width": 4})
    paths.append({"d": "M-128 -240 L128 -240 L128 -150 L-128 -150 Z", "fill": "shadow", "stroke": "none"})
    return shape(paths)


def hoof(coat):
    """The lifted hoof seen from below: wall, white line, sole, frog, heel bulbs."""
    wall = coat["hoof"]
    wall_light = mix(wall, "#ffffff", 0.35)
    wall_dark = mix(wall, "#000000", 0.25)
    sole = "#e7d2b0"
    return shape([
        # Heel bulbs, in the leg's colour, behind the wall's opening.
        {"ellipse": [-70, -200, 80, 60], "fill": coat.get("legs", coat["base"])},
        {"ellipse": [70, -200, 80, 60], "fill": coat.get("legs", coat["base"])},
        {"ellipse": [0, 0, 215, 235],
         "fill": rad(-60, -60, 20, 260, (0, wall_light), (0.7, wall), (1, wall_dark))},
        {"ellipse": [0, 8, 181, 199], "fill": "#f4e6c8", "width": 2},
        {"ellipse": [0, 10, 171, 189],
         "fill": rad(0, 40, 10, 200, (0, mix(sole, "#ffffff", 0.3)), (1, sole)), "stroke": "none"},
        # The frog: a V pointing at the toe, with its central groove.
        {"d": "M-52 -150 C-58 -70 -26 50 0 110 C26 50 58 -70 52 -150 C30 -128 16 -128 0 -146 C-16 -128 -30 -128 -52 -150 Z",
         "fill": lin(0, -150, 0, 130, (0, "#b88f6a"), (1, "#9c7352")), "width": 3},
        {"d": "M0 -120 Q-6 -30 0 50", "stroke": "outline@0.45", "width": 4},
        # Bars beside the frog.
        {"d": "M-120 -150 Q-100 -60 -70 -20", "stroke": "outline@0.3", "width": 3},
        {"d": "M120 -150 Q100 -60 70 -20", "stroke": "outline@0.3", "width": 3},
        # A soft shine on the wall.
        {"d": "M-170 -80 Q-190 40 -120 150", "stroke": "highlight", "width": 10},
    ])


def hoof_symbol(sym):
    keys = []
    for i, coat in enumerate(COATS):
        sym["hs_leg_%d" % (i + 1)] = leg(coat)
        sym["hs_hoof_pic_%d" % (i + 1)] = hoof(coat)
        keys.append({"frame": i + 1, "duration": 1,
                     "children": [inst("hs_leg_%d" % (i + 1)), inst("hs_hoof_pic_%d" % (i + 1))]})
    return {"frames": len(COATS), "autoplay": False, "actions": {"1": "stop"},
            "layers": [{"name": "hoof", "keys": keys}]}


# ------------------------------------------------------------------ shoes and nails

def shoe_outline():
    a0, a1 = -90 + SHOE_GAP / 2, 270 - SHOE_GAP / 2
    outer = ellipse_pts(0, 0, SHOE_RX + SHOE_HALF, SHOE_RY + SHOE_HALF, a0, a1, 60)
    inner = ellipse_pts(0, 0, SHOE_RX - SHOE_HALF, SHOE_RY - SHOE_HALF, a1, a0, 60)
    return outer + inner


def nail_spot(angle):
    a = math.radians(angle)
    return SHOE_RX * math.cos(a), SHOE_RY * math.sin(a)


def shoe(metal, light, dark, holes):
    paths = [{"polygon": pts(shoe_outline()),
              "fill": lin(-200, -200, 200, 220, (0, light), (0.5, metal), (1, dark))},
             # The groove (fuller) along the shoe.
             {"polyline": pts(ellipse_pts(0, 0, SHOE_RX, SHOE_RY, -90 + SHOE_GAP / 2 + 8, 270 - SHOE_GAP / 2 - 8, 50)),
              "stroke": dark, "width": 5}]
    if holes:
        for ang in NAIL_ANGLES:
            x, y = nail_spot(ang)
            paths.append({"rect": [r1(x - 7), r1(y - 7), 14, 14], "radius": 3, "fill": "outline", "stroke": "none"})
    paths.append({"polyline": pts(ellipse_pts(0, 0, SHOE_RX + 14, SHOE_RY + 14, 150, 200, 10)),
                  "stroke": "highlight", "width": 6})
    return shape(paths)


def nail(head, head_light, shank=True):
    paths = []
    if shank:
        paths.append({"d": "M-5 0 L-3 30 L0 37 L3 30 L5 0 Z", "fill": lin(-5, 0, 5, 0, (0, "stone"), (1, "stone_dark")),
                      "width": 2})
    paths += [{"rect": [-13, -13, 26, 26], "radius": 6, "fill": rad(-4, -4, 1, 18, (0, head_light), (1, head)),
               "width": 3},
              {"d": "M-6 -6 L4 -6", "stroke": "highlight", "width": 3}]
    return shape(paths)


# ------------------------------------------------------------------ tools

def pliers_pic(closed):
    """Farrier's pulling pincers: the jaws' tips at the origin, handles down to the right."""
    spread = 0 if closed else 12
    jaw = "stone_dark"
    grip = lin(0, 0, 0, 200, (0, "red"), (1, "#b8392f"))
    paths = [
        # Handles
        {"d": "M8 40 L%d 210 Q%d 228 %d 214 L24 40 Z" % (40 + spread, 48 + spread, 58 + spread), "fill": grip},
        {"d": "M-8 40 L%d 214 Q%d 228 %d 210 L-24 40 Z" % (-58 - spread, -48 - spread, -40 - spread), "fill": grip},
        # Jaws
        {"d": "M-4 %d C-34 10 -30 40 -10 54 L4 46 C-10 30 -12 14 -2 %d Z" % (-2 - spread // 2, 4 - spread // 2),
         "fill": lin(-30, 0, 0, 0, (0, "stone"), (1, jaw))},
        {"d": "M4 %d C34 10 30 40 10 54 L-4 46 C10 30 12 14 2 %d Z" % (-2 - spread // 2, 4 - spread // 2),
         "fill": lin(0, 0, 30, 0, (0, jaw), (1, "stone"))},
        {"circle": [0, 48, 9], "fill": "stone", "width": 3},
    ]
    return shape(paths)


def pick_pic():
    return shape([
        {"rect": [-16, 24, 32, 150], "radius": 14, "fill": lin(-16, 0, 16, 0, (0, "orange"), (1, "#d97a22"))},
        {"rect": [-10, 40, 20, 6], "radius": 3, "fill": "highlight", "stroke": "none"},
        {"d": "M-7 26 L-7 -10 Q-7 -42 22 -44 L26 -32 Q6 -30 7 -8 L7 26 Z",
         "fill": lin(-8, 0, 26, 0, (0, "stone"), (1, "stone_dark"))},
    ])


def rasp_pic():
    paths = [{"rect": [-34, -70, 68, 130], "radius": 10, "fill": lin(-34, 0, 34, 0, (0, "stone"), (1, "stone_dark"))}]
    for y in range(-58, 52, 12):
        paths.append({"d": "M-26 %d L26 %d" % (y, y + 6), "stroke": "outline@0.35", "width": 2})
    paths += [{"rect": [-14, 58, 28, 30], "radius": 4, "fill": "stone_dark"},
              {"rect": [-20, 84, 40, 110], "radius": 16, "fill": lin(-20, 0, 20, 0, (0, "purple"), (1, "#7e58ad"))}]
    return shape(paths)


def brush_pic():
    paths = [{"rect": [-70, -36, 140, 30], "radius": 6, "fill": lin(0, -36, 0, -6, (0, "hay_light"), (1, "hay"))}]
    for x in range(-60, 70, 14):
        paths.append({"d": "M%d -34 L%d -12" % (x, x), "stroke": "hay_dark", "width": 3})
    paths += [{"rect": [-76, -10, 152, 40], "radius": 16, "fill": lin(0, -10, 0, 30, (0, "wood_light"), (1, "wood"))},
              {"rect": [-14, 26, 28, 150], "radius": 12, "fill": lin(-14, 0, 14, 0, (0, "wood"), (1, "wood_dark"))},
              {"circle": [0, 160, 6], "fill": "wood_dark", "width": 2}]
    return shape(paths)


def hammer_pic():
    """The striking face at the left of the origin, the handle down to the right."""
    return shape([
        {"d": "M0 10 L120 170 Q132 186 146 174 Q156 162 146 148 L26 -10 Z",
         "fill": lin(0, 0, 150, 170, (0, "wood_light"), (1, "wood"))},
        {"d": "M-52 -24 L-46 -40 L40 -28 L52 -6 Q40 18 -46 24 L-52 8 Z",
         "fill": lin(0, -40, 0, 24, (0, "stone"), (1, "stone_dark"))},
        {"rect": [-60, -30, 16, 58], "radius": 5, "fill": "stone_dark"},
        {"d": "M-40 -30 L30 -22", "stroke": "highlight", "width": 4},
    ])


def two_frames(pic1, pic2, rot2=0):
    """A tool at rest (1) and at work (2), with an invisible pad along its
    handle so that a thin tool is as easy to pick up as a wide one."""
    return {"frames": 2, "autoplay": False, "actions": {"1": "stop", "2": "stop"},
            "layers": [{"name": "t", "keys": [
                {"frame": 1, "duration": 1, "children": [inst(pic1)]},
                {"frame": 2, "duration": 1, "children": [inst(pic2, rotation=rot2)]}]},
                       {"name": "pad", "children": [inst("hs_tool_pad")]}]}


def hammer():
    """Frame 1 rests; frames 2 to 7 strike and it comes back to frame 1 by itself."""
    keys = [{"frame": 1, "duration": 1, "children": [inst("hs_hammer_pic", id="h")]}]
    for f, rot in zip(range(2, 8), [22, 34, 10, -14, -6, 6]):
        keys.append({"frame": f, "duration": 1, "children": [inst("hs_hammer_pic", id="h", rotation=rot)]})
    return {"frames": 7, "autoplay": False, "actions": {"1": "stop", "7": {"goto": 1}},
            "layers": [{"name": "h", "keys": keys}]}


# ------------------------------------------------------------------ dirt

# Each scrub step's dirt: its polygons (screen space) and the colours it is
# painted in; the mask is the same polygons in pure black.
def dirt_step2():
    """Caked mud packed into the sole."""
    main = blob(HOOF_X, HOOF_Y + 20 * K, 170 * K, 185 * K, seed=21, rough=0.16)
    clumps = [blob(HOOF_X + dx * K, HOOF_Y + dy * K, rx * K, ry * K, seed=30 + i, rough=0.3)
              for i, (dx, dy, rx, ry) in enumerate([(-150, 120, 60, 48), (140, -60, 52, 44), (30, 200, 58, 40)])]
    return [main] + clumps


def dirt_step3():
    """Ragged old horn grown over the wall, all around."""
    outer = blob(HOOF_X, HOOF_Y, WALL_RX + 20, WALL_RY + 20, seed=41, rough=0.06, lobes=10, n=90)
    inner = ellipse_pts(HOOF_X, HOOF_Y + 4, WALL_RX - 27, WALL_RY - 27, 0, 360, 90)
    return [(outer, inner)]


def dirt_step4():
    """Dust and bits of straw over the whole hoof."""
    return [blob(HOOF_X, HOOF_Y, WALL_RX - 2, WALL_RY - 2, seed=51, rough=0.09, lobes=9, n=72)]


DIRT = {
    2: (dirt_step2, "#7a5a3c", "#5e432b", "#8a6040"),
    3: (dirt_step3, "#d9c39c", "#b59a6e", "#5a7a3c"),
    4: (dirt_step4, "#efe2c2", "#cdb98f", "#3c5a8a"),
}


def area(p):
    """One dirt polygon, or a ring (outer, inner), as a path of the art."""
    if isinstance(p, tuple):
        d = " ".join("M" + " L".join("%s %s" % (r1(x), r1(y)) for x, y in sub) + " Z" for sub in p)
        return {"d": d, "evenOdd": True}
    return {"polygon": pts(p)}


def outer_of(p):
    return p[0] if isinstance(p, tuple) else p


def cover_shape(n):
    polys, fill, dark, _ = DIRT[n]
    polys = polys()
    paths = []
    for p in polys:
        xs = [x for x, _ in outer_of(p)]
        ys = [y for _, y in outer_of(p)]
        cx, cy = sum(xs) / len(xs), sum(ys) / len(ys)
        path = area(p)
        see = "@0.93" if n == 4 else ""   # dust lets the hoof show through a little
        path.update({"fill": rad(r1(cx - 30), r1(cy - 40), 10, r1(max(max(xs) - min(xs), 80) * 0.6),
                                 (0, mix(fill, "#ffffff", 0.15) + see), (1, fill + see)),
                     "stroke": "outline@0.45" if n == 4 else "outline", "width": 3})
        paths.append(path)
    rng = Rng(100 + n)
    if n == 2:      # lumps and pebbles in the mud
        for _ in range(14):
            x, y = HOOF_X + rng.uniform(-110, 110) * K, HOOF_Y + (20 + rng.uniform(-120, 130)) * K
            paths.append({"ellipse": [r1(x), r1(y), r1(rng.uniform(10, 22) * K), r1(rng.uniform(7, 15) * K)],
                          "fill": dark, "stroke": "none"})
        for _ in range(5):
            x, y = HOOF_X + rng.uniform(-100, 100) * K, HOOF_Y + rng.uniform(-100, 120) * K
            paths.append({"circle": [r1(x), r1(y), r1(rng.uniform(5, 9))], "fill": "stone", "width": 2})
    elif n == 3:    # cracks in the old horn
        for k in range(16):
            a = math.radians(k * 22.5 + rng.uniform(-6, 6))
            x0, y0 = HOOF_X + (WALL_RX - 22) * math.cos(a), HOOF_Y + (WALL_RY - 22) * math.sin(a)
            x1, y1 = HOOF_X + (WALL_RX + 10) * math.cos(a + 0.05), HOOF_Y + (WALL_RY + 10) * math.sin(a + 0.05)
            paths.append({"polyline": pts([(x0, y0), (x1, y1)]), "stroke": dark, "width": 4})
    else:           # straw bits in the dust
        for _ in range(12):
            x, y = HOOF_X + rng.uniform(-150, 150) * K, HOOF_Y + rng.uniform(-170, 170) * K
            a = rng.uniform(0, math.pi)
            paths.append({"polyline": pts([(x, y), (x + 36 * math.cos(a), y + 36 * math.sin(a))]),
                          "stroke": "hay", "width": 6})
        for _ in range(24):
            x, y = HOOF_X + rng.uniform(-160, 160) * K, HOOF_Y + rng.uniform(-180, 180) * K
            paths.append({"circle": [r1(x), r1(y), r1(rng.uniform(3, 7))], "fill": dark, "stroke": "none"})
    return shape(paths)


def mask_shape(n):
    polys = DIRT[n][0]()
    paths = []
    for p in polys:
        path = area(p)
        path["fill"] = "#000000"
        paths.append(path)
    return {"kind": "shape", "paths": paths}


# ------------------------------------------------------------------ the rest

def text(t, size=30, width=600):
    return {"kind": "text", "text": t, "size": size, "width": width, "height": 56, "color": "white",
            "outline": "outline", "outlineWidth": 5}


HINTS = ["Pull out the four old nails with the pincers", "Pick the mud out of the hoof",
         "Rasp off the old horn", "Brush the hoof clean", "Put the new shoe on the hoof",
         "Hammer in the new nails"]


def background():
    paths = [{"rect": [-73, 0, 1426, 800], "fill": lin(0, 0, 0, 640, (0, "wood_light"), (1, "wood")),
              "stroke": "none"}]
    for x in range(-73, 1353, 118):
        paths.append({"d": "M%d 0 L%d 640" % (x, x), "stroke": "wood_dark@0.5", "width": 4})
    for (x, y) in [(-20, 120), (250, 560), (700, 90), (940, 200), (1250, 520)]:
        paths.append({"ellipse": [x, y, 10, 5], "fill": "wood_dark@0.5", "stroke": "none"})
    paths += [{"rect": [-73, 612, 1426, 188], "fill": lin(0, 612, 0, 800, (0, "hay_light"), (1, "straw")),
               "stroke": "none"},
              {"d": "M-73 612 L1353 612", "stroke": "outline", "width": 4}]
    rng = Rng(7)
    for _ in range(40):
        x, y = rng.uniform(-70, 1350), rng.uniform(630, 790)
        a = rng.uniform(-0.6, 0.6)
        paths.append({"polyline": pts([(x, y), (x + 36 * math.cos(a), y + 36 * math.sin(a))]),
                      "stroke": "hay_dark@0.7", "width": 4})
    # The farrier's tool board on the wall, where the tools rest.
    paths += [{"rect": [710, 200, 280, 380], "radius": 26, "fill": lin(0, 200, 0, 580, (0, "cream"), (1, "wood_light"))},
              {"circle": [738, 228, 8], "fill": "stone", "width": 3},
              {"circle": [962, 228, 8], "fill": "stone", "width": 3},
              {"circle": [738, 552, 8], "fill": "stone", "width": 3},
              {"circle": [962, 552, 8], "fill": "stone", "width": 3},
              # The soft light round the hoof.
              {"ellipse": [HOOF_X, HOOF_Y + 10, 330, 320], "fill": rad(HOOF_X, HOOF_Y, 100, 330,
                                                                       (0, "sun_glow@0.5"), (1, "sun_glow@0")),
               "stroke": "none"}]
    return shape(paths)


def nail_tray():
    return shape([{"rect": [1006, 440, 140, 144], "radius": 20, "fill": lin(0, 440, 0, 584, (0, "stone"), (1, "stone_dark"))},
                  {"rect": [1016, 448, 120, 12], "radius": 6, "fill": "highlight", "stroke": "none"}])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    out = Path(args.out) / "art-gen"
    out.mkdir(parents=True, exist_ok=True)

    sym = {}
    sym["hs_hoof"] = hoof_symbol(sym)
    sym["hs_background"] = background()
    sym["hs_night"] = shape([{"rect": [-73, 0, 1426, 800], "fill": "night_top@0.5", "stroke": "none"}])
    sym["hs_old_shoe"] = shoe("#9a8f86", "#c9bfb5", "#6e5a4c", holes=False)
    sym["hs_rust"] = shape([{"ellipse": [r1(x), r1(y), rx, ry], "fill": "#a0643a@0.55", "stroke": "none"}
                            for (x, y, rx, ry) in [(-135, 80, 20, 12), (50, 178, 22, 10), (150, -20, 12, 20)]])
    sym["hs_old_shoe_clip"] = clip([inst("hs_old_shoe"), inst("hs_rust")])
    sym["hs_new_shoe_pic"] = shoe("#9fc3dc", "#eef7fd", "#5f87a6", holes=True)
    # Hit areas are larger than their pictures, so that a child's stroke a
    # little beside a nail or the hoof still counts (each at least 60 across).
    sym["hs_hitbox"] = {"kind": "shape", "paths": [{"rect": [-30, -30, 60, 60]}]}
    sym["hs_nail_pad"] = {"kind": "shape", "paths": [{"rect": [-34, -34, 68, 68]}]}
    sym["hs_tool_pad"] = {"kind": "shape", "paths": [{"rect": [-34, -40, 68, 220]}]}
    sym["hs_new_shoe"] = clip([inst("hs_new_shoe_pic"), inst("hs_hitbox", "hitbox")])
    sym["hs_old_nail"] = nail("#6e5a4c", "#b9ada0")
    sym["hs_new_nail_pic"] = nail("hay_dark", "sun_glow", shank=False)
    sym["hs_new_nail"] = clip([inst("hs_new_nail_pic"), inst("hs_nail_pad")])
    sym["hs_mark"] = shape([{"circle": [0, 0, 15], "fill": "yellow@0.55", "stroke": "yellow", "width": 3}])
    sym["hs_slot_empty"] = shape([{"rect": [-26, -26, 52, 52], "radius": 12, "fill": "outline@0.45", "width": 3}])
    sym["hs_slot_full"] = shape([{"rect": [-26, -26, 52, 52], "radius": 12, "fill": "outline@0.45", "width": 3}])
    sym["hs_slot_nail"] = nail("#6e5a4c", "#b9ada0")
    sym["hs_slot"] = {"frames": 2, "autoplay": False, "actions": {"1": "stop"}, "layers": [{"name": "s", "keys": [
        {"frame": 1, "duration": 1, "children": [inst("hs_slot_empty")]},
        {"frame": 2, "duration": 1, "children": [inst("hs_slot_full"),
                                                  inst("hs_slot_nail", y=-14, rotation=20, scale=0.8)]}]}]}
    sym["hs_pliers_open"] = pliers_pic(False)
    sym["hs_pliers_shut"] = pliers_pic(True)
    sym["hs_pick_pic"] = pick_pic()
    sym["hs_rasp_pic"] = rasp_pic()
    sym["hs_brush_pic"] = brush_pic()
    sym["hs_hammer_pic"] = hammer_pic()
    sym["hs_pliers"] = two_frames("hs_pliers_open", "hs_pliers_shut")
    sym["hs_pick"] = two_frames("hs_pick_pic", "hs_pick_pic", -16)
    sym["hs_rasp"] = two_frames("hs_rasp_pic", "hs_rasp_pic", -12)
    sym["hs_brush"] = two_frames("hs_brush_pic", "hs_brush_pic", -14)
    sym["hs_hammer"] = hammer()
    sym["hs_cursor_pic1"] = shape([{"circle": [0, 0, 14], "fill": "white@0.35", "stroke": "white", "width": 4},
                                   {"circle": [0, 0, 4], "fill": "white", "stroke": "none"}])
    sym["hs_cursor_pic2"] = shape([{"circle": [0, 0, 14], "fill": "yellow@0.35", "stroke": "yellow", "width": 4},
                                   {"circle": [0, 0, 4], "fill": "yellow", "stroke": "none"}])
    sym["hs_cursor"] = {"frames": 2, "autoplay": False, "actions": {"1": "stop"}, "layers": [{"name": "c", "keys": [
        {"frame": 1, "duration": 1, "children": [inst("hs_cursor_pic1")]},
        {"frame": 2, "duration": 1, "children": [inst("hs_cursor_pic2")]}]}]}
    sym["hs_hint_back"] = shape([{"rect": [-10, -6, 620, 68], "radius": 30, "fill": "outline@0.35", "stroke": "none"}])
    for i, h in enumerate(HINTS):
        sym["hs_hint_text_%d" % (i + 1)] = text(h)
    sym["hs_hint"] = {"frames": 6, "autoplay": False, "actions": {"1": "stop"}, "layers": [
        {"name": "back", "children": [inst("hs_hint_back")]},
        {"name": "h", "keys": [{"frame": i + 1, "duration": 1, "children": [inst("hs_hint_text_%d" % (i + 1))]}
                               for i in range(6)]}]}
    sym["hs_done_pic"] = shape([{"circle": [0, 0, 60], "fill": rad(-16, -20, 6, 64, (0, "button_light"), (1, "button")),
                                 "width": 5},
                                {"d": "M-26 2 L-8 24 L28 -20", "width": 14, "stroke": "white"}])
    sym["hs_done"] = clip([inst("hs_done_pic")])
    sym["hs_zone"] = {"kind": "shape", "paths": [{"rect": [-WALL_RX - 30, -WALL_RY - 30, 2 * WALL_RX + 60,
                                                           2 * WALL_RY + 60]}]}
    sym["hs_zone_clip"] = clip([inst("hs_zone")])
    sym["hs_drop_point"] = {"kind": "shape", "paths": [{"rect": [-40, -40, 80, 80]}]}
    # Where the new shoe goes: its outline on the hoof, glowing softly.
    sym["hs_shoe_guide_pic"] = shape([{"polygon": pts(shoe_outline()), "fill": "white@0.35", "stroke": "yellow",
                                       "width": 5}])
    sym["hs_shoe_guide"] = {"frames": 40, "autoplay": True, "layers": [{"name": "g", "keys": [
        {"frame": 1, "duration": 20, "ease": "sineInOut", "children": [inst("hs_shoe_guide_pic", id="g", alpha=0.35)]},
        {"frame": 21, "duration": 19, "ease": "sineInOut", "children": [inst("hs_shoe_guide_pic", id="g", alpha=0.9)]},
        {"frame": 40, "duration": 1, "children": [inst("hs_shoe_guide_pic", id="g", alpha=0.35)]}]}]}
    sym["hs_drop_clip"] = clip([inst("hs_drop_point")])
    sym["hs_empty"] = {"autoplay": False}
    sym["hs_tray"] = nail_tray()

    scrub_keys = {}
    for n in (2, 3, 4):
        ink = DIRT[n][3]
        sym["hs_dirt_%d" % n] = cover_shape(n)
        sym["hs_cover_%d" % n] = clip([inst("hs_dirt_%d" % n)])
        sym["hs_mask_shape_%d" % n] = mask_shape(n)
        sym["hs_mask_%d" % n] = clip([inst("hs_mask_shape_%d" % n)])
        sym["hs_ink_%d" % n] = shape([{"rect": [0, 0, 8, 8], "fill": ink, "stroke": "none"}])
        sym["hs_sample_%d" % n] = clip([inst("hs_ink_%d" % n)])
        tool_sym = {2: "hs_pick", 3: "hs_rasp", 4: "hs_brush"}[n]
        scrub_keys[n] = [
            inst("hs_mask_%d" % n, "maskMc_%d" % n, visible=False),
            inst("hs_sample_%d" % n, "aaa_%d" % n, visible=False),
            inst("hs_cover_%d" % n, "myObj_%d" % n, mouseEnabled=False, mouseChildren=False),
            inst("hs_empty", "draw_holder_%d" % n),
            inst(tool_sym, "drawTool_%d" % n, x=TOOL_AT[0], y=TOOL_AT[1]),
        ]

    step_keys = []
    # Step 1: the old nails, the tray of slots and the pincers.
    items = [inst("hs_tray")]
    items += [inst("hs_old_nail", "move_1_%d" % (i + 1), x=r1(HOOF_X + nail_spot(a)[0]),
                   y=r1(HOOF_Y + nail_spot(a)[1]), mouseEnabled=False) for i, a in enumerate(NAIL_ANGLES)]
    items += [inst("hs_slot", "drop_1_%d" % (i + 1), x=x, y=y, mouseEnabled=False) for i, (x, y) in enumerate(SLOTS)]
    items.append(inst("hs_pliers", "tool_1", x=TOOL_AT[0], y=TOOL_AT[1]))
    step_keys.append({"frame": 1, "duration": 1, "children": items})
    for n in (2, 3, 4):
        step_keys.append({"frame": n, "duration": 1, "children": scrub_keys[n]})
    step_keys.append({"frame": 5, "duration": 1, "children": [
        inst("hs_shoe_guide", "shoe_guide", x=HOOF_X, y=HOOF_Y, mouseEnabled=False, mouseChildren=False),
        inst("hs_drop_clip", "dropPoint", x=HOOF_X, y=HOOF_Y, visible=False),
        inst("hs_new_shoe", "dragItem_5", x=SHOE_AT[0], y=SHOE_AT[1])]})
    items6 = [inst("hs_new_shoe", "newShoe", x=HOOF_X, y=HOOF_Y, mouseEnabled=False, mouseChildren=False)]
    items6 += [inst("hs_mark", "hideItem_%d" % (i + 1), x=r1(HOOF_X + nail_spot(a)[0]),
                    y=r1(HOOF_Y + nail_spot(a)[1]), mouseEnabled=False) for i, a in enumerate(NAIL_ANGLES)]
    items6 += [inst("hs_new_nail", "showItem_%d" % (i + 1), x=r1(HOOF_X + nail_spot(a)[0]),
                    y=r1(HOOF_Y + nail_spot(a)[1])) for i, a in enumerate(NAIL_ANGLES)]
    items6.append(inst("hs_hammer", "alphaTool_6", x=TOOL_AT[0], y=TOOL_AT[1]))
    step_keys.append({"frame": 6, "duration": 1, "children": items6})

    sym["HorseshoeScreen"] = {
        "frames": 6, "autoplay": False, "linkage": "PotcoavaEngine", "actions": {"1": "stop"},
        "layers": [
            {"name": "background", "children": [inst("hs_background", mouseEnabled=False)]},
            {"name": "hoof", "children": [inst("hs_hoof", "hoof", x=HOOF_X, y=HOOF_Y, scale=round(K, 4), mouseEnabled=False,
                                               mouseChildren=False)]},
            {"name": "zone", "children": [inst("hs_zone_clip", "hitZone", x=HOOF_X, y=HOOF_Y, mouseEnabled=False,
                                               mouseChildren=False)]},
            {"name": "old shoe", "keys": [{"frame": 1, "duration": 1, "children": [
                inst("hs_old_shoe_clip", "horseshoe", x=HOOF_X, y=HOOF_Y, mouseEnabled=False,
                     mouseChildren=False)]}]},
            {"name": "step", "keys": step_keys},
            {"name": "hint", "children": [inst("hs_hint", "hint_mc", x=250, y=34)]},
            {"name": "done", "children": [inst("hs_done", "done_1", x=TOOL_AT[0], y=SHOE_AT[1])]},
            {"name": "night", "children": [inst("hs_night", "night", mouseEnabled=False)]},
            {"name": "cursor", "children": [inst("hs_cursor", "cursor", mouseEnabled=False)]},
        ],
    }
    art = {"_about": "Generated by tools/gen_horseshoe_art.py: the horseshoe care screen.", "symbols": sym}
    with open(out / "horseshoe.json", "w") as f:
        json.dump(art, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
