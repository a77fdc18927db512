/*
 * Keeps a vertical list of rows inside a scroll view and turns its touch hooks into row events.
 * Rows are stacked by running height, and each gets its content from the render action when it
 * first comes into view. One touch at a time is tracked by the touched row, the pressed flag and
 * the delay timer, which release() clears together. The hooks that end a touch copy the row index,
 * call release() and only then emit, so those actions find no touch in progress.
 */
#include "platform/widgets/table_view.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/runtime.h"

namespace platform::widgets {

namespace {
ScrollViewOptions scrollOptions(const TableViewOptions& o) {
  ScrollViewOptions s;
  s.width = o.width;
  s.height = o.height;
  s.horizontalScrollDisabled = true;
  s.isBounceEnabled = o.isBounceEnabled;
  s.topPadding = o.topPadding;
  s.bottomPadding = o.bottomPadding;
  s.backgroundColor = o.backgroundColor;
  s.hideScrollBar = o.hideScrollBar;
  s.scrollBar = o.scrollBar;
  s.friction = o.friction;
  s.listener = o.listener;
  return s;
}
}  // namespace

const char* rowPhaseName(RowPhase p) {
  switch (p) {
    case RowPhase::Press:
      return "press";
    case RowPhase::Release:
      return "release";
    case RowPhase::Tap:
      return "tap";
    case RowPhase::SwipeLeft:
      return "swipeLeft";
    case RowPhase::SwipeRight:
      return "swipeRight";
    case RowPhase::Cancelled:
      return "cancelled";
  }
  return "";
}

// The base is initialised before the members, so scrollOptions still reads `o` whole before it is
// moved into tableOptions_.
TableView::TableView(Runtime& rt, TableViewOptions o)
    : ScrollView(rt, scrollOptions(o)), tableOptions_(std::move(o)) {}

std::shared_ptr<TableView> newTableView(Runtime& rt, TableViewOptions o, Group* parent) {
  auto t = std::make_shared<TableView>(rt, std::move(o));
  if (parent) parent->add(t);
  return t;
}

// The fill must be the group's first child and the line its second, because reloadData and
// scrolled find them by position. A row's top is the height of all rows before it: after rows of
// 40 and 60 the next one starts at 100.
int TableView::insertRow(const RowOptions& opts) {
  Row r;
  r.top = rowsHeight_;
  r.height = std::max(0.0, opts.height);
  r.rowColor = opts.rowColor;
  r.pressedColor = opts.pressedColor;
  r.group = std::make_shared<Group>();
  r.group->name = "row" + std::to_string(rows_.size() + 1);
  r.group->y = r.top;
  r.fill = std::make_shared<Rect>(width(), r.height);
  r.fill->anchorX = r.fill->anchorY = 0;
  r.fill->fill = r.rowColor;
  r.group->add(r.fill);
  if (tableOptions_.lineColor) {
    auto line = std::make_shared<Rect>(width(), 1);
    line->anchorX = line->anchorY = 0;
    line->y = r.height - 1;
    line->fill = *tableOptions_.lineColor;
    r.group->add(line);
  }
  content()->add(r.group);
  rowsHeight_ += r.height;
  rows_.push_back(std::move(r));
  renderVisible();
  return rowCount();
}

void TableView::deleteAllRows() {
  // Must come before the rows are cleared, while the touched index still names a row whose colour
  // can be restored.
  release();
  for (auto& r : rows_) r.group->removeSelf();
  rows_.clear();
  rowsHeight_ = 0;
  scrollToPosition(0, options().topPadding, 0);
}

void TableView::reloadData() {
  size_t keep = tableOptions_.lineColor ? 2 : 1;  // the fill and the line
  for (auto& r : rows_) {
    // Rendered rows that have since left the view are emptied too, and get their content again
    // when they come back into view.
    if (!r.rendered) continue;
    while (r.group->numChildren() > keep) r.group->child(keep)->removeSelf();
    r.rendered = false;
  }
  renderVisible();
}

GroupPtr TableView::row(int index) const {
  return index >= 1 && index <= rowCount() ? rows_[index - 1].group : nullptr;
}

bool TableView::isRendered(int index) const {
  return index >= 1 && index <= rowCount() && rows_[index - 1].rendered;
}

void TableView::scrollToIndex(int index, double timeMs) {
  if (index < 1 || index > rowCount()) return;
  // With rows 40 high and a top padding of 10, row 3 has its top at 80, so the content moves to y
  // -70.
  scrollToPosition(std::nullopt, options().topPadding - rows_[index - 1].top, timeMs);
}

// Returns 0 outside the view or below the last row. With the content at y -70, a touch 75 down the
// view is at 145 in the content, which is row 4 of rows 40 high. A shared edge belongs to the
// lower row.
int TableView::rowAt(double stageX, double stageY) const {
  double lx, ly;
  toLocal(stageX, stageY, lx, ly);
  if (lx < 0 || lx > width() || ly < 0 || ly > height()) return 0;
  double cy = ly - contentY();
  for (size_t i = 0; i < rows_.size(); ++i)
    if (cy >= rows_[i].top && cy < rows_[i].top + rows_[i].height) return static_cast<int>(i) + 1;
  return 0;
}

void TableView::scrolled() {
  for (auto& r : rows_) {
    if (r.fill->width() == width()) break;  // all rows share the width
    r.fill->setSize(width(), r.height);
    if (tableOptions_.lineColor) r.group->child(1)->setSize(width(), 1);
  }
  renderVisible();
}

// With the content at y -100 in a view 480 high, the visible span is 100 to 580. A row ending at
// exactly 100 is left out, and the first row starting at 580 or later ends the loop. Rows are
// reached by index because a render action may insert rows and so move the vector's storage.
void TableView::renderVisible() {
  double top = -contentY(), bottom = top + height();
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].top >= bottom) break;
    if (!rows_[i].rendered && rows_[i].top + rows_[i].height > top) render(static_cast<int>(i) + 1);
  }
}

