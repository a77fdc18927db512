#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest {

// A PCM WAV of a given length (a quiet square wave), with an optional chunk
// before the audio data as some writers put there.
struct WavFormat {
  int sampleRate = 8000;
  int channels = 1;
  int bits = 8;
  std::uint32_t frames = 8000;
  std::uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible (then PCM inside)
  std::string extraChunk;    // its id; odd-sized so the pad byte is exercised
};

inline void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
inline void putTag(std::vector<std::uint8_t>& b, const std::string& t) {
  b.insert(b.end(), t.begin(), t.end());
}

inline std::vector<std::uint8_t> wavBytes(const WavFormat& s) {
  std::uint32_t block = s.channels * s.bits / 8;
  std::vector<std::uint8_t> fmt;
  put16(fmt, s.format);
  put16(fmt, s.channels);
  put32(fmt, s.sampleRate);
  put32(fmt, s.sampleRate * block);
  put16(fmt, block);
  put16(fmt, s.bits);
  if (s.format == 0xFFFE) {
    put16(fmt, 22);
    put16(fmt, s.bits);
    put32(fmt, 0);
    put16(fmt, 1);  // sub-format GUID begins with the PCM tag
    fmt.insert(fmt.end(), 14, 0);
  }
  std::vector<std::uint8_t> b;
  putTag(b, "RIFF");
  put32(b, 0);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, fmt.size());
  b.insert(b.end(), fmt.begin(), fmt.end());
  if (!s.extraChunk.empty()) {
    putTag(b, s.extraChunk);
    put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});
  }
  putTag(b, "data");
  put32(b, s.frames * block);
  for (std::uint32_t i = 0; i < s.frames * block; ++i)
    b.push_back(s.bits == 8 ? ((i / 20) % 2 ? 0x90 : 0x70) : ((i / 40) % 2 ? 0x10 : 0xF0));
  std::uint32_t riff = b.size() - 8;
  for (int i = 0; i < 4; ++i) b[4 + i] = (riff >> (8 * i)) & 0xFF;
  return b;
}

inline void writeBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), b.size());
}

inline std::string writeWav(const std::filesystem::path& p, const WavFormat& s) {
  writeBytes(p, wavBytes(s));
  return p.string();
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The committed MP3 fixtures, found through the test environment or, when a
// test program runs by hand, beside the sources.
inline std::filesystem::path mp3Fixture(const std::string& name) {
  const char* env = std::getenv("ORANTIA_FIXTURES");
  std::filesystem::path dir =
      env ? std::filesystem::path(env)
          : std::filesystem::path(ORANTIA_SOURCE_RESOURCES).parent_path() / "tests" / "fixtures";
  return dir / "audio" / name;
}

}  // namespace audiotest
