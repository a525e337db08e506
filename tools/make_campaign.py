#!/usr/bin/env python3
"""Writes the campaign's level maps assets/levels/level_NNN.tmj (both
difficulties each) from a grammar of segments. The maps are ordinary Tiled
maps: once written they are committed and edited in Tiled like any other, and
nothing in the build runs this tool. Regenerating overwrites hand edits, so it
is always an explicit command, for the levels named:

    python3 tools/make_campaign.py --out assets/levels 4-98
    python3 tools/make_campaign.py --out /tmp/levels 12 13
    python3 tools/make_campaign.py --check-deterministic   (two runs, same maps)

The same level number always gives the same map (the seed is the level
number). Levels 1 to 3 are hand-made (tools/make_levels.py) and never written
here. docs/levels.md describes the grammar.

A level is a row of segments laid left to right on the ground line; each
segment says what it asks of the player (a gap to jump, a walker to dash or
stomp, a box wall, a moving cloud over a pit...). Difficulty rises through
the zones and within each zone; hard is longer and denser. The segments'
names and extents go into the map's "notes" layer (ignored by the game) so
the route bot can name the segment where a route stopped.
"""
import argparse
import json
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_levels import BOTTOM, CHUNK, G, Level, holders  # noqa: E402
from make_levels import tmj as map_of  # noqa: E402

# Zones by level, as the game's zone table has them (first level of the next
# zone, zone number); level 98 is in the last zone.
ZONE_TABLE = [(12, 1), (22, 2), (31, 3), (36, 4), (38, 5), (41, 4), (51, 6), (57, 8), (64, 9), (69, 8),
              (82, 10), (89, 11), (98, 12)]


def zone_of(level):
    for first_next, zone in ZONE_TABLE:
        if level < first_next:
            return zone
    return 12


def zone_levels(zone):
    return [n for n in range(1, 99) if zone_of(n) == zone]


# Per zone: the enemy classes it uses (walkers, fliers, hangers), its scenery
# and the look of its pit hazards.
ZONES = {
    1: dict(walk=["snake2", "Group7"], fly=["Cioara"], hang=["spider1"], scenery=["tree", "flowers", "bush", "fence"],
            pit="water"),
    2: dict(walk=["Group7", "snake2"], fly=["Wasp"], hang=["spider1"], scenery=["tree", "mushroom", "bush"],
            pit="water"),
    3: dict(walk=["Group7", "Scorpion"], fly=["Cioara"], hang=["spider2"], scenery=["tower", "tree", "fence"],
            pit="water"),
    4: dict(walk=["Scorpion", "snake2"], fly=["Vultur"], hang=["spider2"], scenery=["rock", "pine", "bush"], pit=None),
    5: dict(walk=["snake2", "Group7"], fly=["Wasp"], hang=["spider1"], scenery=["rock", "tree", "flowers"],
            pit="water"),
    6: dict(walk=["Group7", "snake2"], fly=["Cioara"], hang=["spider1"], scenery=["tent", "fence", "flowers"],
            pit="water"),
    7: dict(walk=["snake2"], fly=["Wasp"], hang=["spider1"], scenery=["palm", "bush"], pit="water"),
    8: dict(walk=["Scorpion", "Group7"], fly=["Vultur"], hang=["spider2"], scenery=["pine", "rock"], pit=None),
    9: dict(walk=["Group7", "snake2"], fly=["Wasp"], hang=["spider1"], scenery=["crystal", "flowers", "mushroom"],
            pit="water"),
    10: dict(walk=["Scorpion", "snake2"], fly=["Cioara"], hang=["spider2"], scenery=["deadtree", "mushroom", "lantern"],
             pit=None),
    11: dict(walk=["Scorpion", "Group7"], fly=["Vultur"], hang=["spider2"], scenery=["deadtree", "lantern", "rock"], pit=None),
    12: dict(walk=["snake2", "Scorpion"], fly=["Wasp"], hang=["spider2"], scenery=["crystal", "lantern", "rock"],
             pit=None),
}


