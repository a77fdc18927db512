#!/usr/bin/env python3
"""Makes the music tracks and the two click sounds of the app.

    build.py --out RESOURCES_DIR [--work DIR] [--only NAME ...] [--jobs N]

Writes RESOURCES_DIR/All_music/<track>.mp3 and RESOURCES_DIR/assets/button-30.mp3,
button-46.mp3. Everything is seeded, so a second run gives the same files.
"""

import sys

sys.dont_write_bytecode = True  # keep the source folder clean

import argparse
import concurrent.futures
import os
import pathlib
import shutil
import tempfile

import clicks
import dsp
import nature
import pieces

TARGET_LUFS = -20.0  # every track equally loud
PEAK_CEILING_DB = -3.0
MUSIC_CROSSFADE_S = 2.0
# The loop point lies this long before the downbeat, in the quiet between the last
# notes of the loop and the first, never on a note's attack.
MUSIC_CUT_BEFORE_S = 0.06
# LAME's variable bit rates: about 107 to 122 kbit/s on average for each track.
# Broadband noise would take far more bits at the same quality setting, and it
# hides the coarser coding well.
MUSIC_KBPS = "V5"
NATURE_KBPS = "V6.5"
# Tracks whose rate at their kind's setting lies far from the others', each at
# the setting that brings it nearest 112 kbit/s (measured at V5, V5.5, V6 and
# V7 from the same take) while its 15-16 kHz band stays: Choir and Solemn keep
# V5, since at V5.5 the encoder drops that band from them (-95 and -110 dB);
# the rain keeps V6.5, since at V7 it decodes half a LU too loud.
# The sparse guitar would be coded below 100 kbit/s at V5.
KBPS_OF = {
    "AcousticGuitar": "V4",
    "Ambient": "V6", "Atmosphere": "V6", "Explore": "V6",
    "Calm": "V5.5", "Flow": "V5.5", "Healing": "V5.5", "Morning": "V5.5",
    "Campfire": "V7", "BeachWaves": "V7",
}
# Seconds of the take kept before the loop point, for the reverb to ring into it.
PRE_ROLL_S = 12.0

TRACKS = [
    "Campfire", "WindChimes", "RainWithThunder", "TricklingWater", "BeachWaves", "Choir",
    "AcousticGuitar", "Piano", "QuietPiano", "Ambient", "Solemn", "Atmosphere", "Calm",
    "Explore", "Flow", "Healing", "Morning",
]


def render_piece(piece, work, name):
    """Renders three passes of the piece and cuts the middle one out as the loop."""
    midi = work / (name + ".mid")
    take = work / (name + "-take.wav")
    shaped = work / (name + "-shaped.wav")
    piece.write_midi(str(midi))
    dsp.render_midi(str(midi), str(take))
    loop = dsp.seconds_to_samples(piece.loop_seconds)
    pre = dsp.seconds_to_samples(PRE_ROLL_S)
    # Only the stretch around the middle pass is shaped: the room needs a little
    # before the loop point, the crossfade a little after its end.
    keep = pre + loop + dsp.seconds_to_samples(MUSIC_CROSSFADE_S + 4)
    dsp.sox(take, *dsp.FLOAT, shaped, "trim", "%ds" % (loop - pre), "%ds" % keep, *piece.effects)
    if piece.air_db is not None:
        # An exciter, as in mastering: the upper harmonics of the 5 to 8 kHz band,
        # which the sound font's samples cut off, laid softly over the top octave.
        dry = work / (name + "-dry.wav")
        air = work / (name + "-air.wav")
        shaped.rename(dry)
        dsp.sox(dry, *dsp.FLOAT, air, "sinc", "4500-9000", "gain", "18", "overdrive", "30", "0",
                "sinc", "10000-17000", "gain", "-n", "%.1f" % piece.air_db)
        dsp.sox("-m", "-v", "1", dry, "-v", "1", air, *dsp.FLOAT, shaped)
    start = pre - dsp.seconds_to_samples(MUSIC_CUT_BEFORE_S)
    out = work / (name + "-loop.wav")
    dsp.loop_cut(shaped, out, start, loop, dsp.seconds_to_samples(MUSIC_CROSSFADE_S), False, work)
    return out


def render_nature(maker, take, work, name, *args):
    samples, effects = maker(take, *args)
    raw = work / (name + ".f32")
    shaped = work / (name + "-shaped.wav")
    dsp.write_raw(raw, samples)
    dsp.raw_to_wav(raw, 2, shaped, effects)
    out = work / (name + "-loop.wav")
    dsp.loop_cut(shaped, out, dsp.seconds_to_samples(take.warmup), dsp.seconds_to_samples(take.loop),
                 dsp.seconds_to_samples(take.crossfade), True, work)
    return out


