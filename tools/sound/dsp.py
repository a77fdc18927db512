"""Audio steps done with SoX, FluidSynth and LAME: rendering, cutting a seamless
loop, loudness, encoding. All intermediate audio is 44.1 kHz stereo 32-bit float."""

import array
import math
import pathlib
import re
import subprocess

RATE = 44100
# MuseScore's General sound font, uncompressed: sampled instruments of far more
# detail and top end than the older GM sets.
SOUNDFONT = "/usr/share/sounds/sf2/MuseScore_General_Full.sf2"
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
        "fluidsynth", "-n", "-i", "-q", "-R", "0", "-C", "0", "-g", "0.6", "-o", "synth.polyphony=512",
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


# The tracks' low-pass sits at 17 kHz, so the top octave is kept.
LOWPASS_KHZ = 17


def encode_mp3(wav_path, mp3_path, kbps, mono, title, work, reservoir=True):
    """kbps: a whole number for a constant bit rate, or "V5" and the like for
    LAME's variable bit rate of that quality."""
    pcm = work / "pcm16.wav"
    if mono:
        sox(wav_path, "-b", "16", "-c", "1", pcm, "dither", "-s")
    else:
        sox(wav_path, "-b", "16", pcm, "dither", "-s")
    if isinstance(kbps, str) and kbps.startswith("V"):
        rate = ["-V", kbps[1:], "--lowpass", str(LOWPASS_KHZ)]
    else:
        rate = ["-b", str(kbps)]
    run([
        "lame", "--quiet", "--noreplaygain", "-q", "2", *rate, "-m", "m" if mono else "j",
        "--resample", "44.1", "--tt", title, "--ta", "Orantia",
    ] + ([] if reservoir else ["--nores"]) + [str(pcm), str(mp3_path)])


def _crc16(data):
    """The CRC of LAME's info tag (CRC-16, polynomial 0x8005, bits reflected)."""
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


# MPEG-1 Layer III bit rates (kbit/s) by the header's index.
_BITRATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
# The decoder's own delay, which gapless decoders add to the tag's encoder delay.
DECODER_DELAY = 529
# Frames dropped from the head of a loop's stream and the delay left in its tag:
# the dropped frames hold the start-up of the encoder, and the kept delay covers
# the first frame a decoder starts cold on (its overlap and filter bank are empty).
LOOP_DROP_FRAMES = 3
LOOP_KEEP_DELAY = 600


def mp3_frames(data):
    """(offset of the first frame, [(offset, length)] of every frame, offset after them)."""
    start = 0
    if data[:3] == b"ID3":
        start = 10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9])
    frames = []
    i = start
    while i + 4 <= len(data) and data[i] == 0xFF and data[i + 1] & 0xFE == 0xFA:  # MPEG-1 Layer III
        index, rate_index, pad = data[i + 2] >> 4, (data[i + 2] >> 2) & 3, (data[i + 2] >> 1) & 1
        if rate_index != 0 or not 0 < index < 15:
            raise RuntimeError("unexpected MP3 frame header at %d" % i)
        length = 144000 * _BITRATES[index] // RATE + pad
        frames.append((i, length))
        i += length
    if not frames:
        raise RuntimeError("no MP3 frames")
    return start, frames, i


