#!/usr/bin/env python3
"""Generates the feeding screen's art into art-gen/feeding.json.

- "FeedingScreen" (linkage "Feeding"): the close-up of the horse's head on
  its neck, the table with three plates, the food shop that drops down from
  above with four shelf pages, and the counters and buttons the screen uses.
- "fd_food": the 19 foods, one per frame (16 foods and three potion bottles).
- The head's parts, one frame per item: coats (11) for "horse_1".."horse_3",
  the neck and the half-shut eyelid, manes (32) for "mane" and the forelock
  "holder_1", head decorations (30) for "holder_5", eye colours (17) for the
  pupils "black"/"black2", and the four dirt looks of "jeg".

The colours of coats, hair, eyes and head decorations are read from the hub
horse's tables (tools/horse_art) so that the close-up matches the horse.

Run as: python3 tools/gen_feeding_art.py --src assets --out build/<preset>/assets
Standard library only; the output is the same on every run.
"""
import math
import sys
from functools import partial
from pathlib import Path

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from horse_art import coats as _coats, hair as _hair, items as _items  # noqa: E402
from toollib import cli, jsonout  # noqa: E402
from toollib.geom import rnd, star_poly  # noqa: E402
from toollib.geom import pts as _pts  # noqa: E402
from toollib.art import inst, shape  # noqa: E402

OUT = "outline"
COATS = _coats.COATS
LOOKS = _hair.LOOKS
EYES = _items.EYES
HEADS = _items.HEADS          # entry 0 is "Unequiped" (nothing)
N_COATS, N_MANES, N_EYES, N_HEADS = len(COATS), len(LOOKS), len(EYES), len(HEADS)

# Stage layout (1280 x 800; visible x -73 .. 1353).
PLATES = [(330, 540), (640, 560), (950, 540)]
NECK_BASE = (640, 700)
NECK_LEN = 388                 # at the screen's resting stretch 1.16 the joint is at y 250
NECK_SCALE = 1.16
JOINT = (640, round(NECK_BASE[1] - NECK_LEN * NECK_SCALE, 2))
PAGE = 1200
STRIP_X = 197
PAGES = [[1, 2, 3, 4, 5, 6], [7, 8, 9, 10, 11, 12], [13, 14, 15, 16], [17, 18, 19]]
SHELF_COLS = [143, 443, 743]
SHELF_ROWS = [225, 455]


r = partial(rnd, digits=2, zero=0)
pts = partial(_pts, digits=2, zero=0)


def lin(x0, y0, x1, y1, *stops):
    return {"linear": [x0, y0, x1, y1], "stops": [[o, c] for o, c in stops]}


def rad(cx, cy, r0, r1, *stops):
    return {"radial": [cx, cy, r0, r1], "stops": [[o, c] for o, c in stops]}


def frames_clip(symbols, layer="art", extra_layers=None, **kw):
    """A clip showing symbols[i] on frame i + 1 (None: nothing on that frame)."""
    keys = []
    for i, s in enumerate(symbols):
        keys.append({"frame": i + 1, "duration": 1, "children": [inst(s)] if s else []})
    c = {"frames": len(symbols), "autoplay": False, "actions": {"1": "stop"},
         "layers": [{"name": layer, "keys": keys}] + (extra_layers or [])}
    c.update(kw)
    return c


def star(cx, cy, ro, ri, n=5, rot=-90):
    return pts(star_poly(cx, cy, ro, ri, n, rot))


def heart_d(cx, cy, s):
    return (f"M{r(cx)} {r(cy + 18 * s)} C{r(cx - 26 * s)} {r(cy + 2 * s)} {r(cx - 24 * s)} {r(cy - 20 * s)} "
            f"{r(cx - 10 * s)} {r(cy - 20 * s)} C{r(cx - 4 * s)} {r(cy - 20 * s)} {r(cx)} {r(cy - 14 * s)} {r(cx)} "
            f"{r(cy - 11 * s)} C{r(cx)} {r(cy - 14 * s)} {r(cx + 4 * s)} {r(cy - 20 * s)} {r(cx + 10 * s)} "
            f"{r(cy - 20 * s)} C{r(cx + 24 * s)} {r(cy - 20 * s)} {r(cx + 26 * s)} {r(cy + 2 * s)} {r(cx)} "
            f"{r(cy + 18 * s)} Z")


SYM = {}


# ---------------------------------------------------------------- foods

