/*
 * Paints the parts of a landscape onto one cairo context, each over what is already there: sky,
 * light, hills, water, trees, buildings and weather. glow records where the light stands, and
 * paintShape, water, cypress and boat read that position, so a call made before glow works with an
 * earlier one. hills returns the height function of the ridge it drew, which caps, forest and
 * grass take to follow the same ground. Random detail comes from generators seeded by an argument
 * or by the shape's own measures and colours. buttonTone measures the pixels painted so far, so it
 * belongs after the painting that it has to judge.
 */
#include "scene_kit.h"

#include "picture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace art {

// Needs at least one stop, since the first one's red feeds the seed along with the number of
// stops: a red of 0.2 and three stops give 200 + 231 = 431. Changing either moves the veils.
void SceneKit::sky(std::initializer_list<Stop> stops) {
  std::vector<Stop> list(stops);
  // Soft veils of lighter and warmer air, so that no sky is one flat gradient.
  Rng rng(static_cast<uint64_t>(stops.begin()->colour.r * 1000 + stops.size() * 77));
  paintedSky(list, rng.next(), 240);
  for (int i = 0; i < 7; ++i) {
    double cx = rng.uniform(-0.1, 1.1), cy = rng.uniform(0.05, 0.6), r = rng.uniform(0.25, 0.6);
    Colour tint = rng.below(2) ? hex("#fff4e4", rng.uniform(0.05, 0.1))
                               : hex("#7f93c0", rng.uniform(0.04, 0.08));
    cairo_save(cr_);
    cairo_translate(cr_, X(cx), Y(cy));
    // Flattens the round gradient into a veil that reaches 2.4 radii sideways but 0.55 of a radius
    // up and down.
    cairo_scale(cr_, 2.4, 0.55);
    cairo_rectangle(cr_, -w_, -h_, 2 * w_, 2 * h_);
    setPattern(cr_, radial(0, 0, 0, S(r), {{0, tint}, {1, withAlpha(tint, 0)}}));
    cairo_fill(cr_);
    cairo_restore(cr_);
  }
}

// Expects the shape as the current path and its bounds, in the context's units, as the box. The
// path is filled flat and then becomes the clip, so the light and the brush marks laid over the
// whole box stop at the outline. The path is used up afterwards; a caller that needs it again must
// copy it, as hills does, or rebuild it, as bridge does.
void SceneKit::paintShape(const Colour& c, double x0, double y0, double x1, double y1,
                          double grain) {
  cairo_save(cr_);
  setColour(cr_, c);
  cairo_fill_preserve(cr_);
  cairo_clip(cr_);
  cairo_new_path(cr_);
  // Light from the scene's light: the side facing it warms, the far side cools.
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // The tiny addend keeps the divisions by d finite when the light stands exactly at the centre of
  // the box.
  double dx = X(light_x_) - cx, dy = Y(light_y_) - cy, d = std::hypot(dx, dy) + 1e-9;
  // Half the diagonal, so the gradient spans the box whatever way the light lies. A box of 6 by 8
  // gives 5 + 1 = 6, a gradient 12 long.
  double r = std::hypot(x1 - x0, y1 - y0) / 2 + 1;
  // Both tints scale with the shape's own alpha, so a translucent shape does not receive light
  // stronger than its body.
  Colour lit = withAlpha(mix(c, hex("#fff1d6"), 0.55), 0.38 * c.a);
  Colour shade = withAlpha(mix(c, hex("#1c2740"), 0.55), 0.34 * c.a);
  cairo_rectangle(cr_, x0 - 2, y0 - 2, x1 - x0 + 4, y1 - y0 + 4);
  // Between 0.45 and 0.6 both tints are fully transparent, which leaves a strip of the plain
  // colour between the lit side and the shaded one.
  setPattern(cr_,
             linear(cx + dx / d * r, cy + dy / d * r, cx - dx / d * r, cy - dy / d * r,
                    {{0, lit}, {0.45, withAlpha(lit, 0)}, {0.6, withAlpha(shade, 0)}, {1, shade}}));
  cairo_fill(cr_);
  // Brush marks: short strokes of lighter and darker paint over the area.
  if (grain > 0) {
    Rng rng(static_cast<uint64_t>(x0 * 7 + y0 * 131 + x1 * 17 + y1 * 3 + c.g * 4096));
    double unit = S(0.011) * grain;
    // The count follows the area measured in stroke units: a box of 10 by 10 units gets 80
    // strokes. The floor keeps small shapes from looking bare, and the ceiling limits the work on
    // large ones, where the strokes lie thinner.
    int n = static_cast<int>(std::clamp((x1 - x0) * (y1 - y0) / (unit * unit) * 0.8, 12.0, 900.0));
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < n; ++i) {
      double px = rng.uniform(x0, x1), py = rng.uniform(y0, y1);
      // In cairo y grows downward, so -pi/2 points up; strokes lean at most 0.7 radians to either
      // side of that.
      double len = unit * rng.uniform(0.6, 1.8), a = -M_PI / 2 + rng.uniform(-0.7, 0.7);
      bool light = rng.below(2) == 0;
      setColour(cr_,
                withAlpha(mix(c, light ? hex("#fff5e0") : hex("#16203a"), rng.uniform(0.15, 0.35)),
                          rng.uniform(0.1, 0.22) * c.a));
      cairo_set_line_width(cr_, unit * rng.uniform(0.18, 0.4));
      cairo_move_to(cr_, px, py);
      cairo_rel_curve_to(cr_, std::cos(a) * len * 0.3, std::sin(a) * len * 0.3,
                         std::cos(a + 0.3) * len * 0.7, std::sin(a + 0.3) * len * 0.7,
                         std::cos(a) * len, std::sin(a) * len);
      cairo_stroke(cr_);
    }
  }
  cairo_restore(cr_);
}

// Besides painting, this moves the light for the shapes drawn later. The fade is steep near the
// centre: an alpha of 0.8 is down to 0.36 at 0.35 of the radius.
void SceneKit::glow(double x, double y, double r, const Colour& c) {
  light_x_ = x;
  light_y_ = y;
  cairo_rectangle(cr_, 0, 0, w_, h_);
  setPattern(cr_, radial(X(x), Y(y), 0, S(r),
                         {{0, c}, {0.35, withAlpha(c, c.a * 0.45)}, {1, withAlpha(c, 0)}}));
  cairo_fill(cr_);
}

