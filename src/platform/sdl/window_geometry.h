#pragma once

#include <vector>

namespace platform::sdl {

// A rectangle on the desktop, in window points.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The window after the device turned: width and height swapped around the
// same centre, made smaller (keeping its shape) where it would not fit the
// usable area of its display, and moved onto that area where it stood over
// an edge.
Rect turnedWindow(const Rect& window, const Rect& usable);

// Moves and shrinks a window so that it lies wholly inside `usable`,
// keeping its shape when it must shrink.
Rect keepOnScreen(const Rect& window, const Rect& usable);

// A remembered window on the displays there are now: kept where it was when
// its centre lies on one of them (and brought wholly onto that one), else
// centred on the first; nothing is assumed when there is no display.
Rect placeRemembered(const Rect& window, const std::vector<Rect>& displays);

}  // namespace platform::sdl
