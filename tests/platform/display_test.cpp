#include <gtest/gtest.h>

#include "harness.h"
#include "platform/display/factory.h"

using namespace platform;

TEST(Display, NestedGroupsComposePositionAndScale) {
  harness::App app;
  auto outer = newGroup(app->stage().get());
  outer->x = 100;
  outer->y = 50;
  outer->xScale = outer->yScale = 2;
  auto inner = newGroup(outer.get());
  inner->x = 10;
  inner->y = 5;
  auto r = newRect(0, 0, 20, 10, inner.get());  // centred on its position
  Bounds b = r->contentBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 100 + 2 * (10 - 10));
  EXPECT_DOUBLE_EQ(b.yMin, 50 + 2 * (5 - 5));
  EXPECT_DOUBLE_EQ(b.xMax, 100 + 2 * (10 + 10));
  EXPECT_DOUBLE_EQ(b.yMax, 50 + 2 * (5 + 5));
  Bounds gb = outer->contentBounds();
  EXPECT_DOUBLE_EQ(gb.width(), 40);
  EXPECT_DOUBLE_EQ(gb.height(), 20);
}

TEST(Display, AnchorPointsOfLeafObjects) {
  harness::App app;
  struct Case {
    double ax, ay, xMin, yMin;
  } cases[] = {{0, 0, 10, 20}, {0.5, 0.5, -20, 5}, {1, 1, -50, -10}, {1, 0, -50, 20}};
  for (auto c : cases) {
    auto r = newRect(10, 20, 60, 30, app->stage().get());
    r->anchorX = c.ax;
    r->anchorY = c.ay;
    Bounds b = r->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, c.xMin) << c.ax << "," << c.ay;
    EXPECT_DOUBLE_EQ(b.yMin, c.yMin) << c.ax << "," << c.ay;
    r->removeSelf();
  }
}

TEST(Display, GroupThatAnchorsItsChildrenPlacesTheBlockByItsAnchor) {
  harness::App app;
  auto g = newGroup(app->stage().get());
  g->anchorChildren = true;
  auto a = newRect(0, 0, 10, 10, g.get());     // spans -5..5
  auto b = newRect(100, 40, 10, 10, g.get());  // spans 95..105, 35..45
  g->anchorX = 0.5;
  g->anchorY = 0.5;
  g->x = 300;
  g->y = 200;
  Bounds bb = g->contentBounds();
  EXPECT_DOUBLE_EQ(bb.xMin + bb.width() / 2, 300);
  EXPECT_DOUBLE_EQ(bb.yMin + bb.height() / 2, 200);
  g->anchorX = 0;
  g->anchorY = 0;
  bb = g->contentBounds();
  EXPECT_DOUBLE_EQ(bb.xMin, 300);
  EXPECT_DOUBLE_EQ(bb.yMin, 200);
  EXPECT_DOUBLE_EQ(bb.width(), 110);
  EXPECT_DOUBLE_EQ(bb.height(), 50);
}

TEST(Display, RemoveAndOrder) {
  harness::App app;
  auto g = newGroup(app->stage().get());
  auto a = newRect(0, 0, 1, 1, g.get());
  auto b = newRect(0, 0, 1, 1, g.get());
  a->toFront();
  EXPECT_EQ(g->child(1), a);
  a->toBack();
  EXPECT_EQ(g->child(0), a);
  b->removeSelf();
  EXPECT_EQ(g->numChildren(), 1u);
  EXPECT_EQ(b->parent(), nullptr);
  // A group cannot be put inside its own descendant.
  auto inner = newGroup(g.get());
  inner->add(std::static_pointer_cast<Group>(g));
  EXPECT_EQ(g->parent(), app->stage().get());
}

TEST(Display, DeepTreesAreDestroyedWithoutRecursion) {
  auto root = std::make_shared<Group>();
  Group* at = root.get();
  for (int i = 0; i < 200000; ++i) at = newGroup(at).get();
  root.reset();  // would overflow the stack if destruction recursed
  SUCCEED();
}

TEST(Display, ColoursAboveOneCountAsOne) {
  Color c{2, 0.5, 300, 1.5};
  Color k = c.clamped();
  EXPECT_EQ(k, (Color{1, 0.5, 1, 1}));
}

TEST(Display, ImagesAtFullResolutionAndAtASize) {
  harness::App app;
  auto full = newImage(app.rt(), "assets/ex-circle.png");
  if (!full) GTEST_SKIP() << "pictures not generated yet";
  EXPECT_GT(full->width(), 0);
  auto sized = newImageRect(app.rt(), "assets/ex-circle.png", Dir::Resource, 33, 33);
  ASSERT_TRUE(sized);
  EXPECT_DOUBLE_EQ(sized->width(), 33);
  EXPECT_EQ(newImage(app.rt(), "assets/none-such.png"), nullptr);
}

TEST(Display, VariantChosenByScaleWithFallbackToBase) {
  harness::TempDir dir;
  harness::App app(
      {.contentWidth = 320, .contentHeight = 480, .pixelWidth = 640, .pixelHeight = 960});
  app->storage().set(Dir::Resource, dir.str());
  auto pic = std::make_shared<Group>();
  newRect(0, 0, 8, 8, pic.get());
  ASSERT_TRUE(app->saveGroup(*pic, (dir.path() / "p.png").string()));
  auto base = newImageRect(app.rt(), "p.png", Dir::Resource, 4, 4);
  ASSERT_TRUE(base);
  EXPECT_EQ(std::filesystem::path(base->path()).filename(), "p.png");
  ASSERT_TRUE(app->saveGroup(*pic, (dir.path() / "p@2x.png").string()));
  auto hi = newImageRect(app.rt(), "p.png", Dir::Resource, 4, 4);
  EXPECT_EQ(std::filesystem::path(hi->path()).filename(), "p@2x.png");
  EXPECT_EQ(app->imageSuffix(), "@2x");
}

TEST(Display, AClippedGroupTakesOnlyTheRoomOfItsClip) {
  harness::App app;
  auto g = newGroup(app->stage().get());
  auto tall = newRect(0, 0, 100, 1000, g.get());
  tall->anchorX = tall->anchorY = 0;
  g->clip = Bounds{0, 0, 100, 200};
  EXPECT_DOUBLE_EQ(g->boundsInParent().height(), 200);
  EXPECT_DOUBLE_EQ(g->contentBounds().height(), 200);
  g->y = 50;
  EXPECT_DOUBLE_EQ(g->contentBounds().yMax, 250);
}
