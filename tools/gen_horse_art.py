#!/usr/bin/env python3
"""Generates the hub's big horse, "HubHorse", with its eleven coats, every worn
item, the soap bubbles of the cleaning screen and the flies.

The horse is a rig of bones (tools/horse_art/rig.py); each body piece and
worn item is a clip with one frame per coat or item, placed on its bone by
tweened keys. The timeline: "idle" 1-90, "gotosleep" 91-150, "sleeping" 151,
"wakeup" 152-211, and "bule" 442-531, the standing loop again 441 frames on
with the 67 "BulaDeCal" bubbles. docs/art-horse.md describes the parts.

Run as: python3 tools/gen_horse_art.py --src assets --out build/<preset>/assets
Writes art-gen/horse.json under --out, deterministically.
"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

from horse_art import coats, hair, items, rig  # noqa: E402
from horse_art.geom import scatter  # noqa: E402
from toollib import cli, jsonout  # noqa: E402
from toollib.geom import shrink  # noqa: E402

COATS = len(coats.COATS)

# Worn items: holder name -> (symbol prefix, frame count, drawing function, bone)
HOLDERS = {
    "holder_1": ("hh_mane", 32, lambda n: hair.hair_shape("mane", n), "neck"),
    "holder_2": ("hh_tail", 32, lambda n: hair.hair_shape("tail", n), "tail"),
    "holder_3": ("hh_eyes", 17, items.eye_shape, "head"),
    "holder_4": ("hh_saddle", 36, items.saddle_shape, "body"),
    "holder_5": ("hh_headwear", 30, items.head_shape, "head"),
    "holder_6": ("hh_legwear", 37, items.legwear_shape, "fnl"),
}
EMPTY_FIRST = ("holder_4", "holder_5", "holder_6")  # frame 1 is "Unequiped": nothing shown

# Bottom to top: (layer, node name, symbol, bone)
LAYERS = [
    ("far_front_upper", "horse_8", "hh_part_8", "ffu"),
    ("far_front_lower", "horse_9", "hh_part_9", "ffl"),
    ("far_front_legwear", "extra_6_1", "hh_holder_legwear", "ffl"),
    ("far_hind_upper", "horse_6", "hh_part_6", "hfu"),
    ("far_hind_lower", "horse_10", "hh_part_10", "hfl"),
    ("far_hind_legwear", "extra_6_2", "hh_holder_legwear", "hfl"),
    ("tail", "holder_2", "hh_holder_tail", "tail"),
    ("neck", "horse_2", "hh_part_2", "neck"),
    ("mane", "holder_1", "hh_holder_mane", "neck"),
    ("near_front_upper", "horse_13", "hh_part_13", "fnu"),
    ("near_front_lower", "horse_11", "hh_part_11", "fnl"),
    ("near_front_legwear", "holder_6", "hh_holder_legwear", "fnl"),
    ("near_hind_upper", "horse_15", "hh_part_15", "hnu"),
    ("near_hind_lower", "horse_14", "hh_part_14", "hnl"),
    ("near_hind_legwear", "extra_6_3", "hh_holder_legwear", "hnl"),
    ("body_outline", "", "hh_body_outline", "body"),
    ("chest", "horse_16", "hh_part_16", "body"),
    ("body", "horse_12", "hh_part_12", "body"),
    ("rump", "horse_7", "hh_part_7", "body"),
    ("saddle", "holder_4", "hh_holder_saddle", "body"),
    ("far_ear", "horse_4", "hh_part_4", "ear_far"),
    ("head", "horse_1", "hh_part_1", "head"),
    ("muzzle", "horse_5", "hh_part_5", "head"),
    ("eyes", "holder_3", "hh_holder_eyes", "head"),
    ("eyelid", "horse_17", "hh_part_17", "eyelid"),
    ("near_ear", "horse_3", "hh_part_3", "ear_near"),
    ("forelock", "extra_1_1", "hh_extra_forelock", "head"),
    ("headwear", "holder_5", "hh_holder_headwear", "head"),
]

# Soap bubbles: bone -> [(silhouette, count)], 67 in all, numbered in this order.
BUBBLES = [
    ("body", [("body", 17), ("rump", 9), ("chest", 7)]),
    ("neck", [("neck", 10)]),
    ("head", [("head", 6), ("muzzle", 3)]),
    ("fnu", [("upper", 4)]),
    ("fnl", [("lower", 3)]),
    ("hnu", [("thigh", 5)]),
    ("hnl", [("lower", 3)]),
]
TOTAL_BUBBLES = 67
BUBBLE_R = 20

FLIES = [("flies_1", -140, -372), ("flies_2", 262, -470)]


def frame_clip(prefix, count, empty_first=False):
    keys = [{"frame": n, "children": [{"symbol": "%s_%d" % (prefix, n)}]}
            for n in range(2 if empty_first else 1, count + 1)]
    return {"frames": count, "autoplay": False, "layers": [{"name": "item", "keys": keys}]}


def part_clip(n):
    layers = [{"name": "coat", "keys": [{"frame": c, "children": [{"symbol": "hh_coat_%d_%d" % (n, c)}]}
                                        for c in range(1, COATS + 1)]}]
    if n in coats.DIRTY:
        for k in (1, 2):
            layers.append({"name": "jeg_%d" % k, "children": [
                {"symbol": "hh_jeg_%d_%d" % (n, k), "name": "jeg_%d" % k, "visible": False}]})
    return {"frames": COATS, "autoplay": False, "layers": layers}


def bubble_groups():
    symbols, number = {}, 1
    for bone, spots in BUBBLES:
        children = []
        for sil_name, count in spots:
            sil = coats.SILS[sil_name]
            found = []
            for spacing in (34, 30, 26, 22, 18):
                found = scatter(shrink(sil.poly, 0.82), count, spacing, seed=number * 13 + count, tries=4000)
                if len(found) == count:
                    break
            if len(found) != count:
                raise SystemExit("gen_horse_art: no room for %d bubbles on %s" % (count, sil_name))
            for i, (x, y) in enumerate(found):
                size = 0.85 + 0.3 * (((number * 7) % 5) / 4)
                children.append({"symbol": "BulaDeCal", "name": "bubble_%d" % number, "x": round(x, 1),
                                 "y": round(y, 1), "scale": round(size, 3)})
                number += 1
        symbols["hh_bubbles_%s" % bone] = {"frames": 1, "children": children}
    assert number - 1 == TOTAL_BUBBLES, number - 1
    return symbols


def bubble_symbols():
    r = BUBBLE_R
    return {
        "hh_bubble": {"kind": "shape", "paths": [
            {"circle": [0, 0, r], "fill": {"radial": [-6, -7, 2, r], "stops": [
                [0, "#ffffff@0.15"], [0.7, "#dff3ff@0.35"], [1, "#b9e3fb@0.7"]]},
             "stroke": "#ffffff@0.95", "width": 2.5},
            {"d": "M%d 4 Q%d %d 4 %d" % (-r + 5, -r + 6, r - 8, r - 5), "stroke": "#f7a6c3@0.55", "width": 2},
            {"ellipse": [-7, -8, 6, 4], "fill": "#ffffff@0.95", "stroke": "none"},
            {"circle": [8, 9, 2.5], "fill": "#ffffff@0.8", "stroke": "none"},
        ]},
        "hh_bubble_hit": {"kind": "shape", "paths": [{"rect": [-r, -r, 2 * r, 2 * r]}]},
        "BulaDeCal": {"linkage": "BulaDeCal", "frames": 1, "layers": [
            {"name": "bula", "children": [{"symbol": "hh_bubble", "name": "bula", "scale": 0}]},
            {"name": "hitbox", "children": [{"symbol": "hh_bubble_hit", "name": "hitbox"}]},
        ]},
    }


def fly_symbols():
    import math
    wing = lambda rot: [
        {"ellipse": [-3, -6, 4, 7], "fill": "#ffffff@0.75", "stroke": "outline@0.5", "width": 1},
        {"ellipse": [4, -6, 4, 7], "fill": "#ffffff@0.75", "stroke": "outline@0.5", "width": 1}] if rot else [
        {"ellipse": [-6, -3, 7, 3], "fill": "#ffffff@0.75", "stroke": "outline@0.5", "width": 1},
        {"ellipse": [7, -3, 7, 3], "fill": "#ffffff@0.75", "stroke": "outline@0.5", "width": 1}]
    body = [{"ellipse": [0, 0, 6, 4.5], "fill": "#3a2f2f", "stroke": "outline", "width": 1.5},
            {"circle": [5, -1, 3.2], "fill": "#3a2f2f", "stroke": "none"},
            {"circle": [6, -2, 1.2], "fill": "#ffffff", "stroke": "none"}]
    out = {
        "hh_fly_up": {"kind": "shape", "paths": body + wing(True)},
        "hh_fly_down": {"kind": "shape", "paths": body + wing(False)},
        "hh_fly": {"frames": 2, "layers": [{"name": "fly", "keys": [
            {"frame": 1, "children": [{"symbol": "hh_fly_up"}]}, {"frame": 2, "children": [{"symbol": "hh_fly_down"}]}]}]},
    }
    frames = 48
    layers = []
    for k, (rx, ry, phase, sense) in enumerate(((38, 16, 0.0, 1), (30, 22, 0.4, -1), (46, 12, 0.7, 1))):
        keys = []
        for f in list(range(1, frames + 1, 4)) + [frames]:
            t = (f - 1) / (frames - 1)
            a = 2 * math.pi * (phase + sense * t)
            keys.append({"frame": f, "tween": f != frames, "children": [{"symbol": "hh_fly", "id": "fly",
                         "x": round(rx * math.cos(a), 1), "y": round(ry * math.sin(a) - 4 * k, 1)}]})
        layers.append({"name": "fly_%d" % (k + 1), "keys": keys})
    out["hh_flies"] = {"frames": frames, "actions": {str(frames): {"goto": 1, "play": True}}, "layers": layers}
    return out


def horse_clip():
    samples = rig.samples()
    worlds = {f: rig.world(p) for f, p, _t in samples}
    layers = []
    for layer, name, symbol, bone in LAYERS:
        keys = []
        for f, _p, tween in samples:
            inst = {"symbol": symbol}
            if name:
                inst["name"] = name
            inst.update(rig.placement(worlds[f][bone], with_alpha=(bone == "eyelid")))
            key = {"frame": f, "children": [inst]}
            if tween:
                key["tween"] = True
            keys.append(key)
        layers.append({"name": layer, "keys": keys})
    for fname, x, y in FLIES:
        layers.append({"name": fname, "children": [{"symbol": "hh_flies", "name": fname, "x": x, "y": y,
                                                     "scale": 1.6, "visible": False, "mouseEnabled": False}]})
    for bone, _spots in BUBBLES:
        keys = []
        for f, _p, tween in samples:
            if f < rig.BULE[0]:
                continue
            inst = {"symbol": "hh_bubbles_%s" % bone, "name": "bubbles_%s" % bone,
                    "mouseEnabled": False, "mouseChildren": False}
            inst.update(rig.placement(worlds[f][bone], with_alpha=False))
            key = {"frame": f, "children": [inst]}
            if tween:
                key["tween"] = True
            keys.append(key)
        layers.append({"name": "bubbles_%s" % bone, "keys": keys})
    return {
        "frames": rig.TOTAL,
        "labels": {"idle": rig.IDLE[0], "gotosleep": rig.GOTOSLEEP[0], "sleeping": rig.SLEEPING,
                   "wakeup": rig.WAKEUP[0], "bule": rig.BULE[0]},
        "actions": {
            str(rig.IDLE[1]): {"goto": "idle", "play": True},
            str(rig.GOTOSLEEP[1]): {"goto": "sleeping"},
            "sleeping": "stop",
            str(rig.WAKEUP[1]): {"goto": "idle", "play": True},
            str(rig.SPARE[0]): {"goto": "idle", "play": True},
            str(rig.BULE[1]): {"goto": "bule", "play": True},
        },
        "layers": layers,
    }


def build():
    symbols = {"HubHorse": horse_clip(), "hh_body_outline": coats.body_outline_shape()}
    for n in range(1, 18):
        symbols["hh_part_%d" % n] = part_clip(n)
        for c in range(1, COATS + 1):
            symbols["hh_coat_%d_%d" % (n, c)] = coats.piece_shape(c - 1, n)
        if n in coats.DIRTY:
            for k in (1, 2):
                symbols["hh_jeg_%d_%d" % (n, k)] = {"frames": 1, "children": [{"symbol": "hh_mud_%d_%d" % (n, k)}]}
                symbols["hh_mud_%d_%d" % (n, k)] = coats.dirt_shape(n, k)
    for holder, (prefix, count, draw, _bone) in HOLDERS.items():
        first = 2 if holder in EMPTY_FIRST else 1
        for n in range(first, count + 1):
            symbols["%s_%d" % (prefix, n)] = draw(n)
        clip = frame_clip(prefix, count, holder in EMPTY_FIRST)
        if holder == "holder_3":
            clip["layers"].append({"name": "sleepy", "children": [
                {"symbol": "hh_sleepy_eye", "name": "sleepy_eye", "visible": False}]})
        symbols["hh_holder_%s" % prefix[3:]] = clip
    for n in range(1, 33):
        symbols["hh_forelock_%d" % n] = hair.hair_shape("forelock", n)
    symbols["hh_extra_forelock"] = frame_clip("hh_forelock", 32)
    for c in range(1, COATS + 1):
        coat = coats.COATS[c - 1]
        lid = coat["white"] if coat["kind"] == "sabino" else coat["base"]
        symbols["hh_sleepy_%d" % c] = items.sleepy_lid_shape(lid)
    symbols["hh_sleepy_eye"] = frame_clip("hh_sleepy", COATS)
    symbols.update(bubble_symbols())
    symbols.update(bubble_groups())
    symbols.update(fly_symbols())
    return {"_about": "Generated by tools/gen_horse_art.py: the hub horse (see docs/art-horse.md).",
            "symbols": symbols}


def check(art):
    """The names, frames and labels the game relies on; a broken contract stops the build."""
    sym = art["symbols"]
    horse = sym["HubHorse"]
    names = {}
    for layer in horse["layers"]:
        keys = layer.get("keys") or [{"frame": 1, "children": layer["children"]}]
        ids = {(c.get("name") or c["symbol"]) for k in keys for c in k["children"]}
        assert len(ids) == 1, "layer %s changes its instance" % layer["name"]
        names[ids.pop()] = layer
    want = ["horse_%d" % n for n in range(1, 18)] + ["holder_%d" % n for n in range(1, 7)] + [
        "extra_1_1", "extra_6_1", "extra_6_2", "extra_6_3", "flies_1", "flies_2"]
    for n in want:
        assert n in names, "HubHorse lacks %s" % n
    counts = {"holder_1": 32, "holder_2": 32, "holder_3": 17, "holder_4": 36, "holder_5": 30, "holder_6": 37,
              "extra_1_1": 32, "extra_6_1": 37}
    for n, count in counts.items():
        symbol = names[n]["keys"][0]["children"][0]["symbol"]
        assert sym[symbol]["frames"] == count, (n, sym[symbol]["frames"])
    assert horse["labels"]["bule"] - horse["labels"]["idle"] == rig.BULE_OFFSET
    bubbles = [c["name"] for s, d in sym.items() if s.startswith("hh_bubbles_") for c in d["children"]]
    assert sorted(bubbles) == sorted("bubble_%d" % n for n in range(1, TOTAL_BUBBLES + 1))


def main():
    args = cli.parse_args(__doc__)
    out = cli.out_dir(args.out, "art-gen")
    art = build()
    check(art)
    jsonout.write_json(out / "horse.json", art)


if __name__ == "__main__":
    main()
