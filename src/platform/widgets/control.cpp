/*
 * Places a fixed-size box by its anchor and converts stage points into its coordinates through the
 * world transform.
 */
#include "platform/widgets/control.h"

namespace platform::widgets {

Affine Control::localTransform() const {
  // With w_ 100, anchorX 0.5 and xScale 2, the left edge lands at x - 100.
  return {xScale, yScale, x - anchorX * w_ * xScale, y - anchorY * h_ * yScale};
}

Bounds Control::contentBounds() const {
  Affine w = worldTransform();
  Bounds b;
  b.add(w.applyX(-touchMargin), w.applyY(-touchMargin));
  b.add(w.applyX(w_ + touchMargin), w.applyY(h_ + touchMargin));
  return b;
}

void Control::toLocal(double stageX, double stageY, double& x, double& y) const {
  Affine inv = worldTransform().inverse();
  x = inv.applyX(stageX);
  y = inv.applyY(stageY);
}

}  // namespace platform::widgets
