#pragma once

#include <memory>
#include <string>

#include "platform/analytics/http_sink.h"

namespace platform::analytics {

constexpr const char* kQueueFileName = "analytics-queue.jsonl";

// The service's address and the tracking identifier: settings of the build,
// each replaced by its environment variable (ORANTIA_ANALYTICS_ENDPOINT,
// ORANTIA_ANALYTICS_ID) when that is set, even to nothing.
std::string configuredEndpoint();
std::string configuredTrackingId();

// The remote sink for the configured endpoint, its queue file in the caches
// directory; nothing when no endpoint is set or it is not an http(s) address.
std::shared_ptr<HttpSink> makeRemoteSink(const std::string& cachesDir);

}  // namespace platform::analytics
