#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/display/group.h"

namespace funx::detail {

// What the library keeps for one run of the app. A run is one platform
// Runtime: when another Runtime becomes current (tests make many), the state
// starts afresh, as it would in a new process.
struct RunState {
  std::weak_ptr<platform::Group> stage;  // identifies the Runtime it belongs to
  bool screenRead = false;
  double width = 0, height = 0;
  std::optional<nlohmann::json> imageInfoList;
};

// The state of the current run (a scratch state when there is no Runtime).
RunState& runState();

}  // namespace funx::detail
