#pragma once

#include <memory>

#include "app/state/app_context.h"
#include "platform/runtime.h"

namespace app {

inline constexpr const char* kAnalyticsAppName = "Selvaran Espanol";
// The tracking identifier: the environment's ORANTIA_ANALYTICS_ID, else the build's.
std::string analyticsTrackingId();

// Prepares the stored state, registers the screens and opens the first one.
// The context lives as long as the app runs.
std::shared_ptr<AppContext> startApp(platform::Runtime& rt);

}  // namespace app
