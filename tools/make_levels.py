#!/usr/bin/env python3
"""Writes the hand-made level maps assets/levels/level_001..003.tmj from the
layouts below (both difficulties each), laid out of the campaign's segments
(make_campaign.py) with each level's own extras. The maps are ordinary Tiled maps:
once written they can be opened and changed in Tiled like any other, and the
game never runs this tool. Run it again only to rebuild the three maps from
these layouts:

    python3 tools/make_levels.py --out assets/levels

Layer coordinates: the horse starts with its origin at (640, 440), its hooves
at y 518, so ground for it to stand on has its top at 518. A checkpoint's
point is 38 above its ground, a finish's point on its ground.
"""
import argparse
import json
from pathlib import Path

G = 518          # the spawn's ground line
CHUNK = 1600     # width of the holders the level is split into
BOTTOM = 1100    # ground blocks reach down to here


class Level:
    def __init__(self, number, look=None):
        self.number = number
        self.look = look  # the terrain's look, when not the zone's
        self.objects = {k: [] for k in ("graphics", "blockholder", "coinholder", "specialholder")}
        self.secrets = []

    # Terrain.
    def ground(self, x0, x1, top=G, look=None):
        self.block("ground", x0, top, x1 - x0, BOTTOM - top, look or self.look)

    def block(self, name, x, y, w, h, look=None, cls="Block"):
        self.objects["blockholder"].append(dict(name=name, cls=cls, x=x, y=y, w=w, h=h, look=look))

    def plank(self, x, y, w):
        self.block("pass_plank", x, y, w, 30)

    def spikes(self, x, y, w, h=40):
        self.block("death_spikes", x, y - h, w, h)

    def pit(self, x0, x1):
        """A gap with water at its bottom."""
        self.block("death_pit", x0, 690, x1 - x0, BOTTOM - 690, look="water")

    def box(self, x, top=G, size=100):
        self.block("dashObj", x, top - size, size, size, cls="Box")

    def wall(self, x, w=100, top=G - 700):
        """The level's end: a stone pillar, with ground on its far side."""
        self.block("wall", x, top, w, BOTTOM - top, look="stone")
        far = x - 800 if x < 100 else x + w
        self.ground(far, far + 800)

    def mover(self, x, y, w, speed, leg, vertical=False):
        cls = "MovingBlockV" if vertical else "MovingBlockH"
        self.block("%s_%s_%s" % ("mbv" if vertical else "mbh", speed, leg), x, y, w, 40, cls=cls)

    # Pickups and specials.
    def coin(self, x, y=G - 70):
        self.objects["coinholder"].append(dict(name="coin", cls="Coin", x=x, y=y, point=True))

    def coins(self, x, n, dx=70, y=G - 70, arc=0):
        for i in range(n):
            t = i / max(1, n - 1)
            self.coin(x + i * dx, y - arc * 4 * t * (1 - t))

    def special(self, name, cls, x, y):
        self.objects["specialholder"].append(dict(name=name, cls=cls, x=x, y=y, point=True))

    def checkpoint(self, n, x, ground=G):
        self.special("checkpoint_%d" % n, "Checkpoint", x, ground - 38)

    def finish(self, x, ground=G):
        self.special("finish", "Finish", x, ground)

    def hint(self, page, x, ground=G):
        self.objects["graphics"].append(dict(name="hint_%d" % page, cls="Hint", x=x, y=ground, point=True))

    def scenery(self, look, x, ground=G):
        self.objects["graphics"].append(dict(name="scenery", cls="Scenery", x=x, y=ground, point=True, look=look))

    def secret(self, x, y, w, h):
        """A cover over a hidden place, with its marker in the middle."""
        self.secrets.append(dict(name="secret", cls="SecretCover", x=x, y=y, w=w, h=h))
        self.secrets.append(dict(name="found", cls="SecretMarker", x=x + w / 2 - 30, y=y + h / 2 - 30, w=60, h=60))


