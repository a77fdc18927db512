"""The compositions of the music tracks: each function returns one Piece.

General MIDI programs are numbered from 0 as in the MIDI data itself.
"""

import math

import theory
from music import Piece, arpeggio, bass_line, pad, progression, resolve_clashes, sparkle, swell
from theory import melody, note

# General MIDI programs used below.
PIANO, EPIANO, CELESTA, VIBES, TUBULAR_BELLS = 0, 4, 8, 11, 14
CHURCH_ORGAN, NYLON_GUITAR, FRETLESS_BASS, ACOUSTIC_BASS = 19, 24, 35, 32
CELLO, PIZZICATO, HARP, STRINGS, SLOW_STRINGS, SYNTH_STRINGS = 42, 45, 46, 48, 49, 51
CHOIR_AAHS, VOICE_OOHS, OBOE, CLARINET, FLUTE, PAN_FLUTE = 52, 53, 68, 71, 73, 75
NEW_AGE_PAD, WARM_PAD, CHOIR_PAD, BOWED_PAD, HALO_PAD, SWEEP_PAD = 88, 89, 91, 92, 94, 95
CRYSTAL, ATMOSPHERE_FX, KALIMBA = 98, 99, 108


def reverb(reverberance, room, wet_db, predelay=20, damping=50):
    return ["reverb", str(reverberance), str(damping), str(room), "100", str(predelay), str(wet_db)]


def add_melody(part, text, velocity, bpb, start=0.0, legato=1.0, shape=None):
    """Adds a written tune; shape(beat) can lift or soften the velocity along the phrase."""
    for beat, length, pitch in melody(text, start, bpb):
        v = velocity + (shape(beat) if shape else 0)
        part.add(beat, length * legato, pitch, v)


def choir():
    p = Piece("Choir", 54, 4, 20, seed=7)
    prog = progression(
        "F | Dm7 | Bbmaj7 | C | F/A | Bb | Gm7 | Csus4 C | Dm | Am | Bb | F | Gm | Dm | Bb | C |"
        " Bb | F/A | Gm7 | Csus4 C",
        4,
    )
    tune = (
        "A4/2 C5/2 | D5/2 C5/2 | D5/3 C5/1 | C5/2 G4/2 | A4/2 C5/2 | F5/2 D5/2 | D5/2 Bb4/2 |"
        " F5/2 E5/2 | F5/2 E5/1 D5/1 | C5/2 E5/2 | D5/2 F5/2 | C5/4 | D5/2 Bb4/2 | A4/2 D5/2 |"
        " D5/2 F5/2 | E5/2 C5/2 | D5/2 F5/2 | F5/2 C5/2 | D5/2 Bb4/2 | C5/4"
    )
    soprano = p.part("soprano", 0, CHOIR_AAHS, volume=100, pan=58)
    add_melody(soprano, tune, 66, 4, legato=1.05)
    tune_notes = melody(tune, 0, 4)

    def sung(beat):
        return [n[2] % 12 for n in tune_notes if n[0] <= beat < n[0] + n[1]]

    inner = p.part("alto and tenor", 1, VOICE_OOHS, volume=100, pan=70)
    pad(inner, prog, 2, 53, 67, 58, overlap=0.2, covered_by=sung)
    bass = p.part("bass", 2, CHOIR_AAHS, volume=92, pan=64)
    bass_line(bass, prog, 41, 53, 58, length_factor=1.04)
    for part in (soprano, inner, bass):
        part.expression = swell(8, 92, 120)
        p.humanize(part, timing=0.02, velocity=3)
    p.effects = reverb(85, 100, -1, predelay=30) + ["highpass", "60"]
    return p


