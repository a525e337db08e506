"""The horse's skeleton and its animation.

Every piece of the horse is a direct child of the "HubHorse" clip, so joints
are not nested in the art: the pieces that make up one bone share its
placement, worked out here by forward kinematics from the joint angles of a
pose, and written as tweened keys. Each piece is drawn in the local space of
its bone, with the bone's joint at (0, 0).
"""
import math

# bone: (parent, rest offset from the parent's joint, in the parent's space)
BONES = {
    "body": (None, (-5.0, -240.0)),
    "neck": ("body", (125.0, -50.0)),
    "head": ("neck", (62.0, -118.0)),
    "ear_near": ("head", (10.0, -44.0)),
    "ear_far": ("head", (-14.0, -44.0)),
    "eyelid": ("head", (38.0, -27.0)),
    "tail": ("body", (-198.0, -58.0)),
    "fnu": ("body", (100.0, 45.0)),   # front near upper leg
    "fnl": ("fnu", (0.0, 95.0)),      # front near lower leg
    "ffu": ("body", (130.0, 43.0)),   # front far
    "ffl": ("ffu", (0.0, 95.0)),
    "hnu": ("body", (-110.0, 45.0)),  # hind near
    "hnl": ("hnu", (0.0, 95.0)),
    "hfu": ("body", (-80.0, 43.0)),   # hind far
    "hfl": ("hfu", (0.0, 95.0)),
}
ORDER = list(BONES)  # parents come before children

LEG_UPPERS = ("fnu", "ffu", "hnu", "hfu")

# Frame layout of the horse clip.
IDLE = (1, 90)          # frame 90 shows the pose of frame 1 and jumps back to it
GOTOSLEEP = (91, 150)
SLEEPING = 151
WAKEUP = (152, 211)
SPARE = (212, 441)      # never shown: a still standing pose keeps every part present
BULE_OFFSET = 441
BULE = (IDLE[0] + BULE_OFFSET, IDLE[1] + BULE_OFFSET)
TOTAL = BULE[1]

BLINK = (66, 68, 69, 71, 73)  # key frames of the blink in the standing loop

# The lying pose, as offsets from the standing one.
LIE = {
    "body": {"dy": 145.0},
    "fnu": {"rot": -65.0}, "fnl": {"rot": 160.0},
    "ffu": {"rot": -78.0}, "ffl": {"rot": 162.0},
    "hnu": {"rot": -62.0}, "hnl": {"rot": 162.0},
    "hfu": {"rot": -68.0}, "hfl": {"rot": 172.0},
    "neck": {"rot": 36.0}, "head": {"rot": 22.0},
    "ear_near": {"rot": -24.0}, "ear_far": {"rot": -20.0},
    "tail": {"rot": 58.0},
}


def smooth(s, a, b):
    if s <= a:
        return 0.0
    if s >= b:
        return 1.0
    t = (s - a) / (b - a)
    return t * t * (3 - 2 * t)


def blank():
    return {b: {"dx": 0.0, "dy": 0.0, "rot": 0.0, "sx": 1.0, "sy": 1.0, "alpha": 1.0} for b in BONES}


def eyelid(pose, closed):
    """The closing eyelid: hidden while open, dropping from the brow as it shuts."""
    lid = pose["eyelid"]
    lid["sy"] = 0.1 + 0.9 * closed
    lid["alpha"] = 0.0 if closed <= 0.001 else 1.0


def idle_pose(t, blink=0.0):
    """The standing loop at phase t (0 to 1): two breaths, one nod, a tail swish."""
    p = blank()
    breath = 0.5 - 0.5 * math.cos(4 * math.pi * t)
    p["body"]["dy"] = -4.0 * breath
    p["body"]["sy"] = 1.0 + 0.022 * breath
    p["body"]["sx"] = 1.0 + 0.008 * breath
    for leg in LEG_UPPERS:  # the hooves stay on the ground while the body rises
        p[leg]["dy"] = 4.0 * breath
    nod = math.sin(2 * math.pi * t)
    p["neck"]["rot"] = 3.0 * nod - 1.0 * breath
    p["head"]["rot"] = 4.0 * math.sin(2 * math.pi * t - 0.7) + 4.0 * math.sin(0.7)
    p["tail"]["rot"] = 9.0 * math.sin(2 * math.pi * t) + 3.0 * math.sin(4 * math.pi * t)
    flick = math.exp(-((t - 0.3) / 0.04) ** 2) - math.exp(-(0.3 / 0.04) ** 2)
    p["ear_near"]["rot"] = -14.0 * max(0.0, flick)
    p["ear_far"]["rot"] = 8.0 * max(0.0, flick)
    eyelid(p, blink)
    return p


def leg_height(upper, lower):
    """How far below its hip a leg reaches with these joint angles (degrees)."""
    return 95.0 * math.cos(math.radians(upper)) + 100.0 * math.cos(math.radians(upper + lower))


HIP_SPAN = 210.0  # from the hind hips to the front ones
MAX_TILT = 18.0


