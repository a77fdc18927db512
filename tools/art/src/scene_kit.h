#pragma once

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "paint.h"

namespace art {

// Flat, softly graded landscape pieces. Positions are fractions of the
// picture's width (x) and height (y); sizes are fractions of its height, so
// a piece keeps its shape whatever the picture's aspect.
class SceneKit {
 public:
  SceneKit(cairo_t* cr, double w, double h) : cr_(cr), w_(w), h_(h) {}

  using Surface = std::function<double(double)>;  // ground height (fraction) at x

  cairo_t* cr() const { return cr_; }
  double X(double f) const { return f * w_; }
  double Y(double f) const { return f * h_; }
  double S(double f) const { return f * h_; }
  double aspect() const { return w_ / h_; }

  void sky(std::initializer_list<Stop> stops);
  void glow(double x, double y, double r, const Colour& c);
  void disc(double x, double y, double r, const Colour& c);
  void crescent(double x, double y, double r, const Colour& c, double turn = 0.35);
  void rays(double x, double y, int n, double spread, double direction, const Colour& c);
  void stars(uint64_t seed, int n, double maxY, const Colour& c);
  void cloud(double x, double y, double width, const Colour& c, uint64_t seed = 1);
  void mist(double y, double height, const Colour& c);

  // A ridge line from left to right, filled to the bottom with a vertical
  // gradient. sharp gives mountain crests instead of rolling hills.
  Surface hills(uint64_t seed, double base, double amp, double freq, const Colour& top,
                const Colour& bottom, bool sharp = false, int octaves = 4, double rough = 0.45);
  // Snow on a ridge: all of it above the height `above`, with a ragged line
  // of about `depth`.
  void caps(const Surface& s, double depth, const Colour& c, double above);
  void water(double horizon, const Colour& top, const Colour& bottom, const Colour& shimmer,
             uint64_t seed, double bottomY = 1.0);
  void reflection(double x, double horizon, double width, double length, const Colour& c);

  void pine(double x, double base, double height, const Colour& c);
  void roundTree(double x, double base, double height, const Colour& leaf, const Colour& trunk);
  void cypress(double x, double base, double height, const Colour& c);
  void bareTree(double x, double base, double height, const Colour& c, uint64_t seed);
  void blossomTree(double x, double base, double height, const Colour& trunk, const Colour& bloom,
                   uint64_t seed);
  void forest(uint64_t seed, const Surface& s, double x0, double x1, int n, double height,
              const Colour& c, int kind);  // kind 0 pines, 1 round, 2 cypress
  void house(double x, double base, double size, const Colour& wall, const Colour& roof,
             const Colour& window, bool chimney = false);
  void church(double x, double base, double size, const Colour& wall, const Colour& roof,
              const Colour& window);
  void lighthouse(double x, double base, double height, const Colour& body, const Colour& stripe,
                  const Colour& light);
  void boat(double x, double y, double size, const Colour& hull, const Colour& sail);
  void birds(uint64_t seed, double x, double y, int n, double size, const Colour& c);
  void flowers(uint64_t seed, double y0, double y1, int n, double size,
               const std::vector<Colour>& colours);
  void grass(uint64_t seed, const Surface& s, int n, double height, const Colour& c);
  void road(const std::vector<std::pair<double, double>>& centre, double nearWidth, double farWidth,
            const Colour& c);
  // A stone bridge parallel to the picture from x0 to x1, its feet on the
  // water line `base`, its deck `height` above it, one arch of width `span`
  // and rise `rise` standing on the water. Its reflection is drawn apart, before
  // the banks, so that land hides the mirror of the parts that stand on land.
  void bridge(double x0, double x1, double base, double height, double span, double rise,
              const Colour& c, uint64_t seed);
  void bridgeReflection(double x0, double x1, double base, double height, double span, double rise,
                        const Colour& c, const Colour& water, uint64_t seed);
  void rainbow(double x, double y, double r, double alpha);
  void rain(uint64_t seed, int n, double y1, const Colour& c);
  void snow(uint64_t seed, int n, const Colour& c);
  void bokeh(uint64_t seed, int n, double y0, double y1, double rMax, const Colour& c);

  // The corner where the menu button stands: darker for the white button,
  // lighter for the dark one. The whole top band is toned, since a tall
  // screen may show any part of the picture's width.
  void buttonTone(bool whiteButton);

 private:
  // Fills the current path with c, then lays light from the scene's light and
  // brush marks of size `grain` over it, inside the bounds (pixels).
  void paintShape(const Colour& c, double x0, double y0, double x1, double y1, double grain);

  // The bridge's silhouette as the current path: deck, ends, the arch cut out.
  void bridgeOutline(double x0, double x1, double base, double height, double span, double rise);

  cairo_t* cr_;
  double w_, h_;
  Colour haze_{0.85, 0.88, 0.92, 1};
  double light_x_ = 0.7, light_y_ = 0.3;  // where the light comes from (fractions)
};

}  // namespace art
