/*
 * Drives a segmented bar with simulated taps and checks the presses it reports, the sheet frames
 * it draws and where its pieces sit. The fixture writes a frame sheet into a temporary resource
 * directory and loads it, make builds a bar from it, and presses collects what the callback
 * receives. Segment indexes and sheet frames count from 1. The last test builds its own bar, with
 * no sheet and a separate width for each segment.
 */
#include "platform/widgets/segmented_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "widget_helpers.h"

using namespace platform;
using namespace platform::widgets;

namespace {

// Pieces that are not sheet images are skipped; the frames keep the order in which pieces returns
// them.
std::vector<int> framesOf(const SegmentedControl& c, int segment) {
  std::vector<int> frames;
  for (auto& p : c.pieces(segment))
    if (auto* img = dynamic_cast<SheetImage*>(p.get())) frames.push_back(img->frame());
  return frames;
}

// The section bar: three segments 114 wide from the seven-frame sheet,
// centred at (360, 200).
class SegmentedControlTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can use sheet
  // unchecked. The picture must be saved before the sheet is loaded from it.
  void SetUp() override {
    app->storage().set(Dir::Resource, dir.str());
    ASSERT_TRUE(widget_test::saveSegmentSheet(app, dir.path() / "segments.png"));
    sheet = newSegmentedSheet(app.rt(), "segments.png", Dir::Resource, 56, 67, 340, 1);
    ASSERT_TRUE(sheet);
  }
  std::shared_ptr<SegmentedControl> make(int selected) {
    auto c = newSegmentedControl(
        app.rt(),
        {.id = "navbar",
         .segments = {"Exámenes", "Ajustes", "Sobre"},
         .segmentWidth = 114,
         .defaultSegment = selected,
         .sheet = sheet,
         .labelFont = "fonts/MyriadPro-Light",
         .labelSize = 19,
         .onPress =
             [this](SegmentEvent& e) {
               presses.push_back(e.id + ":" + e.label + ":" + std::to_string(e.index));
             }},
        app->stage().get());
    c->x = 360;
    c->y = 200;
    return c;
  }

  harness::TempDir dir;
  harness::App app;
  SheetPtr sheet;
  std::vector<std::string> presses;
};

// Centred at 360 and 342 wide, the bar runs from 189 to 531, with boundaries at 303 and 417. The
// taps at 302, 304 and 418 sit one unit from a boundary. The first tap lands on the segment that
// is already selected and must still report.
TEST_F(SegmentedControlTest, ThePressReportsTheLabelAndIndex) {
  auto c = make(1);
  EXPECT_DOUBLE_EQ(c->width(), 342);
  EXPECT_DOUBLE_EQ(c->height(), 67);
  struct Case {
    double x;
    const char* expected;
  } cases[] = {
      {190, "navbar:Exámenes:1"}, {302, "navbar:Exámenes:1"}, {304, "navbar:Ajustes:2"},
      {360, "navbar:Ajustes:2"},  {418, "navbar:Sobre:3"},    {530, "navbar:Sobre:3"},
  };
  for (const auto& k : cases) {
    presses.clear();
    app->tap(k.x, 200);
    EXPECT_EQ(presses, (std::vector<std::string>{k.expected})) << k.x;
  }
  presses.clear();
  app->tap(360, 240);  // below the bar
  app->tap(150, 200);  // beside it
  EXPECT_TRUE(presses.empty());
}

// Frames 1 to 3 are the plain left cap, middle and right cap; adding 3 gives the selected ones. An
// inner segment has no cap, so segment 2 goes from frame 5 to frame 2 when it loses the selection.
TEST_F(SegmentedControlTest, TheSelectedSegmentShowsTheSelectedFrames) {
  auto c = make(2);
  EXPECT_EQ(c->selectedIndex(), 2);
  EXPECT_EQ(c->selectedLabel(), "Ajustes");
  EXPECT_EQ(framesOf(*c, 1), (std::vector<int>{1, 2}));  // left cap, middle
  EXPECT_EQ(framesOf(*c, 2), (std::vector<int>{5}));
  EXPECT_EQ(framesOf(*c, 3), (std::vector<int>{2, 3}));  // middle, right cap
  EXPECT_EQ(c->label(2)->fill, (Color{0, 0, 0, 1}));
  EXPECT_EQ(c->label(1)->fill, (Color{0.22, 0.22, 0.22, 1}));

  app->tap(500, 200);
  EXPECT_EQ(c->selectedLabel(), "Sobre");
  EXPECT_EQ(framesOf(*c, 1), (std::vector<int>{1, 2}));
  EXPECT_EQ(framesOf(*c, 2), (std::vector<int>{2}));
  EXPECT_EQ(framesOf(*c, 3), (std::vector<int>{5, 6}));
  EXPECT_EQ(c->label(3)->fill, (Color{0, 0, 0, 1}));
  EXPECT_EQ(c->label(2)->fill, (Color{0.22, 0.22, 0.22, 1}));

  c->setActiveSegment(1);
  EXPECT_EQ(framesOf(*c, 1), (std::vector<int>{4, 5}));
  EXPECT_EQ(presses, (std::vector<std::string>{"navbar:Sobre:3"})) << "setting it presses nothing";
}

TEST_F(SegmentedControlTest, CapsAtTheEndsAndDividersBetweenSegments) {
  auto c = make(1);
  // The caps keep their frame width; the middle stretches over the rest.
  auto left = c->pieces(1);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_DOUBLE_EQ(left[0]->width(), 56);
  EXPECT_DOUBLE_EQ(left[1]->x, 56);
  EXPECT_DOUBLE_EQ(left[1]->width(), 58);
  auto right = c->pieces(3);
  EXPECT_DOUBLE_EQ(right[1]->x, 342 - 56);
  for (int i = 1; i <= 2; ++i) {
    auto d = std::dynamic_pointer_cast<SheetImage>(c->findByName("divider" + std::to_string(i)));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->frame(), 7);
    // The divider's x is its left edge, so half its width is added to reach its centre, at 114 and
    // then 228.
    EXPECT_DOUBLE_EQ(d->x + d->width() / 2, 114 * i);
  }
  // Labels sit in the middle of their segments.
  EXPECT_DOUBLE_EQ(c->label(2)->x, 171);
  EXPECT_DOUBLE_EQ(c->label(2)->y, 33.5);
}

TEST_F(SegmentedControlTest, SegmentsOfTheirOwnWidthsAndNoSheet) {
  auto c = newSegmentedControl(
      app.rt(),
      {.id = "defaultFont",
       .segments = {"Pequeño", "Medio", "Grande", "Extra grande"},
       .segmentWidths = {100, 100, 100, 160},
       .defaultSegment = 9,
       .onPress = [this](SegmentEvent& e) { presses.push_back(e.id + ":" + e.label); }},
      app->stage().get());
  // With zero anchors and no position set, the segments start at 0, 100, 200 and 300, so the tap
  // at 350 falls in the fourth and the one at 150 in the second.
  c->anchorX = c->anchorY = 0;
  EXPECT_DOUBLE_EQ(c->width(), 460);
  EXPECT_EQ(c->selectedIndex(), 4) << "an index past the end selects the last";
  app->tap(350, 10);
  app->tap(150, 10);
  EXPECT_EQ(presses, (std::vector<std::string>{"defaultFont:Extra grande", "defaultFont:Medio"}));
  EXPECT_EQ(c->selectedIndex(), 2);
}

}  // namespace
