"""Music and ambience loops: a small sequencer (chord progression, melody,
bass, pad, arpeggio and light percussion played by additive instruments) and
ambience beds (wind, water, birds, crickets...). Every loop is seamless: notes
and events that run past the end continue at the start, and filtered noise is
cross-faded over the loop point."""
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


def play(out, inst, start, dur, m, amp, detune=0.0):
    kw = INSTRUMENTS[inst]
    f = hz(m) * (2.0 ** (detune / 1200.0))
    note(out, start, dur, f, amp, wrap=True, **kw)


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

RHYTHMS = {
    4: [(1, 1, 1, 1), (1.5, 0.5, 1, 1), (0.5, 0.5, 1, 2), (2, 1, 1), (1, 0.5, 0.5, 2),
        (0.5, 0.5, 0.5, 0.5, 1, 1), (1, 1, 2), (1.5, 0.5, 2)],
    3: [(1, 1, 1), (2, 1), (1.5, 0.5, 1), (1, 0.5, 0.5, 1), (1, 2), (0.5, 0.5, 1, 1)],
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


def melody(rng, key, chords, beats, density):
    """Notes (start beat, length in beats, degree) over the progression, in
    an A A' B A form: the A rhythm returns, and the last note is the tonic."""
    bars = len(chords)
    rhythms = RHYTHMS[beats]
    motif_a = [rng.choice(rhythms), rng.choice(rhythms)]
    motif_b = [rng.choice(rhythms), rng.choice(rhythms)]
    form = []
    for b in range(bars):
        part = (b // 2) % 4
        motif = motif_b if part == 2 else motif_a
        form.append(motif[b % 2])
    notes = []
    deg = 4 + rng.choice((0, 2))
    for b, rhythm in enumerate(form):
        chord = key.chord(chords[b])
        t = 0.0
        for k, length in enumerate(rhythm):
            last = b == bars - 1 and k == len(rhythm) - 1
            strong = (t % 2 == 0) if beats == 4 else (t == 0)
            if last:
                target = 7 if deg > 4 else 0
                deg = target
            elif strong:
                # the chord tone closest to where the melody is
                options = [c + 7 * o for c in chord for o in (-1, 0, 1)]
                options = [o for o in options if 0 <= o <= 11]
                options.sort(key=lambda o: (abs(o - deg), rng.random()))
                deg = options[0] if rng.random() < 0.7 else options[min(1, len(options) - 1)]
            else:
                deg += rng.choice((-2, -1, -1, 1, 1, 2))
                deg = max(0, min(11, deg))
            if last or rng.random() < density:
                notes.append((b * beats + t, length, deg))
            t += length
    return notes


def compose(rng, spec):
    bpm = spec['bpm']
    beats = spec.get('beats', 4)
    chords = spec['chords']
    bars = spec.get('bars', 8)
    chords = [chords[b % len(chords)] for b in range(bars)]
    beat = 60.0 / bpm
    total = bars * beats * beat
    key = Key(spec['key'], spec['scale'])
    out = silence(total)
    swing = spec.get('swing', 0.0)

    def at(b):   # beat -> seconds, with a little swing on the off-beats
        whole = math.floor(b)
        frac = b - whole
        if abs(frac - 0.5) < 1e-9:
            frac += swing
        return (whole + frac) * beat

    # Pad or held chords
    pad = spec.get('pad')
    if pad:
        for b, c in enumerate(chords):
            for d in key.chord(c):
                for det in (-6, 6):
                    play(out, pad, b * beats * beat, beats * beat * 0.95, key.pitch(d, -1),
                         0.07 * spec.get('pad_gain', 1.0), det)

    # Bass
    bass = spec.get('bass')
    pattern = spec.get('bass_pattern', [(0, 0, 2), (2, 4, 2)] if beats == 4 else [(0, 0, 2)])
    if bass:
        for b, c in enumerate(chords):
            for beat_at, deg_off, length in pattern:
                play(out, bass, at(b * beats + beat_at), length * beat * 0.9,
                     key.pitch(c + deg_off, -2), 0.32 * spec.get('bass_gain', 1.0))

    # Arpeggio
    arp = spec.get('arp')
    if arp:
        step = spec.get('arp_step', 0.5)
        order = spec.get('arp_order', (0, 1, 2, 1))
        for b, c in enumerate(chords):
            tones = key.chord(c) + [c + 7]
            n = int(round(beats / step))
            for k in range(n):
                d = tones[order[k % len(order)]]
                play(out, arp, at(b * beats + k * step), step * beat * 0.9, key.pitch(d, 0),
                     0.11 * spec.get('arp_gain', 1.0) * (1.0 if k % 2 == 0 else 0.8))

    # Melody (and an optional second voice an octave up on the B section)
    lead = spec['lead']
    for start, length, deg in melody(rng, key, chords, beats, spec.get('density', 0.85)):
        amp = 0.26 * spec.get('lead_gain', 1.0) * rng.uniform(0.85, 1.0)
        octave = spec.get('lead_octave', 0)
        play(out, lead, at(start) + rng.uniform(0, 0.008), length * beat * 0.92,
             key.pitch(deg, octave), amp)
        second = spec.get('second')
        bar = int(start // beats)
        if second and (bar // 2) % 4 == 2:
            play(out, second, at(start), length * beat * 0.9, key.pitch(deg, octave + 1),
                 amp * 0.35)

    # Percussion: {hit: [beats within the bar]}
    for hit, where in spec.get('drums', {}).items():
        sample = HITS[hit](rng)
        gain = spec.get('drum_gain', 0.25)
        for b in range(bars):
            for w in where:
                add(out, sample, at(b * beats + w), gain * rng.uniform(0.8, 1.0), wrap=True)

    echo = spec.get('echo', ((0.23, 0.25), (0.37, 0.18)))
    if echo:
        out = circular_echo(out, echo)
    return out


# ---------------------------------------------------------------------------
# Ambience.

def _cycles(t, length, k, phase=0.0):
    """sin with a whole number of cycles over the loop, so it wraps cleanly."""
    return math.sin(TAU * k * t / length + phase)


def wind(rng, length, ov, amp=1.0, tone=400.0, gusts=2):
    x = lowpass(lowpass(white(rng, length + ov), tone), tone * 1.5)
    ph = rng.uniform(0, TAU)
    for i in range(len(x)):
        t = i / RATE
        x[i] *= amp * (0.55 + 0.45 * _cycles(t, length, gusts, ph))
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


def leaves(rng, length, ov, amp=1.0):
    x = lowpass(highpass(white(rng, length + ov), 2500), 6000)
    ph = rng.uniform(0, TAU)
    for i in range(len(x)):
        t = i / RATE
        g = max(0.0, _cycles(t, length, 3, ph)) ** 2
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
    P = {}
    P['MusicDay'] = dict(key='G4', scale='major', bpm=96, beats=3, chords=[0, 3, 4, 0, 5, 3, 1, 4],
                         lead='flute', arp='pluck', arp_order=(0, 1, 2), arp_step=1.0, pad='strings',
                         bass='softbass', bass_pattern=[(0, 0, 2)], density=0.8)
    P['MusicNight'] = dict(key='F4', scale='major', bpm=66, beats=3, bars=6,
                           chords=[0, 5, 3, 4, 0, 4], lead='musicbox', pad='pad', pad_gain=0.9,
                           bass='softbass', bass_pattern=[(0, 0, 3)], bass_gain=0.6, density=0.65,
                           echo=((0.31, 0.3), (0.47, 0.2)))
    P['ZoneMusic1'] = dict(key='D4', scale='major', bpm=120, chords=[0, 4, 5, 3], lead='flute',
                           second='bell', arp='pluck', pad='strings', bass='bass',
                           drums={'kick': [0, 2], 'hat': [1, 3], 'shaker': [0.5, 1.5, 2.5, 3.5]})
    P['ZoneMusic2'] = dict(key='G4', scale='major', bpm=108, chords=[0, 3, 1, 4], lead='marimba',
                           second='flute', arp='harp', arp_step=1.0, pad='pad', bass='bass',
                           drums={'block': [0, 1.5, 2.5], 'shaker': [1, 3]})
    P['ZoneMusic3'] = dict(key='D4', scale='dorian', bpm=100, chords=[0, 6, 5, 6], lead='horn',
                           arp='harp', arp_order=(0, 1, 2, 3), pad='strings', bass='bass',
                           drums={'tom': [0, 2.5], 'snare': [3]}, lead_gain=0.9)
    P['ZoneMusic4'] = dict(key='A3', scale='minor', bpm=116, chords=[0, 5, 2, 6], lead='pluck',
                           second='flute', arp='pluck', arp_step=0.25, arp_gain=0.7, pad='pad',
                           bass='bass', drums={'kick': [0, 1.5, 2], 'snare': [1, 3]})
    P['ZoneMusic5'] = dict(key='E4', scale='major', bpm=126, chords=[0, 5, 3, 4], lead='bell',
                           arp='pluck', arp_step=0.25, arp_order=(0, 1, 2, 3, 2, 1), pad='pad',
                           bass='bass', drums={'kick': [0, 2], 'hat': [0.5, 1.5, 2.5, 3.5]})
    P['ZoneMusic6'] = dict(key='D4', scale='pentatonic', bpm=104, chords=[0, 3, 0, 2],
                           lead='flute', pad='pad', pad_gain=0.7, bass='softbass',
                           bass_pattern=[(0, 0, 1.5), (1.5, 0, 0.5), (2, 3, 2)],
                           drums={'tom': [0, 1, 1.5, 3], 'block': [2, 3.5]}, drum_gain=0.35)
    P['ZoneMusic7'] = dict(key='F4', scale='major', bpm=112, chords=[0, 3, 4, 0], lead='steel',
                           second='marimba', arp='marimba', arp_order=(0, 2, 1, 2), pad='pad',
                           pad_gain=0.6, bass='bass',
                           bass_pattern=[(0, 0, 1), (1.5, 4, 0.5), (2, 0, 1), (3, 4, 1)],
                           drums={'shaker': [0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5], 'tom': [1.5, 3]},
                           swing=0.08)
    P['ZoneMusic8'] = dict(key='Bb3', scale='mixolydian', bpm=96, chords=[0, 6, 3, 0], lead='horn',
                           second='bell', arp='harp', arp_step=1.0, pad='strings', pad_gain=1.2,
                           bass='bass', bass_pattern=[(0, 0, 4)], drums={'tom': [0], 'kick': [2]},
                           lead_gain=0.9)
    P['ZoneMusic9'] = dict(key='Eb4', scale='lydian', bpm=90, beats=3, chords=[0, 1, 4, 0, 3, 1],
                           bars=6, lead='musicbox', second='bell', arp='harp', arp_step=0.5,
                           arp_order=(0, 1, 2, 3, 2, 1), pad='pad', bass='softbass',
                           bass_pattern=[(0, 0, 3)], echo=((0.29, 0.3), (0.41, 0.22)))
    P['ZoneMusic10'] = dict(key='E4', scale='minor', bpm=84, chords=[0, 5, 3, 4], lead='harp',
                            arp='musicbox', arp_step=1.0, arp_order=(0, 2, 1, 3), pad='pad',
                            bass='softbass', bass_pattern=[(0, 0, 2), (2, 4, 2)], density=0.7,
                            drums={'block': [3.5]}, echo=((0.33, 0.3), (0.5, 0.2)))
    P['ZoneMusic11'] = dict(key='C4', scale='harmonic', bpm=92, chords=[0, 5, 3, 4], lead='organ',
                            arp='pluck', arp_step=0.5, arp_order=(0, 1, 2, 1), pad='strings',
                            bass='bass', bass_pattern=[(0, 0, 1), (1, 0, 1), (2, 0, 1), (3, 4, 1)],
                            drums={'kick': [0, 2], 'tom': [3.5]}, lead_gain=0.75)
    P['ZoneMusic12'] = dict(key='C4', scale='lydian', bpm=128, chords=[0, 1, 0, 4], lead='square',
                            second='bell', arp='square', arp_step=0.25, arp_gain=0.5,
                            pad='pad', pad_gain=0.6, bass='bass',
                            drums={'kick': [0, 2], 'snare': [1, 3], 'hat': [0.5, 1.5, 2.5, 3.5]},
                            lead_gain=0.7)
    return P


def ambience_tracks():
    L = 12.0
    A = {}
    A['AmbienceDay'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.6, 350)], [
        lambda r, out: birds(r, out, L, 14, ('tweet', 'whistle', 'warble')),
        lambda r, out: crickets(r, out, L, 1, 0.03)])
    A['AmbienceNight'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.35, 250, 1)], [
        lambda r, out: crickets(r, out, L, 4, 0.1),
        lambda r, out: owl(r, out, 7.5, 0.18)])
    A['ZoneAmbience1'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.7, 400)], [
        lambda r, out: birds(r, out, L, 12, ('tweet', 'whistle')),
        lambda r, out: crickets(r, out, L, 1, 0.04)])
    A['ZoneAmbience2'] = lambda r: ambience(r, L, [lambda r, l, o: leaves(r, l, o, 0.35),
                                                   lambda r, l, o: wind(r, l, o, 0.4, 300)], [
        lambda r, out: birds(r, out, L, 18, ('tweet', 'warble', 'whistle'), 1800, 4500)])
    A['ZoneAmbience3'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.8, 300, 3),
                                                   lambda r, l, o: leaves(r, l, o, 0.2)], [
        lambda r, out: owl(r, out, 3.0, 0.15),
        lambda r, out: birds(r, out, L, 5, ('warble',), 1500, 2500)])
    A['ZoneAmbience4'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 1.2, 500, 4)], [
        lambda r, out: birds(r, out, L, 4, ('gull',), 900, 1300)])
    A['ZoneAmbience5'] = lambda r: ambience(r, L, [lambda r, l, o: waterfall(r, l, o, 0.9)], [
        lambda r, out: birds(r, out, L, 6, ('tweet',), 2500, 4000)])
    A['ZoneAmbience6'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.4, 300)], [
        lambda r, out: crackle(r, out, L, 90, 0.35),
        lambda r, out: distant_drums(r, out, L, 80, 0.25),
        lambda r, out: birds(r, out, L, 6, ('whistle',), 1800, 3000)])
    A['ZoneAmbience7'] = lambda r: ambience(r, L, [lambda r, l, o: waves(r, l, o, 1.3, 3)], [
        lambda r, out: birds(r, out, L, 8, ('tropical', 'tweet'), 1200, 2600)])
    A['ZoneAmbience8'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 1.4, 600, 2),
                                                   lambda r, l, o: wind(r, l, o, 0.5, 1500, 3)], [
        lambda r, out: birds(r, out, L, 2, ('gull',), 700, 900)])
    A['ZoneAmbience9'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.3, 300)], [
        lambda r, out: chimes(r, out, L, 14, 'Eb5'),
        lambda r, out: sparkles(r, out, L, 40),
        lambda r, out: birds(r, out, L, 6, ('warble', 'tweet'), 3000, 5000)])
    A['ZoneAmbience10'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.8, 280, 2)], [
        lambda r, out: owl(r, out, 2.0, 0.16),
        lambda r, out: owl(r, out, 8.5, 0.12),
        lambda r, out: crickets(r, out, L, 3, 0.07),
        lambda r, out: frogs(r, out, L, 5, 0.08)])
    A['ZoneAmbience11'] = lambda r: ambience(r, L, [lambda r, l, o: rumble(r, l, o, 2.5),
                                                    lambda r, l, o: wind(r, l, o, 0.7, 250, 3)], [
        lambda r, out: crackle(r, out, L, 30, 0.15)])
    A['ZoneAmbience12'] = lambda r: ambience(r, L, [lambda r, l, o: wind(r, l, o, 0.6, 500, 2)], [
        lambda r, out: birds(r, out, L, 10, ('tweet', 'whistle'), 2500, 4500),
        lambda r, out: chimes(r, out, L, 8, 'C5', 0.08)])
    return A


def named_loops():
    """name -> (recipe, kind) for every music and ambience loop."""
    out = {}
    for name, spec in music_tracks().items():
        out[name] = ((lambda r, spec=spec: compose(r, spec)), 'music')
    for name, make in ambience_tracks().items():
        out[name] = (make, 'ambience')
    return out
