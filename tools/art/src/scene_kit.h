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
  // The sun through air: a soft-edged disc with a hot core and a corona.
  void sun(double x, double y, double r, const Colour& c);
  void crescent(double x, double y, double r, const Colour& c, double turn = 0.35);
  void rays(double x, double y, int n, double spread, double direction, const Colour& c);
  void stars(uint64_t seed, int n, double maxY, const Colour& c);
  void cloud(double x, double y, double width, const Colour& c, uint64_t seed = 1);
  void mist(double y, double height, const Colour& c);

  // A ridge line from left to right, filled to the bottom with a vertical
  // gradient. sharp gives mountain crests instead of rolling hills.
  Surface hills(uint64_t seed, double base, double amp, double freq, const Colour& top,
                const Colour& bottom, bool sharp = false, int octaves = 4, double rough = 0.45);
  // Strokes of lighter and deeper paint over the ground below the surface s.
  void brushOver(const Surface& s, const Colour& mid, uint64_t seed, double nearness,
                 double tilt = 0, double strength = 1);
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
  // A cottage of plaster and tile, its gable end toward the viewer and its
  // long wall in shade on the side away from the light. A light window
  // colour glows as a lamp inside; a dark one holds the sky.
  void house(double x, double base, double size, const Colour& wall, const Colour& roof,
             const Colour& window, bool chimney = false);
  void church(double x, double base, double size, const Colour& wall, const Colour& roof,
              const Colour& window);
  // A person `height` tall standing at (x, base); step 0 stands, 1 strides;
  // facing -1 or 1 turns the near arm toward that side.
  void figure(double x, double base, double height, const Colour& coat, const Colour& skin,
              double step = 0, double facing = 1);
  void lighthouse(double x, double base, double height, const Colour& body, const Colour& stripe,
                  const Colour& light);
  void boat(double x, double y, double size, const Colour& hull, const Colour& sail);
  void birds(uint64_t seed, double x, double y, int n, double size, const Colour& c);
  // Drifts of small flowers between the heights y0 and y1, nearer ones larger.
  void flowers(uint64_t seed, double y0, double y1, int n, double size,
               const std::vector<Colour>& colours);
  void grass(uint64_t seed, const Surface& s, int n, double height, const Colour& c);
  // A painted dirt road along the centre line (near to far), narrowing from
  // nearWidth to farWidth: ruts, pebbles, shaded verges, grass over its edges.
  // Painted blades rooted over a strip `depth` deep below the surface s,
  // shaded at the back, lit toward the light.
  void meadowGrass(uint64_t seed, const Surface& s, int n, double height, const Colour& dark,
                   const Colour& light, double depth = 0);
  // One daisy seen close: its head of radius r at (x, y), its stem down to stemBase.
  void daisy(double x, double y, double r, double stemBase, uint64_t seed);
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
  // A bow of radius r about (x, y), with the lighter sky inside it and a faint second bow.
  void rainbow(double x, double y, double r, double alpha);
  void rain(uint64_t seed, int n, double y1, const Colour& c);
  void snow(uint64_t seed, int n, const Colour& c);
  // Lights out of focus between the heights y0 and y1.
  void bokeh(uint64_t seed, int n, double y0, double y1, double rMax, const Colour& c);
  // A river along centre (from near to far), painted from the sky's `far`
  // colour to the deeper `near` one, with ripples, glints and banks of the
  // colour `bank` that break its edges.
  void river(const std::vector<std::pair<double, double>>& centre, double nearWidth,
             double farWidth, const Colour& far, const Colour& nearC, const Colour& glint,
             const Colour& bank, uint64_t seed);

  // Painted pieces: shapes built from many soft strokes and dabs with varied
  // edges, lit from the scene's light (set by glow()). Points are in pixels.
  struct Pt {
    double x, y;
  };
  // Draws into a layer of its own, softens it by `soften` (a fraction of the
  // height) and lays it over the picture at `opacity`.
  void layer(double soften, double opacity, const std::function<void(cairo_t*)>& draw);
  // One soft elliptical dab: solid up to `hardness` of its radius, then fading.
  static void dab(cairo_t* c, double x, double y, double rx, double ry, double angle,
                  const Colour& col, double hardness);
  // A closed outline through the given points (fractions), its edges broken
  // by midpoint displacement of about `rough` of each edge's length.
  std::vector<Pt> ragged(const std::vector<std::pair<double, double>>& points, double rough,
                         uint64_t seed, int levels = 5) const;
  static void trace(cairo_t* c, const std::vector<Pt>& outline);
  // The sky's gradient with long horizontal strokes of nearby colours over it.
  void paintedSky(const std::vector<Stop>& stops, uint64_t seed, int strokes = 320);
  // A heaped cloud of many dabs over a flat base at y, `width` wide and
  // `height` tall (fractions): shade below, lit toward the light.
  void cloudMass(double x, double y, double width, double height, const Colour& lit,
                 const Colour& shade, uint64_t seed, double flatness = 1.0);
  // Long soft wisps of mist lying around y, `height` thick.
  void mistWisps(double y, double height, const Colour& c, uint64_t seed, int n = 60);
  // Water from the horizon down, broken into strokes of the sky's colours,
  // the ripples growing toward the viewer, a glitter path under lightX.
  void paintedWater(double horizon, double bottomY, const Colour& far, const Colour& nearC,
                    const Colour& glint, double lightX, uint64_t seed, double glitter = 1.0);
  // A rock of broken planes: facets toward the light lit, the others shaded,
  // cracks and a lit rim. Returns the outline it filled.
  std::vector<Pt> rock(const std::vector<std::pair<double, double>>& points, const Colour& c,
                       uint64_t seed, double rough = 0.12, double detail = 1.0);
  // A crown of leaves or blossom: clumps of small dabs, darker at the back and
  // below, lit on the side that faces the light.
  void canopy(double x, double y, double rx, double ry, const Colour& dark, const Colour& mid,
              const Colour& light, uint64_t seed, int dabs = 900);
  // A tree's wood: a trunk that tapers into branches. Returns the branch tips
  // (fractions), where a canopy can hang its clumps.
  std::vector<std::pair<double, double>> limbs(double x, double base, double height,
                                               const Colour& c, uint64_t seed, int depth = 4,
                                               double spread = 0.5);
  // A conifer of drooping branch strokes, lit along one side.
  void paintedPine(double x, double base, double height, const Colour& c, const Colour& rim,
                   uint64_t seed);
  // Rows of swell between y0 and y1: dark troughs under lit crests, larger
  // toward the viewer, foam on the nearer ones.
  void swells(double y0, double y1, const Colour& trough, const Colour& crest, const Colour& foam,
              uint64_t seed);
  // A line of varying width along the points (pixels), from w0 to w1.
  static void taperedLine(cairo_t* c, const std::vector<Pt>& pts, double w0, double w1);
  // A line that swells to `width` in its middle and fades to nothing at both ends.
  static void swellLine(cairo_t* c, const std::vector<Pt>& pts, double width);
  static void strokeAlong(cairo_t* c, const std::vector<Pt>& pts,
                          const std::function<double(double)>& width, bool caps);

  // The corner where the menu button stands: darker for the white button,
  // lighter for the dark one. The whole top band is toned, since a tall
  // screen may show any part of the picture's width.
  void buttonTone(bool whiteButton);

 private:
  // Fills the current path with c, then lays light from the scene's light and
  // brush marks of size `grain` over it, inside the bounds (pixels).
  void paintShape(const Colour& c, double x0, double y0, double x1, double y1, double grain);

  // Light and shade of a rough relief over the box (pixels), inside the
  // current clip; stretch < 1 draws the grain out vertically.
  void relief(double x0, double y0, double x1, double y1, const Colour& c, uint64_t seed,
              double detail, double stretch);

  // The walls, roof and windows of house(), drawn on cr_ (pixels).
  void houseBody(double cx, double b, double s, double dir, double fw, double wh, double gd,
                 double ox, double oy, const Colour& wall, const Colour& roof, const Colour& window,
                 bool chimney, Rng& rng);

  // The outline (pixels) of a band along the centre line, its bends rounded;
  // mid, when given, receives the rounded centre line.
  std::vector<Pt> ribbonEdges(const std::vector<std::pair<double, double>>& centre,
                              double nearWidth, double farWidth,
                              std::vector<Pt>* mid = nullptr) const;
  // How much a point (pixels) faces the light across the picture: -1 to 1.
  double litSide(double x, double y) const;

  // The bridge's silhouette as the current path: deck, ends, the arch cut out.
  void bridgeOutline(double x0, double x1, double base, double height, double span, double rise);

  cairo_t* cr_;
  double w_, h_;
  Colour haze_{0.85, 0.88, 0.92, 1};
  double light_x_ = 0.7, light_y_ = 0.3;  // where the light comes from (fractions)
};

}  // namespace art
