#include "textrender/render_cache.h"

namespace textrender {

RenderCache& RenderCache::instance() {
  static RenderCache cache;
  return cache;
}

std::optional<CacheEntry> RenderCache::lookup(const std::string&, const std::optional<std::string>&,
                                              bool) {
  return std::nullopt;  // no store yet: every layout is made fresh
}

void RenderCache::store(const std::string&, const Json&, const Json&,
                        const std::optional<std::string>&, bool) {}

FitBlockToHeight fitBlockToHeightOperation() {
  return {};
}

}  // namespace textrender
