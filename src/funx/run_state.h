#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/runtime.h"

namespace funx::detail {

// What the library keeps for one run of the app, held by the run's Runtime:
// a new Runtime starts afresh, as a new process would.
struct RunState {
  bool screenRead = false;
  double width = 0, height = 0;
  std::optional<nlohmann::json> imageInfoList;
};

// The state of the run.
RunState& runState(platform::Runtime& rt);

}  // namespace funx::detail
