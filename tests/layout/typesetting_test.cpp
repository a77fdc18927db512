// Faults a page shows plainly, each with the input that showed it: marks
// that begin a line, text laid over text, runs that nearly join, replays
// that differ from the layout they stored.
#include <map>

#include "funx/strings.h"
#include "layout_fixture.h"

namespace layouttest {
namespace {

// The texts of each line, top to bottom, each line's pieces joined and its
// ends trimmed.
std::vector<std::string> linesOf(const Layout& l) {
  std::map<double, std::string> byY;
  for (const Laid& p : l.pieces) byY[p.y] += p.text;
  std::vector<std::string> out;
  for (auto& [y, text] : byY) out.push_back(funx::trim(text));
  return out;
}

// Text boxes (width by size, up from the bottom) that share more than the
// few units runs overlap by where they join.
std::vector<std::string> overlaps(const Layout& l) {
  std::vector<std::string> found;
  for (size_t i = 0; i < l.pieces.size(); ++i) {
    for (size_t k = i + 1; k < l.pieces.size(); ++k) {
      const Laid &a = l.pieces[i], &b = l.pieces[k];
      if (!a.kind.empty() || !b.kind.empty()) continue;
      double across = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
      double down = std::min(a.y, b.y) - std::max(a.y - a.size, b.y - b.size);
      if (across > 3.5 && down > 1) found.push_back(a.text + " / " + b.text);
    }
  }
  return found;
}

TEST_F(LayoutTest, TypesettingFaultsAreMended) {
  struct Case {
    const char* what;
    std::string input;
    bool html;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"a comma after an inline element stays with its word",
       "mira <i>chronos</i>, el momento",
       true,
       130,
       {"mira chronos,", "el momento"}},
      {"so does a colon", "uno <b>dos</b>: cuando", true, 100, {"uno dos:", "cuando"}},
      {"and a closing quote with a full stop",
       "«la <i>vida</i>». Luego",
       true,
       95,
       {"«la vida».", "Luego"}},
      {"and a bracket", "(sin <i>prisa</i>) y calma", true, 110, {"(sin prisa)", "y calma"}},
      {"text after a closed division starts below it", "<div><b>x</div>y", true, 300, {"x", "y"}},
      {"text after a paragraph starts below it", "<p>One</p>Two", true, 300, {"One", "Two"}},
      {"an empty division opens no extra line", "uno<div> </div>dos", true, 300, {"uno", "dos"}},
      {"plain text after an inline element", "a <i>b</i> c", false, 300, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = params(c.input, c.html);
    p.width = c.width;
    Layout l = lay(p);
    EXPECT_EQ(linesOf(l), c.lines) << l.json.dump();
    EXPECT_EQ(overlaps(l), std::vector<std::string>{}) << l.json.dump();
  }
}

TEST_F(LayoutTest, TextAfterAParagraphIsALineBelowItsSpaceAfter) {
  // p: line height 30 and 11 after; the text after it is in the body's 20.
  Layout l = lay("<p>One</p>Two");
  EXPECT_DOUBLE_EQ(l.piece("Two").y - l.piece("One").y, 11 + 20);
}

TEST_F(LayoutTest, RunsOverlapOnlyWhereNoBlankPartsThem) {
  Layout apart = lay("el <i>chronos</i> sigue");
  EXPECT_DOUBLE_EQ(apart.piece("chronos").x, measure("el "));
  const Laid& chronos = apart.piece("chronos");
  EXPECT_DOUBLE_EQ(apart.piece(" sigue").x, chronos.x + chronos.width);
  Layout joined = lay("el<i>chronos</i>");
  EXPECT_DOUBLE_EQ(joined.piece("chronos").x, measure("el") - 3);
}

// Laid twice with the cache on, a layout comes back exactly as it was
// stored, also where a word too wide for its line moved the line on.
TEST_F(LayoutTest, AReplayGivesTheLayoutItStored) {
  for (const char* input : {"Supercalifragilisticoespialidoso<hr>después",
                            "Supercalifragilisticoespialidoso<img src='pics/box-40x30.png'>después",
                            "uno <b>dos</b> tres cuatro cinco seis siete ocho nueve diez once"}) {
    SCOPED_TRACE(input);
    auto p = params(input);
    p.width = 120;
    p.cacheDir = "replays";
    Layout first = lay(p);
    Layout second = lay(p);
    EXPECT_EQ(second.json, first.json);
  }
}

}  // namespace
}  // namespace layouttest
