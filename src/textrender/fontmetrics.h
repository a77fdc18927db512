#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "funx/value.h"

// Font measurements taken beforehand (tools/fontmetrics) and read once when
// the text engine is loaded: the ascent that hangs text on its line, the
// widest advance that sets the measuring threshold, the cap height of link
// areas, and the faces that stand for bold and italic.
namespace platform {
class Runtime;
namespace text {
class FontRegistry;
}
}  // namespace platform

namespace fontmetrics {

inline constexpr const char* kMetricsFile = "scripts/textrender/fontmetrics.txt";
inline constexpr const char* kVariationsFile = "scripts/textrender/fontvariations.txt";

// The fourteen measured numbers of one font and the ratios the layout uses.
// A default-constructed record is the fallback used for unlisted fonts (the
// measurements of Baskerville at 72).
struct Record {
  double sampledFontSize = 72;
  double characterWidth = 72;
  double characterHeight = 72;
  double ascender = 64;
  double descender = -18;
  double textWidth = 50.953125;
  double textHeight = 81;
  double maxHorizontalAdvance = 84;
  double originX = 49;
  double originY = 0;
  double x1 = -2.953125;
  double y1 = 0.609375;
  double x2 = 47.109375;
  double y2 = 49;

  // Ratios to the sampled size.
  double ascent = 64.0 / 72;
  double descent = -18.0 / 72;
  double baseline = -18.0 / 72;  // the same value as descent
  double capheight = (49 - 0.609375) / 72;
  double maxCharWidth = 84.0 / 72;

  static constexpr size_t kFieldCount = 14;
  // A record from the fourteen numbers in file order, ratios computed. A
  // sampled size of 0 would make every ratio infinite, so nothing then.
  static std::optional<Record> fromNumbers(const std::array<double, kFieldCount>& n);
};

void to_json(nlohmann::json& j, const Record& r);

// Variation key ("fonts/Baskerville-Bold") to the font name of that face.
using Variations = std::map<std::string, std::string>;

// Reads one metrics value: the last fourteen of its comma-separated fields
// as numbers. Nothing, with `problem` saying why, when there are fewer than
// fourteen or one of them is not a number.
std::optional<Record> parseRecord(const std::string& value, std::string* problem = nullptr);

// The metrics object: every listed font's record, and the variations map
// (absent when the variations file could not be read).
class Metrics {
 public:
  std::map<std::string, Record> metrics;
  std::optional<Variations> variations;

  // The record of the font, or the default record with a console warning.
  // A value that is not a font name at all (absent, a number) gets a second
  // warning line.
  const Record& getMetrics(const funx::Value& font) const;
  // The variations map, empty when the file gave none.
  const Variations& variationsOrEmpty() const;
};

// Reads both files from the run's resource directory (the spelling `new` of the
// original module is a keyword here). A file that cannot be read leaves its
// part empty; a metrics line that does not read as fourteen numbers is
// skipped with one console line.
Metrics load(platform::Runtime& rt, const std::optional<std::string>& metricsFile = kMetricsFile,
             const std::optional<std::string>& variationsFile = kVariationsFile);

// A font and the variation it stands for ("", "Bold", "Italic", "BoldItalic").
struct Face {
  std::string font;
  std::string variation;
};

// The face that `em`/`i` (italic) or `strong`/`b` (bold) turn the current
// font into: the variation builds on the one in force ("Bold" + italic gives
// "BoldItalic"), and the face is the variations entry of the base name (the
// font name up to its first "-") with "-" and the variation, or that key
// itself. Any other tag leaves the face as it is.
Face resolveVariation(const Variations& variations, const std::string& font,
                      const std::string& variation, const std::string& tag);
Face resolveVariation(const Metrics& metrics, const std::string& font, const std::string& variation,
                      const std::string& tag);

// Three line metrics of a font at a size: h + s*descent, s*descent and
// s*ascent, where h is the height of a one-line text object holding "X".
// Only the third, the ascent in content units, moves text.
using BaselineTriple = std::array<double, 3>;
BaselineTriple lineMetrics(double textHeight, double size, const Record& m);

// The engine's per-call map from font and size to line metrics, so each
// font and size is measured once. It is stored beside a cached layout.
class BaselineCache {
 public:
  using Map = std::map<std::string, std::map<double, BaselineTriple>>;

  // The triple of the font at the size, measured on first use with the
  // record of `metrics` and a text object of the display layer.
  const BaselineTriple& get(platform::text::FontRegistry& fonts, const std::string& font,
                            double size, const Metrics& metrics);
  // A triple already held, without measuring.
  const BaselineTriple* find(const std::string& font, double size) const;
  void put(const std::string& font, double size, const BaselineTriple& triple);
  void clear() { map_.clear(); }
  const Map& map() const { return map_; }

  // Font to size text ("18", "10.5") to the three numbers.
  nlohmann::json toJson() const;
  // Adds the entries of a stored map; entries that are not three numbers
  // under a size that reads as a number are left out, to be measured again.
  void merge(const nlohmann::json& stored);

 private:
  Map map_;
};

}  // namespace fontmetrics
