#pragma once

#include <algorithm>

namespace platform {

// Components on a 0..1 scale; anything above 1 counts as 1 when drawn.
struct Color {
  double r = 1, g = 1, b = 1, a = 1;

  static double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
  Color clamped() const { return {clamp01(r), clamp01(g), clamp01(b), clamp01(a)}; }
  bool operator==(const Color&) const = default;
};

}  // namespace platform
