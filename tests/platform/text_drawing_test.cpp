// Text drawn from the glyph atlas: where the ink lands, what is rasterised,
// and an atlas that fills up.
#include <SDL.h>
#include <gtest/gtest.h>

#include "canvas.h"
#include "harness.h"
#include "platform/display/factory.h"
#include "platform/display/shapes.h"
#include "platform/render/renderer.h"
#include "platform/text/fonts.h"

using namespace platform;

namespace {
const char* kFace = "fonts/MyriadPro-Regular";

std::shared_ptr<Text> textAt(Runtime& rt, Group* parent, const std::string& s, double size,
                             double x, double y) {
  auto t = newText(rt, s, kFace, size, parent);
  t->anchorX = t->anchorY = 0;
  t->x = x;
  t->y = y;
  t->fill = {0, 1, 0, 1};
  return t;
}
}  // namespace

TEST(TextDrawing, InkStaysOnTheMeasuredLineAtEveryScale) {
  harness::App app;
  auto root = newGroup();
  auto t = textAt(app.rt(), root.get(), "Examen de hoy, AVANZAR", 40, 12.3, 10);
  for (double scale : {1.0, 2.0, 3.0}) {
    Canvas c(app.rt(), static_cast<int>(600 * scale), static_cast<int>(80 * scale), scale);
    c.draw(*root);
    auto [first, last] = c.inkColumns();
    ASSERT_GE(first, 0) << "no ink at scale " << scale;
    // Side bearings keep the ink a little inside the measured advance.
    EXPECT_NEAR(first, 12.3 * scale, 4 * scale) << scale;
    EXPECT_NEAR(last, (12.3 + t->width()) * scale, 4 * scale) << scale;
  }
}

TEST(TextDrawing, OnlyWhatIsInViewIsRasterisedAndOnlyOnce) {
  harness::App app;
  auto root = newGroup();
  // A page of the strip beside the one shown, as a scroll view clips it.
  auto page = newGroup(root.get());
  page->clip = Bounds{0, 0, 300, 100};
  page->x = 400;
  textAt(app.rt(), page.get(), "fuera de la vista", 30, 10, 10);
  // A text below the clip of a page in view.
  auto shown = newGroup(root.get());
  shown->clip = Bounds{0, 0, 300, 50};
  textAt(app.rt(), shown.get(), "debajo del borde", 30, 10, 80);
  Canvas c(app.rt(), 300, 100, 1);
  c.draw(*root);
  EXPECT_EQ(c.r->glyphStats().glyphsRasterised, 0);
  EXPECT_EQ(c.inkColumns().first, -1);

  textAt(app.rt(), shown.get(), "dentro", 30, 10, 5);
  c.draw(*root);
  int made = c.r->glyphStats().glyphsRasterised;
  EXPECT_GT(made, 0);
  EXPECT_GE(c.inkColumns().first, 0);
  c.draw(*root);  // a later frame draws from the atlas alone
  EXPECT_EQ(c.r->glyphStats().glyphsRasterised, made);
}

TEST(TextDrawing, AFullAtlasStartsAnewAndStillDraws) {
  harness::App app;
  auto root = newGroup();
  Canvas c(app.rt(), 1200, 500, 1);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  auto t = textAt(app.rt(), root.get(), letters, 400, 0, 0);
  c.draw(*root);
  for (double size : {380.0, 360.0, 340.0}) {
    t->removeSelf();
    t = textAt(app.rt(), root.get(), letters, size, 0, 0);
    c.draw(*root);
  }
  EXPECT_GT(c.r->glyphStats().resets, 0);
  EXPECT_LE(c.r->glyphStats().pages, 4);
  EXPECT_EQ(c.inkColumns().first >= 0, true) << "the text after a reset left no mark";
}
