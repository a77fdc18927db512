// Pictures scaled once to the size they are drawn: where they land, what a
// later frame costs, and sizes that change.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "canvas.h"
#include "harness.h"
#include "platform/display/factory.h"
#include "platform/display/shapes.h"
#include "platform/render/picture_file.h"
#include "platform/render/renderer.h"

using namespace platform;

namespace {

// Left half red, right half blue; opaque, or with its top fifth transparent.
std::string writeHalves(harness::App& app, const std::string& name, int w, int h,
                        bool clearTopRow = false) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Rect left{0, 0, w / 2, h}, right{w / 2, 0, w - w / 2, h}, top{0, 0, w, h / 5};
  SDL_FillRect(s, &left, 0xFFFF0000);
  SDL_FillRect(s, &right, 0xFF0000FF);
  if (clearTopRow) SDL_FillRect(s, &top, 0x00000000);
  std::string path = app.path(Dir::Documents, name);
  if (name.ends_with(".png"))
    IMG_SavePNG(s, path.c_str());
  else
    IMG_SaveJPG(s, path.c_str(), 100);
  SDL_FreeSurface(s);
  return name;
}

std::shared_ptr<Image> placed(harness::App& app, Group* root, const std::string& name, double x,
                              double y, double w, double h) {
  auto img = newImageRect(app.rt(), name, Dir::Documents, w, h, root);
  img->anchorX = img->anchorY = 0;
  img->x = x;
  img->y = y;
  return img;
}

bool near(Uint32 a, Uint32 b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        tolerance)
      return false;
  return true;
}

}  // namespace

TEST(PictureDrawing, AScaledPictureCoversExactlyItsBoxInEveryFrame) {
  struct Case {
    const char* what;
    int fileW, fileH;
    double x, y, w, h, scale;  // box in units, pixels per unit
  } cases[] = {
      {"scaled down", 400, 200, 10, 5, 50, 25, 2},
      {"scaled up", 40, 20, 3.5, 2, 150, 75, 2},
      {"as large as the file", 120, 60, 20, 10, 120, 60, 1},
      {"zoomed far beyond the output", 40, 20, -1400, -10, 3200, 1600, 1},
  };
  harness::App app;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = newGroup();
    placed(app, root.get(), writeHalves(app, std::string(c.what) + ".png", c.fileW, c.fileH), c.x,
           c.y, c.w, c.h);
    Canvas canvas(app.rt(), 400, 200, c.scale);
    for (int frame = 0; frame < 2; ++frame) {
      canvas.draw(*root);
      int x0 = static_cast<int>(std::round(c.x * c.scale));
      int y0 = static_cast<int>(std::round(c.y * c.scale));
      int x1 = static_cast<int>(std::round((c.x + c.w) * c.scale));
      int y1 = static_cast<int>(std::round((c.y + c.h) * c.scale));
      // Clear of the blend between the halves, however far it is scaled.
      int redX = x0 + (x1 - x0) * 45 / 100, blueX = x0 + (x1 - x0) * 55 / 100;
      auto probe = [&](int x, int y, Uint32 want) {
        if (x < 0 || y < 0 || x >= 400 || y >= 200) return;
        EXPECT_TRUE(near(canvas.rgb(x, y), want, 8))
            << "frame " << frame << " at " << x << "," << y << ": " << std::hex << canvas.rgb(x, y);
      };
      probe(x0 + 1, y0 + 1, 0xFF0000);
      probe(redX, y1 - 2, 0xFF0000);
      probe(blueX, y0 + 1, 0x0000FF);
      if (y0 < 0 && y1 > 200) {  // the whole height of the output is picture
        probe(redX, 0, 0xFF0000);
        probe(blueX, 199, 0x0000FF);
      }
      probe(x1 - 2, y1 - 2, 0x0000FF);
      probe(x0 - 1, y0 + 2, 0);
      probe(x1, y0 + 2, 0);
      probe(x0 + 2, y1, 0);
      probe(x0 + 2, y0 - 1, 0);
    }
  }
}

