#pragma once

#include "platform/runtime.h"

namespace app {

// Prepares the stored state and opens the first screen.
void startApp(platform::Runtime& rt);

}  // namespace app
