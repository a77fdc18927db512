// Preparing the text and plain-text mode: source lines, line commands,
// removed and replaced characters, references, and the testing flag.
#include <cstdlib>

#include "layout_fixture.h"

namespace layouttest {
namespace {

struct Expect {
  std::string text;
  double y;
  std::string font = kFont;
  double size = kSize;
};

void expectPieces(const Layout& l, const std::vector<Expect>& want) {
  ASSERT_EQ(l.pieces.size(), want.size()) << l.json.dump();
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].text);
    EXPECT_EQ(l.pieces[i].text, want[i].text);
    EXPECT_DOUBLE_EQ(l.pieces[i].y, want[i].y);
    EXPECT_EQ(l.pieces[i].font, want[i].font);
    EXPECT_EQ(l.pieces[i].size, want[i].size);
  }
}

TEST_F(LayoutTest, PlainTextCommandsChangeTheLinesAfterThem) {
  // Each source line's root adds a line height before its text; the first
  // text of the call sits at the ascent.
  struct Case {
    std::string text;
    std::vector<Expect> pieces;
  } cases[] = {
      {"a\n###set,fonts/OpenSans-Bold,18,24\nb\nc\n###reset\nd",
       {{"a", 16}, {"b", 40, kBold, 18}, {"c", 64, kBold, 18}, {"d", 84}}},
      {"a\n###blank,30\nb", {{"a", 16}, {"b", 16 + 30 + 20}}},
      {"a\n###blank\nb", {{"a", 16}, {"b", 16 + 20 + 20}}},
      {"a\n###blank,abc\nb", {{"a", 16}, {"b", 16 + 20 + 20}}},
      {"a\n###setline,0,100\nb", {{"a", 16}, {"b", 100 + 20}}},
      // Field 4 counts lines: lineY = 20 x (3 - 1), in place of field 3.
      {"a\n###setline,,,3\nb", {{"a", 16}, {"b", 40 + 20}}},
      {"a\n###setline,0,100,3\nb", {{"a", 16}, {"b", 40 + 20}}},
      // big: Bold 30 with line height 36; its first text at its ascent 24.
      {"###style,big\na\nb", {{"a", 24, kBold, 30}, {"b", 60, kBold, 30}}},
      {"###nothing,5\na", {{"a", 16}}},
      // An element in plain text starts a line of its own.
      {"Hola <b>mundo</b>", {{"Hola ", 16}, {"mundo", 36, kBold}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    expectPieces(lay(c.text, false), c.pieces);
  }
}

TEST_F(LayoutTest, StyleCommandsReportMissingStyles) {
  struct Case {
    std::string command;
    std::string warning;
  } cases[] = {
      {"###style,nowhere", "(nowhere)"},
      {"###style", "(MISSING)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    harness::Console out;
    Layout l = lay(c.command + "\nx", false);
    EXPECT_EQ(out.lines(),
              std::vector<std::string>{
                  "WARNING: funx.autoWrappedText tried to use a missing text style " + c.warning});
    expectPieces(l, {{"x", 16}});
  }
}

TEST_F(LayoutTest, TextAlignCommandAlignsTheLinesAfterIt) {
  struct Case {
    std::string command;
    double anchor;  // 0 left edge, 0.5 middle, 1 right edge
  } cases[] = {
      {"###textalign,right", 1},
      {"###textalign,Center", 0.5},
      {"###textalign,left", 0},
      // An empty field changes nothing.
      {"###textalign,right\n###textalign,", 1},
      {"###textalign,right\n###reset", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Layout l = lay(c.command + "\nuno dos", false);
    ASSERT_EQ(l.pieces.size(), 1u);
    const Laid& piece = l.pieces[0];
    EXPECT_DOUBLE_EQ(piece.x + c.anchor * piece.width, c.anchor * kWidth);
  }
}

TEST_F(LayoutTest, SourceLinesEndAtEveryReturnAndLineFeed) {
  struct Case {
    std::string text;
    bool html;
    std::vector<Expect> pieces;
  } cases[] = {
      {"a\nb", false, {{"a", 16}, {"b", 36}}},
      // CR LF makes an empty line between the two.
      {"a\r\nb", false, {{"a", 16}, {"b", 56}}},
      {"a\rb", false, {{"a", 16}, {"b", 36}}},
      {"a\n\nb", false, {{"a", 16}, {"b", 56}}},
      // In HTML, line ends are spaces.
      {"one\ntwo", true, {{"one two", 16}}},
      {"one\r\n\r\ntwo", true, {{"one two", 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    expectPieces(lay(c.text, c.html), c.pieces);
  }
}

TEST_F(LayoutTest, PreparingTheTextRemovesSeparatorsAndReplacesBreakMarks) {
  for (bool html : {true, false}) {
    SCOPED_TRACE(html ? "HTML" : "plain text");
    auto same = [&](const std::string& a, const std::string& b) {
      EXPECT_EQ(lay(a, html).json, lay(b, html).json) << a << " vs " << b;
    };
    same("uno\u2028dos\u2029 tres", "unodos tres");
    same("a[[[br]]]b", "a<br>b");
    Layout broken = lay("a[[[br]]]b", html);
    ASSERT_EQ(broken.texts(), (std::vector<std::string>{"a", "b"}));
    EXPECT_GT(broken.pieces[1].y, broken.pieces[0].y);
  }
}

TEST_F(LayoutTest, ReferencesAreResolvedByMode) {
  struct Case {
    std::string text;
    bool html;
    std::string laid;
  } cases[] = {
      {"caf&eacute;", false, "café"},
      // HTML knows only the five named references and decimal ones.
      {"caf&eacute;", true, "caf&eacute;"},
      {"caf&#233; &amp; t&#233;", true, "café & té"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(lay(c.text, c.html).texts(), std::vector<std::string>{c.laid});
  }
}

TEST_F(LayoutTest, UseHTMLSpacingCollapsesBlanks) {
  auto p = params("uno  \t dos", false);
  EXPECT_EQ(lay(p).texts(), std::vector<std::string>{"uno  \t dos"});
  p.useHTMLSpacing = true;
  EXPECT_EQ(lay(p).texts(), std::vector<std::string>{"uno dos"});
}

// The testing flag is module state that stays on for the rest of the
// process, so this runs in a child process of its own.
TEST_F(LayoutTest, TheTestingFlagStaysOnForLaterCalls) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<std::string> banner{"autoWrappedText: testing flag is true.", "----------"};
  EXPECT_EXIT(
      {
        bool ok = true;
        {
          harness::Console out;
          lay(params("uno"));
          ok = ok && out.lines().empty();
        }
        auto on = params("uno");
        on.testing = true;
        {
          harness::Console quiet;
          lay(on);
        }
        for (int call = 0; call < 2; ++call) {
          harness::Console out;
          Layout l = lay(params("uno"));
          ok = ok && out.lines() == banner;
          // Guide squares are shown while testing.
          auto source = std::dynamic_pointer_cast<platform::Group>(l.group->children().at(0));
          ok = ok && source && source->children().at(0)->isVisible;
        }
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // This process never set the flag: no banner, hidden guides.
  harness::Console out;
  Layout l = lay(params("uno"));
  EXPECT_TRUE(out.lines().empty());
  auto source = std::dynamic_pointer_cast<platform::Group>(l.group->children().at(0));
  ASSERT_TRUE(source);
  EXPECT_FALSE(source->children().at(0)->isVisible);
}

}  // namespace
}  // namespace layouttest
