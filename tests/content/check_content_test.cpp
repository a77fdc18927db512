/*
 * Runs the content checker over the shipped file, over fixtures and over texts built in place, and
 * compares what it reports by row, column and message fragment. The EngineCheck tests take page
 * heights from the text engine of a harness app; the CheckContent tests do without it, and one of
 * them passes a measure of its own. The fixture tests pair a lookup of each expected issue with a
 * count of the whole report, so a missing finding and an extra one both fail. The last test goes
 * through the command line instead and looks at exit statuses and printed text.
 */
#include <gtest/gtest.h>

#include "app/screens/examen/page_markup.h"
#include "app/shell/cli.h"
#include "app/state/content_table.h"
#include "authoring/check_content.h"
#include "harness.h"

namespace fs = std::filesystem;
using authoring::ContentIssue;
using authoring::ContentReport;

namespace {

// Compiled by the build into its resources.
const fs::path kShipped = fs::path(harness::resourceDir()) / app::kContentFile;

// A fixture that cannot be read gives an empty text, so the test fails on the findings it misses,
// not with an error about the file.
std::string fixtureText(const std::string& name) {
  return platform::readFile(harness::fixture("content/" + name).string()).value_or("");
}

std::string listed(const ContentReport& report) {
  std::string s;
  for (const ContentIssue& i : report.issues) s += authoring::describeIssue(i) + "\n";
  return s;
}

// Whether the report has exactly one issue at the row and column whose
// message holds the fragment.
bool hasOnce(const ContentReport& report, int row, int column, const std::string& fragment) {
  // Counts on instead of stopping at the first match, so that a finding reported twice fails just
  // as one not reported does.
  int n = 0;
  for (const ContentIssue& i : report.issues)
    if (i.row == row && i.column == column && i.message.find(fragment) != std::string::npos) ++n;
  return n == 1;
}

// The engine's height check needs a Runtime over the laid-out resources.
class EngineCheck : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests use heights without
  // checking it again.
  void SetUp() override {
    std::string whyNot;
    auto check = authoring::engineHeightCheck(app.rt(), whyNot);
    ASSERT_TRUE(check) << whyNot;
    heights = *check;
  }
  // Declared before heights and so destroyed after it: the height check is built from this app's
  // Runtime.
  harness::App app;
  authoring::HeightCheck heights;
};

TEST_F(EngineCheck, ShippedFilePasses) {
  ContentReport report =
      authoring::checkContent(platform::readFile(kShipped.string()).value_or(""), heights);
  EXPECT_TRUE(report.clean()) << listed(report);
  ASSERT_EQ(report.examens.size(), static_cast<size_t>(app::kExamenCount));
  int pages = 0;
  for (const authoring::ExamenStats& s : report.examens) {
    pages += s.pages;
    // An ASSERT, because the next lines dereference the optional; it ends the test at the first
    // examen without a height.
    ASSERT_TRUE(s.tallest) << s.title;
    EXPECT_GT(*s.tallest, 0) << s.title;
    EXPECT_LT(*s.tallest, app::kPageHeightLimit) << s.title;
  }
  // Introductions count as pages and titles do not: 34 introductions and 219 steps make 253. The
  // number changes with the content, and the command test below and the compiler's tests repeat
  // it.
  EXPECT_EQ(pages, 253);
}

