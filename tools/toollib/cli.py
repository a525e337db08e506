"""The command line every generator takes: --src (the source assets folder)
and --out (the build assets folder, the only place a generator writes to)."""
import argparse
from pathlib import Path


def parser(doc=None):
    """An argument parser with --src and --out; the first line of `doc`, if
    given, is its description. Tools with more options add them to it."""
    ap = argparse.ArgumentParser(description=doc.strip().splitlines()[0] if doc else None)
    ap.add_argument("--src", required=True, help="the source assets folder")
    ap.add_argument("--out", required=True, help="the build assets folder")
    return ap


def parse_args(doc=None, argv=None):
    return parser(doc).parse_args(argv)


def out_dir(out, sub):
    """<out>/<sub>, made if missing."""
    path = Path(out) / sub
    path.mkdir(parents=True, exist_ok=True)
    return path
