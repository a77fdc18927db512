#!/usr/bin/env python3
"""Checks the made sound files as the app will hear them.

    check.py RESOURCES_DIR [--spectrograms DIR]

Decodes each MP3 with libmpg123 (gapless, as SDL_mixer does; when SDL_mixer
itself is there, it must decode the same number of samples) and prints its
length, loudness, peak, the level of its first and last second, and how much
the loop point stands out from the rest of the track (a click would show as a
large positive number). Fails when a file is missing or outside the limits.
"""

import sys

sys.dont_write_bytecode = True  # keep the source folder clean

import atexit
import argparse
import array
import ctypes
import ctypes.util
import math
import pathlib
import shutil
import tempfile

import build
import dsp

MPG123_DONE = -12
MPG123_OK = 0
MPG123_NEW_FORMAT = -11
MPG123_REMOVE_FLAGS = 13
MPG123_GAPLESS = 0x40
MPG123_ENC_FLOAT_32 = 0x200

# At least 200 s, so that a ten-minute examen hears a track at most three times.
MIN_SECONDS, MAX_SECONDS = 200.0, 240.0
LOUDNESS_TOLERANCE = 0.5
MAX_PEAK_DB = -1.0
MAX_JOIN_DB = 3.0
MIN_EDGE_DB = -20.0
MAX_TOTAL_BYTES = 56 * 1024 * 1024
# Average bit rate of the variable-rate tracks (kbit/s).
MIN_KBPS, MAX_KBPS = 100, 140
# The band from 12 to 16 kHz must hold energy no more than this far below the
# whole track: a dull, band-limited track falls far below it.
MIN_TOP_BAND_DB = -70.0
# And the sound must reach 16 kHz: the band just under it must stand clear of
# the 16-bit dither floor (about -91 dB under a -20 LUFS track in a 1 kHz band).
# A track whose sound stops at 14 kHz passes the wider band above on its lower
# part alone.
EDGE_BAND_HZ = (15000, 16000)
MIN_EDGE_BAND_DB = -80.0
# A player that ignores the gapless tag may hear at most this much silence
# where the loop starts again (the decoder's own start-up).
MAX_PLAIN_SILENCE_MS = 8
MAX_CLICK_SECONDS = 0.3


class Decoder:
    def __init__(self):
        name = ctypes.util.find_library("mpg123") or "libmpg123.so.0"
        try:
            self.lib = ctypes.CDLL(name)
        except OSError as e:
            raise SystemExit("check.py: cannot load libmpg123 (%s); it comes with SDL2_mixer" % e)
        self.lib.mpg123_new.restype = ctypes.c_void_p
        self.lib.mpg123_new.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
        for f in ("mpg123_open", "mpg123_read", "mpg123_getformat", "mpg123_format", "mpg123_format_none",
                  "mpg123_close", "mpg123_delete", "mpg123_param"):
            getattr(self.lib, f).restype = ctypes.c_int
        self.lib.mpg123_delete.restype = None
        self.lib.mpg123_init()

    def decode(self, path, gapless=True):
        """Returns (rate, channels, interleaved float samples). gapless=False
        decodes like a player that ignores the encoder's delay and padding."""
        err = ctypes.c_int(0)
        h = ctypes.c_void_p(self.lib.mpg123_new(None, ctypes.byref(err)))
        if not h:
            raise RuntimeError("mpg123_new failed")
        try:
            if not gapless:
                self.lib.mpg123_param(h, MPG123_REMOVE_FLAGS, ctypes.c_long(MPG123_GAPLESS), ctypes.c_double(0))
            self.lib.mpg123_format_none(h)
            for ch in (1, 2):
                self.lib.mpg123_format(h, ctypes.c_long(dsp.RATE), ctypes.c_int(ch), ctypes.c_int(MPG123_ENC_FLOAT_32))
            if self.lib.mpg123_open(h, str(path).encode()) != MPG123_OK:
                raise RuntimeError("cannot open " + str(path))
            rate, channels, enc = ctypes.c_long(), ctypes.c_int(), ctypes.c_int()
            self.lib.mpg123_getformat(h, ctypes.byref(rate), ctypes.byref(channels), ctypes.byref(enc))
            out = bytearray()
            buf = ctypes.create_string_buffer(1 << 16)
            done = ctypes.c_size_t()
            while True:
                r = self.lib.mpg123_read(h, buf, ctypes.c_size_t(len(buf)), ctypes.byref(done))
                out += buf.raw[: done.value]
                if r == MPG123_DONE:
                    break
                if r not in (MPG123_OK, MPG123_NEW_FORMAT):
                    raise RuntimeError("decoding %s failed (%d)" % (path, r))
            self.lib.mpg123_close(h)
            a = array.array("f")
            a.frombytes(bytes(out))
            return rate.value, channels.value, a
        finally:
            self.lib.mpg123_delete(h)


