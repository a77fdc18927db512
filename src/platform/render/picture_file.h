#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

struct SDL_Surface;

namespace platform {

// The pixel size a picture file declares in its header (PNG, JPEG, GIF),
// read without decoding it; nullopt for other kinds or a header that makes
// no sense.
std::optional<std::pair<int, int>> readPictureSize(const std::string& path);

// Decodes a JPEG file at the smallest of libjpeg's scales (k/8) that is
// still at least `minWidth` x `minHeight` pixels, as ARGB8888; full size when
// the wish is 0 or larger than the picture. Nullptr when it is no JPEG or
// cannot be read. `scaleEighths` tells the scale used.
SDL_Surface* decodeJpegAtLeast(const std::string& path, int minWidth, int minHeight,
                               int* scaleEighths = nullptr);

// The eighths decodeJpegAtLeast uses for a picture of width x height.
int jpegEighthsFor(int width, int height, int minWidth, int minHeight);

// Only the part x, y, w, h of the JPEG as decoded at `eighths` / 8 (in the
// pixels of that scale): the rows above it are skipped and the columns
// beside it left out where libjpeg can, so that a picture shown in part
// costs only that part. Nullptr when it is no JPEG, cannot be read or the
// part is not inside it.
SDL_Surface* decodeJpegPart(const std::string& path, int eighths, int x, int y, int w, int h);

// An 8-bit RGB or RGBA PNG, not interlaced and without a transparent
// colour, read one row at a time as ARGB8888: a picture scaled as it is read
// never exists at full size. Other PNGs (and other files) are not ok(): the
// caller decodes them whole.
class PngRows {
 public:
  explicit PngRows(const std::string& path);
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;
  bool ok() const { return ok_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The next row into `row` (width() pixels); false past the last row or
  // when the file is damaged.
  bool next(std::uint32_t* row);

 private:
  std::FILE* file_ = nullptr;
  void* png_ = nullptr;
  void* info_ = nullptr;
  int width_ = 0, height_ = 0, read_ = 0;
  bool ok_ = false;
};

}  // namespace platform
