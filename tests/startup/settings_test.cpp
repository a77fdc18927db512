/*
 * Checks how a settings record is made for a first start, written to a file, read back and
 * repaired. Most cases begin with firstStartDefaults, fed by the input helper, so the expected
 * values rest on one fixed date. The record then passes through toJson and fromJson in memory, or
 * through saveSettings and loadSettings in a temporary directory. Damaged values are put into the
 * JSON between those two steps, and the console text is counted to show that a repair is reported
 * once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/state/settings.h"
#include "harness.h"
#include "platform/json/json_store.h"

using namespace app;

namespace {
// The date texts stay the same while the day number is passed separately, so a case can ask for
// day 31 without the other date fields changing.
FirstStartInput input(double w, double h, int day, const std::string& store = "none") {
  return {"2026-03-04", "Wednesday, March  4, 2026", day, w, h, store};
}
}  // namespace

// The font depends on width plus height, and 1700 itself still gets the smaller one: 700 + 1000
// gives size 2, 700 + 1001 gives size 3. The music option follows the day, and the OS name follows
// the store, with "n/a" for a store other than "apple" or "google".
TEST(Settings, FirstStartDefaults) {
  struct Case {
    double w, h;
    int day;
    std::string store;
    int fontSize;
    std::string font;
    int music;
    std::string os;
  } cases[] = {
      {700, 1000, 4, "apple", 2, "textsizemedium", 2, "ios"},       // 1700: not above
      {700, 1001, 31, "google", 3, "textsizelarge", 9, "android"},  // 1701
      {720, 1280, 1, "none", 3, "textsizelarge", 9, "n/a"},
      {640, 960, 5, "amazon", 2, "textsizemedium", 6, "n/a"},
  };
  for (auto& c : cases) {
    Settings s = firstStartDefaults(input(c.w, c.h, c.day, c.store));
    EXPECT_EQ(s.defaultFontSize, c.fontSize) << c.w << "x" << c.h;
    EXPECT_EQ(s.defaultFont, c.font);
    EXPECT_EQ(s.musicOption, c.music) << "day " << c.day;
    EXPECT_EQ(s.deviceOS, c.os);
  }
  Settings s = firstStartDefaults(input(720, 1280, 4));
  EXPECT_EQ(s.selectedDate, "2026-03-04");
  // Upper-casing keeps the double space before the one-digit day.
  EXPECT_EQ(s.dateFormatted, "WEDNESDAY, MARCH  4, 2026");
  EXPECT_EQ(s.tutorialStage, 1);
  // Optional fields are tested for presence here: mute is absent on a first start, not stored as
  // false.
  EXPECT_FALSE(s.todaysExamen);
  EXPECT_FALSE(s.rememberSound);
  EXPECT_FALSE(s.mute);
  ASSERT_EQ(s.backgrounds.size(), 34u);
  EXPECT_EQ(s.backgrounds[6].file, "7-The People I Met.jpg");
  // Indexes count from 0 while the file names count from 1, so index 4 holds the picture whose
  // name starts with 5.
  EXPECT_EQ(s.backgrounds[4], (BackgroundRow{1080, 584, "wide", "dark", "5-Forgiveness.jpg", 6}));
  EXPECT_EQ(s.circles[6], "7-The People I Met.png");
  EXPECT_EQ(s.circles[1], "2-The-Gift-of-Today.png");
  ASSERT_EQ(s.musicSelection.size(), 18u);
  EXPECT_EQ(s.musicSelection[0], "Sin música");
  EXPECT_EQ(s.musicSelection[17], "Mañana");
}

TEST(Settings, AbsentKeysStayAbsentInTheFileAndTheRecordRoundTrips) {
  harness::TempDir dir;
  Settings s = firstStartDefaults(input(720, 1280, 4));
  s.mute = true;
  ASSERT_TRUE(saveSettings(s, dir.str()));
  // The second save must replace the whole file; merging into the old one would leave the "mute"
  // key of the first save behind.
  s.mute.reset();  // switching the sound on again removes the key
  ASSERT_TRUE(saveSettings(s, dir.str()));
  auto j = platform::loadJson((dir.path() / kSettingsFile).string());
  ASSERT_TRUE(j);
  for (auto key : {"mute", "todaysExamen", "customExamen", "rememberSound", "soundSwitch"})
    EXPECT_FALSE(j->contains(key)) << key;
  EXPECT_TRUE(j->contains("logActions"));
  auto back = loadSettings(dir.str());
  ASSERT_TRUE(back);
  // Compares the whole record, so a field added to Settings but forgotten in the JSON conversion
  // shows up here once its value differs from the default.
  EXPECT_EQ(*back, s);
}

TEST(Settings, UnreadableFileIsKeptAsideNotDestroyed) {
  harness::TempDir dir;
  harness::Console console;
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // loadSettings opens the file.
  std::ofstream(dir.path() / kSettingsFile) << "{\"tutorialStage\": 2, torn";
  EXPECT_FALSE(loadSettings(dir.str()));
  bool kept = false;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) {
    std::string name = e.path().filename().string();
    // rfind with position 0 can match at the start alone, which makes this a prefix test; the rest
    // of the name is left open.
    if (name.rfind("mysettings.json.unreadable-", 0) == 0) {
      kept = true;
      std::ifstream in(e.path());
      std::string text((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(text, "{\"tutorialStage\": 2, torn");
    }
  }
  EXPECT_TRUE(kept);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / kSettingsFile));
  EXPECT_TRUE(console.contains("could not be read"));
  EXPECT_FALSE(loadSettings(dir.str()));  // missing now: a first start, quietly
}

// A value that is refused disappears from the record, so writing the record out again must not
// bring the key back. A number in a string is accepted for todaysExamen: "12" is kept, "abc" is
// not.
TEST(Settings, WrongTypesAndRangesAreReadAsAbsentWithOneLineEach) {
  struct Case {
    const char* key;
    nlohmann::json value;
    bool kept;
  } cases[] = {
      {"todaysExamen", 0, false},     {"todaysExamen", 99, false},
      {"todaysExamen", "abc", false}, {"todaysExamen", "12", true},
      {"musicOption", 19, false},     {"defaultFontSize", 7, false},
      {"tutorialStage", 9, false},    {"tutorialStage", 2, true},
      {"mute", "yes", false},         {"selectedDate", 20260304, false},
  };
  for (auto& c : cases) {
    // Made anew for each case, so that the count below covers one bad value.
    harness::Console console;
    nlohmann::json j = toJson(firstStartDefaults(input(720, 1280, 4)));
    j[c.key] = c.value;
    Settings s = fromJson(j);
    nlohmann::json back = toJson(s);
    EXPECT_EQ(back.contains(c.key), c.kept) << c.key << " " << c.value;
    EXPECT_EQ(console.count("ignoring"), c.kept ? 0u : 1u) << c.key << " " << c.value;
  }
  nlohmann::json j = toJson(firstStartDefaults(input(720, 1280, 4)));
  j["todaysExamen"] = "12";
  EXPECT_EQ(fromJson(j).todaysExamen, 12);
}

TEST(Settings, UnusableStaticTablesGiveWayToTheBuiltInOnesWithOneLineEach) {
  Settings builtIn = firstStartDefaults(input(720, 1280, 4));
  struct Case {
    const char* key;
    nlohmann::json value;
  } cases[] = {
      {"backgrounds", nullptr},  // cut short below
      {"backgrounds", nlohmann::json::array()},
      {"backgrounds", "rows"},
      {"circles", nlohmann::json::array({nlohmann::json::array({1})})},
      {"musicSelection", nlohmann::json::array({"Piano"})},
  };
  for (auto& c : cases) {
    harness::Console console;
    // Each case damages one table in a fresh copy, and afterwards the three tables must all equal
    // the built-in ones.
    nlohmann::json j = toJson(builtIn);
    if (c.value.is_null())
      j[c.key].erase(j[c.key].begin() + 10, j[c.key].end());
    else
      j[c.key] = c.value;
    Settings s = fromJson(j);
    EXPECT_EQ(s.backgrounds, builtIn.backgrounds) << c.key << " " << c.value;
    EXPECT_EQ(s.circles, builtIn.circles) << c.key;
    EXPECT_EQ(s.musicSelection, builtIn.musicSelection) << c.key;
    // Number 34 equals the row count of the built-in table, so a lookup must still succeed after
    // the file offered ten rows or none.
    EXPECT_NE(s.background(34), nullptr);
    EXPECT_EQ(console.count("using the built-in table"), 1u) << c.key << console.text();
  }
  // A whole table of other values is the record's own and stays.
  nlohmann::json j = toJson(builtIn);
  j["backgrounds"][0][0] = 999;
  harness::Console console;
  EXPECT_EQ(fromJson(j).backgrounds[0].width, 999);
  EXPECT_FALSE(console.contains("built-in"));
}