// Each examen of broken.csv but a few clean ones holds one kind of fault
// (tests/fixtures/content/make_fixtures.py writes it); the report must name
// each at its examen and step, and nothing else.
TEST_F(EngineCheck, CatchesEveryFaultOfTheBrokenFixture) {
  // Rows count examens from 1, and row 0 is the file as a whole. Column 0 is the whole record, 1
  // the title, 2 the introduction, and from 3 on the step is the column less 2. A record has room
  // for 16 columns (title, introduction, 14 steps), so column 17 is the first one too many.
  struct Expected {
    int row, column;
    const char* fragment;
  } expected[] = {
      {0, 0, "the file holds 35 examen record(s); the app shows 34"},
      {2, 2, "a comma inside quotes splits this text into 2 cells"},
      {3, 2, "an unbalanced double quote opens this text and is never closed"},
      {5, 1, "the title holds double quotes"},
      {6, 3, "has 5 byte(s); a page of 5 bytes or fewer is not shown"},
      {7, 2, "starts with a double quote, which the screen strips"},
      {8, 2, "ends with a double quote, which the screen strips"},
      {9, 2, "</b> also closes <i>"},
      {9, 2, "</i> closes nothing"},
      {10, 2, "reads \"Segunda frase.\" as inside <div>, not <div><p>"},
      {11, 2, "the text engine ignores <u>"},
      {12, 2, "<style> hides the text inside it"},
      {13, 2, "the screen removes <em>"},
      {14, 2, "closes the page's own division"},
      {15, 2, "<b> is never closed"},
      {16, 2, "a \"<\" opens a tag here"},
      {16, 2, "is never finished"},
      {17, 3, "past the page's limit of 3767 units"},
      {18, 2, "121 bullets: the screen converts only the first 120"},
      {19, 2, "the word \"newline\""},
      {20, 17, "the app reads only 16 columns"},
      {21, 2, "carriage returns"},
      {22, 4, "the text is empty: no page"},
      {23, 2, "not valid UTF-8"},
      {24, 0, "the record holds no page text"},
      {25, 2, "not wrapped in quotes"},
      {26, 2, "is not doubled"},
      {27, 1, "the title holds markup"},
      {35, 1, "looks like page text"},
  };
  ContentReport report = authoring::checkContent(fixtureText("broken.csv"), heights);
  for (const Expected& e : expected)
    EXPECT_TRUE(hasOnce(report, e.row, e.column, e.fragment))
        << e.row << "/" << e.column << " " << e.fragment << "\n"
        << listed(report);
  // The loop shows that the expected issues are there; the equal count shows that nothing else is.
  // Two entries for one row, as for 9 and 16, need fragments of different messages, or an extra
  // issue could hide behind them.
  EXPECT_EQ(report.issues.size(), std::size(expected)) << listed(report);
}

// Inputs that once took the checker quadratic time (its speed is measured by
// bench_check_content_bench): the findings on them must stay right.
TEST_F(EngineCheck, DeepNestingAndManyQuotesAreCheckedWhole) {
  // Builds a list 4000 levels deep without a comma or a quote, so the whole markup stays in one
  // cell: column 3, the first step.
  std::string nested;
  for (int i = 0; i < 4000; ++i) nested += "<ul><li>x";
  for (int i = 0; i < 4000; ++i) nested += "</li></ul>";
  // One record where the app expects 34 brings a finding of its own, so this test looks for
  // particular messages and not for a clean report.
  ContentReport report = authoring::checkContent("Título,Title," + nested + "exit\n", heights);
  for (const ContentIssue& i : report.issues)
    EXPECT_EQ(i.message.find("markup parser reads"), std::string::npos) << i.message;
  ASSERT_EQ(report.examens.size(), 1u);
  EXPECT_TRUE(report.examens[0].tallest);
  // One list item left open, 4000 deep: named, and the parsed path shown.
  std::string open = nested;
  // The last pair, "</li></ul>", is 10 bytes long and closes the list opened first. Erasing 5
  // bytes at its start takes out "</li>", so the final "</ul>" meets an <li> that is still open.
  open.erase(open.size() - 10, 5);  // the first "</li>" of the last pair
  ContentReport moved = authoring::checkContent("Título,Title," + open + "exit\n", heights);
  EXPECT_TRUE(hasOnce(moved, 1, 3, "also closes <li>")) << listed(moved);

  std::string pairs = "Título,Title,";
  // Each quote comes right after a comma and so opens a cell that nothing closes: 64000 quotes
  // must give 64000 findings.
  for (int i = 0; i < 64000; ++i) pairs += ",\"";
  ContentReport quotes = authoring::checkContent(pairs + "exit\n");
  size_t never = 0;
  for (const ContentIssue& i : quotes.issues)
    if (i.message.find("opens this text and is never closed") != std::string::npos) ++never;
  EXPECT_EQ(never, 64000u);
}

