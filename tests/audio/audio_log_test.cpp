/*
 * Wraps a silent audio backend in a logger and compares the JSON lines it writes with the calls
 * made. Each request is written and passed on to the inner backend, and the end of a playback is
 * written when update reports it. Both objects read the same hand-set clock, so the times in the
 * log are exact.
 */
#include "platform/audio/audio_log.h"

#include <gtest/gtest.h>

#include <fstream>

#include "harness.h"
#include "platform/audio/headless_audio.h"

using platform::audio::AudioLog;
using platform::audio::HeadlessAudio;

TEST(AudioLog, EveryRequestAndEveryEndAsOneLine) {
  harness::TempDir dir;
  std::string res = harness::fixture("audio").string();
  std::string file = (dir.path() / "audio.jsonl").string();
  double now = 0;
  auto inner = std::make_unique<HeadlessAudio>();
  // The log takes ownership of the backend below, so this plain pointer is kept to set its clock
  // first.
  auto* headless = inner.get();
  headless->setTimeSource([&] { return now; });
  {
    AudioLog log(std::move(inner), file, res, [&] { return now; });
    ASSERT_TRUE(log.isOpen());
    auto h = log.loadSound(res + "/tone-500ms-44k.mp3");
    ASSERT_NE(h, 0);
    log.setVolume(0.18, 1);
    bool told = false;
    platform::audio::PlayOptions o;
    o.channel = 1;
    o.loops = 12;
    o.fadeInMs = 5000;
    o.onComplete = [&](const platform::audio::EndEvent&) { told = true; };
    EXPECT_EQ(log.play(h, o), 1);
    now = 100;
    log.pause(1);
    log.resume(1);
    log.fadeOut(1, 2300);
    // The fade began at 100 and lasts 2300 ms, so it is over at 2400; this update finds the
    // playback ended and logs it with the time of the update, 3000.
    now = 3000;
    log.update(now);
    EXPECT_TRUE(told);  // the app still hears of the end
    // Nothing plays on channel 2, yet the request is logged: the log records what was asked for,
    // not what had an effect.
    log.stop(2);
    log.dispose(h);
    log.setVolume(0.13, 0);
  }
  // File names appear relative to the resource directory given to the log.
  std::vector<nlohmann::json> want = {
      {{"t", 0.0}, {"op", "load"}, {"file", "tone-500ms-44k.mp3"}},
      {{"t", 0.0}, {"op", "setVolume"}, {"channel", 1}, {"volume", 0.18}},
      {{"t", 0.0},
       {"op", "play"},
       {"channel", 1},
       {"file", "tone-500ms-44k.mp3"},
       {"loops", 12},
       {"fadeIn", 5000.0}},
      {{"t", 100.0}, {"op", "pause"}, {"channel", 1}},
      {{"t", 100.0}, {"op", "resume"}, {"channel", 1}},
      {{"t", 100.0}, {"op", "fadeOut"}, {"channel", 1}, {"ms", 2300.0}},
      {{"t", 3000.0}, {"op", "ended"}, {"channel", 1}},
      {{"t", 3000.0}, {"op", "stop"}, {"channel", 2}},
      {{"t", 3000.0}, {"op", "release"}, {"file", "tone-500ms-44k.mp3"}},
      {{"t", 3000.0}, {"op", "setVolume"}, {"channel", 0}, {"volume", 0.13}},
  };
  EXPECT_EQ(harness::jsonLines(file), want);
}

TEST(AudioLog, AnUnwritableLogSaysSoOnceAndTheSoundStillPlays) {
  harness::Console console;
  AudioLog log(std::make_unique<HeadlessAudio>(), "/nonexistent-dir/audio.jsonl", "", {});
  EXPECT_FALSE(log.isOpen());
  EXPECT_EQ(console.count("audio - cannot write the audio log /nonexistent-dir/audio.jsonl"), 1u);
  // The log file could not be opened, but calls must still reach the inner backend.
  auto h = log.loadSound(harness::fixture("audio/tone-500ms-44k.mp3").string());
  EXPECT_NE(h, 0);
  platform::audio::PlayOptions o;
  EXPECT_NE(log.play(h, o), 0);
}
