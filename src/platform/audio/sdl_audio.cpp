#include "platform/audio/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/headless_audio.h"

namespace platform::audio {

namespace {

constexpr int kSampleRate = 44100;
// 2048 frames at 44100 Hz are about 46 ms of sound per buffer.
constexpr int kBufferFrames = 2048;

// SDL_mixer's calls, bound at run time: its chain of decoders (FluidSynth,
// GLib, JACK, ...) is loaded only when a sound device is opened, not by every
// start (headless runs never open one).
struct Mixer {
  int (*Init)(int);
  void (*Quit)();
  int (*OpenAudio)(int, Uint16, int, int);
  void (*CloseAudio)();
  int (*AllocateChannels)(int);
  void (*ChannelFinished)(void (*)(int));
  Mix_Chunk* (*LoadWAV_RW)(SDL_RWops*, int);
  void (*FreeChunk)(Mix_Chunk*);
  Mix_Chunk* (*GetChunk)(int);
  int (*PlayChannelTimed)(int, Mix_Chunk*, int, int);
  int (*FadeInChannelTimed)(int, Mix_Chunk*, int, int, int);
  int (*FadeOutChannel)(int, int);
  Mix_Fading (*FadingChannel)(int);
  int (*HaltChannel)(int);
  void (*Pause)(int);
  void (*Resume)(int);
  int (*Paused)(int);
  int (*Playing)(int);
  int (*Volume)(int, int);
  int (*MasterVolume)(int);
  // A long sound (music) is played as SDL_mixer's one music stream.
  Mix_Music* (*LoadMUS)(const char*);
  void (*FreeMusic)(Mix_Music*);
  int (*FadeInMusic)(Mix_Music*, int, int);
  int (*HaltMusic)();
  int (*FadeOutMusic)(int);
  Mix_Fading (*FadingMusic)();
  void (*PauseMusic)();
  void (*ResumeMusic)();
  int (*PausedMusic)();
  int (*PlayingMusic)();
  int (*VolumeMusic)(int);
  void (*HookMusicFinished)(void (*)());
  // Mix_PlayChannel and Mix_FadeInChannel are macros over the timed calls.
  int PlayChannel(int c, Mix_Chunk* chunk, int loops) const {
    return PlayChannelTimed(c, chunk, loops, -1);
  }
  int FadeInChannel(int c, Mix_Chunk* chunk, int loops, int ms) const {
    return FadeInChannelTimed(c, chunk, loops, ms, -1);
  }
};

constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";

template <typename F>
bool bindMixer(void* handle, const char* name, F& slot, std::string& error) {
  void* symbol = dlsym(handle, name);
  if (!symbol) error = std::string("it has no ") + name;
  slot = reinterpret_cast<F>(symbol);
  return symbol != nullptr;
}

// Loaded once by its fixed name; nullptr with `error` set when it cannot be.
const Mixer* loadMixer(std::string& error) {
  static std::string why;
  static const Mixer* loaded = []() -> const Mixer* {
    void* h = dlopen(kMixerSoname, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* e = dlerror();
      why = e ? e : "not found";
      return nullptr;
    }
    static Mixer m{};
    bool ok =
        bindMixer(h, "Mix_Init", m.Init, why) && bindMixer(h, "Mix_Quit", m.Quit, why) &&
        bindMixer(h, "Mix_OpenAudio", m.OpenAudio, why) &&
        bindMixer(h, "Mix_CloseAudio", m.CloseAudio, why) &&
        bindMixer(h, "Mix_AllocateChannels", m.AllocateChannels, why) &&
        bindMixer(h, "Mix_ChannelFinished", m.ChannelFinished, why) &&
        bindMixer(h, "Mix_LoadWAV_RW", m.LoadWAV_RW, why) &&
        bindMixer(h, "Mix_FreeChunk", m.FreeChunk, why) &&
        bindMixer(h, "Mix_GetChunk", m.GetChunk, why) &&
        bindMixer(h, "Mix_PlayChannelTimed", m.PlayChannelTimed, why) &&
        bindMixer(h, "Mix_FadeInChannelTimed", m.FadeInChannelTimed, why) &&
        bindMixer(h, "Mix_FadeOutChannel", m.FadeOutChannel, why) &&
        bindMixer(h, "Mix_FadingChannel", m.FadingChannel, why) &&
        bindMixer(h, "Mix_HaltChannel", m.HaltChannel, why) &&
        bindMixer(h, "Mix_Pause", m.Pause, why) && bindMixer(h, "Mix_Resume", m.Resume, why) &&
        bindMixer(h, "Mix_Paused", m.Paused, why) && bindMixer(h, "Mix_Playing", m.Playing, why) &&
        bindMixer(h, "Mix_Volume", m.Volume, why) &&
        bindMixer(h, "Mix_MasterVolume", m.MasterVolume, why) &&
        bindMixer(h, "Mix_LoadMUS", m.LoadMUS, why) &&
        bindMixer(h, "Mix_FreeMusic", m.FreeMusic, why) &&
        bindMixer(h, "Mix_FadeInMusic", m.FadeInMusic, why) &&
        bindMixer(h, "Mix_HaltMusic", m.HaltMusic, why) &&
        bindMixer(h, "Mix_FadeOutMusic", m.FadeOutMusic, why) &&
        bindMixer(h, "Mix_FadingMusic", m.FadingMusic, why) &&
        bindMixer(h, "Mix_PauseMusic", m.PauseMusic, why) &&
        bindMixer(h, "Mix_ResumeMusic", m.ResumeMusic, why) &&
        bindMixer(h, "Mix_PausedMusic", m.PausedMusic, why) &&
        bindMixer(h, "Mix_PlayingMusic", m.PlayingMusic, why) &&
        bindMixer(h, "Mix_VolumeMusic", m.VolumeMusic, why) &&
        bindMixer(h, "Mix_HookMusicFinished", m.HookMusicFinished, why);
    if (!ok) {
      dlclose(h);
      return nullptr;
    }
    return &m;
  }();
  if (!loaded) error = "cannot load " + std::string(kMixerSoname) + ": " + why;
  return loaded;
}

// Set once the mixer is loaded, before any SdlAudio exists.
const Mixer* mix = nullptr;

class SdlAudio;
// Mix_ChannelFinished takes a plain function, so the one open mixer is found here.
std::atomic<SdlAudio*> g_open{nullptr};

class SdlAudio final : public Audio {
 public:
  SdlAudio(bool ownsSubsystem, std::uintmax_t streamFrom)
      : ownsSubsystem_(ownsSubsystem), streamFrom_(streamFrom) {
    volumes_.fill(1.0);
    mix->AllocateChannels(kChannelCount);
    g_open = this;
    mix->ChannelFinished(&SdlAudio::channelFinished);
    mix->HookMusicFinished(&SdlAudio::musicFinished);
  }

