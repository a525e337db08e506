"""Music and ambience loops: a small sequencer (chord progression, melody,
bass, pad, arpeggio and light percussion played by additive instruments) and
ambience beds (wind, water, birds, crickets...). Every loop is seamless: notes
and events that run past the end continue at the start, and filtered noise is
cross-faded over the loop point."""
import array
import math

from synth import (RATE, SCALES, TAU, add, bandpass, circular_echo, highpass, hz,
                   loop_crossfade, lowpass, midi, note, samples, shape, silence, sweep, white)

# ---------------------------------------------------------------------------
# Instruments: keyword arguments of synth.note.

INSTRUMENTS = {
    'flute': dict(partials=((1, 1.0), (2, 0.25), (3, 0.1)), attack=0.05, decay=0.8,
                  sustain=0.75, release=0.12, vibrato=0.12, vib_rate=5.0),
    'pluck': dict(partials=((1, 1.0), (2, 0.3), (3, 0.1)),
                  bright=((1, 1.0), (2, 0.7), (3, 0.5), (4, 0.35), (5, 0.25), (6, 0.18), (7, 0.1)),
                  bright_decay=0.08, attack=0.002, decay=0.35, sustain=0.0, release=0.15),
    'harp': dict(partials=((1, 1.0), (2, 0.25), (3, 0.08)),
                 bright=((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.2), (5, 0.1)),
                 bright_decay=0.1, attack=0.002, decay=0.8, sustain=0.0, release=0.5),
    'piano': dict(partials=((1, 1.0), (2, 0.35), (3, 0.12)),
                  bright=((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.25), (5, 0.15)),
                  bright_decay=0.15, attack=0.002, decay=0.6, sustain=0.1, release=0.3),
    'marimba': dict(partials=((1, 1.0), (4, 0.2)), bright=((1, 1.0), (4, 0.5), (10, 0.15)),
                    bright_decay=0.02, attack=0.001, decay=0.25, sustain=0.0, release=0.12),
    'steel': dict(partials=((1, 1.0), (2, 0.5), (3, 0.2)),
                  bright=((1, 1.0), (2, 0.8), (3, 0.6), (4, 0.4), (6, 0.2)),
                  bright_decay=0.06, attack=0.002, decay=0.4, sustain=0.0, release=0.2),
    'musicbox': dict(partials=((1, 1.0), (2, 0.2), (4, 0.1)),
                     bright=((1, 1.0), (3, 0.5), (5, 0.3), (7, 0.2)),
                     bright_decay=0.05, attack=0.001, decay=0.7, sustain=0.0, release=0.4),
    'bell': dict(partials=((1, 1.0), (2, 0.3), (3, 0.2), (5, 0.1)), attack=0.002, decay=0.9,
                 sustain=0.0, release=0.6),
    'pad': dict(partials=((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.2), (5, 0.12)), attack=0.45,
                decay=1.5, sustain=0.8, release=0.7),
    'strings': dict(partials=((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.3), (5, 0.2), (6, 0.12)),
                    attack=0.3, decay=1.2, sustain=0.8, release=0.5, vibrato=0.08, vib_rate=5.5),
    'organ': dict(partials=((1, 1.0), (2, 0.6), (4, 0.3), (8, 0.1)), attack=0.03, decay=1.0,
                  sustain=0.85, release=0.15),
    'horn': dict(partials=((1, 1.0), (2, 0.7), (3, 0.45), (4, 0.25), (5, 0.12)), attack=0.06,
                 decay=0.8, sustain=0.8, release=0.15, vibrato=0.05),
    'square': dict(partials=((1, 1.0), (3, 0.3), (5, 0.15), (7, 0.08)), attack=0.005,
                   decay=0.25, sustain=0.6, release=0.05),
    'bass': dict(partials=((1, 1.0), (2, 0.35), (3, 0.1)), attack=0.01, decay=0.3,
                 sustain=0.5, release=0.08),
    'softbass': dict(partials=((1, 1.0), (2, 0.2)), attack=0.03, decay=0.6, sustain=0.6,
                     release=0.2),
}


# Notes already rendered (at amplitude 1) by instrument, frequency and length:
# a song plays the same chords and phrases many times over.
_rendered = {}


def play(out, inst, start, dur, m, amp, detune=0.0):
    kw = INSTRUMENTS[inst]
    f = hz(m) * (2.0 ** (detune / 1200.0))
    key = (inst, round(f, 6), round(dur, 6))
    wave = _rendered.get(key)
    if wave is None:
        buf = silence(dur + kw.get('release', 0.05) * 5.0 + 0.01)
        note(buf, 0.0, dur, f, 1.0, **kw)
        wave = _rendered[key] = array.array('d', buf)
    add(out, wave, start, amp, wrap=True)


