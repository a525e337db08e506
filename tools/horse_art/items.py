"""Worn items: eyes (holder_3), saddles (holder_4), head decorations
(holder_5) and leg wear (holder_6 and its three extra legs).

Each category is a table of looks built from a few shape generators (a
saddle style, a pad colour, a trim, a pattern...), drawn in the space of the
bone it sits on.
"""
import math

from .coats import EYE
from .geom import (bbox, capsule_poly, darken, ellipse_poly, lighten, pts, r1, smooth_d, star_poly)
from .hair import bow, feather
from .patterns import crescent_poly, fill, flame_poly, flower_polys, heart_poly, leaf_poly

GOLD = "#f2c23a"
SILVER = "#d9dde6"

# ------------------------------------------------------------ eyes

EYES = [
    dict(name="Gray", iris="#8c8580"),
    dict(name="Green", iris="#4fae4f"),
    dict(name="Aqua Blue", iris="#2fc4d4"),
    dict(name="Brown", iris="#8a5130"),
    dict(name="Red", iris="#e0443a"),
    dict(name="Purple", iris="#9a5cd6"),
    dict(name="Black", iris="#2a2020", pupil=1.3),
    dict(name="Puppy Eyes", iris="#7a4a2a", big=True),
    dict(name="Hypnotic Blue", iris="#2f7fe0", rings="#bfe3ff"),
    dict(name="Hypnotic Green", iris="#2f9e3a", rings="#c8f5b0"),
    dict(name="Purple Cat Eyes", iris="#a05ae0", slit=True),
    dict(name="Blue Diamond", iris="#3aa0ff", gem=True),
    dict(name="Green Diamond", iris="#2ecf78", gem=True),
    dict(name="Moon", iris="#1f2a66", moon=True),
    dict(name="Snake", iris="#b9d83a", slit=True, scales=True),
    dict(name="Dragon", iris="#ff6a1e", slit=True, glow="#ffd84d"),
    dict(name="Deep Green", iris="#0f5e3a", ring=GOLD),
]


def eye_shape(n):
    e = EYES[n - 1]
    cx, cy, rx, ry = EYE
    paths = [{"ellipse": [cx, cy, rx, ry], "fill": {"radial": [cx - 4, cy - 6, 2, ry * 1.2],
                                                       "stops": [[0, "#ffffff"], [1, "#eef0f4"]]},
              "stroke": "none"}]
    ir = 13.5 if e.get("big") else 11.5
    ix, iy = cx + 3.5, cy + 3
    if e.get("gem"):
        gem = [(ix, iy - ir - 1), (ix + ir, iy - 3), (ix + ir * 0.6, iy + ir), (ix - ir * 0.6, iy + ir),
               (ix - ir, iy - 3)]
        paths.append({"polygon": pts(gem), "fill": {"linear": [ix, iy - ir, ix, iy + ir], "stops": [
            [0, lighten(e["iris"], 0.5)], [1, darken(e["iris"], 0.2)]]}, "stroke": "outline", "width": 2})
        for a, b in ((0, 2), (0, 3), (1, 4)):
            paths.append({"polyline": pts([gem[a], gem[b]]), "stroke": "#ffffff@0.7", "width": 1.5})
        paths.append({"polyline": pts([(ix - ir, iy - 3), (ix + ir, iy - 3)]), "stroke": "#ffffff@0.7", "width": 1.5})
    else:
        paths.append({"circle": [ix, iy, ir], "fill": {"radial": [ix - 3, iy - 4, 1, ir * 1.2], "stops": [
            [0, lighten(e["iris"], 0.45)], [1, e["iris"]]]}, "stroke": "outline", "width": 2})
        if e.get("rings"):
            for k, r in enumerate((ir * 0.8, ir * 0.6, ir * 0.4)):
                paths.append({"circle": [ix, iy, r1(r)], "stroke": e["rings"], "width": 2})
            spiral = [(ix + (1 + t * 1.1) * math.cos(t), iy + (1 + t * 1.1) * math.sin(t))
                      for t in [i * 0.35 for i in range(26)]]
            paths.append({"polyline": pts(spiral), "stroke": "#ffffff", "width": 1.8})
        if e.get("ring"):
            paths.append({"circle": [ix, iy, ir - 2], "stroke": e["ring"], "width": 2})
        if e.get("scales"):
            for k in range(6):
                a = k * math.pi / 3
                paths.append({"circle": [r1(ix + math.cos(a) * ir * 0.7), r1(iy + math.sin(a) * ir * 0.7), 1.8],
                              "fill": darken(e["iris"], 0.35), "stroke": "none"})
        if e.get("glow"):
            paths.append({"circle": [ix, iy, r1(ir * 0.72)], "fill": e["glow"] + "@0.8", "stroke": "none"})
        if e.get("moon"):
            paths.append({"polygon": pts(crescent_poly(ix - 1, iy, ir * 0.62)), "fill": "#ffe27a", "stroke": "none"})
            paths.append({"polygon": pts(star_poly(ix + 5, iy - 5, 3.2, 1.3, 5)), "fill": "#ffffff", "stroke": "none"})
        elif e.get("slit"):
            paths.append({"d": "M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (ix, r1(iy - ir * 0.9), ix + 3.5, iy, ix,
                          r1(iy + ir * 0.9), ix - 3.5, iy, ix, r1(iy - ir * 0.9)), "fill": "#1a1412", "stroke": "none"})
        elif not e.get("rings"):
            pr = 5.5 * e.get("pupil", 1.0) * (1.2 if e.get("big") else 1)
            paths.append({"circle": [ix, iy, r1(pr)], "fill": "#1a1412", "stroke": "none"})
    # highlights
    hl = 1.5 if e.get("big") else 1.0
    paths.append({"circle": [ix - 4, iy - 5, r1(4 * hl)], "fill": "#ffffff", "stroke": "none"})
    paths.append({"circle": [ix + 4, iy + 5, r1(2 * hl)], "fill": "#ffffff@0.85", "stroke": "none"})
    if e.get("big"):
        paths.append({"polygon": pts(star_poly(ix + 6, iy - 7, 3.5, 1.2, 4, 0)), "fill": "#ffffff", "stroke": "none"})
    paths.append({"ellipse": [cx, cy, rx, ry], "stroke": "outline", "width": 3.5})
    # lashes at the top back of the eye
    for k, (a, l) in enumerate(((200, 9), (225, 10), (250, 8))):
        x0, y0 = cx + rx * math.cos(math.radians(a)), cy + ry * math.sin(math.radians(a))
        x1, y1 = x0 + l * math.cos(math.radians(a - 8)), y0 + l * math.sin(math.radians(a - 8))
        paths.append({"polyline": pts([(x0, y0), (x1, y1)]), "stroke": "outline", "width": 3})
    if e.get("big"):
        paths.append({"d": "M%s %s Q%s %s %s %s" % (cx - 14, cy - ry - 6, cx, cy - ry - 14, cx + 14, cy - ry - 8),
                      "stroke": "outline", "width": 3})
    return {"kind": "shape", "paths": paths}


