#pragma once

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio/audio.h"

namespace platform::audio {

// Stands in front of an audio backend and writes every request made of it,
// and every playback end it reports, as one JSON object a line:
//   {"t":MS,"op":"load","file":F}
//   {"t":MS,"op":"play","channel":C,"file":F,"loops":L,"fadeIn":MS}
//   {"t":MS,"op":"pause"|"resume"|"stop","channel":C}
//   {"t":MS,"op":"fadeOut","channel":C,"ms":MS}
//   {"t":MS,"op":"setVolume","channel":C,"volume":V}   (channel 0: overall)
//   {"t":MS,"op":"release","file":F}
//   {"t":MS,"op":"mixWithOthers","on":B}
//   {"t":MS,"op":"ended","channel":C}
// `t` is the app clock; `file` is the path under `resourceDir` as the app
// asked for it. Questions (is a channel in use, a volume) are not requests
// and are not written. Each line is flushed, so an abrupt end keeps it.
class AudioLog : public Audio {
 public:
  AudioLog(std::unique_ptr<Audio> inner, const std::string& path, std::string resourceDir,
           std::function<double()> now);
  bool isOpen() const { return out_.is_open(); }
  Audio& inner() { return *inner_; }

  SoundHandle loadSound(const std::string& path) override;
  void dispose(SoundHandle h) override;
  int play(SoundHandle h, const PlayOptions& o) override;
  void stop(int channel) override;
  void pause(int channel) override;
  void resume(int channel) override;
  void fadeOut(int channel, double ms) override;
  bool isChannelActive(int channel) const override { return inner_->isChannelActive(channel); }
  bool isChannelPlaying(int channel) const override { return inner_->isChannelPlaying(channel); }
  bool isChannelPaused(int channel) const override { return inner_->isChannelPaused(channel); }
  int findFreeChannel() const override { return inner_->findFreeChannel(); }
  void setVolume(double v, int channel) override;
  double getVolume(int channel) const override { return inner_->getVolume(channel); }
  void setMixWithOthers(bool mix) override;
  void update(double nowMs) override { inner_->update(nowMs); }
  std::optional<double> nextDue(double nowMs) const override { return inner_->nextDue(nowMs); }
  void setWaker(std::function<void()> wake) override { inner_->setWaker(std::move(wake)); }

 private:
  void write(const std::string& op, nlohmann::json fields);
  std::string asked(const std::string& path) const;

  std::unique_ptr<Audio> inner_;
  std::string path_, resourceDir_;
  std::function<double()> now_;
  std::ofstream out_;
  bool failureSaid_ = false;
  std::map<SoundHandle, std::string> files_;
  // Whether this log still stands: an end reported after it is gone is not written.
  std::shared_ptr<AudioLog*> self_;
};

}  // namespace platform::audio
