/*
 * Gets pictures out of files in three ways: the size from the header alone, a JPEG whole or in
 * part through libjpeg, and a PNG row by row through libpng. Decoded pixels come out as ARGB8888.
 * Fatal errors of either library leave by a long jump, which the decoding code turns into nullptr
 * or false. PngRows opens the file and checks its header in the constructor, then hands out rows
 * in file order, keeping its place between calls.
 */
#include "platform/render/picture_file.h"

#include <SDL.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace platform {

namespace {
// Far beyond any picture the app ships or makes.
constexpr int kLargestSide = 32768;

// High byte first, as PNG and JPEG store numbers: 0x01 0x2C gives 1 * 256 + 44 = 300.
unsigned be16(const unsigned char* p) {
  return (static_cast<unsigned>(p[0]) << 8) | p[1];
}
unsigned be32(const unsigned char* p) {
  return (be16(p) << 16) | be16(p + 2);
}

// The sides are compared while still unsigned, so a huge value is refused before the cast could
// make it negative. A side of exactly 32768 passes.
std::optional<std::pair<int, int>> sane(unsigned w, unsigned h) {
  if (w == 0 || h == 0 || w > kLargestSide || h > kLargestSide) return std::nullopt;
  return std::make_pair(static_cast<int>(w), static_cast<int>(h));
}

// Walks the JPEG markers to the first frame header.
std::optional<std::pair<int, int>> jpegSize(std::ifstream& in) {
  unsigned char b[8];
  // The caller has read four bytes; this goes back to just after the two-byte start marker it
  // checked.
  in.seekg(2);
  // The bound counts every turn, fill bytes included, so a file of endless padding still ends the
  // walk.
  for (int markers = 0; markers < 4096; ++markers) {
    if (!in.read(reinterpret_cast<char*>(b), 2)) return std::nullopt;
    if (b[0] != 0xFF) return std::nullopt;
    unsigned m = b[1];
    if (m == 0xFF) {  // fill byte
      // Back one byte, as the second 0xFF may begin the marker: FF FF C0 is read as FF FF, then as
      // FF C0.
      in.seekg(-1, std::ios::cur);
      continue;
    }
    // These markers stand alone, with no length after them; reading one would swallow the next
    // marker.
    if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) continue;
    if (!in.read(reinterpret_cast<char*>(b), 2)) return std::nullopt;
    unsigned len = be16(b);
    // The length counts its own two bytes, so a smaller one would wrap around in the unsigned `len
    // - 2` below.
    if (len < 2) return std::nullopt;
    // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // coding conditions).
    bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      if (!in.read(reinterpret_cast<char*>(b), 5)) return std::nullopt;
      // After the length come one byte of precision, then the height, then the width, hence the
      // swapped order.
      return sane(be16(b + 3), be16(b + 1));
    }
    in.seekg(len - 2, std::ios::cur);
  }
  return std::nullopt;
}

// `mgr` must stay the first member: libjpeg hands back a pointer to it, which onJpegError casts to
// the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
// libjpeg's own handler ends the process, and this one may not return either: it jumps back into
// the decoding function, which cleans up.
void onJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void quietJpeg(j_common_ptr) {}
}  // namespace

std::optional<std::pair<int, int>> readPictureSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[26] = {};
  if (!in.read(reinterpret_cast<char*>(h), 4)) return std::nullopt;
  if (h[0] == 0x89 && h[1] == 'P' && h[2] == 'N' && h[3] == 'G') {
    if (!in.read(reinterpret_cast<char*>(h + 4), 20)) return std::nullopt;
    // IHDR must be the first chunk: its name is at byte 12, the width at 16 and the height at 20.
    if (std::string(reinterpret_cast<char*>(h + 12), 4) != "IHDR") return std::nullopt;
    return sane(be32(h + 16), be32(h + 20));
  }
  if (h[0] == 0xFF && h[1] == 0xD8) return jpegSize(in);
  if (h[0] == 'G' && h[1] == 'I' && h[2] == 'F') {
    if (!in.read(reinterpret_cast<char*>(h + 4), 6)) return std::nullopt;
    // GIF stores the low byte first: 0x40 0x01 is 320.
    return sane(h[6] | (h[7] << 8), h[8] | (h[9] << 8));
  }
  return std::nullopt;
}

int jpegEighthsFor(int width, int height, int minWidth, int minHeight) {
  int k = 8;
  // Goes down while the next smaller scale still covers both sides. 4000x3000 for 1000x700 stops
  // at k = 2, which gives 1000x750; k = 1 would give 500 columns. SurfaceCache::keyFor counts the
  // same way, and its key must name the scale decoded here.
  while (minWidth > 0 && minHeight > 0 && k > 1 &&
         static_cast<long>(width) * (k - 1) >= 8L * minWidth &&
         static_cast<long>(height) * (k - 1) >= 8L * minHeight)
    --k;
  return k;
}

SDL_Surface* decodeJpegAtLeast(const std::string& path, int minWidth, int minHeight,
                               int* scaleEighths) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  jpeg_decompress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onJpegError;
  err.mgr.output_message = quietJpeg;
  // Volatile because it changes after setjmp and is read after the jump, when an ordinary local's
  // value would be indeterminate.
  SDL_Surface* volatile out = nullptr;
  // Set before the first libjpeg call. The checks below jump here too, so the cleanup is written
  // once.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    if (out) SDL_FreeSurface(out);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) longjmp(err.jump, 1);
  int k = jpegEighthsFor(static_cast<int>(info.image_width), static_cast<int>(info.image_height),
                         minWidth, minHeight);
  // The scale and colour space must be set between reading the header and starting; output_width
  // and output_height then follow from them.
  info.scale_num = static_cast<unsigned>(k);
  info.scale_denom = 8;
  info.out_color_space = JCS_EXT_BGRA;  // ARGB8888 in memory on little-endian machines
  jpeg_start_decompress(&info);
  if (info.output_width > kLargestSide || info.output_height > kLargestSide) longjmp(err.jump, 1);
  out = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(info.output_width),
                                       static_cast<int>(info.output_height), 32,
                                       SDL_PIXELFORMAT_ARGB8888);
  if (!out) longjmp(err.jump, 1);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = static_cast<unsigned char*>(out->pixels) +
                   static_cast<ptrdiff_t>(info.output_scanline) * out->pitch;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  if (scaleEighths) *scaleEighths = k;
  return out;
}

