/*
 * Plays sounds by arithmetic alone: a channel keeps the time its sound started and how long it
 * lasts, and its state is worked out from the clock when asked. retire() finds the sounds that
 * have run out and end() turns each into an entry in pending_, which update() later reports in
 * order of time. Requests and queries retire first, so they do not see a sound that is already
 * over; even const methods may therefore empty a channel and add to pending_.
 */
#include "platform/audio/headless_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "platform/audio/sound_duration.h"

namespace platform::audio {

namespace {

// Whole numbers as such, others with up to three decimals: "1000", "0.18".
std::string num(double v) {
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  // The tolerance lets a sum that is off by rounding, such as 1000.0000000001, print as "1000".
  if (std::fabs(v - std::round(v)) < 1e-9 && std::fabs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  } else {
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    return s;
  }
  return buf;
}

}  // namespace

HeadlessAudio::HeadlessAudio(bool record) : record_(record) {
  volumes_.fill(1.0);
}

// Time does not run back behind the last update(). Without a time source it moves only when
// update() is called.
double HeadlessAudio::now() const {
  return timeSource_ ? std::max(timeSource_(), lastUpdate_) : lastUpdate_;
}

void HeadlessAudio::record(std::string line) {
  if (record_) calls_.push_back(std::move(line));
}

template <typename F>
void HeadlessAudio::forChannels(int channel, F f) {
  if (channel == 0) {
    for (int c = 1; c <= kChannelCount; ++c) f(c, channels_[c]);
  } else if (valid(channel)) {
    f(channel, channels_[channel]);
  }
}

size_t HeadlessAudio::countCalls(const std::string& prefix) const {
  // rfind() with position 0 matches only at the start of the line, so "play" does not count a line
  // that has the word further on.
  return std::count_if(calls_.begin(), calls_.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

SoundHandle HeadlessAudio::loadSound(const std::string& path) {
  auto duration = soundDurationMs(path);
  if (!duration) {
    std::cout << "audio - cannot load " << path << std::endl;
    record("load file=" + path + " failed");
    return 0;
  }
  SoundHandle h = nextHandle_++;
  sounds_[h] = Sound{path, *duration};
  record("load file=" + path + " handle=" + std::to_string(h));
  return h;
}

void HeadlessAudio::dispose(SoundHandle h) {
  double t = now();
  // Retired first, so that a sound which had already run out is reported as completed and not as
  // stopped by this call.
  retire(t);
  forChannels(0, [&](int c, Channel& ch) {
    if (ch.active && ch.handle == h) end(c, t, false);
  });
  // Erased only after the channels have ended, because end() looks up the file name by the handle.
  sounds_.erase(h);
  record("dispose handle=" + std::to_string(h));
}

int HeadlessAudio::play(SoundHandle h, const PlayOptions& o) {
  double t = now();
  retire(t);
  auto sound = sounds_.find(h);
  int c = o.channel == 0 ? findFreeChannel() : (valid(o.channel) ? o.channel : 0);
  if (sound == sounds_.end() || c == 0) {
    record("play " +
           (sound == sounds_.end() ? "handle=" + std::to_string(h) : "file=" + sound->second.file) +
           " failed");
    return 0;
  }
  // A channel plays one sound: the one it held ends, stopped.
  if (channels_[c].active) end(c, t, false);
  Channel& ch = channels_[c];
  ch = Channel{};
  ch.active = true;
  ch.handle = h;
  ch.origin = t;
  double pass = sound->second.durationMs;
  // A sound of 1500 ms with 2 loops lasts 4500 ms. One of no length that loops forever gets 0, so
  // it ends at the next retire() instead of holding its channel.
  if (o.loops < 0)
    ch.length = pass > 0 ? kForever : 0;
  else
    ch.length = pass * (o.loops + 1.0);
  ch.fadeInMs = std::max(0.0, o.fadeInMs);
  ch.onComplete = o.onComplete;
  record("play channel=" + std::to_string(c) + " file=" + sound->second.file +
         " loops=" + std::to_string(o.loops) + " fadein=" + num(ch.fadeInMs));
  return c;
}

void HeadlessAudio::stop(int channel) {
  double t = now();
  retire(t);
  forChannels(channel, [&](int c, Channel& ch) {
    if (ch.active) end(c, t, false);
  });
  record("stop channel=" + std::to_string(channel));
}

void HeadlessAudio::pause(int channel) {
  double t = now();
  retire(t);
  forChannels(channel, [&](int, Channel& ch) {
    if (ch.active && !ch.paused) {
      // Keeps how far the sound had come. Started at 1000 and paused at 1400 it holds 400; resumed
      // at 5000 its origin becomes 4600, so it goes on from 400. Fades are measured in the same
      // elapsed time and stand still with it.
      ch.heldAt = t - ch.origin;
      ch.paused = true;
    }
  });
  record("pause channel=" + std::to_string(channel));
}

void HeadlessAudio::resume(int channel) {
  double t = now();
  retire(t);
  forChannels(channel, [&](int, Channel& ch) {
    if (ch.active && ch.paused) {
      ch.origin = t - ch.heldAt;
      ch.paused = false;
    }
  });
  record("resume channel=" + std::to_string(channel));
}

void HeadlessAudio::fadeOut(int channel, double ms) {
  double t = now();
  retire(t);
  forChannels(channel, [&](int c, Channel& ch) {
    // A second fade-out does not restart the first, as on the mixer.
    if (!ch.active || ch.fadingOut) return;
    if (ms <= 0) {
      end(c, t, false);
      return;
    }
    // The fade-out starts from the level reached so far, so it must be read before fadingOut is
    // set. At 400 ms into a fade-in of 1000 ms that is 0.4; halfway through the fade-out it is
    // 0.2.
    ch.fadeOutLevel = level(ch, t);
    ch.fadeOutFrom = elapsed(ch, t);
    ch.fadeOutMs = ms;
    ch.fadingOut = true;
  });
  record("fadeout channel=" + std::to_string(channel) + " ms=" + num(ms));
}

bool HeadlessAudio::isChannelActive(int channel) const {
  if (!valid(channel)) return false;
  retire(now());
  return channels_[channel].active;
}

bool HeadlessAudio::isChannelPlaying(int channel) const {
  // isChannelActive() also checks the range, so it must come before the array access.
  return isChannelActive(channel) && !channels_[channel].paused;
}

bool HeadlessAudio::isChannelPaused(int channel) const {
  return isChannelActive(channel) && channels_[channel].paused;
}

int HeadlessAudio::findFreeChannel() const {
  retire(now());
  for (int c = 1; c <= kChannelCount; ++c)
    if (!channels_[c].active) return c;
  return 0;
}

void HeadlessAudio::setVolume(double v, int channel) {
  if (channel < 0 || channel > kChannelCount) return;
  // NaN needs its own case, as clamp() would let it through.
  v = std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
  volumes_[channel] = v;
  record("volume channel=" + std::to_string(channel) + " value=" + num(v));
}

double HeadlessAudio::getVolume(int channel) const {
  if (channel < 0 || channel > kChannelCount) return 0;
  return volumes_[channel];
}

void HeadlessAudio::setMixWithOthers(bool mix) {
  mixWithOthers_ = mix;
  record(std::string("mix-with-others ") + (mix ? "on" : "off"));
}

void HeadlessAudio::update(double nowMs) {
  lastUpdate_ = std::max(lastUpdate_, nowMs);
  retire(now());
  if (pending_.empty()) return;
  // Reports started by the callbacks below wait for the next update.
  std::vector<PendingEnd> due;
  due.swap(pending_);
  // retire() goes by channel number, not by time. If channel 1 ended at 900 and channel 2 at 500,
  // both found in one pass, channel 2 is reported first; equal times keep the order in which they
  // were noted.
  std::stable_sort(due.begin(), due.end(), [](const PendingEnd& a, const PendingEnd& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });
  for (auto& e : due) {
    // Recorded before the callback runs, so that requests the callback makes come after the end
    // that caused them.
    record("end channel=" + std::to_string(e.channel) + " file=" + e.file +
           " completed=" + (e.event.completed ? "true" : "false"));
    if (e.onComplete) e.onComplete(e.event);
  }
}

std::optional<double> HeadlessAudio::nextDue(double nowMs) const {
  std::optional<double> best;
  // Asking a channel retires a sound that has ended into the reports.
  for (int c = 1; c <= kChannelCount; ++c) {
    double at = endsAt(c);
    if (at < 0 || !std::isfinite(at)) continue;
    if (!best || at < *best) best = at;
  }
  // Looked at after the loop, since the loop itself may have added reports. A waiting report is
  // due at once, whatever else is still playing.
  if (!pending_.empty()) return nowMs;
  return best;
}

double HeadlessAudio::durationMs(SoundHandle h) const {
  auto it = sounds_.find(h);
  return it == sounds_.end() ? -1 : it->second.durationMs;
}

std::string HeadlessAudio::file(SoundHandle h) const {
  auto it = sounds_.find(h);
  return it == sounds_.end() ? "" : it->second.file;
}

SoundHandle HeadlessAudio::channelSound(int channel) const {
  return isChannelActive(channel) ? channels_[channel].handle : 0;
}

double HeadlessAudio::channelElapsedMs(int channel) const {
  return isChannelActive(channel) ? elapsed(channels_[channel], now()) : 0;
}

// The loudness from fades alone, 0 to 1. A fade-out takes precedence over a fade-in, whose level
// at that moment is already held in fadeOutLevel.
double HeadlessAudio::level(const Channel& c, double t) const {
  double e = elapsed(c, t);
  if (c.fadingOut)
    return c.fadeOutLevel * std::clamp(1 - (e - c.fadeOutFrom) / c.fadeOutMs, 0.0, 1.0);
  if (c.fadeInMs > 0 && e < c.fadeInMs) return std::max(0.0, e / c.fadeInMs);
  return 1;
}

double HeadlessAudio::fadeLevel(int channel) const {
  return isChannelActive(channel) ? level(channels_[channel], now()) : 0;
}

double HeadlessAudio::effectiveVolume(int channel) const {
  // Overall 0.5, channel 0.8 and a fade at 0.5 give 0.2. An idle channel gives 0 through
  // fadeLevel().
  return volumes_[0] * getVolume(channel) * fadeLevel(channel);
}

// Gives -1 for a channel that is idle or paused, as neither has an end in sight.
double HeadlessAudio::endsAt(int channel) const {
  if (!isChannelActive(channel) || channels_[channel].paused) return -1;
  const Channel& c = channels_[channel];
  // Whichever comes first: a sound of 3000 ms that starts a 1000 ms fade-out at 2500 ends at 3000,
  // not at 3500.
  double length = c.fadingOut ? std::min(c.length, c.fadeOutFrom + c.fadeOutMs) : c.length;
  return c.origin + length;
}

void HeadlessAudio::retire(double t) const {
  for (int c = 1; c <= kChannelCount; ++c) {
    const Channel& ch = channels_[c];
    if (!ch.active || ch.paused) continue;
    double length = ch.fadingOut ? std::min(ch.length, ch.fadeOutFrom + ch.fadeOutMs) : ch.length;
    // The end is dated when it fell due, not when it was noticed: started at 1000 with 500 to play
    // and checked at 1516, it is entered as 1500. A channel that is fading out counts as not
    // completed.
    if (t - ch.origin >= length) end(c, ch.origin + length, !ch.fadingOut);
  }
}

// Frees the channel at once but leaves the callback to update(). The file name is stored in the
// report because the sound may be disposed before then, and the channel is cleared last because
// the report is built from it.
void HeadlessAudio::end(int channel, double at, bool completed) const {
  Channel& ch = channels_[channel];
  pending_.push_back(PendingEnd{at, channel, endOrder_++, EndEvent{channel, ch.handle, completed},
                                file(ch.handle), std::move(ch.onComplete)});
  ch = Channel{};
}

}  // namespace platform::audio
