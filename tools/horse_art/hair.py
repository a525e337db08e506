"""Manes, tails and forelocks from a few parameterised generators.

A hair look is a style (how the locks are shaped: plain locks, windy, long,
spiky, flames, fluffy puffs, braids, waves, dragon fins), a list of colours
and a list of trimmings (ties, feathers, bands, sparkles, lava glow, foam,
streaks, leaves, a braid). The same look is drawn for the three places hair
grows: the mane along the neck's crest, the tail from its root, the forelock
on the brow.
"""
import math

from .geom import Rng, bbox, ellipse_poly, lighten, darken, pts, r1, smooth_d, star_poly
from .patterns import flame_poly, flower_polys, leaf_poly

# The crest of the neck, from the poll to the withers (neck space).
CREST = [(58, -146), (18, -136), (-18, -98), (-42, -40), (-50, 14)]


def along(line, u):
    """The point at fraction u of a polyline's length, and its direction (degrees)."""
    lens = [math.dist(line[i], line[i + 1]) for i in range(len(line) - 1)]
    total = sum(lens)
    d = u * total
    for i, l in enumerate(lens):
        if d <= l or i == len(lens) - 1:
            t = d / l if l else 0
            (xa, ya), (xb, yb) = line[i], line[i + 1]
            return (xa + (xb - xa) * t, ya + (yb - ya) * t), math.degrees(math.atan2(yb - ya, xb - xa))
        d -= l
    return line[-1], 0.0


def centreline(x, y, angle, length, bend=0.0, wave=0.0, curl=0.0, n=10):
    out = [(x, y)]
    for i in range(1, n + 1):
        t = i / n
        a = math.radians(angle + bend * t + curl * t ** 3)
        step = length / n
        x += step * math.cos(a)
        y += step * math.sin(a)
        out.append((x + wave * math.sin(t * math.pi * 2) * -math.sin(a),
                    y + wave * math.sin(t * math.pi * 2) * math.cos(a)))
    return out


def taper(line, w0, w1=2.0):
    left, right = [], []
    n = len(line)
    for i in range(n):
        xa, ya = line[max(0, i - 1)]
        xb, yb = line[min(n - 1, i + 1)]
        d = math.hypot(xb - xa, yb - ya) or 1
        t = i / (n - 1)
        w = (w0 + (w1 - w0) * t ** 1.3) / 2
        nx, ny = -(yb - ya) / d * w, (xb - xa) / d * w
        x, y = line[i]
        left.append((x + nx, y + ny))
        right.append((x - nx, y - ny))
    return left + right[::-1]


# Where hair grows: anchors with their lock directions and sizes, per place.
def anchors(place, style, count):
    out = []
    if place == "mane":
        for i in range(count):
            u = 1 - i / max(1, count - 1)  # from the withers to the poll: the poll's locks lie on top
            (x, y), d = along(CREST, 0.04 + 0.9 * u)
            out.append((x, y, u))
    elif place == "tail":
        for i in range(count):
            k = i / max(1, count - 1)
            out.append((-3 + 8 * k, -6 + 12 * k, k))
    else:  # forelock
        for i in range(count):
            k = i / max(1, count - 1)
            out.append((-4 + 20 * k, -40 + 3 * math.sin(k * math.pi), k))
    return out


BASE = {  # place: (lock count, direction, length, base width)
    "mane": (11, 100.0, 62.0, 38.0),
    "tail": (7, 100.0, 205.0, 46.0),
    "forelock": (3, 48.0, 42.0, 24.0),
}


