"""Writes Standard MIDI Files (format 1) with nothing but the standard library."""

import struct

TICKS_PER_BEAT = 480


def varlen(value):
    """Encodes a delta time as a MIDI variable-length quantity."""
    if value < 0 or value > 0x0FFFFFFF:
        raise ValueError("delta time out of range: %d" % value)
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Track:
    """Timed events of one track; times are in ticks."""

    def __init__(self, name=None):
        self.events = []  # (tick, order, bytes); order keeps note-offs before note-ons
        if name:
            data = name.encode("ascii")
            self.meta(0, 0x03, data)

    def meta(self, tick, kind, data):
        self.events.append((tick, 0, bytes([0xFF, kind]) + varlen(len(data)) + data))

    def tempo(self, tick, us_per_beat):
        self.meta(tick, 0x51, us_per_beat.to_bytes(3, "big"))

    def time_signature(self, tick, numerator, denominator_power):
        self.meta(tick, 0x58, bytes([numerator, denominator_power, 24, 8]))

    def program(self, tick, channel, program):
        self.events.append((tick, 1, bytes([0xC0 | channel, program])))

    def control(self, tick, channel, controller, value):
        value = max(0, min(127, int(round(value))))
        self.events.append((tick, 2, bytes([0xB0 | channel, controller, value])))

    def note(self, tick, length, channel, pitch, velocity):
        if not 0 <= pitch <= 127:
            raise ValueError("pitch out of range: %d" % pitch)
        velocity = max(1, min(127, int(round(velocity))))
        self.events.append((tick + length, 0, bytes([0x80 | channel, pitch, 0])))
        self.events.append((tick, 3, bytes([0x90 | channel, pitch, velocity])))

    def encode(self):
        body = bytearray()
        now = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            body += varlen(tick - now) + data
            now = tick
        body += varlen(0) + bytes([0xFF, 0x2F, 0x00])
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def fix_overlaps(notes):
    """Shortens a note that would still sound when the same key strikes again.

    A MIDI note-off names only channel and key, so an overlapping pair would let
    the earlier note-off silence the later note. notes: (tick, length, channel,
    pitch, velocity) tuples.
    """
    out = []
    last = {}
    for note in sorted(notes, key=lambda n: (n[2], n[3], n[0])):
        tick, length, channel, pitch, velocity = note
        key = (channel, pitch)
        if key in last:
            prev_index = last[key]
            ptick, plength, pch, ppitch, pvel = out[prev_index]
            if ptick == tick:
                # Same key struck twice at once: keep the louder, longer one.
                out[prev_index] = (ptick, max(plength, length), pch, ppitch, max(pvel, velocity))
                continue
            if ptick + plength > tick - 1:
                out[prev_index] = (ptick, max(1, tick - ptick - 1), pch, ppitch, pvel)
        last[key] = len(out)
        out.append(note)
    return sorted(out)


def write(path, tracks):
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS_PER_BEAT)
    with open(path, "wb") as f:
        f.write(header)
        for track in tracks:
            f.write(track.encode())
