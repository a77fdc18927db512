/*
 * Turns font names into opened FreeType faces and measures UTF-8 text with them. A name is
 * resolved to a file, the file is opened once, and both steps are cached, failures included.
 * Characters the face lacks are looked up in a fallback face, both when measuring and when cutting
 * text into runs. The measuring methods take the mutex, and the private helpers they call rely on
 * it being held already.
 */
#include "platform/text/fonts.h"

#include "platform/storage/storage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <array>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <vector>

namespace platform::text {

namespace fs = std::filesystem;

namespace {
// Tried in order, and the first file that exists wins. Relative entries are looked up under the
// resource directory.
const char* kDefaultRegular[] = {"fonts/OpenSans-Regular.ttf",
                                 "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* kFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kDefaultBold[] = {"fonts/OpenSans-Bold.ttf",
                              "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}  // namespace

// One opened font file with caches of its glyph numbers, advances and kerning, all in unscaled
// font units. In asciiAdvance a negative value means not loaded yet, so openFile must fill it with
// -1 before the first glyph call; the initial zeros would pass for loaded glyphs.
class Face {
 public:
  std::string file;
  FT_Face ft = nullptr;
  double unitsPerEm = 1000;
  FaceMetrics metrics;
  bool kerning = false;
  std::array<int, 128> asciiAdvance{};
  std::array<FT_UInt, 128> asciiGlyph{};
  std::unordered_map<char32_t, std::pair<FT_UInt, int>> other;
  // Kerning of glyph pairs, looked up in the face once each.
  std::unordered_map<std::uint64_t, long> kerns;

  long kern(FT_UInt left, FT_UInt right) {
    // Packs the ordered pair into one key: left 3 and right 5 give 0x300000005, which differs from
    // right 3 and left 5.
    std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    auto it = kerns.find(key);
    if (it != kerns.end()) return it->second;
    FT_Vector k{};
    long v = FT_Get_Kerning(ft, left, right, FT_KERNING_UNSCALED, &k) == 0 ? k.x : 0;
    kerns.emplace(key, v);
    return v;
  }

  std::pair<FT_UInt, int> glyph(char32_t c) {
    if (c < 128 && asciiAdvance[c] >= 0) return {asciiGlyph[c], asciiAdvance[c]};
    auto it = other.find(c);
    if (it != other.end()) return it->second;
    // Glyph 0 means the face has no such character; callers test for it to choose the fallback.
    // That answer is cached like any other.
    FT_UInt g = FT_Get_Char_Index(ft, c);
    FT_Fixed adv = 0;
    FT_Get_Advance(ft, g, FT_LOAD_NO_SCALE, &adv);
    std::pair<FT_UInt, int> v{g, static_cast<int>(adv)};
    if (c < 128) {
      asciiGlyph[c] = g;
      asciiAdvance[c] = static_cast<int>(adv);
    } else {
      other.emplace(c, v);
    }
    return v;
  }
};

// Needs i below s.size(), and advances by at least one byte, so loops over a text end. For example
// E2 97 8F: the lead byte leaves 2, then (2 << 6) | 0x17 is 0x97, and (0x97 << 6) | 0x0F is
// U+25CF.
char32_t nextCodepoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || c >= 0xF8) return 0xFFFD;
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // A broken sequence stops before the offending byte, which the next call then decodes as a
    // character of its own.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

FontRegistry::FontRegistry() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

FontRegistry::~FontRegistry() {
  // Faces go before the library, because FT_Done_FreeType destroys the faces still open in it.
  // Files that failed to open are null entries here.
  for (auto& [file, f] : byFile_)
    if (f && f->ft) FT_Done_Face(f->ft);
  byFile_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void FontRegistry::setResourceDir(std::string dir) {
  std::lock_guard lock(mutex_);
  if (dir == resourceDir_) return;
  resourceDir_ = std::move(dir);
  // The same name may now lead to another file, so name lookups are forgotten. byFile_ is keyed by
  // path and owns the faces, so it stays and fallback_ remains valid.
  byName_.clear();
  lastFace_ = nullptr;
}

bool FontRegistry::isSystemFont(const std::string& name) {
  return name.empty() || name.rfind("native.", 0) == 0 || name == "Helvetica" ||
         name == "Helvetica-Bold" || name == "HelveticaNeue" || name == "Arial";
}

static bool isBoldSystemName(const std::string& name) {
  return name.find("Bold") != std::string::npos;
}

std::string FontRegistry::fileFor(const std::string& name, bool* known) {
  if (known) *known = true;
  auto pick = [&](const char* const* list, size_t n) -> std::string {
    for (size_t i = 0; i < n; ++i) {
      fs::path p = list[i];
      if (p.is_relative()) p = fs::path(resourceDir_) / p;
      std::error_code ec;
      if (fs::exists(p, ec)) return p.string();
    }
    return {};
  };
  // A font name comes from markup, style sheets and stored layouts: like any
  // other name, it may only lead to a file inside the resource directory.
  if (!isSystemFont(name) && isSafeRelativeName(name)) {
    for (const char* ext : {".ttf", ".otf", ".TTF", ".OTF"}) {
      fs::path p = fs::path(resourceDir_) / (name + ext);
      std::error_code ec;
      if (fs::exists(p, ec)) return p.string();
    }
    // A name that already carries its extension is tried as it stands, after the appended ones.
    if (fs::path(name).has_extension()) {
      fs::path p = fs::path(resourceDir_) / name;
      std::error_code ec;
      if (fs::exists(p, ec)) return p.string();
    }
  }
  if (known) *known = isSystemFont(name);
  // This also serves names that were not found: one containing "Bold" gets the bold default.
  if (isBoldSystemName(name)) return pick(kDefaultBold, std::size(kDefaultBold));
  return pick(kDefaultRegular, std::size(kDefaultRegular));
}

Face* FontRegistry::openFile(const std::string& file) {
  auto it = byFile_.find(file);
  if (it != byFile_.end()) return it->second.get();
  auto f = std::make_unique<Face>();
  if (!library_ || FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), 0, &f->ft) != 0) {
    // The null entry keeps a file that failed from being opened again.
    byFile_[file] = nullptr;
    return nullptr;
  }
  f->file = file;
  f->unitsPerEm = f->ft->units_per_EM ? f->ft->units_per_EM : 1000;
  // The typographic line (hhea) is what text objects are as tall as.
  double asc = f->ft->ascender, desc = -f->ft->descender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f->ft, FT_SFNT_OS2));
      os2 && os2->usWinAscent > 0 && asc <= 0) {
    asc = os2->usWinAscent;
    desc = os2->usWinDescent;
  }
  // FreeType gives the descender as negative, hence the sign change above. With 2000 units per em,
  // ascender 1900, descender -500 and height 2500, the metrics are 0.95, 0.25 and a line gap of
  // 100 / 2000 = 0.05.
  f->metrics.ascender = asc / f->unitsPerEm;
  f->metrics.descender = desc / f->unitsPerEm;
  f->metrics.lineGap = (f->ft->height - f->ft->ascender + f->ft->descender) / f->unitsPerEm;
  f->kerning = FT_HAS_KERNING(f->ft);
  f->asciiAdvance.fill(-1);
  Face* raw = f.get();
  byFile_[file] = std::move(f);
  return raw;
}

