#pragma once

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "textrender/result_group.h"

namespace textrender {

using Json = nlohmann::json;

// A stored layout: the pieces of every text run, and the line metrics of
// each font and size it used.
struct CacheEntry {
  Json wrapCache;
  Json baselineCache;
};

// The layouts stored per text and width: in a database in the caches
// directory, or as one file per layout under a caller's folder.
class RenderCache {
 public:
  static RenderCache& instance();
  // A stored layout for the key, or nothing (a miss).
  std::optional<CacheEntry> lookup(const std::string& key, const std::optional<std::string>& folder,
                                   bool database);
  void store(const std::string& key, const Json& wrapCache, const Json& baselineCache,
             const std::optional<std::string>& folder, bool database);
};

// The scrolling fit for tall blocks, as the result group carries it.
FitBlockToHeight fitBlockToHeightOperation();

}  // namespace textrender
