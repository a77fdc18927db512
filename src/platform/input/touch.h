#pragma once

#include <memory>
#include <string>

namespace platform {

class DisplayObject;

enum class Phase { Began, Moved, Ended, Cancelled };
const char* phaseName(Phase p);

// One finger's touch, in stage content units.
struct TouchEvent {
  Phase phase = Phase::Began;
  double x = 0, y = 0;
  double xStart = 0, yStart = 0;
  int id = 0;
  double time = 0;  // ms on the app clock
  std::shared_ptr<DisplayObject> target;
};

struct TapEvent {
  double x = 0, y = 0;
  int numTaps = 1;
  std::shared_ptr<DisplayObject> target;
};

}  // namespace platform
