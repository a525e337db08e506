"""The horse's body pieces ("horse_1" to "horse_17") in the eleven coats.

Each piece has a silhouette (a smooth path for drawing and a convex polygon
for clipping markings), drawn in its bone's space. A coat is a base colour
with its light and dark tones and a kind of marking; markings are clipped to
the piece so they never spill over its outline.
"""
import math

from .geom import (Rng, alpha, band, bbox, capsule_poly, clip_convex, darken, ellipse_d, ellipse_poly, inside,
                   lighten, pts, r1, scatter, shrink, smooth_d, star_poly)

EYE = (38.0, 0.0, 20.0, 24.0)  # the eye in the head's space: centre, radii

# ------------------------------------------------------------ silhouettes


class Sil:
    def __init__(self, d, poly, kind, stroke_d=None):
        self.d, self.poly, self.kind = d, poly, kind
        self.stroke_d = stroke_d or d


def sil_ellipse(cx, cy, rx, ry, rot, kind):
    return Sil(ellipse_d(cx, cy, rx, ry, rot), ellipse_poly(cx, cy, rx, ry, rot, 48), kind)


def sil_capsule(x0, y0, ra, x1, y1, rb, kind):
    poly = capsule_poly(x0, y0, ra, x1, y1, rb, 14)
    d = "M" + " L".join("%s %s" % (r1(x), r1(y)) for x, y in poly) + " Z"
    return Sil(d, poly, kind)


NECK_PTS = [(-52, 36), (-46, -30), (-20, -92), (16, -136), (60, -152), (96, -128), (100, -84), (84, -30),
            (66, 40)]
EAR_PTS = [(-13, 6), (-17, -22), (-8, -44), (0, -52), (8, -44), (16, -22), (13, 6)]
HOOF = [(-20, 72), (20, 72), (25, 99), (-25, 99)]

SILS = {
    "body": sil_ellipse(0, 0, 145, 82, 0, "body"),
    "rump": sil_ellipse(-112, -20, 86, 90, -10, "rump"),
    "chest": sil_ellipse(110, -10, 70, 80, 12, "chest"),
    "neck": Sil(smooth_d(NECK_PTS), NECK_PTS, "neck"),
    "head": sil_ellipse(22, 8, 68, 60, 18, "head"),
    "muzzle": sil_ellipse(84, 50, 48, 38, 28, "muzzle"),
    "ear": Sil(smooth_d(EAR_PTS), EAR_PTS, "ear"),
    "upper": sil_capsule(0, -25, 27, 0, 95, 20, "upper"),
    "thigh": sil_capsule(0, -20, 40, 0, 95, 19, "upper"),
    "lower": sil_capsule(0, -4, 19, 0, 76, 17, "lower"),
    "eyelid": sil_ellipse(0, EYE[3] + 3, EYE[2] + 4, EYE[3] + 4, 0, "eyelid"),
}

# piece number -> (silhouette, bone, far side)
PIECES = {
    1: ("head", "head", False),
    2: ("neck", "neck", False),
    3: ("ear", "ear_near", False),
    4: ("ear", "ear_far", True),
    5: ("muzzle", "head", False),
    6: ("thigh", "hfu", True),
    7: ("rump", "body", False),
    8: ("upper", "ffu", True),
    9: ("lower", "ffl", True),
    10: ("lower", "hfl", True),
    11: ("lower", "fnl", False),
    12: ("body", "body", False),
    13: ("upper", "fnu", False),
    14: ("lower", "hnl", False),
    15: ("thigh", "hnu", False),
    16: ("chest", "body", False),
    17: ("eyelid", "eyelid", False),
}
DIRTY = (7, 12, 15, 16)
BODY_GROUP = ("body", "rump", "chest")
PIECE_NAMES = {1: "head", 2: "neck", 3: "near ear", 4: "far ear", 5: "muzzle", 6: "far hind thigh",
               7: "rump", 8: "far front upper leg", 9: "far front lower leg and hoof",
               10: "far hind lower leg and hoof", 11: "near front lower leg and hoof", 12: "body (barrel)",
               13: "near front upper leg", 14: "near hind lower leg and hoof", 15: "near hind thigh",
               16: "chest", 17: "closing eyelid"}

