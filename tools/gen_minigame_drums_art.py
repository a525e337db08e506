#!/usr/bin/env python3
"""Generates the drum lessons' screen into art-gen/minigame_drums.json.

- "DrumLessonsScreen" (linkage "SoundEngine"): a cosy music room with five
  drums "d_1".."d_5" (a big kick drum, a snare, two toms and a cymbal), each a
  clip with the frames "Normal" (1), "sound_ok" (2 to 10, a bounce with a glow
  and notes, back to "Normal" on frame 11) and "Sound_wrong" (12); under each
  drum its key ("key_1".."key_5": Z S X D C) on a keycap; the signs
  "listen_mc" and "repeat_mc"; the lesson plate with "lesson_txt"; the
  progress bar "level_mc" (frames 1 to 100, empty to full) with the lesson
  badge "level_txt" and the counter "txt"; the tutorial "tutorial_mc" (four
  frames of a speech bubble, the last held; it takes no input);
  "close_button", "hudMc" and "endScreenMc" from the shared minigame art.

A drum's origin is the middle of its feet on the floor, so its bounce
squashes it on the spot. Drum k stands at x = 190 + 225 (k - 1), y 640.

Run as: python3 tools/gen_minigame_drums_art.py --src assets --out build/<preset>/assets
Standard library only; the output is the same on every run.
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from toollib import cli, jsonout  # noqa: E402
from toollib.geom import star_poly  # noqa: E402
from gen_minigame_art import OUT, P, clip, grad, inst, radial, shape, text  # noqa: E402

PALETTE = {
    "dr_wall_top": "#ffe7c4",
    "dr_wall": "#ffd9a6",
    "dr_stripe": "#fff3dc80",
    "dr_rug": "#e66a93",
    "dr_rug_light": "#f7a6c3",
    "dr_gold": "#e2b23c",
    "dr_gold_light": "#ffe27a",
    "dr_chrome": "#d9e4ee",
    "dr_chrome_dark": "#8fa3b6",
    "dr_wrong_head": "#ffb3a8",
    "dr_glow": "#ffe27a",
}

DRUM_X0, DRUM_DX, DRUM_Y = 190, 225, 640
KEYS = ["Z", "S", "X", "D", "C"]
BAR_W, BAR_H = 520, 34
BAR_AT = (640, 290)
TUTORIAL_FRAMES = [
    "Tap the drums in the same order you heard!",
    "Yes! Keep going!",
    "Super! Now the next one!",
    "Listen well, then play it back!",
]


def note_icon(x, y, s, colour):
    """An eighth note, its head's centre at (x, y)."""
    return [
        {"d": f"M{x + 8 * s} {y} V{y - 34 * s} Q{x + 20 * s} {y - 24 * s} {x + 24 * s} {y - 12 * s}",
         "stroke": OUT, "width": 4 * s, "fill": "none"},
        {"ellipse": [x, y, 10 * s, 8 * s], "fill": colour, "stroke": OUT, "width": 3 * s},
    ]


# ------------------------------------------------------------------ the drums

