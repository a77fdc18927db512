/*
 * Drives a scroll view with simulated touches and time, and checks where its content comes to
 * rest. The fixture's make builds the view with one tall page and logs what the listener hears;
 * tests then drag, flick or call the scroll methods and advance the clock. Content positions run
 * from the top padding down to the negative overhang, here 400 - 1000 = -600. Other tests cover
 * who receives a touch, how focus moves between objects, clipping by size or mask, and the scroll
 * bar.
 */
#include "platform/widgets/scroll_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "widget_helpers.h"

using namespace platform;
using namespace platform::widgets;
using widget_test::dragAndHold;

namespace {

// A 300 x 400 view with its top-left corner at (100, 100) over 1000 units of
// content; the listener's phases and limit reports are logged.
class ScrollViewTest : public ::testing::Test {
 protected:
  // Size and listener are overwritten whatever the caller passes; other options are used as given.
  // The view is put on the stage at once, so it can be touched as soon as this returns.
  std::shared_ptr<ScrollView> make(ScrollViewOptions o = {}) {
    o.width = 300;
    o.height = 400;
    o.listener = [this](ScrollEvent& e) {
      // A limit report arrives as an event of its own, so it is logged in place of a phase and
      // does not add to the "moved" count.
      if (e.limitReached)
        log.push_back(std::string("limit:") + limitName(*e.limitReached));
      else
        log.push_back(phaseName(e.phase));
      return false;
    };
    auto v = newScrollView(app.rt(), std::move(o), app->stage().get());
    // With the anchor at the top left, x and y name the corner; the touch points in the tests
    // count on the view covering 100 to 400 across and 100 to 500 down.
    v->anchorX = v->anchorY = 0;
    v->x = 100;
    v->y = 100;
    auto page = newRect(0, 0, 300, 1000);
    page->anchorX = page->anchorY = 0;
    v->insert(page);
    return v;
  }
  size_t count(const std::string& entry) const {
    return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
  }

  harness::App app;
  std::vector<std::string> log;
};

TEST_F(ScrollViewTest, ADragMovesTheContentByTheDistanceBeyondTheTapSlop) {
  auto v = make();
  // The finger goes up 200 units and rests before it lifts. The content starts to follow after the
  // slop, and the rest removes the speed, so nothing carries on afterwards.
  dragAndHold(app, 250, 400, 250, 200, 300);
  EXPECT_DOUBLE_EQ(v->contentY(), -(200 - Input::kTapSlop));
  EXPECT_DOUBLE_EQ(v->contentX(), 0);
  app->advance(1000);
  EXPECT_DOUBLE_EQ(v->contentY(), -(200 - Input::kTapSlop)) << "a release at rest has no momentum";
  EXPECT_FALSE(v->isMoving());
  EXPECT_EQ(count("began"), 1u);
  EXPECT_GE(count("moved"), 10u);
  EXPECT_EQ(count("ended"), 1u);
  EXPECT_EQ(log.front(), "began");
  EXPECT_EQ(log.back(), "ended");
}

// A scrollWidth of 0 serves the vertical cases; 500 gives a sideways range of 300 - 500 = -200.
struct LimitCase {
  const char* name;
  double scrollWidth;
  double x1, y1, x2, y2;
  const char* limit;  // reported once
  double endX, endY;  // where the content rests at last
};

TEST_F(ScrollViewTest, ADragStopsAtTheEndsAndReportsTheLimitOnce) {
  const LimitCase cases[] = {
      {"up past the bottom", 0, 250, 480, 250, 120, "bottom", 0, -600},
      {"down past the top", 0, 250, 120, 250, 480, "top", 0, 0},
      {"left past the right", 500, 380, 300, 120, 300, "right", -200, 0},
      {"right past the left", 500, 120, 300, 380, 300, "left", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto v = make({.scrollWidth = c.scrollWidth});
    // Start at the far end for drags that go to the bottom or the right.
    if (std::string(c.limit) == "bottom") {
      // One drag of 360 units moves the content 350 after a slop of 10, short of the 600 needed,
      // so two are made. Their limit reports are then cleared from the log, leaving those of the
      // measured drag.
      dragAndHold(app, 250, 480, 250, 120, 400);
      dragAndHold(app, 250, 480, 250, 120, 400);
      app->advance(1000);
      log.clear();
    }
    dragAndHold(app, c.x1, c.y1, c.x2, c.y2, 400);
    app->advance(1000);
    EXPECT_EQ(count(std::string("limit:") + c.limit), 1u);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& s) { return s.rfind("limit:", 0) == 0; }),
              1);
    EXPECT_NEAR(v->contentX(), c.endX, 1e-9);
    EXPECT_NEAR(v->contentY(), c.endY, 1e-9);
    // Each case adds a view at the same place; the old one has to go, or it would stay under the
    // next one.
    v->removeSelf();
  }
}