def food_shapes():
    """The 19 foods, each about 100 px across, centred on (0, 0)."""
    f = {}
    hi = {"fill": "highlight", "stroke": "none"}

    def apple(body, body2, leaf="green"):
        return [
            {"d": "M0 -30 C22 -44 48 -28 44 4 C40 34 18 46 0 38 C-18 46 -40 34 -44 4 C-48 -28 -22 -44 0 -30 Z",
             "fill": rad(-14, -12, 4, 54, (0, body2), (1, body))},
            {"d": "M0 -30 C2 -40 6 -48 10 -52", "width": 5},
            {"d": "M8 -42 C18 -56 34 -54 38 -46 C28 -38 16 -38 8 -42 Z", "fill": leaf},
            dict(ellipse=[-20, -10, 7, 12], **hi)]

    def carrot(body="orange", top="green"):
        return [
            {"d": "M-8 -40 C-20 -58 -10 -64 -2 -50 C0 -66 12 -66 6 -48 C18 -60 26 -50 10 -40 Z", "fill": top},
            {"d": "M-16 -38 C-6 -46 14 -46 18 -36 C14 0 6 30 -2 48 C-8 30 -16 0 -16 -38 Z",
             "fill": lin(-16, 0, 18, 0, (0, body), (1, "#e07a2a"))},
            {"polyline": [[-10, -18], [-2, -16]], "width": 2.5},
            {"polyline": [[4, 0], [12, 2]], "width": 2.5},
            {"polyline": [[-8, 18], [0, 20]], "width": 2.5}]

    f[1] = carrot()
    f[2] = [  # a tuft of hay tied with a ribbon
        {"d": "M-40 34 C-36 0 -30 -30 -20 -46 L-6 -20 L0 -52 L8 -22 L20 -48 C28 -28 36 0 40 34 Z",
         "fill": lin(0, -50, 0, 36, (0, "hay_light"), (1, "hay"))},
        {"polyline": [[-24, 30], [-16, -20]], "stroke": "hay_dark", "width": 2},
        {"polyline": [[0, 32], [2, -30]], "stroke": "hay_dark", "width": 2},
        {"polyline": [[22, 30], [16, -22]], "stroke": "hay_dark", "width": 2},
        {"rect": [-38, 4, 76, 12], "radius": 6, "fill": "red"}]
    f[3] = [  # a bowl of oats
        {"ellipse": [0, -8, 46, 16], "fill": "hay_light"},
        {"circle": [-20, -12, 4], "fill": "hay", "width": 1.5}, {"circle": [-4, -16, 4], "fill": "hay", "width": 1.5},
        {"circle": [12, -12, 4], "fill": "hay", "width": 1.5}, {"circle": [26, -8, 4], "fill": "hay", "width": 1.5},
        {"circle": [4, -6, 4], "fill": "hay", "width": 1.5},
        {"d": "M-50 -6 C-48 30 -24 40 0 40 C24 40 48 30 50 -6 Z", "fill": lin(0, -6, 0, 40, (0, "blue"), (1, "#3f7fc8"))},
        {"rect": [-40, 4, 80, 6], "radius": 3, "fill": "white@0.7", "stroke": "none"}]
    f[4] = [  # a clover bunch
        {"d": "M0 10 C-2 30 -6 40 -12 50", "stroke": "grass_dark", "width": 5},
        {"d": heart_d(-16, -8, 0.9), "fill": "grass"}, {"d": heart_d(16, -8, 0.9), "fill": "grass"},
        {"d": heart_d(0, -30, 0.9), "fill": "grass_light"}, {"d": heart_d(0, 8, 0.8), "fill": "green"},
        {"circle": [0, -8, 6], "fill": "pink"}]
    f[5] = apple("red", "#ff8a70")
    f[6] = [  # sugar cubes
        {"polygon": [[-40, -4], [-10, -16], [14, -4], [-16, 8]], "fill": "white"},
        {"polygon": [[-40, -4], [-16, 8], [-16, 40], [-40, 28]], "fill": "cream"},
        {"polygon": [[-16, 8], [14, -4], [14, 28], [-16, 40]], "fill": "stone@0.5"},
        {"polygon": [[0, -34], [26, -44], [46, -34], [20, -24]], "fill": "white"},
        {"polygon": [[0, -34], [20, -24], [20, 2], [0, -8]], "fill": "cream"},
        {"polygon": [[20, -24], [46, -34], [46, -8], [20, 2]], "fill": "stone@0.5"}]
    f[7] = apple("yellow", "#fff2a6", "grass_light") + [
        {"polygon": star(24, -30, 10, 4), "fill": "white", "width": 1.5}]
    f[8] = carrot("yellow", "grass_light") + [{"polygon": star(-22, -4, 10, 4), "fill": "white", "width": 1.5}]
    f[9] = [  # a pear
        {"d": "M0 -40 C14 -40 16 -22 18 -10 C36 2 40 30 24 42 C12 50 -12 50 -24 42 C-40 30 -36 2 -18 -10 "
              "C-16 -22 -14 -40 0 -40 Z", "fill": rad(-10, 6, 4, 50, (0, "#e9f58a"), (1, "#b8d24a"))},
        {"d": "M0 -40 C0 -48 4 -54 8 -58", "width": 4},
        {"d": "M4 -50 C14 -60 26 -56 28 -50 C20 -44 10 -46 4 -50 Z", "fill": "green"},
        dict(ellipse=[-12, 14, 6, 12], **hi)]
    f[10] = apple("grass", "grass_light", "grass_dark")
    f[11] = [  # a corn cob
        {"d": "M-14 -46 C8 -52 24 -30 20 0 C16 30 6 46 -4 48 C-14 40 -22 10 -22 -20 C-22 -34 -20 -42 -14 -46 Z",
         "fill": lin(-22, 0, 22, 0, (0, "yellow"), (1, "hay_dark"))}] + [
        {"circle": [r(-14 + 9 * c + (4 if rr % 2 else 0)), r(-34 + 12 * rr), 3.4], "fill": "sun_glow", "stroke": "none"}
        for rr in range(7) for c in range(4) if not (rr > 4 and c == 3)] + [
        {"d": "M-4 48 C-30 30 -40 0 -34 -28 C-26 0 -16 24 -4 48 Z", "fill": "grass"},
        {"d": "M-4 48 C18 38 34 14 34 -14 C24 10 12 28 -4 48 Z", "fill": "grass_light"}]
    f[12] = [  # a watermelon slice
        {"d": "M-50 -14 C-40 30 40 30 50 -14 Z", "fill": "green"},
        {"d": "M-42 -14 C-32 18 32 18 42 -14 Z", "fill": "mint", "stroke": "none"},
        {"d": "M-38 -14 C-28 12 28 12 38 -14 Z", "fill": "red", "stroke": "none"},
        {"polyline": [[-50, -14], [50, -14]], "width": 3}] + [
        {"ellipse": [x, y, 2.4, 3.6], "fill": "outline", "stroke": "none"}
        for x, y in [(-20, -6), (-6, 0), (8, -4), (22, -8), (0, -10)]]
    f[13] = [  # a hay bale
        {"rect": [-50, -30, 100, 64], "radius": 12, "fill": lin(0, -30, 0, 34, (0, "hay_light"), (1, "hay_dark"))},
        {"polyline": [[-30, -26], [-36, 30]], "stroke": "hay_dark", "width": 2},
        {"polyline": [[0, -26], [-4, 30]], "stroke": "hay_dark", "width": 2},
        {"polyline": [[30, -26], [28, 30]], "stroke": "hay_dark", "width": 2},
        {"rect": [-50, -14, 100, 6], "fill": "wood_dark", "stroke": "none"},
        {"rect": [-50, 14, 100, 6], "fill": "wood_dark", "stroke": "none"},
        {"rect": [-50, -30, 100, 64], "radius": 12}]
    f[14] = [  # a bucket of oats
        {"d": "M-40 -34 C-20 -62 20 -62 40 -34", "width": 4},
        {"ellipse": [0, -26, 40, 12], "fill": "hay_light"},
        {"circle": [-14, -30, 4], "fill": "hay", "width": 1.5}, {"circle": [6, -32, 4], "fill": "hay", "width": 1.5},
        {"circle": [20, -26, 4], "fill": "hay", "width": 1.5},
        {"polygon": [[-42, -26], [42, -26], [32, 44], [-32, 44]], "fill": lin(-40, 0, 40, 0, (0, "stone"), (1, "stone_dark"))},
        {"rect": [-40, -8, 80, 8], "fill": "red", "stroke": "none"},
        {"polygon": [[-42, -26], [42, -26], [32, 44], [-32, 44]]}]
    f[15] = [  # a basket of vegetables
        {"circle": [-20, -22, 16], "fill": "red"}, {"circle": [14, -26, 16], "fill": "grass"},
        {"d": "M0 -40 C-6 -56 4 -62 8 -50 C12 -62 22 -56 14 -42 Z", "fill": "green"},
        {"d": "M-2 -40 C6 -44 16 -40 16 -32 L30 -2 L-4 -12 Z", "fill": "orange"},
        {"d": "M-50 -8 L50 -8 L40 40 L-40 40 Z", "fill": lin(0, -8, 0, 40, (0, "wood_light"), (1, "wood"))},
        {"polyline": [[-44, 8], [44, 8]], "stroke": "wood_dark", "width": 2.5},
        {"polyline": [[-42, 24], [42, 24]], "stroke": "wood_dark", "width": 2.5},
        {"d": "M-44 -8 C-40 -60 40 -60 44 -8", "width": 5}]
    f[16] = [  # a feast cake with a carrot on top
        {"ellipse": [0, 36, 54, 10], "fill": "white"},
        {"rect": [-44, -10, 88, 44], "radius": 10, "fill": lin(0, -10, 0, 34, (0, "pink_light"), (1, "pink"))},
        {"d": "M-44 0 C-34 12 -24 -2 -14 8 C-4 18 6 -2 16 8 C26 18 36 0 44 4 L44 -4 C44 -10 40 -14 34 -14 "
              "L-34 -14 C-40 -14 -44 -10 -44 -4 Z", "fill": "white"},
        {"rect": [-30, -36, 60, 26], "radius": 8, "fill": lin(0, -36, 0, -10, (0, "cream"), (1, "pink_light"))},
        {"d": "M-4 -36 C-2 -50 4 -56 8 -62 L12 -44 Z", "fill": "orange"},
        {"polygon": star(-20, 16, 8, 3), "fill": "yellow", "width": 1.5},
        {"polygon": star(22, 16, 8, 3), "fill": "yellow", "width": 1.5},
        {"circle": [0, 18, 5], "fill": "red", "width": 1.5}]

    def bottle(liquid, liquid2, mark):
        return [
            {"rect": [-10, -52, 20, 14], "radius": 4, "fill": "wood"},
            {"d": "M-10 -40 L10 -40 L10 -24 C34 -16 40 4 40 16 C40 40 22 48 0 48 C-22 48 -40 40 -40 16 "
                  "C-40 4 -34 -16 -10 -24 Z", "fill": "white@0.6"},
            {"d": "M-36 8 C-20 2 20 14 36 8 C38 36 22 44 0 44 C-22 44 -38 36 -36 8 Z",
             "fill": lin(0, 4, 0, 44, (0, liquid2), (1, liquid)), "stroke": "none"},
            {"d": "M-10 -40 L10 -40 L10 -24 C34 -16 40 4 40 16 C40 40 22 48 0 48 C-22 48 -40 40 -40 16 "
                  "C-40 4 -34 -16 -10 -24 Z"},
            dict(ellipse=[-22, 0, 5, 12], **hi)] + mark

    f[17] = bottle("orange", "yellow", [{"d": heart_d(0, 24, 0.55), "fill": "red", "width": 2}])
    f[18] = bottle("purple", "pink", [{"polygon": star(0, 24, 14, 6), "fill": "yellow", "width": 2}])
    f[19] = bottle("blue", "sky_blue", [
        {"polygon": [[4, 8], [-8, 26], [0, 26], [-4, 40], [8, 20], [0, 20], [6, 8]], "fill": "yellow", "width": 2}])
    return f


