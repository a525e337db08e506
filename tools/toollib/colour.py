"""Colours: "#rrggbb" strings for the art files, (r, g, b) tuples for pixels."""

SHADE = "#2a1a14"   # what darken() blends towards: a warm near-black, not grey


def hex_rgb(h):
    """"#rrggbb" or "#rgb" -> (r, g, b)."""
    h = h.lstrip("#")
    if len(h) == 3:
        h = "".join(c * 2 for c in h)
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def rgb_hex(c):
    """(r, g, b), rounded and clamped to 0..255 -> "#rrggbb"."""
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c)


def mix_rgb(a, b, t):
    """Blends two (r, g, b) tuples without rounding (t = 0 gives a)."""
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def mix(a, b, t):
    """Blends two hex colours (t = 0 gives a)."""
    return rgb_hex(mix_rgb(hex_rgb(a), hex_rgb(b), t))


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, SHADE, t)


def alpha(c, a):
    """A colour with an opacity, in the art files' "colour@alpha" form."""
    return "%s@%s" % (c, round(a, 3))
