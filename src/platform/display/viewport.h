#pragma once

#include <optional>
#include <utility>

namespace platform {

// Where the content area stands in an output of outW x outH pixels: scaled
// by one factor on both axes so that it keeps its shape, as large as fits,
// and centred, with bars of the background colour beside or above it.
struct Viewport {
  double scale = 1;  // output pixels per content unit
  int x = 0, y = 0;  // the content area's top-left pixel
  int width = 1, height = 1;
  double contentWidth = 1, contentHeight = 1;

  // Content point of an output pixel position; nothing when it falls in a
  // bar, outside the content area.
  std::optional<std::pair<double, double>> toContent(double px, double py) const;
  // The same, held to the content area's edges (a finger dragged off the
  // picture stays at its border, as on a phone's screen).
  std::pair<double, double> toContentClamped(double px, double py) const;
};

Viewport fitContent(double contentWidth, double contentHeight, int outWidth, int outHeight);

}  // namespace platform