// Needs an empty current path, because cairo_arc joins an existing point to the circle with a
// line, which would be filled too. The fill clears the path, so discs can follow one another.
void SceneKit::disc(double x, double y, double r, const Colour& c) {
  cairo_arc(cr_, X(x), Y(y), S(r), 0, 2 * M_PI);
  setColour(cr_, c);
  cairo_fill(cr_);
}

// A smaller circle bites into the disc, shifted right and up for a positive turn: with 0.5 it
// moves half a radius right and 0.3 up, leaving the body of the moon at the lower left. With a
// turn of 0 a thin ring remains.
void SceneKit::crescent(double x, double y, double r, const Colour& c, double turn) {
  // The group keeps the CLEAR operator to the disc alone; drawn directly, the bite would erase the
  // sky behind it as well.
  cairo_push_group(cr_);
  disc(x, y, r, c);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_arc(cr_, X(x) + S(r) * turn, Y(y) - S(r) * turn * 0.6, S(r) * 0.86, 0, 2 * M_PI);
  cairo_fill(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  cairo_pop_group_to_source(cr_);
  cairo_paint(cr_);
}

void SceneKit::rays(double x, double y, int n, double spread, double direction, const Colour& c) {
  // Shafts of light through the air: soft-edged, of uneven width and strength.
  double len = std::hypot(w_, h_) * 1.2;
  Rng rng(static_cast<uint64_t>(x * 1000 + y * 100 + n));
  layer(0.012, 1.0, [&](cairo_t* lc) {
    for (int i = 0; i < n; ++i) {
      // Each shaft has its own slice of the spread, so shafts vary without bunching up. Four
      // shafts over 0.8 radians have slices of 0.2, and the first one's axis falls 0.04 to 0.16
      // from the edge.
      double a = direction - spread / 2 + spread * (i + rng.uniform(0.2, 0.8)) / n;
      double half = spread / n * rng.uniform(0.12, 0.32);
      cairo_move_to(lc, X(x), Y(y));
      cairo_line_to(lc, X(x) + std::cos(a - half) * len, Y(y) + std::sin(a - half) * len);
      cairo_line_to(lc, X(x) + std::cos(a + half) * len, Y(y) + std::sin(a + half) * len);
      cairo_close_path(lc);
      Colour ci = withAlpha(c, c.a * rng.uniform(0.45, 1));
      // The light runs out at 0.45 to 0.7 of the wedge's length, so the straight far edge of the
      // wedge is not seen.
      setPattern(lc, radial(X(x), Y(y), 0, len * rng.uniform(0.45, 0.7),
                            {{0, ci}, {1, withAlpha(ci, 0)}}));
      cairo_fill(lc);
    }
  });
}

void SceneKit::stars(uint64_t seed, int n, double maxY, const Colour& c) {
  Rng rng(seed);
  for (int i = 0; i < n; ++i) {
    // Multiplying two draws crowds the stars toward the top and thins them out near maxY.
    double x = rng.uniform(), y = rng.uniform(0, maxY) * rng.uniform(0.3, 1);
    // About one star in nine is enlarged, to a radius of at most 0.00576.
    double r = rng.uniform(0.0012, 0.0032) * (rng.below(9) == 0 ? 1.8 : 1);
    disc(x, y, r, withAlpha(c, c.a * rng.uniform(0.5, 1)));
  }
}

// The shaded base is opaque whatever the alpha of c.
void SceneKit::cloud(double x, double y, double width, const Colour& c, uint64_t seed) {
  // A heaped cloud of many soft dabs, its base in the shade of its own body.
  Colour shade = withAlpha(mix(c, hex("#7d88a8"), 0.4), 1);
  cloudMass(x, y, width, width * aspect() * 0.3, c, shade, seed);
}

// y is the middle of the band, not its top: y 0.6 with height 0.2 runs from 0.5 to 0.7, strongest
// at 0.6 and gone at both edges.
void SceneKit::mist(double y, double height, const Colour& c) {
  cairo_rectangle(cr_, 0, Y(y - height / 2), w_, Y(height));
  setPattern(cr_, linear(0, Y(y - height / 2), 0, Y(y + height / 2),
                         {{0, withAlpha(c, 0)}, {0.5, c}, {1, withAlpha(c, 0)}}));
  cairo_fill(cr_);
}

// Builds the height function first and draws everything from it, in an order that matters: body,
// light and grain, rock, haze, brush marks, crest. Haze laid down earlier would not dull the rock,
// and the crest line comes last so that nothing covers it. The returned function gives the ridge's
// y for an x from 0 to 1, smaller values being higher in the picture.
SceneKit::Surface SceneKit::hills(uint64_t seed, double base, double amp, double freq,
                                  const Colour& top, const Colour& bottom, bool sharp, int octaves,
                                  double rough) {
  // Shared, because the returned function outlives this call and its copies can all use the one
  // ridge.
  auto ridge = std::make_shared<Ridge>(seed, octaves, freq, rough);
  double a = aspect();
  Surface s = [ridge, base, amp, sharp, a](double x) {
    // Scaling x by the aspect shows more or less of the ridge instead of stretching it: an aspect
    // of 1.5 uses it up to 1, an aspect of 0.75 only up to 0.5.
    double v = ridge->at(x * a / 1.5);
    // The absolute value folds the smooth wave so that its zero crossings become pointed summits:
    // v = 0 turns into 1, the height of a peak, while v = 0.5 drops to about -0.45, a valley.
    if (sharp) v = 1 - 2 * std::abs(std::sin(v * 2.2)) * 0.9 + v * 0.3;
    return base - amp * v;
  };
  const int n = 400;
  double minY = 1;
  // The outline starts and ends 2 units below the picture, which keeps its bottom edge out of
  // sight.
  cairo_move_to(cr_, 0, h_ + 2);
  for (int i = 0; i <= n; ++i) {
    double x = static_cast<double>(i) / n, y = s(x);
    minY = std::min(minY, y);
    cairo_line_to(cr_, X(x), Y(y));
  }
  cairo_line_to(cr_, w_, h_ + 2);
  cairo_close_path(cr_);
  // Each fill and clip uses up the current path, so the outline is kept here and appended again
  // for every later pass. It is owned by this function until the destroy at the end.
  cairo_path_t* outline = cairo_copy_path(cr_);
  setPattern(cr_, linear(0, Y(minY), 0, h_, {{0, top}, {1, bottom}}));
  cairo_fill(cr_);
  // Light, brush and air: far ridges lose their colour into the haze.
  cairo_append_path(cr_, outline);
  // A translucent middle tone, so the gradient beneath still shows; hills with a base below 0.75
  // of the picture height get coarser strokes, as they stand nearer.
  paintShape(withAlpha(mix(top, bottom, 0.5), 0.6), 0, Y(minY), w_, h_,
             1.0 + (base > 0.75 ? 0.8 : 0));
  // Distance is read from the base line: 0.92 or lower in the picture counts as near (0), 0.47 or
  // higher as fully far (1), and 0.695 as halfway.
  double far = std::clamp((0.92 - base) / 0.45, 0.0, 1.0);
  // Mountains show their rock: faces toward the light, gullies in shade,
  // fainter the farther they stand.
  if (sharp) {
    // The clip holds the rock inside the ridge, and the restore lifts it again before the haze. At
    // full distance the relief has half its near strength.
    cairo_save(cr_);
    cairo_append_path(cr_, outline);
    cairo_clip(cr_);
    relief(0, Y(minY), w_, std::min(h_, Y(base + amp * 1.2)), mix(top, bottom, 0.3), seed,
           0.45 * (1 - 0.5 * far) * top.a, 0.5);
    cairo_restore(cr_);
  }
  if (far > 0) {
    cairo_append_path(cr_, outline);
    // The haze is thickest at the highest crest, with 0.42 of full strength, and thins to 0.08
    // toward the foot.
    setPattern(cr_, linear(0, Y(minY), 0, Y(base + amp + 0.2),
                           {{0, withAlpha(haze_, 0.42 * far)}, {1, withAlpha(haze_, 0.08 * far)}}));
    cairo_fill(cr_);
  }
  // Strokes of lighter and deeper colour over the whole slope, larger toward
  // the viewer, so that no hill is one flat fill.
  brushOver(s, mix(top, bottom, 0.5), seed * 977 + 3, std::clamp((base - 0.4) / 0.5, 0.0, 1.0),
            sharp ? 1.2 : 0.0, top.a);
  // The crest catches the light, softly and not all along.
  Colour crest = mix(top, hex("#fff3dc"), 0.5);
  // The clip cuts away the outer half of the stroke, so the light lies on the hill and does not
  // spill into the sky.
  layer(0.0015, 1.0, [&](cairo_t* c) {
    cairo_append_path(c, outline);
    cairo_clip(c);
    // Sixty separate strokes, since one cairo stroke has a single source and the strength must
    // change along the crest. Six short steps within each follow the curve.
    for (int i = 0; i < 60; ++i) {
      double x0 = i / 60.0, x1 = (i + 1) / 60.0;
      cairo_move_to(c, X(x0), Y(s(x0)));
      for (int q = 1; q <= 6; ++q)
        cairo_line_to(c, X(x0 + (x1 - x0) * q / 6), Y(s(x0 + (x1 - x0) * q / 6)));
      cairo_set_line_width(c, S(0.006));
      // A slow wave along x, shifted by the seed, moves the crest's alpha between 0.15 and 0.45.
      double lit = 0.5 + 0.5 * std::sin(x0 * 23 + seed);
      setColour(c, withAlpha(crest, 0.15 + 0.3 * lit));
      cairo_stroke(c);
    }
  });
  cairo_path_destroy(outline);
  return s;
}

// Scatters dabs between the surface and the bottom edge, clipped to the ground that s describes.
// nearness, from 0 to 1, raises both their number and their size; tilt lets about half of them
// turn away from the level, and strength scales their alpha.
void SceneKit::brushOver(const Surface& s, const Colour& mid, uint64_t seed, double nearness,
                         double tilt, double strength) {
  Rng rng(seed);
  layer(0.0015, 1.0, [&](cairo_t* c) {
    cairo_move_to(c, 0, h_ + 2);
    for (int i = 0; i <= 200; ++i) cairo_line_to(c, X(i / 200.0), Y(s(i / 200.0)));
    cairo_line_to(c, w_, h_ + 2);
    cairo_close_path(c);
    cairo_clip(c);
    // 500 dabs far away, 850 at a nearness of 0.5, 1200 close up.
    int n = static_cast<int>(500 + 700 * nearness);
    for (int i = 0; i < n; ++i) {
      double x = rng.uniform(-0.02, 1.02);
      // The power pulls the dabs toward the crest: a draw of 0.25 lands an eighth of the way down
      // instead of a quarter.
      double y = s(x) + std::pow(rng.uniform(), 1.5) * (1.02 - s(x));
      // Dabs grow down the slope: half the basic size at the crest, the full size 0.25 below it.
      double size = (0.006 + 0.02 * nearness) * (0.5 + (y - s(x)) * 2);
      bool lit = rng.below(2) == 0;
      Colour col = lit ? mix(mid, hex("#fff4d8"), rng.uniform(0.12, 0.3))
                       : mix(mid, hex("#1c2a30"), rng.uniform(0.1, 0.25));
      dab(c, X(x), Y(y), S(size) * rng.uniform(0.8, 2), S(size) * rng.uniform(0.15, 0.35),
          rng.uniform(-0.15, 0.15) + (rng.below(2) ? rng.uniform(-1, 1) * tilt : 0),
          withAlpha(col, rng.uniform(0.1, 0.26) * strength), 0.5);
    }
  });
}

// Pass the function that hills returned, or the clip will not match the painted ridge. above sets
// the snow line, and summits that stay below it get no snow.
void SceneKit::caps(const Surface& s, double depth, const Colour& c, double above) {
  // Snow above a ragged snow line, inside the ridge's own shape.
  const int n = 400;
  cairo_save(cr_);
  cairo_move_to(cr_, 0, h_);
  for (int i = 0; i <= n; ++i) {
    double x = static_cast<double>(i) / n;
    cairo_line_to(cr_, X(x), Y(s(x)));
  }
  cairo_line_to(cr_, w_, h_);
  cairo_close_path(cr_);
  // From here on the path may run freely from the top edge down to the snow line; the clip takes
  // off what lies in the sky.
  cairo_clip(cr_);
  cairo_move_to(cr_, 0, 0);
  for (int i = 0; i <= n; ++i) {
    double x = static_cast<double>(i) / n;
    // The three waves together stay between -0.8 and 1 times depth: with above 0.4 and depth 0.05
    // the line wanders within 0.36 and 0.45.
    double jag = depth * (0.5 * std::sin(x * 180) + 0.3 * std::sin(x * 470 + 1) +
                          0.2 * std::abs(std::sin(x * 61)));
    cairo_line_to(cr_, X(x), Y(above + jag));
  }
  cairo_line_to(cr_, w_, 0);
  cairo_close_path(cr_);
  setColour(cr_, c);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

// The light's recorded x goes along to paintedWater, so glow should come first when the water lies
// under that light.
void SceneKit::water(double horizon, const Colour& top, const Colour& bottom, const Colour& shimmer,
                     uint64_t seed, double bottomY) {
  paintedWater(horizon, bottomY, top, bottom, shimmer, light_x_, seed, 0.35);
}

void SceneKit::reflection(double x, double horizon, double width, double length, const Colour& c) {
  for (int i = 0; i < 14; ++i) {
    double t = i / 14.0;
    // Each bar narrows with distance from the horizon and is further cut to between 0.2 and 1 of
    // its width, which gives the broken edge of a reflection. The half width stays positive
    // throughout.
    double half = width * (1 - t * 0.5) * (0.6 + 0.4 * std::sin(i * 2.3));
    double y = horizon + length * t;
    cairo_move_to(cr_, X(x) - S(half), Y(y));
    cairo_line_to(cr_, X(x) + S(half), Y(y));
    cairo_set_line_width(cr_, S(0.004 + 0.004 * t));
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    // The last bar, at 13/14 of the length, keeps 0.35 of the colour's alpha.
    setColour(cr_, withAlpha(c, c.a * (1 - t * 0.7)));
    cairo_stroke(cr_);
  }
}

void SceneKit::pine(double x, double base, double height, const Colour& c) {
  // The seed comes from place and size, so a pine redrawn with the same arguments keeps its shape
  // while its neighbours differ.
  paintedPine(x, base, height, c, withAlpha(mix(c, hex("#fff0d0"), 0.45), 0.5 * c.a),
              static_cast<uint64_t>(x * 100003 + base * 7919 + height * 131));
}

// The limbs are drawn first and return the positions of their ends; the foliage is then laid over
// them. With base 0.9 and height 0.3 the crown's centre is at 0.714.
void SceneKit::roundTree(double x, double base, double height, const Colour& leaf,
                         const Colour& trunk) {
  auto seed = static_cast<uint64_t>(x * 100003 + base * 7919 + height * 131);
  Colour dark = withAlpha(mix(leaf, hex("#18261c"), 0.35), leaf.a);
  Colour light = withAlpha(mix(leaf, hex("#f6f0c0"), 0.4), leaf.a);
  auto tips = limbs(x, base, height * 0.62, trunk, seed, 2, 0.5);
  // The crown's body, then a clump over every branch end, so no bare stub shows.
  canopy(x, base - height * 0.62, height * 0.26, height * 0.22, dark, leaf, light, seed, 800);
  // Each clump gets its own seed, different from the crown's, so that the clumps do not repeat one
  // pattern.
  for (size_t i = 0; i < tips.size(); ++i)
    canopy(tips[i].first, tips[i].second, height * 0.12, height * 0.1, dark, leaf, light,
           seed + 1 + i, 220);
}

void SceneKit::cypress(double x, double base, double height, const Colour& c) {
  // A flame of foliage: many upright dabs, widest below the middle, lit on
  // the side toward the light.
  Rng rng(static_cast<uint64_t>(x * 100003 + base * 7919 + height * 131));
  double cx = X(x), b = Y(base), H = S(height), hw = H * 0.12;
  bool lightRight = X(light_x_) > cx;
  Colour dark = mix(c, hex("#16241a"), 0.35), light = mix(c, hex("#f0f0c0"), 0.35);
  // Three coats from back to front: dark over the whole tree, its own colour mainly on the lit
  // side, then highlights.
  for (int pass = 0; pass < 3; ++pass)
    for (int i = 0; i < 260; ++i) {
      double u = rng.uniform(0.02, 1);
      // The width is zero at the foot and at the tip and greatest where u is about 0.4, with u
      // counted upward from the base.
      double half = hw * std::pow(std::sin(M_PI * std::pow(u, 0.75)), 0.8);
      double side = rng.uniform(-1, 1);
      // Two out of three dabs of the second coat are dropped on the shaded side, so the dark coat
      // shows through there.
      if (pass == 1 && (side > 0) != lightRight && rng.below(3)) continue;
      // Highlights stay off the shaded side and off the middle, which makes the tree look round.
      if (pass == 2 && ((side > 0) != lightRight || std::abs(side) < 0.3)) continue;
      Colour col = pass == 0 ? dark : pass == 1 ? c : light;
      double r = hw * rng.uniform(0.18, 0.34) * (pass == 2 ? 0.7 : 1);
      dab(cr_, cx + side * half * 0.85, b - H * u, r * 0.6, r * 1.2, rng.uniform(-0.3, 0.3),
          withAlpha(col, c.a * rng.uniform(0.75, 1)), 0.6);
    }
}

namespace {
// Strokes with whatever source colour the caller has set, then calls itself from the tip with
// thinner, shorter twigs. The depth sets the cost: 3 gives between 15 and 40 strokes.
void branch(cairo_t* cr, Rng& rng, double x, double y, double len, double angle, double width,
            int depth) {
  double ex = x + std::cos(angle) * len, ey = y + std::sin(angle) * len;
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, ex, ey);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  if (depth == 0) return;
  int kids = 2 + rng.below(2);
  for (int i = 0; i < kids; ++i)
    branch(cr, rng, ex, ey, len * rng.uniform(0.6, 0.78), angle + rng.uniform(-0.7, 0.7),
           width * 0.66, depth - 1);
}

// A limb that narrows from `width` at its foot to `end` at its tip, so that
// the trunk flows into its branches instead of ending as a pole.
void taperedBranch(cairo_t* cr, Rng& rng, double x, double y, double len, double angle,
                   double width, int depth) {
  // The children start thinner than this tip: a foot of width 10 ends at 6.2, and the next limbs
  // begin at 5.89 or 4.96. The last twigs narrow to 0.3 instead.
  double end = width * (depth ? 0.62 : 0.3);
  double ex = x + std::cos(angle) * len, ey = y + std::sin(angle) * len;
  // The unit vector across the limb; both edges are offset along it.
  double nx = -std::sin(angle), ny = std::cos(angle);
  // A slight bow, the way wood grows toward the light.
  double bow = len * rng.uniform(-0.08, 0.08);
  double mx = (x + ex) / 2 + nx * bow, my = (y + ey) / 2 + ny * bow;
  auto side = [&](double m) {  // one edge, from foot to tip (m = 1) or back (m = -1)
    double ax = x + m * nx * width / 2, ay = y + m * ny * width / 2;
    double bx = ex + m * nx * end / 2, by = ey + m * ny * end / 2;
    // The curve's guide point, offset by half the average width: a limb from 10 to 6.2 gets 4.05
    // to each side.
    double qx = mx + m * nx * (width + end) / 4, qy = my + m * ny * (width + end) / 4;
    // The second edge runs from tip back to foot, so with the first it makes one closed outline.
    if (m < 0) std::swap(ax, bx), std::swap(ay, by);
    if (m > 0)
      cairo_move_to(cr, ax, ay);
    else
      cairo_line_to(cr, ax, ay);
    // The two-thirds points turn a quadratic curve with its one guide point into the cubic that
    // cairo takes.
    cairo_curve_to(cr, ax + (qx - ax) * 2 / 3, ay + (qy - ay) * 2 / 3, bx + (qx - bx) * 2 / 3,
                   by + (qy - by) * 2 / 3, bx, by);
  };
  side(1);
  side(-1);
  cairo_close_path(cr);
  cairo_fill(cr);
  // A round joint at the tip closes the notches that open where the children leave at other
  // angles.
  cairo_arc(cr, ex, ey, end / 2, 0, 2 * M_PI);
  cairo_fill(cr);
  if (depth == 0) return;
  // The limbs share the way up: one leans left, one right, a third between.
  int kids = 2 + rng.below(2);
  for (int i = 0; i < kids; ++i) {
    // Two limbs part by 0.45 radians to each side; three take -0.55, 0 and 0.55. The random turn
    // of up to 0.2 is too small to make neighbours swap sides.
    double spread = kids == 2 ? (i ? 0.45 : -0.45) : (i - 1) * 0.55;
    taperedBranch(cr, rng, ex, ey, len * rng.uniform(0.62, 0.8),
                  angle + spread + rng.uniform(-0.2, 0.2), end * (i == 1 ? 0.95 : 0.8), depth - 1);
  }
}
}  // namespace

// The trunk takes 0.34 of the height and each further limb about 0.71 of the one before, so six in
// a straight line come to about the full height. The colour is set once, as the recursion only
// fills.
void SceneKit::bareTree(double x, double base, double height, const Colour& c, uint64_t seed) {
  Rng rng(seed);
  setColour(cr_, c);
  taperedBranch(cr_, rng, X(x), Y(base), S(height) * 0.34, -M_PI / 2 + rng.uniform(-0.08, 0.08),
                S(height) * 0.07, 5);
}

void SceneKit::blossomTree(double x, double base, double height, const Colour& trunk,
                           const Colour& bloom, uint64_t seed) {
  Rng rng(seed);
  setColour(cr_, trunk);
  branch(cr_, rng, X(x), Y(base), S(height) * 0.32, -M_PI / 2, S(height) * 0.05, 3);
  for (int i = 0; i < 26; ++i) {
    // An even draw of the radius crowds the blossoms toward the middle of the crown and leaves the
    // rim loose.
    double a = rng.uniform(0, 2 * M_PI), r = rng.uniform(0, 0.36);
    double bx = x + std::cos(a) * r * height / aspect(),
           by = base - height * 0.66 + std::sin(a) * r * height * 0.7;
    disc(bx, by, height * rng.uniform(0.08, 0.16), withAlpha(bloom, bloom.a * rng.uniform(0.7, 1)));
  }
}

// kind 0 gives pines, 1 round trees with trunk and leaves in one colour, and any other value
// cypresses.
void SceneKit::forest(uint64_t seed, const Surface& s, double x0, double x1, int n, double height,
                      const Colour& c, int kind) {
  Rng rng(seed);
  for (int i = 0; i < n; ++i) {
    // One tree per slot keeps the row from clumping: five trees from 0 to 1 put the first between
    // 0.02 and 0.18.
    double x = x0 + (x1 - x0) * (i + rng.uniform(0.1, 0.9)) / n;
    double hgt = height * rng.uniform(0.7, 1.2);
    // The foot is set a little below the surface, so that no trunk hovers on a slope.
    double base = s(x) + height * 0.08;
    if (kind == 0)
      pine(x, base, hgt, c);
    else if (kind == 1)
      roundTree(x, base, hgt, c, c);
    else
      cypress(x, base, hgt, c);
  }
}

void SceneKit::lighthouse(double x, double base, double height, const Colour& body,
                          const Colour& stripe, const Colour& light) {
  double cx = X(x), b = Y(base), hh = S(height);
  double bw = hh * 0.13, tw = hh * 0.08;
  // The x of the tower's left (-1) or right (1) edge at a share t of the shaft, which is 0.8 of
  // the height. Body, stripes and shading share it and so keep the same taper.
  auto edge = [&](double t, int side) { return cx + side * (bw + (tw - bw) * t); };
  cairo_move_to(cr_, edge(0, -1), b);
  cairo_line_to(cr_, edge(1, -1), b - hh * 0.8);
  cairo_line_to(cr_, edge(1, 1), b - hh * 0.8);
  cairo_line_to(cr_, edge(0, 1), b);
  cairo_close_path(cr_);
  setColour(cr_, body);
  cairo_fill(cr_);
  for (double t0 : {0.18, 0.5}) {
    double t1 = t0 + 0.14;
    cairo_move_to(cr_, edge(t0, -1), b - hh * 0.8 * t0);
    cairo_line_to(cr_, edge(t1, -1), b - hh * 0.8 * t1);
    cairo_line_to(cr_, edge(t1, 1), b - hh * 0.8 * t1);
    cairo_line_to(cr_, edge(t0, 1), b - hh * 0.8 * t0);
    cairo_close_path(cr_);
  }
  setColour(cr_, stripe);
  cairo_fill(cr_);
  // A round tower: shade wraps around its far side, and the stone is weathered.
  cairo_move_to(cr_, edge(0, -1), b);
  cairo_line_to(cr_, edge(1, -1), b - hh * 0.8);
  cairo_line_to(cr_, edge(1, 1), b - hh * 0.8);
  cairo_line_to(cr_, edge(0, 1), b);
  cairo_close_path(cr_);
  setPattern(cr_, linear(cx - bw, 0, cx + bw, 0,
                         {{0, hex("#1a2236", 0.45)},
                          {0.35, hex("#1a2236", 0.1)},
                          {0.6, hex("#fff6e0", 0.12)},
                          {1, hex("#1a2236", 0.3)}}));
  cairo_fill(cr_);
  {
    Rng rng(static_cast<uint64_t>(x * 1000 + height * 100));
    for (int i = 0; i < 40; ++i) {
      double t = rng.uniform(0, 0.8), side = rng.uniform(-0.9, 0.9);
      // Here t is a share of the whole height and ends at 0.8, so it is divided by 0.8 before it
      // enters the taper.
      double px = cx + side * (bw + (tw - bw) * t / 0.8), py = b - hh * t;
      dab(cr_, px, py, hh * rng.uniform(0.004, 0.012), hh * rng.uniform(0.002, 0.005), 0,
          hex("#3a3440", rng.uniform(0.05, 0.15)), 0.5);
    }
  }
  // The lantern rests on the shaft, from 0.8 to 0.93 of the height; the roof above it ends at
  // 1.04, slightly over the height asked for.
  cairo_rectangle(cr_, cx - tw * 0.8, b - hh * 0.93, tw * 1.6, hh * 0.13);
  setColour(cr_, light);
  cairo_fill(cr_);
  cairo_move_to(cr_, cx - tw * 1.1, b - hh * 0.93);
  cairo_line_to(cr_, cx, b - hh * 1.04);
  cairo_line_to(cr_, cx + tw * 1.1, b - hh * 0.93);
  cairo_close_path(cr_);
  setColour(cr_, stripe);
  cairo_fill(cr_);
}

// y is the waterline, where the hull ends; everything else rises from it, the mast to 1.14 times
// the size.
void SceneKit::boat(double x, double y, double size, const Colour& hull, const Colour& sail) {
  double cx = X(x), by = Y(y), s = S(size);
  double side = X(light_x_) > cx ? 1 : -1;
  cairo_move_to(cr_, cx - s * 0.6, by - s * 0.18);
  cairo_curve_to(cr_, cx - s * 0.2, by - s * 0.16, cx + s * 0.2, by - s * 0.16, cx + s * 0.6,
                 by - s * 0.2);
  cairo_curve_to(cr_, cx + s * 0.5, by - s * 0.08, cx + s * 0.46, by, cx + s * 0.38, by);
  cairo_line_to(cr_, cx - s * 0.42, by);
  cairo_close_path(cr_);
  setPattern(cr_,
             linear(0, by - s * 0.2, 0, by,
                    {{0, mix(hull, hex("#fff4e0"), 0.2)}, {1, mix(hull, hex("#101828"), 0.3)}}));
  cairo_fill(cr_);
  // Sails: cloth bellied by the wind, lit on the side toward the light.
  auto sailPath = [&](double mast, double top, double foot) {
    cairo_move_to(cr_, cx + mast, by - s * 0.24);
    cairo_line_to(cr_, cx + mast, by - s * top);
    cairo_curve_to(cr_, cx + mast + foot * 0.35, by - s * top * 0.7, cx + mast + foot * 0.8,
                   by - s * 0.45, cx + mast + foot, by - s * 0.24);
    cairo_close_path(cr_);
  };
  sailPath(s * 0.04, 1.1, s * 0.46);
  setPattern(cr_, linear(cx, 0, cx + s * 0.5, 0,
                         {{0, side > 0 ? mix(sail, hex("#8a94a8"), 0.25) : sail},
                          {1, side > 0 ? sail : mix(sail, hex("#8a94a8"), 0.3)}}));
  cairo_fill(cr_);
  sailPath(-s * 0.04, 0.86, -s * 0.36);
  setPattern(cr_, linear(cx - s * 0.4, 0, cx, 0,
                         {{0, side < 0 ? sail : mix(sail, hex("#8a94a8"), 0.35)},
                          {1, mix(sail, hex("#8a94a8"), 0.15)}}));
  cairo_fill(cr_);
  // The mast stands in the narrow gap that the sails leave between them.
  cairo_move_to(cr_, cx, by - s * 0.2);
  cairo_line_to(cr_, cx, by - s * 1.14);
  cairo_set_line_width(cr_, s * 0.02);
  setColour(cr_, mix(hull, hex("#101828"), 0.3));
  cairo_stroke(cr_);
}

void SceneKit::birds(uint64_t seed, double x, double y, int n, double size, const Colour& c) {
  Rng rng(seed);
  setColour(cr_, c);
  for (int i = 0; i < n; ++i) {
    // The flock spreads up to 4 sizes sideways and 1.5 up or down from its centre, so a size of
    // 0.01 scatters birds 0.04 to each side.
    double bx = X(x) + S(size) * rng.uniform(-4, 4), by = Y(y) + S(size) * rng.uniform(-1.5, 1.5);
    double s = S(size) * rng.uniform(0.6, 1.1);
    cairo_move_to(cr_, bx - s, by - s * 0.2);
    cairo_curve_to(cr_, bx - s * 0.6, by - s * 0.6, bx - s * 0.2, by - s * 0.4, bx, by);
    cairo_curve_to(cr_, bx + s * 0.2, by - s * 0.4, bx + s * 0.6, by - s * 0.6, bx + s,
                   by - s * 0.2);
    // The line width follows the bird's own size, which is why each is stroked by itself.
    cairo_set_line_width(cr_, s * 0.16);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr_);
  }
}

