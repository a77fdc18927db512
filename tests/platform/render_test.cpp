/*
 * Draws small scenes, saves them with snapshot, and reads the files back through Pixels to check
 * what was drawn; the font tests ask the registry directly about names, widths and coverage.
 * Scenes are laid out in content units but probed in output pixels, so expected positions depend
 * on the scale and bars that the app's sizes give.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"
#include "platform/display/factory.h"
#include "platform/text/fonts.h"

using namespace platform;

namespace {
// Loads a picture as four bytes per pixel in r, g, b, a order, whatever format the file had. It
// owns the surface, so it is used in place and not copied. A failed load leaves s null, and at()
// checks neither that nor the range of x and y.
struct Pixels {
  SDL_Surface* s = nullptr;
  explicit Pixels(const std::string& file) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (raw) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Pixels() { SDL_FreeSurface(s); }
  SDL_Color at(int x, int y) const {
    auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};
}  // namespace

TEST(Render, SnapshotShowsARectangleAndText) {
  harness::TempDir dir;
  harness::App app(
      {.contentWidth = 200, .contentHeight = 100, .pixelWidth = 400, .pixelHeight = 200});
  app->background = {0, 0, 0, 1};
  auto r = newRect(50, 50, 40, 20, app->stage().get());  // 30..70 x 40..60
  r->fill = {1, 0, 0, 1};
  auto t = newText(app.rt(), "Hola", "fonts/none-such", 30, app->stage().get());
  t->anchorX = 0;
  t->anchorY = 0;
  t->x = 110;
  t->y = 10;
  t->fill = {0, 1, 0, 1};
  std::string file = (dir.path() / "frame.png").string();
  ASSERT_TRUE(app->snapshot(file));
  Pixels px(file);
  ASSERT_NE(px.s, nullptr);
  EXPECT_EQ(px.s->w, 400);  // two pixels per content unit
  // At two pixels a unit these are content (50, 50), the rectangle's centre, and (10, 50), left of
  // its edge at 30.
  SDL_Color inside = px.at(100, 100), outside = px.at(20, 100);
  EXPECT_EQ(inside.r, 255);
  EXPECT_EQ(inside.g, 0);
  EXPECT_EQ(outside.r, 0);
  // The text's corner at (110, 10) is pixel (220, 20). The x < 400 bound keeps a wide face from
  // reading past the row, and the > 128 test leaves out faint edge pixels.
  int green = 0;
  for (int y = 20; y < 20 + int(t->height() * 2); ++y)
    for (int x = 220; x < 220 + int(t->width() * 2) && x < 400; ++x)
      if (px.at(x, y).g > 128) ++green;
  EXPECT_GT(green, 50) << "the text left no mark";
  int strayGreen = 0;
  for (int y = 150; y < 200; ++y)
    for (int x = 220; x < 400; ++x)
      if (px.at(x, y).g > 128) ++strayGreen;
  EXPECT_EQ(strayGreen, 0);
}

TEST(Render, HiddenAndTransparentObjectsAreNotDrawn) {
  harness::TempDir dir;
  harness::App app(
      {.contentWidth = 100, .contentHeight = 100, .pixelWidth = 100, .pixelHeight = 100});
  auto a = newRect(25, 50, 50, 100, app->stage().get());
  a->isVisible = false;
  auto b = newRect(75, 50, 50, 100, app->stage().get());
  b->alpha = 0;
  std::string file = (dir.path() / "f.png").string();
  ASSERT_TRUE(app->snapshot(file));
  Pixels px(file);
  EXPECT_EQ(px.at(25, 50).r, 0);
  EXPECT_EQ(px.at(75, 50).r, 0);
}

TEST(Fonts, UnknownNameUsesTheDefaultFaceWithOneLine) {
  harness::App app;
  harness::Console console;
  auto& reg = app.rt().fonts();
  double w = reg.measure("fonts/NoSuchFace-Regular", 20, "Examen");
  // Another size of the same missing name: the warning is given once for the name, not once per
  // size.
  reg.measure("fonts/NoSuchFace-Regular", 30, "Examen");
  EXPECT_GT(w, 0);
  EXPECT_EQ(console.count("NoSuchFace-Regular"), 1u);
  EXPECT_EQ(console.count("WARNING"), 1u);
}

TEST(Fonts, NamesOutsideTheResourceDirectoryAreNotOpened) {
  harness::App app;
  auto& reg = app.rt().fonts();
  // A face on the system that is not one of the default faces.
  const std::string outside = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
  // Without the file these names would be unknown simply because nothing is there, and the test
  // would prove nothing.
  ASSERT_TRUE(std::filesystem::exists(outside));
  const std::string names[] = {
      outside, outside.substr(0, outside.size() - 4),
      "../../../../../../../../usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold",
      "fonts/../../../../../../../../../usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"};
  for (const std::string& name : names) {
    harness::Console console;
    // Starts true so that fileFor has to write false itself.
    bool known = true;
    std::string file = reg.fileFor(name, &known);
    EXPECT_FALSE(known) << name;
    EXPECT_NE(file, outside) << name;
  }
}

TEST(Fonts, WidthsScaleWithTheSizeAndAddUp) {
  harness::App app;
  auto& reg = app.rt().fonts();
  double w10 = reg.measure("native.systemFont", 10, "Buenas noches");
  double w40 = reg.measure("native.systemFont", 40, "Buenas noches");
  // Widths must not be rounded at either size: 65.3 at size 10 has to be 261.2 at size 40.
  EXPECT_NEAR(w40, 4 * w10, 1e-9);
  EXPECT_DOUBLE_EQ(reg.measure("native.systemFont", 20, ""), 0);
  // Accented letters are measured as one glyph each, not byte by byte.
  EXPECT_NEAR(reg.measure("native.systemFont", 20, "é"), reg.measure("native.systemFont", 20, "e"),
              2);
  EXPECT_TRUE(reg.covers("native.systemFont", "áéíóúüñ¿¡«»"));
}

// Pictures laid edge to edge at fractional positions, as a segmented
// control's middle and cap pieces are, meet without a gap of background.
TEST(Render, PicturesSideBySideLeaveNoSeam) {
  harness::TempDir dir;
  harness::App app(
      {.contentWidth = 100, .contentHeight = 20, .pixelWidth = 100, .pixelHeight = 20});
  // The images are looked up in this directory, so it is set before they are made.
  app->storage().set(Dir::Resource, dir.str());
  SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(white, nullptr);
  SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
  ASSERT_EQ(IMG_SavePNG(white, (dir.path() / "white.png").string().c_str()), 0);
  SDL_FreeSurface(white);
  app->background = {0, 0, 0, 1};
  // The pieces run from 10.4 to 40.6, 40.6 to 70.0 and 70.0 to 90.3, so the first joint falls
  // inside a pixel column.
  double left = 10.4;
  for (double w : {30.2, 29.4, 20.3}) {
    auto img = newImageRect(app.rt(), "white.png", Dir::Resource, w, 10, app->stage().get());
    ASSERT_TRUE(img);
    img->anchorX = img->anchorY = 0;
    img->x = left;
    img->y = 5;
    left += w;
  }
  std::string file = (dir.path() / "frame.png").string();
  ASSERT_TRUE(app->snapshot(file));
  Pixels px(file);
  ASSERT_NE(px.s, nullptr);
  // Columns 11 to 78 cross both joints but leave out the outer edges, which may be blended with
  // the black background.
  for (int x = 11; x < 79; ++x) EXPECT_GT(px.at(x, 10).r, 200) << "seam at column " << x;
}

TEST(Render, SnapshotOfAScreenOfAnotherShapeIsLetterboxedAsTheWindowDrawsIt) {
  struct Case {
    int pw, ph;
    // Right and bottom are exclusive. The scale is the smaller of the two ratios: for 400 x 400
    // that is min(2, 4) = 2, so the content takes 400 x 200 and (400 - 200) / 2 = 100 rows remain
    // above and below. For 800 x 200 it is min(4, 2) = 2, which leaves 200 columns on either side.
    int contentLeft, contentTop, contentRight, contentBottom;  // pixels
  };
  // 200 x 100 content; a screen too tall, and one too wide, for it.
  const Case cases[] = {{400, 400, 0, 100, 400, 300}, {800, 200, 200, 0, 600, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pw << "x" << c.ph);
    harness::TempDir dir;
    harness::App app(
        {.contentWidth = 200, .contentHeight = 100, .pixelWidth = c.pw, .pixelHeight = c.ph});
    app->background = {0, 0, 1, 1};
    auto content = newRect(100, 50, 200, 100, app->stage().get());
    content->fill = {1, 0, 0, 1};
    // Beyond the content area (a page beside the one shown): never on a bar.
    auto beside = newRect(300, 50, 200, 300, app->stage().get());
    // It starts at content x 200, which on the 800 x 200 screen is pixel 200 + 200 * 2 = 600, the
    // start of the right bar; unclipped it would paint that bar green.
    beside->fill = {0, 1, 0, 1};
    std::string file = (dir.path() / "frame.png").string();
    ASSERT_TRUE(app->snapshot(file));
    Pixels px(file);
    ASSERT_NE(px.s, nullptr);
    EXPECT_EQ(px.s->w, c.pw);
    EXPECT_EQ(px.s->h, c.ph);
    int wrong = 0;
    // The content edges are multiples of 5, so the first row or column after an edge is sampled.
    for (int y = 0; y < c.ph; y += 5)
      for (int x = 0; x < c.pw; x += 5) {
        bool inside =
            x >= c.contentLeft && x < c.contentRight && y >= c.contentTop && y < c.contentBottom;
        SDL_Color p = px.at(x, y);
        bool ok =
            inside ? (p.r == 255 && p.g == 0 && p.b == 0) : (p.r == 0 && p.g == 0 && p.b == 255);
        if (!ok) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// A .bmp snapshot is a whole BMP file (its header's sizes filled in after the
// pixels) that holds the same picture as the .png of the same frame.
TEST(Render, ABmpSnapshotIsTheSamePictureAsAPng) {
  harness::TempDir dir;
  harness::App app({.contentWidth = 60, .contentHeight = 30, .pixelWidth = 60, .pixelHeight = 30});
  app->background = {0, 0, 1, 1};
  // The returned pointer is dropped at once, so the stage has to keep the rectangle alive through
  // both snapshots. Unequal red, green and blue make swapped channels show.
  newRect(20, 15, 20, 10, app->stage().get())->fill = {1, 0.5, 0, 1};
  std::string png = (dir.path() / "frame.png").string();
  std::string bmp = (dir.path() / "frame.bmp").string();
  ASSERT_TRUE(app->snapshot(png));
  ASSERT_TRUE(app->snapshot(bmp));
  SDL_Surface* raw = SDL_LoadBMP(bmp.c_str());
  ASSERT_NE(raw, nullptr) << "SDL cannot read the BMP: " << SDL_GetError();
  SDL_FreeSurface(raw);
  Pixels a(png), b(bmp);
  ASSERT_NE(a.s, nullptr);
  ASSERT_NE(b.s, nullptr);
  ASSERT_EQ(b.s->w, 60);
  ASSERT_EQ(b.s->h, 30);
  int differ = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      SDL_Color p = a.at(x, y), q = b.at(x, y);
      differ += p.r != q.r || p.g != q.g || p.b != q.b;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(b.at(20, 15).r, 255);  // the rectangle (10..30 x 10..20), not the background
}
