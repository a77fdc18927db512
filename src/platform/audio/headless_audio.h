#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace platform::audio {

// Audio without a sound card. It keeps every channel's time from the sounds'
// real durations, so playbacks end when they would on a device, and can
// record each call as one line for tests to read:
//   "load file=F handle=H", "load file=F failed", "dispose handle=H",
//   "play channel=C file=F loops=L fadein=MS", "play file=F failed",
//   "stop channel=C", "pause channel=C", "resume channel=C",
//   "fadeout channel=C ms=MS", "volume channel=C value=V",
//   "mix-with-others on|off", "end channel=C file=F completed=true|false"
// (the last one when a report is delivered). Channel 0 means every channel.
class HeadlessAudio : public Audio {
 public:
  // A backend that does not record is the silent stand-in for a missing
  // sound card: same channel behaviour, no log kept.
  explicit HeadlessAudio(bool record = true);

  // Where "now" comes from between updates (the app's clock). Without one,
  // calls take the time of the latest update().
  void setTimeSource(std::function<double()> now) { timeSource_ = std::move(now); }

  SoundHandle loadSound(const std::string& path) override;
  void dispose(SoundHandle h) override;
  int play(SoundHandle h, const PlayOptions& o) override;
  void stop(int channel) override;
  void pause(int channel) override;
  void resume(int channel) override;
  void fadeOut(int channel, double ms) override;
  bool isChannelActive(int channel) const override;
  bool isChannelPlaying(int channel) const override;
  bool isChannelPaused(int channel) const override;
  int findFreeChannel() const override;
  void setVolume(double v, int channel) override;
  double getVolume(int channel) const override;
  void setMixWithOthers(bool mix) override;
  void update(double nowMs) override;
  std::optional<double> nextDue(double nowMs) const override;

  // What tests read.
  const std::vector<std::string>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  // Recorded lines that begin with `prefix`.
  size_t countCalls(const std::string& prefix) const;
  bool mixWithOthers() const { return mixWithOthers_; }
  // Length of one pass of a loaded sound, or -1 for an unknown handle.
  double durationMs(SoundHandle h) const;
  std::string file(SoundHandle h) const;
  size_t loadedSounds() const { return sounds_.size(); }
  // The sound a channel plays (or holds paused), 0 when idle.
  SoundHandle channelSound(int channel) const;
  // Playing time of the channel's current playback, pauses not counted.
  double channelElapsedMs(int channel) const;
  // The fade factor now: rising during a fade-in, falling during a fade-out.
  double fadeLevel(int channel) const;
  // Overall volume x channel volume x fade factor.
  double effectiveVolume(int channel) const;
  // When the channel's playback will end on the app's clock, +inf for a
  // forever loop, -1 when idle or paused.
  double endsAt(int channel) const;

 private:
  static constexpr double kForever = std::numeric_limits<double>::infinity();
  struct Sound {
    std::string file;
    double durationMs;
  };
  struct Channel {
    bool active = false, paused = false;
    SoundHandle handle = 0;
    double length = 0;  // playing time until the natural end (kForever when looping forever)
    double origin = 0;  // clock time at which the playing time was 0
    double heldAt = 0;  // playing time frozen by a pause
    double fadeInMs = 0;
    bool fadingOut = false;
    double fadeOutFrom = 0, fadeOutMs = 0, fadeOutLevel = 1;  // in playing time
    std::function<void(const EndEvent&)> onComplete;
  };
  struct PendingEnd {
    double at;
    int channel;
    std::uint64_t order;
    EndEvent event;
    std::string file;  // kept here: the sound may be released before the report
    std::function<void(const EndEvent&)> onComplete;
  };

  double now() const;
  double elapsed(const Channel& c, double t) const { return c.paused ? c.heldAt : t - c.origin; }
  double level(const Channel& c, double t) const;
  // Moves every playback that has run out by `t` to the pending reports.
  void retire(double t) const;
  void end(int channel, double at, bool completed) const;
  void record(std::string line);
  template <typename F>
  void forChannels(int channel, F f);
  static bool valid(int channel) { return channel >= 1 && channel <= kChannelCount; }

  bool record_;
  std::function<double()> timeSource_;
  double lastUpdate_ = 0;
  std::vector<std::string> calls_;
  std::map<SoundHandle, Sound> sounds_;
  SoundHandle nextHandle_ = 1;
  // Ends are found lazily by const queries too, so they live as mutable state.
  mutable std::array<Channel, kChannelCount + 1> channels_;
  mutable std::vector<PendingEnd> pending_;
  mutable std::uint64_t endOrder_ = 0;
  std::array<double, kChannelCount + 1> volumes_;
  bool mixWithOthers_ = false;
};

}  // namespace platform::audio