def sleepy_lid_shape(colour):
    """A half-shut upper lid over the eye, in the coat's colour."""
    cx, cy, rx, ry = EYE
    top = cy - ry - 3
    low = cy + 1
    d = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Q%s %s %s %s Z" % (
        cx - rx - 3, cy - 2, cx - rx - 3, top - 4, cx + rx + 3, top - 4, cx + rx + 3, cy - 2,
        cx + rx + 3, cy + 1, cx + 6, low + 4, cx, low + 3, cx - rx, low + 2, cx - rx - 3, cy - 2)
    return {"kind": "shape", "paths": [
        {"d": d, "fill": colour, "stroke": "none"},
        {"d": "M%s %s Q%s %s %s %s" % (cx - rx - 1, cy, cx + 2, low + 8, cx + rx + 2, cy - 1), "stroke": "outline",
         "width": 3.5},
        {"polyline": [[cx - 8, low + 5], [cx - 12, low + 11]], "stroke": "outline", "width": 2.5},
        {"polyline": [[cx, low + 6], [cx - 2, low + 12]], "stroke": "outline", "width": 2.5},
        {"d": "M%s %s C%s %s %s %s %s %s" % (cx - rx - 3, cy - 2, cx - rx - 3, top - 4, cx + rx + 3, top - 4,
                                           cx + rx + 3, cy - 2), "stroke": "outline", "width": 3},
    ]}


# ------------------------------------------------------------ saddles (body space)