# The terrain and hazard look of each zone's art (tools/gen_zone_art.py).
LOOKS = {1: "plains", 2: "trail", 3: "castle", 4: "cliffs", 5: "falls", 6: "village", 7: "tropics", 8: "mount",
         9: "fairy", 10: "haunted", 11: "cursed", 12: "starlight"}


class Builder:
    """Lays segments left to right; `x` is where the next one starts, always
    on the ground line G."""

    def __init__(self, number, hard, rng, d):
        self.L = Level(number)
        self.hard = hard
        self.rng = rng
        self.d = d  # difficulty 0..1
        self.zone = zone_of(number)
        self.z = ZONES[self.zone]
        self.look = LOOKS[self.zone]
        # Pictures are chosen apart from the layout, so new scenery never moves a block.
        self.art_rng = random.Random(1000 + number * 2 + (1 if hard else 0))
        self.x = 0
        self.segments = []
        self.checkpoints = 0
        self.enemies = 0
        self.boxes = 0
        self.secrets = 0

    def seg(self, name, x0):
        self.segments.append((name, x0, self.x))

    def pit_look(self):
        return self.z["pit"] or self.look

    def pit(self, x0, x1):
        self.L.block("death_pit", x0, 690, x1 - x0, BOTTOM - 690, look=self.pit_look())

    def scenery(self, x):
        self.L.scenery(self.art_rng.choice(self.z["scenery"]), x)

    # ---- segments ---------------------------------------------------------
    #
    # The route holds Right from start to finish, so each obstacle is met at
    # the same moment whenever the player jumped before it. What makes it fair
    # is room around it: a clear run-up (`approach`), where a jump may start
    # early or late, and a clear landing run (`landing`), where every arc comes
    # down. Coins sit on the running line only in the quiet part of a run,
    # never where a jump may pass over them.

    @property
    def approach(self):
        return 560 if self.hard else 700

    @property
    def landing(self):
        return 560 if self.hard else 720

    def run_coins(self, x, n=3):
        """A row of coins on the running line."""
        self.L.coins(x, n, dx=70)

    def flat(self, length, coins=True):
        x0 = self.x
        self.L.ground(x0, x0 + length)
        if coins and length >= 400:
            # Never behind the spawn (640): the route runs right from the start.
            first = max(x0 + 120, 760)
            n = min(6, (x0 + length - first - 100) // 70)
            self.run_coins(first, n)
        if length >= 500:
            self.scenery(x0 + length // 2 + self.rng.randint(-80, 80))
        self.x += length
        self.seg("flat run", x0)

    def gap(self, w=None):
        """A pit to jump over; coins on the run-up. (Once the horse has
        jumped, it runs over a pit up to about 140 wide without falling in.)"""
        x0 = self.x
        a = self.approach
        self.L.ground(x0, x0 + a)
        self.run_coins(x0 + 60, 3)
        if w is None:
            w = int(140 + 180 * self.d + (40 if self.hard else 0))
            w -= w % 10
        self.pit(x0 + a, x0 + a + w)
        self.L.ground(x0 + a + w, x0 + a + w + self.landing)
        self.x = x0 + a + w + self.landing
        self.seg("gap over a pit", x0)

    def steps(self):
        """Steps up, a top with coins at its far end, and a drop back down."""
        x0 = self.x
        a = self.approach
        rise = int(40 + 60 * self.d + (20 if self.hard else 0))
        rise -= rise % 10
        n = 2 if self.d < 0.5 else 3
        self.L.ground(x0, x0 + a)
        self.run_coins(x0 + 60, 3)
        x = x0 + a
        top = G
        tread = a + self.landing - 100
        for i in range(n):
            top -= rise
            last = i == n - 1
            w = tread + (300 if last else 0)
            self.L.block("step", x, top, w, BOTTOM - top)
            if last:
                # Past the last jump: the horse only runs on and drops down.
                self.L.coins(x + w - 360, 3, dx=70, y=top - 70)
            x += w
        self.L.ground(x, x + self.landing)
        self.x = x + self.landing
        self.seg("steps", x0)

    def planks(self):
        """A chain of one-way planks over a wide pit."""
        x0 = self.x
        a = self.approach
        self.L.ground(x0, x0 + a)
        self.run_coins(x0 + 60, 3)
        n = 2 + (1 if self.d > 0.4 else 0) + (1 if self.hard else 0)
        gap = int(140 + 100 * self.d)
        gap -= gap % 10
        width = 520 if self.hard else 620
        x = x0 + a
        for i in range(n):
            px = x + gap
            py = G - 60 - (40 if i % 2 else 0)
            self.L.plank(px, py, width)
            x = px + width
        x += gap
        self.pit(x0 + a, x)
        self.L.ground(x, x + self.landing)
        self.x = x + self.landing
        self.seg("plank chain", x0)

    def walker(self, cls=None):
        """A ground walker patrolling a flat run: dash into it or land on it."""
        x0 = self.x
        a = self.approach
        length = a + 300 + self.landing
        self.L.ground(x0, x0 + length)
        self.run_coins(x0 + 60, 3)
        cls = cls or self.rng.choice(self.z["walk"])
        sp = 2 + int(3 * self.d) + (1 if self.hard else 0)
        dist = 60 + 20 * self.rng.randint(0, 4)
        self.L.special("enemy_dist%d_sp%d" % (dist, sp), cls, x0 + a + 100, G)
        self.enemies += 1
        self.x += length
        self.seg("walker patrol", x0)

    def flier(self):
        """A flier bobbing up and down over the path: dash into it."""
        x0 = self.x
        a = self.approach
        length = a + 300 + self.landing
        self.L.ground(x0, x0 + length)
        self.run_coins(x0 + 60, 3)
        cls = self.rng.choice(self.z["fly"])
        sp = 2 + int(2 * self.d)
        self.L.special("enemy_dist80_sp%d_del%d" % (sp, 10 + self.rng.randint(0, 2) * 5), cls, x0 + a + 100, G - 100)
        self.enemies += 1
        self.x += length
        self.seg("flier", x0)

    def box_wall(self):
        """Two boxes stacked in the way: dash through them or jump over."""
        x0 = self.x
        a = self.approach
        length = a + 100 + self.landing
        self.L.ground(x0, x0 + length)
        # Two boxes at least: the puzzle piece hides in one of the boxes broken.
        self.L.box(x0 + a)
        self.L.box(x0 + a, top=G - 100)
        self.boxes += 2
        # The coins come before the wall: a horse bouncing off the top box
        # flies high over the ground behind it.
        self.run_coins(x0 + 60, 3)
        self.x += length
        self.seg("box wall", x0)

    def mover(self):
        """A cloud bobbing up and down in the middle of a wide pit."""
        x0 = self.x
        a = self.approach
        self.L.ground(x0, x0 + a)
        self.run_coins(x0 + 60, 3)
        gap = int(150 + 60 * self.d + (30 if self.hard else 0))
        gap -= gap % 10
        cloud = 440 if self.hard else 520
        leg = 40 + (20 if self.d > 0.5 else 0)
        self.L.mover(x0 + a + gap, G - 20, cloud, 2, leg, vertical=True)
        width = 2 * gap + cloud
        self.pit(x0 + a, x0 + a + width)
        self.L.ground(x0 + a + width, x0 + a + width + self.landing)
        self.x = x0 + a + width + self.landing
        self.seg("moving cloud over a pit", x0)

    def ceiling(self):
        """Brambles to hop, then coins under a ceiling too low to jump."""
        x0 = self.x
        a = self.approach
        self.L.spikes(x0 + a, G, 80)
        under = x0 + a + 80 + self.landing
        length = under - x0 + 700
        self.L.ground(x0, x0 + length)
        self.L.block("ceiling", under, 150, 480, 150)
        self.run_coins(under + 60, 5)
        self.x += length
        self.seg("low ceiling", x0)

    def hazard_run(self):
        """Brambles on the ground to hop over, one after another."""
        x0 = self.x
        a = self.approach
        n = 2 + (1 if self.d > 0.5 or self.hard else 0)
        w = int(40 + 80 * self.d)
        w -= w % 10
        pitch = a + w + self.landing - 200
        length = n * pitch + 200
        self.L.ground(x0, x0 + length)
        for i in range(n):
            self.L.spikes(x0 + a + i * pitch, G, w)
        self.run_coins(x0 + 60, 3)
        self.x += length
        self.seg("brambles", x0)

    def secret(self):
        """A secret alcove: a bush over the path hides coins."""
        x0 = self.x
        length = 700
        self.L.ground(x0, x0 + length)
        self.L.secret(x0 + 250, G - 220, 260, 220)
        self.L.coins(x0 + 290, 3, dx=70, y=G - 80)
        self.secrets += 1
        self.x += length
        self.seg("secret alcove", x0)

    def boxes_under_ceiling(self, high):
        """Boxes under a ceiling too low to jump them: only a dash gets through."""
        x0 = self.x
        a = self.approach
        length = a + 100 + self.landing
        self.L.ground(x0, x0 + length)
        self.run_coins(x0 + 60, 3)
        top = G - 100 * high - 100
        self.L.block("ceiling", x0 + a - 300, top - 150, 700, 150)
        for i in range(high):
            self.L.box(x0 + a, top=G - 100 * i)
        self.boxes += high
        self.x += length
        self.seg("boxes under a ceiling", x0)

    def pickup(self, name, cls, length=600):
        """A power-up, crown or button on the running line, where the horse runs into it."""
        x0 = self.x
        self.L.ground(x0, x0 + length)
        self.L.special(name, cls, x0 + length // 2, G - (40 if cls == "Crown" else 0))
        self.x += length
        self.seg(name.split("_")[0], x0)

    def finish(self):
        """The finish on a run before the far wall, then the hazard floor under it all."""
        x0 = self.x
        self.L.ground(x0, x0 + 800)
        self.L.coins(x0 + 100, 3, dx=70)
        self.L.finish(x0 + 500)
        self.x = x0 + 800
        self.seg("finish", x0)
        self.L.wall(self.x)
        hazard_floor(self.L, self.x)

    def checkpoint(self):
        x0 = self.x
        self.checkpoints += 1
        self.L.ground(x0, x0 + 400)
        self.L.checkpoint(self.checkpoints, x0 + 200)
        self.x += 400
        self.seg("checkpoint", x0)

    def powerup(self):
        x0 = self.x
        self.L.ground(x0, x0 + 400)
        kind = self.rng.choice(["crown", "crown", "invulnerability"])
        cls = {"crown": "Crown", "invulnerability": "Invulnerability"}[kind]
        self.L.special("%s_1" % kind, cls, x0 + 200, G - (150 if kind == "crown" else 0))
        self.x += 400
        self.seg(kind, x0)

    def hint(self, page):
        x0 = self.x
        self.L.ground(x0, x0 + 400)
        self.L.hint(page, x0 + 200)
        self.x += 400
        self.seg("hint sign", x0)


SEGMENTS = ["gap", "steps", "planks", "walker", "flier", "box_wall", "mover", "ceiling", "hazard_run"]
# Which segments a zone may use, by how far into the campaign it is.
UNLOCK = {"gap": 0.0, "steps": 0.0, "walker": 0.0, "box_wall": 0.0, "hazard_run": 0.05, "planks": 0.1,
          "flier": 0.15, "ceiling": 0.2, "mover": 0.25}


def difficulty(number, hard):
    """0 at the first generated level, 1 at the last, rising within each zone."""
    zone = zone_of(number)
    levels = zone_levels(zone)
    within = levels.index(number) / max(1, len(levels) - 1)
    campaign = (number - 4) / 94
    d = 0.75 * campaign + 0.25 * within
    return min(1.0, d + (0.2 if hard else 0))


def build(number, hard):
    rng = random.Random(number * 2 + (1 if hard else 0))
    d = difficulty(number, hard)
    b = Builder(number, hard, rng, d)
    L = b.L
    # The start: a wall behind the spawn and a run.
    L.wall(0)
    b.flat(900)
    if b.zone == 1:
        b.hint(1 + (number % 3))
    allowed = [s for s in SEGMENTS if UNLOCK[s] <= d + 0.05]
    count = 5 + int(4 * d) + (2 if hard else 0)
    # The core: the level's signature segments, then a shuffled mix.
    plan = ["walker", "box_wall", "secret"]
    while len(plan) < count:
        plan.append(rng.choice(allowed))
    rng.shuffle(plan)
    # Dashing segments apart: a dash needs time to load again before the next.
    dashing = ("walker", "flier", "box_wall")
    for i in range(1, len(plan)):
        if plan[i] in dashing and plan[i - 1] in dashing:
            for j in range(i + 1, len(plan)):
                if plan[j] not in dashing and (j + 1 >= len(plan) or plan[j + 1] not in dashing):
                    plan[i], plan[j] = plan[j], plan[i]
                    break
    placed = 0
    for s in plan:
        if s == "secret":
            b.secret()
        else:
            getattr(b, s)()
        placed += 1
        if placed % 3 == 0:
            b.checkpoint()
        if placed % 4 == 1:
            b.flat(500)
    if rng.random() < 0.6:
        b.powerup()
    b.finish()
    # Terrain and hazards in the zone's looks (the far walls stay stone).
    for o in L.objects["blockholder"]:
        if not o.get("look") and o["cls"] == "Block":
            o["look"] = b.look
    return b


def hazard_floor(L, end):
    """A hazard under the whole level, so no fall is endless, in holder-wide pieces."""
    x = -800
    while x < end + 800:
        w = min(CHUNK, end + 800 - x) if x >= 0 else 800
        L.block("death_floor", x, BOTTOM, w, 100)
        x += w


def notes_layer(w, sides):
    objs = []
    for difficulty, b in enumerate(sides):
        for name, x0, x1 in b.segments:
            w.object_id += 1
            objs.append({"id": w.object_id, "name": name, "type": "", "x": x0, "y": 0, "width": x1 - x0,
                         "height": 40, "rotation": 0, "visible": True,
                         "properties": [{"name": "difficulty", "type": "int", "value": difficulty}]})
    return {"id": w.lid(), "name": "notes", "type": "objectgroup", "draworder": "topdown", "opacity": 1,
            "visible": False, "x": 0, "y": 0, "objects": objs}


def tmj(number):
    return map_of(build(number, False), build(number, True),
                  "Brindlemoor level %d (zone %d); see docs/levels.md" % (number, zone_of(number)))


def parse_levels(args):
    out = []
    for a in args:
        if "-" in a:
            lo, hi = a.split("-")
            out.extend(range(int(lo), int(hi) + 1))
        else:
            out.append(int(a))
    for n in out:
        if not 4 <= n <= 98:
            raise SystemExit("make_campaign: level %d is not a generated level (4 to 98)" % n)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out")
    ap.add_argument("--check-deterministic", action="store_true",
                    help="build every level twice and fail if any map differs (writes nothing)")
    ap.add_argument("levels", nargs="*", help="level numbers or ranges (4-98)")
    args = ap.parse_args()
    if args.check_deterministic:
        # Two separate runs with different hash seeds must write the same files.
        import os
        import subprocess
        import tempfile
        with tempfile.TemporaryDirectory() as tmp:
            for seed in ("1", "2"):
                env = dict(os.environ, PYTHONHASHSEED=seed)
                subprocess.run([sys.executable, "-B", __file__, "--out", str(Path(tmp) / seed), "4-98"], env=env,
                               check=True)
            differ = [n for n in range(4, 99) if (Path(tmp) / "1" / ("level_%03d.tmj" % n)).read_bytes() !=
                      (Path(tmp) / "2" / ("level_%03d.tmj" % n)).read_bytes()]
        if differ:
            raise SystemExit("make_campaign: levels %s differ between two runs" % differ)
        print("make_campaign: levels 4 to 98 are the same on every run")
        return
    if not args.out or not args.levels:
        ap.error("--out and the levels to write are needed")
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for n in parse_levels(args.levels):
        (out / ("level_%03d.tmj" % n)).write_text(json.dumps(tmj(n), indent=1) + "\n")


if __name__ == "__main__":
    main()
