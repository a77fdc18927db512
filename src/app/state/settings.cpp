/*
 * Makes, reads and writes the user's settings record together with its static tables. A record
 * starts in firstStartDefaults or comes from the stored file by way of loadSettings and fromJson;
 * saveSettings and toJson take it back to disk. The built-in tables are derived from the rows of
 * examenArt and from musicLabels, and fromJson puts them in place of a stored table it cannot use.
 * A bad single value is left out with a console line while the rest of the record is kept.
 */
#include "app/state/settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <limits>

#include "platform/json/json_store.h"
#include "platform/storage/storage.h"

namespace app {

using Json = nlohmann::json;

// Row n sits at index n - 1. The test for n < 1 is needed for 0, which the size test alone would
// let through to index -1. The pointer leads into the vector, so it does not outlast a change to
// backgrounds.
const BackgroundRow* Settings::background(int n) const {
  if (n < 1 || static_cast<size_t>(n) > backgrounds.size()) return nullptr;
  return &backgrounds[static_cast<size_t>(n - 1)];
}

// Step 2 has no case of its own: it shares the default with every number outside 1 to 4.
const char* textSizeClass(int step) {
  switch (step) {
    case 1:
      return "textsizesmall";
    case 3:
      return "textsizelarge";
    case 4:
      return "textsizexlarge";
    default:
      return "textsizemedium";
  }
}

// Row n must stand at index n - 1, because background() and the built-in tables go by position.
// The row count is also the length fromJson demands of stored tables, while the ranges 1 to 34
// there are written out as numbers and have to be changed along with it.
const std::vector<ExamenArt>& examenArt() {
  static const std::vector<ExamenArt> rows{
      {1, "Gratitude", 1080, 721, "white", 9},
      {2, "The Gift of Today", 1080, 720, "white", 11},
      {3, "Rest", 1080, 720, "white", 9},
      {4, "Worry", 1080, 718, "white", 2},
      {5, "Forgiveness", 1080, 584, "dark", 6},
      {6, "Joy", 1480, 987, "white", 3},
      {7, "The People I Met", 1080, 717, "white", 5},
      {8, "Work", 1080, 811, "white", 10},
      {9, "The Body", 1080, 717, "dark", 11},
      {10, "The Earth", 1080, 810, "dark", 8},
      {11, "Silence", 1480, 1110, "dark", 9},
      {12, "A Hard Conversation", 1080, 720, "dark", 10},
      {13, "A Decision", 1080, 720, "white", 3},
      {14, "The Poor", 1080, 720, "white", 4},
      {15, "Hope", 1080, 718, "white", 5},
      {16, "Family", 1080, 821, "white", 9},
      {17, "Friendship", 1075, 675, "white", 7},
      {18, "Small Things", 1478, 985, "white", 6},
      {19, "Time", 1075, 675, "white", 5},
      {20, "Words", 1075, 675, "white", 9},
      {21, "Fear", 1075, 675, "white", 10},
      {22, "Patience", 1456, 972, "white", 6},
      {23, "Desolation", 1080, 720, "dark", 7},
      {24, "Consolation", 1080, 717, "white", 3},
      {25, "Service", 1456, 972, "white", 12},
      {26, "Nightfall", 1080, 720, "dark", 5},
      {27, "Beauty", 1459, 966, "white", 11},
      {28, "Anger", 1075, 675, "dark", 3},
      {29, "Mercy", 1458, 972, "white", 8},
      {30, "Loneliness", 1075, 675, "dark", 7},
      {31, "Grief", 1075, 675, "dark", 9},
      {32, "Trust", 1080, 720, "dark", 5},
      {33, "The Journey", 1458, 972, "dark", 4},
      {34, "Peace", 1080, 720, "white", 9},
  };
  return rows;
}

// The 18 entries match the range 1 to 18 that fromJson allows for musicOption, and their count is
// the length it demands of a stored musicSelection.
const std::vector<std::string>& musicLabels() {
  static const std::vector<std::string> labels{
      "Sin música", "Fogata",   "Campanillas", "Lluvia",        "Arroyo",   "Playa",
      "Coro",       "Guitarra", "Piano",       "Piano (suave)", "Ambiente", "Solemne",
      "Atmósfera",  "Calmo",    "Explorar",    "Fluir",         "Curación", "Mañana"};
  return labels;
}

namespace {

// The cast to unsigned char is required: toupper is undefined for the negative values a plain char
// may have, as in UTF-8 text.
std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string hyphenated(const std::string& title) {
  std::string out = title;
  std::replace(out.begin(), out.end(), ' ', '-');
  return out;
}

void warnKey(const char* key, const Json& value, const char* expected) {
  // A long value is cut: the line is for a person to read.
  std::string shown = platform::dumpJson(value);
  // A dump of 100 bytes prints as its first 77 plus three dots, 80 in all; one of exactly 80 stays
  // whole.
  if (shown.size() > 80) shown = shown.substr(0, 77) + "...";
  std::cout << "main - settings: ignoring " << key << " = " << shown << " (expected " << expected
            << ")" << std::endl;
}

// A whole number, also when held as text ("12"). One that an int cannot hold
// is no whole number of the record, so it is not narrowed into one.
std::optional<int> readInt(const Json& v) {
  constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // Unsigned values come first because is_number_integer is true for them as well, and one above
  // the int64_t range would change its value if read as signed.
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    if (u <= static_cast<uint64_t>(hi)) return static_cast<int>(u);
    return std::nullopt;
  }
  if (v.is_number_integer()) {
    auto n = v.get<int64_t>();
    if (n >= lo && n <= hi) return static_cast<int>(n);
    return std::nullopt;
  }
  // 12.0 is taken as 12, while 12.5 is refused. The range test precedes the cast, which is
  // undefined for a double that does not fit an int.
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::isfinite(d) && d >= lo && d <= hi && d == std::trunc(d)) return static_cast<int>(d);
    return std::nullopt;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // Nine digits at most give 999999999, which an int holds, so stoi cannot throw. A sign, a
    // blank or an empty text is refused.
    if (!s.empty() && s.size() < 10 && std::all_of(s.begin(), s.end(), ::isdigit))
      return std::stoi(s);
  }
  return std::nullopt;
}

