#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/bounds.h"
#include "platform/display/color.h"

namespace platform {

class Group;
class Renderer;
struct TouchEvent;
struct TapEvent;

// Scale, then translate: the only transforms the display tree needs.
struct Affine {
  double sx = 1, sy = 1, tx = 0, ty = 0;
  double applyX(double x) const { return sx * x + tx; }
  double applyY(double y) const { return sy * y + ty; }
  Affine then(const Affine& inner) const {  // this ∘ inner
    return {sx * inner.sx, sy * inner.sy, sx * inner.tx + tx, sy * inner.ty + ty};
  }
  Affine inverse() const {
    double ix = sx != 0 ? 1 / sx : 0, iy = sy != 0 ? 1 / sy : 0;
    return {ix, iy, -tx * ix, -ty * iy};
  }
};

using TouchListener = std::function<bool(TouchEvent&)>;
using TapListener = std::function<bool(TapEvent&)>;

// A node of the display tree. Its position (x, y) is where its anchor point
// stands in the parent's coordinates; the anchor is a fraction of its box.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  virtual ~DisplayObject() = default;

  std::string name;
  double x = 0, y = 0;
  double xScale = 1, yScale = 1;
  double alpha = 1;
  bool isVisible = true;
  double anchorX = 0.5, anchorY = 0.5;
  // Invisible objects (alpha 0 or hidden) still take touches when set.
  bool isHitTestable = false;

  // Size in the object's own units, before its scale.
  virtual double width() const { return 0; }
  virtual double height() const { return 0; }
  virtual void setSize(double w, double h);
  // Width and height as drawn in the parent's units.
  double scaledWidth() const { return width() * xScale; }
  double scaledHeight() const { return height() * yScale; }

  Group* parent() const { return parent_; }
  // Detaches from the parent; the object lives on while someone holds it.
  void removeSelf();
  void toFront();
  void toBack();

  // Transform from this object's box coordinates to the parent's.
  virtual Affine localTransform() const;
  // Transform from this object's box coordinates to the stage.
  Affine worldTransform() const;
  // Bounds on the stage, in content units.
  virtual Bounds contentBounds() const;
  // Bounds in the parent's coordinates.
  virtual Bounds boundsInParent() const;
  // Whether this object and every ancestor is visible.
  bool isShown() const;
  // Whether it hangs from a root (the stage or a detached root group).
  Group* root();
  // This object as a group, or nullptr: a flag set once, in place of a
  // type check on every insert and bounds query.
  // (Defined in group.h.)
  Group* asGroup();
  const Group* asGroup() const;

  void addTouchListener(TouchListener l) { touchListeners_.push_back(std::move(l)); }
  void addTapListener(TapListener l) { tapListeners_.push_back(std::move(l)); }
  void clearListeners() {
    touchListeners_.clear();
    tapListeners_.clear();
  }
  bool hasTouchListeners() const { return !touchListeners_.empty(); }
  bool hasTapListeners() const { return !tapListeners_.empty(); }
  bool dispatchTouch(TouchEvent& e);
  bool dispatchTap(TapEvent& e);

  // Draws the object with the given stage transform and inherited opacity.
  virtual void draw(Renderer& r, const Affine& world, double opacity) const;

  // Local box: from (-anchorX w, -anchorY h) to ((1-anchorX) w, (1-anchorY) h).
  double boxLeft() const { return -anchorX * width(); }
  double boxTop() const { return -anchorY * height(); }

 protected:
  friend class Group;
  Group* parent_ = nullptr;
  bool isGroup_ = false;
  std::vector<TouchListener> touchListeners_;
  std::vector<TapListener> tapListeners_;
};

using ObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace platform