# ------------------------------------------------------------ coats

COATS = [
    dict(name="Flea Bitten", base="#e6e1db", light="#ffffff", mark="#7a6258", muzzle="#b9aca4",
         hoof="#6b4a3a", kind="flecks"),
    dict(name="Bay Horse", base="#a3592d", light="#c97b43", legs="#3b2a25", muzzle="#4d342b", hoof="#2e211d",
         kind="bay"),
    dict(name="Sabino", base="#c66b33", light="#e58d4f", white="#fbf6ee", muzzle="#f3d2c6", hoof="#c9b2a1",
         kind="sabino"),
    dict(name="Pure White", base="#f6f1ea", light="#ffffff", muzzle="#f4c6bf", hoof="#c8b4a6", kind="plain"),
    dict(name="Overo", base="#7b482a", light="#9c6238", white="#fdf9f2", muzzle="#f0cfc4", hoof="#6b4a3a",
         kind="overo"),
    dict(name="Mountain Pleasure", base="#5c3424", light="#875238", legs="#4a281b", muzzle="#3c2219",
         hoof="#3c2a22", kind="chocolate"),
    dict(name="Zebra", base="#f8f6f2", light="#ffffff", mark="#2e2726", muzzle="#2e2726", hoof="#2e2726",
         kind="stripes"),
    dict(name="Fairy Horse", base="#f5bfe0", light="#fff0fa", second="#d3c0f7", muzzle="#fbd9ec",
         hoof="#e9c27b", kind="sparkles"),
    dict(name="Mustang", base="#d8a962", light="#efcb8c", mark="#6b4a30", legs="#74502f", muzzle="#6b4a30",
         hoof="#3f2c20", kind="dun"),
    dict(name="Ocean", base="#4b9ddb", light="#92d3f4", mark="#eaf8ff", legs="#2f74b5", muzzle="#3679ba",
         hoof="#214d7a", kind="waves"),
    dict(name="Red Dragon", base="#cf3b30", light="#f36a4c", mark="#9a2420", belly="#f4b83f",
         muzzle="#9a2420", hoof="#3a2320", kind="scales"),
]


def grad(sil, light, base, far):
    x0, y0, x1, y1 = bbox(sil.poly)
    cx, cy = x0 + (x1 - x0) * 0.35, y0 + (y1 - y0) * 0.3
    r = max(x1 - x0, y1 - y0) * 0.85
    if far:
        light, base = darken(light, 0.12), darken(base, 0.16)
    return {"radial": [r1(cx), r1(cy), 0, r1(r)], "stops": [[0, light], [1, base]]}


def blob(cx, cy, r, seed, lobes=7, rough=0.28):
    rng = Rng(seed)
    amp = [rng.uniform(-rough, rough) for _ in range(lobes)]
    out = []
    for i in range(36):
        a = 2 * math.pi * i / 36
        k = 1 + sum(amp[j] * math.cos((j + 2) * a + j) for j in range(lobes)) / 2
        out.append((cx + r * k * math.cos(a), cy + r * 0.8 * k * math.sin(a)))
    return out