// Leaves `out` untouched when the key is missing (silently) or its value is bad (with a console
// line). Both ends of the range are allowed.
void readRangedInt(const Json& j, const char* key, int lo, int hi, std::optional<int>& out) {
  if (!j.contains(key)) return;
  auto n = readInt(j[key]);
  if (!n || *n < lo || *n > hi) {
    // The longest text is 20 + 11 + 4 + 11 = 46 characters with two 11-character numbers, so it
    // fits with its final zero.
    char expected[48];
    std::snprintf(expected, sizeof expected, "a whole number from %d to %d", lo, hi);
    warnKey(key, j[key], expected);
    return;
  }
  out = *n;
}

// Numbers are not turned into text here, and an empty text is accepted as a value.
void readText(const Json& j, const char* key, std::optional<std::string>& out) {
  if (!j.contains(key)) return;
  if (!j[key].is_string()) {
    warnKey(key, j[key], "a text");
    return;
  }
  out = j[key].get<std::string>();
}

// Only a JSON true or false counts; 1 or "true" is reported and left out.
void readFlag(const Json& j, const char* key, std::optional<bool>& out) {
  if (!j.contains(key)) return;
  if (!j[key].is_boolean()) {
    warnKey(key, j[key], "true or false");
    return;
  }
  out = j[key].get<bool>();
}

}  // namespace

// Spaces stay in the picture name: row 2 gives "2-The Gift of Today.jpg".
std::vector<BackgroundRow> builtInBackgrounds() {
  std::vector<BackgroundRow> rows;
  for (const ExamenArt& e : examenArt())
    rows.push_back({e.width, e.height, "wide", e.tone,
                    std::to_string(e.row) + "-" + e.englishTitle + ".jpg", e.music});
  return rows;
}

// Unlike the picture names, these get hyphens: row 2 gives "2-The-Gift-of-Today.png", but row 7
// gives "7-The People I Met.png".
std::vector<std::string> builtInCircles() {
  std::vector<std::string> rows;
  for (const ExamenArt& e : examenArt()) {
    std::string title = e.englishTitle;
    // The emblem of row 7 keeps the spaces of its title.
    std::string emblem = e.row == 7 ? title : hyphenated(title);
    rows.push_back(std::to_string(e.row) + "-" + emblem + ".png");
  }
  return rows;
}

