// The day's examen, the assembly's measures and the text pages.
#include <cmath>

#include "app/screens/examen/assembly.h"
#include "app/screens/examen/step_pages.h"
#include "app/screens/examen/todays_examen.h"
#include "examen_fixture.h"
#include "platform/widgets/scroll_view.h"

using namespace app;
using examen_test::ExamenApp;
using examen_test::storedRecord;

// The last argument, 12, is the number a draw yields. It is taken when the record holds no examen
// or one from another day; a stored 5 from the same day stays. The choice is written into the
// record passed in, so each case builds its own.
TEST(DayChoice, NoExamenSameDayAndAnotherDay) {
  struct Case {
    std::optional<int> stored;
    std::string storedDate;
    int expect;
    bool drawn;
    const char* line;
  } cases[] = {
      {std::nullopt, "2026-03-04", 12, true, "there's no examen!"},
      {5, "2026-03-04", 5, false, nullptr},
      {5, "2026-03-03", 12, true, "there's no date! todaysdate: 2026-03-04 and mydata: 2026-03-03"},
  };
  for (auto& c : cases) {
    Settings s = storedRecord();
    s.todaysExamen = c.stored;
    s.selectedDate = c.storedDate;
    harness::Console console;
    DayChoice d = chooseTodaysExamen(s, "2026-03-04", 12);
    EXPECT_EQ(d.examen, c.expect);
    EXPECT_EQ(d.drawn, c.drawn);
    EXPECT_EQ(s.todaysExamen, c.expect);
    EXPECT_EQ(s.selectedDate, "2026-03-04");
    // The whole console text is compared: a draw prints its one reason and nothing more, and a
    // kept examen prints nothing.
    EXPECT_EQ(console.text(), c.line ? std::string(c.line) + "\n" : "");
  }
}

TEST(DayChoice, ANewDaysExamenIsSavedAtOnceSoASecondStartShowsTheSame) {
  harness::TempDir keep;
  int first = 0;
  // The seeds differ so that a second draw could come out differently. The second pass must
  // therefore get its examen from the file kept by the first, not from chance.
  for (unsigned seed : {1u, 2u}) {
    ExamenApp a({.seed = seed});
    if (seed == 1) {
      // The stored date lies before the harness's day, 2026-03-04, which forces a draw during the
      // start.
      a.start(storedRecord(3, "2026-03-01"));  // a new day
      first = a.screen()->examen();
      auto rec = a.stored();
      ASSERT_TRUE(rec);
      EXPECT_EQ((*rec)["todaysExamen"], first);
      EXPECT_EQ((*rec)["selectedDate"], "2026-03-04");
      std::filesystem::copy(a.app.path(platform::Dir::Documents, kSettingsFile),
                            keep.path() / kSettingsFile);
    } else {
      // Another start on the same day, with another seed and no page turned.
      auto rec = loadSettings(keep.str());
      ASSERT_TRUE(rec);
      harness::Console console;
      a.start(*rec);
      EXPECT_EQ(a.screen()->examen(), first);
      // Both reasons for a draw begin with these words, so their absence shows that the stored
      // examen was kept.
      EXPECT_FALSE(console.contains("there's no"));
    }
  }
}

TEST(DayChoice, LoadLinesAndRecordMarks) {
  ExamenApp a;
  auto rec = storedRecord();
  rec.todaysExamen = 7;
  // The console is captured before the start because the lines checked here are printed while the
  // screen loads.
  harness::Console console;
  a.start(rec);
  EXPECT_TRUE(console.contains("in SceneExamen - starting...\n"));
  EXPECT_TRUE(console.contains(std::string(52, '-') + "\nSceneExamen - Today's examen: 7\n" +
                               std::string(52, '-')));
  EXPECT_TRUE(console.contains("dont remember sound"));
  const Settings& s = a.ctx->settings();
  EXPECT_EQ(s.selectedPage, "examen_page");
  EXPECT_EQ(s.optionsSegment, 1);
  EXPECT_EQ(s.optionsSegmentCount, 3);
  EXPECT_EQ(a.screen()->examen(), 7);
}