TEST(PictureDrawing, OneFrameOfASheetIsScaledAndNothingOfItsNeighbour) {
  harness::App app;
  auto sheet =
      newImageSheet(app.rt(), writeHalves(app, "sheet.png", 64, 16), Dir::Documents, 32, 16, 2);
  ASSERT_TRUE(sheet);
  auto root = newGroup();
  auto img = newSheetImage(sheet, 2, 100, 50, root.get());
  img->anchorX = img->anchorY = 0;
  Canvas canvas(app.rt(), 100, 50, 1);
  canvas.draw(*root);
  for (int x : {0, 1, 50, 98, 99})
    for (int y : {0, 25, 49}) EXPECT_TRUE(near(canvas.rgb(x, y), 0x0000FF, 8)) << x << "," << y;
  EXPECT_EQ(canvas.r->pictureStats().scaledBlits, 0);
}

TEST(PictureDrawing, OpacityAndTransparentPixelsStillBlend) {
  harness::App app;
  auto root = newGroup();
  auto opaque = placed(app, root.get(), writeHalves(app, "o.jpg", 200, 100), 0, 0, 100, 50);
  auto holed = placed(app, root.get(), writeHalves(app, "t.png", 200, 100, true), 0, 60, 100, 50);
  Canvas canvas(app.rt(), 100, 110, 1);
  struct Case {
    double alpha;
    Uint32 left;  // over green
  } cases[] = {{1, 0xFF0000}, {0.5, 0x808000}, {0, 0x00FF00}};
  for (const Case& c : cases) {
    opaque->alpha = holed->alpha = c.alpha;
    canvas.draw(*root, {0, 1, 0, 1});
    EXPECT_TRUE(near(canvas.rgb(10, 25), c.left, 10)) << c.alpha << std::hex << canvas.rgb(10, 25);
    EXPECT_TRUE(near(canvas.rgb(10, 85), c.left, 10)) << c.alpha << std::hex << canvas.rgb(10, 85);
  }
  // The transparent top of the picture shows what lies beneath it.
  opaque->alpha = holed->alpha = 1;
  canvas.draw(*root, {0, 1, 0, 1});
  EXPECT_TRUE(near(canvas.rgb(10, 62), 0x00FF00, 8)) << std::hex << canvas.rgb(10, 62);
}

TEST(PictureDrawing, ScaledOncePerSizeWhileTheSizeHolds) {
  harness::App app;
  auto root = newGroup();
  auto img = placed(app, root.get(), writeHalves(app, "p.png", 300, 150), 0, 0, 100, 50);
  Canvas canvas(app.rt(), 400, 200, 1);
  struct Step {
    double width;  // drawn width this frame
    int made, blits;
  } steps[] = {
      {100, 1, 0}, {100, 1, 0}, {100, 1, 0},  // later frames copy what was made
      {160, 2, 0}, {160, 2, 0},               // a new size held (a rotation)
      {170, 3, 0},                            // a change may be one more rotation,
      {180, 3, 1}, {190, 3, 2},               // but one every frame is an animation
      {190, 4, 2}, {190, 4, 2},               // until the size holds again
      {100, 4, 2},                            // the first size is still kept
      {101, 4, 2}, {100, 4, 2}, {101, 4, 2},  // a pixel apart while moving
      {101, 5, 2},                            // and then held
  };
  int frame = 0;
  for (const Step& s : steps) {
    img->setSize(s.width, s.width / 2);
    canvas.draw(*root);
    EXPECT_EQ(canvas.r->pictureStats().scaledMade, s.made) << "frame " << frame;
    EXPECT_EQ(canvas.r->pictureStats().scaledBlits, s.blits) << "frame " << frame;
    EXPECT_TRUE(near(canvas.rgb(2, 2), 0xFF0000, 8)) << "frame " << frame;
    ++frame;
  }
}

