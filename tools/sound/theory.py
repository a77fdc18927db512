"""Pitches, chords, voicings and small figures for composing the music tracks."""

import itertools

_LETTERS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

_QUALITIES = {
    "": (0, 4, 7),
    "m": (0, 3, 7),
    "5": (0, 7),
    "6": (0, 4, 7, 9),
    "m6": (0, 3, 7, 9),
    "7": (0, 4, 7, 10),
    "maj7": (0, 4, 7, 11),
    "m7": (0, 3, 7, 10),
    "sus2": (0, 2, 7),
    "sus4": (0, 5, 7),
    "7sus4": (0, 5, 7, 10),
    "add9": (0, 4, 7, 2),
    "madd9": (0, 3, 7, 2),
    "maj9": (0, 4, 7, 11, 2),
    "m9": (0, 3, 7, 10, 2),
    "6/9": (0, 4, 9, 2),
    "maj7#11": (0, 4, 7, 11, 6),
    "dim": (0, 3, 6),
}


def pitch_class(name):
    pc = _LETTERS[name[0]]
    for accidental in name[1:]:
        pc += {"#": 1, "b": -1}[accidental]
    return pc % 12


def note(name):
    """'Eb4' -> 63 (middle C is C4 = 60)."""
    i = 1
    while i < len(name) and name[i] in "#b":
        i += 1
    octave = int(name[i:])
    return 12 * (octave + 1) + _LETTERS[name[0]] + sum({"#": 1, "b": -1}[a] for a in name[1:i])


class Chord:
    """A chord symbol such as 'Ebmaj7/G': root, chord tones and bass."""

    def __init__(self, symbol):
        self.symbol = symbol
        body, _, bass = symbol.partition("/")
        if body.endswith("6") and bass == "9":  # '6/9' is a quality, not a slash chord
            body, bass = body + "/9", ""
        i = 1
        while i < len(body) and body[i] in "#b":
            i += 1
        self.root = pitch_class(body[:i])
        quality = body[i:]
        if quality not in _QUALITIES:
            raise ValueError("unknown chord quality in %r" % symbol)
        self.intervals = _QUALITIES[quality]
        self.tones = [(self.root + iv) % 12 for iv in self.intervals]
        self.bass = pitch_class(bass) if bass else self.root

    def contains(self, pitch):
        return pitch % 12 in self.tones


def nearest(pc, target):
    """The pitch of class pc nearest to target."""
    base = target - ((target - pc) % 12)
    return base if target - base <= 6 else base + 12


def bass_pitch(chord, lo, hi):
    """The chord's bass note placed as low as it fits in [lo, hi]."""
    p = lo + ((chord.bass - lo) % 12)
    return p if p <= hi else p - 12


def voicing(chord, count, lo, hi, previous=None, covered=()):
    """Picks count chord notes in [lo, hi] that move little from the previous voicing.

    Every chord tone is wanted (the fifth may go when there are more tones than
    voices) unless another part already sounds it (covered pitch classes);
    seconds between voices are avoided and neighbouring voices stay within
    about an octave.
    """
    candidates = [p for p in range(lo, hi + 1) if p % 12 in chord.tones]
    if previous is None:
        centre = (lo + hi) / 2
        previous = [centre - (count - 1) * 2.5 + 5 * i for i in range(count)]
    best, best_cost = None, None
    for combo in itertools.combinations(candidates, count):
        pcs = {p % 12 for p in combo}
        missing = [t for t in chord.tones if t not in pcs and t not in covered]
        cost = sum(abs(a - b) for a, b in zip(combo, sorted(previous)))
        for t in missing:
            cost += 4 if t == (chord.root + 7) % 12 else 12
        for a, b in zip(combo, combo[1:]):
            gap = b - a
            if gap == 1:
                cost += 30  # a semitone cluster sounds sour in a sustained chord
            elif gap == 2:
                cost += 8 if a < 60 else 2
            if gap > 9:
                cost += gap - 9
        for a, b in itertools.combinations(combo, 2):
            if b - a == 13:
                cost += 10
        if best_cost is None or cost < best_cost:
            best, best_cost = list(combo), cost
    if best is None:
        raise ValueError("no %d-note voicing of %s in [%d, %d]" % (count, chord.symbol, lo, hi))
    return best


def scale(root_name, mode="major"):
    steps = {
        "major": (0, 2, 4, 5, 7, 9, 11),
        "minor": (0, 2, 3, 5, 7, 8, 10),
        "dorian": (0, 2, 3, 5, 7, 9, 10),
        "lydian": (0, 2, 4, 6, 7, 9, 11),
        "pentatonic": (0, 2, 4, 7, 9),
        "minor-pentatonic": (0, 3, 5, 7, 10),
    }[mode]
    root = pitch_class(root_name)
    return sorted((root + s) % 12 for s in steps)


def melody(text, start=0.0, beats_per_bar=None):
    """Parses 'Bb4/1.5 G4/0.5 | Eb5/2 r/2' into (beat, length, pitch) notes.

    '|' marks a bar line; with beats_per_bar given, each bar must add up to it,
    which catches slips in the written tunes.
    """
    notes = []
    beat = start
    bar_start = start
    for token in text.split():
        if token == "|":
            if beats_per_bar is not None and abs(beat - bar_start - beats_per_bar) > 1e-9:
                raise ValueError("bar at beat %g holds %g beats" % (bar_start, beat - bar_start))
            bar_start = beat
            continue
        name, _, length = token.partition("/")
        length = float(length)
        if name != "r":
            notes.append((beat, length, note(name)))
        beat += length
    if beats_per_bar is not None and beat > bar_start and abs(beat - bar_start - beats_per_bar) > 1e-9:
        raise ValueError("last bar at beat %g holds %g beats" % (bar_start, beat - bar_start))
    return notes