TEST(Assembly, PanelByOrientationPixelRatioAndHeight) {
  struct Case {
    double W, H, pw, ph;
    bool wide;
    double width, height, dotOffset;
  } cases[] = {
      {720, 1280, 720, 1280, false, 0.883 * 720, (1280 - 12.32) * 0.93, 5},
      {720, 1280, 600, 1280, false, 0.883 * 720, (1280 - 12.32) * 0.86, 5},  // below 0.5
      {1200, 1920, 1200, 1920, false, 0.883 * 1200, (1920 - 12.32) * 0.95, 5},
      {1200, 1920, 500, 1920, false, 0.883 * 1200, (1920 - 12.32) * 0.95, 5},  // H > 1335 wins
      {1280, 720, 720, 1280, true, 0.96 * 1280, 0.91 * 720, 2},
      {1920, 1200, 1200, 1920, true, 0.96 * 1920, 0.97 * 1200, 2},
  };
  for (auto& c : cases) {
    PanelPlace p = panelPlace(c.W, c.H, c.pw, c.ph);
    EXPECT_EQ(p.wide, c.wide) << c.W;
    EXPECT_DOUBLE_EQ(p.width, c.width) << c.W;
    EXPECT_DOUBLE_EQ(p.height, c.height) << c.W << " " << c.pw;
    EXPECT_DOUBLE_EQ(p.x, 0.5 * c.W);
    // The panel's centre sits 17.92 units below the middle of the screen in both orientations.
    EXPECT_DOUBLE_EQ(p.y, 0.5 * c.H + 17.92);
    EXPECT_DOUBLE_EQ(p.dotOffset, c.dotOffset);
  }
}

TEST(Assembly, PictureCropAndTheNarrowPortraitPicture) {
  // 1080 x 721 at H 1280 is 1917.6 wide: shifted by the crop choice.
  double w = 1080.0 * 1280 / 721, o = w - 720;
  // The overhang o is about 1197.3, and half of it is the furthest shift that still covers the
  // screen. Choice 0 puts the picture's right edge at 720, choice 1 centres it, and choice 2 puts
  // its left edge at 0.
  for (int c : {0, 1, 2}) {
    PicturePlace p = picturePlace(720, 1280, 1080, 721, c);
    EXPECT_DOUBLE_EQ(p.width, w);
    EXPECT_DOUBLE_EQ(p.height, 1280);
    EXPECT_DOUBLE_EQ(p.x, 360 + (c - 1) * o / 2) << c;
  }
  // A tall picture narrower than W after scaling is stretched and never shifted.
  for (int c : {0, 1, 2}) {
    // Scaled to H = 1280 this picture would be 400 * 1.28 = 512 wide, short of 720, so it takes
    // the full width and has no overhang to shift.
    PicturePlace p = picturePlace(720, 1280, 400, 1000, c);
    EXPECT_DOUBLE_EQ(p.width, 720);
    EXPECT_DOUBLE_EQ(p.x, 360);
  }
  // At full height this one would be about 1078.5 wide, short of 1280, so it fills the screen and
  // crop choice 0 leaves it centred.
  PicturePlace wide = picturePlace(1280, 720, 1080, 721, 0);
  EXPECT_DOUBLE_EQ(wide.width, 1280);
  EXPECT_DOUBLE_EQ(wide.height, 720);
  EXPECT_DOUBLE_EQ(wide.x, 640);
}

