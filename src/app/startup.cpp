/*
 * Sets the runtime's background to {0, 0, 0, 1} at start-up.
 */
#include "app/startup.h"

namespace app {

void startApp(platform::Runtime& rt) {
  rt.background = {0, 0, 0, 1};
}

}  // namespace app
