/*
 * Turns JSON text into values and back so that bad data comes out as an empty result or a
 * fallback. A load passes from a size-limited file read through a bracket count to the parser; a
 * save builds the whole text before it touches the file.
 */
#include "platform/json/json_store.h"

namespace platform {

bool jsonDepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character, so an escaped quote does not end the string and brackets
      // after it stay uncounted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 1, [1] passes and [[1]] fails at its second bracket.
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::optional<Json> parseJson(std::string_view text, int maxDepth) {
  if (!jsonDepthWithin(text, maxDepth)) return std::nullopt;
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

std::string dumpJson(const Json& value, int indent) {
  try {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception&) {
    return "null";
  }
}

bool saveJson(const Json& table, const std::string& path) {
  std::string text;
  try {
    text = table.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception&) {
    return false;
  }
  return writeFileAtomic(path, text);
}

LoadedJson loadJsonFile(const std::string& path, size_t maxBytes) {
  LoadedJson out;
  ReadResult bytes = readRegularFile(path, maxBytes, false);
  if (!bytes) {
    out.missing = bytes.failure == ReadFailure::Missing;
    out.reason = describe(bytes.failure);
    return out;
  }
  out.json = parseJson(*bytes.bytes);
  // The text is scanned again only after a failure, to tell the two reasons apart.
  if (!out.json) out.reason = jsonDepthWithin(*bytes.bytes) ? "not JSON" : "nested too deep";
  return out;
}

std::optional<Json> loadJson(const std::string& path) {
  return loadJsonFile(path).json;
}

}  // namespace platform
