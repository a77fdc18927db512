"""Tests of the sound generator's own pieces: MIDI writing, harmony helpers,
loop lengths, loop cutting and the gapless MP3 trim."""

import array
import math
import pathlib
import random
import shutil
import struct
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True

import build  # noqa: E402
import dsp  # noqa: E402
import music  # noqa: E402
import nature  # noqa: E402
import pieces  # noqa: E402
import smf  # noqa: E402
import theory  # noqa: E402


def chunks(data):
    """(kind, body) of every chunk of a MIDI file."""
    out = []
    i = 0
    while i < len(data):
        kind, size = data[i:i + 4], struct.unpack(">I", data[i + 4:i + 8])[0]
        out.append((kind, data[i + 8:i + 8 + size]))
        i += 8 + size
    return out


class MidiTest(unittest.TestCase):
    def test_variable_length_quantities(self):
        for value, encoded in [(0, b"\x00"), (0x7F, b"\x7f"), (0x80, b"\x81\x00"), (0x2000, b"\xc0\x00"),
                               (0x1FFFFF, b"\xff\xff\x7f"), (0x0FFFFFFF, b"\xff\xff\xff\x7f")]:
            with self.subTest(value=value):
                self.assertEqual(smf.varlen(value), encoded)
        for bad in (-1, 0x10000000):
            with self.assertRaises(ValueError):
                smf.varlen(bad)

    def test_overlapping_notes_of_one_key(self):
        notes = [(0, 960, 0, 60, 80), (480, 480, 0, 60, 70), (480, 480, 0, 64, 70), (480, 480, 1, 60, 70)]
        fixed = smf.fix_overlaps(notes)
        self.assertIn((0, 479, 0, 60, 80), fixed)  # ends before the same key strikes again
        self.assertIn((480, 480, 0, 64, 70), fixed)  # other key untouched
        self.assertIn((480, 480, 1, 60, 70), fixed)  # other channel untouched
        merged = smf.fix_overlaps([(0, 100, 0, 60, 50), (0, 300, 0, 60, 90)])
        self.assertEqual(merged, [(0, 300, 0, 60, 90)])

    def test_file_layout_and_event_order(self):
        track = smf.Track("t")
        track.note(0, 480, 0, 60, 100)
        track.note(480, 480, 0, 60, 90)  # same key right after: its note-off must come first
        with tempfile.TemporaryDirectory() as d:
            path = pathlib.Path(d) / "x.mid"
            smf.write(path, [track])
            data = path.read_bytes()
        (kind, header), (tkind, body) = chunks(data)
        self.assertEqual((kind, tkind), (b"MThd", b"MTrk"))
        self.assertEqual(struct.unpack(">HHH", header), (1, 1, smf.TICKS_PER_BEAT))
        on1, off1, on2 = body.index(b"\x90\x3c\x64"), body.index(b"\x80\x3c\x00"), body.index(b"\x90\x3c\x5a")
        self.assertLess(on1, off1)
        self.assertLess(off1, on2)
        self.assertTrue(body.endswith(b"\x00\xff\x2f\x00"))

    def test_same_piece_same_bytes(self):
        with tempfile.TemporaryDirectory() as d:
            a, b = pathlib.Path(d) / "a.mid", pathlib.Path(d) / "b.mid"
            pieces.piano().write_midi(str(a))
            pieces.piano().write_midi(str(b))
            self.assertEqual(a.read_bytes(), b.read_bytes())


class TheoryTest(unittest.TestCase):
    def test_note_names(self):
        for name, pitch in [("C4", 60), ("Eb4", 63), ("D#4", 63), ("Bb2", 46), ("F#5", 78), ("C-1", 0)]:
            with self.subTest(name=name):
                self.assertEqual(theory.note(name), pitch)

    def test_chord_symbols(self):
        cases = [("Cm", 0, {0, 3, 7}, 0), ("Ebmaj7/G", 3, {3, 7, 10, 2}, 7), ("C6/9", 0, {0, 4, 9, 2}, 0),
                 ("Bb7sus4", 10, {10, 3, 5, 8}, 10), ("F#m7", 6, {6, 9, 1, 4}, 6)]
        for symbol, root, tones, bass in cases:
            with self.subTest(symbol=symbol):
                c = theory.Chord(symbol)
                self.assertEqual((c.root, set(c.tones), c.bass), (root, tones, bass))
        with self.assertRaises(ValueError):
            theory.Chord("Cblah")

    def test_voicings_hold_the_chord_without_semitone_clusters(self):
        previous = None
        for symbol in ["Emaj9", "C#m7", "Amaj7", "Badd9", "Dbmaj7", "Gm9"]:
            chord = theory.Chord(symbol)
            v = theory.voicing(chord, 4, 52, 72, previous)
            with self.subTest(symbol=symbol):
                self.assertEqual(len(v), 4)
                self.assertTrue(all(52 <= p <= 72 and p % 12 in chord.tones for p in v))
                self.assertTrue(all(b - a != 1 for a, b in zip(v, v[1:])))
                self.assertIn(chord.root, {p % 12 for p in v})
            previous = v
        with self.assertRaises(ValueError):
            theory.voicing(theory.Chord("C"), 4, 60, 62)

    def test_written_tunes_are_checked_bar_by_bar(self):
        self.assertEqual(theory.melody("C4/1 r/1 E4/2 | G4/4", 0, 4), [(0, 1, 60), (2, 2, 64), (4, 4, 67)])
        with self.assertRaises(ValueError):
            theory.melody("C4/1 E4/2 | G4/4", 0, 4)


