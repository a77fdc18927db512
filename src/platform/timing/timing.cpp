/*
 * Runs delayed actions and animates display objects against a shared clock that this code reads
 * but does not move. The owner advances the clock and then calls update on the timers and
 * transitions; nextDue tells when there will be work. Both hold their targets weakly, so an entry
 * whose object is gone is dropped during update. Easing functions shape a transition's progress
 * between its start and end values.
 */
#include "platform/timing/timing.h"

#include <cmath>

#include "platform/display/display_object.h"

namespace platform {

TimerId Timers::performWithDelay(double delayMs, std::function<void()> action, int iterations,
                                 std::weak_ptr<void> target) {
  TimerId id = next_++;
  // Must be read before target is moved. The default empty target counts as expired, which leaves
  // the timer unbound.
  bool bound = !target.expired();
  timers_[id] = Timer{clock_.now() + std::max(0.0, delayMs),
                      std::max(0.0, delayMs),
                      std::max(0, iterations),
                      std::move(action),
                      std::move(target),
                      bound,
                      id};
  return id;
}

bool Timers::cancel(TimerId id) {
  return timers_.erase(id) > 0;
}

std::optional<double> Timers::nextDue() const {
  std::optional<double> best;
  for (auto& [id, t] : timers_)
    if (!best || t.due < *best) best = t.due;
  return best;
}

size_t Timers::update() {
  size_t fired = 0;
  // Fire one at a time: an action may add or cancel timers.
  for (;;) {
    TimerId pick = 0;
    double due = 0;
    for (auto& [id, t] : timers_) {
      // Ids start at 1, so 0 can mean none found. The strict comparison lets the lower id go first
      // when two are due together.
      if (t.due <= clock_.now() && (pick == 0 || t.due < due)) {
        pick = id;
        due = t.due;
      }
    }
    if (pick == 0) return fired;
    Timer& t = timers_[pick];
    if (t.bound && t.target.expired()) {
      timers_.erase(pick);
      continue;
    }
    // The action is copied because the timer may be erased here or cancelled by the action itself
    // while it runs.
    auto action = t.action;
    if (t.remaining == 1) {
      timers_.erase(pick);
    } else {
      // Counting from the old due time lets missed rounds catch up: with a delay of 100 and the
      // clock jumping from 0 to 350, an endless timer fires at 100, 200 and 300, then waits for
      // 400.
      if (t.remaining > 1) --t.remaining;
      // A zero-delay repeating timer would never let time pass.
      t.due += std::max(t.delay, 1.0);
    }
    ++fired;
    if (action) action();
  }
}

namespace easing {
double linear(double t) {
  return t;
}
double inQuad(double t) {
  return t * t;
}
double outQuad(double t) {
  return t * (2 - t);
}
double inOutQuad(double t) {
  return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
}
double outExpo(double t) {
  // The formula alone reaches only about 0.999 at t = 1, so the end is set exactly.
  return t >= 1 ? 1 : 1 - std::pow(2, -10 * t);
}
double inOutExpo(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // The halves meet at t = 0.5, where both give 0.5.
  return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
}
double outCubic(double t) {
  return 1 - std::pow(1 - t, 3);
}
Easing byName(const std::string& n) {
  if (n == "inQuad") return inQuad;
  if (n == "outQuad") return outQuad;
  if (n == "inOutQuad") return inOutQuad;
  if (n == "outExpo") return outExpo;
  if (n == "inOutExpo") return inOutExpo;
  if (n == "outCubic") return outCubic;
  return linear;
}
}  // namespace easing

TransitionId Transitions::to(const std::shared_ptr<DisplayObject>& target,
                             TransitionParams params) {
  TransitionId id = next_++;
  if (!params.easing) params.easing = easing::linear;
  active_[id] = Active{target, std::move(params), clock_.now()};
  return id;
}

bool Transitions::cancel(TransitionId id) {
  return active_.erase(id) > 0;
}

void Transitions::cancelFor(const DisplayObject* target) {
  for (auto it = active_.begin(); it != active_.end();) {
    auto t = it->second.target.lock();
    // Entries whose object is already gone are cleared out too. Their onComplete is not called.
    if (!t || t.get() == target)
      it = active_.erase(it);
    else
      ++it;
  }
}

std::optional<double> Transitions::nextDue() const {
  std::optional<double> best;
  for (auto& [id, a] : active_) {
    double begin = a.begun ? clock_.now() : a.start + a.p.delay;
    if (!best || begin < *best) best = begin;
  }
  return best;
}

bool Transitions::update() {
  std::vector<std::function<void()>> done;
  double now = clock_.now();
  bool moved = false;
  for (auto it = active_.begin(); it != active_.end();) {
    Active& a = it->second;
    auto obj = a.target.lock();
    if (!obj) {
      it = active_.erase(it);
      continue;
    }
    double begin = a.start + a.p.delay;
    if (now < begin) {
      ++it;
      continue;
    }
    if (!a.begun) {
      // Start values are taken when the delay ends, so changes made to the object during the delay
      // are kept.
      a.begun = true;
      a.fromX = obj->x;
      a.fromY = obj->y;
      a.fromAlpha = obj->alpha;
      a.fromXs = obj->xScale;
      a.fromYs = obj->yScale;
    }
    // A time of zero or less finishes at once and avoids the division. Otherwise, 125 ms into 500
    // gives t = 0.25.
    double t = a.p.time <= 0 ? 1 : std::min(1.0, (now - begin) / a.p.time);
    double k = t >= 1 ? 1 : a.p.easing(t);
    auto lerp = [k](double from, double to) { return from + (to - from) * k; };
    moved = true;
    if (a.p.x) obj->x = lerp(a.fromX, *a.p.x);
    if (a.p.y) obj->y = lerp(a.fromY, *a.p.y);
    if (a.p.alpha) obj->alpha = lerp(a.fromAlpha, *a.p.alpha);
    if (a.p.xScale) obj->xScale = lerp(a.fromXs, *a.p.xScale);
    if (a.p.yScale) obj->yScale = lerp(a.fromYs, *a.p.yScale);
    if (t >= 1) {
      if (a.p.onComplete) done.push_back(std::move(a.p.onComplete));
      it = active_.erase(it);
    } else {
      ++it;
    }
  }
  // Completions run after the loop, since one that adds or cancels transitions would change
  // active_ while it is being walked.
  for (auto& f : done) f();
  return moved;
}

}  // namespace platform