def lock_params(place, style, u, i):
    count, direction, length, width = BASE[place]
    wob = ((i * 37) % 11) / 10.0 - 0.5
    p = dict(angle=direction + wob * 8, length=length * (1 + 0.12 * wob), width=width, bend=-12.0, wave=0.0,
             curl=0.0)
    if place == "mane":
        p["length"] *= 0.75 + 0.35 * (1 - abs(u - 0.45))
    if place == "tail":
        p["angle"] = direction + (u - 0.5) * 26 + wob * 4
        p["length"] *= 0.92 + 0.16 * (1 - abs(u - 0.5) * 2)
    if style == "windy":
        p.update(angle=p["angle"] + (40 if place != "forelock" else 25), length=p["length"] * 1.3,
                 wave=6.0 if place == "mane" else 12.0, bend=20.0)
    elif style == "long":
        p.update(angle=95.0 + (u - 0.5) * (10 if place == "tail" else 4) if place != "forelock" else 70.0,
                 length=p["length"] * (1.9 if place == "mane" else 1.15), bend=-4.0, width=width * 0.9)
    elif style == "spiky":
        p.update(angle=(205.0 + wob * 10) if place == "mane" else (p["angle"] if place == "tail" else -60.0),
                 length=p["length"] * (0.55 if place != "tail" else 0.8), width=width * 0.9, bend=0.0)
    elif style == "waves":
        p.update(curl=-220.0 if place != "forelock" else -160.0, bend=10.0, length=p["length"] * 1.1)
    elif style == "flames":
        if place == "mane":
            p.update(angle=215.0 + wob * 14, length=p["length"] * 0.95, wave=5.0, bend=-25.0)
        elif place == "tail":
            p.update(angle=150.0 + (u - 0.5) * 40, length=p["length"] * 0.8, wave=10.0, bend=-40.0)
        else:
            p.update(angle=-70.0 + wob * 20, length=p["length"] * 1.0, wave=3.0, bend=-15.0)
    return p


def lock_colours(colours, i, n):
    """(base, tip) of lock i: the colours cycle over the locks."""
    c = colours[i % len(colours)]
    return darken(c, 0.1), lighten(c, 0.22)


def plain_locks(place, style, colours, n_extra=0, two_tone=None, stripes_across=None):
    count = BASE[place][0] + n_extra
    paths, tips, lines = [], [], []
    for i, (x, y, u) in enumerate(anchors(place, style, count)):
        p = lock_params(place, style, u, i)
        line = centreline(x, y, p["angle"], p["length"], p["bend"], p["wave"], p["curl"])
        poly = taper(line, p["width"], {"long": 10.0, "spiky": 3.0}.get(style, 6.0))
        base, tip = lock_colours(colours, i, count)
        (xa, ya), (xb, yb) = line[0], line[-1]
        if two_tone:
            stops = [[0, two_tone[0]], [0.5, two_tone[0]], [0.55, two_tone[1]], [1, two_tone[1]]]
        else:
            stops = [[0, base], [1, tip]]
        paths.append({"d": smooth_d(poly), "fill": {"linear": [r1(xa), r1(ya), r1(xb), r1(yb)], "stops": stops},
                      "stroke": "outline", "width": 3})
        if stripes_across:
            for k in range(1, 6):
                j = int(k * (len(line) - 1) / 6)
                (cx, cy) = line[j]
                (nx, ny) = line[min(len(line) - 1, j + 1)]
                a = math.degrees(math.atan2(ny - cy, nx - cx))
                if k % 2:
                    paths.append({"polygon": pts(_across(cx, cy, a, p["width"] * (1 - 0.8 * k / 6) * 0.5, 4)),
                                  "fill": stripes_across, "stroke": "none"})
        mid = line[1:-2]
        if len(mid) > 2:
            paths.append({"d": smooth_d(mid, closed=False), "stroke": "highlight", "width": 2.5})
        tips.append(line[-1])
        lines.append((line, p))
    return paths, tips, lines


def _across(cx, cy, angle, half, thick):
    a = math.radians(angle + 90)
    b = math.radians(angle)
    dx, dy = math.cos(a) * half, math.sin(a) * half
    tx, ty = math.cos(b) * thick, math.sin(b) * thick
    return [(cx - dx - tx, cy - dy - ty), (cx + dx - tx, cy + dy - ty), (cx + dx + tx, cy + dy + ty),
            (cx - dx + tx, cy - dy + ty)]