# ---------------------------------------------------------------- the head

def coat_colours(c):
    return dict(base=c["base"], light=c.get("light", c["base"]), muzzle=c.get("muzzle", c["base"]),
                mark=c.get("mark", c.get("legs", OUT)), white=c.get("white", "#ffffff"),
                second=c.get("second", c.get("light", c["base"])), belly=c.get("belly", c.get("muzzle", c["base"])),
                kind=c.get("kind", "plain"), legs=c.get("legs", c["base"]))


HEAD_D = ("M0 -168 C70 -168 112 -126 108 -60 C104 -10 84 40 78 90 L-78 90 C-84 40 -104 -10 -108 -60 "
          "C-112 -126 -70 -168 0 -168 Z")


def coat_head(c):
    k = coat_colours(c)
    paths = [{"d": HEAD_D, "fill": rad(-20, -90, 10, 190, (0, k["light"]), (1, k["second"] if k["kind"] == "sparkles"
                                                                             else k["base"]))}]
    kind = k["kind"]
    if kind in ("sabino", "overo"):
        paths.append({"d": "M-16 -150 C-6 -156 6 -156 16 -150 C20 -60 30 20 40 90 L-40 90 C-30 20 -20 -60 -16 -150 Z",
                      "fill": k["white"], "stroke": "none"})
    elif kind == "stripes":
        for y in (-140, -110, -20, 10, 40, 70):
            paths.append({"d": f"M-104 {y} C-60 {y - 14} -30 {y + 10} -8 {y + 2}", "stroke": k["mark"], "width": 9})
            paths.append({"d": f"M104 {y} C60 {y - 14} 30 {y + 10} 8 {y + 2}", "stroke": k["mark"], "width": 9})
    elif kind in ("flecks", "chocolate", "dun"):
        col = k["light"] if kind == "chocolate" else k["mark"]
        for i, (x, y) in enumerate([(-70, -110), (60, -120), (-40, -140), (84, -70), (-88, -40), (40, 30),
                                    (-50, 40), (70, 60), (-20, 60), (20, -150)]):
            paths.append({"circle": [x, y, 4 if kind != "chocolate" else 9], "fill": col + "@0.7", "stroke": "none"})
    elif kind == "sparkles":
        for x, y in [(-70, -110), (64, -120), (-80, 20), (72, 40), (0, -150)]:
            paths.append({"polygon": star(x, y, 10, 4, 4), "fill": "white", "stroke": "none"})
    elif kind == "waves":
        for y in (-120, 20, 60):
            paths.append({"d": f"M-100 {y} Q-80 {y - 14} -60 {y} T-20 {y}", "stroke": k["mark"], "width": 5})
            paths.append({"d": f"M20 {y} Q40 {y - 14} 60 {y} T100 {y}", "stroke": k["mark"], "width": 5})
    elif kind == "scales":
        for y in (-130, -100, 20, 50):
            for x in (-80, -50, 50, 80):
                paths.append({"d": f"M{x - 12} {y} Q{x} {y + 16} {x + 12} {y}", "stroke": k["mark"], "width": 3})
    paths.append({"d": HEAD_D, "stroke": OUT, "width": 5})
    return shape(*paths)


def coat_ears(c):
    k = coat_colours(c)
    tip = k["legs"] if k["kind"] == "bay" else k["base"]
    ps = []
    for s in (-1, 1):
        ps.append({"d": f"M{s * 40} -140 C{s * 50} -200 {s * 70} -232 {s * 86} -244 C{s * 104} -210 {s * 104} -170 "
                        f"{s * 96} -128 Z", "fill": lin(0, -244, 0, -128, (0, tip), (0.4, k["base"]), (1, k["base"]))})
        ps.append({"d": f"M{s * 56} -146 C{s * 62} -184 {s * 74} -208 {s * 84} -218 C{s * 92} -196 {s * 92} -166 "
                        f"{s * 86} -142 Z", "fill": "pink@0.7", "stroke": "none"})
    return shape(*ps, stroke=OUT, width=5)


def coat_muzzle(c):
    k = coat_colours(c)
    fill = k["belly"] if k["kind"] == "scales" else k["muzzle"]
    return shape(
        {"d": "M-96 120 C-100 60 -60 52 0 52 C60 52 100 60 96 120 C92 180 50 198 0 198 C-50 198 -92 180 -96 120 Z",
         "fill": rad(0, 100, 10, 110, (0, fill), (1, fill))},
        {"ellipse": [-38, 112, 14, 18], "fill": OUT + "@0.75", "stroke": "none"},
        {"ellipse": [38, 112, 14, 18], "fill": OUT + "@0.75", "stroke": "none"},
        {"ellipse": [-40, 106, 5, 6], "fill": "highlight", "stroke": "none"},
        {"ellipse": [36, 106, 5, 6], "fill": "highlight", "stroke": "none"},
        stroke=OUT, width=5)


