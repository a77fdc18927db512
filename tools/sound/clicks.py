"""The two click sounds, made as small struck objects (a few decaying partials)."""

import array
import math
import random

RATE = 44100


def struck(partials, length, peak_db, noise=0.0, seed=0):
    """partials: (frequency, amplitude, decay seconds). A short noise tick at the
    start gives the strike; a soft attack keeps it from snapping."""
    rng = random.Random(seed)
    n = int(length * RATE)
    out = []
    attack = int(0.0008 * RATE)
    release = int(0.01 * RATE)
    for i in range(n):
        t = i / RATE
        x = sum(a * math.exp(-t / d) * math.sin(2 * math.pi * f * t) for f, a, d in partials)
        if noise and t < 0.003:
            x += noise * rng.uniform(-1, 1) * math.exp(-t / 0.0007)
        x *= min(1.0, i / attack) * min(1.0, (n - 1 - i) / release)
        out.append(x)
    peak = max(abs(x) for x in out)
    gain = 10 ** (peak_db / 20) / peak
    return array.array("f", (x * gain for x in out))


def page_turn():
    """button-30: a soft, low wooden tock."""
    return struck([(740, 1.0, 0.016), (1960, 0.35, 0.007), (3300, 0.12, 0.003)], 0.12, -9, noise=0.25, seed=30)


def tap():
    """button-46: a light glassy tink, higher and longer than the page turn."""
    return struck([(1568, 1.0, 0.05), (2350, 0.18, 0.03), (4330, 0.22, 0.012)], 0.24, -12, noise=0.1, seed=46)


CLICKS = {"button-30": page_turn, "button-46": tap}
