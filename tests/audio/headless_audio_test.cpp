/*
 * Drives HeadlessAudio by hand: a test plays sounds on numbered channels, moves time forward with
 * update, and checks the channel state and the end reports. Time passes only as the test says, so
 * ends, fades and pauses can be checked to the millisecond without waiting. Stops, replacements
 * and natural ends are all reported through onComplete during a later update, which is why tests
 * call update before they look at the reports. The last tests replace that stepped time with a
 * time source, first a plain variable and then the clock of a running app.
 */
#include "platform/audio/headless_audio.h"

#include <gtest/gtest.h>

#include <cmath>

#include "harness.h"
#include "sound_files.h"

using namespace platform::audio;

namespace {

// A 1.5 s sound and a 0.25 s one, and the ends reported so far.
class HeadlessAudioTest : public ::testing::Test {
 protected:
  // Lengths are frames divided by sample rate: 12000 / 8000 is 1.5 s and 2000 / 8000 is 0.25 s. A
  // handle of 0 means the load failed, so the fixture stops there instead of letting each test
  // fail in its own way.
  void SetUp() override {
    longFile = audiotest::writeWav(dir.path() / "long.wav", {8000, 1, 8, 12000});
    shortFile = audiotest::writeWav(dir.path() / "short.wav", {8000, 1, 8, 2000});
    longSound = audio.loadSound(longFile);
    shortSound = audio.loadSound(shortFile);
    ASSERT_NE(longSound, 0);
    ASSERT_NE(shortSound, 0);
  }
  // Channel 0 asks play to choose a free channel, and loops counts the repeats after the first
  // pass, with -1 for no end. Each report is appended to ends, so the order of that vector is the
  // order of delivery.
  PlayOptions opts(int channel, int loops = 0, double fadeIn = 0) {
    PlayOptions o;
    o.channel = channel;
    o.loops = loops;
    o.fadeInMs = fadeIn;
    o.onComplete = [this](const EndEvent& e) { ends.push_back(e); };
    return o;
  }

  // Declared before audio, so the directory object is destroyed after it.
  harness::TempDir dir;
  HeadlessAudio audio;
  std::string longFile, shortFile;
  SoundHandle longSound = 0, shortSound = 0;
  std::vector<EndEvent> ends;
};

}  // namespace

TEST_F(HeadlessAudioTest, KnowsTheRealLengthOfItsSounds) {
  EXPECT_DOUBLE_EQ(audio.durationMs(longSound), 1500);
  EXPECT_DOUBLE_EQ(audio.durationMs(shortSound), 250);
  SoundHandle mp3 = audio.loadSound(audiotest::mp3Fixture("tone-500ms-44k.mp3").string());
  // The WAV lengths are exact, while the MP3 length gets 1 ms of leeway.
  EXPECT_NEAR(audio.durationMs(mp3), 500, 1);
}

TEST_F(HeadlessAudioTest, FinishedPlaybackEndsCompletedAfterItsLoops) {
  struct Case {
    int loops;
    double endsAt;
  };
  // A playback lasts (loops + 1) passes of 1500 ms, so 3 loops end after 6000 ms.
  for (Case c : {Case{0, 1500}, Case{1, 3000}, Case{3, 6000}}) {
    ends.clear();
    // Time must not run backwards between passes. The pass with 0 loops ends its checks at 10000 +
    // 5 * 1500 = 17500, before the next one starts at 20000; that one stops at 35000, before
    // 40000.
    double start = 10000 * (c.loops + 1);
    audio.update(start);
    ASSERT_EQ(audio.play(longSound, opts(3, c.loops)), 3);
    EXPECT_DOUBLE_EQ(audio.endsAt(3), start + c.endsAt);
    // One millisecond before the end nothing may be reported; the update that lands exactly on the
    // end must report it.
    audio.update(start + c.endsAt - 1);
    EXPECT_TRUE(ends.empty()) << "loops " << c.loops;
    EXPECT_TRUE(audio.isChannelPlaying(3));
    audio.update(start + c.endsAt);
    ASSERT_EQ(ends.size(), 1u) << "loops " << c.loops;
    EXPECT_EQ(ends[0].channel, 3);
    EXPECT_EQ(ends[0].handle, longSound);
    EXPECT_TRUE(ends[0].completed);
    EXPECT_FALSE(audio.isChannelActive(3));
    audio.update(start + 5 * c.endsAt);
    EXPECT_EQ(ends.size(), 1u) << "reported once";
  }
}