def fluffy(place, colours):
    paths = []
    line = {"mane": CREST, "tail": [(0, 0), (-20, 60), (-40, 120), (-56, 180)],
            "forelock": [(-4, -42), (10, -44), (20, -36)]}[place]
    r = {"mane": 22, "tail": 30, "forelock": 12}[place]
    n = {"mane": 9, "tail": 7, "forelock": 3}[place]
    for row in range(2):
        for i in range(n):
            (x, y), d = along(line, (i + 0.5 * row) / n)
            a = math.radians(d + 90)
            off = (r * 0.6) * (1 if row else -0.2)
            cx, cy = x + math.cos(a) * off * (-1 if place == "mane" else 1), y + math.sin(a) * off * (-1 if place == "mane" else 1)
            rr = r * (0.85 + 0.25 * ((i * 5) % 3) / 2)
            c = colours[(i + row) % len(colours)]
            paths.append({"circle": [r1(cx), r1(cy), r1(rr)],
                          "fill": {"radial": [r1(cx - rr * 0.35), r1(cy - rr * 0.4), 0, r1(rr * 1.2)],
                                   "stops": [[0, lighten(c, 0.5)], [1, c]]}, "stroke": "outline", "width": 3})
    return paths


def braid(line, colours, size, segments):
    """A plaited rope along a polyline: alternate tilted lobes."""
    paths = []
    for i in range(segments):
        (x, y), d = along(line, i / max(1, segments - 1))
        tilt = d + (35 if i % 2 else -35)
        s = size * (1 - 0.35 * i / segments)
        c = colours[i % len(colours)]
        paths.append({"d": smooth_d(ellipse_poly(x, y, s * 0.9, s * 0.55, tilt, 12)),
                      "fill": {"linear": [r1(x), r1(y - s), r1(x), r1(y + s)],
                               "stops": [[0, lighten(c, 0.3)], [1, darken(c, 0.08)]]},
                      "stroke": "outline", "width": 2.5})
    return paths


def braid_line(place):
    return {"mane": [(c[0] - 6, c[1] + 10) for c in CREST],
            "tail": [(0, 0), (-12, 60), (-26, 120), (-40, 175)],
            "forelock": [(6, -44), (18, -30), (26, -16)]}[place]


def tuft(x, y, colours, size):
    c = colours[0]
    return [{"d": smooth_d([(x, y - size * 0.2), (x - size * 0.6, y + size * 0.6), (x - size * 0.2, y + size * 1.3),
                            (x + size * 0.1, y + size * 0.7), (x + size * 0.5, y + size * 1.2),
                            (x + size * 0.6, y + size * 0.5)]),
             "fill": lighten(c, 0.1), "stroke": "outline", "width": 3}]


def flames(place, colours):
    paths = []
    count = BASE[place][0] + (2 if place == "mane" else 1)
    for i, (x, y, u) in enumerate(anchors(place, "flames", count)):
        p = lock_params(place, "flames", u, i)
        line = centreline(x, y, p["angle"], p["length"], p["bend"], p["wave"])
        outer = taper(line, p["width"] * 1.1, 1.0)
        inner = taper(line[:-2], p["width"] * 0.55, 1.0)
        (xa, ya), (xb, yb) = line[0], line[-1]
        paths.append({"d": smooth_d(outer), "fill": {"linear": [r1(xa), r1(ya), r1(xb), r1(yb)],
                      "stops": [[0, colours[0]], [0.6, colours[1]], [1, colours[2]]]},
                      "stroke": "outline", "width": 3})
        paths.append({"d": smooth_d(inner), "fill": {"linear": [r1(xa), r1(ya), r1(xb), r1(yb)],
                      "stops": [[0, colours[1]], [1, colours[3] if len(colours) > 3 else "#fff2a6"]]},
                      "stroke": "none"})
    return paths


def fins(place, colours):
    """Dragon fins: tall pointed spikes with a gold rim."""
    paths = []
    line = {"mane": CREST, "tail": [(0, 0), (-30, 70), (-60, 140), (-80, 200)],
            "forelock": [(-6, -42), (20, -40)]}[place]
    n = {"mane": 7, "tail": 6, "forelock": 2}[place]
    size = {"mane": 34, "tail": 26, "forelock": 18}[place]
    for i in range(n):
        (x, y), d = along(line, (i + 0.5) / n)
        a = math.radians(d - 90 - 20)
        s = size * (0.8 + 0.4 * math.sin(math.pi * (i + 0.5) / n))
        b1 = (x + math.cos(math.radians(d)) * s * 0.45, y + math.sin(math.radians(d)) * s * 0.45)
        b0 = (x - math.cos(math.radians(d)) * s * 0.45, y - math.sin(math.radians(d)) * s * 0.45)
        tip = (x + math.cos(a) * s * 1.4, y + math.sin(a) * s * 1.4)
        paths.append({"d": "M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
            r1(b0[0]), r1(b0[1]), r1((b0[0] + tip[0]) / 2 - 4), r1((b0[1] + tip[1]) / 2), r1(tip[0]), r1(tip[1]),
            r1((b1[0] + tip[0]) / 2 + 4), r1((b1[1] + tip[1]) / 2), r1(b1[0]), r1(b1[1])),
            "fill": {"linear": [r1(x), r1(y), r1(tip[0]), r1(tip[1])], "stops": [[0, colours[0]], [1, colours[1]]]},
            "stroke": colours[2], "width": 4})
    return paths


