/*
 * Checks how a style sheet becomes a table of StyleRecords, and how one line's value becomes one
 * record. The fixture points the app's resource directory at the test sheets, and load reads them
 * through loadTextStyles; the StyleRecordFields tests skip the file and feed text to fromFields by
 * way of fromValue. Expected records are built field by field, with untouched fields left absent,
 * so comparing records also shows that nothing extra was read. Console text is part of the
 * contract for skipped lines and missing files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "funx/strings.h"
#include "harness.h"
#include "textrender/text_styles.h"

using funx::StyleRecord;
using funx::StyleTable;

namespace {

// Turns a record into JSON text, so that a failed comparison can be read.
std::string dump(const StyleRecord& r) {
  return nlohmann::json(r).dump();
}

// A style line's value as the reader turns it into fields.
StyleRecord fromValue(const std::string& value, std::string* problem = nullptr) {
  // The "set," in front puts the font at the position where fromFields expects it. The problem
  // text is optional; pass a string to learn which field failed.
  return StyleRecord::fromFields(funx::split("set," + value, ",", true), problem);
}

class StyleSheet : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so load finds the sheets without further setup.
  void SetUp() override {
    app_.rt().storage().set(platform::Dir::Resource, harness::fixture("textstyles").string());
  }
  StyleTable load(const std::string& name) {
    return funx::loadTextStyles(app_.rt(), name, platform::Dir::Resource);
  }
  harness::App app_;
};

TEST_F(StyleSheet, ReadsEachStyleFieldByField) {
  StyleTable t = load("textstyles.txt");
  StyleRecord title;
  title.font = "Georgia";
  title.size = 24;
  StyleRecord red;
  red.red = 255;
  red.green = 0;
  red.blue = 0;
  StyleRecord half;
  // Black has to be given as three zeros; absent components would mean no colour at all.
  half.red = half.green = half.blue = 0;
  half.opacity = 128;  // 50% of 255, rounded half up
  StyleRecord x;
  x.font = "a";  // the value stops at a second "="
  StyleRecord full;
  full.font = "F";
  full.size = 1;
  full.lineHeight = 2;
  full.red = 3;
  full.green = 4;
  full.blue = 5;
  // Width is kept as text, since a percentage or a word gets its meaning when the style is
  // applied. Opacity, by contrast, is already a number here.
  full.width = "80%";
  full.opacity = 128;
  full.textCase = "ALL_CAPS";
  full.alignment = "right";
  full.spaceBefore = 6;
  full.spaceAfter = 7;
  full.firstLineIndent = 8;
  full.leftIndent = 9;
  full.rightIndent = 10;  // "extra" and "more" stand after position 16
  StyleRecord dup;
  dup.font = "Second";  // the later line wins
  dup.size = 12;
  StyleRecord gap;
  gap.size = gap.lineHeight = 8;

  const std::pair<const char*, StyleRecord> cases[] = {
      {"Title", title}, {"red", red}, {"half", half},   {"x", x},
      {"full", full},   {"dup", dup}, {"spclbrk", gap},
  };
  for (const auto& [name, want] : cases) {
    auto it = t.find(name);
    // Stops the test if the name is missing, since the next line reads through the iterator.
    ASSERT_NE(it, t.end()) << name;
    EXPECT_EQ(it->second, want) << name << ": " << dump(it->second) << " vs " << dump(want);
  }
}

// A name with capitals is also entered in lower case, so "Title" brings "title" with it, while
// "red" stands once.
TEST_F(StyleSheet, DefinesOnlyValueLinesUnderBothSpellings) {
  StyleTable t = load("textstyles.txt");
  std::set<std::string> names;
  for (const auto& [name, r] : t) names.insert(name);
  // Comments (by "#", "/" or "-", even holding "="), the line without "=" and
  // the line whose size is not a number define nothing.
  const std::set<std::string> want{"Normal", "normal", "body", "Title",   "title", "red", "half",
                                   "x",      "full",   "dup",  "spclbrk", "Gap",   "gap"};
  EXPECT_EQ(names, want);
}

// There is no case folding at lookup: "body" in the sheet is not found as "Body". The lower-case
// entry is made at load time and does not replace a line that the file itself has under that
// spelling.
TEST_F(StyleSheet, LookupIsByExactName) {
  StyleTable t = load("textstyles.txt");
  ASSERT_NE(funx::findStyle(&t, "Normal"), nullptr);
  ASSERT_NE(funx::findStyle(&t, "normal"), nullptr);
  EXPECT_EQ(*funx::findStyle(&t, "Normal"), *funx::findStyle(&t, "normal"));
  EXPECT_NE(funx::findStyle(&t, "body"), nullptr);
  EXPECT_EQ(funx::findStyle(&t, "Body"), nullptr);
  EXPECT_EQ(funx::findStyle(nullptr, "body"), nullptr);
  // Both spellings in the file: each name keeps its own line.
  EXPECT_EQ(t.at("Gap").size, 1);
  EXPECT_EQ(t.at("gap").size, 2);
}

TEST_F(StyleSheet, SkipsALineThatDoesNotReadAsNumbersWithOneConsoleLine) {
  harness::Console console;
  StyleTable t = load("textstyles.txt");
  EXPECT_EQ(t.count("broken"), 0u);
  // Counts all lines, so the comments and other passed-over lines in the sheet must stay silent.
  EXPECT_EQ(console.lines().size(), 1u) << console.text();
  EXPECT_EQ(console.count("WARNING: funx.loadTextStyles: skipped the style 'broken'"), 1u)
      << console.text();
  EXPECT_TRUE(console.contains("'big'")) << console.text();
}

// A carriage return left on a line would cling to its last field, such as the line height 18 or
// the blue 3, and spoil the number.
TEST_F(StyleSheet, CrLfFilesReadTheSame) {
  StyleTable t = load("textstyles_crlf.txt");
  StyleRecord crlf;
  crlf.font = "Georgia";
  crlf.size = 14;
  crlf.lineHeight = 18;
  StyleRecord last;
  last.red = 1;
  last.green = 2;
  last.blue = 3;
  ASSERT_TRUE(t.count("crlf") && t.count("CRLast"));
  EXPECT_EQ(t.at("crlf"), crlf) << dump(t.at("crlf"));
  EXPECT_EQ(t.at("CRLast"), last) << dump(t.at("CRLast"));
  // The lower-case entry is made for these files too.
  EXPECT_EQ(t.count("crlast"), 1u);
}

// The three ways to have no input end in the same empty table and differ in what is printed: no
// name is silent, while a missing file and a refused name each give a warning. Separate scopes
// keep their console texts apart.
TEST(StyleSheetInput, MissingInputGivesAnEmptyTable) {
  harness::App app;
  {
    harness::Console console;
    EXPECT_TRUE(funx::loadTextStyles(app.rt(), std::nullopt).empty());
    EXPECT_EQ(console.text(), "");
  }
  {
    harness::Console console;
    EXPECT_TRUE(funx::loadTextStyles(app.rt(), "no-such-styles.txt").empty());
    EXPECT_TRUE(console.contains("WARNING: loadTableFromFile")) << console.text();
  }
  {
    // A name the platform refuses has no path.
    harness::Console console;
    EXPECT_TRUE(funx::loadTextStyles(app.rt(), "../outside.txt").empty());
    EXPECT_TRUE(console.contains("WARNING: missing file \t../outside.txt")) << console.text();
  }
}

TEST(StyleSheetInput, ReadsFromTheDocumentsDirectoryByDefault) {
  harness::App app;
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // load.
  std::ofstream(app.path(platform::Dir::Documents, "mine.txt")) << "mine = Georgia, 9\n";
  std::ofstream(app.path(platform::Dir::Documents, "empty.txt")) << "";
  StyleTable t = funx::loadTextStyles(app.rt(), "mine.txt");
  ASSERT_EQ(t.count("mine"), 1u);
  EXPECT_EQ(t.at("mine").size, 9);
  EXPECT_TRUE(funx::loadTextStyles(app.rt(), "empty.txt").empty());
}

TEST(StyleRecordFields, PositionsFollowTheLeadingSet) {
  std::string problem;
  StyleRecord r = fromValue("Georgia, 24", &problem);
  EXPECT_EQ(problem, "");
  // Three pieces: "set", the font and the size. So the font is at position 2 of the split text but
  // counts as field 1 in messages.
  EXPECT_EQ(funx::split("set,Georgia, 24", ",", true).size(), 3u);
  StyleRecord want;
  want.font = "Georgia";
  want.size = 24;
  EXPECT_EQ(r, want) << dump(r);

  // Empty fields stay absent; trailing ones may be left off.
  EXPECT_EQ(fromValue(""), StyleRecord{});
  EXPECT_EQ(fromValue(",,,,"), StyleRecord{});
  // Spaces around a field are trimmed, while its capitals are kept; lowering the case happens when
  // the style is applied.
  EXPECT_EQ(fromValue(",,,,,,,, Title ").textCase, "Title");
}

// Fields are counted from 1 without the leading "set": in ",,,1,2,x" the x is field 6, blue. A
// unit such as "5px" makes the whole field unreadable; the 5 is not rescued.
TEST(StyleRecordFields, ANumberThatDoesNotReadIsLeftOutAndNamed) {
  struct Case {
    const char* value;
    const char* problem;
  } cases[] = {
      {"Georgia, big, 20", "field 2 (size) 'big' is not a number"},
      {",,,1,2,x", "field 6 (blue) 'x' is not a number"},
      {",,,1,2,3,,half", "field 8 (opacity) 'half' is not a number"},
      {",,,,,,,,,,1,2,3,4,5px", "field 15 (rightIndent) '5px' is not a number"},
  };
  for (const auto& c : cases) {
    std::string problem;
    StyleRecord r = fromValue(c.value, &problem);
    EXPECT_EQ(problem, c.problem) << c.value;
  }
  std::string problem;
  StyleRecord r = fromValue("Georgia, big, 20", &problem);
  EXPECT_EQ(r.font, "Georgia");
  EXPECT_FALSE(r.size.has_value());
  // The fields after the bad one are still read.
  EXPECT_EQ(r.lineHeight, 20);
  // A word for the width is not a number problem: it means the call's width.
  fromValue(",,,,,,wide", &problem);
  EXPECT_EQ(problem, "");
}

// The opacity is written as the converted 128, not as "50%", so reading the JSON back must not
// convert it again.
TEST(StyleRecordFields, JsonRoundTrip) {
  StyleRecord full = fromValue("F,1,2,3,4,5,80%,50%,ALL_CAPS,right,6,7,8,9,10");
  nlohmann::json j = full;
  EXPECT_EQ(j.at("case"), "ALL_CAPS");
  EXPECT_EQ(j.at("opacity"), 128);
  EXPECT_EQ(j.get<StyleRecord>(), full);
  // Absent fields are left out, and values of the wrong kind are not taken.
  EXPECT_EQ(nlohmann::json(StyleRecord{}).dump(), "{}");
  // No conversion between kinds: a number is not taken as a font name, nor the text "12" as a
  // size. The valid red still gets through.
  StyleRecord odd = nlohmann::json{{"font", 12}, {"size", "12"}, {"red", 1}}.get<StyleRecord>();
  StyleRecord want;
  want.red = 1;
  EXPECT_EQ(odd, want);
}

}  // namespace