// Fields not set here, such as todaysExamen or mute, stay absent and so are not written to the
// file either.
Settings firstStartDefaults(const FirstStartInput& in) {
  Settings s;
  s.selectedDate = in.today;
  s.dateFormatted = upper(in.longDate);
  // Keeps the table lookup below within bounds: day - 1 runs from 0 to 30 and the built-in table
  // has 34 rows.
  int day = std::clamp(in.dayOfMonth, 1, 31);
  s.backgrounds = builtInBackgrounds();
  s.circles = builtInCircles();
  s.musicSelection = musicLabels();
  // The default 720 x 1280 adds up to 2000 and counts as large; 640 x 960 gives 1600 and gets the
  // medium size. The step and the class name are set as a pair that agrees with textSizeClass.
  bool large = in.contentWidth + in.contentHeight > 1700;
  s.defaultFontSize = large ? 3 : 2;
  s.defaultFont = large ? "textsizelarge" : "textsizemedium";
  s.deviceOS = in.store == "apple" ? "ios" : in.store == "google" ? "android" : "n/a";
  // The day of the month picks the row: on the 5th it is row 5, whose music is 6. This needs
  // backgrounds to be filled already.
  s.musicOption = s.backgrounds[static_cast<size_t>(day - 1)].music;
  s.tutorialStage = 1;
  return s;
}

Json toJson(const Settings& s) {
  Json j = Json::object();
  // An absent value writes no key at all rather than a null, which fromJson would report as a
  // value of the wrong type.
  auto put = [&](const char* key, const auto& opt) {
    if (opt) j[key] = *opt;
  };
  put("selectedDate", s.selectedDate);
  put("todaysExamen", s.todaysExamen);
  put("customExamen", s.customExamen);
  put("dateFormatted", s.dateFormatted);
  // The six columns are stored by position, so their order here must stay the one fromJson reads
  // from r[0] to r[5].
  Json rows = Json::array();
  for (auto& r : s.backgrounds)
    rows.push_back({r.width, r.height, r.shape, r.tone, r.file, r.music});
  j["backgrounds"] = rows;
  // Each name is wrapped in an array of its own, as in ["1-Gratitude.png"]; fromJson takes a bare
  // text too.
  Json circles = Json::array();
  for (auto& c : s.circles) circles.push_back(Json::array({c}));
  j["circles"] = circles;
  j["musicSelection"] = s.musicSelection;
  put("defaultFontSize", s.defaultFontSize);
  put("defaultFont", s.defaultFont);
  put("deviceOS", s.deviceOS);
  put("musicOption", s.musicOption);
  put("rememberSound", s.rememberSound);
  put("mute", s.mute);
  put("tutorialStage", s.tutorialStage);
  Json log = Json::array();
  for (auto& row : s.logActions) log.push_back({row[0], row[1], row[2]});
  j["logActions"] = log;
  put("selectedPage", s.selectedPage);
  put("optionsSegment", s.optionsSegment);
  put("optionsSegmentCount", s.optionsSegmentCount);
  put("soundSwitch", s.soundSwitch);
  return j;
}

