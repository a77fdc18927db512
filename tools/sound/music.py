"""Pieces of music as parts of notes, written out as a MIDI file that plays the loop
three times over, so that the middle pass can be cut out with everything that
rings over the loop point already sounding.

A piece is written as a few bars of music; the loop plays them two or three
times as a form that develops (an opening where the tune waits, a fuller
middle with the tune doubled, a thinner close), so that a ten-minute examen
hears the loop at most three times. Each pass is shaped anew: phrase-long
swells of velocity, a breathing push and pull of the beat, fresh small
irregularities."""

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

# The whole loop lasts this long (seconds): 3 to 4 minutes, and at least 200 s so
# that ten minutes hear it at most three times.
FORM_SECONDS = (203.0, 232.0)
# Beats of the first and last pass of the take that are written: enough to ring
# over the loop point and to cover the crossfade after it.
EDGE_BEATS = 24
FILTER_OPEN_CENTS = 4800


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
        # Added to every velocity: the sound font's soft layers of some
        # instruments are dull; playing a little firmer brings their top back
        # (the track's loudness is set afterwards all the same).
        self.velocity_lift = 0
        # Peak level (dBFS) of the exciter's air above 10 kHz, or None for none.
        self.air_db = None

    @property
    def pass_beats(self):
        return self.bars * self.beats_per_bar

    def _us_per_beat(self, passes):
        """The tempo nearest the one asked for at which the given passes make a
        loop of whole units within FORM_SECONDS (the tempo meta event stores
        whole microseconds per beat)."""
        beats = passes * self.pass_beats
        lo, hi = FORM_SECONDS
        seconds = min(hi, max(lo, beats * 60.0 / self.bpm))
        units = round(seconds * 1_000_000 / LOOP_UNIT_US)
        lo_u, hi_u = (s * 1_000_000 / LOOP_UNIT_US for s in FORM_SECONDS)
        for within in (True, False):  # the nearest fitting length within the bounds, else any
            for d in sorted(range(-beats, beats + 1), key=abs):
                m = units + d
                if m > 0 and (LOOP_UNIT_US * m) % beats == 0 and (not within or lo_u - 2 <= m <= hi_u + 2):
                    return LOOP_UNIT_US * m // beats
        raise ValueError("no tempo near %g bpm fits %d beats" % (self.bpm, beats))

    @property
    def passes(self):
        """Two or three passes, whichever plays closer to the written tempo."""
        return min((2, 3), key=lambda n: abs(math.log(60_000_000 / self._us_per_beat(n) / self.bpm)))

    @property
    def loop_beats(self):
        return self.passes * self.pass_beats

    @property
    def us_per_beat(self):
        return self._us_per_beat(self.passes)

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

    def _written(self, beat):
        """Only the end of the first repeat and the start of the last are needed."""
        loop = self.loop_beats
        return loop - EDGE_BEATS <= beat < 2 * loop + EDGE_BEATS

    def lead(self):
        """The part that carries the tune: the highest of the parts with notes enough."""
        melodic = [p for p in self.parts if len(p.notes) >= 8] or self.parts
        return max(melodic, key=lambda p: sum(n[2] for n in p.notes) / max(1, len(p.notes)))

    def varied(self, part, k):
        """The notes of part in pass k of the form (velocities as floats)."""
        n = self.passes
        bpb = self.beats_per_bar
        rng = random.Random("%s/%s/%d" % (self.name, part.name, k))
        lead = part is self.lead()
        pitches = sorted(q for _, _, q, _ in part.notes) or [60]
        upper = pitches[len(pitches) // 2]
        dense = len(part.notes) / max(1, self.pass_beats) > 1.2
        # The arc of the whole loop: a soft opening, a fuller middle, a quieter close.
        level = {2: (-5, 4), 3: (-6, 5, -3)}[n][k]
        phrase = 4 * bpb
        out = []
        for beat, length, pitch, vel in part.notes:
            frac = (beat % phrase) / phrase
            if k == 0 and lead and beat < phrase and pitch >= upper and (len(self.parts) > 1 or part.pedal):
                continue  # the tune waits through the first phrase
            if k == n - 1 and n == 3 and dense and beat % bpb > 0.05 and rng.random() < 0.3:
                continue  # the close thins out
            # Phrases lean forward into their middle and relax into their end.
            shift = -0.035 * math.sin(2 * math.pi * frac) + rng.uniform(-0.008, 0.008)
            if beat + shift < 0:
                shift = 0
            v = vel + self.velocity_lift + level + 5 * math.sin(math.pi * frac) + rng.uniform(-2, 2)
            out.append((beat + shift, length, pitch, max(1, min(127, v))))
            if k == 1 and lead and pitch >= upper:
                # The middle pass fills out the tune with a soft octave, above it
                # where the instrument's range allows, else below.
                octave = pitch + 12 if pitch + 12 <= 86 else pitch - 12
                out.append((beat + shift + 0.01, length, octave, max(1, min(127, v * 0.5))))
        return out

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
            # The sound font's filter closes on soft notes and leaves them dull: open
            # it by FILTER_OPEN_CENTS (SoundFont NRPN 120/8, initial filter cutoff,
            # data = 8192 + cents / 2; fine byte first).
            data = 8192 + FILTER_OPEN_CENTS // 2
            track.control(0, ch, 99, 120)
            track.control(0, ch, 98, 8)
            track.control(0, ch, 38, data & 0x7F)
            track.control(0, ch, 6, data >> 7)
            notes = []
            form = [self.varied(part, k) for k in range(self.passes)]
            for rep in range(REPEATS):
                for k, pass_notes in enumerate(form):
                    offset = rep * self.loop_beats + k * self.pass_beats
                    for beat, length, pitch, vel in pass_notes:
                        at = beat + offset
                        if not self._written(at):
                            continue
                        tick = max(0, round(at * tpb))
                        notes.append((tick, max(1, round(length * tpb)), ch, pitch, int(round(vel))))
                    for down, up in part.pedal:
                        if not self._written(down + offset):
                            continue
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
