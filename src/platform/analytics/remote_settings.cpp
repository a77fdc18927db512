#include "platform/analytics/remote_settings.h"

#include "config/build.h"

#include "platform/analytics/curl_library.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

namespace platform::analytics {

namespace {

std::string setting(const char* envName, const char* built) {
  const char* env = std::getenv(envName);
  return env ? env : built;
}

// The scheme and something after it.
bool hasScheme(const std::string& address, std::string_view scheme) {
  return address.size() > scheme.size() && address.starts_with(scheme);
}

}  // namespace

std::string configuredEndpoint() {
  return setting("ORANTIA_ANALYTICS_ENDPOINT", ORANTIA_ANALYTICS_ENDPOINT);
}

std::string configuredTrackingId() {
  return setting("ORANTIA_ANALYTICS_ID", ORANTIA_ANALYTICS_ID);
}

std::shared_ptr<HttpSink> makeRemoteSink(const std::string& cachesDir) {
  std::string endpoint = configuredEndpoint();
  if (endpoint.empty()) return nullptr;
  if (!hasScheme(endpoint, "http://") && !hasScheme(endpoint, "https://")) {
    // The address is not printed: it may hold credentials.
    std::cout << "analytics - the endpoint is not an http:// or https:// address; events are "
                 "not sent"
              << std::endl;
    return nullptr;
  }
  // An address curl cannot parse ("http://[::1") would fail every send.
  // Without libcurl it cannot be checked; the sink then keeps the events.
  std::string error;
  bool parsed = true;
  if (const CurlLibrary* curl = curlLibrary(error)) {
    CURLU* url = curl->url();
    parsed = url && curl->url_set(url, CURLUPART_URL, endpoint.c_str(), 0) == CURLUE_OK;
    curl->url_cleanup(url);
  }
  if (!parsed) {
    std::cout << "analytics - the endpoint is not a well-formed address; events are not sent"
              << std::endl;
    return nullptr;
  }
  HttpSinkOptions o;
  o.endpoint = endpoint;
  o.queueFile = (std::filesystem::path(cachesDir) / kQueueFileName).string();
  return std::make_shared<HttpSink>(std::move(o));
}

}  // namespace platform::analytics