# ---------------------------------------------------------------------------
# Percussion hits, made once per track and placed on the beat.

def _kick(rng):
    x = silence(0.3)
    sweep(x, 0.0, 0.1, 130, 50, 1.0, attack=0.001, release=0.1)
    return x


def _snare(rng):
    return shape(bandpass(white(rng, 0.2), 3000, 0.7), 0.001, 0.06)


def _hat(rng):
    return shape(highpass(white(rng, 0.08), 6000), 0.0005, 0.02)


def _shaker(rng):
    x = highpass(white(rng, 0.1), 4000)
    n = len(x)
    for i in range(n):
        x[i] *= math.sin(math.pi * i / n)
    return x


def _tom(rng):
    x = silence(0.4)
    sweep(x, 0.0, 0.15, 180, 120, 1.0, ((1, 1.0), (1.5, 0.2)), attack=0.001, release=0.12)
    return x


def _woodblock(rng):
    x = silence(0.15)
    note(x, 0.0, 0.0, 900, 1.0, ((1, 1.0), (3, 0.2)), attack=0.0005, release=0.03)
    return x


HITS = {'kick': _kick, 'snare': _snare, 'hat': _hat, 'shaker': _shaker, 'tom': _tom,
        'block': _woodblock}


# ---------------------------------------------------------------------------
# Composition.
#
# A track is a song of 8-bar sections in a form such as A B A C: A is the
# tune, B a second tune over its own chords, C a quieter bridge, and each
# return of A is dressed differently (a harmony voice, a second instrument).
# The form is as long as it must be for the loop to last at least a minute.
# Every section is two 4-bar phrases built from a 2-bar motif: the first
# phrase stops on a chord tone (a question), the second ends on the root of
# the section's last chord (the answer: the tonic, or the dominant that leads
# into the next section).

SECTION_BARS = 8
MIN_LOOP_SECONDS = 60.0
FORMS = ('ABAC', 'AABAC', 'ABACBA', 'AABACBA', 'AABACABA')

RHYTHMS = {
    4: [(1, 1, 1, 1), (1.5, 0.5, 1, 1), (0.5, 0.5, 1, 2), (2, 1, 1), (1, 0.5, 0.5, 2),
        (0.5, 0.5, 0.5, 0.5, 1, 1), (1, 1, 2), (1.5, 0.5, 2)],
    3: [(1, 1, 1), (2, 1), (1.5, 0.5, 1), (1, 0.5, 0.5, 1), (1, 2), (0.5, 0.5, 1, 1)],
}
CALM_RHYTHMS = {4: [(2, 2), (3, 1), (2, 1, 1), (1, 1, 2)], 3: [(3,), (2, 1), (1, 2)]}
# The bar that closes a phrase: a short pick-up and a long note.
CLOSING_RHYTHMS = {4: [(1, 1, 2), (2, 2), (1, 3)], 3: [(1, 2), (3,)]}

# The B and C sections' chords (scale degrees, one per bar) for each scale:
# no diminished chord, and B and C end on a chord that leads home.
SECTION_CHORDS = {
    'major': ([3, 4, 2, 5, 3, 4, 1, 4], [5, 3, 0, 4, 5, 3, 1, 4]),
    'lydian': ([1, 1, 0, 0, 5, 1, 4, 4], [5, 2, 1, 0, 5, 2, 1, 4]),
    'mixolydian': ([6, 3, 0, 0, 6, 3, 4, 6], [3, 6, 0, 5, 3, 6, 1, 6]),
    'minor': ([5, 6, 2, 2, 5, 6, 4, 4], [3, 0, 5, 6, 3, 0, 3, 4]),
    'dorian': ([3, 0, 3, 0, 6, 2, 3, 6], [2, 3, 0, 6, 2, 3, 4, 6]),
    'harmonic': ([5, 3, 0, 4, 5, 3, 5, 4], [3, 0, 5, 4, 3, 0, 3, 4]),
    'pentatonic': ([3, 0, 1, 3, 2, 0, 1, 1], [1, 3, 0, 2, 1, 3, 2, 4]),
}


