#!/usr/bin/env python3
"""Monkey soak: random input over every screen of the game, from a seed.

Writes scenario files of random taps, drags, held presses, keys (the back key
too), frames and waits, time away, restarts, deactivate/activate and jumps to
every label of the main timeline, and runs them through the game binary
headless. After every chunk of events the game state's invariants are checked
(`expect invariants`); a handler that runs for a screen that has gone aborts
builds with assertions on, as does a sanitizer finding. The files share one
data folder, so the save carries from one file into the next.

    tests/soak/monkey_soak.py --binary build/fuzz/brindlemoor --events 30000 --seed 1

A failing file is kept (its path is printed) and can be run on its own with
`brindlemoor --headless --scenario FILE --data-dir DIR`.
"""
import argparse
import pathlib
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
KEYS = [37, 38, 39, 40, 32, 69, 13, 27, 8, 65, 90]


def timeline_labels():
    """Every label of the main timeline, read from its art (new screens join by themselves)."""
    text = (ROOT / "assets" / "art" / "main.json").read_text()
    block = re.search(r'"labels"\s*:\s*\{([^}]*)\}', text)
    labels = re.findall(r'"([A-Za-z_0-9]+)"\s*:', block.group(1)) if block else []
    return labels or ["load"]


def point(rng):
    # Mostly on the stage, now and then just outside it.
    return rng.randint(-80, 1360), rng.randint(-20, 820)


def event(rng, labels):
    """One random event as scenario lines."""
    r = rng.random()
    if r < 0.30:
        x, y = point(rng)
        return [f"tap {x} {y}"]
    if r < 0.45:
        (x1, y1), (x2, y2) = point(rng), point(rng)
        return [f"drag {x1} {y1} to {x2} {y2} {rng.randint(1, 12)}"]
    if r < 0.53:
        # A press held across other events: the screen may change under it.
        x, y = point(rng)
        lines = [f"press {x} {y}"]
        for _ in range(rng.randint(0, 4)):
            mx, my = point(rng)
            lines += [f"move {mx} {my}", f"frames {rng.randint(0, 3)}"]
        if rng.random() < 0.3:
            lines.append(f"goto {rng.choice(labels)}")
        lines.append("release")
        return lines
    if r < 0.66:
        return [f"frames {rng.randint(1, 30)}"] if rng.random() < 0.7 else [f"wait {rng.randint(50, 3000)}ms"]
    if r < 0.74:
        code = rng.choice(KEYS)
        return [f"key {code}"] if rng.random() < 0.8 else [f"key down {code}", "frames 2", f"key up {code}"]
    if r < 0.77:
        # The back key may leave the game; half the time it starts again at once.
        return ["back", "frames 2"] + (["restart"] if rng.random() < 0.5 else [])
    if r < 0.87:
        return [f"goto {rng.choice(labels)}", "frames 2"]
    if r < 0.90:
        return [f"away {rng.randint(1, 172800)}s"]
    if r < 0.92:
        return ["restart", "frames 3"]
    if r < 0.96:
        return ["deactivate", f"frames {rng.randint(0, 10)}", "activate"]
    return ["save"]


def write_file(path, rng, labels, events, chunk):
    lines = ["store keep", f"seed {rng.randint(1, 2**31)}", "launch", "frames 3"]
    for n in range(events):
        lines += event(rng, labels)
        if (n + 1) % chunk == 0:
            lines.append("expect invariants")
    lines.append("expect invariants")
    path.write_text("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", required=True, help="the game binary (a sanitizer build finds the most)")
    ap.add_argument("--events", type=int, default=30000, help="events in all")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--chunk", type=int, default=100, help="events between invariant checks")
    ap.add_argument("--per-file", type=int, default=2500, help="events per scenario file (one program start)")
    ap.add_argument("--keep", help="folder for the scenario files and data (default: a temporary one)")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    labels = timeline_labels()
    work = pathlib.Path(args.keep) if args.keep else pathlib.Path(tempfile.mkdtemp(prefix="bm-monkey-"))
    work.mkdir(parents=True, exist_ok=True)
    data = work / "data"
    shutil.rmtree(data, ignore_errors=True)
    data.mkdir()

    done, index, started = 0, 0, time.monotonic()
    while done < args.events:
        n = min(args.per_file, args.events - done)
        scn = work / f"monkey_{args.seed}_{index:04d}.scn"
        write_file(scn, rng, labels, n, args.chunk)
        run = subprocess.run([args.binary, "--headless", "--scenario", str(scn), "--data-dir", str(data)],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="replace",
                             env={"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "BRINDLEMOOR_LOG": "error",
                                  "ASAN_OPTIONS": "detect_leaks=0", "PATH": "/usr/bin:/bin"})
        if run.returncode != 0:
            problems = [l for l in run.stderr.splitlines() if "[error]" not in l][-30:]
            print(f"monkey soak: {scn} failed with exit {run.returncode} after {done} earlier events:",
                  *problems, sep="\n  ", file=sys.stderr)
            print(f"monkey soak: data folder {data}", file=sys.stderr)
            return 1
        scn.unlink()
        done += n
        index += 1
    seconds = time.monotonic() - started
    print(f"monkey soak: {done} events over {len(labels)} labels in {index} program runs, seed {args.seed}, "
          f"{seconds:.0f} s ({done / max(seconds, 1e-9):.0f} events/s); every invariant held")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
