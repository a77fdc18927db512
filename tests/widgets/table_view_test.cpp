/*
 * Drives a scrolling list with simulated touches and a simulated clock, then compares what it
 * reports with what the touches should have caused. The fixture builds a new list for each test;
 * its callbacks append "phase:index" strings to one log and rendered row numbers to another, and
 * the tests also read fills, flags and scroll offsets. Both logs keep growing until a test clears
 * them, so a step that expects an exact list starts from a cleared or still empty log.
 */
#include "platform/widgets/table_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "widget_helpers.h"

using namespace platform;
using namespace platform::widgets;

namespace {

constexpr Color kRow{0.9786, 0.987, 0.9921, 0.01}, kPressed{1, 0.5, 0, 0.2};

// A 300 x 400 list with its top-left corner at (0, 100): twenty rows 50 high
// (row i spans y 100 + 50 (i - 1) to 100 + 50 i on the stage while the list
// is at its top), a row-touch delay of 250 ms, and a log of row events.
class TableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table = newTableView(
        app.rt(),
        {.width = 300,
         .height = 400,
         .rowTouchDelay = 250,
         .onRowRender =
             [this](RowRenderEvent& e) {
               rendered.push_back(e.index);
               // The text goes into the row's own group behind its fill, so a rendered row has two
               // children; the rendering test counts on that.
               auto t = newText(app.rt(), "Examen " + std::to_string(e.index), "native.systemFont",
                                25, e.row.get());
               t->anchorX = 0;
               t->x = 33;
               t->y = e.height / 2;
             },
         .onRowTouch =
             [this](RowTouchEvent& e) {
               log.push_back(std::string(rowPhaseName(e.phase)) + ":" + std::to_string(e.index));
             }},
        app->stage().get());
    // With both anchors at zero, y = 100 is the list's top edge, which the arithmetic in rowY()
    // relies on.
    table->anchorX = table->anchorY = 0;
    table->y = 100;
    for (int i = 0; i < 20; ++i)
      table->insertRow({.height = 50, .rowColor = kRow, .pressedColor = kPressed});
  }
  // The middle of row i on the stage, valid only while the list is at its top: row 3 gives 100 +
  // 100 + 25 = 225.
  static double rowY(int i) { return 100 + 50 * (i - 1) + 25; }
  // Relies on child 0 of a row being its background rectangle; the cast is not checked at run
  // time.
  Color fillOf(int i) const {
    return std::static_pointer_cast<Rect>(table->row(i)->child(0))->fill;
  }

  // Declared before the table, so it is destroyed after it: members go in reverse order.
  harness::App app;
  std::shared_ptr<TableView> table;
  std::vector<std::string> log;
  std::vector<int> rendered;
};

using Log = std::vector<std::string>;

TEST_F(TableViewTest, ATapChoosesTheRowUnderTheFinger) {
  app->tap(150, rowY(3));
  EXPECT_EQ(log, (Log{"press:3", "release:3", "tap:3"}));
  log.clear();
  app->tap(150, rowY(8));
  EXPECT_EQ(log, (Log{"press:8", "release:8", "tap:8"}));
  EXPECT_EQ(fillOf(8), kRow) << "released rows show their own colour again";
}

TEST_F(TableViewTest, ARowTurnsPressedOnlyAfterTheDelay) {
  app->touch(Phase::Began, 150, rowY(2));
  app->advance(200);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(table->isPressed(2));
  EXPECT_EQ(fillOf(2), kRow);
  // 200 + 70 = 270 ms, just past the 250 ms delay.
  app->advance(70);
  EXPECT_EQ(log, (Log{"press:2"}));
  EXPECT_TRUE(table->isPressed(2));
  EXPECT_EQ(fillOf(2), kPressed);
  app->touch(Phase::Ended, 150, rowY(2));
  EXPECT_EQ(log, (Log{"press:2", "release:2", "tap:2"}));
  EXPECT_EQ(fillOf(2), kRow);
}

