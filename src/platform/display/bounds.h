/*
 * Grows a rectangle to cover each point or box added to it, then answers questions about its size
 * and what lies inside.
 */
#pragma once

#include <algorithm>
#include <limits>

namespace platform {

// An axis-aligned box in content units; empty until something is added to it.
struct Bounds {
  // Starting inverted makes the first point set both corners: after add(3, 4) the box has zero
  // size but is no longer empty.
  double xMin = std::numeric_limits<double>::infinity();
  double yMin = std::numeric_limits<double>::infinity();
  double xMax = -std::numeric_limits<double>::infinity();
  double yMax = -std::numeric_limits<double>::infinity();

  bool empty() const { return xMin > xMax || yMin > yMax; }
  double width() const { return empty() ? 0 : xMax - xMin; }
  double height() const { return empty() ? 0 : yMax - yMin; }
  void add(double x, double y) {
    xMin = std::min(xMin, x);
    yMin = std::min(yMin, y);
    xMax = std::max(xMax, x);
    yMax = std::max(yMax, y);
  }
  void add(const Bounds& o) {
    // An empty box's infinite corners would stretch this one without limit.
    if (o.empty()) return;
    add(o.xMin, o.yMin);
    add(o.xMax, o.yMax);
  }
  bool contains(double x, double y) const {
    return !empty() && x >= xMin && x <= xMax && y >= yMin && y <= yMax;
  }
};

}  // namespace platform
