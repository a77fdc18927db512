#include "authoring/style_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/screens/examen/page_markup.h"
#include "app/state/content_table.h"
#include "harness.h"

namespace fs = std::filesystem;
using authoring::ContentIssue;

namespace {

const fs::path kStyleGuide = fs::path(ORANTIA_SOURCE_RESOURCES) / ".." / "content" / "STYLE.md";
// Compiled by the build into its resources.
const fs::path kShipped = fs::path(harness::resourceDir()) / app::kContentFile;

std::string readAll(const fs::path& p) {
  return platform::readFile(p.string()).value_or("");
}

std::string listed(const std::vector<ContentIssue>& issues) {
  std::string s;
  for (const ContentIssue& i : issues) s += authoring::describeIssue(i) + "\n";
  return s;
}

// Each examen of style.csv holds at most one fault of the style guide
// (tests/fixtures/content/make_fixtures.py writes it); the report names each
// at its examen and page, and nothing else: not «Os 11,4», not ID or OS, not thirst
// («Tengo sed»), not «caos», «deseos» or «seis», not a sentence in three
// examens, not a six-word sentence in four.
TEST(StyleRules, CatchesEachFaultOfTheFixtureAtItsExamenAndPage) {
  struct Expected {
    int row, column;
    const char* text;  // the whole line, as the command prints it
  } expected[] = {
      {2, 2,
       "examen 2 \"Examen 2\", introduction: vosotros form(s) «Venid»: the examens speak the "
       "Spanish of the Americas (ustedes: «vengan», «den», «ustedes saben»)"},
      {3, 2, "introduction: vosotros form(s) «Sed»:"},
      {4, 2, "introduction: vosotros form(s) «sabéis», «sois»:"},
      {6, 3,
       "examen 6 \"Examen 6\", step 1: the examen does not end with its prayer: the last page "
       "ends with the prayer as «…». and then «Amén.» on a line of its own"},
      {7, 2, "introduction: «Amén» inside the line «Puedes decir: «Gracias Señor. Amén».»"},
      {8, 3, "step 1: «Amén.» follows no prayer"},
      {9, 2, "introduction: the citation «Mt. 5,9»: the book's abbreviation takes no period"},
      {10, 2, "introduction: the citation «Mt 5:9»: chapter and verse are separated by a comma"},
      {11, 2, "introduction: the citation «Rm 5,5»: «Rm» is not an abbreviation of the style"},
      {12, 2, "introduction: the citation «1 Ts 5,18»: «1 Ts» is not an abbreviation"},
  };
  std::vector<ContentIssue> issues =
      authoring::checkStyle(readAll(harness::fixture("content/style.csv")));
  std::size_t shared = 0;
  for (const ContentIssue& i : issues)
    if (i.message.find("stands in") != std::string::npos) {
      ++shared;
      EXPECT_GE(i.row, 13) << listed(issues);
      EXPECT_LE(i.row, 16) << listed(issues);
      EXPECT_EQ(i.column, 2);
      EXPECT_EQ(i.message,
                "the sentence «La gratitud abre los ojos a los regalos de cada día.» stands in 4 "
                "examens (13, 14, 15, 16): more than 3 make it a formula; say it another way");
    }
  EXPECT_EQ(shared, 4u) << listed(issues);
  for (const Expected& e : expected) {
    auto hit = std::count_if(issues.begin(), issues.end(), [&](const ContentIssue& i) {
      return i.row == e.row && i.column == e.column &&
             authoring::describeIssue(i).find(e.text) != std::string::npos;
    });
    EXPECT_EQ(hit, 1) << e.text << "\n" << listed(issues);
  }
  EXPECT_EQ(issues.size(), std::size(expected) + shared) << listed(issues);
}

// The texts on the last page, and the closing rule for each.
TEST(StyleRules, TheLastPageEndsWithItsPrayer) {
  struct Case {
    const char* last;
    std::size_t issues;
  } cases[] = {
      {"Termina así:\n«Señor, gracias».\nAmén.", 0},
      {"Termina así: \n\t«Señor, gracias». \n\tAmén.", 0},  // the compiler's paragraph gaps
      {"«Señor, gracias».\nAmén.\nY si quieres:\n«Gloria al Padre».\nAmén.", 0},
      {"«Señor, gracias».\nAmén.\nReza el Padrenuestro.", 1},  // the prayer is not last
      {"«Señor, gracias. Amén».", 2},                          // inside, and not last
      {"«Señor, gracias»\nAmén.", 1},                          // no period after »
      {"Señor, gracias.\nAmén.", 1},                           // no quotation marks
  };
  for (const Case& c : cases) {
    std::string file;
    for (int r = 1; r <= app::kExamenCount; ++r)
      file += "Examen " + std::to_string(r) + ",Una introducción breve.," +
              app::replaceLimited(r == 5 ? c.last : "«Señor».\nAmén.", ",", "@|@", -1) +
              std::string(app::kRecordEnd);
    std::vector<ContentIssue> issues = authoring::checkStyle(file);
    EXPECT_EQ(issues.size(), c.issues) << c.last << "\n" << listed(issues);
    for (const ContentIssue& i : issues) EXPECT_EQ(i.row, 5) << listed(issues);
  }
}

// The checker's list of abbreviations is the guide's list, in the same order.
TEST(StyleRules, AbbreviationsAreTheGuidesList) {
  std::string guide = readAll(kStyleGuide);
  ASSERT_FALSE(guide.empty()) << kStyleGuide;
  std::vector<std::string> listedInGuide;
  for (const char* testament : {"Antiguo Testamento: ", "Nuevo Testamento: "}) {
    std::size_t at = guide.find(testament);
    ASSERT_NE(at, std::string::npos) << testament;
    at += std::string(testament).size();
    std::string line = guide.substr(at, guide.find('\n', at) - at);
    for (const std::string& book : app::splitAll(line, " · ")) listedInGuide.push_back(book);
  }
  const auto& books = authoring::bibleAbbreviations();
  EXPECT_EQ(listedInGuide, std::vector<std::string>(books.begin(), books.end()));
}

TEST(StyleRules, ShippedContentFollowsTheGuide) {
  std::vector<ContentIssue> issues = authoring::checkStyle(readAll(kShipped));
  EXPECT_TRUE(issues.empty()) << listed(issues);
}

}  // namespace
