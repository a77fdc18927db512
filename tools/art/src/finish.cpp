/*
 * Works on the raw 32-bit pixels of a cairo image surface. finishPainting first gathers a small
 * blurred map of the bright areas, then works out a gain and a glow per pixel, and last rewrites
 * red, green and blue in turn, in place. Its texture and dither come from mixBits, so the same
 * seed and picture give the same result. meanLuminance only measures and shares no state with it.
 */
#include "finish.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

// Each step can be undone (xor with a shifted copy, multiplication by an odd number), so two
// different inputs never give the same hash. Zero stays zero.
uint64_t mixBits(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  return x;
}

// Hash of a lattice point to [-1, 1].
double lattice(uint64_t seed, int64_t x, int64_t y) {
  // Unsigned products wrap, so negative coordinates are fine, and the two different multipliers
  // keep (x, y) apart from (y, x).
  uint64_t h = mixBits(seed ^ mixBits(static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
                                      static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full));
  // The top 53 bits fit a double exactly; the result runs from -1 to just under 1.
  return (h >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

namespace {

// Smooth value noise of period `cell` pixels.
double valueNoise(uint64_t seed, double x, double y) {
  // x and y come already divided by the cell size. floor, unlike a cast, keeps cells even below
  // zero.
  double fx = std::floor(x), fy = std::floor(y);
  double u = x - fx, v = y - fy;
  // Eases the weights so the slope is zero at cell borders; plain linear weights would show
  // creases there.
  u = u * u * (3 - 2 * u);
  v = v * v * (3 - 2 * v);
  auto ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
  double a = lattice(seed, ix, iy), b = lattice(seed, ix + 1, iy);
  double c = lattice(seed, ix, iy + 1), d = lattice(seed, ix + 1, iy + 1);
  return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// Three box passes come close to a Gaussian. A running sum makes the cost independent of r, and n
// counts the pixels inside the window, so borders average fewer pixels instead of darkening: with
// w = 5 and r = 2, x = 0 averages pixels 0 to 2.
void boxBlur(std::vector<float>& img, int w, int h, int r) {
  std::vector<float> tmp(img.size());
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      float sum = 0;
      int n = 0;
      for (int x = -r; x < w + r; ++x) {
        if (x + r < w) sum += img[y * w + std::min(w - 1, x + r)], ++n;
        if (x - r - 1 >= 0) sum -= img[y * w + x - r - 1], --n;
        if (x >= 0 && x < w) tmp[y * w + x] = sum / std::max(1, n);
      }
    }
    for (int x = 0; x < w; ++x) {
      float sum = 0;
      int n = 0;
      for (int y = -r; y < h + r; ++y) {
        if (y + r < h) sum += tmp[std::min(h - 1, y + r) * w + x], ++n;
        if (y - r - 1 >= 0) sum -= tmp[(y - r - 1) * w + x], --n;
        if (y >= 0 && y < h) img[y * w + x] = sum / std::max(1, n);
      }
    }
  }
}

}  // namespace

void finishPainting(cairo_surface_t* s, uint64_t seed, const Finish& f) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  auto px = [&](int x, int y) -> uint32_t& {
    return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
  };

  // Bloom: the bright parts, blurred on a small copy, laid back on as light.
  int step = std::max(1, h / 300);
  // Rounded up so a partial last cell has a place: h = 1000 gives step 3 and sh 334, and row 999
  // falls in cell 333.
  int sw = (w + step - 1) / step, sh = (h + step - 1) / step;
  std::vector<float> bright(static_cast<size_t>(sw) * sh, 0.f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = px(x, y);
      double l =
          (0.2126 * ((p >> 16) & 255) + 0.7152 * ((p >> 8) & 255) + 0.0722 * (p & 255)) / 255;
      // Only luminance above 0.68 counts, stretched to reach 1 at white: 0.84 adds 0.5.
      bright[(y / step) * sw + x / step] += static_cast<float>(std::max(0.0, l - 0.68) / 0.32);
    }
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      // Border cells may cover fewer pixels, so each sum is divided by its true count.
      int cw = std::min(step, w - x * step), ch = std::min(step, h - y * step);
      bright[y * sw + x] /= static_cast<float>(cw * ch);
    }
  boxBlur(bright, sw, sh, std::max(2, sh / 40));

  const double cells[3] = {h / 420.0, h / 110.0, h / 28.0};
  const double amps[3] = {0.009, 0.014, 0.012};
  // Per pixel: the paper texture and the varnish darkening (a gain), the bloom,
  // and the dither; the same for the three channels.
  std::vector<float> gain(static_cast<size_t>(w) * h), glow(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    double fy = static_cast<double>(y) / h;
    // The lower corners darken a little, as under a painting's varnish.
    double low = std::clamp((fy - 0.35) / 0.65, 0.0, 1.0);
    for (int x = 0; x < w; ++x) {
      // Measures from cell centres: with step 3, x = 1 lands exactly on cell 0. The clamp holds
      // the outer half cells to the border value.
      double bx = std::clamp((x + 0.5) / step - 0.5, 0.0, sw - 1.0);
      double by = std::clamp((y + 0.5) / step - 0.5, 0.0, sh - 1.0);
      int x0 = static_cast<int>(bx), y0 = static_cast<int>(by);
      int x1 = std::min(sw - 1, x0 + 1), y1 = std::min(sh - 1, y0 + 1);
      double u = bx - x0, v = by - y0;
      double b = (bright[y0 * sw + x0] * (1 - u) + bright[y0 * sw + x1] * u) * (1 - v) +
                 (bright[y1 * sw + x0] * (1 - u) + bright[y1 * sw + x1] * u) * v;
      double t = 0;
      // Each scale gets its own seed, so the three patterns don't line up. Together they stay
      // within 0.035 either way.
      for (int o = 0; o < 3; ++o)
        t += amps[o] * valueNoise(seed + o * 7919, x / cells[o], y / cells[o]);
      double dx = 2.0 * x / w - 1;
      // Near the bottom edge a vignette of 0.12 takes about 12% at the sides but 5.4% in the
      // middle.
      double g = (1 + t * f.texture) * (1 - f.vignette * low * low * (0.45 + 0.55 * dx * dx));
      gain[static_cast<size_t>(y) * w + x] = static_cast<float>(g);
      glow[static_cast<size_t>(y) * w + x] = static_cast<float>(std::min(1.0, b * f.bloom));
    }
  }
  // Channel by channel: smooth areas are rebuilt from the average of their
  // neighbourhood, which turns the eight-bit steps of a gradient back into a
  // ramp; edges (where a pixel stands apart from its neighbourhood) are kept.
  // Then light, texture and a triangular dither of one level, so the last
  // rounding leaves no bands.
  const double warm[3] = {255, 244, 226};
  std::vector<float> plane(static_cast<size_t>(w) * h), smooth;
  int radius = std::max(2, h / 50);
  for (int k = 0; k < 3; ++k) {
    int shift = 16 - 8 * k;
    // Writing one channel leaves the other two untouched, so each plane is still read from the
    // original values.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        plane[static_cast<size_t>(y) * w + x] = static_cast<float>((px(x, y) >> shift) & 255);
    smooth = plane;
    boxBlur(smooth, w, h, radius);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        size_t i = static_cast<size_t>(y) * w + x;
        // A pixel of 100 with a mean of 100.6 becomes 100.6; with a mean of 104 it stays 100.
        double c = std::abs(plane[i] - smooth[i]) <= 1.5f ? smooth[i] : plane[i];
        // The channel is not part of the hash, so all three get the same dither and it adds no
        // colour speckle.
        uint64_t hsh = mixBits(seed * 0x100000001b3ull ^
                               (static_cast<uint64_t>(y) << 32 | static_cast<uint32_t>(x)));
        double dither = ((hsh & 0xffff) + ((hsh >> 16) & 0xffff)) / 65535.0 - 1.0;
        double val = (c + (warm[k] - c) * glow[i]) * gain[i] + dither;
        // Clamping before rounding keeps q within one byte, so the shift below can't spill into
        // another channel.
        uint32_t q = static_cast<uint32_t>(std::lround(std::clamp(val, 0.0, 255.0)));
        uint32_t& p = px(x, y);
        p = (p & ~(0xffu << shift)) | 0xff000000u | (q << shift);
      }
  }
  cairo_surface_mark_dirty(s);
}

// The rectangle excludes x1 and y1 and is cut to the image; an empty or reversed one gives 0.
// Alpha is ignored.
double meanLuminance(cairo_surface_t* s, int x0, int y0, int x1, int y1) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  x0 = std::clamp(x0, 0, w), x1 = std::clamp(x1, 0, w), y0 = std::clamp(y0, 0, h),
  y1 = std::clamp(y1, 0, h);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  double sum = 0;
  long n = 0;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = x0; x < x1; ++x, ++n) {
      uint32_t p = row[x];
      sum += (0.2126 * ((p >> 16) & 255) + 0.7152 * ((p >> 8) & 255) + 0.0722 * (p & 255)) / 255;
    }
  }
  return n ? sum / n : 0;
}

}  // namespace art
