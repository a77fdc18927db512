#pragma once

#include <optional>

#include "platform/runtime.h"
#include "textrender/fontmetrics.h"
#include "textrender/render_cache.h"

namespace textrender {

// What the text engine keeps for one run, held by the run's Runtime: the
// render cache, the font metrics (read at the first layout) and the flags a
// call may set for the calls after it.
struct EngineState {
  explicit EngineState(platform::Runtime& rt) : cache(rt) {}
  RenderCache cache;
  std::optional<fontmetrics::Metrics> metrics;
  // Once a call asks for testing, later calls of the run print their
  // testing lines too; set it back to false to stop them.
  bool testing = false;
  bool cacheToDB = true;
};

EngineState& engineState(platform::Runtime& rt);

}  // namespace textrender
