/*
 * Tests the way from the authors' numbered source files to the content file and back through the
 * app's parser. The first tests take the compiler's steps one by one: joining paragraphs, reading
 * a source, encoding a field. The next compare the shipped file with its sources, once through the
 * compiler and once by cutting the pages up again without it, and send awkward quotes and commas
 * through a round trip. The SourceFolder tests compile a temporary copy of the sources, spoiled in
 * one place, and expect an error and no output.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/state/content_table.h"
#include "authoring/content_compiler.h"
#include "harness.h"

namespace fs = std::filesystem;
using authoring::ExamenSource;

namespace {

// Read from the source tree, while the shipped file below comes from the build's resources;
// comparing the two shows a build that is out of date.
const fs::path kSources = fs::path(ORANTIA_SOURCE_RESOURCES) / ".." / "content";
// Compiled by the build into its resources.
const fs::path kShipped = fs::path(harness::resourceDir()) / app::kContentFile;

// Takes at most one quote off each end, as the screen does with a cell. The second test for empty
// is needed: a cell holding a single quote is empty after the first step, and back() must not be
// called on it.
std::string shown(const std::string& cell) {
  std::string s = cell;
  if (!s.empty() && s.front() == '"') s.erase(0, 1);
  if (!s.empty() && s.back() == '"') s.pop_back();
  return s;
}

std::string readAll(const fs::path& p) {
  return platform::readFile(p.string()).value_or("");
}

std::vector<ExamenSource> shippedSources() {
  std::vector<ExamenSource> out;
  std::vector<std::string> errors;
  for (int i = 1; i <= app::kExamenCount; ++i) {
    // File names have two digits: 9 gives "09.txt", 10 gives "10.txt".
    std::string name = (i < 10 ? "0" : "") + std::to_string(i) + ".txt";
    auto src = authoring::readExamenSource(readAll(kSources / name), name, errors);
    if (src) out.push_back(*src);
  }
  // The message after the check is evaluated only when the check fails, so front() is not called
  // on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  return out;
}

// A block is one paragraph, given as its lines. A paragraph ending in "." or "?" is followed by a
// space, a line feed and a tab; one ending in ":", "»", "…" or "!" gets a bare line feed, and so
// do the bullets within a block.
TEST(JoinParagraphs, SentenceEndsOpenAGapOtherBreaksALine) {
  struct Case {
    std::vector<std::vector<std::string>> blocks;
    std::string text;
  } cases[] = {
      {{{"Uno."}, {"Dos"}}, "Uno. \n\tDos"},
      {{{"¿Uno?"}, {"Dos"}}, "¿Uno? \n\tDos"},
      {{{"Mira:"}, {"• a", "• b."}, {"Fin"}}, "Mira:\n• a\n• b. \n\tFin"},
      {{{"«Amén»"}, {"Uno…"}, {"¡Sí!"}, {"x"}}, "«Amén»\nUno…\n¡Sí!\nx"},
      {{{"Solo."}}, "Solo."},
  };
  for (const Case& c : cases) EXPECT_EQ(authoring::joinParagraphs(c.blocks), c.text);
}

// Blank lines part the paragraphs, two in a row count as one, and spaces at the end of a line are
// dropped.
TEST(ReadExamenSource, SectionsParagraphsAndBullets) {
  std::vector<std::string> errors;
  const std::string text =
      "title: El día\nenglish: The Day\n---\nIntro uno.\n\nIntro dos?\n---\nPaso:\n\n"
      "• a\n• b\n\n\nÚltimo…  \n";
  auto src = authoring::readExamenSource(text, "01.txt", errors);
  ASSERT_TRUE(src) << errors.front();
  EXPECT_EQ(src->title, "El día");
  EXPECT_EQ(src->english, "The Day");
  EXPECT_EQ(src->pages,
            (std::vector<std::string>{"Intro uno. \n\tIntro dos?", "Paso:\n• a\n• b\nÚltimo…"}));

  // The same source with CR LF line ends must give the same pages, although a carriage return
  // within a line is a fault.
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto again = authoring::readExamenSource(crlf, "01.txt", errors);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->pages, src->pages);
}

TEST(ReadExamenSource, Faults) {
  std::string steps;
  for (int i = 0; i < 15; ++i) steps += "---\nPaso.\n";
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"english: X\n---\nIntro.\n", "line 1: the first line must be"},
      {"title: T\n---\nIntro.\n", "line 2: the second line must be"},
      {"title: \nenglish: X\n---\nIntro.\n", "line 1: the title is empty"},
      {"title: T\nenglish: X\nIntro.\n", "line 3: a line \"---\" must open the introduction"},
      {"title: T\nenglish: X\n---\nIntro.\n---\n\n---\nPaso.\n", "line 5: step 1 is empty"},
      {"title: T\nenglish: X\n---\n---\nPaso.\n", "line 3: the introduction is empty"},
      {"title: T\nenglish: X\n---\nIntro.\n" + steps, "line 33: more than 14 steps: 15"},
      {"title: T\nenglish: X\n---\nUno\tdos.\n", "line 4: tabs and carriage returns"},
      {"title: T\nenglish: X\n---\nUno @|@ dos.\n", "line 4: \"@|@\" would show as a comma"},
      {"title: T\nenglish: X\n---\nIntro.\n---\nSe dice exit\nY sigue.\n",
       "line 6: a line ending in \"exit\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(authoring::readExamenSource(c.text, "07.txt", errors)) << c.text;
    ASSERT_FALSE(errors.empty()) << c.text;
    EXPECT_NE(errors.front().find(std::string("07.txt ") + c.message), std::string::npos)
        << errors.front();
  }
}

// A comma becomes the mark "@|@", so it needs no quotes around the field; a quote inside is
// doubled and the field is then wrapped in quotes.
TEST(EncodeField, QuotedOnlyWhenItHoldsAQuote) {
  EXPECT_EQ(authoring::encodeField("uno, dos"), "uno@|@ dos");
  EXPECT_EQ(authoring::encodeField("di \"sí\", ya"), "\"di \"\"sí\"\"@|@ ya\"");
  EXPECT_EQ(authoring::encodeField(""), "");
}

// The shipped file is what the sources compile to, and the app reads back
// every text exactly as the authors wrote it.
TEST(ShippedContent, MatchesItsSources) {
  std::vector<ExamenSource> sources = shippedSources();
  ASSERT_EQ(sources.size(), static_cast<size_t>(app::kExamenCount));
  std::string csv = authoring::compileContent(sources);
  EXPECT_EQ(csv, readAll(kShipped)) << "the shipped content file is out of date: rebuild";

  app::ContentTable table = app::parseContent(readAll(kShipped));
  // The text after the last record end parses as one more row holding one empty cell.
  ASSERT_EQ(table.size(), sources.size() + 1);
  EXPECT_EQ(table.back(), app::ContentRow{""});
  for (size_t r = 0; r < sources.size(); ++r) {
    SCOPED_TRACE(sources[r].name);
    // One cell for the title and one for each page: the English title of a source has no cell in
    // the table. The check is fatal because the loop below indexes by the number of pages.
    ASSERT_EQ(table[r].size(), sources[r].pages.size() + 1);
    EXPECT_EQ(table[r][0], sources[r].title);
    for (size_t p = 0; p < sources[r].pages.size(); ++p)
      EXPECT_EQ(shown(table[r][p + 1]), sources[r].pages[p]);
  }
}

// Independently of the compiler's own joining: each page, cut at its
// breaks, gives back the lines of its section of the source file.
TEST(ShippedContent, PagesHoldTheSourceLines) {
  app::ContentTable table = app::parseContent(readAll(kShipped));
  for (int i = 1; i <= app::kExamenCount; ++i) {
    std::string name = (i < 10 ? "0" : "") + std::to_string(i) + ".txt";
    SCOPED_TRACE(name);
    // Section 0 is the header with both titles and stands where the row has its title cell, so
    // section s belongs to cell s and the two counts are equal.
    std::vector<std::string> sections = app::splitAll(readAll(kSources / name), "\n---\n");
    ASSERT_EQ(table[i - 1].size(), sections.size());
    for (size_t s = 1; s < sections.size(); ++s) {
      std::vector<std::string> lines;
      for (const std::string& l : app::splitAll(sections[s], "\n"))
        if (!l.empty()) lines.push_back(l);
      std::string page = shown(table[i - 1][s]);
      std::vector<std::string> got;
      for (const std::string& piece : app::splitAll(page, "\n")) {
        std::string line = piece;
        if (!line.empty() && line.front() == '\t') line.erase(0, 1);  // after a gap
        // Undoes a gap after the cut at its line feed: "Uno. " has its period at 3, which is 5 -
        // 2, and loses the space. A space after another character stays and makes the comparison
        // fail. The size check matters for a lone space, where size() - 2 wraps around to npos and
        // would equal the result of a search that found nothing.
        if (line.size() > 1 && line.back() == ' ' && line.find_last_of(".?") == line.size() - 2)
          line.pop_back();  // the space before a gap
        got.push_back(line);
      }
      EXPECT_EQ(got, lines) << "section " << s;
    }
  }
}

// Texts with quotes inside, in more fields than the 120 quote places the
// parser drops, still come back exactly; so do titles with commas.
TEST(CompileContent, QuotesPastTheDropLimitComeBack) {
  std::vector<ExamenSource> examens;
  for (int i = 0; i < 34; ++i) {
    ExamenSource e;
    e.title = "Título, " + std::to_string(i);
    // None of these texts starts or ends with a quote, so shown() can take off the wrapping
    // quotes, where the parser left them, without touching one that belongs to the text.
    e.pages = {"Dijo \"sí\", y luego \"\"no\"\".", "Sin comillas, nada.", "Un \" solo.",
               "Otra \"cita\". \n\tY más."};
    examens.push_back(e);
  }
  app::ContentTable table = app::parseContent(authoring::compileContent(examens));
  for (size_t r = 0; r < examens.size(); ++r) {
    EXPECT_EQ(table[r][0], examens[r].title);
    for (size_t p = 0; p < examens[r].pages.size(); ++p)
      EXPECT_EQ(shown(table[r][p + 1]), examens[r].pages[p]) << r << " " << p;
  }
}

// A copy of the shipped sources that a test may spoil.
class SourceFolder : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  // Empties the folder before copying, because copy_file fails on a file that already exists; a
  // test can therefore call this again for each case. Only .txt files are copied, as the sources'
  // folder also holds the style guide.
  void fresh() {
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(kSources))
      if (e.path().extension() == ".txt") fs::copy_file(e.path(), dir.path() / e.path().filename());
  }
  // Changes the first occurrence only. Binary mode keeps the line feeds as they are, and the
  // temporary stream is closed at the end of its statement, so the compiler reads the complete
  // file.
  void replaceIn(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = readAll(dir.path() / file);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), to);
    std::ofstream(dir.path() / file, std::ios::binary) << text;
  }
  harness::TempDir dir;
};

TEST_F(SourceFolder, CompilesTheShippedFile) {
  authoring::CompileOutcome out = authoring::compileContentDir(dir.path(), {});
  ASSERT_TRUE(out.errors.empty()) << out.errors.front();
  EXPECT_EQ(out.csv, readAll(kShipped));
  EXPECT_EQ(out.pages, 253);
}

// The first "---" line of a source opens the introduction, so text put in after it lands there, as
// the message for 05.txt shows.
TEST_F(SourceFolder, RefusesWhatTheAppWouldShowWrongly) {
  struct Case {
    const char* file;
    std::string from, to;
    const char* message;
  } cases[] = {
      {"03.txt", "title: El descanso", "title: El \"descanso\"",
       "03.txt: examen 3 \"El descanso\", title: the title holds double quotes"},
      {"05.txt", "\n---\n", "\n---\n\"",
       "05.txt: examen 5 \"El perdón\", introduction: the text starts with a double quote"},
      {"09.txt", "\n---\n", "\n---\nUna <u>marca</u> rara.\n\n", "the text engine ignores <u>"},
  };
  for (const Case& c : cases) {
    fresh();
    replaceIn(c.file, c.from, c.to);
    authoring::CompileOutcome out = authoring::compileContentDir(dir.path(), {});
    EXPECT_TRUE(out.csv.empty()) << c.message;
    ASSERT_FALSE(out.errors.empty()) << c.message;
    EXPECT_NE(out.errors.front().find(c.message), std::string::npos) << out.errors.front();
  }
}

// The error is reported at the first file after the gap, 13.txt, and names the missing one.
TEST_F(SourceFolder, RefusesAGapInTheNumbers) {
  fs::remove(dir.path() / "12.txt");
  authoring::CompileOutcome out = authoring::compileContentDir(dir.path(), {});
  ASSERT_EQ(out.errors.size(), 1u);
  EXPECT_EQ(out.errors[0], "13.txt: the examens must be numbered without gaps; 12.txt is missing");
  EXPECT_TRUE(out.csv.empty());
}

// Without the last file the numbers still have no gap, so it is the count of records that stops
// the compile.
TEST_F(SourceFolder, RefusesAnExamenTooFew) {
  fs::remove(dir.path() / "34.txt");
  authoring::CompileOutcome out = authoring::compileContentDir(dir.path(), {});
  ASSERT_FALSE(out.errors.empty());
  EXPECT_NE(out.errors.front().find("holds 33 examen record(s); the app shows 34"),
            std::string::npos)
      << out.errors.front();
}

}  // namespace
