#!/usr/bin/env python3
"""Generates the twelve zones' level art: each zone's terrain look
("lvl_block_" + look and its top edge), its hazard ("lvl_death_" + look and
its top), its scenery pictures ("lvl_Scenery_" + picture), the far strips of
zones 11 and 12 and, for every zone, the features drawn on its two parallax
strips ("pl_zone_K_Z": castle towers, cliffs, palms, mountains, lanterns...).
The campaign's maps (tools/make_campaign.py) name these looks; docs/levels.md
lists them. The level screen itself and zones 1 to 10's hills come from
tools/gen_platform_art.py.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gen_platform_art as gpa  # noqa: E402  (the level art's drawing helpers and block style)
from gen_platform_art import inst, lin, shape  # noqa: E402
from toollib import cli, jsonout  # noqa: E402

# Zone: look name, terrain (soil top, soil bottom, grass light, grass, grass dark),
# hazard (light, dark, kind), backdrop hills (top, bottom) for zones the level
# screen has none for.
ZONES = {
    1: ("plains", ("#d39a5f", "#93603a", "#c8f08a", "#7fcc4e", "#4f9a34"), ("#ffb3c7", "#c2456e", "thorns")),
    2: ("trail", ("#9a6a44", "#5c3a22", "#9ede74", "#4f9e3c", "#2f6e2a"), ("#9b6fd0", "#5a3a8c", "thorns")),
    3: ("castle", ("#c9bfb2", "#8f8477", "#a8d878", "#6aa84a", "#467a32"), ("#d0d6e0", "#7a8496", "spikes")),
    4: ("cliffs", ("#e0a86a", "#a8683c", "#f2d29a", "#d9a868", "#a87a44"), ("#e8e2d8", "#9a8e80", "spikes")),
    5: ("falls", ("#9fb3c4", "#62788c", "#a8f0e0", "#5cc8b0", "#2f8c7a"), ("#bfeaff", "#3f8fd0", "water")),
    6: ("village", ("#c98f5a", "#8a5a34", "#f4e3a0", "#e0c068", "#b08e3e"), ("#ffcf8a", "#c87a3a", "thorns")),
    7: ("tropics", ("#f4d894", "#d4a862", "#a8f0a0", "#4fc868", "#2f944a"), ("#9ff0f0", "#2fa8c8", "water")),
    8: ("mount", ("#a9a4a0", "#6c6662", "#ffffff", "#e8f2ff", "#b8cce4"), ("#dff0ff", "#8aa8cc", "spikes")),
    9: ("fairy", ("#e8b8e0", "#b07ab0", "#d8ffe8", "#9ff0c8", "#5cc89a"), ("#ffd8f4", "#d070c0", "thorns")),
    10: ("haunted", ("#6e5a7a", "#3e3048", "#9ab88a", "#5e7e5a", "#3a5240"), ("#b89cf0", "#5a3e8c", "thorns")),
    11: ("cursed", ("#7a4a4a", "#42262a", "#f0a070", "#c8603e", "#8a3a2a"), ("#ffd070", "#e0542a", "lava")),
    12: ("starlight", ("#7c88c8", "#46508c", "#fff4b0", "#ffd860", "#d8a838"), ("#c8f0ff", "#6a8ae0", "spikes")),
}
SKIES_EXTRA = [("#5a3a48", "#e0906a"), ("#283a78", "#8aa0e8")]  # zones 11 and 12
HILLS_EXTRA = [("#a0605a", "#5a3034"), ("#8a96d8", "#4a5496")]


def terrain():
    s = {}
    for zone, (look, colours, hazard) in ZONES.items():
        gpa.ZONE_LOOKS[look] = colours
        fill, top = gpa.block_art(look)
        s["lvl_block_" + look] = fill
        s["lvl_block_top_" + look] = top
        s["lvl_death_" + look], top = hazard_art(*hazard)
        if top:
            s["lvl_death_top_" + look] = top
    return s


def hazard_art(light, dark, kind):
    """A hazard stretched over its rectangle, and a top edge where it has one."""
    if kind in ("water", "lava"):
        fill = shape({"rect": [0, 0, 100, 100], "fill": lin(0, 0, 0, 100, (0, light), (1, dark)), "stroke": "none"},
                     {"ellipse": [30, 40, 10, 3], "fill": "#ffffff@0.3", "stroke": "none"},
                     {"ellipse": [72, 70, 8, 2.5], "fill": "#ffffff@0.25", "stroke": "none"}, stroke="none")
        top = shape({"d": "M0 14 Q12.5 0 25 14 T50 14 T75 14 T100 14 V22 H0 Z", "fill": light,
                     "stroke": "outline", "width": 2})
        return fill, top
    if kind == "spikes":
        d = "M0 100 " + " ".join("L%d 8 L%d 100" % (10 + 20 * i, 20 + 20 * i) for i in range(5)) + " Z"
        return shape({"d": d, "fill": lin(0, 0, 0, 100, (0, light), (1, dark)), "stroke": "outline", "width": 2}), None
    # Thorny brambles: a rounded tangle with thorns along its top.
    d = "M0 100 V40 " + " ".join("Q%d %d %d 40" % (12 + 25 * i, 6 + 8 * (i % 2), 25 + 25 * i) for i in range(4)) + \
        " V100 Z"
    thorns = [{"d": "M%d 34 L%d 16 L%d 34 Z" % (8 + 25 * i, 12 + 25 * i, 16 + 25 * i), "fill": dark,
               "stroke": "outline", "width": 1.5} for i in range(4)]
    return shape({"d": d, "fill": lin(0, 0, 0, 100, (0, light), (1, dark)), "stroke": "outline", "width": 2},
                 *thorns, {"circle": [30, 60, 5], "fill": "#ffffff@0.3", "stroke": "none"}), None


def scenery():
    s = {}
    s["lvl_Scenery_tower"] = shape(
        {"rect": [-40, -220, 80, 220], "fill": lin(0, -220, 0, 0, (0, "#d8cfc4"), (1, "stone_dark")),
         "stroke": "outline", "width": 4},
        *[{"rect": [-44 + 24 * i, -240, 16, 24], "fill": "#d8cfc4", "stroke": "outline", "width": 3}
          for i in range(4)],
        {"d": "M-12 -150 Q0 -172 12 -150 V-120 H-12 Z", "fill": "#5a4a6a", "stroke": "outline", "width": 3},
        {"d": "M0 -240 V-290", "stroke": "outline", "width": 3},
        {"d": "M0 -290 L36 -278 L0 -266 Z", "fill": "red", "stroke": "outline", "width": 2})
    s["lvl_Scenery_palm"] = shape(
        {"d": "M-8 0 Q-18 -90 6 -190 L18 -186 Q2 -90 10 0 Z", "fill": "wood", "stroke": "outline", "width": 3},
        *[{"d": "M10 -190 Q%d %d %d %d Q%d %d 10 -190 Z" % (10 + dx * 0.5, -230, 10 + dx, -170 + dy,
                                                            10 + dx * 0.4, -200 + dy * 0.3),
           "fill": lin(0, -240, 0, -150, (0, "#9ff08a"), (1, "#2f944a")), "stroke": "outline", "width": 3}
          for dx, dy in ((-90, 10), (90, 10), (-60, 50), (60, 50))],
        {"circle": [4, -182, 9], "fill": "wood_dark", "stroke": "outline", "width": 2},
        {"circle": [18, -180, 9], "fill": "wood_dark", "stroke": "outline", "width": 2})
    s["lvl_Scenery_tent"] = shape(
        {"d": "M-80 0 L0 -150 L80 0 Z", "fill": lin(0, -150, 0, 0, (0, "#ffe0a0"), (1, "#e0a860")),
         "stroke": "outline", "width": 4},
        {"d": "M-50 -56 H50 M-30 -94 H30", "stroke": "red", "width": 5},
        {"d": "M-18 0 L0 -50 L18 0 Z", "fill": "wood_dark", "stroke": "outline", "width": 3},
        {"d": "M0 -150 L-14 -176 M0 -150 L14 -178", "stroke": "wood", "width": 4})
    s["lvl_Scenery_pine"] = shape(
        {"rect": [-10, -40, 20, 40], "radius": 4, "fill": "wood", "stroke": "outline", "width": 3},
        {"d": "M-70 -30 L0 -230 L70 -30 Z", "fill": lin(0, -230, 0, -30, (0, "#5aa870"), (1, "#2f6a48")),
         "stroke": "outline", "width": 4},
        {"d": "M-26 -160 L0 -230 L26 -160 Q0 -150 -26 -160 Z", "fill": "white", "stroke": "outline", "width": 2})
    s["lvl_Scenery_crystal"] = shape(
        *[{"d": "M%d 0 L%d -%d L%d -%d L%d 0 Z" % (x - 16, x - 10, h, x, h + 22, x + 16),
           "fill": lin(0, -h - 22, 0, 0, (0, "#ffffff"), (1, c)), "stroke": "outline", "width": 3}
          for x, h, c in ((-30, 60, "#d8a0f0"), (0, 100, "#a0d8ff"), (30, 70, "#ffb0e0"))],
        {"circle": [-6, -80, 4], "fill": "white", "stroke": "none"})
    s["lvl_Scenery_deadtree"] = shape(
        {"d": "M-14 0 Q-8 -80 -4 -120 L-50 -170 M-4 -120 Q10 -160 4 -210 M4 -150 L48 -180 M10 0 Q8 -60 6 -120",
         "stroke": "outline", "width": 5},
        {"d": "M-14 0 Q-8 -80 -4 -120 Q10 -160 4 -210 L12 -208 Q18 -150 6 -120 Q8 -60 12 0 Z",
         "fill": "#6a5a6e", "stroke": "outline", "width": 3},
        {"circle": [-50, -172, 6], "fill": "#ffe070", "stroke": "outline", "width": 2})
    s["lvl_Scenery_lantern"] = shape(
        {"rect": [-5, -160, 10, 160], "fill": "wood_dark", "stroke": "outline", "width": 3},
        {"d": "M0 -150 H36 V-136", "stroke": "outline", "width": 4},
        {"circle": [36, -116, 32], "fill": "#ffe070@0.3", "stroke": "none"},
        {"rect": [24, -136, 24, 34], "radius": 8, "fill": "#ffc850", "stroke": "outline", "width": 3})
    return s


def features(kind, zone):
    """What a zone shows on its backdrop strips, drawn at -1600 and 0 so it wraps."""
    look = ZONES[zone][0]
    paths = []
    for base in (-1600, 0):
        for i in range(3 if kind == 2 else 4):
            x = base + 200 + (520 if kind == 2 else 400) * i + (60 if zone % 2 else 0)
            y = 400 if kind == 2 else 500
            k = 0.7 if kind == 2 else 1.0
            alpha = "@0.55" if kind == 2 else "@0.9"
            if look == "castle" and kind == 2:
                paths += [{"rect": [x - 40, y - 180, 80, 180], "fill": "#b8b0c8" + alpha, "stroke": "none"},
                          {"d": "M%d %d L%d %d L%d %d Z" % (x - 50, y - 180, x, y - 250, x + 50, y - 180),
                           "fill": "#8a6aa8" + alpha, "stroke": "none"}]
            elif look in ("cliffs", "mount") and kind == 2:
                paths += [{"d": "M%d %d L%d %d L%d %d Z" % (x - 220, y + 40, x, y - 260, x + 220, y + 40),
                           "fill": ("#c8a078" if look == "cliffs" else "#a8b4c8") + alpha, "stroke": "none"},
                          {"d": "M%d %d L%d %d L%d %d Q%d %d %d %d Z" % (x - 60, y - 178, x, y - 260, x + 60, y - 178,
                                                                      x, y - 160, x - 60, y - 178),
                           "fill": "white" + alpha, "stroke": "none"}]
            elif look == "falls" and kind == 2:
                paths += [{"rect": [x - 30, y - 200, 60, 260], "radius": 20, "fill": "#d8f4ff" + alpha,
                           "stroke": "none"}]
            elif look in ("tropics", "village") and kind == 1:
                paths += [{"d": "M%d %d Q%d %d %d %d" % (x, y + 60, x - 10, y - 40, x + 10, y - 120),
                           "stroke": "wood_dark@0.8", "width": 10},
                          {"circle": [x + 10, y - 124, 34 * k], "fill": "#3f9a48@0.85", "stroke": "none"}]
            elif look == "fairy":
                paths += [{"circle": [x + 40 * (i % 2), y - 260 - 30 * (i % 3), 8], "fill": "#ffffff@0.8",
                           "stroke": "none"},
                          {"circle": [x - 60, y - 200, 5], "fill": "#ffd8f4@0.9", "stroke": "none"}]
            elif look == "haunted" and kind == 1:
                paths += [{"d": "M%d %d V%d M%d %d L%d %d M%d %d L%d %d" % (
                    x, y + 60, y - 140, x, y - 80, x - 50, y - 130, x, y - 110, x + 40, y - 160),
                    "stroke": "#3e3048@0.8", "width": 9}]
            elif look == "cursed":
                paths += [{"circle": [x, y - 300 + 40 * (i % 2), 10 if kind == 2 else 6],
                           "fill": "#ffb060@0.7", "stroke": "none"}]
            elif look == "starlight":
                paths += [{"d": "M%d %d l6 -16 l6 16 l16 4 l-16 4 l-6 16 l-6 -16 l-16 -4 Z" % (
                    x, y - 320 - 40 * (i % 2)), "fill": "#fff4b0@0.9", "stroke": "none"}]
            elif kind == 1:
                # Bushes dotted along the near hills (plains, trail).
                paths += [{"circle": [x + 120, y + 20, 26], "fill": ZONES[zone][1][3] + "@0.8", "stroke": "none"},
                          {"circle": [x + 150, y + 26, 20], "fill": ZONES[zone][1][2] + "@0.8", "stroke": "none"}]
            else:
                paths += [{"d": "M%d %d q10 -30 40 -22 q16 -26 46 -8 q30 -4 30 30 z" % (x + 100, y - 240),
                           "fill": "white@0.7", "stroke": "none"}]
    return shape(*paths) if paths else shape({"rect": [0, 0, 1, 1], "fill": "white@0", "stroke": "none"})


def backdrops():
    s = {}
    for kind in (1, 2):
        for zone in range(1, 13):
            s["pl_zone_%d_%d" % (kind, zone)] = features(kind, zone)
    # The hills of the zones the level screen draws none for.
    gpa.HILLS = gpa.HILLS[:10] + HILLS_EXTRA
    for zone in (11, 12):
        for kind in (1, 2):
            s["pl_strip_%d_%d" % (kind, zone)] = gpa.strip(kind, zone - 1)
        a, b = SKIES_EXTRA[zone - 11]
        s["pl_sky_%d" % zone] = shape({"rect": [-73, 0, 1426, 800], "fill": lin(0, 0, 0, 800, (0, a), (1, b)),
                                       "stroke": "none"},
                                      {"circle": [1150, 120, 50], "fill": "#fff4d0@0.9", "stroke": "none"})
    return s


def build():
    symbols = {}
    symbols.update(terrain())
    symbols.update(scenery())
    symbols.update(backdrops())
    return {"_about": "Generated by tools/gen_zone_art.py: the twelve zones' level art (see docs/levels.md).",
            "symbols": symbols}


def main():
    args = cli.parse_args(__doc__)
    out = cli.out_dir(args.out, "art-gen")
    jsonout.write_json(out / "zones.json", build())


if __name__ == "__main__":
    main()