def markings(coat, kind, n, sil):
    """Coloured shapes (polygon, colour) to lay on a piece, before clipping."""
    poly = sil.poly
    x0, y0, x1, y1 = bbox(poly)
    w, h = x1 - x0, y1 - y0
    k = coat["kind"]
    out = []
    if k == "flecks":
        if kind != "eyelid":
            for i, (x, y) in enumerate(scatter(shrink(poly, 0.92), max(3, int(w * h / 900)), 9, n * 31)):
                rr = 1.8 + (i % 3) * 0.9
                out.append((ellipse_poly(x, y, rr * 1.3, rr, (i * 37) % 180, 10), coat["mark"] + "@0.75"))
    elif k == "stripes":
        mark = coat["mark"]
        if kind in ("upper", "lower"):
            for i in range(6 if kind == "lower" else 5):
                y = y0 + 14 + i * 17
                out.append((band([(x0 - 5, y), (x1 + 5, y + 6)], 8), mark))
        elif kind == "ear":
            out.append((band([(x0, -20), (x1, -26)], 7), mark))
        elif kind in ("body", "rump", "chest", "neck", "head"):
            step = 30 if kind != "head" else 24
            count = int(w / step) + 2
            for i in range(count):
                x = x0 + 8 + i * step
                lean = {"neck": 26, "head": -18}.get(kind, 10)
                line = [(x + lean * (j / 6.0 - 0.5) + 6 * math.sin(j + i), y0 - 4 + h * j / 6.0) for j in range(7)]
                out.append((band(line, 11 - (i % 2) * 3), mark))
    elif k == "bay":
        if kind == "lower":
            out.append((poly, coat["legs"]))
        elif kind == "upper":
            out.append((ellipse_poly(0, y1 + 20, w, 42, 0, 24), coat["legs"]))
        elif kind == "ear":
            out.append((ellipse_poly(0, -50, 14, 14, 0, 16), coat["legs"]))
    elif k in ("chocolate",):
        if kind == "lower":
            out.append((ellipse_poly(0, y1 - 10, w, 40, 0, 24), coat["legs"]))
        if kind in ("body", "rump", "chest"):
            for i, (x, y) in enumerate(scatter(shrink(poly, 0.7), 5, 40, n * 7)):
                out.append((ellipse_poly(x, y, 14, 10, 0, 16), lighten(coat["base"], 0.12) + "@0.6"))
    elif k == "sabino":
        white = coat["white"]
        if kind == "lower":
            out.append((blob(0, y1 - 22, 40, n, 5, 0.18), white))
        elif kind == "head":
            out.append((band([(24, -58), (56, -8), (76, 26), (92, 48)], 26), white))
        elif kind == "body":
            for i, (x, y) in enumerate([(-60, 70), (0, 78), (55, 68), (-20, 60)]):
                out.append((blob(x, y, 28 - i * 3, n * 5 + i, 6, 0.35), white))
        elif kind == "chest":
            out.append((blob(120, 62, 30, 3, 6, 0.3), white))
    elif k == "overo":
        white = coat["white"]
        spots = {"body": [(-20, 45, 70), (70, -10, 34)], "rump": [(-120, 30, 50)], "neck": [(20, 10, 45)],
                 "chest": [(110, 40, 40)], "head": [(36, 20, 26)], "thigh": [], "upper": [(0, 60, 30)],
                 "lower": [(0, 60, 36)]}
        key = "thigh" if sil is SILS["thigh"] else kind
        for i, (x, y, r) in enumerate(spots.get(key, [])):
            out.append((blob(x, y, r, n * 11 + i, 7, 0.42), white))
        if kind == "head":
            out.append((band([(10, -40), (40, 0), (70, 44)], 18), white))
    elif k == "sparkles":
        out.append((ellipse_poly((x0 + x1) / 2, y1, w * 0.7, h * 0.55, 0, 32), coat["second"] + "@0.85"))
        if kind not in ("eyelid", "muzzle"):
            for i, (x, y) in enumerate(scatter(shrink(poly, 0.8), max(2, int(w * h / 2600)), 26, n * 13)):
                rr = 6 + (i % 3) * 2.5
                col = "#ffffff" if i % 2 == 0 else "#fff2a6"
                out.append((star_poly(x, y, rr, rr * 0.38, 4, (i * 20) % 45), col))
    elif k == "dun":
        if kind == "lower":
            out.append((ellipse_poly(0, y1 - 10, w, 52, 0, 24), coat["legs"]))
            for i in range(3):
                out.append((band([(x0, 2 + i * 12), (x1, 6 + i * 12)], 4), coat["legs"] + "@0.6"))
        elif kind in ("body", "rump"):
            top = [(x, min(y for px, y in poly if abs(px - x) < 10) + 7) for x in range(int(x0) + 20, int(x1) - 19, 10)]
            out.append((band(top, 9), coat["mark"]))
        elif kind == "neck":
            out.append((band([(-44, -30), (-18, -90), (16, -132)], 8), coat["mark"]))
        elif kind == "ear":
            out.append((ellipse_poly(0, -50, 12, 12, 0, 16), coat["mark"]))
    elif k == "waves":
        mark = coat["mark"]
        if kind == "lower":
            out.append((ellipse_poly(0, y1 - 10, w, 48, 0, 24), coat["legs"]))
            out.append((band([(x0, 30 + 4 * math.sin(j)) if j == 0 else (x0 + j * w / 6, 30 + 4 * math.sin(j * 2))
                              for j in range(7)], 4), mark + "@0.9"))
        elif kind in ("body", "rump", "chest", "neck", "head", "upper"):
            rows = max(1, int(h / 34))
            for r_ in range(rows):
                y = y0 + h * (r_ + 0.7) / (rows + 0.6)
                line = [(x0 + w * j / 24, y + 6 * math.sin(j * 1.1 + r_ * 2)) for j in range(25)]
                out.append((band(line, 4.5), mark + "@0.85"))
                # little curls on the crests
                for j in range(2 + r_ % 2, 24, 8):
                    cx, cy = line[j]
                    out.append((ellipse_poly(cx, cy - 6, 5, 4, 0, 10), mark + "@0.85"))
    elif k == "scales":
        mark = coat["mark"]
        if kind == "body":
            out.append((ellipse_poly(0, 80, 120, 40, 0, 32), coat["belly"]))
            for i in range(7):
                out.append((band([(-100 + i * 33, 48), (-100 + i * 33, 90)], 2.5), darken(coat["belly"], 0.2)))
        if kind not in ("eyelid", "muzzle"):
            step = 18
            for row in range(int(h / step) + 2):
                for col in range(int(w / step) + 2):
                    cx = x0 + col * step + (step / 2 if row % 2 else 0)
                    cy = y0 + row * step
                    arc = [(cx + 8 * math.cos(a), cy + 8 * math.sin(a))
                           for a in [math.pi * i / 8 for i in range(9)]]
                    out.append((arc, mark + "@0.75"))
        if kind == "ear":
            out.append((ellipse_poly(0, -44, 7, 10, 0, 12), coat["belly"]))
    return out


