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
  e.lines = SourceLines{false, true, {{"uno", true}, {"", false}, {"###blank,3", false}}};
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