  ~SdlAudio() override {
    // Clearing the callbacks takes the mixer's lock, so none runs after it.
    mix->ChannelFinished(nullptr);
    mix->HookMusicFinished(nullptr);
    g_open = nullptr;
    mix->HaltChannel(-1);
    mix->HaltMusic();
    for (auto& [h, chunk] : chunks_) mix->FreeChunk(chunk);
    for (auto& [h, music] : streams_) mix->FreeMusic(music);
    mix->CloseAudio();
    mix->Quit();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  SoundHandle loadSound(const std::string& path) override {
    // A long sound decoded whole would hold minutes of samples (some 37 MB
    // for a three-minute MP3): it is decoded as it plays instead.
    std::error_code ec;
    std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (!ec && bytes >= streamFrom_) {
      Mix_Music* music = mix->LoadMUS(path.c_str());
      if (!music) {
        std::cout << "audio - cannot load " << path << ": " << Mix_GetError() << std::endl;
        return 0;
      }
      SoundHandle h = nextHandle_++;
      streams_[h] = music;
      return h;
    }
    Mix_Chunk* chunk = mix->LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!chunk) {
      std::cout << "audio - cannot load " << path << ": " << Mix_GetError() << std::endl;
      return 0;
    }
    SoundHandle h = nextHandle_++;
    chunks_[h] = chunk;
    return h;
  }

