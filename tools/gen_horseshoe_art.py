#!/usr/bin/env python3
"""Generates the horseshoe care screen "HorseshoeScreen" (linkage "PotcoavaEngine").

Six frames, one per step: 1 pull the old nails (tool_1, move_1_1..4, drop_1_1..4),
2 and 3 scrape (drawTool_N, myObj_N, maskMc_N, draw_holder_N, aaa_N), 4 brush,
5 fit the new shoe (dragItem_5 with a "hitbox", dropPoint), 6 hammer the new nails
(alphaTool_6, showItem_1..4, hideItem_1..4). The hoof close-up "hoof" has one
frame per coat. Each step's target mask is drawn at the screen's origin and its
black region is the dirt that step's cover shows.

Run as: python3 tools/gen_horseshoe_art.py --src assets --out build/<preset>/assets
Writes art-gen/horseshoe.json under --out, deterministically.
"""
import argparse
import json
from pathlib import Path

COATS = ["coat_chestnut", "coat_bay", "coat_palomino", "coat_grey", "coat_black", "coat_white",
         "coat_chestnut", "coat_bay", "coat_palomino", "coat_grey", "coat_black", "coat_white"]
HOOF_X, HOOF_Y = 420, 440          # centre of the sole on the screen
NAILS = [(-150, -40), (-110, 90), (110, 90), (150, -40)]
SLOTS = [(980 + 70 * i, 660) for i in range(4)]

# The dirt of each scrub step: an ellipse around the sole (cx, cy, rx, ry), and
# the stroke colour that erases it (the colour sample's top-left pixel).
DIRT = {
    2: ((HOOF_X, HOOF_Y + 10), (215, 185), "#7a5a3c", "#8a6040"),   # caked mud
    3: ((HOOF_X, HOOF_Y + 20), (170, 140), "#a08a64", "#5a7a3c"),   # old horn flakes
    4: ((HOOF_X, HOOF_Y + 10), (200, 170), "#c9b48a", "#3c5a8a"),   # dust
}


def shape(paths, **kw):
    d = {"kind": "shape", "stroke": "outline", "width": 4, "paths": paths}
    d.update(kw)
    return d


def hoof_symbol():
    keys = []
    for i, coat in enumerate(COATS):
        keys.append({"frame": i + 1, "children": [{"symbol": "hs_leg_%d" % (i + 1)}]})
    return {"frames": len(COATS), "autoplay": False,
            "layers": [{"name": "leg", "keys": keys},
                       {"name": "sole", "children": [{"symbol": "hs_sole"}]}]}


def leg(coat):
    return shape([
        {"d": "M-160 -330 C-170 -200 -210 -120 -250 -40 L250 -40 C210 -120 170 -200 160 -330 Z",
         "fill": {"linear": [-200, 0, 200, 0], "stops": [[0, coat], [0.5, coat], [1, "shadow"]]}},
        {"rect": [-170, -360, 340, 60], "radius": 20, "fill": "mane_dark"},
    ])


def sole():
    return shape([
        {"ellipse": [0, 10, 260, 230], "fill": {"radial": [0, -20, 20, 260], "stops": [[0, "stone"], [1, "hoof"]]}},
        {"ellipse": [0, 30, 170, 150], "fill": "muzzle", "stroke": "none"},
        {"d": "M-40 160 L0 -20 L40 160 Z", "fill": "hoof", "width": 3},
    ])


def shoe(fill):
    return shape([{"d": "M-160 120 C-230 -40 -150 -190 0 -190 C150 -190 230 -40 160 120 L110 120 "
                        "C160 -10 110 -130 0 -130 C-110 -130 -160 -10 -110 120 Z",
                   "fill": {"linear": [0, -190, 0, 120], "stops": [[0, "white"], [1, fill]]}}])


def nail(head):
    return shape([{"rect": [-5, -4, 10, 44], "radius": 3, "fill": "stone_dark", "width": 2},
                  {"circle": [0, -6, 11], "fill": head, "width": 3}])


