#pragma once

#include <string>
#include <vector>

#include "platform/analytics/analytics.h"

namespace platform::analytics {

// Keeps every event in a list, for tests and for the headless harness.
class MemorySink : public Sink {
 public:
  void deliver(const Event& e) override { events_.push_back(e); }
  const std::vector<Event>& events() const { return events_; }
  void clear() { events_.clear(); }
  // Events of a category, and of an action too when one is given.
  size_t count(const std::string& category, const std::string& action = "") const {
    size_t n = 0;
    for (const auto& e : events_)
      if (e.category == category && (action.empty() || e.action == action)) ++n;
    return n;
  }

 private:
  std::vector<Event> events_;
};

}  // namespace platform::analytics
