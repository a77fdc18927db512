/*
 * Checks the helpers that read and write text, JSON tables and key=value records and that make or
 * remove folders, using real directories. Most tests share a fixture whose app has a scratch
 * folder as its resource directory; in() gives the real path of a stored name, so effects can be
 * checked on disk and not just through the helpers. Captured console text is often part of the
 * expectation, either as exact lines in order or as silence.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "funx/files.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;
using funx::Dir;
using funx::Json;
using funx::KeyValues;
using Lines = std::vector<std::string>;

// Binary mode keeps carriage returns and zero bytes as given. Parent folders are made first, since
// opening a stream does not create them.
void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A run whose resource directory is a scratch folder the test can fill.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { app->storage().set(Dir::Resource, resources.str()); }
  // An empty name gives the directory itself, which tests use to list, check or delete it.
  fs::path in(Dir d, const std::string& name) { return fs::path(app->storage().dir(d)) / name; }

  // Declared before app, so the folder is destroyed after the app that uses it.
  harness::TempDir resources;
  harness::App app;
};

TEST_F(FilesTest, FileExists) {
  writeText(resources.path() / "scripts/textrender/textstyles.txt", "a=b\n");
  writeText(in(Dir::Documents, "mine.json"), "{}");
  struct Case {
    std::optional<std::string> name;
    std::optional<Dir> dir;
    bool want;
  } cases[] = {
      {std::nullopt, std::nullopt, false},
      {"scripts/textrender/textstyles.txt", std::nullopt, true},
      {"scripts/textrender/nothing.txt", std::nullopt, false},
      {"mine.json", std::nullopt, false},
      {"mine.json", Dir::Documents, true},
      {"mine.json", Dir::Caches, false},
      {"../documents/mine.json", Dir::Caches, false},
  };
  harness::Console console;
  for (const auto& c : cases) {
    // The shorter call covers the default, the resource directory: mine.json lies in documents, so
    // it is not found without naming that directory. A name climbing out through .. is not found
    // either.
    bool got =
        c.dir ? funx::fileExists(app.rt(), c.name, *c.dir) : funx::fileExists(app.rt(), c.name);
    EXPECT_EQ(got, c.want) << c.name.value_or("(absent)");
  }
}

TEST_F(FilesTest, SaveDataReplacesWholeAndLoadDataReadsBack) {
  std::string path = in(Dir::Temporary, "note.txt").string();
  harness::Console console;
  EXPECT_TRUE(funx::saveData(path, "first"));
  // The length 8 is needed because the text holds a zero byte; built from the literal alone, the
  // string would end after "se".
  EXPECT_TRUE(funx::saveData(path, std::string("se\0cond\n", 8)));
  EXPECT_EQ(funx::loadData(path), std::string("se\0cond\n", 8));
  EXPECT_EQ(std::distance(fs::directory_iterator(in(Dir::Temporary, "")), {}), 1)
      << "no temporary sibling is left behind";
  EXPECT_EQ(console.text(), "");

  std::string nowhere = in(Dir::Temporary, "no/such/dir/note.txt").string();
  EXPECT_FALSE(funx::saveData(nowhere, "x"));
  std::string missing = in(Dir::Temporary, "missing.txt").string();
  EXPECT_EQ(funx::loadData(missing), std::nullopt);
  EXPECT_EQ(console.lines(), (Lines{"Error: funx.saveData: Could not create file " + nowhere,
                                    "scripts.funx.loadData: No file found at " + missing}));
}

TEST_F(FilesTest, SaveTableAndLoadTable) {
  harness::Console console;
  Json table = {{"width", 40}, {"nested", {{"list", {1, "two", true}}}}, {"text", "ñandú"}};
  EXPECT_TRUE(funx::saveTable(app.rt(), table, "t.json"));  // documents by default
  EXPECT_EQ(funx::loadTable(app.rt(), "t.json").status, funx::LoadedTable::Status::Loaded);
  EXPECT_EQ(*funx::loadTable(app.rt(), "t.json"), table);
  // Reads the file without the helper, which shows that the default is the documents directory and
  // that the content is plain JSON.
  EXPECT_EQ(Json::parse(readText(in(Dir::Documents, "t.json"))), table);

  EXPECT_TRUE(funx::saveTable(app.rt(), table, "t.json", Dir::Caches));
  EXPECT_EQ(*funx::loadTable(app.rt(), "t.json", Dir::Caches), table);

  // Nothing to write: true, and no file.
  EXPECT_TRUE(funx::saveTable(app.rt(), Json(), "none.json"));
  EXPECT_TRUE(funx::saveTable(app.rt(), table, std::nullopt));
  EXPECT_FALSE(fs::exists(in(Dir::Documents, "none.json")));
  EXPECT_EQ(console.text(), "");

  // saveTable makes no directories.
  EXPECT_FALSE(funx::saveTable(app.rt(), table, "cache/entry.json"));
  // The message names saveData because saveTable reports its failed write through it.
  EXPECT_EQ(console.lines(), Lines{"Error: funx.saveData: Could not create file " +
                                   in(Dir::Documents, "cache/entry.json").string()});
  console.clear();

  auto missing = funx::loadTable(app.rt(), "absent.json");
  EXPECT_FALSE(missing);
  EXPECT_TRUE(missing.missing());
  EXPECT_FALSE(funx::loadTable(app.rt(), std::nullopt));

  writeText(in(Dir::Documents, "empty.json"), "");
  auto empty = funx::loadTable(app.rt(), "empty.json");
  ASSERT_TRUE(empty);
  // A file with no bytes loads as an empty table, whereas the cut-off JSON below is undecodable.
  // Neither prints anything.
  EXPECT_EQ(*empty, Json::object());

  writeText(in(Dir::Documents, "bad.json"), "{\"a\": ");
  auto bad = funx::loadTable(app.rt(), "bad.json");
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.status, funx::LoadedTable::Status::Undecodable);
  EXPECT_EQ(console.text(), "");
}

// A record with a key but no value deletes that key: after x=1, each of x, x= and =x removes it. A
// value made of blanks still counts, so it gives an empty string. c=x=y keeps just x. A record
// whose first character after blanks is #, - or / is skipped, and a later record replaces an
// earlier one with the same key, so in the second case a ends as 3.
TEST(LoadTableFromFile, KeyValueRecords) {
  harness::TempDir dir;
  struct Case {
    std::string text;
    std::string delimiter;
    KeyValues want;
  } cases[] = {
      {"# fonts\nGeorgia = 72,40,50\nBody = Baskerville, 24\n",
       "\n",
       {{"Georgia", "72,40,50"}, {"Body", "Baskerville, 24"}}},
      {"a = 1\n  # note\nb\nc=x=y\n-d=2\na=3", "\n", {{"a", "3"}, {"c", "x"}}},
      {"a=1,b=2", ",", {{"a", "1"}, {"b", "2"}}},
      {"x=1\n=x\n", "\n", {}},
      {"x=1\nx=\ny = 2\n", "\n", {{"y", "2"}}},
      {"x=1\nx\n", "\n", {}},
      {"a=1\r\nb = two words \r\n\r\n", "\n", {{"a", "1"}, {"b", "two words"}}},
      {"/a=1\n  -b=2\n\t#c=3\n d=/4\n", "\n", {{"d", "/4"}}},
      {"Key=1\nkey=2\n", "\n", {{"Key", "1"}, {"key", "2"}}},
      {"# note,a=1,b=2", ",", {{"a", "1"}, {"b", "2"}}},
      {"\n\n   \n", "\n", {}},
      {"", "\n", {}},
      {"sp = a   b\n", "\n", {{"sp", "a   b"}}},
      {"e =   \n", "\n", {{"e", ""}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    fs::path p = dir.path() / ("kv" + std::to_string(n++) + ".txt");
    writeText(p, c.text);
    auto got = funx::loadTableFromFile(p.string(), c.delimiter);
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(*got, c.want) << c.text;
  }
  // The delimiter defaults to ",".
  writeText(dir.path() / "comma.txt", "a=1,b=2");
  EXPECT_EQ(funx::loadTableFromFile((dir.path() / "comma.txt").string()),
            (KeyValues{{"a", "1"}, {"b", "2"}}));
}

// No name and no file both give an empty optional, unlike an empty file, which gives an empty map
// in the test above.
TEST(LoadTableFromFile, MissingNameOrFile) {
  harness::TempDir dir;
  std::string path = (dir.path() / "nothing.txt").string();
  harness::Console console;
  EXPECT_EQ(funx::loadTableFromFile(std::nullopt, "\n"), std::nullopt);
  EXPECT_EQ(funx::loadTableFromFile(path, "\n"), std::nullopt);
  EXPECT_EQ(console.lines(), (Lines{"WARNING: loadTableFromFile: Missing file name.",
                                    "WARNING: loadTableFromFile: File not found (" + path + ")"}));
}

// Objects merge key by key, while a plain value meeting a table is replaced or replaces it whole.
// Null in the source counts as absent and deletes nothing. Arrays merge by position: [1,2,3] with
// [9,null] gives [9,2,3], and [1] with [null,null,3] is padded to [1,null,3]. When an array meets
// an object, the result is an object and positions become keys counted from 1, so "a" ends up
// under "1".
TEST(TableMerge, DeepMergeInPlace) {
  struct Case {
    Json target, source, want;
  } cases[] = {
      {{{"a", 1}, {"b", {{"c", 1}, {"d", 2}}}},
       {{"b", {{"c", 5}}}, {"e", 3}},
       {{"a", 1}, {"b", {{"c", 5}, {"d", 2}}}, {"e", 3}}},
      {{{"a", 1}}, {{"a", {{"x", 1}}}}, {{"a", {{"x", 1}}}}},
      {{{"a", {{"x", 1}}}}, {{"a", 2}}, {{"a", 2}}},
      {{{"a", 1}, {"b", 2}}, {{"b", nullptr}}, {{"a", 1}, {"b", 2}}},
      {{{"font", "Georgia"}, {"size", "12"}},
       {{"size", "14"}, {"color", "0,0,0"}},
       {{"font", "Georgia"}, {"size", "14"}, {"color", "0,0,0"}}},
      {Json::array({1, 2, 3}), Json::array({9, nullptr}), Json::array({9, 2, 3})},
      {Json::array({1}), Json::array({nullptr, nullptr, 3}), Json::array({1, nullptr, 3})},
      {{{"l", Json::array({{{"k", 1}}})}},
       {{"l", Json::array({{{"j", 2}}})}},
       {{"l", Json::array({{{"k", 1}, {"j", 2}}})}}},
      {Json::array({"a"}), {{"x", 1}}, {{"1", "a"}, {"x", 1}}},
      {{{"1", "a"}}, Json::array({nullptr, "b"}), {{"1", "a"}, {"2", "b"}}},
  };
  // Each case is copied because the merge writes into its target; the address check shows that
  // this same object is returned.
  for (auto c : cases) {
    const Json& result = funx::tableMerge(c.target, c.source);
    EXPECT_EQ(&result, &c.target);
    EXPECT_EQ(c.target, c.want) << c.source.dump();
  }
}

TEST(TableMerge, NonTablesGiveOneOfTheArguments) {
  Json number = 5, table = {{"a", 1}};
  // Nothing is merged when one side is no table: a plain target gives back the source, a plain
  // source gives back the target, and the contents stay as they were.
  EXPECT_EQ(&funx::tableMerge(number, table), &table);
  EXPECT_EQ(number, Json(5));
  Json text = "x";
  EXPECT_EQ(&funx::tableMerge(table, text), &table);
  EXPECT_EQ(table, Json({{"a", 1}}));

  KeyValues attrs{{"width", "50%"}, {"src", "a.png"}};
  funx::tableMerge(attrs, KeyValues{{"width", "120"}, {"align", "left"}});
  EXPECT_EQ(attrs, (KeyValues{{"width", "120"}, {"src", "a.png"}, {"align", "left"}}));
}

TEST_F(FilesTest, MkdirTreeMakesTheMissingDirectories) {
  harness::Console console;
  funx::mkdirTree(app.rt(), "a/b/c");  // the caches directory by default
  EXPECT_TRUE(fs::is_directory(in(Dir::Caches, "a/b/c")));
  funx::mkdirTree(app.rt(), "a/b/c");
  // Empty and . components are dropped, so this makes x/y/z, and the leading slash still means the
  // storage directory, not the root of the file system.
  funx::mkdirTree(app.rt(), "/x//y/./z/.", Dir::Documents);
  EXPECT_TRUE(fs::is_directory(in(Dir::Documents, "x/y/z")));
  funx::mkdirTree(app.rt(), "a//b/./c/d/");
  EXPECT_TRUE(fs::is_directory(in(Dir::Caches, "a/b/c/d")));
  EXPECT_EQ(console.text(), "");
}

TEST_F(FilesTest, MkdirTreeReportsAndSkipsWhatItCannotMake) {
  harness::Console console;
  writeText(in(Dir::Caches, "masks"), "a file, not a folder");
  funx::mkdirTree(app.rt(), "masks/x");
  // The failed component is skipped; the next is tried where it stood.
  EXPECT_TRUE(fs::is_directory(in(Dir::Caches, "x")));
  // The .. component is refused, so the walk stays in ok and makes escape there. The messages give
  // the path tried, counted from the storage directory.
  funx::mkdirTree(app.rt(), "ok/../escape");
  EXPECT_TRUE(fs::is_directory(in(Dir::Caches, "ok/escape")));
  EXPECT_FALSE(fs::exists(app.data().path() / "escape"));
  EXPECT_EQ(console.lines(), (Lines{"ERROR: mkdirTree: Cannot create directory: /masks",
                                    "ERROR: mkdirTree: Cannot create directory: /ok/.."}));
  console.clear();

  // With the starting directory gone, t and u each fail in turn, which gives the same message
  // twice.
  fs::remove_all(in(Dir::Temporary, ""));
  funx::mkdirTree(app.rt(), "t/u", Dir::Temporary);
  EXPECT_EQ(console.lines(), (Lines{"ERROR: mkdirTree: Cannot find directory: ",
                                    "ERROR: mkdirTree: Cannot find directory: "}));
}

TEST_F(FilesTest, RmDirEmptiesOrRemoves) {
  auto fill = [&](const std::string& root) {
    writeText(in(Dir::Documents, root + "/one.txt"), "1");
    writeText(in(Dir::Documents, root + "/sub/two.txt"), "2");
    writeText(in(Dir::Documents, root + "/sub/deeper/three.txt"), "3");
  };
  fill("cache");
  // The flag empties the folder but keeps it; the call further down without it removes the folder
  // as well.
  funx::rmDir(app.rt(), "cache", Dir::Documents, true);
  ASSERT_TRUE(fs::is_directory(in(Dir::Documents, "cache")));
  EXPECT_TRUE(fs::is_empty(in(Dir::Documents, "cache")));

  fill("cache");
  funx::rmDir(app.rt(), "cache");  // documents by default
  EXPECT_FALSE(fs::exists(in(Dir::Documents, "cache")));

  writeText(in(Dir::Caches, "c/x.txt"), "x");
  funx::rmDir(app.rt(), "c", Dir::Caches);
  EXPECT_FALSE(fs::exists(in(Dir::Caches, "c")));

  // A file, a missing name or a name leaving the directory: nothing happens.
  writeText(in(Dir::Documents, "plain.txt"), "p");
  funx::rmDir(app.rt(), "plain.txt");
  funx::rmDir(app.rt(), "nothing");
  {
    harness::Console quiet;
    funx::rmDir(app.rt(), "../caches", Dir::Documents);
  }
  EXPECT_TRUE(fs::exists(in(Dir::Documents, "plain.txt")));
  EXPECT_TRUE(fs::is_directory(in(Dir::Caches, "")));
}

TEST_F(FilesTest, RmDirNeverRemovesAStorageDirectoryOrFollowsLinks) {
  harness::TempDir outside;
  writeText(outside.path() / "keep.txt", "k");
  fs::create_directory_symlink(outside.path(), in(Dir::Documents, "link"));
  funx::rmDir(app.rt(), "link");
  EXPECT_TRUE(fs::exists(outside.path() / "keep.txt"));

  writeText(in(Dir::Documents, "a.txt"), "a");
  // An empty name means the storage directory itself: its contents go, but the directory stays
  // even though no flag asks for that.
  funx::rmDir(app.rt(), "", Dir::Documents);
  EXPECT_TRUE(fs::is_directory(in(Dir::Documents, "")));
  EXPECT_TRUE(fs::is_empty(in(Dir::Documents, "")));
  EXPECT_TRUE(fs::exists(outside.path() / "keep.txt")) << "the link itself went, not its target";
}

}  // namespace