// Anything but an object gives a record whose tables are empty, not the built-in ones;
// loadSettings tests for an object before it calls this.
Settings fromJson(const Json& j) {
  Settings s;
  if (!j.is_object()) return s;
  readText(j, "selectedDate", s.selectedDate);
  readRangedInt(j, "todaysExamen", 1, 34, s.todaysExamen);
  readRangedInt(j, "customExamen", 1, 34, s.customExamen);
  readText(j, "dateFormatted", s.dateFormatted);
  // The static tables are kept as stored when whole; a table the screens
  // cannot use (rows missing or malformed) gives way to the built-in one, so
  // that no screen looks for a row that is not there.
  auto fallBack = [](const char* key, const char* expected) {
    std::cout << "main - settings: " << key << " unusable (expected " << expected
              << "); using the built-in table" << std::endl;
  };
  {
    const Json* rows = j.contains("backgrounds") ? &j["backgrounds"] : nullptr;
    bool ok = rows && rows->is_array() && rows->size() == examenArt().size();
    for (size_t i = 0; ok && i < rows->size(); ++i) {
      const Json& r = (*rows)[i];
      // The length is tested before any column is touched. Columns past the sixth are ignored, and
      // the numbers only have to fit an int, with no range of their own.
      if (!r.is_array() || r.size() < 6 || !readInt(r[0]) || !readInt(r[1]) || !r[2].is_string() ||
          !r[3].is_string() || !r[4].is_string() || !readInt(r[5])) {
        ok = false;
        break;
      }
      s.backgrounds.push_back({*readInt(r[0]), *readInt(r[1]), r[2].get<std::string>(),
                               r[3].get<std::string>(), r[4].get<std::string>(), *readInt(r[5])});
    }
    // One bad row discards the whole table. The assignment also replaces the good rows already
    // added before the bad one was met.
    if (!ok) {
      fallBack("backgrounds", "34 rows of six columns");
      s.backgrounds = builtInBackgrounds();
    }
  }
  {
    const Json* rows = j.contains("circles") ? &j["circles"] : nullptr;
    bool ok = rows && rows->is_array() && rows->size() == examenArt().size();
    for (size_t i = 0; ok && i < rows->size(); ++i) {
      const Json& r = (*rows)[i];
      if (r.is_array() && !r.empty() && r[0].is_string())
        s.circles.push_back(r[0].get<std::string>());
      else if (r.is_string())
        s.circles.push_back(r.get<std::string>());
      else
        ok = false;
    }
    if (!ok) {
      fallBack("circles", "34 rows of one text");
      s.circles = builtInCircles();
    }
  }
  {
    const Json* labels = j.contains("musicSelection") ? &j["musicSelection"] : nullptr;
    bool ok = labels && labels->is_array() && labels->size() == musicLabels().size();
    for (size_t i = 0; ok && i < labels->size(); ++i) {
      if (!(*labels)[i].is_string())
        ok = false;
      else
        s.musicSelection.push_back((*labels)[i].get<std::string>());
    }
    if (!ok) {
      fallBack("musicSelection", "18 texts");
      s.musicSelection = musicLabels();
    }
  }
  readRangedInt(j, "defaultFontSize", 1, 4, s.defaultFontSize);
  readText(j, "defaultFont", s.defaultFont);
  readText(j, "deviceOS", s.deviceOS);
  readRangedInt(j, "musicOption", 1, 18, s.musicOption);
  readFlag(j, "rememberSound", s.rememberSound);
  readFlag(j, "mute", s.mute);
  readRangedInt(j, "tutorialStage", 1, 3, s.tutorialStage);
  // The log has no fallback and no console line: an entry that is not three texts is dropped and
  // the others are kept.
  if (j.contains("logActions") && j["logActions"].is_array())
    for (const Json& r : j["logActions"])
      if (r.is_array() && r.size() == 3 && r[0].is_string() && r[1].is_string() && r[2].is_string())
        s.logActions.push_back(
            {r[0].get<std::string>(), r[1].get<std::string>(), r[2].get<std::string>()});
  readText(j, "selectedPage", s.selectedPage);
  readRangedInt(j, "optionsSegment", 1, 3, s.optionsSegment);
  readRangedInt(j, "optionsSegmentCount", 1, 3, s.optionsSegmentCount);
  readFlag(j, "soundSwitch", s.soundSwitch);
  return s;
}

// A missing file and an unreadable one both give nothing, so the caller starts afresh in either
// case; only the second prints a line.
std::optional<Settings> loadSettings(const std::string& dir) {
  std::string file = (std::filesystem::path(dir) / kSettingsFile).string();
  platform::LoadedJson loaded = platform::loadJsonFile(file);
  // Tested first, so that a plain first start neither prints a warning nor tries to move a file.
  if (loaded.missing) return std::nullopt;
  if (loaded.json && loaded.json->is_object()) return fromJson(*loaded.json);
  // Reached with parsed JSON only when its top level is something like [] or 5; otherwise the
  // loader's own reason is used.
  std::string reason = loaded.json ? "not a JSON object" : loaded.reason;
  // Keep what the user had: move it aside rather than write over it.
  if (auto aside = platform::keepAside(file)) {
    std::cout << "main - settings file could not be read (" << reason << "); kept it as "
              << std::filesystem::path(*aside).filename().string() << " and starting afresh"
              << std::endl;
  } else {
    std::cout << "main - settings file could not be read (" << reason << ") nor moved aside ("
              << std::strerror(errno) << "); starting afresh" << std::endl;
  }
  return std::nullopt;
}

bool saveSettings(const Settings& s, const std::string& dir) {
  std::string path = (std::filesystem::path(dir) / kSettingsFile).string();
  // replaceFile hands back an error text on failure and nothing on success, so a filled result is
  // the failing case.
  if (auto err = platform::replaceFile(path, platform::dumpJson(toJson(s)))) {
    std::cout << "Error: funx.saveData: " << *err << std::endl;
    return false;
  }
  return true;
}

}  // namespace app
