/*
 * Checks the geometry and structure of the display tree: how positions, scales, anchors and clips
 * combine into the bounds an object reports, how children are ordered, moved and destroyed, and
 * how pictures are found and sized. Many of the tests hang a small tree on the app's stage, change
 * a property and read the bounds again, so they also require a read to reflect every change made
 * before it. The last test does this case by case, setting a tree that was read before the change
 * against one that was not.
 */
#include <gtest/gtest.h>

#include <functional>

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
  // The 20 x 10 rectangle spans -10..10 by -5..5 about its position. inner shifts that to 0..20 by
  // 0..10, then outer doubles it and adds its own position: 100..140 by 50..70.
  Bounds b = r->contentBounds();
  EXPECT_DOUBLE_EQ(b.xMin, 100 + 2 * (10 - 10));
  EXPECT_DOUBLE_EQ(b.yMin, 50 + 2 * (5 - 5));
  EXPECT_DOUBLE_EQ(b.xMax, 100 + 2 * (10 + 10));
  EXPECT_DOUBLE_EQ(b.yMax, 50 + 2 * (5 + 5));
  // A group's bounds enclose its children and include its own scale: 2 * 20 = 40 wide and 2 * 10 =
  // 20 high.
  Bounds gb = outer->contentBounds();
  EXPECT_DOUBLE_EQ(gb.width(), 40);
  EXPECT_DOUBLE_EQ(gb.height(), 20);
}

