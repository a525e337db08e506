#!/usr/bin/env python3
"""Generates whack-a-mole's screen into art-gen/minigame_wack.json.

- "WhackScreen" (linkage "WackEngine"): a garden, the board "wacks_mc" with
  six holes "hole_1".."hole_6" (two rows of three), the life bar "life_mc",
  "close_button", "hudMc" and "endScreenMc".
- "wk_hole": a hole's timeline. Frame 1 nothing up; 2-7 the rise (stops at
  7); "hit" 8-14 (stops at 14); "GoDown" 15-18 (stops at 18). Its origin is
  the middle of the opening; "rat_mc" and "bomba" stand on their bottom
  centre and hide behind the mound's front while down.
- "wk_mole" ("rat_mc"): frame 1 a mole in a hard hat (three taps), 2 in a
  cap (two), 3 bare (one), 4 knocked out; "coin_mc" in its paws.
- "wk_life" ("life_mc"): 100 frames, frame 1 empty, frame 100 full.
- "Coin": the coin that flies up from a knocked-out mole (frog jumping
  lays the same coin above its pads).

Run as: python3 tools/gen_minigame_wack_art.py --src assets --out build/<preset>/assets
Standard library only; the output is the same on every run.
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from toollib import cli, jsonout  # noqa: E402
from toollib.geom import heart_poly, star_poly  # noqa: E402
from gen_minigame_art import OUT, P, PALETTE as MG_PALETTE, clip, grad, icon_coin, inst, radial, shape  # noqa: E402

PALETTE = {
    **{k: MG_PALETTE[k] for k in ("mg_gold", "mg_gold_light", "mg_coin", "mg_coin_dark")},
    "wk_dirt": "#a8703f",
    "wk_dirt_dark": "#7a4a2a",
    "wk_dirt_light": "#cf9a5e",
    "wk_hole": "#3b2519",
    "wk_mole": "#8d6e63",
    "wk_mole_dark": "#6d4c41",
    "wk_mole_light": "#bca59a",
    "wk_bomb": "#3d4663",
    "wk_bomb_light": "#6d7aa3",
}

HOLES = [(340, 390), (640, 390), (940, 390), (340, 620), (640, 620), (940, 620)]
DOWN_Y, UP_Y, HIT_Y = 152, 12, 26
PIC_SCALE = 0.8   # the mole and the bomb inside the hole
LIFE_FRAMES = 100


def garden_paths():
    paths = [
        {"rect": [-73, 0, 1426, 800], "fill": grad(0, 0, 0, 260, "sky_top", "sky_bottom")},
        {"circle": [1100, 150, 50], "fill": radial(1090, 140, 6, 54, "sun_glow", "sun"), "stroke": OUT, "width": 3},
        {"d": "M-73 250 C200 200 400 230 640 215 C900 200 1100 235 1353 220 V800 H-73 Z",
         "fill": grad(0, 200, 0, 800, "grass_light", "grass", "grass_dark"), "stroke": OUT, "width": 3},
    ]
    # A picket fence along the back of the lawn.
    paths.append({"rect": [-73, 200, 1426, 12], "fill": "cream", "stroke": OUT, "width": 2.5})
    for i in range(24):
        x = -60 + i * 60
        paths.append({"d": f"M{x} 256 V176 L{x + 14} 160 L{x + 28} 176 V256 Z", "fill": "white",
                      "stroke": OUT, "width": 2.5})
    paths.append({"d": "M-73 236 H1353", "stroke": OUT, "width": 2.5})
    # Flowers in the lawn.
    for i, (x, y, c) in enumerate([(60, 300, "pink"), (180, 520, "yellow"), (1220, 330, "lilac"),
                                   (1140, 540, "pink"), (70, 720, "yellow"), (1230, 740, "rose"),
                                   (490, 280, "yellow"), (800, 290, "pink")]):
        paths.append({"d": f"M{x} {y} V{y + 26}", "stroke": "grass_dark", "width": 4})
        for k in range(5):
            a = math.radians(k * 72)
            paths.append({"circle": [round(x + 9 * math.cos(a), 1), round(y + 9 * math.sin(a), 1), 7],
                          "fill": c, "stroke": OUT, "width": 1.5})
        paths.append({"circle": [x, y, 5], "fill": "sun", "stroke": OUT, "width": 1.5})
    # Tufts of grass.
    for x, y in [(250, 300), (720, 310), (1020, 300), (160, 660), (1120, 690), (480, 750), (800, 760)]:
        paths.append({"d": f"M{x - 12} {y} Q{x - 10} {y - 16} {x - 16} {y - 26} M{x} {y} Q{x} {y - 20} {x + 2} {y - 32} "
                           f"M{x + 12} {y} Q{x + 12} {y - 14} {x + 20} {y - 24}", "stroke": "grass_dark", "width": 3})
    return paths


def rim(x):
    return 26 * math.sqrt(max(0.0, 1 - (x / 84) ** 2))


def hole_back():
    return [
        {"ellipse": [0, -2, 112, 40], "fill": grad(0, -42, 0, 38, "wk_dirt_light", "wk_dirt"), "stroke": OUT, "width": 3},
        {"ellipse": [0, 0, 84, 26], "fill": radial(0, 6, 4, 84, "#1f130c", "wk_hole"), "stroke": OUT, "width": 3},
    ]


def hole_front():
    d = "M-84 0"
    for i in range(1, 21):
        x = -84 + i * 8.4
        d += f" L{x:.1f} {rim(x):.1f}"
    d += " C100 10 118 20 118 50 C118 120 92 168 0 170 C-92 168 -118 120 -118 50 C-118 20 -100 10 -84 0 Z"
    return [
        {"d": d, "fill": grad(0, 0, 0, 170, "wk_dirt", "wk_dirt_dark"), "stroke": OUT, "width": 3.5},
        {"d": "M-96 40 C-60 56 60 56 96 40", "stroke": "wk_dirt_light", "width": 5},
        {"circle": [-70, 84, 7], "fill": "wk_dirt_light", "stroke": OUT, "width": 2},
        {"circle": [62, 96, 5], "fill": "wk_dirt_light", "stroke": OUT, "width": 2},
        {"circle": [20, 80, 4], "fill": "wk_dirt_dark", "stroke": "none"},
        # Grass tufts at the mound's foot.
        {"d": "M-96 150 L-90 126 L-84 152 M-16 170 L-10 146 L-4 170 M70 152 L78 130 L84 154", "stroke": "grass_dark",
         "width": 3},
    ]


def mole_paths(look):
    """The mole on its bottom centre, about 130 tall; `look` 1 to 4."""
    p = [
        {"d": "M-52 10 C-58 -60 -42 -126 0 -128 C42 -126 58 -60 52 10 Z",
         "fill": grad(-52, 0, 52, 0, "wk_mole_light", "wk_mole", "wk_mole_dark"), "stroke": OUT, "width": 3.5},
        {"ellipse": [0, -30, 32, 34], "fill": "#e7d3c4", "stroke": "none"},
        {"ellipse": [0, -72, 24, 15], "fill": "#e7d3c4", "stroke": OUT, "width": 2.5},
        {"ellipse": [0, -80, 11, 8], "fill": "pink", "stroke": OUT, "width": 2.5},
        {"ellipse": [-3, -83, 3, 2], "fill": "#ffffffc0"},
        {"rect": [-7, -64, 14, 10], "radius": 2, "fill": "white", "stroke": OUT, "width": 2},
        {"d": "M0 -64 V-55", "stroke": OUT, "width": 1.5},
        {"ellipse": [-30, -70, 8, 4], "fill": "#f7a6c390"},
        {"ellipse": [30, -70, 8, 4], "fill": "#f7a6c390"},
        # Paws.
        {"ellipse": [-30, -22, 14, 10], "fill": "#e7d3c4", "stroke": OUT, "width": 2.5},
        {"ellipse": [30, -22, 14, 10], "fill": "#e7d3c4", "stroke": OUT, "width": 2.5},
    ]
    if look == 4:
        # Knocked out: swirly eyes, tongue out, stars about the head.
        for ex in (-19, 19):
            p.append({"d": f"M{ex - 7} -98 C{ex - 7} -106 {ex + 7} -106 {ex + 7} -98 C{ex + 7} -92 {ex - 3} -92 {ex - 3} -98 "
                           f"C{ex - 3} -101 {ex + 3} -101 {ex + 2} -98", "stroke": OUT, "width": 3})
        p.append({"d": "M6 -54 C8 -44 16 -44 16 -52 Z", "fill": "rose", "stroke": OUT, "width": 2})
        for sx, sy in ((-48, -130), (0, -150), (48, -130)):
            p.append({"polygon": P(star_poly(sx, sy, 12, 5)), "fill": "yellow", "stroke": OUT, "width": 2})
        return p
    for ex in (-19, 19):
        p.append({"ellipse": [ex, -98, 7, 9], "fill": OUT})
        p.append({"circle": [ex + 2, -101, 2.6], "fill": "white"})
    if look == 1:
        # A yellow hard hat: the toughest mole.
        p += [{"d": "M-46 -112 C-46 -150 46 -150 46 -112 Z", "fill": grad(0, -150, 0, -110, "#ffe27a", "orange"),
               "stroke": OUT, "width": 3},
              {"rect": [-58, -116, 116, 12], "radius": 6, "fill": "orange", "stroke": OUT, "width": 3},
              {"rect": [-6, -146, 12, 32], "radius": 4, "fill": "#ffe27a", "stroke": OUT, "width": 2},
              {"d": "M-28 -136 C-22 -142 -12 -144 -6 -144", "stroke": "#ffffffa0", "width": 4}]
    elif look == 2:
        # A red cap.
        p += [{"d": "M-42 -108 C-44 -146 44 -146 42 -108 Z", "fill": grad(0, -146, 0, -108, "#ff9b8f", "red"),
               "stroke": OUT, "width": 3},
              {"d": "M0 -112 C30 -116 56 -112 66 -104 C50 -100 24 -102 0 -104 Z", "fill": "red", "stroke": OUT, "width": 3},
              {"circle": [0, -142, 6], "fill": "white", "stroke": OUT, "width": 2}]
    return p


def bomb_paths():
    return [
        {"circle": [0, -52, 48], "fill": radial(-14, -68, 4, 52, "wk_bomb_light", "wk_bomb"), "stroke": OUT, "width": 3.5},
        {"rect": [-14, -112, 28, 16], "radius": 4, "fill": "stone_dark", "stroke": OUT, "width": 3},
        {"d": "M0 -112 C4 -130 18 -134 26 -128", "stroke": "wood_dark", "width": 5},
        {"polygon": P(star_poly(30, -130, 14, 6, points=8)), "fill": "orange", "stroke": OUT, "width": 2},
        {"circle": [30, -130, 5], "fill": "yellow"},
        {"ellipse": [-18, -76, 12, 8], "fill": "#ffffff70"},
        # A cross little face: not a mole to hit.
        {"d": "M-22 -62 L-8 -56 M22 -62 L8 -56", "stroke": "white", "width": 4},
        {"d": "M-10 -36 C-4 -42 4 -42 10 -36", "stroke": "white", "width": 4},
    ]


def hole_clip():
    def pics(frame, y, duration, tween=False, ease=None):
        key = {"frame": frame, "duration": duration,
               "children": [inst("wk_mole", "rat_mc", y=y, scale=PIC_SCALE),
                            inst("wk_bomb", "bomba", y=y, scale=PIC_SCALE)]}
        if tween:
            key["tween"] = True
        if ease:
            key["ease"] = ease
        return key
    return {
        "frames": 18, "autoplay": False,
        "labels": {"hit": 8, "GoDown": 15},
        "actions": {"1": "stop", "7": "stop", "14": "stop", "18": "stop"},
        "layers": [
            {"name": "back", "children": [inst("wk_hole_back")]},
            {"name": "pics", "keys": [
                pics(1, DOWN_Y, 1),
                pics(2, DOWN_Y, 5, ease="backOut"),
                pics(7, UP_Y, 1),
                pics(8, HIT_Y, 3, ease="quadOut"),
                pics(11, UP_Y, 4),
                pics(15, UP_Y, 3, ease="quadIn"),
                pics(18, DOWN_Y, 1),
            ]},
            {"name": "front", "children": [inst("wk_hole_front")]},
            {"name": "pow", "keys": [
                {"frame": 8, "duration": 3, "children": [inst("wk_pow", y=-80)]},
            ]},
        ],
    }


def life_symbols():
    sy = {}
    sy["wk_life_back"] = shape([
        {"rect": [-4, -23, 250, 52], "radius": 26, "fill": "shadow"},
        {"rect": [-8, -28, 250, 56], "radius": 28, "fill": grad(0, -28, 0, 28, "#fffaf0", "cream"),
         "stroke": OUT, "width": 4},
        {"rect": [40, -14, 190, 28], "radius": 14, "fill": "#e9dcc6", "stroke": OUT, "width": 2.5},
    ])
    sy["wk_life_fill"] = shape([
        {"rect": [0, 0, 184, 22], "radius": 11, "fill": grad(0, 0, 0, 22, "#ff9b8f", "red"), "stroke": "none"},
        {"rect": [8, 3, 150, 6], "radius": 3, "fill": "#ffffff70", "stroke": "none"},
    ])
    sy["wk_life_heart"] = shape([
        {"polygon": P(heart_poly(0, 2, 24, n=40)), "fill": radial(-6, -6, 1, 26, "pink_light", "red"),
         "stroke": OUT, "width": 3.5},
        {"ellipse": [-8, -6, 4, 6], "fill": "#ffffffb0", "stroke": "none"},
    ])
    keys = []
    for f in range(1, LIFE_FRAMES + 1):
        s = round((f - 1) / (LIFE_FRAMES - 1), 4)
        child = inst("wk_life_fill", x=43, y=-11, scaleX=s) if s > 0 else inst("wk_life_fill", x=43, y=-11, visible=False)
        keys.append({"frame": f, "duration": 1, "children": [child]})
    sy["wk_life"] = {
        "frames": LIFE_FRAMES, "autoplay": False, "actions": {"1": "stop"},
        "layers": [
            {"name": "back", "children": [inst("wk_life_back")]},
            {"name": "fill", "keys": keys},
            {"name": "heart", "children": [inst("wk_life_heart", x=12, y=-2)]},
        ],
    }
    return sy


def wack_symbols():
    sy = {}
    sy["wk_garden"] = shape(garden_paths())
    sy["wk_hole_back"] = shape(hole_back())
    sy["wk_hole_front"] = shape(hole_front())
    for look in range(1, 5):
        sy[f"wk_mole_{look}"] = shape(mole_paths(look))
    sy["wk_coin"] = shape(icon_coin(20))
    sy["wk_mole"] = {
        "frames": 4, "autoplay": False, "actions": {str(k): "stop" for k in range(1, 5)},
        "layers": [
            {"name": "mole", "keys": [{"frame": k, "duration": 1, "children": [inst(f"wk_mole_{k}")]}
                                      for k in range(1, 5)]},
            {"name": "coin", "children": [inst("wk_coin", "coin_mc", y=-30)]},
        ],
    }
    sy["wk_bomb_shape"] = shape(bomb_paths())
    sy["wk_bomb"] = clip([inst("wk_bomb_shape")])
    sy["wk_pow"] = shape([
        {"polygon": P(star_poly(0, 0, 46, 24, points=10)), "fill": "#fff2a6d0", "stroke": OUT, "width": 2.5},
        {"polygon": P(star_poly(0, 0, 24, 12, points=10)), "fill": "white", "stroke": "none"},
    ])
    sy["wk_hole"] = hole_clip()
    sy["Coin"] = clip([inst("wk_coin", scale=1.3)])
    sy["wk_board"] = clip([inst("wk_hole", f"hole_{k}", x=x, y=y) for k, (x, y) in enumerate(HOLES, start=1)])
    sy.update(life_symbols())
    sy["WhackScreen"] = {
        "linkage": "WackEngine", "autoplay": False,
        "children": [
            inst("wk_garden"),
            inst("wk_board", "wacks_mc"),
            # Where the shared life bar would be: this game keeps its own.
            inst("wk_life", "life_mc", x=40, y=56),
            inst("mg_close_button", "close_button", x=1226, y=60),
            inst("mg_hud", "hudMc"),
            inst("mg_end_screen", "endScreenMc", x=640, y=400),
        ],
    }
    return sy


def main():
    args = cli.parse_args(__doc__)
    out = cli.out_dir(args.out, "art-gen")
    art = {"_about": "Generated by tools/gen_minigame_wack_art.py; do not edit.",
           "palette": PALETTE, "symbols": dict(sorted(wack_symbols().items()))}
    jsonout.write_json(out / "minigame_wack.json", art, indent=1)


if __name__ == "__main__":
    main()
