#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/display_object.h"

namespace platform {

// A group owns its children; its origin is where it is placed. With
// anchorChildren set, the anchor refers to the bounding box of the children
// instead, so the whole block is placed by its anchor point.
class Group : public DisplayObject {
 public:
  Group() {
    anchorX = 0;
    anchorY = 0;
    isGroup_ = true;
  }
  ~Group() override;

  bool anchorChildren = false;
  // Clip drawing and touches to this rectangle of the group's coordinates.
  std::optional<Bounds> clip;
  // A mask picture file whose extent clips like `clip` (a rectangular mask).
  std::string maskFile;

  template <class T>
  std::shared_ptr<T> add(std::shared_ptr<T> child) {
    insert(child, children_.size());
    return child;
  }
  void insert(ObjectPtr child, size_t index);
  void remove(DisplayObject* child);
  void removeAll();
  const std::vector<ObjectPtr>& children() const { return children_; }
  size_t numChildren() const { return children_.size(); }
  ObjectPtr child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // First descendant (depth first) with this name.
  ObjectPtr findByName(const std::string& n) const;

  double width() const override;
  double height() const override;
  void setSize(double, double) override {}
  Affine localTransform() const override;
  Bounds contentBounds() const override;
  Bounds boundsInParent() const override;
  // Union of the children's bounds in this group's own coordinates.
  Bounds childBounds() const;
  void draw(Renderer& r, const Affine& world, double opacity) const override;

 protected:
  // The local transform for these bounds of the children, so that a caller
  // that has them does not measure the children again.
  virtual Affine transformFor(const Bounds& children) const;

 private:
  friend class DisplayObject;
  std::vector<ObjectPtr> children_;
};

inline Group* DisplayObject::asGroup() {
  return isGroup_ ? static_cast<Group*>(this) : nullptr;
}
inline const Group* DisplayObject::asGroup() const {
  return isGroup_ ? static_cast<const Group*>(this) : nullptr;
}

using GroupPtr = std::shared_ptr<Group>;

std::shared_ptr<Group> newGroup(Group* parent = nullptr);

}  // namespace platform