TEST(PictureDrawing, EveryOpacityLooksTheSameWhetherSteadyOrChanging) {
  harness::App app;
  auto root = newGroup();
  auto img = placed(app, root.get(), writeHalves(app, "f.png", 200, 100, true), 0, 0, 100, 50);
  Canvas canvas(app.rt(), 100, 50, 1);
  // Steady, fading down below what was steady, fading up past it, full.
  for (double alpha : {0.5, 0.5, 0.5, 0.3, 0.2, 0.2, 0.2, 0.8, 0.9, 1.0, 1.0, 0.05, 0.05}) {
    img->alpha = alpha;
    canvas.draw(*root, {0, 1, 0, 1});
    auto mix = [&](int red, int green) {
      return static_cast<Uint32>(std::lround(red * alpha)) << 16 |
             static_cast<Uint32>(std::lround(green * (1 - alpha))) << 8;
    };
    EXPECT_TRUE(near(canvas.rgb(20, 30), mix(255, 255), 3))
        << alpha << " " << std::hex << canvas.rgb(20, 30);
    EXPECT_TRUE(near(canvas.rgb(20, 2), 0x00FF00, 3))
        << alpha << " " << std::hex << canvas.rgb(20, 2);
  }
}

TEST(PictureDrawing, ASteadyOpacityIsMultipliedIntoThePixelsHeldWithoutDecodingAgain) {
  harness::App app;
  auto root = newGroup();
  auto img = placed(app, root.get(), writeHalves(app, "b.png", 200, 100), 0, 0, 100, 50);
  for (bool window : {true, false}) {
    Canvas canvas(app.rt(), 100, 50, 1);
    canvas.r->setKeepsSurfaces(!window);
    struct Step {
      double alpha;
      int made;  // pictures decoded and scaled so far
    } steps[] = {{1, 1}, {0.4, 1}, {0.4, 1}, {0.4, 1}, {0.9, 2}};
    for (const Step& st : steps) {
      img->alpha = st.alpha;
      canvas.draw(*root, {0, 1, 0, 1});
      EXPECT_EQ(canvas.r->pictureStats().scaledMade, st.made) << "window " << window;
      Uint32 want = static_cast<Uint32>(std::lround(255 * st.alpha)) << 16 |
                    static_cast<Uint32>(std::lround(255 * (1 - st.alpha))) << 8;
      EXPECT_TRUE(near(canvas.rgb(20, 25), want, 3))
          << st.alpha << " " << std::hex << canvas.rgb(20, 25);
    }
  }
}

