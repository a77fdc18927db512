#include "textrender/compact_form.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace textrender;

namespace {
// Two runs, the second empty; a piece with every optional value and one with
// none; line metrics of two fonts; the source lines of plain text.
CacheEntry sample() {
  CacheEntry e;
  StoredPiece full;
  full.text = "línea 'citada'";
  full.font = "fonts/EBGaramond-Italic";
  full.textAlignment = "Center";
  full.fontSize = 21.5;
  full.lineHeight = 30.25;
  full.lineY = 1.0 / 3;
  full.currentLineHeight = 29;
  full.currentRenderedLineIndex = -7;
  full.x = 0.1;
  full.currentFirstLineIndent = 12;
  full.leftIndent = 4;
  full.rightIndent = 5;
  full.isFirstLine = full.renderTextFromMargin = full.endsLine = true;
  full.color = {10, 20, 30, 128};
  full.laidWidth = 123.456789012345;
  StoredPiece bare;
  bare.text = "";
  bare.elementOnFirstLine = true;
  bare.color[2] = 7;
  e.runs = {{full, bare, full}, {}};
  e.baselines.put("fonts/A", 18, {1, -4.5, 16});
  e.baselines.put("fonts/A", 16.666666666666668, {2, -2.5, 9});
  e.baselines.put("fonts/B", 12, {0, 0, 0});
  auto tree = [](const char* markup) {
    return std::make_shared<const html::Element>(html::parsestr(markup));
  };
  e.lines = SourceLines{false,
                        true,
                        {{"uno", true, tree("uno")},
                         {"", false, tree("")},
                         {"###blank,3", false, nullptr},
                         {"x", false,
                          tree("<p class='a' style=\"color:(1,2,3,4)\">dos <b>tres</b><br/>"
                               "<ul><li value='3'>cuatro</li></ul><img src='p.png'/>fin</p>")}}};
  return e;
}

void expectSame(const CacheEntry& a, const CacheEntry& b) {
  EXPECT_EQ(a.runs, b.runs);
  EXPECT_EQ(a.baselines.map(), b.baselines.map());
  EXPECT_EQ(a.lines, b.lines);
}
}  // namespace

TEST(CompactForm, ComesBackBitForBit) {
  CacheEntry e = sample();
  auto back = readCompactForm(compactForm(e));
  ASSERT_TRUE(back);
  expectSame(*back, e);
  e.lines.reset();
  e.runs.clear();
  back = readCompactForm(compactForm(e));
  ASSERT_TRUE(back);
  expectSame(*back, e);
}

// A line's markup tree comes back node for node, however deep, and another
// tree is told apart from it.
TEST(CompactForm, MarkupTreesComeBackWhole) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<span>";
  deep += "hondo";
  CacheEntry e;
  e.lines = SourceLines{
      true, true, {{"hondo", false, std::make_shared<const html::Element>(html::parsestr(deep))}}};
  auto back = readCompactForm(compactForm(e));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->lines, e.lines);
  back->lines->lines[0].root =
      std::make_shared<const html::Element>(html::parsestr(deep + "<b>x</b>"));
  EXPECT_NE(back->lines, e.lines);
}

TEST(CompactForm, AFormCutShortOrRunningOnIsNotRead) {
  const std::string form = compactForm(sample());
  for (size_t n = 0; n < form.size(); ++n)
    EXPECT_FALSE(readCompactForm(std::string_view(form).substr(0, n))) << n << " bytes";
  EXPECT_FALSE(readCompactForm(form + '\0'));
}

TEST(CompactForm, ACountPastTheBytesIsNotRead) {
  // The number of names right after the version: as large as it goes, it
  // must be refused before anything is reserved for it.
  std::string form = compactForm(sample());
  const uint32_t huge = 0xFFFFFFFF;
  std::memcpy(form.data() + 4, &huge, sizeof huge);
  EXPECT_FALSE(readCompactForm(form));
}