class Key:
    def __init__(self, tonic, scale):
        self.tonic = midi(tonic)
        self.steps = SCALES[scale]

    def pitch(self, degree, octave=0):
        n = len(self.steps)
        return self.tonic + 12 * (degree // n + octave) + self.steps[degree % n]

    def chord(self, degree):
        return [degree, degree + 2, degree + 4]

    def size(self):
        return len(self.steps)


def bar_seconds(song):
    return song.get('beats', 4) * 60.0 / song['bpm']


def song_form(song):
    """The shortest form whose loop lasts at least MIN_LOOP_SECONDS."""
    section = SECTION_BARS * bar_seconds(song)
    for form in FORMS:
        if len(form) * section >= MIN_LOOP_SECONDS + 0.5:
            return form
    return FORMS[-1] * int(math.ceil((MIN_LOOP_SECONDS + 0.5) / (len(FORMS[-1]) * section)))


def eight(chords):
    return [chords[b % len(chords)] for b in range(SECTION_BARS)]


def make_motif(rng, beats, rhythms):
    """Two bars of rhythm with a melodic contour: (lengths, steps) per bar."""
    motif = []
    direction = rng.choice((1, -1))
    for _ in range(2):
        rhythm = rng.choice(rhythms[beats])
        steps = []
        for _ in rhythm:
            if rng.random() < 0.3:
                direction = -direction
            steps.append(direction * rng.choice((1, 1, 1, 2)) if rng.random() < 0.85 else 0)
        motif.append((rhythm, steps))
    return motif


def nearest(options, deg, rng=None):
    best = sorted(options, key=lambda o: (abs(o - deg), rng.random() if rng else 0))
    return best[0]


def chord_tones(key, degree, low=-3, high=12):
    n = key.size()
    tones = [d + n * o for d in key.chord(degree) for o in range(-2, 3)]
    return [t for t in tones if low <= t <= high]


def phrase_melody(rng, key, chords, beats, motif, density, deg, closing):
    """Notes (start beat, length, degree) of one 8-bar section and the degree
    it ends on. The second phrase starts where the first did; bars 4 and 8
    close a phrase, bar 8 on its chord's root. The tune keeps to about an
    octave and a half, turning back as it nears either end."""
    notes = []
    n = key.size()
    low, high = -1, n + 3
    centre = (low + high) / 2.0
    opening = deg
    for b, degree in enumerate(chords):
        if b == SECTION_BARS // 2:
            deg = opening
        rhythm, steps = motif[b % 2]
        closes = b in (3, SECTION_BARS - 1)
        if closes:
            rhythm = closing[b // 4 % len(closing)]
            steps = [steps[0]] * len(rhythm)
        tones = chord_tones(key, degree, low, high)
        t = 0.0
        for k, length in enumerate(rhythm):
            last = closes and k == len(rhythm) - 1
            strong = t == 0 or (beats == 4 and t == 2)
            step = steps[k % len(steps)]
            if deg + step > high or (step > 0 and deg > centre + 3):
                step = -step
            elif deg + step < low or (step < 0 and deg < centre - 3):
                step = -step
            if last and b == SECTION_BARS - 1:
                roots = [degree + n * o for o in range(-2, 3) if low <= degree + n * o <= high]
                deg = nearest(roots, deg)
            elif last or strong:
                chosen = nearest(tones, deg + step, rng)
                if chosen == deg and step:   # the motif moves here: so does the tune
                    ahead = [o for o in tones if (o - deg) * step > 0]
                    chosen = nearest(ahead, deg + step) if ahead else chosen
                deg = chosen
            else:
                deg = max(low, min(high, deg + step))
            if last or strong or rng.random() < density:
                notes.append((b * beats + t, length, deg))
            t += length
    return notes, deg


def harmony_below(key, chords, beats, notes):
    """A second voice under the tune: the chord tone two or more steps below each note."""
    out = []
    for start, length, deg in notes:
        bar = int(start // beats) % len(chords)
        below = [t for t in chord_tones(key, chords[bar], -9, 14) if t <= deg - 2]
        if below:
            out.append((start, length, max(below)))
    return out


def compose(rng, song):
    bpm = song['bpm']
    beats = song.get('beats', 4)
    beat = 60.0 / bpm
    bar = beats * beat
    key = Key(song['key'], song['scale'])
    form = song_form(song)
    total = len(form) * SECTION_BARS * bar
    out = silence(total)
    _rendered.clear()
    swing = song.get('swing', 0.0)
    b_chords, c_chords = SECTION_CHORDS[song['scale']]
    chords_of = {'A': eight(song['chords']), 'B': eight(song.get('b_chords', b_chords)),
                 'C': eight(song.get('c_chords', c_chords))}
    motifs = {'A': make_motif(rng, beats, RHYTHMS), 'B': make_motif(rng, beats, RHYTHMS),
              'C': make_motif(rng, beats, CALM_RHYTHMS)}
    closings = {s: [rng.choice(CLOSING_RHYTHMS[beats]), rng.choice(CLOSING_RHYTHMS[beats])]
                for s in 'ABC'}
    hits = {hit: HITS[hit](rng) for hit in song.get('drums', {})}
    lead = song['lead']
    second = song.get('second') or song.get('arp') or lead
    deg = 4
    seen = {}
    pads = {}

    def at(b):   # beat -> seconds, with a little swing on the off-beats
        whole = math.floor(b)
        frac = b - whole
        if abs(frac - 0.5) < 1e-9:
            frac += swing
        return (whole + frac) * beat

    for index, letter in enumerate(form):
        turn = seen.get(letter, 0)
        seen[letter] = turn + 1
        first_bar = index * SECTION_BARS
        chords = chords_of[letter]
        calm = letter == 'C'
        level = {'A': 1.0, 'B': 0.95, 'C': 0.8}[letter]
        base = first_bar * beats

        # Pad or held chords; fuller in the bridge.
        pad = song.get('pad')
        if pad:
            gain = 0.07 * song.get('pad_gain', 1.0) * (1.25 if calm else 1.0)
            for b, c in enumerate(chords):
                held = pads.get(c)
                if held is None:   # each chord's six voices are rendered together once
                    held = pads[c] = silence(bar * 0.95 + INSTRUMENTS[pad]['release'] * 5.0 + 0.01)
                    for d in key.chord(c):
                        for det in (-6, 6):
                            play(held, pad, 0.0, bar * 0.95, key.pitch(d, -1), 1.0, det)
                add(out, held, (first_bar + b) * bar, gain, wrap=True)

        # Bass: the track's pattern, a livelier one in B, long notes in C.
        bass = song.get('bass')
        if bass:
            pattern = song.get('bass_pattern', [(0, 0, 2), (2, 4, 2)] if beats == 4 else [(0, 0, 2)])
            if letter == 'B':
                pattern = song.get('b_bass_pattern', [(0, 0, 1.5), (1.5, 4, 0.5), (2, 2, 2)]
                                   if beats == 4 else [(0, 0, 2), (2, 4, 1)])
            elif calm:
                pattern = [(0, 0, beats)]
            for b, c in enumerate(chords):
                for beat_at, deg_off, length in pattern:
                    play(out, bass, at(base + b * beats + beat_at), length * beat * 0.9,
                         key.pitch(c + deg_off, -2), 0.32 * song.get('bass_gain', 1.0) * level)

        # Arpeggio: turned round in B, half as busy in the bridge.
        arp = song.get('arp')
        if arp:
            step = song.get('arp_step', 0.5) * (2 if calm else 1)
            order = tuple(song.get('arp_order', (0, 1, 2, 1)))
            if letter == 'B':
                order = order[::-1]
            for b, c in enumerate(chords):
                tones = key.chord(c) + [c + 7]
                n = int(round(beats / step))
                for k in range(n):
                    d = tones[order[k % len(order)] % len(tones)]
                    play(out, arp, at(base + b * beats + k * step), step * beat * 0.9, key.pitch(d, 0),
                         0.11 * song.get('arp_gain', 1.0) * level * (1.0 if k % 2 == 0 else 0.8))

        # The tune: the lead in A and B (the second instrument doubling it an
        # octave up in B), the second instrument alone in the bridge; from the
        # second A on, a harmony voice under it.
        notes, deg = phrase_melody(rng, key, chords, beats, motifs[letter],
                                   song.get('density', 0.85) * (0.8 if calm else 1.0), deg,
                                   closings[letter])
        octave = song.get('lead_octave', 0)
        voice = second if calm else lead
        for start, length, d in notes:
            amp = 0.26 * song.get('lead_gain', 1.0) * rng.uniform(0.85, 1.0) * level
            when = at(base + start) + rng.uniform(0, 0.008)
            play(out, voice, when, length * beat * 0.92, key.pitch(d, octave), amp)
            if letter == 'B' and song.get('second'):
                play(out, song['second'], when, length * beat * 0.9, key.pitch(d, octave + 1), amp * 0.35)
        if letter == 'A' and turn >= 1:
            for start, length, d in harmony_below(key, chords, beats, notes):
                play(out, song.get('harmony', lead), at(base + start), length * beat * 0.9,
                     key.pitch(d, octave), 0.26 * 0.45 * song.get('lead_gain', 1.0) * level)

        # Percussion: {hit: [beats within the bar]}; the bridge keeps only the
        # lightest hit, and a section before a change of letter ends on a fill.
        drums = song.get('drums', {})
        gain = song.get('drum_gain', 0.25)
        light = [h for h in ('shaker', 'hat', 'block') if h in drums][:1]
        for hit, where in drums.items():
            if calm and hit not in light:
                continue
            for b in range(SECTION_BARS):
                for w in where:
                    add(out, hits[hit], at(base + b * beats + w),
                        gain * level * (0.6 if calm else 1.0) * rng.uniform(0.8, 1.0), wrap=True)
        following = form[(index + 1) % len(form)]
        if drums and not calm and following != letter:
            fill = hits.get('tom') or HITS['tom'](rng)
            last = base + (SECTION_BARS - 1) * beats
            for k, w in enumerate((beats - 1, beats - 0.5)):
                add(out, fill, at(last + w), gain * (0.7 + 0.2 * k), wrap=True)

    echo = song.get('echo', ((0.23, 0.25), (0.37, 0.18)))
    if echo:
        out = circular_echo(out, echo)
    return out


# ---------------------------------------------------------------------------
# Ambience.

def _cycles(t, length, k, phase=0.0):
    """sin with a whole number of cycles over the loop, so it wraps cleanly."""
    return math.sin(TAU * k * t / length + phase)


def wind(rng, length, ov, amp=1.0, tone=400.0, gusts=2):
    """Filtered noise rising and falling in `gusts` gusts over the loop, some
    stronger than others (a slower swell over the whole loop)."""
    x = lowpass(lowpass(white(rng, length + ov), tone), tone * 1.5)
    ph = rng.uniform(0, TAU)
    ph2 = rng.uniform(0, TAU)
    swells = max(1, gusts // 3)
    for i in range(len(x)):
        t = i / RATE
        x[i] *= amp * (0.55 + 0.45 * _cycles(t, length, gusts, ph)) * (0.8 + 0.2 * _cycles(t, length, swells, ph2))
    return x


def water(rng, length, ov, amp=1.0, lo=500.0, hi=2500.0):
    x = bandpass(white(rng, length + ov), math.sqrt(lo * hi), 0.6)
    for _ in range(int(length * 12)):
        note(x, rng.uniform(0, length), 0.01, rng.uniform(lo, hi), 0.15, attack=0.001,
             release=0.015, glide=rng.uniform(1.3, 1.9))
    return [v * amp for v in x]


def waterfall(rng, length, ov, amp=1.0):
    roar = lowpass(white(rng, length + ov), 700)
    hiss = highpass(white(rng, length + ov), 3000)
    return [amp * (a * 1.6 + b * 0.25) for a, b in zip(roar, hiss)]


def waves(rng, length, ov, amp=1.0, count=3):
    x = lowpass(white(rng, length + ov), 900)
    for i in range(len(x)):
        t = i / RATE
        s = 0.5 + 0.5 * _cycles(t, length, count, -math.pi / 2)
        x[i] *= amp * (0.15 + 0.85 * s * s)
    return x


def bird(rng, out, t, base, kind):
    """One call: a few quick sweeping chirps."""
    if kind == 'tweet':
        for k in range(rng.randint(2, 4)):
            note(out, t + k * 0.09, 0.05, base * rng.uniform(0.95, 1.1), 0.25, attack=0.004,
                 release=0.015, glide=rng.choice((0.7, 1.4)), wrap=True)
    elif kind == 'warble':
        note(out, t, 0.35, base, 0.2, attack=0.02, release=0.04, vibrato=2.0, vib_rate=18.0,
             glide=1.2, wrap=True)
    elif kind == 'whistle':
        note(out, t, 0.18, base, 0.22, attack=0.02, release=0.05, glide=1.3, wrap=True)
        note(out, t + 0.25, 0.25, base * 1.12, 0.2, attack=0.02, release=0.08, glide=0.8,
             wrap=True)
    elif kind == 'tropical':
        for k in range(3):
            note(out, t + k * 0.16, 0.12, base * (1.0 + 0.25 * k), 0.22,
                 ((1, 1.0), (2, 0.3)), attack=0.01, release=0.03, glide=0.75, wrap=True)
    elif kind == 'gull':
        note(out, t, 0.4, base, 0.18, ((1, 1.0), (2, 0.5), (3, 0.3)), attack=0.05,
             release=0.1, glide=0.7, wrap=True)


def birds(rng, out, length, count, kinds, lo=2200, hi=4200):
    for _ in range(count):
        bird(rng, out, rng.uniform(0, length), rng.uniform(lo, hi), rng.choice(kinds))


def crickets(rng, out, length, count=3, amp=0.12):
    for _ in range(count):
        f = rng.uniform(3800, 5200)
        period = rng.uniform(0.55, 0.9)
        n = int(length / period)
        period = length / n     # a whole number of chirps over the loop
        off = rng.uniform(0, period)
        for k in range(n):
            t = off + k * period
            for p in range(3):
                note(out, t + p * 0.028, 0.012, f, amp, attack=0.002, release=0.004, wrap=True)


def owl(rng, out, t, amp=0.2):
    for k, (d, f) in enumerate(((0.22, 390), (0.5, 360))):
        note(out, t + k * 0.45, d, f, amp, ((1, 1.0), (2, 0.1)), attack=0.06, release=0.12,
             glide=0.95, wrap=True)


def chimes(rng, out, length, count, key, amp=0.12):
    k = Key(key, 'pentatonic')
    for _ in range(count):
        note(out, rng.uniform(0, length), 0.01, hz(k.pitch(rng.randint(5, 14))), amp,
             ((1, 1.0), (2.76, 0.3), (5.4, 0.1)), attack=0.002, release=0.9, wrap=True)


def sparkles(rng, out, length, count, amp=0.06):
    for _ in range(count):
        note(out, rng.uniform(0, length), 0.01, rng.uniform(3500, 7000), amp,
             ((1, 1.0), (2.32, 0.3)), attack=0.001, release=0.12, wrap=True)


def crackle(rng, out, length, count, amp=0.3):
    for _ in range(count):
        t = rng.uniform(0, length)
        add(out, shape(bandpass(white(rng, 0.01), rng.uniform(1500, 4000), 1.0), 0.0003, 0.003),
            t, amp * rng.uniform(0.3, 1.0), wrap=True)


def frogs(rng, out, length, count, amp=0.15):
    for _ in range(count):
        t = rng.uniform(0, length)
        f = rng.uniform(140, 220)
        for p in range(rng.randint(2, 4)):
            note(out, t + p * 0.07, 0.04, f, amp, ((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.2)),
                 attack=0.005, release=0.02, wrap=True)


def distant_drums(rng, out, length, bpm, amp=0.25):
    beat = 60.0 / bpm
    n = int(round(length / beat))
    hit = _tom(rng)
    soft = lowpass(hit, 600)
    for k in range(n):
        if k % 4 in (0, 3) or rng.random() < 0.2:
            add(out, soft, k * length / n, amp * (1.0 if k % 4 == 0 else 0.6), wrap=True)


def rumble(rng, length, ov, amp=1.0):
    x = lowpass(lowpass(white(rng, length + ov), 90), 120)
    ph = rng.uniform(0, TAU)
    for i in range(len(x)):
        x[i] *= amp * (0.5 + 0.5 * _cycles(i / RATE, length, 1, ph))
    return x


def leaves(rng, length, ov, amp=1.0, rustles=3):
    x = lowpass(highpass(white(rng, length + ov), 2500), 6000)
    ph = rng.uniform(0, TAU)
    for i in range(len(x)):
        t = i / RATE
        g = max(0.0, _cycles(t, length, rustles, ph)) ** 2
        x[i] *= amp * (0.1 + 0.9 * g)
    return x


def ambience(rng, length, beds, events):
    """beds: functions (rng, length, overlap) -> samples, summed and cross-faded
    over the loop point; events: functions (rng, out) adding sparse sounds."""
    ov = 0.5
    n = samples(length + ov)
    bed = [0.0] * n
    for make in beds:
        for i, v in enumerate(make(rng, length, ov)):
            bed[i] += v
    out = loop_crossfade(bed, ov)
    for ev in events:
        ev(rng, out)
    return out


# ---------------------------------------------------------------------------
# The game's tracks.

def music_tracks():
    """Every track's key, tempo, chords of its A section (one per bar) and
    instruments; the B and C chords come from SECTION_CHORDS unless given."""
    P = {}
    P['MusicDay'] = dict(key='G4', scale='major', bpm=96, beats=3, chords=[0, 3, 4, 0, 5, 3, 4, 0],
                         lead='flute', second='harp', arp='pluck', arp_order=(0, 1, 2), arp_step=1.0,
                         pad='strings', bass='softbass', bass_pattern=[(0, 0, 2)], density=0.8)
    P['MusicNight'] = dict(key='F4', scale='major', bpm=66, beats=3, chords=[0, 3, 0, 4, 0, 3, 4, 0],
                           lead='musicbox', second='harp', pad='pad', pad_gain=0.9, bass='softbass',
                           bass_pattern=[(0, 0, 3)], bass_gain=0.6, density=0.65,
                           echo=((0.31, 0.3), (0.47, 0.2)))
    P['ZoneMusic1'] = dict(key='D4', scale='major', bpm=120, chords=[0, 4, 5, 3, 0, 3, 4, 0], lead='flute',
                           second='bell', arp='pluck', pad='strings', bass='bass',
                           drums={'kick': [0, 2], 'hat': [1, 3], 'shaker': [0.5, 1.5, 2.5, 3.5]})
    P['ZoneMusic2'] = dict(key='G4', scale='major', bpm=108, chords=[0, 3, 1, 4, 0, 3, 4, 0], lead='marimba',
                           second='flute', arp='harp', arp_step=1.0, pad='pad', bass='bass',
                           drums={'block': [0, 1.5, 2.5], 'shaker': [1, 3]})
    P['ZoneMusic3'] = dict(key='D4', scale='dorian', bpm=100, chords=[0, 6, 3, 0, 2, 6, 3, 0], lead='horn',
                           second='harp', arp='harp', arp_order=(0, 1, 2, 3), pad='strings', bass='bass',
                           drums={'tom': [0, 2.5], 'snare': [3]}, lead_gain=0.9)
    P['ZoneMusic4'] = dict(key='A3', scale='minor', bpm=116, chords=[0, 5, 2, 6, 0, 5, 6, 0], lead='pluck',
                           second='flute', arp='pluck', arp_step=0.25, arp_gain=0.7, pad='pad',
                           bass='bass', drums={'kick': [0, 1.5, 2], 'snare': [1, 3]})
    P['ZoneMusic5'] = dict(key='E4', scale='major', bpm=126, chords=[0, 5, 3, 4, 0, 5, 4, 0], lead='bell',
                           second='flute', arp='pluck', arp_step=0.25, arp_order=(0, 1, 2, 3, 2, 1),
                           pad='pad', bass='bass', drums={'kick': [0, 2], 'hat': [0.5, 1.5, 2.5, 3.5]})
    P['ZoneMusic6'] = dict(key='D4', scale='pentatonic', bpm=104, chords=[0, 3, 0, 2, 0, 3, 2, 0],
                           lead='flute', second='marimba', pad='pad', pad_gain=0.7, bass='softbass',
                           bass_pattern=[(0, 0, 1.5), (1.5, 0, 0.5), (2, 3, 2)],
                           drums={'tom': [0, 1, 1.5, 3], 'block': [2, 3.5]}, drum_gain=0.35)
    P['ZoneMusic7'] = dict(key='F4', scale='major', bpm=112, chords=[0, 3, 4, 0, 5, 3, 4, 0], lead='steel',
                           second='marimba', arp='marimba', arp_order=(0, 2, 1, 2), pad='pad',
                           pad_gain=0.6, bass='bass',
                           bass_pattern=[(0, 0, 1), (1.5, 4, 0.5), (2, 0, 1), (3, 4, 1)],
                           drums={'shaker': [0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5], 'tom': [1.5, 3]},
                           swing=0.08)
    P['ZoneMusic8'] = dict(key='Bb3', scale='mixolydian', bpm=96, chords=[0, 6, 3, 0, 5, 6, 3, 0],
                           lead='horn', second='bell', arp='harp', arp_step=1.0, pad='strings',
                           pad_gain=1.2, bass='bass', bass_pattern=[(0, 0, 4)],
                           drums={'tom': [0], 'kick': [2]}, lead_gain=0.9)
    P['ZoneMusic9'] = dict(key='Eb4', scale='lydian', bpm=90, beats=3, chords=[0, 1, 4, 0, 5, 1, 4, 0],
                           lead='musicbox', second='bell', arp='harp', arp_step=0.5,
                           arp_order=(0, 1, 2, 3, 2, 1), pad='pad', bass='softbass',
                           bass_pattern=[(0, 0, 3)], echo=((0.29, 0.3), (0.41, 0.22)))
    P['ZoneMusic10'] = dict(key='E4', scale='minor', bpm=84, chords=[0, 5, 3, 4, 0, 5, 3, 0], lead='harp',
                            second='flute', arp='musicbox', arp_step=1.0, arp_order=(0, 2, 1, 3), pad='pad',
                            bass='softbass', bass_pattern=[(0, 0, 2), (2, 4, 2)], density=0.7,
                            drums={'block': [3.5]}, echo=((0.33, 0.3), (0.5, 0.2)))
    P['ZoneMusic11'] = dict(key='C4', scale='harmonic', bpm=92, chords=[0, 5, 3, 4, 0, 5, 4, 0],
                            lead='organ', second='harp', arp='pluck', arp_step=0.5, arp_order=(0, 1, 2, 1),
                            pad='strings', bass='bass',
                            bass_pattern=[(0, 0, 1), (1, 0, 1), (2, 0, 1), (3, 4, 1)],
                            drums={'kick': [0, 2], 'tom': [3.5]}, lead_gain=0.75)
    P['ZoneMusic12'] = dict(key='C4', scale='lydian', bpm=128, chords=[0, 1, 0, 4, 0, 1, 4, 0], lead='square',
                            second='bell', arp='square', arp_step=0.25, arp_gain=0.5,
                            pad='pad', pad_gain=0.6, bass='bass',
                            drums={'kick': [0, 2], 'snare': [1, 3], 'hat': [0.5, 1.5, 2.5, 3.5]},
                            lead_gain=0.7)
    return P


def ambience_tracks():
    """Beds and events of every ambience loop, a little over a minute long.
    Counts are per 12 s (c() scales them to the loop); wind gusts and waves
    are whole cycles over the loop (g() scales them)."""
    L = 64.0

    def c(n):
        return int(round(n * L / 12.0))

    def g(n):
        return max(1, int(round(n * L / 12.0)))

    def owls(times, amp):
        return lambda r, out: [owl(r, out, t, amp) for t in times]

    A = {}
    A['AmbienceDay'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.6, 350, g(2))], [
        lambda r, out: birds(r, out, L, c(14), ('tweet', 'whistle', 'warble')),
        lambda r, out: crickets(r, out, L, 1, 0.03)])
    A['AmbienceNight'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.35, 250, g(1))], [
        lambda r, out: crickets(r, out, L, 4, 0.1),
        owls((7.5, 29.0, 51.5), 0.18)])
    A['ZoneAmbience1'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.7, 400, g(2))], [
        lambda r, out: birds(r, out, L, c(12), ('tweet', 'whistle')),
        lambda r, out: crickets(r, out, L, 1, 0.04)])
    A['ZoneAmbience2'] = lambda r: ambience(r, L, [lambda r, l, o: leaves(r, l, o, 0.35, g(3)),
                                                   lambda r, l, o: wind(r, l, o, 0.4, 300, g(2))], [
        lambda r, out: birds(r, out, L, c(18), ('tweet', 'warble', 'whistle'), 1800, 4500)])
    A['ZoneAmbience3'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.8, 300, g(3)),
                                                   lambda r, l, o: leaves(r, l, o, 0.2, g(3))], [
        owls((3.0, 24.0, 45.5), 0.15),
        lambda r, out: birds(r, out, L, c(5), ('warble',), 1500, 2500)])
    A['ZoneAmbience4'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 1.2, 500, g(4))], [
        lambda r, out: birds(r, out, L, c(4), ('gull',), 900, 1300)])
    A['ZoneAmbience5'] = lambda r: ambience(r, L, [lambda r, l, o: waterfall(r, l, o, 0.9)], [
        lambda r, out: birds(r, out, L, c(6), ('tweet',), 2500, 4000)])
    A['ZoneAmbience6'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.4, 300, g(2))], [
        lambda r, out: crackle(r, out, L, c(90), 0.35),
        lambda r, out: distant_drums(r, out, L, 80, 0.25),
        lambda r, out: birds(r, out, L, c(6), ('whistle',), 1800, 3000)])
    A['ZoneAmbience7'] = lambda r: ambience(r, L, [lambda r, l, o: waves(r, l, o, 1.3, g(3))], [
        lambda r, out: birds(r, out, L, c(8), ('tropical', 'tweet'), 1200, 2600)])
    A['ZoneAmbience8'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 1.4, 600, g(2)),
                                                   lambda r, l, o: wind(r, l, o, 0.5, 1500, g(3))], [
        lambda r, out: birds(r, out, L, c(2), ('gull',), 700, 900)])
    A['ZoneAmbience9'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.3, 300, g(2))], [
        lambda r, out: chimes(r, out, L, c(14), 'Eb5'),
        lambda r, out: sparkles(r, out, L, c(40)),
        lambda r, out: birds(r, out, L, c(6), ('warble', 'tweet'), 3000, 5000)])
    A['ZoneAmbience10'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.8, 280, g(2))], [
        owls((2.0, 20.5, 38.0, 55.0), 0.16),
        owls((8.5, 31.0, 47.5), 0.12),
        lambda r, out: crickets(r, out, L, 3, 0.07),
        lambda r, out: frogs(r, out, L, c(5), 0.08)])
    A['ZoneAmbience11'] = lambda r: ambience(r, L, [lambda r, l, o: rumble(r, l, o, 2.5),
                                                    lambda r, l, o: wind(r, l, o, 0.7, 250, g(3))], [
        lambda r, out: crackle(r, out, L, c(30), 0.15)])
    A['ZoneAmbience12'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.6, 500, g(2))], [
        lambda r, out: birds(r, out, L, c(10), ('tweet', 'whistle'), 2500, 4500),
        lambda r, out: chimes(r, out, L, c(8), 'C5', 0.08)])
    return A


def named_loops():
    """name -> (recipe, kind) for every music and ambience loop."""
    out = {}
    for name, song in music_tracks().items():
        out[name] = ((lambda r, song=song: compose(r, song)), 'music')
    for name, make in ambience_tracks().items():
        out[name] = (make, 'ambience')
    return out
