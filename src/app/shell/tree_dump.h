#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/runtime.h"

namespace app {

// The display tree as JSON, one object per display object: its type, name,
// picture file (as the app asked for it, under the resource directory),
// text, font and size, bounds on the stage [xMin, yMin, xMax, yMax] (null
// when it covers nothing), own opacity, visibility, and its children back to
// front.
nlohmann::json dumpTree(const platform::DisplayObject& root, platform::Runtime& rt);

// Writes the stage's tree to `file` whole, replacing it; false on failure.
bool writeTreeDump(platform::Runtime& rt, const std::string& file);

}  // namespace app