def holders(level, kind):
    """Splits a kind's objects into holders of CHUNK width, numbered from 1."""
    objs = level.objects[kind]
    if not objs:
        return []
    chunks = {}
    for o in objs:
        chunks.setdefault(int(max(0, o["x"]) // CHUNK), []).append(o)
    out = []
    for n, c in enumerate(sorted(chunks), start=1):
        out.append((n, c * CHUNK, chunks[c]))
    return out


class Writer:
    def __init__(self):
        self.layer_id = 0
        self.object_id = 0

    def lid(self):
        self.layer_id += 1
        return self.layer_id

    def obj(self, o, dx=0):
        self.object_id += 1
        out = {"id": self.object_id, "name": o["name"], "type": o["cls"], "x": o["x"] - dx, "y": o["y"],
               "width": o.get("w", 0), "height": o.get("h", 0), "rotation": 0, "visible": True}
        if o.get("point"):
            out["point"] = True
        if o.get("look"):
            out["properties"] = [{"name": "look", "type": "string", "value": o["look"]}]
        return out

    def objectgroup(self, name, objects, offsetx=0):
        layer = {"id": self.lid(), "name": name, "type": "objectgroup", "draworder": "topdown", "opacity": 1,
                 "visible": True, "x": 0, "y": 0, "objects": [self.obj(o, offsetx) for o in objects]}
        if offsetx:
            layer["offsetx"] = offsetx
        return layer

    def group(self, name, layers):
        return {"id": self.lid(), "name": name, "type": "group", "opacity": 1, "visible": True, "x": 0, "y": 0,
                "layers": layers}

    def side(self, level, difficulty):
        n = level.number
        under = []
        for kind in ("graphics", "blockholder", "coinholder", "specialholder"):
            for num, offset, objs in holders(level, kind):
                under.append(self.objectgroup("%s_%d" % (kind, num), objs, offset))
        over = [self.objectgroup("secret_holder", level.secrets)]
        return [self.group("Under%d-%d" % (n, difficulty), under), self.group("Over%d-%d" % (n, difficulty), over)]


def tmj(normal, hard, about="Brindlemoor level; see docs/levels.md"):
    """The map of both difficulties, each a laid-out Builder (tools/make_campaign.py),
    with `about` as its description."""
    from make_campaign import notes_layer
    w = Writer()
    layers = w.side(normal.L, 0) + w.side(hard.L, 1)
    layers.append(notes_layer(w, (normal, hard)))
    length = max(normal.x, hard.x)
    return {"compressionlevel": -1, "type": "map", "version": "1.8", "tiledversion": "1.8.2",
            "orientation": "orthogonal", "renderorder": "right-down", "infinite": False,
            "width": length // 32 + 1, "height": 38, "tilewidth": 32, "tileheight": 32,
            "nextlayerid": w.layer_id + 1, "nextobjectid": w.object_id + 1, "tilesets": [], "layers": layers,
            "properties": [{"name": "about", "type": "string",
                            "value": about}]}


# ------------------------------------------------------------------ the levels
#
# The three levels are laid out of the campaign's segments (make_campaign.py),
# each with room around it for a child who jumps early or late, and with the
# levels' own extras placed by hand: hint signs, the plank over the meadow,
# the crowns, the power-ups and the button.

def builder(number, hard, look=None):
    import random
    from make_campaign import Builder
    b = Builder(number, hard, random.Random(number * 2 + (1 if hard else 0)), 0.2 if hard else 0.0)
    if look:
        b.look = look
    return b


def looks(b):
    """Terrain in the level's look (the far walls stay stone)."""
    for o in b.L.objects["blockholder"]:
        if not o.get("look") and o["cls"] == "Block":
            o["look"] = b.look


def level_1(hard):
    """Meadow run: learn to run, jump, dash and look for secrets."""
    b = builder(1, hard)
    L = b.L
    L.wall(0)
    b.flat(900)
    L.scenery("tree", 300)
    b.hint(1)
    # A pit to jump (wide enough that a horse who jumped too soon falls in), then a small step.
    b.gap(260 if hard else 220)
    b.steps()
    b.hint(2)
    # A plank above the meadow, coins under it on the grass.
    x0 = b.x
    L.ground(x0, x0 + 1000)
    L.plank(x0 + 300, G - 200, 360)
    L.coins(x0 + 300, 5)
    L.scenery("bush", x0 + 800)
    b.x += 1000
    b.seg("plank over the meadow", x0)
    b.checkpoint()
    b.gap(260 if hard else 220)
    b.hint(3)
    b.boxes_under_ceiling(2)
    # The secret: a bush to walk through, with coins behind it.
    b.secret()
    # A snake on the meadow: dash into it or land on it.
    b.walker("snake2")
    if hard:
        b.hazard_run()
    b.pickup("crown_1", "Crown")
    if not hard:
        b.checkpoint()
    L.scenery("tree", b.x + 200)
    b.finish()
    looks(b)
    return b


def level_2(hard):
    """Forest hops: pits, brambles, planks and the magnet."""
    b = builder(2, hard, look="forest")
    L = b.L
    L.wall(0)
    b.flat(900)
    L.scenery("mushroom", 400)
    b.gap()
    b.hazard_run()
    b.steps()
    b.checkpoint()
    b.planks()
    b.secret()
    b.boxes_under_ceiling(2)
    b.hint(3)
    b.pickup("crown_1", "Crown")
    b.gap()
    if hard:
        b.hazard_run()
    else:
        b.checkpoint()
    # A hedgehog patrol on the last run before the finish.
    b.walker("Group7")
    # The magnet on the last run pulls in the finish's coins.
    b.pickup("magnet_1", "Magnet", 400)
    L.scenery("tree", b.x + 200)
    b.finish()
    looks(b)
    return b


def level_3(hard):
    """Cloud crossing: the shield, a snake, bobbing clouds, a tower of boxes, a bug, a crown."""
    b = builder(3, hard)
    L = b.L
    L.wall(0)
    b.flat(900)
    b.hint(5)
    b.pickup("invulnerability_1", "Invulnerability", 400)
    b.walker("snake2")
    b.mover()
    b.checkpoint()
    b.boxes_under_ceiling(3)
    b.walker("Group7")
    b.secret()
    b.hazard_run()
    if hard:
        b.gap()
    else:
        b.checkpoint()
    b.mover()
    b.pickup("crown_1", "Crown")
    b.pickup("button_1", "Button")
    L.scenery("rock", b.x + 200)
    b.finish()
    looks(b)
    return b


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for number, make in ((1, level_1), (2, level_2), (3, level_3)):
        doc = tmj(make(False), make(True))
        (out / ("level_%03d.tmj" % number)).write_text(json.dumps(doc, indent=1) + "\n")


if __name__ == "__main__":
    main()
