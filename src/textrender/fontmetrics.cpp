/*
 * Reads per-font measurements and bold/italic face names from two key-value files, then scales
 * them into line metrics for a given size. load fills a Metrics object, which answers lookups by
 * font name and supplies the map that resolveVariation searches. BaselineCache::get combines a
 * font's record with the measured height of a text object and keeps the result. toJson and merge
 * carry those results out and back in, and a merged entry is then answered without measuring. Bad
 * input does not stop the work: it leaves a part empty, skips a line or falls back to the default
 * record.
 */
#include "textrender/fontmetrics.h"

#include <cmath>
#include <iostream>

#include "funx/files.h"
#include "funx/strings.h"
#include "platform/display/shapes.h"
#include "platform/runtime.h"

namespace fontmetrics {

namespace {

// The full path of a resource file, or nothing (said on the console) when
// the platform has none for it.
std::optional<std::string> resourcePath(platform::Runtime& rt, const std::string& name) {
  std::optional<std::string> path = rt.storage().pathFor(name, platform::Dir::Resource);
  if (!path) std::cout << "WARNING: missing file \t" << name << std::endl;
  return path;
}

std::optional<funx::KeyValues> readKeyValues(platform::Runtime& rt, const std::string& name) {
  auto path = resourcePath(rt, name);
  if (!path) return std::nullopt;
  return funx::loadTableFromFile(*path, "\n");
}

// Only for the warning text: a number is shown as its digits, and any other value that is not text
// gives an empty name between the quotes.
std::string fontText(const funx::Value& font) {
  if (font.isText()) return font.text();
  if (font.isNumber()) return funx::numberToText(font.number());
  return {};
}

}  // namespace

std::optional<Record> Record::fromNumbers(const std::array<double, kFieldCount>& n) {
  Record r;
  r.sampledFontSize = n[0];
  r.characterWidth = n[1];
  r.characterHeight = n[2];
  r.ascender = n[3];
  r.descender = n[4];
  r.textWidth = n[5];
  r.textHeight = n[6];
  r.maxHorizontalAdvance = n[7];
  r.originX = n[8];
  r.originY = n[9];
  r.x1 = n[10];
  r.y1 = n[11];
  r.x2 = n[12];
  r.y2 = n[13];
  // Must come before the divisions below, which all use this value as divisor.
  if (r.sampledFontSize == 0) return std::nullopt;
  r.ascent = r.ascender / r.sampledFontSize;
  r.descent = r.descender / r.sampledFontSize;
  r.baseline = r.descent;
  // Height of the measured box, y2 - y1, over the sampled size: with 49, 0.609375 and 72 this is
  // 48.390625 / 72, about 0.672.
  r.capheight = (r.y2 - r.y1) / r.sampledFontSize;
  r.maxCharWidth = r.maxHorizontalAdvance / r.sampledFontSize;
  return r;
}

void to_json(nlohmann::json& j, const Record& r) {
  j = nlohmann::json{{"sampledFontSize", r.sampledFontSize},
                     {"characterWidth", r.characterWidth},
                     {"characterHeight", r.characterHeight},
                     {"ascender", r.ascender},
                     {"descender", r.descender},
                     {"textWidth", r.textWidth},
                     {"textHeight", r.textHeight},
                     {"maxHorizontalAdvance", r.maxHorizontalAdvance},
                     {"originX", r.originX},
                     {"originY", r.originY},
                     {"x1", r.x1},
                     {"y1", r.y1},
                     {"x2", r.x2},
                     {"y2", r.y2},
                     {"ascent", r.ascent},
                     {"descent", r.descent},
                     {"baseline", r.baseline},
                     {"capheight", r.capheight},
                     {"maxCharWidth", r.maxCharWidth}};
}

std::optional<Record> parseRecord(const std::string& value, std::string* problem) {
  std::vector<std::string> fields = funx::split(value, ",");
  if (fields.size() < Record::kFieldCount) {
    if (problem)
      *problem = "has " + std::to_string(fields.size()) + " numbers, " +
                 std::to_string(Record::kFieldCount) + " are needed";
    return std::nullopt;
  }
  std::array<double, Record::kFieldCount> numbers{};
  // Extra fields may only stand in front: with 16 fields, first is 2 and fields 2 to 15 are read.
  // The size check above keeps this subtraction from wrapping below zero.
  size_t first = fields.size() - Record::kFieldCount;
  for (size_t i = 0; i < Record::kFieldCount; ++i) {
    auto n = funx::parseNumber(fields[first + i]);
    if (!n) {
      if (problem) *problem = "field '" + funx::trim(fields[first + i]) + "' is not a number";
      return std::nullopt;
    }
    numbers[i] = *n;
  }
  auto record = Record::fromNumbers(numbers);
  if (!record && problem) *problem = "has a sampled size of 0";
  return record;
}

// The reference points into the metrics map or to the static fallback, so a caller must not hold
// it past the life of this object or the removal of the entry.
const Record& Metrics::getMetrics(const funx::Value& font) const {
  if (font.isText()) {
    auto it = metrics.find(font.text());
    if (it != metrics.end()) return it->second;
  }
  std::cout << "WARNING: fontmetrics doesn't have info about the font, '" << fontText(font)
            << "', using Baskerville settings." << std::endl;
  if (!font.isText())
    std::cout << "WARNING: fontmetrics was sent a font value that was not a name, probably a "
                 ".user value."
              << std::endl;
  // Static because a reference to it is returned and has to outlive the call.
  static const Record fallback;
  return fallback;
}

const Variations& Metrics::variationsOrEmpty() const {
  static const Variations none;
  return variations ? *variations : none;
}

Metrics load(platform::Runtime& rt, const std::optional<std::string>& metricsFile,
             const std::optional<std::string>& variationsFile) {
  Metrics m;
  if (auto table = readKeyValues(rt, metricsFile.value_or(kMetricsFile))) {
    for (const auto& [name, value] : *table) {
      // Fresh for each line, and filled by parseRecord only when it returns nothing.
      std::string problem;
      if (auto record = parseRecord(value, &problem))
        m.metrics[name] = *record;
      else
        std::cout << "WARNING: fontmetrics skipped the line for '" << name << "': it " << problem
                  << "." << std::endl;
    }
  }
  // Assigned only when the table was read, so an absent map stays distinct from an empty one.
  if (auto table = readKeyValues(rt, variationsFile.value_or(kVariationsFile)))
    m.variations = Variations(table->begin(), table->end());
  return m;
}

Face resolveVariation(const Variations& variations, const std::string& font,
                      const std::string& variation, const std::string& tag) {
  std::string wanted;
  if (tag == "em" || tag == "i")
    wanted = (variation == "Bold" || variation == "BoldItalic") ? "BoldItalic" : "Italic";
  else if (tag == "strong" || tag == "b")
    wanted = (variation == "Italic" || variation == "BoldItalic") ? "BoldItalic" : "Bold";
  else
    return {font, variation};
  // With "fonts/Baskerville-Bold", variation "Bold" and tag "em", wanted is "BoldItalic" and the
  // key "fonts/Baskerville-BoldItalic". A name without "-" is used whole, since find then gives
  // npos and substr takes everything.
  std::string key = font.substr(0, font.find('-')) + "-" + wanted;
  auto it = variations.find(key);
  return {it != variations.end() ? it->second : key, wanted};
}

Face resolveVariation(const Metrics& metrics, const std::string& font, const std::string& variation,
                      const std::string& tag) {
  return resolveVariation(metrics.variationsOrEmpty(), font, variation, tag);
}

// The descent ratio is negative for a descender below the line, so adding it lowers the first
// number. With the default record, size 18 and height 20, the result is 15.5, -4.5 and 16.
BaselineTriple lineMetrics(double textHeight, double size, const Record& m) {
  return {textHeight + size * m.descent, size * m.descent, size * m.ascent};
}

const BaselineTriple& BaselineCache::get(platform::text::FontRegistry& fonts,
                                         const std::string& font, double size,
                                         const Metrics& metrics) {
  auto& bySize = map_[font];
  // Sizes are compared as exact doubles, so two sizes that differ in the last bit are measured
  // separately.
  auto it = bySize.find(size);
  if (it != bySize.end()) return it->second;
  const Record& m = metrics.getMetrics(font);
  // Measured with the display layer's own text object, as text is drawn.
  double h = platform::Text(fonts, "X", font, size).height();
  // The returned reference stays valid while other fonts and sizes are added, because std::map
  // does not move its elements; clear() ends it.
  return bySize[size] = lineMetrics(h, size, m);
}

// Looks up with find rather than [], which would insert empty entries that toJson would then write
// out.
const BaselineTriple* BaselineCache::find(const std::string& font, double size) const {
  auto f = map_.find(font);
  if (f == map_.end()) return nullptr;
  auto s = f->second.find(size);
  return s == f->second.end() ? nullptr : &s->second;
}

void BaselineCache::put(const std::string& font, double size, const BaselineTriple& triple) {
  map_[font][size] = triple;
}

nlohmann::json BaselineCache::toJson() const {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [font, bySize] : map_) {
    nlohmann::json sizes = nlohmann::json::object();
    // JSON object keys must be strings, so the size is written as text; merge parses it back into
    // a number.
    for (const auto& [size, t] : bySize) sizes[funx::numberToText(size)] = {t[0], t[1], t[2]};
    j[font] = std::move(sizes);
  }
  return j;
}

void BaselineCache::merge(const nlohmann::json& stored) {
  if (!stored.is_object()) return;
  for (const auto& [font, sizes] : stored.items()) {
    if (!sizes.is_object()) continue;
    for (const auto& [sizeText, t] : sizes.items()) {
      auto size = funx::parseNumber(sizeText);
      // Checked before map_ is touched, so a font whose entries are all rejected gets no empty map
      // of its own.
      if (!size || !t.is_array() || t.size() != 3) continue;
      if (!t[0].is_number() || !t[1].is_number() || !t[2].is_number()) continue;
      // A stored triple replaces one already held for the same font and size.
      map_[font][*size] = {t[0].get<double>(), t[1].get<double>(), t[2].get<double>()};
    }
  }
}

}  // namespace fontmetrics
