#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/shapes.h"
#include "platform/input/touch.h"
#include "platform/storage/storage.h"
#include "platform/timing/timing.h"
#include "platform/widgets/control.h"

namespace platform::widgets {

// An end of the scroll range: Top is reached when the content's top edge (plus
// the top padding) comes down to the view's top, Left when the content's left
// edge comes to the view's left, and so on.
enum class Limit { Top, Bottom, Left, Right };
const char* limitName(Limit l);  // "top", "bottom", "left", "right"

class ScrollView;

// What the scroll view's listener hears: each phase of a touch the view
// follows, and, as separate events, a drag that pushes past an end of the
// scroll range (`limitReached` set, phase Moved), once per end and touch.
struct ScrollEvent {
  Phase phase = Phase::Moved;
  std::optional<Limit> limitReached;
  TouchEvent touch;  // the touch as the view received it
  std::shared_ptr<ScrollView> target;
};
// The result is not used: the view keeps scrolling whatever it returns.
using ScrollListener = std::function<bool(ScrollEvent&)>;

struct ScrollBarOptions {
  // Three frames: the bar's top cap, its middle (stretched) and bottom cap.
  // Without a sheet the bar is a plain rectangle of `color`.
  SheetPtr sheet;
  int topFrame = 1, middleFrame = 2, bottomFrame = 3;
  // Drawn width in content units; 0 takes 24 for a sheet bar (whose caps are
  // drawn in their frames' proportions) and 6 for a plain one.
  double width = 0;
  Color color{0.1, 0.1, 0.1, 0.45};
};

struct ScrollViewOptions {
  double width = 320, height = 480;
  // The scrolled area; the content's own extent counts when it is larger.
  double scrollWidth = 0, scrollHeight = 0;
  bool verticalScrollDisabled = false;
  bool horizontalScrollDisabled = false;
  bool isBounceEnabled = true;
  // Empty space above and below the content.
  double topPadding = 0, bottomPadding = 0;
  // Fills the view behind the content; nullopt draws no background.
  std::optional<Color> backgroundColor = Color{1, 1, 1, 1};
  bool hideScrollBar = false;
  ScrollBarOptions scrollBar;
  // A mask picture (name in `maskDir`), centred on the view; its extent,
  // at `maskScale` content units per pixel, clips the view further.
  std::string maskFile;
  Dir maskDir = Dir::Caches;
  double maskScale = 1;
  ScrollListener listener;
  // Share of the speed a flick keeps from one frame (1/60 s) to the next.
  double friction = 0.95;
};

// A clipped window onto a content group that the finger drags, with momentum,
// bounce at the ends and a vertical scroll bar that shows while it moves.
//
// The view takes the focus of every touch that begins on it (or that a
// content object hands it with takeFocus). Until the finger has moved more
// than Input::kTapSlop along a scrolling axis nothing moves, so a tap still
// reaches the object under the finger. Touch listeners that callers add to the
// view itself run after its own, for every phase.
class ScrollView : public Control {
 public:
  // The view's timers, moves and touches belong to the run `rt`.
  ScrollView(Runtime& rt, ScrollViewOptions o);

  // Callers add what is to be scrolled here; its origin is the top-left of
  // the scrolled area.
  const GroupPtr& content() const { return content_; }
  template <class T>
  std::shared_ptr<T> insert(std::shared_ptr<T> child) {
    return content_->add(std::move(child));
  }

  // Resizes the view (the scrolled area stays as it was).
  void setSize(double w, double h) override;
  void setWidth(double w) { setSize(w, height()); }
  void setHeight(double h) { setSize(width(), h); }
  double scrollWidth() const;
  double scrollHeight() const;

  // Where the content's origin stands in the view: (0, topPadding) at first,
  // then down to the negative offsets of the scrolled positions.
  double contentX() const { return content_->x; }
  double contentY() const { return content_->y; }
  // Moves the content to a position, clamped to the scroll range, over
  // `timeMs` with an easing out. A coordinate left out keeps where it is
  // going. A touch on the view, or a new move of the same coordinate, stops
  // the move, and then `onComplete` is not called.
  void scrollToPosition(std::optional<double> x, std::optional<double> y, double timeMs = 400,
                        std::function<void()> onComplete = {});
  void scrollToTop(double timeMs = 400, std::function<void()> onComplete = {});
  void scrollToBottom(double timeMs = 400, std::function<void()> onComplete = {});

