#!/usr/bin/env python3
"""Generates frog jumping's screen into art-gen/minigame_frog.json.

- "FrogScreen" (linkage "FrogEngine"): a pond; the far banks "bg1_mc" and
  "bg2_mc" (1280 wide each, a reed pattern that repeats every 20 pixels, so
  their wrap is never seen), the starting bank "road_mc", the pad layer
  "level_mc", the frog "frog_mc", the buttons "jump_1" (hop) and "jump_2"
  (leap), the countdown bar "timer_mc" with "timer_txt", "close_button",
  "hudMc" and "endScreenMc".
- "fr_frog" ("frog_mc"): frame 1 sits; 2-18 the jump (an arc up and down,
  "checkJump" at 17, stops at 18); "Fail" (19-43) sinks into the water.
  Its origin is between its feet.
- "Leaf": a lily pad about its middle. The coin above a pad is the
  "Coin" of tools/gen_minigame_wack_art.py.
- "fr_timer" ("timer_mc"): 100 frames, the last full.

Run as: python3 tools/gen_minigame_frog_art.py --src assets --out build/<preset>/assets
Standard library only; the output is the same on every run.
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from toollib import cli, jsonout  # noqa: E402
from gen_minigame_art import OUT, PALETTE as MG_PALETTE, clip, grad, inst, radial, shape, text  # noqa: E402

PALETTE = {
    **{k: MG_PALETTE[k] for k in ("mg_gold", "mg_gold_light", "mg_coin", "mg_coin_dark")},
    "fr_pad": "#6cc24a",
    "fr_pad_dark": "#3f8a33",
    "fr_pad_light": "#a8e07a",
    "fr_frog": "#7fd35b",
    "fr_frog_dark": "#4f9a36",
    "fr_belly": "#e9f7c4",
    "fr_water": "#5fb8e6",
    "fr_water_deep": "#3a8cc4",
    "fr_reed": "#6aa84f",
    "fr_cattail": "#8a5130",
}

LEVEL_AT = (100, 600)
BAND = 1280
TIMER_FRAMES = 100


def pond_paths():
    paths = [
        {"rect": [-73, 0, 1426, 340], "fill": grad(0, 0, 0, 340, "sky_top", "sky_bottom")},
        {"circle": [1080, 130, 48], "fill": radial(1070, 120, 6, 52, "sun_glow", "sun"), "stroke": OUT, "width": 3},
        {"rect": [-73, 330, 1426, 470], "fill": grad(0, 330, 0, 800, "fr_water", "fr_water_deep")},
    ]
    for x, y, w in [(180, 420, 90), (760, 400, 120), (1100, 460, 80), (420, 520, 100), (980, 560, 70),
                    (250, 700, 110), (640, 760, 90), (1180, 690, 100)]:
        paths.append({"d": f"M{x - w / 2} {y} Q{x} {y - 10} {x + w / 2} {y}", "stroke": "#ffffff80", "width": 4})
    return paths


def band_paths():
    """The far bank: bushes and reeds in a pattern of 20 pixels."""
    top = 300
    d = f"M-10 {top + 40}"
    for x in range(-10, BAND + 11, 10):
        d += f" L{x} {top + (8 if (x // 10) % 2 else 0)}"
    d += f" L{BAND + 10} {top + 40} Z"
    paths = [{"rect": [-10, top + 4, BAND + 20, 36], "fill": "grass_dark", "stroke": "none"},
             {"d": d, "fill": "grass", "stroke": "none"},
             {"d": f"M-10 {top + 40} H{BAND + 10}", "stroke": OUT, "width": 3}]
    reeds = ""
    tails = []
    for x in range(0, BAND + 1, 20):
        reeds += f" M{x + 5} {top + 30} L{x + 5} {top - 34}"
        tails.append({"rect": [x + 2, top - 46, 6, 18], "radius": 3, "fill": "fr_cattail", "stroke": "none"})
    paths.append({"d": reeds.strip(), "stroke": "fr_reed", "width": 3})
    paths += tails
    return paths


def pad_outline():
    """An ellipse of 110 x 34 with a notch cut towards its middle on the right."""
    pts = [[0, 0]]
    for k in range(1, 48):
        a = math.radians(8 + k * (344 / 48))
        pts.append([round(110 * math.cos(a), 1), round(34 * math.sin(a), 1)])
    return pts


def pad_paths():
    return [
        {"ellipse": [4, 10, 112, 34], "fill": "#2a5e8a40", "stroke": "none"},
        {"polygon": pad_outline(), "fill": grad(0, -34, 0, 34, "fr_pad_light", "fr_pad"),
         "stroke": OUT, "width": 3.5},
        {"d": "M0 0 L-70 -16 M0 0 L-80 14 M0 0 L20 26 M0 0 L40 -28", "stroke": "fr_pad_dark", "width": 3},
        {"circle": [-54, -6, 11], "fill": "pink", "stroke": OUT, "width": 2},
        {"circle": [-54, -6, 5], "fill": "sun", "stroke": "none"},
    ]


def frog_paths(leaping):
    """The frog facing right, its feet at 0, 0."""
    if leaping:
        legs = [
            {"d": "M-30 -30 C-60 -20 -70 0 -86 8", "stroke": OUT, "width": 14},
            {"d": "M-30 -30 C-60 -20 -70 0 -86 8", "stroke": "fr_frog", "width": 8},
            {"ellipse": [-90, 10, 12, 5], "fill": "fr_frog_dark", "stroke": OUT, "width": 2},
            {"d": "M30 -40 C44 -30 52 -20 60 -10", "stroke": OUT, "width": 11},
            {"d": "M30 -40 C44 -30 52 -20 60 -10", "stroke": "fr_frog", "width": 6},
        ]
        body = {"ellipse": [0, -50, 48, 30], "fill": grad(0, -80, 0, -20, "fr_frog", "fr_frog_dark"),
                "stroke": OUT, "width": 3.5}
        belly = {"ellipse": [6, -36, 32, 13], "fill": "fr_belly"}
    else:
        legs = [
            {"ellipse": [-30, -16, 26, 18], "fill": "fr_frog_dark", "stroke": OUT, "width": 3},
            {"ellipse": [-40, -2, 18, 6], "fill": "fr_frog_dark", "stroke": OUT, "width": 2.5},
            {"ellipse": [26, -4, 12, 6], "fill": "fr_frog_dark", "stroke": OUT, "width": 2.5},
        ]
        body = {"ellipse": [0, -36, 42, 36], "fill": grad(0, -72, 0, 0, "fr_frog", "fr_frog_dark"),
                "stroke": OUT, "width": 3.5}
        belly = {"ellipse": [10, -24, 26, 20], "fill": "fr_belly"}
    dy = -14 if leaping else 0
    face = [
        {"circle": [10, -76 + dy, 16], "fill": "fr_frog", "stroke": OUT, "width": 3},
        {"circle": [36, -74 + dy, 16], "fill": "fr_frog", "stroke": OUT, "width": 3},
        {"circle": [12, -77 + dy, 10], "fill": "white", "stroke": OUT, "width": 2},
        {"circle": [38, -75 + dy, 10], "fill": "white", "stroke": OUT, "width": 2},
        {"circle": [15, -76 + dy, 5], "fill": OUT}, {"circle": [41, -74 + dy, 5], "fill": OUT},
        {"circle": [17, -78 + dy, 1.8], "fill": "white"}, {"circle": [43, -76 + dy, 1.8], "fill": "white"},
        {"d": f"M22 {-52 + dy} Q34 {-44 + dy} 44 {-54 + dy}", "stroke": OUT, "width": 3},
        {"ellipse": [46, -58 + dy, 6, 3.5], "fill": "#f7a6c390"},
    ]
    return legs + [body, belly] + face


def frog_clip():
    def key(frame, duration, sym, y, ease=None, alpha=None):
        i = inst(sym, "frog", y=y) if y else inst(sym, "frog")
        if alpha is not None:
            i["alpha"] = alpha
        k = {"frame": frame, "duration": duration, "children": [i]}
        if ease:
            k["ease"] = ease
        return k
    return {
        "frames": 43, "autoplay": False, "labels": {"Fail": 19},
        "actions": {"1": "stop", "17": {"signal": "checkJump"}, "18": "stop", "43": "stop"},
        "layers": [
            {"name": "frog", "keys": [
                key(1, 1, "fr_frog_sit", 0),
                key(2, 7, "fr_frog_leap", -10, ease="quadOut"),
                key(9, 7, "fr_frog_leap", -200, ease="quadIn"),
                key(16, 1, "fr_frog_leap", -10),
                key(17, 2, "fr_frog_sit", 0),
                key(19, 14, "fr_frog_leap", -10, ease="quadIn"),
                key(33, 10, "fr_frog_leap", 70, alpha=0),
                key(43, 1, "fr_frog_leap", 70, alpha=0),
            ]},
            {"name": "splash", "keys": [
                {"frame": 26, "duration": 12, "ease": "quadOut",
                 "children": [inst("fr_splash", "splash", y=10, scale=0.3)]},
                {"frame": 38, "duration": 6, "children": [inst("fr_splash", "splash", y=10, scale=1.2, alpha=0)]},
            ]},
        ],
    }


def button(label, dots):
    paths = [
        {"circle": [0, 6, 66], "fill": "shadow"},
        {"circle": [0, 0, 66], "fill": "white", "stroke": OUT, "width": 4},
        {"circle": [0, 0, 57], "fill": radial(-14, -18, 4, 66, "fr_pad_light", "fr_pad_dark"), "stroke": OUT, "width": 2},
        {"ellipse": [-16, -34, 22, 9], "fill": "#ffffff70"},
    ]
    for k in range(dots):
        x = (k - (dots - 1) / 2) * 34
        paths.append({"d": f"M{x - 18} 6 Q{x} -26 {x + 18} 6", "stroke": OUT, "width": 9})
        paths.append({"d": f"M{x - 18} 6 Q{x} -26 {x + 18} 6", "stroke": "white", "width": 4})
        paths.append({"polygon": [[x + 10, 2], [x + 24, 0], [x + 20, 14]], "fill": "white", "stroke": OUT, "width": 2})
    return paths


def timer_symbols():
    sy = {}
    sy["fr_timer_back"] = shape([
        {"rect": [-4, -23, 250, 52], "radius": 26, "fill": "shadow"},
        {"rect": [-8, -28, 250, 56], "radius": 28, "fill": grad(0, -28, 0, 28, "#fffaf0", "cream"),
         "stroke": OUT, "width": 4},
        {"rect": [40, -14, 190, 28], "radius": 14, "fill": "#e9dcc6", "stroke": OUT, "width": 2.5},
        {"circle": [14, 0, 20], "fill": "white", "stroke": OUT, "width": 3},
        {"d": "M14 0 V-12 M14 0 L22 6", "stroke": OUT, "width": 3},
    ])
    sy["fr_timer_fill"] = shape([
        {"rect": [0, 0, 184, 22], "radius": 11, "fill": grad(0, 0, 0, 22, "mint", "blue"), "stroke": "none"},
        {"rect": [8, 3, 150, 6], "radius": 3, "fill": "#ffffff70", "stroke": "none"},
    ])
    keys = []
    for f in range(1, TIMER_FRAMES + 1):
        s = round((f - 1) / (TIMER_FRAMES - 1), 4)
        child = inst("fr_timer_fill", x=43, y=-11, scaleX=s) if s > 0 else inst("fr_timer_fill", x=43, y=-11, visible=False)
        keys.append({"frame": f, "duration": 1, "children": [child]})
    sy["fr_timer"] = {
        "frames": TIMER_FRAMES, "autoplay": False, "actions": {"1": "stop"},
        "layers": [{"name": "back", "children": [inst("fr_timer_back")]}, {"name": "fill", "keys": keys}],
    }
    sy["fr_timer_text"] = text(28, 60, 36, value="15", outline_width=4)
    return sy


def frog_symbols():
    sy = {}
    sy["fr_pond"] = shape(pond_paths())
    sy["fr_band"] = shape(band_paths())
    sy["fr_road"] = shape([
        {"d": "M-100 560 H150 C200 560 220 600 210 640 L190 800 H-100 Z",
         "fill": grad(0, 560, 0, 800, "grass_light", "grass_dark"), "stroke": OUT, "width": 4},
        {"d": "M150 600 C170 640 160 700 150 800 L190 800 L210 640 C214 600 196 572 160 566 Z",
         "fill": "#a8703f", "stroke": OUT, "width": 3},
        {"d": "M10 570 L16 546 L22 570 M80 566 L88 540 L94 566", "stroke": "grass_dark", "width": 3},
    ])
    sy["Leaf"] = clip([inst("fr_pad_shape")])
    sy["fr_pad_shape"] = shape(pad_paths())
    sy["fr_frog_sit"] = shape(frog_paths(False))
    sy["fr_frog_leap"] = shape(frog_paths(True))
    sy["fr_splash"] = shape([
        {"ellipse": [0, 0, 90, 22], "fill": "none", "stroke": "white", "width": 6},
        {"ellipse": [0, 0, 56, 14], "fill": "none", "stroke": "#ffffffa0", "width": 4},
        {"d": "M-30 -4 Q-40 -40 -50 -20 M0 -8 Q0 -56 10 -30 M30 -4 Q40 -44 52 -18", "stroke": "white", "width": 5},
    ])
    sy["fr_frog"] = frog_clip()
    sy["fr_jump_1"] = clip([inst("fr_jump_1_shape")])
    sy["fr_jump_1_shape"] = shape(button("Hop", 1))
    sy["fr_jump_2"] = clip([inst("fr_jump_2_shape")])
    sy["fr_jump_2_shape"] = shape(button("Leap", 2))
    sy.update(timer_symbols())
    lx, ly = LEVEL_AT
    sy["FrogScreen"] = {
        "linkage": "FrogEngine", "autoplay": False,
        "children": [
            inst("fr_pond"),
            inst("fr_band", "bg1_mc"),
            inst("fr_band", "bg2_mc", x=BAND),
            inst("fr_road", "road_mc"),
            clip_inst("level_mc", lx, ly),
            inst("fr_frog", "frog_mc", x=lx, y=ly),
            inst("fr_jump_1", "jump_1", x=990, y=710),
            inst("fr_jump_2", "jump_2", x=1170, y=710),
            inst("fr_timer", "timer_mc", x=40, y=56),
            inst("fr_timer_text", "timer_txt", x=160, y=38),
            inst("mg_close_button", "close_button", x=1226, y=60),
            inst("mg_hud", "hudMc"),
            inst("mg_end_screen", "endScreenMc", x=640, y=400),
        ],
    }
    sy["fr_level"] = clip([])
    return sy


def clip_inst(name, x, y):
    return inst("fr_level", name, x=x, y=y)


def main():
    args = cli.parse_args(__doc__)
    out = cli.out_dir(args.out, "art-gen")
    art = {"_about": "Generated by tools/gen_minigame_frog_art.py; do not edit.",
           "palette": PALETTE, "symbols": dict(sorted(frog_symbols().items()))}
    jsonout.write_json(out / "minigame_frog.json", art, indent=1)


if __name__ == "__main__":
    main()
