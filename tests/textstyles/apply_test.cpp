/*
 * Applies style records to a text state in mid-layout and checks both what changes and what stays.
 * For each case a Snapshot of the starting state is edited by hand into the expected result, the
 * style text goes through split and StyleRecord::fromFields, and applyStyleRecord works on the
 * real state. Comparing whole snapshots catches a style that touches a field it should leave
 * alone. Further tests cover a null record, several named styles applied in turn, and the state's
 * defaults.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "funx/strings.h"
#include "harness.h"
#include "textrender/layout.h"
#include "textrender/text_state.h"
#include "textrender/text_styles.h"

using textrender::TextState;

namespace {

// The values a style can reach, compared as a whole so that a case also
// shows what a style must leave alone.
struct Snapshot {
  // Fields are filled by position in snap, so a new one has to be added at the same place in both,
  // and in PrintTo to be visible in a failure.
  std::string font, fontvariation;
  double size, lineHeight;
  std::array<double, 4> color;
  double width;
  std::string textCase, textAlignment;
  double spaceBefore, spaceAfter, firstLineIndent, currentFirstLineIndent, leftIndent, rightIndent,
      yOffset, minLineCharCount, x;
  bool operator==(const Snapshot&) const = default;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// Snapshot. Without it a mismatch would print as raw bytes.
void PrintTo(const Snapshot& s, std::ostream* os) {
  *os << "{font " << s.font << "/" << s.fontvariation << ", size " << s.size << ", lineHeight "
      << s.lineHeight << ", color " << s.color[0] << "," << s.color[1] << "," << s.color[2] << ","
      << s.color[3] << ", width " << s.width << ", case " << s.textCase << ", align "
      << s.textAlignment << ", spaces " << s.spaceBefore << "/" << s.spaceAfter << ", indents "
      << s.firstLineIndent << "/" << s.currentFirstLineIndent << "/" << s.leftIndent << "/"
      << s.rightIndent << ", yOffset " << s.yOffset << ", minLineCharCount " << s.minLineCharCount
      << ", x " << s.x << "}";
}

// The order must follow the declaration of Snapshot. Most neighbours are doubles, so two swapped
// entries would still compile and would compare the wrong values under the wrong names.
Snapshot snap(const TextState& t) {
  return {t.font,
          t.fontvariation,
          t.size,
          t.lineHeight,
          t.color,
          t.width,
          t.textCase,
          t.textAlignment,
          t.spaceBefore,
          t.spaceAfter,
          t.firstLineIndent,
          t.currentFirstLineIndent,
          t.leftIndent,
          t.rightIndent,
          t.yOffset,
          t.minLineCharCount,
          t.x};
}

// A state in the middle of a layout, every value distinct from the defaults.
TextState startState() {
  TextState t;
  t.font = "fonts/Start-Bold";
  t.fontvariation = "Bold";
  t.size = 10;
  t.lineHeight = 11;
  t.color = {1, 2, 3, 4};
  t.width = 500;
  t.textCase = "none";
  t.textAlignment = "Left";
  t.spaceBefore = 1;
  t.spaceAfter = 2;
  t.firstLineIndent = 20;
  // Equal to firstLineIndent at the start, so a case can show whether a style moves both or just
  // the stored one.
  t.currentFirstLineIndent = 20;
  t.leftIndent = 3;
  t.rightIndent = 4;
  t.yOffset = 5;
  // Differs from the 7 in kCall, so a case shows whether the style took over the call's minimum.
  t.minLineCharCount = 33;
  t.x = 15;
  return t;
}

constexpr funx::StyleContext kCall{600, 7, 640};  // the call's width, minCharCount, screen

class ApplyStyle : public ::testing::Test {
 protected:
  // The options function is static because it is called before app_ exists.
  ApplyStyle() : app_(screen640()) {}
  static harness::Options screen640() {
    harness::Options o;
    o.contentWidth = 640;
    // The width is set to the same 640 as the screen in kCall, so percentages come out alike
    // whichever of the two is used.
    o.pixelWidth = 640;
    return o;
  }
  harness::App app_;
};

// The comma positions are font, size, line height, red, green, blue, width, opacity, case,
// alignment, space before, space after, first-line, left and right indent. An empty position
// leaves its value alone.
TEST_F(ApplyStyle, EachFieldChangesOnlyWhatItNames) {
  struct Case {
    const char* value;  // a style line's value
    std::function<void(Snapshot&)> change;
  } cases[] = {
      // Font and size; the variation in force and the line height stay.
      {"Georgia, 24",
       [](Snapshot& s) {
         s.font = "Georgia";
         s.size = 24;
         // The call's minimum of 7 replaces 33 when a size comes with the font, and also when a
         // width is given. A line height, a colour or a font by itself leaves it at 33.
         s.minLineCharCount = 7;
       }},
      {",,30", [](Snapshot& s) { s.lineHeight = 30; }},
      // Colour: all three components or nothing; alpha 255 unless given.
      {",,,255,0,0",
       [](Snapshot& s) {
         s.color = {255, 0, 0, 255};
       }},
      {",,,0,0,0,,50%",
       [](Snapshot& s) {
         // Half of 255 is 127.5, rounded up to 128.
         s.color = {0, 0, 0, 128};
       }},
      {",,,9,8,7,,100",
       [](Snapshot& s) {
         // Without a percent sign the opacity is taken as the alpha itself.
         s.color = {9, 8, 7, 100};
       }},
      {",,,0.5,1,0",
       [](Snapshot& s) {
         // Components are stored as written: 0.5 is neither scaled to 255 nor rounded.
         s.color = {0.5, 1, 0, 255};
       }},
      {"Georgia,12,16,0,0",
       [](Snapshot& s) {
         // Red and green are given but blue is not, so the colour stays as it was while the other
         // fields still apply.
         s.font = "Georgia";
         s.size = 12;
         s.lineHeight = 16;
         s.minLineCharCount = 7;
       }},
      {",,,,,,,50%", [](Snapshot&) {}},
      // Width: a share of the 640-wide screen, the call's width for "r",
      // "reset" and words, or a number.
      {",,,,,,50%",
       [](Snapshot& s) {
         s.width = 320;
         s.minLineCharCount = 7;
       }},
      {",,,,,,33%",
       [](Snapshot& s) {
         // A share of the screen is rounded to a whole unit.
         s.width = 211;  // 211.2
         s.minLineCharCount = 7;
       }},
      {",,,,,,r",
       [](Snapshot& s) {
         s.width = 600;
         s.minLineCharCount = 7;
       }},
      {",,,,,,reset",
       [](Snapshot& s) {
         s.width = 600;
         s.minLineCharCount = 7;
       }},
      {",,,,,,wide",
       [](Snapshot& s) {
         s.width = 600;
         s.minLineCharCount = 7;
       }},
      {",,,,,,250",
       [](Snapshot& s) {
         s.width = 250;
         s.minLineCharCount = 7;
       }},
      // Case, lower-cased; all_caps is upper case.
      {",,,,,,,,ALL_CAPS", [](Snapshot& s) { s.textCase = "uppercase"; }},
      {",,,,,,,,Title", [](Snapshot& s) { s.textCase = "title"; }},
      {",,,,,,,,sideways", [](Snapshot& s) { s.textCase = "sideways"; }},
      // Alignment: capitalised; right drops the first-line indent; x to 0.
      {",,,,,,,,,right",
       [](Snapshot& s) {
         s.textAlignment = "Right";
         s.firstLineIndent = s.currentFirstLineIndent = 0;
         s.x = 0;
       }},
      {",,,,,,,,,Center",
       [](Snapshot& s) {
         s.textAlignment = "Center";
         s.x = 0;
       }},
      {",,,,,,,,,center",
       [](Snapshot& s) {
         s.textAlignment = "Center";
         s.x = 0;
       }},
      {",,,,,,,,,right,,,25",
       [](Snapshot& s) {
         // The same record asks for a first-line indent of 25, but right alignment has the last
         // word and leaves 0.
         s.textAlignment = "Right";
         s.firstLineIndent = s.currentFirstLineIndent = 0;
         s.x = 0;
       }},
      // Spacings and indents; the current line's indent is the layout's.
      {",,,,,,,,,,5,6,7,8,9",
       [](Snapshot& s) {
         // currentFirstLineIndent is not listed and must remain 20, unlike in the right-aligned
         // cases.
         s.spaceBefore = 5;
         s.spaceAfter = 6;
         s.firstLineIndent = 7;
         s.leftIndent = 8;
         s.rightIndent = 9;
       }},
      {",,,,,,,,,,,,0", [](Snapshot& s) { s.firstLineIndent = 0; }},
      {"", [](Snapshot&) {}},
      // A set command's unreadable number is left out; the rest applies.
      {"Georgia, big", [](Snapshot& s) { s.font = "Georgia"; }},
  };
  for (const auto& c : cases) {
    // A new state for each case, so that no style builds on the one before.
    TextState t = startState();
    Snapshot want = snap(t);
    c.change(want);
    // A style line is read as if it were a set command: the leading "set" takes the first
    // position, and the font follows it.
    auto record =
        funx::StyleRecord::fromFields(funx::split(std::string("set,") + c.value, ",", true));
    textrender::applyStyleRecord(t, record, kCall);
    EXPECT_EQ(snap(t), want) << "value '" << c.value << "'";
  }
}

// A null record is what a failed style lookup hands over, so it has to be harmless.
TEST_F(ApplyStyle, NothingToApplyChangesNothing) {
  TextState t = startState();
  Snapshot before = snap(t);
  textrender::applyStyleRecord(t, nullptr, kCall);
  EXPECT_EQ(snap(t), before);
}

TEST_F(ApplyStyle, StylesFromTheSheetApplyInCascade) {
  // The resource directory must point at the fixture before the sheet is loaded from it.
  app_.rt().storage().set(platform::Dir::Resource, harness::fixture("textstyles").string());
  funx::StyleTable table =
      funx::loadTextStyles(app_.rt(), "textstyles.txt", platform::Dir::Resource);
  TextState t;
  // Later styles override earlier ones field by field: the 255, 0, 0 of "red" gives way to the 3,
  // 4, 5 of "full".
  for (const char* name : {"Normal", "red", "full"})
    textrender::applyStyleRecord(t, funx::findStyle(&table, name), kCall);
  // An unknown name in the sequence must neither stop it nor undo what the earlier styles set.
  textrender::applyStyleRecord(t, funx::findStyle(&table, "missing"), kCall);
  EXPECT_EQ(t.font, "F");
  EXPECT_EQ(t.size, 1);
  EXPECT_EQ(t.lineHeight, 2);
  EXPECT_EQ(t.color, (std::array<double, 4>{3, 4, 5, 128}));
  EXPECT_EQ(t.width, 512);  // 80% of 640
  EXPECT_EQ(t.textCase, "uppercase");
  EXPECT_EQ(t.textAlignment, "Right");
  EXPECT_EQ(t.firstLineIndent, 0);  // 8 in the record, dropped by the right alignment
  EXPECT_EQ(t.leftIndent, 9);
  EXPECT_EQ(t.rightIndent, 10);
}

TEST(TextStateDefaults, StartAsTheCallDefaults) {
  TextState t;
  EXPECT_EQ(t.fontvariation, "");
  EXPECT_EQ(t.textCase, "none");
  EXPECT_EQ(t.textAlignment, "Left");
  EXPECT_EQ(t.color, (std::array<double, 4>{0, 0, 0, 255}));
  EXPECT_EQ(t.minLineCharCount, 5);
  EXPECT_TRUE(t.isFirstTextInBlock);
  EXPECT_EQ(t.currentRenderedLineIndex, 1);
  EXPECT_TRUE(t.wrapCache.empty());
  // The link colours are the call's own, read from its parameters.
  textrender::Params p;
  // Kept as comma-separated text, not as the four numbers that TextState uses for its colour.
  EXPECT_EQ(p.hyperlinkFillColor, "0,0,255,0");
  EXPECT_EQ(p.hyperlinkTextColor, "0,0,255,255");
}

}  // namespace
