// The first-use hints: the menu hint, the swipe hint and their stages.
#include "app/screens/examen/hints.h"
#include "examen_fixture.h"

using namespace app;
using examen_test::ExamenApp;
using examen_test::storedRecord;

namespace {
// Reads the stage from the settings file, not from the live record, so it sees only what the app
// has saved. A missing file and a record without the key both give 0.
int storedStage(ExamenApp& a) {
  auto rec = a.stored();
  return rec ? rec->value("tutorialStage", 0) : 0;
}

// From a first start through the tutorial to the examen screen.
void throughTheTutorial(ExamenApp& a) {
  // With no record given, start() saves none, which makes this a first start.
  a.start(std::nullopt);
  // The ASSERT macros return from the function they stand in and need it to return void, so this
  // helper hands nothing back.
  ASSERT_EQ(a.app->scenes().currentName(), "SceneTutorial");
  a.app->tap(360, 640);
  a.app->advance(1200);
  ASSERT_EQ(a.app->scenes().currentName(), "SceneExamen");
}
}  // namespace

TEST(Hints, TheFirstRunWalk) {
  ExamenApp a;
  throughTheTutorial(a);
  auto* scr = a.screen();
  auto hint = a.find("menuHint");
  ASSERT_TRUE(hint);
  EXPECT_DOUBLE_EQ(hint->alpha, 1);
  // While the hint shows, the menu button waits beyond the left edge; dismissing the swipe hint
  // below brings it back to 38.
  EXPECT_DOUBLE_EQ(a.find("getMenuOverlay")->x, -378);
  EXPECT_DOUBLE_EQ(a.find("veil1")->alpha, 0.44);
  // The tap that left the tutorial did not tap the hint beneath it.
  EXPECT_EQ(storedStage(a), 1);

  a.swipe(-100);  // no swipe on the title page
  EXPECT_EQ(scr->page(), 1);
  EXPECT_TRUE(a.actions("Step Change").empty());

  a.app->tap(360, 100);  // the menu hint
  a.app->advance(100);
  EXPECT_EQ(storedStage(a), 2);
  EXPECT_EQ(scr->swipeHintState(), SceneExamen::SwipeHint::Showing);
  EXPECT_DOUBLE_EQ(hint->alpha, 0);
  // The swipe hint is 0.65 * 720 = 468 high and centred on 640, so 640 - 234 = 406 stays free
  // above and below it. The veils cover 0 to 406 and 874 to 1280.
  double swipeHeight = 0.65 * 720, veilHeight = 640 - swipeHeight / 2;
  auto veil1 = a.find("veil1"), veil2 = a.find("veil2");
  EXPECT_DOUBLE_EQ(veil1->alpha, 0.11);
  EXPECT_DOUBLE_EQ(veil2->alpha, 0.11);
  EXPECT_DOUBLE_EQ(veil1->contentBounds().yMin, 0);
  EXPECT_DOUBLE_EQ(veil1->contentBounds().yMax, veilHeight);
  EXPECT_DOUBLE_EQ(veil2->contentBounds().yMin, 1280 - veilHeight);
  EXPECT_DOUBLE_EQ(veil2->contentBounds().yMax, 1280);

  // 14 units is enough to turn a page once the hints are gone, as the stage two test shows, so
  // here the hint must have used up the swipe.
  a.swipe(-14);  // dismisses, turns nothing
  EXPECT_EQ(scr->swipeHintState(), SceneExamen::SwipeHint::Dismissed);
  EXPECT_EQ(scr->page(), 1);
  EXPECT_TRUE(a.actions("Step Change").empty());
  EXPECT_DOUBLE_EQ(a.find("getMenuOverlay")->x, 38);
  EXPECT_DOUBLE_EQ(a.find("touchArea")->alpha, 0.02);
  auto swipeHint = a.find("swipeHint");
  EXPECT_DOUBLE_EQ(swipeHint->alpha, 0.45);
  // swipe() runs the clock another 400 ms after the touch ends, so the slide is over by now.
  EXPECT_DOUBLE_EQ(swipeHint->x, -720);  // slid out in 400 ms

  a.swipe(-100);  // now the page turns
  EXPECT_EQ(scr->page(), 2);
  EXPECT_EQ(storedStage(a), 3);
  EXPECT_EQ(a.actions("Step Change").size(), 1u);
}