// The content starts at its top, so pulling down 200 units goes past the end from the first move.
// Following fully would give 190 after the slop, and less than that shows the resistance.
TEST_F(ScrollViewTest, WithBounceTheContentFollowsPastTheEndAndReturns) {
  auto v = make();
  app->touch(Phase::Began, 250, 200);
  double furthest = 0;
  for (int i = 1; i <= 20; ++i) {
    app->advance(16);
    app->touch(Phase::Moved, 250, 200 + 10 * i);
    furthest = std::max(furthest, v->contentY());
  }
  EXPECT_GT(furthest, 20);
  EXPECT_LT(furthest, 190) << "past the end the content lags behind the finger";
  // Holding still before the release takes the speed away, so what follows is the return alone:
  // partly back after 150 ms, at 0 after 550 ms.
  app->advance(200);
  app->touch(Phase::Ended, 250, 400);
  app->advance(150);
  EXPECT_GT(v->contentY(), 0);
  EXPECT_LT(v->contentY(), furthest);
  app->advance(400);
  EXPECT_DOUBLE_EQ(v->contentY(), 0);
  EXPECT_FALSE(v->isMoving());
}

TEST_F(ScrollViewTest, WithoutBounceTheContentNeverLeavesTheRange) {
  auto v = make({.isBounceEnabled = false});
  app->touch(Phase::Began, 250, 200);
  for (int i = 1; i <= 20; ++i) {
    app->advance(16);
    app->touch(Phase::Moved, 250, 200 + 10 * i);
    // Checked after every move, because a brief step past the end would no longer show in the
    // final position.
    ASSERT_DOUBLE_EQ(v->contentY(), 0);
  }
  app->touch(Phase::Ended, 250, 400);
  // 360 units in 50 ms. The drag covers 350 of the 600, and momentum must bring the rest without
  // passing the end in any frame.
  app->drag(250, 480, 250, 120, 50);  // a hard flick to the bottom
  for (int i = 0; i < 120; ++i) {
    app->advance(1000.0 / 60);
    ASSERT_GE(v->contentY(), -600);
  }
  EXPECT_DOUBLE_EQ(v->contentY(), -600);
}

// Momentum is compared over two equal stretches of 100 ms, so a shorter second stretch means
// falling speed. No exact distance is fixed, which leaves the friction free to change.
TEST_F(ScrollViewTest, AFlickCarriesOnAndSlowsDown) {
  auto v = make();
  app->drag(250, 400, 250, 300, 100);  // one unit per ms
  double atRelease = v->contentY();
  app->advance(100);
  double soon = v->contentY();
  app->advance(100);
  double later = v->contentY();
  EXPECT_LT(soon, atRelease);
  EXPECT_LT(later, soon);
  EXPECT_LT(soon - later, atRelease - soon) << "each stretch is shorter than the one before";
  app->advance(3000);
  EXPECT_FALSE(v->isMoving());
  EXPECT_LT(v->contentY(), later);
  EXPECT_GE(v->contentY(), -600);
}

