// Page turns by swipes, arrow keys and scroll limits; the options overlay's seam.
#include "examen_fixture.h"
#include "platform/scene/scene.h"

using namespace app;
using examen_test::ExamenApp;
using examen_test::storedRecord;

namespace {
// Six pages: the title page and five texts.
ContentTable sixPages() {
  return ContentTable(34, ContentRow{"Gratitud", "Introducción larga", "Paso uno", "Paso dos",
                                     "Paso tres", "Paso cuatro"});
}

struct SixPages : ExamenApp {
  explicit SixPages(int stage = 3) {
    saveContent(sixPages());
    auto rec = storedRecord(stage);
    rec.todaysExamen = 2;
    start(rec);
  }
};

// A scene that stands in for the options overlay: it only closes.
struct FakeOverlay : platform::Scene {};
}  // namespace

TEST(PageTurn, ForwardFromTheLastAndBackFromTheFirstWrapAndReport) {
  SixPages a;
  auto* scr = a.screen();
  ASSERT_EQ(scr->pageCount(), 6);
  harness::Console console;
  a.swipe(100);  // back from page 1
  EXPECT_EQ(scr->page(), 6);
  a.swipe(-100);  // forward from page 6
  EXPECT_EQ(scr->page(), 1);
  auto steps = a.actions("Step Change");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0],
            "Gratitud | Step 6 | textsizelarge | Ambiente | Sound ON | Remember = OFF | Portrait");
  EXPECT_EQ(steps[1],
            "Gratitud | Step 1 | textsizelarge | Ambiente | Sound ON | Remember = OFF | Portrait");
  EXPECT_TRUE(console.contains(std::string(61, '-') + "\nSceneExamen - " + steps[0] +
                               " | 2026-03-04\n" + std::string(61, '-')));
  // Each turn clicks on channel 11.
  EXPECT_EQ(a.audio().countCalls("play channel=11 file=" + harness::resourceDir() +
                                 "/assets/button-30.mp3"),
            2u);
}

TEST(PageTurn, TheStripSlidesToItsSlotsAndTheDotsFollow) {
  SixPages a;
  auto* scr = a.screen();
  a.swipe(-100);
  a.app->advance(1200);
  EXPECT_EQ(scr->page(), 2);
  auto& pages = scr->textPages();
  for (size_t k = 0; k < pages.size(); ++k)
    EXPECT_DOUBLE_EQ(pages[k]->x, (static_cast<double>(k) + 2 - 2) * 720 + 360) << k;
  EXPECT_DOUBLE_EQ(a.find("titlePage")->x, -720);
  auto dots = std::dynamic_pointer_cast<platform::Group>(a.find("dots"));
  EXPECT_DOUBLE_EQ(dots->child(0)->alpha, 0.33);
  EXPECT_DOUBLE_EQ(dots->child(1)->alpha, 0.76);
}

TEST(PageTurn, ThirteenUnitsTurnNothingFourteenTurnOnePagePerTouch) {
  SixPages a;
  auto* scr = a.screen();
  a.swipe(-13);
  EXPECT_EQ(scr->page(), 1);
  // 14 units, then on to 300 in the same touch: one page only.
  a.app->touch(platform::Phase::Began, 500, 640);
  a.app->touch(platform::Phase::Moved, 486, 640);
  EXPECT_EQ(scr->page(), 2);
  a.app->touch(platform::Phase::Moved, 300, 640);
  a.app->touch(platform::Phase::Moved, 100, 640);
  a.app->touch(platform::Phase::Ended, 100, 640);
  EXPECT_EQ(scr->page(), 2);
  EXPECT_EQ(a.actions("Step Change").size(), 1u);
}

TEST(PageTurn, ATouchThatNeverEndedKeepsTheSwipeMark) {
  SixPages a;
  auto* scr = a.screen();
  a.app->touch(platform::Phase::Began, 500, 640);
  a.app->touch(platform::Phase::Moved, 400, 640);
  a.app->touch(platform::Phase::Cancelled, 400, 640);  // no ended phase
  a.app->advance(400);
  ASSERT_EQ(scr->page(), 2);
  EXPECT_TRUE(scr->swipeMark());
  a.swipe(-100);  // turns nothing, and its end clears the mark
  EXPECT_EQ(scr->page(), 2);
  EXPECT_FALSE(scr->swipeMark());
  a.swipe(-100);
  EXPECT_EQ(scr->page(), 3);
}

TEST(PageTurn, TheRecordIsSavedBeforeThePageMoves) {
  ExamenApp a;
  a.start(storedRecord(3, "2026-02-01"));  // a new day
  // Remove the file the new day's choice wrote, to see the page turn write it.
  std::filesystem::remove(a.app.path(platform::Dir::Documents, kSettingsFile));
  a.ctx->settings().musicOption = 4;
  a.swipe(-100);
  auto rec = a.stored();
  ASSERT_TRUE(rec);
  EXPECT_EQ((*rec)["musicOption"], 4);
  EXPECT_EQ((*rec)["todaysExamen"], a.screen()->examen());
}

TEST(PageTurn, ArrowKeysTurnAsASwipeWould) {
  SixPages a;
  auto* scr = a.screen();
  EXPECT_TRUE(a.app->key("right"));
  EXPECT_EQ(scr->page(), 2);
  EXPECT_TRUE(a.app->key("left"));
  EXPECT_TRUE(a.app->key("left"));
  EXPECT_EQ(scr->page(), 6);
  EXPECT_FALSE(scr->swipeMark());  // a key is no touch: the next swipe counts
  a.swipe(-100);
  EXPECT_EQ(scr->page(), 1);
}

