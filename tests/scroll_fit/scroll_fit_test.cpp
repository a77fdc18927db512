/*
 * Exercises the fitting of a text block to a maximum visible height inside a simulated app. Each
 * test starts an app and resets the run state before doing anything else. A block that fits must
 * come back as the same pointer, while a taller one comes back as a FittedView whose size,
 * backing, touch routing and indicators are then checked. Touches and time are driven by hand
 * through the app.
 */
#include <gtest/gtest.h>

#include "funx/geometry.h"
#include "harness.h"
#include "platform/display/factory.h"
#include "textrender/layout.h"
#include "textrender/scroll_fit.h"

using namespace textrender;

namespace {
// With both anchors at 0 the rectangle runs from the group's origin to (w, h) instead of being
// centred on it. The yAdjustment of -3 is there to be recognised later on the fitted view.
std::shared_ptr<ResultGroup> block(double w, double h) {
  auto b = std::make_shared<ResultGroup>();
  auto r = platform::newRect(0, 0, w, h, b.get());
  r->anchorX = r->anchorY = 0;
  b->yAdjustment = -3;
  return b;
}
}  // namespace

TEST(ScrollFit, ABlockThatFitsComesBackUnchanged) {
  harness::App app(
      {.contentWidth = 640, .contentHeight = 960, .pixelWidth = 640, .pixelHeight = 960});
  funx::resetRunState(app.rt());
  auto b = block(300, 500);
  EXPECT_EQ(fitBlockToHeight(app.rt(), b, {.maxVisibleHeight = "600"}), b);
  // The limit is inclusive: a height of exactly 500 still counts as fitting.
  EXPECT_EQ(fitBlockToHeight(app.rt(), b, {.maxVisibleHeight = "500"}), b);
  EXPECT_EQ(b->numChildren(), 1u);  // nothing added
}

TEST(ScrollFit, VisibleHeightAndWidthRoundUpToMultiplesOfFour) {
  harness::App app(
      {.contentWidth = 640, .contentHeight = 960, .pixelWidth = 640, .pixelHeight = 960});
  funx::resetRunState(app.rt());
  harness::Console console;
  // 50% of the 960 content height is 480, already a multiple of four, so it stays. Both 481 and
  // 483.5 go up to 484, and the block's width of 301 goes up to 304.
  struct Case {
    const char* visible;
    double height;
  } cases[] = {{"50%", 480}, {"481", 484}, {"480", 480}, {"483.5", 484}};
  for (auto c : cases) {
    auto b = block(301, 900);
    auto v = std::dynamic_pointer_cast<FittedView>(
        fitBlockToHeight(app.rt(), b, {.maxVisibleHeight = c.visible}));
    ASSERT_TRUE(v) << c.visible;
    EXPECT_DOUBLE_EQ(v->height(), c.height) << c.visible;
    EXPECT_DOUBLE_EQ(v->width(), 304);
    EXPECT_EQ(v->yAdjustment, -3);
    EXPECT_EQ(b->parent(), v->content().get());
    // The transparent backing sits behind the block's content at its origin.
    auto backing = std::dynamic_pointer_cast<platform::Rect>(b->child(0));
    ASSERT_TRUE(backing);
    // The backing spans the whole 900 of the block, not just the visible part.
    EXPECT_DOUBLE_EQ(backing->height(), 900);
    EXPECT_DOUBLE_EQ(backing->fill.a, 0);
  }
  EXPECT_TRUE(console.contains("fitBlockToHeight: maxVisibleHeight 480"));
  // The mask file is named after the rounded width and height, not the requested ones.
  EXPECT_TRUE(app->storage().pathFor("masks/mask-304-484.jpg", platform::Dir::Caches).has_value());
}

TEST(ScrollFit, SidewaysDragsOverTenUnitsGoToTheParent) {
  // The two distances sit on either side of the limit: exactly 10 stays with the view, 11 is
  // passed on.
  for (double dx : {10.0, 11.0}) {
    harness::App app;
    funx::resetRunState(app.rt());
    auto swiper = platform::newRect(360, 640, 720, 1280, app->stage().get());
    swiper->alpha = 0.01;
    int parentTouches = 0;
    swiper->addTouchListener([&](platform::TouchEvent&) {
      ++parentTouches;
      return true;
    });
    FitOptions o;
    o.maxVisibleHeight = "400";
    o.parentTouchObject = swiper;
    auto view = fitBlockToHeight(app.rt(), block(600, 2000), o);
    app->stage()->add(std::static_pointer_cast<platform::DisplayObject>(view));
    // The view covers y from 100 to 500 and lies above the swiper, so a touch at (300, 300) meets
    // the view first.
    view->x = 60;
    view->y = 100;
    app->touch(platform::Phase::Began, 300, 300);
    app->touch(platform::Phase::Moved, 300 + dx, 301);
    app->touch(platform::Phase::Ended, 300 + dx, 301);
    if (dx > 10)
      EXPECT_GE(parentTouches, 1) << dx;
    else
      EXPECT_EQ(parentTouches, 0) << dx;
  }
}

TEST(ScrollFit, IndicatorsFadeInThenOutAfterTheirPause) {
  harness::App app;
  funx::resetRunState(app.rt());
  FitOptions o;
  o.maxVisibleHeight = "300";
  o.scrollingFieldIndicatorActive = true;
  o.scrollingFieldIndicatorIconUp = "assets/ex-circle.png";
  o.scrollingFieldIndicatorIconDown = "assets/ex-circle.png";
  o.pageItemsFadeInOpeningTime = 200;
  o.pageItemsPrefadeOnOpeningTime = 1000;
  auto v = std::dynamic_pointer_cast<FittedView>(fitBlockToHeight(app.rt(), block(400, 900), o));
  ASSERT_TRUE(v && v->upIndicator && v->downIndicator);
  EXPECT_FALSE(v->Indicator);
  // The fade-in takes 200, so it is over at 250. The pause of 1000 then lasts until 1200, which is
  // why the icon is still opaque at 1150; by 1850 it has faded out.
  app->advance(250);
  EXPECT_DOUBLE_EQ(v->downIndicator->alpha, 1);
  app->advance(900);
  EXPECT_DOUBLE_EQ(v->downIndicator->alpha, 1);  // still waiting
  app->advance(700);
  EXPECT_DOUBLE_EQ(v->downIndicator->alpha, 0);
  platform::Bounds b = v->downIndicator->boundsInParent();
  // The lower icon's bottom edge stays 10 units above the view's bottom, at 290.
  EXPECT_NEAR(b.yMax, 300 - 10, 1e-6);
}

TEST(ScrollFit, TheResultGroupCarriesTheOperation) {
  harness::App app;
  funx::resetRunState(app.rt());
  Params p;
  p.text = "Una línea";
  auto g = autoWrappedText(&app.rt(), p);
  ASSERT_TRUE(g->fitBlockToHeight);
  EXPECT_EQ(g->fitBlockToHeight(g, {}), g);
}