def solemn():
    p = Piece("Solemn", 44, 4, 16, seed=11)
    prog = progression(
        "Dm | Bb | Gm | Asus4 A | Dm/F | Gm | Bb | C | F | C/E | Dm | Bb | Gm | Dm/A | Bb | Asus4 A",
        4,
    )
    tune = (
        "A4/4 | Bb4/2 D5/2 | D5/2 C5/1 Bb4/1 | A4/4 | F4/2 A4/2 | Bb4/2 D5/2 | F5/2 D5/2 |"
        " E5/2 C5/2 | C5/2 A4/1 C5/1 | C5/2 G4/2 | A4/2 F4/1 A4/1 | D5/4 | D5/2 Bb4/2 |"
        " A4/2 F4/2 | Bb4/2 D5/2 | E5/2 C#5/2"
    )
    strings = p.part("strings", 0, SLOW_STRINGS, volume=100, pan=54)
    add_melody(strings, tune, 70, 4, legato=1.08)
    strings.expression = swell(8, 88, 118, phase=0.25)
    organ = p.part("organ", 1, CHURCH_ORGAN, volume=62, pan=72)
    pad(organ, prog, 3, 50, 65, 48, overlap=0.05)
    organ.expression = swell(16, 96, 112)
    cello = p.part("cello", 2, CELLO, volume=96, pan=60)
    bass_line(cello, prog, 36, 50, 58, length_factor=1.05)
    for part in (strings, organ, cello):
        p.humanize(part, timing=0.015, velocity=3)
    p.effects = reverb(80, 100, -2, predelay=25, damping=65) + ["highpass", "35"]
    return p


# Guitar chord shapes as played in first position, low string first.
GUITAR_SHAPES = {
    "G": "G2 B2 D3 G3 B3 G4",
    "Em7": "E2 B2 E3 G3 D4 G4",
    "Cadd9": "C3 E3 G3 D4 G4",
    "D": "D3 A3 D4 F#4",
    "Dsus4": "D3 A3 D4 G4",
    "G/B": "B2 D3 G3 D4 G4",
    "C": "C3 E3 G3 C4 E4",
    "Am7": "A2 E3 G3 C4 E4",
    "Em": "E2 B2 E3 G3 B3 E4",
    "Bm": "B2 F#3 B3 D4 F#4",
    "Am": "A2 E3 A3 C4 E4",
}


def acoustic_guitar():
    p = Piece("AcousticGuitar", 68, 4, 20, seed=23)
    prog = progression(
        "G | Em7 | Cadd9 | D | G/B | C | Am7 | Dsus4 D | Em | Bm | C | G | Am | Em | Cadd9 | D |"
        " G | Em7 | Cadd9 | Dsus4 D",
        4,
    )
    picking = p.part("fingerpicking", 0, NYLON_GUITAR, volume=104, pan=58)
    # Thumb on the bass strings, fingers on the top three: p i m a m i, alternating bass.
    pattern = [0, -3, -2, -1, 1, -2, -3, -2]
    for beat, length, chord in prog:
        shape = [note(n) for n in GUITAR_SHAPES[chord.symbol].split()]
        steps = int(round(length / 0.5))
        for i in range(steps):
            idx = pattern[i % len(pattern)]
            pitch = shape[idx]
            start = beat + 0.5 * i
            is_bass = idx >= 0
            ring = (2.0 if is_bass else 1.5) if i < steps - 1 else 0.75
            vel = (56 if is_bass else 44) + (8 if i == 0 else 0) + (4 if i == 4 else 0)
            picking.add(start, ring, pitch, vel)
    p.humanize(picking, timing=0.015, velocity=6)
    lead = p.part("melody", 1, NYLON_GUITAR, volume=110, pan=68)
    tune = (
        "G4/1 B4/1 E5/2 | D5/1.5 B4/0.5 F#4/2 | E4/1 G4/1 C5/1 E5/1 | D5/3 B4/1 | C5/1.5 A4/0.5 E4/2 |"
        " G4/1 B4/1 E5/1 D5/1 | C5/2 D5/2 | A4/3 F#4/1"
    )
    add_melody(lead, tune, 66, 4, start=32, legato=1.0)
    p.humanize(lead, timing=0.01, velocity=4)
    resolve_clashes(prog, [lead, picking])
    p.effects = reverb(45, 60, -6, predelay=10) + ["highpass", "70"]
    return p


