#pragma once

#include <cairo.h>

#include <map>
#include <string>

#include "paint.h"

namespace art {

// The app's faces by the names the app asks for ("OpenSans-Regular"), read
// from the font map that the build also uses, so pictures and screens share
// the very same font files.
class Faces {
 public:
  explicit Faces(const std::string& fontMapPath);
  ~Faces();
  Faces(const Faces&) = delete;
  Faces& operator=(const Faces&) = delete;

  const std::string& file(const std::string& face) const;
  // Checks that every face has a glyph for each letter and mark of Spanish
  // text; prints one line per face and returns false on any gap.
  bool checkSpanishCoverage() const;

  struct Style {
    std::string face;
    double size = 20;  // pixels
    Colour colour{0, 0, 0, 1};
    double letterSpacing = 0;  // pixels
    double width = 0;          // wrap width in pixels; 0 for one line
    double lineSpacing = 1.0;  // factor on the face's own line height
    enum Align { Left, Centre, Right } align = Centre;
  };
  struct Extent {
    double width, height;
  };

  Extent measure(cairo_t* cr, const Style& s, const std::string& text) const;
  // Draws with the block's centre at (cx, cy).
  void drawCentred(cairo_t* cr, const Style& s, const std::string& text, double cx,
                   double cy) const;
  // Adds the text's outline to the current path, centred at (cx, cy).
  void pathCentred(cairo_t* cr, const Style& s, const std::string& text, double cx,
                   double cy) const;

 private:
  struct Face;
  Face& face(const std::string& name) const;
  std::map<std::string, std::string> files_;
  mutable std::map<std::string, Face*> faces_;
};

}  // namespace art
