#!/usr/bin/env python3
"""Generates the illustrated story clips, starting with "Story1" (the horse's
first day at the stable, played over the hub at every start).

A story clip is full screen (stage x -73 to 1353, y 0 to 800). It holds the
pages "page_0" (the cover, on top) to "page_N" (the last, at the bottom) and a
"skip" button above them. Each page is a clip stopped on frame 1 (the still
page); played, it turns away to the left over frames 2 to 18 and on frame 18
runs the actions of its kind:

    turning page: stop, signal "playNextSound", hide, go to frame 1
    final page:   stop, hide the story clip, signal "finished"

The words on a page are the text of assets/stories/<story>/page_<n>.txt, the
same text tools/gen_voices.py speaks into "Voice_<story>_<n>", so the printed
and the spoken words never drift apart. Page 0 is the cover and has no text.

Run as: python3 tools/gen_story_art.py --src assets --out build/<preset>/assets
Writes art-gen/story1.json under --out, deterministically. Standard library only.
"""
import math
import re
import sys
from pathlib import Path

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
from toollib import art, cli, jsonout  # noqa: E402
from toollib.art import shape  # noqa: E402


def inst(symbol, x=0, y=0, **kw):
    """An instance placed to a tenth of a unit."""
    return art.inst(symbol, x=x, y=y, number=lambda v: round(v, 1), **kw)


LEFT, RIGHT, TOP, BOTTOM = -73, 1353, 0, 800
WIDTH, HEIGHT = RIGHT - LEFT, BOTTOM - TOP
TURN_FRAMES = 17            # the turning animation, frames 2 to 18
PAGE_FRAMES = 1 + TURN_FRAMES
OUTLINE = "outline"

# Colours of this file only (everything else comes from palette.json).
PALETTE = {
    "skin": "#f9d3b4",
    "skin_dark": "#e9ad8c",
    "hair": "#8a4b2a",
    "coat_far": "#9a552f",
    "barn_red": "#d5553f",
    "barn_red_dark": "#a83d2e",
    "roof": "#7a4a3a",
    "paper": "#fffaf0",
    "paper_edge": "#f1e2c0",
    "dusk_top": "#6f5ba7",
    "dusk_mid": "#f08a7a",
    "dusk_low": "#ffc978",
    "night_wall": "#3b3763",
    "night_wall_dark": "#2c2a50",
    "night_floor": "#a08a5e",
    "moon": "#fff4c4",
    "mouth": "#8c3a46",
}


# ------------------------------------------------------------ path geometry
# Paths are written as SVG strings of absolute M, L, C, Q and Z commands so
# that poses can move, turn and mirror them point by point.

TOKEN = re.compile(r"[MLCQZ]|-?\d*\.?\d+")


def fmt(v):
    v = round(v, 1)
    if v == int(v):
        return str(int(v))
    return ("%.1f" % v)


def xform(d, fn):
    """Applies fn((x, y)) -> (x, y) to every point of an absolute path."""
    out, nums = [], []
    for tok in TOKEN.findall(d):
        if tok in "MLCQZ":
            out.append(tok)
        else:
            nums.append(float(tok))
            if len(nums) == 2:
                x, y = fn((nums[0], nums[1]))
                out.append(fmt(x) + " " + fmt(y))
                nums = []
    return " ".join(out)


def rot(pivot, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    px, py = pivot

    def f(p):
        x, y = p[0] - px, p[1] - py
        return (px + x * c - y * s, py + x * s + y * c)
    return f


def move(dx, dy):
    return lambda p: (p[0] + dx, p[1] + dy)


def chain(*fns):
    def f(p):
        for fn in fns:
            p = fn(p)
        return p
    return f


def ellipse_d(cx, cy, rx, ry):
    k = 0.5523
    return ("M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % tuple(
        fmt(v) for v in (cx + rx, cy,
                         cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry,
                         cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy,
                         cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry,
                         cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy)))