  void dispose(SoundHandle h) override {
    if (auto st = streams_.find(h); st != streams_.end()) {
      if (streamHandle_ == h && streamActive()) haltStream();
      mix->FreeMusic(st->second);
      streams_.erase(st);
      return;
    }
    auto it = chunks_.find(h);
    if (it == chunks_.end()) return;
    for (int mc = 0; mc < kChannelCount; ++mc)
      if (mix->Playing(mc) && mix->GetChunk(mc) == it->second) halt(mc);
    mix->FreeChunk(it->second);
    chunks_.erase(it);
  }

  int play(SoundHandle h, const PlayOptions& o) override {
    auto it = chunks_.find(h);
    auto st = streams_.find(h);
    if (it == chunks_.end() && st == streams_.end()) return 0;
    int c = o.channel == 0 ? findFreeChannel() : (valid(o.channel) ? o.channel : 0);
    if (c == 0) return 0;
    int mc = c - 1;
    if (mix->Playing(mc)) halt(mc);
    // One stream plays at a time: a new one, or a sound on its channel,
    // takes over.
    if (streamActive() && (st != streams_.end() || streamChannel_ == c)) haltStream();
    if (st != streams_.end()) return playStream(h, st->second, c, o);
    std::uint64_t id = nextPlayback_++;
    playbacks_[id] = Playback{c, h, o.onComplete};
    {
      std::lock_guard lock(m_);
      started_[mc].push_back(id);
    }
    int loops = o.loops < 0 ? -1 : o.loops;
    int fadeIn = static_cast<int>(std::lround(std::max(0.0, o.fadeInMs)));
    int r = fadeIn > 0 ? mix->FadeInChannel(mc, it->second, loops, fadeIn)
                       : mix->PlayChannel(mc, it->second, loops);
    if (r < 0) {
      {
        std::lock_guard lock(m_);
        auto& q = started_[mc];
        q.erase(std::remove(q.begin(), q.end(), id), q.end());
      }
      playbacks_.erase(id);
      std::cout << "audio - cannot play on channel " << c << ": " << Mix_GetError() << std::endl;
      return 0;
    }
    return c;
  }

  void stop(int channel) override {
    forChannels(channel, [&](int mc) {
      if (mix->Playing(mc)) halt(mc);
    });
    if (onStream(channel)) haltStream();
  }

  void pause(int channel) override {
    // The mixer marks a paused channel with the tick of the pause, so a pause
    // in SDL's first millisecond would read as none and the sound play on.
    while (SDL_GetTicks64() == 0) SDL_Delay(1);
    forChannels(channel, [](int mc) { mix->Pause(mc); });
    if (onStream(channel)) mix->PauseMusic();
  }

  void resume(int channel) override {
    forChannels(channel, [](int mc) { mix->Resume(mc); });
    if (onStream(channel)) mix->ResumeMusic();
  }

  void fadeOut(int channel, double ms) override {
    forChannels(channel, [&](int mc) {
      if (!mix->Playing(mc) || mix->FadingChannel(mc) == MIX_FADING_OUT) return;
      int length = static_cast<int>(std::lround(ms));
      if (length <= 0) {
        halt(mc);
        return;
      }
      markStopped(mc);
      mix->FadeOutChannel(mc, length);
    });
    if (onStream(channel) && mix->FadingMusic() != MIX_FADING_OUT) {
      int length = static_cast<int>(std::lround(ms));
      {
        std::lock_guard lock(m_);
        streamStopped_ = true;
      }
      if (length <= 0 || mix->FadeOutMusic(length) == 0) mix->HaltMusic();
    }
  }

  bool isChannelActive(int channel) const override {
    return valid(channel) && (mix->Playing(channel - 1) != 0 || onStream(channel));
  }
  bool isChannelPlaying(int channel) const override {
    if (valid(channel) && onStream(channel)) return !mix->PausedMusic();
    return isChannelActive(channel) && !mix->Paused(channel - 1);
  }
  bool isChannelPaused(int channel) const override {
    if (valid(channel) && onStream(channel)) return mix->PausedMusic() != 0;
    return isChannelActive(channel) && mix->Paused(channel - 1);
  }

  int findFreeChannel() const override {
    for (int c = 1; c <= kChannelCount; ++c)
      if (!isChannelActive(c)) return c;
    return 0;
  }