def make_loop(name, work):
    if name in nature.NATURE:
        maker, seconds = nature.NATURE[name]
        return render_nature(maker, nature.Take(seconds), work, name), NATURE_KBPS
    return render_piece(pieces.PIECES[name](), work, name), MUSIC_KBPS


def level(source, out, work):
    """Brings a loop to the common loudness; a gentle limiter keeps the peaks low."""
    lufs, peak = dsp.loudness(source)
    gain = TARGET_LUFS - lufs
    if peak + gain <= PEAK_CEILING_DB:
        dsp.sox(source, *dsp.FLOAT, out, "gain", "%.3f" % gain)
        return
    # Loud peaks: limit them, then correct the loudness the limiter took away.
    # The limiter hears the loop's last second before it and its first second
    # after it, so that it acts across the loop point as it would in a repeat.
    run_in = work / "run-in.wav"
    run_out = work / "run-out.wav"
    wrapped = work / "wrapped-for-limiter.wav"
    limited = work / "limited.wav"
    frames = int(dsp.stats_frames(source))
    dsp.sox(source, *dsp.FLOAT, run_in, "trim", "-%ds" % dsp.RATE)
    dsp.sox(source, *dsp.FLOAT, run_out, "trim", "0", "%ds" % dsp.RATE)
    dsp.sox(run_in, source, run_out, *dsp.FLOAT, wrapped)
    for _ in range(4):
        # SoX's compander works below full scale: lower the sound by `room` so the
        # loudest peak fits, shape it (unchanged up to 5 dB under the ceiling, then
        # bending over to stay under it), and raise it again.
        c = PEAK_CEILING_DB
        room = max(c + 6, peak + gain + 1)
        points = [(-90, -90), (c - 5, c - 5), (c, c - 1.5), (room, c)]
        curve = "6:" + ",".join("%.2f,%.2f" % (x - room, y - room) for x, y in points)
        dsp.sox(wrapped, *dsp.FLOAT, limited, "gain", "%.3f" % (gain - room), "compand", "0.002,0.08", curve, "0",
                "-90", "0.002", "gain", "%.3f" % room, "trim", "%ds" % dsp.RATE, "%ds" % frames)
        lufs, _ = dsp.loudness(limited)
        if abs(lufs - TARGET_LUFS) < 0.1:
            break
        gain += TARGET_LUFS - lufs
    shutil.copy(limited, out)


def make_track(name, out_dir, work_root):
    work = pathlib.Path(tempfile.mkdtemp(prefix=name + "-", dir=work_root))
    loop, kbps = make_loop(name, work)
    leveled = work / (name + "-level.wav")
    level(loop, leveled, work)
    # No fade at the ends: the loop is whole, and even a few milliseconds of dip
    # would be heard in steady rain or waves at every repeat.
    target = out_dir / "All_music" / (name + ".mp3")
    dsp.encode_loop_mp3(leveled, target, KBPS_OF.get(name, kbps), name, work)
    return name


def make_clicks(out_dir, work_root):
    work = pathlib.Path(tempfile.mkdtemp(prefix="clicks-", dir=work_root))
    for name, samples in clicks.CLICKS.items():
        raw = work / (name + ".f32")
        wav = work / (name + ".wav")
        dsp.write_raw(raw, samples())
        # A soft top: nothing sharp above 7 kHz.
        dsp.sox(*dsp.RAW_IN, "-c", 1, raw, *dsp.FLOAT, wav, "lowpass", "7000")
        dsp.encode_mp3(wav, out_dir / "assets" / (name + ".mp3"), 96, True, name, work)
    return "clicks"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("--work", type=pathlib.Path, help="keep intermediate files here")
    parser.add_argument("--only", nargs="*", help="tracks to make (default: all, and the clicks)")
    # At most four at once: the machine is shared.
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    args = parser.parse_args()
    names = args.only if args.only else TRACKS + ["clicks"]
    unknown = [n for n in names if n not in TRACKS and n != "clicks"]
    if unknown:
        parser.error("unknown track: " + ", ".join(unknown))
    (args.out / "All_music").mkdir(parents=True, exist_ok=True)
    (args.out / "assets").mkdir(parents=True, exist_ok=True)
    work_root = args.work or pathlib.Path(tempfile.mkdtemp(prefix="orantia-sound-"))
    work_root.mkdir(parents=True, exist_ok=True)
    failed = False
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        jobs = {}
        for n in names:
            if n == "clicks":
                jobs[pool.submit(make_clicks, args.out, work_root)] = n
            else:
                jobs[pool.submit(make_track, n, args.out, work_root)] = n
        for job in concurrent.futures.as_completed(jobs):
            try:
                print("made", job.result(), flush=True)
            except Exception as e:  # report every failing track, not just the first
                print("FAILED %s: %s" % (jobs[job], e), file=sys.stderr, flush=True)
                failed = True
    if not args.work:
        shutil.rmtree(work_root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
