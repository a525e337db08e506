"""A minimal PNG encoder: 8-bit RGBA, no filtering, zlib level 9."""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_rgba(width, height, rows):
    """PNG bytes of `height` rows of `width` pixels. A row is either bytes
    (R, G, B, A per pixel) or a sequence of (r, g, b, a) tuples of 0..255."""
    rows = [row if isinstance(row, (bytes, bytearray)) else bytes(c for p in row for c in p)
            for row in rows]
    if len(rows) != height or any(len(row) != width * 4 for row in rows):
        raise ValueError("png: expected %d rows of %d RGBA pixels" % (height, width))
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (SIGNATURE
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw, 9))
            + _chunk(b"IEND", b""))