def piece_shape(coat_index, n):
    """The drawing of piece n in coat coat_index (0-based)."""
    coat = COATS[coat_index]
    sil_name, _bone, far = PIECES[n]
    sil = SILS[sil_name]
    kind = sil.kind
    base, light = coat["base"], coat["light"]
    paths = []
    if kind == "muzzle":
        paths.append({"d": sil.d, "fill": grad(sil, lighten(coat["muzzle"], 0.25), coat["muzzle"], False),
                      "stroke": "none"})
    elif kind == "eyelid":
        lid = coat.get("white") if coat["kind"] in ("sabino",) else base
        if coat["kind"] == "stripes":
            lid = base
        paths.append({"d": sil.d, "fill": lid, "stroke": "none"})
    else:
        fill = grad(sil, light, base, far)
        if kind in BODY_GROUP:
            fill = {"radial": [-30, -70, 0, 270], "stops": [[0, light], [1, base]]}
        if coat["kind"] == "sparkles":
            fill = {"linear": [0, r1(bbox(sil.poly)[1]), 0, r1(bbox(sil.poly)[3])],
                    "stops": [[0, light], [0.5, darken(base, 0.08) if far else base],
                              [1, darken(coat["second"], 0.08) if far else coat["second"]]]}
        paths.append({"d": sil.d, "fill": fill, "stroke": "none"})
    for poly, colour in markings(coat, kind, n, sil):
        clipped = clip_convex(poly, sil.poly)
        if clipped:
            paths.append({"polygon": pts(clipped), "fill": colour, "stroke": "none"})
    if kind == "lower":
        paths.append({"d": smooth_d(HOOF), "fill": {"linear": [0, 74, 0, 100], "stops": [
            [0, lighten(coat["hoof"], 0.25)], [1, coat["hoof"]]]}, "stroke": "outline", "width": 4})
        paths.append({"polyline": [[-16, 80], [16, 80]], "stroke": alpha("#ffffff", 0.35), "width": 3})
    if kind == "ear":
        paths.append({"d": "M-6 2 Q-9 -22 0 -40 Q9 -22 6 2 Z", "fill": alpha("#e88a9a", 0.55), "stroke": "none"})
    if kind == "muzzle":
        paths.append({"ellipse": [104, 42, 7, 10], "fill": alpha("#2a1a14", 0.55), "stroke": "none"})
        paths.append({"d": "M68 74 Q88 86 108 70", "stroke": "outline", "width": 3})
    if kind in ("body", "rump", "chest", "head") and not far:
        x0, y0, x1, y1 = bbox(sil.poly)
        paths.append({"ellipse": [r1(x0 + (x1 - x0) * 0.38), r1(y0 + (y1 - y0) * 0.22), r1((x1 - x0) * 0.22),
                                  r1((y1 - y0) * 0.08)], "fill": "highlight@0.55", "stroke": "none"})
    if far:
        paths.append({"d": sil.d, "fill": "outline@0.12", "stroke": "none"})
    if kind == "eyelid":
        # a closed eye: the lash line low on the lid, with three lashes
        ex, ery = EYE[2], EYE[3]
        paths.append({"d": sil.d, "stroke": "outline", "width": 3})
        ly = ery + 8
        paths.append({"d": "M%s %s Q0 %s %s %s" % (-ex, ly - 4, ly + 9, ex, ly - 4), "stroke": "outline",
                      "width": 3.5})
        for dx in (-9, 0, 9):
            paths.append({"polyline": [[dx, ly + 4], [dx * 1.3 - 2, ly + 11]], "stroke": "outline", "width": 2.5})
    elif kind in BODY_GROUP:
        if kind == "rump":  # the line of the thigh
            paths.append({"d": "M-150 40 Q-120 70 -70 58", "stroke": "outline@0.55", "width": 3})
        if kind == "chest":
            paths.append({"d": "M120 -40 Q140 10 122 50", "stroke": "outline@0.4", "width": 3})
    else:
        paths.append({"d": sil.stroke_d, "stroke": "outline", "width": 4})
    return {"kind": "shape", "paths": paths}