TEST(PageTurn, ASidewaysDragOnATextPageTurnsOnePageWhicheverRuleSeesIt) {
  SixPages a;
  auto* scr = a.screen();
  a.app->key("right");
  a.app->advance(1200);
  ASSERT_EQ(scr->page(), 2);
  // Rightwards on the text: its left limit turns back, and only once.
  a.app->drag(200, 640, 500, 640, 300);
  a.app->advance(1200);
  EXPECT_EQ(scr->page(), 1);
  EXPECT_EQ(a.actions("Step Change").size(), 2u);
  // A vertical drag scrolls and turns nothing.
  a.app->key("right");
  a.app->advance(1200);
  a.app->drag(360, 900, 360, 400, 300);
  a.app->advance(1200);
  EXPECT_EQ(scr->page(), 2);
}

TEST(Overlay, AMenuButtonWhoseOverlayCannotOpenLeavesTheScreenUsable) {
  SixPages a;
  a.app->scenes().registerScene("mainSettings", [] { return nullptr; });
  harness::Console console;
  a.app->tap(50, 44);
  a.app->advance(900);
  EXPECT_TRUE(console.contains(std::string(52, '-') + "\nSceneExamen - Options Menu Opened\n"));
  EXPECT_EQ(a.events->count("Options Menu Opened", "Options Menu Opened"), 1u);
  EXPECT_DOUBLE_EQ(a.find("panel")->alpha, 0.921);
  a.swipe(-100);
  EXPECT_EQ(a.screen()->page(), 2);
}

TEST(Overlay, OpeningSlidesTheOverlayInAndClosingCallsOverlayOut) {
  SixPages a;
  a.app->scenes().registerScene("mainSettings", [] { return std::make_unique<FakeOverlay>(); });
  a.swipe(-100);
  a.swipe(-100);
  ASSERT_EQ(a.screen()->page(), 3);
  a.app->tap(50, 44);
  a.app->advance(1200);
  auto* overlay = a.app->scenes().overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_DOUBLE_EQ(overlay->view()->x, 0);
  EXPECT_DOUBLE_EQ(a.find("panel")->alpha, 0);
  harness::Console console;
  a.app->scenes().hideOverlay(800);  // no change made
  a.app->advance(1000);
  EXPECT_TRUE(console.contains(
      "SceneExamen - todaysExamen: 2\nSceneExamen - Option Menu Closed\t2026-03-04\n"));
  EXPECT_TRUE(console.contains("orientation: 720x1280 | 1.78 | Portrait"));
  EXPECT_EQ(a.events->count("Options Menu Closed", "Options Menu Closed"), 1u);
  EXPECT_EQ(a.screen()->page(), 3);
  EXPECT_DOUBLE_EQ(a.find("panel")->alpha, 0.921);
  EXPECT_DOUBLE_EQ(a.screen()->textPages()[1]->x, 360);  // page 3 in the middle
  a.swipe(-100);
  EXPECT_EQ(a.screen()->page(), 4);
}

TEST(Overlay, AnotherExamenChosenRestartsAtPageOne) {
  SixPages a;
  a.swipe(-100);
  a.swipe(-100);
  ASSERT_EQ(a.screen()->page(), 3);
  a.ctx->settings().todaysExamen = 9;
  a.events->clear();
  a.screen()->overlayOut();
  a.app->advance(400);
  EXPECT_EQ(a.screen()->examen(), 9);
  EXPECT_EQ(a.screen()->page(), 1);
  auto steps = a.actions("Step Change");
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].rfind("Gratitud | Step 1 |", 0), 0u);
  EXPECT_DOUBLE_EQ(a.find("titlePage")->alpha, 1);
  EXPECT_DOUBLE_EQ(a.find("titlePage")->x, 0);
  EXPECT_EQ((*a.stored())["todaysExamen"], 9);
}

TEST(PageTurn, TheScrollLimitRuleTurnsAtTheLeftAndRightLimitsOnly) {
  SixPages a;
  auto* scr = a.screen();
  a.app->key("right");
  a.app->advance(1200);
  ASSERT_EQ(scr->page(), 2);
  // 12 units to the right: too short for the touch-move rule, but the text
  // is as wide as its area, so the drag is at the area's left limit at once.
  a.app->drag(300, 640, 312, 640, 200);
  a.app->advance(1200);
  EXPECT_EQ(scr->page(), 1);
  a.app->key("right");
  a.app->advance(1200);
  // Pulled down at the top and pushed up past the bottom: nothing turns.
  a.app->drag(360, 300, 360, 1000, 300);
  a.app->advance(1500);
  a.app->drag(360, 1000, 360, 200, 300);
  a.app->advance(1500);
  EXPECT_EQ(scr->page(), 2);
  EXPECT_EQ(a.actions("Step Change").size(), 3u);
}

TEST(Rotation, TurningTheDeviceKeepsThePageAndPlacesTheStripForTheNewWidth) {
  SixPages a;
  auto* scr = a.screen();
  a.swipe(-100);
  a.swipe(-100);
  ASSERT_EQ(scr->page(), 3);
  a.app->rotate();
  a.app->advance(100);
  EXPECT_EQ(scr->page(), 3);
  ASSERT_EQ(scr->textPages().size(), 5u);
  for (size_t k = 0; k < 5; ++k)
    EXPECT_DOUBLE_EQ(scr->textPages()[k]->x, (static_cast<double>(k) + 2 - 3) * 1280 + 640) << k;
  EXPECT_DOUBLE_EQ(a.find("titlePage")->x, -2 * 1280);
  EXPECT_DOUBLE_EQ(a.find("titlePage")->alpha, 0);  // built hidden off its page
  a.swipe(100, 640, 360);
  EXPECT_EQ(scr->page(), 2);
}