TEST_F(TableViewTest, AScrollingTouchCancelsTheRowAndChoosesNothing) {
  struct Case {
    const char* name;
    double holdMs;  // before the finger moves
    Log expected;
  } cases[] = {
      {"moved before the delay", 0, {}},
      {"moved after the row was pressed", 300, {"press:4", "cancelled:4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // The previous case left the list scrolled, and rowY() holds only at the top.
    table->scrollToTop(0);
    app->touch(Phase::Began, 150, rowY(4));
    app->advance(c.holdMs);
    for (int i = 1; i <= 12; ++i) {
      app->advance(16);
      app->touch(Phase::Moved, 150, rowY(4) - 10 * i);
    }
    // The twelve moves take 192 ms, still within the delay; this pause runs past it, so a press
    // left pending by the unheld case would show in the log.
    app->advance(300);
    app->touch(Phase::Ended, 150, rowY(4) - 120);
    app->advance(1000);
    EXPECT_EQ(log, c.expected);
    // The finger travels 120 upwards; the bound leaves 20 for movement that does not scroll.
    EXPECT_LT(table->contentY(), -100) << "the list scrolled";
    EXPECT_EQ(fillOf(4), kRow);
    // Rows count from 1, so 0 means that no row is held.
    EXPECT_EQ(table->touchedRow(), 0);
  }
}

TEST_F(TableViewTest, ATouchThatStopsAMovingListChoosesNothing) {
  app->drag(150, 450, 150, 250, 80);  // a flick
  ASSERT_TRUE(table->isMoving());
  log.clear();
  app->tap(150, rowY(3));
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(table->isMoving());
  app->tap(150, rowY(3));  // the list at rest: this one chooses
  // The flick left the list at an offset the test does not know, so only the number of events and
  // the "tap:" prefix are checked, not the row.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log.back().rfind("tap:", 0), 0u);
}

TEST_F(TableViewTest, SidewaysMovesSwipeTheRow) {
  struct Case {
    double dx;
    Log expected;
  } cases[] = {{-60, {"swipeLeft:5"}}, {60, {"swipeRight:5"}}, {-30, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    log.clear();
    // The drag lasts 150 ms, less than the touch delay, so no press is expected beside the swipe.
    app->drag(150, rowY(5), 150 + c.dx, rowY(5), 150);
    EXPECT_EQ(log, c.expected);
    EXPECT_DOUBLE_EQ(table->contentX(), 0) << "a list does not scroll sideways";
  }
}

TEST_F(TableViewTest, RowsAreRenderedWhenTheyComeIntoView) {
  EXPECT_EQ(rendered, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(table->isRendered(8));
  EXPECT_FALSE(table->isRendered(9));
  EXPECT_EQ(table->row(9)->numChildren(), 1u) << "only its fill";
  // Holding before the release keeps the list from coasting on: moved by 300, it shows 300 to 700,
  // which is rows 7 to 14.
  widget_test::dragAndHold(app, 150, 450, 150, 150, 300);
  EXPECT_TRUE(table->isRendered(14));
  EXPECT_FALSE(table->isRendered(15));
  rendered.clear();
  widget_test::dragAndHold(app, 150, 150, 150, 450, 300);
  EXPECT_TRUE(rendered.empty()) << "a row is rendered once";
  table->reloadData();
  EXPECT_EQ(rendered, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(table->row(1)->numChildren(), 2u) << "the old content went";
}

TEST_F(TableViewTest, RowsOfDifferentHeightsStackAndScrollToAnIndex) {
  auto list = newTableView(
      app.rt(),
      {.width = 200,
       .height = 150,
       .rowTouchDelay = 0,
       .onRowTouch =
           [this](RowTouchEvent& e) {
             log.push_back(std::string(rowPhaseName(e.phase)) + ":" + std::to_string(e.index));
           }},
      app->stage().get());
  list->anchorX = list->anchorY = 0;
  // Clear of the fixture's list, which ends at x 300, so taps at x 450 reach only this one. Both
  // lists write to the same log.
  list->x = 400;
  for (double h : {67.0, 88.0, 67.0, 67.0}) list->insertRow({.height = h});
  EXPECT_DOUBLE_EQ(list->row(3)->y, 155);
  EXPECT_DOUBLE_EQ(list->scrollHeight(), 289);
  app->tap(450, 70);  // the second row spans 67 to 155
  EXPECT_EQ(log, (Log{"press:2", "release:2", "tap:2"}));
  list->scrollToIndex(3, 0);
  // Row 3 starts at 155, but the content may move up only by 289 - 150 = 139.
  EXPECT_DOUBLE_EQ(list->contentY(), -139) << "as far as the list allows";
  log.clear();
  // 140 on the stage is 279 in the content, within the last row's 222 to 289.
  app->tap(450, 140);  // now over the last row
  EXPECT_EQ(log, (Log{"press:4", "release:4", "tap:4"}));
  list->deleteAllRows();
  EXPECT_EQ(list->rowCount(), 0);
  log.clear();
  app->tap(450, 50);
  EXPECT_TRUE(log.empty());
}

}  // namespace