def cylinder_drum(w, h, legs, light, base, dark, head, pattern=None):
    """A drum on short legs: shell from y = -legs - h to -legs, head on top."""
    yb, yt, ry = -legs, -legs - h, w * 0.16
    hw = w / 2
    paths = [{"ellipse": [0, -2, hw + 18, 12], "fill": "shadow", "stroke": "none"}]
    # Legs: a little stand under the shell.
    for lx, fx in ((-hw * 0.55, -hw * 0.8), (hw * 0.55, hw * 0.8), (0, 0)):
        if legs:
            paths += [{"d": f"M{lx} {yb} L{fx} -4", "stroke": OUT, "width": 9},
                      {"d": f"M{lx} {yb} L{fx} -4", "stroke": "dr_chrome", "width": 4}]
    shell = f"M{-hw} {yt} V{yb} Q0 {yb + 2 * ry} {hw} {yb} V{yt} Z"
    paths.append({"d": shell, "fill": grad(-hw, 0, hw, 0, light, base, dark), "stroke": OUT, "width": 4})
    if pattern == "zigzag":
        step = w / 6
        d = f"M{-hw} {yt + 10}"
        for i in range(1, 7):
            d += f" L{-hw + i * step} {yb - 8 if i % 2 else yt + 10}"
        paths.append({"d": d, "stroke": "cream", "width": 5})
    elif pattern == "stars":
        for sx in (-hw * 0.5, 0, hw * 0.5):
            paths.append({"polygon": P(star_poly(sx, (yt + yb) / 2 + 6, 13, 6)), "fill": "cream",
                          "stroke": OUT, "width": 2.5})
    elif pattern == "dots":
        for sx in (-hw * 0.6, -hw * 0.2, hw * 0.2, hw * 0.6):
            paths.append({"circle": [sx, (yt + yb) / 2 + 8, 8], "fill": "cream", "stroke": OUT, "width": 2.5})
    # Tension rods and the bottom hoop.
    for rx in (-hw * 0.75, -hw * 0.25, hw * 0.25, hw * 0.75):
        paths.append({"rect": [rx - 4, yt + 4, 8, 18], "radius": 3, "fill": "dr_chrome", "stroke": OUT, "width": 2.5})
    paths.append({"d": f"M{-hw} {yb - 10} Q0 {yb + 2 * ry - 10} {hw} {yb - 10} V{yb} Q0 {yb + 2 * ry} {-hw} {yb} Z",
                  "fill": "dr_chrome", "stroke": OUT, "width": 3})
    # The head, its hoop and a shine.
    paths += [
        {"ellipse": [0, yt, hw + 4, ry + 4], "fill": "dr_chrome", "stroke": OUT, "width": 4},
        {"ellipse": [0, yt, hw - 4, ry - 3], "fill": radial(-hw * 0.3, yt - ry * 0.3, 2, hw, "white", head),
         "stroke": OUT, "width": 2.5},
        {"ellipse": [-hw * 0.35, yt - ry * 0.25, hw * 0.22, ry * 0.28], "fill": "#ffffffb0", "stroke": "none"},
        {"d": f"M{-hw + 10} {yt + 26} V{yb - 16}", "stroke": "#ffffff70", "width": 8},
    ]
    return paths


def kick_drum(face):
    """The big drum, seen from the front, on two feet."""
    r, cy = 96, -106
    paths = [{"ellipse": [0, -2, 118, 14], "fill": "shadow", "stroke": "none"}]
    for fx in (-70, 70):
        paths += [{"d": f"M{fx * 0.8} {cy + 60} L{fx} -4", "stroke": OUT, "width": 10},
                  {"d": f"M{fx * 0.8} {cy + 60} L{fx} -4", "stroke": "dr_chrome", "width": 5}]
    paths += [
        {"circle": [0, cy, r + 12], "fill": grad(-r, cy, r, cy, "#ff9b8f", "red", "#b8372f"), "stroke": OUT, "width": 5},
        {"circle": [0, cy, r], "fill": "dr_chrome", "stroke": OUT, "width": 3},
        {"circle": [0, cy, r - 10], "fill": radial(-30, cy - 36, 6, r, "white", face), "stroke": OUT, "width": 3},
        {"circle": [0, cy, 46], "fill": "#ffd84d60", "stroke": "none"},
        {"polygon": P(star_poly(0, cy + 2, 38, 17)), "fill": "yellow", "stroke": OUT, "width": 3.5},
        {"ellipse": [-40, cy - 50, 20, 10], "fill": "#ffffffb0", "stroke": "none"},
    ]
    for i in range(8):
        a = i * math.pi / 4 + math.pi / 8
        x, y = (r + 6) * math.cos(a), cy + (r + 6) * math.sin(a)
        paths.append({"circle": [round(x, 1), round(y, 1), 6], "fill": "dr_chrome", "stroke": OUT, "width": 2.5})
    return paths


