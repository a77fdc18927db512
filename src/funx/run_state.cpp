/*
 * Reaches the run's state through its Runtime, by type, so no global is kept here.
 */
#include "funx/run_state.h"

#include "funx/geometry.h"

namespace funx {

namespace detail {

RunState& runState(platform::Runtime& rt) {
  return rt.state<RunState>();
}

}  // namespace detail

void resetRunState(platform::Runtime& rt) {
  rt.resetState<detail::RunState>();
}

}  // namespace funx
