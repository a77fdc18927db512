/*
 * Scrolls a content group inside a clipped box by finger, by momentum or by eased moves. Touches
 * run through onTouch() into beginTracking(), trackMove() and endTracking(); a release then starts
 * momentum or settle(), and a repeating timer drives tick() until the motion ends. Once the view
 * is built, this code moves the content through setPosition(), which keeps the bar and the
 * scrolled() hook in step. Positions fall as the view scrolls on, so in a Range right and bottom
 * are the low ends, left and top the high ones. The view must be owned by a shared_ptr, since it
 * hands itself to the input and to listeners.
 */
#include "platform/widgets/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/runtime.h"

namespace platform::widgets {

namespace {
// Serves both as the tick timer's period and as the unit for the per-frame factors in coast().
constexpr double kFrameMs = 1000.0 / 60.0;
// Moves older than this say nothing about the speed at release.
constexpr double kVelocityWindowMs = 100;
// A flick slower than this (units per ms) just stops.
constexpr double kMinFlickSpeed = 0.05;
constexpr double kMaxFlickSpeed = 8;
constexpr double kRestSpeed = 0.01;
// Beyond an end, an outward flick loses most of its speed each frame.
constexpr double kOvershootKeep = 0.45;
constexpr double kBounceBackMs = 300;
constexpr double kBarFadeInMs = 120, kBarFadeOutMs = 400, kBarLingerMs = 500;
constexpr double kSheetBarWidth = 24, kPlainBarWidth = 6, kPlainBarMinLength = 20;
constexpr double kBarInset = 2;

// Gives each limit its own bit in reported_: Left has the value 2, so its bit is 4.
unsigned bit(Limit l) {
  return 1u << static_cast<unsigned>(l);
}
}  // namespace

const char* limitName(Limit l) {
  switch (l) {
    case Limit::Top:
      return "top";
    case Limit::Bottom:
      return "bottom";
    case Limit::Left:
      return "left";
    case Limit::Right:
      return "right";
  }
  return "";
}

// The base is initialised before options_, so it can still read the size from o before o is moved
// away. Negative sizes become 0.
ScrollView::ScrollView(Runtime& rt, ScrollViewOptions o)
    : Control(std::max(0.0, o.width), std::max(0.0, o.height)), rt_(rt), options_(std::move(o)) {
  background_ = std::make_shared<Rect>(width(), height());
  background_->anchorX = background_->anchorY = 0;
  background_->name = "scrollViewBackground";
  background_->fill = options_.backgroundColor.value_or(Color{0, 0, 0, 0});
  background_->isVisible = options_.backgroundColor.has_value();
  add(background_);

  content_ = std::make_shared<Group>();
  content_->name = "scrollViewContent";
  content_->y = options_.topPadding;
  add(content_);

  bar_ = std::make_shared<Group>();
  bar_->name = "scrollBar";
  bar_->alpha = 0;
  const auto& sb = options_.scrollBar;
  const SheetFrame* topFrame = sb.sheet ? sb.sheet->frame(sb.topFrame) : nullptr;
  // The cap height is scaled from the top frame's proportions, so a frame without width cannot be
  // used and the plain bar is built instead. A 20 by 10 frame at bar width 24 gives caps 12 high.
  // Elsewhere a set barTop_ is what marks a sheet bar.
  if (sb.sheet && topFrame && topFrame->width > 0) {
    barWidth_ = sb.width > 0 ? sb.width : kSheetBarWidth;
    capHeight_ = barWidth_ * topFrame->height / topFrame->width;
    auto piece = [&](int frame) {
      auto s = std::make_shared<SheetImage>(sb.sheet, frame, barWidth_, capHeight_);
      s->anchorX = s->anchorY = 0;
      return bar_->add(s);
    };
    barTop_ = piece(sb.topFrame);
    barMiddle_ = piece(sb.middleFrame);
    barBottom_ = piece(sb.bottomFrame);
  } else {
    barWidth_ = sb.width > 0 ? sb.width : kPlainBarWidth;
    auto r = std::make_shared<Rect>(barWidth_, kPlainBarMinLength);
    r->anchorX = r->anchorY = 0;
    r->fill = sb.color;
    // The plain bar takes the middle piece's place, so updateBar() can stretch barMiddle_ in both
    // cases.
    barMiddle_ = bar_->add(r);
  }
  add(bar_);

  if (!options_.maskFile.empty()) {
    auto path = rt_.storage().pathFor(options_.maskFile, options_.maskDir);
    maskFile = path.value_or(options_.maskFile);
    if (!path || !rt_.surfaces().pixelSize(*path))
      std::cout << "WARNING: ScrollView cannot read the mask " << options_.maskFile
                << "; clipping to the view" << std::endl;
  }
  layoutFrame();

  // The listener lives in this object, so it cannot outlive it.
  addTouchListener([this](TouchEvent& e) { return onTouch(e); });
}

std::shared_ptr<ScrollView> newScrollView(Runtime& rt, ScrollViewOptions o, Group* parent) {
  auto v = std::make_shared<ScrollView>(rt, std::move(o));
  if (parent) parent->add(v);
  return v;
}

double ScrollView::scrollWidth() const {
  // Measured from the content's origin to the children's far edge, so children lying at negative
  // coordinates add nothing.
  Bounds b = content_->childBounds();
  return std::max(options_.scrollWidth, b.empty() ? 0.0 : b.xMax);
}

double ScrollView::scrollHeight() const {
  Bounds b = content_->childBounds();
  return std::max(options_.scrollHeight, b.empty() ? 0.0 : b.yMax);
}

// With a height of 480, a scrollHeight() of 1000, top padding 20 and bottom padding 10, top is 20
// and bottom is 480 - 10 - 1000 = -530. For content that fits, min() makes both ends equal, so
// there is nowhere to scroll; it also keeps low <= high, which std::clamp needs.
ScrollView::Range ScrollView::range() const {
  Range r;
  r.left = 0;
  r.right = std::min(0.0, width() - scrollWidth());
  r.top = options_.topPadding;
  r.bottom = std::min(r.top, height() - options_.bottomPadding - scrollHeight());
  return r;
}

bool ScrollView::axisOn(Axis a) const {
  return a == Axis::X ? !options_.horizontalScrollDisabled : !options_.verticalScrollDisabled;
}

// Read only when a drag takes hold, so a drag under way goes on, and scrollToPosition() works on a
// disabled axis too.
void ScrollView::setScrollEnabled(bool vertical, bool horizontal) {
  options_.verticalScrollDisabled = !vertical;
  options_.horizontalScrollDisabled = !horizontal;
}

void ScrollView::setSize(double w, double h) {
  setBoxSize(std::max(0.0, w), std::max(0.0, h));
  layoutFrame();
  // At rest the old position may lie outside the new range and is clamped at once. A drag or flick
  // is left alone; it comes to settle(), which works out a fresh range.
  if (!dragging_ && motion_ == Motion::None) {
    Range r = range();
    setPosition(std::clamp(contentX(), r.right, r.left), std::clamp(contentY(), r.bottom, r.top));
  } else {
    updateBar();
    scrolled();
  }
}

// Clips to the overlap of the view and the centred mask. A 300 by 500 mask at scale 1 on a 320 by
// 480 view starts at (10, -10), so the clip runs from 10 to 310 across and 0 to 480 down.
void ScrollView::layoutFrame() {
  background_->setSize(width(), height());
  Bounds c{0, 0, width(), height()};
  if (!maskFile.empty()) {
    if (auto size = rt_.surfaces().pixelSize(maskFile)) {
      double mw = size->first * options_.maskScale, mh = size->second * options_.maskScale;
      double mx = (width() - mw) / 2, my = (height() - mh) / 2;
      c = Bounds{std::max(c.xMin, mx), std::max(c.yMin, my), std::min(c.xMax, mx + mw),
                 std::min(c.yMax, my + mh)};
      if (c.empty()) c = Bounds{0, 0, 0, 0};
    }
  }
  clip = c;
  bar_->x = width() - barWidth_ - (barTop_ ? 0 : kBarInset + 1);
  updateBar();
}

// Sizes and places the bar from the share of the content in view. With a height of 480 and a total
// of 960, the track is 476 and the bar 238 long; its y goes from 2 at the top to 240 at the
// bottom.
void ScrollView::updateBar() {
  if (options_.hideScrollBar) {
    bar_->isVisible = false;
    return;
  }
  double h = height();
  double total = options_.topPadding + scrollHeight() + options_.bottomPadding;
  if (total <= h + 0.5 || h <= 2 * kBarInset) {
    bar_->isVisible = false;
    return;
  }
  bar_->isVisible = true;
  Range r = range();
  double track = h - 2 * kBarInset;
  double minLen = barTop_ ? 2 * capHeight_ : kPlainBarMinLength;
  // In a very low view the minimum gives way to the track, so the bar does not stick out of it.
  minLen = std::min(minLen, track);
  double len = std::max(minLen, track * h / total);
  double span = r.top - r.bottom;
  // Runs from 0 at the top end to 1 at the bottom end and leaves that span while the content is
  // pulled past an end. It must stay unclamped until the overshoot below has been taken from it.
  double f = span > 0 ? (r.top - contentY()) / span : 0;
  // Pulled past an end, the bar shortens against that end.
  double over = f < 0 ? -f * span : f > 1 ? (f - 1) * span : 0;
  // Content pulled 30 beyond the top makes a 238 long bar 208, but never shorter than minLen.
  len = std::max(minLen, len - over);
  f = std::clamp(f, 0.0, 1.0);
  bar_->y = kBarInset + f * (track - len);
  if (barTop_) {
    double middle = std::max(0.0, len - 2 * capHeight_);
    barTop_->y = 0;
    barMiddle_->y = capHeight_;
    barMiddle_->setSize(barWidth_, middle);
    barMiddle_->isVisible = middle > 0;
    barBottom_->y = capHeight_ + middle;
  } else {
    barMiddle_->setSize(barWidth_, len);
  }
}

void ScrollView::showBar() {
  if (options_.hideScrollBar) return;
  auto& tr = rt_.transitions();
  // A fade out may still be waiting or running; left in place, it would hide the bar again during
  // the new movement.
  tr.cancelFor(bar_.get());
  if (bar_->alpha < 1) tr.to(bar_, {.alpha = 1.0, .time = kBarFadeInMs});
}

void ScrollView::fadeBar() {
  if (bar_->alpha <= 0) return;
  auto& tr = rt_.transitions();
  tr.cancelFor(bar_.get());
  tr.to(bar_, {.alpha = 0.0, .time = kBarFadeOutMs, .delay = kBarLingerMs});
}

// Does not clamp: callers pass a position already limited or one meant to lie past an end. The
// hook comes last, so it sees the content and the bar in their new places.
void ScrollView::setPosition(double x, double y) {
  content_->x = x;
  content_->y = y;
  updateBar();
  scrolled();
}

// Turns the position the finger asks for into the one shown. Just past an end the content follows
// at 0.55 of the finger's way, then less and less, and never a full view size beyond. In a 480
// high view a pull of 100 shows as about 49. Without bounce it stays at the end.
double ScrollView::rubber(double u, double lo, double hi) const {
  if (u >= lo && u <= hi) return u;
  double end = u > hi ? hi : lo;
  if (!options_.isBounceEnabled) return end;
  // The further past the end, the less the content follows the finger.
  double over = std::fabs(u - end);
  // The floor of 1 keeps a view of zero size from causing a division by zero.
  double dim = std::max(1.0, axis_ == Axis::X ? width() : height());
  double pulled = (1 - 1 / (over * 0.55 / dim + 1)) * dim;
  return u > hi ? end + pulled : end - pulled;
}

bool ScrollView::onTouch(TouchEvent& e) {
  switch (e.phase) {
    case Phase::Began:
      // One finger at a time: another touch that begins meanwhile is not followed.
      if (tracking_ && e.id != touchId_) return false;
      beginTracking(e);
      notify(e);
      break;
    case Phase::Moved:
      if (!tracking_ || e.id != touchId_) return false;
      notify(e);
      // The listener may have handed the touch away.
      if (tracking_) trackMove(e);
      break;
    case Phase::Ended:
    case Phase::Cancelled:
      if (!tracking_ || e.id != touchId_) return false;
      // Tracking ends before the listener is told, so isDragging() is already false and isMoving()
      // tells whether a flick or bounce has started.
      endTracking(e);
      notify(e);
      break;
  }
  // Unhandled on purpose: listeners added to the view after this one run too.
  // The focus taken at the beginning keeps the touch from objects beneath.
  return false;
}

void ScrollView::notify(const TouchEvent& e, std::optional<Limit> limit) {
  if (!options_.listener) return;
  auto listener = options_.listener;  // it may replace itself
  ScrollEvent ev{e.phase, limit, e, std::static_pointer_cast<ScrollView>(shared_from_this())};
  listener(ev);
}

void ScrollView::beginTracking(const TouchEvent& e) {
  // Must be read before stopMotion() clears the motion and speeds. The slow tail of a flick does
  // not count as moving.
  bool wasMoving = motion_ == Motion::Tween ||
                   (motion_ == Motion::Momentum && std::hypot(vx_, vy_) > kMinFlickSpeed);
  stopMotion();
  tracking_ = true;
  touchId_ = e.id;
  dragging_ = false;
  axis_ = Axis::None;
  reported_ = 0;
  samples_.clear();
  samples_.push_back({e.time, e.x, e.y});
  rt_.input().setFocus(shared_from_this(), e.id);
  touchBegan(e, wasMoving);
}

// Starts like beginTracking() but without the touchBegan() hook or a listener event. A Moved event
// is used at once, and as the slop counts from the touch's start, the drag may take hold in this
// very call.
void ScrollView::takeFocus(const TouchEvent& e) {
  stopMotion();
  tracking_ = true;
  touchId_ = e.id;
  dragging_ = false;
  axis_ = Axis::None;
  reported_ = 0;
  samples_.clear();
  samples_.push_back({e.time, e.x, e.y});
  rt_.input().setFocus(shared_from_this(), e.id);
  if (e.phase == Phase::Moved) trackMove(e);
}

void ScrollView::handFocusTo(const std::shared_ptr<DisplayObject>& target, const TouchEvent& e) {
  // Tracking is dropped first, so trackMove() is not run when a listener hands the touch away from
  // inside onTouch().
  if (tracking_ && e.id == touchId_) {
    tracking_ = false;
    dragging_ = false;
    samples_.clear();
    touchLost();
    settle();
  }
  // The focus moves before the event is dispatched, so a focus change made by the target while
  // handling it is not overwritten.
  rt_.input().setFocus(target, e.id);
  if (target && target.get() != this) {
    TouchEvent handed = e;
    target->dispatchTouch(handed);
  }
}

void ScrollView::trackMove(const TouchEvent& e) {
  samples_.push_back({e.time, e.x, e.y});
  while (samples_.size() > 2 && samples_.front().t < e.time - kVelocityWindowMs)
    samples_.pop_front();

  if (!dragging_) {
    double dx = e.x - e.xStart, dy = e.y - e.yStart;
    bool canX = axisOn(Axis::X) && std::fabs(dx) > Input::kTapSlop;
    bool canY = axisOn(Axis::Y) && std::fabs(dy) > Input::kTapSlop;
    if (!canX && !canY) {
      touchMovedInPlace(e);
      return;
    }
    // The axis is chosen once and kept for the rest of the touch. If both directions qualify the
    // longer one wins, and a tie goes to Y.
    axis_ = canX && canY ? (std::fabs(dx) > std::fabs(dy) ? Axis::X : Axis::Y)
                         : (canX ? Axis::X : Axis::Y);
    dragging_ = true;
    // The drag takes hold at the slop's edge, so the content moves by what
    // the finger went beyond it, without a jump.
    fingerX0_ = e.xStart + (dx > 0 ? Input::kTapSlop : -Input::kTapSlop);
    fingerY0_ = e.yStart + (dy > 0 ? Input::kTapSlop : -Input::kTapSlop);
    contentX0_ = contentX();
    contentY0_ = contentY();
    // The ends stay fixed for this drag and the flick after it, even if the content grows or
    // shrinks meanwhile.
    dragRange_ = range();
    dragStarted();
    showBar();
  }

  const Range& r = dragRange_;
  std::optional<Limit> hit;
  if (axis_ == Axis::X) {
    double u = contentX0_ + (e.x - fingerX0_);
    if (u > r.left) hit = Limit::Left;
    if (u < r.right) hit = Limit::Right;
    setPosition(rubber(u, r.right, r.left), contentY());
  } else {
    // Counted from where the drag took hold, not from the last event, so rubber() never feeds on
    // its own result. With the content at 20 and the finger 40 above its hold point, u is -20.
    // Limits are tested on u, so they are reported with bounce off too.
    double u = contentY0_ + (e.y - fingerY0_);
    if (u > r.top) hit = Limit::Top;
    if (u < r.bottom) hit = Limit::Bottom;
    setPosition(contentX(), rubber(u, r.bottom, r.top));
  }
  if (hit && !(reported_ & bit(*hit))) {
    // Marked before the listener runs, so each end is reported once per touch.
    reported_ |= bit(*hit);
    notify(e, hit);
  }
}

void ScrollView::endTracking(const TouchEvent& e) {
  tracking_ = false;
  bool dragged = dragging_;
  dragging_ = false;
  touchEnded(e, dragged);
  if (!dragged || e.phase != Phase::Ended) {
    settle();
    return;
  }
  // The release counts as a sample. If the finger rested longer than the window before lifting,
  // only this one remains and the speed is 0.
  samples_.push_back({e.time, e.x, e.y});
  while (!samples_.empty() && samples_.front().t < e.time - kVelocityWindowMs) samples_.pop_front();
  double v = 0;
  if (samples_.size() >= 2) {
    const Sample &a = samples_.front(), &b = samples_.back();
    // Average speed over the window: 20 units in 80 ms give 0.25. Equal times leave v at 0 instead
    // of dividing by zero.
    if (b.t > a.t) v = axis_ == Axis::X ? (b.x - a.x) / (b.t - a.t) : (b.y - a.y) / (b.t - a.t);
  }
  samples_.clear();
  if (std::fabs(v) < kMinFlickSpeed) {
    settle();
    return;
  }
  v = std::clamp(v, -kMaxFlickSpeed, kMaxFlickSpeed);
  vx_ = axis_ == Axis::X ? v : 0;
  vy_ = axis_ == Axis::Y ? v : 0;
  motionRange_ = dragRange_;
  startMotion(Motion::Momentum);
}

void ScrollView::startTween(Tween& t, double from, double to, double ms,
                            std::function<void()> done) {
  // Replaces the axis's earlier move, whose callback is dropped uncalled. The caller must still
  // call startMotion().
  t = Tween{true, from, to, rt_.now(), ms, std::move(done)};
}

void ScrollView::settle() {
  Range r = range();
  double x = std::clamp(contentX(), r.right, r.left);
  double y = std::clamp(contentY(), r.bottom, r.top);
  if (x != contentX() || y != contentY()) {
    // Must come before startTween(), because it wipes both tweens.
    stopMotion();
    if (x != contentX()) startTween(tweenX_, contentX(), x, kBounceBackMs, {});
    if (y != contentY()) startTween(tweenY_, contentY(), y, kBounceBackMs, {});
    startMotion(Motion::Tween);
    return;
  }
  stopMotion();
  fadeBar();
}

void ScrollView::scrollToPosition(std::optional<double> x, std::optional<double> y, double timeMs,
                                  std::function<void()> onComplete) {
  Range r = range();
  // Ends a flick but spares a running tween, so the axis not named here keeps moving. When both
  // are named, only the y tween carries onComplete, so it runs once.
  if (motion_ != Motion::Tween) stopMotion();
  bool animate = timeMs > 0;
  if (x) {
    double tx = std::clamp(*x, r.right, r.left);
    if (animate)
      startTween(tweenX_, contentX(), tx, timeMs, y ? nullptr : std::move(onComplete));
    else {
      tweenX_ = Tween{};
      setPosition(tx, contentY());
    }
  }
  if (y) {
    double ty = std::clamp(*y, r.bottom, r.top);
    if (animate)
      startTween(tweenY_, contentY(), ty, timeMs, std::move(onComplete));
    else {
      tweenY_ = Tween{};
      setPosition(contentX(), ty);
    }
  }
  if (animate && (x || y)) {
    startMotion(Motion::Tween);
    return;
  }
  // A jump without animation ends here; the timer is stopped unless the other axis is still
  // easing.
  if (!tweenX_.active && !tweenY_.active) stopMotion();
  if (onComplete) onComplete();
}

void ScrollView::scrollToTop(double timeMs, std::function<void()> onComplete) {
  scrollToPosition(std::nullopt, range().top, timeMs, std::move(onComplete));
}

void ScrollView::scrollToBottom(double timeMs, std::function<void()> onComplete) {
  scrollToPosition(std::nullopt, range().bottom, timeMs, std::move(onComplete));
}

void ScrollView::startMotion(Motion m) {
  auto& rt = rt_;
  motion_ = m;
  lastTick_ = rt.now();
  // A pending timer is reused, so changing from one motion to another does not double the ticks.
  // It holds only a weak pointer and does not keep the view alive.
  if (tickTimer_ == 0 || !rt.timers().pending(tickTimer_)) {
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    tickTimer_ = rt.timers().performWithDelay(
        kFrameMs,
        [weak] {
          if (auto self = weak.lock()) static_cast<ScrollView*>(self.get())->tick();
        },
        0, weak);
  }
  showBar();
}

void ScrollView::stopMotion() {
  motion_ = Motion::None;
  vx_ = vy_ = 0;
  tweenX_ = Tween{};
  tweenY_ = Tween{};
  if (tickTimer_ != 0) rt_.timers().cancel(tickTimer_);
  tickTimer_ = 0;
}

namespace {
// One frame of a flick along one axis between the ends lo and hi.
void coast(double& p, double& v, double lo, double hi, double dt, double friction, bool bounce) {
  // Scales the per-frame factors to the time passed: after 33.3 ms, two frames, a friction of 0.95
  // leaves 0.9025 of the speed.
  double frames = dt / kFrameMs;
  if (p > hi || p < lo) {
    bool outward = (p > hi && v > 0) || (p < lo && v < 0);
    // An inward speed is dropped, since the bounce in settle() brings the content back.
    v = outward ? v * std::pow(kOvershootKeep, frames) : 0;
    p += v * dt;
    if (std::fabs(v) < 3 * kRestSpeed) v = 0;
    return;
  }
  p += v * dt;
  v *= std::pow(friction, frames);
  if ((p > hi || p < lo) && !bounce) {
    p = std::clamp(p, lo, hi);
    v = 0;
  }
  if (std::fabs(v) < kRestSpeed) v = 0;
}
}  // namespace

void ScrollView::tick() {
  double now = rt_.now();
  double dt = now - lastTick_;
  lastTick_ = now;
  if (motion_ == Motion::None) {
    stopMotion();
    return;
  }
  if (motion_ == Motion::Tween) {
    // Callbacks wait until the end because they may start a new move, which the stopMotion() below
    // would otherwise wipe.
    std::vector<std::function<void()>> done;
    auto step = [&](Tween& t) {
      if (!t.active) return t.to;
      double k = t.duration > 0 ? std::clamp((now - t.start) / t.duration, 0.0, 1.0) : 1.0;
      if (k >= 1) {
        t.active = false;
        if (t.onComplete) done.push_back(std::move(t.onComplete));
        return t.to;
      }
      return t.from + (t.to - t.from) * easing::outQuad(k);
    };
    double x = tweenX_.active ? step(tweenX_) : contentX();
    double y = tweenY_.active ? step(tweenY_) : contentY();
    setPosition(x, y);
    if (!tweenX_.active && !tweenY_.active) {
      stopMotion();
      fadeBar();
    }
    for (auto& d : done) d();
    return;
  }
  if (dt <= 0) return;
  double x = contentX(), y = contentY();
  const Range& r = motionRange_;
  // Kept below 1 so that a flick loses speed and comes to rest.
  double friction = std::clamp(options_.friction, 0.0, 0.999);
  if (vx_ != 0) coast(x, vx_, r.right, r.left, dt, friction, options_.isBounceEnabled);
  if (vy_ != 0) coast(y, vy_, r.bottom, r.top, dt, friction, options_.isBounceEnabled);
  setPosition(x, y);
  if (vx_ == 0 && vy_ == 0) settle();
}

}  // namespace platform::widgets
