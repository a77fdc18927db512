/*
 * Draws and runs radio buttons and checkboxes. The constructor builds an on face and an off face
 * once, and a change of state then only swaps which of the two is visible. A tap goes through
 * setState, which also turns off the other radios among the parent's children, and then reaches
 * the press action. Since a set is found through the parent, newSwitch adds the switch to its
 * group before it settles the set.
 */
#include "platform/widgets/switches.h"

#include <algorithm>
#include <cmath>

#include "platform/display/factory.h"

namespace platform::widgets {

namespace {
constexpr double kMinTouchSide = 44;
constexpr Color kEdge{0.35, 0.38, 0.4, 1};
constexpr Color kWhite{1, 1, 1, 1};
// Round shapes are drawn as horizontal strips this high.
constexpr double kStrip = 0.5;

// Each strip is as wide as the circle at the strip's middle height. With r 18 the top strip has
// mid -17.75, so half is the root of 324 - 315.06, about 3, and the strip is about 6 wide.
void disc(Group& g, double cx, double cy, double r, const Color& c) {
  for (double y = -r; y < r; y += kStrip) {
    double mid = std::min(r, y + kStrip / 2);
    double half = std::sqrt(std::max(0.0, r * r - mid * mid));
    if (half <= 0) continue;
    auto s = newRect(cx, cy + y + kStrip / 2, 2 * half, kStrip, &g);
    s->fill = c;
  }
}

void square(Group& g, double cx, double cy, double side, const Color& c) {
  auto s = newRect(cx, cy, side, side, &g);
  s->fill = c;
}

// A stroke of squares from (x1, y1) to (x2, y2), `thick` wide.
void stroke(Group& g, double x1, double y1, double x2, double y2, double thick, const Color& c) {
  double len = std::hypot(x2 - x1, y2 - y1);
  // At least one step, so that a stroke whose ends coincide does not divide by zero below.
  int steps = std::max(1, static_cast<int>(std::ceil(len / kStrip)));
  for (int i = 0; i <= steps; ++i) {
    double k = static_cast<double>(i) / steps;
    square(g, x1 + (x2 - x1) * k, y1 + (y2 - y1) * k, thick, c);
  }
}
}  // namespace

Switch::Switch(Runtime& rt, SwitchOptions o)
    : Control(std::max(1.0, o.size), std::max(1.0, o.size)),
      rt_(rt),
      options_(std::move(o)),
      on_(options_.initialSwitchState) {
  // Widens the touch area evenly on both sides: a size of 36 gives a margin of 4, and 44 or more
  // gives none.
  touchMargin = std::max(0.0, (kMinTouchSide - width()) / 2);
  name = options_.id;
  buildFaces();
  show();
  addTapListener([this](TapEvent& e) { return onTap(e); });
}

std::shared_ptr<Switch> newSwitch(Runtime& rt, SwitchOptions o, Group* parent) {
  auto s = std::make_shared<Switch>(rt, std::move(o));
  if (parent) {
    parent->add(s);
    if (s->isOn()) s->setState(true);  // the newest radio that starts on wins its set
  }
  return s;
}

void Switch::buildFaces() {
  onFace_ = newGroup(this);
  offFace_ = newGroup(this);
  double s = width(), c = s / 2;
  // The pictures are used only as a pair. If either fails to load, nothing has been added to the
  // faces yet and the drawn ones below take over.
  if (!options_.onImage.empty() && !options_.offImage.empty()) {
    auto on = newImageRect(rt_, options_.onImage, options_.imageDir, s, s);
    auto off = newImageRect(rt_, options_.offImage, options_.imageDir, s, s);
    if (on && off) {
      on->x = off->x = c;
      on->y = off->y = c;
      onFace_->add(on);
      offFace_->add(off);
      return;
    }
  }
  const Color& accent = options_.accent;
  double ring = std::max(2.0, s * 0.08);
  if (options_.style == SwitchStyle::Radio) {
    disc(*offFace_, c, c, c, kEdge);
    disc(*offFace_, c, c, c - ring, kWhite);
    disc(*onFace_, c, c, c, accent);
    disc(*onFace_, c, c, c - ring, kWhite);
    disc(*onFace_, c, c, c * 0.5, accent);
  } else {
    square(*offFace_, c, c, s, kEdge);
    square(*offFace_, c, c, s - 2 * ring, kWhite);
    square(*onFace_, c, c, s, accent);
    double t = s * 0.12;
    stroke(*onFace_, s * 0.24, s * 0.52, s * 0.43, s * 0.71, t, kWhite);
    stroke(*onFace_, s * 0.43, s * 0.71, s * 0.77, s * 0.3, t, kWhite);
  }
}

void Switch::show() {
  onFace_->isVisible = on_;
  offFace_->isVisible = !on_;
}

void Switch::setState(bool on) {
  on_ = on;
  show();
  if (!on || options_.style != SwitchStyle::Radio || !parent()) return;
  for (auto& sibling : parent()->children()) {
    auto* other = dynamic_cast<Switch*>(sibling.get());
    // The sibling's state is set directly, so its press action does not run.
    if (other && other != this && other->style() == SwitchStyle::Radio && other->on_) {
      other->on_ = false;
      other->show();
    }
  }
}

bool Switch::onTap(TapEvent&) {
  setState(options_.style == SwitchStyle::Radio ? true : !on_);
  if (options_.onPress) {
    auto action = options_.onPress;
    // The event shares ownership of the switch, which therefore outlives the action even if that
    // removes it from its group. This needs a switch held by a shared_ptr, as newSwitch makes it.
    SwitchEvent ev{options_.id, on_, std::static_pointer_cast<Switch>(shared_from_this())};
    action(ev);
  }
  return true;
}

}  // namespace platform::widgets