def align_loop_stream(path, loop_samples, context_before):
    """Cuts a loop's stream to exactly loop / 1152 + 1 audio frames, so that a
    decoder that ignores the gapless tag plays the loop (turned round by a few
    milliseconds, and 26 ms of it twice) and no silence at all; the tag then
    tells gapless decoders to keep exactly the loop.

    The stream was encoded from the loop's last context_before samples, the loop
    and its head again; every frame stands alone (no bit reservoir), so frames
    can be dropped from either end."""
    if loop_samples % MP3_FRAME:
        raise RuntimeError("a loop must be whole MP3 frames long")
    data = bytearray(pathlib.Path(path).read_bytes())
    head, frames, end = mp3_frames(data)
    info, audio = frames[0], frames[1:]
    if data.find(b"Info", info[0], info[0] + 64) < 0 and data.find(b"Xing", info[0], info[0] + 64) < 0:
        raise RuntimeError("no Xing/Info frame")
    # Gapless decoders skip delay + DECODER_DELAY samples of the kept frames; the
    # first kept frame starts LOOP_DROP_FRAMES frames into the stream, whose
    # first ENCODER_DELAY samples are the encoder's own start.
    delay = context_before + ENCODER_DELAY - LOOP_DROP_FRAMES * MP3_FRAME
    if delay != LOOP_KEEP_DELAY:
        raise RuntimeError("context before the loop must be %d samples" % loop_context_before())
    keep = loop_samples // MP3_FRAME + 1
    if len(audio) < LOOP_DROP_FRAMES + keep + 1:
        raise RuntimeError("too little context after the loop")
    kept = audio[LOOP_DROP_FRAMES: LOOP_DROP_FRAMES + keep]
    body = b"".join(bytes(data[o: o + n]) for o, n in kept)
    frame = bytearray(data[info[0]: info[0] + info[1]])
    x = max(frame.find(b"Info"), frame.find(b"Xing"))
    flags = int.from_bytes(frame[x + 4: x + 8], "big")
    p = x + 8
    if flags & 1:
        frame[p: p + 4] = keep.to_bytes(4, "big")
        p += 4
    total = len(frame) + len(body)
    if flags & 2:
        frame[p: p + 4] = total.to_bytes(4, "big")
        p += 4
    if flags & 4:  # seek table: where each percent of the time starts, in 1/256 of the bytes
        starts = [len(frame)]
        for _, n in kept:
            starts.append(starts[-1] + n)
        frame[p: p + 100] = bytes(min(255, starts[min(keep - 1, i * keep // 100)] * 256 // total) for i in range(100))
        p += 100
    if flags & 8:
        p += 4
    lame = frame.find(b"LAME", p)
    if lame < 0:
        raise RuntimeError("no LAME info tag")
    padding = keep * MP3_FRAME - loop_samples - delay
    frame[lame + 21: lame + 24] = ((delay << 12) | padding).to_bytes(3, "big")
    frame[lame + 28: lame + 32] = total.to_bytes(4, "big")
    frame[lame + 32: lame + 34] = _crc16(body).to_bytes(2, "big")
    frame[lame + 34: lame + 36] = _crc16(frame[:lame + 34]).to_bytes(2, "big")
    out = bytes(data[:head]) + bytes(frame) + body + bytes(data[end:])
    tmp = pathlib.Path(str(path) + ".part")
    tmp.write_bytes(out)
    tmp.replace(path)


ENCODER_DELAY = 576  # LAME's


def loop_context_before():
    return LOOP_KEEP_DELAY + LOOP_DROP_FRAMES * MP3_FRAME - ENCODER_DELAY


def encode_loop_mp3(wav_path, mp3_path, kbps, title, work):
    """Encodes a loop with its own end before its head and its head after its end,
    so that the encoder never sees the edges of the file, then cuts the stream so
    that decoders with and without gapless support both loop it without a gap.

    Without the bit reservoir every frame decodes on its own, and the frames at
    the head and at the tail, which hold the same sound, come out alike."""
    before = work / "context-before.wav"
    after = work / "context-after.wav"
    wrapped = work / "wrapped.wav"
    frames = stats_frames(wav_path)
    sox(wav_path, *FLOAT, before, "trim", "-%ds" % loop_context_before())
    sox(wav_path, *FLOAT, after, "trim", "0", "%ds" % (4 * MP3_FRAME))
    sox(before, wav_path, after, *FLOAT, wrapped)
    encode_mp3(wrapped, mp3_path, kbps, False, title, work, reservoir=False)
    align_loop_stream(mp3_path, frames, loop_context_before())
