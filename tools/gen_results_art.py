#!/usr/bin/env python3
"""Generates the level results' art: the win screen "pl_winScreen" (five
result rows with icons, counts, fill gauges, ticks and stars, the item bars,
the puzzle piece, the message and its buttons) and the continue offer
"pl_endScreen" ("Yes", "Buy", "No" and its 6 s countdown). The level screen
places them as "winScreen" and "endScreen"; docs/levels.md lists the names
the game reads.

Run as: python3 tools/gen_results_art.py --src assets --out build/<preset>/assets
Writes art-gen/results.json under --out, deterministically.
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

from toollib import cli, jsonout  # noqa: E402
from toollib.geom import heart_poly, star_poly  # noqa: E402

from gen_platform_art import inst, labelled, lin, panel, shape, still, text  # noqa: E402

COL_X = [-400, -200, 0, 200, 400]
STAR_COLOURS = ["rose", "sky_blue", "yellow", "green", "lilac"]


def pts(poly):
    return [[round(x, 1), round(y, 1)] for x, y in poly]


def icons():
    """One small picture per criterion, each with a 12-frame bounce."""
    s = {}
    pictures = {
        1: [{"polygon": pts(heart_poly(0, 2, 22)), "fill": lin(0, -20, 0, 24, (0, "pink"), (1, "red")),
             "stroke": "outline", "width": 3}],
        2: [{"circle": [0, 0, 22], "fill": "white", "stroke": "outline", "width": 3},
            {"d": "M0 -14 V0 L10 7", "stroke": "outline", "width": 3}],
        3: [{"circle": [0, 0, 22], "fill": lin(0, -22, 0, 22, (0, "#ffe680"), (1, "#f0b020")), "stroke": "outline",
             "width": 3}, {"circle": [0, 0, 13], "fill": "none", "stroke": "#d19320", "width": 3}],
        4: [{"ellipse": [0, 2, 22, 18], "fill": "#5d5d7a", "stroke": "outline", "width": 3},
            {"d": "M-22 0 L-34 -6 L-34 8 Z", "fill": "orange", "stroke": "outline", "width": 2},
            {"circle": [-8, -4, 5], "fill": "white", "stroke": "outline", "width": 2}],
        5: [{"d": "M-20 18 V-6 Q-20 -22 0 -22 Q20 -22 20 -6 V18 Z", "fill": "wood", "stroke": "outline", "width": 3},
            {"circle": [0, 0, 6], "fill": "yellow", "stroke": "outline", "width": 2}],
    }
    for k, paths in pictures.items():
        s["pl_win_icon_art_%d" % k] = shape(*paths)
        art = "pl_win_icon_art_%d" % k
        s["pl_win_icon_%d" % k] = {"frames": 12, "autoplay": False, "actions": {"12": "stop"}, "layers": [
            {"name": "a", "keys": [
                {"frame": 1, "ease": "quadOut", "children": [inst(art, id="a")]},
                {"frame": 5, "ease": "quadIn", "children": [inst(art, id="a", y=-10, scale=1.25)]},
                {"frame": 12, "children": [inst(art, id="a")]}]}]}
    return s


def gauges():
    """Fill gauges of 100 frames (frame 100 full) and a tick."""
    s = {"pl_win_gauge_back": shape({"rect": [0, -12, 260, 24], "radius": 12, "fill": "#ffffff@0.7",
                                     "stroke": "outline", "width": 3})}
    for k in range(1, 6):
        s["pl_win_gauge_bar_%d" % k] = shape({"rect": [0, -8, 252, 16], "radius": 8,
                                              "fill": lin(0, -8, 0, 8, (0, "#ffffff"), (1, STAR_COLOURS[k - 1])),
                                              "stroke": "none"})
        bar = "pl_win_gauge_bar_%d" % k
        s["pl_win_gauge_%d" % k] = {"frames": 100, "autoplay": False, "layers": [
            {"name": "back", "children": [inst("pl_win_gauge_back")]},
            {"name": "bar", "keys": [
                {"frame": 1, "ease": "linear", "children": [inst(bar, id="b", x=4, scaleX=0.0)]},
                {"frame": 100, "children": [inst(bar, id="b", x=4, scaleX=1.0)]}]}]}
    s["pl_win_tick"] = shape({"circle": [0, 0, 18], "fill": "green", "stroke": "outline", "width": 3},
                             {"d": "M-9 0 L-2 8 L10 -8", "stroke": "white", "width": 5})
    return s


def stars():
    """A star per row: frame 1 an empty star, then a 20-frame pop to gold."""
    big = pts(star_poly(0, 0, 30, 13))
    s = {"pl_win_star_empty": shape({"polygon": big, "fill": "#ffffff@0.5", "stroke": "outline", "width": 3}),
         "pl_win_star_gold": shape({"polygon": big, "fill": lin(0, -30, 0, 30, (0, "#fff3a0"), (1, "#f3b21a")),
                                    "stroke": "outline", "width": 3},
                                   {"circle": [-8, -8, 5], "fill": "#ffffff@0.7", "stroke": "none"})}
    s["pl_win_animstar"] = {"frames": 20, "autoplay": False, "actions": {"20": "stop"}, "layers": [
        {"name": "empty", "keys": [{"frame": 1, "duration": 1, "children": [inst("pl_win_star_empty")]}]},
        {"name": "gold", "keys": [
            {"frame": 2, "ease": "backOut", "children": [inst("pl_win_star_gold", id="g", scale=0.2, rotation=-90)]},
            {"frame": 12, "ease": "quadOut", "children": [inst("pl_win_star_gold", id="g", scale=1.4)]},
            {"frame": 20, "children": [inst("pl_win_star_gold", id="g")]}]}]}
    return s


def item_bars():
    """The item bars: 100 frames (five steps of 20), a horse shoe or a house."""
    s = {}
    for name, colour, badge in (("horse", "pink", [{"d": "M-14 12 V-4 Q-14 -16 0 -16 Q14 -16 14 -4 V12",
                                                     "stroke": "outline", "width": 7},
                                                    {"d": "M-14 12 V-4 Q-14 -16 0 -16 Q14 -16 14 -4 V12",
                                                     "stroke": "#c8c1ba", "width": 4}]),
                                ("stable", "sky_blue", [{"d": "M-16 14 V-2 L0 -16 L16 -2 V14 Z", "fill": "wood",
                                                         "stroke": "outline", "width": 3},
                                                        {"rect": [-5, 2, 10, 12], "fill": "wood_dark",
                                                         "stroke": "none"}])):
        s["pl_win_%s_back" % name] = shape(
            {"rect": [-150, -18, 300, 36], "radius": 18, "fill": "#ffffff@0.7", "stroke": "outline", "width": 3})
        s["pl_win_%s_bar" % name] = shape({"rect": [0, -12, 288, 24], "radius": 12,
                                           "fill": lin(0, -12, 0, 12, (0, "white"), (1, colour)), "stroke": "none"})
        s["pl_win_%s_badge" % name] = shape({"circle": [0, 0, 26], "fill": "cream", "stroke": "outline", "width": 3},
                                            *badge)
        keys = []
        for step in range(6):
            keys.append({"frame": 1 + 20 * step if step else 1, "ease": "quadOut",
                         "children": [inst("pl_win_%s_bar" % name, id="b", x=-144, scaleX=max(0.0, step / 5.0))]})
        keys[0]["ease"] = "quadOut"
        s["pl_win_%s_fill" % name] = {"frames": 101, "autoplay": False,
                                      "actions": {str(1 + 20 * st): "stop" for st in range(1, 6)}, "layers": [
            {"name": "back", "children": [inst("pl_win_%s_back" % name)]},
            {"name": "bar", "keys": keys},
            {"name": "badge", "children": [inst("pl_win_%s_badge" % name, x=-160)]}]}
    return s


def messages():
    s = {"pl_win_msg_next": text("A new level is open!", size=30, w=520, h=44, color="yellow"),
         "pl_win_msg_story": text("A new story is waiting on the map!", size=30, w=520, h=44, color="pink")}
    s["pl_win_message2"] = {"frames": 3, "autoplay": False, "layers": [{"name": "m", "keys": [
        {"frame": 1, "children": []},
        {"frame": 2, "children": [inst("pl_win_msg_next", x=-260, y=-22)]},
        {"frame": 3, "children": [inst("pl_win_msg_story", x=-260, y=-22)]}]}]}
    s["pl_win_piece"] = shape(
        {"d": "M-26 -26 H-6 Q-6 -38 0 -38 Q6 -38 6 -26 H26 V-6 Q38 -6 38 0 Q38 6 26 6 V26 H-26 Z",
         "fill": lin(0, -38, 0, 26, (0, "pink"), (1, "rose")), "stroke": "outline", "width": 3})
    return s


def win_screen():
    s = {}
    s.update(icons())
    s.update(gauges())
    s.update(stars())
    s.update(item_bars())
    s.update(messages())
    for name, label, colour in (("next", "Map", "green"), ("again", "Again", "orange"),
                                ("leaders", "Records", "purple")):
        clip, parts = labelled("pl_wb_" + name, label, colour, 200)
        s.update(parts)
        s["pl_wb_" + name] = clip
    s["pl_panel_win"] = panel(1100, 740)
    s["pl_win_title"] = text("Well done!", size=60, w=500, h=76, color="yellow")
    s["pl_win_level_word"] = text("Level", size=32, w=120, h=44, align="right")
    s["pl_win_level_number"] = text("1", size=40, w=100, h=50, align="left")
    s["pl_win_count"] = text("0/0", size=32, w=180, h=44)
    children = [inst("pl_panel_win"), inst("pl_win_title", x=-250, y=-350),
                inst("pl_win_level_word", x=-130, y=-272), inst("pl_win_level_number", "level_number", x=0, y=-276)]
    # Five columns: icon, count (it slides up to y -60), gauge, tick and star.
    for k in range(1, 6):
        x = COL_X[k - 1]
        s["pl_win_text_%d" % k] = still(inst("pl_win_count", "text", x=-90, y=0))
        children += [
            inst("pl_win_icon_%d" % k, "icon_%d" % k, x=x, y=-180),
            inst("pl_win_text_%d" % k, "text_%d" % k, x=x, y=-20),
            inst("pl_win_gauge_%d" % k, "fillstar_%d" % k, x=x - 85, y=20, scaleX=0.65),
            inst("pl_win_tick", "bifa_%d" % k, x=x + 70, y=-110, visible=False),
            inst("pl_win_animstar", "animstar_%d" % k, x=x, y=90)]
    children += [
        inst("pl_win_horse_fill", "horse_fill", x=-120, y=175),
        inst("pl_win_stable_fill", "stable_fill", x=-120, y=175),
        inst("pl_win_piece", "puzzle", x=260, y=175, visible=False),
        inst("pl_win_message2", "message2", x=0, y=236),
        inst("pl_wb_next", "next_button", x=-260, y=310),
        inst("pl_wb_again", "restart_button", x=0, y=310),
        inst("pl_wb_leaders", "leadersButton", x=260, y=310)]
    s["pl_winScreen"] = {"frames": 1, "autoplay": False, "children": children}
    return s


def end_screen():
    s = {}
    for name, label, colour in (("yes", "Watch a video", "green"), ("buy", "2 diamonds", "sky_blue"),
                                ("no", "No, thanks", "stone")):
        clip, parts = labelled("pl_eb_" + name, label, colour, 280)
        s.update(parts)
        s["pl_eb_" + name] = clip
    s["pl_panel_end"] = panel(640, 500, "#e8f4ff")
    s["pl_end_title"] = text("Keep going?", size=54, w=520, h=70, color="yellow")
    s["pl_end_hint"] = text("Get more hearts and play on", size=28, w=520, h=40, color="text_dark", outline=None)
    # "timer": a ring that empties over 180 frames, then signals "timer_done".
    s["pl_end_ring_back"] = shape({"circle": [0, 0, 44], "fill": "#ffffff@0.7", "stroke": "outline", "width": 4})
    keys = []
    for i in range(0, 19):
        left = 1 - i / 18.0
        paths = []
        if left > 0:
            steps = max(2, int(36 * left))
            pie = [[0, 0]] + [[round(38 * math.sin(2 * math.pi * left * j / steps), 1),
                               round(-38 * math.cos(2 * math.pi * left * j / steps), 1)] for j in range(steps + 1)]
            paths.append({"polygon": pie, "fill": "orange" if left > 0.3 else "red", "stroke": "none"})
        else:
            paths.append({"circle": [0, 0, 4], "fill": "red", "stroke": "none"})
        s["pl_end_ring_%d" % i] = shape(*paths)
        keys.append({"frame": 1 + 10 * i if i < 18 else 180, "children": [inst("pl_end_ring_%d" % i)]})
    s["pl_end_timer"] = {"frames": 180, "autoplay": False, "actions": {"180": ["stop", {"signal": "timer_done"}]},
                         "layers": [{"name": "back", "children": [inst("pl_end_ring_back")]},
                                    {"name": "ring", "keys": keys}]}
    heart = pts(heart_poly(0, 0, 26))
    s["pl_end_heart"] = shape({"polygon": heart, "fill": lin(0, -26, 0, 26, (0, "pink"), (1, "red")),
                               "stroke": "outline", "width": 3})
    s["pl_end_timer1"] = {"frames": 180, "autoplay": False, "actions": {"180": "stop"}, "layers": [{"name": "h",
                          "keys": [{"frame": 1 + 30 * i, "ease": "sineInOut", "children": [
                              inst("pl_end_heart", id="h", scale=1.0 if i % 2 == 0 else 1.2)]} for i in range(6)] + [
                              {"frame": 180, "children": [inst("pl_end_heart", id="h")]}]}]}
    s["pl_endScreen"] = still(
        inst("pl_panel_end"), inst("pl_end_title", x=-260, y=-220), inst("pl_end_hint", x=-260, y=-150),
        inst("pl_end_timer", "timer", x=0, y=-50), inst("pl_end_timer1", "timer1", x=0, y=-50),
        inst("pl_eb_yes", "Yes", x=-150, y=70), inst("pl_eb_buy", "Buy", x=150, y=70),
        inst("pl_eb_no", "No", x=0, y=170))
    return s


GAMES = ["Drum lessons", "Tap to fly", "Frog jumping", "Whack-a-mole", "Find the coin", "Balloon popping",
         "Fruit slicing"]


def records_panel():
    """The desktop's records: the player's own bests, over every screen."""
    s = {"pl_rec_panel": panel(760, 640, "#fff4d6"),
         "pl_rec_title": text("My best", size=56, w=500, h=72, color="yellow"),
         "pl_rec_value": text("0", size=32, w=160, h=42, align="right", color="text_dark", outline=None)}
    rows = [("level", "Highest level"), ("stars", "Stars collected")] + [
        ("game_%d" % (i + 1), g) for i, g in enumerate(GAMES)]
    children = [inst("pl_rec_panel"), inst("pl_rec_title", x=-250, y=-310)]
    for i, (name, label) in enumerate(rows):
        y = -226 + 50 * i
        s["pl_rec_label_%s" % name] = text(label, size=30, w=380, h=42, align="left", color="text_dark", outline=None)
        s["pl_rec_row_%s" % name] = still(inst("pl_rec_value", "text", x=0, y=0))
        s["pl_rec_dot_%s" % name] = shape({"circle": [0, 0, 12], "fill": STAR_COLOURS[i % 5], "stroke": "outline",
                                           "width": 3})
        children += [inst("pl_rec_dot_%s" % name, x=-300, y=y + 21),
                     inst("pl_rec_label_%s" % name, x=-270, y=y),
                     inst("pl_rec_row_%s" % name, name, x=120, y=y)]
    clip, parts = labelled("pl_rec_close", "Close", "green", 220)
    s.update(parts)
    s["pl_rec_close"] = clip
    children.append(inst("pl_rec_close", "close_button", y=270))
    # The stage's origin is its top-left corner: the panel sits at the centre.
    s["pl_rec_board"] = still(*children)
    s["RecordsPanel"] = still(inst("pl_rec_board", "board", x=640, y=400))
    return s


def build():
    symbols = {}
    symbols.update(records_panel())
    symbols.update(win_screen())
    symbols.update(end_screen())
    return {"_about": "Generated by tools/gen_results_art.py: the level results (see docs/levels.md).",
            "symbols": symbols}


def check(art):
    win = {c.get("name") for c in art["symbols"]["pl_winScreen"]["children"]}
    needed = ["level_number", "horse_fill", "stable_fill", "puzzle", "message2", "next_button", "restart_button",
              "leadersButton"]
    for k in range(1, 6):
        needed += ["icon_%d" % k, "fillstar_%d" % k, "bifa_%d" % k, "animstar_%d" % k]
    for n in needed:
        assert n in win, "pl_winScreen lacks %s" % n
    end = {c.get("name") for c in art["symbols"]["pl_endScreen"]["children"]}
    for n in ("Yes", "Buy", "No", "timer", "timer1"):
        assert n in end, "pl_endScreen lacks %s" % n
    assert "RecordsPanel" in art["symbols"]


def main():
    args = cli.parse_args(__doc__)
    out = cli.out_dir(args.out, "art-gen")
    art = build()
    check(art)
    jsonout.write_json(out / "results.json", art)


if __name__ == "__main__":
    main()
