/*
 * Checks how comma-separated colour text becomes a list of numbers, and how that list is then
 * applied to shapes, text and images. Console output is captured alongside, because an incomplete
 * colour is used but also reported.
 */
#include <gtest/gtest.h>

#include "funx/colors.h"
#include "harness.h"
#include "platform/display/shapes.h"

namespace {

using funx::ColorList;
constexpr std::nullopt_t kAbsent = std::nullopt;

TEST(StringToColorTable, WorkedValues) {
  // A percentage is taken of 255 and rounded, without a ceiling: 50% gives 128, 10% gives 26, 200%
  // gives 510. An empty or unreadable field becomes 255, so "0,,255" reads 0, 255, 255. The fourth
  // number defaults to 255. "Transparent" counts in mixed case but not with a blank before it.
  struct Case {
    std::string text;
    std::optional<ColorList> want;
  } cases[] = {
      {"255,0,0", ColorList{255, 0, 0, 255}},
      {"0,0,255,0", ColorList{0, 0, 255, 0}},
      {"0, 0, 0, 50%", ColorList{0, 0, 0, 128}},
      {"100%,50%,0", ColorList{255, 128, 0, 255}},
      {"10,20,30,Transparent", ColorList{10, 20, 30, 0}},
      {"10,20,30, transparent", ColorList{10, 20, 30, 255}},
      {"10,20,30,OPAQUE", ColorList{10, 20, 30, 255}},
      {"10,20,30,opaque ", ColorList{10, 20, 30, 255}},
      {"0,,255", ColorList{0, 255, 255, 255}},
      {"10%,200%,-5,x", ColorList{26, 510, -5, 255}},
      {"300, 1.5 ,0,12", ColorList{300, 1.5, 0, 12}},
      {"  1,2,3  ", ColorList{1, 2, 3, 255}},
      {"1,2,3,4,5", ColorList{1, 2, 3, 4, 5}},
      {"red", ColorList{255, kAbsent, kAbsent, 255}},
      {"1,2", ColorList{1, 2, kAbsent, 255}},
      {"   ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(funx::stringToColorTable(c.text), c.want) << c.text;
}

TEST(StringToColorTable, OtherValuesPassThrough) {
  EXPECT_EQ(funx::stringToColorTable(std::nullopt), std::nullopt);
  EXPECT_EQ(funx::stringToColorTable(std::optional<std::string>()), std::nullopt);
  EXPECT_EQ(funx::stringToColorTable(std::optional<std::string>("1,2,3")),
            std::optional<ColorList>({1, 2, 3, 255}));
  ColorList list{1, 2, 3, 4};
  // A list comes back as the same object, not a copy.
  ColorList& back = funx::stringToColorTable(list);
  EXPECT_EQ(&back, &list);
}

TEST(SetFillColorFromString, SetsTheFirstFourNumbersUnconverted) {
  harness::Console console;
  platform::Rect rect(10, 10);
  funx::setFillColorFromString(&rect, "0,0,255,0");
  EXPECT_EQ(rect.fill, (platform::Color{0, 0, 255, 0}));
  funx::setFillColorFromString(&rect, "1,2,3,4,5");
  EXPECT_EQ(rect.fill, (platform::Color{1, 2, 3, 4}));

  harness::App app;
  platform::Text text(app.rt().fonts(), "x", "", 12);
  funx::setFillColorFromString(&text, "50%,0,0");
  EXPECT_EQ(text.fill, (platform::Color{128, 0, 0, 255}));

  platform::Image image("pic.png", 4, 4);
  funx::setFillColorFromString(&image, "9,8,7,6");
  EXPECT_EQ(image.tint, (platform::Color{9, 8, 7, 6}));
  EXPECT_EQ(console.text(), "");

  // No colour at all: the object keeps its own.
  funx::setFillColorFromString(&rect, "  ");
  funx::setFillColorFromString(&rect, std::nullopt);
  EXPECT_EQ(rect.fill, (platform::Color{1, 2, 3, 4}));
  funx::setFillColorFromString(nullptr, "1,2,3");
  EXPECT_EQ(console.text(), "");

  // A colour name reads as an incomplete list; it is used and reported.
  funx::setFillColorFromString(&rect, "red");
  // The unreadable first field reads as 255 and the absent ones are painted as 0; the result is
  // red without the name being understood.
  EXPECT_EQ(rect.fill, (platform::Color{255, 0, 0, 255}));
  EXPECT_EQ(console.lines(),
            std::vector<std::string>{"WARNING: setFillColorFromString: incomplete colour (red)"});
}

}  // namespace
