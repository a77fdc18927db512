#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::text {

// Vertical metrics of a face in units of its em (multiply by the size).
struct FaceMetrics {
  double ascender = 0.8;   // above the baseline, positive
  double descender = 0.2;  // below the baseline, positive
  double lineGap = 0;
  double height() const { return ascender + descender; }
};

class Face;

// Maps font names such as "fonts/MyriadPro-Regular" to font files under the
// resource directory and measures text with FreeType, in content units, with
// no hinting so that widths scale exactly with the size.
class FontRegistry {
 public:
  FontRegistry();
  ~FontRegistry();

  void setResourceDir(std::string dir);
  // The file that draws this name: the named file, or the default face.
  // `known` tells whether the name itself was found (not the default face).
  std::string fileFor(const std::string& name, bool* known = nullptr);
  // Whether the name is a platform system font (drawn with the default faces).
  static bool isSystemFont(const std::string& name);

  double measure(const std::string& name, double size, std::string_view utf8);
  FaceMetrics metrics(const std::string& name);
  // Whether the face named has a glyph for every character of the text.
  bool covers(const std::string& name, std::string_view utf8);

  // A text cut where it changes between the named face and the fallback
  // face, which draws the characters the named face lacks (such as "●").
  struct Run {
    std::string file;
    std::string text;
    double width;
    double ascender;  // of the run's face, in em units
  };
  std::vector<Run> runs(const std::string& name, double size, std::string_view utf8);

 private:
  Face* face(const std::string& name);
  Face* openFile(const std::string& file);
  Face* fallback();
  double widthLocked(Face* f, double size, std::string_view utf8);
  std::string resourceDir_;
  std::string lastName_;
  bool fallbackChecked_ = false;
  Face* fallback_ = nullptr;
  Face* lastFace_ = nullptr;
  std::unordered_map<std::string, Face*> byName_;
  std::unordered_map<std::string, std::unique_ptr<Face>> byFile_;
  void* library_ = nullptr;
  std::mutex mutex_;
};

// Decodes one UTF-8 character at i (advancing i); invalid bytes give U+FFFD.
char32_t nextCodepoint(std::string_view s, size_t& i);

}  // namespace platform::text
