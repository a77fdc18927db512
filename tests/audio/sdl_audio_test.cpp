/*
 * Runs the SDL_mixer backend in real time and checks its channels, volumes and end reports. Sounds
 * are either held whole as chunks on mixer channels or decoded as they play through the one music
 * stream, and both must look the same to the caller. Channels count from 1 here and from 0 in the
 * mixer, and channel 0 stands for all of them, the master volume or the first free channel,
 * depending on the call. Ends are reported from update, so a test has to keep calling it before it
 * looks at the results.
 */
#include "platform/audio/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "harness.h"
#include "platform/audio/headless_audio.h"
#include "platform/audio/sound_duration.h"
#include "sound_files.h"

using namespace platform::audio;

namespace {

// The mixer on SDL's dummy driver: a real audio thread with no sound card,
// playing in real time. Sounds are kept a fraction of a second long.
class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this when audio is initialized, so it has to be set before the backend is made.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio = makeSdlAudio(streamFrom);
    // makeSdlAudio falls back to the silent backend when no device opens; without this check the
    // tests would go on against the wrong class.
    ASSERT_EQ(dynamic_cast<HeadlessAudio*>(audio.get()), nullptr) << "the mixer did not open";
    shortFile = audiotest::writeWav(dir.path() / "short.wav", {44100, 2, 16, 4410});
    sound = audio->loadSound(shortFile);
    ASSERT_NE(sound, 0);
  }
  // The end callbacks write to ends, which is declared after audio and would be destroyed before
  // it. Resetting audio here keeps ends alive while the backend shuts down.
  void TearDown() override { audio.reset(); }

  PlayOptions opts(int channel, int loops = 0, double fadeIn = 0) {
    PlayOptions o;
    o.channel = channel;
    o.loops = loops;
    o.fadeInMs = fadeIn;
    // Called from update on the test's own thread, so ends needs no lock.
    o.onComplete = [this](const EndEvent& e) { ends.push_back(e); };
    return o;
  }
  // Lets the event thread deliver reports until `n` have come (or gives up).
  bool waitForEnds(size_t n) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ends.size() < n && std::chrono::steady_clock::now() < deadline) {
      audio->update(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One more round after the count is reached, so a surplus report has a chance to show up in
    // ends.
    audio->update(0);
    return ends.size() >= n;
  }

  std::uintmax_t streamFrom = kStreamFrom;
  harness::TempDir dir;
  std::unique_ptr<Audio> audio;
  std::string shortFile;
  SoundHandle sound = 0;
  std::vector<EndEvent> ends;
};

// Every sound decoded as it plays, through SDL_mixer's one music stream.
class SdlStreamTest : public SdlAudioTest {
 protected:
  void SetUp() override {
    // Has to be set before the base SetUp, which passes it to makeSdlAudio; a threshold of 1 sends
    // even the short file to the stream.
    streamFrom = 1;
    SdlAudioTest::SetUp();
  }
};

}  // namespace

