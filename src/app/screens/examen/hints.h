#pragma once

#include <string>

namespace app {

// The first-use hint pictures for the content width, and their heights.
struct HintPictures {
  std::string menu, swipe;
  double menuHeight = 0, swipeHeight = 0;
};
HintPictures hintPictures(double W);

}  // namespace app