TEST_F(ScrollViewTest, AFlickIntoTheEndBouncesBackToIt) {
  auto v = make();
  // The finger itself moves the content about 350 units, so the end at -600 is reached by
  // momentum. That is why no limit is reported, although the content overshoots.
  app->drag(250, 480, 250, 120, 60);
  double lowest = 0;
  for (int i = 0; i < 240; ++i) {
    app->advance(1000.0 / 60);
    // Tracks the lowest point frame by frame, since the overshoot is gone by the time the content
    // rests.
    lowest = std::min(lowest, v->contentY());
  }
  EXPECT_LT(lowest, -600);
  EXPECT_DOUBLE_EQ(v->contentY(), -600);
  EXPECT_EQ(count("limit:bottom"), 0u) << "only a drag reports a limit, not the momentum";
}

TEST_F(ScrollViewTest, ScrollToTopOverADuration) {
  auto v = make({.topPadding = 12});
  // Top padding moves the resting place at the top from 0 to 12, and scrollToTop must return
  // there.
  EXPECT_DOUBLE_EQ(v->contentY(), 12);
  // An empty coordinate is left alone, and a duration of 0 moves the content at once without any
  // time passing.
  v->scrollToPosition(std::nullopt, -300, 0);
  EXPECT_DOUBLE_EQ(v->contentY(), -300);
  int done = 0;
  v->scrollToTop(400, [&] { ++done; });
  app->advance(200);
  EXPECT_GT(v->contentY(), -300);
  EXPECT_LT(v->contentY(), 12);
  EXPECT_EQ(done, 0);
  app->advance(250);
  EXPECT_DOUBLE_EQ(v->contentY(), 12);
  EXPECT_EQ(done, 1);
  // More time passes after the end to show that the callback does not run again.
  app->advance(500);
  EXPECT_EQ(done, 1);
}

TEST_F(ScrollViewTest, ScrollToPositionKeepsWithinTheRangeAndATouchStopsIt) {
  auto v = make({.scrollWidth = 500});
  // Both targets lie far outside and are cut to the ends of the range: 300 - 500 = -200 across and
  // 400 - 1000 = -600 down.
  v->scrollToPosition(-1000, -5000, 0);
  EXPECT_DOUBLE_EQ(v->contentX(), -200);
  EXPECT_DOUBLE_EQ(v->contentY(), -600);
  bool done = false;
  v->scrollToPosition(0, std::nullopt, 1100, [&] { done = true; });
  app->advance(300);
  // The touch lands 300 ms into a move of 1100 ms, so the content is held partway. The move is
  // dropped, not paused: its callback does not run even after the finger lifts.
  app->touch(Phase::Began, 250, 300);
  double held = v->contentX();
  app->advance(1000);
  EXPECT_DOUBLE_EQ(v->contentX(), held);
  EXPECT_LT(held, 0);
  EXPECT_GT(held, -200);
  EXPECT_DOUBLE_EQ(v->contentY(), -600);
  app->touch(Phase::Ended, 250, 300);
  app->advance(1000);
  EXPECT_FALSE(done);
}

TEST_F(ScrollViewTest, MovesOfEachCoordinateRunSideBySide) {
  // As a page turn does: the content returns sideways while it scrolls up.
  auto v = make({.scrollWidth = 500});
  v->scrollToPosition(-200, -400, 0);
  int sideways = 0, up = 0;
  v->scrollToPosition(0, std::nullopt, 1100, [&] { ++sideways; });
  app->advance(100);
  v->scrollToTop(400, [&] { ++up; });
  // 550 ms have now passed. The upward move began at 100 and ended at 500, while the sideways one
  // needs 1100. Starting the second must not cancel the first.
  app->advance(450);
  EXPECT_DOUBLE_EQ(v->contentY(), 0);
  EXPECT_LT(v->contentX(), 0) << "still on its way";
  EXPECT_EQ(up, 1);
  EXPECT_EQ(sideways, 0);
  app->advance(600);
  EXPECT_DOUBLE_EQ(v->contentX(), 0);
  EXPECT_EQ(sideways, 1);
  EXPECT_FALSE(v->isMoving());
}

