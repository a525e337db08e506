"""Recipes of the game's sound effects. Each recipe takes a seeded
random.Random and returns a list of samples (see synth.py); gen_sounds.py
normalises and writes them."""
import math

from synth import (RATE, TAU, add, bandpass, envelope, highpass, hz, loop_crossfade, lowpass,
                   midi, note, samples, shape, silence, sweep, white)

# Spectra.
BELL = ((1, 1.0), (2.76, 0.5), (5.4, 0.25), (8.93, 0.12))
GLASS = ((1, 1.0), (2.32, 0.4), (4.25, 0.2))
SQUARE = ((1, 1.0), (3, 0.33), (5, 0.2), (7, 0.14), (9, 0.11))
SOFT_SQUARE = ((1, 1.0), (3, 0.25), (5, 0.1))
SAW = tuple((k, 1.0 / k) for k in range(1, 12))
BRASS = ((1, 1.0), (2, 0.8), (3, 0.6), (4, 0.4), (5, 0.25), (6, 0.15))
WOOD = ((1, 1.0), (4, 0.3), (9.2, 0.1))


def inharmonic(out, start, freq, ratios, decay, amp=1.0):
    """A struck body: each partial (ratio, gain, decay factor) rings on its own."""
    for r, g, d in ratios:
        note(out, start, 0.0, freq * r, amp * g, attack=0.001, release=decay * d)


def burst(rng, seconds, centre, q=1.5, attack=0.002, release=0.05, centre_end=None):
    x = bandpass(white(rng, seconds), centre, q, centre_end)
    return shape(x, attack, release)


def thud(out, start, f0=140.0, f1=60.0, dur=0.12, amp=1.0):
    sweep(out, start, dur, f0, f1, amp, attack=0.001, release=0.04)


# ---- Interface and shop -----------------------------------------------------

def button(rng):
    out = silence(0.12)
    sweep(out, 0.0, 0.035, 1400, 700, 0.8, SOFT_SQUARE, attack=0.001, release=0.015)
    add(out, burst(rng, 0.02, 3500, 1.0, 0.0005, 0.004), 0.0, 0.4)
    return out


def cash_register(rng):
    out = silence(1.1)
    # the drawer's mechanism: two quick rattles
    add(out, burst(rng, 0.06, 2600, 1.2, 0.001, 0.02), 0.0, 0.7)
    add(out, burst(rng, 0.05, 3400, 1.2, 0.001, 0.015), 0.07, 0.6)
    add(out, burst(rng, 0.25, 700, 0.8, 0.005, 0.08), 0.12, 0.35)   # drawer slide
    # the bell: "ching"
    inharmonic(out, 0.16, 2093, ((1, 1.0, 1.0), (2.76, 0.5, 0.6), (5.4, 0.3, 0.4),
                                 (1.5, 0.4, 0.8)), 0.45, 0.8)
    inharmonic(out, 0.19, 2637, ((1, 0.7, 1.0), (2.76, 0.3, 0.5)), 0.4, 0.6)
    return out


def scroll(rng, length, lo, hi):
    x = bandpass(white(rng, length), lo, 1.2, hi)
    envelope(x, [(0, 0), (length * 0.3, 1.0), (length * 0.75, 0.7), (length, 0)])
    # paper crackle on top
    out = list(x)
    for _ in range(int(length * 30)):
        t = rng.uniform(0, length - 0.02)
        add(out, burst(rng, 0.012, rng.uniform(3000, 5000), 2.0, 0.0005, 0.003), t, 0.3)
    return out


def scroll_open(rng):
    return scroll(rng, 0.55, 900, 2600)


def scroll_page(rng):
    return scroll(rng, 0.32, 1800, 3600)


def plate(rng):
    out = silence(0.7)
    inharmonic(out, 0.0, 1760, ((1, 1.0, 1.0), (1.63, 0.6, 0.7), (2.47, 0.45, 0.5),
                                (3.18, 0.3, 0.35)), 0.35, 0.8)
    add(out, burst(rng, 0.015, 5000, 1.5, 0.0005, 0.004), 0.0, 0.5)
    thud(out, 0.0, 300, 180, 0.05, 0.3)
    return out


def whoosh(rng, length, lo, hi, q=1.4):
    half = length / 2
    x = bandpass(white(rng, length), lo, q, hi)
    return envelope(x, [(0, 0), (half, 1.0), (length, 0)])


def food_fly(rng):
    out = whoosh(rng, 0.45, 500, 3000)
    sweep(out, 0.0, 0.35, 500, 1100, 0.15, attack=0.02, release=0.08)
    return out