SADDLES = [
    None,  # Unequiped
    dict(name="Cozy White", style="cozy", pad="#fbf8f2", trim="#e6ddd2"),
    dict(name="Cozy Turquoise", style="cozy", pad="#3fc9c0", trim="#bff2ea"),
    dict(name="Orange & Yellow", style="saddle", pad="#f39a3e", trim="#ffd84d", pattern=("stripes", ["#f39a3e", "#ffd84d"]), seat="#8a5130"),
    dict(name="Leather", style="saddle", pad="#c9a27a", trim="#8a5130", seat="#9a5a2e"),
    dict(name="Purple", style="saddle", pad="#a57ad4", trim="#7a52b0", seat="#6b4a3a"),
    dict(name="Leather Saddle", style="western", pad="#b06a3a", trim="#6b3a20", seat="#7a4424", pattern=("diamonds", ["#8a4e2a"])),
    dict(name="Cozy Blue", style="cozy", pad="#58aae6", trim="#cfe8fb"),
    dict(name="Gold", style="saddle", pad="#f2c23a", trim="#fff2a6", seat="#d9a21e", shine=True),
    dict(name="White Moon", style="saddle", pad="#fbf8f2", trim="#ffd84d", seat="#6b4a3a", pattern=("moons", ["#ffd84d", "#ffd84d"])),
    dict(name="Pink Pattern", style="saddle", pad="#f7a6c3", trim="#ffffff", seat="#e66a93", pattern=("diamonds", ["#ffffff", "#e66a93"])),
    dict(name="Shades of Blue", style="saddle", pad="#58aae6", trim="#1f4f9a", seat="#2a5fa8", pattern=("stripes", ["#1f4f9a", "#3f7fcf", "#7cc7ee", "#bfe3ff"])),
    dict(name="Pink Saddle", style="saddle", pad="#fcd6e3", trim="#f7a6c3", seat="#f77fb0"),
    dict(name="Floral Purple", style="saddle", pad="#8e5cc8", trim="#d5bff0", seat="#5e3a8a", pattern=("flowers", ["#f7a6c3", "#ffffff", "#ffd84d"])),
    dict(name="Rose Gold", style="saddle", pad="#e8a598", trim="#f7d2c4", seat="#c97f70", shine=True),
    dict(name="Yellow & Purple", style="saddle", pad="#ffd84d", trim="#8e5cc8", seat="#8e5cc8", pattern=("zigzag", ["#a57ad4"])),
    dict(name="Indian Pattern", style="saddle", pad="#e8d3a0", trim="#b8462e", seat="#8a5130", pattern=("zigzag", ["#b8462e", "#2f8f8a", "#2b211e"])),
    dict(name="Blue Moon", style="saddle", pad="#1f3a7a", trim="#8fd0f2", seat="#14285a", pattern=("moons", ["#8fd0f2", "#ffffff"])),
    dict(name="White & Pink", style="saddle", pad="#ffffff", trim="#f77fb0", seat="#f7a6c3", pattern=("hearts", ["#f7a6c3"])),
    dict(name="Night", style="saddle", pad="#1f2652", trim="#4a4f8c", seat="#141a3a", pattern=("stars", ["#ffd84d", "#ffffff"])),
    dict(name="Magic Leaves", style="saddle", pad="#2f9e8f", trim="#a8e6c8", seat="#1f6e63", pattern=("leaves", ["#a8e6c8", "#d8ffe8"])),
    dict(name="Purple Gold", style="saddle", pad="#6b3fa0", trim=GOLD, seat=GOLD, pattern=("dots", [GOLD])),
    dict(name="Cabin Print", style="saddle", pad="#c8342e", trim="#2b211e", seat="#6b3a20", pattern=("plaid", ["#2b211e@0.55", "#2b211e@0.35"])),
    dict(name="Pink Floral", style="saddle", pad="#f7a6c3", trim="#ffffff", seat="#e66a93", pattern=("flowers", ["#ffffff", "#e66a93", "#ffd84d"])),
    dict(name="Black Saddle", style="saddle", pad="#2b2626", trim=SILVER, seat="#1a1616"),
    dict(name="Flames", style="saddle", pad="#2b2222", trim="#f36a1e", seat="#1a1616", pattern=("flames", ["#e2352e", "#ffb02e"])),
    dict(name="Royal", style="saddle", pad="#7a1f4a", trim=GOLD, seat="#5a1236", emblem="crown"),
    dict(name="Enchanted Leaves", style="saddle", pad="#1f4a2a", trim=GOLD, seat="#163a20", pattern=("leaves", [GOLD, "#fff2a6"])),
    dict(name="Green Pattern", style="saddle", pad="#5fae3f", trim="#2f6e2a", seat="#3f7a2e", pattern=("diamonds", ["#b4e07a", "#2f6e2a"])),
    dict(name="Pegasus", style="wings", pad="#ffffff", trim="#8fd0f2", seat="#d9dde6", wing="feather", wing_colours=["#ffffff", "#dcecff"]),
    dict(name="Circles", style="saddle", pad="#fff6e1", trim="#58aae6", seat="#6b4a3a", pattern=("circles", ["#e6574a", "#58aae6", "#ffd84d", "#78c256"])),
    dict(name="Lava", style="saddle", pad="#2f2424", trim="#ff8a1e", seat="#1a1414", pattern=("cracks", ["#ff8a1e", "#ffe066"])),
    dict(name="Ocean", style="saddle", pad="#2f86d6", trim="#bfe3ff", seat="#1f5fa0", pattern=("waves", ["#bfe3ff", "#7cc7ee"])),
    dict(name="Fairy Leaves", style="saddle", pad="#f3d6f5", trim="#a8e6c8", seat="#d5bff0", pattern=("leaves", ["#a8e6c8", "#f7a6c3"]), sparkle=True),
    dict(name="Red Wings", style="wings", pad="#8a1c1c", trim=GOLD, seat="#5a1212", wing="bat", wing_colours=["#d8261e", "#8a1c1c"]),
    dict(name="Tree Wings", style="wings", pad="#6b4a30", trim="#5fae3f", seat="#4a3220", wing="leaf", wing_colours=["#5fae3f", "#8fd063"]),
]

PAD = [(-78, -74), (-40, -88), (20, -90), (66, -78), (72, -30), (66, 8), (-72, 8), (-82, -30)]


def wing(kind, colours, x, y):
    out = []
    if kind == "feather":
        for k in range(5):
            a = -150 + k * 18
            l = 95 - k * 12
            c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
            mid = (x + c * l * 0.5, y + s * l * 0.5)
            out.append({"d": smooth_d(ellipse_poly(mid[0], mid[1], l * 0.52, 13, a, 16)),
                        "fill": {"linear": [x, y, r1(x + c * l), r1(y + s * l)], "stops": [[0, colours[1]], [1, colours[0]]]},
                        "stroke": "outline", "width": 2.5})
    elif kind == "bat":
        tips = [(x - 120, y - 70), (x - 95, y - 10), (x - 60, y + 20)]
        d = "M%s %s L%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
            x, y, r1(tips[0][0]), r1(tips[0][1]), x - 100, y - 35, r1(tips[1][0]), r1(tips[1][1]),
            x - 72, y - 2, r1(tips[2][0]), r1(tips[2][1]), x - 30, y + 10, x, y + 4)
        out.append({"d": d, "fill": {"linear": [x, y, x - 120, y - 60], "stops": [[0, colours[1]], [1, colours[0]]]},
                    "stroke": "outline", "width": 3})
        for t in tips:
            out.append({"polyline": [[x, y], [r1(t[0]), r1(t[1])]], "stroke": GOLD, "width": 2.5})
    elif kind == "leaf":
        for k in range(6):
            a = -160 + k * 17
            l = 70 - k * 6
            c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
            out.append({"d": smooth_d(leaf_poly(x + c * l * 0.6, y + s * l * 0.6, l * 0.8, 24, a)),
                        "fill": colours[k % 2], "stroke": "outline", "width": 2.5})
            out.append({"polyline": pts([(x + c * 8, y + s * 8), (x + c * l, y + s * l)]), "stroke": "#4a3220", "width": 2})
    return out


