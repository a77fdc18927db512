#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/analytics/analytics.h"

namespace platform::analytics {

// An event as the service and the mirror file see it: category, action,
// label, app and time (seconds since the epoch).
nlohmann::json eventJson(const Event& e);

// One line of JSON; text that is not valid UTF-8 is replaced, never thrown.
std::string jsonLine(const nlohmann::json& j);

}  // namespace platform::analytics