TEST_F(SdlAudioTest, MusicIsDecodedAsItPlaysAndShortSoundsHeldWhole) {
  SoundHandle music = audio->loadSound(harness::resourceDir() + "/All_music/Calm.mp3");
  ASSERT_NE(music, 0);
  ASSERT_EQ(audio->play(music, opts(2, -1)), 2);
  EXPECT_NE(Mix_PlayingMusic(), 0);
  ASSERT_EQ(audio->play(sound, opts(3, -1)), 3);
  // Channel 3 is the mixer's channel 2, and channel 2 is the mixer's channel 1.
  EXPECT_NE(Mix_Playing(2), 0);
  EXPECT_EQ(Mix_Playing(1), 0) << "the music is no chunk on its channel";
  EXPECT_TRUE(audio->isChannelPlaying(2));
  EXPECT_EQ(audio->findFreeChannel(), 1);
  // Stops both playbacks, the stream and the chunk, and each owes a report of its own.
  audio->stop(0);
  ASSERT_TRUE(waitForEnds(2));
  EXPECT_FALSE(ends[0].completed);
  EXPECT_FALSE(ends[1].completed);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SdlStreamTest, AStreamRunsOutOnItsChannelAsASoundHeldWhole) {
  ASSERT_EQ(audio->play(sound, opts(5, 1)), 5);
  EXPECT_NE(Mix_PlayingMusic(), 0);
  EXPECT_EQ(Mix_Playing(4), 0);
  EXPECT_TRUE(audio->isChannelPlaying(5));
  EXPECT_FALSE(audio->isChannelActive(4));
  ASSERT_TRUE(waitForEnds(1));
  EXPECT_EQ(ends[0].channel, 5);
  EXPECT_EQ(ends[0].handle, sound);
  EXPECT_TRUE(ends[0].completed);
  EXPECT_FALSE(audio->isChannelActive(5));
  EXPECT_EQ(audio->findFreeChannel(), 1);
  audio->update(0);
  // The extra update must not report the same end twice.
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(SdlStreamTest, AStreamIsReplacedPausedTurnedDownFadedAndReleased) {
  // The same file loaded again gets a handle of its own, which lets the reports tell the two
  // sounds apart.
  SoundHandle other = audio->loadSound(shortFile);
  ASSERT_NE(other, 0);
  audio->play(sound, opts(3, -1));
  EXPECT_EQ(audio->findFreeChannel(), 1);
  ASSERT_EQ(audio->play(other, opts(4, -1)), 4);  // one stream at a time
  EXPECT_FALSE(audio->isChannelActive(3));
  EXPECT_TRUE(audio->isChannelActive(4));
  ASSERT_TRUE(waitForEnds(1));
  EXPECT_EQ(ends[0].handle, sound);
  EXPECT_FALSE(ends[0].completed);

  audio->pause(4);
  EXPECT_TRUE(audio->isChannelPaused(4));
  EXPECT_FALSE(audio->isChannelPlaying(4));
  EXPECT_NE(Mix_PausedMusic(), 0);
  audio->resume(4);
  EXPECT_TRUE(audio->isChannelPlaying(4));

  // The master volume does not reach SDL_mixer's music by itself.
  audio->setVolume(0.5, 4);
  audio->setVolume(0.5, 0);
  // The backend has to multiply the two itself: 0.5 x 0.5 = 0.25 of the maximum. Passing -1 reads
  // the volume without changing it.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);

  audio->fadeOut(4, 30);
  ASSERT_TRUE(waitForEnds(2));
  EXPECT_EQ(ends[1].channel, 4);
  EXPECT_FALSE(ends[1].completed);

  audio->play(other, opts(6, -1));
  audio->stop(0);
  ASSERT_TRUE(waitForEnds(3));
  EXPECT_FALSE(ends[2].completed);

  audio->play(other, opts(7, -1));
  // Releasing a sound that is playing ends its playback first, with a report, and the handle can't
  // be played afterwards.
  audio->dispose(other);
  EXPECT_FALSE(audio->isChannelActive(7));
  ASSERT_TRUE(waitForEnds(4));
  EXPECT_FALSE(ends[3].completed);
  EXPECT_EQ(audio->play(other, opts(7)), 0);
}

TEST_F(SdlAudioTest, PlaybackThatRunsOutEndsCompleted) {
  ASSERT_EQ(audio->play(sound, opts(5, 1)), 5);
  EXPECT_TRUE(audio->isChannelPlaying(5));
  EXPECT_NE(Mix_Playing(4), 0) << "channel 5 is the mixer's channel 4";
  ASSERT_TRUE(waitForEnds(1));
  EXPECT_EQ(ends[0].channel, 5);
  EXPECT_EQ(ends[0].handle, sound);
  EXPECT_TRUE(ends[0].completed);
  EXPECT_FALSE(audio->isChannelActive(5));
  audio->update(0);
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(SdlAudioTest, StoppedAndFadedPlaybackEndNotCompleted) {
  audio->play(sound, opts(3, -1));
  audio->play(sound, opts(4, -1));
  audio->stop(3);
  EXPECT_FALSE(audio->isChannelActive(3));
  // stop frees the channel at once, but its report waits for the next update.
  EXPECT_TRUE(ends.empty()) << "reports arrive in update";
  audio->fadeOut(4, 30);
  ASSERT_TRUE(waitForEnds(2));
  EXPECT_EQ(ends[0].channel, 3);
  EXPECT_EQ(ends[1].channel, 4);
  EXPECT_FALSE(ends[0].completed);
  EXPECT_FALSE(ends[1].completed);

  audio->play(sound, opts(1, -1));
  audio->play(sound, opts(2, -1));
  audio->stop(0);
  ASSERT_TRUE(waitForEnds(4));
  EXPECT_FALSE(ends[2].completed);
  EXPECT_FALSE(ends[3].completed);
}

TEST_F(SdlAudioTest, ReplacedAndReleasedPlaybackEndNotCompleted) {
  SoundHandle other = audio->loadSound(shortFile);
  audio->play(sound, opts(1, -1));
  // The loop on channel 1 is cut off and reported as not completed; the new sound has no repeats,
  // so it runs out and is reported as completed.
  audio->play(other, opts(1));  // takes the channel over
  ASSERT_TRUE(waitForEnds(2));
  EXPECT_EQ(ends[0].handle, sound);
  EXPECT_FALSE(ends[0].completed);
  EXPECT_EQ(ends[1].handle, other);
  EXPECT_TRUE(ends[1].completed);

  audio->play(other, opts(6, -1));
  audio->dispose(other);
  EXPECT_FALSE(audio->isChannelActive(6));
  ASSERT_TRUE(waitForEnds(3));
  EXPECT_FALSE(ends[2].completed);
  EXPECT_EQ(audio->play(other, opts(6)), 0);
}

TEST_F(SdlAudioTest, PauseAndResume) {
  audio->play(sound, opts(8, -1));
  audio->pause(8);
  EXPECT_TRUE(audio->isChannelActive(8));
  EXPECT_TRUE(audio->isChannelPaused(8));
  EXPECT_FALSE(audio->isChannelPlaying(8));
  // A paused channel is still taken, so the search for a free one must pass over it.
  EXPECT_NE(audio->findFreeChannel(), 8);
  audio->resume(8);
  EXPECT_TRUE(audio->isChannelPlaying(8));
  EXPECT_FALSE(audio->isChannelPaused(8));
  audio->stop(8);
  ASSERT_TRUE(waitForEnds(1));
  EXPECT_FALSE(ends[0].completed);
}

TEST_F(SdlAudioTest, FreeChannelsAndBadChannels) {
  EXPECT_EQ(audio->findFreeChannel(), 1);
  // Asking for channel 0 picks the lowest free channel: 1 first, then 2, since the loop on 1 is
  // still playing.
  EXPECT_EQ(audio->play(sound, opts(0, -1)), 1);
  EXPECT_EQ(audio->play(sound, opts(0, -1)), 2);
  EXPECT_EQ(audio->findFreeChannel(), 3);
  EXPECT_EQ(audio->play(sound, opts(33)), 0);
  EXPECT_EQ(audio->play(999, opts(4)), 0);
  EXPECT_FALSE(audio->isChannelActive(0));
  EXPECT_FALSE(audio->isChannelActive(33));
  // Channels 1 and 2 already loop, so this fills the rest. With none free, the search and a play
  // on channel 0 both answer 0.
  for (int c = 3; c <= kChannelCount; ++c) audio->play(sound, opts(c, -1));
  EXPECT_EQ(audio->findFreeChannel(), 0);
  EXPECT_EQ(audio->play(sound, opts(0)), 0);
  audio->stop(0);
  // Each channel that was playing gives one report; the refused plays above add none.
  ASSERT_TRUE(waitForEnds(kChannelCount));
}

TEST_F(SdlAudioTest, VolumesReachTheMixer) {
  audio->setVolume(0.5, 3);
  EXPECT_DOUBLE_EQ(audio->getVolume(3), 0.5);
  EXPECT_EQ(Mix_Volume(2, -1), MIX_MAX_VOLUME / 2);
  audio->setVolume(0.25, 0);
  // The master volume is kept apart from the channels: setting it leaves channel 3 at its own 0.5.
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 4);
  // Values above 1 are cut to 1, so 7 gives the full mixer volume; channel 4, never set, is at 1
  // as well.
  audio->setVolume(7, 3);
  EXPECT_DOUBLE_EQ(audio->getVolume(3), 1);
  EXPECT_EQ(Mix_Volume(2, -1), MIX_MAX_VOLUME);
  EXPECT_DOUBLE_EQ(audio->getVolume(4), 1);
  audio->setMixWithOthers(true);  // nothing to do on a desktop, and no harm
}

TEST_F(SdlAudioTest, LoadsMp3AndSaysWhenItCannot) {
  EXPECT_NE(audio->loadSound(audiotest::mp3Fixture("tone-500ms-44k.mp3").string()), 0);
  harness::Console console;
  EXPECT_EQ(audio->loadSound((dir.path() / "missing.mp3").string()), 0);
  auto lines = console.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("audio - cannot load ", 0), 0u) << lines[0];
}