void TableView::render(int index) {
  Row& r = rows_[index - 1];
  // Set before the action runs, so that an action that inserts rows, and thereby calls
  // renderVisible again, does not render this row twice.
  r.rendered = true;
  if (!tableOptions_.onRowRender) return;
  auto action = tableOptions_.onRowRender;
  RowRenderEvent e{index, r.group, width(), r.height,
                   std::static_pointer_cast<TableView>(shared_from_this())};
  action(e);
}

void TableView::emit(RowPhase p, int index) {
  // The range is checked on each call because an earlier action may have deleted the rows: if the
  // release action does so, the tap that follows is dropped.
  if (!tableOptions_.onRowTouch || index < 1 || index > rowCount()) return;
  auto self = std::static_pointer_cast<TableView>(shared_from_this());
  auto action = tableOptions_.onRowTouch;
  RowTouchEvent e{p, index, rows_[index - 1].group, self};
  action(e);
}

void TableView::setPressed(bool on) {
  if (touched_ < 1 || touched_ > rowCount()) return;
  Row& r = rows_[touched_ - 1];
  r.fill->fill = on ? r.pressedColor : r.rowColor;
}

void TableView::press() {
  // Does nothing for a row already pressed, so the timer and a lifted finger cannot both emit a
  // press.
  if (pressed_ || touched_ == 0) return;
  pressed_ = true;
  setPressed(true);
  emit(RowPhase::Press, touched_);
}

void TableView::release() {
  // Needs touched_ to find the row, so it comes before the reset.
  setPressed(false);
  touched_ = 0;
  pressed_ = false;
  if (pressTimer_ != 0) rt_.timers().cancel(pressTimer_);
  pressTimer_ = 0;
}

void TableView::touchBegan(const TouchEvent& e, bool stoppedMotion) {
  release();
  // A touch that stops a moving list only stops it.
  if (stoppedMotion) return;
  int index = rowAt(e.x, e.y);
  if (index == 0) return;
  touched_ = index;
  if (tableOptions_.rowTouchDelay <= 0) {
    press();
    return;
  }
  // The timer holds the table weakly, so a pending press does not keep a discarded table alive.
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  pressTimer_ = rt_.timers().performWithDelay(
      tableOptions_.rowTouchDelay,
      [weak, index] {
        auto self = weak.lock();
        if (!self) return;
        auto* t = static_cast<TableView*>(self.get());
        // The timer has fired, so release() has nothing left to cancel.
        t->pressTimer_ = 0;
        if (t->touched_ == index && !t->isDragging()) t->press();
      },
      1, weak);
}

void TableView::touchMovedInPlace(const TouchEvent& e) {
  if (touched_ == 0) return;
  double dx = e.x - e.xStart, dy = e.y - e.yStart;
  // With a swipe distance of 40, a move of -50 across and 20 down is a swipe to the left, while
  // exactly 40 across is not yet one.
  if (std::fabs(dx) <= tableOptions_.swipeDistance || std::fabs(dx) <= std::fabs(dy)) return;
  int index = touched_;
  // Forgetting the row here ends its part in the touch: later moves and the lift find no touched
  // row and emit nothing more.
  release();
  emit(dx < 0 ? RowPhase::SwipeLeft : RowPhase::SwipeRight, index);
}

void TableView::dragStarted() {
  int index = touched_;
  bool wasPressed = pressed_;
  release();
  // Only a row whose press was emitted gets a cancel; a scroll that starts within the delay stays
  // silent.
  if (wasPressed) emit(RowPhase::Cancelled, index);
}

void TableView::touchLost() {
  dragStarted();
}

void TableView::touchEnded(const TouchEvent& e, bool) {
  if (touched_ == 0) return;
  int index = touched_;
  bool still = std::hypot(e.x - e.xStart, e.y - e.yStart) <= Input::kTapSlop;
  // A tap needs a normal end, a finger that stayed within the slop, and the same row still under
  // it, which may fail if the list has moved.
  if (e.phase != Phase::Ended || !still || rowAt(e.x, e.y) != index) {
    dragStarted();  // cancels as a scroll would
    return;
  }
  press();                        // a tap quicker than the delay still presses the row first
  if (touched_ != index) return;  // the press action moved on
  release();
  emit(RowPhase::Release, index);
  emit(RowPhase::Tap, index);
}

}  // namespace platform::widgets