def swallow(rng):
    out = silence(0.45)
    sweep(out, 0.0, 0.12, 240, 110, 0.9, ((1, 1.0), (2, 0.3)), attack=0.01, release=0.04)
    sweep(out, 0.14, 0.09, 180, 520, 0.6, attack=0.005, release=0.03)   # the "gloop"
    add(out, lowpass(shape(white(rng, 0.2), 0.01, 0.05), 600), 0.05, 0.4)
    return out


def chew(rng, bites, rate, tone, crunch):
    """Munching: each bite a crunchy burst over a soft jaw thump."""
    length = bites / rate + 0.3
    out = silence(length)
    for k in range(bites):
        t = k / rate + rng.uniform(-0.02, 0.02)
        if t < 0:
            t = 0.0
        add(out, burst(rng, 0.11, tone * rng.uniform(0.8, 1.25), 0.9, 0.003, 0.035), t, crunch)
        thud(out, t, 160, 90, 0.05, 0.35)
        # a few crumbs
        for _ in range(3):
            add(out, burst(rng, 0.01, rng.uniform(2500, 4500), 2.0, 0.0005, 0.003),
                t + rng.uniform(0.0, 0.08), 0.25)
    return out


def chew1(rng):
    return chew(rng, 5, 6.0, 1500, 0.9)


def chew2(rng):
    return chew(rng, 7, 7.5, 1200, 0.8)


def chew3(rng):
    return chew(rng, 4, 5.0, 1900, 1.0)


def chew4(rng):
    return chew(rng, 6, 5.5, 900, 0.9)


def bite(rng, tone):
    out = silence(0.5)
    add(out, burst(rng, 0.05, tone, 0.8, 0.0005, 0.012), 0.0, 1.0)      # the snap
    add(out, burst(rng, 0.3, tone * 0.6, 0.9, 0.01, 0.08), 0.02, 0.5)   # crunch
    thud(out, 0.0, 200, 100, 0.06, 0.4)
    return out


def bite1(rng):
    return bite(rng, 2600)


def bite2(rng):
    return bite(rng, 1900)


# ---- Cleaning ----------------------------------------------------------------

def curtain(rng, opening):
    out = silence(0.8)
    add(out, whoosh(rng, 0.6, 600 if opening else 1800, 1800 if opening else 600, 0.9), 0.05, 0.8)
    # the rings sliding along the rail
    for k in range(9):
        t = 0.04 + k * (0.05 + 0.006 * (k if opening else 9 - k))
        inharmonic(out, t, rng.uniform(2300, 2900), ((1, 1.0, 1.0), (2.4, 0.4, 0.5)), 0.05, 0.35)
    return out


def curtain_in(rng):
    return curtain(rng, False)


def curtain_out(rng):
    return curtain(rng, True)


def fart(rng):
    length = 0.7
    out = silence(length)
    # a buzzy low tone with a wobbling pitch, rounded by a low-pass
    n = samples(length)
    ph = 0.0
    f = 95.0
    for i in range(n):
        t = i / RATE
        f = 95.0 + 25.0 * math.sin(TAU * 7.0 * t) * (1.0 - t / length) - 30.0 * t
        ph += f / RATE
        saw = 2.0 * (ph - math.floor(ph)) - 1.0
        out[i] = saw * (0.6 + 0.4 * math.sin(TAU * 23.0 * t))
    out = lowpass(lowpass(out, 700), 900)
    envelope(out, [(0, 0), (0.03, 1.0), (0.45, 0.8), (length, 0)])
    add(out, lowpass(shape(white(rng, 0.5), 0.02, 0.15), 500), 0.0, 0.3)
    return out


def shovel(rng):
    out = silence(0.8)
    scrape = bandpass(white(rng, 0.35), 900, 1.0, 1400)
    for i in range(len(scrape)):
        scrape[i] *= 0.6 + 0.4 * math.sin(TAU * 45 * i / RATE)
    add(out, envelope(scrape, [(0, 0), (0.05, 1), (0.3, 0.8), (0.35, 0)]), 0.0, 0.8)
    inharmonic(out, 0.02, 620, ((1, 1.0, 1.0), (2.2, 0.5, 0.6)), 0.12, 0.25)   # the blade
    # dirt landing
    add(out, lowpass(shape(white(rng, 0.3), 0.005, 0.08), 500), 0.42, 0.9)
    thud(out, 0.42, 120, 60, 0.1, 0.5)
    return out


def wheelbarrow(rng):
    length = 1.4
    out = silence(length)
    rumble = lowpass(white(rng, length), 180)
    envelope(rumble, [(0, 0), (0.15, 1), (1.1, 1), (length, 0)])
    add(out, rumble, 0.0, 1.6)
    # squeaks of the wheel, once per turn
    for k in range(4):
        t = 0.1 + k * 0.3
        sweep(out, t, 0.12, 1300, 1650, 0.3, ((1, 1.0), (2, 0.3)), attack=0.02, release=0.04)
        sweep(out, t + 0.12, 0.08, 1650, 1400, 0.2, ((1, 1.0), (2, 0.3)), attack=0.01,
              release=0.03)
    for k in range(6):   # little bumps
        thud(out, 0.12 + k * 0.2 + rng.uniform(0, 0.05), 110, 70, 0.05, 0.3)
    return out


