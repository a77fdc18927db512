#include "canvas.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

namespace art {

namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

// Cairo keeps premultiplied native-endian ARGB; files want straight RGBA.
std::vector<Rgba> straightPixels(cairo_surface_t* s, int w, int h) {
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  std::vector<Rgba> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      unsigned a = p >> 24;
      unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      if (a == 0) r = g = b = 0;  // invisible pixels carry no colour: smaller files
      out[static_cast<size_t>(y) * w + x] = {
          static_cast<uint8_t>(r > 255 ? 255 : r), static_cast<uint8_t>(g > 255 ? 255 : g),
          static_cast<uint8_t>(b > 255 ? 255 : b), static_cast<uint8_t>(a)};
    }
  }
  return out;
}

FILE* openForWrite(const std::string& path) {
  makeParentDirs(path);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  return f;
}

}  // namespace

void makeParentDirs(const std::string& path) {
  auto dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) std::filesystem::create_directories(dir);
}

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
  bool opaque = true;
  for (const auto& p : px) opaque = opaque && p.a == 255;

  FILE* f = openForWrite(path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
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
  std::fclose(f);
}

void Canvas::writeJpeg(const std::string& path, int quality) const {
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
  jpeg_set_quality(&c, quality, TRUE);
  c.optimize_coding = TRUE;
  c.write_JFIF_header = TRUE;
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width_) * 3);
  while (c.next_scanline < c.image_height) {
    size_t y = c.next_scanline;
    for (int x = 0; x < width_; ++x) {
      // Flattened on white: a JPEG has no transparency.
      const Rgba& p = px[y * width_ + x];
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

namespace {

// GIF's variable-width LZW, packed into sub-blocks of at most 255 bytes.
class GifLzw {
 public:
  GifLzw(std::vector<uint8_t>& out, int minCode) : out_(out), minCode_(minCode) {}

  void encode(const std::vector<uint8_t>& indices) {
    int clear = 1 << minCode_, end = clear + 1;
    resetTable();
    put(clear);
    int prefix = -1;
    for (uint8_t k : indices) {
      if (prefix < 0) {
        prefix = k;
        continue;
      }
      auto it = table_.find({prefix, k});
      if (it != table_.end()) {
        prefix = it->second;
        continue;
      }
      put(prefix);
      table_[{prefix, k}] = next_++;
      if (next_ - 1 >= (1 << width_)) ++width_;
      if (next_ == 4096) {  // table full: start a new one
        put(clear);
        resetTable();
      }
      prefix = k;
    }
    if (prefix >= 0) put(prefix);
    put(end);
    if (bits_ > 0) block_.push_back(static_cast<uint8_t>(acc_));
    flushBlock(true);
    out_.push_back(0);
  }

 private:
  void resetTable() {
    table_.clear();
    next_ = (1 << minCode_) + 2;
    width_ = minCode_ + 1;
  }
  void put(int code) {
    acc_ |= static_cast<uint32_t>(code) << bits_;
    bits_ += width_;
    while (bits_ >= 8) {
      block_.push_back(static_cast<uint8_t>(acc_ & 0xff));
      acc_ >>= 8;
      bits_ -= 8;
      flushBlock(false);
    }
  }
  void flushBlock(bool all) {
    while (block_.size() >= 255 || (all && !block_.empty())) {
      size_t n = block_.size() < 255 ? block_.size() : 255;
      out_.push_back(static_cast<uint8_t>(n));
      out_.insert(out_.end(), block_.begin(), block_.begin() + n);
      block_.erase(block_.begin(), block_.begin() + n);
    }
  }

  std::vector<uint8_t>& out_;
  int minCode_;
  std::map<std::pair<int, int>, int> table_;
  int next_ = 0;
  int width_ = 0;
  uint32_t acc_ = 0;
  int bits_ = 0;
  std::vector<uint8_t> block_;
};

}  // namespace

void Canvas::writeGif(const std::string& path) const {
  auto px = straightPixels(surface_, width_, height_);
  // One table of up to 256 colours, in order of first appearance.
  std::map<uint32_t, int> index;
  std::vector<uint32_t> colours;
  std::vector<uint8_t> indices;
  indices.reserve(px.size());
  for (const auto& p : px) {
    auto over = [&](uint8_t v) {
      return static_cast<uint32_t>((v * p.a + 255 * (255 - p.a)) / 255);
    };
    uint32_t key = over(p.r) << 16 | over(p.g) << 8 | over(p.b);
    auto it = index.find(key);
    if (it == index.end()) {
      if (colours.size() == 256) throw std::runtime_error("more than 256 colours for " + path);
      it = index.emplace(key, static_cast<int>(colours.size())).first;
      colours.push_back(key);
    }
    indices.push_back(static_cast<uint8_t>(it->second));
  }
  int depth = 1;
  while ((1u << depth) < colours.size()) ++depth;
  colours.resize(1u << depth, 0);

  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  auto u16 = [&](int v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  u16(width_);
  u16(height_);
  out.push_back(static_cast<uint8_t>(0x80 | ((depth - 1) << 4) | (depth - 1)));
  out.push_back(0);
  out.push_back(0);
  for (uint32_t c : colours) {
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c));
  }
  out.push_back(0x2c);
  u16(0);
  u16(0);
  u16(width_);
  u16(height_);
  out.push_back(0);
  int minCode = depth < 2 ? 2 : depth;
  out.push_back(static_cast<uint8_t>(minCode));
  GifLzw(out, minCode).encode(indices);
  out.push_back(0x3b);

  FILE* f = openForWrite(path);
  std::fwrite(out.data(), 1, out.size(), f);
  std::fclose(f);
}

}  // namespace art