  // For a content object that handled a touch's beginning itself and now
  // wants the view to scroll with it.
  void takeFocus(const TouchEvent& e);
  // Gives the rest of the current touch to another object (a page swiper
  // that wants sideways drags): the view lets the content settle, and the
  // object gets this event and the rest of the touch.
  void handFocusTo(const std::shared_ptr<DisplayObject>& target, const TouchEvent& e);

  void setScrollEnabled(bool vertical, bool horizontal);
  void setListener(ScrollListener l) { options_.listener = std::move(l); }
  bool isDragging() const { return dragging_; }
  // Momentum, a bounce back or a scroll to a position is running.
  bool isMoving() const { return motion_ != Motion::None; }
  const GroupPtr& scrollBar() const { return bar_; }
  const ScrollViewOptions& options() const { return options_; }

 protected:
  // Hooks for controls built on the view (the table view).
  virtual void touchBegan(const TouchEvent&, bool /*stoppedMotion*/) {}
  virtual void touchMovedInPlace(const TouchEvent&) {}  // before any drag
  virtual void dragStarted() {}
  virtual void touchEnded(const TouchEvent&, bool /*dragged*/) {}  // ended or cancelled
  virtual void touchLost() {}                                      // handed to another object
  virtual void scrolled() {}  // the content moved or the view was resized
  Runtime& rt_;

 private:
  enum class Motion { None, Momentum, Tween };
  enum class Axis { None, X, Y };
  struct Range {
    double left, right, top, bottom;  // content positions at the ends
  };
  struct Sample {
    double t, x, y;
  };

  bool onTouch(TouchEvent& e);
  void notify(const TouchEvent& e, std::optional<Limit> limit = std::nullopt);
  void beginTracking(const TouchEvent& e);
  void trackMove(const TouchEvent& e);
  void endTracking(const TouchEvent& e);
  Range range() const;
  double rubber(double u, double lo, double hi) const;
  void setPosition(double x, double y);
  void startMotion(Motion m);
  void stopMotion();
  void tick();
  void settle();  // bounce back if beyond the ends, else come to rest
  void layoutFrame();
  void updateBar();
  void showBar();
  void fadeBar();
  bool axisOn(Axis a) const;

  ScrollViewOptions options_;
  std::shared_ptr<Rect> background_;
  GroupPtr content_;
  GroupPtr bar_;
  std::shared_ptr<DisplayObject> barTop_, barMiddle_, barBottom_;
  double barWidth_ = 0, capHeight_ = 0;

  // The touch being followed.
  bool tracking_ = false;
  int touchId_ = 0;
  bool dragging_ = false;
  Axis axis_ = Axis::None;
  double fingerX0_ = 0, fingerY0_ = 0;    // finger where the drag took hold
  double contentX0_ = 0, contentY0_ = 0;  // content there and then
  Range dragRange_{};
  unsigned reported_ = 0;  // limits reported during this touch, one bit each
  std::deque<Sample> samples_;

  Motion motion_ = Motion::None;
  double vx_ = 0, vy_ = 0;  // units per ms
  // Each axis eases on its own, so a move of one coordinate leaves a move of
  // the other running.
  struct Tween {
    bool active = false;
    double from = 0, to = 0, start = 0, duration = 0;
    std::function<void()> onComplete;
  } tweenX_, tweenY_;
  void startTween(Tween& t, double from, double to, double ms, std::function<void()> done);
  Range motionRange_{};
  TimerId tickTimer_ = 0;
  double lastTick_ = 0;
};

std::shared_ptr<ScrollView> newScrollView(Runtime& rt, ScrollViewOptions o,
                                          Group* parent = nullptr);

}  // namespace platform::widgets
