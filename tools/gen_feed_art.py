#!/usr/bin/env python3
"""Pictures of the cross-promotion feed shipped with the game.

Writes <out>/feed/game_00.png .. game_10.png: eleven 280 x 190 tiles, one per
game of assets/feed/feed.xml, each a soft sky gradient with a rolling hill and
its own cheerful motif. Only the standard library is used (zlib + struct);
the output is the same on every run.

usage: gen_feed_art.py --src assets --out build/<preset>/assets
"""
import math
import os
import sys

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from toollib import cli, files, png  # noqa: E402
from toollib.colour import hex_rgb as rgb, mix_rgb as mix  # noqa: E402
from toollib.geom import clamp01, coverage, star_poly  # noqa: E402

W, H = 280, 190
RADIUS = 18  # rounded corners of the tile

# (sky top, sky bottom, hill, motif colour, motif) per game.
TILES = [
    ("#6fbfec", "#dcf2fc", "#7fc44e", "#ffd54a", "sun"),
    ("#f7a6c3", "#fcd6e3", "#a8e6c8", "#e66a93", "heart"),
    ("#a57ad4", "#d5bff0", "#96d063", "#ffd84d", "star"),
    ("#58aae6", "#8fd0f2", "#f0c95e", "#ffffff", "bubbles"),
    ("#f39a3e", "#f9e39a", "#b4e07a", "#e6574a", "apple"),
    ("#78c256", "#d8f3b8", "#5a9e3a", "#f7a6c3", "flower"),
    ("#1f2652", "#4a4f8c", "#5a6ea8", "#fff2a6", "moon"),
    ("#e66a93", "#ffd6a6", "#f0c95e", "#ffffff", "horseshoe"),
    ("#7cc7ee", "#dcf2fc", "#c4874f", "#e6574a", "balloon"),
    ("#ffd84d", "#fff6e1", "#7fc44e", "#a57ad4", "diamond"),
    ("#8fd0f2", "#fcd6e3", "#96d063", "#ffffff", "rainbow"),
]
OUTLINE = "#4a2f27"


def cover(d):
    """Coverage of a pixel whose centre is at signed distance d (negative inside)."""
    return coverage(-d)


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_convex(x, y, pts):
    """Signed distance to a convex polygon given clockwise in screen space (y down)."""
    d = -1e9
    n = len(pts)
    for i in range(n):
        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
        ex, ey = x1 - x0, y1 - y0
        length = math.hypot(ex, ey) or 1.0
        # outward normal of a clockwise edge with y down
        nx, ny = ey / length, -ex / length
        d = max(d, (x - x0) * nx + (y - y0) * ny)
    return d


def sd_round_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    if x0 + r <= x <= x1 - r or y0 + r <= y <= y1 - r:
        return max(x0 - x, x - x1, y0 - y, y - y1)
    return math.hypot(x - cx, y - cy) - r


def sd_polygon(x, y, pts):
    """Exact signed distance to any simple polygon (negative inside)."""
    d = 1e18
    inside = False
    n = len(pts)
    for i in range(n):
        (x0, y0), (x1, y1) = pts[i], pts[i - 1]
        ex, ey = x1 - x0, y1 - y0
        wx, wy = x - x0, y - y0
        t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey))
        d = min(d, (wx - ex * t) ** 2 + (wy - ey * t) ** 2)
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * ex / ey:
            inside = not inside
    d = math.sqrt(d)
    return -d if inside else d


def sd_star(x, y, cx, cy, r_out, r_in):
    return sd_polygon(x, y, star_poly(cx, cy, r_out, r_in))


def ensure_clockwise(pts):
    area = 0.0
    for i in range(len(pts)):
        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
        area += x0 * y1 - x1 * y0
    return pts if area > 0 else list(reversed(pts))