def cymbal(light, base):
    """A cymbal on its stand."""
    top = -212
    paths = [{"ellipse": [0, -2, 70, 10], "fill": "shadow", "stroke": "none"}]
    for fx in (-52, 52, 0):
        paths += [{"d": f"M0 -60 L{fx} -4", "stroke": OUT, "width": 9},
                  {"d": f"M0 -60 L{fx} -4", "stroke": "dr_chrome", "width": 4}]
    paths += [
        {"d": f"M0 -50 V{top + 8}", "stroke": OUT, "width": 11},
        {"d": f"M0 -50 V{top + 8}", "stroke": "dr_chrome", "width": 6},
        {"rect": [-9, -112, 18, 14], "radius": 4, "fill": "dr_chrome_dark", "stroke": OUT, "width": 2.5},
        {"ellipse": [0, top, 96, 24], "fill": grad(-96, top, 96, top, light, base, "#b8862a"), "stroke": OUT, "width": 4},
        {"ellipse": [0, top - 1, 66, 15], "fill": "none", "stroke": "#ffffff70", "width": 3},
        {"ellipse": [0, top - 1, 36, 8], "fill": "none", "stroke": "#ffffff70", "width": 3},
        {"ellipse": [0, top - 6, 18, 9], "fill": grad(-18, 0, 18, 0, light, base), "stroke": OUT, "width": 3},
        {"circle": [0, top - 10, 5], "fill": "dr_chrome", "stroke": OUT, "width": 2},
        {"ellipse": [-46, top - 8, 18, 5], "fill": "#ffffffc0", "stroke": "none"},
    ]
    return paths


# Drum k: how it is drawn (normal, struck right, struck wrong) and the middle
# of its head, where the glow and the notes rise from.
def drum_looks(k):
    if k == 1:
        return ([kick_drum("cream"), kick_drum("dr_glow"), kick_drum("dr_wrong_head")], (0, -106))
    if k == 5:
        return ([cymbal("dr_gold_light", "dr_gold"), cymbal("white", "dr_gold_light"),
                 cymbal("#f4b59a", "#c8694a")], (0, -212))
    w, h, legs, cols, pattern = {
        2: (150, 70, 48, ("sky_blue", "blue", "#2f6fa8"), "zigzag"),
        3: (132, 88, 40, ("#ffd08a", "orange", "#c86a1e"), "stars"),
        4: (168, 110, 30, ("grass_light", "green", "grass_dark"), "dots"),
    }[k]
    looks = [cylinder_drum(w, h, legs, *cols, head=head, pattern=pattern)
             for head in ("cream", "dr_glow", "dr_wrong_head")]
    return looks, (0, -legs - h)


