#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace art {

struct Colour {
  double r, g, b, a = 1.0;
};

// "#rrggbb" with an optional alpha.
Colour hex(const char* rgb, double alpha = 1.0);
Colour mix(const Colour& a, const Colour& b, double t);
Colour withAlpha(const Colour& c, double alpha);
void setColour(cairo_t* cr, const Colour& c);

struct Stop {
  double at;
  Colour colour;
};
// Linear gradient from (x0, y0) to (x1, y1); the caller destroys it.
cairo_pattern_t* linear(double x0, double y0, double x1, double y1,
                        std::initializer_list<Stop> stops);
cairo_pattern_t* radial(double cx, double cy, double r0, double r1,
                        std::initializer_list<Stop> stops);
// Sets the pattern as source and frees the caller's reference.
void setPattern(cairo_t* cr, cairo_pattern_t* p);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// A small deterministic generator, so every run draws the same pictures.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t next();
  double uniform(double lo = 0, double hi = 1);  // [lo, hi)
  int below(int n);

 private:
  uint64_t s_;
};

// A smooth 1-D profile: a few sines of seeded phase; values in about [-1, 1].
class Ridge {
 public:
  Ridge(uint64_t seed, int octaves, double baseFrequency, double roughness = 0.5);
  double at(double x) const;  // x in [0, 1]

 private:
  struct Wave {
    double freq, phase, amp;
  };
  std::vector<Wave> waves_;
  double norm_ = 1;
};

// Blurs a surface in place (three box passes, about a Gaussian of the radius).
void blur(cairo_surface_t* s, double radius);

// Draws shape() into a layer, blurs it, and paints it through the colour:
// a soft shadow or glow of that shape, moved by (dx, dy).
// A blank layer of cr's target's size with cr's transform, for shapes that
// are blurred before they go back onto cr. `scale` turns a length in cr's
// units into layer pixels.
struct Layer {
  cairo_surface_t* surface;
  cairo_t* cr;
  double scale;
};
Layer blankLayerLike(cairo_t* cr);

void softShape(cairo_t* cr, double radius, const Colour& colour, double dx, double dy,
               const std::function<void(cairo_t*)>& shape);

// Round line caps and joins of the given width, the look of every line symbol.
void lineStyle(cairo_t* cr, double width);

}  // namespace art
