/*
 * Turns JSON values into compact text files and back, reporting bad data through the return value.
 */
#include "platform/json/json_store.h"

namespace platform {

bool saveJson(const Json& table, const std::string& path) {
  std::string text;
  try {
    // Invalid UTF-8 in a string becomes U+FFFD here instead of making dump throw.
    text = table.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception&) {
    return false;
  }
  return writeFileAtomic(path, text);
}

std::optional<Json> loadJson(const std::string& path) {
  auto bytes = readFile(path);
  if (!bytes) return std::nullopt;
  Json j = Json::parse(*bytes, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

}  // namespace platform
