/*
 * Checks how percentages and plain values become lengths, and what is derived from the screen:
 * recorded constants, pixel density and the retina factor. Most screen tests start an app with
 * chosen content and pixel sizes, then ask the functions through its runtime. Screen constants
 * belong to one run, so the order of first use, rotation and reset matters there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "funx/geometry.h"
#include "harness.h"

using funx::Value;

namespace {

harness::Options screenOf(double cw, double ch, int pw, int ph, std::string model = "Desktop") {
  harness::Options o;
  o.contentWidth = cw;
  o.contentHeight = ch;
  o.pixelWidth = pw;
  o.pixelHeight = ph;
  o.model = std::move(model);
  return o;
}

TEST(ApplyPercent, WorkedValuesAndEdges) {
  // Percentages are rounded to whole numbers, with halves going up: 33% of 320 is 105.6 and gives
  // 106, and -5% of 30 is -1.5 and gives -1. Rounding is left out when exact is set or the total
  // is at most 1, so 50% of 1 stays 0.5. A plain number ignores the total, an absent value gives
  // the total, and a percentage without a total gives 0.
  struct Case {
    Value value;
    std::optional<double> total;
    bool exact;
    std::optional<double> want;
  } cases[] = {
      {"50%", 320, false, 160},
      {"33%", 320, false, 106},
      {"33%", 320, true, 105.6},
      {"50%", 255, false, 128},
      {"-5%", 30, false, -1},
      {"50%", 1, false, 0.5},
      {"50%", 1, true, 0.5},
      {"50%", 0.5, false, 0.25},
      {" 50% ", 200, false, 100},
      {"50 %", 200, false, 100},
      {"12.5%", 200, false, 25},
      {"+10%", 90, false, 9},
      {"1e1%", 50, false, 5},
      {"-50%", 3, false, -1},
      {"120", 500, false, 120},
      {" 120 ", 500, false, 120},
      {"-1.5e2", 500, false, -150},
      {12, 500, false, 12},
      {12.5, std::nullopt, false, 12.5},
      {"abc", 500, false, std::nullopt},
      {"12px", 500, false, std::nullopt},
      {"abc%", 500, false, std::nullopt},
      {"%", 500, false, std::nullopt},
      {"", 500, false, std::nullopt},
      {Value(), 500, false, 500},
      {Value(), std::nullopt, false, std::nullopt},
      {"50%", std::nullopt, false, 0},
  };
  for (const auto& c : cases) {
    auto got = funx::applyPercent(c.value, c.total, c.exact);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.value;
    if (c.want) {
      EXPECT_DOUBLE_EQ(*got, *c.want) << c.value;
    }
  }
}

// What counts is a digit directly before a closing percent sign: "x5%" passes, while "50 %" and
// "50% " fail although applyPercent accepts such blanks.
TEST(IsPercent, StrictTestWithoutTrimming) {
  struct Case {
    Value value;
    bool want;
  } cases[] = {
      {"12.5%", true},  {"x5%", true}, {"50%", true}, {"50 %", false}, {"50% ", false},
      {" 50% ", false}, {"%", false},  {"a%", false}, {"", false},     {50, false},
  };
  for (const auto& c : cases) EXPECT_EQ(funx::isPercent(c.value), c.want) << c.value;
}

TEST(ScreenConstants, RecordedOnFirstUseAndKeptForTheRun) {
  harness::App app;  // 720 x 1280
  // This first call records the screen size that later calls in the run go on using.
  EXPECT_EQ(funx::percentOfScreenWidth(app.rt()), 720);
  EXPECT_EQ(funx::percentOfScreenWidth(app.rt(), "100%"), 720);
  EXPECT_EQ(funx::percentOfScreenWidth(app.rt(), "25%"), 180);
  EXPECT_EQ(funx::percentOfScreenHeight(app.rt(), "50%"), 640);
  EXPECT_EQ(funx::percentOfScreenHeight(app.rt(), 300), 300);
  EXPECT_DOUBLE_EQ(*funx::percentOfScreenWidth(app.rt(), "33%", true), 237.6);
  EXPECT_EQ(funx::screen(app.rt()).centerX, 360);
  EXPECT_EQ(funx::screen(app.rt()).centerY, 640);

  // A rotation changes the platform's content size, not the constants.
  app->rotate();
  ASSERT_EQ(app->contentWidth(), 1280);
  EXPECT_EQ(funx::percentOfScreenWidth(app.rt(), "100%"), 720);
  // Until the run state is forgotten on purpose.
  funx::resetRunState(app.rt());
  EXPECT_EQ(funx::percentOfScreenWidth(app.rt(), "100%"), 1280);
}

TEST(ScreenConstants, ANewRuntimeIsANewRun) {
  {
    harness::App first;
    EXPECT_EQ(funx::screen(first.rt()).width, 720);
  }
  // Content is half as wide as the pixels here, so 360 shows that content units are recorded.
  harness::App second(screenOf(360, 640, 720, 1280));
  EXPECT_EQ(funx::screen(second.rt()).width, 360);
  EXPECT_EQ(funx::percentOfScreenHeight(second.rt()), 640);
}

// Density is the pixel diagonal divided by the inches: 1536 by 2048 has a diagonal of 2560, and
// 2560 / 9.7 is 263.92. A model the table does not list counts as 4 inches.
TEST(DeviceMetrics, PixelsInchesAndDensity) {
  struct Case {
    const char* model;
    double cw, ch;
    int pw, ph;
    double inches, ppi;
  } cases[] = {
      {"iPad", 768, 1024, 1536, 2048, 9.7, 263.92},
      {"Pixel 7", 720, 1280, 1080, 1920, 4, 550.73},
      {"iPhone 5", 320, 568, 640, 1136, 4, 325.97},
      {"Galaxy Tab X", 800, 1280, 800, 1280, 10.1, 149.45},
  };
  for (const auto& c : cases) {
    harness::App app(screenOf(c.cw, c.ch, c.pw, c.ph, c.model));
    auto m = funx::getDeviceMetrics(app.rt());
    EXPECT_EQ(m.model, c.model);
    EXPECT_DOUBLE_EQ(m.inchesDiagonal, c.inches) << c.model;
    EXPECT_NEAR(m.pixelWidth, c.pw, 1e-9) << c.model;
    EXPECT_NEAR(m.pixelHeight, c.ph, 1e-9) << c.model;
    EXPECT_NEAR(m.ppi, c.ppi, 0.005) << c.model;
  }
}

// Names match in full and by case: a listed name with a suffix or a changed letter case falls back
// to 4.
TEST(DeviceMetrics, ModelTableMatchesExactly) {
  struct Case {
    const char* model;
    double inches;
  } cases[] = {
      {"iPhone", 3.5},    {"iPad", 9.7},     {"iPod touch", 3.5},
      {"Nexus One", 3.7}, {"Nexus S", 4},    {"Droid", 3.7},
      {"Droid X", 4.3},   {"Galaxy Tab", 7}, {"Galaxy Tab X", 10.1},
      {"Kindle Fire", 7}, {"Nook Color", 7}, {"iphone", 4},
      {"iPhone 5", 4},    {"iPod Touch", 4}, {"", 4},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(funx::inchesForModel(c.model), c.inches) << c.model;
}

// Pixel width over content width, rounded down: 1080 / 720 gives 1, 1439 / 360 gives 3, and 800 /
// 1200 gives 0. The height plays no part.
TEST(ScaleFactorForRetina, WholeDevicePixelsPerContentUnit) {
  struct Case {
    double contentWidth;
    int pixelWidth;
    int want;
  } cases[] = {
      {768, 1536, 2}, {720, 1080, 1}, {1200, 800, 0}, {720, 2160, 3},
      {320, 1280, 4}, {720, 720, 1},  {360, 1439, 3},
  };
  for (const auto& c : cases) {
    harness::App app(screenOf(c.contentWidth, 1000, c.pixelWidth, 1000));
    EXPECT_EQ(funx::scaleFactorForRetina(app.rt()), c.want)
        << c.contentWidth << " on " << c.pixelWidth;
  }
}

}  // namespace