TEST(CheckContent, FileLevelFaults) {
  struct Expected {
    int row, column;
    const char* fragment;
  };
  struct Case {
    const char* fixture;
    std::vector<Expected> issues;
  } cases[] = {
      // Nothing ends a record, so the carriage returns stay in the texts.
      {"crlf.csv",
       {{0, 0, "written \"exit\" + CR LF, which does not end a record"},
        {0, 0, "text after the last \"exit\" + line feed forms one more row"},
        {1, 2, "carriage returns"},
        {1, 3, "carriage returns"}}},
      {"too_few.csv", {{0, 0, "the file holds 2 examen record(s); the app shows 34"}}},
      {"trailing.csv", {{0, 0, "text after the last \"exit\" + line feed forms one more row"}}},
  };
  for (const Case& c : cases) {
    ContentReport report = authoring::checkContent(fixtureText(c.fixture));
    for (const Expected& e : c.issues)
      EXPECT_TRUE(hasOnce(report, e.row, e.column, e.fragment)) << c.fixture << ": " << e.fragment;
    EXPECT_EQ(report.issues.size(), c.issues.size()) << c.fixture << "\n" << listed(report);
  }
}

// Records of the shipped file, so that only the record changed has issues.
std::string shippedWith(int row, const std::string& record) {
  // Splitting at the record end leaves one more piece than there are records, the text after the
  // last separator; the loop below leaves that piece out and puts the separator back after the
  // others. The row counts from 1 and must be one of the shipped records, and the new record comes
  // without its "exit" ending.
  std::vector<std::string> records =
      app::splitAll(platform::readFile(kShipped.string()).value_or(""), app::kRecordEnd);
  records[row - 1] = record;
  std::string file;
  for (size_t i = 0; i + 1 < records.size(); ++i) file += records[i] + std::string(app::kRecordEnd);
  return file;
}

TEST(CheckContent, HeightsComeFromTheMeasureGiven) {
  authoring::HeightCheck check;
  check.method = "measured by the test";
  // Picks the outcome by a marker word in the page: no height, 5000 units (past the limit of
  // 3767), or 100.
  check.measure = [](const std::string& markup) -> std::optional<authoring::PageHeight> {
    if (markup.find("SIN MEDIDA") != std::string::npos) return std::nullopt;
    bool tall = markup.find("LARGO") != std::string::npos;
    return authoring::PageHeight{tall ? 5000.0 : 100.0, tall};
  };
  ContentReport report = authoring::checkContent(
      shippedWith(4, "Cuatro,Una página LARGO.,Otra SIN MEDIDA.,Una normal."), check);
  EXPECT_TRUE(hasOnce(report, 4, 2,
                      "the page is 5000 units tall at the largest text size (measured by the "
                      "test): past the page's limit of 3767 units"))
      << listed(report);
  EXPECT_TRUE(hasOnce(report, 4, 3, "could not be measured (measured by the test)"));
  EXPECT_EQ(report.issues.size(), 2u) << listed(report);
  // Index 3 is examen 4. The page without a height takes no part in the maximum, so 5000 in column
  // 2 wins over 100 in column 4.
  EXPECT_EQ(report.examens[3].tallest, 5000.0);
  EXPECT_EQ(report.examens[3].tallestColumn, 2);
}

