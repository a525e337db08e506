#!/usr/bin/env python3
"""Generates the platform levels' art: the running horse "PlatformHorse" built
from the hub horse's parts (tools/horse_art), the level screen "PlatformScreen"
(backdrops, HUD, touch controls, start, pause and lose panels, messages) and
the things a level map places ("lvl_" + class). docs/levels.md describes the
names the game reads.

Run as: python3 tools/gen_platform_art.py --src assets --out build/<preset>/assets
Writes art-gen/platform.json under --out, deterministically.
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

from horse_art import rig  # noqa: E402
from toollib import cli, jsonout  # noqa: E402
from toollib.art import inst, shape  # noqa: E402
from toollib.geom import heart_poly, star_poly  # noqa: E402

import gen_horse_art  # noqa: E402  (the hub horse's layers: the same parts, posed anew)

# The level horse is the hub horse at this scale, hooves 78 below its origin.
SCALE = 0.34
FEET = 78.0
# Its boxes around the origin (x, y, w, h), facing right; the game reads them.
BOXES = {
    "obj_hitbox": (-70, -62, 150, 118),
    "terrain_hitbox": (-40, 56, 80, 24),
    "overhead_hitbox": (-36, -99, 72, 24),
    "nojump_hitbox": (-40, -134, 80, 38),
}


def r2(v):
    return round(v, 2)


# ------------------------------------------------------------------ horse poses

def pose(**bones):
    p = rig.blank()
    for bone, values in bones.items():
        p[bone].update(values)
    return p


def gallop(t):
    """The running stride at phase t (0 to 1): legs swing in pairs, the body bobs."""
    a = 2 * math.pi * t
    s = math.sin(a)
    c = math.cos(a)
    lift = max(0.0, math.sin(a))
    return pose(
        body={"dy": -10.0 * abs(math.sin(a)), "rot": -3.0 * c},
        neck={"rot": 8.0 + 6.0 * s}, head={"rot": -4.0 - 4.0 * s},
        fnu={"rot": -38.0 * s}, fnl={"rot": 40.0 * max(0.0, s) + 10},
        ffu={"rot": -38.0 * math.sin(a - 0.6)}, ffl={"rot": 40.0 * max(0.0, math.sin(a - 0.6)) + 10},
        hnu={"rot": 34.0 * s}, hnl={"rot": -30.0 * max(0.0, -s) - 8},
        hfu={"rot": 34.0 * math.sin(a - 0.6)}, hfl={"rot": -30.0 * max(0.0, -math.sin(a - 0.6)) - 8},
        tail={"rot": -30.0 + 10.0 * c}, ear_near={"rot": -10.0 * lift}, ear_far={"rot": -6.0 * lift},
    )


def jump_pose(k=1.0):
    return pose(body={"dy": -8.0 * k, "rot": -12.0 * k}, neck={"rot": -6.0 * k}, head={"rot": 6.0 * k},
                fnu={"rot": -70.0 * k}, fnl={"rot": 110.0 * k}, ffu={"rot": -64.0 * k}, ffl={"rot": 104.0 * k},
                hnu={"rot": 40.0 * k}, hnl={"rot": -20.0 * k}, hfu={"rot": 46.0 * k}, hfl={"rot": -24.0 * k},
                tail={"rot": -50.0 * k})


def land_pose(k=1.0):
    return pose(body={"dy": 6.0 * k, "rot": 6.0 * k}, neck={"rot": 10.0 * k}, head={"rot": -6.0 * k},
                fnu={"rot": -24.0 * k}, fnl={"rot": 8.0 * k}, ffu={"rot": -18.0 * k}, ffl={"rot": 6.0 * k},
                hnu={"rot": 18.0 * k}, hnl={"rot": -6.0 * k}, hfu={"rot": 14.0 * k}, hfl={"rot": -4.0 * k},
                tail={"rot": -20.0 * k})


def dash_pose(t):
    a = 2 * math.pi * t
    return pose(body={"dy": 12.0, "rot": 2.0, "sx": 1.06}, neck={"rot": 34.0 + 3 * math.sin(a)},
                head={"rot": -16.0}, ear_near={"rot": 40.0}, ear_far={"rot": 36.0},
                fnu={"rot": -62.0}, fnl={"rot": 20.0}, ffu={"rot": -56.0}, ffl={"rot": 24.0},
                hnu={"rot": 58.0}, hnl={"rot": -10.0}, hfu={"rot": 52.0}, hfl={"rot": -14.0},
                tail={"rot": -78.0 + 6 * math.sin(2 * a)})


def rear_pose(k):
    return pose(body={"rot": -32.0 * k, "dy": -4.0 * k}, neck={"rot": -10.0 * k}, head={"rot": 14.0 * k},
                fnu={"rot": -60.0 * k}, fnl={"rot": 100.0 * k}, ffu={"rot": -50.0 * k}, ffl={"rot": 96.0 * k},
                hnu={"rot": 30.0 * k}, hnl={"rot": 0.0}, hfu={"rot": 26.0 * k}, hfl={"rot": 0.0},
                tail={"rot": 20.0 * k})


def grounded(p):
    """Lowers or raises the body so the lowest hoof touches the floor line."""
    w = rig.world(p)
    lowest = -1e9
    for leg in ("fnl", "ffl", "hnl", "hfl"):
        b = w[leg]
        foot_y = b["y"] + 100.0 * math.cos(math.radians(b["rotation"]))
        lowest = max(lowest, foot_y)
    p["body"]["dy"] += -lowest
    return p


# (label, first frame, [(frame, pose, tween)], end action)
def sections():
    out = []
    f = 1
    idle = [(f + i * 5, grounded(rig.idle_pose(i / 6.0)), True) for i in range(7)]
    out.append(("idle", f, idle, {"goto": "idle", "play": True}))
    f += 31
    run = [(f + i * 2, grounded(gallop(i / 6.0)), True) for i in range(7)]
    out.append(("run", f, run, {"goto": "run", "play": True}))
    f += 13
    jump = [(f, jump_pose(0.3), True), (f + 4, jump_pose(1.0), False)]
    out.append(("jump", f, jump, "stop"))
    f += 5
    land = [(f, land_pose(0.4), True), (f + 5, land_pose(1.0), False)]
    out.append(("land", f, land, "stop"))
    f += 6
    dash = [(f + i * 2, dash_pose(i / 3.0), True) for i in range(4)]
    out.append(("dash", f, dash, {"goto": "dash", "play": True}))
    f += 7
    rear = [(f, rear_pose(0.0), True), (f + 10, rear_pose(1.0), True), (f + 24, rear_pose(1.0), True),
            (f + 36, rear_pose(0.0), False)]
    out.append(("rear", f, rear, "stop"))
    return out


def horse_clip():
    secs = sections()
    total = secs[-1][1] + 36
    layers = []
    for layer, name, symbol, bone in gen_horse_art.LAYERS:
        keys = []
        for _label, _first, samples, _end in secs:
            for i, (frame, p, tween) in enumerate(samples):
                w = rig.world(p)[bone]
                inst = {"symbol": symbol}
                if name:
                    inst["name"] = name
                inst["x"] = r2(w["x"] * SCALE)
                inst["y"] = r2(w["y"] * SCALE + FEET)
                if abs(w["rotation"]) > 1e-6:
                    inst["rotation"] = r2(w["rotation"])
                inst["scaleX"] = round(w["sx"] * SCALE, 4)
                inst["scaleY"] = round(w["sy"] * SCALE, 4)
                if bone == "eyelid":
                    inst["alpha"] = 0
                key = {"frame": frame, "children": [inst]}
                last = i == len(samples) - 1
                if tween and not last:
                    key["tween"] = True
                keys.append(key)
        layers.append({"name": layer, "keys": keys})
    for box, (x, y, w, h) in BOXES.items():
        layers.append({"name": box, "children": [{"symbol": "ph_box_%s" % box, "name": box, "mouseEnabled": False}]})
    labels = {label: first for label, first, _s, _e in secs}
    actions = {}
    for label, first, samples, end in secs:
        last = samples[-1][0]
        actions[str(last)] = end
    run_first = labels["run"]
    actions[str(run_first)] = {"signal": "hooves1"}
    actions[str(run_first + 6)] = {"signal": "hooves2"}
    return {"frames": total, "labels": labels, "actions": actions, "layers": layers}


def box_symbols():
    return {"ph_box_%s" % n: {"kind": "shape", "paths": [{"rect": list(b)}]} for n, b in BOXES.items()}


# ------------------------------------------------------------------ helpers


def lin(x0, y0, x1, y1, *stops):
    return {"linear": [x0, y0, x1, y1], "stops": [list(s) for s in stops]}


def text(t, size=28, w=200, h=40, color="white", align="centre", outline="outline", ow=4):
    d = {"kind": "text", "text": t, "size": size, "width": w, "height": h, "color": color, "align": align}
    if outline:
        d["outline"] = outline
        d["outlineWidth"] = ow
    return d


def still(*children, **kw):
    d = {"frames": 1, "autoplay": False, "children": list(children)}
    d.update(kw)
    return d


def button(symbol, label_symbol=None):
    """A round button: frame 1 up, frame 2 pressed."""
    return {"frames": 2, "autoplay": False, "layers": [
        {"name": "face", "keys": [{"frame": 1, "children": [inst(symbol)]},
                                  {"frame": 2, "children": [inst(symbol, scale=0.9, alpha=0.8)]}]}]}


# ------------------------------------------------------------------ level things

ZONE_LOOKS = {
    # zone: (soil top, soil bottom, grass light, grass, grass dark)
    "meadow": ("#c98f5a", "#8f5a32", "grass_light", "grass", "grass_dark"),
    "forest": ("#8e5f3e", "#553420", "#8fd46a", "#4a9a3a", "#2c6a28"),
    "sand": ("#f2d28c", "#d4a65c", "#fff0b8", "#f7dc8a", "#d9b567"),
    "snow": ("#b9c6d8", "#8a97ad", "#ffffff", "#eef6ff", "#c9dcf2"),
    "stone": ("stone", "stone_dark", "#d8cfc4", "stone", "stone_dark"),
}
ZONE_OF = {1: "meadow", 2: "forest", 3: "meadow", 4: "sand", 5: "forest", 6: "snow", 7: "stone", 8: "sand",
           9: "forest", 10: "snow"}


def block_art(look):
    soil_top, soil_bottom, gl, g, gd = ZONE_LOOKS[look]
    fill = shape(
        {"rect": [0, 0, 100, 100], "fill": lin(0, 0, 0, 100, (0, soil_top), (1, soil_bottom))},
        {"ellipse": [22, 48, 7, 4], "fill": soil_bottom + "@0.5" if soil_bottom.startswith("#") else soil_bottom,
         "stroke": "none"},
        {"ellipse": [70, 72, 9, 5], "fill": "#ffffff@0.12", "stroke": "none"},
        {"ellipse": [48, 88, 6, 3.5], "fill": "#ffffff@0.1", "stroke": "none"},
        stroke="none")
    # Stretched across the block's width: only lines that run along it carry
    # an outline, so no side grows thick.
    wave = "Q92 30 84 22 Q76 31 66 22 Q57 30 48 22 Q39 31 30 22 Q21 30 12 22 Q6 28 0 22"
    top = shape(
        {"d": "M0 0 H100 V22 " + wave + " Z", "fill": lin(0, 0, 0, 30, (0, gl), (0.5, g), (1, gd)), "stroke": "none"},
        {"d": "M100 22 " + wave, "stroke": "outline", "width": 2.5},
        {"d": "M0 1.2 H100", "stroke": "outline", "width": 2.5},
        {"d": "M2 7 H98", "stroke": "#ffffff@0.45", "width": 3},
    )
    return fill, top


def level_things():
    s = {}
    for look in ZONE_LOOKS:
        fill, top = block_art(look)
        s["lvl_block_" + look] = fill
        s["lvl_block_top_" + look] = top
    for z, look in ZONE_OF.items():
        s["lvl_block_zone%d" % z] = {"frames": 1, "children": [inst("lvl_block_" + look)]}
        s["lvl_block_top_zone%d" % z] = {"frames": 1, "children": [inst("lvl_block_top_" + look)]}
    s["lvl_block"] = {"frames": 1, "children": [inst("lvl_block_meadow")]}
    s["lvl_block_top"] = {"frames": 1, "children": [inst("lvl_block_top_meadow")]}
    # One-way planks.
    s["lvl_pass"] = shape(
        {"rect": [0, 0, 100, 100], "radius": 0, "fill": lin(0, 0, 0, 100, (0, "wood_light"), (1, "wood")),
         "stroke": "none"},
        {"d": "M0 50 H100", "stroke": "wood_dark@0.6", "width": 4},
        stroke="none")
    s["lvl_pass_top"] = shape({"rect": [0, 0, 100, 10], "fill": "wood_light", "stroke": "outline", "width": 2})
    # Hazard: bramble spikes.
    spikes = "M0 100 " + " ".join("L%d 10 L%d 100" % (10 + 20 * i, 20 + 20 * i) for i in range(5)) + " Z"
    s["lvl_death"] = shape({"d": spikes, "fill": lin(0, 0, 0, 100, (0, "#b36ad6"), (1, "#6a3a8a")),
                            "stroke": "outline", "width": 2})
    # Water at the bottom of a pit: a hazard too.
    s["lvl_death_water"] = shape(
        {"rect": [0, 0, 100, 100], "fill": lin(0, 0, 0, 100, (0, "#8fd8f8"), (1, "#3a8fd0")), "stroke": "none"},
        {"d": "M0 12 Q12.5 4 25 12 T50 12 T75 12 T100 12", "stroke": "#ffffff@0.8", "width": 3},
        {"d": "M10 40 Q20 34 30 40 M60 60 Q70 54 80 60", "stroke": "#ffffff@0.4", "width": 3},
        stroke="none")
    s["lvl_death_water_top"] = shape({"d": "M0 14 Q12.5 0 25 14 T50 14 T75 14 T100 14 V20 H0 Z", "fill": "#bfeaff",
                                      "stroke": "none"})
    # The breakable box.
    s["lvl_Box"] = shape(
        {"rect": [2, 2, 96, 96], "radius": 8, "fill": lin(0, 0, 0, 100, (0, "wood_light"), (1, "wood")),
         "stroke": "outline", "width": 4},
        {"rect": [14, 14, 72, 72], "radius": 4, "fill": "none", "stroke": "wood_dark", "width": 4},
        {"d": "M16 16 L84 84 M84 16 L16 84", "stroke": "wood_dark", "width": 5},
        {"circle": [50, 50, 12], "fill": "yellow", "stroke": "outline", "width": 3},
        {"d": "M45 48 Q50 38 55 48 Q50 50 50 55", "stroke": "outline", "width": 3})
    s["lvl_MovingBlock"] = shape(
        {"rect": [0, 0, 100, 100], "radius": 12, "fill": lin(0, 0, 0, 100, (0, "white"), (1, "#cfe8fb")),
         "stroke": "none"}, stroke="none")
    s["lvl_MovingBlock_top"] = shape({"d": "M0 30 Q8 0 25 14 Q38 -4 55 12 Q72 -2 85 14 Q100 4 100 30 Z",
                                      "fill": "white", "stroke": "outline", "width": 2})
    s["lvl_SecretCover"] = shape(
        {"rect": [0, 0, 100, 100], "radius": 14, "fill": lin(0, 0, 0, 100, (0, "#6fbe52"), (1, "#3f8a34")),
         "stroke": "none"},
        {"circle": [25, 30, 14], "fill": "#8fd46a", "stroke": "none"},
        {"circle": [70, 55, 16], "fill": "#8fd46a", "stroke": "none"},
        {"circle": [40, 80, 10], "fill": "#8fd46a", "stroke": "none"},
        {"circle": [80, 20, 6], "fill": "pink", "stroke": "none"},
        {"circle": [18, 66, 6], "fill": "yellow", "stroke": "none"}, stroke="none")
    s["lvl_Scenery"] = shape({"rect": [0, 0, 100, 100], "radius": 10, "fill": "hill@0.6", "stroke": "none"})
    # Coins: a spin of 12 frames.
    coin_face = lambda k: shape(
        {"ellipse": [0, 0, 20 * k + 1, 20], "fill": lin(0, -20, 0, 20, (0, "#ffe98a"), (1, "#f0b52e")),
         "stroke": "outline", "width": 3},
        {"ellipse": [0, 0, 12 * k + 0.5, 12], "fill": "none", "stroke": "#d9962a", "width": 2.5},
        {"ellipse": [-6 * k, -8, 4 * k + 0.5, 3], "fill": "#ffffff@0.8", "stroke": "none"})
    coin_keys = []
    for i in range(12):
        k = abs(math.cos(math.pi * i / 12))
        s["lvl_coin_%d" % i] = coin_face(round(max(0.12, k), 3))
        coin_keys.append({"frame": i + 1, "children": [inst("lvl_coin_%d" % i)]})
    s["lvl_hit_18"] = shape({"rect": [-18, -18, 36, 36]})
    s["lvl_hit_reach"] = shape({"rect": [-160, -160, 320, 320]})
    s["lvl_Coin"] = {"frames": 24, "layers": [
        {"name": "coin", "keys": [dict(k, frame=2 * k["frame"] - 1) for k in coin_keys]},
        {"name": "small", "children": [inst("lvl_hit_18", "small_hitbox")]},
        {"name": "big", "children": [inst("lvl_hit_reach", "big_hitbox")]}]}
    # Specials: point art standing on its origin.
    s["lvl_hit_finish"] = shape({"rect": [-50, -170, 100, 170]})
    s["lvl_finish_arch"] = shape(
        {"d": "M-80 0 V-150 Q0 -230 80 -150 V0 H60 V-140 Q0 -200 -60 -140 V0 Z",
         "fill": lin(0, -220, 0, 0, (0, "yellow"), (1, "orange")), "stroke": "outline", "width": 4},
        {"circle": [0, -184, 26], "fill": "rose", "stroke": "outline", "width": 3},
        {"polygon": [[round(15 * math.cos(math.radians(-90 + 36 * i)) * (1 if i % 2 == 0 else 0.45), 1),
                      round(-184 + 15 * math.sin(math.radians(-90 + 36 * i)) * (1 if i % 2 == 0 else 0.45), 1)]
                     for i in range(10)], "fill": "yellow", "stroke": "outline", "width": 2},
        {"circle": [-70, -156, 8], "fill": "pink", "stroke": "outline", "width": 2},
        {"circle": [70, -156, 8], "fill": "pink", "stroke": "outline", "width": 2})
    s["lvl_Finish"] = still(inst("lvl_finish_arch"), inst("lvl_hit_finish", "hitbox"))
    # A checkpoint's point is 38 above the ground (where the put-back horse's
    # origin lands 40 above it, its hooves on the ground); the pole reaches down to it.
    s["lvl_hit_post"] = shape({"rect": [-30, -92, 60, 130]})
    s["lvl_cp_pole"] = shape({"ellipse": [0, 36, 18, 6], "fill": "stone_dark", "stroke": "outline", "width": 2},
                             {"rect": [-5, -92, 10, 128], "radius": 4, "fill": "wood", "stroke": "outline",
                              "width": 3}, {"circle": [0, -96, 8], "fill": "yellow", "stroke": "outline", "width": 3})
    s["lvl_cp_flag"] = shape({"d": "M5 -88 Q30 -98 55 -84 Q40 -72 55 -60 Q30 -54 5 -62 Z",
                              "fill": lin(0, -130, 60, -100, (0, "mint"), (1, "green")), "stroke": "outline",
                              "width": 3})
    s["lvl_Checkpoint"] = {"frames": 12, "autoplay": False, "actions": {"12": "stop"}, "layers": [
        {"name": "pole", "children": [inst("lvl_cp_pole")]},
        {"name": "flag", "keys": [
            {"frame": 1, "children": [inst("lvl_cp_flag", id="f", y=90, scaleY=0.3, alpha=0.5)]},
            {"frame": 2, "ease": "backOut", "children": [inst("lvl_cp_flag", id="f", y=80, scaleY=0.4)]},
            {"frame": 12, "children": [inst("lvl_cp_flag", id="f")]}]},
        {"name": "hit", "children": [inst("lvl_hit_post", "hitbox")]}]}
    s["lvl_button_up"] = shape({"rect": [-34, -10, 68, 10], "radius": 4, "fill": "stone", "stroke": "outline"},
                               {"ellipse": [0, -12, 24, 10], "fill": "red", "stroke": "outline", "width": 3})
    s["lvl_button_down"] = shape({"rect": [-34, -10, 68, 10], "radius": 4, "fill": "stone", "stroke": "outline"},
                                 {"ellipse": [0, -8, 24, 5], "fill": "green", "stroke": "outline", "width": 3})
    s["lvl_hit_button"] = shape({"rect": [-34, -24, 68, 24]})
    s["lvl_Button"] = {"frames": 2, "autoplay": False, "layers": [
        {"name": "face", "keys": [{"frame": 1, "children": [inst("lvl_button_up")]},
                                  {"frame": 2, "children": [inst("lvl_button_down")]}]},
        {"name": "hit", "children": [inst("lvl_hit_button", "hitbox")]}]}
    s["lvl_hit_item"] = shape({"rect": [-28, -56, 56, 56]})
    s["lvl_crown_art"] = shape(
        {"d": "M-26 -14 L-30 -46 L-14 -30 L0 -52 L14 -30 L30 -46 L26 -14 Z",
         "fill": lin(0, -52, 0, -14, (0, "#fff0a0"), (1, "#f0b52e")), "stroke": "outline", "width": 3},
        {"circle": [0, -26, 5], "fill": "rose", "stroke": "outline", "width": 2})
    s["lvl_magnet_art"] = shape(
        {"d": "M-22 -50 V-28 Q-22 0 0 0 Q22 0 22 -28 V-50 H10 V-28 Q10 -12 0 -12 Q-10 -12 -10 -28 V-50 Z", "fill": "red",
         "stroke": "outline", "width": 3},
        {"rect": [-22, -54, 12, 10], "fill": "white", "stroke": "outline", "width": 2},
        {"rect": [10, -54, 12, 10], "fill": "white", "stroke": "outline", "width": 2})
    s["lvl_shield_art"] = shape(
        {"d": "M0 -56 Q20 -50 26 -46 Q26 -14 0 -4 Q-26 -14 -26 -46 Q-20 -50 0 -56 Z",
         "fill": lin(0, -56, 0, -4, (0, "sky_blue"), (1, "blue")), "stroke": "outline", "width": 3},
        {"d": "M0 -44 L4 -32 L16 -32 L6 -24 L10 -12 L0 -20 L-10 -12 L-6 -24 L-16 -32 L-4 -32 Z", "fill": "yellow",
         "stroke": "none"})
    for cls, art in (("Crown", "lvl_crown_art"), ("Magnet", "lvl_magnet_art"), ("Invulnerability", "lvl_shield_art")):
        s["lvl_" + cls] = {"frames": 30, "layers": [
            {"name": "art", "keys": [{"frame": 1, "ease": "sineInOut", "children": [inst(art, id="a")]},
                                     {"frame": 15, "ease": "sineInOut", "children": [inst(art, id="a", y=-8)]},
                                     {"frame": 30, "children": [inst(art, id="a")]}]},
            {"name": "hit", "children": [inst("lvl_hit_item", "hitbox")]}]}
    # Hint signs: a post and a speech panel with one page a frame.
    pages = ["Hold the arrows to run!", "Space jumps. Press it again in the air to jump higher!",
             "E dashes. Dash into boxes to break them!", "Bushes may hide a secret. Walk in and look!",
             "Touch a flag: you come back here if you fall.", "Grab the shining things for power-ups!"]
    s["lvl_hint_post"] = shape(
        {"rect": [-6, -90, 12, 90], "fill": "wood", "stroke": "outline", "width": 3},
        {"rect": [-40, -120, 80, 50], "radius": 10, "fill": "wood_light", "stroke": "outline", "width": 4},
        {"d": "M-12 -102 Q0 -118 12 -102 Q0 -96 0 -86", "stroke": "outline", "width": 5},
        {"circle": [0, -78, 3], "fill": "outline", "stroke": "none"})
    s["lvl_hint_bubble"] = shape({"rect": [-170, -110, 340, 100], "radius": 24, "fill": "cream",
                                  "stroke": "outline", "width": 4},
                                 {"d": "M-16 -12 L0 14 L16 -12", "fill": "cream", "stroke": "outline", "width": 4})
    page_keys = []
    for i, t in enumerate(pages):
        s["lvl_hint_text_%d" % (i + 1)] = text(t, size=24, w=310, h=84, color="text_dark", outline=None)
        s["lvl_hint_text_%d" % (i + 1)]["multiline"] = True
        page_keys.append({"frame": i + 1, "children": [inst("lvl_hint_text_%d" % (i + 1), x=-155, y=-104)]})
    s["lvl_hint_info"] = {"frames": len(pages), "autoplay": False, "layers": [
        {"name": "bubble", "children": [inst("lvl_hint_bubble")]}, {"name": "text", "keys": page_keys}]}
    s["lvl_hit_hint"] = shape({"rect": [-70, -130, 140, 130]})
    s["lvl_Hint"] = still(inst("lvl_hint_post"), inst("lvl_hint_info", "info", y=-130, alpha=0),
                          inst("lvl_hit_hint", "hitbox"))
    s.update(scenery())
    # The enemies' animals are drawn by tools/gen_enemy_art.py.
    s.update(box_break())
    return s


def scenery():
    s = {}
    s["lvl_Scenery_tree"] = shape(
        {"rect": [-12, -120, 24, 120], "radius": 6, "fill": "wood", "stroke": "outline", "width": 3},
        {"circle": [0, -170, 70], "fill": lin(0, -240, 0, -100, (0, "grass_light"), (1, "grass_dark")),
         "stroke": "outline", "width": 4},
        {"circle": [-30, -190, 18], "fill": "#ffffff@0.25", "stroke": "none"},
        {"circle": [26, -150, 7], "fill": "red", "stroke": "outline", "width": 2},
        {"circle": [-20, -130, 7], "fill": "red", "stroke": "outline", "width": 2})
    s["lvl_Scenery_bush"] = shape(
        {"d": "M-70 0 Q-80 -40 -40 -46 Q-30 -80 10 -66 Q40 -86 60 -50 Q88 -40 72 0 Z",
         "fill": lin(0, -80, 0, 0, (0, "grass_light"), (1, "grass")), "stroke": "outline", "width": 3},
        {"circle": [-20, -36, 6], "fill": "pink", "stroke": "none"}, {"circle": [30, -30, 6], "fill": "yellow",
                                                                     "stroke": "none"})
    s["lvl_Scenery_flowers"] = shape(*[p for i in range(4) for p in (
        {"d": "M%d 0 V-%d" % (-36 + 24 * i, 30 + 8 * (i % 2)), "stroke": "grass_dark", "width": 3},
        {"circle": [-36 + 24 * i, -34 - 8 * (i % 2), 9], "fill": ["pink", "yellow", "lilac", "white"][i],
         "stroke": "outline", "width": 2},
        {"circle": [-36 + 24 * i, -34 - 8 * (i % 2), 3], "fill": "orange", "stroke": "none"})])
    s["lvl_Scenery_fence"] = shape(
        {"rect": [-100, -50, 200, 12], "radius": 4, "fill": "wood_light", "stroke": "outline", "width": 3},
        {"rect": [-100, -26, 200, 12], "radius": 4, "fill": "wood_light", "stroke": "outline", "width": 3},
        *[{"rect": [-96 + 64 * i, -66, 16, 66], "radius": 6, "fill": "wood", "stroke": "outline", "width": 3}
          for i in range(4)])
    s["lvl_Scenery_rock"] = shape({"d": "M-50 0 Q-56 -34 -20 -44 Q10 -60 40 -36 Q60 -20 50 0 Z",
                                   "fill": lin(0, -60, 0, 0, (0, "#d8cfc4"), (1, "stone_dark")),
                                   "stroke": "outline", "width": 3})
    s["lvl_Scenery_mushroom"] = shape(
        {"rect": [-10, -34, 20, 34], "radius": 6, "fill": "cream", "stroke": "outline", "width": 3},
        {"d": "M-36 -30 Q-36 -70 0 -72 Q36 -70 36 -30 Z", "fill": "red", "stroke": "outline", "width": 3},
        {"circle": [-14, -50, 6], "fill": "white", "stroke": "none"}, {"circle": [12, -58, 5], "fill": "white",
                                                                      "stroke": "none"})
    return s


def critter(body, eye_x, eye_y, extra=()):
    return shape(*body, {"circle": [eye_x, eye_y, 7], "fill": "white", "stroke": "outline", "width": 2},
                 {"circle": [eye_x - 1.5, eye_y, 3.5], "fill": "outline", "stroke": "none"}, *extra)


ENEMY_LOOKS = {
    "bird": [{"ellipse": [0, -30, 30, 22], "fill": "#5d5d7a", "stroke": "outline", "width": 3},
             {"d": "M-30 -32 L-12 -40 L-12 -22 Z", "fill": "orange", "stroke": "outline", "width": 2}],
    "bug": [{"ellipse": [0, -28, 28, 24], "fill": "yellow", "stroke": "outline", "width": 3},
            {"d": "M-20 -40 H20 M-24 -26 H24", "stroke": "outline", "width": 5},
            {"ellipse": [8, -56, 16, 10], "fill": "#ffffff@0.7", "stroke": "outline", "width": 2}],
    "snake": [{"d": "M40 0 Q20 -30 -10 -20 Q-40 -10 -40 -40 Q-40 -60 -20 -60 Q0 -60 -4 -44", "stroke": "green",
               "width": 16}, {"circle": [-24, -54, 16], "fill": "green", "stroke": "outline", "width": 3}],
    "spider": [{"circle": [0, -26, 24], "fill": "#4d3b36", "stroke": "outline", "width": 3},
               {"d": "M-20 -20 L-40 0 M-22 -30 L-44 -20 M20 -20 L40 0 M22 -30 L44 -20", "stroke": "outline",
                "width": 4}],
    "mole": [{"ellipse": [0, -26, 30, 26], "fill": "#8a5130", "stroke": "outline", "width": 3},
             {"ellipse": [-26, -22, 10, 7], "fill": "pink", "stroke": "outline", "width": 2}],
}
ENEMY_ART = {"Cioara": "bird", "Vultur": "bird", "Wasp": "bug", "waspnest": "bug", "Group7": "bug",
             "Scorpion": "bug", "snake2": "snake", "spider1": "spider", "spider2": "spider", "EnemyMole": "mole",
             "cerb_1": "mole"}
# class: (walk loop ends, death animation ends)
ENEMY_FRAMES = {"Cioara": (17, 45), "EnemyMole": (144, 182), "Wasp": (15, 37), "cerb_1": (139, 177),
                "waspnest": (45, 72), "Group7": (10, 54), "Scorpion": (58, 102), "Vultur": (26, 70),
                "snake2": (16, 37), "spider1": (20, 64), "spider2": (20, 64)}


def enemies():
    s = {"lvl_hit_enemy": shape({"rect": [-32, -56, 64, 56]}),
         "lvl_silk": shape({"rect": [-1.5, -300, 3, 300], "fill": "white@0.8", "stroke": "none"})}
    for look, body in ENEMY_LOOKS.items():
        s["lvl_enemy_%s" % look] = critter(body, -14 if look != "snake" else -28, -36 if look != "snake" else -58)
    for cls, look in ENEMY_ART.items():
        walk_end, dd_end = ENEMY_FRAMES[cls]
        half = max(2, walk_end // 2)
        art = "lvl_enemy_%s" % look
        keys = [{"frame": 1, "ease": "sineInOut", "children": [inst(art, id="a")]},
                {"frame": half, "ease": "sineInOut", "children": [inst(art, id="a", y=-6, scaleY=1.04)]},
                {"frame": walk_end, "duration": 1, "children": [inst(art, id="a")]},
                {"frame": walk_end + 1, "ease": "quadIn", "children": [inst(art, id="a")]},
                {"frame": dd_end, "children": [inst(art, id="a", y=30, scaleY=0.2, alpha=0)]}]
        layers = [{"name": "art", "keys": keys}, {"name": "hit", "children": [inst("lvl_hit_enemy", "hitbox")]}]
        if look == "spider":
            # The thread hangs up from the spider's back; the game stretches it.
            layers.insert(0, {"name": "silk", "children": [inst("lvl_silk", "silk", y=-40, scaleY=0.09)]})
        s["lvl_" + cls] = {"frames": dd_end, "autoplay": False, "labels": {"walk": 1, "dd": walk_end + 1},
                           "actions": {str(walk_end): {"goto": "walk", "play": True}, str(dd_end): ["stop", "hide"]},
                           "layers": layers}
    return s


def box_break():
    s = {"lvl_plank": shape({"rect": [-22, -7, 44, 14], "radius": 4, "fill": "wood_light", "stroke": "outline",
                             "width": 3})}
    layers = []
    for i, (dx, dy, rot) in enumerate(((-70, -90, -200), (60, -110, 220), (-40, 40, -120), (80, 20, 160))):
        layers.append({"name": "p%d" % i, "keys": [
            {"frame": 1, "ease": "quadOut", "children": [inst("lvl_plank", id="p", x=50, y=50)]},
            {"frame": 14, "children": [inst("lvl_plank", id="p", x=50 + dx, y=50 + dy, rotation=rot, alpha=0)]}]})
    s["DashBlockAnim"] = {"frames": 14, "actions": {"14": ["stop", {"signal": "anim_done"}]}, "layers": layers}
    return s


# ------------------------------------------------------------------ the screen

SKIES = [("sky_top", "sky_bottom"), ("#79c7ee", "#e3f5fd"), ("#5fb0e0", "#cdeefc"), ("#f6b77a", "#fde7c4"),
         ("#6fbfec", "#dcf2fc"), ("#8fd0f2", "#f0fbff"), ("#b7c8e8", "#eef3fb"), ("#f2c38a", "#fff0d0"),
         ("#6aa8d8", "#d8efff"), ("#a9c6ee", "#ffffff")]
HILLS = [("hill", "grass_dark"), ("#7fbf5a", "#4f9338"), ("#96d063", "#5a9e3a"), ("#f0d08a", "#d4a65c"),
         ("#7fbf5a", "#3f8a34"), ("#e8f2ff", "#b9cce4"), ("#c8bdb0", "#8c8075"), ("#f2d28c", "#c8964e"),
         ("#6fae52", "#3b7a2e"), ("#f4f9ff", "#c2d4ea")]


def strip(kind, z):
    """A backdrop strip 1600 wide, drawn twice (at -1600 and 0) so it can wrap."""
    paths = []
    top, bottom = HILLS[z]
    for base in (-1600, 0):
        if kind == 1:  # near hills with trees
            d = "M%d 560 " % base + " ".join(
                "Q%d %d %d %d" % (base + 100 + 200 * i, 470 + 40 * ((i * 7) % 3), base + 200 + 200 * i, 540 + 20 * (i % 2))
                for i in range(8)) + " V1400 H%d Z" % base
            paths.append({"d": d, "fill": lin(0, 450, 0, 800, (0, top), (1, bottom)), "stroke": "outline@0.5",
                          "width": 3})
            for i in range(4):
                x = base + 160 + 400 * i
                y = 470 - 20 * (i % 2)
                paths.append({"rect": [x - 7, y + 20, 14, 60], "radius": 4, "fill": "wood_dark@0.8", "stroke": "none"})
                paths.append({"circle": [x, y, 46], "fill": bottom + "@0.9" if bottom.startswith("#")
                              else bottom, "stroke": "outline@0.4", "width": 2})
                paths.append({"circle": [x - 16, y - 14, 12], "fill": "#ffffff@0.18", "stroke": "none"})
        else:  # far hills and clouds
            d = "M%d 430 " % base + " ".join(
                "Q%d %d %d %d" % (base + 200 + 400 * i, 300 + 50 * (i % 2), base + 400 + 400 * i, 420) for i in range(4)) + \
                " V1400 H%d Z" % base
            paths.append({"d": d, "fill": top + "@0.55" if top.startswith("#") else top + "@0.55", "stroke": "none"})
            for i in range(3):
                cx, cy = base + 250 + 520 * i, 140 + 40 * (i % 2)
                paths.append({"d": "M%d %d q10 -40 50 -30 q20 -34 60 -10 q40 -6 40 40 z" % (cx - 80, cy + 20),
                              "fill": "white@0.9", "stroke": "none"})
    return shape(*paths)


def backdrops():
    s = {}
    for kind in (1, 2):
        keys = []
        # Twelve zones: strips 11 and 12 and every zone's features ("pl_zone_K_Z")
        # come from tools/gen_zone_art.py.
        for z in range(12):
            name = "pl_strip_%d_%d" % (kind, z + 1)
            if z < len(HILLS):
                s[name] = strip(kind, z)
            keys.append({"frame": z + 1, "children": [inst(name, "strip"),
                                                      inst("pl_zone_%d_%d" % (kind, z + 1), "features")]})
        s["pl_paralax_%d" % kind] = {"frames": 12, "autoplay": False, "layers": [{"name": "strip", "keys": keys}]}
    keys = []
    for z, (a, b) in enumerate(SKIES):
        s["pl_sky_%d" % (z + 1)] = shape({"rect": [-73, 0, 1426, 800], "fill": lin(0, 0, 0, 800, (0, a), (1, b)),
                                          "stroke": "none"},
                                         {"circle": [1150, 120, 60], "fill": "sun_glow@0.6", "stroke": "none"},
                                         {"circle": [1150, 120, 40], "fill": "sun", "stroke": "none"})
    for z in range(12):
        keys.append({"frame": z + 1, "children": [inst("pl_sky_%d" % (z + 1))]})
    s["pl_background"] = {"frames": 12, "autoplay": False, "layers": [{"name": "sky", "keys": keys}]}
    return s


def round_button(name, colour, icon_paths, r=60):
    return shape({"circle": [0, 0, r], "fill": lin(0, -r, 0, r, (0, "#ffffff@0.35"), (1, "#00000000")),
                  "stroke": "none"},
                 {"circle": [0, 0, r - 4], "fill": colour + "@0.75", "stroke": "outline", "width": 4},
                 *icon_paths)


def hud():
    s = {}
    arrow = lambda flip: [{"polygon": [[-20 * flip, 0], [14 * flip, -24], [14 * flip, 24]], "fill": "white",
                           "stroke": "outline", "width": 3}]
    s["pl_btn_left"] = round_button("left", "#58aae6", arrow(1))
    s["pl_btn_right"] = round_button("right", "#58aae6", arrow(-1))
    s["pl_btn_jump"] = round_button("jump", "#7fc44e", [
        {"polygon": [[0, -28], [24, 4], [10, 4], [10, 26], [-10, 26], [-10, 4], [-24, 4]], "fill": "white",
         "stroke": "outline", "width": 3}])
    s["pl_btn_dash"] = round_button("dash", "#f39a3e", [
        {"polygon": [[6, -30], [-18, 6], [0, 6], [-6, 30], [18, -6], [0, -6]], "fill": "yellow",
         "stroke": "outline", "width": 3}])
    for n in ("left", "right", "jump", "dash"):
        s["pl_" + n] = button("pl_btn_" + n)
    # Dash load: frame n shows n of 20.
    keys = []
    for n in range(1, 21):
        frac = n / 20.0
        s["pl_dash_load_%d" % n] = shape(
            {"rect": [-60, -8, 120, 16], "radius": 8, "fill": "#ffffff@0.6", "stroke": "outline", "width": 3},
            {"rect": [-57, -5, round(114 * frac, 1), 10], "radius": 5,
             "fill": "orange" if n < 20 else "red", "stroke": "none"})
        keys.append({"frame": n, "children": [inst("pl_dash_load_%d" % n)]})
    s["pl_dashCooldown"] = {"frames": 20, "autoplay": False, "layers": [{"name": "bar", "keys": keys}]}
    s["pl_pause_btn"] = round_button("pause", "#a57ad4", [
        {"rect": [-16, -20, 11, 40], "radius": 4, "fill": "white", "stroke": "outline", "width": 3},
        {"rect": [5, -20, 11, 40], "radius": 4, "fill": "white", "stroke": "outline", "width": 3}], r=42)
    s["pl_pause"] = still(inst("pl_pause_btn"))
    # Lives: frame = lives + 1.
    heart = lambda x, full: {"d": "M%d 8 C%d -4 %d -16 %d -6 C%d -16 %d -4 %d 8 L%d 20 Z" % (
        x, x - 16, x - 6, x, x + 6, x + 16, x, x), "fill": "red" if full else "#ffffff@0.45", "stroke": "outline",
        "width": 3}
    keys = []
    for lives in range(6):
        s["pl_hearts_%d" % lives] = shape(*[heart(-80 + 40 * i, i < lives) for i in range(5)])
        keys.append({"frame": lives + 1, "children": [inst("pl_hearts_%d" % lives)]})
    s["pl_lifebar"] = {"frames": 6, "autoplay": False, "layers": [{"name": "hearts", "keys": keys}]}
    # Time: a clock face, "text" and a 100-frame gauge "anim".
    keys = []
    for f in range(1, 101):
        left = (100 - f) / 99.0
        s["pl_time_gauge_%d" % f] = shape(
            {"rect": [0, 0, 160, 14], "radius": 7, "fill": "#ffffff@0.6", "stroke": "outline", "width": 3},
            {"rect": [3, 3, round(154 * left, 1), 8], "radius": 4,
             "fill": "green" if left > 0.3 else "orange" if left > 0.1 else "red", "stroke": "none"})
        keys.append({"frame": f, "children": [inst("pl_time_gauge_%d" % f)]})
    s["pl_time_anim"] = {"frames": 100, "autoplay": False, "layers": [{"name": "g", "keys": keys}]}
    s["pl_clock_icon"] = shape({"circle": [0, 0, 20], "fill": "white", "stroke": "outline", "width": 3},
                               {"d": "M0 -12 V0 L9 6", "stroke": "outline", "width": 3})
    s["pl_time_text"] = text("0:00", size=34, w=120, h=44, align="left")
    s["pl_time"] = still(inst("pl_clock_icon", x=0, y=0), inst("pl_time_text", "text", x=28, y=-24),
                         inst("pl_time_anim", "anim", x=-20, y=26))
    s["pl_coin_icon"] = {"frames": 1, "children": [inst("lvl_coin_0")]}
    s["pl_coins_text"] = text("0", size=36, w=120, h=46, align="left")
    s["pl_fps"] = text("", size=16, w=60, h=22, align="left", outline=None, color="#ffffff@0.5")
    # Indicators.
    s["pl_crown_slot"] = shape({"rect": [-26, -26, 52, 52], "radius": 14, "fill": "#ffffff@0.45",
                                "stroke": "outline", "width": 3})
    keys = [{"frame": 1, "children": [inst("pl_crown_slot")]}]
    for n in range(1, 6):
        s["pl_crown_count_%d" % n] = text("x%d" % n, size=24, w=50, h=30, align="left")
        keys.append({"frame": n + 1, "children": [inst("pl_crown_slot"), inst("lvl_crown_art", y=28, scale=0.8),
                                                  inst("pl_crown_count_%d" % n, x=22, y=-4)]})
    s["pl_crown_indicator"] = {"frames": 6, "autoplay": False, "layers": [{"name": "c", "keys": keys}]}
    for name, art, secs in (("magnet", "lvl_magnet_art", 25), ("invulnerability", "lvl_shield_art", 30)):
        keys = [{"frame": 1, "children": []}]
        for f in range(2, secs + 3):
            left = max(0.0, (secs + 1 - f) / (secs - 1.0))
            gname = "pl_%s_ring_%d" % (name, f)
            paths = [{"circle": [0, 0, 30], "fill": "#ffffff@0.55", "stroke": "outline", "width": 3}]
            if left > 0:
                steps = max(2, int(40 * left))
                pie = [[0, 0]] + [[round(28 * math.sin(2 * math.pi * left * i / steps), 1),
                                   round(-28 * math.cos(2 * math.pi * left * i / steps), 1)] for i in range(steps + 1)]
                paths.append({"polygon": pie, "fill": "yellow@0.8", "stroke": "none"})
            s[gname] = shape(*paths)
            children = [inst(gname)]
            if left > 0:
                children.append(inst(art, y=22, scale=0.7))
            keys.append({"frame": f, "children": children})
        s["pl_%s_indicator" % name] = {"frames": secs + 2, "autoplay": False, "layers": [{"name": "i", "keys": keys}]}
    return s


def panel(w, h, colour="cream"):
    """A board around its origin, which sits at the stage's centre, over a dim layer."""
    return shape({"rect": [-713, -400, 1426, 800], "fill": "#00000055", "stroke": "none"},
                 {"rect": [-w / 2, -h / 2, w, h], "radius": 36, "fill": lin(0, -h / 2, 0, h / 2, (0, colour),
                                                                          (1, "#f4e2c2")),
                  "stroke": "outline", "width": 6})


