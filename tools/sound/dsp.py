"""Audio steps done with SoX, FluidSynth and LAME: rendering, cutting a seamless
loop, loudness, encoding. All intermediate audio is 44.1 kHz stereo 32-bit float."""

import array
import math
import re
import subprocess

RATE = 44100
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
FLOAT = ["-e", "floating-point", "-b", "32"]
RAW_IN = ["-t", "raw", "-r", str(RATE), "-e", "floating-point", "-b", "32"]


def run(cmd, stdin=None):
    result = subprocess.run(cmd, input=stdin, capture_output=True, check=False)
    if result.returncode != 0:
        raise RuntimeError("%s failed: %s" % (cmd[0], result.stderr.decode(errors="replace").strip()))
    return result


def sox(*args, stdin=None):
    # -R: repeatable output (fixed seeds for dither and the like).
    return run(["sox", "-R", "-V1"] + [str(a) for a in args], stdin=stdin)


def render_midi(midi_path, wav_path):
    """FluidSynth, faster than real time; reverb and chorus are left to SoX."""
    run([
        "fluidsynth", "-n", "-i", "-q", "-R", "0", "-C", "0", "-g", "0.6",
        "-r", str(RATE), "-O", "float", "-T", "wav", "-F", wav_path, SOUNDFONT, midi_path,
    ])


def write_raw(path, samples):
    with open(path, "wb") as f:
        samples.tofile(f)


def read_raw(path):
    a = array.array("f")
    with open(path, "rb") as f:
        a.frombytes(f.read())
    return a


def raw_to_wav(raw_path, channels, wav_path, effects=()):
    sox(*RAW_IN, "-c", channels, raw_path, *FLOAT, "-c", 2, wav_path, *effects)


def filter_raw(samples, channels, effects):
    """Runs interleaved float samples through SoX effects and returns the result."""
    out = sox(*RAW_IN, "-c", channels, "-", "-t", "raw", *FLOAT, "-", *effects, stdin=samples.tobytes())
    a = array.array("f")
    a.frombytes(out.stdout)
    return a


def seconds_to_samples(seconds):
    return int(round(seconds * RATE))


def loop_cut(source_wav, out_wav, start, length, crossfade, power, work):
    """Cuts [start, start + length) samples out of a longer take so that it loops:
    the take's continuation after the cut, [start + length, + crossfade), is faded
    into the head, so the last sample flows into the first as it did in the take.

    power=True keeps power constant (for noise that is uncorrelated between head and
    tail); otherwise gain is constant (for music that repeats exactly).
    """
    kind = "q" if power else "h"
    head = work / "head.wav"
    tail = work / "tail.wav"
    body = work / "body.wav"
    joined = work / "joined.wav"
    sox(source_wav, *FLOAT, head, "trim", "%ds" % start, "%ds" % crossfade, "fade", kind, "%ds" % crossfade)
    sox(source_wav, *FLOAT, tail, "trim", "%ds" % (start + length), "%ds" % crossfade,
        "fade", kind, "0", "%ds" % crossfade, "%ds" % crossfade)
    sox(source_wav, *FLOAT, body, "trim", "%ds" % (start + crossfade), "%ds" % (length - crossfade))
    sox("-m", "-v", "1", head, "-v", "1", tail, *FLOAT, joined)
    sox(joined, body, *FLOAT, out_wav)


def k_weighting(rate=RATE):
    """The two filters of ITU-R BS.1770 loudness, as SoX biquad arguments."""
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    highpass = [1.0, -2.0, 1.0, 1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    return ["biquad"] + ["%.12f" % c for c in shelf] + ["biquad"] + ["%.12f" % c for c in highpass]


def stats(path, effects=()):
    """SoX 'stats' of a file as {row name: [overall, left, right]} (or one column)."""
    err = run(["sox", "-R", "-V1", str(path), "-n"] + list(effects) + ["stats"]).stderr.decode()
    table = {}
    for line in err.splitlines():
        m = re.match(r"^(\S.*?\S)\s{2,}(.*)$", line)
        if not m:
            continue
        values = []
        for v in m.group(2).split():
            try:
                values.append(float(v))
            except ValueError:
                values.append(float("-inf") if v == "-inf" else float("nan"))
        table[m.group(1)] = values
    return table


def loudness(path, trim=()):
    """Loudness in LUFS without gating (fine for sound that never falls silent),
    and the sample peak in dBFS."""
    k = stats(path, list(trim) + k_weighting())
    rms = k["RMS lev dB"]
    channels = rms[1:] if len(rms) > 1 else rms * 2  # a mono file plays on both sides
    power = sum(10 ** (db / 10) for db in channels if db != float("-inf"))
    lufs = -0.691 + 10 * math.log10(power) if power > 0 else float("-inf")
    peak = stats(path, list(trim))["Pk lev dB"][0]
    return lufs, peak


def encode_mp3(wav_path, mp3_path, kbps, mono, title, work):
    pcm = work / "pcm16.wav"
    if mono:
        sox(wav_path, "-b", "16", "-c", "1", pcm, "dither", "-s")
    else:
        sox(wav_path, "-b", "16", pcm, "dither", "-s")
    run([
        "lame", "--quiet", "--noreplaygain", "-q", "2", "-b", str(kbps), "-m", "m" if mono else "j",
        "--resample", "44.1", "--tt", title, "--ta", "Orantia", str(pcm), str(mp3_path),
    ])