def lid(c):
    k = coat_colours(c)
    ps = []
    for s in (-1, 1):
        ps.append({"d": f"M{s * 78 - 34} -58 C{s * 78 - 34} -96 {s * 78 + 34} -96 {s * 78 + 34} -58 Z",
                   "fill": k["base"]})
        ps.append({"polyline": [[s * 78 - 30, -58], [s * 78 + 30, -58]], "width": 4})
    return shape(*ps, stroke=OUT, width=4)


def lid_shut(c):
    """Both eyes shut: the lids cover the whites, a sleepy curve of lashes below."""
    k = coat_colours(c)
    ps = []
    for s in (-1, 1):
        cx = s * 78
        ps.append({"ellipse": [cx, -60, 37, 33], "fill": k["base"]})
        ps.append({"d": f"M{cx - 30} -56 Q{cx} -36 {cx + 30} -56", "stroke": OUT, "width": 5, "fill": "none"})
        for dx, dy in ((-18, -44), (0, -40), (18, -44)):
            ps.append({"polyline": [[cx + dx, dy], [cx + dx * 1.25, dy + 9]], "stroke": OUT, "width": 3.5})
    return shape(*ps, stroke=OUT, width=4)


def neck_shape(c):
    k = coat_colours(c)
    L = NECK_LEN + 20
    return shape({"d": f"M-140 0 C-130 -{L * 0.5} -100 -{L * 0.85} -86 -{L} L86 -{L} C100 -{L * 0.85} 130 -{L * 0.5} 140 0 Z",
                  "fill": lin(-140, 0, 140, 0, (0, k["base"]), (0.5, k["light"]), (1, k["base"]))},
                 {"d": f"M-40 -{L * 0.6} C-30 -{L * 0.3} -20 -{L * 0.15} -24 0", "stroke": OUT + "@0.3", "width": 4},
                 stroke=OUT, width=5)


def hair_cols(look):
    cols = look.get("colours") or ["#5b3a29"]
    return cols[0], (cols[1] if len(cols) > 1 else cols[0]), look.get("style", "locks")


def forelock(look):
    c1, c2, style = hair_cols(look)
    fill = lin(0, -190, 0, -80, (0, c2), (1, c1))
    if style in ("spiky", "flames"):
        d = "M-56 -150 L-40 -84 L-22 -130 L-6 -70 L10 -128 L28 -86 L42 -140 L56 -150 C30 -180 -30 -180 -56 -150 Z"
    elif style in ("windy", "waves"):
        d = "M-60 -150 C-40 -176 30 -182 60 -150 C40 -140 20 -110 -10 -74 C-6 -100 -20 -120 -40 -100 C-44 -120 -52 -136 -60 -150 Z"
    else:
        d = ("M-58 -150 C-30 -182 30 -182 58 -150 C50 -118 36 -96 24 -84 C20 -104 14 -110 6 -112 "
             "C4 -90 0 -78 -10 -72 C-12 -98 -18 -108 -28 -110 C-32 -96 -38 -88 -46 -84 C-48 -110 -52 -132 -58 -150 Z")
    ps = [{"d": d, "fill": fill}]
    trims = " ".join(look.get("trims", []))
    if "ties" in trims or "bands" in trims or "braid" in trims:
        col = trims.split(":")[1].split()[0] if ":" in trims else "pink"
        ps.append({"circle": [0, -150, 9], "fill": col})
    if "sparkles" in trims or "glow" in trims:
        ps.append({"polygon": star(-28, -140, 9, 3, 4), "fill": "white", "stroke": "none"})
        ps.append({"polygon": star(30, -128, 7, 3, 4), "fill": "white", "stroke": "none"})
    return shape(*ps, stroke=OUT, width=4)


def mane(look):
    c1, c2, style = hair_cols(look)
    fill = lin(-180, 0, -60, 0, (0, c1), (1, c2))
    if style in ("spiky", "flames"):
        d = ("M-60 -150 C-100 -150 -130 -120 -150 -80 L-176 -70 L-150 -30 L-186 -10 L-154 30 L-190 60 L-150 90 "
             "L-176 140 L-120 130 L-96 180 L-80 60 Z")
    else:
        d = ("M-60 -150 C-110 -160 -150 -120 -160 -70 C-170 -20 -180 40 -176 100 C-172 150 -150 190 -120 210 "
             "C-130 170 -120 120 -96 80 C-100 30 -90 -30 -80 -80 Z")
    return shape({"d": d, "fill": fill}, {"d": "M-110 -110 C-140 -40 -150 40 -136 140", "stroke": c1, "width": 4},
                 stroke=OUT, width=4)


def pupil(eye):
    iris = eye.get("iris", "#8c8580")
    feats = " ".join(str(v) for k, v in eye.items() if k != "iris")
    ps = [{"circle": [0, 0, 19], "fill": rad(-4, -4, 2, 20, (0, "white@0.35"), (0.35, iris), (1, iris))}]
    if "slit" in feats or "snake" in feats.lower() or "dragon" in feats.lower():
        ps.append({"ellipse": [0, 0, 4, 14], "fill": OUT, "stroke": "none"})
    else:
        ps.append({"circle": [0, 0, 9], "fill": OUT, "stroke": "none"})
    if "ring" in feats:
        ps.append({"circle": [0, 0, 14], "stroke": "white@0.6", "width": 2})
    ps.append({"circle": [-7, -8, 5], "fill": "white", "stroke": "none"})
    ps.append({"circle": [6, 6, 2.4], "fill": "white@0.8", "stroke": "none"})
    return shape(*ps, stroke=OUT, width=3)


