#!/usr/bin/env python3
"""Speaks every story page, assets/stories/<story>/page_<n>.txt, with
festival and its HTS voice cmu_us_slt_arctic_hts into
<out>/sounds/Voice_<story>_<n>.wav (16-bit mono, 22050 Hz).

    python3 tools/gen_voices.py --src assets --out build/<dir>/assets

The voice reads at a pace for young children (about 140 words a minute) and
every page is brought to the same loudness. A page whose text and voice
settings did not change since the last run is not spoken again
(<out>/sounds/.gen_voices.json keeps the digests). Voices of pages that no
longer exist are removed.
"""
import array
import concurrent.futures
import hashlib
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave

sys.dont_write_bytecode = True   # write nothing into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from toollib import cli, files, jsonout  # noqa: E402

RATE = 22050
VOICE_NAME = 'cmu_us_slt_arctic_hts'
# HTS engine speed: 0.8 of the voice's own pace is about 140 words a minute.
SPEED = 0.8
# Words the voice's lexicon gets wrong (British spellings, the game's names):
# syllables of festival's phones, each with its stress (1 main, 2 second, 0 none).
PRONUNCIATIONS = {
    'brindlemoor': ((('b', 'r', 'ih', 'n'), 1), (('d', 'ax', 'l'), 0), (('m', 'uh', 'r'), 2)),
    'cosy': ((('k', 'ow'), 1), (('z', 'iy'), 0)),
}


def lexicon_entry(word, syllables):
    phones = ' '.join('((%s) %d)' % (' '.join(ph), stress) for ph, stress in syllables)
    return '(lex.add.entry (quote ("%s" nil (%s))))' % (word, phones)


VOICE = ['-F', str(RATE), '-otype', 'riff',
         '-eval', '(voice_%s)' % VOICE_NAME,
         '-eval', '(set! hts_engine_params (append hts_engine_params \'(("-r" %s))))' % SPEED]
for _word, _syllables in sorted(PRONUNCIATIONS.items()):
    VOICE += ['-eval', lexicon_entry(_word, _syllables)]
# Every page at one loudness: the speech's RMS level, with its peak kept below
# the effects' level so it sits where the mix expects a voice.
TARGET_RMS = 0.12
MAX_PEAK = 0.85
PACKAGES = 'festival festvox-us-slt-hts'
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


def level(path):
    """Reads a 16-bit mono WAV file and writes it back at the voices' loudness."""
    with wave.open(str(path), 'rb') as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            raise RuntimeError('%s: not 16-bit mono' % path)
        rate = w.getframerate()
        data = array.array('h', w.readframes(w.getnframes()))
    if sys.byteorder == 'big':
        data.byteswap()
    peak = max((abs(v) for v in data), default=0) / 32768.0
    rms = math.sqrt(sum(v * v for v in data) / max(1, len(data))) / 32768.0
    gain = min(TARGET_RMS / rms, MAX_PEAK / peak) if peak > 0 else 1.0
    out = array.array('h', (max(-32767, min(32767, int(round(v * gain)))) for v in data))
    if sys.byteorder == 'big':
        out.byteswap()
    with wave.open(str(path), 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(out.tobytes())


def speak(text2wave, text, wav):
    # The text goes through a file, never the command line, so a page that
    # starts with "-" is read aloud rather than taken as an option.
    with tempfile.NamedTemporaryFile('w', suffix='.txt', encoding='utf-8', delete=False) as t:
        t.write(text)
        text_file = t.name

    def make(tmp):
        done = subprocess.run([text2wave, *VOICE, '-o', str(tmp), text_file], check=True,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if b'ERROR' in done.stderr:   # festival's errors do not all set the exit code
            raise subprocess.CalledProcessError(0, text2wave, stderr=done.stderr)
        level(tmp)
    try:
        files.replace(wav, make)
    finally:
        os.unlink(text_file)


def voice_missing(text2wave):
    """Why festival cannot speak with the voice, or None when it can."""
    probe = subprocess.run([text2wave, '-eval', '(voice_%s)' % VOICE_NAME, '-o', os.devnull],
                           input='Hello.', capture_output=True, text=True)
    # festival reports an unknown voice on stderr and still exits 0
    if probe.returncode == 0 and 'ERROR' not in probe.stderr:
        return None
    lines = probe.stderr.strip().splitlines()
    return 'festival cannot use its voice (%s)' % (lines[-1] if lines else 'exit %d' % probe.returncode)


def main():
    args = cli.parse_args(__doc__)

    text2wave = shutil.which('text2wave')
    problem = 'festival was not found' if not text2wave else voice_missing(text2wave)
    if problem:
        sys.exit('gen_voices: %s. The story voices are spoken by festival with the voice %s at build '
                 'time: install the Debian packages %s (scripts/setup.sh does).' % (problem, VOICE_NAME, PACKAGES))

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
        digest = hashlib.sha256(json.dumps([VOICE, TARGET_RMS, MAX_PEAK, text]).encode('utf-8')).hexdigest()
        wanted[name] = (text, digest)

    jsonout.drop_stale(manifest, wanted, out_dir, '.wav')
    todo = jsonout.out_of_date(sorted(wanted), manifest, lambda n: wanted[n][1], out_dir, '.wav')
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        jobs = {pool.submit(speak, text2wave, wanted[n][0], os.path.join(out_dir, n + '.wav')): n
                for n in todo}
        for job in concurrent.futures.as_completed(jobs):
            name = jobs[job]
            try:
                job.result()
                manifest[name] = wanted[name][1]
            except subprocess.CalledProcessError as e:
                failed.append('%s: %s' % (name, e.stderr.decode('utf-8', 'replace').strip()))
            except (OSError, RuntimeError, wave.Error) as e:
                failed.append('%s: %s' % (name, e))

    jsonout.save_manifest(manifest_path, manifest)
    if failed:
        sys.exit('gen_voices: festival failed for ' + '; '.join(failed))
    print('gen_voices: %d spoken, %d up to date' % (len(todo), len(wanted) - len(todo)))


if __name__ == '__main__':
    main()