TEST(Assembly, TitlePageInLandscapeAndTheRatio056Case) {
  // 720 x 1280 turned: ratio 0.5625, rounded 0.56.
  EXPECT_DOUBLE_EQ(roundedRatio(1280, 720), 0.56);
  // The ratio is height over width, rounded to two decimals, and 0.56 has landscape measures of
  // its own. A change in the rounding would move this screen to the plain landscape case tested
  // next.
  TitlePagePlace small = titlePagePlace(1280, 720, roundedRatio(1280, 720));
  EXPECT_DOUBLE_EQ(small.headerWidth, 0.715 * 1280);
  // The header's height follows from its width: 0.715 * 1280 = 915.2, and 0.0966 of that is about
  // 88.4. The portrait header below has another shape, 0.395 of its width.
  EXPECT_DOUBLE_EQ(small.headerHeight, 0.0966 * 0.715 * 1280);
  EXPECT_DOUBLE_EQ(small.emblemSize, 0.237 * 1280);
  EXPECT_DOUBLE_EQ(small.emblemY, 0.517 * 720);
  EXPECT_DOUBLE_EQ(small.titleY, 0.911 * 720);
  // 1200 x 1920 turned: ratio 0.625, rounded 0.63: the plain landscape case.
  EXPECT_DOUBLE_EQ(roundedRatio(1920, 1200), 0.63);
  TitlePagePlace big = titlePagePlace(1920, 1200, roundedRatio(1920, 1200));
  EXPECT_DOUBLE_EQ(big.headerWidth, 0.755 * 1920);
  EXPECT_DOUBLE_EQ(big.emblemSize, 0.267 * 1920);
  EXPECT_DOUBLE_EQ(big.emblemY, 0.488 * 1200);
  EXPECT_DOUBLE_EQ(big.titleY, 0.854 * 1200);
  EXPECT_DOUBLE_EQ(big.headerY, 0.194 * 1200);
  TitlePagePlace tall = titlePagePlace(720, 1280, roundedRatio(720, 1280));
  EXPECT_FALSE(tall.wideHeader);
  EXPECT_DOUBLE_EQ(tall.headerHeight, 0.395 * 0.5487 * 720);
  EXPECT_DOUBLE_EQ(tall.emblemSize, 0.433 * 720);
}

TEST(Assembly, TheScreenAsBuiltOnAPhoneInBothOrientations) {
  ExamenApp a;
  auto rec = storedRecord();
  rec.todaysExamen = 5;  // a dark button tone
  a.start(rec);
  auto* scr = a.screen();
  ASSERT_NE(scr, nullptr);
  auto menu = std::dynamic_pointer_cast<platform::Image>(a.find("getMenuOverlay"));
  ASSERT_TRUE(menu);
  EXPECT_NE(menu->path().find("menu-btn-dark"), std::string::npos);
  EXPECT_DOUBLE_EQ(menu->x, 50);
  EXPECT_DOUBLE_EQ(menu->width(), 65);
  auto title = std::dynamic_pointer_cast<platform::Text>(a.find("title"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->font(), "fonts/DISCO___");
  EXPECT_DOUBLE_EQ(title->size(), 45);
  EXPECT_DOUBLE_EQ(title->y, 0.812 * 1280);
  auto tap = a.find("getIntroScreen");
  EXPECT_DOUBLE_EQ(tap->x, 0.18 * 720);
  EXPECT_DOUBLE_EQ(tap->y, 0.87 * 1280);
  // At this opacity the tap target cannot be seen, though it remains on the stage.
  EXPECT_DOUBLE_EQ(tap->alpha, 0.01);
  auto panel = a.find("panel");
  auto dots = std::dynamic_pointer_cast<platform::Group>(a.find("dots"));
  // The dots hang 22 units above the panel's top edge, plus the dotOffset of panelPlace: 5 in
  // portrait, and 2 after the rotation below.
  EXPECT_DOUBLE_EQ(dots->y, panel->y - panel->height() / 2 - 22 - 5);
  EXPECT_EQ(dots->numChildren(), static_cast<size_t>(scr->pageCount()));
  // There is one dot for each page, the title page included, and the row starts further left as
  // pages are added: six pages would give 360 - 108 - 18 = 234.
  EXPECT_DOUBLE_EQ(dots->x, 360 - 18.0 * scr->pageCount() - 18);

  // Back to front, as the screen stacks them.
  auto& kids = scr->view()->children();
  // Gives the stacking index of the first direct child with that name, or -1. No index can be
  // lower than -1, so a missing name fails the comparison with the one before it.
  auto at = [&](const std::string& n) {
    for (size_t i = 0; i < kids.size(); ++i)
      if (kids[i]->name == n) return static_cast<int>(i);
    return -1;
  };
  std::vector<int> order = {at("picture"),        at("dots"),         at("getMenuOverlay"),
                            at("panel"),          at("strip"),        at("getIntroScreen"),
                            at("Turn sound off"), at("Turn sound on")};
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1], order[i]) << i;

  harness::Console console;
  a.app->rotate();
  a.app->advance(100);
  EXPECT_TRUE(
      console.contains(std::string(39, '*') + "\norientation: 1280x720 | 0.56 | Landscape\n"));
  // The rebuild makes new objects, while the pointers taken earlier still hold the portrait ones.
  // Each object has to be looked up again before it is measured.
  menu = std::dynamic_pointer_cast<platform::Image>(a.find("getMenuOverlay"));
  EXPECT_DOUBLE_EQ(menu->width(), 58);
  EXPECT_DOUBLE_EQ(menu->x, 42);
  EXPECT_DOUBLE_EQ(menu->y, 38);
  auto on = a.find("Turn sound off");
  EXPECT_DOUBLE_EQ(on->width(), 67);
  EXPECT_DOUBLE_EQ(on->x, 1280 - 37);
  EXPECT_DOUBLE_EQ(on->y, 34);
  EXPECT_DOUBLE_EQ(a.find("title")->y, 0.911 * 720);
  EXPECT_DOUBLE_EQ(a.find("picture")->width(), 1280);
  panel = a.find("panel");
  EXPECT_DOUBLE_EQ(panel->height(), 0.91 * 720);
  dots = std::dynamic_pointer_cast<platform::Group>(a.find("dots"));
  EXPECT_DOUBLE_EQ(dots->y, panel->y - panel->height() / 2 - 22 - 2);
  EXPECT_EQ(scr->orientationLabel(), "Landscape");
}

