/*
 * Checks how plain page text becomes HTML inside a div that carries the text size class. The table
 * shows single conversions through the whole function; the other tests cover the limit on
 * replacements and the helper that does them.
 */
#include <gtest/gtest.h>

#include "app/screens/examen/page_markup.h"

using app::pageMarkup;

namespace {
// Removes the wrapper, after checking it, so the table can list just the converted text; 6 is the
// length of the closing tag.
std::string inner(const std::string& text) {
  std::string m = pageMarkup(text, "textsizemedium");
  const std::string open = "<div class=\"textsizemedium\">";
  EXPECT_EQ(m.rfind(open, 0), 0u);
  EXPECT_EQ(m.substr(m.size() - 6), "</div>");
  return m.substr(open.size(), m.size() - open.size() - 6);
}
const std::string kGap = "<div class=\"spclbrk\"> </div>";
}  // namespace

TEST(PageMarkup, ConversionTable) {
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"¿Qué viste? \n\tY luego", "¿Qué viste?" + kGap + "Y luego"},
      {"Gracias. \n\tOtra", "Gracias." + kGap + "Otra"},
      {"Gracias.\n\tOtra", "Gracias.<br />Otra"},  // no space: a plain break
      {"uno\n\ndos", "uno<br />dos"},              // a pair of line feeds is one break
      {"uno\n\n\ndos", "uno<br /><br />dos"},
      {"a\rb", "a<br />b"},
      {"a\r\nb", "a<br /><br />b"},  // CR LF: two breaks
      {"\xE2\x80\xA2 uno", " &#8226;  uno"},
      {"<em>x</em>\tz", "xz"},
      {"<ul><li>a</li>\n<li>b</li></ul>", "<ul><li>a</li><br /><li>b</li></ul>"},
  };
  for (auto& c : cases) EXPECT_EQ(inner(c.in), c.out) << c.in;
}

TEST(PageMarkup, OnlyTheFirst120MatchesOfEachOfTheFirstTenSteps) {
  std::string text;
  for (int i = 0; i < 125; ++i) text += "x\t";
  std::string m = inner(text);
  // Tabs past the 120th stay "tab9" until step 10, which also stops at 120.
  size_t left = 0;
  for (size_t p = m.find('\t'); p != std::string::npos; p = m.find('\t', p + 1)) ++left;
  // Of 125 tabs the first 120 are handled, so 125 - 120 = 5 come through as tabs.
  EXPECT_EQ(left, 5u);
  EXPECT_EQ(m.find("tab9"), std::string::npos);
}

TEST(PageMarkup, ReplaceLimitedTakesMatchesLeftToRightWithoutOverlap) {
  // Matches are taken at 0 and 2, not at the overlapping 1. A limit of -1 means no limit, a limit
  // of 1 stops after the first match, and an empty search text changes nothing.
  EXPECT_EQ(app::replaceLimited("aaaa", "aa", "b", -1), "bb");
  EXPECT_EQ(app::replaceLimited("aaaa", "aa", "b", 1), "baa");
  EXPECT_EQ(app::replaceLimited("abc", "", "x", -1), "abc");
}
