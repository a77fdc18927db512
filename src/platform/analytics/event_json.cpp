/*
 * Builds an event's JSON object, leaving out the tracking id, and prints JSON on one line with
 * line breaks inside text escaped.
 */
#include "platform/analytics/event_json.h"

namespace platform::analytics {

nlohmann::json eventJson(const Event& e) {
  return {{"category", e.category},
          {"action", e.action},
          {"label", e.label},
          {"app", e.appName},
          {"time", e.time}};
}

std::string jsonLine(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform::analytics
