// Line fitting: where lines break, how pieces sit on them and how lines are
// aligned. Widths are chosen from the font's own advances so that each case
// lands on the side of the fit limit (width x 1.01) it is about.
#include <algorithm>
#include <cmath>

#include "layout_fixture.h"

namespace layouttest {
namespace {

constexpr double kFit = 1.01;

struct Line {
  std::string text;
  double y;
};

void expectLines(const Layout& l, const std::vector<Line>& want) {
  ASSERT_EQ(l.pieces.size(), want.size()) << l.json.dump();
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(l.pieces[i].text, want[i].text) << "piece " << i;
    EXPECT_DOUBLE_EQ(l.pieces[i].y, want[i].y) << "piece " << i;
    EXPECT_DOUBLE_EQ(l.pieces[i].x, 0) << "piece " << i;
  }
}

TEST_F(LayoutTest, LinesBreakWhereTheWholeCandidateNoLongerFits) {
  // Words with kerned pairs, accents and words ending outside ASCII, none
  // short enough to be held. At every width, each line fitted when its last
  // word joined it (with that word's trailing blank, as a left-aligned
  // candidate is measured), and the line with the next word did not.
  const std::string text =
      "AVATAR Tomás Wáter café LTA Yo Vamos Tía Ávila sofá Fayo TeVe AWAY Ñandú "
      "«Tú» Pavo Yate quizá Toma VAYA Wolf ¿Ya? Ojalá LYNX Travo";
  std::vector<std::string> words;
  for (size_t b = 0, e; b < text.size(); b = e + 1) {
    e = std::min(text.find(' ', b), text.size());
    words.push_back(text.substr(b, e - b));
  }
  for (double w = 90; w < 420; w += 7) {
    SCOPED_TRACE(w);
    auto p = params(text);
    p.width = w;
    Layout l = lay(p);
    ASSERT_GE(l.pieces.size(), 2u);
    size_t next = 0;  // index of the first word of the current line
    for (size_t i = 0; i < l.pieces.size(); ++i) {
      const std::string& line = l.pieces[i].text;
      size_t count = static_cast<size_t>(std::count(line.begin(), line.end(), ' ')) + 1;
      next += count;
      if (i + 1 == l.pieces.size()) break;
      ASSERT_LT(next, words.size());
      if (count > 1) {
        EXPECT_LE(measure(line + " "), w * kFit) << line;
      }
      std::string sep = next + 1 < words.size() ? " " : "";
      EXPECT_GT(measure(line + " " + words[next] + sep), w * kFit) << line;
    }
    EXPECT_EQ(next, words.size());
  }
}

TEST_F(LayoutTest, ShortLinesAreNotMeasured) {
  // In a face whose widest advance is said to be a quarter em, a 60-wide
  // line at size 20 is measured only past floor(60.6 / 5) = 12 bytes, so
  // shorter lines stay whole however wide they are. A style that sets a
  // size brings the threshold down to the call's minCharCount (5).
  const std::string light = "fonts/OpenSans-Light";
  ASSERT_GT(measure("aaaa bbbb", 20, light), 60 * kFit);
  ASSERT_LE(measure("aaaa ", 20, light), 60 * kFit);
  ASSERT_LE(measure("cccc", 20, light), 60 * kFit);
  struct Case {
    std::string markup;
    std::optional<double> minCharCount;
    std::vector<std::string> lines;
  } cases[] = {
      {"aaaa bbbb", std::nullopt, {"aaaa bbbb"}},
      {"aaaa bbbb cccc", std::nullopt, {"aaaa bbbb", "cccc"}},
      {"<span style='font-size:20'>aaaa bbbb</span>", std::nullopt, {"aaaa", "bbbb"}},
      {"<span style='font-size:20'>aaaa bbbb</span>", 9, {"aaaa bbbb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    auto p = params(c.markup);
    p.font = light;
    p.width = 60.0;
    p.minCharCount = c.minCharCount;
    EXPECT_EQ(lay(p).texts(), c.lines);
  }
}

TEST_F(LayoutTest, ABlankBetweenRunsSurvivesOnlyInsideARun) {
  // A run that is one blank is skipped; a run that starts with a blank keeps
  // it. Runs overlap by 3 only where no blank parts them.
  Layout apart = lay("<b>a</b> <i>b</i>");
  ASSERT_EQ(apart.texts(), (std::vector<std::string>{"a", "b"}));
  EXPECT_DOUBLE_EQ(apart.pieces[1].x, measure("a", 20, kBold));
  Layout kept = lay("<b>a</b> b");
  ASSERT_EQ(kept.texts(), (std::vector<std::string>{"a", " b"}));
  EXPECT_DOUBLE_EQ(kept.pieces[1].x, measure("a", 20, kBold));
  EXPECT_EQ(kept.pieces[1].y, kept.pieces[0].y);
  Layout joined = lay("<b>a</b>b");
  ASSERT_EQ(joined.texts(), (std::vector<std::string>{"a", "b"}));
  EXPECT_DOUBLE_EQ(joined.pieces[1].x, measure("a", 20, kBold) - 3);
}

TEST_F(LayoutTest, ShortWordsWaitForTheWordAfterThem) {
  // Wide enough for "texto largo y", too narrow for "texto largo y corto".
  const double w = (measure("texto largo y ") + measure("texto largo y corto")) / 2;
  ASSERT_GT(measure("texto largo y corto"), w * kFit);
  ASSERT_LE(measure("texto largo y "), w * kFit);

  struct Case {
    double minWordLen;
    std::vector<Line> lines;
  } cases[] = {
      // 'y' is held, so the break before 'corto' takes it along.
      {2, {{"texto largo", kAscent}, {"y corto", kAscent + 20}}},
      // Nothing is short: 'y' stays where it fits.
      {1, {{"texto largo y", kAscent}, {"corto", kAscent + 20}}},
      // Every later word is held and the held words join the line unmeasured.
      {6, {{"texto largo y corto", kAscent}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minWordLen);
    auto p = params("texto largo y corto");
    p.width = w;
    p.minWordLen = c.minWordLen;
    expectLines(lay(p), c.lines);
  }
}

TEST_F(LayoutTest, HyphensAreBreakPointsUnlessTheRunBeginsWithOne) {
  const double w = (measure("muy bien-") + measure("muy bien-estar")) / 2;
  ASSERT_GT(measure("muy bien-estar"), w * kFit);
  ASSERT_GT(measure("-muy bien-estar"), w * kFit);
  ASSERT_LE(measure("bien-estar"), w * kFit);

  struct Case {
    std::string text;
    std::vector<Line> lines;
  } cases[] = {
      {"muy bien-estar", {{"muy bien-", kAscent}, {"estar", kAscent + 20}}},
      {"-muy bien-estar", {{"-muy", kAscent}, {"bien-estar", kAscent + 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto p = params(c.text);
    p.width = w;
    expectLines(lay(p), c.lines);
  }
}

TEST_F(LayoutTest, NoLineBreaksPastTheVerticalLimit) {
  // One "palabra" per line, or "palabra de", never two "palabra".
  const double w = measure("palabra de");
  ASSERT_GT(measure("palabra palabra"), w * kFit);
  std::string text;
  for (int i = 0; i < 8; ++i) text += "palabra ";
  text += "de";

  struct Case {
    funx::Value maxHeight;
    size_t lines;
  } cases[] = {
      {0.0, 8},  // no limit
      // Breaks while lineY <= 100 - 20: lines at 16, 36, 56, 76 and the
      // last at 96, where the other "palabra" are dropped but "de" fits.
      {100.0, 5},
      {std::string("100"), 5},
      {36.0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    auto p = params(text);
    p.width = w;
    p.maxHeight = c.maxHeight;
    std::vector<Line> want;
    for (size_t i = 0; i + 1 < c.lines; ++i) want.push_back({"palabra", kAscent + 20.0 * i});
    want.push_back({"palabra de", kAscent + 20.0 * (c.lines - 1)});
    expectLines(lay(p), want);
  }
}

TEST_F(LayoutTest, AlignmentTrimsWhatItMeasuresAndPlacesLines) {
  // Between "uno dos" and "uno dos " (with its trailing blank): a left line
  // measures the blank and breaks, a right or centred line does not.
  const double w = (measure("uno dos") + measure("uno dos ")) / 2 / kFit;
  ASSERT_LT(measure("uno dos"), w * kFit);
  ASSERT_GT(measure("uno dos "), w * kFit);
  ASSERT_LE(measure("dos tres"), w * kFit);

  struct Case {
    std::string align;
    std::vector<std::string> texts;
  } cases[] = {
      {"Left", {"uno", "dos tres"}},   {"left", {"uno", "dos tres"}},
      {"Right", {"uno dos", "tres"}},  {"right", {"uno dos", "tres"}},
      {"Center", {"uno dos", "tres"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    auto p = params("uno dos tres");
    p.width = w;
    p.textAlignment = c.align;
    Layout l = lay(p);
    ASSERT_EQ(l.texts(), c.texts);
    for (size_t i = 0; i < l.pieces.size(); ++i) {
      const Laid& piece = l.pieces[i];
      EXPECT_DOUBLE_EQ(piece.y, kAscent + 20.0 * i);
      EXPECT_DOUBLE_EQ(piece.width, measure(piece.text));
      char a = static_cast<char>(std::tolower(c.align[0]));
      double anchor = a == 'l'   ? piece.x
                      : a == 'r' ? piece.x + piece.width
                                 : piece.x + piece.width / 2;
      double want = a == 'l' ? 0 : a == 'r' ? w : w / 2;
      EXPECT_DOUBLE_EQ(anchor, want);
    }
  }
}

TEST_F(LayoutTest, RightAlignedLinesEndAtTheRightIndent) {
  // The style's first-line indent of 20 is cancelled by its alignment.
  Layout l =
      lay("<div class='rightindented'>uno dos tres cuatro cinco seis siete ocho nueve diez once "
          "doce trece catorce quince</div>");
  ASSERT_GE(l.pieces.size(), 2u);
  for (const Laid& piece : l.pieces) EXPECT_DOUBLE_EQ(piece.x + piece.width, kWidth - 15);
  // A line that ends a run keeps its trailing blank, and the next run
  // starts at the end of it.
  auto p = params("uno <b>dos</b>");
  p.textAlignment = "Right";
  Layout runs = lay(p);
  ASSERT_EQ(runs.texts(), (std::vector<std::string>{"uno ", "dos"}));
  EXPECT_DOUBLE_EQ(runs.pieces[1].x - runs.pieces[0].x, measure("uno "));
  EXPECT_DOUBLE_EQ(runs.pieces[1].x + runs.pieces[1].width, kWidth);
}

TEST_F(LayoutTest, FirstLineIndentNarrowsAndShiftsOnlyTheFirstLine) {
  // "uno dos" fits the full width but not the width less 20.
  const double w = measure("uno dos ") / kFit + 10;
  ASSERT_GT(measure("uno dos "), (w - 20) * kFit);
  ASSERT_LE(measure("dos tres"), w * kFit);

  struct Case {
    std::string markup;
    std::vector<std::string> texts;
    std::vector<double> xs;
  } cases[] = {
      {"<div>uno dos tres</div>", {"uno dos", "tres"}, {0, 0}},
      {"<div class='indented'>uno dos tres</div>", {"uno", "dos tres"}, {20, 0}},
      {"<div style='text-indent:20'>uno dos tres</div>", {"uno", "dos tres"}, {20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    auto p = params(c.markup);
    p.width = w;
    Layout l = lay(p);
    ASSERT_EQ(l.texts(), c.texts);
    for (size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_DOUBLE_EQ(l.pieces[i].x, c.xs[i]);
      EXPECT_DOUBLE_EQ(l.pieces[i].y, kAscent + 20.0 * i);
    }
  }
}

TEST_F(LayoutTest, LeftAndRightIndentsNarrowEveryLine) {
  const std::string text =
      "uno dos tres cuatro cinco seis siete ocho nueve diez once doce trece catorce quince";
  struct Case {
    std::string style;
    double firstX, otherX, right;  // where lines start, and the most they may reach
  } cases[] = {
      {"", 0, 0, kWidth},
      {"margin-left:30", 30, 30, kWidth},
      {"margin-right:50", 0, 0, kWidth - 50},
      {"margin-left:30; text-indent:10", 40, 30, kWidth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Layout l = lay("<div style='" + c.style + "'>" + text + "</div>");
    ASSERT_GE(l.pieces.size(), 3u);
    for (size_t i = 0; i < l.pieces.size(); ++i) {
      const double start = i == 0 ? c.firstX : c.otherX;
      EXPECT_DOUBLE_EQ(l.pieces[i].x, start);
      // The fit limit: the width less the indents, times 1.01.
      EXPECT_LE(l.pieces[i].width, (c.right - start) * kFit);
    }
  }
}

TEST_F(LayoutTest, LetterCaseAppliesToTheLaidText) {
  struct Case {
    std::string markup;
    std::string laid;
  } cases[] = {
      {"<span style='text-transform:uppercase'>hola mundo</span>", "HOLA MUNDO"},
      {"<span case='lowercase'>HOLA</span>", "hola"},
      {"<span style='text-transform:capitalize'>hola mundo</span>", "Hola Mundo"},
      {"<span style='text-transform:normal'>Hola</span>", "Hola"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    EXPECT_EQ(lay(c.markup).texts(), std::vector<std::string>{c.laid});
  }
}

TEST_F(LayoutTest, PiecesOfMixedSizesHangFromTheLargestAscentSoFar) {
  Layout l = lay("a<span style='font-size:40'>B</span>c");
  ASSERT_EQ(l.texts(), (std::vector<std::string>{"a", "B", "c"}));
  const Laid &a = l.pieces[0], &big = l.pieces[1], &c = l.pieces[2];
  EXPECT_EQ(big.size, 40);
  EXPECT_EQ(c.size, 20);
  // The line's bottom is at the first text's ascent; "a" was placed while
  // the line's ascent was its own 16, then the line grew to 32 around it.
  EXPECT_DOUBLE_EQ(big.y, kAscent);
  EXPECT_DOUBLE_EQ(c.y, kAscent);
  EXPECT_DOUBLE_EQ(a.y, kAscent - (32 - 16));
  EXPECT_DOUBLE_EQ(a.x, 0);
  EXPECT_DOUBLE_EQ(big.x, measure("a") - 3);
  EXPECT_DOUBLE_EQ(c.x, big.x + measure("B", 40) - 3);
  // All three share one line.
  EXPECT_EQ(a.line, big.line);
  EXPECT_EQ(c.line, big.line);
}

TEST_F(LayoutTest, LineHeightDefaultsToTheSize) {
  struct Case {
    funx::Value lineHeight;
    double apart;
  } cases[] = {{funx::Value(), 20}, {25.0, 25}, {std::string("150%"), 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apart);
    auto p = params("uno<br>dos");
    p.lineHeight = c.lineHeight;
    Layout l = lay(p);
    ASSERT_EQ(l.pieces.size(), 2u);
    EXPECT_DOUBLE_EQ(l.pieces[1].y - l.pieces[0].y, c.apart);
  }
}

TEST_F(LayoutTest, AWordWiderThanTheBlockIsLaidAlone) {
  const std::string big = "Supercalifragilisticoexpialidoso";
  ASSERT_GT(measure(big), 100 * kFit);
  struct Case {
    std::string text;
    std::vector<Line> lines;
  } cases[] = {
      // The text around it wraps as usual.
      {"uno " + big + " dos", {{"uno", 16}, {big, 36}, {"dos", 56}}},
      // First on its line with nothing pending: an empty line stands above.
      {big, {{big, 36}}},
      {big + " dos", {{big, 36}, {"dos", 56}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto p = params(c.text);
    p.width = 100.0;
    Layout l = lay(p);
    expectLines(l, c.lines);
    EXPECT_DOUBLE_EQ(l.piece(big).width, measure(big));
  }
}

TEST_F(LayoutTest, NoTextOrEmptyTextGivesAnEmptyResult) {
  auto absent = params("");
  absent.text.reset();
  struct Case {
    const char* name;
    textrender::Params p;
    bool yAdjustmentSet;
  } cases[] = {
      {"no text", absent, false},
      {"empty text", params(""), false},
      // Blanks are a text: one empty source line is laid, with nothing on it.
      {"blanks", params("   "), true},
      {"blanks, plain text", params("   ", false), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layout l = lay(c.p);
    EXPECT_TRUE(l.pieces.empty());
    EXPECT_EQ(l.group->yAdjustment.has_value(), c.yAdjustmentSet);
    if (!c.yAdjustmentSet) {
      EXPECT_EQ(l.group->numChildren(), 0u);
    }
  }
}

// A 640-wide screen, for widths given as a share of the screen.
class NarrowScreenLayoutTest : public LayoutTest {
 protected:
  NarrowScreenLayoutTest() : LayoutTest(640) {}
};

TEST_F(NarrowScreenLayoutTest, WidthTextIsAShareOfTheScreenWidth) {
  const std::string text =
      "Examina tu día en presencia de Dios, con gratitud por los dones recibidos y con "
      "humildad por las faltas, y pide luz para mañana.";
  auto withWidth = [&](funx::Value w) {
    auto p = params(text);
    p.width = w;
    return lay(p).json["pieces"];
  };
  auto half = lay([&] {
    auto p = params(text);
    p.width = std::string("50%");
    return p;
  }());
  ASSERT_GE(half.pieces.size(), 3u);
  for (const Laid& piece : half.pieces) EXPECT_LE(piece.x + piece.width, 320 * kFit);
  EXPECT_EQ(half.json["pieces"], withWidth(320.0));
  // Text that reads as no number, and no width at all, give the screen width.
  const auto screen = withWidth(640.0);
  EXPECT_NE(screen, withWidth(320.0));
  EXPECT_EQ(withWidth(funx::Value()), screen);
  EXPECT_EQ(withWidth(std::string("abc")), screen);
  EXPECT_EQ(withWidth(std::string("%")), screen);
}

}  // namespace
}  // namespace layouttest