def drum_symbols():
    sy = {}
    sy["dr_glow"] = shape([{"circle": [0, 0, 150], "fill": radial(0, 0, 20, 150, "#ffe27af0", "#ffe27a00"),
                            "stroke": "none"}])
    sy["dr_notes"] = shape(note_icon(-50, 0, 1, "purple") + note_icon(40, -18, 0.85, "rose")
                           + note_icon(-4, -46, 0.7, "blue"))
    sy["dr_oops"] = shape([
        {"circle": [0, 0, 30], "fill": radial(-8, -10, 2, 32, "#ff9b8f", "red"), "stroke": OUT, "width": 4},
        {"d": "M-11 -11 L11 11 M11 -11 L-11 11", "stroke": OUT, "width": 10},
        {"d": "M-11 -11 L11 11 M11 -11 L-11 11", "stroke": "white", "width": 5},
    ])
    for k in range(1, 6):
        (normal, right, wrong), (hx, hy) = drum_looks(k)
        sy[f"dr_drum_{k}_normal"] = shape(normal)
        sy[f"dr_drum_{k}_right"] = shape(right)
        sy[f"dr_drum_{k}_wrong"] = shape(wrong)

        def body(sym, sx=1.0, sy_=1.0):
            return [inst(sym, id="body", scaleX=sx, scaleY=sy_)]
        n, r = f"dr_drum_{k}_normal", f"dr_drum_{k}_right"
        sy[f"dr_drum_{k}"] = {
            "frames": 12, "autoplay": False,
            "labels": {"Normal": 1, "sound_ok": 2, "Sound_wrong": 12},
            "actions": {"1": "stop", "11": {"goto": "Normal"}, "12": "stop"},
            "layers": [
                {"name": "glow", "keys": [
                    {"frame": 2, "ease": "quadOut",
                     "children": [inst("dr_glow", id="glow", x=hx, y=hy, scale=0.6, alpha=1)]},
                    {"frame": 10, "duration": 1,
                     "children": [inst("dr_glow", id="glow", x=hx, y=hy, scale=1.3, alpha=0)]},
                ]},
                {"name": "body", "keys": [
                    {"frame": 1, "duration": 1, "children": body(n)},
                    {"frame": 2, "ease": "quadOut", "children": body(r, 1.1, 0.86)},
                    {"frame": 5, "ease": "sineInOut", "children": body(r, 0.96, 1.06)},
                    {"frame": 8, "duration": 3, "children": body(r)},
                    {"frame": 11, "duration": 1, "children": body(n)},
                    {"frame": 12, "duration": 1, "children": [inst(f"dr_drum_{k}_wrong", id="wrong")]},
                ]},
                {"name": "notes", "keys": [
                    {"frame": 2, "ease": "quadOut",
                     "children": [inst("dr_notes", id="notes", x=hx, y=hy - 30, scale=0.7, alpha=1)]},
                    {"frame": 10, "duration": 1,
                     "children": [inst("dr_notes", id="notes", x=hx, y=hy - 100, scale=1, alpha=0)]},
                ]},
                {"name": "oops", "keys": [
                    {"frame": 12, "duration": 1, "children": [inst("dr_oops", x=hx + 60, y=hy - 50)]},
                ]},
            ],
        }
    # The key that strikes a drum, on a keycap under it.
    sy["dr_keycap"] = shape([
        {"rect": [-30, -26, 60, 60], "radius": 12, "fill": "#b9ada0", "stroke": OUT, "width": 3.5},
        {"rect": [-30, -30, 60, 54], "radius": 12, "fill": grad(0, -30, 0, 24, "white", "cream"),
         "stroke": OUT, "width": 3.5},
        {"rect": [-22, -24, 26, 6], "radius": 3, "fill": "#ffffffd0", "stroke": "none"},
    ])
    sy["dr_key_letter"] = text(34, 60, 44, colour="text_dark", outline=None)
    return sy


# ------------------------------------------------------------------ signs, bar, tutorial

def sign(top, bottom, w=380, h=84):
    return [
        {"rect": [-w / 2 + 5, -h / 2 + 7, w, h], "radius": h / 2, "fill": "shadow"},
        {"rect": [-w / 2, -h / 2, w, h], "radius": h / 2, "fill": grad(0, -h / 2, 0, h / 2, top, bottom),
         "stroke": OUT, "width": 5},
        {"rect": [-w / 2 + 30, -h / 2 + 9, w * 0.5, 10], "radius": 5, "fill": "#ffffff60", "stroke": "none"},
    ]


def ear_icon():
    """Sound waves coming out of a little speaker: listen."""
    return [
        {"d": "M-20 -10 H-8 L6 -22 V22 L-8 10 H-20 Z", "fill": "white", "stroke": OUT, "width": 3.5},
        {"d": "M14 -10 Q22 0 14 10", "stroke": OUT, "width": 8, "fill": "none"},
        {"d": "M14 -10 Q22 0 14 10", "stroke": "white", "width": 4, "fill": "none"},
        {"d": "M22 -20 Q38 0 22 20", "stroke": OUT, "width": 8, "fill": "none"},
        {"d": "M22 -20 Q38 0 22 20", "stroke": "white", "width": 4, "fill": "none"},
    ]


def hand_icon():
    """A finger tapping down: your turn."""
    return [
        {"d": "M-6 -30 C-6 -38 6 -38 6 -30 V-4 C10 -10 20 -8 20 0 C24 -4 32 -2 32 6 V16 C32 28 22 34 10 34 "
              "H-2 C-14 34 -20 26 -22 16 L-28 2 C-32 -6 -22 -10 -16 -2 L-6 6 Z",
         "fill": "cream", "stroke": OUT, "width": 3.5},
        {"d": "M6 -4 V8 M20 0 V10", "stroke": OUT, "width": 2.5},
        {"d": "M-18 -44 L-12 -36 M0 -50 V-42 M18 -44 L12 -36", "stroke": "dr_gold_light", "width": 4},
    ]


