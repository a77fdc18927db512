#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/widgets/scroll_view.h"

namespace platform::widgets {

class TableView;

enum class RowPhase { Press, Release, Tap, SwipeLeft, SwipeRight, Cancelled };
// "press", "release", "tap", "swipeLeft", "swipeRight", "cancelled"
const char* rowPhaseName(RowPhase p);

// Rows are numbered from 1, in the order they were inserted.
struct RowTouchEvent {
  RowPhase phase = RowPhase::Tap;
  int index = 0;
  GroupPtr row;
  std::shared_ptr<TableView> target;
};

// Asks for a row's content the first time the row comes into view. The row
// group's origin is the row's top-left corner; it is `width` by `height`.
struct RowRenderEvent {
  int index = 0;
  GroupPtr row;
  double width = 0, height = 0;
  std::shared_ptr<TableView> target;
};

struct RowOptions {
  double height = 40;
  Color rowColor{1, 1, 1, 1};
  Color pressedColor{0.8, 0.8, 0.8, 1};
};

struct TableViewOptions {
  double width = 320, height = 480;
  std::optional<Color> backgroundColor = Color{1, 1, 1, 1};
  bool isBounceEnabled = true;
  double topPadding = 0, bottomPadding = 0;
  bool hideScrollBar = false;
  ScrollBarOptions scrollBar;
  double friction = 0.95;
  // A row turns pressed only once the finger has rested on it this long
  // without scrolling; a quicker tap still presses, releases and taps it.
  double rowTouchDelay = 110;
  // A sideways move this long (before any scroll) is a swipe of the row.
  double swipeDistance = 40;
  // A line along each row's bottom edge, when given.
  std::optional<Color> lineColor;
  std::function<void(RowRenderEvent&)> onRowRender;
  std::function<void(RowTouchEvent&)> onRowTouch;
  ScrollListener listener;
};

// A vertical list of rows on a scroll view. A touch on a row presses it (after
// the row-touch delay), and lifting the finger on it releases and taps it; a
// touch that scrolls the list cancels the row and taps nothing, and so does a
// touch that only stops a moving list.
class TableView : public ScrollView {
 public:
  TableView(Runtime& rt, TableViewOptions o);

  // Adds a row at the bottom; returns its index.
  int insertRow(const RowOptions& row = {});
  void deleteAllRows();
  // Draws the rows in view again (each is cleared and rendered afresh).
  void reloadData();
  int rowCount() const { return static_cast<int>(rows_.size()); }
  // The row's group, or nullptr for an index out of range.
  GroupPtr row(int index) const;
  bool isRendered(int index) const;
  // The row being touched, pressed or not, and whether it shows pressed.
  int touchedRow() const { return touched_; }
  bool isPressed(int index) const { return touched_ == index && pressed_; }
  // Scrolls so that the row stands at the top (as far as the list allows).
  void scrollToIndex(int index, double timeMs = 400);

 protected:
  void touchBegan(const TouchEvent& e, bool stoppedMotion) override;
  void touchMovedInPlace(const TouchEvent& e) override;
  void dragStarted() override;
  void touchEnded(const TouchEvent& e, bool dragged) override;
  void touchLost() override;
  void scrolled() override;

 private:
  struct Row {
    double top, height;
    Color rowColor, pressedColor;
    GroupPtr group;
    std::shared_ptr<Rect> fill;
    bool rendered = false;
  };
  int rowAt(double stageX, double stageY) const;
  void renderVisible();
  void render(int index);
  void press();
  void setPressed(bool on);
  void emit(RowPhase p, int index);
  void release();  // forgets the touched row, restoring its colour

  TableViewOptions tableOptions_;
  std::vector<Row> rows_;
  double rowsHeight_ = 0;
  int touched_ = 0;
  bool pressed_ = false;
  TimerId pressTimer_ = 0;
};

std::shared_ptr<TableView> newTableView(Runtime& rt, TableViewOptions o, Group* parent = nullptr);

}  // namespace platform::widgets