Face* FontRegistry::face(const std::string& name) {
  // Layouts measure in one face many times running.
  if (lastFace_ && name == lastName_) return lastFace_;
  auto it = byName_.find(name);
  if (it != byName_.end()) {
    lastName_ = name;
    lastFace_ = it->second;
    return it->second;
  }
  bool known = true;
  std::string file = fileFor(name, &known);
  if (!known) {
    std::cout << "WARNING: font not found: " << name << ", using the default face" << std::endl;
  }
  Face* f = file.empty() ? nullptr : openFile(file);
  // Caching the result, null included, also limits the warning to once per name until the resource
  // directory changes.
  byName_[name] = f;
  return f;
}

Face* FontRegistry::fallback() {
  // Looked for on disk once.
  if (!fallbackChecked_) {
    fallbackChecked_ = true;
    std::error_code ec;
    fallback_ = std::filesystem::exists(kFallback, ec) ? openFile(kFallback) : nullptr;
  }
  return fallback_;
}

// Width of the text in the face, with the characters it lacks measured in
// the fallback face, as they are drawn.
double FontRegistry::widthLocked(Face* f, double size, std::string_view utf8) {
  double total = 0;
  long units = 0;
  FT_UInt prev = 0;
  Face* fb = nullptr;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = nextCodepoint(utf8, i);
    auto [g, adv] = f->glyph(c);
    if (g == 0 && c >= 0x20) {
      if (!fb) fb = fallback();
      if (fb && fb != f) {
        auto [fg, fadv] = fb->glyph(c);
        if (fg != 0) {
          // The fallback face may have another em size, so its advances are scaled here instead of
          // joining units. Clearing prev prevents kerning between glyphs of two different faces.
          total += static_cast<double>(fadv) * size / fb->unitsPerEm;
          prev = 0;
          continue;
        }
      }
    }
    if (f->kerning && prev && g) units += f->kern(prev, g);
    units += adv;
    prev = g;
  }
  // Units are summed whole and scaled once: 1024 units at size 20 in a 2048-unit em are 10 wide.
  return total + static_cast<double>(units) * size / f->unitsPerEm;
}