SDL_Surface* decodeJpegPart(const std::string& path, int eighths, int x, int y, int w, int h) {
  if (eighths < 1 || eighths > 8 || x < 0 || y < 0 || w <= 0 || h <= 0) return nullptr;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  jpeg_decompress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onJpegError;
  err.mgr.output_message = quietJpeg;
  SDL_Surface* volatile out = nullptr;
  SDL_Surface* volatile row = nullptr;  // one decoded row, as wide as libjpeg makes it
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    if (out) SDL_FreeSurface(out);
    if (row) SDL_FreeSurface(row);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) longjmp(err.jump, 1);
  info.scale_num = static_cast<unsigned>(eighths);
  info.scale_denom = 8;
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  // The part is measured against the scaled size, which rounds up: 1001 columns at 4/8 are 501.
  if (info.output_width > kLargestSide || info.output_height > kLargestSide ||
      static_cast<long>(x) + w > static_cast<long>(info.output_width) ||
      static_cast<long>(y) + h > static_cast<long>(info.output_height))
    longjmp(err.jump, 1);
  // libjpeg widens the columns to whole blocks: `left` tells how many
  // columns it decodes before the part. Its last column would lack the
  // colour samples to its right, which smooth the whole picture's: a few
  // more columns are decoded than shown.
  JDIMENSION from = static_cast<JDIMENSION>(x);
  // Capped at the right edge: with x = 480 and w = 20 in a 500-wide picture, 20 columns are left,
  // not 36.
  JDIMENSION width = std::min(static_cast<JDIMENSION>(w + 16), info.output_width - from);
  jpeg_crop_scanline(&info, &from, &width);
  // The crop moved `from` left to a block's edge: with blocks 16 wide, x = 100 gives from = 96 and
  // left = 4.
  size_t left = static_cast<size_t>(x) - from;
  out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) longjmp(err.jump, 1);
  // The crop also changed output_width to the columns really decoded, so this row can only be
  // sized after it.
  row = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(info.output_width), 1, 32,
                                       SDL_PIXELFORMAT_ARGB8888);
  if (!row) longjmp(err.jump, 1);
  if (y > 0 && jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(y)) != static_cast<JDIMENSION>(y))
    longjmp(err.jump, 1);
  for (int r = 0; r < h; ++r) {
    JSAMPROW into = static_cast<unsigned char*>(row->pixels);
    if (jpeg_read_scanlines(&info, &into, 1) != 1) longjmp(err.jump, 1);
    std::memcpy(static_cast<unsigned char*>(out->pixels) + static_cast<ptrdiff_t>(r) * out->pitch,
                into + left * 4, static_cast<size_t>(w) * 4);
  }
  // The rows below the part are never read.
  jpeg_abort_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  SDL_FreeSurface(row);
  return out;
}

namespace {
// libpng requires that this never returns. It lands in whichever of readPngHeader and readPngRow
// set its target last.
[[noreturn]] void onPngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void quietPng(png_structp, png_const_charp) {}

// Kept apart from the constructor: a longjmp out of libpng may only cross
// plain locals.
bool readPngHeader(png_structp png, png_infop info, int* width, int* height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  if (depth != 8 || interlace != PNG_INTERLACE_NONE) return false;
  if (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA) return false;
  if (png_get_valid(png, info, PNG_INFO_tRNS)) return false;
  if (!sane(w, h)) return false;
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
  if (colour == PNG_COLOR_TYPE_RGB)
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
  else
    png_set_swap_alpha(png);
#else
  png_set_bgr(png);
  if (colour == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
#endif
  // Applies the conversions asked for above, so it must follow them; only then does the row size
  // below count four bytes a pixel.
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

bool readPngRow(png_structp png, std::uint32_t* row) {
  // Set anew for each row: the target readPngHeader left belongs to a call that has returned.
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
  return true;
}
}  // namespace

// Each early return leaves ok_ false, and the destructor releases whatever was opened by then.
PngRows::PngRows(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return;
  unsigned char sig[8];
  if (std::fread(sig, 1, 8, file_) != 8 || png_sig_cmp(sig, 0, 8) != 0) return;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, quietPng);
  if (!png) return;
  png_ = png;
  png_infop info = png_create_info_struct(png);
  if (!info) return;
  info_ = info;
  png_init_io(png, file_);
  // The signature is already consumed; without this libpng would look for it again.
  png_set_sig_bytes(png, 8);
  ok_ = readPngHeader(png, info, &width_, &height_);
}

PngRows::~PngRows() {
  if (png_) {
    auto png = static_cast<png_structp>(png_);
    auto info = static_cast<png_infop>(info_);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
  if (file_) std::fclose(file_);
}

bool PngRows::next(std::uint32_t* row) {
  if (!ok_ || read_ >= height_) return false;
  if (!readPngRow(static_cast<png_structp>(png_), row)) {
    // Damage is final: later calls stop at the check above and do not enter libpng again.
    ok_ = false;
    return false;
  }
  ++read_;
  return true;
}

}  // namespace platform