void SceneKit::grass(uint64_t seed, const Surface& s, int n, double height, const Colour& c) {
  Rng rng(seed);
  setColour(cr_, c);
  for (int i = 0; i < n; ++i) {
    // Blades start just under the surface, so their cut feet do not show above the ground line.
    double x = rng.uniform(), base = s(x) + 0.01, hh = height * rng.uniform(0.5, 1.2);
    double lean = rng.uniform(-0.5, 0.5) * hh;
    cairo_move_to(cr_, X(x) - S(hh * 0.03), Y(base));
    cairo_curve_to(cr_, X(x), Y(base - hh * 0.5), X(x) + S(lean * 0.5), Y(base - hh * 0.8),
                   X(x) + S(lean), Y(base - hh));
    cairo_curve_to(cr_, X(x) + S(lean * 0.4), Y(base - hh * 0.8), X(x) + S(hh * 0.03),
                   Y(base - hh * 0.5), X(x) + S(hh * 0.03), Y(base));
    cairo_close_path(cr_);
  }
  // One fill for all blades: where translucent blades overlap, the colour does not build up.
  cairo_fill(cr_);
}

// Only builds the path and leaves filling or clipping to the caller. It runs over the deck from
// left to right and back under the arch, so the opening is outside the shape.
void SceneKit::bridgeOutline(double x0, double x1, double base, double height, double span,
                             double rise) {
  double b = Y(base), cx = X((x0 + x1) / 2), half = X(span) / 2;
  // topMid guides the deck's curve without being reached: the crown comes to 0.925 of the height,
  // the ends of the deck to 0.7.
  double topMid = b - S(height), topEnd = topMid + S(height * 0.3), ramp = X((x1 - x0) * 0.12);
  // The deck rises a little to the crown; the ends run down into the banks.
  cairo_move_to(cr_, X(x0), b);
  cairo_curve_to(cr_, X(x0) + ramp * 0.4, topEnd + S(height * 0.25), X(x0) + ramp * 0.7,
                 topEnd + S(height * 0.02), X(x0) + ramp, topEnd);
  cairo_curve_to(cr_, cx - half * 0.8, topMid, cx + half * 0.8, topMid, X(x1) - ramp, topEnd);
  cairo_curve_to(cr_, X(x1) - ramp * 0.7, topEnd + S(height * 0.02), X(x1) - ramp * 0.4,
                 topEnd + S(height * 0.25), X(x1), b);
  cairo_line_to(cr_, cx + half, b);
  // The arch: half an ellipse standing on the water.
  cairo_save(cr_);
  // The transform bends a unit circle into the arch. Points already in the path stay put when the
  // restore takes the transform away.
  cairo_translate(cr_, cx, b);
  cairo_scale(cr_, half, S(rise));
  cairo_arc_negative(cr_, 0, 0, 1, 0, -M_PI);
  cairo_restore(cr_);
  cairo_close_path(cr_);
}