def pill(label, colour, w=240):
    return shape({"rect": [-w / 2, -34, w, 68], "radius": 34, "fill": lin(0, -34, 0, 34, (0, colour), (1, colour)),
                  "stroke": "outline", "width": 4},
                 {"rect": [-w / 2 + 12, -28, w - 24, 20], "radius": 10, "fill": "#ffffff@0.3", "stroke": "none"})


def labelled(sym, label, colour, w=240):
    return {"frames": 1, "autoplay": False, "children": [
        inst(sym + "_bg"), inst(sym + "_label", x=-w / 2, y=-22, mouseEnabled=False)]}, {
        sym + "_bg": pill(label, colour, w), sym + "_label": text(label, size=32, w=w, h=44)}


def panels():
    s = {}

    def add_button(name, label, colour, w=240):
        clip, parts = labelled("pl_b_" + name, label, colour, w)
        s.update(parts)
        s["pl_b_" + name] = clip

    for name, label, colour in (("resume", "Play on", "green"), ("map", "Map", "blue"),
                                ("restart", "Again", "orange"), ("walk", "Video help", "purple"),
                                ("play", "Play!", "green"), ("tap", "Tap to start", "rose")):
        add_button(name, label, colour, 260 if name != "tap" else 320)
    s["pl_b_reverse_bg"] = pill("", "sky_blue", 300)
    s["pl_b_reverse_1"] = text("Buttons: normal", size=28, w=300, h=40)
    s["pl_b_reverse_2"] = text("Buttons: swapped", size=28, w=300, h=40)
    s["pl_b_reverse"] = {"frames": 2, "autoplay": False, "layers": [
        {"name": "bg", "children": [inst("pl_b_reverse_bg")]},
        {"name": "t", "keys": [{"frame": 1, "children": [inst("pl_b_reverse_1", x=-150, y=-20, mouseEnabled=False)]},
                               {"frame": 2, "children": [inst("pl_b_reverse_2", x=-150, y=-20, mouseEnabled=False)]}]}]}
    s["pl_panel_pause"] = panel(640, 520)
    s["pl_title_pause"] = text("Paused", size=56, w=400, h=70)
    s["pl_pause_screen"] = still(inst("pl_panel_pause"), inst("pl_title_pause", x=-200, y=-240),
                                 inst("pl_b_resume", "resume", x=0, y=-120),
                                 inst("pl_b_map", "map", x=-150, y=-20), inst("pl_b_restart", "restart_button", x=150, y=-20),
                                 inst("pl_b_walk", "walk_button", x=-150, y=90), inst("pl_b_reverse", "reverse", x=150, y=90))
    s["pl_panel_lose"] = panel(600, 420, "#fde2ea")
    s["pl_title_lose"] = text("Oh no! Try again?", size=48, w=520, h=64)
    s["pl_lose_face"] = shape({"circle": [0, 0, 40], "fill": "yellow", "stroke": "outline", "width": 4},
                              {"circle": [-13, -8, 5], "fill": "outline", "stroke": "none"},
                              {"circle": [13, -8, 5], "fill": "outline", "stroke": "none"},
                              {"d": "M-16 20 Q0 6 16 20", "stroke": "outline", "width": 4})
    s["pl_loseScreen"] = still(inst("pl_panel_lose"), inst("pl_title_lose", x=-260, y=-180),
                               inst("pl_lose_face", y=-40),
                               inst("pl_b_map", "map", x=-140, y=110), inst("pl_b_restart", "restart_button", x=140, y=110))
    # The start panel: drops in (1-72), waits for Play (73), pops the tap button (74-80), waits (80),
    # slides away (81-105) and signals "start_buttons".
    s["pl_start_board"] = shape(
        {"rect": [-330, -210, 660, 420], "radius": 40, "fill": lin(0, -210, 0, 210, (0, "cream"), (1, "#f4e2c2")),
         "stroke": "outline", "width": 6},
        {"rect": [-300, -190, 600, 90], "radius": 26, "fill": "grass", "stroke": "outline", "width": 4})
    s["pl_level_word"] = text("Level", size=40, w=200, h=50)
    s["pl_level_number"] = text("1", size=64, w=200, h=76)
    s["pl_zone_text"] = text("", size=34, w=560, h=46, color="text_dark", outline=None)
    s["pl_leveltext"] = still(inst("pl_level_word", x=-200, y=-180), inst("pl_level_number", "text", x=0, y=-190),
                              inst("pl_zone_text", "zone_text", x=-280, y=-86))
    s["pl_start_dim"] = shape({"rect": [-73, 0, 1426, 800], "fill": "#00000040", "stroke": "none"})
    board = lambda y, **kw: inst("pl_start_board", id="board", x=640, y=y, **kw)
    text_i = lambda y, **kw: inst("pl_leveltext", "leveltext", id="lt", x=640, y=y, **kw)
    s["pl_loading_screen"] = {
        "frames": 105, "actions": {"73": "stop", "80": "stop", "105": ["stop", "hide", {"signal": "start_buttons"}]},
        "layers": [
            {"name": "dim", "keys": [{"frame": 1, "duration": 104, "children": [inst("pl_start_dim")]}]},
            {"name": "board", "keys": [
                {"frame": 1, "duration": 50, "children": []},
                {"frame": 51, "ease": "backOut", "children": [board(-300)]},
                {"frame": 73, "duration": 8, "children": [board(400)]},
                {"frame": 81, "ease": "quadIn", "children": [board(400)]},
                {"frame": 105, "children": [board(1200)]}]},
            {"name": "leveltext", "keys": [
                {"frame": 1, "duration": 50, "children": []},
                {"frame": 51, "ease": "backOut", "children": [text_i(-300)]},
                {"frame": 73, "duration": 8, "children": [text_i(400)]},
                {"frame": 81, "ease": "quadIn", "children": [text_i(400)]},
                {"frame": 105, "children": [text_i(1200)]}]},
            {"name": "play", "keys": [{"frame": 73, "duration": 1, "children": [
                inst("pl_b_play", "play_button", x=640, y=520)]}]},
            {"name": "tap", "keys": [
                {"frame": 74, "ease": "backOut", "children": [inst("pl_b_tap", "tap", id="t", x=640, y=520, scale=0.3)]},
                {"frame": 80, "duration": 1, "children": [inst("pl_b_tap", "tap", id="t", x=640, y=520)]}]}]}
    # Messages.
    s["pl_secret_text"] = text("Secret found!", size=60, w=600, h=80, color="yellow")
    s["pl_secret_message"] = {"frames": 40, "autoplay": False, "actions": {"40": ["stop", "hide"]}, "layers": [
        {"name": "t", "keys": [
            {"frame": 1, "ease": "backOut", "children": [inst("pl_secret_text", id="t", x=340, y=200, scale=0.4)]},
            {"frame": 10, "children": [inst("pl_secret_text", id="t", x=340, y=200)]},
            {"frame": 32, "ease": "quadIn", "children": [inst("pl_secret_text", id="t", x=340, y=200)]},
            {"frame": 40, "children": [inst("pl_secret_text", id="t", x=340, y=140, alpha=0)]}]}]}
    s["pl_piece"] = shape(
        {"d": "M-40 -40 H-10 Q-10 -58 0 -58 Q10 -58 10 -40 H40 V-10 Q58 -10 58 0 Q58 10 40 10 V40 H-40 Z",
         "fill": lin(0, -58, 0, 40, (0, "pink"), (1, "rose")), "stroke": "outline", "width": 4},
        {"circle": [-14, -12, 8], "fill": "#ffffff@0.6", "stroke": "none"})
    s["pl_piece_text"] = text("A puzzle piece!", size=44, w=400, h=60, color="pink")
    s["pl_puzzle_anim"] = {"frames": 50, "autoplay": False, "actions": {"50": ["stop", "hide"]}, "layers": [
        {"name": "p", "keys": [
            {"frame": 1, "ease": "backOut", "children": [inst("pl_piece", id="p", x=640, y=300, scale=0.2)]},
            {"frame": 12, "children": [inst("pl_piece", id="p", x=640, y=300, rotation=360)]},
            {"frame": 40, "ease": "quadIn", "children": [inst("pl_piece", id="p", x=640, y=300, rotation=360)]},
            {"frame": 50, "children": [inst("pl_piece", id="p", x=1200, y=60, scale=0.3, alpha=0)]}]},
        {"name": "t", "keys": [{"frame": 12, "duration": 29, "children": [inst("pl_piece_text", x=440, y=380)]}]}]}
    # The fader: covers the screen (1-27), signals "faded_in", uncovers (28-37), signals "faded_out".
    heart = [[round(x, 1), round(y, 1)] for x, y in heart_poly(713, 400, 70)]
    twinkles = [{"polygon": [[round(x, 1), round(y, 1)] for x, y in star_poly(cx, cy, r, r * 0.45)],
                 "fill": "yellow@0.8", "stroke": "none"}
                for cx, cy, r in ((560, 300, 16), (880, 320, 12), (600, 520, 10), (850, 500, 18), (713, 230, 9))]
    s["pl_fade_rect"] = shape({"rect": [0, 0, 1426, 800], "fill": lin(0, 0, 0, 800, (0, "#3a2a5c"), (1, "#23173a")),
                               "stroke": "none"},
                              {"polygon": heart, "fill": "rose", "stroke": "#ffffff@0.6", "width": 4}, *twinkles)
    s["Fader"] = {"frames": 37, "actions": {"27": ["stop", {"signal": "faded_in"}], "37": ["stop", {"signal": "faded_out"}]},
                  "layers": [{"name": "f", "keys": [
                      {"frame": 1, "ease": "quadOut", "children": [inst("pl_fade_rect", id="r", alpha=0)]},
                      {"frame": 27, "ease": "quadIn", "children": [inst("pl_fade_rect", id="r", alpha=1)]},
                      {"frame": 37, "children": [inst("pl_fade_rect", id="r", alpha=0)]}]}]}
    # Test buttons (hidden unless the configuration shows them).
    for name, label in (("change_horse", "Coat"), ("change_hair", "Hair"), ("low", "Low"), ("high", "High")):
        add_button("t_" + name, label, "stone", 140)
    return s