def bow(x, y, colour, size=1.0):
    s = size
    dark = darken(colour, 0.2)
    return [
        {"d": "M%s %s L%s %s L%s %s Z" % (r1(x), r1(y), r1(x - 14 * s), r1(y - 10 * s), r1(x - 14 * s), r1(y + 10 * s)),
         "fill": colour, "stroke": "outline", "width": 2.5},
        {"d": "M%s %s L%s %s L%s %s Z" % (r1(x), r1(y), r1(x + 14 * s), r1(y - 10 * s), r1(x + 14 * s), r1(y + 10 * s)),
         "fill": colour, "stroke": "outline", "width": 2.5},
        {"polyline": [[r1(x - 2), r1(y + 3)], [r1(x - 6 * s), r1(y + 16 * s)]], "stroke": dark, "width": 4},
        {"polyline": [[r1(x + 2), r1(y + 3)], [r1(x + 7 * s), r1(y + 15 * s)]], "stroke": dark, "width": 4},
        {"circle": [r1(x), r1(y), r1(5 * s)], "fill": dark, "stroke": "outline", "width": 2},
    ]


def feather(x, y, angle, length, colours):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    tip = (x + c * length, y + s * length)
    mid = (x + c * length * 0.55, y + s * length * 0.55)
    out = [{"d": smooth_d(ellipse_poly(mid[0], mid[1], length * 0.45, length * 0.16, angle, 14)),
            "fill": {"linear": [r1(x), r1(y), r1(tip[0]), r1(tip[1])],
                     "stops": [[0, colours[0]], [0.7, colours[0]], [0.72, colours[1]], [1, colours[1]]]},
            "stroke": "outline", "width": 2},
           {"polyline": [[r1(x), r1(y)], [r1(tip[0]), r1(tip[1])]], "stroke": "outline", "width": 1.5}]
    for k in range(3):
        bx, by = x - c * (6 + k * 7), y - s * (6 + k * 7)
        out.append({"circle": [r1(bx), r1(by), 3.5], "fill": ["#e6574a", "#58aae6", "#ffd84d"][k], "stroke": "outline",
                    "width": 1.5})
    return out


