#pragma once

#include "paint.h"

// The app's few colours, shared by every picture so they read as one set.
namespace art::palette {
inline const Colour ink = hex("#26363a");   // text on light ground
inline const Colour teal = hex("#2f6066");  // the app's accent
inline const Colour tealLight = hex("#4f8a8f");
inline const Colour tealDeep = hex("#1f4448");
inline const Colour gold = hex("#d9a94e");
inline const Colour goldLight = hex("#f2d59a");
inline const Colour paper = hex("#fbfaf7");
inline const Colour paperShade = hex("#efebe3");
inline const Colour white = {1, 1, 1, 1};
}  // namespace art::palette