TEST(Assembly, AnOrientationEventWithoutAWidthChangeDoesNotRebuild) {
  ExamenApp a;
  a.start();
  auto picture = a.find("picture");
  harness::Console console;
  a.app->setOrientation(platform::Orientation::Portrait);  // reported, width the same
  a.app->advance(100);
  EXPECT_FALSE(console.contains("orientation:"));
  // The pointer taken before the event keeps the old picture alive, so a rebuilt one could not
  // share its address. Equality proves that nothing was rebuilt.
  EXPECT_EQ(a.find("picture"), picture);
}

// The limit counts UTF-8 bytes, not letters: "abcde" is dropped at 5, while "abcdñ" has 6 because
// ñ takes two. Columns count from 1 with the title as the first, and the icon is the column less
// 2, so dropped texts leave gaps in the numbers and do not renumber the later steps.
TEST(Pages, FiveBytesGiveNoPageSixDoAndTheQuotesGo) {
  ContentRow row = {"Título", "", "abcde", "abcdñ", "\"Entre comillas\"", "123456"};
  std::vector<PageText> pages = pageTexts(&row);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].column, 4);  // "abcdñ" is 6 bytes
  EXPECT_EQ(pages[0].icon, 2);
  EXPECT_EQ(pages[1].text, "Entre comillas");
  EXPECT_EQ(pages[2].column, 6);
  EXPECT_TRUE(pageTexts(nullptr).empty());
  // A lone quote mark counts as an outer one and leaves an empty text; a quote inside the text
  // stays.
  EXPECT_EQ(stripOuterQuotes("\""), "");
  EXPECT_EQ(stripOuterQuotes("a\"b"), "a\"b");
}

// The base is 0.24 W in portrait and 0.18 W in landscape, held between 199 and 444. The size is
// half those shares, with 99 as its least: at W = 720, 0.12 W is 86.4 and becomes 99.
TEST(Pages, IconMeasuresAndTheirClamps) {
  struct Case {
    double W, H, b, s, f;
  } cases[] = {
      {720, 1280, 199, 99, 1.88},        // 172.8 is clamped up
      {1200, 1920, 288, 144, 1.88},      // 0.24 W, 0.12 W
      {1920, 1200, 345.6, 172.8, 1.82},  // 0.18 W, 0.09 W
      {2000, 3000, 444, 240, 1.88},      // 480 is clamped down
  };
  for (auto& c : cases) {
    IconMeasures m = iconMeasures(c.W, c.H);
    EXPECT_DOUBLE_EQ(m.base, c.b) << c.W;
    EXPECT_DOUBLE_EQ(m.size, c.s) << c.W;
    EXPECT_DOUBLE_EQ(m.factor, c.f) << c.W;
    EXPECT_DOUBLE_EQ(m.unit, c.b * 0.1277) << c.W;
  }
  // A written-out value, 199 * 0.1277, checks the unit apart from the product used in the loop.
  EXPECT_NEAR(iconMeasures(720, 1280).unit, 25.4123, 1e-9);
}