def panel_symbols():
    sy = {}
    sy["dr_sign_listen_back"] = shape(sign("sky_blue", "blue"))
    sy["dr_sign_repeat_back"] = shape(sign("button_light", "button_dark"))
    sy["dr_icon_listen"] = shape(ear_icon())
    sy["dr_icon_hand"] = shape(hand_icon())
    sy["dr_sign_text"] = text(40, 260, 52, outline_width=6)
    sy["dr_listen_sign"] = clip([inst("dr_sign_listen_back"), inst("dr_icon_listen", x=-140),
                                 inst("dr_sign_text", x=-100, y=-27, text="Listen...")])
    sy["dr_repeat_sign"] = clip([inst("dr_sign_repeat_back"), inst("dr_icon_hand", x=-140, y=-2),
                                 inst("dr_sign_text", x=-100, y=-27, text="Your turn!")])
    # The lesson plate and its text.
    sy["dr_plate"] = shape([
        {"rect": [-126, -30, 260, 68], "radius": 22, "fill": "shadow"},
        {"rect": [-130, -34, 260, 68], "radius": 22, "fill": grad(0, -34, 0, 34, "wood_light", "wood"),
         "stroke": OUT, "width": 4},
        {"circle": [-112, -16, 4], "fill": "wood_dark", "stroke": "none"},
        {"circle": [112, -16, 4], "fill": "wood_dark", "stroke": "none"},
    ] + note_icon(-92, 12, 0.75, "yellow"))
    sy["dr_lesson_text"] = text(34, 190, 44, value="Lesson: 1", outline_width=5)
    # The progress bar: 100 frames from empty to full.
    sy["dr_bar_back"] = shape([
        {"rect": [-BAR_W / 2 + 4, -BAR_H / 2 + 6, BAR_W, BAR_H], "radius": BAR_H / 2, "fill": "shadow"},
        {"rect": [-BAR_W / 2 - 6, -BAR_H / 2 - 6, BAR_W + 12, BAR_H + 12], "radius": BAR_H / 2 + 6,
         "fill": "cream", "stroke": OUT, "width": 4},
        {"rect": [-BAR_W / 2, -BAR_H / 2, BAR_W, BAR_H], "radius": BAR_H / 2, "fill": "#e9dcc6",
         "stroke": OUT, "width": 2},
    ])
    keys = []
    for f in range(1, 101):
        w = round(BAR_H + (BAR_W - BAR_H) * (f - 1) / 99, 1)
        name = f"dr_bar_fill_{f}"
        sy[name] = shape([
            {"rect": [-BAR_W / 2, -BAR_H / 2, w, BAR_H], "radius": BAR_H / 2,
             "fill": grad(0, -BAR_H / 2, 0, BAR_H / 2, "#ffe27a", "orange"), "stroke": OUT, "width": 2},
            {"rect": [-BAR_W / 2 + 10, -BAR_H / 2 + 5, max(w - 24, 4), 7], "radius": 3.5, "fill": "#ffffff90",
             "stroke": "none"},
        ])
        keys.append({"frame": f, "duration": 1, "children": [inst(name)]})
    sy["dr_bar_star"] = shape([
        {"polygon": P(star_poly(0, 0, 30, 13)), "fill": "yellow", "stroke": OUT, "width": 3.5},
        {"ellipse": [-7, -8, 4, 6], "fill": "#ffffffc0", "stroke": "none"},
    ])
    sy["dr_bar"] = {"frames": 100, "autoplay": False, "layers": [
        {"name": "back", "children": [inst("dr_bar_back")]},
        {"name": "fill", "keys": keys},
        {"name": "star", "children": [inst("dr_bar_star", x=BAR_W / 2 + 8)]},
    ]}
    sy["dr_badge"] = shape([
        {"circle": [3, 5, 36], "fill": "shadow"},
        {"circle": [0, 0, 36], "fill": radial(-10, -12, 4, 40, "#ff9b8f", "red"), "stroke": OUT, "width": 4},
        {"circle": [0, 0, 27], "fill": "none", "stroke": "#ffffff80", "width": 3},
    ])
    sy["dr_badge_text"] = text(34, 70, 44, outline_width=5, value="1")
    sy["dr_counter_back"] = shape([
        {"rect": [-56, -26, 116, 56], "radius": 28, "fill": "shadow"},
        {"rect": [-60, -30, 120, 56], "radius": 28, "fill": grad(0, -30, 0, 26, "white", "cream"),
         "stroke": OUT, "width": 4},
    ])
    sy["dr_counter_text"] = text(32, 110, 42, colour="text_dark", outline=None, value="0/3")
    # The tutorial: a speech bubble pointing down at the drums, one frame a step.
    sy["dr_bubble"] = shape([
        {"rect": [-306, -54, 620, 108], "radius": 40, "fill": "shadow"},
        {"d": "M-40 48 L0 88 L24 48 Z", "fill": "white", "stroke": OUT, "width": 4},
        {"rect": [-310, -58, 620, 108], "radius": 40, "fill": grad(0, -58, 0, 50, "white", "cream"),
         "stroke": OUT, "width": 4},
        {"d": "M-36 46 L0 82 L20 46", "fill": "cream", "stroke": "none"},
    ])
    sy["dr_bubble_text"] = text(32, 480, 90, colour="text_dark", outline=None, value="")
    sy["dr_bubble_text"]["multiline"] = True
    tut_keys = []
    for f, words in enumerate(TUTORIAL_FRAMES, start=1):
        tut_keys.append({"frame": f, "duration": 1, "children": [
            inst("dr_bubble_text", x=-220, y=-48, text=words)]})
    sy["dr_tutorial"] = {"frames": len(TUTORIAL_FRAMES), "autoplay": False, "layers": [
        {"name": "bubble", "children": [inst("dr_bubble"), inst("dr_icon_hand", x=-260, y=-4, scale=1.1)]},
        {"name": "words", "keys": tut_keys},
    ]}
    return sy


