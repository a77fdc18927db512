/*
 * Renders screens of widgets to picture files and compares single pixels with expected colours.
 * Each test builds its controls, holds touches down so that passing states such as a pressed row
 * or a visible scroll bar are caught, takes the snapshot, samples it and then releases the
 * touches. Content coordinates serve directly as pixel indexes, which works only while one content
 * unit equals one pixel. The first test draws from generated sheets with known colours; the second
 * uses picture files and is skipped when they cannot be loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/segmented_control.h"
#include "platform/widgets/switches.h"
#include "platform/widgets/table_view.h"
#include "widget_helpers.h"

using namespace platform;
using namespace platform::widgets;
using widget_test::Pixels;

namespace {

// Compares red, green and blue separately and ignores alpha; the tolerance is inclusive. It
// absorbs rounding, such as 0.5 * 255 = 127.5 landing on 127 or 128. The channels are promoted to
// int, so a negative difference does not wrap before abs.
bool near(SDL_Color p, int r, int g, int b, int tolerance = 12) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
         std::abs(p.b - b) <= tolerance;
}
// Goes through to_string because streaming the 8-bit channels directly would print them as
// characters.
std::string show(SDL_Color p) {
  return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}
int centreX(const DisplayObject& o) {
  Bounds b = o.contentBounds();
  return static_cast<int>((b.xMin + b.xMax) / 2);
}
int centreY(const DisplayObject& o) {
  Bounds b = o.contentBounds();
  return static_cast<int>((b.yMin + b.yMax) / 2);
}

// Every control on one screen, drawn headless: a segmented control, a list
// with a pressed row, a scroll view caught mid-drag with its bar showing, and
// radio buttons and checkboxes in both states.
TEST(WidgetSnapshot, EachControlDrawsItsParts) {
  harness::TempDir dir;
  harness::App app(
      {.contentWidth = 400, .contentHeight = 700, .pixelWidth = 400, .pixelHeight = 700});
  app->storage().set(Dir::Resource, dir.str());
  ASSERT_TRUE(widget_test::saveSegmentSheet(app, dir.path() / "segments.png"));
  ASSERT_TRUE(widget_test::saveScrollSheet(app, dir.path() / "bar.png"));
  app->background = {0.27, 0.33, 0.34, 1};
  auto* stage = app->stage().get();

  auto bar = newSegmentedControl(
      app.rt(),
      {.id = "navbar",
       .segments = {"Exámenes", "Ajustes", "Sobre"},
       .segmentWidth = 114,
       .defaultSegment = 2,
       .sheet = newSegmentedSheet(app.rt(), "segments.png", Dir::Resource, 56, 67, 340, 1),
       .labelSize = 19},
      stage);
  // Centred at 200 and 342 wide, the bar runs from 29 to 371, with segment boundaries at 143 and
  // 257.
  bar->x = 200;
  bar->y = 50;

  auto table = newTableView(app.rt(),
                            {.width = 300,
                             .height = 240,
                             .rowTouchDelay = 250,
                             .lineColor = Color{0.8, 0.8, 0.8, 1},
                             .onRowRender =
                                 [&app](RowRenderEvent& e) {
                                   auto t = newText(app.rt(), "Examen " + std::to_string(e.index),
                                                    "native.systemFont", 20, e.row.get());
                                   t->fill = {0, 0, 0, 1};
                                   t->anchorX = 0;
                                   t->x = 33;
                                   t->y = e.height / 2;
                                 }},
                            stage);
  table->anchorX = table->anchorY = 0;
  table->x = 50;
  table->y = 110;
  // Ten rows of 40 make 400 units of content for a table 240 high. On the stage row 1 covers 110
  // to 150, row 2 150 to 190 and row 3 190 to 230.
  for (int i = 0; i < 10; ++i) table->insertRow({.height = 40, .pressedColor = {1, 0.5, 0, 1}});

  auto view = newScrollView(
      app.rt(),
      {.width = 300,
       .height = 150,
       .backgroundColor = Color{0.95, 0.95, 0.9, 1},
       .scrollBar = {.sheet = newImageSheet(app.rt(), "bar.png", Dir::Resource, 75, 75, 3),
                     .topFrame = 2,
                     .middleFrame = 1,
                     .bottomFrame = 3}},
      stage);
  view->anchorX = view->anchorY = 0;
  view->x = 50;
  view->y = 380;
  const Color bands[] = {{0.2, 0.4, 0.8, 1}, {0.9, 0.7, 0.2, 1}, {0.3, 0.7, 0.4, 1}};
  for (int i = 0; i < 6; ++i) {
    auto r = newRect(140, 30 + 60 * i, 260, 50);
    r->fill = bands[i % 3];
    view->insert(r);
  }

  auto switches = newGroup(stage);
  switches->x = 60;
  switches->y = 560;
  std::shared_ptr<Switch> radios[3], boxes[2];
  for (int i = 0; i < 3; ++i) {
    radios[i] = newSwitch(app.rt(), {.id = "r" + std::to_string(i), .initialSwitchState = i == 1},
                          switches.get());
    radios[i]->anchorX = radios[i]->anchorY = 0;
    radios[i]->y = 48 * i;
    auto label = newText(app.rt(), "Radio " + std::to_string(i + 1), "native.systemFont", 20,
                         switches.get());
    label->anchorX = 0;
    label->x = 50;
    label->y = 48 * i + 18;
  }
  for (int i = 0; i < 2; ++i) {
    boxes[i] = newSwitch(app.rt(),
                         {.style = SwitchStyle::Checkbox,
                          .id = "c" + std::to_string(i),
                          .initialSwitchState = i == 0},
                         switches.get());
    boxes[i]->anchorX = boxes[i]->anchorY = 0;
    boxes[i]->x = 170;
    boxes[i]->y = 48 * i;
  }

  // Row 2 held down past the delay; the scroll view held mid-drag.
  app->touch(Phase::Began, 200, 110 + 60, 1);
  // 300 exceeds the row's touch delay of 250, so the row counts as pressed. Touch 1 stays down
  // while touch 2, with its own id, drags the view.
  app->advance(300);
  app->touch(Phase::Began, 200, 500, 2);
  // Eight moves of 8 units take the touch from 500 to 436, with time advancing between them so
  // that they form a gradual drag rather than one jump.
  for (int i = 1; i <= 8; ++i) {
    app->advance(16);
    app->touch(Phase::Moved, 200, 500 - 8 * i, 2);
  }
  app->advance(200);
  ASSERT_TRUE(table->isPressed(2));
  // A partly faded bar would blend with the content behind it and miss the pure colours sampled
  // below, so it must be fully opaque first.
  ASSERT_DOUBLE_EQ(view->scrollBar()->alpha, 1);

  std::string file = widget_test::snapshotPath(dir, "widgets.png").string();
  ASSERT_TRUE(app->snapshot(file));
  Pixels px(file);
  ASSERT_NE(px.s, nullptr);
  ASSERT_EQ(px.s->w, 400);

  // The selected segment draws its teal frames, the others white; the
  // divider stands between.
  EXPECT_TRUE(near(px.at(200, 25), 0, 128, 128)) << show(px.at(200, 25));
  EXPECT_TRUE(near(px.at(86, 25), 255, 255, 255)) << show(px.at(86, 25));
  EXPECT_TRUE(near(px.at(314, 25), 255, 255, 255)) << show(px.at(314, 25));
  // The divider is centred on the boundary at 143, so the pixel on either side of it may carry its
  // colour.
  EXPECT_TRUE(near(px.at(142, 25), 0, 0, 0) || near(px.at(143, 25), 0, 0, 0));

  // The pressed row, a plain one, and its label drawn in the row.
  EXPECT_TRUE(near(px.at(330, 170), 255, 128, 0)) << show(px.at(330, 170));
  EXPECT_TRUE(near(px.at(330, 130), 255, 255, 255)) << show(px.at(330, 130));
  int dark = 0;
  // The title starts at x = 50 + 33 = 83 and is centred at y = 210, so this box covers the lower
  // part of its letters. Each comparison adds 0 or 1; counting dark pixels depends less on exact
  // glyph shapes than testing one point would.
  for (int y = 215; y < 225; ++y)
    for (int x = 85; x < 160; ++x) dark += px.at(x, y).r < 100;
  EXPECT_GT(dark, 20) << "row 3's title";

  // Content that scrolled out of the view is clipped away.
  EXPECT_TRUE(near(px.at(200, 540), 69, 84, 87)) << show(px.at(200, 540));
  EXPECT_TRUE(near(px.at(200, 375), 69, 84, 87)) << show(px.at(200, 375));
  // The bar's middle is frame 1 (red), its caps frames 2 and 3.
  const auto& pieces = view->scrollBar();
  int bx = centreX(*pieces->child(1));
  EXPECT_TRUE(near(px.at(bx, centreY(*pieces->child(1))), 255, 0, 0));
  EXPECT_TRUE(near(px.at(bx, centreY(*pieces->child(0))), 0, 255, 0));
  EXPECT_TRUE(near(px.at(bx, centreY(*pieces->child(2))), 0, 0, 255));

  // Radio and checkbox faces in both states.
  SDL_Color on = px.at(centreX(*radios[1]), centreY(*radios[1]));
  SDL_Color off = px.at(centreX(*radios[0]), centreY(*radios[0]));
  EXPECT_TRUE(near(on, 33, 102, 110)) << show(on);
  EXPECT_TRUE(near(off, 255, 255, 255)) << show(off);
  Bounds cb = boxes[0]->contentBounds();
  SDL_Color boxOn = px.at(static_cast<int>(cb.xMin) + 6, static_cast<int>(cb.yMin) + 6);
  SDL_Color boxOff = px.at(centreX(*boxes[1]), centreY(*boxes[1]));
  EXPECT_TRUE(near(boxOn, 33, 102, 110)) << show(boxOn);
  EXPECT_TRUE(near(boxOff, 255, 255, 255)) << show(boxOff);
  // The touches end only after the snapshot, at the points they last reached, so lifting them adds
  // no movement.
  app->touch(Phase::Ended, 200, 170, 1);
  app->touch(Phase::Ended, 200, 436, 2);
}

}  // namespace

namespace {

// The overlay's own pictures, where the build has them: the section bar from
// the seven-frame segment sheet, the examen list, and a page's scroll bar.
TEST(WidgetSnapshot, TheShippedSheetsDrawTheSectionBarAndTheScrollBar) {
  harness::TempDir dir;
  harness::App app;
  auto segments = newSegmentedSheet(app.rt(), "assets/widget-segmented-control-2.png",
                                    Dir::Resource, 56, 67, 340, 1);
  auto scroll = newImageSheet(app.rt(), "assets/scroll75x225.png", Dir::Resource, 75, 75, 3);
  if (!segments || !scroll) GTEST_SKIP() << "pictures not generated yet";
  app->background = {0.27, 0.33, 0.34, 1};
  auto* stage = app->stage().get();
  auto panel = newRect(360, 640, 677, 1190, stage);
  panel->fill = {0.97, 0.97, 0.96, 1};

  auto bar = newSegmentedControl(app.rt(),
                                 {.id = "navbar",
                                  .segments = {"Exámenes", "Ajustes", "Sobre"},
                                  .segmentWidth = 114,
                                  .defaultSegment = 1,
                                  .sheet = segments,
                                  .labelFont = "fonts/MyriadPro-Light",
                                  .labelSize = 19},
                                 stage);
  bar->x = 360;
  // This puts the bar's centre at 89.6 + 65 = 154.6, which makes top 290.6 and the list 559.4
  // high. The list then ends at 850, clear of the switches at 1000.
  bar->y = 0.07 * 1280 + 65;

  double top = bar->y + 136;
  auto list = newTableView(
      app.rt(),
      {.width = 0.882 * 720,
       .height = 0.9 * 1280 - top - 2 - 300,
       .backgroundColor = std::nullopt,
       .scrollBar = {.sheet = scroll, .topFrame = 2, .middleFrame = 1, .bottomFrame = 3},
       .rowTouchDelay = 250,
       .onRowRender =
           [&app](RowRenderEvent& e) {
             auto t = newText(app.rt(), "Examen número " + std::to_string(e.index),
                              "fonts/MyriadPro-Light", 25, e.row.get());
             t->fill = {0, 0, 0, 1};
             t->anchorX = 0;
             t->x = 33;
             t->y = e.height / 2;
           }},
      stage);
  list->anchorY = 0;
  list->x = 360;
  list->y = top;
  // Counting from 1 matches the row indexes. Row 3 is taller and gets no pressed colour of its
  // own. Together the rows are 33 * 67 + 88 = 2299 high, far more than the list shows, so it can
  // scroll.
  for (int i = 1; i <= 34; ++i) {
    if (i == 3)
      list->insertRow({.height = 88, .rowColor = {0.961, 0.961, 0.961, 0.98}});
    else
      list->insertRow({.height = 67,
                       .rowColor = {0.9786, 0.987, 0.9921, 0.01},
                       .pressedColor = {1, 0.5, 0, 0.2}});
  }

  auto music = newGroup(stage);
  music->x = 0.11 * 720;
  music->y = 1000;
  for (int i = 0; i < 3; ++i) {
    auto r = newSwitch(app.rt(),
                       {.id = "m" + std::to_string(i),
                        .initialSwitchState = i == 0,
                        .onImage = "_ui/radio-on.png",
                        .offImage = "_ui/radio-off.png"},
                       music.get());
    r->anchorX = r->anchorY = 0;
    r->x = 0.4 * 720 * i;
    auto l = newText(app.rt(), "Música " + std::to_string(i + 1), "fonts/MyriadPro-Light", 22,
                     music.get());
    l->fill = {0, 0, 0, 1};
    l->anchorX = 0;
    l->x = r->x + 42;
    l->y = 18;
  }
  auto remember = newSwitch(app.rt(),
                            {.style = SwitchStyle::Checkbox,
                             .id = "rememberSoundSelection",
                             .onImage = "_ui/checkbox-on.png",
                             .offImage = "_ui/checkbox-off.png"},
                            music.get());
  remember->anchorX = remember->anchorY = 0;
  remember->y = 70;

  // Mid-drag on the list, so its bar shows; a row pressed beforehand would
  // have been cancelled by the drag.
  app->touch(Phase::Began, 360, top + 500);
  for (int i = 1; i <= 10; ++i) {
    app->advance(16);
    app->touch(Phase::Moved, 360, top + 500 - 20 * i);
  }
  app->advance(200);

  std::string file = widget_test::snapshotPath(dir, "widgets-shipped.png").string();
  ASSERT_TRUE(app->snapshot(file));
  Pixels px(file);
  ASSERT_NE(px.s, nullptr);
  // Twenty units above the bar's centre avoids the middle of the labels. The centres of segments 1
  // and 3 lie 114 to either side of the bar's centre.
  int y = static_cast<int>(bar->y) - 20;
  SDL_Color selected = px.at(360 - 114, y), plain = px.at(360 + 114, y);
  // No exact colours are assumed for these pictures; selected and plain only have to differ by
  // more than 8 in at least one channel.
  EXPECT_FALSE(near(selected, plain.r, plain.g, plain.b, 8))
      << show(selected) << " vs " << show(plain);
  Bounds bb = list->scrollBar()->contentBounds();
  SDL_Color barMiddle =
      px.at(static_cast<int>((bb.xMin + bb.xMax) / 2), static_cast<int>((bb.yMin + bb.yMax) / 2));
  // The panel's fill of 0.97, 0.97, 0.96 times 255 gives 247, 247, 245. The list has no background
  // and its rows are almost transparent or close to that colour, so a clearly different pixel here
  // comes from the bar.
  EXPECT_FALSE(near(barMiddle, 247, 247, 245, 8)) << "the bar shows over the panel";
  app->touch(Phase::Ended, 360, top + 300);
}

}  // namespace