def piano():
    p = Piece("Piano", 72, 4, 24, seed=31)
    p.air_db = -40
    prog = progression(
        "Eb | Cm | Ab | Bb | Eb/G | Ab | Fm7 | Bb7sus4 Bb | Eb | Cm | Ab | Bb | Gm | Cm | Ab | Bb |"
        " Ab | Bb | Gm | Cm | Ab | Eb/G | Fm7 | Bb7sus4 Bb",
        4,
    )
    tune = (
        "Bb4/1.5 G4/0.5 Eb5/2 | D5/1 C5/1 G4/2 | Ab4/1 C5/1 Eb5/1 D5/1 | F5/2 D5/1 Bb4/1 |"
        " Bb4/1.5 G4/0.5 Eb5/1.5 F5/0.5 | G5/1 F5/1 Eb5/1 C5/1 | C5/1.5 Eb5/0.5 Ab5/1 G5/0.5 F5/0.5 |"
        " F5/2 Eb5/1 D5/1 |"
        " Bb4/1.5 G4/0.5 Eb5/2 | D5/1 Eb5/1 G5/2 | Ab5/1.5 G5/0.5 F5/1 Eb5/1 | D5/1 C5/1 Bb4/2 |"
        " Bb4/1 D5/1 G5/2 | F5/1 Eb5/1 C5/2 | C5/1 Eb5/1 Ab5/1 G5/1 | F5/3 D5/1 |"
        " Eb5/2 C5/1 Eb5/1 | D5/2 Bb4/1 D5/1 | G5/2 F5/1 D5/1 | Eb5/2 D5/1 C5/1 | C5/1 Eb5/1 Ab5/2 |"
        " G5/2 Bb4/1 Eb5/1 | F5/1.5 Eb5/0.5 C5/1 Ab4/1 | C5/1 Bb4/1 Ab4/1 G4/0.5 Ab4/0.5"
    )
    right = p.part("right hand", 0, PIANO, volume=110, pan=64)
    add_melody(right, tune, 60, 4, shape=lambda b: 5 * math.sin(math.pi * (b % 16) / 16))
    # Left hand: root, fifth, tenth, fifth, octave, fifth, tenth, fifth.
    left = p.part("left hand", 0, PIANO)
    for beat, length, chord in prog:
        root = theory.bass_pitch(chord, 39, 50)
        fifth = theory.nearest((chord.root + 7) % 12, root + 7)
        third = next(t for t in chord.tones if t != chord.root and t != (chord.root + 7) % 12)
        tenth = theory.nearest(third, root + 15)
        figure = [root, fifth, tenth, fifth, root + 12, fifth, tenth, fifth]
        steps = int(round(length / 0.5))
        offset = 0 if length == 4 else (0 if beat % 4 == 0 else 4)
        for i in range(steps):
            pitch = figure[(i + offset) % 8]
            left.add(beat + 0.5 * i, 0.5, pitch, (42 if i == 0 else 34) + (3 if i % 2 == 0 else 0))
        right.pedal.append((beat + 0.05, beat + length))
    right.notes += left.notes
    p.parts.remove(left)
    p.humanize(right, timing=0.01, velocity=4)
    p.effects = reverb(55, 80, -5, predelay=15) + ["highpass", "50"]
    return p


