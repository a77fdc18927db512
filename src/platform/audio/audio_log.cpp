/*
 * Logs each request made of an audio backend and then hands it on unchanged, except that play()
 * wraps the completion callback so that ends are logged too. files_ remembers the name behind each
 * loaded handle, since later calls carry only the handle. Most requests are written before the
 * backend acts; play() is written after, because only then is the channel known.
 */
#include "platform/audio/audio_log.h"

#include <cmath>
#include <iostream>

namespace platform::audio {

AudioLog::AudioLog(std::unique_ptr<Audio> inner, const std::string& path, std::string resourceDir,
                   std::function<double()> now)
    : inner_(std::move(inner)),
      path_(path),
      resourceDir_(std::move(resourceDir)),
      now_(std::move(now)),
      self_(std::make_shared<AudioLog*>(this)) {
  // With the slash, a directory "res" does not also match a path such as "res2/a.wav".
  if (!resourceDir_.empty() && resourceDir_.back() != '/') resourceDir_ += '/';
  out_.open(path, std::ios::trunc | std::ios::binary);  // one run a log
  if (!out_.is_open()) {
    std::cout << "audio - cannot write the audio log " << path << std::endl;
    failureSaid_ = true;
  }
}

// A path outside the resource directory is kept whole, and so is every path when that directory is
// empty.
std::string AudioLog::asked(const std::string& path) const {
  if (path.compare(0, resourceDir_.size(), resourceDir_) == 0)
    return path.substr(resourceDir_.size());
  return path;
}

void AudioLog::write(const std::string& op, nlohmann::json fields) {
  if (!out_.is_open()) return;
  // The clock moves in steps of 1/60 s; a thousandth of a ms is plenty.
  double t = std::round((now_ ? now_() : 0.0) * 1000) / 1000;
  nlohmann::json line = {{"t", t}, {"op", op}};
  for (auto& [k, v] : fields.items()) line[k] = v;
  out_ << line.dump() << '\n' << std::flush;
  if (!out_.good() && !failureSaid_) {
    std::cout << "audio - cannot write the audio log " << path_ << std::endl;
    failureSaid_ = true;
  }
}

SoundHandle AudioLog::loadSound(const std::string& path) {
  write("load", {{"file", asked(path)}});
  SoundHandle h = inner_->loadSound(path);
  // A failed load has its line in the log but no entry here.
  if (h) files_[h] = asked(path);
  return h;
}

void AudioLog::dispose(SoundHandle h) {
  auto it = files_.find(h);
  write("release", {{"file", it == files_.end() ? std::string() : it->second}});
  if (it != files_.end()) files_.erase(it);
  inner_->dispose(h);
}

int AudioLog::play(SoundHandle h, const PlayOptions& o) {
  PlayOptions wrapped = o;
  std::weak_ptr<AudioLog*> self = self_;
  // The callback may outlive this log, so it holds a weak pointer. self_ is the last member and so
  // is destroyed first: an end that inner_ reports while it is torn down is no longer written, yet
  // the caller's own callback still runs.
  wrapped.onComplete = [self, done = o.onComplete](const EndEvent& e) {
    if (auto log = self.lock()) (*log)->write("ended", {{"channel", e.channel}});
    if (done) done(e);
  };
  int channel = inner_->play(h, wrapped);
  auto it = files_.find(h);
  // A play that failed is logged with the channel asked for, which is 0 when any would do.
  write("play", {{"channel", channel ? channel : o.channel},
                 {"file", it == files_.end() ? std::string() : it->second},
                 {"loops", o.loops},
                 {"fadeIn", o.fadeInMs}});
  return channel;
}

void AudioLog::stop(int channel) {
  write("stop", {{"channel", channel}});
  inner_->stop(channel);
}

void AudioLog::pause(int channel) {
  write("pause", {{"channel", channel}});
  inner_->pause(channel);
}

void AudioLog::resume(int channel) {
  write("resume", {{"channel", channel}});
  inner_->resume(channel);
}

void AudioLog::fadeOut(int channel, double ms) {
  write("fadeOut", {{"channel", channel}, {"ms", ms}});
  inner_->fadeOut(channel, ms);
}

void AudioLog::setVolume(double v, int channel) {
  // The volume is logged as asked for, before the backend can clamp it.
  write("setVolume", {{"channel", channel}, {"volume", v}});
  inner_->setVolume(v, channel);
}

void AudioLog::setMixWithOthers(bool mix) {
  write("mixWithOthers", {{"on", mix}});
  inner_->setMixWithOthers(mix);
}

}  // namespace platform::audio