double FontRegistry::measure(const std::string& name, double size, std::string_view utf8) {
  std::lock_guard lock(mutex_);
  Face* f = face(name);
  // Without a face the width is estimated as half the size per byte, so "abcd" at size 20 gives
  // 40.
  if (!f) return 0.5 * size * static_cast<double>(utf8.size());
  return widthLocked(f, size, utf8);
}

std::vector<FontRegistry::Run> FontRegistry::runs(const std::string& name, double size,
                                                  std::string_view utf8) {
  std::lock_guard lock(mutex_);
  std::vector<Run> out;
  Face* f = face(name);
  if (!f) return out;
  Face* fb = nullptr;
  size_t start = 0;
  bool inFallback = false;
  // Emits the bytes from start to end as one run of the current face. An empty stretch adds
  // nothing, as when the text opens with a fallback character.
  auto flush = [&](size_t end) {
    if (end <= start) return;
    Face* which = inFallback ? fb : f;
    std::string_view piece = utf8.substr(start, end - start);
    out.push_back({which->file, std::string(piece), widthLocked(which, size, piece),
                   which->metrics.ascender});
    start = end;
  };
  for (size_t i = 0; i < utf8.size();) {
    size_t at = i;
    char32_t c = nextCodepoint(utf8, i);
    bool missing = c >= 0x20 && f->glyph(c).first == 0;
    bool useFallback = false;
    if (missing) {
      if (!fb) fb = fallback();
      // A character that both faces lack stays with the named face. "a●b" with only the dot
      // missing is cut at bytes 1 and 4 into three runs.
      useFallback = fb && fb != f && fb->glyph(c).first != 0;
    }
    if (useFallback != inFallback) {
      flush(at);
      inFallback = useFallback;
    }
  }
  flush(utf8.size());
  return out;
}

FaceMetrics FontRegistry::metrics(const std::string& name) {
  std::lock_guard lock(mutex_);
  Face* f = face(name);
  return f ? f->metrics : FaceMetrics{};
}

bool FontRegistry::covers(const std::string& name, std::string_view utf8) {
  std::lock_guard lock(mutex_);
  Face* f = face(name);
  if (!f) return false;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = nextCodepoint(utf8, i);
    // Control characters are exempt, and the fallback face does not count.
    if (c >= 0x20 && f->glyph(c).first == 0) return false;
  }
  return true;
}

}  // namespace platform::text