TEST(PictureDrawing, TheNewPicturesOfAFrameAreAllMadeAtOnceEachInItsPlace) {
  harness::App app;
  auto root = newGroup();
  // Left red, right blue, or its mirror: a mix-up of two jobs shows.
  std::string plain = writeHalves(app, "a.png", 300, 150);
  SDL_Surface* m = SDL_CreateRGBSurfaceWithFormat(0, 90, 60, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Rect l{0, 0, 45, 60}, r{45, 0, 45, 60};
  SDL_FillRect(m, &l, 0xFF0000FF);
  SDL_FillRect(m, &r, 0xFFFF0000);
  IMG_SavePNG(m, app.path(Dir::Documents, "mirror.png").c_str());
  SDL_FreeSurface(m);
  struct Shown {
    std::string file;
    double x, y, w, h;
    bool mirrored;
  } shown[] = {{plain, 0, 0, 100, 50, false},
               {plain, 110, 0, 60, 30, false},
               {"mirror.png", 0, 60, 80, 40, true},
               {writeHalves(app, "b.jpg", 64, 32), 110, 60, 120, 60, false},
               {"mirror.png", 250, 0, 40, 90, true}};
  for (const Shown& s : shown) placed(app, root.get(), s.file, s.x, s.y, s.w, s.h);
  // Offscreen they decode on several threads; a window decodes them one
  // after another on its own thread, and lets each decoded file go.
  for (bool window : {false, true}) {
    Canvas canvas(app.rt(), 300, 130, 1);
    canvas.r->setKeepsSurfaces(!window);
    canvas.draw(*root);
    EXPECT_EQ(canvas.r->pictureStats().scaledMade, 5) << "window " << window;
    for (const Shown& s : shown) {
      Uint32 left = s.mirrored ? 0x0000FF : 0xFF0000, right = s.mirrored ? 0xFF0000 : 0x0000FF;
      int y = static_cast<int>(s.y + s.h / 2);
      EXPECT_TRUE(near(canvas.rgb(static_cast<int>(s.x + 2), y), left, 8))
          << s.file << " at " << s.x << ", window " << window;
      EXPECT_TRUE(near(canvas.rgb(static_cast<int>(s.x + s.w - 3), y), right, 8))
          << s.file << " at " << s.x << ", window " << window;
    }
    canvas.draw(*root);
    EXPECT_EQ(canvas.r->pictureStats().scaledMade, 5) << "window " << window;
  }
}

TEST(PictureDrawing, AWindowGivesBackWhatItNoLongerShowsAndMakesItAgain) {
  harness::App app;
  auto shown = newGroup();
  placed(app, shown.get(), writeHalves(app, "w.png", 120, 60), 0, 0, 60, 30);
  auto elsewhere = newGroup();
  struct Case {
    bool window;
    long frames;
    int madeAfter;  // when shown again
  } cases[] = {{true, 3, 2}, {true, 1, 1}, {false, 3, 1}};
  for (const Case& c : cases) {
    Canvas canvas(app.rt(), 100, 50, 1);
    canvas.r->setKeepsSurfaces(!c.window);
    canvas.r->setUnusedAfter(180, 0);
    for (int i = 0; i < 4; ++i) canvas.draw(*shown);  // drawn every frame: kept
    EXPECT_EQ(canvas.r->pictureStats().scaledMade, 1);
    for (long i = 0; i < c.frames; ++i) canvas.draw(*elsewhere);
    canvas.draw(*shown);
    EXPECT_EQ(canvas.r->pictureStats().scaledMade, c.madeAfter)
        << "window " << c.window << ", " << c.frames << " frames without it";
    EXPECT_TRUE(near(canvas.rgb(2, 2), 0xFF0000, 8));
  }
}

TEST(PictureDrawing, AWindowLetsGoOfAScreenLeftBehindBeforeMakingTheNextOnes) {
  harness::App app;
  auto first = newGroup(), next = newGroup(), both = newGroup(), small = newGroup(),
       nudged = newGroup();
  placed(app, first.get(), writeHalves(app, "first.png", 120, 60), 0, 0, 60, 30);
  placed(app, next.get(), writeHalves(app, "next.png", 80, 40), 0, 0, 50, 30);
  placed(app, both.get(), "first.png", 0, 0, 60, 30);
  placed(app, both.get(), "next.png", 0, 30, 50, 30);
  placed(app, small.get(), "next.png", 0, 0, 10, 5);
  placed(app, nudged.get(), "first.png", 0, 0, 62, 30);
  struct Case {
    bool window;
    const Group* after;  // drawn after the first screen
    long held;           // pixels then
  } cases[] = {
      // A new picture of a quarter of the output or more:
      {true, next.get(), 50 * 30},              // the first screen's picture is let go
      {false, next.get(), 60 * 30 + 50 * 30},   // offscreen drawing keeps all
      {true, both.get(), 60 * 30 + 50 * 30},    // a picture still drawn stays
      {true, nudged.get(), 60 * 30 + 62 * 30},  // and so does one a pixel or two off
      // A small one lets nothing go.
      {true, small.get(), 60 * 30 + 10 * 5},
  };
  for (const Case& c : cases) {
    Canvas canvas(app.rt(), 100, 60, 1);
    canvas.r->setKeepsSurfaces(!c.window);
    canvas.draw(*first);
    canvas.draw(*first);
    EXPECT_EQ(canvas.r->heldPixels(), 60 * 30);
    canvas.draw(*c.after);
    EXPECT_EQ(canvas.r->heldPixels(), c.held) << "window " << c.window;
    EXPECT_TRUE(near(canvas.rgb(2, 2), 0xFF0000, 8));
  }
}

TEST(PictureDrawing, AWindowAtRestHoldsOnlyTheSizesItsLastFrameDrew) {
  // A panel slides in by fractions of a pixel, its width rounding between
  // two sizes a pixel apart, while a card of the same picture is covered;
  // a picture of another file hidden for a moment (it may blink back) is
  // not the panel's to let go.
  harness::App app;
  auto root = newGroup();
  auto panel = placed(app, root.get(), writeHalves(app, "panel.png", 300, 150), 0, 0, 100, 50);
  auto card = placed(app, root.get(), "panel.png", 0, 60, 80, 40);
  auto other = placed(app, root.get(), writeHalves(app, "other.png", 60, 40), 120, 60, 30, 20);
  Canvas canvas(app.rt(), 200, 120, 1);
  canvas.r->setKeepsSurfaces(false);
  for (int i = 0; i < 2; ++i) canvas.draw(*root);
  card->isVisible = false;
  other->isVisible = false;
  for (double w : {101.0, 101.0, 100.0, 101.0, 100.0, 101.0, 101.0}) {
    panel->setSize(w, 50);
    canvas.draw(*root);
  }
  EXPECT_EQ(canvas.r->heldPixels(), 100 * 50 + 101 * 50 + 80 * 40 + 30 * 20);
  canvas.r->settle();
  EXPECT_EQ(canvas.r->heldPixels(), 101 * 50 + 30 * 20);
  // The screen at rest draws again from what it holds.
  int made = canvas.r->pictureStats().scaledMade;
  canvas.draw(*root);
  EXPECT_EQ(canvas.r->pictureStats().scaledMade, made);
  EXPECT_TRUE(near(canvas.rgb(2, 2), 0xFF0000, 8));
  EXPECT_TRUE(near(canvas.rgb(98, 40), 0x0000FF, 8));
}

TEST(PictureDrawing, AWindowsPanelMovingAndResizingIsMadeABoundedNumberOfTimes) {
  harness::App app;
  auto root = newGroup();
  auto panel = placed(app, root.get(), writeHalves(app, "panel.png", 600, 300), 0, 0, 200, 100);
  struct Case {
    const char* what;
    std::vector<double> widths;  // one a frame; 0: the window goes idle there
    int made;                    // at most
    int decodedWhole;            // for scaled blits
  } cases[] = {
      // A slide by fractions of a pixel: two sizes, however they alternate,
      // and one made again after each rest at the other.
      {"sliding",
       {200, 201, 201, 200, 201, 200, 200, 201, 200, 201, 201, 201, 200, 200, 201, 0,
        200, 201, 200, 200, 201, 201, 200, 201, 0,   201, 200, 200, 201, 200, 201},
       4,
       0},
      // Passing near a size held: stretched from it, nothing decoded.
      {"passing", {200, 200, 199, 198, 199, 200, 198, 199}, 2, 0},
      // Shrinking far from it: decoded once for the sizes on the way.
      {"shrinking", {200, 200, 190, 180, 170, 160, 150, 140, 140, 140}, 3, 1},
      // Growing past every size held: the picture is decoded once for it.
      {"growing", {120, 120, 130, 140, 150, 160, 170, 170, 170}, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(app.rt(), 260, 140, 1);
    canvas.r->setKeepsSurfaces(false);
    for (double w : c.widths) {
      if (w == 0) {
        canvas.r->settle();
        continue;
      }
      panel->setSize(w, w / 2);
      canvas.draw(*root);
      EXPECT_TRUE(near(canvas.rgb(2, 2), 0xFF0000, 8)) << "width " << w;
      EXPECT_TRUE(
          near(canvas.rgb(static_cast<int>(w) - 3, static_cast<int>(w / 2) - 3), 0x0000FF, 8))
          << "width " << w;
      EXPECT_EQ(canvas.rgb(static_cast<int>(w) + 1, 2), 0u) << "width " << w;
    }
    EXPECT_LE(canvas.r->pictureStats().scaledMade, c.made);
    EXPECT_EQ(canvas.r->pictureStats().decodedForBlits, c.decodedWhole);
  }
}

TEST(PictureDrawing, ADamagedPictureIsTriedOnceAndSaidOnceUntilItsFileIsWrittenAgain) {
  for (bool window : {true, false}) {
    SCOPED_TRACE(window ? "window" : "offscreen");
    harness::App app;
    std::string good = app.path(Dir::Documents, writeHalves(app, "good.png", 240, 120));
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string cut = app.path(Dir::Documents, "cut.png");
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    auto root = newGroup();
    auto img = placed(app, root.get(), "cut.png", 0, 0, 100, 50);
    Canvas canvas(app.rt(), 160, 90, 1);
    canvas.r->setKeepsSurfaces(!window);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Held, then sliding through sizes (each once), then at another size.
    for (double w : {100.0, 100.0, 104.0, 108.0, 112.0, 116.0, 120.0, 80.0, 80.0}) {
      img->setSize(w, w / 2);
      canvas.draw(*root);
      EXPECT_EQ(canvas.rgb(2, 2), 0u) << "width " << w;
    }
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    auto count = [](const std::string& text, const std::string& what) {
      int n = 0;
      for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count(out, "WARNING: cannot read the picture " + cut + " ("), 1) << out;
    EXPECT_EQ(count(err, "libpng error"), 1) << err;
    // Written again whole, it is read at the next size it is drawn at.
    std::ofstream(cut, std::ios::binary | std::ios::trunc) << bytes;
    img->setSize(90, 45);
    canvas.draw(*root);
    canvas.draw(*root);
    EXPECT_TRUE(near(canvas.rgb(2, 2), 0xFF0000, 8));
  }
}

namespace {
// Colour that changes from pixel to pixel, so that a part scaled even a
// fraction of a pixel away from the whole shows.
SDL_Surface* patterned(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
          0xFF000000u | static_cast<Uint32>((x * 7 + y * 3) % 256) << 16 |
          static_cast<Uint32>((x * y) % 256) << 8 | static_cast<Uint32>((x * 13) % 256);
  return s;
}
}  // namespace

TEST(PictureDrawing, APictureLargerThanTheOutputIsMadeOfWhatShowsAlone) {
  struct Case {
    const char* what;
    const char* file;
    int fileW, fileH;
    int x, y, w, h;  // the box in output pixels (scale 1)
  } cases[] = {
      {"as large as the file", "same.jpg", 600, 300, -150, -50, 600, 300},
      {"scaled up", "up.png", 300, 200, -100, -80, 500, 350},
      {"decoded at an eighth", "eighth.jpg", 1000, 600, -200, 0, 500, 300},
      {"scaled down past an eighth", "down.jpg", 900, 500, -300, -20, 610, 340},
      // One that fits the output, half out of it (sliding in), stays whole.
      {"fits but half shows", "fits.png", 200, 150, -100, 20, 200, 150},
  };
  const int outW = 300, outH = 200;
  harness::App app;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* pic = patterned(c.fileW, c.fileH);
    std::string path = app.path(Dir::Documents, c.file);
    if (std::string(c.file).ends_with(".png"))
      IMG_SavePNG(pic, path.c_str());
    else
      IMG_SaveJPG(pic, path.c_str(), 95);
    SDL_FreeSurface(pic);
    // What the whole picture looks like at its drawn size: decoded as the
    // renderer decodes it and stretched by SDL at once.
    SDL_Surface* decoded = decodeJpegAtLeast(path, c.w, c.h);
    if (!decoded) {
      SDL_Surface* png = IMG_Load(path.c_str());
      decoded = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(png);
    }
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(SDL_SoftStretchLinear(decoded, nullptr, whole, nullptr), 0);
    SDL_FreeSurface(decoded);

    auto root = newGroup();
    auto img = placed(app, root.get(), c.file, c.x, c.y, c.w, c.h);
    Canvas canvas(app.rt(), outW, outH, 1);
    auto matches = [&](int dx, const char* when) {
      int differ = 0;
      for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x) {
          int px = x - c.x - dx, py = y - c.y;
          bool in = px >= 0 && py >= 0 && px < c.w && py < c.h;
          Uint32 want =
              in ? static_cast<Uint32*>(whole->pixels)[py * whole->pitch / 4 + px] & 0xFFFFFF : 0;
          if (canvas.rgb(x, y) != want) ++differ;
        }
      EXPECT_EQ(differ, 0) << when;
    };
    canvas.draw(*root);
    matches(0, "first frame");
    canvas.draw(*root);
    matches(0, "second frame");
    bool fits = c.w <= outW && c.h <= outH;
    long shown = static_cast<long>(std::min(outW, c.x + c.w) - std::max(0, c.x)) *
                 (std::min(outH, c.y + c.h) - std::max(0, c.y));
    EXPECT_EQ(canvas.r->pictureStats().scaledMade, 1);
    EXPECT_EQ(canvas.r->pictureStats().pixelsMade, fits ? c.w * c.h : shown);
    // Moved so that another part shows: made whole then, which serves every
    // place it moves on to.
    for (int dx : {30, 31, 45, 0}) {
      img->x = c.x + dx;
      canvas.draw(*root);
      matches(dx, "moved");
    }
    EXPECT_EQ(canvas.r->pictureStats().scaledMade, fits ? 1 : 2);
    EXPECT_EQ(canvas.r->pictureStats().pixelsMade, (fits ? 0 : shown) + c.w * c.h);
    EXPECT_EQ(canvas.r->pictureStats().scaledBlits, 0);
    // The part made first is not held beside the whole.
    EXPECT_EQ(canvas.r->heldPixels(), static_cast<long>(c.w) * c.h);
    SDL_FreeSurface(whole);
  }
}

