#include "platform/display/group.h"

#include <algorithm>
#include <deque>

#include "platform/render/renderer.h"

namespace platform {

Group::~Group() {
  // Children may be deep trees of groups; unlink them level by level so that
  // destruction never recurses as deep as the tree.
  std::vector<ObjectPtr> pending;
  pending.swap(children_);
  while (!pending.empty()) {
    ObjectPtr o = std::move(pending.back());
    pending.pop_back();
    o->parent_ = nullptr;
    if (auto* g = o->asGroup(); g && o.use_count() == 1) {
      for (auto& c : g->children_) pending.push_back(std::move(c));
      g->children_.clear();
    }
  }
}

void Group::insert(ObjectPtr child, size_t index) {
  if (!child || child.get() == this) return;
  // Refuse to make a cycle: a group cannot hold one of its ancestors. Only a
  // group with children can be an ancestor, so new groups skip the walk.
  if (auto* cg = child->asGroup(); cg && !cg->children_.empty())
    for (Group* p = this; p; p = p->parent_)
      if (p == child.get()) return;
  DisplayObject* added = child.get();
  if (added->parent_) added->parent_->remove(added);
  index = std::min(index, children_.size());
  if (index == children_.size())
    children_.push_back(std::move(child));
  else
    children_.insert(children_.begin() + static_cast<long>(index), std::move(child));
  added->parent_ = this;
}

void Group::remove(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const ObjectPtr& p) { return p.get() == child; });
  if (it == children_.end()) return;
  ObjectPtr keep = *it;  // the erase must not destroy it while we touch it
  children_.erase(it);
  keep->parent_ = nullptr;
}

void Group::removeAll() {
  // The list is empty before any child can be destroyed, which happens when kids goes out of
  // scope.
  auto kids = std::move(children_);
  children_.clear();
  for (auto& k : kids) k->parent_ = nullptr;
}

ObjectPtr Group::findByName(const std::string& n) const {
  std::deque<const Group*> queue{this};
  while (!queue.empty()) {
    const Group* g = queue.front();
    queue.pop_front();
    for (auto& c : g->children_) {
      if (c->name == n) return c;
      if (auto* cg = c->asGroup()) queue.push_back(cg);
    }
  }
  return nullptr;
}

Bounds Group::childBounds() const {
  Bounds b;
  for (auto& c : children_) b.add(c->boundsInParent());
  return b;
}

double Group::width() const {
  return childBounds().width();
}
double Group::height() const {
  return childBounds().height();
}

Affine Group::transformFor(const Bounds& c) const {
  Affine t{xScale, yScale, x, y};
  if (anchorChildren && !c.empty()) {
    double ax = c.xMin + anchorX * c.width();
    double ay = c.yMin + anchorY * c.height();
    t = t.then(Affine{1, 1, -ax, -ay});
  }
  return t;
}

Affine Group::localTransform() const {
  return anchorChildren ? transformFor(childBounds()) : transformFor(Bounds{});
}

Bounds Group::boundsInParent() const {
  // The children are measured once, for the anchor and for the extent.
  Bounds c = childBounds();
  Affine t = transformFor(c);
  if (clip && !c.empty()) {
    // What a clip hides takes no room.
    c = {std::max(c.xMin, clip->xMin), std::max(c.yMin, clip->yMin), std::min(c.xMax, clip->xMax),
         std::min(c.yMax, clip->yMax)};
    if (c.empty()) c = Bounds{};
  }
  Bounds b;
  if (c.empty()) {
    b.add(t.applyX(0), t.applyY(0));
    return b;
  }
  b.add(t.applyX(c.xMin), t.applyY(c.yMin));
  b.add(t.applyX(c.xMax), t.applyY(c.yMax));
  return b;
}

Bounds Group::contentBounds() const {
  Bounds b;
  for (auto& c : children_) b.add(c->contentBounds());
  if (clip && !b.empty()) {
    // The clip is in the group's own coordinates, the children's bounds in stage units, so the
    // clip is mapped before the two are compared.
    Affine w = worldTransform();
    Bounds k;
    k.add(w.applyX(clip->xMin), w.applyY(clip->yMin));
    k.add(w.applyX(clip->xMax), w.applyY(clip->yMax));
    b = {std::max(b.xMin, k.xMin), std::max(b.yMin, k.yMin), std::min(b.xMax, k.xMax),
         std::min(b.yMax, k.yMax)};
  }
  if (b.empty()) {
    Affine w = worldTransform();
    b.add(w.applyX(0), w.applyY(0));
  }
  return b;
}

void Group::draw(Renderer& r, const Affine& world, double opacity) const {
  bool clipped = false;
  if (clip) {
    Bounds c;
    c.add(world.applyX(clip->xMin), world.applyY(clip->yMin));
    c.add(world.applyX(clip->xMax), world.applyY(clip->yMax));
    // A clipped group off the view (a page of the strip beside the one
    // shown) draws nothing: its children are not even visited.
    if (!r.visible(c)) return;
    r.pushClip(c);
    clipped = true;
  }
  for (auto& c : children_) {
    if (!c->isVisible || c->alpha <= 0) continue;
    c->draw(r, world.then(c->localTransform()), opacity * c->alpha);
  }
  if (clipped) r.popClip();
}

std::shared_ptr<Group> newGroup(Group* parent) {
  auto g = std::make_shared<Group>();
  if (parent) parent->add(g);
  return g;
}

}  // namespace platform
