#!/usr/bin/env python3
"""Generates the level's animals: the eleven enemy classes a level map places
("lvl_" + class), each a friendly flat drawing with a walk loop and a death
animation at the frames the game counts on, a "hitbox", and for the spiders
a "silk" thread that the game stretches. docs/levels.md lists the names.

Every animal faces left (the game mirrors the horizontal walkers) and stands
with its origin at the bottom centre of its box.

Run as: python3 tools/gen_enemy_art.py --src assets --out build/<preset>/assets
Writes art-gen/enemies.json under --out, deterministically.
"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

from toollib import cli, jsonout  # noqa: E402
from toollib.geom import star_poly  # noqa: E402

from gen_platform_art import inst, lin, shape  # noqa: E402

O = "outline"

# class: (walk loop ends, death animation ends): the frames the game counts on.
FRAMES = {"Cioara": (17, 45), "EnemyMole": (144, 182), "Wasp": (15, 37), "cerb_1": (139, 177),
          "waspnest": (45, 72), "Group7": (10, 54), "Scorpion": (58, 102), "Vultur": (26, 70),
          "snake2": (16, 37), "spider1": (20, 64), "spider2": (20, 64)}
# class: hit box (x, y, w, h) around the origin.
HITBOX = {"Cioara": (-34, -62, 68, 50), "EnemyMole": (-36, -58, 72, 58), "Wasp": (-28, -60, 56, 44),
          "cerb_1": (-44, -110, 88, 110), "waspnest": (-30, -74, 60, 74), "Group7": (-34, -44, 68, 44),
          "Scorpion": (-40, -46, 80, 46), "Vultur": (-40, -70, 80, 56), "snake2": (-40, -44, 80, 44),
          "spider1": (-28, -54, 56, 54), "spider2": (-32, -60, 64, 60)}


def eye(x, y, r=7):
    return [{"circle": [x, y, r], "fill": "white", "stroke": O, "width": 2},
            {"circle": [x - r * 0.25, y + 0.5, r * 0.5], "fill": O, "stroke": "none"},
            {"circle": [x - r * 0.45, y - r * 0.35, r * 0.2], "fill": "white", "stroke": "none"}]


def cheek(x, y):
    return {"ellipse": [x, y, 6, 4], "fill": "pink@0.8", "stroke": "none"}


def crow(k, colour="#4d4a6a", belly="#7a779c", beak="orange"):
    wing = -18 if k == 0 else 6
    return [
        {"d": "M30 -36 L48 -46 L44 -30 Z", "fill": colour, "stroke": O, "width": 3},  # tail
        {"ellipse": [4, -36, 32, 24], "fill": lin(0, -60, 0, -12, (0, belly), (1, colour)), "stroke": O, "width": 3},
        {"d": "M10 -40 Q26 %d 40 -34 Q26 -30 10 -34 Z" % (-40 + wing), "fill": colour, "stroke": O, "width": 3},
        {"circle": [-22, -50, 16], "fill": colour, "stroke": O, "width": 3},
        {"d": "M-36 -52 L-52 -46 L-36 -42 Z", "fill": beak, "stroke": O, "width": 2},
        *eye(-25, -54, 6), cheek(-16, -44),
        {"d": "M-4 -12 V0 M8 -12 V0", "stroke": "orange", "width": 4}]


def vulture(k):
    return [
        {"d": "M-10 -34 Q-4 -70 %d -70 Q40 -60 44 -30 Z" % (20 if k == 0 else 30), "fill": "#8a6a55", "stroke": O,
         "width": 3},
        {"ellipse": [6, -32, 34, 22], "fill": lin(0, -54, 0, -10, (0, "#c4a18a"), (1, "#8a6a55")), "stroke": O,
         "width": 3},
        {"d": "M-20 -44 Q-30 -40 -26 -30 Q-14 -28 -10 -40 Z", "fill": "cream", "stroke": O, "width": 2},
        {"circle": [-30, -56, 14], "fill": "#f2b6a0", "stroke": O, "width": 3},
        {"d": "M-42 -58 Q-56 -54 -44 -46 Z", "fill": "#e0c06a", "stroke": O, "width": 2},
        *eye(-33, -60, 5), cheek(-26, -50),
        {"d": "M0 -12 V0 M12 -12 V0", "stroke": "#e0c06a", "width": 4}]


def wasp(k):
    wing = [{"ellipse": [6, -58 - 2 * k, 12, 18 - 6 * k], "fill": "#ffffff@0.75", "stroke": O, "width": 2},
            {"ellipse": [16, -54 - 2 * k, 10, 14 - 4 * k], "fill": "#ffffff@0.6", "stroke": O, "width": 2}]
    return [
        {"d": "M24 -34 L36 -30 L24 -26 Z", "fill": O, "stroke": "none"},
        {"ellipse": [8, -30, 20, 14], "fill": "yellow", "stroke": O, "width": 3},
        {"d": "M4 -43 Q0 -30 4 -17 M14 -42 Q10 -30 14 -18", "stroke": O, "width": 5},
        {"circle": [-16, -34, 13], "fill": "yellow", "stroke": O, "width": 3},
        {"d": "M-20 -46 Q-26 -58 -32 -58 M-12 -47 Q-12 -58 -6 -60", "stroke": O, "width": 2},
        *eye(-20, -36, 5), cheek(-12, -28), *wing]


def nest(k):
    sway = -2 if k == 0 else 2
    bees = [{"circle": [24 + sway * 3, -70 + sway * 2, 5], "fill": "yellow", "stroke": O, "width": 2},
            {"circle": [-26 - sway * 3, -30 - sway, 4], "fill": "yellow", "stroke": O, "width": 2}]
    return [
        {"d": "M0 -74 V-86", "stroke": "wood_dark", "width": 4},
        {"d": "M%d -74 Q30 -70 30 -40 Q30 -6 0 0 Q-30 -6 -30 -40 Q-30 -70 %d -74 Z" % (sway, sway),
         "fill": lin(0, -74, 0, 0, (0, "#f5d38a"), (1, "#c9943e")), "stroke": O, "width": 3},
        {"d": "M-26 -52 Q0 -44 26 -52 M-29 -34 Q0 -26 29 -34 M-24 -16 Q0 -10 24 -16", "stroke": "#b07e30",
         "width": 3},
        {"ellipse": [0, -22, 8, 6], "fill": "#5b3a29", "stroke": O, "width": 2},
        *eye(-9, -46, 5), *eye(9, -46, 5), *bees]


def mole(k):
    lift = 0 if k == 0 else -4
    return [
        {"d": "M-44 0 Q-40 -14 -20 -10 Q0 -16 20 -10 Q40 -14 44 0 Z", "fill": "#a8774e", "stroke": O, "width": 3},
        {"ellipse": [0, -28 + lift, 28, 28], "fill": lin(0, -58, 0, 0, (0, "#8a6250"), (1, "#5e4032")),
         "stroke": O, "width": 3},
        {"ellipse": [0, -18 + lift, 16, 12], "fill": "#c9a08a", "stroke": "none"},
        {"ellipse": [-14, -28 + lift, 9, 7], "fill": "pink", "stroke": O, "width": 2},
        *eye(-6, -40 + lift, 5), *eye(12, -40 + lift, 5),
        {"d": "M-26 -12 L-34 -4 M-20 -10 L-26 0", "stroke": "pink", "width": 4}]


def deer(k):
    step = 6 if k == 0 else -6
    return [
        {"d": "M-14 -40 L%d 0 M14 -40 L%d 0" % (-18 + step, 18 - step), "stroke": "#8a5130", "width": 7},
        {"d": "M-10 -40 L%d 0 M18 -40 L%d 0" % (-8 - step, 26 + step), "stroke": "#6b3f24", "width": 7},
        {"ellipse": [4, -48, 30, 18], "fill": lin(0, -66, 0, -30, (0, "#d08a52"), (1, "#a8683a")), "stroke": O,
         "width": 3},
        {"circle": [30, -54, 6], "fill": "white", "stroke": O, "width": 2},
        {"d": "M-18 -56 L-28 -80", "stroke": "#a8683a", "width": 12},
        {"ellipse": [-32, -86, 14, 11], "fill": "#d08a52", "stroke": O, "width": 3},
        {"d": "M-28 -96 Q-30 -110 -22 -116 M-26 -106 L-16 -108 M-38 -96 Q-44 -110 -52 -112 M-42 -104 L-50 -100",
         "stroke": "#6b4a3a", "width": 4},
        {"ellipse": [-46, -84, 5, 4], "fill": O, "stroke": "none"},
        *eye(-32, -90, 5), cheek(-38, -80),
        {"circle": [4, -52, 3], "fill": "cream", "stroke": "none"}, {"circle": [14, -46, 3], "fill": "cream",
                                                                    "stroke": "none"}]


def hedgehog(k):
    spines = "M-30 -14 L-36 -28 L-26 -30 L-28 -44 L-16 -40 L-12 -54 L-2 -44 L6 -56 L12 -42 L22 -50 L24 -36 " \
             "L36 -38 L32 -24 L40 -16 L32 -8 Z"
    feet = 4 if k == 0 else -4
    return [
        {"d": "M%d -4 V0 M%d -4 V0" % (-10 + feet, 12 - feet), "stroke": "#8a5130", "width": 6},
        {"d": spines, "fill": lin(0, -56, 0, 0, (0, "#9a7658"), (1, "#6a4c36")), "stroke": O, "width": 3},
        {"d": "M-30 -14 Q-44 -12 -40 -4 Q-30 2 -10 -4 Z", "fill": "#f0d2b0", "stroke": O, "width": 3},
        {"circle": [-42, -8, 3.5], "fill": O, "stroke": "none"},
        *eye(-26, -16, 4), cheek(-20, -8)]


def scorpion(k):
    sting = -4 if k == 0 else 4
    legs = "M-20 -10 L-28 0 M-8 -10 L-12 0 M6 -10 L8 0 M18 -10 L24 0" if k == 0 else \
           "M-20 -10 L-24 0 M-8 -10 L-6 0 M6 -10 L12 0 M18 -10 L20 0"
    return [
        {"d": legs, "stroke": "#b5612e", "width": 4},
        {"d": "M24 -18 Q44 -20 44 -40 Q44 -58 %d -56" % (28 + sting), "stroke": "#e08a4a", "width": 10},
        {"d": "M%d -62 L%d -48 L%d -54 Z" % (24 + sting, 20 + sting, 34 + sting), "fill": O, "stroke": "none"},
        {"ellipse": [2, -18, 26, 12], "fill": lin(0, -30, 0, -6, (0, "#f0a060"), (1, "#c86a32")), "stroke": O,
         "width": 3},
        {"d": "M-22 -20 L-38 -30 M-38 -30 L-46 -36 M-38 -30 L-46 -24", "stroke": "#e08a4a", "width": 6},
        {"circle": [-46, -34, 6], "fill": "#e08a4a", "stroke": O, "width": 2},
        {"circle": [-46, -22, 6], "fill": "#e08a4a", "stroke": O, "width": 2},
        *eye(-14, -26, 5), *eye(-2, -28, 5)]


def snake(k):
    body = "M40 0 Q24 -18 8 -8 Q-8 2 -20 -14 Q-30 -28 -22 -40" if k == 0 else \
           "M40 -4 Q26 -22 10 -12 Q-6 -2 -20 -18 Q-28 -30 -22 -40"
    return [
        {"d": body, "stroke": O, "width": 20},
        {"d": body, "stroke": "#7fc44e", "width": 14},
        {"d": body, "stroke": "#b4e07a@0.7", "width": 4},
        {"ellipse": [-28, -46, 16, 12], "fill": "#7fc44e", "stroke": O, "width": 3},
        {"d": "M-44 -44 L-52 -42 M-52 -42 L-56 -46 M-52 -42 L-56 -38", "stroke": "red", "width": 2},
        *eye(-30, -52, 5), cheek(-22, -42)]


def spider(k, colour, spots):
    legs = []
    for i, a in enumerate((-1, 1)):
        for j in range(4):
            y = -34 + 7 * j
            bend = (6 if (j + k) % 2 else -2)
            legs.append({"d": "M%d %d Q%d %d %d %d" % (a * 14, y, a * 30, y - 12 + bend, a * 36, y + 10 + bend),
                         "stroke": O, "width": 4})
    return [*legs,
            {"circle": [0, -28, 22], "fill": lin(0, -50, 0, -6, (0, colour), (1, "#3a2a30")), "stroke": O,
             "width": 3},
            *[{"circle": [sx, sy, 3.5], "fill": spots, "stroke": "none"} for sx, sy in ((-8, -42), (9, -40),
                                                                                     (0, -14))],
            *eye(-8, -28, 6), *eye(8, -28, 6), cheek(-13, -18), cheek(13, -18),
            {"d": "M-5 -16 Q0 -12 5 -16", "stroke": O, "width": 2}]


POSES = {
    "Cioara": lambda k: crow(k),
    "Vultur": vulture,
    "Wasp": wasp,
    "waspnest": nest,
    "EnemyMole": mole,
    "cerb_1": deer,
    "Group7": hedgehog,
    "Scorpion": scorpion,
    "snake2": snake,
    "spider1": lambda k: spider(k, "#6a4c8a", "pink"),
    "spider2": lambda k: spider(k, "#3f6a5a", "yellow"),
}


def daze():
    """Little stars that circle a defeated animal."""
    return shape(*[{"polygon": [[round(x, 1), round(y, 1)] for x, y in star_poly(cx, -70 + cy, 8, 3.5)],
                    "fill": "yellow", "stroke": O, "width": 2} for cx, cy in ((-20, 0), (4, -10), (24, 2))])


def animal(cls):
    walk_end, dd_end = FRAMES[cls]
    a, b = "en_%s_a" % cls, "en_%s_b" % cls
    s = {a: shape(*POSES[cls](0)), b: shape(*POSES[cls](1))}
    x, y, w, h = HITBOX[cls]
    s["en_%s_hit" % cls] = shape({"rect": [x, y, w, h]})
    # Walk: two poses swapped at the loop's quarters, with a soft bob.
    q = max(1, walk_end // 4)
    walk = [{"frame": 1, "duration": q, "children": [inst(a, id="p")]},
            {"frame": 1 + q, "duration": q, "children": [inst(b, id="p", y=-3)]},
            {"frame": 1 + 2 * q, "duration": q, "children": [inst(a, id="p")]},
            {"frame": 1 + 3 * q, "duration": walk_end - 3 * q, "children": [inst(b, id="p", y=-3)]}]
    # Death: a hop, then it shrinks away under circling stars.
    mid = walk_end + 1 + max(2, (dd_end - walk_end) // 3)
    death = [{"frame": walk_end + 1, "ease": "quadOut", "children": [inst(a, id="d")]},
             {"frame": mid, "ease": "quadIn", "children": [inst(a, id="d", y=-24, scaleY=0.85, rotation=-12)]},
             {"frame": dd_end, "children": [inst(a, id="d", y=0, scaleX=0.3, scaleY=0.1, alpha=0)]}]
    stars = [{"frame": walk_end + 1, "ease": "linear", "children": [inst("en_daze", id="s", scale=0.6)]},
             {"frame": dd_end, "children": [inst("en_daze", id="s", y=-20, rotation=180, alpha=0)]}]
    layers = [{"name": "walk", "keys": walk + [{"frame": walk_end + 1, "duration": dd_end - walk_end,
                                                "children": []}]},
              {"name": "death", "keys": [{"frame": 1, "duration": walk_end, "children": []}] + death},
              {"name": "stars", "keys": [{"frame": 1, "duration": walk_end, "children": []}] + stars},
              {"name": "hit", "children": [inst("en_%s_hit" % cls, "hitbox")]}]
    if cls.startswith("spider"):
        # The thread hangs up from the spider's back; the game stretches it.
        layers.insert(0, {"name": "silk", "children": [inst("en_silk", "silk", y=-46, scaleY=0.09)]})
    s["lvl_" + cls] = {"frames": dd_end, "autoplay": False, "labels": {"walk": 1, "dd": walk_end + 1},
                       "actions": {str(walk_end): {"goto": "walk", "play": True}, str(dd_end): ["stop", "hide"]},
                       "layers": layers}
    return s


def build():
    symbols = {"en_daze": daze(),
               "en_silk": shape({"rect": [-1.5, -300, 3, 300], "fill": "white@0.85", "stroke": "#c8c1ba",
                                 "width": 1})}
    for cls in FRAMES:
        symbols.update(animal(cls))
    return {"_about": "Generated by tools/gen_enemy_art.py: the level's animals (see docs/levels.md).",
            "symbols": symbols}


def check(art):
    sym = art["symbols"]
    for cls, (walk_end, dd_end) in FRAMES.items():
        clip = sym["lvl_" + cls]
        assert clip["frames"] == dd_end, cls
        assert clip["labels"] == {"walk": 1, "dd": walk_end + 1}, cls
        names = {c.get("name") for layer in clip["layers"] for c in layer.get("children", [])}
        assert "hitbox" in names, cls
        assert ("silk" in names) == cls.startswith("spider"), cls


def main():
    args = cli.parse_args(__doc__)
    out = cli.out_dir(args.out, "art-gen")
    art = build()
    check(art)
    jsonout.write_json(out / "enemies.json", art)


if __name__ == "__main__":
    main()
