/*
 * Checks how font metrics are parsed, scaled and looked up, how bold and italic faces are chosen,
 * and how measured baselines are cached and saved as JSON. Data runs from two text files through
 * load into a Metrics value, whose records feed lineMetrics and BaselineCache and whose variations
 * feed resolveVariation. Tests that read files share a fixture that sets the resource folder
 * first; the others build their input by hand. A harness::Console sees what is printed after it is
 * created, so its place in a test decides which warnings are counted.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "platform/display/factory.h"
#include "textrender/fontmetrics.h"

using fontmetrics::Record;

namespace {

// For results that are exact but for rounding. Expected values written with four decimals are
// compared to 1e-4 instead.
constexpr double kTight = 1e-12;

// Gives each test an app whose resource folder is the fontmetrics fixture folder. It is set in
// SetUp because load looks its file names up there.
class MetricsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.rt().storage().set(platform::Dir::Resource, harness::fixture("fontmetrics").string());
  }
  harness::App app_;
};

TEST(MetricsRecord, RatiosToTheSampledSize) {
  std::string problem;
  auto r = fontmetrics::parseRecord("72,72,72,64,-18,50,81,84,49,0,-3,0.5,47,49", &problem);
  ASSERT_TRUE(r) << problem;
  // Ratios divide by the first number, the sampled size: the ascent is 64 / 72, the descent -18 /
  // 72 and the widest character 84 / 72.
  EXPECT_NEAR(r->ascent, 0.8889, 1e-4);
  EXPECT_NEAR(r->descent, -0.25, kTight);
  EXPECT_EQ(r->baseline, r->descent);
  EXPECT_NEAR(r->maxCharWidth, 1.1667, 1e-4);
  // Capital height is y2 less y1 over the sampled size, here (49 - 0.5) / 72.
  EXPECT_NEAR(r->capheight, 48.5 / 72, kTight);
  EXPECT_EQ(r->textHeight, 81);  // raw, not a ratio
  // At size 18 the line ascent is 16.
  EXPECT_NEAR(fontmetrics::lineMetrics(20, 18, *r)[2], 16, kTight);
}

TEST(MetricsRecord, UsesTheLastFourteenNumbers) {
  // Sixteen numbers: the first two are ignored.
  auto r = fontmetrics::parseRecord("1, 2, 36,72,72,72,-36,40,90,144,40,0,0,-1,40,53");
  // The problem argument may be left out. Spaces after the commas do no harm.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sampledFontSize, 36);
  EXPECT_EQ(r->characterWidth, 72);
  EXPECT_EQ(r->ascender, 72);
  EXPECT_EQ(r->descender, -36);
  EXPECT_EQ(r->y2, 53);
  // With the first two numbers dropped, the sampled size is 36, so 72 / 36 gives 2 and 144 / 36
  // gives 4.
  EXPECT_EQ(r->ascent, 2);
  EXPECT_EQ(r->maxCharWidth, 4);
  // A negative y1 adds to the height: 53 - (-1) = 54.
  EXPECT_NEAR(r->capheight, 54.0 / 36, kTight);
}

TEST(MetricsRecord, LinesThatAreNotFourteenNumbersAreRefused) {
  // Each line is refused with a message naming what is wrong. A gap between two commas counts as a
  // field, so that line still has fourteen and fails on the empty one. A sampled size of 0 is
  // refused because the ratios divide by it.
  struct Case {
    const char* value;
    const char* problem;
  } cases[] = {
      {"72,72,72,64,-18,50,81,84,49,0,-3,0", "has 12 numbers, 14 are needed"},
      {"", "has 0 numbers, 14 are needed"},
      {"72,72,72,64,-18,50,81,huge,49,0,-3,0,47,49", "field 'huge' is not a number"},
      {"72,72,72,64,-18,50,81,,49,0,-3,0,47,49", "field '' is not a number"},
      {"0,72,72,64,-18,50,81,84,49,0,-3,0,47,49", "has a sampled size of 0"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(fontmetrics::parseRecord(c.value, &problem)) << c.value;
    EXPECT_EQ(problem, c.problem) << c.value;
  }
}

TEST(MetricsRecord, DefaultIsBaskervilleAt72) {
  // A default-built Record is the one getMetrics falls back to. The first fourteen pairs are raw
  // numbers and the last five are ratios, such as (49 - 0.609375) / 72 for the capital height.
  Record d;
  const std::pair<double, double> fields[] = {
      {d.sampledFontSize, 72},
      {d.characterWidth, 72},
      {d.characterHeight, 72},
      {d.ascender, 64},
      {d.descender, -18},
      {d.textWidth, 50.953125},
      {d.textHeight, 81},
      {d.maxHorizontalAdvance, 84},
      {d.originX, 49},
      {d.originY, 0},
      {d.x1, -2.953125},
      {d.y1, 0.609375},
      {d.x2, 47.109375},
      {d.y2, 49},
      {d.ascent, 0.88888888888889},
      {d.descent, -0.25},
      {d.baseline, -0.25},
      {d.capheight, 0.67209201388889},
      {d.maxCharWidth, 1.1666666666667},
  };
  for (size_t i = 0; i < std::size(fields); ++i)
    EXPECT_NEAR(fields[i].first, fields[i].second, 1e-12) << "field " << i;
  // Its ratios are the ones its own numbers give.
  auto same = Record::fromNumbers(
      {72, 72, 72, 64, -18, 50.953125, 81, 84, 49, 0, -2.953125, 0.609375, 47.109375, 49});
  ASSERT_TRUE(same);
  EXPECT_DOUBLE_EQ(same->capheight, d.capheight);
  EXPECT_DOUBLE_EQ(same->ascent, d.ascent);
  EXPECT_DOUBLE_EQ(same->maxCharWidth, d.maxCharWidth);
}

TEST_F(MetricsFiles, ReadsGoodLinesAndSkipsBadOnesWithOneLineEach) {
  // Created before load, so that it catches the warnings for the skipped lines.
  harness::Console console;
  fontmetrics::Metrics m = fontmetrics::load(app_.rt());
  ASSERT_EQ(m.metrics.size(), 2u) << console.text();
  EXPECT_EQ(m.metrics.at("fonts/Sample-Regular").ascender, 64);
  EXPECT_EQ(m.metrics.at("fonts/Wide-Regular").sampledFontSize, 36);
  // Three lines in all, one for each bad font below, so the good lines print nothing.
  EXPECT_EQ(console.lines().size(), 3u) << console.text();
  for (const char* name : {"fonts/Short-Regular", "fonts/Bad-Regular", "fonts/Zero-Regular"})
    EXPECT_EQ(
        console.count(std::string("WARNING: fontmetrics skipped the line for '") + name + "'"), 1u)
        << console.text();
  // Holds a value only when the variations file could be read, so it is tested before use.
  ASSERT_TRUE(m.variations);
  EXPECT_EQ(m.variations->size(), 2u);
  EXPECT_EQ(m.variations->at("fonts/Baskerville-Bold"), "fonts/Baskerville-SemiBold");
}

TEST_F(MetricsFiles, GetMetricsOfAListedFontIsQuiet) {
  fontmetrics::Metrics m = fontmetrics::load(app_.rt());
  // Created after load, whose warnings about the fixture's bad lines would otherwise spoil the
  // empty check.
  harness::Console console;
  const Record& r = m.getMetrics("fonts/Sample-Regular");
  EXPECT_EQ(r.maxHorizontalAdvance, 84);
  // Same address: a lookup returns a reference to one record, not a fresh copy, whether the name
  // comes as a literal or a string.
  EXPECT_EQ(&r, &m.getMetrics(std::string("fonts/Sample-Regular")));
  EXPECT_EQ(console.text(), "");
}

TEST_F(MetricsFiles, GetMetricsWarnsAndFallsBackToTheDefault) {
  fontmetrics::Metrics m = fontmetrics::load(app_.rt());
  const Record fallback;
  // A font that is not a name is first turned into text for the usual warning, 12 into '12' and an
  // empty value into '', and then gets a second warning of its own.
  struct Case {
    funx::Value font;
    std::vector<std::string> lines;
  } cases[] = {
      // Names are case-sensitive.
      {"fonts/sample-regular",
       {"WARNING: fontmetrics doesn't have info about the font, 'fonts/sample-regular', using "
        "Baskerville settings."}},
      {"Helvetica",
       {"WARNING: fontmetrics doesn't have info about the font, 'Helvetica', using Baskerville "
        "settings."}},
      {12,
       {"WARNING: fontmetrics doesn't have info about the font, '12', using Baskerville settings.",
        "WARNING: fontmetrics was sent a font value that was not a name, probably a .user value."}},
      {funx::Value(),
       {"WARNING: fontmetrics doesn't have info about the font, '', using Baskerville settings.",
        "WARNING: fontmetrics was sent a font value that was not a name, probably a .user value."}},
  };
  for (const auto& c : cases) {
    // A fresh console for each case, so its lines can be compared whole and in order.
    harness::Console console;
    const Record& r = m.getMetrics(c.font);
    EXPECT_EQ(console.lines(), c.lines) << c.font;
    EXPECT_EQ(r.ascender, fallback.ascender);
    EXPECT_EQ(r.capheight, fallback.capheight);
  }
  // Every lookup warns again.
  harness::Console console;
  m.getMetrics("Helvetica");
  m.getMetrics("Helvetica");
  EXPECT_EQ(console.count("WARNING: fontmetrics doesn't have info"), 2u);
}

TEST_F(MetricsFiles, UnreadableFilesLeaveTheirPartEmpty) {
  harness::Console console;
  fontmetrics::Metrics m = fontmetrics::load(app_.rt(), "none.txt", "none-either.txt");
  EXPECT_TRUE(m.metrics.empty());
  // No variations at all, as distinct from an empty table. variationsOrEmpty hides the difference
  // from callers that only want to look names up.
  EXPECT_FALSE(m.variations);
  EXPECT_TRUE(m.variationsOrEmpty().empty());
  EXPECT_EQ(console.count("WARNING: loadTableFromFile"), 2u) << console.text();
  console.clear();
  EXPECT_EQ(m.getMetrics("fonts/Sample-Regular").ascender, 64);  // the default's
  // The fixture's own record has ascender 64 too, so it is this warning that shows the default was
  // used.
  EXPECT_EQ(console.lines().size(), 1u);
  // Bold faces are then found by the name pattern.
  EXPECT_EQ(fontmetrics::resolveVariation(m, "fonts/Baskerville", "", "b").font,
            "fonts/Baskerville-Bold");
}

TEST_F(MetricsFiles, ANameOutsideTheResourcesIsNotRead) {
  // A name the platform refuses resolves to no path.
  harness::Console console;
  // Both names climb out of the resource folder. Each part stays empty, as for a file that isn't
  // there, and load still returns.
  fontmetrics::Metrics m =
      fontmetrics::load(app_.rt(), "../fontmetrics.txt", "../fontvariations.txt");
  EXPECT_TRUE(m.metrics.empty());
  EXPECT_FALSE(m.variations);
  EXPECT_TRUE(console.contains("WARNING: missing file \t../fontmetrics.txt")) << console.text();
}

TEST(Variations, BoldAndItalicBuildOnTheVariationInForce) {
  const fontmetrics::Variations vars{
      {"Baskerville-Bold", "Baskerville-SemiBold"},
      {"fonts/MyriadPro-Italic", "fonts/MyriadPro-It"},
  };
  // The base name is cut at its first "-", the new variation is added, and the result is looked up
  // in the table. So Baskerville-Roman with "b" becomes Baskerville-Bold and then
  // Baskerville-SemiBold. The variation handed back stays "Bold", not the face's own suffix, so
  // that a following "i" can build on it.
  struct Case {
    const char* font;
    const char* variation;
    const char* tag;
    const char* wantFont;
    const char* wantVariation;
  } cases[] = {
      {"fonts/SourceSansPro-Regular", "", "b", "fonts/SourceSansPro-Bold", "Bold"},
      {"fonts/SourceSansPro-Regular", "", "strong", "fonts/SourceSansPro-Bold", "Bold"},
      {"fonts/SourceSansPro-Bold", "Bold", "i", "fonts/SourceSansPro-BoldItalic", "BoldItalic"},
      {"fonts/SourceSansPro-Bold", "Bold", "em", "fonts/SourceSansPro-BoldItalic", "BoldItalic"},
      {"fonts/SourceSansPro-Italic", "Italic", "b", "fonts/SourceSansPro-BoldItalic", "BoldItalic"},
      {"fonts/SourceSansPro-BoldItalic", "BoldItalic", "i", "fonts/SourceSansPro-BoldItalic",
       "BoldItalic"},
      {"fonts/SourceSansPro-BoldItalic", "BoldItalic", "b", "fonts/SourceSansPro-BoldItalic",
       "BoldItalic"},
      // A style's bold face without the variation: italic of the base name.
      {"fonts/SourceSansPro-Bold", "", "i", "fonts/SourceSansPro-Italic", "Italic"},
      // The variations file names faces the pattern would miss.
      {"Baskerville", "", "b", "Baskerville-SemiBold", "Bold"},
      {"Baskerville-Roman", "", "b", "Baskerville-SemiBold", "Bold"},
      {"Baskerville-Roman", "", "i", "Baskerville-Italic", "Italic"},
      {"fonts/MyriadPro-Regular", "", "em", "fonts/MyriadPro-It", "Italic"},
      // Everything from the first "-" goes, even in a folder name.
      {"my-fonts/Serif-Regular", "", "b", "my-Bold", "Bold"},
      // Other tags leave the face alone.
      {"fonts/SourceSansPro-Regular", "Bold", "u", "fonts/SourceSansPro-Regular", "Bold"},
  };
  // The variation passed in decides, not the font's name: SourceSansPro-Bold with "i" gives
  // BoldItalic under "Bold" but plain Italic under none.
  for (const auto& c : cases) {
    auto face = fontmetrics::resolveVariation(vars, c.font, c.variation, c.tag);
    EXPECT_EQ(face.font, c.wantFont) << c.font << " " << c.variation << " " << c.tag;
    EXPECT_EQ(face.variation, c.wantVariation) << c.font << " " << c.variation << " " << c.tag;
  }
}

TEST(LineMetrics, ThreeNumbersOfAFontAtASize) {
  Record r;  // ascent 64/72, descent -18/72
  // The arguments are the text's height, then the font size. At 36 the descent is -0.25 * 36 = -9,
  // so the three are 30 - 9 = 21, -9 and 64 / 72 * 36 = 32.
  auto t = fontmetrics::lineMetrics(30, 36, r);
  EXPECT_NEAR(t[0], 30 - 9, kTight);
  EXPECT_NEAR(t[1], -9, kTight);
  EXPECT_NEAR(t[2], 32, kTight);
}

TEST_F(MetricsFiles, BaselineCacheMeasuresEachFontAndSizeOnce) {
  fontmetrics::Metrics m = fontmetrics::load(app_.rt());
  fontmetrics::BaselineCache cache;
  harness::Console console;
  // An unlisted font warns only when it is first measured.
  const auto& a = cache.get(app_.rt().fonts(), "fonts/Unlisted", 18, m);
  const auto& b = cache.get(app_.rt().fonts(), "fonts/Unlisted", 18, m);
  // The second call returns the stored entry itself, with no new measuring and so no new warning.
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(console.count("WARNING: fontmetrics doesn't have info"), 1u) << console.text();
  // Size is part of the key, so the same font at 20 is measured, and warned about, again.
  cache.get(app_.rt().fonts(), "fonts/Unlisted", 20, m);
  EXPECT_EQ(console.count("WARNING: fontmetrics doesn't have info"), 2u);

  // The first number comes from the display layer's text object holding "X".
  double h = platform::newText(app_.rt(), "X", "fonts/Sample-Regular", 36)->height();
  auto t = cache.get(app_.rt().fonts(), "fonts/Sample-Regular", 36, m);
  // The font's descent is a quarter of its size, 9 at 36, taken off the measured height.
  EXPECT_NEAR(t[0], h - 9, kTight);
  EXPECT_NEAR(t[1], -9, kTight);
  EXPECT_NEAR(t[2], 32, kTight);
  ASSERT_NE(cache.find("fonts/Sample-Regular", 36), nullptr);
  // Unlike get, find never measures: a size or font not yet cached gives null.
  EXPECT_EQ(cache.find("fonts/Sample-Regular", 37), nullptr);
  EXPECT_EQ(cache.find("fonts/Other", 36), nullptr);
}

TEST(BaselineCacheJson, RoundTripsAndDropsMalformedEntries) {
  fontmetrics::BaselineCache cache;
  cache.put("fonts/A", 18, {1, -4.5, 16});
  cache.put("fonts/A", 10.5, {2, -2.625, 9.25});
  cache.put("fonts/B", 12, {3, -3, 10});
  nlohmann::json j = cache.toJson();
  // Sizes become text keys in the JSON, and a fractional one keeps its fraction.
  EXPECT_EQ(j["fonts/A"]["10.5"], (nlohmann::json{2, -2.625, 9.25}));

  fontmetrics::BaselineCache back;
  back.merge(j);
  // Reading the text keys back gives the same sizes, 10.5 included, so the maps match whole.
  EXPECT_EQ(back.map(), cache.map());

  fontmetrics::BaselineCache partial;
  // One good entry among four kinds of bad: a size that isn't a number, a triple with two numbers,
  // one holding text, and a font whose value isn't a table. Each is dropped alone, so "18"
  // survives beside its bad neighbours.
  partial.merge(nlohmann::json{{"fonts/A", {{"18", {1, 2, 3}}, {"big", {1, 2, 3}}, {"9", {1, 2}}}},
                               {"fonts/B", {{"12", {1, "x", 3}}}},
                               {"fonts/C", 5}});
  ASSERT_NE(partial.find("fonts/A", 18), nullptr);
  EXPECT_EQ(*partial.find("fonts/A", 18), (fontmetrics::BaselineTriple{1, 2, 3}));
  EXPECT_EQ(partial.find("fonts/A", 9), nullptr);
  EXPECT_EQ(partial.find("fonts/B", 12), nullptr);
  partial.merge(nlohmann::json("not a map"));
  // The text merged last changed nothing, and fonts/B, whose one entry was dropped, left nothing
  // behind.
  EXPECT_EQ(partial.map().size(), 1u);
}

}  // namespace