TEST(Pages, AnEmptyIntroductionStartsAtStepOneAndPagesArePlacedInSlots) {
  ExamenApp a;
  // All 34 rows are alike, so the examen number chosen below does not affect the text. The table
  // must be saved before start() for the app to load it.
  ContentTable table(34, ContentRow{"Otro", "", "Primer paso del examen", "Segundo paso"});
  a.saveContent(table);
  auto rec = storedRecord();
  rec.todaysExamen = 3;
  a.start(rec);
  auto* scr = a.screen();
  // The title page and two steps: the empty introduction takes no page, yet the first step keeps
  // icon 1.
  ASSERT_EQ(scr->pageCount(), 3);
  auto& pages = scr->textPages();
  ASSERT_EQ(pages.size(), 2u);
  auto icon = std::dynamic_pointer_cast<platform::Image>(pages[0]->content()->findByName("icon"));
  ASSERT_TRUE(icon);
  EXPECT_NE(icon->path().find("step_1"), std::string::npos);
  EXPECT_DOUBLE_EQ(icon->width(), 99);
  EXPECT_FALSE(a.find("step_0"));
  IconMeasures m = iconMeasures(720, 1280);
  double panelWidth = 0.883 * 720;
  EXPECT_DOUBLE_EQ(icon->x, 0.87 * panelWidth * 0.5 + 0.037 * 720);
  EXPECT_DOUBLE_EQ(icon->y, 0.043 * 1280 + m.unit * 0.231);
  auto text = pages[0]->content()->findByName("text");
  ASSERT_TRUE(text);
  // The text takes 0.87 of the panel's width inside a scroll area of the panel's width less 24.
  // Half of what is left, about 29.3, centres it.
  EXPECT_DOUBLE_EQ(text->x, (0.13 * panelWidth - 24) / 2);
  // The text starts below the icon, at 25.4123 * 1.88 + 99, or about 146.8.
  EXPECT_DOUBLE_EQ(text->y, m.unit * m.factor + m.size);
  EXPECT_LE(text->contentBounds().width(), 0.87 * panelWidth + 1e-6);
  // Slots: member k at (k - p) W + 0.5 W, with p = 1.
  EXPECT_DOUBLE_EQ(pages[0]->x, 1 * 720 + 360);
  // The title page is member 1, so pages[1] is member 3 and waits two screens to the right, at
  // 1800.
  EXPECT_DOUBLE_EQ(pages[1]->x, 2 * 720 + 360);
  EXPECT_DOUBLE_EQ(pages[0]->y, 640);
  EXPECT_DOUBLE_EQ(pages[0]->height(), 0.812 * 1280);
  EXPECT_DOUBLE_EQ(pages[0]->scrollWidth(), panelWidth - 24);
  EXPECT_DOUBLE_EQ(pages[0]->options().bottomPadding, 78);
  ASSERT_TRUE(pages[0]->options().backgroundColor);
  // With no opacity of its own, the page lets the panel stacked behind it show through.
  EXPECT_DOUBLE_EQ(pages[0]->options().backgroundColor->a, 0);
}

TEST(Pages, AMissingContentRowShowsTheNumberAsTitleAndALaterTurnWorks) {
  ExamenApp a;
  // The table ends at row 3, so examen 20 has no row: the title falls back to the number and no
  // text pages are made.
  a.saveContent(ContentTable(3, ContentRow{"Corto", "Una introducción"}));
  auto rec = storedRecord();
  rec.todaysExamen = 20;
  harness::Console console;
  a.start(rec);
  EXPECT_EQ(console.count("SceneExamen - WARNING: the content table has no row for examen 20"), 1u);
  auto title = std::dynamic_pointer_cast<platform::Text>(a.find("title"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "20");
  EXPECT_EQ(a.screen()->pageCount(), 1);
  a.swipe(-100);
  EXPECT_EQ(a.screen()->page(), 1);  // the wrap keeps the only page
  // The swipe wraps from page 1 to page 1 and is still reported as a step.
  EXPECT_EQ(a.actions("Step Change").size(), 1u);
}