TEST(PictureDrawing, APictureOfOneColourIsDrawnAsAFillOfIt) {
  harness::App app;
  struct Case {
    const char* what;
    Uint32 argb;
    double alpha;
    Uint32 over;  // the output colour over green
  } cases[] = {
      {"opaque white", 0xFFFFFFFF, 1, 0xFFFFFF},
      {"opaque white faded", 0xFFFFFFFF, 0.5, 0x80FF80},
      {"half-transparent red", 0x80FF0000, 1, 0x807F00},
      {"clear", 0x00FFFFFF, 1, 0x00FF00},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, c.argb);
    std::string name = "one" + std::to_string(file++) + ".png";
    IMG_SavePNG(s, app.path(Dir::Documents, name).c_str());
    SDL_FreeSurface(s);
    auto root = newGroup();
    auto img = placed(app, root.get(), name, 10.4, 5, 60, 40);
    img->alpha = c.alpha;
    Canvas canvas(app.rt(), 100, 60, 1);
    for (int frame = 0; frame < 2; ++frame) {
      canvas.draw(*root, {0, 1, 0, 1});
      EXPECT_TRUE(near(canvas.rgb(40, 25), c.over, 2)) << std::hex << canvas.rgb(40, 25);
      // Exactly its box, as a picture covers it.
      EXPECT_TRUE(near(canvas.rgb(10, 5), c.over, 2)) << std::hex << canvas.rgb(10, 5);
      EXPECT_TRUE(near(canvas.rgb(69, 44), c.over, 2)) << std::hex << canvas.rgb(69, 44);
      for (auto [x, y] : {std::pair{9, 20}, {70, 20}, {40, 4}, {40, 45}})
        EXPECT_EQ(canvas.rgb(x, y), 0x00FF00u) << x << "," << y;
    }
    EXPECT_EQ(canvas.r->pictureStats().pixelsMade, 0);
  }
}

