/*
 * Holds a Cairo drawing surface and writes what was drawn on it as PNG, JPEG or GIF. The three
 * writers first turn the surface into straight RGBA pixels, then encode from that copy, so writing
 * leaves the drawing as it was. PNG keeps transparency and takes two steps, a libpng file beside
 * the target and then a zopflipng child process that makes the final one; JPEG and GIF are
 * flattened on white. A file that cannot be opened ends in a std::runtime_error.
 */
#include "canvas.h"

#include "gif.h"

#include <jpeglib.h>
#include <png.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace art {

namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

// Cairo keeps premultiplied native-endian ARGB; files want straight RGBA.
std::vector<Rgba> straightPixels(cairo_surface_t* s, int w, int h) {
  // Cairo may hold drawing back; the flush brings it into memory before the bytes are read
  // directly.
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  // Rows may be padded, so they are found by stride and not by width times four.
  int stride = cairo_image_surface_get_stride(s);
  std::vector<Rgba> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      // Taking channels out by shifts works on either byte order, as each pixel is one native
      // 32-bit number.
      unsigned a = p >> 24;
      unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      // Undoes the premultiplying with rounding: a stored 64 at alpha 128 gives (16320 + 64) / 128
      // = 128. Alpha 0 would divide by zero, and alpha 255 needs no change.
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      if (a == 0) r = g = b = 0;  // invisible pixels carry no colour: smaller files
      // A channel no larger than its alpha comes out at 255 at most; the clamp keeps a larger one
      // from wrapping round in the cast.
      out[static_cast<size_t>(y) * w + x] = {
          static_cast<uint8_t>(r > 255 ? 255 : r), static_cast<uint8_t>(g > 255 ? 255 : g),
          static_cast<uint8_t>(b > 255 ? 255 : b), static_cast<uint8_t>(a)};
    }
  }
  return out;
}

// Makes the missing folders and empties an existing file. The caller owns the handle and has to
// close it.
FILE* openForWrite(const std::string& path) {
  makeParentDirs(path);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  return f;
}

extern "C" char** environ;

// Deflates a PNG again with zopfli's far slower and tighter search, pixels
// unchanged: a fifth smaller than libpng's best. One pass is enough; more
// gain a few tenths of a percent for several times the time.
void recompressPng(const std::string& from, const std::string& to) {
  // -y lets zopflipng overwrite without asking, as nobody is there to answer. The list has to end
  // in a null pointer.
  const char* argv[] = {"zopflipng", "-y", "--iterations=1", from.c_str(), to.c_str(), nullptr};
  pid_t pid = 0;
  // Quiet: zopflipng reports every file on standard output.
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  // posix_spawnp returns the error number itself, which is why rc and not errno goes into the
  // message.
  int rc = posix_spawnp(&pid, "zopflipng", &io, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&io);
  if (rc != 0)
    throw std::runtime_error("cannot run zopflipng (scripts/install-deps.sh --generators): " +
                             std::string(std::strerror(rc)));
  int status = 0;
  // A signal may interrupt the wait while the child is still running, so only other errors end it.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("lost zopflipng on " + to);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("zopflipng failed on " + to);
}

}  // namespace

void makeParentDirs(const std::string& path) {
  auto dir = std::filesystem::path(path).parent_path();
  // A bare file name has no parent path, and then there is no folder to make.
  if (!dir.empty()) std::filesystem::create_directories(dir);
}