def sparse_line(piece, prog, pitches, chance, velocity, positions):
    """A quiet top line: on some beats a chord tone close to the last one."""
    rng = piece.rng
    notes = []
    last = pitches[len(pitches) // 2]
    for beat, length, chord in prog:
        for pos in positions:
            if pos >= length or rng.random() > chance:
                continue
            tones = [q for q in pitches if q % 12 in chord.tones]
            tones.sort(key=lambda q: abs(q - last) + (0 if q != last else 3))
            pick = rng.choice(tones[:3])
            notes.append((beat + pos, length - pos + 0.5, pick, velocity * rng.uniform(0.85, 1.1)))
            last = pick
    return notes


def quiet_piano():
    p = Piece("QuietPiano", 52, 3, 24, seed=41)
    p.air_db = -42
    prog = progression(
        "Am | Fmaj7 | C | G | Am | Em | Fmaj7 | Esus4 | Am | Dm7 | G | Cmaj7 | Fmaj7 | Dm7 |"
        " Esus4 | E | Am | Fmaj7 | C | G/B | Am | Em | Fmaj7 | E",
        3,
    )
    hands = p.part("piano", 0, PIANO, volume=100)
    previous = None
    for beat, length, chord in prog:
        hands.add(beat, 3.2, theory.bass_pitch(chord, 40, 51), 36)
        voices = theory.voicing(chord, 3, 55, 69, previous)
        previous = voices
        hands.add(beat + 1.0, 2.1, voices[0], 26)
        hands.add(beat + 1.5, 1.6, voices[1], 24)
        hands.add(beat + 2.0, 1.1, voices[2], 25)
        hands.pedal.append((beat + 0.05, beat + length))
    top = p.part("top line", 0, PIANO, volume=100)
    pitches = [q for q in range(69, 84) if q % 12 in theory.scale("A", "minor")]
    for n in sparse_line(p, prog, pitches, 0.55, 34, (0.0, 2.0)):
        top.add(*n)
    resolve_clashes(prog, [top, hands])
    p.humanize(hands, timing=0.015, velocity=3)
    p.humanize(top, timing=0.015, velocity=3)
    p.effects = reverb(70, 90, -3, predelay=20, damping=60) + ["highpass", "50"]
    return p


def ambient():
    p = Piece("Ambient", 60, 4, 24, seed=53)
    prog = progression(
        "Emaj9 | Emaj9 | C#m7 | C#m7 | Amaj7 | Amaj7 | Badd9 | Badd9 | G#m7 | G#m7 | C#m7 | C#m7 |"
        " Amaj7 | Amaj7 | Bsus4 | Bsus4 | Emaj9 | Emaj9 | F#m9 | F#m9 | Amaj7 | Amaj7 | Bsus4 | B",
        4,
    )
    merged = merge_bars(prog)
    warm = p.part("warm pad", 0, WARM_PAD, volume=100, pan=52)
    pad(warm, merged, 4, 52, 71, 62, overlap=0.5)
    warm.expression = swell(8, 84, 118)
    halo = p.part("halo pad", 1, HALO_PAD, volume=80, pan=78)
    pad(halo, merged, 3, 64, 80, 48, overlap=0.5)
    halo.expression = swell(8, 80, 120, phase=0.5)
    low = p.part("low pad", 2, WARM_PAD, volume=90)
    bass_line(low, merged, 40, 51, 56, length_factor=1.06)
    bells = p.part("bells", 3, CRYSTAL, volume=70, pan=40)
    pent = [q for q in range(71, 90) if q % 12 in theory.scale("E", "pentatonic")]
    sparkle(p, bells, prog, pent, 1, 46, echoes=((0.75, 0.55), (1.5, 0.3)))
    resolve_clashes(prog, [bells, warm, halo, low])
    p.effects = reverb(90, 100, -1, predelay=40, damping=40) + ["highpass", "45"]
    return p


def merge_bars(prog):
    """Joins neighbouring equal chords into one long chord."""
    out = []
    for beat, length, chord in prog:
        if out and out[-1][2].symbol == chord.symbol:
            b, l, c = out[-1]
            out[-1] = (b, l + length, c)
        else:
            out.append((beat, length, chord))
    return out


def atmosphere():
    p = Piece("Atmosphere", 50, 4, 18, seed=61)
    prog = progression(
        "Bbmaj7 | Bbmaj7 | Bbmaj7 | C/Bb | C/Bb | C/Bb | Gm9 | Gm9 | Gm9 | Dm7 | Dm7 | Dm7 |"
        " Fadd9 | Fadd9 | Fadd9 | C/E | C/E | C/E",
        4,
    )
    merged = merge_bars(prog)
    # A drone on Bb, struck again every six bars on alternating channels so the
    # new note swells in under the old one.
    for i in range(3):
        drone = p.part("drone %d" % i, i, BOWED_PAD, volume=92, pan=64)
        start = i * 24
        drone.add(start, 30, note("Bb1"), 60)
        drone.add(start, 30, note("F2"), 50)
        drone.add(start + 0.5, 30, note("Bb2"), 46)
    sweep = p.part("sweep", 3, SWEEP_PAD, volume=84, pan=44)
    pad(sweep, merged, 3, 60, 77, 54, overlap=0.5)
    sweep.expression = swell(12, 70, 118)
    air = p.part("air", 4, ATMOSPHERE_FX, volume=78, pan=84)
    lyd = [q for q in range(70, 91) if q % 12 in theory.scale("Bb", "lydian")]
    sparkle(p, air, prog, lyd, 1, 44, echoes=((1.0, 0.5),))
    air.expression = swell(24, 90, 120, phase=0.3)
    resolve_clashes(prog, [air, sweep] + p.parts[:3])
    p.effects = reverb(95, 100, 0, predelay=60, damping=30) + ["highpass", "35"]
    return p


def calm():
    p = Piece("Calm", 63, 4, 24, seed=71)
    prog = progression(
        "A | F#m7 | Dmaj7 | E | A/C# | D | Bm7 | Esus4 E | F#m | C#m | D | A/C# | Bm7 | E | Dmaj7 |"
        " Esus4 E | A | Dmaj7 | F#m7 | E/G# | D | A/C# | Bm7 | Esus4 E",
        4,
    )
    harp = p.part("harp", 0, HARP, volume=104, pan=56)
    # Rising broken chords across two octaves, then a step back.
    arpeggio(harp, prog, 4, 50, 69, [0, 1, 2, 3, 4, 5, 6, 5], 0.5, 48, accent=8, ring=1.5)
    harp_bass = p.part("harp bass", 0, HARP)
    bass_line(harp_bass, prog, 38, 49, 54, length_factor=1.0)
    harp.notes += harp_bass.notes
    p.parts.remove(harp_bass)
    p.humanize(harp, timing=0.012, velocity=5)
    strings = p.part("strings", 1, SLOW_STRINGS, volume=78, pan=74)
    pad(strings, prog, 3, 57, 74, 50, overlap=0.3)
    strings.expression = swell(16, 80, 112)
    resolve_clashes(prog, [harp, strings])
    p.effects = reverb(70, 90, -3, predelay=20) + ["highpass", "45"]
    return p


def explore():
    p = Piece("Explore", 80, 4, 24, seed=83)
    prog = progression(
        "Em7 | Aadd9 | Em7 | Aadd9 | Cmaj7 | G | D | Bm7 | Em7 | Aadd9 | G | D | Cmaj7 | G/B |"
        " Am7 | Bsus4 | Cmaj7 | D | Em7 | G | Cmaj7 | D | Asus2 | Bsus4",
        4,
    )
    kalimba = p.part("kalimba", 0, KALIMBA, volume=96, pan=48)
    arpeggio(kalimba, prog, 4, 59, 76, [0, 2, 1, 3, 2, 4, 3, 1], 0.5, 50, accent=10, ring=1.0)
    p.humanize(kalimba, timing=0.008, velocity=6)
    tune = (
        "B4/1 E5/1 F#5/1 G5/1 | F#5/1.5 E5/0.5 C#5/2 | B4/1 E5/1 G5/1 B5/1 | A5/1.5 F#5/0.5 E5/2 |"
        " E5/2 G5/1 E5/1 | D5/2 B4/2 | A4/1 D5/1 F#5/1 E5/1 | D5/3 r/1 |"
        " G5/1.5 F#5/0.5 E5/1 B4/1 | C#5/1 E5/1 F#5/2 | G5/1 F#5/1 D5/2 | A5/2 F#5/2 |"
        " G5/1.5 E5/0.5 B4/2 | D5/1 B4/1 G4/2 | A4/1 C5/1 E5/1 G5/1 | F#5/2 E5/1 D#5/1 |"
        " E5/4 | F#5/2 A5/2 | G5/2 E5/2 | D5/2 B4/2 | G5/2 E5/2 | F#5/1 E5/1 D5/2 | E5/2 B4/2 |"
        " E5/2 F#5/2"
    )
    flute = p.part("pan flute", 1, PAN_FLUTE, volume=92, pan=72)
    add_melody(flute, tune, 62, 4, legato=0.96, shape=lambda b: 6 * math.sin(math.pi * (b % 16) / 16))
    p.humanize(flute, timing=0.01, velocity=4)
    warm = p.part("pad", 2, WARM_PAD, volume=70, pan=64)
    pad(warm, prog, 3, 52, 67, 50, overlap=0.3)
    bass = p.part("bass", 3, ACOUSTIC_BASS, volume=84, pan=60)
    for beat, length, chord in prog:
        root = theory.bass_pitch(chord, 28, 40)
        bass.add(beat, 1.8, root, 52)
        bass.add(beat + 2, 1.8, theory.nearest((chord.root + 7) % 12, root + 7), 44)
    resolve_clashes(prog, [flute, kalimba, warm, bass])
    p.effects = reverb(55, 80, -5, predelay=15) + ["highpass", "40"]
    return p


def flow():
    p = Piece("Flow", 72, 4, 24, seed=97)
    prog = progression(
        "Dbmaj7 | Bbm7 | Gbmaj7 | Absus4 | Dbmaj7/F | Gbmaj7 | Ebm7 | Absus4 Ab | Bbm7 | Fm7 |"
        " Gbmaj7 | Dbmaj7/F | Ebm7 | Ab | Dbmaj7 | Gbmaj7 | Bbm7 | Ab/C | Dbmaj7 | Gbmaj7 | Ebm7 |"
        " Fm7 | Gbmaj7 | Absus4 Ab",
        4,
    )
    keys = p.part("electric piano", 0, EPIANO, volume=100, pan=56)
    # Twelve notes a bar, rolling up and down the chord like a stream.
    arpeggio(keys, prog, 5, 56, 77, [0, 1, 2, 3, 4, 3, 2, 1, 2, 3, 4, 2], 1 / 3, 44, accent=8, ring=1.2)
    p.humanize(keys, timing=0.006, velocity=5)
    strings = p.part("strings", 1, SYNTH_STRINGS, volume=72, pan=76)
    pad(strings, prog, 3, 58, 74, 48, overlap=0.3)
    strings.expression = swell(8, 80, 115)
    bass = p.part("bass", 2, FRETLESS_BASS, volume=86, pan=62)
    bass_line(bass, prog, 32, 44, 56, length_factor=0.95)
    resolve_clashes(prog, [keys, strings, bass])
    p.effects = reverb(60, 85, -4, predelay=20) + ["highpass", "40"]
    return p


def healing():
    p = Piece("Healing", 56, 4, 20, seed=101)
    prog = progression(
        "Abmaj7 | Fm9 | Dbmaj7 | Ebsus4 | Abadd9/C | Dbmaj7 | Bbm7 | Eb7sus4 | Fm7 | Cm7 | Dbmaj7 |"
        " Abmaj7/C | Bbm7 | Eb | Abmaj7 | Dbmaj9 | Fm9 | Dbmaj7 | Bbm7 | Ebsus4",
        4,
    )
    warm = p.part("pad", 0, NEW_AGE_PAD, volume=92, pan=56)
    pad(warm, prog, 4, 51, 70, 56, overlap=0.4)
    warm.expression = swell(8, 86, 116)
    voices = p.part("voices", 1, CHOIR_PAD, volume=70, pan=74)
    pad(voices, merge_bars(prog), 2, 63, 77, 44, overlap=0.5)
    voices.expression = swell(16, 80, 114, phase=0.5)
    vibes = p.part("vibraphone", 2, VIBES, volume=84, pan=44)
    arpeggio(vibes, prog, 4, 63, 82, [0, 1, 2, 3], 1.0, 40, accent=4, ring=2.5)
    p.humanize(vibes, timing=0.012, velocity=5)
    low = p.part("low", 3, NEW_AGE_PAD, volume=84)
    bass_line(low, prog, 32, 44, 52, length_factor=1.05)
    resolve_clashes(prog, [vibes, warm, voices, low])
    p.effects = reverb(85, 100, -1, predelay=35, damping=45) + ["highpass", "40"]
    return p


def morning():
    p = Piece("Morning", 76, 4, 24, seed=113)
    prog = progression(
        "D | G/D | D | A/C# | Bm | G | D/A | A | D | G | Bm | F#m | G | D/F# | Em7 | Asus4 A |"
        " G | A | F#m | Bm | G | D/F# | Em7 | Asus4 A",
        4,
    )
    tune = (
        "A5/1 F#5/1 E5/1 D5/1 | E5/1 F#5/1 A5/1 F#5/1 | E5/1 D5/1 E5/1 F#5/0.5 E5/0.5 | E5/2 C#5/2 |"
        " D5/1 F#5/1 B5/2 | A5/1 G5/1 D5/2 | F#5/1 E5/1 D5/1 F#5/1 | E5/3 r/1 |"
        " A5/1 F#5/1 E5/1 D5/1 | E5/1 F#5/1 A5/1 B5/1 | D6/2 B5/2 | C#6/2 A5/2 |"
        " B5/1 A5/1 G5/1 D5/1 | F#5/1 A5/1 D6/2 | B5/1 G5/1 E5/1 D5/1 | D5/2 C#5/2 |"
        " B4/1 D5/1 G5/2 | A5/1 G5/1 E5/2 | F#5/1 A5/1 C#6/2 | B5/2 F#5/2 | G5/1 B5/1 D6/1 B5/1 |"
        " A5/2 F#5/2 | G5/1 E5/1 B4/1 D5/1 | E5/2 C#5/2"
    )
    flute = p.part("flute", 0, FLUTE, volume=88, pan=70)
    add_melody(flute, tune, 60, 4, legato=0.97, shape=lambda b: 8 * math.sin(math.pi * (b % 32) / 32))
    p.humanize(flute, timing=0.01, velocity=4)
    pizz = p.part("pizzicato", 1, PIZZICATO, volume=86, pan=50)
    previous = None
    for beat, length, chord in prog:
        voices = theory.voicing(chord, 3, 54, 69, previous)
        previous = voices
        steps = int(round(length))
        for i in range(steps):
            if (beat + i) % 4 == 0:
                pizz.add(beat + i, 1, theory.bass_pitch(chord, 38, 49), 58)
            else:
                pizz.add(beat + i, 1, voices[(i + int(beat)) % 3], 44)
    p.humanize(pizz, timing=0.01, velocity=5)
    strings = p.part("strings", 2, STRINGS, volume=70, pan=60)
    pad(strings, prog, 3, 57, 74, 46, overlap=0.25)
    strings.expression = swell(16, 84, 112, phase=0.25)
    oboe = p.part("oboe", 3, OBOE, volume=64, pan=40)
    counter = "D5/4 | E5/4 | D5/2 C#5/2 | D5/4 | B4/4 | B4/2 C#5/2 | D5/4 | A4/4"
    add_melody(oboe, counter, 50, 4, start=64, legato=1.0)
    resolve_clashes(prog, [flute, oboe, pizz, strings])
    p.effects = reverb(55, 80, -5, predelay=15) + ["highpass", "45"]
    return p


PIECES = {
    "Choir": choir,
    "Solemn": solemn,
    "AcousticGuitar": acoustic_guitar,
    "Piano": piano,
    "QuietPiano": quiet_piano,
    "Ambient": ambient,
    "Atmosphere": atmosphere,
    "Calm": calm,
    "Explore": explore,
    "Flow": flow,
    "Healing": healing,
    "Morning": morning,
}