# Each motif returns a list of (signed distance function, colour) layers, drawn in order.
def motif(kind, colour):
    c = rgb(colour)
    white = rgb("#ffffff")
    cx, cy = 140, 78
    if kind == "sun":
        layers = [(lambda x, y: sd_circle(x, y, cx, cy, 34), c)]
        for i in range(8):
            a = math.radians(i * 45)
            px, py = cx + 50 * math.cos(a), cy + 50 * math.sin(a)
            layers.append((lambda x, y, px=px, py=py: sd_circle(x, y, px, py, 8), c))
        return layers
    if kind == "heart":
        pts = []
        for i in range(72):
            t = 2 * math.pi * i / 72
            pts.append((cx + 3.1 * 16 * math.sin(t) ** 3,
                        cy + 2 - 3.1 * (13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))))
        return [(lambda x, y: sd_polygon(x, y, pts), c)]
    if kind == "star":
        return [(lambda x, y: sd_star(x, y, cx, cy + 4, 52, 22), c)]
    if kind == "bubbles":
        spots = [(95, 60, 26), (160, 50, 18), (185, 100, 30), (120, 112, 16), (220, 52, 12)]
        return [(lambda x, y, s=s: abs(sd_circle(x, y, *s)) - 3, c) for s in spots] + \
               [(lambda x, y, s=s: sd_circle(x, y, s[0] - s[2] * 0.4, s[1] - s[2] * 0.4, s[2] * 0.2), c)
                for s in spots]
    if kind == "apple":
        return [(lambda x, y: min(sd_circle(x, y, cx - 16, cy + 8, 34), sd_circle(x, y, cx + 16, cy + 8, 34)), c),
                (lambda x, y: sd_convex(x, y, ensure_clockwise([(cx - 3, cy - 44), (cx + 4, cy - 44),
                                                                 (cx + 4, cy - 20), (cx - 3, cy - 20)])),
                 rgb("#8f5a32")),
                (lambda x, y: sd_circle(x, y, cx + 18, cy - 38, 10), rgb("#78c256"))]
    if kind == "flower":
        layers = []
        for i in range(6):
            a = math.radians(i * 60)
            px, py = cx + 30 * math.cos(a), cy + 30 * math.sin(a)
            layers.append((lambda x, y, px=px, py=py: sd_circle(x, y, px, py, 20), c))
        layers.append((lambda x, y: sd_circle(x, y, cx, cy, 18), rgb("#ffd84d")))
        return layers
    if kind == "moon":
        def moon(x, y):
            return max(sd_circle(x, y, cx, cy, 40), -sd_circle(x, y, cx + 22, cy - 14, 34))
        layers = [(moon, c)]
        for sx, sy in [(60, 40), (210, 36), (230, 90), (80, 110)]:
            layers.append((lambda x, y, sx=sx, sy=sy: sd_star(x, y, sx, sy, 9, 4), c))
        return layers
    if kind == "horseshoe":
        def shoe(x, y):
            ring = abs(sd_circle(x, y, cx, cy, 36)) - 11
            return max(ring, -(cy + 6 - y) if y > cy + 6 and abs(x - cx) < 22 else ring)
        return [(shoe, c)] + [
            (lambda x, y, a=a: sd_circle(x, y, cx + 36 * math.cos(math.radians(a)),
                                         cy + 36 * math.sin(math.radians(a)), 3.5), rgb(OUTLINE))
            for a in (150, 190, 230, 270, 310, 350, 30)]
    if kind == "balloon":
        return [(lambda x, y: abs(x - (cx + 4 * math.sin(y / 9))) - 1.2 if cy + 36 < y < cy + 90 else 1e9,
                 rgb(OUTLINE)),
                (lambda x, y: sd_circle(x, y * 1.0, cx, cy, 36) if y < cy else
                 sd_circle(x, cy + (y - cy) * 0.85, cx, cy, 36), c),
                (lambda x, y: sd_circle(x, y, cx - 12, cy - 14, 8), white)]
    if kind == "diamond":
        pts = ensure_clockwise([(cx - 44, cy - 12), (cx - 22, cy - 36), (cx + 22, cy - 36),
                                (cx + 44, cy - 12), (cx, cy + 44)])
        shine = ensure_clockwise([(cx - 22, cy - 12), (cx, cy - 30), (cx + 22, cy - 12), (cx, cy + 30)])
        return [(lambda x, y: sd_convex(x, y, pts), c),
                (lambda x, y: sd_convex(x, y, shine), mix(c, white, 0.45))]
    if kind == "rainbow":
        bands = ["#e6574a", "#f39a3e", "#ffd84d", "#78c256", "#58aae6", "#a57ad4"]
        layers = []
        for i, b in enumerate(bands):
            r = 62 - i * 8
            layers.append((lambda x, y, r=r: (abs(sd_circle(x, y, cx, cy + 40, r - 4)) - 4)
                           if y <= cy + 40 else 1e9, rgb(b)))
        layers.append((lambda x, y: min(sd_circle(x, y, cx - 62, cy + 44, 14), sd_circle(x, y, cx - 44, cy + 46, 12)),
                       c))
        layers.append((lambda x, y: min(sd_circle(x, y, cx + 62, cy + 44, 14), sd_circle(x, y, cx + 44, cy + 46, 12)),
                       c))
        return layers
    raise ValueError(kind)


def extent(sdf, step=4):
    """A box around where a layer draws (its outline included), from a coarse scan."""
    xs, ys = [], []
    for gy in range(0, H + step, step):
        for gx in range(0, W + step, step):
            if sdf(gx, gy) < 3.5 + step:
                xs.append(gx)
                ys.append(gy)
    if not xs:
        return (1, 1, 0, 0)
    return (min(xs) - step, min(ys) - step, max(xs) + step, max(ys) + step)


def render(tile):
    top, bottom, hill, colour, kind = tile
    top, bottom, hill_c = rgb(top), rgb(bottom), rgb(hill)
    hill_dark = mix(hill_c, rgb(OUTLINE), 0.25)
    outline = rgb(OUTLINE)
    layers = [(sdf, c, extent(sdf)) for sdf, c in motif(kind, colour)]
    ridges = [148 + 12 * math.sin((x + 0.5) / 38.0) + 5 * math.sin((x + 0.5) / 13.0 + 1.3) for x in range(W)]
    rows = []
    for y in range(H):
        row = bytearray()
        py = y + 0.5
        sky = mix(top, bottom, py / H)
        for x in range(W):
            px = x + 0.5
            col = sky
            # the rolling hill, with a darker rim
            d_hill = ridges[x] - py
            col = mix(col, hill_dark, cover(d_hill))
            col = mix(col, hill_c, cover(d_hill + 3))
            # the motif, with a soft outline
            for sdf, c, (x0, y0, x1, y1) in layers:
                if px < x0 or px > x1 or py < y0 or py > y1:
                    continue
                d = sdf(px, py)
                if d < 3.5:
                    col = mix(col, outline, cover(d - 2.5) * 0.85)
                    col = mix(col, c, cover(d))
            # rounded corners and a light rim along the edge
            dr = sd_round_rect(px, py, 0, 0, W, H, RADIUS)
            col = mix(col, rgb("#ffffff"), (1 - cover(dr + 4)) * 0.6)
            alpha = cover(dr)
            row += bytes((int(round(col[0])), int(round(col[1])), int(round(col[2])), int(round(alpha * 255))))
        rows.append(bytes(row))
    return rows


def main():
    args = cli.parse_args(__doc__)
    out = cli.out_dir(args.out, "feed")
    for i, tile in enumerate(TILES):
        files.write_bytes(out / ("game_%02d.png" % i), png.encode_rgba(W, H, render(tile)))


if __name__ == "__main__":
    main()