def deco(h):
    if not h:
        return None
    cols = h.get("colours") or ["pink"]
    c1 = cols[0]
    c2 = cols[1] if len(cols) > 1 else "white"
    style = h.get("style", "bow")
    y = -178
    if style == "crown":
        return shape({"polygon": [[-44, y + 16], [-50, y - 30], [-24, y - 8], [0, y - 40], [24, y - 8], [50, y - 30],
                                  [44, y + 16]], "fill": lin(0, y - 40, 0, y + 16, (0, c2 if c2 != "white" else "sun_glow"), (1, c1))},
                     {"circle": [0, y - 2, 7], "fill": "red"}, {"circle": [-26, y + 4, 5], "fill": "blue"},
                     {"circle": [26, y + 4, 5], "fill": "green"}, stroke=OUT, width=4)
    if style in ("hibiscus", "candy", "pompom"):
        petals = [{"circle": [r(22 * math.cos(math.radians(a))), r(y + 22 * math.sin(math.radians(a))), 18],
                   "fill": c1} for a in range(-90, 270, 72)]
        return shape(*petals, {"circle": [0, y, 12], "fill": c2 if c2 != "white" else "yellow"}, stroke=OUT, width=4)
    if style == "bolts":
        return shape({"polygon": [[10, y - 40], [-22, y + 4], [-2, y + 4], [-12, y + 36], [22, y - 8], [2, y - 8],
                                  [16, y - 40]], "fill": c1}, stroke=OUT, width=4)
    if style in ("duster", "fairy"):
        return shape({"d": f"M0 {y + 10} C-30 {y - 10} -40 {y - 50} -20 {y - 70} C-10 {y - 40} 0 {y - 30} 0 {y + 10} Z",
                      "fill": c1},
                     {"d": f"M0 {y + 10} C30 {y - 10} 40 {y - 50} 20 {y - 70} C10 {y - 40} 0 {y - 30} 0 {y + 10} Z",
                      "fill": c2},
                     {"polygon": star(0, y - 6, 14, 6), "fill": "yellow"}, stroke=OUT, width=4)
    if style == "flame":
        return shape({"d": f"M0 {y + 16} C-36 {y + 10} -34 {y - 30} -12 {y - 56} C-10 {y - 30} 4 {y - 30} 6 {y - 44} "
                           f"C30 {y - 24} 34 {y + 10} 0 {y + 16} Z", "fill": lin(0, y - 56, 0, y + 16, (0, "yellow"), (1, c1))},
                     stroke=OUT, width=4)
    if style == "sailor":
        return shape({"d": f"M-46 {y + 10} C-40 {y - 40} 40 {y - 40} 46 {y + 10} Z", "fill": c1},
                     {"rect": [-50, y + 2, 100, 14], "radius": 7, "fill": c2}, stroke=OUT, width=4)
    # bows (plain, striped, springs and the rest)
    ps = [{"d": f"M0 {y} C-20 {y - 34} -58 {y - 30} -52 {y} C-58 {y + 30} -20 {y + 34} 0 {y} Z", "fill": c1},
          {"d": f"M0 {y} C20 {y - 34} 58 {y - 30} 52 {y} C58 {y + 30} 20 {y + 34} 0 {y} Z", "fill": c1}]
    if style in ("stripebow", "springs"):
        ps.append({"polyline": [[-40, y - 14], [-30, y + 18]], "stroke": c2, "width": 5})
        ps.append({"polyline": [[40, y - 14], [30, y + 18]], "stroke": c2, "width": 5})
    ps.append({"circle": [0, y, 12], "fill": c2 if style != "bow" else c1})
    if h.get("shine"):
        ps.append({"polygon": star(-30, y - 8, 8, 3, 4), "fill": "white", "stroke": "none"})
    return shape(*ps, stroke=OUT, width=4)


def jeg(level):
    spots = [(-70, -100, 16), (60, 30, 14), (-30, 150, 12), (80, -120, 12), (-84, 20, 14), (30, -150, 10),
             (70, 150, 12), (-60, 60, 10), (10, 60, 9), (-90, -150, 8)]
    n = [0, 3, 6, 10][level]
    if not n:
        return None
    ps = []
    for x, y, rr in spots[:n]:
        ps.append({"d": f"M{x - rr} {y} C{x - rr} {y - rr} {x + rr} {y - rr * 1.2} {x + rr} {y} "
                        f"C{x + rr * 1.1} {y + rr} {x - rr * 0.6} {y + rr * 1.3} {x - rr} {y} Z",
                   "fill": "#7a5230@0.8"})
        ps.append({"circle": [x + rr * 1.4, y - rr * 0.6, rr * 0.3], "fill": "#7a5230@0.8"})
    return shape(*ps, stroke="none")


MOUTH_CLOSED = {"d": "M-40 164 C-20 176 20 176 40 164", "stroke": OUT, "width": 5}


def mouth_open():
    return shape({"ellipse": [0, 0, 38, 22], "fill": rad(0, 4, 2, 38, (0, "#7a2a2a"), (1, "#4a1a1e"))},
                 {"ellipse": [0, 10, 20, 9], "fill": "rose", "stroke": "none"},
                 {"rect": [-18, -22, 36, 10], "radius": 4, "fill": "white", "width": 2}, stroke=OUT, width=4)


# ---------------------------------------------------------------- clips

def face_clip():
    """The face: labels "Eat" (the mouth opens and stays open), "Close" (it
    shuts) and "Chewing" (three chews); the parts set by code keep their
    frames because they sit on one key spanning the whole clip."""
    total = 44
    parts = [inst("fd_ears", "horse_2"), inst("fd_headskin", "horse_1"), inst("fd_muzzle", "horse_3"),
             inst("fd_jeg", "jeg")]
    top = [inst("fd_eyes", "eyes"), inst("fd_forelock", "holder_1"), inst("fd_deco", "holder_5")]
    m = lambda sy, tween=True: {"children": [inst("fd_mouth_open", "", id="mouth", y=166, scaleY=sy, scaleX=0.6 + 0.4 * sy)],
                                "tween": tween}
    keys = [{"frame": 1, "duration": 1, "children": [inst("fd_mouth_closed", "", id="closed")]},
            dict(frame=2, duration=5, **m(0.1)), dict(frame=7, duration=1, **m(1, False)),
            dict(frame=8, duration=4, **m(1)), dict(frame=12, duration=1, **m(0.1, False)),
            {"frame": 13, "duration": 1, "children": [inst("fd_mouth_closed", "", id="closed")]}]
    # Chewing: three chews of ten frames, the last one closing the mouth.
    for f in (14, 24, 34):
        keys.append(dict(frame=f, duration=5, **m(0.15)))
        keys.append(dict(frame=f + 5, duration=4 if f == 34 else 5, **m(0.7)))
    keys.append(dict(frame=43, duration=1, **m(0.1, False)))
    keys.append({"frame": 44, "duration": total - 43, "children": [inst("fd_mouth_closed", "", id="closed")]})
    return {"frames": total, "autoplay": False,
            "labels": {"Idle": 1, "Eat": 2, "Close": 8, "Chewing": 14},
            "actions": {"1": "stop", "7": "stop", "13": {"goto": 1}, str(total): {"goto": 1}},
            "layers": [{"name": "parts", "children": parts}, {"name": "mouth", "keys": keys},
                       {"name": "top", "children": top}]}


def bounce_clip(art_symbol, frames=12, amount=0.18):
    """A button that rests on frame 1 and bounces once when played."""
    half = frames // 2
    return {"frames": frames, "autoplay": False, "actions": {"1": "stop", str(frames): {"goto": 1}},
            "layers": [{"name": "art", "keys": [
                {"frame": 1, "duration": 1, "children": [inst(art_symbol, "", id="art")]},
                {"frame": 2, "duration": half - 1, "ease": "quadOut",
                 "children": [inst(art_symbol, "", id="art")]},
                {"frame": half + 1, "duration": frames - half, "ease": "backOut",
                 "children": [inst(art_symbol, "", id="art", scaleX=1 + amount, scaleY=1 - amount)]}]}]}


LAMP = (990, 112)   # where the wall lamp's plate is fixed to the wall


