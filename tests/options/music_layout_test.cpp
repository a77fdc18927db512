/*
 * Checks the pure layout of the music list: numbers go in, and positions, column counts and
 * console lines come out, with no overlay or app built. inputFor derives the input from a screen
 * size, the layout writes its messages to the stream it is given, and columnSizes and countLines
 * condense the results for comparison. The cases run from two roomy columns in portrait, through
 * narrowed columns in landscape, to screens with no room for a row and lists with no choices.
 */
#include "app/screens/options/music_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

using app::options::layoutMusicList;
using app::options::MusicListInput;
using app::options::MusicListLayout;

namespace {

// The overlay's geometry for a content area: the prompt 143 below the list
// top, the panel edges of the picture in use.
MusicListInput inputFor(double W, double H, int count = 18) {
  // A square area counts as portrait. For 640 x 1136, B is 144.52, T is 280.52 and M is 423.52,
  // with the panel ending at 1096.24. These factors must stay in step with the overlay's geometry,
  // or the cases describe a screen it never shows.
  bool landscape = W > H;
  double B = 0.07 * H + 65;
  double T = B + 136;
  MusicListInput in;
  in.W = W;
  in.H = H;
  in.M = T + 143;
  in.panelTop = (landscape ? 0.05 : 0.035) * H;
  in.panelBottom = (landscape ? 0.95 : 0.965) * H;
  in.count = count;
  return in;
}

std::vector<int> columnSizes(const MusicListLayout& l) {
  // The map sorts by column number, so sizes come out from left to right. A column without choices
  // gets no entry, and an empty list gives an empty result.
  std::map<int, int> byColumn;
  for (const auto& c : l.choices) ++byColumn[c.column];
  std::vector<int> sizes;
  for (auto& [col, size] : byColumn) sizes.push_back(size);
  return sizes;
}

size_t countLines(const std::string& text, const std::string& start) {
  std::istringstream in(text);
  size_t n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0) ++n;
  return n;
}

}  // namespace

TEST(MusicLayout, PortraitPhoneKeepsTwoColumnsOfNine) {
  std::ostringstream console;
  auto l = layoutMusicList(inputFor(640, 1136), console);
  // Twelve rows would fit, but 18 choices halved need nine, so the list is not stretched to the
  // full height and the columns are not narrowed.
  EXPECT_EQ(l.fittingRows, 12);
  EXPECT_EQ(l.rowsPerColumn, 9);
  EXPECT_FALSE(l.narrowed);
  EXPECT_DOUBLE_EQ(l.x0, 0.11 * 640);
  EXPECT_EQ(l.labelSize, 22);
  EXPECT_EQ(columnSizes(l), (std::vector<int>{9, 9}));
  EXPECT_DOUBLE_EQ(l.choices[0].x, 0.01 * 640);
  EXPECT_DOUBLE_EQ(l.choices[9].x, 0.41 * 640);
  // Rows 48 apart from 26; the radio button 22 below its label's centre.
  EXPECT_DOUBLE_EQ(l.choices[0].labelY, 26);
  EXPECT_DOUBLE_EQ(l.choices[8].labelY, 410);
  EXPECT_DOUBLE_EQ(l.choices[8].radioY, 432);
  EXPECT_DOUBLE_EQ(l.choices[9].labelY, 26);
  // The remember row follows one row step below the last label, 410 + 48, and its box again 22
  // lower.
  EXPECT_DOUBLE_EQ(l.rememberLabelY, 458);
  EXPECT_DOUBLE_EQ(l.rememberLabelX, 8);
  EXPECT_DOUBLE_EQ(l.rememberBoxY, 480);
  EXPECT_DOUBLE_EQ(l.rememberBoxX, 6.4);
  EXPECT_EQ(console.str().find("rounded up"), std::string::npos);
  EXPECT_EQ(console.str().find("Column Width"), std::string::npos);
  EXPECT_EQ(countLines(console.str(), "currentColumnMax is: "), 18u);
  // The column limit moves on by nine once i has passed it: choice 9 still ends the first column,
  // choice 10 opens the second.
  EXPECT_NE(console.str().find("currentColumnMax is: 9 and i is: 9\n"), std::string::npos);
  EXPECT_NE(console.str().find("currentColumnMax is: 18 and i is: 10\n"), std::string::npos);
}

