"""Pieces of music as parts of notes, written out as a MIDI file that plays the loop
three times over, so that the middle pass can be cut out with everything that
rings over the loop point already sounding."""

import math
import random

import smf
import theory

REPEATS = 3

# Loop lengths are whole multiples of 1.28 s: that is 49 MP3 frames of 1152
# samples at 44.1 kHz (so the encoder frames the loop point alike at both ends
# of the file) and a whole number of milliseconds (so the synthesizer places
# every pass's notes on the same samples).
LOOP_UNIT_US = 1_280_000


class Part:
    def __init__(self, name, channel, program, volume=100, pan=64):
        self.name = name
        self.channel = channel
        self.program = program
        self.volume = volume
        self.pan = pan
        self.notes = []  # (beat, length, pitch, velocity)
        self.pedal = []  # (beat down, beat up) of the sustain pedal
        self.expression = None  # beat within the loop -> 0..127

    def add(self, beat, length, pitch, velocity):
        self.notes.append((beat, length, pitch, velocity))


class Piece:
    def __init__(self, name, bpm, beats_per_bar, bars, seed):
        self.name = name
        self.bpm = bpm
        self.beats_per_bar = beats_per_bar
        self.bars = bars
        self.rng = random.Random(seed)
        self.parts = []
        # Effects for SoX after rendering, e.g. ["reverb", "60", ...].
        self.effects = []

    @property
    def loop_beats(self):
        return self.bars * self.beats_per_bar

    @property
    def us_per_beat(self):
        """The tempo nearest the one asked for that gives a loop of whole units
        (the tempo meta event stores whole microseconds per beat)."""
        beats = self.loop_beats
        units = round(beats * 60_000_000 / self.bpm / LOOP_UNIT_US)
        for d in sorted(range(-beats, beats + 1), key=abs):
            m = units + d
            if m > 0 and (LOOP_UNIT_US * m) % beats == 0:
                return LOOP_UNIT_US * m // beats
        raise ValueError("no tempo near %g bpm fits %d beats" % (self.bpm, beats))

    @property
    def seconds_per_beat(self):
        return self.us_per_beat / 1_000_000

    @property
    def loop_seconds(self):
        return self.loop_beats * self.seconds_per_beat

    def part(self, *args, **kwargs):
        p = Part(*args, **kwargs)
        self.parts.append(p)
        return p

    def humanize(self, part, timing=0.012, velocity=5):
        """Small seeded irregularities, the same in every pass of the loop."""
        jittered = []
        for beat, length, pitch, vel in part.notes:
            shift = self.rng.uniform(-timing, timing) if beat > 0 else self.rng.uniform(0, timing)
            jittered.append((beat + shift, length, pitch, vel + self.rng.uniform(-velocity, velocity)))
        part.notes = jittered

    def write_midi(self, path):
        tpb = smf.TICKS_PER_BEAT
        conductor = smf.Track(self.name)
        conductor.tempo(0, self.us_per_beat)
        conductor.time_signature(0, self.beats_per_bar, 2)
        tracks = [conductor]
        for part in self.parts:
            track = smf.Track(part.name)
            ch = part.channel
            track.program(0, ch, part.program)
            track.control(0, ch, 7, part.volume)
            track.control(0, ch, 10, part.pan)
            track.control(0, ch, 91, 0)  # reverb comes later, from SoX
            track.control(0, ch, 93, 0)
            notes = []
            for rep in range(REPEATS):
                offset = rep * self.loop_beats
                for beat, length, pitch, vel in part.notes:
                    tick = max(0, round((beat + offset) * tpb))
                    notes.append((tick, max(1, round(length * tpb)), ch, pitch, vel))
                for down, up in part.pedal:
                    # Pedal up a hair before the next down, so they never share a tick.
                    track.control(max(0, round((down + offset) * tpb)), ch, 64, 127)
                    track.control(max(0, round((up + offset) * tpb) - 2), ch, 64, 0)
            for n in smf.fix_overlaps(notes):
                track.note(*n)
            if part.expression is not None:
                last = None
                step = tpb // 8
                for tick in range(0, REPEATS * self.loop_beats * tpb, step):
                    value = int(round(part.expression((tick / tpb) % self.loop_beats)))
                    if value != last:
                        track.control(tick, ch, 11, value)
                        last = value
            else:
                track.control(0, ch, 11, 127)
            tracks.append(track)
        smf.write(path, tracks)


def swell(period_beats, low, high, phase=0.0):
    """A smooth rise and fall of the expression controller, repeating every period."""

    def f(beat):
        x = 0.5 - 0.5 * math.cos(2 * math.pi * (beat / period_beats + phase))
        return low + (high - low) * x

    return f


