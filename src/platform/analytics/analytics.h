#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::analytics {

struct Event {
  std::string category, action, label;
  std::string appName, trackingId;
  double time = 0;  // seconds since the epoch when it was logged
};

// Somewhere events go: a file, a remote service, a test's list.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void deliver(const Event& e) = 0;
};

// Start it once with the application's name and tracking identifier, then log
// events; logging never blocks (remote delivery runs on a worker thread).
class Client {
 public:
  void init(std::string appName, std::string trackingId);
  bool started() const { return started_; }
  void logEvent(const std::string& category, const std::string& action, const std::string& label);
  void addSink(std::shared_ptr<Sink> s) { sinks_.push_back(std::move(s)); }
  void clearSinks() { sinks_.clear(); }
  // Where an event's time comes from, in seconds since 1970; the wall clock
  // unless set (a headless run keeps its events on the app clock).
  void setTimeSource(std::function<double()> secondsSinceEpoch) {
    timeSource_ = std::move(secondsSinceEpoch);
  }
  const std::string& appName() const { return appName_; }

 private:
  bool started_ = false;
  std::string appName_, trackingId_;
  std::vector<std::shared_ptr<Sink>> sinks_;
  std::function<double()> timeSource_;
};

}  // namespace platform::analytics