def tool(paths, frames2=None):
    """A clip of 2 frames: resting and working/holding (frame 2 tilted)."""
    return {"frames": 2, "autoplay": False, "actions": {"1": "stop", "2": "stop"},
            "layers": [{"name": "t", "keys": [
                {"frame": 1, "children": [{"symbol": paths}]},
                {"frame": 2, "children": [{"symbol": frames2 or paths, "rotation": -18}]}]}]}


def hammer():
    """Frame 1 rests; frames 2-7 strike and come back to frame 1."""
    keys = [{"frame": 1, "children": [{"symbol": "hs_hammer_pic"}]}]
    for f, rot in zip(range(2, 8), [-30, -45, 5, 15, 0, -10]):
        keys.append({"frame": f, "children": [{"symbol": "hs_hammer_pic", "rotation": rot}]})
    return {"frames": 7, "autoplay": False, "actions": {"1": "stop", "7": {"goto": 1}},
            "layers": [{"name": "h", "keys": keys}]}


def text(t, size=30, width=700):
    return {"kind": "text", "text": t, "size": size, "width": width, "height": 50, "color": "white",
            "outline": "outline", "outlineWidth": 4}


HINTS = ["Pick up the pliers and pull the old nails", "Scrape off the mud", "Scrape the old horn",
         "Brush the hoof clean", "Put the new shoe on", "Hammer in the new nails"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    out = Path(args.out) / "art-gen"
    out.mkdir(parents=True, exist_ok=True)

    sym = {}
    for i, coat in enumerate(COATS):
        sym["hs_leg_%d" % (i + 1)] = leg(coat)
    sym["hs_sole"] = sole()
    sym["hs_hoof"] = hoof_symbol()
    sym["hs_background"] = shape([{"rect": [-73, 0, 1426, 800],
                                   "fill": {"linear": [0, 0, 0, 800], "stops": [[0, "wood_light"], [1, "wood"]]},
                                   "stroke": "none"},
                                  {"rect": [-73, 620, 1426, 180], "fill": "straw", "stroke": "none"}])
    sym["hs_night"] = shape([{"rect": [-73, 0, 1426, 800], "fill": "night_top@0.45", "stroke": "none"}])
    sym["hs_old_shoe"] = shoe("stone_dark")
    sym["hs_new_shoe_pic"] = shoe("sky_blue")
    sym["hs_hitbox"] = {"kind": "shape", "paths": [{"rect": [-20, -20, 40, 40]}]}
    sym["hs_new_shoe"] = {"autoplay": False, "children": [{"symbol": "hs_new_shoe_pic"},
                                                          {"symbol": "hs_hitbox", "name": "hitbox", "y": -150}]}
    sym["hs_old_nail"] = nail("stone")
    sym["hs_new_nail"] = nail("yellow")
    sym["hs_mark"] = shape([{"circle": [0, 0, 9], "fill": "outline@0.6", "stroke": "none"}])
    sym["hs_slot_empty"] = shape([{"rect": [-28, -28, 56, 56], "radius": 12, "fill": "cream@0.6"}])
    sym["hs_slot_full"] = shape([{"rect": [-28, -28, 56, 56], "radius": 12, "fill": "cream"},
                                 {"rect": [-5, -16, 10, 34], "radius": 3, "fill": "stone_dark", "width": 2}])
    sym["hs_slot"] = {"frames": 2, "autoplay": False, "layers": [{"name": "s", "keys": [
        {"frame": 1, "children": [{"symbol": "hs_slot_empty"}]},
        {"frame": 2, "children": [{"symbol": "hs_slot_full"}]}]}]}
    sym["hs_pliers_pic"] = shape([{"d": "M-8 0 L-30 140 L-14 142 L4 10 Z", "fill": "red"},
                                  {"d": "M8 0 L30 140 L14 142 L-4 10 Z", "fill": "red"},
                                  {"rect": [-10, -40, 20, 46], "radius": 6, "fill": "stone"}])
    sym["hs_pick_pic"] = shape([{"rect": [-12, 0, 24, 150], "radius": 10, "fill": "orange"},
                                {"d": "M-4 0 L-4 -50 L20 -60 L8 0 Z", "fill": "stone"}])
    sym["hs_rasp_pic"] = shape([{"rect": [-14, 0, 28, 150], "radius": 10, "fill": "purple"},
                                {"rect": [-22, -90, 44, 90], "radius": 8, "fill": "stone"}])
    sym["hs_brush_pic"] = shape([{"rect": [-12, 0, 24, 140], "radius": 10, "fill": "wood"},
                                 {"rect": [-50, -50, 100, 50], "radius": 14, "fill": "wood_dark"},
                                 {"rect": [-46, -70, 92, 22], "radius": 6, "fill": "hay"}])
    sym["hs_hammer_pic"] = shape([{"rect": [-10, -10, 20, 150], "radius": 8, "fill": "wood"},
                                  {"rect": [-50, -40, 100, 40], "radius": 10, "fill": "stone_dark"}])
    sym["hs_pliers"] = {"frames": 2, "autoplay": False, "actions": {"1": "stop", "2": "stop"},
                        "layers": [{"name": "t", "keys": [
                            {"frame": 1, "children": [{"symbol": "hs_pliers_pic"}]},
                            {"frame": 2, "children": [{"symbol": "hs_pliers_pic", "scaleX": 0.8}]}]}]}
    sym["hs_pick"] = tool("hs_pick_pic")
    sym["hs_rasp"] = tool("hs_rasp_pic")
    sym["hs_brush"] = tool("hs_brush_pic")
    sym["hs_hammer"] = hammer()
    sym["hs_cursor_pic1"] = shape([{"circle": [0, 0, 10], "fill": "white"}])
    sym["hs_cursor_pic2"] = shape([{"circle": [0, 0, 10], "fill": "yellow"}])
    sym["hs_cursor"] = {"frames": 2, "autoplay": False, "layers": [{"name": "c", "keys": [
        {"frame": 1, "children": [{"symbol": "hs_cursor_pic1"}]},
        {"frame": 2, "children": [{"symbol": "hs_cursor_pic2"}]}]}]}
    for i, h in enumerate(HINTS):
        sym["hs_hint_text_%d" % (i + 1)] = text(h)
    sym["hs_hint"] = {"frames": 6, "autoplay": False, "layers": [{"name": "h", "keys": [
        {"frame": i + 1, "children": [{"symbol": "hs_hint_text_%d" % (i + 1)}]} for i in range(6)]}]}
    sym["hs_done_pic"] = shape([{"circle": [0, 0, 56], "fill": "button"},
                                {"d": "M-24 2 L-6 22 L26 -18", "width": 10, "stroke": "white"}])
    sym["hs_done"] = {"autoplay": False, "children": [{"symbol": "hs_done_pic"}]}
    sym["hs_zone"] = {"kind": "shape", "paths": [{"rect": [-260, -220, 520, 480]}]}
    sym["hs_zone_clip"] = {"autoplay": False, "children": [{"symbol": "hs_zone"}]}
    sym["hs_drop_point"] = {"kind": "shape", "paths": [{"rect": [-10, -10, 20, 20]}]}
    sym["hs_drop_clip"] = {"autoplay": False, "children": [{"symbol": "hs_drop_point"}]}
    sym["hs_empty"] = {"autoplay": False}

    scrub_keys = {}
    for n, ((cx, cy), (rx, ry), dirt, ink) in sorted(DIRT.items()):
        sym["hs_dirt_%d" % n] = shape([{"ellipse": [cx, cy, rx, ry], "fill": dirt + "@0.92", "stroke": "none"},
                                       {"ellipse": [cx - 60, cy - 40, rx * 0.35, ry * 0.3], "fill": "shadow",
                                        "stroke": "none"}])
        sym["hs_cover_%d" % n] = {"autoplay": False, "children": [{"symbol": "hs_dirt_%d" % n}]}
        sym["hs_mask_shape_%d" % n] = shape([{"ellipse": [cx, cy, rx, ry], "fill": "#000000", "stroke": "none"}])
        sym["hs_mask_%d" % n] = {"autoplay": False, "children": [{"symbol": "hs_mask_shape_%d" % n}]}
        sym["hs_ink_%d" % n] = shape([{"rect": [0, 0, 8, 8], "fill": ink, "stroke": "none"}])
        sym["hs_sample_%d" % n] = {"autoplay": False, "children": [{"symbol": "hs_ink_%d" % n}]}
        tool_sym = {2: "hs_pick", 3: "hs_rasp", 4: "hs_brush"}[n]
        scrub_keys[n] = [
            {"symbol": "hs_mask_%d" % n, "name": "maskMc_%d" % n, "visible": False},
            {"symbol": "hs_sample_%d" % n, "name": "aaa_%d" % n, "visible": False},
            {"symbol": "hs_cover_%d" % n, "name": "myObj_%d" % n},
            {"symbol": "hs_empty", "name": "draw_holder_%d" % n},
            {"symbol": tool_sym, "name": "drawTool_%d" % n, "x": 1080, "y": 420},
        ]

    step_keys = []
    # Step 1: the old nails and the pliers.
    items = [{"symbol": "hs_old_nail", "name": "move_1_%d" % (i + 1), "x": HOOF_X + dx, "y": HOOF_Y + dy}
             for i, (dx, dy) in enumerate(NAILS)]
    items += [{"symbol": "hs_slot", "name": "drop_1_%d" % (i + 1), "x": x, "y": y} for i, (x, y) in enumerate(SLOTS)]
    items.append({"symbol": "hs_pliers", "name": "tool_1", "x": 1080, "y": 420})
    step_keys.append({"frame": 1, "children": items})
    for n in (2, 3, 4):
        step_keys.append({"frame": n, "children": scrub_keys[n]})
    step_keys.append({"frame": 5, "children": [
        {"symbol": "hs_drop_clip", "name": "dropPoint", "x": HOOF_X, "y": HOOF_Y - 150, "visible": False},
        {"symbol": "hs_new_shoe", "name": "dragItem_5", "x": 1080, "y": 520}]})
    items6 = [{"symbol": "hs_new_shoe", "name": "newShoe", "x": HOOF_X, "y": HOOF_Y, "mouseEnabled": False,
               "mouseChildren": False}]
    items6 += [{"symbol": "hs_mark", "name": "hideItem_%d" % (i + 1), "x": HOOF_X + dx, "y": HOOF_Y + dy}
               for i, (dx, dy) in enumerate(NAILS)]
    items6 += [{"symbol": "hs_new_nail", "name": "showItem_%d" % (i + 1), "x": HOOF_X + dx, "y": HOOF_Y + dy}
               for i, (dx, dy) in enumerate(NAILS)]
    items6.append({"symbol": "hs_hammer", "name": "alphaTool_6", "x": 1080, "y": 420})
    step_keys.append({"frame": 6, "children": items6})

    sym["HorseshoeScreen"] = {
        "frames": 6, "autoplay": False, "linkage": "PotcoavaEngine",
        "layers": [
            {"name": "background", "children": [{"symbol": "hs_background"}]},
            {"name": "hoof", "children": [{"symbol": "hs_hoof", "name": "hoof", "x": HOOF_X, "y": HOOF_Y}]},
            {"name": "zone", "children": [{"symbol": "hs_zone_clip", "name": "hitZone", "x": HOOF_X, "y": HOOF_Y}]},
            {"name": "old shoe", "keys": [{"frame": 1, "duration": 1, "children": [
                {"symbol": "hs_old_shoe", "name": "horseshoe", "x": HOOF_X, "y": HOOF_Y, "mouseEnabled": False}]}]},
            {"name": "step", "keys": step_keys},
            {"name": "hint", "children": [{"symbol": "hs_hint", "name": "hint_mc", "x": 290, "y": 40}]},
            {"name": "done", "children": [{"symbol": "hs_done", "name": "done_1", "x": 1150, "y": 680}]},
            {"name": "night", "children": [{"symbol": "hs_night", "name": "night", "mouseEnabled": False}]},
            {"name": "cursor", "children": [{"symbol": "hs_cursor", "name": "cursor", "mouseEnabled": False}]},
        ],
    }
    art = {"_about": "Generated by tools/gen_horseshoe_art.py: the horseshoe care screen.", "symbols": sym}
    with open(out / "horseshoe.json", "w") as f:
        json.dump(art, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
