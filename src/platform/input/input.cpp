#include "platform/input/input.h"

#include <cmath>

namespace platform {

const char* phaseName(Phase p) {
  switch (p) {
    case Phase::Began:
      return "began";
    case Phase::Moved:
      return "moved";
    case Phase::Ended:
      return "ended";
    case Phase::Cancelled:
      return "cancelled";
  }
  return "";
}

namespace {
bool takesTouches(const DisplayObject& o) {
  return o.isHitTestable || (o.isVisible && o.alpha > 0);
}
}  // namespace

std::vector<std::shared_ptr<DisplayObject>> Input::hitTest(double x, double y, bool wantTap) const {
  std::vector<std::shared_ptr<DisplayObject>> hits;
  std::shared_ptr<Group> root = modal_.lock();
  if (!root) root = stage_;
  // Depth-first in drawing order without recursion; the last drawn is in front.
  struct Item {
    std::shared_ptr<DisplayObject> obj;
  };
  std::vector<Item> stack{{root}};
  while (!stack.empty()) {
    auto obj = std::move(stack.back().obj);
    stack.pop_back();
    if (!obj->isVisible && !obj->isHitTestable) continue;
    auto* g = dynamic_cast<Group*>(obj.get());
    if (g && g->clip) {
      Affine w = g->worldTransform();
      Bounds c;
      c.add(w.applyX(g->clip->xMin), w.applyY(g->clip->yMin));
      c.add(w.applyX(g->clip->xMax), w.applyY(g->clip->yMax));
      if (!c.contains(x, y)) continue;
    }
    bool listens = wantTap ? obj->hasTapListeners() : obj->hasTouchListeners();
    if (listens && takesTouches(*obj) && obj->contentBounds().contains(x, y)) hits.push_back(obj);
    if (g) {
      // Children come after their group in drawing order; push in reverse so
      // the first child is visited first.
      const auto& kids = g->children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it});
    }
  }
  // Pre-order puts a group before the children drawn over it; front first is
  // the reverse, so a child is asked before the group that holds it.
  return {hits.rbegin(), hits.rend()};
}

void Input::setFocus(const std::shared_ptr<DisplayObject>& obj, int id) {
  if (obj)
    focus_[id] = obj;
  else
    focus_.erase(id);
}

std::shared_ptr<DisplayObject> Input::focus(int id) const {
  auto it = focus_.find(id);
  return it == focus_.end() ? nullptr : it->second.lock();
}

void Input::cancelAll(double timeMs) {
  std::vector<std::pair<int, Active>> under;
  for (const auto& entry : active_) under.push_back(entry);
  for (const auto& [id, a] : under) touch(Phase::Cancelled, a.x, a.y, id, timeMs);
}

void Input::touch(Phase phase, double x, double y, int id, double timeMs) {
  if (phase == Phase::Began) {
    active_[id] = Active{x, y, timeMs, false, x, y};
    focus_.erase(id);
  }
  auto a = active_.find(id);
  if (a == active_.end()) return;  // a move or end without a beginning
  if (std::hypot(x - a->second.xStart, y - a->second.yStart) > kTapSlop) a->second.moved = true;
  a->second.x = x;
  a->second.y = y;
  TouchEvent e;
  e.phase = phase;
  e.x = x;
  e.y = y;
  e.xStart = a->second.xStart;
  e.yStart = a->second.yStart;
  e.id = id;
  e.time = timeMs;
  bool moved = a->second.moved;
  bool ending = phase == Phase::Ended || phase == Phase::Cancelled;
  if (ending) active_.erase(a);

  if (auto f = focus(id)) {
    f->dispatchTouch(e);
  } else if (focus_.count(id)) {
    focus_.erase(id);  // the focused object is gone: the touch ends quietly
  } else {
    for (auto& obj : hitTest(x, y, false)) {
      if (obj->dispatchTouch(e)) break;
      if (focus(id)) break;  // a listener took the touch without saying so
    }
  }
  if (ending) focus_.erase(id);
  if (phase == Phase::Ended && !moved) {
    TapEvent t{x, y, 1, nullptr};
    for (auto& obj : hitTest(x, y, true))
      if (obj->dispatchTap(t)) break;
  }
}

}  // namespace platform
