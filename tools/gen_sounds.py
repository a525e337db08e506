#!/usr/bin/env python3
"""Generates every sound effect, music loop and ambience loop of the game as
16-bit mono WAV files (22050 Hz) in <out>/sounds/NAME.wav.

    python3 tools/gen_sounds.py --src assets --out build/<dir>/assets [--only NAME ...]

Deterministic: each sound's random generator is seeded from its name, so the
same tools give the same files. A sound whose recipe code did not change since
the last run is not generated again (<out>/sounds/.gen_sounds.json keeps the
digests). Sounds are made in parallel, one process per core.
"""
import hashlib
import multiprocessing
import os
import random
import sys
import time
import zlib

sys.dont_write_bytecode = True   # write nothing into the source tree
TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)

import synth            # noqa: E402
from toollib import cli, files, jsonout  # noqa: E402
import sound_effects    # noqa: E402
import sound_music      # noqa: E402

SOURCES = ('gen_sounds.py', 'synth.py', 'sound_effects.py', 'sound_music.py')
MANIFEST = '.gen_sounds.json'

# Peak level of each kind of sound. Effects play at 1.32 (clamped to 1 by the
# output), the eating sounds and the swallow at 3 x that, so they are made
# quieter; music plays at 0.25 and is made loud; ambience plays at 1 and sits
# under the music; loops of the care screens and the flies stay soft.
PEAKS = {'effect': 0.7, 'quiet': 0.35, 'full': 0.8, 'loop': 0.4, 'music': 0.9, 'ambience': 0.3}


def recipes():
    table = dict(sound_effects.named_effects())
    table.update(sound_music.named_loops())
    return table


def code_digest():
    h = hashlib.sha256()
    for name in SOURCES:
        with open(os.path.join(TOOLS, name), 'rb') as f:
            h.update(f.read())
    return h.hexdigest()


def render(name):
    """Makes one sound; returns (name, seconds of audio, seconds taken)."""
    started = time.time()
    recipe, kind = recipes()[name]
    rng = random.Random(zlib.crc32(name.encode('utf-8')))
    x = recipe(rng)
    if kind in ('effect', 'quiet', 'full'):
        # one-shots: no click at either end
        synth.fade_in(x, 0.001)
        synth.fade_out(x, 0.01)
    x = synth.normalise(x, PEAKS[kind])
    files.replace(os.path.join(OUT_DIR, name + '.wav'), lambda tmp: synth.write_wav(tmp, x))
    return name, len(x) / synth.RATE, time.time() - started


OUT_DIR = ''


def _init(out_dir):
    global OUT_DIR
    OUT_DIR = out_dir


def main():
    ap = cli.parser(__doc__)   # --src is unused: sounds are code
    ap.add_argument('--only', nargs='*', help='make only these sounds')
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 1)
    ap.add_argument('--force', action='store_true', help='make every sound again')
    args = ap.parse_args()

    out_dir = str(cli.out_dir(args.out, 'sounds'))
    table = recipes()
    if args.only:
        unknown = [n for n in args.only if n not in table]
        if unknown:
            sys.exit('gen_sounds: no recipe for ' + ', '.join(unknown))

    manifest_path = os.path.join(out_dir, MANIFEST)
    manifest = jsonout.load_manifest(manifest_path)
    digest = code_digest()

    # Sounds made by an earlier version of the table and dropped since.
    jsonout.drop_stale(manifest, table, out_dir, '.wav')

    names = args.only or sorted(table)
    todo = list(names) if args.force else jsonout.out_of_date(names, manifest, lambda n: digest, out_dir, '.wav')
    # the long loops first, so the pool finishes together
    todo.sort(key=lambda n: (table[n][1] not in ('music', 'ambience'), n))

    started = time.time()
    if todo:
        jobs = max(1, min(args.jobs, len(todo)))
        with multiprocessing.Pool(jobs, initializer=_init, initargs=(out_dir,)) as pool:
            for name, seconds, took in pool.imap_unordered(render, todo):
                manifest[name] = digest
    jsonout.save_manifest(manifest_path, manifest)
    print('gen_sounds: %d made, %d up to date, in %.1f s'
          % (len(todo), len(names) - len(todo), time.time() - started))


if __name__ == '__main__':
    main()
