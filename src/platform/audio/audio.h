#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::audio {

using SoundHandle = int;  // 0 means no sound
constexpr int kChannelCount = 32;

// Why a playback ended: it ran out (completed) or was stopped or faded out.
struct EndEvent {
  int channel = 0;
  SoundHandle handle = 0;
  bool completed = false;
};

struct PlayOptions {
  int channel = 0;  // 1..32, or 0 for any free channel
  int loops = 0;    // extra repeats after the first play; -1 forever
  double fadeInMs = 0;
  std::function<void(const EndEvent&)> onComplete;
};

// Channels 1 to 32, volumes from 0 to 1 (per channel and overall). Every
// playback-ended report arrives on the event thread through update().
class Audio {
 public:
  virtual ~Audio() = default;
  virtual SoundHandle loadSound(const std::string& path) = 0;
  virtual void dispose(SoundHandle h) = 0;
  // Returns the channel it plays on, or 0 when it could not play.
  virtual int play(SoundHandle h, const PlayOptions& o) = 0;
  virtual void stop(int channel) = 0;  // 0 stops every channel
  virtual void pause(int channel) = 0;
  virtual void resume(int channel) = 0;
  virtual void fadeOut(int channel, double ms) = 0;
  virtual bool isChannelActive(int channel) const = 0;  // playing or paused
  virtual bool isChannelPlaying(int channel) const = 0;
  virtual bool isChannelPaused(int channel) const = 0;
  virtual int findFreeChannel() const = 0;            // 0 when none is free
  virtual void setVolume(double v, int channel) = 0;  // channel 0: overall
  virtual double getVolume(int channel) const = 0;
  virtual void setMixWithOthers(bool mix) = 0;
  // Delivers the ends that happened up to the clock's time (ms).
  virtual void update(double nowMs) = 0;
  // The clock's time (ms) by which update() will have an end to deliver, as
  // far as it is known ahead; nothing when none is foreseen. A window that
  // sleeps until then hears of ends nobody foresaw through the waker.
  virtual std::optional<double> nextDue(double nowMs) const = 0;
  // Called, from any thread, when an end nobody foresaw is waiting for update().
  virtual void setWaker(std::function<void()> wake) { (void)wake; }
};

}  // namespace platform::audio