TEST(PictureDrawing, AWindowScalesAPngAsItIsReadToTheSameLookAsTheWholeDecode) {
  harness::App app;
  auto write = [&](const std::string& name, int w, int h, bool alpha) {
    SDL_Surface* s = patterned(w, h);
    if (alpha)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          Uint32& p = static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x];
          p = (p & 0xFFFFFF) | static_cast<Uint32>((x + 2 * y) % 256) << 24;
        }
    SDL_Surface* saved = alpha ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    IMG_SavePNG(saved, app.path(Dir::Documents, name).c_str());
    if (saved != s) SDL_FreeSurface(saved);
    SDL_FreeSurface(s);
  };
  write("down.png", 301, 207, true);
  write("up.png", 90, 60, false);
  write("same.png", 200, 100, true);
  write("row.png", 50, 1, true);
  write("large.png", 900, 600, true);
  {
    // A palette picture, which libpng would have to expand: decoded whole.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Color colours[2] = {{200, 30, 30, 255}, {30, 30, 200, 255}};
    SDL_SetPaletteColors(s->format->palette, colours, 0, 2);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) static_cast<Uint8*>(s->pixels)[y * s->pitch + x] = (x / 8) % 2;
    IMG_SavePNG(s, app.path(Dir::Documents, "palette.png").c_str());
    SDL_FreeSurface(s);
    SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(one, nullptr, 0xFFFFFFFF);
    IMG_SavePNG(one, app.path(Dir::Documents, "one.png").c_str());
    SDL_FreeSurface(one);
  }
  {
    // Cut off in the middle of its pixels.
    std::ifstream in(app.path(Dir::Documents, "large.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(app.path(Dir::Documents, "cut.png"), std::ios::binary)
        << bytes.substr(0, bytes.size() / 2);
  }
  std::filesystem::copy_file(harness::resourceDir() + "/assets/roundedRectTall@2x.png",
                             app.path(Dir::Documents, "panel.png"));
  struct Case {
    const char* what;
    const char* file;
    int outW, outH;
    double x, y, w, h;
    bool streamed, drawn, fill;
  } cases[] = {
      {"scaled down, with alpha", "down.png", 300, 200, 10, 7, 120, 83, true, true, false},
      {"scaled up, no alpha", "up.png", 300, 200, 20, 5, 250, 170, true, true, false},
      {"as large as the file", "same.png", 300, 200, 50.5, 30, 200, 100, true, true, false},
      {"one row", "row.png", 300, 200, 3, 4, 100, 20, true, true, false},
      {"only the part that shows", "large.png", 300, 200, -300, -120, 700, 500, true, true, false},
      {"the tablet's panel", "panel.png", 1100, 1950, 7.5, 11, 1085, 1915, true, true, false},
      {"one colour", "one.png", 100, 80, 10, 10, 60, 40, true, true, true},
      {"a palette", "palette.png", 300, 200, 10, 10, 150, 100, false, true, false},
      {"damaged", "cut.png", 300, 200, 10, 10, 150, 100, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = newGroup();
    placed(app, root.get(), c.file, c.x, c.y, c.w, c.h);
    Canvas window(app.rt(), c.outW, c.outH, 1), offscreen(app.rt(), c.outW, c.outH, 1);
    window.r->setKeepsSurfaces(false);
    for (int frame = 0; frame < 2; ++frame) {
      window.draw(*root);
      offscreen.draw(*root);
      int differ = 0, lit = 0;
      for (int y = 0; y < c.outH; ++y)
        for (int x = 0; x < c.outW; ++x) {
          if (window.rgb(x, y) != offscreen.rgb(x, y)) ++differ;
          if (window.rgb(x, y) != 0) ++lit;
        }
      EXPECT_EQ(differ, 0) << "frame " << frame;
      EXPECT_EQ(lit > 0, c.drawn) << "frame " << frame;
    }
    EXPECT_EQ(window.r->pictureStats().streamed, c.streamed ? 1 : 0);
    EXPECT_EQ(offscreen.r->pictureStats().streamed, 0);
    if (c.fill) {
      EXPECT_EQ(window.r->pictureStats().pixelsMade, 0);
    } else if (c.streamed) {
      EXPECT_GT(window.r->pictureStats().pixelsMade, 0);
    }
  }
}

TEST(PictureDrawing, ASizeAWindowMeetsInPassingLooksAsThePictureMadeAtIt) {
  // The tablet's panel held at 1086 wide, then drawn at sizes met for a
  // frame each: within two pixels it is stretched from the one held, and
  // beyond that decoded as the size's own texture would be.
  harness::App app;
  std::filesystem::copy_file(harness::resourceDir() + "/assets/roundedRectTall@2x.png",
                             app.path(Dir::Documents, "panel.png"));
  auto root = newGroup();
  auto img = placed(app, root.get(), "panel.png", 3, 5, 1086, 1432);
  const int outW = 1100, outH = 1450;
  Canvas window(app.rt(), outW, outH, 1);
  window.r->setKeepsSurfaces(false);
  struct Step {
    double w;
    int worst;  // levels from the picture made at that size, at most
    int decoded;
  } steps[] = {{1086, 0, 0}, {1086, 0, 0}, {1085.6, 3, 0}, {1084.5, 6, 0}, {1070, 0, 1}};
  for (const Step& s : steps) {
    img->setSize(s.w, s.w * 1432 / 1086);
    window.draw(*root, {1, 1, 1, 1});
    Canvas made(app.rt(), outW, outH, 1);
    made.draw(*root, {1, 1, 1, 1});
    int worst = 0;
    for (int y = 0; y < outH; ++y)
      for (int x = 0; x < outW; ++x)
        for (int shift : {0, 8, 16})
          worst = std::max(worst, std::abs(static_cast<int>((window.rgb(x, y) >> shift) & 0xFF) -
                                           static_cast<int>((made.rgb(x, y) >> shift) & 0xFF)));
    EXPECT_LE(worst, s.worst) << "width " << s.w;
    EXPECT_EQ(window.r->pictureStats().decodedForBlits, s.decoded) << "width " << s.w;
  }
}
