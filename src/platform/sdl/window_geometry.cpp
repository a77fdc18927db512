/*
 * Integer arithmetic on rectangles, with no SDL calls and no shared state. Turning and restoring a
 * window each work out a wished place first and then pass it through the same fitting step, which
 * shrinks before it shifts.
 */
#include "platform/sdl/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

Rect keepOnScreen(const Rect& window, const Rect& usable) {
  Rect r = window;
  r.w = std::max(1, r.w);
  r.h = std::max(1, r.h);
  if (usable.w > 0 && usable.h > 0 && (r.w > usable.w || r.h > usable.h)) {
    // The tighter side sets one factor for both: 600x1600 in a usable 1000x800 gives k = 0.5, so
    // 300x800 around the old centre.
    double k = std::min(static_cast<double>(usable.w) / r.w, static_cast<double>(usable.h) / r.h);
    int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    r.w = std::clamp(static_cast<int>(std::floor(r.w * k)), 1, usable.w);
    r.h = std::clamp(static_cast<int>(std::floor(r.h * k)), 1, usable.h);
    r.x = cx - r.w / 2;
    r.y = cy - r.h / 2;
  }
  if (usable.w > 0 && usable.h > 0) {
    // The shrink above has made r.w at most usable.w; std::clamp needs its upper bound not below
    // its lower one.
    r.x = std::clamp(r.x, usable.x, usable.x + usable.w - r.w);
    r.y = std::clamp(r.y, usable.y, usable.y + usable.h - r.h);
  }
  return r;
}

Rect turnedWindow(const Rect& window, const Rect& usable) {
  int cx = window.x + window.w / 2, cy = window.y + window.h / 2;
  Rect r{cx - window.h / 2, cy - window.w / 2, window.h, window.w};
  return keepOnScreen(r, usable);
}

Rect placeRemembered(const Rect& window, const std::vector<Rect>& displays) {
  if (displays.empty()) return window;
  int cx = window.x + window.w / 2, cy = window.y + window.h / 2;
  for (const Rect& d : displays) {
    if (cx >= d.x && cx < d.x + d.w && cy >= d.y && cy < d.y + d.h) return keepOnScreen(window, d);
  }
  const Rect& first = displays.front();
  Rect r = window;
  r.x = first.x + (first.w - r.w) / 2;
  r.y = first.y + (first.h - r.h) / 2;
  return keepOnScreen(r, first);
}

}  // namespace platform::sdl