def progression(pattern, beats_per_bar):
    """'F | Dm7 | Csus4 C' -> [(beat, length, Chord)]; chords in a bar share it evenly."""
    out = []
    for bar, cell in enumerate(pattern.split("|")):
        symbols = cell.split()
        length = beats_per_bar / len(symbols)
        for i, symbol in enumerate(symbols):
            out.append((bar * beats_per_bar + i * length, length, theory.Chord(symbol)))
    return out


def pad(part, prog, count, lo, hi, velocity, overlap=0.15, covered_by=None):
    """Sustained chords with smooth voice leading; a voice that keeps its note is tied."""
    previous = None
    held = {}  # pitch -> index of its note in part.notes
    for beat, length, chord in prog:
        covered = covered_by(beat) if covered_by else ()
        voices = theory.voicing(chord, count, lo, hi, previous, covered)
        still = {}
        for p in voices:
            if p in held:
                i = held[p]
                b, l, pitch, v = part.notes[i]
                part.notes[i] = (b, beat + length + overlap - b, pitch, v)
                still[p] = i
            else:
                part.add(beat, length + overlap, p, velocity)
                still[p] = len(part.notes) - 1
        held = still
        previous = voices
    return part


def bass_line(part, prog, lo, hi, velocity, length_factor=1.0):
    for beat, length, chord in prog:
        part.add(beat, length * length_factor, theory.bass_pitch(chord, lo, hi), velocity)
    return part


def arpeggio(part, prog, count, lo, hi, pattern, step, velocity, accent=8, ring=None):
    """Broken chords: pattern indexes the voicing from the bottom; each note rings
    for ring beats (default: one step) or until the chord changes."""
    previous = None
    for beat, length, chord in prog:
        voices = theory.voicing(chord, count, lo, hi, previous)
        previous = voices
        n = int(round(length / step))
        for i in range(n):
            idx = pattern[i % len(pattern)]
            if idx is None:
                continue
            pitch = voices[idx % count] + 12 * (idx // count)
            start = beat + i * step
            dur = min(ring if ring else step, beat + length - start + 0.25)
            vel = velocity + (accent if i == 0 else 0)
            part.add(start, dur, pitch, vel)
    return part


def sparkle(piece, part, prog, pitches, per_bar, velocity, echoes=()):
    """Sparse bell notes on chord tones (or given pitch classes) at random off-beats,
    each with quieter echoes [(delay beats, velocity factor)]."""
    rng = piece.rng
    bpb = piece.beats_per_bar
    last = None
    for beat, length, chord in prog:
        bars = max(1, int(round(length / bpb)))
        for b in range(bars):
            for _ in range(per_bar if rng.random() < 0.85 else per_bar + 1):
                start = beat + b * bpb + rng.choice([0.5, 1, 1.5, 2, 2.5, 3]) * bpb / 4
                choices = [p for p in pitches if p % 12 in chord.tones] or list(pitches)
                if last is not None:
                    choices.sort(key=lambda p: abs(p - last))
                    choices = choices[: max(2, len(choices) // 2)]
                p = rng.choice(choices)
                last = p
                vel = velocity * rng.uniform(0.75, 1.0)
                part.add(start, 2.0, p, vel)
                for delay, factor in echoes:
                    part.add(start + delay, 1.5, p, vel * factor)
    return part


def chord_at(prog, beat):
    for start, length, chord in prog:
        if start <= beat < start + length:
            return chord
    return prog[-1][2]


def _clashes(a, b):
    return abs(a - b) in (1, 13)


def resolve_clashes(prog, parts, least=0.5):
    """Moves notes that would rub a semitone (or a minor ninth) against a more
    important part for longer than `least` beats to the nearest chord tone that
    does not; parts are listed from the most important down."""
    placed = []  # (start, end, pitch) of the parts already settled

    def rubs(start, end, pitch):
        for s, e, p in placed:
            if min(end, e) - max(start, s) > least and _clashes(pitch, p):
                return True
        return False

    for part in parts:
        settled = []
        for beat, length, pitch, vel in part.notes:
            end = beat + length
            if rubs(beat, end, pitch):
                chord = chord_at(prog, beat + 0.01)
                options = [q for q in range(pitch - 7, pitch + 8) if q % 12 in chord.tones and q != pitch]
                options.sort(key=lambda q: abs(q - pitch))
                options = [q for q in options if not rubs(beat, end, q)]
                if not options:
                    continue
                pitch = options[0]
            settled.append((beat, length, pitch, vel))
        part.notes = settled
        placed.extend((b, b + l, p) for b, l, p, _ in settled)
