#include "funx/run_state.h"

#include "funx/geometry.h"
#include "platform/runtime.h"

namespace funx {

namespace detail {

namespace {
RunState& stored() {
  static RunState state;
  return state;
}
}  // namespace

RunState& runState() {
  RunState& s = stored();
  if (!platform::Runtime::hasCurrent()) {
    // No platform to belong to: hand out a state that forgets itself.
    s = RunState{};
    return s;
  }
  const auto& stage = platform::Runtime::current().stage();
  // A weak pointer to the old stage expires with its Runtime, so a new
  // Runtime at a recycled address is still told apart.
  if (s.stage.lock() != stage) {
    s = RunState{};
    s.stage = stage;
  }
  return s;
}

}  // namespace detail

void resetRunState() {
  auto& s = detail::runState();
  auto stage = s.stage;
  s = detail::RunState{};
  s.stage = stage;
}

}  // namespace funx