// Everything up to the arch ring is painted under a clip of the outline, which keeps stones and
// mortar off the opening. The coping needs the outline again, and the shaded vault, which lies
// inside the opening, comes after that clip has been lifted.
void SceneKit::bridge(double x0, double x1, double base, double height, double span, double rise,
                      const Colour& c, uint64_t seed) {
  double b = Y(base), cx = X((x0 + x1) / 2), half = X(span) / 2, r = S(rise);
  double top = b - S(height);
  bridgeOutline(x0, x1, base, height, span, rise);
  cairo_save(cr_);
  // Clips and keeps the path as well, since paintShape expects it.
  cairo_clip_preserve(cr_);
  paintShape(c, X(x0), top, X(x1), b, 0.6);
  // Courses of cut stone: mortar lines with joints staggered from row to row.
  Rng rng(seed);
  double course = S(height) / 9;
  cairo_set_line_width(cr_, S(0.0016));
  setColour(cr_, withAlpha(mix(c, hex("#1c2233"), 0.6), 0.45));
  // Nine rows: the ninth lies at the full height, and a tenth would pass the limit of 1.05.
  for (int row = 1; row * course < S(height) * 1.05; ++row) {
    double y = b - row * course;
    cairo_move_to(cr_, X(x0), y);
    cairo_line_to(cr_, X(x1), y);
    // Each row draws its own start and spacing, so that upright joints seldom line up from one
    // course to the next.
    for (double x = X(x0) + rng.uniform(0, 1) * course * 2; x < X(x1);
         x += course * rng.uniform(1.6, 2.8)) {
      cairo_move_to(cr_, x, y);
      cairo_line_to(cr_, x, y + course);
    }
  }
  cairo_stroke(cr_);
  // Some stones a shade lighter or darker than the rest.
  for (int i = 0; i < 60; ++i) {
    // Whole row numbers from 0 to 8 seat the tinted stones exactly between two mortar lines.
    double x = rng.uniform(X(x0), X(x1)), row = std::floor(rng.uniform(0, 9));
    cairo_rectangle(cr_, x, b - (row + 1) * course, course * rng.uniform(1.4, 2.4), course);
    setColour(cr_, withAlpha(mix(c, rng.below(2) ? hex("#fff0dc") : hex("#2a2838"), 0.3),
                             rng.uniform(0.15, 0.35)));
    cairo_fill(cr_);
  }
  // The arch ring: wedge stones about the opening, their joints pointing to
  // its centre.
  double ring = S(height) * 0.16;
  cairo_save(cr_);
  cairo_translate(cr_, cx, b);
  // An ellipse larger than the arch by the ring's width; the clip removes its middle, and only the
  // band around the opening is painted.
  cairo_scale(cr_, half + ring, r + ring);
  cairo_arc_negative(cr_, 0, 0, 1, 0, -M_PI);
  cairo_restore(cr_);
  cairo_close_path(cr_);
  setColour(cr_, withAlpha(mix(c, hex("#fff1dc"), 0.25), 0.7));
  cairo_fill(cr_);
  int wedges = 17;
  setColour(cr_, withAlpha(mix(c, hex("#1c2233"), 0.6), 0.55));
  for (int i = 1; i < wedges; ++i) {
    // Sixteen joints part the seventeen wedges; the two ends on the base line need none.
    double a = -M_PI * i / wedges;
    cairo_move_to(cr_, cx + std::cos(a) * half, b + std::sin(a) * r);
    cairo_line_to(cr_, cx + std::cos(a) * (half + ring), b + std::sin(a) * (r + ring));
  }
  cairo_save(cr_);
  cairo_translate(cr_, cx, b);
  cairo_scale(cr_, half + ring, r + ring);
  cairo_arc_negative(cr_, 0, 0, 1, 0, -M_PI);
  cairo_restore(cr_);
  // Stroked after the restore, since the ellipse's scale would also stretch the pen.
  cairo_stroke(cr_);
  // The parapet's coping catches the light along the top.
  cairo_restore(cr_);
  cairo_save(cr_);
  // The earlier painting used up the path, so the outline is built afresh.
  bridgeOutline(x0, x1, base, height, span, rise);
  cairo_clip(cr_);
  cairo_rectangle(cr_, X(x0), top - S(0.01), X(x1 - x0), S(height * 0.09) + S(0.01));
  setPattern(cr_, linear(0, top, 0, top + S(height * 0.12),
                         {{0, withAlpha(mix(c, hex("#fff3df"), 0.55), 0.85)},
                          {1, withAlpha(mix(c, hex("#fff3df"), 0.2), 0.0)}}));
  cairo_fill(cr_);
  cairo_restore(cr_);
  // The underside of the arch: seen from the bank, its vault is in shadow.
  cairo_save(cr_);
  cairo_translate(cr_, cx, b);
  cairo_scale(cr_, half, r);
  cairo_arc_negative(cr_, 0, 0, 1, 0, -M_PI);
  cairo_close_path(cr_);
  cairo_restore(cr_);
  cairo_save(cr_);
  cairo_clip(cr_);
  cairo_save(cr_);
  // This ellipse sits lower than the arch, and its top stops at 0.85 of the rise. The shadow is
  // therefore 0.15 of the rise deep at the crown.
  cairo_translate(cr_, cx, b + r * 0.25);
  cairo_scale(cr_, half * 0.92, r * 1.1);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr_);
  cairo_rectangle(cr_, cx - half * 2, b - r * 2, half * 4, r * 4);
  // Even-odd turns the ellipse into a hole in the rectangle, so the fill colours what lies between
  // the two; the clip trims it to the opening. The restore brings the old fill rule back.
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  setColour(cr_, withAlpha(mix(c, hex("#1c2233"), 0.5), 0.9));
  cairo_fill(cr_);
  cairo_restore(cr_);
}

