#include "platform/display/viewport.h"

#include <algorithm>
#include <cmath>

namespace platform {

Viewport fitContent(double contentWidth, double contentHeight, int outWidth, int outHeight) {
  Viewport v;
  v.contentWidth = contentWidth > 0 ? contentWidth : 1;
  v.contentHeight = contentHeight > 0 ? contentHeight : 1;
  int ow = std::max(1, outWidth), oh = std::max(1, outHeight);
  v.scale = std::min(ow / v.contentWidth, oh / v.contentHeight);
  // Rounded sizes, and the side that limits the scale fills the output
  // exactly, so no stray bar of one pixel appears there.
  v.width = std::clamp(static_cast<int>(std::lround(v.contentWidth * v.scale)), 1, ow);
  v.height = std::clamp(static_cast<int>(std::lround(v.contentHeight * v.scale)), 1, oh);
  v.x = (ow - v.width) / 2;
  v.y = (oh - v.height) / 2;
  return v;
}

std::optional<std::pair<double, double>> Viewport::toContent(double px, double py) const {
  if (px < x || py < y || px >= x + width || py >= y + height) return std::nullopt;
  return toContentClamped(px, py);
}

std::pair<double, double> Viewport::toContentClamped(double px, double py) const {
  double cx = (px - x) * contentWidth / width;
  double cy = (py - y) * contentHeight / height;
  return {std::clamp(cx, 0.0, contentWidth), std::clamp(cy, 0.0, contentHeight)};
}

}  // namespace platform
