#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class DisplayObject;

// The app's clock in milliseconds. Headless it moves only when told to.
class Clock {
 public:
  double now() const { return now_; }
  void advanceTo(double t) {
    if (t > now_) now_ = t;
  }

 private:
  double now_ = 0;
};

using TimerId = std::uint64_t;

// Timers with a delay and a number of iterations (0 means forever). A timer
// bound to an object does nothing once the object is gone.
class Timers {
 public:
  explicit Timers(const Clock& clock) : clock_(clock) {}
  TimerId performWithDelay(double delayMs, std::function<void()> action, int iterations = 1,
                           std::weak_ptr<void> target = {});
  bool cancel(TimerId id);
  void cancelAll() { timers_.clear(); }
  bool pending(TimerId id) const { return timers_.count(id) > 0; }
  // Fires every timer due by the clock's time, earliest first; how many fired.
  size_t update();
  size_t count() const { return timers_.size(); }
  // Time of the next due timer, if any.
  std::optional<double> nextDue() const;

 private:
  struct Timer {
    double due, delay;
    int remaining;  // 0 = forever
    std::function<void()> action;
    std::weak_ptr<void> target;
    bool bound;
    std::uint64_t order;
  };
  const Clock& clock_;
  std::map<TimerId, Timer> timers_;
  TimerId next_ = 1;
};

using Easing = std::function<double(double t)>;  // t in [0, 1] -> progress
namespace easing {
double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double outExpo(double t);
double inOutExpo(double t);
double outCubic(double t);
Easing byName(const std::string& name);
}  // namespace easing

// Target values of a transition; absent ones are left alone.
struct TransitionParams {
  std::optional<double> x, y, alpha, xScale, yScale;
  double time = 500, delay = 0;
  Easing easing = easing::linear;
  std::function<void()> onComplete;
};

using TransitionId = std::uint64_t;

class Transitions {
 public:
  explicit Transitions(const Clock& clock) : clock_(clock) {}
  TransitionId to(const std::shared_ptr<DisplayObject>& target, TransitionParams params);
  bool cancel(TransitionId id);
  void cancelFor(const DisplayObject* target);
  void cancelAll() { active_.clear(); }
  // Moves every running transition to the clock's time; true when any moved.
  bool update();
  size_t count() const { return active_.size(); }
  // When the next update has work: the clock's time while one runs, else the
  // start of the earliest one still in its delay.
  std::optional<double> nextDue() const;

 private:
  struct Active {
    std::weak_ptr<DisplayObject> target;
    TransitionParams p;
    double start;
    bool begun = false;
    double fromX = 0, fromY = 0, fromAlpha = 0, fromXs = 0, fromYs = 0;
  };
  const Clock& clock_;
  std::map<TransitionId, Active> active_;
  TransitionId next_ = 1;
};

}  // namespace platform