TEST(CheckContent, PageSizeLimits) {
  // The limit counts bytes, not letters: "12345" and "1234ñ" both have five characters, but ñ
  // takes two bytes in UTF-8, which makes six and gets the page shown. A page not shown is
  // reported and also left out of the page count, so the introduction alone remains.
  struct Case {
    std::string text;
    bool shown;
  } cases[] = {
      {"12345", false},
      {"1234ñ", true},  // six bytes
      {"123456", true},
  };
  for (const Case& c : cases) {
    ContentReport report =
        authoring::checkContent(shippedWith(9, "Nueve,Introducción normal.," + c.text));
    EXPECT_EQ(report.clean(), c.shown) << c.text << "\n" << listed(report);
    EXPECT_EQ(report.examens[8].pages, c.shown ? 2 : 1) << c.text;
  }
}

// Quoted fields past the file's first 120 keep their quotes in the cells;
// the screen strips them again, so those texts show right.
TEST(CheckContent, QuotedFieldsPastTheDropLimitAreFine) {
  // 34 records of 5 quoted fields make 170, past the 120 places. Opening quotes use up 5 places a
  // record and run out after record 24; closing ones use 4, since the last stands before "exit",
  // and run out after record 30. Records 25 to 30 thus hold cells with a quote at one end.
  std::string file;
  for (int r = 1; r <= app::kExamenCount; ++r) {
    file += "Examen " + std::to_string(r);
    for (int p = 0; p < 5; ++p) file += ",\"Dijo \"\"sí\"\" entonces.\"";
    file += app::kRecordEnd;
  }
  ContentReport report = authoring::checkContent(file);
  EXPECT_TRUE(report.clean()) << listed(report);
}

TEST(CheckContent, IssueNames) {
  struct Case {
    ContentIssue issue;
    std::string text;
  } cases[] = {
      {{0, "", 0, "m"}, "file: m"},
      {{3, "El descanso", 0, "m"}, "examen 3 \"El descanso\": m"},
      {{3, "El descanso", 1, "m"}, "examen 3 \"El descanso\", title: m"},
      {{3, "El descanso", 2, "m"}, "examen 3 \"El descanso\", introduction: m"},
      {{3, "El descanso", 16, "m"}, "examen 3 \"El descanso\", step 14: m"},
      {{3, "", 17, "m"}, "examen 3, column 17: m"},
  };
  for (const Case& c : cases) EXPECT_EQ(authoring::describeIssue(c.issue), c.text);
}

int runCli(std::vector<std::string> args) {
  // The program name goes in before the pointers are taken, since an insert can move the strings.
  // The vector is a copy owned by this call, so the pointers stay good until the command returns.
  args.insert(args.begin(), "orantia");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return app::runCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CheckContentCommand, ExitStatusAndReport) {
  {
    // Each run gets a Console in its own block, so that text printed by one cannot satisfy the
    // checks on the other. The status is 0 for a file without problems, 1 for one with problems
    // and 2 for one that cannot be read.
    harness::Console console;
    EXPECT_EQ(runCli({"check-content", "--stats", kShipped.string()}), 0) << console.text();
    EXPECT_TRUE(console.contains("examen 1 \"Dar gracias\": 8 page(s), longest "))
        << console.text();
    EXPECT_TRUE(console.contains(": 34 examens, 253 pages, no problems")) << console.text();
    EXPECT_TRUE(console.contains("page heights laid out by the text engine at textsizexlarge"));
  }
  {
    harness::Console console;
    EXPECT_EQ(runCli({"check-content", harness::fixture("content/broken.csv").string()}), 1);
    EXPECT_TRUE(console.contains("examen 6 \"Corto\", step 1: the text \"Amén\" has 5 byte(s)"))
        << console.text();
    // The style guide's rules run too: none of its examens ends with a prayer.
    EXPECT_TRUE(
        console.contains("examen 1 \"Bueno\", step 1: the examen does not end with its prayer"))
        << console.text();
    // checkContent alone reports 29 issues on this fixture; the style rules add to them here.
    EXPECT_TRUE(console.contains("62 problem(s)")) << console.text();
  }
  EXPECT_EQ(runCli({"check-content", "/nonexistent/content.csv"}), 2);
}

}  // namespace
