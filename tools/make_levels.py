#!/usr/bin/env python3
"""Writes the hand-made level maps assets/levels/level_001..003.tmj from the
layouts below (both difficulties each). The maps are ordinary Tiled maps:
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


def tmj(normal, hard, length):
    w = Writer()
    layers = w.side(normal, 0) + w.side(hard, 1)
    notes = {"id": w.lid(), "name": "notes", "type": "objectgroup", "draworder": "topdown", "opacity": 1,
             "visible": False, "x": 0, "y": 0, "objects": []}
    layers.append(notes)
    return {"compressionlevel": -1, "type": "map", "version": "1.8", "tiledversion": "1.8.2",
            "orientation": "orthogonal", "renderorder": "right-down", "infinite": False,
            "width": length // 32 + 1, "height": 38, "tilewidth": 32, "tileheight": 32,
            "nextlayerid": w.layer_id + 1, "nextobjectid": w.object_id + 1, "tilesets": [], "layers": layers,
            "properties": [{"name": "about", "type": "string",
                            "value": "Brindlemoor level; see docs/levels.md"}]}


# ------------------------------------------------------------------ the levels

def level_1(hard):
    """Meadow run: learn to run, jump, dash and look for secrets."""
    L = Level(1)
    L.wall(0)
    L.ground(0, 1900)
    L.hint(1, 820)
    L.scenery("tree", 300)
    L.scenery("flowers", 1000)
    L.coins(900, 5)
    L.hint(2, 1350)
    # A small step and a gap to jump.
    L.block("step", 1600, G - 60, 300, 60 + BOTTOM - G)
    L.coins(1620, 4, y=G - 140)
    L.pit(1900, 2150 if not hard else 2230)
    L.ground(2150 if not hard else 2230, 4200)
    L.coins(1930, 4, dx=60, y=G - 220, arc=60)
    L.scenery("bush", 2500)
    # A plank above the meadow, coins on it.
    L.plank(2600, G - 200, 360)
    L.coins(2640, 5, y=G - 270)
    L.checkpoint(1, 3100)
    L.hint(3, 3350)
    L.box(3650)
    L.coins(3800, 3)
    # The secret: a bush to walk through, with coins behind it.
    L.secret(4000, G - 220, 260, 220)
    L.coins(4040, 3, y=G - 80)
    L.pit(4200, 4420)
    L.ground(4420, 6400)
    L.coins(4230, 3, dx=70, y=G - 200, arc=40)
    L.scenery("fence", 4700)
    # A snake on the meadow after the last pit: dash into it or land on it.
    L.special("enemy_dist150_sp3" if not hard else "enemy_dist150_sp4", "snake2", 4600, G)
    if hard:
        L.spikes(5000, G, 120)
        L.coins(5000, 2, y=G - 200)
    L.plank(5300, G - 190, 260)
    L.plank(5650, G - 330, 260)
    L.coins(5680, 3, y=G - 400)
    L.special("crown_1", "Crown", 5780, G - 420)
    if not hard:
        L.checkpoint(2, 5600)
    L.scenery("tree", 6000)
    L.finish(6200)
    L.wall(6400)
    return L


def level_2(hard):
    """Forest hops: pits, brambles, planks and the magnet."""
    L = Level(2, look="forest")
    L.wall(0)
    L.ground(0, 1500)
    L.scenery("mushroom", 900)
    L.scenery("tree", 400)
    L.scenery("bush", 1200)
    L.coins(860, 6)
    L.special("magnet_1", "Magnet", 1300, G)
    L.pit(1500, 1780)
    L.plank(1560, G - 150, 160)
    L.ground(1780, 3000)
    L.coins(1500, 8, dx=60, y=G - 260, arc=40)
    L.spikes(2150, G, 160)
    L.coins(2150, 3, dx=70, y=G - 220)
    L.block("log", 2500, G - 90, 220, 90 + BOTTOM - G, look="forest")
    L.checkpoint(1, 2850)
    L.pit(3000, 3300 if not hard else 3360)
    L.ground(3300 if not hard else 3360, 5000)
    L.plank(3500, G - 180, 200)
    L.plank(3800, G - 320, 200)
    L.plank(4100, G - 460, 200)
    L.coins(3820, 3, y=G - 390)
    L.coins(4120, 3, y=G - 530)
    # The secret up in the canopy, reached from the highest plank.
    L.secret(4330, G - 660, 300, 240)
    L.plank(4360, G - 460, 240)
    L.coins(4380, 3, y=G - 530)
    L.box(4700)
    L.box(4700, top=G - 100)
    L.hint(3, 4500)
    if hard:
        L.spikes(4850, G, 120)
    L.pit(5000, 5260)
    L.ground(5260, 7000)
    L.special("crown_1", "Crown", 5130, G - 260)
    L.scenery("bush", 5500)
    if not hard:
        L.checkpoint(2, 5600)
    L.spikes(5900, G, 200)
    L.coins(5880, 4, dx=70, y=G - 260, arc=50)
    # A hedgehog patrol on the last run before the finish.
    L.special("enemy_dist150_sp3" if not hard else "enemy_dist150_sp4", "Group7", 6350, G)
    L.scenery("tree", 6400)
    L.finish(6700)
    L.wall(7000)
    return L


def level_3(hard):
    """Cloud crossing: a moving cloud, a snake to jump on, the shield."""
    L = Level(3)
    L.wall(0)
    L.ground(0, 1800)
    L.hint(5, 900)
    L.coins(1000, 5)
    L.special("invulnerability_1", "Invulnerability", 1400, G)
    L.special("enemy_dist300_sp4", "snake2", 1550, G)
    L.pit(1800, 2700)
    L.mover(1850, G - 40, 260, 5, 500 if not hard else 520)
    L.coins(1900, 8, dx=90, y=G - 150)
    L.ground(2700, 4400)
    L.checkpoint(1, 2950)
    # The coins come before the stack: a horse bouncing off the top box
    # flies high over the ground behind it.
    L.coins(3020, 4)
    L.box(3300)
    L.box(3300, top=G - 100)
    L.box(3300, top=G - 200)
    L.special("enemy_dist200_sp5", "Group7", 3800, G)
    L.secret(4100, G - 240, 240, 240)
    L.coins(4150, 2, y=G - 90)
    L.pit(4400, 4700)
    L.plank(4480, G - 120, 140)
    L.ground(4700, 7200)
    L.special("crown_1", "Crown", 4550, G - 200)
    L.spikes(5000, G, 140)
    L.coins(4990, 3, dx=70, y=G - 240, arc=40)
    if not hard:
        L.checkpoint(2, 5400)
    L.mover(5700, G - 200, 200, 4, 200, vertical=True)
    L.block("ledge", 6000, G - 360, 500, 60, look="stone")
    L.coins(6050, 5, y=G - 430)
    L.special("button_1", "Button", 6450, G - 360)
    L.scenery("rock", 6700)
    L.scenery("flowers", 1200)
    L.scenery("rock", 3100)
    L.finish(6950)
    L.wall(7200)
    return L


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for number, make, length in ((1, level_1, 6400), (2, level_2, 7000), (3, level_3, 7200)):
        doc = tmj(make(False), make(True), length)
        (out / ("level_%03d.tmj" % number)).write_text(json.dumps(doc, indent=1) + "\n")


if __name__ == "__main__":
    main()
