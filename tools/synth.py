"""Small synthesis kit for the game's sounds: oscillators, noise, filters,
envelopes and WAV output. Python standard library only; every sound is a
list of floats at RATE samples per second, mono, nominally within -1..1.

Randomness always comes from a random.Random the caller seeds, so the same
recipe gives the same file on every machine.
"""
import array
import math
import wave

RATE = 22050
TAU = 2.0 * math.pi


def samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * samples(seconds)


# ---------------------------------------------------------------------------
# Wavetables: one period of an additive spectrum, looked up by phase.

TABLE_SIZE = 4096
_TABLE_MASK = TABLE_SIZE - 1
_tables = {}


def table(partials):
    """A wavetable for [(harmonic, amplitude), ...], peak-normalised."""
    key = tuple(partials)
    t = _tables.get(key)
    if t is None:
        t = [0.0] * TABLE_SIZE
        for h, a in partials:
            w = TAU * h / TABLE_SIZE
            for i in range(TABLE_SIZE):
                t[i] += a * math.sin(w * i)
        peak = max(abs(v) for v in t) or 1.0
        t = [v / peak for v in t]
        _tables[key] = t
    return t


SINE = ((1, 1.0),)


def note(out, start, dur, freq, amp=1.0, partials=SINE, attack=0.005, decay=0.0,
         sustain=1.0, release=0.05, glide=1.0, vibrato=0.0, vib_rate=5.0,
         bright=None, bright_decay=0.3, wrap=False):
    """Adds one note to `out` at `start` seconds.

    The envelope rises linearly over `attack`, then falls exponentially with
    time constant `decay` towards `sustain` (no fall when decay is 0), and
    after `dur` seconds dies away with time constant `release`. The pitch moves
    exponentially by the factor `glide` over the note. `vibrato` is a depth in
    semitones. `bright` is a second spectrum heard at the start that fades to
    `partials` with time constant `bright_decay` (plucked and struck sounds).
    With `wrap` the tail past the end of `out` continues at its start (loops).
    """
    if any(h != int(h) for h, _ in partials):
        # Inharmonic spectra (bells, glass) do not fit one wavetable period:
        # each partial becomes its own sine.
        total_amp = sum(a for _, a in partials)
        for h, a in partials:
            note(out, start, dur, freq * h, amp * a / total_amp, SINE, attack, decay, sustain,
                 release, glide, vibrato, vib_rate, None, bright_decay, wrap)
        return
    n_out = len(out)
    t_main = table(partials)
    t_bright = table(bright) if bright else None
    total = samples(dur + release * 5.0)
    first = samples(start)
    n_att = max(1, samples(attack))
    n_hold = samples(dur)
    dmul = math.exp(-1.0 / (decay * RATE)) if decay > 0 else 1.0
    rmul = math.exp(-1.0 / (max(release, 0.001) * RATE))
    bmul = math.exp(-1.0 / (max(bright_decay, 0.001) * RATE))
    inc = freq * TABLE_SIZE / RATE
    gmul = glide ** (1.0 / max(1, n_hold)) if glide != 1.0 else 1.0
    vdepth = (2.0 ** (vibrato / 12.0) - 1.0) if vibrato else 0.0
    vinc = vib_rate * TABLE_SIZE / RATE
    sine = table(SINE)
    mask = _TABLE_MASK
    phase = 0.0
    vphase = 0.0
    env = 0.0
    level = 1.0          # the decaying part of the envelope
    bk = 1.0
    for i in range(total):
        j = first + i
        if j >= n_out:
            if not wrap:
                break
            j %= n_out
        if i < n_att:
            env = (i + 1) / n_att
        elif i < n_hold:
            level = sustain + (level - sustain) * dmul
            env = level
        else:
            env *= rmul
            if env < 1e-4:
                break
        p = int(phase) & mask
        if t_bright is not None:
            v = t_main[p] + (t_bright[p] - t_main[p]) * bk
            bk *= bmul
        else:
            v = t_main[p]
        out[j] += v * env * amp
        if vdepth:
            phase += inc * (1.0 + vdepth * sine[int(vphase) & mask])
            vphase += vinc
        else:
            phase += inc
        if i < n_hold:
            inc *= gmul


def sweep(out, start, dur, f0, f1, amp=1.0, partials=SINE, attack=0.003, release=0.02):
    """A tone gliding from f0 to f1 (exponentially), with a flat envelope."""
    note(out, start, dur, f0, amp, partials, attack=attack, release=release,
         glide=f1 / f0 if f0 > 0 else 1.0)


# ---------------------------------------------------------------------------
# Noise and filters.

def white(rng, seconds):
    r = rng.random
    return [r() * 2.0 - 1.0 for _ in range(samples(seconds))]