TEST_F(ScrollViewTest, PaddingAboveAndBelowWidensTheRange) {
  // The bottom padding lets the content rise 67 units further than its length alone would allow,
  // to -667. From the start at 12 that is 679 units, more than the 350 one drag can give.
  auto v = make({.topPadding = 12, .bottomPadding = 67});
  dragAndHold(app, 250, 480, 250, 120, 300);
  dragAndHold(app, 250, 480, 250, 120, 300);
  dragAndHold(app, 250, 480, 250, 120, 300);
  app->advance(1000);
  EXPECT_DOUBLE_EQ(v->contentY(), 400 - 67 - 1000);
}

TEST_F(ScrollViewTest, ATapReachesTheObjectsUnderTheFinger) {
  auto v = make();
  std::vector<std::string> taps;
  // The item's centre at (150, 50) in the content is (250, 150) on the stage, because the view's
  // corner is at (100, 100).
  auto item = newRect(150, 50, 100, 40);
  item->addTapListener([&](TapEvent&) {
    taps.push_back("item");
    return true;
  });
  v->insert(item);
  auto beneath = newRect(400, 400, 800, 800, app->stage().get());
  // Sent behind the view, so a tap gets there after passing through the view, which does not take
  // taps for itself.
  beneath->toBack();
  beneath->addTapListener([&](TapEvent&) {
    taps.push_back("beneath");
    return true;
  });
  app->tap(250, 150);  // on the item, in the view
  app->tap(250, 400);  // on the view, no item there
  EXPECT_EQ(taps, (std::vector<std::string>{"item", "beneath"}));
  taps.clear();
  // Short on purpose: 30 units less the slop of 10 move the content by 20, and the item stays in
  // view for the next tap.
  dragAndHold(app, 250, 400, 250, 370, 200);
  EXPECT_TRUE(taps.empty()) << "a drag is no tap";
  // The item scrolled with the content.
  ASSERT_DOUBLE_EQ(v->contentY(), -20);
  // The view's top, the scroll offset and the item's place in the content: 130. Touch testing has
  // to follow the scrolled content.
  double itemY = 100 - 20 + 50;
  app->tap(250, itemY);
  EXPECT_EQ(taps, (std::vector<std::string>{"item"}));
}

TEST_F(ScrollViewTest, TouchesOutsideTheClipDoNotReachTheView) {
  auto v = make();
  // The view ends at 500, and 520 still lies over the page, which is 1000 long. The clip is what
  // keeps this touch out.
  app->drag(250, 520, 250, 700, 200);  // starts below the view
  EXPECT_TRUE(log.empty());
  ASSERT_TRUE(v->clip);
  EXPECT_DOUBLE_EQ(v->clip->width(), 300);
  EXPECT_DOUBLE_EQ(v->clip->height(), 400);
}

// An added listener returns true and yet the view goes on scrolling, so it hears the touch
// alongside the view and does not take it away.
TEST_F(ScrollViewTest, ListenersAddedToTheViewHearEveryPhase) {
  auto v = make();
  std::vector<std::string> seen;
  v->addTouchListener([&](TouchEvent& e) {
    seen.push_back(phaseName(e.phase));
    return true;
  });
  auto beneath = newRect(250, 300, 600, 600, app->stage().get());
  beneath->toBack();
  int beneathTouches = 0;
  beneath->addTouchListener([&](TouchEvent&) {
    ++beneathTouches;
    return true;
  });
  app->drag(250, 400, 250, 200, 200);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), "began");
  EXPECT_EQ(seen.back(), "ended");
  EXPECT_EQ(beneathTouches, 0) << "the view keeps its touch";
  EXPECT_LT(v->contentY(), 0);
}

