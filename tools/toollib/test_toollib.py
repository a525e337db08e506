"""Checks of the shared generator helpers: python3 -m unittest discover -s tools/toollib"""
import json
import os
import struct
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from toollib import colour, files, geom, jsonout, png  # noqa: E402


class Files(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.path = Path(self.dir.name) / "a.json"

    def tearDown(self):
        self.dir.cleanup()

    def test_writes_only_changed_bytes(self):
        self.assertTrue(files.write_text(self.path, "one"))
        os.utime(self.path, (1, 1))
        self.assertFalse(files.write_text(self.path, "one"))
        self.assertEqual(self.path.stat().st_mtime, 1)   # untouched
        self.assertTrue(files.write_text(self.path, "two"))
        self.assertEqual(self.path.read_text(), "two")
        self.assertEqual(os.listdir(self.dir.name), ["a.json"])

    def test_failed_write_keeps_old_file_and_leaves_no_temporary(self):
        files.write_text(self.path, "old")

        def broken(tmp):
            tmp.write_text("half")
            raise OSError("disk full")
        with self.assertRaises(OSError):
            files.replace(self.path, broken)
        self.assertEqual(self.path.read_text(), "old")
        self.assertEqual(os.listdir(self.dir.name), ["a.json"])

    def test_manifest_survives_damage_and_drops_stale_outputs(self):
        for text in ("{not json", "[1, 2]"):
            self.path.write_text(text)
            self.assertEqual(jsonout.load_manifest(self.path), {})
        self.assertEqual(jsonout.load_manifest(Path(self.dir.name) / "missing.json"), {})

        folder = self.dir.name
        for n in ("keep", "old"):
            Path(folder, n + ".wav").write_bytes(b"x")
        manifest = {"keep": "d1", "old": "d1", "gone": "d1"}
        jsonout.drop_stale(manifest, {"keep", "new"}, folder, ".wav")
        self.assertEqual(manifest, {"keep": "d1"})
        self.assertFalse(Path(folder, "old.wav").exists())
        # "new" has no file, "keep" has a different digest now
        self.assertEqual(jsonout.out_of_date(["keep", "new"], manifest, lambda n: "d1", folder, ".wav"), ["new"])
        self.assertEqual(jsonout.out_of_date(["keep"], manifest, lambda n: "d2", folder, ".wav"), ["keep"])


class Json(unittest.TestCase):
    def test_formats(self):
        obj = {"b": [1, 2], "a": -0.5}
        cases = [
            (dict(), '{"b":[1,2],"a":-0.5}\n'),
            (dict(sort_keys=True, newline=False), '{"a":-0.5,"b":[1,2]}'),
            (dict(indent=0, sort_keys=True, newline=False), '{\n"a": -0.5,\n"b": [\n1,\n2\n]\n}'),
        ]
        for kw, want in cases:
            with self.subTest(kw=kw):
                self.assertEqual(jsonout.dumps(obj, **kw), want)
                self.assertEqual(json.loads(want), obj)


class Png(unittest.TestCase):
    def test_round_trip(self):
        rows = [[(255, 0, 0, 255), (0, 0, 0, 0)], bytes([1, 2, 3, 4, 5, 6, 7, 8])]
        data = png.encode_rgba(2, 2, rows)
        self.assertEqual(data[:8], png.SIGNATURE)
        chunks, at = {}, 8
        while at < len(data):
            size, = struct.unpack(">I", data[at:at + 4])
            kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + size]
            crc, = struct.unpack(">I", data[at + 8 + size:at + 12 + size])
            self.assertEqual(crc, zlib.crc32(kind + body) & 0xFFFFFFFF)
            chunks[kind] = body
            at += 12 + size
        self.assertEqual(struct.unpack(">IIBBBBB", chunks[b"IHDR"]), (2, 2, 8, 6, 0, 0, 0))
        self.assertEqual(zlib.decompress(chunks[b"IDAT"]),
                         b"\x00" + bytes([255, 0, 0, 255, 0, 0, 0, 0]) + b"\x00" + bytes(range(1, 9)))
        self.assertIn(b"IEND", chunks)

    def test_wrong_size_is_refused(self):
        for w, h, rows in ((2, 1, [[(0, 0, 0, 0)]]), (1, 2, [[(0, 0, 0, 0)]]), (1, 1, [b"\x00\x00\x00"])):
            with self.subTest(w=w, h=h), self.assertRaises(ValueError):
                png.encode_rgba(w, h, rows)


class ColourAndGeometry(unittest.TestCase):
    def test_colours(self):
        self.assertEqual(colour.hex_rgb("#fa0"), (255, 170, 0))
        self.assertEqual(colour.mix("#000000", "#ffffff", 0.5), "#808080")
        self.assertEqual(colour.mix("#000000", "#ffffff", 1.5), "#ffffff")   # clamped
        self.assertEqual(colour.mix("#102030", "#ffffff", 0), "#102030")
        self.assertEqual(colour.alpha("#fff", 0.33333), "#fff@0.333")

    def test_rounding_never_writes_minus_zero(self):
        self.assertEqual(json.dumps(geom.pts([(-0.04, 1.26)])), "[[0.0, 1.3]]")
        self.assertEqual(json.dumps(geom.pts([(-0.004, 1.256)], 2, 0)), "[[0, 1.26]]")

    def test_shapes(self):
        star = geom.star_poly(0, 0, 10)
        self.assertEqual(len(star), 10)
        self.assertAlmostEqual(star[0][1], -10)             # first tip straight up
        self.assertAlmostEqual(abs(complex(*star[1])), 4.5)  # default inner radius
        for (x0, y0), (x1, y1) in zip(geom.heart_poly(3, 4, 8), geom.heart_poly(3, 4, 8, lift=2)):
            self.assertAlmostEqual(x1, x0)
            self.assertAlmostEqual(y1, y0 + 1)   # lift * s / 16
        self.assertTrue(geom.inside(geom.ellipse_poly(0, 0, 5, 3), 4, 0))
        self.assertFalse(geom.inside(geom.ellipse_poly(0, 0, 5, 3), 0, 3.5))
        square = [(0, 0), (4, 0), (4, 4), (0, 4)]
        self.assertEqual(geom.bbox(geom.clip_convex(square, [(2, -1), (9, -1), (9, 9), (2, 9)])), (2, 0, 4, 4))
        self.assertEqual(geom.clip_convex(square, [(5, 0), (9, 0), (9, 4), (5, 4)]), [])
        self.assertEqual([geom.coverage(d) for d in (-1, 0, 0.25, 2)], [0.0, 0.5, 0.75, 1.0])


if __name__ == "__main__":
    unittest.main()
