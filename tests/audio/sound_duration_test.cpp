#include "platform/audio/sound_duration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "harness.h"
#include "sound_files.h"

using namespace platform::audio;
using audiotest::WavFormat;

struct WavCase {
  const char* name;
  WavFormat format;
  double ms;
};

TEST(SoundDuration, WavFromItsHeaders) {
  const WavCase cases[] = {
      {"8 kHz mono 8-bit", {8000, 1, 8, 12000}, 1500},
      {"44.1 kHz stereo 16-bit", {44100, 2, 16, 22050}, 500},
      {"48 kHz stereo 24-bit", {48000, 2, 24, 4800}, 100},
      {"float samples", {.sampleRate = 22050, .bits = 32, .frames = 2205, .format = 3}, 100},
      {"extensible format",
       {.sampleRate = 16000, .bits = 16, .frames = 4000, .format = 0xFFFE},
       250},
      {"chunk before the data", {.frames = 4000, .extraChunk = "LIST"}, 500},
      {"no samples", {.frames = 0}, 0},
  };
  for (const auto& c : cases) {
    auto d = wavDurationMs(audiotest::wavBytes(c.format));
    ASSERT_TRUE(d) << c.name;
    EXPECT_NEAR(*d, c.ms, 1e-6) << c.name;
  }
}

TEST(SoundDuration, CutOffWavCountsTheSamplesItHolds) {
  auto bytes = audiotest::wavBytes({8000, 1, 8, 8000});
  bytes.resize(bytes.size() - 4000);  // header still claims 8000 samples
  auto d = wavDurationMs(bytes);
  ASSERT_TRUE(d);
  EXPECT_NEAR(*d, 500, 1e-6);

  // The same from files larger than the part of them that is read first.
  harness::TempDir dir;
  auto big = audiotest::wavBytes({44100, 2, 16, 88200});
  audiotest::writeBytes(dir.path() / "whole.wav", big);
  big.resize(big.size() - 44100 * 4 / 2);
  audiotest::writeBytes(dir.path() / "cut.wav", big);
  d = soundDurationMs((dir.path() / "whole.wav").string());
  ASSERT_TRUE(d);
  EXPECT_NEAR(*d, 2000, 1e-6);
  d = soundDurationMs((dir.path() / "cut.wav").string());
  ASSERT_TRUE(d);
  EXPECT_NEAR(*d, 1500, 1e-6);
}

TEST(SoundDuration, Mp3FromFrameHeaders) {
  // Made with sox and lame from tones of known length:
  //  tone-500ms-44k: 0.5 s stereo, lame -b 128 --add-id3v2: ID3v2, Info and LAME
  //    tags; the encoder delay and padding are taken off.
  //  tone-44k-notag: the same tone, lame -t: no tag, so every one of the 21
  //    frames of 1152 samples counts.
  //  tone-400ms-22k-vbr: 0.4 s mono MPEG-2, lame -V 5: a Xing VBR header.
  //  tone-8k-notag: 0.3 s mono MPEG-2.5 at 8 kbps, frames too small for a tag:
  //    7 frames of 576 samples.
  const std::pair<const char*, double> cases[] = {
      {"tone-500ms-44k.mp3", 500},
      {"tone-44k-notag.mp3", 21 * 1152 * 1000.0 / 44100},
      {"tone-400ms-22k-vbr.mp3", 400},
      {"tone-8k-notag.mp3", 7 * 576 * 1000.0 / 8000},
  };
  for (const auto& [file, ms] : cases) {
    auto d = soundDurationMs(audiotest::mp3Fixture(file).string());
    ASSERT_TRUE(d) << file;
    EXPECT_NEAR(*d, ms, 1) << file;
  }
}