def lie_pose(front, hind, head, eyes, tail):
    """Between standing (all 0) and lying (all 1), with each group at its own stage.

    The body drops at each end by as much as that end's folding legs give way,
    never more than the lying depth, so no hoof sinks into the floor; the body
    tilts when one end is lower, and the legs are turned back by the tilt so
    they keep their angles to the floor."""
    p = blank()
    depth = LIE["body"]["dy"]
    drop_f = min(depth * front, 195.0 - leg_height(LIE["fnu"]["rot"] * front, LIE["fnl"]["rot"] * front))
    drop_h = min(depth * hind, 195.0 - leg_height(LIE["hnu"]["rot"] * hind, LIE["hnl"]["rot"] * hind))
    drop_f, drop_h = max(drop_f, depth * front ** 3), max(drop_h, depth * hind ** 3)
    body = p["body"]
    body["dy"] = (drop_f + drop_h) / 2
    tilt = math.degrees(math.asin(max(-1.0, min(1.0, (drop_f - drop_h) / HIP_SPAN))))
    tilt = max(-MAX_TILT, min(MAX_TILT, tilt))
    body["rot"] = tilt
    for b in ("fnu", "fnl", "ffu", "ffl"):
        p[b]["rot"] = LIE[b]["rot"] * front
    for b in ("hnu", "hnl", "hfu", "hfl"):
        p[b]["rot"] = LIE[b]["rot"] * hind
    for b in LEG_UPPERS:
        p[b]["rot"] -= tilt
    for b in ("neck", "head", "ear_near", "ear_far"):
        p[b]["rot"] = LIE[b]["rot"] * head
    p["neck"]["rot"] -= tilt * 0.7  # the head stays up while the body tips
    p["tail"]["rot"] = LIE["tail"]["rot"] * tail - tilt
    eyelid(p, eyes)
    return p


def gotosleep_pose(s):
    return lie_pose(front=smooth(s, 0.0, 0.5), hind=smooth(s, 0.15, 0.75), head=smooth(s, 0.45, 1.0),
                    eyes=smooth(s, 0.7, 0.95), tail=smooth(s, 0.3, 0.9))


def wakeup_pose(s):
    # eyes open and head up first, then the front legs, then the hind legs
    return lie_pose(front=1 - smooth(s, 0.15, 0.6), hind=1 - smooth(s, 0.3, 0.9), head=1 - smooth(s, 0.0, 0.4),
                    eyes=1 - smooth(s, 0.0, 0.15), tail=1 - smooth(s, 0.3, 0.9))


def world(pose):
    """Placement of every bone in the horse's space: x, y, rotation, own scale, alpha."""
    out = {}
    for b in ORDER:
        parent, (ox, oy) = BONES[b]
        d = pose[b]
        if parent is None:
            px, py, prot, psx, psy = 0.0, 0.0, 0.0, 1.0, 1.0
        else:
            w = out[parent]
            px, py, prot, psx, psy = w["x"], w["y"], w["rotation"], w["sx"], w["sy"]
        lx, ly = (ox + d["dx"]) * psx, (oy + d["dy"]) * psy
        c, s = math.cos(math.radians(prot)), math.sin(math.radians(prot))
        out[b] = {"x": px + lx * c - ly * s, "y": py + lx * s + ly * c, "rotation": prot + d["rot"],
                  "sx": d["sx"], "sy": d["sy"], "alpha": d["alpha"]}
    return out


def samples():
    """(frame, pose, tween) for every key of the timeline, in frame order."""
    keys = []
    n = IDLE[1] - IDLE[0]
    idle_frames = sorted(set(list(range(IDLE[0], IDLE[1], 5)) + [IDLE[1]] + list(BLINK)))
    blink_at = {66: 0.0, 68: 0.8, 69: 1.0, 71: 0.6, 73: 0.0}
    idle = [(f, idle_pose((f - IDLE[0]) / n, blink_at.get(f, 0.0)), f != IDLE[1]) for f in idle_frames]
    keys += idle
    g0, g1 = GOTOSLEEP
    for f in sorted(set(list(range(g0, g1, 3)) + [g1])):
        keys.append((f, gotosleep_pose((f - g0) / (g1 - g0)), f != g1))
    keys.append((SLEEPING, gotosleep_pose(1.0), False))
    w0, w1 = WAKEUP
    for f in sorted(set(list(range(w0, w1, 3)) + [w1])):
        keys.append((f, wakeup_pose((f - w0) / (w1 - w0)), f != w1))
    keys.append((SPARE[0], idle_pose(0.0), False))
    keys += [(f + BULE_OFFSET, p, tw) for f, p, tw in idle]
    return keys


def placement(w, with_alpha=True):
    """An instance's transform keys from a bone's world placement."""
    inst = {"x": round(w["x"], 2), "y": round(w["y"], 2)}
    if abs(w["rotation"]) > 1e-6:
        inst["rotation"] = round(w["rotation"], 2)
    if abs(w["sx"] - 1) > 1e-6:
        inst["scaleX"] = round(w["sx"], 4)
    if abs(w["sy"] - 1) > 1e-6:
        inst["scaleY"] = round(w["sy"], 4)
    if with_alpha and w["alpha"] < 1:
        inst["alpha"] = round(w["alpha"], 3)
    return inst
