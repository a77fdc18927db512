#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace art {

// The mean of every 8 x 8 block is kept to one level (a DC step of at most 8
// in the DCT's units): a slow gradient then cannot round into steps, whatever
// the quality, which coarsens only the detail within blocks.
constexpr int kJpegMeanStep = 8;

// How coarsely a JPEG keeps its pixels: the usual quantisation tables scaled
// by one quality for the brightness and one for the colour, which the eye
// resolves less finely (and which is stored at half resolution both ways).
struct JpegQuality {
  int luma;
  int chroma;
  int meanStep = kJpegMeanStep;  // 0: the block means as coarse as the quality makes them
};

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
  void writeJpeg(const std::string& path, JpegQuality quality) const;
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
