#!/usr/bin/env python3
"""Generates tap-to-fly's screen into art-gen/minigame_fly.json.

- "FlyScreen" (linkage "FlappyTavi"): a sky, the parallax bands "paral1" and
  "paral2" (one seamless band of 1280 pixels, drawn 80 pixels further on
  either side so the two copies overlap), the obstacle layer "wallMc", the
  pony "taviMc", its hit zone "hitZone", the counter "scoreMc/scoreTxt",
  "close_button", "hudMc" and "endScreenMc".
- "ObstacleLeafBot" / "ObstacleLeafTop": the lower and upper leaf of a pair,
  two looks each (frames 1 and 2), 80 wide from the pair's x; the lower
  grows down from its origin, the upper up from it.
- "Prize": nine looks, frames 1 to 9, about their centre.
- "StarMc2": the small star of the trail.

Run as: python3 tools/gen_minigame_fly_art.py --src assets --out build/<preset>/assets
Standard library only; the output is the same on every run.
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from toollib import cli, jsonout  # noqa: E402
from toollib.geom import heart_poly, star_poly  # noqa: E402
from gen_minigame_art import OUT, P, PALETTE as MG_PALETTE, clip, grad, icon_coin, inst, radial, shape, text  # noqa: E402

PALETTE = {
    **{k: MG_PALETTE[k] for k in ("mg_gold", "mg_gold_light", "mg_coin", "mg_coin_dark")},
    "fly_leaf": "#5fb347",
    "fly_leaf_dark": "#3f8a33",
    "fly_leaf_light": "#a8dd72",
    "fly_autumn": "#e9a23b",
    "fly_autumn_dark": "#c4712a",
    "fly_autumn_light": "#ffd27a",
    "fly_wing": "#f4f0ff",
    "fly_wing_shade": "#cbbdf2",
}

BAND = 1280
LEAF_W = 80
LEAF_LEN = 620


def band_paths():
    """Rolling far hills and soft clouds, periodic over 1280 pixels."""
    def hill_y(x, base, amp, waves, phase):
        return base - amp * (0.6 * math.sin(2 * math.pi * waves * x / BAND + phase)
                             + 0.4 * math.sin(2 * math.pi * (waves * 2 + 1) * x / BAND + phase * 2))
    paths = []
    for base, amp, waves, phase, colour in ((560, 40, 2, 0.4, "#b7e3a0"), (640, 34, 3, 1.7, "hill")):
        ridge = f"M-80 {hill_y(-80, base, amp, waves, phase):.1f}"
        for x in range(-60, BAND + 81, 20):
            ridge += f" L{x} {hill_y(x, base, amp, waves, phase):.1f}"
        # The fill without an outline at its ends, so two copies meet unseen.
        paths.append({"d": ridge + f" L{BAND + 80} 800 L-80 800 Z", "fill": colour, "stroke": "none"})
        paths.append({"d": ridge, "stroke": OUT, "width": 3})
    # Clouds, repeated one band further on either side when near an edge.
    clouds = [(180, 190, 1.0), (560, 130, 0.8), (900, 230, 1.1), (1210, 160, 0.7)]
    for cx, cy, s in clouds:
        for shift in (-BAND, 0, BAND):
            x = cx + shift
            if x + 110 * s < -80 or x - 110 * s > BAND + 80:
                continue
            paths.append({"d": (f"M{x - 90 * s:.1f} {cy + 20 * s:.1f} "
                                f"C{x - 120 * s:.1f} {cy + 20 * s:.1f} {x - 110 * s:.1f} {cy - 30 * s:.1f} {x - 70 * s:.1f} {cy - 22 * s:.1f} "
                                f"C{x - 60 * s:.1f} {cy - 70 * s:.1f} {x + 10 * s:.1f} {cy - 70 * s:.1f} {x + 20 * s:.1f} {cy - 34 * s:.1f} "
                                f"C{x + 50 * s:.1f} {cy - 56 * s:.1f} {x + 100 * s:.1f} {cy - 30 * s:.1f} {x + 88 * s:.1f} {cy + 20 * s:.1f} Z"),
                          "fill": "#ffffffe0", "stroke": "#ffffff", "width": 2})
    return paths


def sky_paths():
    return [
        {"rect": [-73, 0, 1426, 800], "fill": grad(0, 0, 0, 800, "sky_top", "sky", "sky_bottom")},
        {"circle": [1040, 170, 90], "fill": "#fff2a640", "stroke": "none"},
        {"circle": [1040, 170, 56], "fill": radial(1030, 160, 6, 60, "sun_glow", "sun"), "stroke": OUT, "width": 3},
    ]


def leaf_paths(look, top):
    """A tall leaf 80 wide; `top`: the upper leaf, hanging from the sky with
    its rounded tip at its origin; else the lower one, tip up at its origin."""
    fill, dark, light = (("fly_leaf", "fly_leaf_dark", "fly_leaf_light") if look == 1
                         else ("fly_autumn", "fly_autumn_dark", "fly_autumn_light"))
    s = -1 if top else 1   # which way the leaf grows from its tip
    L = LEAF_LEN

    def y(v):
        return round(s * v, 1)
    body = (f"M40 {y(0)} C70 {y(10)} 80 {y(60)} 78 {y(130)} L70 {y(L)} L10 {y(L)} L2 {y(130)} "
            f"C0 {y(60)} 10 {y(10)} 40 {y(0)} Z")
    paths = [
        {"d": body, "fill": grad(0, 0, 80, 0, light, fill, dark), "stroke": OUT, "width": 4},
        {"d": f"M40 {y(18)} L40 {y(L)}", "stroke": dark, "width": 4},
    ]
    for k in range(6):
        v = 70 + k * 85
        paths.append({"d": f"M40 {y(v)} Q56 {y(v + 14)} 68 {y(v + 34)}", "stroke": dark, "width": 3})
        paths.append({"d": f"M40 {y(v + 40)} Q24 {y(v + 54)} 12 {y(v + 74)}", "stroke": dark, "width": 3})
    paths.append({"d": f"M22 {y(40)} C16 {y(80)} 14 {y(140)} 16 {y(220)}", "stroke": "#ffffff90", "width": 6})
    if look == 2:   # a ladybird rests on the autumn leaf
        cy = y(110)
        paths += [{"circle": [52, cy, 11], "fill": "red", "stroke": OUT, "width": 2.5},
                  {"d": f"M52 {cy - 11} V{cy + 11}", "stroke": OUT, "width": 2},
                  {"circle": [47, cy - 2, 2.5], "fill": OUT},
                  {"circle": [57, cy + 4, 2.5], "fill": OUT}]
    return paths


def leaf_clip(top):
    look = {f"fly_leaf_{'top' if top else 'bot'}_{k}": shape(leaf_paths(k, top)) for k in (1, 2)}
    symbol = {
        "frames": 2, "autoplay": False, "actions": {"1": "stop", "2": "stop"},
        "layers": [{"name": "leaf", "keys": [
            {"frame": k, "duration": 1, "children": [inst(f"fly_leaf_{'top' if top else 'bot'}_{k}")]}
            for k in (1, 2)]}],
    }
    return look, symbol


def prize_looks():
    """Nine treats a pony would chase, each about 60 across, about 0, 0."""
    looks = []
    # An apple.
    looks.append([
        {"d": "M0 -18 C20 -34 40 -14 34 10 C30 30 12 34 0 28 C-12 34 -30 30 -34 10 C-40 -14 -20 -34 0 -18 Z",
         "fill": radial(-10, -10, 2, 40, "#ff9b8f", "red"), "stroke": OUT, "width": 3},
        {"d": "M0 -18 C0 -26 2 -32 6 -36", "stroke": OUT, "width": 4},
        {"d": "M4 -30 C12 -40 24 -38 26 -30 C18 -24 10 -24 4 -30 Z", "fill": "green", "stroke": OUT, "width": 2.5},
        {"ellipse": [-16, -8, 6, 9], "fill": "#ffffffa0"}])
    # A carrot.
    looks.append([
        {"d": "M-8 -22 C4 -26 20 -18 18 -10 L-20 34 C-26 38 -30 32 -26 26 Z",
         "fill": grad(-20, 0, 20, 0, "#ffc27a", "orange"), "stroke": OUT, "width": 3},
        {"d": "M-4 -8 L4 -4 M-12 6 L-4 10", "stroke": "#c4712a", "width": 2.5},
        {"d": "M8 -20 C6 -34 14 -40 20 -36 C18 -30 16 -26 12 -20 Z M12 -20 C20 -32 32 -32 32 -24 C24 -22 18 -20 12 -18 Z",
         "fill": "green", "stroke": OUT, "width": 2.5}])
    # A heart.
    looks.append([
        {"polygon": P(heart_poly(0, 2, 30, n=40)), "fill": radial(-8, -8, 2, 34, "pink_light", "rose"),
         "stroke": OUT, "width": 3},
        {"ellipse": [-12, -8, 6, 8], "fill": "#ffffffb0"}])
    # A gem.
    looks.append([
        {"polygon": [[-28, -10], [-14, -26], [14, -26], [28, -10], [0, 30]],
         "fill": grad(-28, -26, 28, 30, "mint", "blue"), "stroke": OUT, "width": 3},
        {"d": "M-28 -10 H28 M-14 -26 L-6 -10 L0 30 L6 -10 L14 -26", "stroke": "#ffffffa0", "width": 2.5}])
    # A golden horseshoe.
    looks.append([
        {"d": "M-22 26 L-26 -2 C-28 -26 28 -26 26 -2 L22 26 L10 26 L14 -2 C14 -14 -14 -14 -14 -2 L-10 26 Z",
         "fill": grad(0, -24, 0, 26, "mg_gold_light", "mg_gold"), "stroke": OUT, "width": 3},
        {"circle": [-19, 8, 2.5], "fill": OUT}, {"circle": [19, 8, 2.5], "fill": OUT},
        {"circle": [-16, -10, 2.5], "fill": OUT}, {"circle": [16, -10, 2.5], "fill": OUT}])
    # A four-leaf clover.
    clover = []
    for ang in (0, 90, 180, 270):
        a = math.radians(ang - 45)
        cx, cy = 14 * math.cos(a), 14 * math.sin(a) - 4
        clover.append({"circle": [round(cx, 1), round(cy, 1), 13], "fill": "green", "stroke": OUT, "width": 2.5})
    clover += [{"d": "M0 -4 C2 12 6 22 12 30", "stroke": OUT, "width": 4},
               {"circle": [0, -4, 5], "fill": "grass_light", "stroke": "none"}]
    looks.append(clover)
    # A cupcake.
    looks.append([
        {"d": "M-22 2 L-16 30 H16 L22 2 Z", "fill": grad(-22, 0, 22, 0, "pink_light", "pink"), "stroke": OUT, "width": 3},
        {"d": "M-26 4 C-32 -10 -18 -22 -8 -18 C-6 -32 10 -32 12 -18 C22 -22 32 -10 26 4 Z",
         "fill": "cream", "stroke": OUT, "width": 3},
        {"circle": [0, -30, 6], "fill": "red", "stroke": OUT, "width": 2.5},
        {"d": "M-10 -6 L-6 -8 M8 -4 L12 -8 M-2 -14 L2 -12", "stroke": "rose", "width": 3}])
    # A sugar cube.
    looks.append([
        {"polygon": [[-22, -10], [0, -22], [22, -10], [22, 16], [0, 28], [-22, 16]], "fill": "white",
         "stroke": OUT, "width": 3},
        {"d": "M-22 -10 L0 2 L22 -10 M0 2 V28", "stroke": "#d7cfe8", "width": 3},
        {"polygon": [[-22, -10], [0, -22], [22, -10], [0, 2]], "fill": "#fffaf0", "stroke": OUT, "width": 2}])
    # A gold coin.
    looks.append(icon_coin(28))
    # A soft glow behind every prize, so each reads as a prize in the sky.
    glow = {"circle": [0, 0, 40], "fill": radial(0, 0, 4, 40, "#fff2a6c0", "#fff2a600"), "stroke": "none"}
    return [[glow] + look for look in looks]


def prize_symbols():
    sy = {}
    keys = []
    for k, look in enumerate(prize_looks(), start=1):
        sy[f"fly_prize_{k}"] = shape(look)
        keys.append({"frame": k, "duration": 1, "children": [inst(f"fly_prize_{k}")]})
    sy["Prize"] = {"frames": 9, "autoplay": False, "actions": {str(k): "stop" for k in range(1, 10)},
                   "layers": [{"name": "look", "keys": keys}]}
    return sy


def pony_paths(wings_up):
    """The winged pony, facing right, about its middle; wings up or down."""
    body = [
        # Tail.
        {"d": "M-44 -4 C-70 -16 -84 6 -78 26 C-70 16 -62 14 -50 14 Z", "fill": "rose", "stroke": OUT, "width": 3},
        # Legs, tucked under in flight.
        {"d": "M-28 18 C-34 32 -40 34 -48 30", "stroke": OUT, "width": 11},
        {"d": "M-28 18 C-34 32 -40 34 -48 30", "stroke": "coat_white", "width": 6},
        {"d": "M18 18 C22 32 16 38 8 38", "stroke": OUT, "width": 11},
        {"d": "M18 18 C22 32 16 38 8 38", "stroke": "coat_white", "width": 6},
        # Body.
        {"ellipse": [-6, 4, 44, 26], "fill": grad(0, -22, 0, 30, "white", "coat_white", "#e9dff2"),
         "stroke": OUT, "width": 3.5},
        # Neck and head.
        {"d": "M22 -8 C26 -26 34 -36 44 -40 L58 -26 C50 -18 42 -8 36 6 Z", "fill": "coat_white",
         "stroke": OUT, "width": 3.5},
        {"d": "M40 -44 C52 -56 74 -50 80 -36 C84 -26 78 -18 68 -18 C60 -18 52 -22 44 -26 C38 -30 36 -38 40 -44 Z",
         "fill": grad(40, -56, 80, -18, "white", "coat_white"), "stroke": OUT, "width": 3.5},
        {"ellipse": [72, -26, 8, 6], "fill": "muzzle", "stroke": OUT, "width": 2},
        {"circle": [75, -27, 1.6], "fill": OUT},
        # Ear.
        {"d": "M46 -46 L44 -64 L56 -50 Z", "fill": "coat_white", "stroke": OUT, "width": 3},
        {"d": "M47 -50 L46 -58 L52 -51 Z", "fill": "pink", "stroke": "none"},
        # Mane.
        {"d": "M42 -48 C30 -46 24 -36 20 -22 C28 -28 30 -22 26 -12 C36 -20 38 -30 44 -38 Z",
         "fill": grad(20, -48, 44, -12, "lilac", "purple"), "stroke": OUT, "width": 3},
        # Eye and cheek.
        {"ellipse": [58, -36, 5, 6.5], "fill": OUT},
        {"circle": [59.5, -38, 2], "fill": "white"},
        {"ellipse": [62, -24, 6, 3.5], "fill": "#f7a6c380"},
    ]
    if wings_up:
        wing = {"d": "M-10 -12 C-26 -56 -6 -80 22 -74 C14 -62 22 -56 14 -46 C22 -42 20 -30 8 -22 Z",
                "fill": grad(0, -80, 0, -12, "fly_wing", "fly_wing_shade"), "stroke": OUT, "width": 3}
        feathers = {"d": "M0 -30 C-6 -44 0 -58 12 -64 M6 -24 C4 -36 10 -46 18 -50", "stroke": "fly_wing_shade", "width": 2.5}
    else:
        wing = {"d": "M-12 -4 C-40 10 -46 40 -24 52 C-22 38 -12 36 -10 26 C-2 32 8 26 8 14 Z",
                "fill": grad(0, -4, 0, 52, "fly_wing", "fly_wing_shade"), "stroke": OUT, "width": 3}
        feathers = {"d": "M-10 6 C-26 16 -30 30 -26 40 M-2 10 C-12 18 -14 26 -12 32", "stroke": "fly_wing_shade", "width": 2.5}
    return body + [wing, feathers]


def pony_symbols():
    sy = {"fly_pony_up": shape(pony_paths(True)), "fly_pony_down": shape(pony_paths(False))}
    # Flaps on its own: wings up four frames, down four.
    sy["fly_pony"] = {"frames": 8, "autoplay": True, "layers": [{"name": "pony", "keys": [
        {"frame": 1, "duration": 4, "children": [inst("fly_pony_up")]},
        {"frame": 5, "duration": 4, "children": [inst("fly_pony_down")]}]}]}
    return sy


def fly_symbols():
    sy = {}
    sy["fly_sky"] = shape(sky_paths())
    sy["fly_band"] = shape(band_paths())
    sy["fly_wall"] = clip([])
    for top in (False, True):
        looks, leaf = leaf_clip(top)
        sy.update(looks)
        sy["ObstacleLeafTop" if top else "ObstacleLeafBot"] = leaf
    sy.update(prize_symbols())
    sy["fly_star"] = shape([{"polygon": P(star_poly(0, 0, 9, 4)), "fill": "yellow", "stroke": OUT, "width": 1.5}])
    sy["StarMc2"] = clip([inst("fly_star")])
    sy.update(pony_symbols())
    # The box that collides: the pony's body and head, drawn with nothing.
    sy["fly_hit_zone"] = shape([{"rect": [-40, -34, 96, 58]}])
    sy["fly_score_sign"] = shape([
        {"rect": [-86, -26, 176, 60], "radius": 28, "fill": "shadow"},
        {"rect": [-90, -30, 180, 60], "radius": 30, "fill": grad(0, -30, 0, 30, "#fffaf0", "cream"),
         "stroke": OUT, "width": 4},
    ])
    sy["fly_score_text"] = text(32, 160, 44, colour="text_dark", outline=None, value="0/10")
    sy["fly_score"] = clip([inst("fly_score_sign"), inst("fly_score_text", "scoreTxt", x=-80, y=-22)])
    sy["FlyScreen"] = {
        "linkage": "FlappyTavi", "autoplay": False,
        "children": [
            inst("fly_sky"),
            inst("fly_band", "paral1"),
            inst("fly_band", "paral2", x=BAND),
            inst("fly_wall", "wallMc"),
            inst("fly_pony", "taviMc", x=300, y=330),
            inst("fly_hit_zone", "hitZone", x=300, y=330),
            inst("fly_score", "scoreMc", x=640, y=140),
            inst("mg_close_button", "close_button", x=1226, y=60),
            inst("mg_hud", "hudMc"),
            inst("mg_end_screen", "endScreenMc", x=640, y=400),
        ],
    }
    return sy


def main():
    args = cli.parse_args(__doc__)
    out = cli.out_dir(args.out, "art-gen")
    art = {"_about": "Generated by tools/gen_minigame_fly_art.py; do not edit.",
           "palette": PALETTE, "symbols": dict(sorted(fly_symbols().items()))}
    jsonout.write_json(out / "minigame_fly.json", art, indent=1)


if __name__ == "__main__":
    main()