TEST_F(HeadlessAudioTest, ForeverLoopEndsOnlyWhenStopped) {
  audio.play(shortSound, opts(1, -1));
  // A playback without an end has an infinite end time, so no update, however late, can complete
  // it.
  EXPECT_TRUE(std::isinf(audio.endsAt(1)));
  audio.update(1e7);
  EXPECT_TRUE(ends.empty());
  EXPECT_TRUE(audio.isChannelPlaying(1));
  audio.stop(1);
  EXPECT_FALSE(audio.isChannelActive(1));
  EXPECT_TRUE(ends.empty()) << "reports arrive in update, not inside stop";
  // The time is the same as in the update before: a pending report needs another call to update,
  // not a later time.
  audio.update(1e7);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_FALSE(ends[0].completed);
}

TEST_F(HeadlessAudioTest, StoppedPlaybackEndsNotCompletedAndOnlyOnce) {
  audio.play(longSound, opts(2));
  audio.play(shortSound, opts(4));
  audio.update(100);
  audio.stop(2);
  audio.update(200);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].channel, 2);
  EXPECT_FALSE(ends[0].completed);
  audio.update(2000);  // past the stopped sound's natural end
  // Still one report for channel 2. The second is channel 4, whose 250 ms ran out between the
  // updates at 200 and 2000.
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[1].channel, 4);
  EXPECT_TRUE(ends[1].completed);

  // Channel 0 stops them all.
  audio.play(longSound, opts(5));
  audio.play(longSound, opts(6));
  audio.stop(0);
  audio.update(2100);
  ASSERT_EQ(ends.size(), 4u);
  EXPECT_FALSE(ends[2].completed);
  EXPECT_FALSE(ends[3].completed);
  // With everything stopped, the search for a free channel starts again from the lowest.
  EXPECT_EQ(audio.findFreeChannel(), 1);
}

TEST_F(HeadlessAudioTest, PausedChannelKeepsItsPlaceUntilResumed) {
  audio.play(longSound, opts(7));
  audio.update(500);
  audio.pause(7);
  EXPECT_TRUE(audio.isChannelActive(7));
  EXPECT_TRUE(audio.isChannelPaused(7));
  EXPECT_FALSE(audio.isChannelPlaying(7));
  // A paused channel is active but not playing, and it must not be given out as free, or a new
  // sound would take the place of the paused one.
  EXPECT_NE(audio.findFreeChannel(), 7);
  audio.update(5000);
  EXPECT_TRUE(ends.empty());
  EXPECT_DOUBLE_EQ(audio.channelElapsedMs(7), 500);
  audio.resume(7);
  EXPECT_TRUE(audio.isChannelPlaying(7));
  // 500 of the 1500 ms were played before the pause, so the remaining 1000 ms count from the
  // resume at 5000 and end at 6000.
  EXPECT_DOUBLE_EQ(audio.endsAt(7), 6000);
  audio.update(5999);
  EXPECT_TRUE(ends.empty());
  audio.update(6000);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0].completed);
}

TEST_F(HeadlessAudioTest, StoppingAPausedChannelEndsIt) {
  audio.play(longSound, opts(1));
  audio.pause(1);
  // Stopping must also clear the paused state; otherwise the channel would still answer as paused
  // after its sound is gone.
  audio.stop(1);
  audio.update(10);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_FALSE(ends[0].completed);
  EXPECT_FALSE(audio.isChannelPaused(1));
}

TEST_F(HeadlessAudioTest, FadesInAndOut) {
  audio.play(longSound, opts(1, -1, 1000));
  EXPECT_DOUBLE_EQ(audio.fadeLevel(1), 0);
  audio.update(250);
  // The fade in is linear: 250 of 1000 ms gives 0.25.
  EXPECT_DOUBLE_EQ(audio.fadeLevel(1), 0.25);
  audio.update(1000);
  EXPECT_DOUBLE_EQ(audio.fadeLevel(1), 1);

  // Starts at 1000 and lasts 500 ms, so the level is half at 1250 and the channel ends at 1500.
  // Had the second call taken effect, the sound would still be active then.
  audio.fadeOut(1, 500);
  audio.update(1250);
  EXPECT_DOUBLE_EQ(audio.fadeLevel(1), 0.5);
  audio.fadeOut(1, 5000);  // ignored while the first fade runs
  audio.update(1499);
  EXPECT_TRUE(ends.empty());
  audio.update(1500);
  ASSERT_EQ(ends.size(), 1u);
  // The sound loops without end, so only the fade can have ended it, and an end by fade is not a
  // completed one.
  EXPECT_FALSE(ends[0].completed);
  EXPECT_FALSE(audio.isChannelActive(1));
}