# ------------------------------------------------------------------ the room

def room():
    paths = [
        {"rect": [-73, 0, 1426, 800], "fill": grad(0, 0, 0, 560, "dr_wall_top", "dr_wall")},
    ]
    for i in range(12):
        paths.append({"rect": [-73 + i * 130, 0, 60, 560], "fill": "dr_stripe", "stroke": "none"})
    # A window with the sky and soft curtains.
    paths += [
        {"rect": [1046, 140, 200, 190], "radius": 14, "fill": grad(0, 140, 0, 330, "sky_top", "sky_bottom"),
         "stroke": OUT, "width": 5},
        {"ellipse": [1110, 200, 34, 14], "fill": "white", "stroke": "none"},
        {"ellipse": [1186, 250, 28, 11], "fill": "white", "stroke": "none"},
        {"d": "M1146 140 V330 M1046 235 H1246", "stroke": OUT, "width": 6},
        {"d": "M1146 140 V330 M1046 235 H1246", "stroke": "white", "width": 3},
        {"d": "M1030 128 C1050 200 1040 280 1070 350 H1020 Z", "fill": "lilac", "stroke": OUT, "width": 3.5},
        {"d": "M1262 128 C1242 200 1252 280 1222 350 H1272 Z", "fill": "lilac", "stroke": OUT, "width": 3.5},
        {"rect": [1016, 118, 260, 14], "radius": 7, "fill": "wood", "stroke": OUT, "width": 3},
        # A framed picture of a note on the left.
        {"rect": [30, 250, 150, 170], "radius": 10, "fill": "wood", "stroke": OUT, "width": 4},
        {"rect": [44, 264, 122, 142], "radius": 6, "fill": grad(0, 264, 0, 406, "pink_light", "pink"),
         "stroke": OUT, "width": 2.5},
    ]
    paths += note_icon(92, 362, 2.1, "purple")
    # Floating notes on the wall.
    for x, y, s, c in ((300, 420, 0.9, "blue"), (960, 410, 0.8, "rose"), (250, 240, 0.7, "green"),
                       (1010, 470, 0.7, "orange")):
        paths += note_icon(x, y, s, c)
    # Skirting board, floor planks and the rug.
    paths += [
        {"rect": [-73, 540, 1426, 260], "fill": grad(0, 540, 0, 800, "wood_light", "wood")},
        {"rect": [-73, 530, 1426, 22], "fill": "wood_dark", "stroke": OUT, "width": 3},
    ]
    for y in (610, 690, 770):
        paths.append({"d": f"M-73 {y} H1353", "stroke": "wood_dark", "width": 2.5})
    for i, y0 in enumerate((552, 610, 690)):
        for j in range(6):
            x = -20 + j * 260 + (i % 2) * 130
            paths.append({"d": f"M{x} {y0} V{y0 + (58 if i == 0 else 80)}", "stroke": "wood_dark", "width": 2.5})
    paths += [
        {"ellipse": [640, 650, 610, 92], "fill": "dr_rug", "stroke": OUT, "width": 4},
        {"ellipse": [640, 650, 570, 74], "fill": "dr_rug_light", "stroke": "none"},
        {"ellipse": [640, 650, 530, 60], "fill": "none", "stroke": "#ffffff90", "width": 4},
    ]
    return paths


