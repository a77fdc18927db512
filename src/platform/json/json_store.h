#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/storage/storage.h"

namespace platform {

using Json = nlohmann::json;

// The JSON table store: one JSON document per file in a storage directory.
// Saving replaces the file whole (never a torn file); loading a missing or
// unreadable file gives nothing.
bool saveJson(const Json& table, const std::string& path);
std::optional<Json> loadJson(const std::string& path);

}  // namespace platform