def crown(x, y, s, band, gem, spikes=GOLD):
    pts_ = [(x - 18 * s, y), (x - 20 * s, y - 20 * s), (x - 10 * s, y - 10 * s), (x, y - 26 * s), (x + 10 * s, y - 10 * s),
            (x + 20 * s, y - 20 * s), (x + 18 * s, y)]
    out = [{"polygon": pts(pts_), "fill": {"linear": [x, r1(y - 26 * s), x, y], "stops": [[0, lighten(spikes, 0.4)], [1, spikes]]},
            "stroke": "outline", "width": 2.5},
           {"rect": [r1(x - 19 * s), r1(y - 4 * s), r1(38 * s), r1(9 * s)], "radius": 3, "fill": band, "stroke": "outline",
            "width": 2.5}]
    for k, gx in enumerate((-10, 0, 10)):
        out.append({"circle": [r1(x + gx * s), r1(y + 0.5 * s), r1(2.8 * s)], "fill": gem, "stroke": "none"})
    for k, gx in enumerate((-20, 0, 20)):
        out.append({"circle": [r1(x + gx * s), r1(y - (26 if gx == 0 else 20) * s), r1(3 * s)], "fill": gem,
                    "stroke": "outline", "width": 1.5})
    return out


def saddle_shape(n):
    s = SADDLES[n - 1]
    if s is None:
        return {"kind": "shape", "paths": []}
    paths = []
    if s["style"] == "wings":
        paths += wing(s["wing"], s["wing_colours"], -10, -60)
    # girth strap round the belly
    paths.append({"rect": [-14, -10, 26, 96], "radius": 6, "fill": darken(s["trim"], 0.15), "stroke": "outline", "width": 3})
    if s["style"] == "cozy":
        pad = [(-80, -76), (-40, -90), (20, -92), (70, -80), (76, -30), (70, 16), (-74, 16), (-86, -30)]
        paths.append({"d": smooth_d(pad), "fill": {"linear": [0, -92, 0, 16], "stops": [[0, lighten(s["pad"], 0.35)], [1, s["pad"]]]},
                      "stroke": "outline", "width": 3})
        # fleecy scallops along the lower edge
        for k in range(9):
            x = -70 + k * 17.5
            paths.append({"circle": [r1(x), 16, 10], "fill": s["trim"], "stroke": "outline", "width": 2.5})
        for k in range(5):
            paths.append({"circle": [r1(-50 + k * 25), r1(-46 + (k % 2) * 18), 6], "fill": "#ffffff@0.45", "stroke": "none"})
        return {"kind": "shape", "paths": paths}
    region = PAD
    paths.append({"d": smooth_d(region), "fill": {"linear": [0, -90, 0, 8], "stops": [[0, lighten(s["pad"], 0.25)], [1, s["pad"]]]},
                  "stroke": "none"})
    if s.get("pattern"):
        name, colours = s["pattern"]
        paths += fill(name, region, colours, seed=n)
    if s.get("sparkle"):
        paths += fill("sparkles", region, ["#ffffff", "#fff2a6"], seed=n + 3, scale=0.8)
    paths.append({"d": smooth_d(region), "stroke": s["trim"], "width": 9, "fill": "none"})
    paths.append({"d": smooth_d(region), "stroke": "outline", "width": 3})
    if s.get("emblem") == "crown":
        paths += crown(-4, -22, 1.2, GOLD, "#e6574a")
    # the seat: cantle at the back, pommel at the front
    seat = s["seat"]
    if s["style"] == "western":
        paths.append({"d": "M-62 -84 Q-70 -112 -50 -110 Q-10 -92 30 -96 L40 -120 Q54 -126 54 -112 L50 -86 Q0 -70 -62 -84 Z",
                      "fill": {"linear": [0, -125, 0, -75], "stops": [[0, lighten(seat, 0.3)], [1, seat]]},
                      "stroke": "outline", "width": 3})
        paths.append({"circle": [47, -122, 8], "fill": lighten(seat, 0.2), "stroke": "outline", "width": 3})
    else:
        paths.append({"d": "M-60 -84 Q-66 -110 -46 -106 Q-10 -90 30 -94 Q48 -108 56 -94 Q50 -78 0 -74 Q-40 -72 -60 -84 Z",
                      "fill": {"linear": [0, -110, 0, -72], "stops": [[0, lighten(seat, 0.3)], [1, seat]]},
                      "stroke": "outline", "width": 3})
    paths.append({"d": "M-40 -92 Q-5 -80 26 -86", "stroke": "#ffffff@0.4", "width": 3})
    # flap, stirrup leather and stirrup
    paths.append({"d": "M-26 -76 Q-30 -30 -16 -8 L22 -8 Q30 -40 26 -76 Z", "fill": darken(seat, 0.05), "stroke": "outline", "width": 3})
    paths.append({"rect": [-4, -74, 8, 88], "fill": darken(seat, 0.2), "stroke": "outline", "width": 2})
    paths.append({"d": "M-12 14 Q0 2 12 14 L14 30 L-14 30 Z", "fill": "none", "stroke": SILVER if seat != GOLD else GOLD, "width": 5})
    paths.append({"d": "M-12 14 Q0 2 12 14 L14 30 L-14 30 Z", "fill": "none", "stroke": "outline", "width": 1.5})
    if s.get("shine"):
        paths.append({"d": "M-60 -66 Q-20 -80 40 -74", "stroke": "#ffffff@0.7", "width": 5})
        paths.append({"polygon": pts(star_poly(44, -60, 9, 3, 4, 0)), "fill": "#ffffff", "stroke": "none"})
    return {"kind": "shape", "paths": paths}