def screen():
    children = [
        inst("pl_background", "background"),
        inst("pl_paralax_2", "paralax_2"),
        inst("pl_paralax_1", "paralax_1"),
        inst("PlatformHorse", "horse", x=640, y=440),
        inst("pl_coin_icon", "coins_icon", x=60, y=60, mouseEnabled=False),
        inst("pl_coins_text", "coins_text", x=92, y=36, mouseEnabled=False),
        inst("pl_lifebar", "lifebar", x=640, y=50, mouseEnabled=False),
        inst("pl_time", "time", x=930, y=50, mouseEnabled=False),
        inst("pl_crown_indicator", "crown_indicator", x=260, y=60, mouseEnabled=False),
        inst("pl_magnet_indicator", "magnet_indicator", x=340, y=60, mouseEnabled=False),
        inst("pl_invulnerability_indicator", "invulnerability_indicator", x=420, y=60, mouseEnabled=False),
        inst("pl_fps", "fps", x=-60, y=770, mouseEnabled=False),
        inst("pl_left", "left", x=119, y=700),
        inst("pl_right", "right", x=319, y=700),
        inst("pl_jump", "jump", x=1198, y=700),
        inst("pl_dash", "dash", x=1000, y=700),
        inst("pl_dashCooldown", "dashCooldown", x=875, y=600, mouseEnabled=False),
        inst("pl_pause", "pause", x=1250, y=60),
        inst("pl_b_t_change_horse", "change_horse", x=80, y=160, visible=False),
        inst("pl_b_t_change_hair", "change_hair", x=80, y=240, visible=False),
        inst("pl_b_t_low", "low", x=80, y=320, visible=False),
        inst("pl_b_t_high", "high", x=80, y=400, visible=False),
        inst("pl_secret_message", "secret_message", visible=False, mouseEnabled=False, mouseChildren=False),
        inst("pl_puzzle_anim", "puzzle_anim", visible=False, mouseEnabled=False, mouseChildren=False),
        inst("pl_pause_screen", "pause_screen", x=640, y=400, visible=False),
        inst("pl_loseScreen", "loseScreen", x=640, y=400, visible=False),
        # The results (tools/gen_results_art.py).
        inst("pl_endScreen", "endScreen", x=640, y=400, visible=False),
        inst("pl_winScreen", "winScreen", x=640, y=400, visible=False),
        inst("pl_loading_screen", "loading_screen"),
    ]
    return {"linkage": "Platform", "frames": 1, "autoplay": False, "children": children}