// The context is made from the surface, so surface_ has to stay declared before cr_: members are
// initialised in that order.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot make a surface");
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::writePng(const std::string& path) const {
  auto px = straightPixels(surface_, width_, height_);
  // A single pixel below alpha 255 is enough to make the file RGBA.
  bool opaque = true;
  for (const auto& p : px) opaque = opaque && p.a == 255;

  // Written beside the file, then deflated again into its place.
  const std::string first = path + ".libpng";
  FILE* f = openForWrite(first);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, where its structures and the file are
  // released before the throw.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    throw std::runtime_error("cannot encode " + path);
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, width_, height_, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Room for four bytes a pixel; an opaque picture fills only three quarters of it.
  std::vector<uint8_t> row(static_cast<size_t>(width_) * 4);
  for (int y = 0; y < height_; ++y) {
    size_t n = 0;
    for (int x = 0; x < width_; ++x) {
      const Rgba& p = px[static_cast<size_t>(y) * width_ + x];
      row[n++] = p.r;
      row[n++] = p.g;
      row[n++] = p.b;
      if (!opaque) row[n++] = p.a;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a full disk may show only here.
  bool written = std::fclose(f) == 0;
  if (!written) {
    std::filesystem::remove(first);
    throw std::runtime_error("cannot write " + first);
  }
  // The old file has to go first: after the second pass, the existence of the path tells whether
  // zopflipng wrote a result, and a leftover would pass for one.
  std::filesystem::remove(path);
  try {
    recompressPng(first, path);
  } catch (...) {
    std::filesystem::remove(first);
    throw;
  }
  // zopflipng writes nothing when it cannot do better than libpng did.
  if (std::filesystem::exists(path))
    std::filesystem::remove(first);
  else
    std::filesystem::rename(first, path);
}

void Canvas::writeJpeg(const std::string& path, JpegQuality quality) const {
  auto px = straightPixels(surface_, width_, height_);
  FILE* f = openForWrite(path);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = width_;
  c.image_height = height_;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  // The colour table at its own quality, then the brightness table at its.
  jpeg_set_quality(&c, quality.chroma, TRUE);
  // A copy by value, since the next jpeg_set_quality call overwrites both tables. The saved colour
  // table is then put back into slot 1.
  JQUANT_TBL colour = *c.quant_tbl_ptrs[1];
  jpeg_set_quality(&c, quality.luma, TRUE);
  std::copy(std::begin(colour.quantval), std::end(colour.quantval), c.quant_tbl_ptrs[1]->quantval);
  // Entry 0 of a table is the step of the block's mean. The cap only makes it finer: with a limit
  // of 8, a step of 16 becomes 8 and a step of 3 stays.
  if (quality.meanStep > 0)
    for (int t = 0; t < 2; ++t)
      c.quant_tbl_ptrs[t]->quantval[0] =
          std::min<UINT16>(c.quant_tbl_ptrs[t]->quantval[0], quality.meanStep);
  c.optimize_coding = TRUE;
  c.write_JFIF_header = TRUE;
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width_) * 3);
  // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
  while (c.next_scanline < c.image_height) {
    size_t y = c.next_scanline;
    for (int x = 0; x < width_; ++x) {
      // Flattened on white: a JPEG has no transparency.
      const Rgba& p = px[y * width_ + x];
      // Black at alpha 128 becomes 255 * 127 / 255 = 127; at alpha 0 the result is white.
      auto over = [&](uint8_t v) {
        return static_cast<uint8_t>((v * p.a + 255 * (255 - p.a)) / 255);
      };
      row[x * 3] = over(p.r);
      row[x * 3 + 1] = over(p.g);
      row[x * 3 + 2] = over(p.b);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}

void Canvas::writeGif(const std::string& path) const {
  auto px = straightPixels(surface_, width_, height_);
  std::vector<uint32_t> rgb;
  rgb.reserve(px.size());
  for (const auto& p : px) {
    // Flattened on white: one GIF colour is fully opaque.
    auto over = [&](uint8_t v) {
      return static_cast<uint32_t>((v * p.a + 255 * (255 - p.a)) / 255);
    };
    // Packed as 0xRRGGBB, the form handed to encodeGif.
    rgb.push_back(over(p.r) << 16 | over(p.g) << 8 | over(p.b));
  }
  // Encoded before the file is opened, so an exception from the encoder leaves an existing file
  // untouched.
  auto bytes = encodeGif(width_, height_, rgb);
  FILE* f = openForWrite(path);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace art
