#pragma once

// Measuring font files for the text engine's metrics and variations files.
// Kept in a header so that the tests measure exactly what the tool writes.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace fontmeasure {

// Every number is taken at this size, in the same units the platform's text
// module measures in: design units scaled by size / units per em, unhinted.
inline constexpr double kSampledSize = 72;
// The sample character: its box gives the cap height of link areas, and the
// engine's line metrics measure a text object holding the same letter.
inline constexpr char32_t kSampleChar = U'X';

struct FaceInfo {
  std::string name;    // the font name the style sheet uses ("fonts/OpenSans-Bold")
  std::string family;  // the family the file declares
  bool bold = false, italic = false;
  int weight = 400;    // OS/2 weight class, 400 when the file has none
  int widthClass = 5;  // OS/2 width class, 5 (normal) when the file has none
  // The fourteen numbers of a metrics line, in file order.
  std::array<double, 14> numbers{};
};

// The base of a font name, as the engine finds variations: everything before
// the first "-".
inline std::string baseName(const std::string& name) {
  return name.substr(0, name.find('-'));
}

class Library {
 public:
  Library() {
    if (FT_Init_FreeType(&lib_) != 0) lib_ = nullptr;
  }
  ~Library() {
    if (lib_) FT_Done_FreeType(lib_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Measures the first face of a font file. Nothing, with `error` set, when
  // FreeType cannot open it or it has no outlines to measure.
  std::optional<FaceInfo> measure(const std::string& file, const std::string& name,
                                  std::string* error) const {
    auto fail = [&](const std::string& why) -> std::optional<FaceInfo> {
      if (error) *error = file + ": " + why;
      return std::nullopt;
    };
    if (!lib_) return fail("FreeType could not be started");
    FT_Face face = nullptr;
    if (FT_New_Face(lib_, file.c_str(), 0, &face) != 0) return fail("not a font FreeType can open");
    struct Closer {
      FT_Face f;
      ~Closer() { FT_Done_Face(f); }
    } closer{face};
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return fail("not a scalable font");

    FaceInfo info;
    info.name = name;
    info.family = face->family_name ? face->family_name : "";
    info.bold = face->style_flags & FT_STYLE_FLAG_BOLD;
    info.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF) {
      if (os2->usWeightClass > 0) info.weight = os2->usWeightClass;
      if (os2->usWidthClass > 0) info.widthClass = os2->usWidthClass;
    }

    // Multiplying before dividing keeps results such as 274 * 72 / 1000
    // exactly 19.728 rather than a neighbour of it.
    const double upem = face->units_per_EM;
    auto scale = [&](double units) { return units * kSampledSize / upem; };
    // The typographic line, chosen as the platform's text module chooses it.
    double asc = face->ascender, desc = -face->descender;
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent > 0 && asc <= 0) {
      asc = os2->usWinAscent;
      desc = os2->usWinDescent;
    }
    double lineSpacing = face->height > 0 ? face->height : asc + desc;

    FT_UInt glyph = FT_Get_Char_Index(face, kSampleChar);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0)
      return fail("the sample letter cannot be loaded");
    double advance = static_cast<double>(face->glyph->metrics.horiAdvance);
    FT_BBox box{0, 0, 0, 0};
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0)
      FT_Outline_Get_BBox(&face->glyph->outline, &box);

    info.numbers = {
        kSampledSize,  // sampledFontSize
        kSampledSize,  // characterWidth: the em box
        kSampledSize,  // characterHeight
        scale(asc),    // ascender
        scale(-desc),  // descender, below the baseline
        scale(std::max<double>(advance, box.xMax) - std::min<double>(0, box.xMin)),  // textWidth
        scale(lineSpacing),                                                          // textHeight
        scale(static_cast<double>(face->max_advance_width)),  // maxHorizontalAdvance
        scale(advance),                                       // originX: the pen after the sample
        0,                                                    // originY
        scale(static_cast<double>(box.xMin)),                 // x1
        scale(static_cast<double>(box.yMin)),                 // y1
        scale(static_cast<double>(box.xMax)),                 // x2
        scale(static_cast<double>(box.yMax)),                 // y2
    };
    return info;
  }

 private:
  FT_Library lib_ = nullptr;
};

// Shortest decimal text, without an exponent, that reads back as the same
// number.
inline std::string formatNumber(double v) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return "0";
  std::string out(buf, r.ptr);
  return out == "-0" ? "0" : out;
}

inline std::string metricsLine(const FaceInfo& f) {
  std::string line = f.name + " = ";
  for (size_t i = 0; i < f.numbers.size(); ++i) {
    if (i) line += ",";
    line += formatNumber(f.numbers[i]);
  }
  return line;
}

// Variation key to face name, for the bold and italic faces the engine would
// not find by adding "-Bold", "-Italic" or "-BoldItalic" to a base name.
// Faces are grouped by base name; in each group whose pattern name is not
// among the faces, the face of that style stands in: the one flagged bold or
// italic by the file (failing a flagged bold, a face of weight 600 or more),
// preferring normal width, the weight nearest the style's own, and
// then the first name.
inline std::map<std::string, std::string> variations(const std::vector<FaceInfo>& faces) {
  std::map<std::string, std::vector<const FaceInfo*>> groups;
  std::set<std::string> names;
  for (const auto& f : faces) {
    groups[baseName(f.name)].push_back(&f);
    names.insert(f.name);
  }
  struct Want {
    const char* suffix;
    bool bold, italic;
    int weight;
  };
  static const Want wants[] = {
      {"Bold", true, false, 700}, {"Italic", false, true, 400}, {"BoldItalic", true, true, 700}};
  std::map<std::string, std::string> out;
  // Not a structured binding: clang 14 cannot capture one in the lambda.
  for (const auto& entry : groups) {
    const auto& base = entry.first;
    const auto& group = entry.second;
    for (const Want& w : wants) {
      std::string key = base + "-" + w.suffix;
      if (names.count(key)) continue;
      auto pick = [&](bool byWeight) -> const FaceInfo* {
        const FaceInfo* best = nullptr;
        auto rank = [&](const FaceInfo* f) {
          return std::make_tuple(std::abs(f->widthClass - 5), std::abs(f->weight - w.weight),
                                 f->name);
        };
        for (const FaceInfo* f : group) {
          bool bold = byWeight ? f->weight >= 600 : f->bold;
          if (bold != w.bold || f->italic != w.italic) continue;
          if (!best || rank(f) < rank(best)) best = f;
        }
        return best;
      };
      const FaceInfo* face = pick(false);
      if (!face && w.bold) face = pick(true);
      if (face) out[key] = face->name;
    }
  }
  return out;
}

// The font files of a folder (".ttf" and ".otf" in any case), sorted.
inline std::vector<std::filesystem::path> fontFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (entry.is_regular_file(ec) && (ext == ".ttf" || ext == ".otf"))
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace fontmeasure
