#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace art {

// An ARGB drawing surface with its cairo context; pictures are drawn in pixels.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }

  // Files are written without time stamps or other metadata, so the same
  // drawing always gives the same bytes.
  void writePng(const std::string& path) const;  // RGBA, or RGB when opaque
  void writeJpeg(const std::string& path, int quality) const;
  void writeGif(const std::string& path) const;  // flattened on white, one colour table

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Creates the folders of a file's path.
void makeParentDirs(const std::string& path);

}  // namespace art