// Paints the whole bridge again upside down in a group, so that the tint and the ripples affect
// the image alone and not the water already there. Pass the same seed as for the bridge, or the
// stones will not match.
void SceneKit::bridgeReflection(double x0, double x1, double base, double height, double span,
                                double rise, const Colour& c, const Colour& water, uint64_t seed) {
  double b = Y(base);
  cairo_save(cr_);
  cairo_push_group(cr_);
  // The mirror image about the line where the bridge meets the water, stones
  // and all, taken toward the water's colour.
  cairo_save(cr_);
  // Together with the flip this maps y to 2b - y: a point 10 above the base lands 10 below it.
  cairo_translate(cr_, 0, 2 * b);
  cairo_scale(cr_, 1, -1);
  bridge(x0, x1, base, height, span, rise, c, seed);
  cairo_restore(cr_);
  // ATOP tints what the group already holds and leaves its empty parts empty.
  cairo_set_operator(cr_, CAIRO_OPERATOR_ATOP);
  setColour(cr_, withAlpha(water, 0.3));
  cairo_paint(cr_);
  // Ripples break it into strips.
  Rng rng(seed);
  // DEST_OUT removes paint by the alpha of the stroke, so the black has no effect as a colour.
  cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_OUT);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 46; ++i) {
    // Squaring t gathers the ripples near the bridge's foot, where they are also the thinnest.
    double t = rng.uniform(), y = b + S(height) * 1.05 * t * t + S(0.004);
    double x = rng.uniform(X(x0), X(x1)), len = X(x1 - x0) * rng.uniform(0.04, 0.2);
    cairo_move_to(cr_, x - len / 2, y);
    cairo_line_to(cr_, x + len / 2, y);
    cairo_set_line_width(cr_, S(0.002 + 0.004 * t));
    setColour(cr_, hex("#000000", rng.uniform(0.5, 1)));
    cairo_stroke(cr_);
  }
  cairo_pop_group_to_source(cr_);
  // Clearest at the bridge's foot, fading into the water's own colour.
  cairo_pattern_t* fade =
      linear(0, b, 0, b + S(height) * 1.1, {{0, hex("#000000", 0.75)}, {1, hex("#000000", 0.2)}});
  // Only the alpha of the fade counts in a mask: 0.75 at the base down to 0.2. cairo keeps its own
  // reference for as long as it needs one, so the pattern is released here.
  cairo_mask(cr_, fade);
  cairo_pattern_destroy(fade);
  cairo_restore(cr_);
}

