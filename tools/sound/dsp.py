"""Audio steps done with SoX, FluidSynth and LAME: rendering, cutting a seamless
loop, loudness, encoding. All intermediate audio is 44.1 kHz stereo 32-bit float."""

import array
import math
import pathlib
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


MP3_FRAME = 1152


def seconds_to_samples(seconds):
    return int(round(seconds * RATE))


def frame_aligned(seconds):
    """The nearest length of whole MP3 frames: a loop of such a length is framed
    alike by the encoder at its head and at its tail."""
    return round(seconds * RATE / MP3_FRAME) * MP3_FRAME / RATE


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


def stats_frames(path):
    """Number of sample frames of an audio file."""
    return int(run(["soxi", "-s", str(path)]).stdout.decode().strip())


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


def encode_mp3(wav_path, mp3_path, kbps, mono, title, work, reservoir=True):
    pcm = work / "pcm16.wav"
    if mono:
        sox(wav_path, "-b", "16", "-c", "1", pcm, "dither", "-s")
    else:
        sox(wav_path, "-b", "16", pcm, "dither", "-s")
    run([
        "lame", "--quiet", "--noreplaygain", "-q", "2", "-b", str(kbps), "-m", "m" if mono else "j",
        "--resample", "44.1", "--tt", title, "--ta", "Orantia",
    ] + ([] if reservoir else ["--nores"]) + [str(pcm), str(mp3_path)])


# Samples of wrap-around context given to the encoder on either side of a loop.
LOOP_CONTEXT = 2048


def _crc16(data):
    """The CRC of LAME's info tag (CRC-16, polynomial 0x8005, bits reflected)."""
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def _lame_tag(data):
    """Offsets of the first audio frame and of its LAME tag."""
    start = 0
    if data[:3] == b"ID3":
        size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
        start = 10 + size
    if data[start] != 0xFF or data[start + 1] & 0xE0 != 0xE0:
        raise RuntimeError("no MPEG frame after the ID3 tag")
    info = max(data.find(b"Info", start, start + 64), data.find(b"Xing", start, start + 64))
    lame = data.find(b"LAME", info, start + 400) if info >= 0 else -1
    if lame < 0:
        raise RuntimeError("no LAME info tag")
    return start, lame


def widen_gapless_trim(path, extra):
    """Tells gapless decoders to drop extra more samples at each end, by raising
    the encoder delay and padding in the LAME tag (and fixing the tag's CRC)."""
    data = bytearray(pathlib.Path(path).read_bytes())
    frame, lame = _lame_tag(data)
    if _crc16(data[frame: lame + 34]) != int.from_bytes(data[lame + 34: lame + 36], "big"):
        raise RuntimeError("unexpected LAME tag layout in %s" % path)
    field = int.from_bytes(data[lame + 21: lame + 24], "big")
    delay, padding = (field >> 12) + extra, (field & 0xFFF) + extra
    if delay > 0xFFF or padding > 0xFFF:
        raise RuntimeError("context too long for the LAME tag")
    data[lame + 21: lame + 24] = ((delay << 12) | padding).to_bytes(3, "big")
    data[lame + 34: lame + 36] = _crc16(data[frame: lame + 34]).to_bytes(2, "big")
    pathlib.Path(path).write_bytes(bytes(data))


def encode_loop_mp3(wav_path, mp3_path, kbps, title, work, context=LOOP_CONTEXT):
    """Encodes a loop with its own end before its head and its head after its end,
    so that the encoder never sees the edges of the file (which would leave a
    little noise at the loop point), then marks that context to be skipped.

    Without the bit reservoir every frame gets the same bits, so the frames at
    the head and at the tail, which hold the same sound, come out alike and the
    loop point stays smooth after decoding."""
    before = work / "context-before.wav"
    after = work / "context-after.wav"
    wrapped = work / "wrapped.wav"
    # The outer ends of the context are faded, so the encoder spends no bits on a
    # sudden start or stop there, bits the frames at the loop point would miss.
    edge = "%ds" % (context // 2)
    sox(wav_path, *FLOAT, before, "trim", "-%ds" % context, "fade", "h", edge)
    sox(wav_path, *FLOAT, after, "trim", "0", "%ds" % context, "fade", "h", "0", "-0", edge)
    sox(before, wav_path, after, *FLOAT, wrapped)
    encode_mp3(wrapped, mp3_path, kbps, False, title, work, reservoir=False)
    widen_gapless_trim(mp3_path, context)
