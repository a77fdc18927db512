"""Nature sounds made from seeded noise: campfire, rain with thunder, a trickling
brook, waves on a beach, and the wind under the chimes.

Each maker returns interleaved stereo float samples for warm-up + loop + crossfade
seconds; every slow change (gusts, swells, the waves themselves) repeats with the
loop's period, so that the take's continuation past the loop matches its head.
"""

import array
import math
import operator
import random

import numpy as np

import dsp

RATE = dsp.RATE
CONTROL = 64  # samples between control points of the envelopes


class Take:
    """Timing of a take: warm-up W, loop L and crossfade X, in seconds."""

    def __init__(self, loop, warmup=2.0, crossfade=3.0):
        self.loop = dsp.frame_aligned(loop)
        self.warmup = warmup
        self.crossfade = crossfade
        self.frames = dsp.seconds_to_samples(warmup + loop + crossfade)

    def time(self, frame):
        """Seconds within the loop of a frame of the take, wrapped."""
        return ((frame / RATE) - self.warmup) % self.loop


def noise(seed, frames, channels, effects):
    """White noise from a seeded generator, shaped by SoX effects."""
    raw = random.Random(seed).randbytes(4 * frames * channels)
    out = dsp.sox("-t", "raw", "-r", RATE, "-e", "signed", "-b", "32", "-c", channels, "-",
                  "-t", "raw", *dsp.FLOAT, "-", *effects, stdin=raw)
    a = array.array("f")
    a.frombytes(out.stdout)
    return a[: frames * channels]


def rms_db(a):
    s = sum(map(operator.mul, a, a))
    return 10 * math.log10(s / len(a)) if s > 0 else float("-inf")


def scaled(a, gain):
    return array.array("f", map(gain.__mul__, a))


def at_level(a, db):
    """Scales a layer so that its RMS is db dBFS."""
    return scaled(a, 10 ** ((db - rms_db(a)) / 20))


def soft_limit(a, ceiling_db):
    """Rounds off peaks above about ceiling_db dBFS; quieter sound passes unchanged."""
    h = 0.5 * 10 ** (ceiling_db / 20)

    def bend(x):
        if -h <= x <= h:
            return x
        return math.copysign(h + h * math.tanh((abs(x) - h) / h), x)

    return array.array("f", map(bend, a))


def periodic(rng, period, spacing, shape=None):
    """A smooth random curve between 0 and 1 that repeats every period seconds."""
    count = max(2, int(round(period / spacing)))
    knots = [rng.random() for _ in range(count)]
    if shape:
        knots = [shape(k) for k in knots]
    step = period / count

    def f(t):
        x = (t % period) / step
        i = int(x)
        u = x - i
        u = u * u * (3 - 2 * u)
        return knots[i % count] * (1 - u) + knots[(i + 1) % count] * u

    return f


def envelope(take, f):
    """f(t in the loop) sampled for every frame of the take (linear between control points)."""
    points = [f(take.time(i)) for i in range(0, take.frames + CONTROL, CONTROL)]
    out = array.array("f")
    ramp = [k / CONTROL for k in range(CONTROL)]
    for a, b in zip(points, points[1:]):
        d = b - a
        out.extend([a + d * r for r in ramp])
    return out[: take.frames]


def stereo(left, right=None):
    right = left if right is None else right
    out = array.array("f", bytes(8 * len(left)))
    out[0::2] = left
    out[1::2] = right
    return out


def times(a, b):
    return array.array("f", map(operator.mul, a, b))


def mix(*layers):
    out = layers[0]
    for layer in layers[1:]:
        out = array.array("f", map(operator.add, out, layer))
    return out


def silence(take):
    return array.array("f", bytes(8 * take.frames))