class PieceTest(unittest.TestCase):
    def test_every_loop_is_whole_units_and_three_to_four_minutes(self):
        for p in (f() for f in pieces.PIECES.values()):
            with self.subTest(piece=p.name):
                # At least 200 s: a ten-minute examen hears the loop at most three times.
                self.assertTrue(200 <= p.loop_seconds <= 240, p.loop_seconds)
                self.assertEqual((p.us_per_beat * p.loop_beats) % music.LOOP_UNIT_US, 0)
                self.assertLess(abs(60 / p.seconds_per_beat - p.bpm) / p.bpm, 0.22)
                frames = dsp.seconds_to_samples(p.loop_seconds)
                self.assertEqual(frames % dsp.MP3_FRAME, 0)
        for name, (_, seconds) in nature.NATURE.items():
            with self.subTest(track=name):
                self.assertTrue(200 <= nature.Take(seconds).loop <= 240)

    def test_the_form_develops_from_pass_to_pass(self):
        for p in (f() for f in pieces.PIECES.values()):
            lead = p.lead()
            passes = [p.varied(lead, k) for k in range(p.passes)]
            with self.subTest(piece=p.name):
                self.assertIn(p.passes, (2, 3))
                # The tune's upper notes wait through the opening phrase while the
                # others begin, the middle pass fills the tune out by an octave...
                pitches = sorted(n[2] for n in lead.notes)
                phrase = 4 * p.beats_per_bar
                self.assertFalse([n for n in passes[0] if n[0] < phrase - 0.1 and n[2] >= pitches[len(pitches) // 2]])
                self.assertGreater(len(passes[1]), len(lead.notes))
                # ...and no two passes are played alike.
                for a in range(p.passes):
                    for b in range(a + 1, p.passes):
                        self.assertNotEqual(passes[a], passes[b])

    def test_every_channel_opens_the_sound_fonts_filter(self):
        piece = pieces.PIECES["Piano"]()
        with tempfile.TemporaryDirectory() as d:
            path = pathlib.Path(d) / "p.mid"
            piece.write_midi(str(path))
            data = path.read_bytes()
        data_entry = 8192 + music.FILTER_OPEN_CENTS // 2
        # NRPN 120/8 (initial filter cutoff), fine byte, then coarse byte.
        self.assertIn(bytes([0xB0, 99, 120, 0, 0xB0, 98, 8, 0, 0xB0, 38, data_entry & 0x7F, 0, 0xB0, 6,
                             data_entry >> 7]), data)

    def test_no_long_semitone_rubs_between_parts(self):
        for name, make in pieces.PIECES.items():
            p = make()
            notes = [(b, b + l, pitch, part.name) for part in p.parts for b, l, pitch, _ in part.notes]
            rubs = 0
            for i, (s1, e1, p1, n1) in enumerate(notes):
                for s2, e2, p2, n2 in notes[i + 1:]:
                    if n1 != n2 and abs(p1 - p2) in (1, 13) and min(e1, e2) - max(s1, s2) > 0.5:
                        rubs += 1
            with self.subTest(piece=name):
                self.assertEqual(rubs, 0)

    def test_clashing_note_moves_to_a_chord_tone(self):
        prog = music.progression("C", 4)
        lead = music.Part("lead", 0, 0)
        lead.add(0, 4, theory.note("C5"), 80)
        accompaniment = music.Part("pad", 1, 0)
        accompaniment.add(0, 4, theory.note("B4"), 60)  # not even in the chord, and a semitone off
        accompaniment.add(0, 4, theory.note("E4"), 60)
        music.resolve_clashes(prog, [lead, accompaniment])
        moved, kept = sorted(accompaniment.notes, key=lambda n: n[2] != theory.note("E4"))[::-1]
        self.assertEqual(kept[2], theory.note("E4"))
        self.assertIn(moved[2] % 12, prog[0][2].tones)
        self.assertNotIn(abs(moved[2] - theory.note("C5")), (1, 13))
        self.assertLessEqual(abs(moved[2] - theory.note("B4")), 7)


class LoopTest(unittest.TestCase):
    def setUp(self):
        self.work = pathlib.Path(tempfile.mkdtemp())

    def tearDown(self):
        shutil.rmtree(self.work)


    def test_cut_loop_flows_from_last_sample_into_first(self):
        rng = random.Random(1)
        frames = 3000
        take = array.array("f")
        for i in range(frames):
            v = math.sin(i * 0.01) * 0.5 + rng.uniform(-0.01, 0.01)
            take.extend((v, -v))
        raw, wav, out = self.work / "take.f32", self.work / "take.wav", self.work / "loop.wav"
        dsp.write_raw(raw, take)
        dsp.sox(*dsp.RAW_IN, "-c", 2, raw, *dsp.FLOAT, wav)
        start, length, fade = 500, 2000, 300
        for power in (False, True):
            with self.subTest(power=power):
                dsp.loop_cut(wav, out, start, length, fade, power, self.work)
                loop = read_wav(out)
                self.assertEqual(len(loop), 2 * length)
                # Head: the continuation after the loop, handing over to the loop's own start.
                self.assertAlmostEqual(loop[0], take[2 * (start + length)], places=5)
                self.assertAlmostEqual(loop[2 * fade - 2], take[2 * (start + fade - 1)], delta=0.01)
                # Body: the take itself, untouched.
                body = take[2 * (start + fade): 2 * (start + length)]
                self.assertLess(max(abs(a - b) for a, b in zip(loop[2 * fade:], body)), 1e-6)

    def test_levelling_reaches_the_target_and_keeps_the_loop_whole(self):
        frames = 2 * dsp.RATE
        loop = array.array("f")
        bump = frames - 3000  # ends just before the loop point, which the limiter still recovers from
        for i in range(frames):
            v = 0.05 * math.sin(2 * math.pi * 220 * i / dsp.RATE)  # 440 whole cycles: periodic
            if bump <= i < bump + 400:
                v += 0.3 * math.sin(math.pi * (i - bump) / 400)  # a loud bump that needs limiting
            loop.extend((v, v))
        raw, wav, out = self.work / "l.f32", self.work / "l.wav", self.work / "out.wav"
        dsp.write_raw(raw, loop)
        dsp.sox(*dsp.RAW_IN, "-c", 2, raw, *dsp.FLOAT, wav)
        build.level(wav, out, self.work)
        lufs, peak = dsp.loudness(out)
        self.assertAlmostEqual(lufs, build.TARGET_LUFS, delta=0.2)
        self.assertLess(peak, build.PEAK_CEILING_DB + 0.5)
        leveled = read_wav(out)
        self.assertEqual(len(leveled), len(loop))
        # The same gain on both sides of the loop point (both frames are crests of the tone).
        ratio_end = leveled[2 * (frames - 150)] / loop[2 * (frames - 150)]
        ratio_start = leveled[2 * 50] / loop[2 * 50]
        self.assertAlmostEqual(ratio_start / ratio_end, 1.0, delta=0.01)

    def test_periodic_curves_repeat(self):
        f = nature.periodic(random.Random(3), 12.0, 0.7)
        for t in (0.0, 0.31, 5.5, 11.99):
            self.assertAlmostEqual(f(t), f(t + 12.0), places=9)
            self.assertTrue(0.0 <= f(t) <= 1.0)

    def test_frame_alignment(self):
        for seconds in (60.0, 84.0, 96.0, 119.9):
            aligned = dsp.frame_aligned(seconds)
            self.assertLess(abs(aligned - seconds), 0.014)
            self.assertEqual(dsp.seconds_to_samples(aligned) % dsp.MP3_FRAME, 0)


def read_wav(path):
    out = dsp.sox(path, "-t", "raw", *dsp.FLOAT, "-")
    a = array.array("f")
    a.frombytes(out.stdout)
    return a


@unittest.skipUnless(shutil.which("lame"), "needs LAME")
class LoopStreamTest(unittest.TestCase):
    """The encoded loop, as gapless decoders (the app's) and others play it."""

    @classmethod
    def setUpClass(cls):
        import check

        cls.work = pathlib.Path(tempfile.mkdtemp())
        cls.frames = 40 * dsp.MP3_FRAME
        tone = array.array("f")
        for i in range(cls.frames):
            # A tone whose loudness rises and falls once over the loop: periodic, and
            # any offset or gap in the decoded loop shows.
            v = 0.3 * math.sin(2 * math.pi * 441 * i / dsp.RATE) * (0.6 + 0.4 * math.sin(2 * math.pi * i / cls.frames))
            tone.extend((v, v))
        cls.tone = tone
        raw, wav, cls.mp3 = cls.work / "t.f32", cls.work / "t.wav", cls.work / "t.mp3"
        dsp.write_raw(raw, tone)
        dsp.sox(*dsp.RAW_IN, "-c", 2, raw, *dsp.FLOAT, wav)
        dsp.encode_loop_mp3(wav, cls.mp3, "V5", "t", cls.work)
        cls.decoder = check.Decoder()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def test_crc_of_lame_tags(self):
        self.assertEqual(dsp._crc16(b"123456789"), 0xBB3D)

    def test_gapless_decoders_get_exactly_the_loop(self):
        _, _, decoded = self.decoder.decode(self.mp3)
        self.assertEqual(len(decoded), len(self.tone))
        self.assertLess(max(abs(a - b) for a, b in zip(decoded[::2], self.tone[::2])), 0.05)

    def test_other_decoders_hear_no_gap_at_the_loop_point(self):
        import check

        _, _, plain = self.decoder.decode(self.mp3, gapless=False)
        # The stream holds the loop and one frame more: no padding of silence.
        self.assertEqual(len(plain) // 2, self.frames + dsp.MP3_FRAME)
        self.assertLessEqual(check.silent_ms_at_seam(plain, 2), check.MAX_PLAIN_SILENCE_MS)

    def test_a_loop_of_part_frames_is_refused(self):
        with self.assertRaises(RuntimeError):
            dsp.align_loop_stream(self.mp3, self.frames + 1, dsp.loop_context_before())


class BandwidthTest(unittest.TestCase):
    """The top-end checks: a sound that stops at 14 kHz still fills much of the
    12 to 16 kHz band, so only the band just under 16 kHz shows it."""

    def test_the_band_under_16_khz_tells_a_sound_that_stops_at_14_khz(self):
        import check

        work = pathlib.Path(tempfile.mkdtemp())
        try:
            for top_hz, reaches in ((14000, False), (17000, True)):
                with self.subTest(top_hz=top_hz):
                    # Lowered first: SoX clips within its chain, and clipping
                    # would spread the noise back over the whole spectrum.
                    cut = ["sinc", "-%d" % top_hz]
                    x = nature.noise(5, dsp.RATE * 2, 2, ["gain", "-20"] + cut + cut)
                    raw, wav = work / "n.f32", work / "n.wav"
                    dsp.write_raw(raw, x)
                    dsp.sox(*dsp.RAW_IN, "-c", 2, raw, *dsp.FLOAT, wav)
                    self.assertGreater(check.top_band_db(wav), check.MIN_TOP_BAND_DB)
                    edge = check.band_db(x, 2, *check.EDGE_BAND_HZ)
                    self.assertEqual(edge >= check.MIN_EDGE_BAND_DB, reaches, edge)
        finally:
            shutil.rmtree(work)


class NatureTest(unittest.TestCase):
    def test_a_chime_rings_for_seconds(self):
        x = nature.chime(random.Random(1), 880.0, 1.0, 8.0)
        rate = dsp.RATE

        def level(t):
            seg = x[int(t * rate): int((t + 0.1) * rate)]
            return 10 * math.log10(float((seg ** 2).mean()) + 1e-20)

        start = level(0.05)
        self.assertGreater(level(3.0), start - 30)  # still clearly ringing after three seconds
        self.assertLess(level(7.5), level(3.0))  # and dying away

    def test_drops_are_separate_events(self):
        import numpy as np

        buf = np.zeros((dsp.RATE, 2))
        rng = random.Random(2)
        nature.drop(buf, rng, 0.2, 1500.0, 1.0, 0.0)
        nature.drop(buf, rng, 0.6, 2500.0, 1.0, 1.0)
        env = np.abs(buf).max(axis=1)
        self.assertGreater(env[int(0.2 * dsp.RATE): int(0.25 * dsp.RATE)].max(), 0.3)
        self.assertLess(env[int(0.4 * dsp.RATE): int(0.55 * dsp.RATE)].max(), 1e-3)  # quiet between
        # Panned: the first falls left, the second right.
        self.assertLess(np.abs(buf[int(0.2 * dsp.RATE): int(0.3 * dsp.RATE), 1]).max(), 1e-6)
        self.assertLess(np.abs(buf[int(0.6 * dsp.RATE): int(0.7 * dsp.RATE), 0]).max(), 1e-6)


if __name__ == "__main__":
    unittest.main()