def lowpass(x, cutoff, cutoff_end=None):
    """One-pole low-pass; the cutoff may move exponentially to cutoff_end."""
    n = len(x)
    y = [0.0] * n
    c1 = cutoff_end if cutoff_end else cutoff
    ratio = (c1 / cutoff) ** (1.0 / max(1, n))
    c = cutoff
    a = 1.0 - math.exp(-TAU * c / RATE)
    s = 0.0
    for i in range(n):
        if ratio != 1.0 and (i & 31) == 0:
            a = 1.0 - math.exp(-TAU * c / RATE)
        s += a * (x[i] - s)
        y[i] = s
        c *= ratio
    return y


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, centre, q=2.0, centre_end=None):
    """RBJ band-pass (constant peak gain); the centre may sweep exponentially."""
    n = len(x)
    y = [0.0] * n
    f0 = centre
    f1 = centre_end if centre_end else centre
    ratio = (f1 / f0) ** (1.0 / max(1, n)) if f1 != f0 else 1.0
    f = f0
    x1 = x2 = y1 = y2 = 0.0
    b0 = b2 = a1 = a2 = 0.0
    for i in range(n):
        if (i & 31) == 0:
            w = TAU * min(f, RATE * 0.45) / RATE
            alpha = math.sin(w) / (2.0 * q)
            a0 = 1.0 + alpha
            b0 = alpha / a0
            b2 = -alpha / a0
            a1 = -2.0 * math.cos(w) / a0
            a2 = (1.0 - alpha) / a0
        xi = x[i]
        yi = b0 * xi + b2 * x2 - a1 * y1 - a2 * y2
        x2 = x1
        x1 = xi
        y2 = y1
        y1 = yi
        y[i] = yi
        f *= ratio
    return y


# ---------------------------------------------------------------------------
# Envelopes and mixing.

def shape(x, attack=0.005, release=None, curve=1.0):
    """Applies a linear attack and an exponential-ish fall to the whole of x."""
    n = len(x)
    na = max(1, samples(attack))
    for i in range(min(na, n)):
        x[i] *= i / na
    if release is not None:
        k = math.exp(-1.0 / (release * RATE))
        g = 1.0
        for i in range(na, n):
            g *= k
            x[i] *= g
    return x


def envelope(x, points):
    """Multiplies x by a piecewise-linear envelope [(seconds, gain), ...]."""
    n = len(x)
    pts = [(samples(t), g) for t, g in points]
    for k in range(len(pts) - 1):
        a, ga = pts[k]
        b, gb = pts[k + 1]
        span = max(1, b - a)
        for i in range(max(0, a), min(n, b)):
            x[i] *= ga + (gb - ga) * (i - a) / span
    last, gl = pts[-1]
    for i in range(max(0, last), n):
        x[i] *= gl
    return x


def add(out, src, start=0.0, gain=1.0, wrap=False):
    """Adds src x gain into out from `start` seconds; with `wrap` what runs
    past the end continues at the start (loops)."""
    n = len(out)
    o = samples(start)
    m = len(src)
    i = 0
    while i < m and n > 0:
        j = (o + i) % n if wrap else o + i
        if j >= n:
            break
        k = min(m - i, n - j)
        out[j:j + k] = [a + b * gain for a, b in zip(out[j:j + k], src[i:i + k])]
        i += k
        if not wrap:
            break
    return out


def mixed(seconds, *parts):
    """A buffer of `seconds` holding each (src, start, gain) part."""
    out = silence(seconds)
    for src, start, gain in parts:
        add(out, src, start, gain)
    return out


def fade_out(x, seconds=0.01):
    n = len(x)
    m = min(n, samples(seconds))
    for i in range(m):
        x[n - m + i] *= 1.0 - (i + 1) / m
    return x


def fade_in(x, seconds=0.005):
    m = min(len(x), samples(seconds))
    for i in range(m):
        x[i] *= i / m
    return x


def loop_crossfade(x, overlap):
    """Makes x (rendered `overlap` seconds longer than the loop) seamless: the
    tail past the loop end is blended into the head, so the last sample flows
    into the first with no click."""
    m = samples(overlap)
    n = len(x) - m
    out = x[:n]
    for i in range(m):
        w = i / m
        out[i] = x[i] * w + x[n + i] * (1.0 - w)
    return out


def circular_echo(x, delays=((0.23, 0.28), (0.37, 0.2)), passes=4):
    """A soft room made of feedback echoes that wrap around the loop, so the
    echo of the last bar sounds over the first one on the restart."""
    n = len(x)
    for d, g in delays:
        k = samples(d)
        if k <= 0 or k >= n:
            continue
        y = x
        for _ in range(passes):
            prev = y
            # prev[i - k] wraps to the end of the loop for the first k samples
            y = [x[i] + g * prev[i - k] for i in range(n)]
        x = y
    return x


def normalise(x, peak):
    m = max((abs(v) for v in x), default=0.0)
    if m <= 0:
        return x
    k = peak / m
    return [v * k for v in x]


def soft_clip(x, drive=1.0):
    return [math.tanh(v * drive) for v in x]


def write_wav(path, x):
    data = array.array('h', (int(max(-1.0, min(1.0, v)) * 32767.0) for v in x))
    if data.itemsize != 2:
        raise RuntimeError("16-bit samples expected")
    import sys
    if sys.byteorder == 'big':
        data.byteswap()
    with wave.open(str(path), 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


# ---------------------------------------------------------------------------
# Pitches and scales.

NOTE_NAMES = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def midi(name):
    """'C4' -> 60, 'F#3' -> 54, 'Bb5' -> 82."""
    n = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in '#b':
        n += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return n + 12 * (int(rest) + 1)


def hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


SCALES = {
    'major': (0, 2, 4, 5, 7, 9, 11),
    'minor': (0, 2, 3, 5, 7, 8, 10),
    'dorian': (0, 2, 3, 5, 7, 9, 10),
    'mixolydian': (0, 2, 4, 5, 7, 9, 10),
    'lydian': (0, 2, 4, 6, 7, 9, 11),
    'harmonic': (0, 2, 3, 5, 7, 8, 11),
    'pentatonic': (0, 2, 4, 7, 9),
    'minor_pentatonic': (0, 3, 5, 7, 10),
}