TEST(Display, AnchorPointsOfLeafObjects) {
  harness::App app;
  struct Case {
    // The expected corner is the position less anchor times size. For the 60 x 30 rectangle at 10,
    // 20, anchor 1, 0 gives 10 - 60 = -50 and 20 - 0 = 20.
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
  // The anchor now applies to the box around the children, -5..105 by -5..45, so 110 x 50. At
  // anchor 0.5 the centre of that box lies on the group's x and y, and at 0 its top left corner
  // does, whatever coordinates the children have.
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
  // Children are indexed from 0 at the back, so toFront moves a from 0 to 1.
  a->toFront();
  EXPECT_EQ(g->child(1), a);
  a->toBack();
  EXPECT_EQ(g->child(0), a);
  b->removeSelf();
  EXPECT_EQ(g->numChildren(), 1u);
  EXPECT_EQ(b->parent(), nullptr);
  // A group cannot be put inside its own descendant.
  auto inner = newGroup(g.get());
  // g already holds inner, so this would close a loop in the tree. The call has to leave g where
  // it was, with the stage still its parent.
  inner->add(std::static_pointer_cast<Group>(g));
  EXPECT_EQ(g->parent(), app->stage().get());
}

TEST(Display, DeepTreesAreDestroyedWithoutRecursion) {
  auto root = std::make_shared<Group>();
  Group* at = root.get();
  // Each group goes inside the one before it, giving a chain 200000 deep. A raw pointer is enough
  // to walk down, because every parent owns its child and root holds the top.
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
  // A picture that cannot be found gives null, so this has to come before the first use of full.
  if (!full) GTEST_SKIP() << "pictures not generated yet";
  EXPECT_GT(full->width(), 0);
  auto sized = newImageRect(app.rt(), "assets/ex-circle.png", Dir::Resource, 33, 33);
  ASSERT_TRUE(sized);
  EXPECT_DOUBLE_EQ(sized->width(), 33);
  EXPECT_EQ(newImage(app.rt(), "assets/none-such.png"), nullptr);
}

TEST(Display, VariantChosenByScaleWithFallbackToBase) {
  harness::TempDir dir;
  // 640 pixels over 320 content units is a scale of 2, which selects the @2x suffix.
  harness::App app(
      {.contentWidth = 320, .contentHeight = 480, .pixelWidth = 640, .pixelHeight = 960});
  // Points the resource directory at the temporary one, so that the test decides which variants
  // exist.
  app->storage().set(Dir::Resource, dir.str());
  auto pic = std::make_shared<Group>();
  newRect(0, 0, 8, 8, pic.get());
  ASSERT_TRUE(app->saveGroup(*pic, (dir.path() / "p.png").string()));
  auto base = newImageRect(app.rt(), "p.png", Dir::Resource, 4, 4);
  ASSERT_TRUE(base);
  EXPECT_EQ(std::filesystem::path(base->path()).filename(), "p.png");
  // Until now only p.png existed and the lookup fell back to it. The same request must now find
  // the variant, so an answer remembered from the first lookup would fail.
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
  // The clip is in the group's own coordinates and moves with it: after y = 50 the lower edge is
  // at 50 + 200 = 250.
  g->clip = Bounds{0, 0, 100, 200};
  EXPECT_DOUBLE_EQ(g->boundsInParent().height(), 200);
  EXPECT_DOUBLE_EQ(g->contentBounds().height(), 200);
  g->y = 50;
  EXPECT_DOUBLE_EQ(g->contentBounds().yMax, 250);
}

// A laid line as the text engine builds it: a line group placed by its
// children's box, holding piece groups that hold a text or a rectangle.
// Every change that can move a child must show in the bounds read after it,
// even when the same bounds were read before the change.
TEST(Display, EveryChangeThatMovesAChildShowsInTheBoundsReadAfterIt) {
  harness::App app;
  // Handles on the nodes that the changes touch. Only block hangs on the stage, so removing it
  // takes the whole tree away.
  struct Tree {
    GroupPtr block, line, piece, other;
    std::shared_ptr<Text> words;
    std::shared_ptr<Rect> box;
  };
  auto build = [&app]() {
    Tree t;
    t.block = newGroup(app->stage().get());
    t.block->x = 7;
    t.line = newGroup(t.block.get());
    // The line stands with the bottom centre of its children's box at 100, 50. A child that
    // changes this box therefore alters the line's own transform as well as its bounds.
    t.line->anchorChildren = true;
    t.line->anchorX = 0.5;
    t.line->anchorY = 1;
    t.line->x = 100;
    t.line->y = 50;
    t.piece = newGroup(t.line.get());
    t.piece->x = 10;
    t.words = newText(app.rt(), "Hola", "fonts/MyriadPro-Regular", 14, t.piece.get());
    t.words->anchorX = 0;
    t.words->anchorY = 1;
    t.other = newGroup(t.line.get());
    t.other->x = 80;
    t.box = newRect(0, 0, 20, 10, t.other.get());
    return t;
  };
  using Change = std::function<void(Tree&)>;
  struct Case {
    const char* what;
    Change change;
  } cases[] = {
      {"a piece's x", [](Tree& t) { t.piece->x = -30; }},
      {"a piece's y", [](Tree& t) { t.piece->y = 12; }},
      {"a leaf's x", [](Tree& t) { t.box->x = 40; }},
      {"a leaf's anchor", [](Tree& t) { t.words->anchorX = 1; }},
      {"a piece's scale", [](Tree& t) { t.other->xScale = t.other->yScale = 3; }},
      {"the line's anchor", [](Tree& t) { t.line->anchorX = 0; }},
      {"the line's scale", [](Tree& t) { t.line->xScale = 2; }},
      {"the line's position", [](Tree& t) { t.line->y = 90; }},
      {"anchoring by the children turned off", [](Tree& t) { t.line->anchorChildren = false; }},
      {"a child added", [](Tree& t) { newRect(300, -40, 5, 5, t.piece.get()); }},
      {"a child inserted first",
       [](Tree& t) { t.other->insert(std::make_shared<Rect>(90, 4), 0); }},
      {"a child removed", [](Tree& t) { t.other->removeSelf(); }},
      {"all children removed", [](Tree& t) { t.piece->removeAll(); }},
      {"a child moved to another group",
       [](Tree& t) {
         t.box->x = 500;
         // Adding the box here takes it out of other, so the boxes of two groups change in one
         // step.
         t.piece->add(t.box);
       }},
      {"a leaf resized", [](Tree& t) { t.box->setSize(200, 3); }},
      {"a text changed", [](Tree& t) { t.words->setText("Hola, buenos días a todos"); }},
      {"a text boxed", [](Tree& t) { t.words->setBox(300, 0, TextAlign::Left); }},
      {"a clip set",
       [](Tree& t) {
         // The box spans -10..10 by -5..5 in its group, so the clip cuts it down to 0..4 both
         // ways.
         t.other->clip = Bounds{0, 0, 4, 4};
       }},
  };
  // Readings from several levels, so that an outdated value in any of them shows: the line and a
  // piece within their parents, the line's transform, and the stage bounds of a leaf beneath both
  // groups.
  struct Seen {
    Bounds line, piece;
    Affine lineT;
    Bounds leaf;
  };
  auto read = [](const Tree& t) {
    return Seen{t.line->boundsInParent(), t.piece->boundsInParent(), t.line->localTransform(),
                t.box->contentBounds()};
  };
  // Compares exactly, without a tolerance, since both trees go through the same arithmetic and any
  // difference means an outdated value.
  auto same = [](const Seen& a, const Seen& b) {
    auto eq = [](const Bounds& x, const Bounds& y) {
      return x.xMin == y.xMin && x.yMin == y.yMin && x.xMax == y.xMax && x.yMax == y.yMax;
    };
    return eq(a.line, b.line) && eq(a.piece, b.piece) && eq(a.leaf, b.leaf) &&
           a.lineT.sx == b.lineT.sx && a.lineT.sy == b.lineT.sy && a.lineT.tx == b.lineT.tx &&
           a.lineT.ty == b.lineT.ty;
  };
  Tree plain = build();
  Seen before = read(plain);
  plain.block->removeSelf();
  for (const Case& c : cases) {
    // Changed on a tree whose bounds were read, against the same change on a
    // tree never read before it.
    Tree laid = build();
    // The result is dropped on purpose: the read itself matters, as it gives the tree bounds to
    // remember before the change.
    read(laid);
    laid.line->width();
    c.change(laid);
    Seen after = read(laid);
    Tree fresh = build();
    c.change(fresh);
    Seen expected = read(fresh);
    // Guards the case itself: a change that alters nothing in Seen would let the next check pass
    // without proving anything.
    EXPECT_FALSE(same(expected, before)) << c.what << " moves nothing: the case tests nothing";
    EXPECT_TRUE(same(after, expected)) << c.what << " left the bounds read before it";
    laid.block->removeSelf();
    fresh.block->removeSelf();
  }
}