// The drops share one path and one stroke, so crossing drops do not darken each other. y1 limits
// where they begin; their ends may reach a little lower.
void SceneKit::rain(uint64_t seed, int n, double y1, const Colour& c) {
  Rng rng(seed);
  setColour(cr_, c);
  for (int i = 0; i < n; ++i) {
    double x = rng.uniform(-0.05, 1.05), y = rng.uniform(0, y1), len = rng.uniform(0.02, 0.05);
    cairo_move_to(cr_, X(x), Y(y));
    cairo_line_to(cr_, X(x) - S(len * 0.25), Y(y + len));
  }
  cairo_set_line_width(cr_, S(0.0022));
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr_);
}

void SceneKit::snow(uint64_t seed, int n, const Colour& c) {
  Rng rng(seed);
  // Flakes differ in opacity, which rules out a single fill for all of them.
  for (int i = 0; i < n; ++i)
    disc(rng.uniform(), rng.uniform(), rng.uniform(0.002, 0.005),
         withAlpha(c, c.a * rng.uniform(0.5, 1)));
}

// Call it outside any pushed group: cairo_get_target gives the context's original surface, which
// does not yet hold what a group has collected.
void SceneKit::buttonTone(bool whiteButton) {
  // Only as much as the picture needs: a sky already light (or dark) enough
  // under the button keeps its own colour.
  std::vector<double> band = buttonBandLuminance(cairo_get_target(cr_));
  // The least suitable part decides: the brightest for a white button, the darkest for a dark one.
  double worst = whiteButton ? *std::max_element(band.begin(), band.end())
                             : *std::min_element(band.begin(), band.end());
  Colour c = whiteButton ? hex("#14262d") : hex("#ffffff");
  double ink = whiteButton ? 0.13 : 1.0;  // the overlay's own luminance
  // Aims 0.06 beyond the limit, which leaves a margin for the later check.
  double target = whiteButton ? kWhiteButtonMaxLuminance - 0.06 : kDarkButtonMinLuminance + 0.06;
  // Solves worst * (1 - a) + ink * a = target for a. A dark button over a band of 0.5 aims at 0.68
  // and needs 0.36; divided by 0.6 below, that makes an alpha of 0.6.
  double need = (worst - target) / (worst - ink);
  if (need <= 0) return;
  // The band's mean gets about 0.6 of the overlay's strength at its top.
  c.a = std::min(0.85, need / 0.6);
  // The overlay reaches down twice as far as the measured band of 0.12, so that it can fade out
  // without a visible edge.
  cairo_rectangle(cr_, 0, 0, w_, Y(0.24));
  setPattern(cr_, linear(0, 0, 0, Y(0.24),
                         {{0, c}, {0.45, withAlpha(c, c.a * 0.45)}, {1, withAlpha(c, 0)}}));
  cairo_fill(cr_);
  // A little more in the very corner, where the button stands on a wide screen.
  cairo_rectangle(cr_, 0, 0, w_, h_);
  setPattern(cr_, radial(0, 0, 0, S(0.34), {{0, withAlpha(c, c.a * 0.7)}, {1, withAlpha(c, 0)}}));
  cairo_fill(cr_);
}

}  // namespace art