def build():
    symbols = {"PlatformHorse": horse_clip(), "PlatformScreen": screen()}
    symbols.update(box_symbols())
    symbols.update(level_things())
    symbols.update(backdrops())
    symbols.update(hud())
    symbols.update(panels())
    return {"_about": "Generated by tools/gen_platform_art.py: the platform levels (see docs/levels.md).",
            "symbols": symbols}


def check(art):
    sym = art["symbols"]
    horse = sym["PlatformHorse"]
    for label in ("idle", "run", "jump", "land", "dash", "rear"):
        assert label in horse["labels"], label
    names = {c.get("name") for layer in horse["layers"] for k in (layer.get("keys") or [layer])
             for c in k["children"]}
    for n in ["horse_%d" % i for i in range(1, 18)] + ["holder_%d" % i for i in range(1, 7)] + list(BOXES) + [
            "extra_6_1"]:
        assert n in names, "PlatformHorse lacks %s" % n
    screen_names = {c.get("name") for c in sym["PlatformScreen"]["children"]}
    for n in ("background", "paralax_1", "paralax_2", "horse", "coins_text", "crown_indicator", "magnet_indicator",
              "invulnerability_indicator", "lifebar", "time", "fps", "left", "right", "jump", "dash", "dashCooldown",
              "pause", "loading_screen", "pause_screen", "loseScreen", "secret_message", "puzzle_anim",
              "change_horse", "change_hair", "low", "high"):
        assert n in screen_names, "PlatformScreen lacks %s" % n


def main():
    args = cli.parse_args(__doc__)
    out = cli.out_dir(args.out, "art-gen")
    art = build()
    check(art)
    jsonout.write_json(out / "platform.json", art)


if __name__ == "__main__":
    main()
