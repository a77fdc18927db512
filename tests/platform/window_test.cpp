/*
 * Pins down how window geometry and the remembered window state behave, mostly through tables of
 * inputs with worked results. The first two tests fit content into an output and map pixels back
 * through the same viewport. The next two move rectangles so that they end on a display, and the
 * rest write, read and spoil the state file in a temporary folder. A state file that cannot be
 * used must come back as no value with a single console line, while a missing one must stay
 * silent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "harness.h"
#include "platform/display/viewport.h"
#include "platform/sdl/window_geometry.h"
#include "platform/sdl/window_state.h"
#include "platform/storage/storage.h"

using namespace platform;
using WinRect = platform::sdl::Rect;

// The smaller of the two ratios sets the scale, and the leftover is halved into bars. For the iPad
// case 1536/720 is about 2.13 and 2048/1280 is 1.6, so 1.6 wins: the width is 720 * 1.6 = 1152 and
// each bar (1536 - 1152) / 2 = 192. An output of zero still yields a 1 by 1 viewport, so the scale
// never becomes zero.
TEST(Window, ContentKeepsItsShapeInsideAnyOutput) {
  struct Case {
    const char* name;
    double cw, ch;
    int ow, oh;
    double scale;
    int x, y, w, h;
  };
  const Case cases[] = {
      {"same shape", 720, 1280, 1080, 1920, 1.5, 0, 0, 1080, 1920},
      {"wider: bars left and right", 720, 1280, 1000, 640, 0.5, 320, 0, 360, 640},
      {"taller: bars above and below", 720, 1280, 360, 1000, 0.5, 0, 180, 360, 640},
      {"an iPad screen for phone content", 720, 1280, 1536, 2048, 1.6, 192, 0, 1152, 2048},
      {"landscape content", 1280, 720, 1600, 1600, 1.25, 0, 350, 1600, 900},
      {"an odd leftover pixel goes to the far bar", 720, 1280, 361, 640, 0.5, 0, 0, 360, 640},
      {"a window of nothing", 720, 1280, 0, 0, 1.0 / 1280, 0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Viewport v = fitContent(c.cw, c.ch, c.ow, c.oh);
    EXPECT_NEAR(v.scale, c.scale, 1e-9);
    EXPECT_EQ(v.x, c.x);
    EXPECT_EQ(v.y, c.y);
    EXPECT_EQ(v.width, c.w);
    EXPECT_EQ(v.height, c.h);
  }
}

// The scale is 0.5 here, so pixel 500 maps to (500 - 320) / 0.5 = 360. The left edge at 320 counts
// as content, but the right edge at 680 does not, although clamping gives 720 there. Points on a
// bar have no plain position, only a clamped one.
TEST(Window, OutputPixelsMapBackToContentUnits) {
  Viewport v = fitContent(720, 1280, 1000, 640);  // bars of 320 pixels on each side
  struct Case {
    double px, py;
    std::optional<std::pair<double, double>> at;
    std::pair<double, double> clamped;
  };
  const Case cases[] = {
      {320, 0, std::pair{0.0, 0.0}, {0, 0}}, {500, 320, std::pair{360.0, 640.0}, {360, 640}},
      {319.5, 320, std::nullopt, {0, 640}},  {680, 320, std::nullopt, {720, 640}},
      {500, 700, std::nullopt, {360, 1280}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    EXPECT_EQ(v.toContent(c.px, c.py), c.at);
    EXPECT_EQ(v.toContentClamped(c.px, c.py), c.clamped);
  }
}

// Width and height swap about the window's centre, and the result is then pushed inside the usable
// area. Near the edge the centre is (1135, 340), so 480 by 270 would start at x 895 and end at
// 1375; it moves back to 1280 - 480 = 800.
TEST(Window, ATurnedWindowStaysCentredWhereItWasAndOnScreen) {
  const WinRect desk{0, 0, 1280, 1024};
  struct Case {
    const char* name;
    WinRect before, usable, after;
  };
  const Case cases[] = {
      {"in the middle", {400, 100, 400, 800}, desk, {200, 300, 800, 400}},
      // Near the right edge, it would run off: moved back onto the screen.
      {"near an edge", {1000, 100, 270, 480}, desk, {800, 205, 480, 270}},
      // Too wide for the screen once turned: made smaller, keeping its shape.
      {"too large once turned", {500, 0, 720, 1280}, {0, 0, 1024, 768}, {0, 192, 1024, 576}},
      {"a second display", {1600, 100, 400, 800}, {1280, 0, 1920, 1080}, {1400, 300, 800, 400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sdl::turnedWindow(c.before, c.usable), c.after);
  }
}

// Shrinking keeps the window's own centre where it can: 1000 by 2000 scaled by 0.512 is 512 by
// 1024, and centre 500 gives x = 500 - 256 = 244, not the 384 that centring on the display would
// give.
TEST(Window, ARememberedWindowIsPlacedOnADisplayThereIsNow) {
  const std::vector<WinRect> two{{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
  struct Case {
    const char* name;
    WinRect remembered;
    std::vector<WinRect> displays;
    WinRect placed;
  };
  const Case cases[] = {
      {"where it was", {100, 50, 360, 640}, two, {100, 50, 360, 640}},
      {"on the second display", {1500, 100, 360, 640}, two, {1500, 100, 360, 640}},
      {"over an edge: pulled in", {1000, 600, 360, 640}, two, {920, 384, 360, 640}},
      {"on a display now gone: centred on the first",
       {3500, 100, 360, 640},
       {{0, 0, 1280, 1024}},
       {460, 192, 360, 640}},
      {"larger than the display: shrunk",
       {0, 0, 1000, 2000},
       {{0, 0, 1280, 1024}},
       {244, 0, 512, 1024}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sdl::placeRemembered(c.remembered, c.displays), c.placed);
  }
}

TEST(Window, StateFileRoundTrips) {
  harness::TempDir dir;
  std::string file = (dir.path() / "config" / sdl::kWindowStateFile).string();
  // The negative x must survive, since a window may hang off the left edge.
  sdl::WindowState s{{-40, 120, 900, 506}, true};
  ASSERT_TRUE(sdl::saveWindowState(file, s));  // the folder is made
  EXPECT_EQ(sdl::loadWindowState(file), s);
  s.fullscreen = false;
  ASSERT_TRUE(sdl::saveWindowState(file, s));
  EXPECT_EQ(sdl::loadWindowState(file), s);
  // Nothing but the file itself is left in the folder.
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path() / "config")) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

// Fractions, zero sizes and numbers as far off as 1e12 share one reason text, so the name of the
// field in it is what tells the cases apart.
TEST(Window, ABadStateFileGivesOneLineAndTheFirstSize) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"not JSON", "{\"x\": 1,", "not JSON"},
      {"not an object", "[1, 2, 3, 4]", "not a JSON object"},
      {"a field missing", R"({"x": 1, "y": 2, "width": 300, "fullscreen": false})",
       "no \"height\""},
      {"a size of nothing", R"({"x": 1, "y": 2, "width": 0, "height": 300, "fullscreen": false})",
       "\"width\" is not a whole number"},
      {"a fraction", R"({"x": 1.5, "y": 2, "width": 300, "height": 300, "fullscreen": false})",
       "\"x\" is not a whole number"},
      {"far off", R"({"x": 1e12, "y": 2, "width": 300, "height": 300, "fullscreen": false})",
       "\"x\" is not a whole number"},
      {"fullscreen as text",
       R"({"x": 1, "y": 2, "width": 300, "height": 300, "fullscreen": "yes"})",
       "\"fullscreen\" is not true or false"},
      {"empty", "", "not JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::TempDir dir;
    std::string file = (dir.path() / sdl::kWindowStateFile).string();
    // The unnamed stream closes at the end of this statement, so the text is on disc before the
    // load.
    std::ofstream(file) << c.text;
    harness::Console console;
    EXPECT_EQ(sdl::loadWindowState(file), std::nullopt);
    ASSERT_EQ(console.lines().size(), 1u) << console.text();
    EXPECT_TRUE(console.contains("window - cannot use the remembered window")) << console.text();
    EXPECT_TRUE(console.contains(c.reason)) << console.text();
  }
}

TEST(Window, NoStateFileIsQuietAndAFolderInItsPlaceIsNotRead) {
  harness::TempDir dir;
  {
    // The inner scope ends this console before the next one starts, so each count covers one load.
    harness::Console console;
    EXPECT_EQ(sdl::loadWindowState((dir.path() / "missing.json").string()), std::nullopt);
    EXPECT_TRUE(console.lines().empty());
  }
  std::filesystem::create_directory(dir.path() / sdl::kWindowStateFile);
  harness::Console console;
  EXPECT_EQ(sdl::loadWindowState((dir.path() / sdl::kWindowStateFile).string()), std::nullopt);
  EXPECT_EQ(console.lines().size(), 1u);
}

// Only a given folder has an exact result here; for the empty argument the test asks no more than
// a path that is not empty.
TEST(Window, TheConfigFolderIsApartFromTheData) {
  EXPECT_EQ(configDir("/tmp/run"), "/tmp/run/config");
  EXPECT_NE(configDir(""), "");
}