# ------------------------------------------------------------ head decorations (head space)

HEADS = [
    None,
    dict(name="White", style="bow", colours=["#ffffff"]),
    dict(name="Yellow", style="bow", colours=["#ffd84d"]),
    dict(name="Blue", style="bow", colours=["#58aae6"]),
    dict(name="Pink", style="bow", colours=["#f7a6c3"]),
    dict(name="Gold", style="bow", colours=[GOLD], shine=True),
    dict(name="Magenta", style="bow", colours=["#d6339a"]),
    dict(name="Funky", style="pompom", colours=["#e6574a", "#ffd84d", "#58aae6", "#78c256", "#a57ad4"]),
    dict(name="Funky Green", style="pompom", colours=["#5fae3f", "#b4e07a", "#2f6e2a", "#ffd84d"]),
    dict(name="Crazy", style="springs", colours=["#e6574a", "#ffd84d", "#58aae6"]),
    dict(name="Electric Pink", style="bolts", colours=["#ff4fb0", "#ffd6ee"]),
    dict(name="Blue Duster", style="duster", colours=["#3f8fe0", "#8fd0f2"]),
    dict(name="Gold Duster", style="duster", colours=["#e3a92c", "#fff2a6"]),
    dict(name="Pink Duster", style="duster", colours=["#f77fb0", "#fcd6e3"]),
    dict(name="Brown Stripes", style="stripebow", colours=["#8a5130", "#f0d9a8"]),
    dict(name="Fairy Blue", style="fairy", colours=["#8fd0f2", "#ffffff", "#58aae6"]),
    dict(name="Fairy Green", style="fairy", colours=["#a8e6c8", "#ffffff", "#5fae3f"]),
    dict(name="Imperial Gold", style="crown", colours=[GOLD, "#e6574a", GOLD]),
    dict(name="Pink Stripes", style="stripebow", colours=["#f77fb0", "#ffffff"]),
    dict(name="Fairy Pink", style="fairy", colours=["#f7a6c3", "#ffffff", "#e66a93"]),
    dict(name="Electric", style="bolts", colours=["#ffd84d", "#fff6c2"]),
    dict(name="Marina", style="sailor", colours=["#ffffff", "#1f4f9a", "#e6574a"]),
    dict(name="Tropical", style="hibiscus", colours=["#ff5a6e", "#ffd84d", "#3f9e3a"]),
    dict(name="Candy", style="candy", colours=["#ff6fa8", "#ffffff", "#8fd0f2"]),
    dict(name="Flames", style="flame", colours=["#d8261e", "#ff8a1e", "#ffe066"]),
    dict(name="Aqua Flame", style="flame", colours=["#1f63b0", "#3fc9e0", "#d6fbff"]),
    dict(name="Blue Stripes", style="stripebow", colours=["#3f7fcf", "#ffffff"]),
    dict(name="Imperial Black", style="crown", colours=["#2b2626", "#a57ad4", SILVER]),
    dict(name="Imperial Red", style="crown", colours=["#b0201e", GOLD, GOLD], velvet=True),
    dict(name="Imperial Blue", style="crown", colours=["#1f4f9a", "#8fd0f2", SILVER], velvet=True),
]

HX, HY = -4.0, -46.0  # where a head decoration sits: the poll, between the ears