def events(rng, take, rate_of):
    """Random event times (seconds in the take) with a rate rate_of(t) per second
    following the loop's curves (thinning of a Poisson process)."""
    top = max(rate_of(take.time(i)) for i in range(0, take.frames, RATE // 10)) * 1.2 + 1e-9
    t = 0.0
    end = take.frames / RATE
    out = []
    while True:
        t += rng.expovariate(top)
        if t >= end:
            return out
        if rng.random() * top < rate_of(((t - take.warmup) % take.loop)):
            out.append(t)


def add_burst(buf, rng, start, length, decay, amp, pan):
    """A short decaying noise burst at start seconds, panned 0 (left) .. 1 (right)."""
    i0 = int(start * RATE)
    n = int(length * RATE)
    gl, gr = amp * math.cos(pan * math.pi / 2), amp * math.sin(pan * math.pi / 2)
    k = math.exp(-1 / (decay * RATE))
    e = 1.0
    frames = len(buf) // 2
    for i in range(i0, min(frames, i0 + n)):
        x = rng.uniform(-1, 1) * e
        buf[2 * i] += gl * x
        buf[2 * i + 1] += gr * x
        e *= k


def add_tone(buf, start, f0, chirp, decay, amp, pan, attack=0.0005):
    """A decaying sine whose pitch glides by chirp (fraction per second): a drop,
    a bubble."""
    i0 = int(start * RATE)
    n = int(math.log(1000) * decay * RATE)
    gl, gr = amp * math.cos(pan * math.pi / 2), amp * math.sin(pan * math.pi / 2)
    k = math.exp(-1 / (decay * RATE))
    e = 1.0
    phase = 0.0
    frames = len(buf) // 2
    a_n = max(1, int(attack * RATE))
    for j in range(min(n, frames - i0)):
        t = j / RATE
        phase += 2 * math.pi * f0 * (1 + chirp * t) / RATE
        x = math.sin(phase) * e * (min(1.0, j / a_n))
        i = i0 + j
        buf[2 * i] += gl * x
        buf[2 * i + 1] += gr * x
        e *= k


def drop(buf, rng, start, f0, amp, pan, ring=0.012):
    """A water drop: the click of its landing, then the bubble it leaves ringing
    and rising in pitch. buf is a (frames, 2) array."""
    i0 = int(start * RATE)
    m = min(int(ring * 7 * RATE), len(buf) - i0)
    if m <= 0:
        return
    t = np.arange(m) / RATE
    bubble = np.sin(2 * np.pi * f0 * (t + 0.5 * rng.uniform(8, 25) * t * t)) * np.exp(-t / ring)
    click = np.random.default_rng(rng.randrange(1 << 30)).uniform(-1, 1, m) * np.exp(-t / 0.0006)
    x = amp * (0.8 * bubble * np.minimum(1.0, t / 0.0008) + 0.5 * click)
    buf[i0:i0 + m, 0] += x * math.cos(pan * math.pi / 2)
    buf[i0:i0 + m, 1] += x * math.sin(pan * math.pi / 2)


def campfire(take, seed=101):
    rng = random.Random(seed)
    n = take.frames
    # The soft roar of the flames, breathing slowly and flickering.
    slow = periodic(rng, take.loop, 1.8)
    flicker = periodic(rng, take.loop, 0.12)
    roar = noise(seed + 1, n, 2, ["lowpass", "-1", "220", "lowpass", "-1", "500", "highpass", "45"])
    roar = at_level(roar, -24)
    roar = times(roar, stereo(envelope(take, lambda t: 0.4 + 0.6 * slow(t) * (0.7 + 0.3 * flicker(t)))))
    flick2 = periodic(rng, take.loop, 0.05)
    hiss = at_level(noise(seed + 2, n, 2, ["highpass", "2500", "lowpass", "7000"]), -50)
    hiss = times(hiss, stereo(envelope(take, lambda t: 0.2 + 0.8 * flick2(t) ** 2)))
    # Crackles: many tiny ticks in bursts, now and then a louder snap of wood.
    burst = periodic(rng, take.loop, 0.7)
    crackle = silence(take)
    for t in events(rng, take, lambda t: 3 + 26 * burst(t) ** 3):
        amp = min(1.0, 0.04 * rng.paretovariate(1.6))
        add_burst(crackle, rng, t, rng.uniform(0.0004, 0.003), rng.uniform(0.0003, 0.0012), amp, rng.random())
    snaps = silence(take)
    for t in events(rng, take, lambda t: 0.25 + 0.5 * burst(t)):
        add_burst(snaps, rng, t, 0.04, rng.uniform(0.004, 0.012), rng.uniform(0.2, 0.6), rng.uniform(0.2, 0.8))
    crackle = dsp.filter_raw(crackle, 2, ["highpass", "900", "equalizer", "3200", "1q", "+4"])
    snaps = dsp.filter_raw(snaps, 2, ["bandpass", "1800", "0.9q"])
    crackle = soft_limit(at_level(crackle, -28), -14)
    snaps = soft_limit(at_level(snaps, -36), -16)
    return mix(roar, hiss, crackle, snaps), ["reverb", "25", "60", "25", "100", "0", "-10", "lowpass", "11000"]


def thunder_envelope(rng, length):
    """A distant roll: a few swells of falling size and a long fading tail."""
    bumps = []
    t = rng.uniform(0.4, 0.9)
    size = 1.0
    while t < length * 0.55:
        bumps.append((t, size, rng.uniform(0.35, 0.9)))
        t += rng.uniform(0.5, 1.6)
        size *= rng.uniform(0.55, 0.9)

    def f(u):
        if u < 0 or u > length:
            return 0.0
        v = sum(a * math.exp(-((u - c) ** 2) / (2 * w * w)) for c, a, w in bumps)
        tail = 0.35 * math.exp(-max(0.0, u - bumps[0][0]) / (length * 0.3)) * min(1.0, u / 0.8)
        return (v + tail) * min(1.0, (length - u) / 1.5)

    return f


def rain_with_thunder(take, seed=202):
    rng = random.Random(seed)
    n = take.frames
    # The shower thickens and eases over the minutes, with smaller swells on top.
    heavy = periodic(rng, take.loop, 45.0)
    gusty = periodic(rng, take.loop, 5.0)

    def swell(t):
        return 0.7 * heavy(t) + 0.3 * gusty(t)

    bed = noise(seed + 1, n, 2, ["highpass", "500", "lowpass", "12000", "equalizer", "4000", "1.5q", "+3"])
    bed = times(at_level(bed, -27), stereo(envelope(take, lambda t: 0.8 + 0.2 * swell(t))))
    low = at_level(noise(seed + 2, n, 2, ["lowpass", "-1", "400", "highpass", "70"]), -34)
    # Countless small drops, and now and then a nearer one on a leaf or a puddle.
    patter = silence(take)
    for t in events(rng, take, lambda t: 90 + 40 * swell(t)):
        add_burst(patter, rng, t, 0.003, rng.uniform(0.0003, 0.001), rng.lognormvariate(-2.5, 0.6), rng.random())
    patter = soft_limit(at_level(dsp.filter_raw(patter, 2, ["highpass", "1800", "lowpass", "9000"]), -33), -20)
    plinks = silence(take)
    for t in events(rng, take, lambda t: 2.5 + 2 * swell(t)):
        add_tone(plinks, t, rng.uniform(1400, 3800), rng.uniform(-0.8, -0.2), rng.uniform(0.004, 0.012),
                 rng.uniform(0.3, 1.0), rng.random())
    plinks = soft_limit(at_level(plinks, -35), -20)
    # Near drops, each its own: from the eaves onto a stone, into a puddle, onto a
    # leaf close by; dry and to the sides, while the patter stays far and wide.
    near = np.zeros((n, 2))
    for t in events(rng, take, lambda t: 0.6 + 1.4 * swell(t)):
        drop(near, rng, t, rng.choice((700, 1100, 1600, 2300, 3100)) * rng.uniform(0.9, 1.1),
             rng.uniform(0.3, 1.0), rng.choice((0.12, 0.3, 0.7, 0.88)) + rng.uniform(-0.06, 0.06))
    gutter = 0.2 + 0.6 * rng.random()
    t = take.warmup + rng.uniform(0.2, 1.0)
    while t < n / RATE - 0.1:  # a slow drip from a gutter, never quite even
        drop(near, rng, t, 1900 * rng.uniform(0.95, 1.05), rng.uniform(0.5, 0.9), gutter, ring=0.03)
        t += rng.uniform(0.9, 2.6)
    near = array.array("f", (near / (np.sqrt(np.mean(near ** 2)) + 1e-12) * 10 ** (-36 / 20)).astype(np.float32).ravel())
    # Two far thunders, kept away from the loop point.
    rumble = noise(seed + 3, n, 2, ["lowpass", "-1", "80", "lowpass", "-1", "160", "highpass", "22"])
    rumble = at_level(rumble, -20)
    crack = at_level(noise(seed + 4, n, 2, ["lowpass", "900", "highpass", "150"]), -31)
    rolls = []
    for start, length in ((take.loop * 0.27, 11.0), (take.loop * 0.68, 9.0)):
        env = thunder_envelope(rng, length)
        sharp = thunder_envelope(rng, length * 0.5)
        rolls.append((start, env, sharp))

    def rolling(t):
        return sum(env(t - s) for s, env, _ in rolls)

    def cracking(t):
        return sum(sharp(t - s - 0.2) ** 2 for s, _, sharp in rolls)

    roll_l = envelope(take, rolling)
    roll_r = envelope(take, lambda t: rolling(t - 0.06))
    thunder = mix(times(rumble, stereo(roll_l, roll_r)), times(crack, stereo(envelope(take, cracking))))
    thunder = soft_limit(dsp.filter_raw(thunder, 2, ["reverb", "80", "70", "100", "100", "20", "0"]), -8)
    return mix(bed, low, patter, plinks, near, thunder), ["reverb", "30", "50", "60", "100", "0", "-10"]


def trickling_water(take, seed=303):
    rng = random.Random(seed)
    n = take.frames
    # A few places in the brook, each bubbling in its own range and direction.
    sources = [(rng.uniform(0.15, 0.85), rng.uniform(450, 1400), rng.uniform(0.5, 1.0)) for _ in range(5)]
    busy = periodic(rng, take.loop, 0.9)
    bubbles = silence(take)
    for t in events(rng, take, lambda t: 22 + 38 * busy(t)):
        pan, centre, weight = rng.choice(sources)
        f0 = centre * math.exp(rng.gauss(0, 0.3))
        d = rng.uniform(0.006, 0.02) * (800 / f0) ** 0.5
        add_tone(bubbles, t, f0, rng.uniform(3, 18), d, weight * rng.uniform(0.2, 1.0) * (800 / f0) ** 0.3,
                 min(1.0, max(0.0, pan + rng.gauss(0, 0.08))), attack=0.001)
    bubbles = at_level(dsp.filter_raw(bubbles, 2, ["highpass", "250", "lowpass", "6000"]), -28)
    flow = periodic(rng, take.loop, 0.04)
    rush = noise(seed + 1, n, 2, ["highpass", "300", "lowpass", "2600", "equalizer", "900", "1q", "+3"])
    rush = times(at_level(rush, -38), stereo(envelope(take, lambda t: 0.55 + 0.45 * flow(t))))
    fizz = at_level(noise(seed + 2, n, 2, ["highpass", "3500", "lowpass", "9000"]), -48)
    # Fine spray where the water breaks over stones, coming and going with the
    # bubbling: a brook's sound reaches the top of hearing, not just 9 kHz.
    spray = at_level(noise(seed + 3, n, 2, ["highpass", "9000", "lowpass", "16500"]), -60)
    spray = times(spray, stereo(envelope(take, lambda t: 0.4 + 0.6 * busy(t))))
    return mix(bubbles, rush, fizz, spray), ["reverb", "20", "50", "30", "100", "0", "-10"]


def beach_waves(take, seed=404):
    rng = random.Random(seed)
    n = take.frames
    # Waves of uneven length that fill the loop exactly.
    lengths = [rng.uniform(6.5, 12.0) for _ in range(int(take.loop / 9.2))]
    scale = take.loop / sum(lengths)
    waves = []
    s = 0.0
    for d in lengths:
        d *= scale
        # Waves come in sets: a few bigger ones, then a calmer spell.
        sets = 0.55 + 0.45 * math.sin(2 * math.pi * (s / take.loop) * 3) ** 2
        waves.append((s, d, rng.uniform(0.45, 0.6), rng.uniform(0.5, 1.0) * sets, rng.uniform(-0.3, 0.3)))
        s += d

    def each(t, shape, side):
        total = 0.0
        for start, d, crash_at, size, skew in waves:
            crash = crash_at * d + side * skew
            for shift in (0.0, take.loop, -take.loop):
                u = t - start + shift
                if -1 < u < 2.2 * d:
                    total += size * shape(u, crash, d)
        return total

    def low(u, c, d):
        if u < 0:
            return 0.0
        if u < c:
            x = u / c
            return 0.25 + 0.75 * x * x
        return 0.25 + 0.75 * math.exp(-(u - c) / 2.2)

    def rise(u, start, length):
        x = min(1.0, max(0.0, (u - start) / length))
        return x * x * (3 - 2 * x)

    def crash(u, c, d):
        if u < c:
            return rise(u, c - 1.3, 1.3) ** 1.5
        return math.exp(-(u - c) / 1.2)

    def foam(u, c, d):
        if u < c + 0.5:
            return rise(u, c - 0.6, 1.1)
        return math.exp(-(u - c - 0.5) / 2.8)

    fizz = periodic(rng, take.loop, 0.035)
    lo = at_level(noise(seed + 1, n, 2, ["lowpass", "-1", "280", "lowpass", "-1", "600", "highpass", "30"]), -22)
    mid = at_level(noise(seed + 2, n, 2, ["lowpass", "2400", "highpass", "220"]), -24)
    hi = at_level(noise(seed + 3, n, 2, ["highpass", "2200", "lowpass", "10000"]), -30)
    layers = []
    for layer, shape, extra in ((lo, low, None), (mid, crash, None), (hi, foam, fizz)):
        sides = []
        for side in (-1, 1):
            if extra is None:
                sides.append(envelope(take, lambda t, sh=shape, sd=side: each(t, sh, sd)))
            else:
                sides.append(envelope(take, lambda t, sh=shape, sd=side: each(t, sh, sd) * (0.45 + 0.55 * extra(t + 0.3 * sd))))
        layers.append(times(layer, stereo(*sides)))
    surf = at_level(noise(seed + 4, n, 2, ["lowpass", "700", "highpass", "60"]), -36)
    return mix(*layers, surf), ["reverb", "35", "50", "70", "100", "0", "-10"]


def wind(take, gust, seed=505):
    """Air moving through trees and past the chimes, rising with the gusts."""
    n = take.frames
    whoosh = at_level(noise(seed + 1, n, 2, ["lowpass", "-1", "300", "lowpass", "-1", "600", "highpass", "40"]), -26)
    whoosh = times(whoosh, stereo(envelope(take, lambda t: 0.25 + 0.75 * gust(t)),
                                  envelope(take, lambda t: 0.25 + 0.75 * gust(t - 0.4))))
    air = at_level(noise(seed + 2, n, 2, ["bandpass", "1100", "2q", "lowpass", "4000"]), -34)
    air = times(air, stereo(envelope(take, lambda t: gust(t) ** 2)))
    return mix(whoosh, air), ["reverb", "30", "50", "60", "100", "0", "-10"]


def gust_curve(loop, seed=606):
    rng = random.Random(seed)
    base = periodic(rng, loop, 4.0)
    flutter = periodic(rng, loop, 0.8)
    return lambda t: min(1.0, max(0.0, 0.8 * base(t) ** 1.5 + 0.2 * flutter(t)))


# Tubes of a wind chime, as the pitch of their lowest mode.
CHIME_TUBES = [523.25, 587.33, 659.26, 783.99, 880.0, 1046.5, 1174.66, 1318.51]
# The modes of a tube free at both ends (Euler-Bernoulli beam): their pitch
# ratios, loudness at a strike near the end and ring time (seconds to -60 dB).
CHIME_MODES = [(1.0, 1.0, 9.0), (2.756, 0.7, 6.0), (5.404, 0.4, 3.5), (8.933, 0.18, 1.8), (13.34, 0.08, 0.9)]


def chime(rng, f0, amp, seconds):
    """One strike of a tube: its modes ring for seconds, each a close pair that
    beats slowly (no tube is perfectly round), after a short knock of the clapper."""
    m = int(seconds * RATE)
    t = np.arange(m) / RATE
    x = np.zeros(m)
    for ratio, a, t60 in CHIME_MODES:
        f = f0 * ratio
        if f > 17000:
            continue
        beat = rng.uniform(0.2, 1.2)
        decay = np.exp(-t * 6.91 / t60)
        x += a * decay * (np.sin(2 * np.pi * (f - beat / 2) * t + rng.uniform(0, 6.3))
                          + 0.6 * np.sin(2 * np.pi * (f + beat / 2) * t + rng.uniform(0, 6.3))) / 1.6
    knock = np.random.default_rng(rng.randrange(1 << 30)).uniform(-1, 1, m) * np.exp(-t / 0.0015)
    x += 0.25 * knock
    return amp * x * np.minimum(1.0, t / 0.0005)


def wind_chimes(take, seed=127):
    """Tubes struck by the wind: strikes come thicker and louder as the gust rises
    and often set their neighbours ringing; every strike rings for seconds. The
    strikes repeat with the loop, so those ringing over the loop point sound in
    the head as well."""
    rng = random.Random(seed)
    gust = gust_curve(take.loop)
    n = take.frames
    bell = np.zeros((n, 2))
    pans = [0.15 + 0.7 * k / (len(CHIME_TUBES) - 1) for k in range(len(CHIME_TUBES))]
    rng.shuffle(pans)  # the tubes hang in a ring, so neighbours in pitch sound apart
    t = 0.5
    last = 3
    while True:
        g = gust(t)
        t += rng.expovariate(0.2 + 2.2 * g * g)
        if t >= take.loop:
            break
        cluster = 1 + (rng.random() < 0.25 + 0.4 * g) + (rng.random() < 0.3 * g)
        s = t
        for _ in range(cluster):
            last = min(len(CHIME_TUBES) - 1, max(0, last + rng.choice([-2, -1, 1, 2, 3])))
            sound = chime(rng, CHIME_TUBES[last] * rng.uniform(0.998, 1.002), (0.25 + 0.75 * gust(s)) *
                          rng.uniform(0.5, 1.0), 10.0)
            pan = pans[last]
            for wrap in (-take.loop, 0.0, take.loop):
                i0 = int(round((take.warmup + s + wrap) * RATE))
                a, b = max(0, i0), min(n, i0 + len(sound))
                if a < b:
                    bell[a:b, 0] += sound[a - i0:b - i0] * math.cos(pan * math.pi / 2)
                    bell[a:b, 1] += sound[a - i0:b - i0] * math.sin(pan * math.pi / 2)
            s += rng.uniform(0.08, 0.35)
        t = s
    bell *= 10 ** (-24 / 20) / (np.sqrt(np.mean(bell ** 2)) + 1e-12)
    bell = array.array("f", bell.astype(np.float32).ravel())
    air, _ = wind(take, gust)
    return mix(bell, air), ["reverb", "45", "40", "80", "100", "10", "-6", "highpass", "120"]


# Loop lengths in seconds (made whole MP3 frames by Take): 3 to 4 minutes.
NATURE = {
    "Campfire": (campfire, 208.0),
    "RainWithThunder": (rain_with_thunder, 214.0),
    "TricklingWater": (trickling_water, 206.0),
    "BeachWaves": (beach_waves, 212.0),
    "WindChimes": (wind_chimes, 210.0),
}