TEST(MusicLayout, LandscapePhoneNarrowsToSixColumnsOfThree) {
  std::ostringstream console;
  auto in = inputFor(1136, 640);
  auto l = layoutMusicList(in, console);
  // The room is 189.2, 3.58 rows, which rounds up to 4 and is taken back.
  EXPECT_NEAR(in.panelBottom - (in.M - 18) - 48, 189.2, 1e-9);
  EXPECT_EQ(l.fittingRows, 3);
  EXPECT_EQ(l.rowsPerColumn, 3);
  EXPECT_TRUE(l.narrowed);
  EXPECT_NEAR(l.columnWidth, 0.85 / 18 * 3, 1e-12);
  EXPECT_NEAR(l.columnWidth, 0.142, 0.001);
  EXPECT_DOUBLE_EQ(l.x0, 1136.0 / 18);
  EXPECT_EQ(l.labelSize, 22);  // size 17 only below 1000 wide
  EXPECT_EQ(columnSizes(l), (std::vector<int>(6, 3)));
  // Choice c * 3 is the first in column c. Column 5 starts at (0.01 + 5 * 0.14167) * 1136, about
  // 816, before x0 is added.
  for (int c = 0; c < 6; ++c)
    EXPECT_NEAR(l.choices[c * 3].x, (0.01 + c * l.columnWidth) * 1136, 1e-9) << c;
  EXPECT_DOUBLE_EQ(l.rememberLabelY, 122 + 48);
  std::string text = console.str();
  EXPECT_EQ(countLines(text, "radioColumnStackMax rounded up"), 1u);
  // The width is printed with 14 significant digits, so the text is matched rather than the
  // number.
  EXPECT_EQ(countLines(text, "Column Width: 0.14166666666667"), 1u);
  EXPECT_EQ(text.find("mainSettings"), std::string::npos);
}

TEST(MusicLayout, ColumnsFollowTheScreen) {
  struct Case {
    double W, H;
    int count;
    int rows;
    std::vector<int> columns;
    double labelSize;
  };
  const Case cases[] = {
      {1024, 768, 18, 5, {5, 5, 5, 3}, 22},  // landscape tablet: wide enough for size 22
      {768, 1024, 18, 9, {9, 9}, 22},
      {640, 960, 18, 9, {9, 9}, 22},
      {960, 640, 18, 3, {3, 3, 3, 3, 3, 3}, 17},
      {720, 1280, 18, 9, {9, 9}, 22},
      {1280, 720, 18, 4, {4, 4, 4, 4, 2}, 22},
      {1200, 1920, 18, 9, {9, 9}, 22},
      {640, 1136, 17, 9, {9, 8}, 22},  // an odd count rounds its half up
      {640, 1136, 1, 1, {1}, 22},
  };
  for (const auto& c : cases) {
    std::ostringstream console;
    auto l = layoutMusicList(inputFor(c.W, c.H, c.count), console);
    SCOPED_TRACE(std::to_string(int(c.W)) + "x" + std::to_string(int(c.H)) + " n " +
                 std::to_string(c.count));
    EXPECT_EQ(l.rowsPerColumn, c.rows);
    EXPECT_EQ(columnSizes(l), c.columns);
    EXPECT_EQ(l.columns, static_cast<int>(c.columns.size()));
    EXPECT_EQ(l.labelSize, c.labelSize);
    // Every radio button's left edge stays inside the panel.
    bool landscape = c.W > c.H;
    // Half the panel's width beyond the middle: the picture is 0.92 W wide in landscape and 0.94 W
    // in portrait.
    double panelRight = c.W / 2 + (landscape ? 0.46 : 0.47) * c.W;
    for (const auto& ch : l.choices) EXPECT_LT(l.x0 + ch.x, panelRight);
  }
}

TEST(MusicLayout, NoRoomForOneRowGivesOneRowPerColumn) {
  // At 420 high, M is 373.4 and the panel ends at 399, so the room is 399 - 355.4 - 48 = -4.4. The
  // lower screens go further below zero, and none may lead to a row count of zero or less.
  for (double H : {420.0, 380.0, 100.0}) {
    std::ostringstream console;
    auto in = inputFor(1000, H);
    auto l = layoutMusicList(in, console);
    SCOPED_TRACE(H);
    EXPECT_LE(l.fittingRows, 0);
    EXPECT_TRUE(l.noRowFits);
    EXPECT_EQ(l.rowsPerColumn, 1);
    EXPECT_EQ(l.columns, 18);
    EXPECT_GT(l.columnWidth, 0);
    EXPECT_DOUBLE_EQ(l.x0, 1000.0 / 18);
    for (const auto& c : l.choices) EXPECT_DOUBLE_EQ(c.labelY, 26);
    // The last column still starts inside the panel (its right edge 0.96 W).
    EXPECT_LT(l.x0 + l.choices.back().x, 0.96 * 1000);
    EXPECT_DOUBLE_EQ(l.rememberLabelY, 26 + 48);
    EXPECT_EQ(countLines(console.str(), "mainSettings - no room for a row"), 1u);
  }
}

TEST(MusicLayout, NoChoicesLeavesOnlyTheRememberRow) {
  for (double H : {1136.0, 100.0}) {
    std::ostringstream console;
    auto l = layoutMusicList(inputFor(640, H, 0), console);
    EXPECT_TRUE(l.choices.empty());
    EXPECT_EQ(l.columns, 0);
    // With no choices there are no columns to share the width, so a division by their number must
    // not leave infinity or NaN here.
    EXPECT_TRUE(std::isfinite(l.columnWidth));
    EXPECT_TRUE(std::isfinite(l.x0));
    // There is no last label to follow, so the row stands 48 from the top of its group, not 48
    // below a first row at 26.
    EXPECT_DOUBLE_EQ(l.rememberLabelY, 48);
  }
}