def screen_symbols():
    sy = {}
    sy["dr_room"] = shape(room())
    children = [
        inst("dr_room"),
        inst("dr_plate", x=190, y=170),
        inst("dr_lesson_text", "lesson_txt", x=110, y=148),
        inst("dr_listen_sign", "listen_mc", x=640, y=172),
        inst("dr_repeat_sign", "repeat_mc", x=640, y=172, visible=False),
        inst("dr_bar", "level_mc", x=BAR_AT[0], y=BAR_AT[1]),
        inst("dr_badge", x=BAR_AT[0] - BAR_W / 2 - 50, y=BAR_AT[1]),
        inst("dr_badge_text", "level_txt", x=BAR_AT[0] - BAR_W / 2 - 85, y=BAR_AT[1] - 22),
        inst("dr_counter_back", x=BAR_AT[0] + BAR_W / 2 + 110, y=BAR_AT[1]),
        inst("dr_counter_text", "txt", x=BAR_AT[0] + BAR_W / 2 + 55, y=BAR_AT[1] - 21),
    ]
    for k in range(1, 6):
        x = DRUM_X0 + DRUM_DX * (k - 1)
        children.append(inst("dr_keycap", x=x, y=DRUM_Y + 64))
        children.append(inst("dr_key_letter", f"key_{k}", x=x - 30, y=DRUM_Y + 64 - 26, text=KEYS[k - 1]))
    for k in range(1, 6):
        children.append(inst(f"dr_drum_{k}", f"d_{k}", x=DRUM_X0 + DRUM_DX * (k - 1), y=DRUM_Y))
    children += [
        inst("dr_tutorial", "tutorial_mc", x=640, y=384, visible=False, mouseEnabled=False, mouseChildren=False),
        inst("mg_close_button", "close_button", x=1226, y=60),
        inst("mg_hud", "hudMc"),
        inst("mg_end_screen", "endScreenMc", x=640, y=400),
    ]
    sy["DrumLessonsScreen"] = {"linkage": "SoundEngine", "autoplay": False, "children": children}
    return sy


def main():
    args = cli.parse_args(__doc__)
    out = cli.out_dir(args.out, "art-gen")
    symbols = {}
    symbols.update(drum_symbols())
    symbols.update(panel_symbols())
    symbols.update(screen_symbols())
    art = {"_about": "Generated by tools/gen_minigame_drums_art.py; do not edit.",
           "palette": PALETTE, "symbols": dict(sorted(symbols.items()))}
    jsonout.write_json(out / "minigame_drums.json", art, indent=1)


if __name__ == "__main__":
    main()