  void setVolume(double v, int channel) override {
    if (channel < 0 || channel > kChannelCount) return;
    v = std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
    volumes_[channel] = v;
    int level = static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
    if (channel == 0)
      mix->MasterVolume(level);
    else
      mix->Volume(channel - 1, level);
    if (channel == 0 || channel == streamChannel_) setStreamVolume();
  }

  double getVolume(int channel) const override {
    if (channel < 0 || channel > kChannelCount) return 0;
    return volumes_[channel];
  }

  // Desktop systems mix every app's sound already.
  void setMixWithOthers(bool mix) override { mixWithOthers_ = mix; }

  std::optional<double> nextDue(double nowMs) const override {
    std::lock_guard lock(m_);
    if (!finished_.empty()) return nowMs;
    return std::nullopt;  // the mixer's ends come through the waker
  }

  void setWaker(std::function<void()> wake) override {
    std::lock_guard lock(m_);
    wake_ = std::move(wake);
  }

  // The time argument is unused, since the mixer itself decides when a playback ends.
  void update(double) override {
    std::vector<Finished> done;
    {
      std::lock_guard lock(m_);
      // The list is swapped out so that the lock is free while handlers run. A handler may call
      // play() or stop(), which take the same lock.
      done.swap(finished_);
    }
    for (const Finished& f : done) {
      auto it = playbacks_.find(f.playback);
      if (it == playbacks_.end()) continue;
      // The entry leaves the map before its handler runs, as the handler may start playbacks and
      // change the map.
      Playback p = std::move(it->second);
      playbacks_.erase(it);
      if (p.onComplete) p.onComplete(EndEvent{p.channel, p.handle, f.completed});
    }
  }

 private:
  struct Playback {
    int channel;
    SoundHandle handle;
    std::function<void(const EndEvent&)> onComplete;
  };
  struct Finished {
    std::uint64_t playback;
    bool completed;
  };

  static bool valid(int channel) { return channel >= 1 && channel <= kChannelCount; }

  // Whether the stream is heard, on any channel.
  bool streamActive() const { return streamChannel_ != 0 && mix->PlayingMusic() != 0; }
  // Whether `channel` (0: every channel) holds the stream now.
  bool onStream(int channel) const {
    return streamActive() && (channel == 0 || channel == streamChannel_);
  }
  // The master volume does not reach SDL_mixer's music: both are applied.
  void setStreamVolume() {
    if (streamChannel_ == 0) return;
    mix->VolumeMusic(
        static_cast<int>(std::lround(volumes_[0] * volumes_[streamChannel_] * MIX_MAX_VOLUME)));
  }
  int playStream(SoundHandle h, Mix_Music* music, int c, const PlayOptions& o) {
    std::uint64_t id = nextPlayback_++;
    playbacks_[id] = Playback{c, h, o.onComplete};
    {
      std::lock_guard lock(m_);
      streamPlayback_ = id;
      streamStopped_ = false;
    }
    streamChannel_ = c;
    streamHandle_ = h;
    setStreamVolume();
    // The music's count is of plays, the channel's of repeats after the first.
    int plays = o.loops < 0 ? -1 : o.loops + 1;
    int fadeIn = static_cast<int>(std::lround(std::max(0.0, o.fadeInMs)));
    if (mix->FadeInMusic(music, plays, fadeIn) < 0) {
      {
        std::lock_guard lock(m_);
        streamPlayback_ = 0;
      }
      playbacks_.erase(id);
      streamChannel_ = 0;
      streamHandle_ = 0;
      std::cout << "audio - cannot play on channel " << c << ": " << Mix_GetError() << std::endl;
      return 0;
    }
    return c;
  }
  void haltStream() {
    {
      std::lock_guard lock(m_);
      streamStopped_ = true;
    }
    mix->HaltMusic();  // reports the end through musicFinished before it returns
  }

  template <typename F>
  void forChannels(int channel, F f) {
    if (channel == 0) {
      for (int mc = 0; mc < kChannelCount; ++mc) f(mc);
    } else if (valid(channel)) {
      // Public channels 1..32 become the mixer's 0..31 here; the lambdas receive the mixer's
      // number.
      f(channel - 1);
    }
  }

