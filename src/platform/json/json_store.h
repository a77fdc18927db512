#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/storage.h"

namespace platform {

using Json = nlohmann::json;

// Deeper nesting than this is not a table the app wrote: it is refused
// before parsing, so that no later walk over it (a dump, a copy) can run out
// of stack.
inline constexpr int kMaxJsonDepth = 512;
// Whether the arrays and objects of a JSON text nest at most `maxDepth` deep.
bool jsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);
// Decodes a JSON text; nothing when it does not decode or nests too deep.
std::optional<Json> parseJson(std::string_view text, int maxDepth = kMaxJsonDepth);
// The JSON text of a value, invalid UTF-8 in its texts replaced; never throws.
std::string dumpJson(const Json& value, int indent = -1);

// The JSON table store: one JSON document per file in a storage directory.
// Saving replaces the file whole (never a torn file); loading a missing or
// unreadable file gives nothing. Stored files are read only when they are
// regular files of a sane size, never through a link.
bool saveJson(const Json& table, const std::string& path);
std::optional<Json> loadJson(const std::string& path);
struct LoadedJson {
  std::optional<Json> json;
  bool missing = false;  // no file at all, as against one that cannot be read
  std::string reason;    // why it could not be read
};
LoadedJson loadJsonFile(const std::string& path, size_t maxBytes = kMaxRecordBytes);

}  // namespace platform
