#!/usr/bin/env python3
"""Speaks every story page, assets/stories/<story>/page_<n>.txt, with
espeak-ng into <out>/sounds/Voice_<story>_<n>.wav (16-bit mono).

    python3 tools/gen_voices.py --src assets --out build/<dir>/assets

A page whose text and voice settings did not change since the last run is not
spoken again (<out>/sounds/.gen_voices.json keeps the digests). Voices of
pages that no longer exist are removed.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from toollib import cli, files, jsonout  # noqa: E402

VOICE = ['-v', 'en-gb+f3', '-s', '150']
MANIFEST = '.gen_voices.json'
PAGE = re.compile(r'^page_(\d+)\.txt$')


def pages(stories_dir):
    """(story, page number, path) of every page text, sorted."""
    found = []
    if not os.path.isdir(stories_dir):
        return found
    for story in sorted(os.listdir(stories_dir)):
        folder = os.path.join(stories_dir, story)
        if not os.path.isdir(folder):
            continue
        for f in sorted(os.listdir(folder)):
            m = PAGE.match(f)
            if m:
                found.append((story, int(m.group(1)), os.path.join(folder, f)))
    return found


def read_text(path):
    with open(path, encoding='utf-8') as f:
        return ' '.join(f.read().split())


def speak(espeak, text, wav):
    # The text goes through a file, never the command line, so a page that
    # starts with "-" is read aloud rather than taken as an option.
    with tempfile.NamedTemporaryFile('w', suffix='.txt', encoding='utf-8', delete=False) as t:
        t.write(text)
        text_file = t.name
    try:
        files.replace(wav, lambda tmp: subprocess.run([espeak, *VOICE, '-w', str(tmp), '-f', text_file], check=True,
                                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE))
    finally:
        os.unlink(text_file)


def main():
    args = cli.parse_args(__doc__)

    espeak = shutil.which('espeak-ng')
    if not espeak:
        sys.exit('gen_voices: espeak-ng was not found. The story voices are spoken by it at build '
                 'time: install the Debian package "espeak-ng" (apt-get install espeak-ng).')

    out_dir = str(cli.out_dir(args.out, 'sounds'))
    manifest_path = os.path.join(out_dir, MANIFEST)
    manifest = jsonout.load_manifest(manifest_path)

    wanted = {}
    for story, page, path in pages(os.path.join(args.src, 'stories')):
        text = read_text(path)
        if not text:
            print('gen_voices: warning: %s is empty; no voice made for it' % path, file=sys.stderr)
            continue
        name = 'Voice_%s_%d' % (story, page)
        digest = hashlib.sha256(json.dumps([VOICE, text]).encode('utf-8')).hexdigest()
        wanted[name] = (text, digest)

    jsonout.drop_stale(manifest, wanted, out_dir, '.wav')
    todo = jsonout.out_of_date(sorted(wanted), manifest, lambda n: wanted[n][1], out_dir, '.wav')
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        jobs = {pool.submit(speak, espeak, wanted[n][0], os.path.join(out_dir, n + '.wav')): n
                for n in todo}
        for job in concurrent.futures.as_completed(jobs):
            name = jobs[job]
            try:
                job.result()
                manifest[name] = wanted[name][1]
            except subprocess.CalledProcessError as e:
                failed.append('%s: %s' % (name, e.stderr.decode('utf-8', 'replace').strip()))

    jsonout.save_manifest(manifest_path, manifest)
    if failed:
        sys.exit('gen_voices: espeak-ng failed for ' + '; '.join(failed))
    print('gen_voices: %d spoken, %d up to date' % (len(todo), len(wanted) - len(todo)))


if __name__ == '__main__':
    main()