def head_shape(n):
    h = HEADS[n - 1]
    if h is None:
        return {"kind": "shape", "paths": []}
    c = h["colours"]
    x, y = HX, HY
    st = h["style"]
    paths = []
    if st == "bow":
        paths += bow(x, y, c[0], 1.5)
        if h.get("shine"):
            paths.append({"polygon": pts(star_poly(x + 14, y - 12, 7, 2.4, 4, 0)), "fill": "#ffffff", "stroke": "none"})
    elif st == "stripebow":
        paths += bow(x, y, c[0], 1.5)
        for k in (-1, 1):
            for j in range(2):
                xx = x + k * (8 + j * 8)
                paths.append({"polyline": [[r1(xx), r1(y - 9 + j * 3)], [r1(xx), r1(y + 9 - j * 3)]], "stroke": c[1], "width": 3})
        paths.append({"circle": [x, y, 7], "fill": c[1], "stroke": "outline", "width": 2})
    elif st == "pompom":
        paths.append({"polyline": [[x, y + 8], [x, y - 8]], "stroke": "outline", "width": 3})
        paths.append({"circle": [x, r1(y - 16), 17], "fill": c[0], "stroke": "outline", "width": 3})
        for k in range(8):
            a = k * math.pi / 4
            paths.append({"circle": [r1(x + math.cos(a) * 9), r1(y - 16 + math.sin(a) * 9), 4], "fill": c[1 + k % (len(c) - 1)],
                          "stroke": "none"})
    elif st == "springs":
        for k, a in enumerate((-30, 0, 30)):
            ca, sa = math.cos(math.radians(a - 90)), math.sin(math.radians(a - 90))
            coil = []
            for i in range(40):
                t = i / 39
                r = 5 * math.sin(t * math.pi * 8)
                coil.append((x + ca * 40 * t - sa * r, y + sa * 40 * t + ca * r))
            paths.append({"polyline": pts(coil), "stroke": "outline", "width": 2.5})
            paths.append({"circle": [r1(x + ca * 44), r1(y + sa * 44), 7], "fill": c[k], "stroke": "outline", "width": 2.5})
    elif st == "bolts":
        for k, a in enumerate((-25, 8, 38)):
            bolt = [(0, 0), (6, -14), (1, -14), (8, -30), (-4, -12), (1, -12), (-5, 2)]
            poly = [(x + (px * math.cos(math.radians(a)) - py * math.sin(math.radians(a))) * 1.1,
                     y + (px * math.sin(math.radians(a)) + py * math.cos(math.radians(a))) * 1.1) for px, py in bolt]
            paths.append({"polygon": pts(poly), "fill": c[0], "stroke": "outline", "width": 2.5})
        paths.append({"circle": [x, y, 8], "fill": c[1], "stroke": "outline", "width": 2})
    elif st == "duster":
        for k in range(7):
            a = -150 + k * 20
            paths += feather(x, y, a, 46, [c[k % 2], c[(k + 1) % 2]])[:2]
        paths.append({"circle": [x, y, 7], "fill": GOLD, "stroke": "outline", "width": 2})
    elif st == "fairy":
        # a little wreath of flowers with butterfly wings
        for side in (-1, 1):
            paths.append({"d": smooth_d(ellipse_poly(x + side * 12, y - 14, 13, 8, side * 35, 14)),
                          "fill": c[0] + "@0.8", "stroke": "outline", "width": 2})
            paths.append({"d": smooth_d(ellipse_poly(x + side * 10, y - 2, 8, 5, side * -20, 12)),
                          "fill": c[0] + "@0.8", "stroke": "outline", "width": 2})
        for k, dx in enumerate((-14, 0, 14)):
            for poly, col in flower_polys(x + dx, y + 4 - (6 if k == 1 else 0), 10, c[1] if k != 1 else c[2], "#ffd84d"):
                paths.append({"polygon": pts(poly), "fill": col, "stroke": "none"})
        for k in range(3):
            paths.append({"polygon": pts(star_poly(x - 20 + k * 20, y - 28 + (k % 2) * 6, 4, 1.4, 4, 0)), "fill": "#ffffff",
                          "stroke": "none"})
    elif st == "crown":
        if h.get("velvet"):
            paths.append({"d": "M%s %s Q%s %s %s %s Z" % (x - 18, y - 2, x, y - 40, x + 18, y - 2), "fill": c[0],
                          "stroke": "outline", "width": 2.5})
            paths += crown(x, y, 1.0, c[1], "#ffffff", c[2])
        else:
            paths += crown(x, y, 1.1, c[0], c[1], c[2])
    elif st == "sailor":
        paths.append({"d": "M%s %s Q%s %s %s %s L%s %s Z" % (x - 22, y, x, y - 34, x + 22, y, x - 22, y), "fill": c[0],
                      "stroke": "outline", "width": 2.5})
        paths.append({"rect": [x - 24, y - 6, 48, 10], "radius": 4, "fill": c[1], "stroke": "outline", "width": 2.5})
        paths.append({"circle": [x, y - 20, 4], "fill": c[2], "stroke": "none"})
        paths.append({"d": "M%s %s L%s %s L%s %s Z" % (x + 20, y + 2, x + 30, y + 16, x + 24, y + 2), "fill": c[1],
                      "stroke": "outline", "width": 1.5})
    elif st == "hibiscus":
        for k in range(3):
            paths.append({"d": smooth_d(leaf_poly(x - 14 + k * 14, y + 6, 26, 12, -120 + k * 60)), "fill": c[2],
                          "stroke": "outline", "width": 2})
        for k in range(5):
            a = k * 72 - 90
            paths.append({"circle": [r1(x + math.cos(math.radians(a)) * 11), r1(y - 10 + math.sin(math.radians(a)) * 11), 11],
                          "fill": c[0], "stroke": "outline", "width": 2})
        paths.append({"circle": [x, y - 10, 6], "fill": c[1], "stroke": "outline", "width": 1.5})
        paths.append({"polyline": [[x, y - 10], [x + 12, y - 26]], "stroke": c[1], "width": 3})
    elif st == "candy":
        paths.append({"rect": [x - 2, y - 12, 4, 20], "fill": "#ffffff", "stroke": "outline", "width": 2})
        paths.append({"circle": [x, y - 26, 16], "fill": c[1], "stroke": "outline", "width": 2.5})
        sp = [(x + t * 1.0 * math.cos(t), y - 26 + t * 1.0 * math.sin(t)) for t in [i * 0.3 for i in range(50)]]
        paths.append({"polyline": pts(sp), "stroke": c[0], "width": 4})
        paths.append({"polyline": pts(sp), "stroke": c[2], "width": 1.5})
    elif st == "flame":
        for k, (dx, hh) in enumerate(((-14, 34), (14, 34), (0, 50))):
            paths.append({"polygon": pts(flame_poly(x + dx, y + 6, 22, hh, 0.1)),
                          "fill": {"linear": [x, y + 6, x, r1(y - hh)], "stops": [[0, c[0]], [0.6, c[1]], [1, c[2]]]},
                          "stroke": "outline", "width": 2.5})
            paths.append({"polygon": pts(flame_poly(x + dx, y + 6, 11, hh * 0.55, 0.1)), "fill": c[2], "stroke": "none"})
    return {"kind": "shape", "paths": paths}


