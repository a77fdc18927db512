#pragma once

#include "platform/display/group.h"
#include "platform/input/touch.h"

namespace platform {
class Runtime;
}

namespace platform::widgets {

// A ready-made control: a group with a box of its own size. Its anchor refers
// to that box, like a leaf object's, so a control is placed by its centre or
// any other anchor point whatever its children reach; (0, 0) of its own
// coordinates is the box's top-left corner. Touches hit the box.
class Control : public Group {
 public:
  Control(double w, double h) : w_(w), h_(h) {
    anchorX = 0.5;
    anchorY = 0.5;
  }

  double width() const override { return w_; }
  double height() const override { return h_; }
  Affine localTransform() const override;
  Bounds contentBounds() const override;
  // The point of the stage at (x, y) in this control's own coordinates.
  void toLocal(double stageX, double stageY, double& x, double& y) const;

 protected:
  // Placed by its own box, whatever its children reach.
  Affine transformFor(const Bounds&) const override { return localTransform(); }
  void setBoxSize(double w, double h) {
    w_ = w;
    h_ = h;
  }
  // Extra margin around the box that still takes touches (small controls).
  double touchMargin = 0;

 private:
  double w_, h_;
};

}  // namespace platform::widgets