def wall_lamp():
    """A wall lamp: a round plate, a curved arm, a chain and a hanging shade
    with a warm bulb under it, clear of the hub's buttons and counters."""
    x, y = LAMP
    return [
        {"rect": [x - 16, y - 4, 32, 52], "radius": 14, "fill": lin(0, y - 4, 0, y + 48, (0, "wood_light"), (1, "wood_dark")),
         "stroke": OUT, "width": 4},
        {"circle": [x, y + 22, 5], "fill": "stone", "stroke": OUT, "width": 2},
        {"d": f"M{x} {y + 14} C{x + 30} {y - 18} {x + 70} {y - 6} {x + 66} {y + 30}", "stroke": OUT, "width": 10,
         "fill": "none"},
        {"d": f"M{x} {y + 14} C{x + 30} {y - 18} {x + 70} {y - 6} {x + 66} {y + 30}", "stroke": "stone_dark",
         "width": 5, "fill": "none"},
        {"polyline": [[x + 66, y + 30], [x + 66, y + 48]], "stroke": OUT, "width": 4},
        {"circle": [x + 66, y + 110, 16], "fill": rad(x + 66, y + 108, 2, 16, (0, "white"), (1, "sun_glow")),
         "stroke": OUT, "width": 3},
        {"d": f"M{x + 38} {y + 48} H{x + 94} L{x + 118} {y + 104} Q{x + 66} {y + 114} {x + 14} {y + 104} Z",
         "fill": lin(0, y + 48, 0, y + 110, (0, "pink"), (1, "rose")), "stroke": OUT, "width": 4},
        {"d": f"M{x + 20} {y + 92} Q{x + 66} {y + 101} {x + 112} {y + 92}", "stroke": "cream", "width": 5, "fill": "none"},
        {"d": f"M{x + 44} {y + 58} L{x + 32} {y + 94}", "stroke": "#ffffff70", "width": 5},
        {"circle": [x + 66, y + 46, 7], "fill": "yellow", "stroke": OUT, "width": 3}]


