#include <gtest/gtest.h>

#include <fstream>

#include "app/state/content_table.h"
#include "harness.h"

using app::ContentTable;
using app::parseContent;

namespace {

TEST(ParseContent, RecordsFieldsAndMarks) {
  struct Case {
    const char* name;
    std::string file;
    ContentTable table;
  } cases[] = {
      {"three texts and a separator", "Uno,Dos,Tresexit\n", {{"Uno", "Dos", "Tres"}, {""}}},
      {"text after the last separator is one more row",
       "Uno,Dosexit\nTres",
       {{"Uno", "Dos"}, {"Tres"}}},
      {"an empty file is one row of one empty text", "", {{""}}},
      {"empty pieces count", "A,,B,exit\n,exit\n", {{"A", "", "B", ""}, {"", ""}, {""}}},
      {"the comma mark is a comma", "T,uno@|@ dos@|@@|@exit\n", {{"T", "uno, dos,,"}, {""}}},
      {"doubled quotes inside a quoted field",
       "T,\"di \"\"sí\"\" ya\"exit\n",
       {{"T", "di \"sí\" ya\""}, {""}}},
      {"quotes that wrap a middle field go", "T,\"uno\",dosexit\n", {{"T", "uno", "dos"}, {""}}},
      {"a title loses every quote",
       "\"El \"\"gran\"\" día\",xexit\n",
       {{"El gran día", "x"}, {""}}},
      {"lines, tabs and carriage returns stay in the text",
       "T,a. \n\tb\r\ncexit\n",
       {{"T", "a. \n\tb\r\nc"}, {""}}},
      {"exit with CR LF ends no record", "A,bexit\r\nC,dexit\n", {{"A", "bexit\r\nC", "d"}, {""}}},
      {"exit without a line feed ends no record", "A,exitB,cexit\n", {{"A", "exitB", "c"}, {""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseContent(c.file), c.table) << c.name;
}

// The quotes next to commas are dropped only at the first 120 places of
// the whole file, counted separately for opening and closing ones.
TEST(ParseContent, QuoteDropLimitCoversTheWholeFile) {
  std::string file;
  const int records = 130;
  for (int i = 0; i < records; ++i) file += "\"Título\",intro,\"paso\",\"fin\"exit\n";
  ContentTable t = parseContent(file);
  ASSERT_EQ(t.size(), records + 1u);
  // Opening quotes (after a comma): two per record, so rows 1 to 60 lose
  // both and later rows keep them. Closing quotes (before a comma): the
  // title's and the step's, two per record likewise; the last field's
  // closing quote stands before "exit" and always stays.
  for (int r = 0; r < records; ++r) {
    SCOPED_TRACE("row " + std::to_string(r + 1));
    const bool dropped = r < 60;
    EXPECT_EQ(t[r][0], "Título");  // titles never keep a quote
    EXPECT_EQ(t[r][1], "intro");
    EXPECT_EQ(t[r][2], dropped ? "paso" : "\"paso\"");
    EXPECT_EQ(t[r][3], dropped ? "fin\"" : "\"fin\"");
  }
}

TEST(ParseContent, LimitEndsMidRecord) {
  std::string file;
  for (int i = 0; i < 121; ++i) file += "T,\"a\",bexit\n";
  ContentTable t = parseContent(file);
  EXPECT_EQ(t[119][1], "a");
  EXPECT_EQ(t[120][1], "\"a\"");
}

TEST(ContentJson, RoundTripAndRejects) {
  ContentTable table{{"Título", "intro \"x\"", "paso"}, {""}};
  EXPECT_EQ(app::contentFromJson(app::contentToJson(table)), table);
  EXPECT_EQ(app::contentToJson({}).dump(), "[]");
  for (const char* bad : {"{}", "[1]", "[[1]]", "[[\"a\"], \"b\"]", "\"x\"", "null"})
    EXPECT_FALSE(app::contentFromJson(platform::Json::parse(bad))) << bad;
}

// Storage over two folders: resources and temporary.
class ContentFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(resources.path() / "assets");
    storage.set(platform::Dir::Resource, resources.str());
    storage.set(platform::Dir::Temporary, temporary.str());
  }
  void writeContent(const std::string& text) {
    std::ofstream(resources.path() / app::kContentFile, std::ios::binary) << text;
  }
  std::string stored() const {
    return platform::readFile((temporary.path() / app::kContentStore).string()).value_or("none");
  }
  harness::TempDir resources, temporary;
  platform::Storage storage;
};

TEST_F(ContentFile, ParsedAndStored) {
  writeContent("Uno,intro@|@ sí,pasoexit\n");
  ContentTable t = app::parseContentFile(storage);
  ContentTable expected{{"Uno", "intro, sí", "paso"}, {""}};
  EXPECT_EQ(t, expected);
  EXPECT_EQ(platform::Json::parse(stored()), app::contentToJson(expected));
  EXPECT_EQ(app::loadContentTable(storage), expected);
}

TEST_F(ContentFile, MissingFileStoresAnEmptyTable) {
  harness::Console console;
  EXPECT_TRUE(app::parseContentFile(storage).empty());
  EXPECT_TRUE(console.contains(app::kContentFile)) << console.text();
  EXPECT_EQ(stored(), "[]");
  // The empty table is found at the next start, so the parse is not retried.
  std::optional<ContentTable> loaded = app::loadContentTable(storage);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->empty());
}

TEST_F(ContentFile, NothingLoadedWithoutAStoredTable) {
  EXPECT_FALSE(app::loadContentTable(storage));
  std::ofstream(temporary.path() / app::kContentStore) << "{\"not\": \"a table\"}";
  EXPECT_FALSE(app::loadContentTable(storage));
  std::ofstream(temporary.path() / app::kContentStore) << "[[\"cut";
  EXPECT_FALSE(app::loadContentTable(storage));
}

}  // namespace