TEST_F(ScrollViewTest, HandingTheTouchToAParent) {
  // As a page swiper would: the view scrolls only vertically, and a sideways
  // move of more than 10 units hands the touch to the swiper.
  auto swiper = newRect(360, 640, 720, 1280, app->stage().get());
  swiper->toBack();
  std::vector<std::string> swiperLog;
  swiper->addTouchListener([&](TouchEvent& e) {
    // Logs the distance from where the touch began, to show that the start point survives the
    // change of owner.
    swiperLog.push_back(std::string(phaseName(e.phase)) + ":" +
                        std::to_string(int(e.x - e.xStart)));
    return true;
  });
  std::shared_ptr<ScrollView> v;
  v = make({.horizontalScrollDisabled = true});
  // Takes the place of the logging listener from make, so the fixture's log stays empty in this
  // test.
  v->setListener([&](ScrollEvent& e) {
    // Strictly more than 10, so the move to 260 stays with the view and the one to 261 hands the
    // touch over. Limit reports are passed over, as they are extra events.
    if (e.phase == Phase::Moved && !e.limitReached && std::fabs(e.touch.x - e.touch.xStart) > 10)
      e.target->handFocusTo(swiper, e.touch);
    return true;
  });
  app->touch(Phase::Began, 250, 300);
  app->advance(16);
  app->touch(Phase::Moved, 255, 300);
  app->advance(16);
  app->touch(Phase::Moved, 260, 300);
  EXPECT_TRUE(swiperLog.empty()) << "10 units is not yet a hand-off";
  app->advance(16);
  app->touch(Phase::Moved, 261, 300);
  app->advance(16);
  app->touch(Phase::Moved, 300, 340);
  app->touch(Phase::Ended, 300, 340);
  // The move that triggered the hand-off reaches the swiper too, as 261 - 250 = 11. No "began" is
  // delivered, so a receiver must cope with a touch that starts in the middle.
  EXPECT_EQ(swiperLog, (std::vector<std::string>{"moved:11", "moved:50", "ended:50"}));
  EXPECT_DOUBLE_EQ(v->contentY(), 0) << "the view no longer follows the finger";
  EXPECT_FALSE(v->isDragging());
}

TEST_F(ScrollViewTest, AContentObjectHandsItsTouchToTheView) {
  auto v = make();
  auto knob = newRect(150, 100, 200, 100);
  knob->addTouchListener([&](TouchEvent& e) {
    // The knob holds the touch for its first 20 units and then gives it up; from there the view
    // scrolls as if the touch had been its own.
    if (e.phase == Phase::Moved && std::fabs(e.y - e.yStart) > 20) v->takeFocus(e);
    return true;  // handles its own touches until it lets go
  });
  v->insert(knob);
  dragAndHold(app, 250, 200, 250, 50, 300);
  EXPECT_LT(v->contentY(), -100);
}

TEST_F(ScrollViewTest, SettingTheWidthResizesTheClipAndTheRange) {
  auto v = make({.scrollWidth = 300});
  // Narrowing the view leaves the content at 300, so a sideways range of 250 - 300 = -50 opens
  // where there was none.
  v->setWidth(250);
  EXPECT_DOUBLE_EQ(v->width(), 250);
  EXPECT_DOUBLE_EQ(v->scrollWidth(), 300);
  EXPECT_DOUBLE_EQ(v->clip->width(), 250);
  auto bg = v->findByName("scrollViewBackground");
  ASSERT_TRUE(bg);
  EXPECT_DOUBLE_EQ(bg->width(), 250);
  dragAndHold(app, 330, 300, 130, 300, 300);
  app->advance(1000);
  EXPECT_DOUBLE_EQ(v->contentX(), -50);
  EXPECT_EQ(count("limit:right"), 1u);
  // Centred, the view stays centred on its point when it narrows.
  v->anchorX = 0.5;
  v->x = 360;
  v->setWidth(200);
  Bounds b = v->contentBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 260);
  EXPECT_DOUBLE_EQ(b.xMax, 460);
}

