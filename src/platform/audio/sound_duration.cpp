/*
 * Works out how long a sound file plays by reading its headers, without decoding samples.
 * soundDurationMs() reads the start of the file and, for a WAV, tries to answer from its chunks
 * alone. Otherwise it loads the rest and either parses the WAV again or treats the bytes as MP3.
 * For MP3 it finds the first real frame, takes the length from an encoder's info header if there
 * is one, and otherwise adds up the frames. An empty result means that no duration could be found.
 */
#include "platform/audio/sound_duration.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform::audio {

namespace {

using Bytes = std::span<const std::uint8_t>;

// These readers check no bounds: the caller must know that the two or four bytes are there.
std::uint32_t le16(Bytes b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}
std::uint32_t le32(Bytes b, size_t at) {
  return le16(b, at) | (le16(b, at + 2) << 16);
}
std::uint32_t be32(Bytes b, size_t at) {
  return (std::uint32_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
bool tagAt(Bytes b, size_t at, const char* tag) {
  size_t n = std::strlen(tag);
  // The bounds test lets callers probe past the end and simply get false.
  return at + n <= b.size() && std::memcmp(b.data() + at, tag, n) == 0;
}

// ---- WAV ----

constexpr std::uint32_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;

// `total` is the file's size, of which `b` may hold only the beginning.
std::optional<double> wavDuration(Bytes b, std::uint64_t total) {
  if (b.size() < 12 || !tagAt(b, 0, "RIFF") || !tagAt(b, 8, "WAVE")) return std::nullopt;
  bool haveFormat = false;
  std::uint32_t format = 0, sampleRate = 0, byteRate = 0, blockAlign = 0;
  std::optional<std::uint32_t> factFrames;
  std::optional<std::uint64_t> dataSize;
  // The first chunk follows the 12 bytes of "RIFF", size and "WAVE". Each chunk has a 4-byte tag
  // and a 4-byte size before its body.
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::uint64_t size = le32(b, at + 4);
    size_t body = at + 8;
    // The body is measured against the whole file for the length of the data, and against the
    // bytes in hand for what can be read.
    std::uint64_t available = total - body, held = b.size() - body;
    if (tagAt(b, at, "fmt ") && size >= 16 && held >= 16) {
      haveFormat = true;
      format = le16(b, body);
      sampleRate = le32(b, body + 4);
      byteRate = le32(b, body + 8);
      blockAlign = le16(b, body + 12);
      // The extensible form names its real format in the sub-format's first two bytes.
      if (format == kFormatExtensible && size >= 26 && held >= 26) format = le16(b, body + 24);
    } else if (tagAt(b, at, "fact") && size >= 4 && held >= 4) {
      factFrames = le32(b, body);
    } else if (tagAt(b, at, "data")) {
      // Streamed or cut-off files claim more than they hold; count what is there.
      dataSize = std::min(size, available);
      // If the data chunk comes before the format chunk, the walk goes on to find the format.
      if (haveFormat) break;
    }
    if (size > held) break;
    // Chunks are padded to an even length, so a body of 5 bytes takes 6.
    at = body + size + (size & 1);
  }
  if (!haveFormat || !dataSize || sampleRate == 0) return std::nullopt;
  // Whole sample frames are counted: 176400 bytes in blocks of 4 are 44100 frames, which is 1000
  // ms at 44100 Hz. Other formats use the frame count of the fact chunk, or else the average byte
  // rate.
  if ((format == kFormatPcm || format == kFormatFloat) && blockAlign > 0)
    return double(*dataSize / blockAlign) * 1000.0 / sampleRate;
  if (factFrames) return double(*factFrames) * 1000.0 / sampleRate;
  if (byteRate > 0) return double(*dataSize) * 1000.0 / byteRate;
  return std::nullopt;
}

}  // namespace

std::optional<double> wavDurationMs(Bytes b) {
  return wavDuration(b, b.size());
}

// ---- MP3 ----

namespace {

struct FrameHeader {
  int version;  // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
  int layer;    // 1..3
  int sampleRate;
  int samples;  // per frame
  size_t length;
  bool mono;
};

// Kilobits per second, by table row and the header's 4-bit index. Columns 0 and 15 are refused by
// parseHeader() before the lookup.
constexpr std::array<std::array<int, 16>, 5> kBitrates{{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // MPEG-1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // MPEG-1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // MPEG-1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},     // MPEG-2 layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},          // MPEG-2 II, III
}};

std::optional<FrameHeader> parseHeader(Bytes b, size_t at) {
  if (at + 4 > b.size()) return std::nullopt;
  std::uint8_t b1 = b[at + 1], b2 = b[at + 2], b3 = b[at + 3];
  // A frame starts with eleven set bits: the whole first byte and the top three of the second.
  if (b[at] != 0xFF || (b1 & 0xE0) != 0xE0) return std::nullopt;
  int versionBits = (b1 >> 3) & 3, layerBits = (b1 >> 1) & 3;
  int bitrateIndex = b2 >> 4, rateIndex = (b2 >> 2) & 3;
  // Free-format bitrates give no frame length to walk by; they are not supported.
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
      rateIndex == 3)
    return std::nullopt;
  FrameHeader h{};
  h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  h.layer = 4 - layerBits;
  static constexpr int kRates[3] = {44100, 48000, 32000};
  // MPEG-2 halves the base rate and MPEG-2.5 quarters it: 44100, 22050, 11025.
  h.sampleRate = kRates[rateIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
  int table = h.version == 1 ? h.layer - 1 : (h.layer == 1 ? 3 : 4);
  long bitrate = kBitrates[table][bitrateIndex] * 1000L;
  int padding = (b2 >> 1) & 1;
  if (h.layer == 1) {
    h.samples = 384;
    h.length = (12 * bitrate / h.sampleRate + padding) * 4;
  } else if (h.layer == 2 || h.version == 1) {
    h.samples = 1152;
    // The division drops the fraction: 128 kbit/s at 44100 Hz gives 417 bytes, or 418 with
    // padding. No accepted header gives a length of zero, so walking by length moves forward.
    h.length = 144 * bitrate / h.sampleRate + padding;
  } else {
    h.samples = 576;
    h.length = 72 * bitrate / h.sampleRate + padding;
  }
  h.mono = (b3 >> 6) == 3;
  return h;
}

bool sameStream(const FrameHeader& a, const FrameHeader& b) {
  return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

// A header counts as the start of the stream only when the next frame follows
// it, so stray 0xFF bytes in tags or junk are not taken for audio.
bool confirmed(Bytes b, size_t at, const FrameHeader& h) {
  size_t next = at + h.length;
  // With no room for another header, the frame is accepted if it fits in the bytes held, so the
  // last frame of a file can pass.
  if (next + 4 > b.size()) return next <= b.size();
  auto n = parseHeader(b, next);
  return n && sameStream(h, *n);
}

size_t skipId3v2(Bytes b) {
  size_t at = 0;
  while (tagAt(b, at, "ID3") && at + 10 <= b.size()) {
    // Each size byte carries seven bits: 0, 0, 2, 1 means 2 * 128 + 1 = 257, and the 10-byte
    // header comes on top. A wrong size may lead past the end, which the caller's loop condition
    // handles.
    size_t size = (size_t(b[at + 6] & 0x7F) << 21) | (size_t(b[at + 7] & 0x7F) << 14) |
                  (size_t(b[at + 8] & 0x7F) << 7) | size_t(b[at + 9] & 0x7F);
    bool footer = b[at + 5] & 0x10;
    at += 10 + size + (footer ? 10 : 0);
  }
  return at;
}

bool trailingTag(Bytes b, size_t at) {
  return tagAt(b, at, "TAG") || tagAt(b, at, "APETAGEX") || tagAt(b, at, "LYRICS");
}

// Duration from the Xing/Info header (with LAME's encoder delay and padding)
// or the VBRI header that encoders put in the first frame.
std::optional<double> fromInfoFrame(Bytes b, size_t at, const FrameHeader& h) {
  Bytes frame = b.subspan(at, std::min(h.length, b.size() - at));
  if (h.layer == 3) {
    // The Xing tag sits after the 4-byte header and the side information, whose size depends on
    // version and channels: offset 36 for MPEG-1 stereo.
    size_t sideInfo = h.version == 1 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
    size_t x = 4 + sideInfo;
    if ((tagAt(frame, x, "Xing") || tagAt(frame, x, "Info")) && x + 8 <= frame.size()) {
      std::uint32_t flags = be32(frame, x + 4);
      // Bit 0 says that a frame count is present. Without it the caller counts the frames itself.
      if (!(flags & 1) || x + 12 > frame.size()) return std::nullopt;
      double samples = double(be32(frame, x + 8)) * h.samples;
      // Three optional fields after the frame count shift the encoder tag: 4, 100 and 4 bytes,
      // each present if its flag is set.
      size_t lame =
          x + 8 + 4 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
      if ((tagAt(frame, lame, "LAME") || tagAt(frame, lame, "Lavc") ||
           tagAt(frame, lame, "Lavf")) &&
          lame + 24 <= frame.size()) {
        // Two 12-bit numbers share three bytes: 0x24 0x04 0x5A gives delay 0x240 = 576 and padding
        // 0x45A = 1114.
        int delay = (frame[lame + 21] << 4) | (frame[lame + 22] >> 4);
        int padding = ((frame[lame + 22] & 0x0F) << 8) | frame[lame + 23];
        // Delay and padding are silence added by the encoder. They are left in when they would use
        // up all the samples.
        if (samples > delay + padding) samples -= delay + padding;
      }
      return samples * 1000.0 / h.sampleRate;
    }
  }
  size_t v = 4 + 32;
  if (tagAt(frame, v, "VBRI") && v + 18 <= frame.size())
    return double(be32(frame, v + 14)) * h.samples * 1000.0 / h.sampleRate;
  return std::nullopt;
}

}  // namespace

std::optional<double> mp3DurationMs(Bytes b) {
  size_t at = skipId3v2(b);
  std::optional<FrameHeader> first;
  for (; at + 4 <= b.size(); ++at) {
    first = parseHeader(b, at);
    if (first && confirmed(b, at, *first)) break;
    // The reset keeps an unconfirmed candidate from passing as the first frame when the search
    // runs out.
    first.reset();
  }
  if (!first) return std::nullopt;
  if (auto d = fromInfoFrame(b, at, *first)) return d;

  double ms = 0;
  while (at + 4 <= b.size()) {
    auto h = parseHeader(b, at);
    if (h && sameStream(*first, *h)) {
      // Bitrates may differ from frame to frame, but each frame lasts the same: 1152 samples at
      // 44100 Hz are about 26.12 ms.
      ms += h->samples * 1000.0 / h->sampleRate;
      at += h->length;
      continue;
    }
    if (trailingTag(b, at)) break;
    // Damaged bytes: look for the next frame of the same stream.
    size_t next = at + 1;
    for (; next + 4 <= b.size(); ++next) {
      auto r = parseHeader(b, next);
      if (r && sameStream(*first, *r) && confirmed(b, next, *r)) break;
    }
    // If no frame follows, next is already at the end and the outer loop stops.
    at = next;
  }
  return ms;
}

std::optional<double> soundDurationMs(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // The file was opened at its end, so the position is its size.
  std::uint64_t total = static_cast<std::uint64_t>(in.tellg());
  in.seekg(0);
  // A WAV says all in its first chunks; its samples need not be read.
  constexpr std::uint64_t kWavHead = 64 * 1024;
  std::vector<std::uint8_t> bytes(std::min(total, kWavHead));
  in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (tagAt(bytes, 0, "RIFF")) {
    if (auto d = wavDuration(bytes, total)) return d;
  }
  if (total > bytes.size()) {
    bytes.resize(total);
    // Reading goes on where the first read stopped, so the bytes already held are kept.
    in.read(reinterpret_cast<char*>(bytes.data()) + kWavHead, total - kWavHead);
    bytes.resize(kWavHead + static_cast<size_t>(in.gcount()));
  }
  // The whole file is in hand now, so a format chunk that lay beyond the first part can be found.
  if (tagAt(bytes, 0, "RIFF")) return wavDuration(bytes, bytes.size());
  return mp3DurationMs(bytes);
}

}  // namespace platform::audio