def build():
    foods = food_shapes()
    for n in range(1, 20):
        SYM[f"fd_food_{n}"] = shape(*foods[n], stroke=OUT, width=4)
    # Each food has an invisible pad around it: a thin carrot is as easy to
    # pick up from its plate as a round apple.
    SYM["fd_food_pad"] = shape({"rect": [-50, -60, 100, 110]})
    SYM["fd_food"] = frames_clip([f"fd_food_{n}" for n in range(1, 20)],
                                 extra_layers=[{"name": "pad", "children": [inst("fd_food_pad")]}])

    for i, c in enumerate(COATS, 1):
        SYM[f"fd_headskin_{i}"] = coat_head(c)
        SYM[f"fd_ears_{i}"] = coat_ears(c)
        SYM[f"fd_muzzle_{i}"] = coat_muzzle(c)
        SYM[f"fd_lid_{i}"] = lid(c)
        SYM[f"fd_lidshut_{i}"] = lid_shut(c)
        SYM[f"fd_neck_{i}"] = neck_shape(c)
    for part in ("headskin", "ears", "muzzle", "lid", "lidshut"):
        SYM[f"fd_{part}"] = frames_clip([f"fd_{part}_{i}" for i in range(1, N_COATS + 1)])
    SYM["fd_marker"] = {"frames": 1, "autoplay": False}
    SYM["fd_neck"] = frames_clip([f"fd_neck_{i}" for i in range(1, N_COATS + 1)], layer="skin",
                                 extra_layers=[{"name": "origin", "children": [inst("fd_marker", "origin", y=-NECK_LEN)]}])
    for i, look in enumerate(LOOKS, 1):
        SYM[f"fd_forelock_{i}"] = forelock(look)
        SYM[f"fd_mane_{i}"] = mane(look)
    SYM["fd_forelock"] = frames_clip([f"fd_forelock_{i}" for i in range(1, N_MANES + 1)])
    SYM["fd_mane"] = frames_clip([f"fd_mane_{i}" for i in range(1, N_MANES + 1)])
    deco_names = []
    for i, h in enumerate(HEADS, 1):
        s = deco(h)
        if s:
            SYM[f"fd_deco_{i}"] = s
        deco_names.append(f"fd_deco_{i}" if s else None)
    SYM["fd_deco"] = frames_clip(deco_names)
    for i, e in enumerate(EYES, 1):
        SYM[f"fd_pupil_{i}"] = pupil(e)
    SYM["fd_pupil"] = frames_clip([f"fd_pupil_{i}" for i in range(1, N_EYES + 1)])
    jegs = []
    for level in range(4):
        s = jeg(level)
        if s:
            SYM[f"fd_jeg_{level + 1}"] = s
        jegs.append(f"fd_jeg_{level + 1}" if s else None)
    SYM["fd_jeg"] = frames_clip(jegs)
    # Eyelids: 1 open, 2 half shut (tired), 3 shut (a blink, or asleep); on
    # frames 2 and 3 the lid, a clip of one frame per coat, is the first child.
    SYM["fd_eyelids"] = {"frames": 3, "autoplay": False, "actions": {"1": "stop"},
                         "layers": [{"name": "lid", "keys": [
                             {"frame": 2, "duration": 1, "children": [inst("fd_lid", "lid")]},
                             {"frame": 3, "duration": 1, "children": [inst("fd_lidshut", "lid")]}]}]}
    SYM["fd_eye_whites"] = shape(
        *[{"ellipse": [s * 78, -58, 34, 30], "fill": rad(s * 78, -64, 4, 36, (0, "white"), (1, "cream"))} for s in (-1, 1)],
        *[{"d": f"M{s * 78 - 36} -64 C{s * 78 - 20} -100 {s * 78 + 20} -100 {s * 78 + 36} -64", "stroke": OUT, "width": 6}
          for s in (-1, 1)], stroke=OUT, width=4)
    SYM["fd_eyes"] = {"autoplay": False, "children": [
        inst("fd_eye_whites"), inst("fd_pupil", "black", x=-78, y=-56), inst("fd_pupil", "black2", x=78, y=-56),
        inst("fd_eyelids", "eyelids")]}
    SYM["fd_mouth_closed"] = shape(MOUTH_CLOSED)
    SYM["fd_mouth_open"] = mouth_open()
    SYM["fd_face"] = face_clip()
    SYM["fd_head"] = {"autoplay": False, "children": [inst("fd_mane", "mane"), inst("fd_face", "face")]}

    # The room behind the horse, by day and by night.
    SYM["fd_backdrop"] = shape(
        {"rect": [-73, 0, 1426, 800], "fill": lin(0, 0, 0, 800, (0, "wood_light"), (1, "wood"))},
        *[{"polyline": [[x, 0], [x, 800]], "stroke": "wood_dark@0.35", "width": 4} for x in range(-40, 1353, 120)],
        {"rect": [-73, 0, 1426, 40], "fill": "wood_dark", "stroke": OUT, "width": 4},
        {"rect": [60, 90, 220, 180], "radius": 14, "fill": lin(0, 90, 0, 270, (0, "sky_top"), (1, "sky_bottom")),
         "stroke": OUT, "width": 5},
        {"polyline": [[170, 90], [170, 270]], "stroke": "wood_dark", "width": 8},
        {"polyline": [[60, 180], [280, 180]], "stroke": "wood_dark", "width": 8},
        *wall_lamp())
    # Over the head at night, while the horse sleeps: the room dims, the lamp glows.
    SYM["fd_night_dim"] = shape(
        {"rect": [-73, 0, 1426, 800], "fill": "night_top@0.3", "stroke": "none"},
        {"circle": [LAMP[0], LAMP[1] + 96, 150], "fill": rad(LAMP[0], LAMP[1] + 96, 10, 150, (0, "#fff2a6a0"),
                                                           (0.45, "#ffd27a40"), (1, "#ffd27a00")), "stroke": "none"})
    SYM["fd_nightbg"] = shape(
        {"rect": [-73, 0, 1426, 800], "fill": lin(0, 0, 0, 800, (0, "night_top@0.72"), (1, "night_bottom@0.6"))},
        {"rect": [60, 90, 220, 180], "radius": 14, "fill": lin(0, 90, 0, 270, (0, "night_top"), (1, "night_bottom")),
         "stroke": OUT, "width": 5},
        {"circle": [110, 140, 26], "fill": "sun_glow", "stroke": "none"},
        {"circle": [122, 132, 22], "fill": "night_top", "stroke": "none"},
        *[{"polygon": star(x, y, 6, 2.5), "fill": "sun_glow", "stroke": "none"} for x, y in [(200, 130), (240, 220), (150, 240)]],
        {"polyline": [[170, 90], [170, 270]], "stroke": "wood_dark", "width": 8},
        {"polyline": [[60, 180], [280, 180]], "stroke": "wood_dark", "width": 8})

    def table(top, front, edge):
        return shape({"rect": [-73, 470, 1426, 50], "radius": [18, 18, 0, 0], "fill": lin(0, 470, 0, 520, (0, top), (1, front))},
                     {"rect": [-73, 520, 1426, 280], "fill": lin(0, 520, 0, 800, (0, front), (1, edge))},
                     *[{"polyline": [[-73, y], [1353, y]], "stroke": OUT + "@0.25", "width": 3} for y in (600, 690)],
                     {"polyline": [[-73, 520], [1353, 520]], "stroke": OUT, "width": 5},
                     stroke=OUT, width=5)
    SYM["fd_table_day"] = table("wood_light", "wood", "wood_dark")
    SYM["fd_table_night"] = table("#8d6a73", "#6d5060", "#4a3a52")
    SYM["fd_table"] = frames_clip(["fd_table_day", "fd_table_night"])

    SYM["fd_plate"] = shape({"ellipse": [0, 14, 122, 36], "fill": "shadow", "stroke": "none"},
                            {"ellipse": [0, 0, 118, 36], "fill": rad(0, -6, 10, 120, (0, "white"), (1, "cream"))},
                            {"ellipse": [0, 0, 84, 22], "stroke": "stone@0.7", "width": 3},
                            stroke=OUT, width=4)
    SYM["fd_shadow"] = shape({"ellipse": [0, 0, 54, 12], "fill": "shadow", "stroke": "none"})
    SYM["fd_badge"] = shape({"circle": [0, 0, 24], "fill": rad(-6, -8, 2, 26, (0, "#ff8a70"), (1, "red"))},
                            stroke=OUT, width=4)
    SYM["fd_count_text"] = {"kind": "text", "text": "5", "size": 28, "width": 60, "height": 36, "outline": OUT,
                            "outlineWidth": 4}
    SYM["fd_counter"] = {"autoplay": False, "children": [inst("fd_badge"), inst("fd_count_text", "text", x=-30, y=-19)]}
    SYM["fd_buy_art"] = shape({"rect": [-70, -28, 140, 56], "radius": 28,
                               "fill": lin(0, -28, 0, 28, (0, "button_light"), (1, "button"))},
                              {"circle": [-38, 0, 16], "fill": "white"},
                              {"polyline": [[-46, 0], [-30, 0]], "stroke": "button_dark", "width": 6},
                              {"polyline": [[-38, -8], [-38, 8]], "stroke": "button_dark", "width": 6},
                              stroke=OUT, width=4)
    SYM["fd_buy_text"] = {"kind": "text", "text": "Buy", "size": 30, "width": 80, "height": 40, "outline": OUT,
                          "outlineWidth": 4}
    SYM["fd_buy"] = {"autoplay": False, "children": [inst("fd_buy_art"), inst("fd_buy_text", "", x=-18, y=-21)]}
    SYM["fd_plus_art"] = shape({"circle": [0, 0, 46], "fill": rad(-12, -14, 4, 50, (0, "button_light"), (1, "button"))},
                               {"rect": [-10, -28, 20, 56], "radius": 6, "fill": "white"},
                               {"rect": [-28, -10, 56, 20], "radius": 6, "fill": "white", "stroke": "none"},
                               stroke=OUT, width=5)
    SYM["fd_plus_text"] = {"kind": "text", "text": "Buy food!", "size": 30, "width": 180, "height": 40,
                           "outline": OUT, "outlineWidth": 4}
    SYM["fd_plus_sign"] = {"autoplay": False, "children": [inst("fd_plus_art"), inst("fd_plus_text", "", x=-90, y=50)]}
    SYM["fd_plus"] = bounce_clip("fd_plus_sign", 16, 0.2)
    SYM["fd_zone"] = shape({"rect": [-170, -60, 340, 280]})           # the head's lower half, from the joint
    SYM["fd_mouth_zone"] = shape({"rect": [-64, -26, 128, 52]})

    # The shop: a cabinet that drops down over the table.
    SYM["fd_shop_back"] = shape(
        {"rect": [150, 40, 980, 610], "radius": 26, "fill": lin(0, 40, 0, 650, (0, "cream"), (1, "hay_light"))},
        *[{"rect": [170, y, 940, 22], "radius": 8, "fill": "wood", "stroke": OUT, "width": 4} for y in (290, 520)],
        *[{"rect": [170, y + 22, 940, 10], "fill": "shadow", "stroke": "none"} for y in (290, 520)],
        stroke=OUT, width=5)
    # The cabinet's front, one shape per piece: a shape is hit across its
    # whole bounding box, and the shelves between the pieces must stay clickable.
    SYM["fd_shop_side_l"] = shape(
        {"rect": [-73, 20, 250, 650], "radius": [0, 30, 30, 0], "fill": lin(-73, 0, 177, 0, (0, "wood_dark"), (1, "wood"))},
        stroke=OUT, width=5)
    SYM["fd_shop_side_r"] = shape(
        {"rect": [1103, 20, 250, 650], "radius": [30, 0, 0, 30], "fill": lin(1103, 0, 1353, 0, (0, "wood"), (1, "wood_dark"))},
        stroke=OUT, width=5)
    SYM["fd_shop_banner"] = shape(
        {"rect": [420, 0, 440, 70], "radius": 30, "fill": lin(0, 0, 0, 70, (0, "rose"), (1, "red"))}, stroke=OUT, width=5)
    SYM["fd_shop_sill"] = shape({"rect": [150, 640, 980, 34], "radius": 14, "fill": "wood"}, stroke=OUT, width=5)
    # The banner stays between the hub's home button and its coin counter.
    SYM["fd_shop_title"] = {"kind": "text", "text": "Food Shop", "size": 44, "width": 440, "height": 60,
                            "outline": OUT, "outlineWidth": 5}
    SYM["fd_arrow_art"] = shape({"circle": [0, 0, 44], "fill": rad(-10, -12, 4, 48, (0, "sun_glow"), (1, "orange"))},
                                {"polygon": [[-14, -24], [20, 0], [-14, 24]], "fill": "white"}, stroke=OUT, width=5)
    SYM["fd_arrow_next"] = bounce_clip("fd_arrow_art", 10, 0.12)
    SYM["fd_arrow_prev"] = {"autoplay": False, "children": [inst("fd_arrow_next", "", scaleX=-1)]}
    SYM["fd_close_art"] = shape({"circle": [0, 0, 36], "fill": rad(-8, -10, 4, 40, (0, "#ff8a70"), (1, "red"))},
                                {"polyline": [[-13, -13], [13, 13]], "stroke": "white", "width": 9},
                                {"polyline": [[13, -13], [-13, 13]], "stroke": "white", "width": 9},
                                stroke=OUT, width=5)
    SYM["fd_close"] = bounce_clip("fd_close_art", 10, 0.15)
    SYM["fd_card"] = shape({"rect": [-80, -70, 160, 140], "radius": 24, "fill": "white@0.55"}, stroke="none")
    SYM["fd_coin"] = shape({"circle": [0, 0, 15], "fill": rad(-4, -5, 2, 16, (0, "sun_glow"), (1, "yellow"))},
                           {"circle": [0, 0, 9], "stroke": "hay_dark", "width": 2.5}, stroke=OUT, width=3)
    SYM["fd_diamond"] = shape({"polygon": [[-16, -6], [-8, -15], [8, -15], [16, -6], [0, 16]],
                               "fill": lin(0, -15, 0, 16, (0, "sky_blue"), (1, "blue"))},
                              {"polyline": [[-16, -6], [16, -6]], "width": 2}, stroke=OUT, width=3)
    SYM["fd_currency"] = frames_clip(["fd_coin", "fd_diamond"])
    SYM["fd_price_tag"] = shape({"rect": [-66, -22, 132, 44], "radius": 22, "fill": "white"}, stroke=OUT, width=4)
    SYM["fd_price_text"] = {"kind": "text", "text": "0", "size": 28, "color": "text_dark", "align": "left",
                            "width": 80, "height": 36}
    SYM["fd_price"] = {"autoplay": False, "children": [inst("fd_price_tag"), inst("fd_currency", "currency", x=-40),
                                                       inst("fd_price_text", "text", x=-18, y=-18)]}
    shelf = []
    for page, foods_on in enumerate(PAGES):
        for i, n in enumerate(foods_on):
            x = page * PAGE + SHELF_COLS[i % 3]
            y = SHELF_ROWS[i // 3]
            SYM[f"fd_shelf_{n}"] = {"autoplay": False, "children": [inst("fd_card"), inst("fd_food", "", startFrame=n)]}
            shelf.append(inst(f"fd_shelf_{n}", f"food_{n}", x=x, y=y))
            shelf.append(inst("fd_price", f"price_{n}", x=x, y=y + 96))
    SYM["fd_shelves"] = {"autoplay": False, "children": shelf}
    SYM["fd_shop"] = {"autoplay": False, "children": [
        inst("fd_shop_back"), inst("fd_shelves", "shelves", x=STRIP_X),
        inst("fd_shop_side_l"), inst("fd_shop_side_r"), inst("fd_shop_sill"), inst("fd_shop_banner", "banner"),
        inst("fd_shop_title", "", x=420, y=4),
        # Arrows low on the side panels and the close button inside the top
        # corner: the hub's round buttons and currency counters stay over the
        # shop and would cover them higher up.
        inst("fd_arrow_prev", "right", x=88, y=560), inst("fd_arrow_next", "left", x=1192, y=560),
        inst("fd_close", "close_shop", x=1064, y=124)]}

    # The screen.
    children = [inst("fd_backdrop"), inst("fd_nightbg", "nightbg", visible=False),
                inst("fd_neck", "neck", x=NECK_BASE[0], y=NECK_BASE[1], scaleY=NECK_SCALE),
                inst("fd_table", "table", mouseEnabled=False, mouseChildren=False),
                inst("fd_head", "horse", x=JOINT[0], y=JOINT[1]),
                inst("fd_night_dim", "night_dim", visible=False, mouseEnabled=False),
                inst("fd_zone", "feed_zone", x=JOINT[0], y=JOINT[1]),
                inst("fd_mouth_zone", "mouth_zone", x=JOINT[0], y=JOINT[1] + 166, mouseEnabled=False)]
    for p, (px, py) in enumerate(PLATES, 1):
        children += [inst("fd_plate", "", id=f"plate#{p}", x=px, y=py),
                     inst("fd_shadow", f"shadow_{p}", x=px, y=py + 8),
                     inst("fd_food", f"plateitem_{p}", x=px, y=py - 30, mouseEnabled=False),
                     inst("fd_counter", f"counter_{p}", x=px + 96, y=py - 62, mouseEnabled=False, mouseChildren=False),
                     inst("fd_buy", f"buy_{p}", x=px, y=py - 6),
                     inst("fd_food", f"dragitem_{p}", x=px, y=py - 30, alpha=0)]
    children += [inst("fd_plus", "plus_button", x=640, y=360, mouseEnabled=False, mouseChildren=False),
                 inst("fd_shop", "shop", y=-850),
                 inst("fd_food", "tweenitem", visible=False, mouseEnabled=False)]
    SYM["FeedingScreen"] = {"linkage": "Feeding", "autoplay": False, "children": children}
    return {"_about": "Generated by tools/gen_feeding_art.py; do not edit.", "symbols": SYM}


def check(art):
    s = art["symbols"]
    assert s["fd_food"]["frames"] == 19
    assert s["fd_headskin"]["frames"] == N_COATS and s["fd_neck"]["frames"] == N_COATS
    assert s["fd_mane"]["frames"] == N_MANES and s["fd_forelock"]["frames"] == N_MANES
    assert s["fd_pupil"]["frames"] == N_EYES and s["fd_deco"]["frames"] == N_HEADS
    assert s["fd_jeg"]["frames"] == 4
    names = {c.get("name") for c in s["FeedingScreen"]["children"]}
    for p in (1, 2, 3):
        for prefix in ("plateitem_", "shadow_", "counter_", "dragitem_", "buy_"):
            assert prefix + str(p) in names, prefix + str(p)
    shelf = {c.get("name") for c in s["fd_shelves"]["children"]}
    assert all(f"food_{n}" in shelf and f"price_{n}" in shelf for n in range(1, 20))


def main():
    args = cli.parse_args(__doc__)
    art = build()
    check(art)
    out = cli.out_dir(args.out, "art-gen")
    jsonout.write_json(out / "feeding.json", art, indent=1, sort_keys=True, newline=False)


if __name__ == "__main__":
    main()