TEST(Hints, ClosedAtStageOneTheNextStartShowsTheTutorialAndTheHintAgain) {
  // Declared outside the block so that the copied settings file outlives the first app.
  harness::TempDir keep;
  {
    ExamenApp a;
    throughTheTutorial(a);
    std::filesystem::copy(a.app.path(platform::Dir::Documents, kSettingsFile),
                          keep.path() / kSettingsFile);
  }
  ExamenApp again;
  auto rec = loadSettings(keep.str());
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->tutorialStage, 1);
  again.save(*rec);
  again.ctx = startApp(again.app.rt());
  again.app->advance(1000);
  EXPECT_EQ(again.app->scenes().currentName(), "SceneTutorial");
  again.app->tap(360, 640);
  again.app->advance(1200);
  ASSERT_TRUE(again.find("menuHint"));
  EXPECT_DOUBLE_EQ(again.find("menuHint")->alpha, 1);
}

TEST(Hints, AtStageTwoOnALaterRunNoHintAndTheFirstSwipeTurns) {
  ExamenApp a;
  a.start(storedRecord(2));
  EXPECT_FALSE(a.find("menuHint"));
  EXPECT_FALSE(a.find("swipeHint"));
  EXPECT_DOUBLE_EQ(a.find("getMenuOverlay")->x, 50);
  a.swipe(-14);
  EXPECT_EQ(a.screen()->page(), 2);
  EXPECT_EQ(storedStage(a), 3);
}

TEST(Hints, PicturesByContentWidth) {
  HintPictures narrow = hintPictures(720);
  EXPECT_EQ(narrow.menu, "assets/helper-menu-esp-956.png");
  EXPECT_EQ(narrow.swipe, "assets/helper-text-swipe-left-esp-956.png");
  EXPECT_DOUBLE_EQ(narrow.menuHeight, 0.3556 * 720);
  HintPictures wide = hintPictures(1280);
  EXPECT_EQ(wide.menu, "assets/helper-menu-esp-1250.png");
  EXPECT_EQ(wide.swipe, "assets/helper-text-swipe-left-esp-1250.png");
  EXPECT_DOUBLE_EQ(wide.menuHeight, 0.272 * 1280);
  EXPECT_DOUBLE_EQ(wide.swipeHeight, 0.65 * 1280);
  // 1240 still takes the narrow pictures, so the change to the wide ones comes above it and by
  // 1280.
  EXPECT_EQ(hintPictures(1240).menu, "assets/helper-menu-esp-956.png");
}

TEST(Hints, ARebuildAtStageOneMakesTheMenuHintAnewForTheNewWidth) {
  ExamenApp a;
  throughTheTutorial(a);
  a.app->rotate();
  a.app->advance(100);
  auto img = std::dynamic_pointer_cast<platform::Image>(a.find("menuHintImage"));
  ASSERT_TRUE(img);
  EXPECT_NE(img->path().find("helper-menu-esp-1250"), std::string::npos);
  EXPECT_DOUBLE_EQ(img->height(), 0.272 * 1280);
  // In landscape the menu button stays in sight beside the hint.
  EXPECT_DOUBLE_EQ(a.find("getMenuOverlay")->x, 42);
  // find() gives a single object and would not show a hint left over from before the rebuild, so
  // the view's children are counted.
  size_t hints = 0;
  for (auto& child : a.screen()->view()->children())
    if (child->name == "menuHint") ++hints;
  EXPECT_EQ(hints, 1u);
  a.swipe(-100);
  EXPECT_EQ(a.screen()->page(), 1);  // still no swipes on the title page
  // The swipe hint, 0.65 W high, leaves no room for its veils in landscape.
  a.app->tap(640, 60);
  a.app->advance(100);
  ASSERT_EQ(a.screen()->swipeHintState(), SceneExamen::SwipeHint::Showing);
  // The portrait sum would make each veil 360 - 832 / 2 = -56 high; the height stops at 0 instead.
  EXPECT_DOUBLE_EQ(a.find("veil1")->height(), 0);
  EXPECT_DOUBLE_EQ(a.find("veil2")->height(), 0);
  EXPECT_DOUBLE_EQ(a.find("swipeHintImage")->height(), 0.65 * 1280);
}