TEST(SdlAudioDevice, WithoutASoundDeviceTheAppRunsSilently) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied before setenv, which may invalidate the pointer from getenv.
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::unique_ptr<Audio> audio;
  {
    harness::Console console;
    audio = makeSdlAudio();
    auto lines = console.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("audio - no sound device (", 0), 0u) << lines[0];
  }
  // The old value is put back before the backend is examined, so a failed assertion below cannot
  // leave the bad driver name set for later tests.
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  auto* silent = dynamic_cast<HeadlessAudio*>(audio.get());
  ASSERT_NE(silent, nullptr);
  EXPECT_TRUE(silent->calls().empty());
  harness::TempDir dir;
  SoundHandle h = audio->loadSound(audiotest::writeWav(dir.path() / "a.wav", {}));
  PlayOptions o;
  o.channel = 2;
  // The silent backend still hands out handles and tracks channels, so callers need no special
  // case for a machine without sound.
  EXPECT_EQ(audio->play(h, o), 2);
  EXPECT_TRUE(audio->isChannelActive(2));
}

TEST(SdlAudioDevice, HeadlessLengthsMatchWhatTheMixerDecodes) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  Mix_Init(MIX_INIT_MP3);
  ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048), 0) << Mix_GetError();
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // Asks what the device really uses, since the length below is worked out from bytes in that
  // format.
  Mix_QuerySpec(&rate, &format, &channels);
  harness::TempDir dir;
  const std::string files[] = {
      audiotest::mp3Fixture("tone-500ms-44k.mp3").string(),
      audiotest::mp3Fixture("tone-44k-notag.mp3").string(),
      audiotest::writeWav(dir.path() / "a.wav", {22050, 2, 16, 33075}),
  };
  for (const auto& f : files) {
    Mix_Chunk* chunk = Mix_LoadWAV(f.c_str());
    ASSERT_NE(chunk, nullptr) << f << ": " << Mix_GetError();
    // Bytes divided by bytes per second, in ms: at 44100 Hz, two channels and 16 bits, 88200 bytes
    // are 88200 x 1000 / 176400 = 500 ms.
    double decoded = chunk->alen * 1000.0 / (rate * channels * (SDL_AUDIO_BITSIZE(format) / 8));
    auto parsed = soundDurationMs(f);
    ASSERT_TRUE(parsed) << f;
    EXPECT_NEAR(*parsed, decoded, 50) << f;
    // Chunks must be freed while the mixer is still open.
    Mix_FreeChunk(chunk);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