# ------------------------------------------------------------ leg wear (lower leg space)

LEGS = [
    None,
    dict(name="White Wraps", style="wrap", colour="#fbf8f2"),
    dict(name="Turquoise Wraps", style="wrap", colour="#3fc9c0"),
    dict(name="Yellow Wraps", style="wrap", colour="#ffd84d"),
    dict(name="Purple Straps", style="straps", colour="#a57ad4", trim=SILVER),
    dict(name="Dark Wood", style="wood", colour="#6b4226", grain="#4a2c18"),
    dict(name="Blue Wood", style="wood", colour="#3f6fa8", grain="#2a4f80"),
    dict(name="Gold", style="cuffs", colour=GOLD, shine=True),
    dict(name="White Straps", style="straps", colour="#ffffff", trim="#c8c1ba"),
    dict(name="Light Wood", style="wood", colour="#e0ad78", grain="#b8804a"),
    dict(name="Wings", style="wings", colour="#ffffff", wing=["#ffffff", "#dcecff"]),
    dict(name="Blue Guards", style="guard", colour="#58aae6"),
    dict(name="Pink Guards", style="guard", colour="#f7a6c3"),
    dict(name="Imperial Guards", style="guard", colour="#6b3fa0", trim=GOLD, gem="#e6574a"),
    dict(name="Rose Gold", style="cuffs", colour="#e8a598", shine=True),
    dict(name="Gold Guards", style="guard", colour=GOLD, shine=True),
    dict(name="Fluffy Blue", style="fluffy", colour="#8fd0f2"),
    dict(name="Pink Wings", style="wings", colour="#f7a6c3", wing=["#f7a6c3", "#fcd6e3"]),
    dict(name="Night", style="guard", colour="#1f2652", pattern=("stars", ["#ffd84d", "#ffffff"])),
    dict(name="Leather Straps", style="straps", colour="#8a5130", trim=GOLD),
    dict(name="Purple Gold", style="wrap", colour="#6b3fa0", bands=GOLD),
    dict(name="Cabin", style="wrap", colour="#c8342e", pattern=("plaid", ["#2b211e@0.55", "#2b211e@0.35"])),
    dict(name="Pink Floral", style="guard", colour="#f7a6c3", pattern=("flowers", ["#ffffff", "#e66a93", "#ffd84d"])),
    dict(name="Black Guards", style="guard", colour="#2b2626", trim=SILVER),
    dict(name="Flames", style="flames", colour="#2b2222", flames=["#e2352e", "#ffb02e"]),
    dict(name="Cabin Blue", style="wrap", colour="#2f5fa8", pattern=("plaid", ["#14285a@0.55", "#ffffff@0.35"])),
    dict(name="Royal", style="guard", colour="#7a1f4a", trim=GOLD, gem="#ffffff"),
    dict(name="Pink Flames", style="flames", colour="#fcd6e3", flames=["#f77fb0", "#ffd6ee"]),
    dict(name="Green Pattern", style="guard", colour="#5fae3f", pattern=("diamonds", ["#b4e07a", "#2f6e2a"])),
    dict(name="Pegasus", style="wings", colour="#ffffff", wing=["#ffffff", "#dcecff"], band=GOLD, big=True),
    dict(name="Circles", style="wrap", colour="#fff6e1", pattern=("circles", ["#e6574a", "#58aae6", "#ffd84d"])),
    dict(name="Lava", style="guard", colour="#2f2424", pattern=("cracks", ["#ff8a1e", "#ffe066"])),
    dict(name="Ocean", style="wrap", colour="#2f86d6", pattern=("waves", ["#bfe3ff", "#7cc7ee"])),
    dict(name="Water Flames", style="flames", colour="#1f5fa0", flames=["#3fc9e0", "#d6fbff"]),
    dict(name="Royal Wings", style="wings", colour="#7a1f4a", wing=[GOLD, "#fff2a6"], band=GOLD),
    dict(name="Fairy Leaves", style="wrap", colour="#f3d6f5", pattern=("leaves", ["#a8e6c8", "#f7a6c3"]), sparkle=True),
    dict(name="Forest Leaves", style="leaves", colour="#3f7a2e", leaf=["#5fae3f", "#8fd063", "#3f8a3a"]),
]

