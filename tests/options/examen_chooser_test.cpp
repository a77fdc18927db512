/*
 * Drives the list of examens in the options overlay by real touches and checks the outcome in the
 * settings, the saved file and the screen beneath. A tap on a row sets the examen and its music,
 * saves, hands back to the screen beneath and then lets the overlay fade and slide out; scrolls,
 * swipes and taps during closing must change nothing. The content table is read from a file in the
 * temporary directory, so a test that needs another table replaces or removes that file before
 * calling open.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "overlay_fixture.h"
#include "platform/json/json_store.h"
#include "platform/widgets/table_view.h"

using namespace options_test;
using platform::widgets::TableView;

namespace {
// One frame at 60 per second, about 16.7 ms. The clock is stepped by this where a check depends on
// a single frame.
constexpr double kFrame = 1000.0 / 60;

std::shared_ptr<TableView> list(Overlay& o) {
  return o.find<TableView>("examenList");
}

// The stage point at the middle of a row of the list, the row in view.
std::pair<double, double> rowCentre(Overlay& o, int index) {
  // The row's first child is its background rectangle, which gives the tap area. The row must
  // exist, so scroll a distant one into view first.
  auto row = list(o)->row(index);
  auto b = row->child(0)->contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

void tapRow(Overlay& o, int index) {
  auto [x, y] = rowCentre(o, index);
  o.app->tap(x, y);
}

std::shared_ptr<platform::Text> rowText(Overlay& o, int index) {
  auto row = list(o)->row(index);
  // Gives null for a row that is not there or has no title yet, so callers can assert on the
  // result.
  return row && row->numChildren() > 1 ? std::dynamic_pointer_cast<platform::Text>(row->child(1))
                                       : nullptr;
}

void storeContent(Overlay& o, const app::ContentTable& table) {
  // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
  // calling test.
  ASSERT_TRUE(platform::saveJson(app::contentToJson(table),
                                 o.app.path(platform::Dir::Temporary, app::kContentStore)));
}
}  // namespace

TEST(ExamenChooser, ListsAllExamensWithTheCurrentOneMarked) {
  for (bool landscape : {false, true}) {
    Overlay o({.landscape = landscape});
    o.settings().defaultFontSize = 3;
    o.open(1500);
    const double W = o.app->contentWidth(), H = o.app->contentHeight();
    auto& g = o.overlay()->geometry();

    auto title = o.find<platform::Text>("examenTitle");
    EXPECT_EQ(title->text(), "Selecciona un Examen");
    EXPECT_EQ(title->size(), 31);
    EXPECT_DOUBLE_EQ(title->x, W / 2);
    EXPECT_DOUBLE_EQ(title->y, g.B + 87);

    auto l = list(o);
    // There are 34 rows whatever the content table holds; later tests get the same number from a
    // short table and from none.
    ASSERT_EQ(l->rowCount(), 34);
    EXPECT_DOUBLE_EQ(l->width(), 0.882 * W);
    EXPECT_DOUBLE_EQ(l->height(), 0.9 * H - g.T - 2);
    auto b = l->boundsInParent();
    EXPECT_DOUBLE_EQ(b.yMin, g.T);
    EXPECT_DOUBLE_EQ((b.xMin + b.xMax) / 2, W / 2);

    // Examen 7 is the current one.
    for (int i : {1, 6, 7, 8}) {
      auto fill = std::dynamic_pointer_cast<platform::Rect>(l->row(i)->child(0));
      ASSERT_TRUE(fill);
      if (i == 7) {
        // The current row is taller than the others, 88 against 67, and has a nearly opaque grey
        // fill where theirs is almost transparent.
        EXPECT_EQ(fill->height(), 88);
        EXPECT_EQ(fill->fill, (platform::Color{0.961, 0.961, 0.961, 0.98}));
      } else {
        EXPECT_EQ(fill->height(), 67) << i;
        EXPECT_EQ(fill->fill, (platform::Color{0.9786, 0.987, 0.9921, 0.01})) << i;
      }
    }
    l->scrollToIndex(7, 0);  // below the fold in landscape
    o.app->advance(kFrame);
    auto text = rowText(o, 7);
    ASSERT_TRUE(text);
    auto content = app::loadContentTable(o.app->storage());
    ASSERT_TRUE(content && content->size() >= 34);
    // Rows count from 1 and the table from 0, so row 7 shows entry 6; column 0 holds the title.
    EXPECT_EQ(text->text(), (*content)[6][0]);
    EXPECT_EQ(text->font(), "fonts/MyriadPro-Light");
    EXPECT_EQ(text->size(), 25);  // whatever the text size
    EXPECT_EQ(text->fill, (platform::Color{0, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(text->contentBounds().xMin - l->row(7)->contentBounds().xMin, 33);
    // Half of the current row's height of 88, so the title is centred in it.
    EXPECT_DOUBLE_EQ(text->y, 44);
  }
}

TEST(ExamenChooser, TitlesLoseTheirQuotesAndMissingRowsAreNamedByNumber) {
  Overlay o;
  app::ContentTable table;
  // Every double quote goes, the inner ones as well as the outer pair.
  table.push_back({"\"Dar\" gracias\"", "intro"});
  // A title made only of quotes becomes empty and stays so. The numbered name is for rows that
  // have no title in the table.
  table.push_back({"\"\"", "intro"});
  table.push_back({});  // a row without even a title
  storeContent(o, table);
  o.open(1500);
  EXPECT_EQ(rowText(o, 1)->text(), "Dar gracias");
  EXPECT_EQ(rowText(o, 2)->text(), "");
  EXPECT_EQ(rowText(o, 3)->text(), "Examen 3");
  EXPECT_EQ(rowText(o, 4)->text(), "Examen 4");
  EXPECT_EQ(list(o)->rowCount(), 34);
  // The last row is far below the view, so it is scrolled to and given a frame before its text is
  // read.
  list(o)->scrollToIndex(34, 0);
  o.app->advance(kFrame);
  ASSERT_TRUE(rowText(o, 34));
  EXPECT_EQ(rowText(o, 34)->text(), "Examen 34");
}

TEST(ExamenChooser, NoContentTableStillListsEveryExamen) {
  Overlay o;
  // Removed after the harness is set up but before open, which is when the missing table is
  // noticed and the warning logged.
  std::filesystem::remove(o.app.path(platform::Dir::Temporary, app::kContentStore));
  harness::Console console;
  o.open(1500);
  EXPECT_TRUE(console.contains("mainSettings - WARNING: no content table in deData.json"));
  EXPECT_EQ(list(o)->rowCount(), 34);
  EXPECT_EQ(rowText(o, 1)->text(), "Examen 1");
}

TEST(ExamenChooser, TapOnARowChoosesSavesAndClosesIn500ms) {
  Overlay o;
  o.settings().musicOption = 11;
  // Filled inside the callback, so it shows what the file held at the moment of the hand-back and
  // not merely at the end.
  std::optional<nlohmann::json> storedAtHandBack;
  o.beneath->onOverlayOut = [&] { storedAtHandBack = o.stored(); };
  o.open(1500);
  auto strip = o.find("sectionStrip"), st = o.find("settingsSection"), ab = o.find("aboutSection");
  harness::Console console;
  // Worked out before the tap: the choice is expected to reach the screen beneath exactly three
  // frames from now.
  double tapped = o.app->now() + 3 * kFrame;
  tapRow(o, 4);

  auto& s = o.settings();
  EXPECT_EQ(s.todaysExamen, 4);
  EXPECT_EQ(s.customExamen, 4);
  EXPECT_EQ(s.musicOption, 2);  // column 6 of examen 4's row
  EXPECT_EQ(s.soundSwitch, true);
  // The line carries the music before the choice.
  EXPECT_TRUE(console.contains("mainSettings - remember sound: 11\n"));
  // Saved before the screen beneath hears of it.
  ASSERT_TRUE(storedAtHandBack);
  EXPECT_EQ((*storedAtHandBack)["todaysExamen"], 4);
  EXPECT_EQ((*storedAtHandBack)["customExamen"], 4);
  EXPECT_EQ((*storedAtHandBack)["musicOption"], 2);
  EXPECT_EQ((*storedAtHandBack)["soundSwitch"], true);
  EXPECT_EQ(o.beneath->overlayOuts, 1);
  EXPECT_EQ(o.beneath->overlayOutAt, tapped);
  EXPECT_EQ(o.events->count("Settings Clicked") + o.events->count("Examens Clicked"), 0u);

  // All three fades take 340 ms, together with the slide.
  o.app->advance(340 - 2 * kFrame);
  // Two frames before the fades are due to end, each group must still be partly visible; two
  // frames later each must be at 0.
  for (auto& g : {strip, st, ab}) EXPECT_GT(g->alpha, 0) << g->name;
  o.app->advance(2 * kFrame);
  for (auto& g : {strip, st, ab}) EXPECT_EQ(g->alpha, 0) << g->name;
  while (o.overlay()->view() && o.app->now() - tapped < 2000) o.app->advance(kFrame);
  // The loop above steps by whole frames, so the end can be off by one frame. Its 2000 ms limit
  // stops it if the overlay never closes.
  EXPECT_NEAR(o.app->now() - tapped, 500, kFrame);
  EXPECT_EQ(o.beneath->overlayOuts, 1);
}

TEST(ExamenChooser, MusicFollowsTheExamenUnlessRemembered) {
  struct Case {
    // An absent value must act like false; only true keeps the music that was set before.
    std::optional<bool> remember;
    int row;  // 7 is the current examen, whose default music is 5
    int music;
    // No value means the choice leaves the switch unset, and the key must then be missing from the
    // saved file.
    std::optional<bool> soundSwitch;
  } cases[] = {
      {std::nullopt, 7, 5, true}, {false, 7, 5, true}, {true, 7, 11, std::nullopt},
      {std::nullopt, 4, 2, true}, {false, 4, 2, true}, {true, 4, 11, std::nullopt},
  };
  for (auto c : cases) {
    Overlay o;
    // 11 differs from the defaults of both rows, 5 and 2, so the result shows whether the old
    // music was kept or replaced.
    o.settings().musicOption = 11;
    o.settings().rememberSound = c.remember;
    o.open(1500);
    // Choosing the current examen again is a full choice too: without remembering, row 7 turns the
    // music from 11 back to 5.
    tapRow(o, c.row);
    auto& s = o.settings();
    const std::string label = "remember " + (c.remember ? std::to_string(*c.remember) : "absent") +
                              " row " + std::to_string(c.row);
    EXPECT_EQ(s.todaysExamen, c.row) << label;
    EXPECT_EQ(s.musicOption, c.music) << label;
    EXPECT_EQ(s.soundSwitch, c.soundSwitch) << label;
    EXPECT_EQ(s.rememberSound, c.remember) << label;
    auto stored = o.stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["musicOption"], c.music) << label;
    EXPECT_EQ(stored->contains("soundSwitch"), c.soundSwitch.has_value()) << label;
  }
}

TEST(ExamenChooser, TouchesThatScrollOrSwipeChooseNothing) {
  Overlay o;
  o.open(1500);
  auto [x, y] = rowCentre(o, 3);
  o.app->drag(x, y, x, y - 250, 300);  // scrolls the list
  // Lets the list come to rest before the next row's position is read.
  o.app->advance(1500);
  auto [x2, y2] = rowCentre(o, 9);
  o.app->drag(x2, y2, x2 + 120, y2, 200);        // a sideways swipe of a row
  o.app->touch(platform::Phase::Began, x2, y2);  // a long press, then the finger slides off
  // Long enough for the row to show as pressed, so this covers leaving a row that has already
  // reacted.
  o.app->advance(400);
  o.app->touch(platform::Phase::Moved, x2, y2 + 200);
  o.app->touch(platform::Phase::Ended, x2, y2 + 200);
  o.app->advance(1000);
  EXPECT_TRUE(o.isOpen());
  EXPECT_EQ(o.settings().todaysExamen, 7);
  // This tests an optional, so it checks that the switch was never set, not that it is off.
  EXPECT_FALSE(o.settings().soundSwitch);
  EXPECT_FALSE(o.stored());
  EXPECT_EQ(o.beneath->overlayOuts, 0);
  EXPECT_LT(list(o)->contentY(), -100);  // the first drag did scroll
}

TEST(ExamenChooser, RowShowsPressedOnlyAfterTheTouchDelay) {
  Overlay o;
  o.open(1500);
  auto [x, y] = rowCentre(o, 2);
  auto fill = std::dynamic_pointer_cast<platform::Rect>(list(o)->row(2)->child(0));
  o.app->touch(platform::Phase::Began, x, y);
  // Still unpressed at 230 ms and pressed at 270 ms, so the delay must end between the two.
  o.app->advance(230);
  EXPECT_FALSE(list(o)->isPressed(2));
  o.app->advance(40);
  EXPECT_TRUE(list(o)->isPressed(2));
  EXPECT_EQ(fill->fill, (platform::Color{1, 0.5, 0, 0.2}));
  o.app->touch(platform::Phase::Ended, x, y);
  o.app->advance(kFrame);
  EXPECT_EQ(o.settings().todaysExamen, 2);  // a slow tap still chooses
}

TEST(ExamenChooser, RowsTakeNoTapWhileTheOverlaySlidesOut) {
  Overlay o;
  o.open(1500);
  // Read before closing starts, since the rows move with the panel.
  auto [x, y] = rowCentre(o, 3);
  o.overlay()->requestClose(app::options::CloseTrigger::CloseButton);
  o.app->tap(x, y);  // the panel is still over the screen
  o.app->advance(1000);
  EXPECT_EQ(o.settings().todaysExamen, 7);
  EXPECT_FALSE(o.stored());
  // One hand-back, from the close request itself; the tap must not cause a second.
  EXPECT_EQ(o.beneath->overlayOuts, 1);
  // The closing overlay still takes the touch, so it does not fall through to the screen beneath.
  EXPECT_EQ(o.beneath->touches, 0);
}
