#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Per examen: its picture's size, the menu button tone, the picture file in
// assets/backgrounds/ and its default music (an index into musicSelection).
struct BackgroundRow {
  int width = 0, height = 0;
  std::string shape = "wide";
  std::string tone = "white";
  std::string file;
  int music = 1;
  bool operator==(const BackgroundRow&) const = default;
};

// The user's whole persistent state and the static tables of the examens
// and music choices. Absent keys stay absent in the stored file.
struct Settings {
  std::optional<std::string> selectedDate;
  std::optional<int> todaysExamen;
  std::optional<int> customExamen;
  std::optional<std::string> dateFormatted;
  std::vector<BackgroundRow> backgrounds;
  std::vector<std::string> circles;
  std::vector<std::string> musicSelection;
  std::optional<int> defaultFontSize;
  std::optional<std::string> defaultFont;
  std::optional<std::string> deviceOS;
  std::optional<int> musicOption;
  std::optional<bool> rememberSound;
  std::optional<bool> mute;
  std::optional<int> tutorialStage;
  std::vector<std::array<std::string, 3>> logActions;
  std::optional<std::string> selectedPage;
  std::optional<int> optionsSegment;
  std::optional<int> optionsSegmentCount;
  std::optional<bool> soundSwitch;
  bool operator==(const Settings&) const = default;

  // The row of examen n (1-based), or nullptr when the table lacks it.
  const BackgroundRow* background(int n) const;
};

// The text size steps: 1 "textsizesmall" to 4 "textsizexlarge".
const char* textSizeClass(int step);

// One examen of the shipped set: its number, English title (which names its
// picture and emblem), picture size, tone and default music.
struct ExamenArt {
  int row;
  const char* englishTitle;
  int width, height;
  const char* tone;
  int music;
};
const std::vector<ExamenArt>& examenArt();
const std::vector<std::string>& musicLabels();

struct FirstStartInput {
  std::string today;     // "%Y-%m-%d"
  std::string longDate;  // "%A, %B %e, %Y"
  int dayOfMonth = 1;
  double contentWidth = 720, contentHeight = 1280;
  std::string store;  // "apple", "google" or another
};
// The record a first start creates, in the order its defaults are made.
Settings firstStartDefaults(const FirstStartInput& in);

nlohmann::json toJson(const Settings& s);
// Reads a stored record. A key of the wrong type or out of range is left
// absent, with one console line each; a number held as text is read as the
// number.
Settings fromJson(const nlohmann::json& j);

// The settings file in the documents directory.
inline constexpr const char* kSettingsFile = "mysettings.json";

// Loads mysettings.json from `dir`. Nothing when the file is missing; a file
// that exists but cannot be read as a record is moved aside (its name plus
// ".unreadable" and the time) with a console line, so nothing is destroyed.
std::optional<Settings> loadSettings(const std::string& dir);
// Replaces mysettings.json whole; a crash mid-write leaves the old or the new.
bool saveSettings(const Settings& s, const std::string& dir);

}  // namespace app