TEST(SoundDuration, Mp3AmongOtherBytes) {
  auto frames = audiotest::readBytes(audiotest::mp3Fixture("tone-44k-notag.mp3"));
  ASSERT_FALSE(frames.empty());
  double whole = *mp3DurationMs(frames);

  // Junk before the first frame (with stray sync bytes) and an ID3v1 tag after.
  std::vector<std::uint8_t> wrapped = {0x00, 0xFF, 0xFB, 0x12, 0xFF, 0x00, 0x42};
  wrapped.insert(wrapped.end(), frames.begin(), frames.end());
  std::vector<std::uint8_t> id3v1(128, 0x20);
  id3v1[0] = 'T', id3v1[1] = 'A', id3v1[2] = 'G';
  wrapped.insert(wrapped.end(), id3v1.begin(), id3v1.end());
  auto d = mp3DurationMs(wrapped);
  ASSERT_TRUE(d);
  EXPECT_NEAR(*d, whole, 1e-6);

  // Damaged bytes in the middle cost the frames they hit, not the rest.
  auto damaged = frames;
  for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 420; ++i) damaged[i] = 0x00;
  d = mp3DurationMs(damaged);
  ASSERT_TRUE(d);
  EXPECT_LT(*d, whole);
  EXPECT_GT(*d, whole - 3 * 1152 * 1000.0 / 44100);

  // A file cut in half plays about half.
  frames.resize(frames.size() / 2);
  d = mp3DurationMs(frames);
  ASSERT_TRUE(d);
  EXPECT_NEAR(*d, whole / 2, whole / 10);
}

TEST(SoundDuration, NothingForWhatIsNoSound) {
  harness::TempDir dir;
  EXPECT_FALSE(soundDurationMs((dir.path() / "missing.mp3").string()));
  audiotest::writeBytes(dir.path() / "empty.mp3", {});
  EXPECT_FALSE(soundDurationMs((dir.path() / "empty.mp3").string()));
  audiotest::writeBytes(dir.path() / "text.mp3", {'h', 'o', 'l', 'a', '\n'});
  EXPECT_FALSE(soundDurationMs((dir.path() / "text.mp3").string()));

  auto wav = audiotest::wavBytes({});
  auto noFormat = wav;
  noFormat[12] = 'x';  // "fmt " becomes an unknown chunk
  EXPECT_FALSE(wavDurationMs(noFormat));
  auto noRate = wav;
  for (int i = 24; i < 28; ++i) noRate[i] = 0;
  EXPECT_FALSE(wavDurationMs(noRate));
  auto header = wav;
  header.resize(30);
  EXPECT_FALSE(wavDurationMs(header));
  EXPECT_FALSE(wavDurationMs(std::vector<std::uint8_t>{'R', 'I', 'F', 'F'}));
}

TEST(SoundDuration, DamagedFilesNeverBreakTheReader) {
  const char* files[] = {"tone-500ms-44k.mp3", "tone-400ms-22k-vbr.mp3"};
  std::mt19937 rng(1234);
  for (const char* f : files) {
    auto original = audiotest::readBytes(audiotest::mp3Fixture(f));
    ASSERT_FALSE(original.empty()) << f;
    for (int round = 0; round < 300; ++round) {
      auto b = original;
      int edits = 1 + rng() % 16;
      for (int i = 0; i < edits; ++i) b[rng() % std::min<size_t>(b.size(), 600)] = rng() & 0xFF;
      if (round % 3 == 0) b.resize(rng() % b.size());
      auto d = mp3DurationMs(b);
      if (d) {
        EXPECT_TRUE(std::isfinite(*d) && *d >= 0) << f << " round " << round;
      }
    }
  }
  auto wav = audiotest::wavBytes({8000, 1, 8, 800, 1, "LIST"});
  for (int round = 0; round < 300; ++round) {
    auto b = wav;
    for (int i = 0; i < 4; ++i) b[rng() % 60] = rng() & 0xFF;
    auto d = wavDurationMs(b);
    if (d) {
      EXPECT_TRUE(std::isfinite(*d) && *d >= 0) << "wav round " << round;
    }
  }
}
