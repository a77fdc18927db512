/*
 * Wraps cairo with the colour, gradient, outline and soft-shadow helpers that the pictures are
 * drawn with, and adds seeded random numbers and wave sums that repeat exactly for the same seed.
 * Gradients are created here and handed to setPattern, which releases them. A soft shape is drawn
 * on a separate layer, blurred there pixel by pixel, and then used as a mask on the target. The
 * helpers keep no global state; what carries over between calls is the state of the cairo context
 * itself.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace art {

// Expects six digits after the #: "#f6e2b0" gives 246, 226 and 176, each divided by 255. A
// three-digit form would be read as the low bits only, leaving red at 0.
Colour hex(const char* rgb, double alpha) {
  if (!rgb || rgb[0] != '#') throw std::runtime_error("bad colour");
  unsigned v = static_cast<unsigned>(std::strtoul(rgb + 1, nullptr, 16));
  return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0, alpha};
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate. Alpha is
// blended too.
Colour mix(const Colour& a, const Colour& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Colour withAlpha(const Colour& c, double alpha) {
  return {c.r, c.g, c.b, alpha};
}

void setColour(cairo_t* cr, const Colour& c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

namespace {
void addStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
  for (const auto& s : stops)
    cairo_pattern_add_color_stop_rgba(p, s.at, s.colour.r, s.colour.g, s.colour.b, s.colour.a);
}
}  // namespace

cairo_pattern_t* linear(double x0, double y0, double x1, double y1,
                        std::initializer_list<Stop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  addStops(p, stops);
  return p;
}

cairo_pattern_t* radial(double cx, double cy, double r0, double r1,
                        std::initializer_list<Stop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
  addStops(p, stops);
  return p;
}

// Takes over the caller's reference. The context holds its own, so the pattern lives on as the
// source, but the caller must not use p again.
void setPattern(cairo_t* cr, cairo_pattern_t* p) {
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limiting the radius to half of each side keeps the arcs from overlapping: 12 on a box 10 high
  // becomes 5.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A SplitMix64 step: the state advances by a constant and a mixed copy is returned. Unsigned
// wrap-around is part of the method.
uint64_t Rng::next() {
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Rng::uniform(double lo, double hi) {
  // The top 53 bits are divided by 2^53, so the fraction can be 0 but never 1.
  return lo + (hi - lo) * static_cast<double>(next() >> 11) / 9007199254740992.0;
}

// n must be positive, as zero would divide by zero.
int Rng::below(int n) {
  return static_cast<int>(next() % static_cast<uint64_t>(n));
}

Ridge::Ridge(uint64_t seed, int octaves, double baseFrequency, double roughness) {
  Rng rng(seed);
  double amp = 1, freq = baseFrequency, total = 0;
  for (int i = 0; i < octaves; ++i) {
    // Braces evaluate from left to right, so frequency is drawn before phase; swapping them would
    // change the ridge of every seed.
    waves_.push_back({freq * rng.uniform(0.8, 1.25), rng.uniform(0, 2 * M_PI), amp});
    total += amp;
    amp *= roughness;
    freq *= 2.1;
  }
  // Dividing by the summed amplitudes keeps at() within -1 to 1 for a non-negative roughness: 1 +
  // 0.5 + 0.25 gives 1 / 1.75. With no octaves the factor is 1 and at() returns 0.
  norm_ = total > 0 ? 1 / total : 1;
}

double Ridge::at(double x) const {
  double v = 0;
  for (const auto& w : waves_) v += w.amp * std::sin(2 * M_PI * w.freq * x + w.phase);
  return v * norm_;
}

namespace {
// One box pass along rows (or columns) of premultiplied ARGB.
void boxPass(uint32_t* px, int w, int h, int stride, int r, bool horizontal) {
  int n = horizontal ? w : h, lines = horizontal ? h : w;
  std::vector<uint32_t> line(n);
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> uint32_t& {
      return horizontal ? px[static_cast<size_t>(l) * stride + i]
                        : px[static_cast<size_t>(i) * stride + l];
    };
    // Results are written back in place, so the window has to read from this copy. stride counts
    // pixels, not bytes.
    for (int i = 0; i < n; ++i) line[i] = at(i);
    long sum[4] = {0, 0, 0, 0};
    auto add = [&](uint32_t p, int sign) {
      for (int c = 0; c < 4; ++c) sum[c] += sign * static_cast<long>((p >> (8 * c)) & 0xff);
    };
    int span = 2 * r + 1;
    // Beyond the ends the edge pixel is repeated, so the window always holds 2r + 1 values.
    for (int i = -r; i <= r; ++i) add(line[std::clamp(i, 0, n - 1)], 1);
    for (int i = 0; i < n; ++i) {
      uint32_t out = 0;
      for (int c = 0; c < 4; ++c)
        out |= static_cast<uint32_t>((sum[c] + span / 2) / span) << (8 * c);
      at(i) = out;
      // Sliding the window by one entering and one leaving pixel makes the cost independent of r.
      add(line[std::clamp(i + r + 1, 0, n - 1)], 1);
      add(line[std::clamp(i - r, 0, n - 1)], -1);
    }
  }
}
}  // namespace

void blur(cairo_surface_t* s, double radius) {
  // The radius becomes a box half-width of at least 1; 26 gives 15. Three box passes each way come
  // close to a Gaussian.
  int r = std::max(1, static_cast<int>(std::lround(radius / 1.73)));
  // Cairo requires a flush before its pixels are accessed directly and a dirty mark afterwards.
  cairo_surface_flush(s);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s) / 4;
  for (int pass = 0; pass < 3; ++pass) {
    boxPass(px, w, h, stride, r, true);
    boxPass(px, w, h, stride, r, false);
  }
  cairo_surface_mark_dirty(s);
}

// The target must be an image surface. The caller has to destroy both the context and the surface
// of the layer.
Layer blankLayerLike(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_target(cr);
  int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  Layer layer;
  layer.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  layer.cr = cairo_create(layer.surface);
  cairo_set_matrix(layer.cr, &m);
  // The length of the transformed x unit gives pixels per unit, also under rotation.
  layer.scale = std::hypot(m.xx, m.yx);
  return layer;
}

void softShape(cairo_t* cr, double radius, const Colour& colour, double dx, double dy,
               const std::function<void(cairo_t*)>& shape) {
  // The layer shares the target's pixels and transform, so shapes and radii
  // are given in the same units as everything else drawn on cr.
  Layer layer = blankLayerLike(cr);
  cairo_translate(layer.cr, dx, dy);
  cairo_set_source_rgba(layer.cr, 0, 0, 0, 1);
  shape(layer.cr);
  cairo_destroy(layer.cr);
  blur(layer.surface, radius * layer.scale);
  cairo_save(cr);
  // The layer is already in device pixels, so keeping the transform would apply it twice.
  cairo_identity_matrix(cr);
  setColour(cr, colour);
  cairo_mask_surface(cr, layer.surface, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(layer.surface);
}

// Width, caps and joins stay set on cr, so later strokes keep them until changed or restored.
void lineStyle(cairo_t* cr, double width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

}  // namespace art