TEST_F(ScrollViewTest, AMaskClipsToItsPictureCentredOnTheView) {
  harness::TempDir dir;
  // The directory is set before the picture is saved and before the view is built, since the view
  // reads the mask when it is made.
  app->storage().set(Dir::Caches, dir.str());
  ASSERT_TRUE(widget_test::savePicture(app, dir.path() / "mask-200-300.png", 200, 300,
                                       {{0, 0, 200, 300, {1, 1, 1, 1}}}));
  auto v = make({.maskFile = "mask-200-300.png"});
  EXPECT_EQ(std::filesystem::path(v->maskFile).filename(), "mask-200-300.png");
  ASSERT_TRUE(v->clip);
  // The mask is 200 x 300 in a view of 300 x 400, so it leaves (300 - 200) / 2 = 50 at each side
  // and (400 - 300) / 2 = 50 above and below.
  EXPECT_DOUBLE_EQ(v->clip->xMin, 50);
  EXPECT_DOUBLE_EQ(v->clip->xMax, 250);
  EXPECT_DOUBLE_EQ(v->clip->yMin, 50);
  EXPECT_DOUBLE_EQ(v->clip->yMax, 350);

  harness::Console console;
  // An unreadable mask is reported and the view falls back to clipping by its own size, so it
  // stays usable.
  auto w = make({.maskFile = "masks/none-such.jpg"});
  EXPECT_TRUE(console.contains("WARNING: ScrollView cannot read the mask masks/none-such.jpg"));
  EXPECT_DOUBLE_EQ(w->clip->width(), 300);
  EXPECT_DOUBLE_EQ(w->clip->height(), 400);
}

TEST_F(ScrollViewTest, TheScrollBarShowsWhileScrollingAndFadesAfter) {
  harness::TempDir dir;
  app->storage().set(Dir::Resource, dir.str());
  ASSERT_TRUE(widget_test::saveScrollSheet(app, dir.path() / "bar.png"));
  auto sheet = newImageSheet(app.rt(), "bar.png", Dir::Resource, 75, 75, 3);
  ASSERT_TRUE(sheet);
  // The frame numbers are out of sequence on purpose: children in the order top, middle, bottom
  // must show 2, 1, 3.
  auto v = make({.scrollBar = {.sheet = sheet, .topFrame = 2, .middleFrame = 1, .bottomFrame = 3}});
  const auto& bar = v->scrollBar();
  EXPECT_DOUBLE_EQ(bar->alpha, 0);
  ASSERT_EQ(bar->numChildren(), 3u);
  EXPECT_EQ(std::static_pointer_cast<SheetImage>(bar->child(0))->frame(), 2);
  EXPECT_EQ(std::static_pointer_cast<SheetImage>(bar->child(1))->frame(), 1);
  EXPECT_EQ(std::static_pointer_cast<SheetImage>(bar->child(2))->frame(), 3);

  app->touch(Phase::Began, 250, 400);
  for (int i = 1; i <= 15; ++i) {
    app->advance(16);
    app->touch(Phase::Moved, 250, 400 - 10 * i);
  }
  EXPECT_DOUBLE_EQ(bar->alpha, 1);
  // The bar is as long as the view's share of the whole and stands where the
  // view stands in it.
  Bounds b = bar->boundsInParent();
  // The track is 396 long, the height of 400 less 2 at each end, and the bar takes 400 / 1000 of
  // it: 158.4.
  EXPECT_NEAR(b.height(), 396 * 400.0 / 1000, 1e-6);
  // The bar travels the 237.6 units left over in step with the content. At a content position of
  // -140 out of 600 it stands at 2 + 55.44 = 57.44.
  EXPECT_NEAR(b.yMin, 2 + (396 - b.height()) * (-v->contentY() / 600), 1e-6);
  EXPECT_DOUBLE_EQ(b.xMax, 300);
  // The pause before lifting removes the speed, so the time the bar lingers is counted from the
  // release and not from the end of a glide.
  app->advance(300);
  app->touch(Phase::Ended, 250, 250);
  app->advance(300);
  EXPECT_DOUBLE_EQ(bar->alpha, 1) << "it lingers a moment";
  app->advance(1000);
  EXPECT_DOUBLE_EQ(bar->alpha, 0);

  // Content that fits has no bar.
  auto small = newScrollView(app.rt(), {.width = 300, .height = 400}, app->stage().get());
  // 200 units of content in a view 400 high leave nothing to scroll, so the bar stays hidden even
  // during a drag.
  small->insert(newRect(150, 100, 300, 200));
  app->drag(small->x, small->y, small->x, small->y - 100, 200);
  EXPECT_FALSE(small->scrollBar()->isVisible);
}

}  // namespace