TEST_F(HeadlessAudioTest, FadeOutDuringAFadeInStartsFromTheLevelReached) {
  audio.play(longSound, opts(1, 0, 1000));
  audio.update(400);
  audio.fadeOut(1, 200);
  audio.update(500);
  // The fade in had reached 0.4 after 400 ms. Half of the 200 ms fade out has passed by 500, which
  // leaves 0.4 * 0.5 = 0.2; a fade out from full level would give 0.5.
  EXPECT_NEAR(audio.fadeLevel(1), 0.2, 1e-9);
}

TEST_F(HeadlessAudioTest, PauseHoldsAFadeOut) {
  audio.play(longSound, opts(1, -1));
  audio.fadeOut(1, 400);
  audio.update(100);
  audio.pause(1);
  audio.update(10000);
  EXPECT_TRUE(ends.empty());
  // 100 of 400 ms are spent, so the level stays at 0.75 through the pause. The other 300 ms run
  // from the resume at 10000, which puts the end at 10300.
  EXPECT_DOUBLE_EQ(audio.fadeLevel(1), 0.75);
  audio.resume(1);
  audio.update(10300);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_FALSE(ends[0].completed);
}

TEST_F(HeadlessAudioTest, ShortFadeOutAndTheSoundsOwnEnd) {
  audio.play(shortSound, opts(1));
  audio.fadeOut(1, 1000);  // the sound runs out first
  audio.update(250);
  ASSERT_EQ(ends.size(), 1u);
  // Although the sound reached its own end at 250 ms, it was fading out at the time, and that
  // counts as not completed.
  EXPECT_FALSE(ends[0].completed);
  audio.play(shortSound, opts(2));
  audio.fadeOut(2, 0);  // no length: it stops
  EXPECT_FALSE(audio.isChannelActive(2));
}

TEST_F(HeadlessAudioTest, FreeChannelIsTheLowestIdleOne) {
  EXPECT_EQ(audio.findFreeChannel(), 1);
  EXPECT_EQ(audio.play(shortSound, opts(0)), 1);
  EXPECT_EQ(audio.play(shortSound, opts(0)), 2);
  EXPECT_EQ(audio.play(longSound, opts(4)), 4);
  // Channel 4 was asked for by number, so the gap at 3 is the lowest idle channel; once that is
  // filled, the search skips 4 and gives 5.
  EXPECT_EQ(audio.findFreeChannel(), 3);
  EXPECT_EQ(audio.play(longSound, opts(0)), 3);
  EXPECT_EQ(audio.findFreeChannel(), 5);
  audio.update(250);  // channels 1 and 2 run out
  EXPECT_EQ(audio.findFreeChannel(), 1);

  // Endless loops keep every channel busy. Channels 3 and 4 still hold sounds here, and these
  // plays replace them.
  for (int c = 1; c <= kChannelCount; ++c) audio.play(longSound, opts(c, -1));
  EXPECT_EQ(audio.findFreeChannel(), 0);
  // With no idle channel, play returns 0 and leaves the running sounds alone.
  EXPECT_EQ(audio.play(shortSound, opts(0)), 0);
  for (int c = 1; c <= kChannelCount; ++c) EXPECT_TRUE(audio.isChannelActive(c)) << c;
}

TEST_F(HeadlessAudioTest, ChannelsInUse) {
  const std::pair<int, bool> bad[] = {{-1, false}, {0, false}, {33, false}};
  for (auto [c, active] : bad) EXPECT_EQ(audio.isChannelActive(c), active) << c;
  // Channel numbers out of range and unknown handles are both refused with 0, the same value that
  // means no channel elsewhere.
  EXPECT_EQ(audio.play(longSound, opts(33)), 0);
  EXPECT_EQ(audio.play(longSound, opts(-2)), 0);
  EXPECT_EQ(audio.play(12345, opts(1)), 0);

  audio.play(longSound, opts(11));
  audio.play(shortSound, opts(12));
  audio.pause(12);
  for (int c = 1; c <= kChannelCount; ++c)
    EXPECT_EQ(audio.isChannelActive(c), c == 11 || c == 12) << c;
  EXPECT_EQ(audio.channelSound(11), longSound);
  EXPECT_EQ(audio.channelSound(12), shortSound);
  EXPECT_EQ(audio.channelSound(13), 0);
}