def body_outline_shape():
    """The outline of the body, rump and chest together, drawn beneath them so
    that the three pieces read as one rounded body."""
    return {"kind": "shape", "paths": [
        {"d": SILS[k].d, "fill": "outline", "stroke": "outline", "width": 8} for k in BODY_GROUP]}


def dirt_shape(n, layer):
    """Mud on piece n ("jeg_1" is the first layer of dirt, "jeg_2" the second):
    rounded splashes with drips and droplets."""
    sil = SILS[PIECES[n][0]]
    poly = shrink(sil.poly, 0.8)
    rng = Rng(n * 100 + layer)
    paths = []
    count = 3 if layer == 1 else 4
    mud, dark = ("#8a6440", "#5e4128") if layer == 1 else ("#6f4e30", "#4a321e")
    for i, (x, y) in enumerate(scatter(poly, count, 40, n * 17 + layer * 5)):
        r = rng.uniform(10, 15) + (3 if layer == 2 else 0)
        splash = clip_convex(blob(x, y, r, n * 7 + i + layer * 3, 4, 0.22), sil.poly)
        if not splash:
            continue
        paths.append({"d": smooth_d(splash), "fill": {"radial": [r1(x - r * 0.3), r1(y - r * 0.3), 0, r1(r * 1.4)],
                      "stops": [[0, mud], [1, dark]]}, "stroke": "none"})
        drip = clip_convex(capsule_poly(x - 2, y, 4, x - 1, y + r + rng.uniform(4, 10), 3, 6), sil.poly)
        if drip:
            paths.append({"polygon": pts(drip), "fill": dark, "stroke": "none"})
        for j in range(3):  # droplets around the splash
            a = rng.uniform(0, 2 * math.pi)
            dx, dy = x + math.cos(a) * r * 1.6, y + math.sin(a) * r * 1.4
            if not inside(shrink(sil.poly, 0.94), dx, dy):
                continue
            paths.append({"circle": [r1(dx), r1(dy), r1(rng.uniform(2, 3.5))], "fill": dark, "stroke": "none"})
        paths.append({"ellipse": [r1(x - r * 0.35), r1(y - r * 0.4), r1(r * 0.3), r1(r * 0.18)],
                      "fill": "#ffffff@0.25", "stroke": "none"})
    return {"kind": "shape", "paths": paths}
