#!/usr/bin/env python3
"""Generates fruit slicing's and balloon popping's art into art-gen/minigame_fruit.json.

- "FruitSliceScreen" (linkage "FruitNinja"): an orchard at sunset, the empty
  "actionLayer" the fruits fly on, the blade trail's layer "slicePointer",
  "hudMc", "pauseButton", "exitButton" and "endScreenMc".
- "WholeFruit_1".."WholeFruit_8": apple, orange, lemon, plum, pear, peach,
  pineapple and watermelon; frame 1 plain, frame 2 with a coin stuck on.
  Their origin is the fruit's middle.
- "HalfFruit_1".."HalfFruit_8": frame 1 the left half, frame 2 the right half.
- "Bomb": frame 1 the bomb with its lit fuse, frame 2 its burst.
- "BalloonPopScreen" (linkage "Baloons"): a sky over the fair, "actionLayer",
  "hudMc", "pauseButton", "exitButton" and "endScreenMc".
- "Baloon_1".."Baloon_4": balloons of five colours (one frame each) whose
  children are their layers, bottom first: the balloon itself, then one
  bubble coat per extra tap (type t has t layers).
- "BaloonBlack": frame 1 the grumpy black balloon (one layer), frame 2 its
  puff of smoke.
- "ExplosionBaloon": a 21-frame burst of confetti that removes itself on
  frame 21. The coin that rises from a popped balloon is the shared "Coin"
  of tools/gen_minigame_wack_art.py.
- "mg_pause_button": the round pause button.

Run as: python3 tools/gen_minigame_fruit_art.py --src assets --out build/<preset>/assets
Standard library only; the output is the same on every run.
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from toollib import cli, jsonout  # noqa: E402
from toollib.geom import pts, star_poly  # noqa: E402
from gen_minigame_art import PALETTE as MINIGAME_PALETTE  # noqa: E402
from gen_minigame_art import (OUT, clip, grad, icon_coin, inst, radial,  # noqa: E402
                              round_button, shape)

PALETTE = {
    "fr_apple": "#e84a3c", "fr_apple_light": "#ff8a74",
    "fr_orange": "#f7932f", "fr_orange_light": "#ffc074", "fr_orange_flesh": "#ffbf5e",
    "fr_lemon": "#ffdf3f", "fr_lemon_light": "#fff3a0", "fr_lemon_flesh": "#fff1a6",
    "fr_plum": "#8e4fc0", "fr_plum_light": "#c28ce8", "fr_plum_flesh": "#f5c77a",
    "fr_pear": "#a9d448", "fr_pear_light": "#dcf08f", "fr_pear_flesh": "#fbf5cf",
    "fr_peach": "#ffa07a", "fr_peach_light": "#ffd0a8", "fr_peach_flesh": "#ffcf7c",
    "fr_pine": "#f2b632", "fr_pine_light": "#ffe07a", "fr_pine_flesh": "#fff0a0",
    "fr_melon": "#4f9e3a", "fr_melon_light": "#8fd066", "fr_melon_flesh": "#ff6b7a",
    "fr_leaf": "#5fb244", "fr_leaf_dark": "#3f8a2e", "fr_stem": "#7a4a2a",
    "fr_apple_flesh": "#fff4d0", "fr_seed": "#4a2f27",
    "fr_bomb": "#3d3552", "fr_bomb_light": "#6e6390",
    "fr_fire": "#ff7a2e", "fr_smoke": "#d9d2e6",
    "bl_red": "#f25a5a", "bl_yellow": "#ffd23f", "bl_blue": "#4fa8f0", "bl_green": "#6cc95a",
    "bl_pink": "#f78cc0", "bl_black": "#3a3346", "bl_coat": "#ffffff30",
}
# The coin's colours, as the shared minigame art draws it.
PALETTE.update({k: v for k, v in MINIGAME_PALETTE.items() if k.startswith("mg_coin") or k.startswith("mg_gold")})

W, H = 1280, 800

# Fruits: name, body colour, light colour, flesh colour, radius x, radius y.
FRUITS = {
    1: ("apple", "fr_apple", "fr_apple_light", "fr_apple_flesh", 52, 50),
    2: ("orange", "fr_orange", "fr_orange_light", "fr_orange_flesh", 52, 52),
    3: ("lemon", "fr_lemon", "fr_lemon_light", "fr_lemon_flesh", 58, 42),
    4: ("plum", "fr_plum", "fr_plum_light", "fr_plum_flesh", 46, 50),
    5: ("pear", "fr_pear", "fr_pear_light", "fr_pear_flesh", 48, 60),
    6: ("peach", "fr_peach", "fr_peach_light", "fr_peach_flesh", 54, 52),
    7: ("pineapple", "fr_pine", "fr_pine_light", "fr_pine_flesh", 46, 62),
    8: ("watermelon", "fr_melon", "fr_melon_light", "fr_melon_flesh", 70, 60),
}

BALLOON_COLOURS = ["bl_red", "bl_yellow", "bl_blue", "bl_green", "bl_pink"]


def P(poly):
    return pts(poly, digits=1, zero=0)


def frames_clip(frames, **kw):
    """A stopped clip: frame i + 1 shows the instances frames[i]."""
    keys = [{"frame": i + 1, "children": ch} for i, ch in enumerate(frames)]
    c = {"autoplay": False, "frames": len(frames), "layers": [{"name": "art", "keys": keys}]}
    c.update(kw)
    return c


# ------------------------------------------------------------------ fruits

def fruit_body(t):
    name, body, light, _flesh, rx, ry = FRUITS[t]
    # A soft shadow below and to the right (the pear's is narrower at the top).
    paths = [{"ellipse": [4, 8 + (ry * 0.2 if t == 5 else 0), rx * (0.8 if t == 5 else 1), ry * (0.8 if t == 5 else 1)],
              "fill": "shadow"}]
    if t == 5:   # the pear: narrow top, round bottom
        d = (f"M0 {-ry} C{rx * 0.5} {-ry} {rx * 0.45} {-ry * 0.3} {rx * 0.8} {ry * 0.15} "
             f"C{rx * 1.1} {ry * 0.6} {rx * 0.7} {ry} 0 {ry} C{-rx * 0.7} {ry} {-rx * 1.1} {ry * 0.6} "
             f"{-rx * 0.8} {ry * 0.15} C{-rx * 0.45} {-ry * 0.3} {-rx * 0.5} {-ry} 0 {-ry} Z")
        paths.append({"d": d, "fill": radial(-rx * 0.3, -ry * 0.1, 4, ry * 1.3, light, body), "stroke": OUT, "width": 4})
    elif t == 3:   # the lemon: pointed ends
        d = (f"M{-rx - 8} 0 C{-rx} {-ry * 1.2} {rx} {-ry * 1.2} {rx + 8} 0 "
             f"C{rx} {ry * 1.2} {-rx} {ry * 1.2} {-rx - 8} 0 Z")
        paths.append({"d": d, "fill": radial(-rx * 0.3, -ry * 0.3, 4, rx * 1.2, light, body), "stroke": OUT, "width": 4})
    else:
        paths.append({"ellipse": [0, 0, rx, ry], "fill": radial(-rx * 0.35, -ry * 0.35, 4, rx * 1.25, light, body),
                      "stroke": OUT, "width": 4})
    if t == 6:   # the peach's crease
        paths.append({"d": f"M-4 {-ry + 6} C-18 {-ry * 0.2} -14 {ry * 0.4} -2 {ry - 6}", "stroke": "#e07a5a", "width": 3})
    if t == 7:   # the pineapple's scales: little chevrons on a grid inside the body
        for gy in range(-2, 3):
            for gx in range(-2, 3):
                x, y = gx * 18 + (9 if gy % 2 else 0), gy * 22
                if (x / (rx - 10)) ** 2 + (y / (ry - 10)) ** 2 <= 1:
                    paths.append({"d": f"M{x - 7} {y - 4} L{x} {y + 3} L{x + 7} {y - 4}", "stroke": "#c98a1e",
                                  "width": 2.5})
    if t == 8:   # the watermelon's stripes, inside its outline
        for k in (-2, -1, 0, 1, 2):
            x = k * 26
            top = ry * math.sqrt(1 - (x / rx) ** 2) - 5
            paths.append({"d": f"M{x} {-top:.1f} C{x + 12} {-top * 0.4:.1f} {x - 12} {top * 0.4:.1f} {x} {top:.1f}",
                          "stroke": "fr_leaf_dark", "width": 7})
        paths.append({"ellipse": [0, 0, rx, ry], "stroke": OUT, "width": 4})
    if t == 2:   # the orange's dimples
        for (x, y) in ((-20, 10), (14, 22), (24, -8), (-6, -22), (-28, -14), (4, 6)):
            paths.append({"circle": [x, y, 2], "fill": "#d9761f", "stroke": "none"})
    # A shine.
    paths.append({"ellipse": [-rx * 0.4, -ry * 0.45, rx * 0.22, ry * 0.13], "fill": "#ffffffb0", "stroke": "none"})
    # Stem and leaf on top.
    if t == 7:
        for a in (-40, -15, 10, 35):
            r = math.radians(a)
            tip = (math.sin(r) * 44, -ry - math.cos(r) * 44)
            paths.append({"d": f"M{-8 + a * 0.2} {-ry + 4} Q{tip[0] * 0.5} {tip[1] + 10} {tip[0]:.1f} {tip[1]:.1f} "
                               f"Q{tip[0] * 0.4 + 6} {tip[1] + 16} {8 + a * 0.2} {-ry + 4} Z",
                          "fill": "fr_leaf", "stroke": OUT, "width": 3})
    elif t in (1, 4, 5, 6):
        paths.append({"d": f"M0 {-ry + 6} C2 {-ry - 8} 6 {-ry - 14} 10 {-ry - 20}", "stroke": "fr_stem", "width": 6})
        paths.append({"d": f"M4 {-ry - 10} C16 {-ry - 30} 40 {-ry - 26} 44 {-ry - 16} C32 {-ry - 4} 14 {-ry - 4} 4 {-ry - 10} Z",
                      "fill": "fr_leaf", "stroke": OUT, "width": 3})
    elif t == 2:
        paths.append({"d": f"M-6 {-ry + 2} C0 {-ry - 10} 24 {-ry - 16} 34 {-ry - 6} C24 {-ry + 4} 8 {-ry + 6} -6 {-ry + 2} Z",
                      "fill": "fr_leaf", "stroke": OUT, "width": 3})
    # A happy face: two eyes and a smile.
    paths += [
        {"ellipse": [-14, -2, 5, 7], "fill": OUT, "stroke": "none"},
        {"ellipse": [14, -2, 5, 7], "fill": OUT, "stroke": "none"},
        {"circle": [-12, -5, 2], "fill": "white", "stroke": "none"},
        {"circle": [16, -5, 2], "fill": "white", "stroke": "none"},
        {"d": "M-10 14 Q0 24 10 14", "stroke": OUT, "width": 3.5},
        {"ellipse": [-26, 12, 7, 4], "fill": "#ff8aa080", "stroke": "none"},
        {"ellipse": [26, 12, 7, 4], "fill": "#ff8aa080", "stroke": "none"},
    ]
    return paths


def half_paths(t, side):
    """One half of fruit t, cut down the middle; side -1 the left half, 1 the right."""
    _name, body, light, flesh, rx, ry = FRUITS[t]
    s = side
    # The skin: half an ellipse, the cut face an ellipse along the cut.
    skin = (f"M0 {-ry} C{s * rx * 0.56} {-ry} {s * rx} {-ry * 0.56} {s * rx} 0 "
            f"C{s * rx} {ry * 0.56} {s * rx * 0.56} {ry} 0 {ry} Z")
    rim = "fr_melon_light" if t == 8 else body
    paths = [
        {"d": skin, "fill": radial(s * rx * 0.4, -ry * 0.3, 4, rx * 1.2, light, body), "stroke": OUT, "width": 4},
        {"ellipse": [0, 0, rx * 0.32, ry], "fill": "white" if t == 8 else rim, "stroke": OUT, "width": 3},
        {"ellipse": [0, 0, rx * 0.26, ry * 0.9], "fill": flesh, "stroke": "none"},
    ]
    if t in (1, 4, 5, 6):   # a stone or pips
        paths.append({"ellipse": [0, 2, rx * 0.08, ry * 0.18], "fill": "fr_stem" if t in (4, 6) else "fr_seed",
                      "stroke": "none"})
    if t in (2, 3):   # segments
        for k in range(-2, 3):
            paths.append({"d": f"M{-rx * 0.2} {k * ry * 0.32} L{rx * 0.2} {k * ry * 0.32}", "stroke": "#ffffff90",
                          "width": 2})
    if t == 8:
        for k in (-0.5, -0.2, 0.15, 0.45):
            paths.append({"ellipse": [0, k * ry, 3, 5], "fill": "fr_seed", "stroke": "none"})
    paths.append({"ellipse": [-rx * 0.06, -ry * 0.5, rx * 0.06, ry * 0.16], "fill": "#ffffff90", "stroke": "none"})
    # Drops of juice.
    paths.append({"circle": [s * -10, ry * 0.7, 4], "fill": flesh, "stroke": OUT, "width": 1.5})
    return paths


def fruit_symbols():
    sy = {}
    sy["fr_coin"] = shape(icon_coin(22))
    for t in FRUITS:
        sy[f"fr_body_{t}"] = shape(fruit_body(t))
        sy[f"WholeFruit_{t}"] = frames_clip([
            [inst(f"fr_body_{t}")],
            [inst(f"fr_body_{t}"), inst("fr_coin", x=FRUITS[t][4] * 0.55, y=FRUITS[t][5] * 0.5)],
        ])
        sy[f"fr_half_{t}_1"] = shape(half_paths(t, -1))
        sy[f"fr_half_{t}_2"] = shape(half_paths(t, 1))
        sy[f"HalfFruit_{t}"] = frames_clip([[inst(f"fr_half_{t}_1")], [inst(f"fr_half_{t}_2")]])
    # The bomb: a round friendly-grumpy bomb with a lit fuse.
    sy["fr_bomb"] = shape([
        {"ellipse": [4, 8, 50, 50], "fill": "shadow"},
        {"circle": [0, 0, 50], "fill": radial(-16, -18, 4, 60, "fr_bomb_light", "fr_bomb"), "stroke": OUT, "width": 4},
        {"rect": [-16, -62, 32, 18], "radius": 5, "fill": "stone_dark", "stroke": OUT, "width": 3},
        {"d": "M0 -62 C4 -80 20 -84 26 -96", "stroke": "wood", "width": 6},
        {"polygon": P(star_poly(28, -100, 16, 7)), "fill": "yellow", "stroke": "fr_fire", "width": 3},
        {"circle": [28, -100, 5], "fill": "white", "stroke": "none"},
        {"ellipse": [-20, -24, 12, 7], "fill": "#ffffff70", "stroke": "none"},
        {"d": "M-24 -6 L-8 0 M24 -6 L8 0", "stroke": "white", "width": 4},
        {"circle": [-14, 8, 5], "fill": "white", "stroke": "none"},
        {"circle": [14, 8, 5], "fill": "white", "stroke": "none"},
        {"d": "M-10 28 Q0 22 10 28", "stroke": "white", "width": 4},
    ])
    sy["fr_bang"] = shape([
        {"polygon": P(star_poly(0, 0, 92, 56, points=12)), "fill": radial(0, 0, 8, 92, "yellow", "fr_fire"), "stroke": OUT, "width": 4},
        {"polygon": P(star_poly(0, 0, 56, 34, points=10)), "fill": radial(0, 0, 4, 56, "white", "yellow"), "stroke": "none"},
        {"circle": [-70, -50, 16], "fill": "fr_smoke", "stroke": OUT, "width": 3},
        {"circle": [74, -40, 20], "fill": "fr_smoke", "stroke": OUT, "width": 3},
        {"circle": [60, 62, 14], "fill": "fr_smoke", "stroke": OUT, "width": 3},
        {"circle": [-62, 56, 18], "fill": "fr_smoke", "stroke": OUT, "width": 3},
    ])
    sy["Bomb"] = frames_clip([[inst("fr_bomb")], [inst("fr_bang")]])
    return sy


# ------------------------------------------------------------------ balloons

def balloon_paths(colour):
    """The balloon itself, its knot and its string; the origin is its middle."""
    return [
        {"d": "M0 62 C-6 80 8 96 0 116 C-6 132 6 144 0 158", "stroke": OUT, "width": 2.5},
        {"ellipse": [4, 6, 48, 60], "fill": "shadow"},
        {"d": "M0 -60 C34 -60 50 -30 50 -4 C50 30 24 58 0 62 C-24 58 -50 30 -50 -4 C-50 -30 -34 -60 0 -60 Z",
         "fill": radial(-16, -26, 4, 72, "white", colour), "stroke": OUT, "width": 4},
        {"polygon": [[-8, 70], [8, 70], [0, 60]], "fill": colour, "stroke": OUT, "width": 3},
        {"ellipse": [-22, -30, 9, 16], "fill": "#ffffffb0", "stroke": "none"},
        {"ellipse": [-14, -4, 4, 6], "fill": OUT, "stroke": "none"},
        {"ellipse": [14, -4, 4, 6], "fill": OUT, "stroke": "none"},
        {"d": "M-10 14 Q0 22 10 14", "stroke": OUT, "width": 3},
    ]


def coat_paths(k):
    """Bubble coat k (1 the first over the balloon): a glossy shell a bit larger each time."""
    r = 62 + 10 * k
    return [
        {"d": f"M0 {-r} C{r * 0.6} {-r} {r * 0.86} {-r * 0.5} {r * 0.86} 0 C{r * 0.86} {r * 0.5} {r * 0.45} {r * 0.95} 0 {r} "
              f"C{-r * 0.45} {r * 0.95} {-r * 0.86} {r * 0.5} {-r * 0.86} 0 C{-r * 0.86} {-r * 0.5} {-r * 0.6} {-r} 0 {-r} Z",
         "fill": "bl_coat", "stroke": OUT, "width": 3},
        {"d": f"M{-r * 0.55} {-r * 0.45} Q{-r * 0.3} {-r * 0.85} {r * 0.1} {-r * 0.88}", "stroke": "#ffffffd0", "width": 5},
        {"circle": [r * 0.55, r * 0.35, 4], "fill": "#ffffffc0", "stroke": "none"},
    ]


def balloon_symbols():
    sy = {}
    for c in BALLOON_COLOURS:
        sy[f"bl_body_{c}"] = shape(balloon_paths(c))
    for k in range(1, 4):
        sy[f"bl_coat_{k}"] = shape(coat_paths(k))
    for t in range(1, 5):
        frames = []
        for c in BALLOON_COLOURS:
            frames.append([inst(f"bl_body_{c}", "layer_1")] +
                          [inst(f"bl_coat_{k}", f"layer_{k + 1}") for k in range(1, t)])
        sy[f"Baloon_{t}"] = frames_clip(frames)
    black = balloon_paths("bl_black")
    black[-3:] = [   # a grumpy face and a spark
        {"d": "M-22 -12 L-8 -6 M22 -12 L8 -6", "stroke": "white", "width": 4},
        {"circle": [-12, 2, 5], "fill": "white", "stroke": "none"},
        {"circle": [12, 2, 5], "fill": "white", "stroke": "none"},
        {"d": "M-10 24 Q0 16 10 24", "stroke": "white", "width": 4},
        {"polygon": P(star_poly(30, -56, 13, 6)), "fill": "yellow", "stroke": "fr_fire", "width": 3},
    ]
    sy["bl_black"] = shape(black)
    sy["bl_puff"] = shape([
        {"circle": [0, 0, 46], "fill": "fr_smoke", "stroke": OUT, "width": 4},
        {"circle": [-40, 16, 30], "fill": "fr_smoke", "stroke": OUT, "width": 4},
        {"circle": [40, 14, 32], "fill": "fr_smoke", "stroke": OUT, "width": 4},
        {"circle": [0, 24, 34], "fill": "fr_smoke", "stroke": "none"},
        {"polygon": P(star_poly(0, -4, 30, 14, points=8)), "fill": "yellow", "stroke": "fr_fire", "width": 3},
        {"ellipse": [-18, -24, 10, 6], "fill": "#ffffffb0", "stroke": "none"},
    ])
    sy["BaloonBlack"] = frames_clip([[inst("bl_black", "layer_1")], [inst("bl_puff", "puff")]])

    # The burst: confetti and stars fly out and fade in 21 frames, then it is gone.
    sy["bl_ring"] = shape([{"circle": [0, 0, 30], "stroke": "white", "width": 6},
                           {"circle": [0, 0, 30], "stroke": "yellow", "width": 3}])
    colours = ["red", "yellow", "blue", "green", "pink", "orange", "purple", "mint"]
    for i, c in enumerate(colours):
        if i % 2:
            sy[f"bl_bit_{i}"] = shape([{"polygon": P(star_poly(0, 0, 11, 5)), "fill": c, "stroke": OUT, "width": 2}])
        else:
            sy[f"bl_bit_{i}"] = shape([{"rect": [-6, -4, 12, 8], "radius": 2, "fill": c, "stroke": OUT, "width": 2}])
    layers = [{"name": "ring", "keys": [
        {"frame": 1, "tween": True, "ease": "quadOut",
         "children": [inst("bl_ring", "ring", scaleX=0.3, scaleY=0.3)]},
        {"frame": 21, "children": [inst("bl_ring", "ring", scaleX=2.2, scaleY=2.2, alpha=0)]},
    ]}]
    for i in range(len(colours)):
        a = math.radians(i * 45 + 20)
        far = 90 + 20 * (i % 3)
        layers.append({"name": f"bit_{i}", "keys": [
            {"frame": 1, "tween": True, "ease": "quadOut", "children": [inst(f"bl_bit_{i}", f"bit_{i}")]},
            {"frame": 21, "children": [inst(f"bl_bit_{i}", f"bit_{i}", x=round(math.cos(a) * far, 1),
                                            y=round(math.sin(a) * far + 20, 1), rotation=180, alpha=0)]},
        ]})
    sy["ExplosionBaloon"] = {"autoplay": True, "frames": 21, "layers": layers, "actions": {"21": ["remove"]}}
    # "Coin", the coin a popped balloon drops, is shared with whack-a-mole and
    # frog jumping: tools/gen_minigame_wack_art.py draws it.
    return sy


# ------------------------------------------------------------------ screens

def orchard_background():
    paths = [
        {"rect": [-73, 0, 1426, 800], "fill": grad(0, 0, 0, 560, "#ffc98a", "#ffe9c4", "sky_bottom")},
        {"circle": [1040, 300, 90], "fill": radial(1040, 300, 10, 90, "sun_glow", "sun"), "stroke": "none"},
        {"d": "M-73 470 Q200 380 460 450 Q760 370 1000 440 Q1200 390 1353 430 V800 H-73 Z", "fill": "hill"},
        {"d": "M-73 560 Q300 500 640 560 Q960 510 1353 550 V800 H-73 Z", "fill": grad(0, 500, 0, 800, "grass", "grass_dark")},
    ]
    # Fruit trees along the hill.
    for i, (x, y, s) in enumerate(((60, 520, 1.1), (330, 470, 0.9), (900, 470, 0.95), (1200, 510, 1.15))):
        paths += [
            {"rect": [x - 12 * s, y - 10 * s, 24 * s, 90 * s], "radius": 8, "fill": "wood", "stroke": OUT, "width": 3},
            {"circle": [x, y - 60 * s, 80 * s], "fill": radial(x - 20, y - 90 * s, 8, 90 * s, "grass_light", "green"),
             "stroke": OUT, "width": 4},
            {"circle": [x - 60 * s, y - 30 * s, 44 * s], "fill": "green", "stroke": OUT, "width": 4},
            {"circle": [x + 60 * s, y - 34 * s, 46 * s], "fill": "green", "stroke": OUT, "width": 4},
        ]
        for j, (dx, dy) in enumerate(((-40, -80), (30, -100), (50, -40), (-20, -30), (-70, -20), (10, -60))):
            c = ["red", "orange", "yellow"][(i + j) % 3]
            paths.append({"circle": [x + dx * s, y + dy * s, 10 * s], "fill": c, "stroke": OUT, "width": 2.5})
    # A fence and baskets in front.
    for k in range(12):
        x = -60 + k * 125
        paths.append({"rect": [x, 640, 22, 100], "radius": 6, "fill": "wood_light", "stroke": OUT, "width": 3})
    paths += [
        {"rect": [-73, 662, 1426, 18], "fill": "wood", "stroke": OUT, "width": 3},
        {"rect": [-73, 706, 1426, 18], "fill": "wood", "stroke": OUT, "width": 3},
        {"d": "M160 740 H300 L284 800 H176 Z", "fill": "hay", "stroke": OUT, "width": 4},
        {"d": "M980 740 H1120 L1104 800 H996 Z", "fill": "hay", "stroke": OUT, "width": 4},
        {"circle": [200, 734, 16], "fill": "red", "stroke": OUT, "width": 3},
        {"circle": [236, 728, 16], "fill": "orange", "stroke": OUT, "width": 3},
        {"circle": [268, 736, 14], "fill": "yellow", "stroke": OUT, "width": 3},
        {"circle": [1020, 734, 16], "fill": "green", "stroke": OUT, "width": 3},
        {"circle": [1056, 728, 16], "fill": "red", "stroke": OUT, "width": 3},
        {"circle": [1090, 736, 14], "fill": "purple", "stroke": OUT, "width": 3},
    ]
    return paths


def cloud(x, y, s):
    return [{"d": f"M{x - 70 * s} {y + 20 * s} Q{x - 80 * s} {y - 20 * s} {x - 40 * s} {y - 20 * s} "
                  f"Q{x - 30 * s} {y - 56 * s} {x + 10 * s} {y - 44 * s} Q{x + 50 * s} {y - 64 * s} {x + 64 * s} {y - 22 * s} "
                  f"Q{x + 96 * s} {y - 16 * s} {x + 84 * s} {y + 20 * s} Z", "fill": "white", "stroke": OUT, "width": 3}]


def sky_background():
    paths = [{"rect": [-73, 0, 1426, 800], "fill": grad(0, 0, 0, 800, "sky_top", "sky", "sky_bottom")}]
    for (x, y, s) in ((160, 200, 1.0), (560, 140, 0.8), (980, 230, 1.2), (1250, 120, 0.7), (380, 380, 0.7),
                      (820, 430, 0.9)):
        paths += cloud(x, y, s)
    paths += [
        {"d": "M-73 690 Q240 630 520 680 Q860 620 1353 670 V800 H-73 Z", "fill": grad(0, 630, 0, 800, "grass_light", "grass")},
        # Fair tents at the bottom.
        {"d": "M120 720 L220 620 L320 720 Z", "fill": "pink", "stroke": OUT, "width": 4},
        {"d": "M170 720 L220 620 L270 720 Z", "fill": "white", "stroke": OUT, "width": 3},
        {"d": "M960 720 L1070 610 L1180 720 Z", "fill": "sky_blue", "stroke": OUT, "width": 4},
        {"d": "M1015 720 L1070 610 L1125 720 Z", "fill": "white", "stroke": OUT, "width": 3},
        {"d": "M-73 740 Q640 700 1353 740 V800 H-73 Z", "fill": "grass_dark"},
    ]
    return paths


def screen(linkage, back, extra):
    return {
        "linkage": linkage, "autoplay": False,
        "children": [inst(back), inst("fr_layer", "actionLayer")] + extra + [
            inst("mg_hud", "hudMc"),
            inst("mg_pause_button", "pauseButton", x=1110, y=60),
            inst("mg_close_button", "exitButton", x=1226, y=60),
            inst("mg_end_screen", "endScreenMc", x=640, y=400),
        ],
    }


def screen_symbols():
    sy = {}
    sy["fr_layer"] = clip([])
    sy["mg_pause_icon"] = shape([
        {"rect": [-14, -17, 10, 34], "radius": 4, "fill": "white", "stroke": OUT, "width": 3},
        {"rect": [4, -17, 10, 34], "radius": 4, "fill": "white", "stroke": OUT, "width": 3},
    ])
    sy["mg_pause_back"] = shape(round_button("sky_blue", "blue", r=40))
    sy["mg_pause_button"] = clip([inst("mg_pause_back"), inst("mg_pause_icon")])
    sy["fr_back"] = shape(orchard_background())
    sy["bl_back"] = shape(sky_background())
    sy["FruitSliceScreen"] = screen("FruitNinja", "fr_back", [inst("fr_layer", "slicePointer")])
    sy["BalloonPopScreen"] = screen("Baloons", "bl_back", [])
    return sy


def main():
    args = cli.parse_args(__doc__)
    out = cli.out_dir(args.out, "art-gen")
    symbols = {}
    symbols.update(fruit_symbols())
    symbols.update(balloon_symbols())
    symbols.update(screen_symbols())
    art = {"_about": "Generated by tools/gen_minigame_fruit_art.py; do not edit.",
           "palette": PALETTE, "symbols": dict(sorted(symbols.items()))}
    jsonout.write_json(out / "minigame_fruit.json", art, indent=1)


if __name__ == "__main__":
    main()