TEST_F(HeadlessAudioTest, PlayingOnABusyChannelEndsTheSoundItHeld) {
  audio.play(longSound, opts(1, -1));
  audio.update(100);
  audio.play(shortSound, opts(1));
  EXPECT_EQ(audio.channelSound(1), shortSound);
  // Delivers the report of the replaced sound without moving time. Both reports carry channel 1,
  // so the handle tells which playback ended.
  audio.update(100);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].handle, longSound);
  EXPECT_FALSE(ends[0].completed);
  // The new sound started at 100 and lasts 250 ms.
  audio.update(350);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[1].handle, shortSound);
  EXPECT_TRUE(ends[1].completed);
}

TEST_F(HeadlessAudioTest, ReleasingAPlayingSoundStopsIt) {
  audio.play(longSound, opts(1));
  audio.dispose(longSound);
  EXPECT_FALSE(audio.isChannelActive(1));
  // A released handle has the length -1, which can't be confused with a sound of no samples.
  EXPECT_EQ(audio.durationMs(longSound), -1);
  EXPECT_EQ(audio.play(longSound, opts(1)), 0);
  audio.update(1);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_FALSE(ends[0].completed);
  // The end is recorded after the sound is gone, yet the line still names its file.
  EXPECT_EQ(audio.calls().back(), "end channel=1 file=" + longFile + " completed=false");
}

TEST_F(HeadlessAudioTest, EndReportCanStartTheNextSound) {
  // As the music does: when a playback ends, release it and start another.
  std::vector<std::pair<double, int>> log;
  // Captures itself by reference so that it can hand itself to the next playback; next must
  // therefore outlive the last report. The limit of 3 entries ends the chain.
  std::function<void(const EndEvent&)> next = [&](const EndEvent& e) {
    log.push_back({audio.channelElapsedMs(e.channel), e.channel});
    if (log.size() < 3) {
      PlayOptions o;
      o.channel = e.channel;
      o.onComplete = next;
      audio.play(shortSound, o);
    }
  };
  PlayOptions o;
  o.channel = 9;
  o.onComplete = next;
  audio.play(shortSound, o);
  // Three sounds of 250 ms, each ending on a frame of about 16.7 ms, take at most about 800 ms, so
  // 1000 ms is enough for the whole chain.
  for (double t = 0; t <= 1000; t += 1000.0 / 60) audio.update(t);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_FALSE(audio.isChannelActive(9));
  EXPECT_EQ(audio.countCalls("play channel=9"), 3u);
  EXPECT_EQ(audio.countCalls("end channel=9"), 3u);
}

TEST_F(HeadlessAudioTest, Volumes) {
  for (int c = 0; c <= kChannelCount; ++c) EXPECT_EQ(audio.getVolume(c), 1) << c;
  // Values are held to the range 0 to 1, and NaN becomes 0.
  const std::pair<double, double> cases[] = {{0.18, 0.18}, {1.5, 1}, {-0.2, 0}, {NAN, 0}, {0, 0}};
  for (auto [set, got] : cases) {
    audio.setVolume(set, 11);
    EXPECT_DOUBLE_EQ(audio.getVolume(11), got) << set;
  }
  EXPECT_DOUBLE_EQ(audio.getVolume(12), 1) << "other channels keep theirs";
  // Channel 0 is the master volume; it scales the others without changing what they report.
  audio.setVolume(0.5, 0);
  audio.setVolume(0.2, 12);
  audio.setVolume(0.7, 40);  // no such channel
  EXPECT_EQ(audio.getVolume(40), 0);
  audio.play(longSound, opts(12, 0, 1000));
  audio.update(500);
  // Master 0.5 times channel 0.2 times a fade in that is halfway, 0.05 in all.
  EXPECT_DOUBLE_EQ(audio.effectiveVolume(12), 0.5 * 0.2 * 0.5);
  EXPECT_DOUBLE_EQ(audio.effectiveVolume(13), 0) << "idle channel";
}