# ---- Sleeping -------------------------------------------------------------------

def click(rng, out, t, tone=2500, amp=0.8):
    add(out, burst(rng, 0.02, tone, 1.2, 0.0003, 0.004), t, amp)
    thud(out, t, 400, 250, 0.02, 0.3)


def lamp_off(rng):
    out = silence(0.6)
    click(rng, out, 0.0, 2200)
    sweep(out, 0.03, 0.4, 660, 330, 0.25, ((1, 1.0), (2, 0.2)), attack=0.01, release=0.1)
    return out


def lamp_on(rng):
    out = silence(0.6)
    click(rng, out, 0.0, 2800)
    sweep(out, 0.03, 0.35, 440, 880, 0.25, ((1, 1.0), (2, 0.2)), attack=0.02, release=0.12)
    note(out, 0.3, 0.1, 1320, 0.12, GLASS, attack=0.005, release=0.2)
    return out


# ---- Horseshoe care -----------------------------------------------------------------

def sparkle(rng):
    out = silence(0.9)
    steps = [midi(n) for n in ('E6', 'G6', 'A6', 'B6', 'D7', 'E7')]
    for k in range(10):
        t = k * 0.055 + rng.uniform(0, 0.02)
        m = steps[min(len(steps) - 1, k * len(steps) // 10)] + rng.choice((0, 12))
        note(out, t, 0.02, hz(m), 0.35 * (1 - k / 14), GLASS, attack=0.001, release=0.12)
    return out


def metal(out, t, f, amp=1.0, ring=0.3):
    inharmonic(out, t, f, ((1, 1.0, 1.0), (2.42, 0.6, 0.7), (3.95, 0.4, 0.5), (5.6, 0.25, 0.3)),
               ring, amp)


def shoe_off(rng):
    out = silence(0.8)
    sweep(out, 0.0, 0.15, 500, 1100, 0.2, attack=0.01, release=0.03)   # prying loose
    metal(out, 0.18, 520, 0.8, 0.35)
    add(out, burst(rng, 0.03, 3000, 1.0, 0.0005, 0.008), 0.18, 0.5)
    metal(out, 0.36, 610, 0.45, 0.25)                                      # a bounce
    return out


def new_shoe(rng):
    out = silence(1.0)
    metal(out, 0.0, 700, 0.7, 0.4)
    add(out, burst(rng, 0.03, 3000, 1.0, 0.0005, 0.008), 0.0, 0.4)
    for k, n in enumerate(('C6', 'E6', 'G6')):   # a bright little "ta-da"
        note(out, 0.15 + k * 0.08, 0.06, hz(midi(n)), 0.3, BELL, attack=0.002, release=0.25)
    return out


def nail_in(rng):
    out = silence(0.45)
    add(out, burst(rng, 0.015, 4000, 1.0, 0.0003, 0.004), 0.0, 0.9)
    metal(out, 0.0, 1250, 0.6, 0.18)
    thud(out, 0.0, 260, 150, 0.04, 0.4)
    return out


def nail_out(rng):
    out = silence(0.5)
    note(out, 0.0, 0.22, 700, 0.35, ((1, 1.0), (2, 0.4), (3, 0.2)), attack=0.02, release=0.03,
         glide=2.1, vibrato=0.6, vib_rate=28)
    add(out, burst(rng, 0.02, 2500, 1.2, 0.0005, 0.006), 0.23, 0.7)   # the pop
    metal(out, 0.25, 1500, 0.3, 0.12)
    return out


def scrape(rng, tone, strokes, length):
    out = silence(length)
    per = length / strokes
    for k in range(strokes):
        x = bandpass(white(rng, per * 0.85), tone * rng.uniform(0.9, 1.1), 1.6,
                     tone * rng.uniform(1.2, 1.5))
        # a rasp: the grain of the hoof
        for i in range(len(x)):
            x[i] *= 0.55 + 0.45 * math.sin(TAU * 70 * i / RATE)
        envelope(x, [(0, 0), (0.03, 1), (per * 0.6, 0.8), (per * 0.85, 0)])
        add(out, x, k * per, 0.9)
    return out


def scrape1(rng):
    return scrape(rng, 1100, 3, 0.9)


def scrape2(rng):
    return scrape(rng, 1700, 4, 0.9)


def brush(rng):
    out = silence(0.9)
    for k in range(3):
        x = highpass(white(rng, 0.26), 2500)
        x = lowpass(x, 7000)
        envelope(x, [(0, 0), (0.08, 1), (0.18, 0.7), (0.26, 0)])
        add(out, x, k * 0.3, 0.8)
    return out


# ---- Care loops (seamless) -------------------------------------------------------

def bubbles(rng):
    length, ov = 3.0, 0.1
    foam = lowpass(highpass(white(rng, length + ov), 1500), 5000)
    out = [v * 0.25 for v in foam]
    for _ in range(70):
        t = rng.uniform(0, length + ov - 0.05)
        f = rng.uniform(500, 1400)
        note(out, t, 0.02, f, rng.uniform(0.15, 0.45), attack=0.001, release=0.012,
             glide=rng.uniform(1.6, 2.4))
    return loop_crossfade(out, ov)


def shower(rng):
    length, ov = 3.0, 0.15
    spray = lowpass(highpass(white(rng, length + ov), 900), 6500)
    n = len(spray)
    for i in range(n):
        t = i / RATE
        spray[i] *= 0.8 + 0.2 * math.sin(TAU * t / length * 3.0)   # whole cycles: loops cleanly
    for _ in range(90):   # droplets
        t = rng.uniform(0, length + ov - 0.03)
        note(spray, t, 0.005, rng.uniform(1800, 3600), rng.uniform(0.1, 0.3), attack=0.0005,
             release=0.008, glide=1.4)
    return loop_crossfade(spray, ov)


def purr(rng):
    """A soft contented rumble, pulsing with the breath."""
    length, ov = 2.4, 0.1
    n = samples(length + ov)
    base = lowpass(lowpass(white(rng, length + ov), 260), 260)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        breath = 0.6 + 0.4 * math.sin(TAU * t / 1.2) ** 2     # two breaths per loop
        flutter = 0.5 + 0.5 * math.sin(TAU * 26.0 * t)        # the purr's beat
        out[i] = base[i] * breath * (0.35 + 0.65 * flutter)
    note(out, 0.0, length + ov, 55.0, 0.08, ((1, 1.0), (2, 0.5)), attack=0.2, release=0.1)
    return loop_crossfade(out, ov)


def flies(rng):
    """Several flies circling: buzzy tones whose pitch and loudness drift."""
    length, ov = 4.0, 0.2
    n = samples(length + ov)
    out = [0.0] * n
    for k in range(3):
        base = rng.uniform(170, 240)
        rate1 = rng.choice((0.5, 0.75, 1.0, 1.25))      # whole cycles over the loop
        rate2 = rng.choice((2.0, 2.5, 3.0))
        off = rng.uniform(0, TAU)
        ph = 0.0
        for i in range(n):
            t = i / RATE
            f = base * (1.0 + 0.08 * math.sin(TAU * rate1 * t + off)
                        + 0.02 * math.sin(TAU * 11.0 * t))
            ph += f / RATE
            saw = 2.0 * (ph - math.floor(ph)) - 1.0
            loud = 0.45 + 0.55 * (0.5 + 0.5 * math.sin(TAU * rate2 * t / 2.0 + off * 2))
            out[i] += saw * loud
    out = bandpass(out, 900, 0.7)
    return loop_crossfade(out, ov)


# ---- Platform levels -----------------------------------------------------------

def hoof(rng, tone):
    out = silence(0.2)
    add(out, burst(rng, 0.03, tone * 6, 1.0, 0.0005, 0.008), 0.0, 0.6)
    inharmonic(out, 0.0, tone, ((1, 1.0, 1.0), (1.6, 0.5, 0.6), (2.3, 0.3, 0.4)), 0.06, 0.9)
    add(out, lowpass(shape(white(rng, 0.08), 0.001, 0.02), 800), 0.0, 0.5)
    return out


def hoof1(rng):
    return hoof(rng, 330)


def hoof2(rng):
    return hoof(rng, 270)


def jump(rng):
    out = silence(0.3)
    sweep(out, 0.0, 0.18, 320, 880, 0.5, SOFT_SQUARE, attack=0.003, release=0.05)
    return out


def dash(rng):
    out = whoosh(rng, 0.35, 400, 3500, 1.0)
    sweep(out, 0.0, 0.25, 200, 90, 0.3, ((1, 1.0), (2, 0.4)), attack=0.005, release=0.06)
    return out


def coin(rng):
    out = silence(0.45)
    note(out, 0.0, 0.06, hz(midi('B5')), 0.5, SOFT_SQUARE, attack=0.001, release=0.03)
    note(out, 0.06, 0.08, hz(midi('E6')), 0.5, SOFT_SQUARE, attack=0.001, release=0.18)
    note(out, 0.06, 0.05, hz(midi('E7')), 0.1, GLASS, attack=0.001, release=0.15)
    return out


def wood_break(rng):
    out = silence(0.8)
    add(out, burst(rng, 0.06, 1800, 0.9, 0.0003, 0.02), 0.0, 1.0)   # the crack
    thud(out, 0.0, 180, 70, 0.1, 0.8)
    for k in range(7):   # splinters and pieces falling
        t = 0.05 + k * 0.06 + rng.uniform(0, 0.04)
        inharmonic(out, t, rng.uniform(500, 1100), ((1, 1.0, 1.0), (2.7, 0.4, 0.5)), 0.05,
                   0.4 * (1 - k / 9))
        add(out, burst(rng, 0.03, rng.uniform(1200, 2800), 1.2, 0.0005, 0.01), t, 0.35)
    return out


def arpeggio(out, start, names, step, amp, partials=BELL, hold=0.05, release=0.35):
    for k, n in enumerate(names):
        note(out, start + k * step, hold, hz(midi(n)), amp, partials, attack=0.002,
             release=release)


def crown(rng):
    out = silence(1.3)
    arpeggio(out, 0.0, ('C6', 'E6', 'G6', 'C7'), 0.07, 0.35)
    for _ in range(8):
        note(out, rng.uniform(0.2, 0.7), 0.01, rng.uniform(3000, 5000), 0.08, GLASS,
             attack=0.001, release=0.1)
    return out


def power_up(rng):
    out = silence(0.9)
    names = ('C5', 'E5', 'G5', 'C6', 'E6', 'G6', 'C7')
    for k, n in enumerate(names):
        note(out, k * 0.07, 0.06, hz(midi(n)), 0.3, SOFT_SQUARE, attack=0.002, release=0.06,
             vibrato=0.3, vib_rate=12)
    note(out, len(names) * 0.07, 0.15, hz(midi('C7')), 0.2, GLASS, attack=0.002, release=0.3)
    return out


def check_point(rng):
    out = silence(1.2)
    note(out, 0.0, 0.1, hz(midi('G5')), 0.5, BELL, attack=0.002, release=0.4)
    note(out, 0.18, 0.1, hz(midi('C6')), 0.5, BELL, attack=0.002, release=0.6)
    return out


def secret(rng):
    out = silence(1.6)
    names = ('A5', 'C6', 'E6', 'G#6', 'A6', 'C#7', 'E7')
    for k, n in enumerate(names):
        note(out, k * 0.09, 0.08, hz(midi(n)), 0.25, GLASS, attack=0.003, release=0.45)
    for _ in range(14):
        note(out, rng.uniform(0.0, 1.0), 0.01, rng.uniform(3500, 6000), 0.05, GLASS,
             attack=0.002, release=0.15)
    return out


def win(rng):
    out = silence(2.2)
    melody = (('C5', 0.0, 0.12), ('E5', 0.14, 0.12), ('G5', 0.28, 0.12), ('C6', 0.42, 0.3),
              ('G5', 0.78, 0.12), ('C6', 0.92, 0.7))
    for n, t, d in melody:
        note(out, t, d, hz(midi(n)), 0.35, BRASS, attack=0.015, decay=0.4, sustain=0.7,
             release=0.12, vibrato=0.15, vib_rate=6)
    for n in ('C4', 'E4', 'G4'):
        note(out, 0.92, 0.7, hz(midi(n)), 0.18, BRASS, attack=0.03, release=0.3)
    for _ in range(16):
        note(out, rng.uniform(0.9, 1.7), 0.01, rng.uniform(3000, 6000), 0.05, GLASS,
             attack=0.001, release=0.12)
    return out


def enemy_death(rng):
    out = silence(0.5)
    sweep(out, 0.0, 0.18, 900, 250, 0.45, SOFT_SQUARE, attack=0.002, release=0.04)
    add(out, lowpass(shape(white(rng, 0.3), 0.005, 0.07), 1500), 0.12, 0.7)   # poof
    return out


def lose_life(rng):
    out = silence(0.8)
    for k, n in enumerate(('E5', 'C5', 'A4')):
        note(out, k * 0.13, 0.1, hz(midi(n)), 0.4, SOFT_SQUARE, attack=0.004, release=0.06)
    sweep(out, 0.39, 0.2, hz(midi('A4')), hz(midi('E4')), 0.3, SOFT_SQUARE, release=0.1)
    return out


def horse_death(rng):
    out = silence(2.0)
    for k, (n, d) in enumerate((('G4', 0.25), ('F#4', 0.25), ('F4', 0.25))):
        note(out, k * 0.32, d, hz(midi(n)), 0.35, BRASS, attack=0.02, release=0.08,
             vibrato=0.1)
    note(out, 0.96, 0.7, hz(midi('E4')), 0.35, BRASS, attack=0.02, release=0.25,
         glide=0.94, vibrato=0.5, vib_rate=5)
    return out


def goals(rng):
    out = silence(0.3)
    sweep(out, 0.0, 0.06, 600, 1200, 0.4, attack=0.002, release=0.03)
    note(out, 0.05, 0.03, 1200, 0.3, GLASS, attack=0.001, release=0.1)
    return out


def yes_star(rng):
    out = silence(1.1)
    arpeggio(out, 0.0, ('G5', 'D6', 'G6'), 0.06, 0.35, BELL, 0.05, 0.5)
    for _ in range(10):
        note(out, rng.uniform(0.1, 0.6), 0.01, rng.uniform(3500, 6000), 0.07, GLASS,
             attack=0.001, release=0.12)
    return out


def no_star(rng):
    out = silence(0.45)
    sweep(out, 0.0, 0.15, 200, 150, 0.6, WOOD, attack=0.002, release=0.08)
    add(out, lowpass(shape(white(rng, 0.05), 0.001, 0.015), 800), 0.0, 0.4)
    return out


def star_fill(rng):
    """A rising tick-and-shimmer that runs while a star's gauge fills."""
    length = 1.3
    out = silence(length)
    note(out, 0.0, 1.15, 400, 0.15, ((1, 1.0), (2, 0.3), (3, 0.15)), attack=0.05,
         release=0.1, glide=3.0)
    for k in range(16):
        t = k * 0.072
        note(out, t, 0.01, 900 * 2.0 ** (k / 10.0), 0.2, GLASS, attack=0.001, release=0.05)
    return out


# ---- Minigames -----------------------------------------------------------------

def sword(rng, k):
    lo = 800 + 300 * k
    out = whoosh(rng, 0.22 + 0.02 * k, lo, lo * 4, 1.6)
    if k % 2 == 0:   # some blades ring
        inharmonic(out, 0.1, 2400 + 200 * k, ((1, 1.0, 1.0), (2.6, 0.4, 0.5)), 0.15, 0.15)
    return out


def fruit(rng, k):
    out = silence(0.5)
    squish = lowpass(white(rng, 0.2), 1200 + 200 * k)
    add(out, shape(squish, 0.002, 0.05), 0.0, 1.0)
    for _ in range(4 + k):   # juice
        note(out, rng.uniform(0.0, 0.2), 0.01, rng.uniform(300, 900), 0.3, attack=0.001,
             release=0.02, glide=rng.uniform(1.5, 2.5))
    add(out, burst(rng, 0.04, 2500 + 300 * k, 1.0, 0.0005, 0.01), 0.0, 0.5)
    return out


def balloon_good(rng):
    out = silence(0.3)
    add(out, burst(rng, 0.05, 1800, 0.6, 0.0002, 0.012), 0.0, 1.0)
    sweep(out, 0.0, 0.05, 700, 300, 0.3, attack=0.0005, release=0.02)
    return out


def balloon_bad(rng):
    out = silence(1.2)
    boom = lowpass(white(rng, 1.0), 900, 120)
    add(out, shape(boom, 0.002, 0.25), 0.0, 1.0)
    thud(out, 0.0, 120, 40, 0.3, 0.9)
    add(out, burst(rng, 0.05, 2000, 0.6, 0.0003, 0.015), 0.0, 0.6)
    return out


def flappy(rng):
    out = whoosh(rng, 0.16, 700, 2200, 1.2)
    sweep(out, 0.02, 0.08, 500, 800, 0.25, SOFT_SQUARE, attack=0.003, release=0.03)
    return out


def bell(rng):
    out = silence(1.5)
    inharmonic(out, 0.0, 1568, ((1, 1.0, 1.0), (2.0, 0.5, 0.8), (2.76, 0.45, 0.6),
                                (5.4, 0.25, 0.35), (0.5, 0.2, 1.2)), 0.8, 0.8)
    return out


def frog_jump(rng, k):
    out = silence(0.4)
    f0 = 180 + 40 * k
    note(out, 0.0, 0.16, f0, 0.45, ((1, 1.0), (2, 0.4), (3, 0.2)), attack=0.003, release=0.05,
         glide=2.6 + 0.2 * k, vibrato=0.8, vib_rate=18 + 3 * k)
    add(out, whoosh(rng, 0.15, 800, 2000), 0.0, 0.25)
    return out


def frog_land(rng, k):
    out = silence(0.4)
    add(out, lowpass(shape(white(rng, 0.1), 0.001, 0.03), 900 + 300 * k), 0.0, 0.8)
    thud(out, 0.0, 200 + 40 * k, 90, 0.06, 0.6)
    note(out, 0.03, 0.01, 900 + 200 * k, 0.2, attack=0.001, release=0.03, glide=1.8)   # drip
    return out


def frog_dead(rng):
    out = silence(1.3)
    splash = bandpass(white(rng, 0.9), 2200, 0.7, 700)
    add(out, shape(splash, 0.003, 0.25), 0.0, 0.9)
    thud(out, 0.0, 150, 60, 0.12, 0.6)
    for _ in range(14):   # bubbles rising as it sinks
        note(out, rng.uniform(0.2, 1.0), 0.02, rng.uniform(300, 800), 0.25, attack=0.001,
             release=0.02, glide=2.0)
    return out


def mole_out(rng):
    out = silence(0.35)
    sweep(out, 0.0, 0.15, 300, 900, 0.45, ((1, 1.0), (2, 0.3)), attack=0.004, release=0.05)
    add(out, lowpass(shape(white(rng, 0.12), 0.003, 0.04), 700), 0.0, 0.5)   # earth
    return out


def mole_hit(rng):
    out = silence(0.3)
    inharmonic(out, 0.0, 520, ((1, 1.0, 1.0), (2.3, 0.4, 0.5), (4.1, 0.2, 0.3)), 0.07, 0.9)
    add(out, burst(rng, 0.02, 2200, 1.0, 0.0003, 0.005), 0.0, 0.6)
    return out


def mole_dizzy(rng):
    out = silence(1.0)
    for k in range(6):   # tweeting stars circling the head
        f = 1500 - 90 * k
        note(out, k * 0.13, 0.09, f, 0.22, GLASS, attack=0.005, release=0.05, vibrato=1.0,
             vib_rate=22)
    return out


def mole_in(rng):
    out = silence(0.35)
    sweep(out, 0.0, 0.18, 800, 250, 0.4, ((1, 1.0), (2, 0.3)), attack=0.004, release=0.05)
    return out


# ---- Drums ------------------------------------------------------------------

def drum_kick(rng):
    out = silence(0.6)
    note(out, 0.0, 0.0, 150, 1.0, attack=0.001, release=0.22, glide=1.0)
    sweep(out, 0.0, 0.12, 160, 50, 0.9, attack=0.001, release=0.15)
    add(out, lowpass(shape(white(rng, 0.02), 0.0005, 0.005), 3000), 0.0, 0.4)
    return out


def drum_snare(rng):
    out = silence(0.5)
    add(out, bandpass(shape(white(rng, 0.3), 0.0005, 0.09), 3500, 0.6), 0.0, 1.0)
    inharmonic(out, 0.0, 190, ((1, 1.0, 1.0), (1.6, 0.5, 0.7)), 0.08, 0.7)
    return out


def drum_tom(rng, f):
    out = silence(0.7)
    sweep(out, 0.0, 0.2, f * 1.3, f, 0.9, ((1, 1.0), (1.5, 0.2)), attack=0.001, release=0.18)
    add(out, lowpass(shape(white(rng, 0.04), 0.0005, 0.01), 2500), 0.0, 0.3)
    return out


def drum_cymbal(rng):
    out = silence(1.4)
    x = highpass(white(rng, 1.3), 5000)
    add(out, shape(x, 0.001, 0.45), 0.0, 0.8)
    inharmonic(out, 0.0, 3200, ((1, 1.0, 1.0), (1.48, 0.6, 0.8), (2.13, 0.4, 0.6)), 0.4, 0.15)
    return out


def drum_bongo(rng):
    out = silence(0.45)
    sweep(out, 0.0, 0.05, 420, 330, 0.9, ((1, 1.0), (2.3, 0.25)), attack=0.0008, release=0.1)
    add(out, bandpass(shape(white(rng, 0.03), 0.0003, 0.008), 2000, 1.0), 0.0, 0.5)
    return out


def whinny(rng):
    """A happy whinny: a quick rise, a long trembling fall with a breathy
    edge, and a soft snort at the end."""
    length = 1.6
    out = silence(length)
    voice = silence(length)
    nasal = ((1, 1.0), (2, 0.75), (3, 0.5), (4, 0.32), (5, 0.2), (6, 0.1))
    sweep(voice, 0.0, 0.14, 620, 1040, 0.55, nasal, attack=0.02, release=0.03)
    note(voice, 0.12, 0.62, 1040, 0.6, nasal, attack=0.02, release=0.08, glide=0.62, vibrato=0.9, vib_rate=11)
    note(voice, 0.7, 0.42, 560, 0.5, nasal, attack=0.03, release=0.12, glide=0.6, vibrato=1.6, vib_rate=8)
    # The trembling "huhuhu" of the fall: the voice beats faster, then slower.
    for i in range(len(voice)):
        t = i / RATE
        if t > 0.3:
            rate = 13.0 - 5.0 * min(1.0, (t - 0.3) / 0.9)
            voice[i] *= 0.62 + 0.38 * math.sin(TAU * rate * t)
    add(out, lowpass(voice, 3800), 0.0, 1.0)
    breath = bandpass(white(rng, 1.1), 1800, 0.9, 900)
    envelope(breath, [(0, 0), (0.08, 0.22), (0.8, 0.15), (1.1, 0)])
    add(out, breath, 0.05, 1.0)
    snort = lowpass(white(rng, 0.18), 700, 300)
    envelope(snort, [(0, 0), (0.02, 0.6), (0.18, 0)])
    add(out, snort, 1.3, 1.0)
    return out


def named_effects():
    """name -> (recipe, kind); kind chooses the loudness and loop handling."""
    e = {
        'ButtonSound': (button, 'effect'),
        'CashRegisterSound': (cash_register, 'effect'),
        'FoodScrollSound1': (scroll_open, 'effect'),
        'FoodScrollSound2': (scroll_page, 'effect'),
        'PlateSound': (plate, 'effect'),
        'FlySound1': (food_fly, 'effect'),
        'SwallowSound': (swallow, 'quiet'),        # played at three times the effect volume
        'CurtainInSound': (curtain_in, 'effect'),
        'FartSound1': (fart, 'effect'),
        'CurtainOutSound': (curtain_out, 'effect'),
        'ShovelSound1': (shovel, 'effect'),
        'WheelBarowSound': (wheelbarrow, 'effect'),
        'LampOffSound': (lamp_off, 'effect'),
        'LampOnSound': (lamp_on, 'effect'),
        'SparkleSound': (sparkle, 'effect'),
        'ShoeOffSound': (shoe_off, 'effect'),
        'NewShoeSound': (new_shoe, 'effect'),
        'NailInSound': (nail_in, 'effect'),
        'NailOutSound': (nail_out, 'effect'),
        'HoofSound1': (hoof1, 'effect'),
        'HoofSound2': (hoof2, 'effect'),
        'JumpSound': (jump, 'effect'),
        'DashSound': (dash, 'effect'),
        'CoinSound': (coin, 'effect'),
        'WoodBreakSound': (wood_break, 'effect'),
        'CrownSound': (crown, 'effect'),
        'PowerUpSound': (power_up, 'effect'),
        'CheckPointSound': (check_point, 'effect'),
        'SecretLevelSound': (secret, 'effect'),
        'WinSound': (win, 'effect'),
        'EnemyDeathSound': (enemy_death, 'effect'),
        'LoseLifeSound': (lose_life, 'effect'),
        'HorseDeathSound': (horse_death, 'effect'),
        'WhinnySound': (whinny, 'effect'),             # the hub horse, tapped
        'GoalsSound': (goals, 'effect'),
        'YesStarSound': (yes_star, 'effect'),
        'NoStarSound': (no_star, 'effect'),
        'ChewSound1': (chew1, 'quiet'),            # eating sounds play at 3x too
        'ChewSound2': (chew2, 'quiet'),
        'ChewSound3': (chew3, 'quiet'),
        'ChewSound4': (chew4, 'quiet'),
        'BiteSound1': (bite1, 'quiet'),
        'BiteSound2': (bite2, 'quiet'),
        'BubbleSound': (bubbles, 'loop'),
        'ShowerSound': (shower, 'loop'),
        'PurrSound': (purr, 'loop'),
        'FliesSound': (flies, 'loop'),
        'ScrapeSound1': (scrape1, 'effect'),
        'ScrapeSound2': (scrape2, 'effect'),
        'BrushSound': (brush, 'effect'),
        'StarFillSound': (star_fill, 'effect'),
        'BaloonGoodSound': (balloon_good, 'effect'),
        'BaloonBadSound': (balloon_bad, 'effect'),
        'FlappyJump': (flappy, 'effect'),
        'Bell': (bell, 'full'),
        'FrogDeadSound': (frog_dead, 'effect'),
        'MoleOutSound': (mole_out, 'effect'),
        'MoleHitSound': (mole_hit, 'effect'),
        'MoleDizzySound': (mole_dizzy, 'effect'),
        'MoleInSound': (mole_in, 'effect'),
        'Sound1': (drum_kick, 'full'),
        'Sound2': (drum_snare, 'full'),
        'Sound3': (lambda r: drum_tom(r, 220), 'full'),
        'Sound4': (lambda r: drum_tom(r, 130), 'full'),
        'Sound5': (drum_cymbal, 'full'),
        'Sound6': (drum_bongo, 'full'),
    }
    for k in range(1, 6):
        e['SwordSound%d' % k] = ((lambda r, k=k: sword(r, k)), 'effect')
        e['FrogJump%d' % k] = ((lambda r, k=k: frog_jump(r, k)), 'effect')
    for k in range(1, 7):
        e['FruitSound%d' % k] = ((lambda r, k=k: fruit(r, k)), 'effect')
    for k in range(1, 3):
        e['FrogLand%d' % k] = ((lambda r, k=k: frog_land(r, k)), 'effect')
    return e

