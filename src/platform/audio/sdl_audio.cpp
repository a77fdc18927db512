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
constexpr int kBufferFrames = 2048;

class SdlAudio;
// Mix_ChannelFinished takes a plain function, so the one open mixer is found here.
std::atomic<SdlAudio*> g_open{nullptr};

class SdlAudio final : public Audio {
 public:
  explicit SdlAudio(bool ownsSubsystem) : ownsSubsystem_(ownsSubsystem) {
    volumes_.fill(1.0);
    Mix_AllocateChannels(kChannelCount);
    g_open = this;
    Mix_ChannelFinished(&SdlAudio::channelFinished);
  }

  ~SdlAudio() override {
    // Clearing the callback takes the mixer's lock, so none runs after it.
    Mix_ChannelFinished(nullptr);
    g_open = nullptr;
    Mix_HaltChannel(-1);
    for (auto& [h, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  SoundHandle loadSound(const std::string& path) override {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
      std::cout << "audio - cannot load " << path << ": " << Mix_GetError() << std::endl;
      return 0;
    }
    SoundHandle h = nextHandle_++;
    chunks_[h] = chunk;
    return h;
  }

  void dispose(SoundHandle h) override {
    auto it = chunks_.find(h);
    if (it == chunks_.end()) return;
    for (int mc = 0; mc < kChannelCount; ++mc)
      if (Mix_Playing(mc) && Mix_GetChunk(mc) == it->second) halt(mc);
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
  }

  int play(SoundHandle h, const PlayOptions& o) override {
    auto it = chunks_.find(h);
    if (it == chunks_.end()) return 0;
    int c = o.channel == 0 ? findFreeChannel() : (valid(o.channel) ? o.channel : 0);
    if (c == 0) return 0;
    int mc = c - 1;
    if (Mix_Playing(mc)) halt(mc);
    std::uint64_t id = nextPlayback_++;
    playbacks_[id] = Playback{c, h, o.onComplete};
    {
      std::lock_guard lock(m_);
      started_[mc].push_back(id);
    }
    int loops = o.loops < 0 ? -1 : o.loops;
    int fadeIn = static_cast<int>(std::lround(std::max(0.0, o.fadeInMs)));
    int r = fadeIn > 0 ? Mix_FadeInChannel(mc, it->second, loops, fadeIn)
                       : Mix_PlayChannel(mc, it->second, loops);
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
      if (Mix_Playing(mc)) halt(mc);
    });
  }

  void pause(int channel) override {
    // The mixer marks a paused channel with the tick of the pause, so a pause
    // in SDL's first millisecond would read as none and the sound play on.
    while (SDL_GetTicks64() == 0) SDL_Delay(1);
    forChannels(channel, [](int mc) { Mix_Pause(mc); });
  }

  void resume(int channel) override {
    forChannels(channel, [](int mc) { Mix_Resume(mc); });
  }

  void fadeOut(int channel, double ms) override {
    forChannels(channel, [&](int mc) {
      if (!Mix_Playing(mc) || Mix_FadingChannel(mc) == MIX_FADING_OUT) return;
      int length = static_cast<int>(std::lround(ms));
      if (length <= 0) {
        halt(mc);
        return;
      }
      markStopped(mc);
      Mix_FadeOutChannel(mc, length);
    });
  }

  bool isChannelActive(int channel) const override {
    return valid(channel) && Mix_Playing(channel - 1) != 0;
  }
  bool isChannelPlaying(int channel) const override {
    return isChannelActive(channel) && !Mix_Paused(channel - 1);
  }
  bool isChannelPaused(int channel) const override {
    return isChannelActive(channel) && Mix_Paused(channel - 1);
  }

  int findFreeChannel() const override {
    for (int c = 1; c <= kChannelCount; ++c)
      if (!Mix_Playing(c - 1)) return c;
    return 0;
  }

  void setVolume(double v, int channel) override {
    if (channel < 0 || channel > kChannelCount) return;
    v = std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
    volumes_[channel] = v;
    int level = static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
    if (channel == 0)
      Mix_MasterVolume(level);
    else
      Mix_Volume(channel - 1, level);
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

  void update(double) override {
    std::vector<Finished> done;
    {
      std::lock_guard lock(m_);
      done.swap(finished_);
    }
    for (const Finished& f : done) {
      auto it = playbacks_.find(f.playback);
      if (it == playbacks_.end()) continue;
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

  template <typename F>
  void forChannels(int channel, F f) {
    if (channel == 0) {
      for (int mc = 0; mc < kChannelCount; ++mc) f(mc);
    } else if (valid(channel)) {
      f(channel - 1);
    }
  }

  // The playback a channel holds now is the last one started on it.
  void markStopped(int mc) {
    std::lock_guard lock(m_);
    if (!started_[mc].empty()) stopped_.insert(started_[mc].back());
  }

  void halt(int mc) {
    markStopped(mc);
    Mix_HaltChannel(mc);
  }

  // Runs on SDL's audio thread (or inside a halt on the event thread) with
  // the mixer locked, so it only queues. Each playback started on a channel
  // finishes exactly once and in order, so the oldest started one is it.
  static void SDLCALL channelFinished(int mc) {
    if (SdlAudio* a = g_open.load()) a->finished(mc);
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

  // Event thread only.
  std::map<std::uint64_t, Playback> playbacks_;
  std::map<SoundHandle, Mix_Chunk*> chunks_;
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

std::unique_ptr<Audio> makeSdlAudio() {
  if (g_open.load()) return silent("the mixer is already open");
  bool ownsSubsystem = false;
  quietAlsa();
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    ownsSubsystem = true;
  }
  // MP3 support is loaded on demand; without it MP3 files fail to load one by one.
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    std::string reason = Mix_GetError();
    Mix_Quit();
    if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return silent(reason);
  }
  return std::make_unique<SdlAudio>(ownsSubsystem);
}

}  // namespace platform::audio
