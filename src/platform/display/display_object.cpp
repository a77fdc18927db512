/*
 * Places a node in the display tree and passes events to its listeners. Transforms and bounds are
 * worked out on each call by following parent_, so a changed position or scale needs no refresh
 * step. The parent's child list is also the drawing order: Group::draw runs from first to last, so
 * later children cover earlier ones.
 */
#include "platform/display/display_object.h"

#include <algorithm>

#include "platform/display/group.h"
#include "platform/input/touch.h"

namespace platform {

void DisplayObject::setSize(double, double) {}

void DisplayObject::removeSelf() {
  if (parent_) parent_->remove(this);
}

void DisplayObject::toFront() {
  if (!parent_) return;
  auto& kids = parent_->children_;
  auto it = std::find_if(kids.begin(), kids.end(),
                         [this](const ObjectPtr& p) { return p.get() == this; });
  if (it == kids.end()) return;
  // Holds the object across the erase, which could otherwise drop the last reference and destroy
  // it in mid-call.
  ObjectPtr self = *it;
  kids.erase(it);
  kids.push_back(self);
}

void DisplayObject::toBack() {
  if (!parent_) return;
  auto& kids = parent_->children_;
  auto it = std::find_if(kids.begin(), kids.end(),
                         [this](const ObjectPtr& p) { return p.get() == this; });
  if (it == kids.end()) return;
  ObjectPtr self = *it;
  kids.erase(it);
  kids.insert(kids.begin(), self);
}

Affine DisplayObject::localTransform() const {
  return {xScale, yScale, x, y};
}

Affine DisplayObject::worldTransform() const {
  Affine t = localTransform();
  // Each ancestor wraps the result so far: a child at x 5 in a parent at x 10 with scale 2 lands
  // at 2 * 5 + 10 = 20.
  for (const Group* p = parent_; p; p = p->parent_) t = p->localTransform().then(t);
  return t;
}

Bounds DisplayObject::contentBounds() const {
  Affine w = worldTransform();
  Bounds b;
  // Two opposite corners are enough, since an Affine only scales and translates.
  b.add(w.applyX(boxLeft()), w.applyY(boxTop()));
  b.add(w.applyX(boxLeft() + width()), w.applyY(boxTop() + height()));
  return b;
}

Bounds DisplayObject::boundsInParent() const {
  Affine t = localTransform();
  Bounds b;
  b.add(t.applyX(boxLeft()), t.applyY(boxTop()));
  b.add(t.applyX(boxLeft() + width()), t.applyY(boxTop() + height()));
  return b;
}

bool DisplayObject::isShown() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->isVisible) return false;
  return true;
}

// Null when the topmost node is not a group, such as a shape without a parent; a parentless group
// returns itself.
Group* DisplayObject::root() {
  DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->asGroup();
}

namespace {
// Runs the listeners until one reports the event handled. The object and
// the list are held, since a listener may remove the object or add others.
template <class Event, class Listener>
bool dispatch(std::shared_ptr<DisplayObject> self, std::vector<Listener> listeners, Event& e) {
  for (auto& l : listeners) {
    e.target = self;
    if (l(e)) return true;
  }
  return false;
}
}  // namespace

bool DisplayObject::dispatchTouch(TouchEvent& e) {
  // shared_from_this throws unless a shared_ptr owns the object, so a node that gets events cannot
  // live on the stack.
  return dispatch(shared_from_this(), touchListeners_, e);
}

bool DisplayObject::dispatchTap(TapEvent& e) {
  return dispatch(shared_from_this(), tapListeners_, e);
}

void DisplayObject::draw(Renderer&, const Affine&, double) const {}

}  // namespace platform