  // The playback a channel holds now is the last one started on it.
  void markStopped(int mc) {
    std::lock_guard lock(m_);
    // The queue can be empty if the audio thread finished the playback just after the caller saw
    // it playing.
    if (!started_[mc].empty()) stopped_.insert(started_[mc].back());
  }

  void halt(int mc) {
    markStopped(mc);
    mix->HaltChannel(mc);
  }

  // Runs on SDL's audio thread (or inside a halt on the event thread) with
  // the mixer locked, so it only queues. Each playback started on a channel
  // finishes exactly once and in order, so the oldest started one is it.
  static void SDLCALL channelFinished(int mc) {
    if (SdlAudio* a = g_open.load()) a->finished(mc);
  }
  static void SDLCALL musicFinished() {
    if (SdlAudio* a = g_open.load()) a->streamFinished();
  }
  void streamFinished() {
    std::function<void()> wake;
    {
      std::lock_guard lock(m_);
      if (streamPlayback_ == 0) return;
      finished_.push_back(Finished{streamPlayback_, !streamStopped_});
      streamPlayback_ = 0;
      wake = wake_;
    }
    if (wake) wake();
  }
  void finished(int mc) {
    if (mc < 0 || mc >= kChannelCount) return;
    std::function<void()> wake;
    {
      std::lock_guard lock(m_);
      auto& q = started_[mc];
      if (q.empty()) return;
      std::uint64_t id = q.front();
      q.pop_front();
      bool stopped = stopped_.erase(id) > 0;
      finished_.push_back(Finished{id, !stopped});
      wake = wake_;
    }
    if (wake) wake();
  }

  bool ownsSubsystem_;
  // Never held while calling the mixer: its callback takes this lock under
  // the mixer's own.
  mutable std::mutex m_;
  std::array<std::deque<std::uint64_t>, kChannelCount> started_;
  std::set<std::uint64_t> stopped_;
  std::vector<Finished> finished_;
  std::function<void()> wake_;
  std::uint64_t streamPlayback_ = 0;  // the stream's playback now, 0 none
  bool streamStopped_ = false;

  // Event thread only.
  std::map<std::uint64_t, Playback> playbacks_;
  std::map<SoundHandle, Mix_Chunk*> chunks_;
  std::map<SoundHandle, Mix_Music*> streams_;
  std::uintmax_t streamFrom_;
  int streamChannel_ = 0;  // the channel the stream was last started on
  SoundHandle streamHandle_ = 0;
  std::array<double, kChannelCount + 1> volumes_;
  SoundHandle nextHandle_ = 1;
  std::uint64_t nextPlayback_ = 1;
  bool mixWithOthers_ = false;
};

// ALSA prints its own lines to standard error when there is no sound card
// ("cannot find card '0'" and the like), before the app can say so in one
// line of its own. Its error handler is set through the library SDL loads,
// so the app itself needs no link to it.
void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static const bool done = [] {
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!lib) return false;
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
    if (!set) return false;
    set(&ignoreAlsa);
    return true;  // the library stays loaded for SDL to use
  }();
  (void)done;
}

std::unique_ptr<Audio> silent(const std::string& reason) {
  std::cout << "audio - no sound device (" << reason << "), the app runs without sound"
            << std::endl;
  return std::make_unique<HeadlessAudio>(false);
}

}  // namespace

std::unique_ptr<Audio> makeSdlAudio(std::uintmax_t streamFrom) {
  if (g_open.load()) return silent("the mixer is already open");
  bool ownsSubsystem = false;
  quietAlsa();
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    ownsSubsystem = true;
  }
  std::string error;
  const Mixer* loaded = loadMixer(error);
  if (!loaded) {
    if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return silent(error);
  }
  mix = loaded;
  // MP3 support is loaded on demand; without it MP3 files fail to load one by one.
  mix->Init(MIX_INIT_MP3);
  if (mix->OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    std::string reason = Mix_GetError();
    mix->Quit();
    if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return silent(reason);
  }
  return std::make_unique<SdlAudio>(ownsSubsystem, streamFrom);
}

}  // namespace platform::audio