def trimmings(place, trims, lines, tips, seed):
    paths = []
    for trim in trims:
        kind, _, arg = trim.partition(":")
        if kind == "ties":
            spots = {"mane": [0.18, 0.5, 0.82], "tail": [0.12, 0.55], "forelock": [0.4]}[place]
            for u in spots:
                if place == "mane":
                    (x, y), _d = along(CREST, u)
                elif place == "tail":
                    line = lines[len(lines) // 2][0]
                    (x, y), _d = along(line, u)
                else:
                    (x, y) = (6, -40)
                paths += bow(x, y, arg, 1.0 if place != "forelock" else 0.7)
        elif kind == "feathers":
            if place == "mane":
                for u, a in ((0.3, 100), (0.62, 110)):
                    (x, y), _d = along(CREST, u)
                    paths += feather(x - 8, y + 10, a, 44, ["#ffffff", "#4d3b36"])
            elif place == "tail":
                (x, y), _d = along(lines[1][0], 0.25)
                paths += feather(x, y, 115, 50, ["#ffffff", "#4d3b36"])
            else:
                paths += feather(0, -40, 70, 26, ["#ffffff", "#4d3b36"])
        elif kind == "bands":
            for line, p in lines:
                for u in (0.35, 0.7):
                    (x, y), d = along(line, u)
                    w = p["width"] * (1 - 0.8 * u) * 0.62 + 3
                    paths.append({"polygon": pts(_across(x, y, d, w, 4)), "fill": arg, "stroke": "outline", "width": 1.5})
        elif kind == "sparkles":
            rng = Rng(seed)
            for i, (line, p) in enumerate(lines):
                (x, y), _d = along(line, rng.uniform(0.3, 0.8))
                r = 6 + (i % 3) * 2
                paths.append({"polygon": pts(star_poly(x, y, r, r * 0.32, 4, 0)), "fill": arg or "#ffffff",
                              "stroke": "outline@0.4", "width": 1})
        elif kind == "glow":
            for line, p in lines:
                seg = line[2:-2]
                if len(seg) > 2:
                    paths.append({"d": smooth_d(seg, closed=False), "stroke": "#ff8a1e", "width": 4})
                    paths.append({"d": smooth_d(seg, closed=False), "stroke": "#ffe066", "width": 1.5})
        elif kind == "foam":
            for i, (x, y) in enumerate(tips):
                for k in range(2):
                    paths.append({"circle": [r1(x + (k * 7 - 3)), r1(y - k * 4), 5 - k], "fill": "#ffffff",
                                  "stroke": "outline@0.35", "width": 1.5})
        elif kind == "streaks":
            for line, p in lines:
                seg = [(x + 3, y) for x, y in line[1:-1]]
                paths.append({"d": smooth_d(seg, closed=False), "stroke": "#ffffff@0.75", "width": 3})
        elif kind == "leaves":
            rng = Rng(seed)
            for i, (line, p) in enumerate(lines):
                (x, y), d = along(line, rng.uniform(0.2, 0.8))
                paths.append({"d": smooth_d(leaf_poly(x, y, 22, 11, d + 50)), "fill": ["#5fae3f", "#8fd063"][i % 2],
                              "stroke": "outline", "width": 2})
                if i % 3 == 0:
                    for poly, col in flower_polys(x + 8, y + 6, 10, "#fcd6e3", "#ffd84d"):
                        paths.append({"polygon": pts(poly), "fill": col, "stroke": "none"})
        elif kind == "braid":
            line = braid_line(place)
            paths += braid(line, [arg], {"mane": 14, "tail": 16, "forelock": 8}[place],
                           {"mane": 9, "tail": 9, "forelock": 3}[place])
    return paths


def root(place, colour):
    """Where the locks grow from: a band along the crest, a bulb at the tail's root."""
    if place == "mane":
        line = [(x - 2, y + 6) for x, y in CREST]
        from .geom import band
        return [{"d": smooth_d(band(line, 30)), "fill": colour, "stroke": "outline", "width": 3}]
    if place == "tail":
        return [{"ellipse": [-4, 12, 24, 28], "fill": colour, "stroke": "outline", "width": 3}]
    return []


def hair(place, look, seed):
    """The path list of one hair look at one place."""
    style, colours, trims = look["style"], look["colours"], look.get("trims", [])
    lines, tips = [], []
    under = root(place, darken(colours[0], 0.1)) if style in ("locks", "windy", "long", "waves", "fins") else []
    if style in ("locks", "windy", "long", "spiky", "waves"):
        paths, tips, lines = plain_locks(place, style, colours, look.get("extra", 0), look.get("two_tone"),
                                         look.get("across"))
    elif style == "fluffy":
        paths = fluffy(place, colours)
    elif style == "braid":
        paths = []
        if place == "tail":
            paths += tuft(-40, 170, colours, 34)
        paths += braid(braid_line(place), colours, {"mane": 17, "tail": 22, "forelock": 10}[place],
                       {"mane": 10, "tail": 11, "forelock": 3}[place])
        if place == "mane":  # a few short locks poke out under the braid
            more, tips, lines = plain_locks(place, "spiky", [darken(colours[0], 0.1)])
            paths = [p for p in more if "fill" in p][:0] + paths
    elif style == "flames":
        paths = flames(place, colours)
    elif style == "fins":
        base, tips, lines = plain_locks(place, "locks", [look.get("hair", "#7a1c1c")])
        paths = fins(place, colours) + base
    else:
        raise ValueError("unknown hair style %r" % style)
    if style in ("flames", "fluffy", "braid") and any(t.split(":")[0] in ("sparkles", "glow", "leaves") for t in trims):
        _p, tips, lines = plain_locks(place, "locks", colours)
    return under + paths + trimmings(place, trims, lines, tips, seed)


# The 32 looks shared by manes (holder_1, extra_1_1) and tails (holder_2).
LOOKS = [
    dict(name="Default", style="locks", colours=["#5b3a29", "#6e4632"]),
    dict(name="Gray", style="locks", colours=["#9a9490", "#b7b0aa"]),
    dict(name="Brown", style="locks", colours=["#a35a2e", "#b8693a"]),
    dict(name="Windy", style="windy", colours=["#6b4a30", "#7f5838"]),
    dict(name="Windy Gold", style="windy", colours=["#e3a92c", "#f4c94a"]),
    dict(name="Windy Gold Braid", style="windy", colours=["#e3a92c", "#f4c94a"], trims=["braid:#f9d76a"]),
    dict(name="Dark", style="locks", colours=["#2b211e", "#3a2c28"], extra=2),
    dict(name="Black & White", style="locks", colours=["#2b211e"], two_tone=["#2b211e", "#ffffff"]),
    dict(name="White Braid", style="braid", colours=["#f7f2ea", "#e6ddd2"]),
    dict(name="Pure White", style="long", colours=["#ffffff", "#f1ebe3"]),
    dict(name="Pink Ties", style="locks", colours=["#f0d9a8", "#e8c98c"], trims=["ties:#f77fb0"]),
    dict(name="Fluffy Cloud", style="fluffy", colours=["#ffffff", "#e6f2fb", "#f4f9fd"]),
    dict(name="Indian Mane", style="locks", colours=["#3d2a22", "#4a3328"], trims=["feathers"]),
    dict(name="Grand Braid", style="braid", colours=["#b8693a", "#9a5430"]),
    dict(name="Cleopatra", style="long", colours=["#1f1a24", "#2c2533"], trims=["bands:#f2c23a"]),
    dict(name="Mountain Free", style="windy", colours=["#eedcae", "#d9c18a"], extra=3),
    dict(name="Blue Tie", style="locks", colours=["#6b4a30", "#7f5838"], trims=["ties:#3f8fe0"]),
    dict(name="Red Ties", style="locks", colours=["#2b211e", "#3a2c28"], trims=["ties:#e2352e"]),
    dict(name="Zebra", style="spiky", colours=["#222222", "#ffffff"], across="#222222"),
    dict(name="Braided Zebra", style="braid", colours=["#222222", "#ffffff"]),
    dict(name="Windy Zebra", style="windy", colours=["#222222", "#ffffff"]),
    dict(name="Wild Fairy", style="windy", colours=["#f7a6c3", "#d5bff0", "#a8e6c8", "#8fd0f2"],
         trims=["sparkles:#fff2a6"]),
    dict(name="Fairy Waves", style="waves", colours=["#f7a6c3", "#d5bff0"], trims=["sparkles:#ffffff"]),
    dict(name="Fairy Braids", style="braid", colours=["#f7a6c3", "#d5bff0", "#a8e6c8"], trims=["sparkles:#fff2a6"]),
    dict(name="Majestic Dark", style="windy", colours=["#2b1f3a", "#433060"], extra=2, trims=["sparkles:#cfd8ff"]),
    dict(name="Flames", style="flames", colours=["#d8261e", "#f36a1e", "#ffb02e", "#fff2a6"]),
    dict(name="Lava", style="locks", colours=["#2f2424", "#3d2e2c"], trims=["glow"]),
    dict(name="Ocean Splash", style="waves", colours=["#2f86d6", "#58aae6"], trims=["foam"]),
    dict(name="Waterfall", style="long", colours=["#3b8fd8", "#7cc7ee"], trims=["streaks"]),
    dict(name="Tsunami", style="waves", colours=["#134a8e", "#1f63b0"], extra=2, trims=["foam", "streaks"]),
    dict(name="Red Dragon", style="fins", colours=["#e2352e", "#ff8a3c", "#f2c23a"], hair="#7a1c1c"),
    dict(name="Forest Spirit", style="locks", colours=["#3f8a3a", "#5fae3f"], trims=["leaves"]),
]


def hair_shape(place, n):
    """Frame n (1-based) of the hair at `place` as a shape symbol."""
    look = LOOKS[n - 1]
    return {"kind": "shape", "paths": hair(place, look, n * 7 + len(place))}