def join_db(a, channels):
    """How far the samples at the loop point leave the course of their neighbours
    (second difference across the join), against the track's own second
    differences (their 99.5th percentile), in dB, for the worse channel. Below 0
    the loop point is like any other moment; a click would stand well above."""
    n = len(a) // channels
    worst = float("-inf")
    for c in range(channels):
        x = a[c::channels]
        bends = sorted(abs(x[i + 1] - 2 * x[i] + x[i - 1]) for i in range(1, n - 1, 3))
        usual = bends[int(len(bends) * 0.995)] + 1e-12
        at_join = max(abs(x[0] - 2 * x[-1] + x[-2]), abs(x[1] - 2 * x[0] + x[-1]))
        worst = max(worst, 20 * math.log10((at_join + 1e-12) / usual))
    return worst


class MixerLength:
    """Frames that SDL_mixer, the app's own audio library, decodes from a file
    (None when the library is not there): a decoder that ignored the gapless
    trim would give more than the loop and play a gap at every repeat."""

    def __init__(self):
        import os

        os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
        self.mix = None
        try:
            self.sdl = ctypes.CDLL("libSDL2-2.0.so.0")
            mix = ctypes.CDLL("libSDL2_mixer-2.0.so.0")
        except OSError:
            return
        self.sdl.SDL_Init(0x10)  # audio
        if mix.Mix_OpenAudio(dsp.RATE, 0x8010, 2, 1024) != 0:  # signed 16-bit stereo
            return
        self.sdl.SDL_RWFromFile.restype = ctypes.c_void_p
        self.sdl.SDL_RWFromFile.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        mix.Mix_LoadWAV_RW.restype = ctypes.c_void_p
        mix.Mix_LoadWAV_RW.argtypes = [ctypes.c_void_p, ctypes.c_int]
        mix.Mix_FreeChunk.argtypes = [ctypes.c_void_p]
        self.mix = mix

    def frames(self, path):
        if self.mix is None:
            return None

        class Chunk(ctypes.Structure):
            _fields_ = [("allocated", ctypes.c_int), ("abuf", ctypes.c_void_p), ("alen", ctypes.c_uint32),
                        ("volume", ctypes.c_uint8)]

        chunk = self.mix.Mix_LoadWAV_RW(self.sdl.SDL_RWFromFile(str(path).encode(), b"rb"), 1)
        if not chunk:
            return -1
        n = ctypes.cast(chunk, ctypes.POINTER(Chunk)).contents.alen // 4
        self.mix.Mix_FreeChunk(chunk)
        return n


def silent_ms_at_seam(a, channels):
    """Longest run of 1 ms windows, in the 100 ms either side of the loop point,
    that lie 40 dB or more below the track's level."""
    x = a[0::channels]
    n = len(x)
    sample = x[::50]
    whole = math.sqrt(sum(v * v for v in sample) / len(sample)) + 1e-12
    around = list(x[-4410:]) + list(x[:4410])
    w = 44
    best = run = 0
    for j in range(0, len(around) - w, w):
        quiet = math.sqrt(sum(v * v for v in around[j:j + w]) / w) < whole * 0.01
        run = run + 1 if quiet else 0
        best = max(best, run)
    return best if n else 0


