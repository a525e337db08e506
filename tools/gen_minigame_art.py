#!/usr/bin/env python3
"""Generates the minigames' shared art and find the coin into art-gen/minigames.json.

- "MinigameMenuScreen" (linkage "MinigameMenu"): the menu on a fairground
  meadow, the strip "buttons_mc" (a hit area over the whole strip, the cards
  "game_1".."game_7" with a picture of each game, the badges "hs_1".."hs_7"
  with "text") and the home button "home".
- "mg_hud": the HUD every minigame shows ("lifeMc" with "maskMc" and
  "heartMc", "scoreMc/scoreTxt", "highScoreMc/highScoreTxt",
  "coinsMc/coinsTxt"), placed at 0, 0.
- "mg_end_screen": the end screen every minigame shows (a dim layer and the
  panel "endGameMc" with "coinsTxt", "scoreTxt", "replayButton",
  "exitButton", and the hidden "doubleButton" and "leadersButton"), placed at
  the stage centre 640, 400; the panel grows about its centre.
- "mg_close_button": the round quit button of the minigames.
- "FindTheCoinScreen" (linkage "AlbaNeagraEngine"): a tablecloth on a table
  at the fair, the row "holder_mc" (shadows "s_1".."s_5", the coin "keyMc",
  the cups "obj_1".."obj_5", their tap zones "zone_1".."zone_5"), the level
  sign with "level_txt", the win panel "wpMc" with "done", "close_button",
  "hudMc" and "endScreenMc".

A cup's origin is the middle of its top: it covers the coin at 55 below its
origin. Cup k stands at x = 100 + 240 (k - 1) in the row, y 430.

Run as: python3 tools/gen_minigame_art.py --src assets --out build/<preset>/assets
Standard library only; the output is the same on every run.
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from toollib import cli, jsonout  # noqa: E402
from toollib.art import inst, shape  # noqa: E402
from toollib.geom import heart_poly, pts, star_poly  # noqa: E402

OUT = "outline"

PALETTE = {
    "mg_gold": "#e2b23c",
    "mg_gold_light": "#ffe27a",
    "mg_coin": "#ffc93c",
    "mg_coin_dark": "#d9962b",
    "mg_cloth": "#e6574a",
    "mg_cloth_light": "#f48a7c",
    "mg_tent": "#f7a6c3",
    "mg_dim": "#2a1a14@0.45",
}

# Menu strip: seven cards of 280 x 440, 310 apart.
CARD_W, CARD_H, CARD_PITCH = 280, 440, 310
STRIP_W = CARD_PITCH * 6 + CARD_W
STRIP_AT = (50, 180)

# Find the coin's row.
ROW_Y = 430
CUP_X0, CUP_DX = 100, 240
CUPS = 5

GAMES = [
    # number, title, card colours (top, bottom), picture
    (1, "Drum Lessons", ("#ffd08a", "#e98427")),
    (2, "Tap to Fly", ("#bfe6fb", "#58aae6")),
    (3, "Frog Jump", ("#c9eea0", "#5a9e3a")),
    (4, "Whack a Mole", ("#f3d3a8", "#b8693a")),
    (5, "Find the Coin", ("#fbe6a0", "#d1a13c")),
    (6, "Balloon Pop", ("#fcd6e3", "#e66a93")),
    (7, "Fruit Slice", ("#d5bff0", "#8a5fbd")),
]


def P(poly):
    return pts(poly, digits=1, zero=0)


def text(size, width, height, colour="white", align="centre", outline=OUT, outline_width=5, value=""):
    t = {"kind": "text", "text": value, "size": size, "color": colour, "align": align,
         "width": width, "height": height}
    if outline:
        t["outline"] = outline
        t["outlineWidth"] = outline_width
    return t


def clip(children, **kw):
    c = {"autoplay": False, "children": children}
    c.update(kw)
    return c


def grad(x0, y0, x1, y1, *stops):
    n = len(stops) - 1
    return {"linear": [x0, y0, x1, y1], "stops": [[round(i / n, 3), c] for i, c in enumerate(stops)]}


def radial(cx, cy, r0, r1, inner, outer):
    return {"radial": [cx, cy, r0, r1], "stops": [[0, inner], [1, outer]]}


# ------------------------------------------------------------------ shared pieces

def icon_trophy(scale=1.0):
    s = scale
    return [
        {"d": f"M{-14*s} {-16*s} H{14*s} V{-4*s} C{14*s} {8*s} {6*s} {12*s} 0 {12*s} "
              f"C{-6*s} {12*s} {-14*s} {8*s} {-14*s} {-4*s} Z", "fill": "mg_gold_light", "stroke": OUT, "width": 3},
        {"d": f"M{-14*s} {-12*s} C{-26*s} {-12*s} {-24*s} {4*s} {-10*s} {4*s}", "stroke": OUT, "width": 3},
        {"d": f"M{14*s} {-12*s} C{26*s} {-12*s} {24*s} {4*s} {10*s} {4*s}", "stroke": OUT, "width": 3},
        {"rect": [-4 * s, 12 * s, 8 * s, 6 * s], "fill": "mg_gold", "stroke": OUT, "width": 2.5},
        {"rect": [-11 * s, 17 * s, 22 * s, 6 * s], "radius": 3 * s, "fill": "mg_gold", "stroke": OUT, "width": 2.5},
        {"ellipse": [-6 * s, -8 * s, 3 * s, 5 * s], "fill": "#ffffffb0", "stroke": "none"},
    ]


def icon_star(r=20):
    return [{"polygon": P(star_poly(0, 0, r, r * 0.45)), "fill": "yellow", "stroke": OUT, "width": 3},
            {"ellipse": [-r * 0.25, -r * 0.35, r * 0.15, r * 0.25], "fill": "#ffffffc0", "stroke": "none"}]


def icon_coin(r=20):
    return [
        {"circle": [0, 0, r], "fill": radial(-r * 0.3, -r * 0.4, 1, r * 1.2, "mg_gold_light", "mg_coin_dark"),
         "stroke": OUT, "width": 3},
        {"circle": [0, 0, r * 0.7], "fill": "mg_coin", "stroke": "mg_coin_dark", "width": 2.5},
        {"polygon": P(star_poly(0, r * 0.04, r * 0.46, r * 0.2)), "fill": "mg_gold_light", "stroke": "mg_coin_dark",
         "width": 2.5},
        {"ellipse": [-r * 0.38, -r * 0.52, r * 0.22, r * 0.12], "fill": "#ffffffb0", "stroke": "none"},
    ]


def pill(w, h, top, bottom):
    return [
        {"rect": [-w / 2 + 4, -h / 2 + 5, w, h], "radius": h / 2, "fill": "shadow"},
        {"rect": [-w / 2, -h / 2, w, h], "radius": h / 2, "fill": grad(0, -h / 2, 0, h / 2, top, bottom),
         "stroke": OUT, "width": 4},
        {"rect": [-w / 2 + h / 3, -h / 2 + 7, w * 0.55, 9], "radius": 4.5, "fill": "#ffffff60"},
    ]


def hud_symbols():
    sy = {}
    box_w, box_h = 200, 60
    sy["mg_hud_box"] = shape([
        {"rect": [-box_w / 2 + 3, -box_h / 2 + 5, box_w, box_h], "radius": 30, "fill": "shadow"},
        {"rect": [-box_w / 2, -box_h / 2, box_w, box_h], "radius": 30,
         "fill": grad(0, -30, 0, 30, "#fffaf0", "cream"), "stroke": OUT, "width": 4},
    ])
    sy["mg_hud_star"] = shape(icon_star(22))
    sy["mg_hud_trophy"] = shape(icon_trophy(1.05))
    sy["mg_hud_coin"] = shape(icon_coin(21))
    sy["mg_hud_number"] = text(34, 130, 44, colour="text_dark", outline=None)
    sy["mg_hud_heart"] = clip([inst("mg_hud_heart_shape")])
    sy["mg_hud_heart_shape"] = shape([
        {"polygon": P(heart_poly(0, 2, 24, n=40)), "fill": radial(-6, -6, 1, 26, "pink_light", "red"),
         "stroke": OUT, "width": 3.5},
        {"ellipse": [-8, -6, 4, 6], "fill": "#ffffffb0", "stroke": "none"},
    ])
    # The life bar: its fill grows to the right from the fill's origin.
    sy["mg_life_back"] = shape([
        {"rect": [-112, -23, 240, 52], "radius": 26, "fill": "shadow"},
        {"rect": [-116, -28, 240, 56], "radius": 28, "fill": grad(0, -28, 0, 28, "#fffaf0", "cream"),
         "stroke": OUT, "width": 4},
        {"rect": [-78, -14, 186, 28], "radius": 14, "fill": "#e9dcc6", "stroke": OUT, "width": 2.5},
    ])
    sy["mg_life_fill"] = shape([
        {"rect": [0, 0, 180, 22], "radius": 11, "fill": grad(0, 0, 0, 22, "#ff9b8f", "red"), "stroke": "none"},
        {"rect": [8, 3, 150, 6], "radius": 3, "fill": "#ffffff70", "stroke": "none"},
    ])
    sy["mg_life"] = clip([
        inst("mg_life_back"),
        inst("mg_life_fill", "maskMc", x=-75, y=-11),
        inst("mg_hud_heart", "heartMc", x=-100, y=-2),
    ])

    def box(icon, field):
        return clip([inst("mg_hud_box"), inst(icon, x=-68), inst("mg_hud_number", field, x=-42, y=-22)])
    sy["mg_score_box"] = box("mg_hud_star", "scoreTxt")
    sy["mg_high_box"] = box("mg_hud_trophy", "highScoreTxt")
    sy["mg_coins_box"] = box("mg_hud_coin", "coinsTxt")
    sy["mg_hud"] = clip([
        inst("mg_life", "lifeMc", x=150, y=56),
        inst("mg_score_box", "scoreMc", x=420, y=56),
        inst("mg_high_box", "highScoreMc", x=650, y=56),
        inst("mg_coins_box", "coinsMc", x=880, y=56),
    ])
    return sy


def round_button(top, bottom, r=44):
    return [
        {"circle": [0, 5, r], "fill": "shadow"},
        {"circle": [0, 0, r], "fill": "white", "stroke": OUT, "width": 4},
        {"circle": [0, 0, r - 8], "fill": radial(-10, -14, 4, r, top, bottom), "stroke": OUT, "width": 2},
        {"ellipse": [-12, -22, 16, 7], "fill": "#ffffff70"},
    ]


def icon_replay():
    return [
        {"d": "M14 -14 C4 -22 -16 -20 -20 -2 C-22 14 -6 24 8 20 C16 17 20 10 20 4", "stroke": OUT, "width": 12, "fill": "none"},
        {"d": "M14 -14 C4 -22 -16 -20 -20 -2 C-22 14 -6 24 8 20 C16 17 20 10 20 4", "stroke": "white", "width": 6, "fill": "none"},
        {"polygon": [[4, -26], [24, -20], [12, -4]], "fill": "white", "stroke": OUT, "width": 3},
    ]


def icon_back():
    return [
        {"d": "M18 0 H-14 M-2 -14 L-16 0 L-2 14", "stroke": OUT, "width": 13},
        {"d": "M18 0 H-14 M-2 -14 L-16 0 L-2 14", "stroke": "white", "width": 7},
    ]


def end_symbols():
    sy = {}
    sy["mg_dim"] = shape([{"rect": [-713, -400, 1426, 800], "fill": "mg_dim"}])
    sy["mg_end_board"] = shape([
        {"rect": [-292, -212, 600, 440], "radius": 40, "fill": "shadow"},
        {"rect": [-300, -220, 600, 440], "radius": 40, "fill": grad(0, -220, 0, 220, "wood_light", "wood"),
         "stroke": OUT, "width": 5},
        {"rect": [-276, -160, 552, 356], "radius": 28, "fill": grad(0, -160, 0, 196, "#fffaf0", "cream"),
         "stroke": OUT, "width": 3},
        {"rect": [-250, -150, 200, 12], "radius": 6, "fill": "#ffffffc0"},
        # The ribbon over the top edge.
        {"d": "M-230 -250 H230 L250 -215 L230 -180 H-230 L-250 -215 Z", "fill": grad(0, -250, 0, -180, "#ff9b8f", "#d8433a"),
         "stroke": OUT, "width": 4},
        {"d": "M-250 -215 L-285 -240 L-270 -210 L-285 -180 L-238 -188 Z", "fill": "#b8372f", "stroke": OUT, "width": 3},
        {"d": "M250 -215 L285 -240 L270 -210 L285 -180 L238 -188 Z", "fill": "#b8372f", "stroke": OUT, "width": 3},
    ])
    sy["mg_end_title"] = text(46, 460, 60, value="Well played!", outline_width=6)
    sy["mg_end_row"] = shape([
        {"rect": [-190, -36, 380, 72], "radius": 36, "fill": "#f3e4c8", "stroke": OUT, "width": 3},
    ])
    sy["mg_end_number"] = text(48, 220, 60, colour="text_dark", align="left", outline=None)
    sy["mg_end_coin"] = shape(icon_coin(28))
    sy["mg_end_star"] = shape(icon_star(30))
    sy["mg_pill_green"] = shape(pill(200, 72, "button_light", "button_dark"))
    sy["mg_pill_orange"] = shape(pill(200, 72, "#ffd08a", "#e98427"))
    sy["mg_pill_blue"] = shape(pill(200, 72, "sky_blue", "blue"))
    sy["mg_label"] = text(30, 130, 40, outline_width=4)
    sy["mg_icon_replay"] = shape(icon_replay())
    sy["mg_icon_back"] = shape(icon_back())
    sy["mg_icon_trophy"] = shape(icon_trophy(1.2))
    sy["mg_replay_button"] = clip([inst("mg_pill_green"), inst("mg_icon_replay", x=-58, scale=0.8),
                                   inst("mg_label", x=-34, y=-20, text="Again")])
    sy["mg_exit_button"] = clip([inst("mg_pill_orange"), inst("mg_icon_back", x=-58, scale=0.9),
                                 inst("mg_label", x=-34, y=-20, text="Done")])
    sy["mg_double_button"] = clip([inst("mg_pill_blue"), inst("mg_end_coin", x=-58, scale=0.7),
                                   inst("mg_label", x=-34, y=-20, text="x2")])
    sy["mg_leaders_button"] = clip([inst("mg_pill_blue"), inst("mg_icon_trophy", x=-58),
                                    inst("mg_label", x=-34, y=-20, text="Best")])
    sy["mg_end_panel"] = clip([
        inst("mg_end_board"),
        inst("mg_end_title", x=-230, y=-246),
        inst("mg_end_row", x=0, y=-82),
        inst("mg_end_coin", x=-140, y=-82),
        inst("mg_end_number", "coinsTxt", x=-90, y=-112),
        inst("mg_end_row", x=0, y=18),
        inst("mg_end_star", x=-140, y=18),
        inst("mg_end_number", "scoreTxt", x=-90, y=-12),
        inst("mg_replay_button", "replayButton", x=-125, y=130),
        inst("mg_exit_button", "exitButton", x=125, y=130),
        # Not offered: a tap on them would do nothing, so they stay hidden.
        inst("mg_double_button", "doubleButton", x=-125, y=250, visible=False),
        inst("mg_leaders_button", "leadersButton", x=125, y=250, visible=False),
    ])
    sy["mg_end_screen"] = clip([
        inst("mg_dim"),
        inst("mg_end_panel", "endGameMc"),
    ])
    sy["mg_close_button"] = clip([
        inst("mg_close_base"), inst("mg_close_x"),
    ])
    sy["mg_close_base"] = shape(round_button("#ff9b8f", "#d8433a", 38))
    sy["mg_close_x"] = shape([
        {"d": "M-12 -12 L12 12 M12 -12 L-12 12", "stroke": OUT, "width": 12},
        {"d": "M-12 -12 L12 12 M12 -12 L-12 12", "stroke": "white", "width": 6},
    ])
    return sy


# ------------------------------------------------------------------ the menu

def pic_drums():
    return [
        {"ellipse": [0, 60, 95, 16], "fill": "shadow", "stroke": "none"},
        # A big drum with a rope pattern.
        {"rect": [-70, -10, 140, 70], "fill": grad(-70, 0, 70, 0, "#ff9b8f", "red", "#b8372f"), "stroke": OUT, "width": 4},
        {"ellipse": [0, 60, 70, 14], "fill": "#b8372f", "stroke": OUT, "width": 4},
        {"d": "M-70 -6 L-46 54 L-22 -6 L2 54 L26 -6 L50 54 L70 -6", "stroke": "cream", "width": 4},
        {"rect": [-74, -16, 148, 14], "radius": 7, "fill": "mg_gold", "stroke": OUT, "width": 3},
        {"rect": [-74, 48, 148, 14], "radius": 7, "fill": "mg_gold", "stroke": OUT, "width": 3},
        {"ellipse": [0, -12, 70, 16], "fill": grad(0, -28, 0, 4, "white", "cream"), "stroke": OUT, "width": 4},
        # Sticks and notes.
        {"d": "M-30 -70 L-8 -18", "stroke": OUT, "width": 9}, {"d": "M-30 -70 L-8 -18", "stroke": "wood_light", "width": 5},
        {"circle": [-32, -74, 8], "fill": "wood", "stroke": OUT, "width": 3},
        {"d": "M44 -80 L14 -20", "stroke": OUT, "width": 9}, {"d": "M44 -80 L14 -20", "stroke": "wood_light", "width": 5},
        {"circle": [46, -84, 8], "fill": "wood", "stroke": OUT, "width": 3},
        {"d": "M-78 -60 V-96 L-58 -102 V-66", "stroke": OUT, "width": 4},
        {"ellipse": [-84, -60, 8, 6], "fill": "purple", "stroke": OUT, "width": 3},
        {"ellipse": [-64, -66, 8, 6], "fill": "purple", "stroke": OUT, "width": 3},
        {"d": "M82 -40 V-72", "stroke": OUT, "width": 4},
        {"ellipse": [76, -40, 8, 6], "fill": "blue", "stroke": OUT, "width": 3},
    ]


def pic_fly():
    return [
        {"ellipse": [-60, 60, 50, 18], "fill": "white", "stroke": OUT, "width": 3},
        {"ellipse": [-30, 52, 36, 20], "fill": "white", "stroke": OUT, "width": 3},
        {"ellipse": [70, -70, 40, 14], "fill": "white", "stroke": OUT, "width": 3},
        # A little bird with a big wing.
        {"ellipse": [0, 0, 46, 38], "fill": radial(-14, -14, 4, 50, "#fff2a6", "orange"), "stroke": OUT, "width": 4},
        {"d": "M-10 4 C-40 -40 -70 -10 -56 14 C-44 30 -20 22 -10 4 Z", "fill": "yellow", "stroke": OUT, "width": 3.5},
        {"circle": [18, -12, 11], "fill": "white", "stroke": OUT, "width": 3},
        {"circle": [21, -12, 5], "fill": OUT},
        {"circle": [23, -14, 1.8], "fill": "white"},
        {"polygon": [[40, -4], [62, 4], [40, 12]], "fill": "orange", "stroke": OUT, "width": 3},
        {"ellipse": [16, 14, 8, 5], "fill": "pink", "stroke": "none"},
        {"d": "M-44 -10 C-54 -20 -62 -14 -68 -22", "stroke": OUT, "width": 3},
        # Motion lines.
        {"d": "M-80 -40 H-104 M-84 -24 H-112", "stroke": "white", "width": 5},
    ]


def pic_frog():
    return [
        {"ellipse": [0, 62, 92, 22], "fill": radial(0, 62, 4, 92, "grass_light", "green"), "stroke": OUT, "width": 4},
        {"d": "M0 62 L70 48", "stroke": "grass_dark", "width": 3},
        {"ellipse": [0, 16, 62, 44], "fill": radial(-18, 0, 6, 66, "grass_light", "grass_dark"), "stroke": OUT, "width": 4},
        {"ellipse": [0, 28, 36, 24], "fill": "#e4f6c0", "stroke": "none"},
        {"circle": [-30, -28, 20], "fill": "grass", "stroke": OUT, "width": 4},
        {"circle": [30, -28, 20], "fill": "grass", "stroke": OUT, "width": 4},
        {"circle": [-30, -28, 11], "fill": "white", "stroke": OUT, "width": 2.5},
        {"circle": [30, -28, 11], "fill": "white", "stroke": OUT, "width": 2.5},
        {"circle": [-28, -27, 5.5], "fill": OUT}, {"circle": [32, -27, 5.5], "fill": OUT},
        {"circle": [-26, -29, 2], "fill": "white"}, {"circle": [34, -29, 2], "fill": "white"},
        {"d": "M-22 8 Q0 26 22 8", "stroke": OUT, "width": 4},
        {"ellipse": [-40, 6, 8, 5], "fill": "pink", "stroke": "none"},
        {"ellipse": [40, 6, 8, 5], "fill": "pink", "stroke": "none"},
        {"d": "M-58 48 Q-72 40 -84 50 M58 48 Q72 40 84 50", "stroke": OUT, "width": 4},
        {"circle": [76, -66, 8], "fill": "pink", "stroke": OUT, "width": 3},
        {"circle": [64, -74, 8], "fill": "pink_light", "stroke": OUT, "width": 3},
    ]


def pic_mole():
    return [
        {"ellipse": [0, 56, 96, 26], "fill": "#6b4a3a", "stroke": OUT, "width": 4},
        {"ellipse": [0, 52, 80, 18], "fill": "#3f2a20", "stroke": "none"},
        {"d": "M-46 56 V-6 C-46 -52 46 -52 46 -6 V56 Z", "fill": radial(-10, -20, 6, 70, "#b08a74", "#7a5646"),
         "stroke": OUT, "width": 4},
        {"ellipse": [0, 14, 26, 18], "fill": "#e8c8b0", "stroke": "none"},
        {"circle": [-16, -14, 7], "fill": OUT}, {"circle": [16, -14, 7], "fill": OUT},
        {"circle": [-14, -16, 2.5], "fill": "white"}, {"circle": [18, -16, 2.5], "fill": "white"},
        {"ellipse": [0, 2, 11, 8], "fill": "rose", "stroke": OUT, "width": 3},
        {"d": "M-8 16 Q0 24 8 16", "stroke": OUT, "width": 3},
        {"ellipse": [-46, 44, 14, 9], "fill": "#e8c8b0", "stroke": OUT, "width": 3},
        {"ellipse": [46, 44, 14, 9], "fill": "#e8c8b0", "stroke": OUT, "width": 3},
        # The soft hammer.
        {"d": "M52 -34 L94 -88", "stroke": OUT, "width": 11}, {"d": "M52 -34 L94 -88", "stroke": "wood_light", "width": 6},
        {"rect": [62, -116, 64, 40], "radius": 14, "fill": grad(0, -116, 0, -76, "#ffd08a", "orange"),
         "stroke": OUT, "width": 4},
        {"d": "M-70 -50 L-58 -40 M-82 -30 L-66 -26", "stroke": "mg_gold", "width": 4},
    ]


def pic_cups():
    paths = [{"ellipse": [0, 64, 108, 16], "fill": "shadow", "stroke": "none"}]
    for cx, col in ((-62, "blue"), (62, "purple")):
        paths += cup_paths(cx, -6, 0.62, col)
    paths += icon_coin_at(0, 48, 18)
    paths += cup_paths(0, -60, 0.62, "red")
    paths += [{"d": "M-22 -92 L-30 -104 M0 -98 V-112 M22 -92 L30 -104", "stroke": "mg_gold", "width": 4}]
    return paths


def pic_balloons():
    paths = []
    for cx, cy, col, light in ((-46, -24, "red", "#ff9b8f"), (44, -40, "blue", "sky_blue"), (4, -70, "yellow", "sun_glow")):
        paths += [
            {"d": f"M{cx} {cy + 46} C{cx - 8} {cy + 76} {cx + 14} {cy + 92} {cx + 2 - cx * 0.3} 92",
             "stroke": OUT, "width": 2.5},
            {"ellipse": [cx, cy, 38, 46], "fill": radial(cx - 12, cy - 16, 4, 50, light, col), "stroke": OUT, "width": 4},
            {"polygon": [[cx - 7, cy + 52], [cx + 7, cy + 52], [cx, cy + 44]], "fill": col, "stroke": OUT, "width": 3},
            {"ellipse": [cx - 14, cy - 20, 8, 13], "fill": "#ffffffa0", "stroke": "none"},
        ]
    paths += [{"d": "M62 40 L78 28 M66 58 L88 58 M58 72 L72 86", "stroke": "mg_gold", "width": 4}]
    return paths


def pic_fruit():
    return [
        # A watermelon slice, an apple and the slash across them.
        {"d": "M-96 10 C-96 95 32 95 32 10 Z", "fill": "grass_dark", "stroke": OUT, "width": 4},
        {"d": "M-88 10 C-88 85 24 85 24 10 Z", "fill": "#fff6e1", "stroke": "none"},
        {"d": "M-82 10 C-82 77 18 77 18 10 Z", "fill": "#ff6f7d", "stroke": "none"},
        {"ellipse": [-54, 28, 3, 5], "fill": OUT}, {"ellipse": [-32, 38, 3, 5], "fill": OUT},
        {"ellipse": [-10, 28, 3, 5], "fill": OUT},
        {"circle": [52, -40, 40], "fill": radial(40, -54, 4, 46, "#ff9b8f", "red"), "stroke": OUT, "width": 4},
        {"d": "M52 -78 Q56 -92 64 -98", "stroke": OUT, "width": 5},
        {"d": "M58 -86 C70 -100 88 -96 90 -86 C78 -78 66 -80 58 -86 Z", "fill": "grass", "stroke": OUT, "width": 3},
        {"ellipse": [38, -54, 8, 12], "fill": "#ffffffa0", "stroke": "none"},
        {"d": "M-100 -80 C-30 -40 30 20 100 60", "stroke": "white", "width": 10},
        {"d": "M-100 -80 C-30 -40 30 20 100 60", "stroke": "sky_blue", "width": 3},
    ]


PICTURES = {1: pic_drums, 2: pic_fly, 3: pic_frog, 4: pic_mole, 5: pic_cups, 6: pic_balloons, 7: pic_fruit}


def menu_symbols():
    sy = {}
    for n, title, (top, bottom) in GAMES:
        sy[f"mg_card_{n}"] = shape([
            {"rect": [6, 10, CARD_W, CARD_H], "radius": 36, "fill": "shadow"},
            {"rect": [0, 0, CARD_W, CARD_H], "radius": 36, "fill": "white", "stroke": OUT, "width": 5},
            {"rect": [12, 12, CARD_W - 24, CARD_H - 24], "radius": 26, "fill": grad(0, 12, 0, CARD_H - 12, top, bottom),
             "stroke": OUT, "width": 2.5},
            {"circle": [CARD_W / 2, 190, 118], "fill": "#ffffff50", "stroke": "none"},
            {"rect": [30, 22, 120, 12], "radius": 6, "fill": "#ffffff80", "stroke": "none"},
            # The name plate.
            {"rect": [26, CARD_H - 112, CARD_W - 52, 76], "radius": 22, "fill": "#fffaf0", "stroke": OUT, "width": 3.5},
        ])
        sy[f"mg_pic_{n}"] = shape(PICTURES[n]())
        sy[f"mg_name_{n}"] = text(30, CARD_W - 60, 70, colour="text_dark", outline=None, value=title)
        sy[f"mg_game_{n}"] = clip([
            inst(f"mg_card_{n}"),
            inst(f"mg_pic_{n}", x=CARD_W / 2, y=190),
            inst(f"mg_name_{n}", x=30, y=CARD_H - 104),
        ])
    sy["mg_badge_back"] = shape([
        {"rect": [-62, -26, 128, 58], "radius": 29, "fill": "shadow"},
        {"rect": [-66, -30, 132, 60], "radius": 30, "fill": grad(0, -30, 0, 30, "mg_gold_light", "mg_gold"),
         "stroke": OUT, "width": 4},
        {"rect": [-46, -24, 70, 8], "radius": 4, "fill": "#ffffff90", "stroke": "none"},
    ] + [dict(p, **{}) for p in translate_paths(icon_trophy(0.8), -40, 0)])
    sy["mg_badge_text"] = text(30, 84, 40, colour="white", align="centre", outline=OUT, outline_width=4)
    sy["mg_badge"] = clip([inst("mg_badge_back"), inst("mg_badge_text", "text", x=-22, y=-20)])
    # The whole strip takes presses, between the cards too.
    sy["mg_strip_hit"] = shape([{"rect": [-20, -10, STRIP_W + 40, CARD_H + 30]}])
    strip = [inst("mg_strip_hit")]
    for n, _, _ in GAMES:
        strip.append(inst(f"mg_game_{n}", f"game_{n}", x=(n - 1) * CARD_PITCH))
    for n, _, _ in GAMES:
        strip.append(inst("mg_badge", f"hs_{n}", x=(n - 1) * CARD_PITCH + CARD_W - 40, y=6))
    sy["mg_strip"] = clip(strip)
    sy["mg_home_base"] = shape(round_button("#ffd08a", "#e98427"))
    sy["mg_home_icon"] = shape([
        {"rect": [-18, -4, 36, 28], "fill": "cream", "radius": 3},
        {"polygon": [[-28, -2], [0, -26], [28, -2]], "fill": "red"},
        {"rect": [-6, 6, 12, 18], "radius": [6, 6, 0, 0], "fill": "wood"},
        {"rect": [8, -2, 8, 8], "fill": "sky_blue", "width": 2},
    ], stroke=OUT, width=3)
    sy["mg_home"] = clip([inst("mg_home_base"), inst("mg_home_icon")])
    sy["mg_menu_title"] = text(64, 700, 84, value="Minigames", outline_width=8)
    sy["mg_menu_back"] = shape(menu_background())
    sy["MinigameMenuScreen"] = {
        "linkage": "MinigameMenu", "autoplay": False,
        "children": [
            inst("mg_menu_back"),
            inst("mg_menu_title", x=290, y=40),
            inst("mg_strip", "buttons_mc", x=STRIP_AT[0], y=STRIP_AT[1]),
            inst("mg_home", "home", x=90, y=86),
        ],
    }
    return sy


def translate_paths(paths, dx, dy):
    out = []
    for p in paths:
        q = dict(p)
        if "rect" in q:
            x, y, w, h = q["rect"]
            q["rect"] = [x + dx, y + dy, w, h]
        elif "ellipse" in q:
            x, y, rx, ry = q["ellipse"]
            q["ellipse"] = [x + dx, y + dy, rx, ry]
        elif "circle" in q:
            x, y, r = q["circle"]
            q["circle"] = [x + dx, y + dy, r]
        elif "d" in q:
            q["d"] = shift_path(q["d"], dx, dy)
        out.append(q)
    return out


def shift_path(d, dx, dy):
    """Moves an absolute SVG path made of M L H V C Q Z commands."""
    toks = d.replace(",", " ").split()
    out, cmd, i, k = [], None, 0, 0
    while i < len(toks):
        t = toks[i]
        if t[0].isalpha():
            cmd = t[0]
            out.append(cmd)
            rest = t[1:]
            k = 0
            i += 1
            if not rest:
                continue
            t = rest
        else:
            i += 1
        v = float(t)
        if cmd == "H":
            v += dx
        elif cmd == "V":
            v += dy
        elif cmd in "MLCQT":
            v += dx if k % 2 == 0 else dy
        k += 1
        out.append(f"{round(v, 2):g}")
    return " ".join(out)


def menu_background():
    paths = [
        {"rect": [-73, 0, 1426, 800], "fill": grad(0, 0, 0, 560, "sky_top", "sky", "sky_bottom")},
        {"circle": [1160, 150, 70], "fill": radial(1160, 150, 10, 90, "sun_glow", "sun"), "stroke": "none"},
        {"ellipse": [200, 150, 90, 30], "fill": "#ffffffd0", "stroke": "none"},
        {"ellipse": [260, 130, 60, 30], "fill": "#ffffffd0", "stroke": "none"},
        {"ellipse": [900, 110, 80, 24], "fill": "#ffffffc0", "stroke": "none"},
        # Hills and the meadow.
        {"d": "M-73 560 C150 470 360 500 560 540 C760 580 980 470 1353 520 V800 H-73 Z", "fill": "hill", "stroke": "none"},
        {"d": "M-73 620 C220 570 520 600 760 620 C1000 640 1180 590 1353 610 V800 H-73 Z",
         "fill": grad(0, 590, 0, 800, "grass_light", "grass"), "stroke": OUT, "width": 3},
    ]
    # A striped fair tent on either side.
    for cx, col in ((-10, "mg_tent"), (1290, "lilac")):
        paths += [
            {"d": f"M{cx - 110} 640 L{cx - 90} 520 L{cx} 440 L{cx + 90} 520 L{cx + 110} 640 Z", "fill": "cream",
             "stroke": OUT, "width": 3},
            {"d": f"M{cx - 90} 520 L{cx} 440 L{cx + 90} 520 Q{cx + 45} 540 {cx} 520 Q{cx - 45} 540 {cx - 90} 520 Z",
             "fill": col, "stroke": OUT, "width": 3},
            {"d": f"M{cx} 440 V410", "stroke": OUT, "width": 3},
            {"polygon": [[cx, 410], [cx + 26, 418], [cx, 426]], "fill": "red", "stroke": OUT, "width": 2.5},
        ]
    # Bunting along the top.
    flags = []
    cols = ["red", "yellow", "blue", "green", "pink", "orange", "purple"]
    for i in range(15):
        x = -60 + i * 96
        y = 24 + 10 * math.sin(i * 0.9)
        flags.append({"polygon": [[x, y], [x + 56, y + 4], [x + 26, y + 46]], "fill": cols[i % len(cols)],
                      "stroke": OUT, "width": 2.5})
    paths.append({"d": "M-73 22 Q640 44 1353 22", "stroke": OUT, "width": 3})
    paths += flags
    for x, y in ((140, 700), (420, 740), (980, 720), (1180, 690), (700, 770)):
        paths += [{"circle": [x + dx, y + dy, 7], "fill": c, "stroke": OUT, "width": 2}
                  for dx, dy, c in ((0, 0, "white"), (14, 6, "pink"), (-12, 8, "yellow"))]
    return paths


# ------------------------------------------------------------------ find the coin

def icon_coin_at(cx, cy, r):
    return translate_paths(icon_coin(r), cx, cy)


def cup_paths(cx, cy, s, colour):
    """An upturned cup with its top middle at (cx, cy), `s` its scale."""
    def X(v):
        return round(cx + v * s, 1)

    def Y(v):
        return round(cy + v * s, 1)
    light = {"red": "#ff9b8f", "blue": "sky_blue", "purple": "lilac", "green": "grass_light"}.get(colour, "cream")
    return [
        {"d": f"M{X(-44)} {Y(-8)} C{X(-44)} {Y(-30)} {X(44)} {Y(-30)} {X(44)} {Y(-8)} L{X(72)} {Y(104)} "
              f"C{X(40)} {Y(122)} {X(-40)} {Y(122)} {X(-72)} {Y(104)} Z",
         "fill": grad(X(-72), 0, X(72), 0, light, colour, colour), "stroke": OUT, "width": 4},
        {"d": f"M{X(-66)} {Y(80)} C{X(-30)} {Y(94)} {X(30)} {Y(94)} {X(66)} {Y(80)} L{X(72)} {Y(104)} "
              f"C{X(40)} {Y(122)} {X(-40)} {Y(122)} {X(-72)} {Y(104)} Z",
         "fill": "mg_gold_light", "stroke": OUT, "width": 3},
        {"ellipse": [X(0), Y(-14), 44 * s, 12 * s], "fill": light, "stroke": OUT, "width": 3},
        {"polygon": P(star_poly(X(4), Y(44), 18 * s, 8 * s)), "fill": "white", "stroke": OUT, "width": 2.5},
        {"d": f"M{X(-30)} {Y(6)} L{X(-50)} {Y(76)}", "stroke": "#ffffff90", "width": 9 * s},
    ]


def find_coin_symbols():
    sy = {}
    sy["fc_back"] = shape(find_coin_background())
    sy["fc_cup"] = shape(cup_paths(0, 0, 1, "blue"))
    sy["fc_shadow"] = shape([{"ellipse": [0, 0, 84, 16], "fill": "#4a2f2758", "stroke": "none"}])
    sy["fc_coin"] = shape(icon_coin(30) + [
        {"d": "M-40 -24 L-52 -34 M40 -24 L52 -34 M0 -40 V-54", "stroke": "mg_gold_light", "width": 5}])
    # A tap zone: the cup's box, drawn with nothing.
    sy["fc_zone"] = shape([{"rect": [-80, -40, 160, 170]}])
    row = []
    for k in range(1, CUPS + 1):
        row.append(inst("fc_shadow", f"s_{k}", x=CUP_X0 + CUP_DX * (k - 1), y=ROW_Y + 110))
    row.append(inst("fc_coin", "keyMc", x=CUP_X0 + CUP_DX, y=ROW_Y + 55))
    for k in range(1, CUPS + 1):
        row.append(inst("fc_cup", f"obj_{k}", x=CUP_X0 + CUP_DX * (k - 1), y=ROW_Y))
    for k in range(1, CUPS + 1):
        row.append(inst("fc_zone", f"zone_{k}", x=CUP_X0 + CUP_DX * (k - 1), y=ROW_Y))
    sy["fc_row"] = clip(row)
    sy["fc_level_sign"] = shape([
        {"rect": [-96, -34, 200, 74], "radius": 24, "fill": "shadow"},
        {"rect": [-100, -38, 200, 74], "radius": 24, "fill": grad(0, -38, 0, 36, "wood_light", "wood"),
         "stroke": OUT, "width": 4},
        {"circle": [-80, -18, 4], "fill": "wood_dark", "stroke": "none"},
        {"circle": [80, -18, 4], "fill": "wood_dark", "stroke": "none"},
    ])
    sy["fc_level_word"] = text(30, 100, 40, value="Level", outline_width=4)
    sy["fc_level_number"] = text(40, 70, 50, colour="yellow", outline_width=5, value="1")
    sy["fc_win_board"] = shape([
        {"rect": [-232, -142, 472, 300], "radius": 40, "fill": "shadow"},
        {"rect": [-240, -150, 480, 300], "radius": 40, "fill": grad(0, -150, 0, 150, "#fffaf0", "cream"),
         "stroke": OUT, "width": 5},
        {"rect": [-220, -136, 160, 12], "radius": 6, "fill": "#ffffffd0", "stroke": "none"},
    ] + [dict(p) for p in translate_paths(icon_star(26), -170, -80)]
      + [dict(p) for p in translate_paths(icon_star(26), 170, -80)]
      + icon_coin_at(0, -10, 40))
    sy["fc_win_title"] = text(46, 440, 60, value="You found it!", outline_width=6)
    sy["fc_next_label"] = text(32, 150, 44, outline_width=4, value="Next")
    sy["fc_done"] = clip([inst("mg_pill_green"), inst("fc_next_label", x=-75, y=-22)])
    sy["fc_win_panel"] = clip([
        inst("fc_win_board"),
        inst("fc_win_title", x=-220, y=-138),
        inst("fc_done", "done", x=0, y=92),
    ])
    sy["FindTheCoinScreen"] = {
        "linkage": "AlbaNeagraEngine", "autoplay": False,
        "children": [
            inst("fc_back"),
            inst("fc_level_sign", x=640, y=150),
            inst("fc_level_word", x=540, y=130),
            inst("fc_level_number", "level_txt", x=654, y=124),
            inst("fc_row", "holder_mc", x=120),
            inst("fc_win_panel", "wpMc", x=640, y=330),
            inst("mg_close_button", "close_button", x=1226, y=60),
            inst("mg_hud", "hudMc"),
            inst("mg_end_screen", "endScreenMc", x=640, y=400),
        ],
    }
    return sy


def find_coin_background():
    paths = [
        # A fair tent's inside: warm striped canvas.
        {"rect": [-73, 0, 1426, 800], "fill": grad(0, 0, 0, 560, "#fff1d6", "#ffe0b8")},
    ]
    for i in range(12):
        x = -73 + i * 130
        paths.append({"rect": [x, 0, 65, 520], "fill": "#f7a6c340", "stroke": "none"})
    paths += [
        {"d": "M-73 0 H1353 V60 Q1290 110 1226 60 Q1162 110 1098 60 Q1034 110 970 60 Q906 110 842 60 "
              "Q778 110 714 60 Q650 110 586 60 Q522 110 458 60 Q394 110 330 60 Q266 110 202 60 Q138 110 74 60 "
              "Q10 110 -54 60 L-73 60 Z", "fill": "rose", "stroke": OUT, "width": 3},
        # Lanterns.
        {"circle": [150, 210, 26], "fill": radial(150, 210, 4, 30, "sun_glow", "orange"), "stroke": OUT, "width": 3},
        {"circle": [1130, 210, 26], "fill": radial(1130, 210, 4, 30, "sun_glow", "orange"), "stroke": OUT, "width": 3},
        {"d": "M150 184 V110 M1130 184 V110", "stroke": OUT, "width": 3},
        # The table and its cloth.
        {"rect": [-73, 520, 1426, 280], "fill": grad(0, 520, 0, 800, "wood_light", "wood_dark")},
        {"d": "M-73 560 H1353", "stroke": "wood_dark", "width": 3},
        {"d": "M60 470 H1220 L1280 640 H0 Z", "fill": grad(0, 470, 0, 640, "mg_cloth_light", "mg_cloth"),
         "stroke": OUT, "width": 4},
        {"d": "M0 640 H1280 L1270 690 Q1200 716 1130 690 Q1060 716 990 690 Q920 716 850 690 Q780 716 710 690 "
              "Q640 716 570 690 Q500 716 430 690 Q360 716 290 690 Q220 716 150 690 Q80 716 10 690 Z",
         "fill": "mg_cloth", "stroke": OUT, "width": 4},
        {"d": "M90 500 H1190", "stroke": "#ffffff50", "width": 6},
    ]
    for i in range(9):
        x = 120 + i * 130
        paths.append({"circle": [x, 666, 9], "fill": "mg_gold_light", "stroke": OUT, "width": 2})
    return paths


def main():
    args = cli.parse_args(__doc__)
    out = cli.out_dir(args.out, "art-gen")
    symbols = {}
    symbols.update(hud_symbols())
    symbols.update(end_symbols())
    symbols.update(menu_symbols())
    symbols.update(find_coin_symbols())
    art = {"_about": "Generated by tools/gen_minigame_art.py; do not edit.",
           "palette": PALETTE, "symbols": dict(sorted(symbols.items()))}
    jsonout.write_json(out / "minigames.json", art, indent=1)


if __name__ == "__main__":
    main()
