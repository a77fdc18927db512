/*
 * Stamps each logged event with the app's identity and a time, then hands it to the sinks in the
 * order they were added. The identity is whatever init stored last.
 */
#include "platform/analytics/analytics.h"

#include <chrono>

namespace platform::analytics {

void Client::init(std::string appName, std::string trackingId) {
  appName_ = std::move(appName);
  trackingId_ = std::move(trackingId);
  started_ = true;
}

void Client::logEvent(const std::string& category, const std::string& action,
                      const std::string& label) {
  // Events logged before init still go out, only without the app's name.
  Event e;
  e.category = category;
  e.action = action;
  e.label = label;
  e.appName = appName_;
  e.trackingId = trackingId_;
  // The clock is read once per event, before delivery, so every sink sees the same time.
  e.time = timeSource_
               ? timeSource_()
               : std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                     .count();
  for (const auto& s : sinks_) s->deliver(e);
}

}  // namespace platform::analytics
