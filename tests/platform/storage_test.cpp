/*
 * Checks the platform's storage and system services: which file names are accepted, where the
 * writable folders lie, how JSON is saved and read back, MD4 digests, and dates and random draws
 * that can be repeated. File tests work in the app's own data folder or in a temporary directory
 * and look at the disk directly to confirm the result.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"
#include "platform/json/json_store.h"
#include "platform/system/md4.h"

using namespace platform;

TEST(Storage, NamesThatLeaveTheirDirectoryAreRefused) {
  harness::App app;
  harness::Console console;
  // "sub/../../a" goes down one level and up two, so it ends above the folder, while the dots in
  // "a..b.json" are just part of a name. Three rows are refused, which is the number of warnings
  // expected below.
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"a.json", true},       {"sub/dir/a.json", true}, {"../a.json", false},
               {"sub/../../a", false}, {"/etc/passwd", false},   {"a..b.json", true}};
  for (auto c : cases)
    EXPECT_EQ(app->storage().pathFor(c.name, Dir::Documents).has_value(), c.ok) << c.name;
  EXPECT_EQ(console.count("WARNING: refusing a file name"), 3u);
}

TEST(Storage, DataFolderHoldsTheThreeWritableDirectories) {
  harness::App app;
  for (Dir d : {Dir::Documents, Dir::Caches, Dir::Temporary}) {
    EXPECT_EQ(std::filesystem::path(app->storage().dir(d)).parent_path(), app.data().path());
    EXPECT_TRUE(std::filesystem::is_directory(app->storage().dir(d)));
  }
}

TEST(Storage, JsonRoundTripAndAtomicReplace) {
  harness::TempDir dir;
  std::string path = (dir.path() / "t.json").string();
  Json t = {{"name", "Examen"}, {"list", {1, 2, 3}}, {"nested", {{"yes", true}}}, {"text", "á«»"}};
  ASSERT_TRUE(saveJson(t, path));
  EXPECT_EQ(loadJson(path), t);
  ASSERT_TRUE(saveJson(Json::array(), path));
  // An empty array is a real value and must not be confused with the empty result for a missing or
  // broken file.
  EXPECT_EQ(loadJson(path), Json::array());
  // No temporary sibling is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_FALSE(loadJson((dir.path() / "missing.json").string()));
  // Written as raw text to get past the JSON encoder; the parse failure must come back as no
  // value.
  ASSERT_TRUE(writeFileAtomic(path, "{not json"));
  EXPECT_FALSE(loadJson(path));
}

TEST(Storage, Md4TestVectorsOfRfc1320) {
  // The 62-byte input leaves too little room in its 64-byte block for the padding and length, so a
  // second block is needed; the 80-byte input fills more than one block by itself.
  struct Case {
    const char* in;
    const char* hex;
  } cases[] = {
      {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
      {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
      {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
      {"message digest", "d9130a8164549fe818874806e1c7014b"},
      {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "043f8582f241db351ce627e153e7f0e4"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "e33b4ddc9c38f2199c3e7b164fcc0536"},
  };
  for (auto c : cases) EXPECT_EQ(md4Hex(c.in), c.hex) << c.in;
}

TEST(System, FixedDayFormatsAndSeededDrawsRepeat) {
  harness::App a({.date = "2026-12-31", .seed = 42});
  EXPECT_EQ(a->system().todayString(), "2026-12-31");
  EXPECT_EQ(a->system().formatDate("%d"), "31");
  std::vector<int> first;
  for (int i = 0; i < 5; ++i) first.push_back(a->system().randomInt(1, 34));
  // Only the seed matches the first app, not the date, so equal draws show that they depend on the
  // seed alone.
  harness::App b({.seed = 42});
  std::vector<int> second;
  for (int i = 0; i < 5; ++i) second.push_back(b->system().randomInt(1, 34));
  EXPECT_EQ(first, second);
  // The first string has the right form but names no real day; the second is malformed.
  EXPECT_FALSE(parseIsoDate("2026-02-30"));
  EXPECT_FALSE(parseIsoDate("2026-1-1x"));
}

TEST(System, OpenedAddressesAreRecordedHeadless) {
  harness::App app;
  EXPECT_TRUE(app->system().openURL("https://example.org/help"));
  EXPECT_EQ(app->system().openedUrls(), std::vector<std::string>{"https://example.org/help"});
}