WRAP = capsule_poly(0, 26, 21, 0, 62, 21, 8)  # the band round the cannon


def legwear_shape(n):
    L = LEGS[n - 1]
    if L is None:
        return {"kind": "shape", "paths": []}
    st, col = L["style"], L["colour"]
    paths = []
    if st in ("wrap", "straps", "wood", "guard", "cuffs", "flames"):
        region = WRAP if st != "guard" else capsule_poly(0, 14, 23, 0, 64, 23, 8)
        if st == "cuffs":
            region = capsule_poly(0, 52, 21, 0, 62, 21, 8)
        paths.append({"polygon": pts(region), "fill": {"linear": [-22, 0, 22, 0], "stops": [
            [0, darken(col, 0.12)], [0.4, lighten(col, 0.25)], [1, darken(col, 0.08)]]}, "stroke": "none"})
        if st == "wrap":
            for k in range(6):
                y = 12 + k * 10
                paths.append({"polyline": [[-22, r1(y)], [22, r1(y + 9)]], "stroke": darken(col, 0.2) + "@0.6", "width": 2})
        if st == "wood":
            for k in range(4):
                x = -14 + k * 9
                paths.append({"d": "M%s 10 Q%s 40 %s 80" % (x, x + 4, x - 1), "stroke": L["grain"], "width": 2})
            paths.append({"ellipse": [6, 40, 4, 6], "stroke": L["grain"], "width": 1.5})
        if st == "straps":
            for y in (22, 42, 60):
                paths.append({"rect": [-23, y - 5, 46, 10], "radius": 3, "fill": darken(col, 0.1), "stroke": "outline", "width": 2})
                paths.append({"rect": [8, y - 4, 8, 8], "radius": 1, "fill": "none", "stroke": L["trim"], "width": 2.5})
        if L.get("pattern"):
            name, colours = L["pattern"]
            paths += fill(name, region, colours, seed=n, scale=0.7)
        if L.get("sparkle"):
            paths += fill("sparkles", region, ["#ffffff", "#fff2a6"], seed=n + 1, scale=0.6)
        if st == "flames":
            paths += fill("flames", region, L["flames"], seed=n, scale=0.7)
        if L.get("bands"):
            for y in (16, 66):
                paths.append({"rect": [-23, y - 4, 46, 8], "radius": 3, "fill": L["bands"], "stroke": "outline", "width": 2})
        paths.append({"polygon": pts(region), "stroke": "outline", "width": 3})
        if st == "guard" and L.get("trim"):
            paths.append({"rect": [-24, 62, 48, 9], "radius": 4, "fill": L["trim"], "stroke": "outline", "width": 2})
            paths.append({"rect": [-24, -6, 48, 8], "radius": 4, "fill": L["trim"], "stroke": "outline", "width": 2})
        if L.get("gem"):
            paths.append({"polygon": pts([(0, 28), (8, 36), (0, 46), (-8, 36)]), "fill": L["gem"], "stroke": "outline", "width": 2})
        if L.get("shine"):
            paths.append({"polyline": [[-12, 20], [-12, 58]], "stroke": "#ffffff@0.7", "width": 4})
            paths.append({"polygon": pts(star_poly(10, 24, 7, 2.4, 4, 0)), "fill": "#ffffff", "stroke": "none"})
    elif st == "fluffy":
        for row, y in enumerate((50, 64)):
            for k in range(4):
                paths.append({"circle": [r1(-18 + k * 12 + row * 4), y, 11], "fill": {"radial": [r1(-20 + k * 12), y - 4, 0, 14],
                              "stops": [[0, lighten(col, 0.5)], [1, col]]}, "stroke": "outline", "width": 2.5})
    elif st == "wings":
        if L.get("band"):
            paths.append({"rect": [-21, 48, 42, 14], "radius": 5, "fill": L.get("band"), "stroke": "outline", "width": 2.5})
        else:
            paths.append({"rect": [-20, 52, 40, 10], "radius": 5, "fill": col, "stroke": "outline", "width": 2.5})
        size = 1.4 if L.get("big") else 1.0
        for k in range(3):
            a = -160 + k * 22
            l = (40 - k * 8) * size
            c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
            mid = (-16 + c * l * 0.5, 56 + s * l * 0.5)
            paths.append({"d": smooth_d(ellipse_poly(mid[0], mid[1], l * 0.55, 7 * size, a, 14)),
                          "fill": {"linear": [-16, 56, r1(-16 + c * l), r1(56 + s * l)], "stops": [[0, L["wing"][1]], [1, L["wing"][0]]]},
                          "stroke": "outline", "width": 2})
    elif st == "leaves":
        for k in range(7):
            y = 18 + (k // 2) * 14
            x = -10 if k % 2 == 0 else 10
            paths.append({"d": smooth_d(leaf_poly(x, y, 26, 13, 60 if k % 2 == 0 else 120)), "fill": L["leaf"][k % 3],
                          "stroke": "outline", "width": 2})
        paths.append({"d": "M-14 8 Q12 30 -12 50 Q10 64 -6 74", "stroke": "#6b4a30", "width": 3})
    return {"kind": "shape", "paths": paths}