def rrect_d(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    k = 0.5523 * r
    pts = (x + r, y, x + w - r, y,
           x + w - r + k, y, x + w, y + r - k, x + w, y + r,
           x + w, y + h - r,
           x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h,
           x + r, y + h,
           x + r - k, y + h, x, y + h - r + k, x, y + h - r,
           x, y + r,
           x, y + r - k, x + r - k, y, x + r, y)
    return ("M %s %s L %s %s C %s %s %s %s %s %s L %s %s C %s %s %s %s %s %s L %s %s "
            "C %s %s %s %s %s %s L %s %s C %s %s %s %s %s %s Z") % tuple(fmt(v) for v in pts)


def fill(d, colour, stroke=OUTLINE, width=4):
    p = {"d": d, "fill": colour}
    if stroke:
        p["stroke"] = stroke
        p["width"] = width
    else:
        p["stroke"] = "none"
    return p


def line(points, colour, width=4):
    return {"polyline": [[round(x, 1), round(y, 1)] for x, y in points], "stroke": colour, "width": width}


def silhouette(parts, width=4):
    """Outlines a group of overlapping parts as one shape: every part is first
    drawn fat in the outline colour, then every part's fill on top, so the
    inner edges disappear and only the outer edge keeps its line."""
    under = [{"d": d, "fill": OUTLINE, "stroke": OUTLINE, "width": 2 * width} for d, _ in parts]
    over = [{"d": d, "fill": c, "stroke": "none"} for d, c in parts]
    return under + over


def vgrad(y0, y1, stops):
    return {"linear": [0, y0, 0, y1], "stops": [[o, c] for o, c in stops]}


# ------------------------------------------------------------------- horse
# The story's horse faces right, its hooves on y = 0, about 400 tall. Every
# pose is the standing drawing with its neck, head and legs turned about
# their joints.

NECK_PIVOT = (85, -200)

HEAD_PARTS = {
    "neck": "M 40 -200 C 55 -262 92 -312 128 -330 L 172 -300 C 150 -268 138 -230 130 -160 Z",
    "head": ("M 122 -338 C 128 -372 182 -380 200 -350 C 214 -330 240 -306 254 -286 "
             "C 266 -266 256 -244 232 -242 C 214 -241 204 -250 192 -258 "
             "C 170 -268 138 -272 128 -300 C 124 -312 120 -326 122 -338 Z"),
    "ear": "M 140 -352 C 136 -380 146 -398 158 -406 C 168 -390 172 -370 166 -350 Z",
    "ear_inner": "M 148 -360 C 147 -376 152 -388 157 -393 C 162 -382 163 -370 160 -358 Z",
    "ear_far": "M 164 -350 C 166 -378 178 -394 190 -398 C 194 -382 192 -366 184 -348 Z",
    "mane": ("M 152 -374 C 118 -380 96 -352 102 -332 C 76 -332 62 -304 72 -286 "
             "C 46 -282 36 -252 48 -236 C 28 -228 24 -206 38 -190 L 60 -204 "
             "C 80 -260 100 -300 140 -338 Z"),
    "forelock": "M 146 -372 C 170 -380 192 -366 190 -346 C 180 -354 170 -352 164 -344 C 158 -354 148 -358 146 -372 Z",
    "blaze": "M 190 -352 C 204 -336 226 -310 242 -292 C 232 -296 214 -312 184 -342 Z",
    "muzzle": ellipse_d(234, -264, 22, 19),
    "nostril": ellipse_d(246, -270, 4.5, 3.5),
    "blush": ellipse_d(198, -298, 13, 7),
    "eye": ellipse_d(176, -326, 9, 11.5),
    "eye_glint": ellipse_d(179.5, -330, 3.6, 3.6),
    "mouth_open": ellipse_d(236, -247, 12, 8),
    "tongue": ellipse_d(238, -244, 6, 3.5),
}

BODY_PARTS = {
    "body": ellipse_d(0, -170, 118, 56),
    "chest": ellipse_d(80, -172, 52, 54),
    "rump": ellipse_d(-82, -178, 54, 56),
    "tail": ("M -150 -205 C -190 -205 -214 -160 -210 -110 C -208 -80 -196 -58 -180 -48 "
             "C -186 -80 -178 -120 -168 -140 C -162 -158 -150 -170 -136 -178 Z"),
    "tail_strand": "M -172 -170 C -190 -140 -192 -100 -186 -70",
}

LEGS = {  # name: (centre x, top y, far side)
    "hind_far": (-58, -165, True),
    "front_far": (60, -160, True),
    "hind_near": (-90, -165, False),
    "front_near": (94, -160, False),
}
LEG_WIDTH = 30
KNEE = 78  # from the top of a leg to its knee (or hock)

POSES = {
    # head: neck angle; legs: (hip, knee) angles; lift: body raised; eyes: open, shut or smile
    "stand": {"head": 0, "legs": {}, "lift": 0, "eyes": "open", "tail": 0},
    "trot": {"head": -6, "legs": {"front_near": (-30, 62), "front_far": (16, 8), "hind_near": (24, -8),
                                  "hind_far": (-14, 20)},
             "lift": 5, "eyes": "open", "tail": -18},
    "eat": {"head": 55, "legs": {}, "lift": 0, "eyes": "open", "tail": 6},
    "yawn": {"head": -14, "legs": {}, "lift": 0, "eyes": "shut", "mouth": True, "tail": 4},
    "happy": {"head": -8, "legs": {"front_near": (-34, 78)}, "lift": 0, "eyes": "smile", "tail": -22},
}


def leg_paths(name, angles, lift):
    """A leg in two pieces turned at the hip and the knee; its hoof and,
    on the near hind leg, a white sock."""
    cx, top, far = LEGS[name]
    hip, knee = angles if isinstance(angles, tuple) else (angles, 0)
    length = -top - 18
    f_hip = chain(rot((cx, top), hip), move(0, -lift))
    f_knee = chain(rot((cx, top + KNEE), knee), f_hip)
    upper = xform(rrect_d(cx - LEG_WIDTH / 2 - 1, top, LEG_WIDTH + 2, KNEE + 10, 14), f_hip)
    lower = xform(rrect_d(cx - LEG_WIDTH / 2, top + KNEE - 12, LEG_WIDTH, length - KNEE + 12, 13), f_knee)
    hoof = xform(rrect_d(cx - LEG_WIDTH / 2 - 3, -26, LEG_WIDTH + 6, 26, 7), f_knee)
    sock = xform(rrect_d(cx - LEG_WIDTH / 2, -46, LEG_WIDTH, 22, 6), f_knee) if name == "hind_near" else None
    return [upper, lower], hoof, far, sock


def eye_paths(eyes, f):
    if eyes == "open":
        return [fill(xform(HEAD_PARTS["eye"], f), OUTLINE, None),
                fill(xform(HEAD_PARTS["eye_glint"], f), "white", None),
                line([f(p) for p in ((166, -334), (160, -340))], OUTLINE, 3)]
    if eyes == "smile":
        return [{"d": xform("M 166 -326 Q 176 -338 187 -326", f), "stroke": OUTLINE, "width": 4.5}]
    return [{"d": xform("M 166 -328 Q 176 -318 187 -328", f), "stroke": OUTLINE, "width": 4.5},
            line([f(p) for p in ((168, -324), (163, -318))], OUTLINE, 3)]


def head_paths(angle, lift, coat):
    """The far ear (behind), the parts of the head that join the body's
    silhouette, and the head's transform for its details."""
    f = chain(rot(NECK_PIVOT, angle), move(0, -lift))
    h = HEAD_PARTS
    out = [fill(xform(h["ear_far"], f), "coat_far", OUTLINE, 3.5)]
    body_like = [(xform(h["neck"], f), coat), (xform(h["head"], f), coat), (xform(h["ear"], f), coat)]
    return out, body_like, f


def horse(pose_name, coat="coat_chestnut"):
    pose = POSES[pose_name]
    lift = pose["lift"]
    paths = []
    tail_f = chain(rot((-140, -190), pose.get("tail", 0)), move(0, -lift))
    paths.append(fill(xform(BODY_PARTS["tail"], tail_f), "mane_dark", OUTLINE, 4))
    paths.append({"d": xform(BODY_PARTS["tail_strand"], tail_f), "stroke": "coat_bay", "width": 4})
    legs = {n: leg_paths(n, pose["legs"].get(n, 0), lift) for n in LEGS}
    for leg, hoof, far, _ in legs.values():
        if far:
            paths += silhouette([(piece, "coat_far") for piece in leg], 3.5)
            paths.append(fill(hoof, "hoof", OUTLINE, 3))
    pre, head_body, f = head_paths(pose["head"], lift, coat)
    paths += pre
    lifted = move(0, -lift)
    parts = [(xform(BODY_PARTS[k], lifted), coat) for k in ("body", "chest", "rump")]
    parts += [(piece, coat) for leg, _, far, _ in legs.values() if not far for piece in leg]
    parts += head_body
    paths += silhouette(parts, 4)
    for leg, hoof, far, sock in legs.values():
        if not far:
            if sock:
                paths.append(fill(sock, "coat_white", None))
            paths.append(fill(hoof, "hoof", OUTLINE, 3))
    # belly shading and a shine on the back
    paths.append(fill(xform("M -60 -130 C -20 -118 40 -118 80 -128 C 50 -112 -30 -110 -60 -130 Z", lifted),
                      "coat_far@0.45", None))
    paths.append(fill(xform("M -110 -210 C -70 -232 0 -230 40 -220 C 0 -224 -60 -222 -100 -202 Z", lifted),
                      "white@0.35", None))
    h = HEAD_PARTS
    paths.append(fill(xform(h["ear_inner"], f), "pink@0.8", None))
    paths.append(fill(xform(h["blaze"], f), "coat_white", None))
    paths.append(fill(xform(h["muzzle"], f), "muzzle", None))
    paths.append(fill(xform(h["nostril"], f), OUTLINE, None))
    if pose.get("mouth"):
        paths.append(fill(xform(h["mouth_open"], f), "mouth", OUTLINE, 3))
        paths.append(fill(xform(h["tongue"], f), "pink", None))
    else:
        paths.append({"d": xform("M 224 -250 Q 234 -245 244 -251", f), "stroke": OUTLINE, "width": 3})
    paths.append(fill(xform(h["blush"], f), "rose@0.35", None))
    paths += eye_paths(pose["eyes"], f)
    paths.append(fill(xform(h["mane"], f), "mane_dark", OUTLINE, 4))
    paths.append({"d": xform("M 130 -350 C 110 -330 96 -300 86 -280", f), "stroke": "coat_bay", "width": 4})
    paths.append(fill(xform(h["forelock"], f), "mane_dark", OUTLINE, 3.5))
    return paths


def horse_asleep(coat="coat_chestnut"):
    """Lying in the straw, legs folded under, head low, eyes shut."""
    down = 104
    lowered = move(0, down)
    paths = [fill(xform(BODY_PARTS["tail"], chain(rot((-140, -190), 40), lowered)), "mane_dark", OUTLINE, 4)]
    folded_far = rrect_d(30, -44, 130, 28, 14)
    paths.append(fill(folded_far, "coat_far", OUTLINE, 3.5))
    paths.append(fill(rrect_d(152, -45, 26, 30, 9), "hoof", OUTLINE, 3))
    f = chain(rot(NECK_PIVOT, 34), lowered)
    h = HEAD_PARTS
    paths.append(fill(xform(h["ear_far"], f), "coat_far", OUTLINE, 3.5))
    parts = [(xform(BODY_PARTS[k], lowered), coat) for k in ("body", "chest", "rump")]
    parts += [(xform(h["neck"], f), coat), (xform(h["head"], f), coat), (xform(h["ear"], f), coat)]
    parts.append((rrect_d(-150, -34, 140, 32, 16), coat))   # hind leg tucked forward
    parts.append((rrect_d(60, -32, 120, 30, 15), coat))     # foreleg folded along the straw
    paths += silhouette(parts, 4)
    paths.append(fill(rrect_d(-22, -35, 26, 32, 9), "hoof", OUTLINE, 3))
    paths.append(fill(rrect_d(172, -33, 26, 30, 9), "hoof", OUTLINE, 3))
    paths.append(fill(xform("M -110 -106 C -70 -128 0 -126 40 -116 C 0 -120 -60 -118 -100 -98 Z", move(0, 0)),
                      "white@0.35", None))
    paths.append(fill(xform(h["ear_inner"], f), "pink@0.8", None))
    paths.append(fill(xform(h["blaze"], f), "coat_white", None))
    paths.append(fill(xform(h["muzzle"], f), "muzzle", None))
    paths.append(fill(xform(h["nostril"], f), OUTLINE, None))
    paths.append({"d": xform("M 224 -250 Q 234 -245 244 -251", f), "stroke": OUTLINE, "width": 3})
    paths.append(fill(xform(h["blush"], f), "rose@0.35", None))
    paths += eye_paths("shut", f)
    paths.append(fill(xform(h["mane"], f), "mane_dark", OUTLINE, 4))
    paths.append(fill(xform(h["forelock"], f), "mane_dark", OUTLINE, 3.5))
    return paths


# ------------------------------------------------------------------- child
# The player, a child of about 250, facing right, feet on y = 0.

CHILD_POSES = {
    # arms: (shoulder, elbow, hand) for the back and the front arm; legs: angles
    "wave": {"back": ((-20, -146), (-30, -112), (-28, -80)),
             "front": ((28, -146), (62, -170), (70, -214)), "legs": (0, 0), "lift": 0},
    "run": {"back": ((-20, -146), (-46, -126), (-56, -100)),
            "front": ((28, -146), (52, -122), (76, -132)), "legs": (28, -24), "lift": 8},
    "hold": {"back": ((-20, -146), (-26, -112), (-22, -80)),
             "front": ((28, -146), (58, -122), (92, -128)), "legs": (0, 0), "lift": 0,
             "item": ("storybook_carrot", -4, 1.0)},
    "brush": {"back": ((-20, -146), (-28, -112), (-24, -80)),
              "front": ((28, -146), (60, -160), (96, -176)), "legs": (0, 0), "lift": 0,
              "item": ("storybook_brush", 70, 1.0)},
}


def hand():
    return [fill(ellipse_d(0, 0, 11, 11), "skin", OUTLINE, 3.5)]


def child_symbols():
    """Each pose of the child; a pose holding something is a clip of the
    child, the thing held and the hand over it."""
    out = {}
    for pose_name, pose in CHILD_POSES.items():
        name = "storybook_child_" + pose_name
        if "item" not in pose:
            out[name] = shape(child(pose_name))
            continue
        item, angle, scale = pose["item"]
        hx, hy = pose["front"][-1]
        hy -= pose["lift"]
        out[name + "_body"] = shape(child(pose_name))
        out[name] = {"children": [inst(name + "_body"),
                                  inst(item, hx, hy, rotation=angle, scale=scale),
                                  inst("storybook_hand", hx, hy)]}
    out["storybook_hand"] = shape(hand())
    return out


def arm(points, colour="skin"):
    out = [line(points, OUTLINE, 24), line(points, colour, 16),
           line(points[:2], "yellow", 16)]
    hx, hy = points[-1]
    out.append(fill(ellipse_d(hx, hy, 11, 11), "skin", OUTLINE, 3.5))
    return out


def child(pose_name):
    pose = CHILD_POSES[pose_name]
    lift = pose["lift"]
    up = move(0, -lift)
    paths = arm([up(p) for p in pose["back"]])
    for i, (hip, angle) in enumerate(zip((-14, 16), pose["legs"])):
        f = chain(rot((hip, -84), angle), up)
        paths.append(fill(xform(rrect_d(hip - 14, -88, 28, 76, 12), f), "blue", OUTLINE, 3.5))
        paths.append(fill(xform(ellipse_d(hip + 6, -12, 20, 11), f), "red", OUTLINE, 3.5))
    body = [(xform("M -30 -152 C -36 -124 -38 -100 -36 -76 L 42 -76 C 44 -100 42 -124 36 -152 "
                   "C 18 -164 -12 -164 -30 -152 Z", up), "yellow")]
    paths += silhouette(body, 3.5)
    paths.append(fill(xform("M -26 -122 L 32 -122 L 36 -76 L -30 -76 Z", up), "blue", OUTLINE, 3))
    paths.append(fill(xform(ellipse_d(3, -104, 7, 7), up), "yellow", OUTLINE, 2.5))
    paths.append(line([up(p) for p in ((-22, -122), (-18, -152))], "blue", 7))
    paths.append(line([up(p) for p in ((28, -122), (26, -152))], "blue", 7))
    front = [up(p) for p in pose["front"]]
    paths += arm(front)
    if "item" in pose:  # the hand is drawn again over what it holds (see child_symbols)
        paths.pop()
    # head
    head = [(xform(ellipse_d(6, -204, 44, 42), up), "skin"), (xform(ellipse_d(-30, -200, 8, 11), up), "skin")]
    paths += silhouette(head, 3.5)
    paths.append(fill(xform("M -40 -196 C -54 -236 -30 -258 8 -256 C 42 -254 58 -232 52 -214 "
                            "C 40 -228 26 -232 14 -226 C 4 -236 -16 -234 -18 -218 "
                            "C -24 -214 -28 -204 -40 -196 Z", up), "hair", OUTLINE, 3.5))
    paths.append(fill(xform(ellipse_d(0, -202, 5, 6.5), up), OUTLINE, None))
    paths.append(fill(xform(ellipse_d(28, -202, 5, 6.5), up), OUTLINE, None))
    paths.append(fill(xform(ellipse_d(1.5, -204.5, 1.8, 1.8), up), "white", None))
    paths.append(fill(xform(ellipse_d(29.5, -204.5, 1.8, 1.8), up), "white", None))
    paths.append(fill(xform(ellipse_d(-10, -186, 8, 5), up), "rose@0.4", None))
    paths.append(fill(xform(ellipse_d(38, -186, 8, 5), up), "rose@0.4", None))
    paths.append(fill(xform("M 4 -184 Q 15 -172 28 -184 Q 15 -178 4 -184 Z", up), "mouth", OUTLINE, 3))
    return paths


# --------------------------------------------------------------- the props

def cloud(s=1.0):
    d = ("M -90 20 C -126 20 -124 -22 -86 -24 C -80 -62 -30 -70 -10 -44 C 6 -78 66 -72 70 -30 "
         "C 110 -36 124 18 88 20 Z")
    return [fill(xform(d, lambda p: (p[0] * s, p[1] * s)), "white", "outline@0.35", 3),
            fill(xform("M -70 8 C -40 14 40 14 80 8 C 40 18 -40 18 -70 8 Z", lambda p: (p[0] * s, p[1] * s)),
                 "sky_bottom", None)]


def sun(r=60):
    rays = []
    for i in range(12):
        a = math.radians(i * 30)
        a1, a2 = a - 0.12, a + 0.12
        rays.append([(math.cos(a1) * (r + 14), math.sin(a1) * (r + 14)),
                     (math.cos(a) * (r + 44), math.sin(a) * (r + 44)),
                     (math.cos(a2) * (r + 14), math.sin(a2) * (r + 14))])
    out = [{"circle": [0, 0, r * 2.1], "fill": {"radial": [0, 0, r * 0.8, r * 2.1],
                                                 "stops": [[0, "sun_glow@0.9"], [1, "sun_glow@0"]]}}]
    out += [{"polygon": [[round(x, 1), round(y, 1)] for x, y in ray], "fill": "sun", "stroke": OUTLINE,
             "width": 3} for ray in rays]
    out.append({"circle": [0, 0, r], "fill": {"radial": [-r * 0.3, -r * 0.3, 0, r * 1.3],
                                              "stops": [[0, "sun_glow"], [1, "sun"]]},
                "stroke": OUTLINE, "width": 4})
    out.append(fill(ellipse_d(-r * 0.36, -r * 0.1, 5, 7), OUTLINE, None))
    out.append(fill(ellipse_d(r * 0.36, -r * 0.1, 5, 7), OUTLINE, None))
    out.append({"d": "M %s %s Q 0 %s %s %s" % (fmt(-r * 0.3), fmt(r * 0.22), fmt(r * 0.5), fmt(r * 0.3), fmt(r * 0.22)),
                "stroke": OUTLINE, "width": 4})
    out.append(fill(ellipse_d(-r * 0.55, r * 0.2, 9, 6), "rose@0.4", None))
    out.append(fill(ellipse_d(r * 0.55, r * 0.2, 9, 6), "rose@0.4", None))
    return out


def tree(s=1.0):
    sc = lambda p: (p[0] * s, p[1] * s)
    out = [fill(xform("M -18 0 C -14 -60 -16 -120 -12 -170 L 14 -170 C 16 -120 14 -60 20 0 Z", sc),
                "wood_dark", OUTLINE, 4)]
    blobs = [ellipse_d(0, -230, 90, 80), ellipse_d(-70, -180, 60, 52), ellipse_d(70, -185, 62, 52),
             ellipse_d(-30, -290, 60, 50), ellipse_d(40, -280, 58, 50)]
    out += silhouette([(xform(b, sc), "grass_dark") for b in blobs], 4)
    out.append(fill(xform(ellipse_d(-20, -250, 62, 50), sc), "green", None))
    out.append(fill(xform(ellipse_d(-38, -280, 26, 16), sc), "grass_light@0.8", None))
    for ax, ay in ((-50, -200), (40, -220), (10, -170), (60, -260)):
        out.append(fill(xform(ellipse_d(ax, ay, 9, 9), sc), "red", OUTLINE, 2.5))
    return out


def bush(s=1.0):
    sc = lambda p: (p[0] * s, p[1] * s)
    blobs = [ellipse_d(-40, -30, 44, 36), ellipse_d(10, -44, 50, 44), ellipse_d(56, -26, 40, 30)]
    out = silhouette([(xform(b, sc), "green") for b in blobs], 3.5)
    out.append(fill(xform(ellipse_d(0, -56, 22, 12), sc), "grass_light@0.7", None))
    return out


def flower(colour):
    out = [line([(0, 0), (0, -34)], "grass_dark", 5)]
    for i in range(5):
        a = math.radians(i * 72 - 90)
        out.append({"circle": [round(math.cos(a) * 9, 1), round(-34 + math.sin(a) * 9, 1), 8],
                    "fill": colour, "stroke": OUTLINE, "width": 2.5})
    out.append({"circle": [0, -34, 6], "fill": "yellow", "stroke": OUTLINE, "width": 2.5})
    return out


def fence(length, posts):
    out = []
    gap = length / (posts - 1)
    for rail_y in (-70, -36):
        out.append(fill(rrect_d(-10, rail_y - 8, length + 20, 16, 8), "wood_light", OUTLINE, 3))
    for i in range(posts):
        x = i * gap
        out.append(fill("M %s 4 L %s -88 L %s -102 L %s -88 L %s 4 Z" % (
            fmt(x - 12), fmt(x - 12), fmt(x), fmt(x + 12), fmt(x + 12)), "wood", OUTLINE, 3))
    return out


def barn():
    """The stable from outside: origin at the middle of its base."""
    out = [fill("M -250 0 L -250 -250 L 0 -390 L 250 -250 L 250 0 Z", "barn_red", OUTLINE, 5)]
    for x in range(-210, 250, 40):
        top = -250 - max(0, 140 - abs(x) * 140 / 250)
        out.append(line([(x, -8), (x, top + 16)], "barn_red_dark@0.6", 3))
    out.append(fill("M -290 -236 L 0 -410 L 290 -236 L 270 -212 L 0 -374 L -270 -212 Z", "roof", OUTLINE, 5))
    out.append(fill(rrect_d(-44, -320, 88, 70, 10), "hay_light", OUTLINE, 4))
    out.append(fill(rrect_d(-36, -312, 72, 54, 6), "hay", None))
    out += [line([(-36, -290), (36, -290)], "hay_dark", 4), line([(-20, -312), (-26, -258)], "hay_dark", 3)]
    out.append(fill(rrect_d(-110, -200, 220, 200, 8), "barn_red_dark", OUTLINE, 5))
    out.append(fill("M -100 -190 L 100 -190 L 100 -4 L -100 -4 Z", "white", OUTLINE, 4))
    out.append(fill("M -88 -178 L 88 -178 L 88 -16 L -88 -16 Z", "barn_red", OUTLINE, 3))
    out += [line([(-88, -178), (88, -16)], "white", 12), line([(88, -178), (-88, -16)], "white", 12)]
    out += [line([(-88, -178), (88, -16)], OUTLINE + "@0.2", 2), line([(0, -190), (0, -4)], OUTLINE, 4)]
    out.append(fill(rrect_d(-200, -190, 60, 60, 8), "sky_bottom", OUTLINE, 4))
    out.append(fill(rrect_d(140, -190, 60, 60, 8), "sky_bottom", OUTLINE, 4))
    out += [line([(-170, -190), (-170, -130)], OUTLINE, 3), line([(170, -190), (170, -130)], OUTLINE, 3)]
    # a horseshoe over the door, for luck
    out.append({"d": "M -16 -218 C -22 -236 -14 -248 0 -248 C 14 -248 22 -236 16 -218",
                "stroke": OUTLINE, "width": 10})
    out.append({"d": "M -16 -218 C -22 -236 -14 -248 0 -248 C 14 -248 22 -236 16 -218",
                "stroke": "yellow", "width": 5})
    # weather vane
    out += [line([(0, -410), (0, -470)], OUTLINE, 4),
            fill("M -30 -462 L 24 -462 L 30 -470 L 24 -478 L -22 -478 L -30 -470 Z", "yellow", OUTLINE, 3)]
    return out


def interior(night=False):
    """The inside of the stable over the whole page: plank wall, beams, straw."""
    wall = "night_wall" if night else "wood_light"
    plank = "night_wall_dark" if night else "wood"
    out = [{"rect": [LEFT, TOP, WIDTH, HEIGHT], "fill": vgrad(0, 600, [(0, plank), (1, wall)])}]
    for x in range(LEFT + 70, RIGHT, 92):
        out.append(line([(x, 30), (x, 540)], (OUTLINE + "@0.35"), 3))
        out.append(line([(x + 8, 30), (x + 8, 540)], ("white@0.12" if night else "white@0.25"), 3))
    out.append(fill(rrect_d(LEFT, 16, WIDTH, 34, 4), plank, OUTLINE, 4))
    out.append(fill(rrect_d(LEFT, 520, WIDTH, 26, 4), plank, OUTLINE, 4))
    floor = "night_floor" if night else "straw"
    out.append(fill("M %d 540 L %d 540 L %d 800 L %d 800 Z" % (LEFT, RIGHT, RIGHT, LEFT),
                    vgrad(540, 800, [(0, floor), (1, "hay_dark" if not night else "night_wall")]), OUTLINE, 4))
    straw = "hay_light@0.9" if not night else "hay@0.35"
    for i in range(40):
        x = LEFT + 30 + (i * 97) % (WIDTH - 60)
        y = 570 + (i * 53) % 200
        a = (i * 37) % 60 - 30
        out.append(line([(x, y), (x + 30 * math.cos(math.radians(a)), y + 30 * math.sin(math.radians(a)))],
                        straw, 4))
    return out


def window(night):
    out = [fill(rrect_d(-110, -100, 220, 200, 18), "wood", OUTLINE, 5)]
    sky = vgrad(-84, 84, [(0, "night_top"), (1, "night_bottom")]) if night else \
        vgrad(-84, 84, [(0, "sky_top"), (1, "sky_bottom")])
    out.append(fill(rrect_d(-90, -80, 180, 160, 10), sky, OUTLINE, 4))
    if night:
        out.append(fill("M 40 -50 C 10 -50 0 -10 20 10 C 0 8 -20 -12 -14 -40 C -8 -62 24 -66 40 -50 Z",
                        "moon", OUTLINE, 3))
        for sx, sy in ((-50, -40), (-20, 40), (60, 30), (-60, 20)):
            out.append(fill(star_d(sx, sy, 9, 4), "yellow", None))
    else:
        out += cloud_small(-30, -20) + cloud_small(40, 30)
    out += [line([(0, -80), (0, 80)], "wood", 10), line([(-90, 0), (90, 0)], "wood", 10)]
    out += [line([(0, -80), (0, 80)], OUTLINE + "@0.5", 2), line([(-90, 0), (90, 0)], OUTLINE + "@0.5", 2)]
    out.append(fill(rrect_d(-124, 96, 248, 22, 8), "wood_dark", OUTLINE, 4))
    return out


def cloud_small(x, y):
    return [fill(xform("M -30 8 C -44 8 -44 -10 -28 -10 C -24 -26 0 -28 6 -14 C 20 -24 38 -12 30 8 Z",
                       move(x, y)), "white", None)]


def star_d(cx, cy, r, r2):
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        rr = r if i % 2 == 0 else r2
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return "M " + " L ".join("%s %s" % (fmt(x), fmt(y)) for x, y in pts) + " Z"


def hay_bale():
    out = [fill(rrect_d(-90, -100, 180, 100, 22), vgrad(-100, 0, [(0, "hay_light"), (1, "hay")]), OUTLINE, 4)]
    for y in (-70, -40):
        out.append({"d": "M -80 %d C -40 %d 40 %d 80 %d" % (y, y - 6, y + 6, y), "stroke": "hay_dark", "width": 3})
    out += [line([(-40, -100), (-40, 0)], "red", 6), line([(40, -100), (40, 0)], "red", 6)]
    for x in (-70, -10, 60):
        out.append(line([(x, -104), (x + 8, -118)], "hay_dark", 3))
    return out


def bucket():
    out = [fill("M -60 -100 L 60 -100 L 48 0 L -48 0 Z", vgrad(-100, 0, [(0, "sky_blue"), (1, "blue")]), OUTLINE, 4)]
    # carrots and apples peeking out
    for x, a in ((-30, -20), (0, 8), (28, 26)):
        f = rot((x, -100), a)
        out.append(fill(xform("M %s -100 L %s -150 L %s -100 Z" % (fmt(x - 9), fmt(x), fmt(x + 9)), f),
                        "orange", OUTLINE, 3))
        out.append(fill(xform("M %s -150 L %s -172 L %s -152 L %s -174 L %s -150 Z" % (
            fmt(x - 1), fmt(x - 10), fmt(x), fmt(x + 10), fmt(x + 1)), f), "green", OUTLINE, 2.5))
    out.append(fill(ellipse_d(-38, -108, 20, 18), "red", OUTLINE, 3))
    out.append(fill(ellipse_d(34, -106, 19, 17), "red", OUTLINE, 3))
    out.append(fill(ellipse_d(-44, -114, 6, 4), "white@0.6", None))
    out.append(fill(rrect_d(-66, -108, 132, 16, 8), "blue", OUTLINE, 4))
    out.append({"d": "M -56 -100 C -60 -170 60 -170 56 -100", "stroke": OUTLINE, "width": 4})
    return out


def carrot():
    """A carrot held at its top: origin at the hand, pointing right."""
    out = [fill("M -6 -26 L 6 -8 L -14 -30 L -4 -4 L -22 -18 L -6 0 Z", "green", OUTLINE, 2.5)]
    out.append(fill("M -4 -9 C 20 -10 50 -4 72 2 C 50 6 20 10 -4 9 Z", "orange", OUTLINE, 3))
    out += [line([(16, -5), (22, 0)], "outline@0.5", 2), line([(36, -3), (42, 2)], "outline@0.5", 2)]
    return out


def brush():
    """A grooming brush held at its strap: origin at the hand."""
    out = [fill(rrect_d(-38, -14, 76, 24, 11), "rose", OUTLINE, 3)]
    for x in range(-32, 36, 8):
        out.append(line([(x, 12), (x, 24)], "wood_dark", 4))
    out.append(fill(rrect_d(-26, -10, 52, 8, 4), "white@0.45", None))
    return out


def sparkle():
    return [fill(star_d(0, 0, 22, 6), "white", None), fill(star_d(0, 0, 14, 4), "sun_glow", None)]


def heart(colour="rose"):
    d = "M 0 24 C -36 2 -32 -26 -14 -26 C -6 -26 0 -20 0 -14 C 0 -20 6 -26 14 -26 C 32 -26 36 2 0 24 Z"
    return [fill(d, colour, OUTLINE, 3.5), fill(ellipse_d(-13, -14, 6, 4), "white@0.6", None)]


def signpost():
    out = [fill(rrect_d(-10, -170, 20, 170, 6), "wood", OUTLINE, 4),
           fill("M -110 -176 L 96 -176 L 128 -140 L 96 -104 L -110 -104 Z", "wood_light", OUTLINE, 4)]
    return out


def butterfly_wing(colour):
    return [fill("M 0 0 C -10 -40 -50 -44 -44 -14 C -40 4 -14 6 0 0 Z", colour, OUTLINE, 3),
            fill("M 0 0 C -30 6 -36 30 -16 30 C -6 30 -2 14 0 0 Z", colour, OUTLINE, 3),
            fill(ellipse_d(-26, -18, 7, 7), "white@0.7", None)]


def lamp():
    out = [line([(0, -120), (0, -40)], OUTLINE, 4),
           fill("M -30 -40 L 30 -40 L 40 30 L -40 30 Z", "yellow@0.95", OUTLINE, 4),
           fill(rrect_d(-40, 24, 80, 14, 6), "wood_dark", OUTLINE, 3),
           fill(rrect_d(-22, -52, 44, 14, 6), "wood_dark", OUTLINE, 3)]
    return [{"circle": [0, 0, 130], "fill": {"radial": [0, 0, 20, 130], "stops": [[0, "sun_glow@0.7"], [1, "sun_glow@0"]]}}] + out


def hay_rack():
    out = [fill("M -150 0 L 150 0 L 130 -110 L -130 -110 Z", "wood", OUTLINE, 5)]
    for x in range(-110, 130, 44):
        out.append(line([(x, -104), (x * 1.1, -6)], "wood_dark", 7))
    out += silhouette([(ellipse_d(-70, -118, 70, 30), "hay"), (ellipse_d(20, -126, 80, 36), "hay"),
                       (ellipse_d(100, -114, 50, 26), "hay")], 4)
    for x in range(-120, 140, 28):
        out.append(line([(x, -120), (x + 14, -146)], "hay_dark", 3))
    return out


# ------------------------------------------------------------- small loops

def loop_clip(frames, layer_keys):
    return {"frames": frames, "layers": [{"name": n, "keys": k} for n, k in layer_keys]}


def butterfly_clip(wing):
    """Flaps its wings and bobs: a nested loop that plays while the page stands still."""
    keys = []
    for f, sx, y in ((1, 1.0, 0), (5, 0.25, -8), (9, 1.0, 0), (13, 0.3, 6), (17, 1.0, 0)):
        keys.append({"frame": f, "ease": "sineInOut", "children": [
            inst(wing, 0, y, name="left", scaleX=sx),
            inst(wing, 0, y, name="right", scaleX=-sx)]})
    body = [{"frame": f, "ease": "sineInOut", "children": [inst("storybook_butterfly_body", 0, y, name="body")]}
            for f, y in ((1, 0), (5, -8), (9, 0), (13, 6), (17, 0))]
    keys[-1].pop("ease")
    body[-1].pop("ease")
    return loop_clip(17, [("wings", keys), ("body", body)])


def twinkle_clip():
    keys = [{"frame": 1, "ease": "sineInOut", "children": [inst("storybook_star", name="star", scale=1.0)]},
            {"frame": 20, "ease": "sineInOut", "children": [inst("storybook_star", name="star", scale=0.55, alpha=0.5)]},
            {"frame": 40, "children": [inst("storybook_star", name="star", scale=1.0)]}]
    return loop_clip(40, [("star", keys)])


def z_rise_clip():
    """One Z rising from the sleeping horse and fading; three of them, started
    a third of the way apart, make the snore."""
    keys = [{"frame": 1, "ease": "sineInOut", "children": [inst("storybook_z", name="z", scale=0.5, alpha=0)]},
            {"frame": 18, "ease": "sineInOut", "children": [inst("storybook_z", 22, -45, name="z", scale=0.8)]},
            {"frame": 60, "children": [inst("storybook_z", 60, -130, name="z", scale=1.1, alpha=0)]}]
    return loop_clip(60, [("z", keys)])


def zzz_clip():
    return {"children": [inst("storybook_z_rise", name="z_%d" % (i + 1), startFrame=1 + 20 * i)
                         for i in range(3)]}


def float_clip(symbol, frames, dy, dr=0):
    keys = [{"frame": 1, "ease": "sineInOut", "children": [inst(symbol, name="item")]},
            {"frame": frames // 2 + 1, "ease": "sineInOut", "children": [inst(symbol, 0, dy, name="item", rotation=dr)]},
            {"frame": frames, "children": [inst(symbol, name="item")]}]
    return loop_clip(frames, [("item", keys)])


def bird_clip():
    keys = [{"frame": 1, "children": [inst("storybook_bird_up", name="bird")]},
            {"frame": 7, "children": [inst("storybook_bird_down", name="bird")]}]
    return loop_clip(12, [("bird", keys)])


# --------------------------------------------------------------- the pages

def sky(stops, y1=620):
    return {"rect": [LEFT, TOP, WIDTH, HEIGHT], "fill": vgrad(0, y1, stops)}


def hills_back(colour_top="grass_light", colour_bottom="hill", y=420):
    return fill("M %d %d C 150 %d 300 %d 520 %d C 760 %d 980 %d 1353 %d L 1353 800 L %d 800 Z" % (
        LEFT, y + 30, y - 90, y - 70, y + 10, y + 60, y - 80, y, LEFT), vgrad(y - 80, 800, [(0, colour_top), (1, colour_bottom)]),
        OUTLINE, 4)


def meadow(colour_top="grass", colour_bottom="grass_dark", y=560):
    return fill("M %d %d C 200 %d 420 %d 700 %d C 980 %d 1200 %d 1353 %d L 1353 800 L %d 800 Z" % (
        LEFT, y, y - 40, y + 10, y - 10, y - 30, y + 20, y - 10, LEFT), vgrad(y - 40, 800, [(0, colour_top), (1, colour_bottom)]),
        OUTLINE, 4)


def shadow(w=150):
    return fill(ellipse_d(0, 0, w, 16), "shadow", None)


def page_scenes():
    """The still picture of every page: its background paths, then what
    stands on it, bottom first. An entry that is a list of paths becomes a
    shape of that page (ground drawn in front of things behind it)."""
    day_sky = [(0, "sky_top"), (0.55, "sky"), (1, "sky_bottom")]
    ground = 612  # where the characters stand, just above the text band
    pages = []

    # 0: the cover
    pages.append(([sky([(0, "sky_top"), (0.6, "sky_bottom"), (1, "sun_glow")]), hills_back(y=450)],
                  [inst("storybook_sun", 110, 110, scale=0.8),
                   inst("storybook_cloud", 1000, 330, scale=0.6),
                   inst("storybook_barn", 1090, 560, scale=0.5),
                   [meadow(y=590)],
                   inst("storybook_tree", 40, 640, scale=0.9),
                   inst("storybook_fence", 820, 670, scale=0.7),
                   inst("storybook_shadow", 660, 740),
                   inst("storybook_horse_happy", 620, 740, scale=1.05),
                   inst("storybook_heart_loop", 890, 330, scale=0.9),
                   inst("storybook_heart_loop", 950, 260, scale=0.6, startFrame=20),
                   inst("storybook_flower_pink", 160, 760), inst("storybook_flower_lilac", 230, 770),
                   inst("storybook_flower_yellow", 1150, 760), inst("storybook_flower_pink", 1230, 745),
                   inst("storybook_butterfly_blue", 330, 470, scale=0.9),
                   inst("storybook_butterfly_pink", 1180, 380, scale=0.6, startFrame=8),
                   inst("storybook_cover_title", 0, 0)]))

    # 1: down the lane
    pages.append(([sky(day_sky), hills_back(y=380)],
                  [inst("storybook_sun", 160, 110, scale=0.8),
                   inst("storybook_cloud", 620, 130), inst("storybook_cloud", 1000, 230, scale=0.7),
                   inst("storybook_bird", 760, 240, scale=0.8), inst("storybook_bird", 830, 200, scale=0.6, startFrame=5),
                   inst("storybook_tree", 1200, 430, scale=0.7),
                   [fill("M 1353 420 C 1100 430 900 450 820 490 C 700 550 300 560 -73 580 L -73 800 L 1353 800 Z",
                         vgrad(420, 800, [(0, "grass"), (1, "grass_dark")]), OUTLINE, 4),
                    fill("M 1353 450 C 1150 456 1010 470 950 500 C 820 570 420 590 -73 620 L -73 800 L 1353 800 "
                         "L 1353 760 C 900 720 560 700 420 690 C 800 660 1000 600 1080 530 C 1150 500 1250 490 1353 488 Z",
                         vgrad(450, 800, [(0, "stone@0.5"), (1, "stone")]), OUTLINE, 4)],
                   inst("storybook_signpost", 1010, 520),
                   inst("storybook_sign_text", 908, 366),
                   inst("storybook_bush", 80, 560),
                   inst("storybook_shadow", 480, ground + 6, scaleX=0.9),
                   inst("storybook_horse_trot", 440, ground, scale=0.85),
                   inst("storybook_flower_yellow", 1180, 600), inst("storybook_flower_pink", 1240, 612),
                   inst("storybook_flower_lilac", 1290, 590)]))

    # 2: the stable with the big red door
    pages.append(([sky(day_sky), hills_back(y=400), meadow(y=540),
                   fill("M 580 800 C 610 700 660 640 660 566 L 740 566 C 740 640 790 700 820 800 Z",
                        "stone@0.6", OUTLINE, 4)],
                  [inst("storybook_cloud", 160, 150), inst("storybook_cloud", 980, 110, scale=0.8),
                   inst("storybook_barn", 700, 570, scale=1.05),
                   inst("storybook_tree", 1200, 580, scale=0.85),
                   inst("storybook_fence", -60, 600, scale=0.75),
                   inst("storybook_shadow", 300, ground),
                   inst("storybook_horse_stand", 250, ground, scale=0.9),
                   inst("storybook_question", 470, 190),
                   inst("storybook_flower_pink", 960, 610), inst("storybook_flower_yellow", 1020, 622),
                   inst("storybook_flower_lilac", 1080, 600)]))

    # 3: meeting you
    pages.append(([sky(day_sky), hills_back(y=400), meadow(y=540)],
                  [inst("storybook_sun", 1110, 160, scale=0.6),
                   inst("storybook_cloud", 420, 150, scale=0.9),
                   inst("storybook_barn", -10, 550, scale=0.7),
                   inst("storybook_shadow", 470, ground, scaleX=0.7),
                   inst("storybook_child_run", 450, ground, scale=1.25),
                   inst("storybook_shadow", 900, ground),
                   inst("storybook_horse_happy", 1000, ground, scaleX=-0.9, scaleY=0.9),
                   inst("storybook_heart_loop", 700, 300),
                   inst("storybook_heart_loop", 640, 230, scale=0.6, startFrame=30),
                   inst("storybook_flower_pink", 200, 620), inst("storybook_flower_yellow", 1250, 600)]))

    # 4: carrots and hay, inside the stable
    pages.append((interior(),
                  [inst("storybook_window", 220, 230),
                   inst("storybook_hay_rack", 620, 300, scale=0.8),
                   inst("storybook_hay_bale", 60, 620),
                   inst("storybook_shadow", 620, ground),
                   inst("storybook_horse_eat", 600, ground, scale=0.9),
                   inst("storybook_bucket", 820, ground + 4, scale=0.85),
                   inst("storybook_shadow", 1100, ground, scaleX=0.6),
                   inst("storybook_child_hold", 1110, ground, scaleX=-1.25, scaleY=1.25)]))

    # 5: brushing until she shines
    pages.append((interior(),
                  [inst("storybook_window", 1130, 230),
                   inst("storybook_hay_bale", 1200, 620),
                   inst("storybook_shadow", 640, ground),
                   inst("storybook_horse_stand", 640, ground, scale=0.95),
                   inst("storybook_shadow", 420, ground + 4, scaleX=0.6),
                   inst("storybook_child_brush", 400, ground + 4, scale=1.25),
                   inst("storybook_sparkle", 560, 380), inst("storybook_sparkle", 700, 350, scale=0.7, startFrame=10),
                   inst("storybook_sparkle", 640, 450, scale=0.5, startFrame=20),
                   inst("storybook_sparkle", 830, 300, scale=0.6, startFrame=30),
                   inst("storybook_sparkle", 480, 470, scale=0.6, startFrame=15)]))

    # 6: playing in the meadow
    pages.append(([sky(day_sky), hills_back(y=370, colour_top="grass_light"), meadow(y=540)],
                  [inst("storybook_sun", 110, 110, scale=0.75),
                   inst("storybook_cloud", 420, 120), inst("storybook_cloud", 900, 170, scale=0.7),
                   inst("storybook_tree", 1200, 560, scale=0.8),
                   inst("storybook_shadow", 330, ground, scaleX=0.7),
                   inst("storybook_child_run", 310, ground, scale=1.2),
                   inst("storybook_shadow", 760, ground),
                   inst("storybook_horse_trot", 720, ground, scale=0.9),
                   inst("storybook_butterfly_pink", 560, 300),
                   inst("storybook_butterfly_blue", 1000, 260, scale=0.8, startFrame=6),
                   inst("storybook_butterfly_pink", 180, 330, scale=0.7, startFrame=11),
                   inst("storybook_flower_pink", 40, 600), inst("storybook_flower_yellow", 100, 615),
                   inst("storybook_flower_lilac", 1040, 600), inst("storybook_flower_pink", 1100, 615),
                   inst("storybook_flower_yellow", 1290, 605)]))

    # 7: sunset and a great big yawn
    pages.append(([sky([(0, "dusk_top"), (0.55, "dusk_mid"), (1, "dusk_low")])],
                  [inst("storybook_sunset", 960, 450),
                   [fill("M %d 440 C 150 360 300 380 520 440 C 760 500 980 360 1353 410 L 1353 800 L %d 800 Z" % (
                       LEFT, LEFT), vgrad(360, 800, [(0, "#b48a9c"), (1, "#8c6a8e")]), OUTLINE, 4),
                    meadow("#7f9e5a", "#5b7a46", y=550)],
                   inst("storybook_barn", 250, 580, scale=0.95),
                   inst("storybook_lamp_glow", 250, 322),
                   inst("storybook_shadow", 760, ground),
                   inst("storybook_horse_yawn", 720, ground, scale=0.95),
                   inst("storybook_star_loop", 140, 70, scale=0.7), inst("storybook_star_loop", 1010, 90, startFrame=20),
                   inst("storybook_star_loop", 560, 120, scale=0.5, startFrame=10)]))

    # 8: good night (the final page)
    pages.append((interior(night=True),
                  [inst("storybook_night_window", 900, 230),
                   inst("storybook_lamp", 230, 130),
                   inst("storybook_hay_bale", 1210, 620, alpha=0.85),
                   inst("storybook_shadow", 600, ground, scaleX=1.4),
                   inst("storybook_horse_asleep", 600, ground + 4, scale=1.0),
                   inst("storybook_zzz", 930, 420),
                   inst("storybook_heart_loop", 380, 400, scale=0.6)]))
    return pages


# ------------------------------------------------- the journey (stories 2-5)
# The map's stories follow the horse along the road of the adventure map, so
# their scenery borrows the map's own props (castle, pines, rocks, cliffs, the
# falls, huts, the campfire, the mountain), drawn large.

def snowy_sky():
    return sky([(0, "#9fb8d8"), (0.6, "#d6e4f2"), (1, "white")])


def stream(y=600):
    return [fill("M %d %d C 200 %d 400 %d 640 %d C 880 %d 1100 %d 1353 %d L 1353 %d C 1100 %d 880 %d 640 %d "
                 "C 400 %d 200 %d %d %d Z" % (LEFT, y - 20, y - 40, y, y - 10, y - 30, y + 10, y - 20, y + 40,
                                               y + 70, y + 30, y + 50, y + 70, y + 30, LEFT, y + 40),
                 vgrad(y - 40, y + 70, [(0, "sky_blue"), (1, "water")]), OUTLINE, 4),
            line([(100, y + 10), (180, y + 4)], "white@0.7", 5), line([(760, y + 16), (860, y + 10)], "white@0.7", 5),
            line([(1100, y + 24), (1200, y + 18)], "white@0.7", 5)]


def rocky_ground(y=560):
    return fill("M %d %d C 200 %d 420 %d 700 %d C 980 %d 1200 %d 1353 %d L 1353 800 L %d 800 Z" % (
        LEFT, y, y - 40, y + 10, y - 10, y - 30, y + 20, y - 10, LEFT),
        vgrad(y - 40, 800, [(0, "#e4c894"), (1, "#c29a66")]), OUTLINE, 4)


def snow_ground(y=560):
    return fill("M %d %d C 200 %d 420 %d 700 %d C 980 %d 1200 %d 1353 %d L 1353 800 L %d 800 Z" % (
        LEFT, y, y - 40, y + 10, y - 10, y - 30, y + 20, y - 10, LEFT),
        vgrad(y - 40, 800, [(0, "white"), (1, "#d6e4f2")]), OUTLINE, 4)


def village_ground(y=560):
    return fill("M %d %d C 200 %d 420 %d 700 %d C 980 %d 1200 %d 1353 %d L 1353 800 L %d 800 Z" % (
        LEFT, y, y - 40, y + 10, y - 10, y - 30, y + 20, y - 10, LEFT),
        vgrad(y - 40, 800, [(0, "#f2d78a"), (1, "#d9a95a")]), OUTLINE, 4)


def far_hills(colour_top, colour_bottom, y=420):
    return fill("M %d %d C 150 %d 300 %d 520 %d C 760 %d 980 %d 1353 %d L 1353 800 L %d 800 Z" % (
        LEFT, y + 30, y - 90, y - 70, y + 10, y + 60, y - 80, y, LEFT),
        vgrad(y - 80, 800, [(0, colour_top), (1, colour_bottom)]), OUTLINE, 4)


def journey_props():
    s = {}
    s["storybook_snowflake"] = shape([line([(0, -14), (0, 14)], "white", 4), line([(-12, -7), (12, 7)], "white", 4),
                                      line([(-12, 7), (12, -7)], "white", 4)])
    s["storybook_snow_fall"] = {"frames": 60, "layers": [{"name": "f", "keys": [
        {"frame": 1, "children": [inst("storybook_snowflake", name="f", y=-30, alpha=0.2)]},
        {"frame": 20, "children": [inst("storybook_snowflake", name="f", x=10, y=0, rotation=60)]},
        {"frame": 60, "children": [inst("storybook_snowflake", name="f", x=-6, y=60, rotation=180, alpha=0.1)]}]}]}
    s["storybook_basket"] = shape([
        fill("M -60 -40 L 60 -40 L 48 20 C 30 30 -30 30 -48 20 Z", vgrad(-40, 30, [(0, "hay"), (1, "hay_dark")]),
             OUTLINE, 4),
        line([(-52, -14), (52, -14)], "hay_dark", 3), line([(-50, 6), (50, 6)], "hay_dark", 3),
        fill(ellipse_d(-30, -48, 18, 16), "red", OUTLINE, 3), fill(ellipse_d(0, -54, 18, 16), "red", OUTLINE, 3),
        fill(ellipse_d(30, -48, 18, 16), "red", OUTLINE, 3),
        fill(ellipse_d(14, -66, 10, 24), "yellow", OUTLINE, 3)])
    s["storybook_scarf"] = shape([
        fill("M -34 -20 C -10 -34 26 -30 40 -16 L 36 8 C 20 -4 -10 -6 -30 6 Z", "red", OUTLINE, 3.5),
        fill("M -24 0 L -40 54 L -16 58 L -8 4 Z", "red", OUTLINE, 3.5),
        line([(-36, 46), (-18, 50)], "white@0.8", 4)])
    s["storybook_music_note"] = shape([fill(ellipse_d(-8, 10, 12, 9), "purple", OUTLINE, 3),
                                       line([(2, 10), (2, -30), (22, -22)], OUTLINE, 4)])
    s["storybook_note_loop"] = float_clip("storybook_music_note", 40, -30, 12)
    s["storybook_flag"] = shape([line([(0, 0), (0, -90)], OUTLINE, 5),
                                 fill("M 0 -90 C 20 -96 40 -80 60 -86 L 60 -56 C 40 -50 20 -66 0 -60 Z", "rose",
                                      OUTLINE, 3)])
    s["storybook_flag_wave"] = {"frames": 30, "layers": [{"name": "f", "keys": [
        {"frame": 1, "ease": "sineInOut", "children": [inst("storybook_flag", name="f")]},
        {"frame": 15, "ease": "sineInOut", "children": [inst("storybook_flag", name="f", scaleX=0.85, rotation=-3)]},
        {"frame": 30, "children": [inst("storybook_flag", name="f")]}]}]}
    s["storybook_pebble"] = shape([fill(ellipse_d(0, 0, 26, 20), vgrad(-20, 20, [(0, "stone"), (1, "stone_dark")]),
                                        OUTLINE, 3.5)])
    s["storybook_pebble_roll"] = {"frames": 40, "layers": [{"name": "p", "keys": [
        {"frame": 1, "ease": "quadIn", "children": [inst("storybook_pebble", name="p", x=-60, y=-40)]},
        {"frame": 30, "children": [inst("storybook_pebble", name="p", x=60, y=0, rotation=300)]},
        {"frame": 40, "children": [inst("storybook_pebble", name="p", x=60, y=0, rotation=300)]}]}]}
    return s


def snow(n, seed):
    out = []
    for i in range(n):
        x = LEFT + 40 + (i * 211 + seed * 97) % (WIDTH - 80)
        y = 40 + (i * 137 + seed * 53) % 520
        out.append(inst("storybook_snow_fall", x, y, scale=0.7 + (i % 3) * 0.2, startFrame=1 + (i * 7) % 60))
    return out


def story2_scenes():
    """Into the Castle Woods."""
    day = [(0, "sky_top"), (0.55, "sky"), (1, "sky_bottom")]
    g = 612
    pages = []
    pages.append(([sky([(0, "sky_top"), (0.6, "sky_bottom"), (1, "sun_glow")]), hills_back(y=450)],
                  [inst("storybook_sun", 1180, 120, scale=0.7),
                   inst("map_castle", 980, 560, scale=1.6),
                   [meadow(y=590)],
                   inst("map_tree_pine", 120, 680, scale=2.2), inst("map_tree_pine", 1250, 700, scale=2),
                   inst("storybook_shadow", 620, 740),
                   inst("storybook_horse_trot", 580, 740, scale=1.0),
                   inst("storybook_bird", 330, 300), inst("storybook_bird", 420, 250, scale=0.7, startFrame=5),
                   inst("story2_cover_title")]))
    pages.append(([sky(day), hills_back(y=380)],
                  [inst("storybook_cloud", 300, 130), inst("storybook_cloud", 1000, 180, scale=0.7),
                   inst("map_tree_pine", 700, 560, scale=2.4), inst("map_tree_pine", 1200, 560, scale=2.6),
                   [meadow(y=540)],
                   inst("map_gate_open", 760, 600, scale=2.4),
                   inst("storybook_signpost", 1120, 610),
                   inst("storybook_shadow", 300, g), inst("storybook_horse_stand", 260, g, scale=0.9),
                   inst("storybook_question", 460, 200)]))
    pages.append(([sky(day), far_hills("#a4d66a", "#5f9e45", 360)],
                  [inst("map_tree_pine", 60, 560, scale=2.6), inst("map_tree_pine", 260, 520, scale=2.2),
                   inst("map_tree_pine", 1100, 540, scale=2.4), inst("map_tree_pine", 1290, 560, scale=2.8),
                   [meadow("#a4d66a", "#5f9e45", y=560)],
                   inst("storybook_bird", 760, 280, scale=1.2), inst("storybook_bird", 840, 240, startFrame=6),
                   inst("storybook_shadow", 620, g), inst("storybook_horse_trot", 580, g, scale=0.9),
                   inst("storybook_flower_pink", 200, 640), inst("storybook_flower_yellow", 1000, 630)]))
    pages.append(([sky(day), far_hills("#a4d66a", "#5f9e45", 380), meadow("#a4d66a", "#5f9e45", y=520)] + stream(600),
                  [inst("map_tree_pine", 80, 520, scale=2.2), inst("map_tree_pine", 1240, 520, scale=2.4),
                   inst("storybook_shadow", 660, 560, scaleX=0.8),
                   inst("storybook_horse_happy", 640, 560, scale=0.85),
                   inst("storybook_sparkle", 420, 620), inst("storybook_sparkle", 900, 640, scale=0.7, startFrame=12),
                   inst("storybook_butterfly_blue", 1000, 300)]))
    pages.append(([sky(day), far_hills("#a4d66a", "#5f9e45", 400)],
                  [inst("map_castle", 700, 540, scale=2.4),
                   inst("map_tree_pine", 120, 600, scale=2.8), inst("map_tree_pine", 330, 580, scale=2.2),
                   inst("map_tree_pine", 1100, 590, scale=2.4), inst("map_tree_pine", 1290, 610, scale=2.8),
                   [meadow("#a4d66a", "#5f9e45", y=570)],
                   inst("storybook_shadow", 420, g, scaleX=0.9), inst("storybook_horse_stand", 380, g, scale=0.85),
                   inst("storybook_heart_loop", 560, 330, scale=0.7)]))
    pages.append(([sky(day), far_hills("#a4d66a", "#5f9e45", 420)],
                  [inst("map_castle", 960, 520, scale=2.0),
                   inst("storybook_flag_wave", 844, 72), inst("storybook_flag_wave", 1084, 72, startFrame=10),
                   [meadow(y=560)],
                   inst("storybook_shadow", 250, g, scaleX=0.6), inst("storybook_child_wave", 230, g, scale=1.2),
                   inst("storybook_shadow", 560, g), inst("storybook_horse_happy", 520, g, scale=0.85),
                   inst("storybook_flower_lilac", 80, 640), inst("storybook_flower_pink", 1250, 630)]))
    pages.append(([sky([(0, "sky_top"), (0.6, "sky_bottom"), (1, "sun_glow")]), hills_back(y=420)],
                  [inst("storybook_sun", 150, 120, scale=0.8),
                   inst("map_castle", 1050, 480, scale=1.3),
                   [meadow(y=560), fill("M 560 800 C 600 700 700 620 900 560 L 960 570 C 800 640 740 700 760 800 Z",
                                        "stone@0.6", OUTLINE, 4)],
                   inst("storybook_shadow", 420, g, scaleX=0.6), inst("storybook_child_run", 400, g, scale=1.2),
                   inst("storybook_shadow", 700, g), inst("storybook_horse_trot", 660, g, scale=0.9),
                   inst("storybook_heart_loop", 860, 320, scale=0.7)]))
    return pages


def story3_scenes():
    """The Rocky Cliffs."""
    day = [(0, "sky_top"), (0.55, "sky"), (1, "sky_bottom")]
    g = 612
    pages = []
    pages.append(([sky([(0, "sky_top"), (0.6, "sky_bottom"), (1, "sun_glow")]),
                   far_hills("#e4c894", "#c29a66", 440)],
                  [inst("storybook_sun", 1160, 130, scale=0.7),
                   inst("map_cliff", 1060, 640, scale=1.9), inst("map_cliff", 140, 650, scale=1.6),
                   [rocky_ground(600)],
                   inst("storybook_shadow", 620, 740), inst("storybook_horse_happy", 600, 740, scale=1.0),
                   inst("story3_cover_title")]))
    pages.append(([sky(day), far_hills("#e4c894", "#c29a66", 380)],
                  [inst("map_castle", 200, 420, scale=0.9),
                   [fill("M %d 620 C 300 600 700 460 1353 300 L 1353 800 L %d 800 Z" % (LEFT, LEFT),
                         vgrad(300, 800, [(0, "#e4c894"), (1, "#c29a66")]), OUTLINE, 4),
                    fill("M 100 800 C 300 700 700 540 1353 380 L 1353 440 C 800 580 500 700 420 800 Z",
                         "stone@0.6", OUTLINE, 4)],
                   inst("storybook_shadow", 760, 540), inst("storybook_horse_trot", 720, 540, scale=0.85,
                                                            rotation=-10)]))
    pages.append(([sky(day), far_hills("#e4c894", "#c29a66", 400), rocky_ground(560)],
                  [inst("map_rock_big", 200, 640, scale=2.4), inst("map_rock_big", 1150, 630, scale=2.8),
                   inst("map_rock", 900, 600, scale=2), inst("storybook_shadow", 560, g),
                   inst("storybook_horse_stand", 520, g, scale=0.85), inst("storybook_zzz", 1180, 300, scale=0.8)]))
    pages.append(([sky(day), far_hills("#e4c894", "#c29a66", 380), rocky_ground(560),
                   fill("M 700 800 C 760 700 860 600 1353 470 L 1353 520 C 900 640 820 720 820 800 Z",
                        "stone@0.6", OUTLINE, 4)],
                  [inst("map_rock_big", 1200, 520, scale=1.8),
                   inst("storybook_pebble_roll", 1000, 560, scale=1.3),
                   inst("storybook_shadow", 560, g), inst("storybook_horse_stand", 520, g, scale=0.85)]))
    pages.append(([sky(day)],
                  [inst("storybook_cloud", 300, 420, scale=0.8), inst("storybook_cloud", 1000, 470, scale=0.6),
                   inst("storybook_bird", 700, 360), inst("storybook_bird", 780, 330, scale=0.6, startFrame=4),
                   [fill("M %d 560 C 200 520 500 500 700 470 L 740 800 L %d 800 Z" % (LEFT, LEFT),
                         vgrad(470, 800, [(0, "#e4c894"), (1, "#b3875b")]), OUTLINE, 4),
                    fill("M 700 600 C 900 640 1100 620 1353 650 L 1353 800 L 740 800 Z",
                         vgrad(600, 800, [(0, "grass_light"), (1, "grass")]), OUTLINE, 4)],
                   inst("storybook_barn", 1000, 690, scale=0.25), inst("map_castle", 1200, 680, scale=0.3),
                   inst("storybook_shadow", 360, 540, scaleX=0.5), inst("storybook_child_wave", 340, 540, scale=1.1),
                   inst("storybook_shadow", 560, 520), inst("storybook_horse_happy", 540, 520, scale=0.8)]))
    pages.append(([sky(day), far_hills("#e4c894", "#c29a66", 420)],
                  [inst("map_falls", 1040, 600, scale=1.3),
                   [rocky_ground(580)],
                   inst("storybook_shadow", 420, g), inst("storybook_horse_stand", 380, g, scale=0.85),
                   inst("storybook_question", 560, 200)]))
    pages.append(([sky([(0, "sky_top"), (0.6, "sky_bottom"), (1, "sun_glow")]),
                   far_hills("#e4c894", "#c29a66", 420)],
                  [inst("storybook_sun", 160, 130, scale=0.8),
                   inst("map_cliff", 1000, 600, scale=2.2),
                   [rocky_ground(580)],
                   inst("storybook_shadow", 420, g, scaleX=0.6), inst("storybook_child_run", 400, g, scale=1.2),
                   inst("storybook_shadow", 700, g), inst("storybook_horse_trot", 660, g, scale=0.9),
                   inst("storybook_star_loop", 900, 240), inst("storybook_star_loop", 980, 180, scale=0.6,
                                                                startFrame=15)]))
    return pages


def story4_scenes():
    """The Village Festival."""
    day = [(0, "sky_top"), (0.55, "sky"), (1, "sky_bottom")]
    dusk = [(0, "dusk_top"), (0.55, "dusk_mid"), (1, "dusk_low")]
    g = 612
    pages = []
    pages.append(([sky([(0, "sky_top"), (0.6, "sky_bottom"), (1, "sun_glow")]),
                   far_hills("grass_light", "hill", 450)],
                  [inst("storybook_sun", 1160, 130, scale=0.7),
                   inst("storybook_flag_wave", 420, 470), inst("storybook_flag_wave", 880, 460, startFrame=12),
                   inst("map_hut", 180, 600, scale=2.2), inst("map_hut", 1120, 600, scale=2.0),
                   [village_ground(600)],
                   inst("storybook_shadow", 640, 740), inst("storybook_horse_happy", 620, 740, scale=1.0),
                   inst("storybook_basket", 900, 740),
                   inst("story4_cover_title")]))
    pages.append(([sky(day), far_hills("grass_light", "hill", 380), village_ground(560)],
                  [inst("map_hut", 760, 560, scale=1.6), inst("map_hut", 1080, 570, scale=1.8),
                   inst("map_hut", 420, 540, scale=1.2), inst("map_tree_round", 1280, 580, scale=2),
                   inst("storybook_shadow", 200, g), inst("storybook_horse_trot", 160, g, scale=0.85)]))
    pages.append(([sky(day), far_hills("grass_light", "hill", 400), village_ground(560)],
                  [inst("map_hut", 220, 560, scale=1.8), inst("map_hut", 1160, 560, scale=1.6),
                   inst("storybook_flag_wave", 600, 440), inst("storybook_flag_wave", 760, 430, startFrame=12),
                   inst("storybook_hay_bale", 980, g),
                   inst("storybook_shadow", 560, g, scaleX=0.6), inst("storybook_child_wave", 540, g, scale=1.2),
                   inst("storybook_heart_loop", 700, 280, scale=0.6)]))
    pages.append(([sky(day), far_hills("grass_light", "hill", 420), village_ground(560)],
                  [inst("map_hut", 1150, 560, scale=1.8),
                   inst("storybook_shadow", 520, g), inst("storybook_horse_stand", 480, g, scale=0.9),
                   inst("storybook_basket", 360, 470, scale=0.8, rotation=-8),
                   inst("storybook_basket", 760, 620), inst("storybook_basket", 880, 630, scale=0.8),
                   inst("storybook_shadow", 1000, g, scaleX=0.6), inst("storybook_child_hold", 1000, g,
                                                                        scaleX=-1.2, scaleY=1.2)]))
    pages.append(([sky(dusk), far_hills("#b48a9c", "#8c6a8e", 420), village_ground(560)],
                  [inst("storybook_sunset", 1180, 400, scale=0.7),
                   inst("map_hut", 180, 560, scale=1.6),
                   inst("storybook_lamp_glow", 640, 520, scale=3),
                   inst("map_campfire", 640, 640, scale=2.4),
                   inst("storybook_shadow", 320, g, scaleX=0.6), inst("storybook_child_wave", 330, g, scale=1.1),
                   inst("storybook_shadow", 960, g), inst("storybook_horse_stand", 1000, g, scaleX=-0.85,
                                                           scaleY=0.85),
                   inst("storybook_star_loop", 200, 100, scale=0.6), inst("storybook_star_loop", 500, 70,
                                                                          startFrame=20)]))
    pages.append(([sky([(0, "night_top"), (1, "night_bottom")]), far_hills("#6a5a8c", "#4a3f6c", 420),
                   village_ground(560)],
                  [inst("storybook_lamp_glow", 640, 520, scale=3),
                   inst("map_campfire", 640, 640, scale=2.2),
                   inst("storybook_shadow", 360, g), inst("storybook_horse_happy", 340, g, scale=0.85),
                   inst("storybook_shadow", 960, g, scaleX=0.6), inst("storybook_child_run", 960, g, scaleX=-1.15,
                                                                       scaleY=1.15),
                   inst("storybook_note_loop", 500, 250), inst("storybook_note_loop", 800, 220, startFrame=15),
                   inst("storybook_note_loop", 1100, 280, scale=0.8, startFrame=28),
                   inst("storybook_star_loop", 150, 90), inst("storybook_star_loop", 1200, 110, scale=0.7,
                                                              startFrame=12)]))
    pages.append(([sky([(0, "sky_top"), (0.6, "sky_bottom"), (1, "sun_glow")]),
                   far_hills("#f2d78a", "#d9a95a", 420)],
                  [inst("storybook_sun", 160, 130, scale=0.8),
                   inst("map_hut", 1040, 540, scale=1.4), inst("map_hut", 1240, 560, scale=1.2),
                   [village_ground(580)],
                   inst("storybook_shadow", 420, g, scaleX=0.6), inst("storybook_child_wave", 400, g, scale=1.2),
                   inst("storybook_shadow", 700, g), inst("storybook_horse_trot", 660, g, scale=0.9),
                   inst("storybook_heart_loop", 880, 330, scale=0.7)]))
    return pages


def story5_scenes():
    """Up the Mountain."""
    g = 612
    pages = []
    pages.append(([snowy_sky()],
                  [inst("map_mountain", 960, 640, scale=1.5),
                   [snow_ground(600)],
                   inst("map_tree_pine_snow", 120, 700, scale=2.2), inst("map_tree_pine_snow", 1230, 700, scale=2),
                   inst("storybook_shadow", 620, 740), inst("storybook_horse_happy", 600, 740, scale=1.0)]
                  + snow(10, 1) + [inst("story5_cover_title")]))
    pages.append(([sky([(0, "sky_top"), (0.55, "sky"), (1, "sky_bottom")]), far_hills("#f2d78a", "#d9a95a", 480)],
                  [inst("map_mountain", 820, 520, scale=1.5),
                   inst("map_hut", 160, 600, scale=1.2),
                   [village_ground(600)],
                   inst("storybook_shadow", 520, 650), inst("storybook_horse_trot", 480, 650, scale=0.85)]))
    pages.append(([snowy_sky(), far_hills("white", "#d6e4f2", 420), snow_ground(560)],
                  [inst("map_tree_pine_snow", 1200, 600, scale=2.2),
                   inst("storybook_shadow", 560, g), inst("storybook_horse_stand", 520, g, scale=0.9),
                   inst("storybook_scarf", 600, 430, scale=0.9),
                   inst("storybook_shadow", 860, g, scaleX=0.6), inst("storybook_child_wave", 860, g,
                                                                       scaleX=-1.2, scaleY=1.2)]
                  + snow(6, 2)))
    pages.append(([snowy_sky(), far_hills("white", "#d6e4f2", 420), snow_ground(560)],
                  [inst("map_tree_pine_snow", 120, 600, scale=2.4),
                   inst("storybook_shadow", 640, g), inst("storybook_horse_happy", 620, g, scale=0.9),
                   inst("storybook_scarf", 704, 428, scale=0.9)]
                  + snow(16, 3)))
    pages.append(([snowy_sky()],
                  [inst("map_mountain", 300, 560, scale=1.4), inst("map_mountain", 1050, 560, scale=1.7),
                   [snow_ground(560)],
                   inst("map_tree_pine_snow", 80, 640, scale=2.0), inst("map_tree_pine_snow", 330, 620, scale=1.6),
                   inst("map_tree_pine_snow", 960, 630, scale=1.8), inst("map_tree_pine_snow", 1250, 650, scale=2.2),
                   inst("storybook_sparkle", 560, 660), inst("storybook_sparkle", 720, 700, scale=0.7, startFrame=12),
                   inst("storybook_sparkle", 860, 650, scale=0.6, startFrame=25)]))
    pages.append(([snowy_sky()],
                  [inst("map_mountain", 780, 590, scale=1.7),
                   inst("storybook_cloud", 700, 180, scale=0.9), inst("storybook_cloud", 1050, 240, scale=0.6),
                   [snow_ground(580),
                    fill("M 420 800 C 520 700 700 640 760 560 L 790 566 C 740 650 600 720 560 800 Z",
                         "stone@0.5", OUTLINE, 4)],
                   inst("storybook_shadow", 300, g), inst("storybook_horse_stand", 260, g, scale=0.85),
                   inst("storybook_scarf", 340, 430, scale=0.8)]))
    pages.append(([sky([(0, "sky_top"), (0.6, "sky_bottom"), (1, "sun_glow")])],
                  [inst("storybook_sun", 160, 130, scale=0.8),
                   inst("map_mountain", 1000, 600, scale=1.6),
                   [snow_ground(580)],
                   inst("storybook_shadow", 420, g, scaleX=0.6), inst("storybook_child_run", 400, g, scale=1.2),
                   inst("storybook_shadow", 700, g), inst("storybook_horse_trot", 660, g, scale=0.9),
                   inst("storybook_scarf", 740, 440, scale=0.8),
                   inst("storybook_heart_loop", 880, 330, scale=0.7)]))
    return pages


# Each journey story's subtitle on its cover.
COVER_SUBTITLES = {2: "Into the Castle Woods", 3: "The Rocky Cliffs", 4: "The Village Festival",
                   5: "Up the Mountain"}


def cover_titles():
    s = {}
    for story, subtitle in COVER_SUBTITLES.items():
        s["story%d_subtitle" % story] = {"kind": "text", "text": subtitle, "size": 52, "color": "white",
                                         "outline": OUTLINE, "outlineWidth": 5, "width": 640, "height": 70}
        s["story%d_cover_title" % story] = {"children": [
            inst("storybook_title", 190, 40),
            inst("storybook_ribbon", 640, 225),
            inst("story%d_subtitle" % story, 320, 182)]}
    return s


# ------------------------------------------------------ the symbols, built

def props():
    s = {}
    for pose in POSES:
        s["storybook_horse_" + pose] = shape(horse(pose))
    s["storybook_horse_asleep"] = shape(horse_asleep())
    s.update(child_symbols())
    s["storybook_cloud"] = shape(cloud())
    s["storybook_sun"] = shape(sun())
    s["storybook_tree"] = shape(tree())
    s["storybook_bush"] = shape(bush())
    s["storybook_barn"] = shape(barn())
    s["storybook_fence"] = shape(fence(560, 6))
    s["storybook_shadow"] = shape([shadow()])
    s["storybook_window"] = shape(window(False))
    s["storybook_night_window"] = shape(window(True))
    s["storybook_hay_bale"] = shape(hay_bale())
    s["storybook_hay_rack"] = shape(hay_rack())
    s["storybook_bucket"] = shape(bucket())
    s["storybook_carrot"] = shape(carrot())
    s["storybook_brush"] = shape(brush())
    s["storybook_signpost"] = shape(signpost())
    s["storybook_sign_text"] = {"kind": "text", "text": "Brindlemoor", "size": 28, "color": "text_dark",
                                "width": 200, "height": 44}
    s["storybook_question"] = {"kind": "text", "text": "?", "size": 120, "color": "white",
                               "outline": OUTLINE, "outlineWidth": 6, "width": 100, "height": 140}
    s["storybook_lamp"] = shape(lamp())
    s["storybook_lamp_glow"] = shape([{"circle": [0, 0, 60], "fill": {"radial": [0, 0, 10, 60],
                                       "stops": [[0, "sun_glow@0.9"], [1, "sun_glow@0"]]}}])
    s["storybook_sunset"] = shape([{"circle": [0, 0, 260], "fill": {"radial": [0, 0, 60, 260],
                                    "stops": [[0, "sun_glow@0.8"], [1, "sun_glow@0"]]}},
                                   fill(ellipse_d(0, 0, 110, 110), vgrad(-110, 110, [(0, "sun"), (1, "orange")]),
                                        OUTLINE, 4)])
    s["storybook_heart"] = shape(heart())
    s["storybook_heart_loop"] = float_clip("storybook_heart", 40, -24, 8)
    s["storybook_sparkle_shape"] = shape(sparkle())
    s["storybook_sparkle"] = {"frames": 40, "layers": [{"name": "s", "keys": [
        {"frame": 1, "ease": "sineInOut", "children": [inst("storybook_sparkle_shape", name="s", scale=0.2, alpha=0.2)]},
        {"frame": 20, "ease": "sineInOut", "children": [inst("storybook_sparkle_shape", name="s", scale=1.0, rotation=45)]},
        {"frame": 40, "children": [inst("storybook_sparkle_shape", name="s", scale=0.2, alpha=0.2, rotation=90)]}]}]}
    s["storybook_star"] = shape([fill(star_d(0, 0, 22, 9), "yellow", OUTLINE, 3)])
    s["storybook_star_loop"] = twinkle_clip()
    s["storybook_z"] = {"kind": "text", "text": "Z", "size": 56, "color": "white", "outline": "night_top",
                        "outlineWidth": 5, "width": 70, "height": 70}
    s["storybook_z_rise"] = z_rise_clip()
    s["storybook_zzz"] = zzz_clip()
    for colour in ("pink", "lilac", "yellow"):
        s["storybook_flower_" + colour] = shape(flower(colour if colour != "yellow" else "orange"))
    for colour in ("pink", "blue"):
        s["storybook_wing_" + colour] = shape(butterfly_wing("pink" if colour == "pink" else "sky_blue"))
        s["storybook_butterfly_" + colour] = butterfly_clip("storybook_wing_" + colour)
    s["storybook_butterfly_body"] = shape([fill(rrect_d(-5, -18, 10, 40, 5), "outline", None),
                                           line([(0, -18), (-8, -32)], OUTLINE, 2.5),
                                           line([(0, -18), (8, -32)], OUTLINE, 2.5)])
    s["storybook_bird_up"] = shape([{"d": "M -30 0 Q -15 -20 0 0 Q 15 -20 30 0", "stroke": OUTLINE, "width": 5}])
    s["storybook_bird_down"] = shape([{"d": "M -28 -8 Q -15 6 0 0 Q 15 6 28 -8", "stroke": OUTLINE, "width": 5}])
    s["storybook_bird"] = bird_clip()
    s["storybook_paper_band"] = shape([
        fill(rrect_d(-9, 640, 1306, 146, 30), "shadow", None),
        fill(rrect_d(-17, 630, 1314, 146, 30), vgrad(630, 776, [(0, "paper"), (1, "paper_edge")]), OUTLINE, 4),
        fill(rrect_d(-5, 642, 1290, 122, 22), "none", "hay@0.7", 2.5)])
    s["storybook_page_text"] = {"kind": "text", "text": "", "size": 42, "color": "text_dark", "multiline": True,
                                "width": 1200, "height": 126}
    s["storybook_page_edge"] = shape([fill(rrect_d(LEFT + 2, TOP + 2, WIDTH - 4, HEIGHT - 4, 6), "none",
                                           OUTLINE, 4)])
    s["storybook_page_shade"] = shape([{"rect": [LEFT, TOP, WIDTH, HEIGHT],
                                        "fill": {"linear": [LEFT, 0, RIGHT, 0],
                                                 "stops": [[0, "outline@0.05"], [1, "outline@0.6"]]}}])
    # The shadow a turning page casts, placed 14 right and 10 down of it: only
    # the strips beyond the page's right and bottom edges show, so only they
    # are drawn (tucked 4 under the page, which is opaque).
    s["storybook_page_shadow"] = shape([fill(
        "M %d %d L %d %d L %d %d L %d %d L %d %d L %d %d Z" % (
            RIGHT - 18, TOP, RIGHT, TOP, RIGHT, BOTTOM, LEFT, BOTTOM, LEFT, BOTTOM - 14, RIGHT - 18, BOTTOM - 14),
        "outline@0.35", None)])
    # the shade over a turning page and its shadow on the page beneath share
    # the sheet's origin on the spine
    s["storybook_page_shade_sheet"] = {"children": [inst("storybook_page_shade", -LEFT, -HEIGHT / 2)]}
    s["storybook_page_shadow_sheet"] = {"children": [inst("storybook_page_shadow", -LEFT + 14, -HEIGHT / 2 + 10)]}
    # the cover's title
    s["storybook_title"] = {"kind": "text", "text": "Brindlemoor", "size": 120, "color": "yellow",
                            "outline": OUTLINE, "outlineWidth": 9, "width": 900, "height": 150}
    s["storybook_ribbon"] = shape([
        fill("M -330 -30 L -380 -30 L -350 10 L -380 50 L -290 50 Z", "barn_red_dark", OUTLINE, 4),
        fill("M 330 -30 L 380 -30 L 350 10 L 380 50 L 290 50 Z", "barn_red_dark", OUTLINE, 4),
        fill("M -310 -44 C -100 -64 100 -64 310 -44 L 310 36 C 100 16 -100 16 -310 36 Z", "rose", OUTLINE, 4)])
    s["storybook_subtitle"] = {"kind": "text", "text": "A New Friend", "size": 56, "color": "white",
                               "outline": OUTLINE, "outlineWidth": 5, "width": 600, "height": 70}
    s["storybook_cover_title"] = {"children": [
        inst("storybook_title", 190, 40),
        inst("storybook_ribbon", 640, 225),
        inst("storybook_subtitle", 340, 182)]}
    # the skip button
    s["storybook_skip_art"] = shape([
        fill(rrect_d(-82, -30, 164, 66, 33), "shadow", None),
        fill(rrect_d(-84, -36, 168, 66, 33), vgrad(-36, 30, [(0, "button_light"), (1, "button")]), OUTLINE, 4),
        fill(rrect_d(-70, -30, 140, 20, 10), "white@0.35", None),
        fill("M 38 -18 L 62 -3 L 38 12 Z", "white", OUTLINE, 3),
        fill("M 52 -18 L 76 -3 L 52 12 Z", "white", OUTLINE, 3)])
    s["storybook_skip_label"] = {"kind": "text", "text": "Skip", "size": 36, "color": "white",
                                 "outline": OUTLINE, "outlineWidth": 4, "width": 110, "height": 50}
    s["storybook_skip_button"] = {"children": [inst("storybook_skip_art", name="bg"),
                                               inst("storybook_skip_label", -80, -28, name="label")]}
    return s


def turning_keys(symbol, rest, name):
    """Keys of one layer of a page: still on frame 1, then the turn. The
    page folds to the left edge (its spine) while it lifts and tips, and
    fades out at the very end."""
    x0, y0 = rest
    poses = [  # frame, scaleX, scaleY, x offset, y offset, rotation, alpha
        (2, 1.0, 1.0, 0, 0, 0, 1.0),
        (7, 0.86, 1.03, -10, -18, -3, 1.0),
        (12, 0.5, 1.05, -40, -34, -6, 1.0),
        (16, 0.16, 1.03, -90, -28, -9, 0.8),
        (18, 0.02, 1.0, -130, -10, -12, 0.0),
    ]
    keys = [{"frame": 1, "duration": 1, "children": [inst(symbol, x0, y0, name=name)]}]
    for i, (f, sx, sy, dx, dy, r, a) in enumerate(poses):
        child_inst = inst(symbol, x0 + dx, y0 + dy, name=name, scaleX=sx, scaleY=sy, rotation=r, alpha=a)
        for k in ("scaleX", "scaleY", "rotation"):
            if child_inst[k] == 1.0 and k != "rotation" or (k == "rotation" and child_inst[k] == 0):
                child_inst.pop(k)
        if child_inst.get("alpha") == 1.0:
            child_inst.pop("alpha")
        key = {"frame": f, "children": [child_inst]}
        if i < len(poses) - 1:
            key["ease"] = "quadIn" if i < 2 else "quadOut"
        keys.append(key)
    return keys


def shade_keys(symbol, rest, name, alphas):
    keys = turning_keys(symbol, rest, name)
    keys[0]["children"] = []
    for k, a in zip(keys[1:], alphas):
        k["children"][0]["alpha"] = a
    return keys


# What a page does on the last frame of its turn, by its kind.
KIND_ACTIONS = {
    "turning": ["stop", {"signal": "playNextSound"}, "hide", {"goto": 1}],
    "closing": ["stop", "hide", {"goto": 1}],
    "final": ["stop", "hideParent", {"signal": "finished"}],
    "silent_final": ["stop", "hideParent"],
}


def page_kinds(count, last="final"):
    """Every page turns on to the next one but the last."""
    return ["turning"] * (count - 1) + [last]


def story_symbols(story, texts, scenes, kinds):
    symbols = {}
    n_pages = len(scenes)
    spine = (LEFT, HEIGHT / 2)
    for n, (background, children) in enumerate(scenes):
        scene_name = "story%s_scene_%d" % (story, n)
        bg_name = "story%s_background_%d" % (story, n)
        symbols[bg_name] = shape(background)
        kids = [inst(bg_name)]
        for c in children:
            if isinstance(c, list):
                part = "%s_part_%d" % (bg_name, len(kids))
                symbols[part] = shape(c)
                c = inst(part)
            kids.append(c)
        if n > 0:
            kids.append(inst("storybook_paper_band"))
            kids.append(inst("storybook_page_text", 40, 640, name="text", text=texts[n]))
        kids.append(inst("storybook_page_edge"))
        symbols[scene_name] = {"children": kids}
        # The sheet turns about the page's left edge: its origin is on the spine.
        sheet = "story%s_sheet_%d" % (story, n)
        symbols[sheet] = {"children": [inst(scene_name, -spine[0], -spine[1], name="picture")]}
        symbols["story%s_page_%d" % (story, n)] = {
            "frames": PAGE_FRAMES,
            "autoplay": False,
            "actions": {str(PAGE_FRAMES): KIND_ACTIONS[kinds[n]]},
            "layers": [
                {"name": "shadow", "keys": shade_keys("storybook_page_shadow_sheet", spine, "shadow",
                                                      [0.0, 0.5, 0.6, 0.35, 0.0])},
                {"name": "sheet", "keys": turning_keys(sheet, spine, "sheet")},
                {"name": "shade", "keys": shade_keys("storybook_page_shade_sheet", spine, "shade",
                                                     [0.0, 0.25, 0.55, 0.7, 0.0])},
            ],
        }
    # the story clip: later pages below, page_0 on top, skip above all
    pages = []
    for n in reversed(range(n_pages)):
        pages.append(inst("story%s_page_%d" % (story, n), name="page_%d" % n, visible=n <= 1))
        if n <= 1:
            pages[-1].pop("visible")
    symbols["Story%s" % story] = story_clip(pages, kinds[-1] == "closing")
    return symbols


def story_clip(pages, closing):
    """The story clip: the pages, later ones below, and "skip" above all. A
    story that ends on a closing page keeps its end page with "ok" under them."""
    layers = [{"name": "pages", "children": pages},
              {"name": "skip", "children": [inst("storybook_skip_button", 1225, 62, name="skip")]}]
    if closing:
        layers.insert(0, {"name": "ending", "children": [inst("storybook_end_page"),
                                                         inst("storybook_ok_button", 640, 560, name="ok")]})
    return {"frames": 1, "autoplay": False, "layers": layers}


def map_form(story, scenes):
    """The map's form of a story written to end on a final page: the same
    pages, the last one a closing page over the end page with "ok"."""
    last = len(scenes) - 1
    page = "story%s_page_%d" % (story, last)
    symbols = {}
    symbols[page + "_closing"] = None  # filled by the caller from the final page
    pages = []
    for n in reversed(range(len(scenes))):
        name = page + "_closing" if n == last else "story%s_page_%d" % (story, n)
        pages.append(inst(name, name="page_%d" % n, visible=n <= 1))
        if n <= 1:
            pages[-1].pop("visible")
    symbols["MapStory%s" % story] = story_clip(pages, True)
    return symbols


def ending_props():
    """The end page under a closing page and its "ok" button."""
    s = {}
    s["storybook_end_background"] = shape([
        {"rect": [LEFT, TOP, WIDTH, HEIGHT], "fill": vgrad(0, 800, [(0, "sky_top"), (0.6, "sky_bottom"),
                                                                   (1, "sun_glow")])},
        fill("M %d 520 C 200 470 420 500 700 480 C 980 460 1200 500 1353 470 L 1353 800 L %d 800 Z" % (LEFT, LEFT),
             vgrad(460, 800, [(0, "grass_light"), (1, "grass")]), OUTLINE, 4)])
    s["storybook_end_title"] = {"kind": "text", "text": "The End", "size": 110, "color": "yellow",
                                "outline": OUTLINE, "outlineWidth": 8, "width": 800, "height": 140}
    s["storybook_end_text"] = {"kind": "text", "text": "The road goes on. Where will you ride next?", "size": 40,
                               "color": "white", "outline": OUTLINE, "outlineWidth": 5, "width": 1000,
                               "height": 60}
    s["storybook_end_page"] = {"children": [
        inst("storybook_end_background"),
        inst("storybook_sun", 1150, 120, scale=0.7),
        inst("storybook_cloud", 200, 120, scale=0.7),
        inst("storybook_end_title", 240, 90),
        inst("storybook_end_text", 140, 226),
        inst("storybook_shadow", 230, 700, scaleX=0.8),
        inst("storybook_horse_happy", 230, 700, scale=0.62),
        inst("storybook_heart_loop", 380, 420, scale=0.7),
        inst("storybook_flower_pink", 900, 500), inst("storybook_flower_yellow", 960, 512),
        inst("storybook_flower_lilac", 1020, 496)]}
    s["storybook_ok_art"] = shape([
        fill(rrect_d(-126, -40, 260, 92, 46), "shadow", None),
        fill(rrect_d(-130, -46, 260, 92, 46), vgrad(-46, 46, [(0, "button_light"), (1, "button_dark")]), OUTLINE, 5),
        fill(rrect_d(-104, -36, 170, 16, 8), "white@0.4", None)])
    s["storybook_ok_label"] = {"kind": "text", "text": "OK", "size": 56, "color": "white", "outline": OUTLINE,
                               "outlineWidth": 6, "width": 200, "height": 70}
    s["storybook_ok_button"] = {"children": [inst("storybook_ok_art", name="bg"),
                                             inst("storybook_ok_label", -100, -36, name="label")]}
    return s


def read_texts(src, story, count):
    """Page texts 1..count-1 from assets/stories/<story>/page_<n>.txt."""
    texts = {}
    folder = Path(src) / "stories" / str(story)
    for n in range(1, count):
        path = folder / ("page_%d.txt" % n)
        try:
            texts[n] = " ".join(path.read_text(encoding="utf-8").split())
        except OSError as e:
            sys.exit("gen_story_art: cannot read %s (%s): every page after the cover needs its text"
                     % (path, e.strerror))
        if not texts[n]:
            sys.exit("gen_story_art: %s is empty: every page after the cover needs its text" % path)
    extra = folder / ("page_%d.txt" % count)
    if extra.exists():
        sys.exit("gen_story_art: %s has no picture: story %s has pages 0 to %d" % (extra, story, count - 1))
    return texts


# The stories drawn here: number -> (its pages' pictures, the kind of its last page).
STORIES = {
    1: (page_scenes, "final"),
    2: (story2_scenes, "closing"),
    3: (story3_scenes, "closing"),
    4: (story4_scenes, "closing"),
    5: (story5_scenes, "closing"),
}
# Stories the map plays that end on a final page elsewhere (story 1 on the
# hub): the map gets a form of its own, "MapStory<S>", ending over "ok".
MAP_FORMS = {1}


def build(src, story):
    scenes_of, last_kind = STORIES[story]
    scenes = scenes_of()
    texts = read_texts(src, story, len(scenes))
    symbols = story_symbols(story, texts, scenes, page_kinds(len(scenes), last_kind))
    if story in MAP_FORMS:
        forms = map_form(story, scenes)
        last = "story%s_page_%d" % (story, len(scenes) - 1)
        closing = dict(symbols[last])
        closing["actions"] = {str(PAGE_FRAMES): KIND_ACTIONS["closing"]}
        forms[last + "_closing"] = closing
        symbols.update(forms)
    if story == min(STORIES):
        symbols.update(props())  # the props are shared: written once, with the first story
        symbols.update(ending_props())
        symbols.update(journey_props())
        symbols.update(cover_titles())
    return {"_about": "Generated by tools/gen_story_art.py: story %s, its pages%s." % (
                story, " and the storybook props" if story == min(STORIES) else ""),
            "palette": PALETTE, "symbols": symbols}


def main():
    args = cli.parse_args(__doc__)
    out_dir = cli.out_dir(args.out, "art-gen")
    for story in sorted(STORIES):
        art = build(args.src, story)
        target = out_dir / ("story%s.json" % story)
        jsonout.write_json(target, art, indent=1)
        print("gen_story_art: %d symbols written to %s" % (len(art["symbols"]), target))


if __name__ == "__main__":
    main()