def top_band_db(wav):
    """Level of the 12 to 16 kHz band against the whole track, in dB."""
    whole = dsp.stats(wav, ["remix", "1,2"])["RMS lev dB"][0]
    band = dsp.stats(wav, ["remix", "1,2", "sinc", "12000-16000"])["RMS lev dB"][0]
    return band - whole


def band_db(a, channels, lo, hi):
    """Level of the band from lo to hi Hz against the whole, in dB, from the mean
    spectrum of windowed blocks: a narrow band needs sharper edges than SoX's
    filters give, whose leakage from below lies about 80 dB down."""
    import numpy as np

    x = np.frombuffer(a, dtype=np.float32).reshape(-1, channels).sum(axis=1).astype(np.float64)
    n = 8192
    blocks = x[: len(x) // n * n].reshape(-1, n)
    power = (np.abs(np.fft.rfft(blocks * np.hanning(n), axis=1)) ** 2).mean(axis=0)
    f = np.fft.rfftfreq(n, 1 / dsp.RATE)
    return 10 * math.log10(power[(f >= lo) & (f < hi)].sum() / (power.sum() + 1e-30) + 1e-30)


def edge_db(a, channels):
    """Level of the first and of the last 10 ms against the whole track, in dB
    (the lower of the two): a gap or a fade at the loop point shows here."""
    w = 441 * channels

    def power(x):
        return sum(v * v for v in x) / len(x) + 1e-20

    whole = power(a[::7])
    return 10 * math.log10(min(power(a[:w]), power(a[-w:])) / whole)


def write_wav(a, channels, path, work):
    raw = work / "decoded.f32"
    dsp.write_raw(raw, a)
    dsp.sox(*dsp.RAW_IN, "-c", channels, raw, *dsp.FLOAT, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("resources", type=pathlib.Path)
    parser.add_argument("--spectrograms", type=pathlib.Path, help="write a PNG per file and per loop point here")
    args = parser.parse_args()
    decoder = Decoder()
    mixer = MixerLength()
    work = pathlib.Path(tempfile.mkdtemp(prefix="orantia-sound-check-"))
    # Each track is decoded to WAV here (over a gigabyte in all): never leave it behind.
    atexit.register(shutil.rmtree, work, ignore_errors=True)
    if args.spectrograms:
        args.spectrograms.mkdir(parents=True, exist_ok=True)
    problems = []
    total = 0
    print("%-16s %7s %7s %7s %7s %7s %7s %7s %8s" % ("track", "seconds", "LUFS", "peak", "first", "last", "edges",
                                                    "join", "KiB"))
    for name in build.TRACKS:
        path = args.resources / "All_music" / (name + ".mp3")
        if not path.exists():
            problems.append("%s: missing" % path)
            continue
        size = path.stat().st_size
        total += size
        rate, channels, a = decoder.decode(path)
        frames = len(a) // channels
        seconds = frames / rate
        wav = work / (name + ".wav")
        write_wav(a, channels, wav, work)
        lufs, peak = dsp.loudness(wav)
        first = dsp.stats(wav, ["trim", "0", "1"])["RMS lev dB"][0]
        last = dsp.stats(wav, ["trim", "-1"])["RMS lev dB"][0]
        edges = edge_db(a, channels)
        join = join_db(a, channels)
        print("%-16s %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %8d" % (name, seconds, lufs, peak, first, last, edges,
                                                                       join, size // 1024))
        top = top_band_db(wav)
        edge_band = band_db(a, channels, *EDGE_BAND_HZ)
        above = band_db(a, channels, 16000, 20000)
        kbps = size * 8 / seconds / 1000
        _, _, plain = decoder.decode(path, gapless=False)
        silent = silent_ms_at_seam(plain, channels)
        print("%-16s %7s top band %6.1f dB, 15-16 kHz %6.1f dB, above 16 kHz %6.1f dB, %5.1f kbit/s"
              % ("", "", top, edge_band, above, kbps))
        # Measured, not limited: a player that ignores the gapless tag restarts its
        # decoder at every repeat and hears one MP3 frame twice (see the README).
        print("%-16s %7s without gapless decoding: %d ms quiet at the loop point, join %.1f dB"
              % ("", "", silent, join_db(plain, channels)))
        if top < MIN_TOP_BAND_DB:
            problems.append("%s: dull: the 12 to 16 kHz band lies %.1f dB under the whole" % (name, top))
        if edge_band < MIN_EDGE_BAND_DB:
            problems.append("%s: the sound stops short of 16 kHz: the %d to %d Hz band lies %.1f dB under the whole"
                            % (name, EDGE_BAND_HZ[0], EDGE_BAND_HZ[1], edge_band))
        if not MIN_KBPS <= kbps <= MAX_KBPS:
            problems.append("%s: %.0f kbit/s" % (name, kbps))
        if silent > MAX_PLAIN_SILENCE_MS:
            problems.append("%s: %d ms of silence at the loop point for players without gapless decoding"
                            % (name, silent))
        if len(plain) // channels != frames + dsp.MP3_FRAME:
            problems.append("%s: the stream holds %d frames, not the loop and one MP3 frame" % (name, len(plain) // channels))
        in_app = mixer.frames(path)
        if in_app is not None and in_app != frames:
            problems.append("%s: SDL_mixer decodes %d frames, not %d" % (name, in_app, frames))
        if not MIN_SECONDS <= seconds <= MAX_SECONDS:
            problems.append("%s: %.1f s long" % (name, seconds))
        if abs(lufs - build.TARGET_LUFS) > LOUDNESS_TOLERANCE:
            problems.append("%s: loudness %.1f LUFS" % (name, lufs))
        if peak > MAX_PEAK_DB:
            problems.append("%s: peak %.1f dBFS" % (name, peak))
        if edges < MIN_EDGE_DB:
            problems.append("%s: the sound drops away at the loop point (%.1f dB)" % (name, edges))
        if join > MAX_JOIN_DB:
            problems.append("%s: the loop point stands out by %.1f dB" % (name, join))
        if args.spectrograms:
            dsp.sox(wav, "-n", "remix", "-", "spectrogram", "-x", "1200", "-y", "257", "-t", name,
                    "-o", args.spectrograms / (name + ".png"))
            seam = work / (name + "-seam.wav")
            dsp.sox(wav, *dsp.FLOAT, seam, "trim", "-3", ":", "trim", "0", "3")
            dsp.sox(wav, wav, *dsp.FLOAT, work / "twice.wav")
            dsp.sox(work / "twice.wav", *dsp.FLOAT, seam, "trim", "%ds" % (frames - 3 * rate), "%ds" % (6 * rate))
            dsp.sox(seam, "-n", "remix", "-", "spectrogram", "-x", "600", "-y", "257",
                    "-t", name + ": 3 s before and after the loop point", "-o", args.spectrograms / (name + "-seam.png"))
    print("total %.1f MiB" % (total / 1048576))
    if total > MAX_TOTAL_BYTES:
        problems.append("the tracks take %.1f MiB" % (total / 1048576))
    clicks = {}
    for name in ("button-30", "button-46"):
        path = args.resources / "assets" / (name + ".mp3")
        if not path.exists():
            problems.append("%s: missing" % path)
            continue
        rate, channels, a = decoder.decode(path)
        seconds = len(a) / channels / rate
        wav = work / (name + ".wav")
        write_wav(a, channels, wav, work)
        st = dsp.stats(wav)
        clicks[name] = a
        print("%-16s %7.3f s  peak %6.2f dBFS  rms %6.2f dB" % (name, seconds, st["Pk lev dB"][0], st["RMS lev dB"][0]))
        if seconds >= MAX_CLICK_SECONDS:
            problems.append("%s: %.3f s long" % (name, seconds))
        if st["Pk lev dB"][0] > -6:
            problems.append("%s: not soft (peak %.1f dBFS)" % (name, st["Pk lev dB"][0]))
    if len(clicks) == 2 and clicks["button-30"] == clicks["button-46"]:
        problems.append("the two clicks are the same sound")
    for p in problems:
        print("PROBLEM:", p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