TEST_F(HeadlessAudioTest, RecordsEveryCall) {
  // Starts the list afresh, so that nothing SetUp did can show up among the expected lines.
  audio.clearCalls();
  audio.setMixWithOthers(true);
  audio.setVolume(0.18, 1);
  audio.play(longSound, opts(3, -1, 5000));
  audio.pause(3);
  audio.resume(3);
  audio.fadeOut(3, 2300);
  // Completes the fade, so the "end" line comes before the "stop" line. The stop then finds
  // nothing playing and adds no further end.
  audio.update(2300);
  audio.stop(0);
  audio.dispose(longSound);
  // The handle is already released, so the failed play is recorded by handle and not by file name.
  audio.play(longSound, opts(0));
  audio.loadSound((dir.path() / "none.mp3").string());
  const std::vector<std::string> expected = {
      "mix-with-others on",
      "volume channel=1 value=0.18",
      "play channel=3 file=" + longFile + " loops=-1 fadein=5000",
      "pause channel=3",
      "resume channel=3",
      "fadeout channel=3 ms=2300",
      "end channel=3 file=" + longFile + " completed=false",
      "stop channel=0",
      "dispose handle=" + std::to_string(longSound),
      "play handle=" + std::to_string(longSound) + " failed",
      "load file=" + (dir.path() / "none.mp3").string() + " failed",
  };
  EXPECT_EQ(audio.calls(), expected);
  EXPECT_TRUE(audio.mixWithOthers());
}

TEST_F(HeadlessAudioTest, FileThatCannotBeLoadedSaysSoOnce) {
  harness::Console console;
  std::string missing = (dir.path() / "missing.mp3").string();
  EXPECT_EQ(audio.loadSound(missing), 0);
  EXPECT_EQ(console.lines(), std::vector<std::string>{"audio - cannot load " + missing});
}

TEST_F(HeadlessAudioTest, SilentBackendKeepsTimeWithoutRecording) {
  // With false the backend keeps no list of calls, but channels and end reports work as usual: one
  // loop makes two passes, 3000 ms.
  HeadlessAudio silent(false);
  SoundHandle h = silent.loadSound(longFile);
  PlayOptions o = opts(2, 1);
  EXPECT_EQ(silent.play(h, o), 2);
  silent.update(2999);
  EXPECT_TRUE(silent.isChannelActive(2));
  silent.update(3000);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0].completed);
  EXPECT_TRUE(silent.calls().empty());
}

TEST_F(HeadlessAudioTest, TimeSourceGivesTheTimeBetweenUpdates) {
  double clock = 0;
  audio.setTimeSource([&] { return clock; });
  clock = 400;  // no update yet: a timer or a touch at 400 ms
  audio.play(longSound, opts(1));
  // The start is taken from the time source, not from the last update, so the end is 400 + 1500.
  EXPECT_DOUBLE_EQ(audio.endsAt(1), 1900);
  clock = 1900;
  // Channel state follows the clock at once, while the report still waits for update.
  EXPECT_FALSE(audio.isChannelActive(1)) << "it has run out, report or not";
  EXPECT_TRUE(ends.empty());
  audio.update(1900);
  ASSERT_EQ(ends.size(), 1u);
}

TEST(HeadlessAudioRuntime, EndsArriveAsTheAppClockMoves) {
  harness::TempDir dir;
  std::string file = audiotest::writeWav(dir.path() / "a.wav", {8000, 1, 8, 12000});
  auto owned = std::make_unique<HeadlessAudio>();
  // Ownership moves into the options below, so the plain pointer has to be taken first.
  HeadlessAudio* audio = owned.get();
  harness::Options options;
  options.audio = std::move(owned);
  harness::App app(std::move(options));
  audio->setTimeSource([&] { return app->now(); });

  std::vector<double> endedAt;
  SoundHandle h = app->audio().loadSound(file);
  app->timers().performWithDelay(100, [&] {
    PlayOptions o;
    o.channel = 1;
    // Two passes of 1500 ms from the timer at 100 ms end at 3100, between the two advances at 3050
    // and 3150.
    o.loops = 1;
    o.onComplete = [&](const EndEvent& e) {
      if (e.completed) endedAt.push_back(app->now());
    };
    app->audio().play(h, o);
  });
  app->advance(3050);
  EXPECT_TRUE(endedAt.empty());
  app->advance(100);
  ASSERT_EQ(endedAt.size(), 1u);
  // Delivered at the first frame at or after 3100 ms.
  EXPECT_GE(endedAt[0], 3100);
  // One frame of delay is allowed, plus a little for rounding.
  EXPECT_LT(endedAt[0], 3100 + 1000.0 / 60 + 1e-6);
}
