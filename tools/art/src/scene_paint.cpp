// The painted pieces of the scene kit: skies, clouds, water, rocks and trees
// built from many soft strokes and dabs, so that no large area is one flat
// fill and no edge is a clean geometric line.
#include <algorithm>
#include <cmath>
#include <utility>

#include "finish.h"
#include "scene_kit.h"

namespace art {

namespace {

// Paints skies, clouds, water, rocks and trees by scattering seeded random strokes and soft dabs
// over simple base shapes. Fractional page coordinates become canvas units through X, Y and S;
// strokes then go through strokeAlong and spots through dab, either straight onto cr_ or onto a
// temporary layer that is blurred and composited back. Clouds, rocks, canopies and pines take
// their light direction from the shared light_x_ and light_y_. paintedSky also stores the horizon
// colour in haze_, which rock blends into its upper part, so the sky has to be painted before the
// rocks that should match it.
Colour sampleStops(const std::vector<Stop>& stops, double t) {
  // The stops must be non-empty and in ascending order of at. Positions outside their range take
  // the nearest end colour.
  if (t <= stops.front().at) return stops.front().colour;
  for (size_t i = 1; i < stops.size(); ++i)
    if (t <= stops[i].at) {
      // The floor on the gap keeps two stops at the same position from dividing by zero.
      double u = (t - stops[i - 1].at) / std::max(1e-9, stops[i].at - stops[i - 1].at);
      return mix(stops[i - 1].colour, stops[i].colour, u);
    }
  return stops.back().colour;
}

// Smooth value noise in about [-1, 1], one lattice cell per unit.
double smoothNoise(uint64_t seed, double x, double y) {
  // Floor, not truncation, picks the cell, so negative coordinates work too: x = -0.3 gives cell
  // -1 and u = 0.7.
  double fx = std::floor(x), fy = std::floor(y);
  double u = x - fx, v = y - fy;
  // Quintic easing: the slope is smooth across cell borders too, so lit
  // relief shows no seams along the lattice.
  u = u * u * u * (u * (u * 6 - 15) + 10);
  v = v * v * v * (v * (v * 6 - 15) + 10);
  auto ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
  // The four corner values are blended along x on both edges, then along y. Neighbouring cells
  // share corners, so the result is continuous across borders.
  double a = lattice(seed, ix, iy), b = lattice(seed, ix + 1, iy);
  double c = lattice(seed, ix, iy + 1), d = lattice(seed, ix + 1, iy + 1);
  return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// About a normal spread in [-1, 1], centred on 0.
double bell(Rng& rng) {
  // Averaging three even draws piles results up near 0 while the bounds stay hard at -1 and 1,
  // which paintedWater and mistWisps use to keep their scatter within a set spread.
  return (rng.uniform(-1, 1) + rng.uniform(-1, 1) + rng.uniform(-1, 1)) / 3;
}

// A limb that narrows as it goes and bows a little; the tips are gathered.
void limb(cairo_t* cr, Rng& rng, double x, double y, double len, double angle, double width,
          int depth, double spread, std::vector<SceneKit::Pt>& tips) {
  // A limb with children keeps 0.64 of its width so they have something to grow from; a last twig
  // runs down to 0.28.
  double end = width * (depth ? 0.64 : 0.28);
  double bow = rng.uniform(-0.12, 0.12);
  std::vector<SceneKit::Pt> pts;
  for (int i = 0; i <= 6; ++i) {
    double t = i / 6.0, a = angle + bow * (t - 0.5);
    // The points leave the straight line sideways by a half sine, so the bow is nil at both ends
    // and widest in the middle.
    double along = len * t, off = len * bow * 0.4 * std::sin(t * M_PI);
    pts.push_back({x + std::cos(a) * along - std::sin(angle) * off,
                   y + std::sin(a) * along + std::cos(angle) * off});
  }
  SceneKit::taperedLine(cr, pts, width, end);
  double ex = pts.back().x, ey = pts.back().y;
  if (depth == 0) {
    tips.push_back({ex, ey});
    return;
  }
  int kids = 2 + rng.below(2);
  for (int i = 0; i < kids; ++i) {
    // Two children split to either side of the parent. Three take -1.15, 0 and 1.15 times the
    // spread, so the middle one carries on roughly straight.
    double s = kids == 2 ? (i ? spread : -spread) : (i - 1) * spread * 1.15;
    // A child starts at 0.8 or 0.95 of the parent's end width, so the parent's round cap covers
    // the joint. Depth falls by one each time, which ends the recursion.
    limb(cr, rng, ex, ey, len * rng.uniform(0.64, 0.82), angle + s + rng.uniform(-0.22, 0.22),
         end * (i == 1 ? 0.95 : 0.8), depth - 1, spread, tips);
  }
  // Some limbs end early along the way, as a tree's do.
  if (depth <= 2) tips.push_back({(x + ex) / 2, (y + ey) / 2});
}

}  // namespace

// Gives draw a separate context, so a clip or colour set there does not reach cr_. Opacity applies
// to the finished layer as a whole, so overlapping strokes inside it do not show through one
// another.
void SceneKit::layer(double soften, double opacity, const std::function<void(cairo_t*)>& draw) {
  Layer l = blankLayerLike(cr_);
  draw(l.cr);
  cairo_destroy(l.cr);
  // The blur works in device pixels, hence the extra factor of the layer's scale. It runs before
  // compositing, so a clip on cr_ still cuts the softened result cleanly.
  if (soften > 0) blur(l.surface, S(soften) * l.scale);
  cairo_save(cr_);
  // The layer already holds device pixels, so the drawing transform must not be applied a second
  // time. The clip of cr_ is kept in device space and is unaffected.
  cairo_identity_matrix(cr_);
  cairo_set_source_surface(cr_, l.surface, 0, 0);
  cairo_paint_with_alpha(cr_, opacity);
  cairo_restore(cr_);
  cairo_surface_destroy(l.surface);
}

void SceneKit::dab(cairo_t* c, double x, double y, double rx, double ry, double angle,
                   const Colour& col, double hardness) {
  // Tiny radii are dropped before cairo_scale, because a zero scale would put the context into an
  // error state and stop later drawing.
  if (rx < 0.05 || ry < 0.05 || col.a <= 0) return;
  cairo_save(c);
  cairo_translate(c, x, y);
  cairo_rotate(c, angle);
  cairo_scale(c, rx, ry);
  cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
  // Hardness is the share of the radius that stays solid: 0.6 holds full colour to 60 percent,
  // then fades out. The cap of 0.98 leaves at least a thin soft edge, and fading to the same
  // colour at zero alpha avoids a dark fringe.
  setPattern(c, radial(0, 0, 0, 1,
                       {{0, col}, {std::clamp(hardness, 0.0, 0.98), col}, {1, withAlpha(col, 0)}}));
  cairo_fill(c);
  cairo_restore(c);
}

// Roughens a closed polygon by midpoint displacement. Each level puts a shifted midpoint into
// every edge, so the count doubles: 4 corners become 32 points after three levels. The original
// corners stay where they are.
std::vector<SceneKit::Pt> SceneKit::ragged(const std::vector<std::pair<double, double>>& points,
                                           double rough, uint64_t seed, int levels) const {
  std::vector<Pt> pts;
  for (auto [x, y] : points) pts.push_back({X(x), Y(y)});
  Rng rng(seed);
  for (int l = 0; l < levels; ++l) {
    std::vector<Pt> next;
    for (size_t i = 0; i < pts.size(); ++i) {
      const Pt& a = pts[i];
      const Pt& b = pts[(i + 1) % pts.size()];
      double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      // The shift scales with edge length, and rough itself shrinks per level. With rough 0.1, an
      // edge of 100 moves by up to 10; its halves of about 50 then move by up to 3.1.
      double off = len * rough * rng.uniform(-1, 1);
      next.push_back(a);
      // Coincident points have no direction to shift along, so they get no midpoint.
      if (len > 1e-6)
        next.push_back({(a.x + b.x) / 2 - dy / len * off, (a.y + b.y) / 2 + dx / len * off});
    }
    pts = std::move(next);
    rough *= 0.62;
  }
  return pts;
}

void SceneKit::trace(cairo_t* c, const std::vector<Pt>& outline) {
  if (outline.empty()) return;
  cairo_move_to(c, outline[0].x, outline[0].y);
  for (size_t i = 1; i < outline.size(); ++i) cairo_line_to(c, outline[i].x, outline[i].y);
  cairo_close_path(c);
}

void SceneKit::taperedLine(cairo_t* c, const std::vector<Pt>& pts, double w0, double w1) {
  strokeAlong(
      c, pts, [&](double t) { return w0 + (w1 - w0) * t; }, true);
}

void SceneKit::swellLine(cairo_t* c, const std::vector<Pt>& pts, double width) {
  // The sine reaches zero at both ends, so no caps are needed. The power below 1 fattens the
  // shoulders: a quarter of the way along, the line is already at about 0.78 of full width.
  strokeAlong(
      c, pts, [&](double t) { return width * std::pow(std::sin(M_PI * t), 0.7); }, false);
}

// Builds a filled band around the points, with width asked for at t from 0 to 1. t counts points,
// not distance, so unevenly spaced points stretch the taper.
void SceneKit::strokeAlong(cairo_t* c, const std::vector<Pt>& pts,
                           const std::function<double(double)>& width, bool caps) {
  size_t n = pts.size();
  if (n < 2) return;
  std::vector<Pt> left, right;
  for (size_t i = 0; i < n; ++i) {
    // The direction at a point runs from its previous to its next neighbour, which smooths the
    // corners; the two ends use themselves in place of the missing neighbour.
    const Pt& a = pts[i ? i - 1 : 0];
    const Pt& b = pts[i + 1 < n ? i + 1 : n - 1];
    // The small addition avoids a division by zero when neighbours coincide; the band simply
    // pinches to nothing there.
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy) + 1e-9;
    double half = width(static_cast<double>(i) / (n - 1)) / 2;
    left.push_back({pts[i].x - dy / len * half, pts[i].y + dx / len * half});
    right.push_back({pts[i].x + dy / len * half, pts[i].y - dx / len * half});
  }
  cairo_move_to(c, left[0].x, left[0].y);
  for (size_t i = 1; i < n; ++i) cairo_line_to(c, left[i].x, left[i].y);
  for (size_t i = n; i-- > 0;) cairo_line_to(c, right[i].x, right[i].y);
  cairo_close_path(c);
  if (caps) {
    // The band above always winds against the positive angle (its left edge
    // forward, its right edge back), so the caps wind the same way: in one
    // winding fill, a cap turning the other way would cancel the band where
    // they overlap and leave a hole at each end. One fill, not three, keeps a
    // translucent stroke from doubling where cap and band meet.
    cairo_new_sub_path(c);
    cairo_arc_negative(c, pts[0].x, pts[0].y, width(0) / 2, 2 * M_PI, 0);
    cairo_new_sub_path(c);
    cairo_arc_negative(c, pts[n - 1].x, pts[n - 1].y, width(1) / 2, 2 * M_PI, 0);
  }
  cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
  cairo_fill(c);
}

void SceneKit::paintedSky(const std::vector<Stop>& stops, uint64_t seed, int strokes) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h_);
  for (const auto& s : stops)
    cairo_pattern_add_color_stop_rgba(p, s.at, s.colour.r, s.colour.g, s.colour.b, s.colour.a);
  cairo_rectangle(cr_, 0, 0, w_, h_);
  setPattern(cr_, p);
  cairo_fill(cr_);
  // The last stop is taken as the horizon: its colour, made opaque, becomes the haze, and its
  // position is the lowest at which strokes are centred.
  haze_ = stops.back().colour;
  haze_.a = 1;
  double horizon = stops.back().at;
  Rng rng(seed);
  // Broad veils first, softly blended, then finer streaks with firmer edges.
  layer(0.006, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < strokes; ++i) {
      // The square root crowds strokes toward the horizon: half of them fall below about 0.71 of
      // the way down to it.
      double y = horizon * std::sqrt(rng.uniform());
      Colour base = sampleStops(stops, std::clamp(y + rng.uniform(-0.05, 0.05), 0.0, 1.0));
      // Of five equal chances, two warm the local sky colour, two cool it and one leaves it as it
      // is.
      int kind = rng.below(5);
      Colour tint = kind < 2   ? mix(base, hex("#fff2de"), rng.uniform(0.15, 0.4))
                    : kind < 4 ? mix(base, hex("#5d6a9a"), rng.uniform(0.08, 0.22))
                               : base;
      double fine = rng.uniform() < 0.4;
      tint.a = fine ? rng.uniform(0.05, 0.12) : rng.uniform(0.05, 0.16);
      double len = X(rng.uniform(0.06, 0.4)),
             thick = S(rng.uniform(0.006, 0.03) * (fine ? 0.3 : 1));
      dab(c, X(rng.uniform(-0.15, 1.15)), Y(y), len / 2, thick, rng.uniform(-0.04, 0.04), tint,
          fine ? 0.55 : 0.15);
    }
  });
}

void SceneKit::cloudMass(double x, double y, double width, double height, const Colour& lit,
                         const Colour& shade, uint64_t seed, double flatness) {
  Rng rng(seed);
  // W is half the width while H is the full height, measured up from the base line.
  double cx = X(x), base = Y(y), W = X(width) / 2, H = S(height);
  double lx = X(light_x_), ly = Y(light_y_);
  Ridge crown(seed + 5, 3, 1.6, 0.55);
  struct D {
    double x, y, r, t;
  };
  std::vector<D> ds;
  // The number of puffs grows with width so that wide clouds stay filled: a width of 0.5 gives
  // 270.
  int n = static_cast<int>(60 + 420 * width);
  for (int i = 0; i < n; ++i) {
    double u = rng.uniform(-1, 1);
    // A dome that is highest at the centre and falls to zero at u = -1 and 1, its top made uneven
    // by the crown ridge.
    double prof = std::pow(std::max(0.0, 1 - u * u), 0.6) * (0.7 + 0.3 * crown.at((u + 1) / 2));
    double up = std::pow(rng.uniform(), 0.8) * prof;
    // Puffs shrink toward the ends, where prof nears zero, down to 0.45 of their size at the
    // centre.
    double r = H * rng.uniform(0.1, 0.26) * (0.45 + 0.55 * prof);
    ds.push_back({cx + u * W, base - up * H + r * 0.3, r, up});
  }
  // Lower puffs first: the lit heads overlap the shaded bodies beneath them.
  std::sort(ds.begin(), ds.end(), [](const D& a, const D& b) { return a.y > b.y; });
  // The alpha of lit fades the whole cloud at once, since the puffs inside are given alphas of
  // their own.
  layer(0.0022, lit.a, [&](cairo_t* c) {
    // The base is flat, as a cloud's is where the air stops rising.
    cairo_rectangle(c, 0, 0, w_, base + H * 0.06);
    // The clip acts before the layer's blur, so the flat base still gets a slightly soft edge.
    cairo_clip(c);
    for (const auto& d : ds) {
      double fx = lx - d.x, fy = ly - d.y, fl = std::hypot(fx, fy) + 1e-9;
      fx /= fl, fy /= fl;
      // Brightness follows height in the cloud: a puff at the base gets 0 to 0.3 of the way to
      // lit, one at the very top 0.75 to 1.
      double t = std::clamp(0.15 + 0.75 * d.t + 0.15 * rng.uniform(-1, 1), 0.0, 1.0);
      Colour body = withAlpha(mix(shade, lit, t), 0.92);
      dab(c, d.x, d.y, d.r * 1.15, d.r * 0.85 * flatness, rng.uniform(-0.3, 0.3), body,
          rng.uniform(0.35, 0.7));
      Colour cap = withAlpha(mix(body, lit, 0.65), rng.uniform(0.35, 0.6));
      // A smaller, brighter dab moved toward the light gives each puff a lit side without any
      // further shading.
      dab(c, d.x + fx * d.r * 0.35, d.y + fy * d.r * 0.35 - d.r * 0.1, d.r * 0.62,
          d.r * 0.46 * flatness, 0, cap, 0.25);
    }
    // Torn wisps at the ends and along the base.
    for (int i = 0; i < 14; ++i) {
      double u = rng.uniform(-1.15, 1.15);
      dab(c, cx + u * W, base - H * rng.uniform(0, 0.15), W * rng.uniform(0.1, 0.25),
          H * rng.uniform(0.04, 0.1), rng.uniform(-0.05, 0.05),
          withAlpha(mix(shade, lit, 0.4), rng.uniform(0.25, 0.5)), 0.2);
    }
  });
}

void SceneKit::mistWisps(double y, double height, const Colour& c, uint64_t seed, int n) {
  Rng rng(seed);
  layer(0.008, 1.0, [&](cairo_t* lc) {
    for (int i = 0; i < n; ++i) {
      // Wisps gather around y and their centres stay within half the height above and below it.
      double wy = y + bell(rng) * height / 2;
      dab(lc, X(rng.uniform(-0.1, 1.1)), Y(wy), X(rng.uniform(0.08, 0.3)),
          S(height * rng.uniform(0.06, 0.22)), rng.uniform(-0.03, 0.03),
          withAlpha(c, c.a * rng.uniform(0.15, 0.5)), 0.1);
    }
  });
}

void SceneKit::paintedWater(double horizon, double bottomY, const Colour& far, const Colour& nearC,
                            const Colour& glint, double lightX, uint64_t seed, double glitter) {
  // The extra unit at the bottom overlaps whatever follows, so rounding leaves no gap.
  cairo_rectangle(cr_, 0, Y(horizon), w_, Y(bottomY - horizon) + 1);
  setPattern(cr_, linear(0, Y(horizon), 0, Y(bottomY), {{0, far}, {1, nearC}}));
  cairo_fill(cr_);
  Rng rng(seed);
  layer(0.0012, 1.0, [&](cairo_t* c) {
    cairo_rectangle(c, 0, Y(horizon), w_, Y(bottomY - horizon) + 1);
    cairo_clip(c);
    for (int i = 0; i < 1400; ++i) {
      double t = rng.uniform();
      // Squaring crowds the marks toward the horizon, with half of them in the top quarter. Length
      // and thickness grow with the same t, which together makes the surface recede.
      t *= t;
      double y = horizon + (bottomY - horizon) * t;
      Colour base = mix(far, nearC, std::pow(t, 0.8));
      int kind = rng.below(3);
      Colour col = kind == 0 ? mix(base, hex("#141a30"), rng.uniform(0.15, 0.35))
                             : mix(base, mix(far, hex("#ffffff"), 0.3), rng.uniform(0.2, 0.5));
      col.a = rng.uniform(0.18, 0.45);
      double len = X(rng.uniform(0.012, 0.07) * (0.3 + 1.6 * t));
      double thick = S((0.0008 + 0.005 * t) * rng.uniform(0.6, 1.4));
      dab(c, X(rng.uniform(-0.05, 1.05)), Y(y), len / 2, thick, rng.uniform(-0.02, 0.02), col, 0.6);
    }
    int m = static_cast<int>(420 * glitter);
    for (int i = 0; i < m; ++i) {
      double t = rng.uniform();
      double y = horizon + (bottomY - horizon) * t * t;
      // The glitter path widens toward the viewer. At t = 0.5 a glint lies a quarter of the way
      // down, within 0.08 of lightX on either side.
      double spread = 0.015 + 0.13 * t;
      double gx = lightX + bell(rng) * spread;
      // Runs from 1 on the axis of the path to 0 at its edge, so glints dim outward.
      double near = 1 - std::abs(gx - lightX) / (spread + 1e-9);
      double len = X(rng.uniform(0.006, 0.04) * (0.3 + 1.4 * t));
      dab(c, X(gx), Y(y), len / 2, S((0.0008 + 0.003 * t) * rng.uniform(0.6, 1.3)),
          rng.uniform(-0.02, 0.02),
          withAlpha(glint,
                    glint.a * std::clamp(0.25 + 0.75 * near, 0.0, 1.0) * rng.uniform(0.5, 1)),
          0.65);
    }
  });
}

// Lights a noise height field and paints it over the given box in canvas units. The box is a plain
// rectangle, so the caller must have a clip set to give it a shape, as rock does. A detail of zero
// paints nothing.
void SceneKit::relief(double x0, double y0, double x1, double y1, const Colour& c, uint64_t seed,
                      double detail, double stretch) {
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  double ldx = X(light_x_) - cx, ldy = Y(light_y_) - cy, ll = std::hypot(ldx, ldy) + 1e-9;
  ldx /= ll, ldy /= ll;
  if (detail > 0) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // One scale and an offset stand for the whole transform, so this relies on an even scale
    // without rotation, and on cr_ drawing to an image surface.
    double scale = std::hypot(m.xx, m.yx);
    int tw = cairo_image_surface_get_width(cairo_get_target(cr_));
    int th = cairo_image_surface_get_height(cairo_get_target(cr_));
    int dx0 = std::clamp(static_cast<int>(std::floor(x0 * scale + m.x0)) - 1, 0, tw);
    int dy0 = std::clamp(static_cast<int>(std::floor(y0 * scale + m.y0)) - 1, 0, th);
    int dx1 = std::clamp(static_cast<int>(std::ceil(x1 * scale + m.x0)) + 1, 0, tw);
    int dy1 = std::clamp(static_cast<int>(std::ceil(y1 * scale + m.y0)) + 1, 0, th);
    int bw = dx1 - dx0, bh = dy1 - dy0;
    if (bw > 2 && bh > 2) {
      // One extra row and column of heights gives the last pixels a right and lower neighbour for
      // their slope.
      std::vector<float> height(static_cast<size_t>(bw + 1) * (bh + 1));
      double cell = S(0.09);
      for (int y = 0; y <= bh; ++y)
        for (int x = 0; x <= bw; ++x) {
          // Pixels are mapped back to canvas units before sampling, so the pattern stays fixed to
          // the picture and does not change with output size. A stretch below 1 lengthens the
          // features vertically: 0.55 makes them about 1.8 times as tall.
          double u = ((dx0 + x - m.x0) / scale) / cell, v = ((dy0 + y - m.y0) / scale) / cell;
          // Each octave turned its own way, so the lattice of the noise
          // never lines up into a visible grid; the second one creased.
          double hgt = 0, amp = 1, f = 1;
          for (int o = 0; o < 4; ++o) {
            double a = 0.7 + o * 1.13, ca = std::cos(a), sa = std::sin(a);
            double pu = (u * ca - v * stretch * sa) * f + o * 17.3;
            double pv = (u * sa + v * stretch * ca) * f - o * 9.1;
            double n = smoothNoise(seed * 131 + o, pu, pv);
            // The second octave is folded so that zero crossings of the noise become narrow
            // ridges; the 0.015 rounds their tops slightly.
            hgt += amp * (o == 1 ? 0.5 - std::sqrt(n * n + 0.015) : n);
            amp *= 0.5, f *= 2.05;
          }
          height[static_cast<size_t>(y) * (bw + 1) + x] = static_cast<float>(hgt);
        }
      cairo_surface_t* relief = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh);
      // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards.
      cairo_surface_flush(relief);
      auto* data = cairo_image_surface_get_data(relief);
      int stride = cairo_image_surface_get_stride(relief);
      double lz = 0.75, ln = std::hypot(ldx, ldy, lz);
      Colour litC = mix(c, hex("#ffe6c8"), 0.5), darkC = mix(c, hex("#0c0814"), 0.65);
      double k = 0.5 * cell * scale;  // slope per cell: the same relief at every size
      for (int y = 0; y < bh; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < bw; ++x) {
          size_t i = static_cast<size_t>(y) * (bw + 1) + x;
          double gx = (height[i + 1] - height[i]) * k;
          double gy = (height[i + bw + 1] - height[i]) * k;
          double nx = -gx, ny = -gy, nz = 1, nn = std::hypot(nx, ny, nz);
          double lam = (nx * ldx + ny * ldy + nz * lz) / (nn * ln);
          // Level ground gives lam = 0.75 / 1.25 = 0.6, so it lands on the middle value 0.5.
          // Slopes toward the light go brighter and those away darker.
          double val = std::clamp(0.5 + 0.9 * (lam - 0.6), 0.0, 1.0);
          // Low ground is darkened whichever way it faces: heights of -0.2 or less give 0, which
          // leaves only 0.55 of the light.
          double crev = std::clamp((height[i] + 0.2) * 1.5, 0.0, 1.0);
          Colour col = mix(darkC, litC, val * (0.55 + 0.45 * crev));
          double a = 0.8 * detail;
          auto ch = [&](double v) {
            // ARGB32 holds premultiplied colour, so each channel is scaled by the alpha. The
            // packing needs detail to be no more than 1.25, where a reaches 1.
            return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255));
          };
          row[x] = static_cast<uint32_t>(std::lround(a * 255)) << 24 | ch(col.r) << 16 |
                   ch(col.g) << 8 | ch(col.b);
        }
      }
      cairo_surface_mark_dirty(relief);
      cairo_save(cr_);
      cairo_identity_matrix(cr_);
      cairo_set_source_surface(cr_, relief, dx0, dy0);
      cairo_paint(cr_);
      cairo_restore(cr_);
      cairo_surface_destroy(relief);
    }
  }
}

// Paints a roughened stone and returns its outline in canvas units, so the caller can follow the
// same edge. Detail scales the shading, cracks, marks and rim; at zero only the base gradient is
// left.
std::vector<SceneKit::Pt> SceneKit::rock(const std::vector<std::pair<double, double>>& points,
                                         const Colour& c, uint64_t seed, double rough,
                                         double detail) {
  auto out = ragged(points, rough, seed);
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9, area = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const Pt& a = out[i];
    const Pt& b = out[(i + 1) % out.size()];
    x0 = std::min(x0, a.x), x1 = std::max(x1, a.x), y0 = std::min(y0, a.y), y1 = std::max(y1, a.y);
    // Twice the signed area; only its sign is used, to tell which way round the outline runs.
    area += a.x * b.y - b.x * a.y;
  }
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  double ldx = X(light_x_) - cx, ldy = Y(light_y_) - cy, ll = std::hypot(ldx, ldy) + 1e-9;
  ldx /= ll, ldy /= ll;
  Rng rng(seed * 31 + 7);
  cairo_save(cr_);
  trace(cr_, out);
  setPattern(cr_, linear(0, y0, 0, y1,
                         {{0, mix(c, haze_, 0.12)}, {0.6, c}, {1, mix(c, hex("#120c1a"), 0.35)}}));
  cairo_fill_preserve(cr_);
  // From here until the final restore the outline clips the drawing, so the later steps can
  // scatter over the whole bounding box.
  cairo_clip(cr_);
  cairo_new_path(cr_);
  // Shade across the whole mass, away from the light.
  double r = std::hypot(x1 - x0, y1 - y0) / 2 + 1;
  cairo_rectangle(cr_, x0 - 2, y0 - 2, x1 - x0 + 4, y1 - y0 + 4);
  setPattern(cr_, linear(cx + ldx * r, cy + ldy * r, cx - ldx * r, cy - ldy * r,
                         {{0, withAlpha(mix(c, hex("#ffe2c0"), 0.3), 0.35 * detail)},
                          {0.45, withAlpha(c, 0)},
                          {1, withAlpha(mix(c, hex("#0e0a18"), 0.5), 0.5 * detail)}}));
  cairo_fill(cr_);
  // The stone itself: a relief of noise, lit from the scene's light, so its
  // faces, hollows and cracks take light and shade as real rock does.
  relief(x0, y0, x1, y1, c, seed, detail, 0.55);
  // Ledges and cracks, and short marks of the brush over the stone.
  int cracks = static_cast<int>(
      detail * std::clamp((x1 - x0) * (y1 - y0) / (S(0.045) * S(0.045)), 5.0, 30.0));
  for (int i = 0; i < cracks; ++i) {
    double px = rng.uniform(x0, x1), py = rng.uniform(y0, y1);
    std::vector<Pt> line{{px, py}};
    // Two cracks in three run near level like ledges, the rest near upright; each then wanders a
    // little at every step.
    double ang = rng.below(3) ? rng.uniform(-0.3, 0.3) : M_PI / 2 + rng.uniform(-0.4, 0.4);
    for (int j = 0; j < 4; ++j) {
      ang += rng.uniform(-0.5, 0.5);
      double step = S(rng.uniform(0.006, 0.02));
      line.push_back({line.back().x + std::cos(ang) * step, line.back().y + std::sin(ang) * step});
    }
    setColour(cr_, withAlpha(mix(c, hex("#0c0814"), 0.55), rng.uniform(0.25, 0.5)));
    swellLine(cr_, line, S(rng.uniform(0.0015, 0.003)));
  }
  int marks = static_cast<int>(
      detail * std::clamp((x1 - x0) * (y1 - y0) / (S(0.012) * S(0.012)), 20.0, 700.0));
  for (int i = 0; i < marks; ++i) {
    double px = rng.uniform(x0, x1), py = rng.uniform(y0, y1);
    // On the side toward the light two marks in three are light, on the far side one in four, so
    // the brushwork follows the shading without a hard division.
    bool light = (px - cx) * ldx + (py - cy) * ldy > 0 ? rng.below(3) != 0 : rng.below(4) == 0;
    Colour m = withAlpha(mix(c, light ? hex("#ffe9cc") : hex("#0e0a18"), rng.uniform(0.2, 0.4)),
                         rng.uniform(0.12, 0.3));
    dab(cr_, px, py, S(rng.uniform(0.004, 0.012)), S(rng.uniform(0.0015, 0.004)),
        rng.uniform(-0.6, 0.6) + (rng.below(2) ? 0 : M_PI / 2), m, 0.6);
  }
  // The rim toward the light, soft, inside the outline (the clip holds).
  double sign = area > 0 ? 1 : -1;
  layer(0.0015, 1.0, [&](cairo_t* lc) {
    for (size_t i = 0; i < out.size(); ++i) {
      const Pt& a = out[i];
      const Pt& b = out[(i + 1) % out.size()];
      double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy) + 1e-9;
      // This normal points out of the shape for a positive area; the sign turns it round for
      // outlines that run the other way, so callers may list points in either order.
      double nx = dy / len * sign, ny = -dx / len * sign;
      double facing = nx * ldx + ny * ldy;
      // Facing is the cosine between the outward normal and the light, so edges more than about 75
      // degrees away get no rim.
      if (facing < 0.25) continue;
      cairo_move_to(lc, a.x, a.y);
      cairo_line_to(lc, b.x, b.y);
      cairo_set_line_width(lc, S(0.005));
      cairo_set_line_cap(lc, CAIRO_LINE_CAP_ROUND);
      setColour(lc, withAlpha(mix(c, hex("#fff0d6"), 0.45), 0.4 * facing * detail * detail));
      cairo_stroke(lc);
    }
  });
  cairo_restore(cr_);
  return out;
}

void SceneKit::canopy(double x, double y, double rx, double ry, const Colour& dark,
                      const Colour& mid, const Colour& light, uint64_t seed, int dabs) {
  Rng rng(seed);
  double cx = X(x), cy = Y(y), RX = S(rx), RY = S(ry);
  double ldx = X(light_x_) - cx, ldy = Y(light_y_) - cy, ll = std::hypot(ldx, ldy) + 1e-9;
  ldx /= ll, ldy /= ll;
  struct C {
    double x, y, r;
  };
  std::vector<C> clumps;
  int nc = 9 + rng.below(6);
  for (int i = 0; i < nc; ++i) {
    // The square root spreads clumps evenly over the disc instead of bunching them at the centre;
    // 0.72 keeps their centres inside the crown.
    double a = rng.uniform(0, 2 * M_PI), d = std::sqrt(rng.uniform()) * 0.72;
    clumps.push_back({cx + std::cos(a) * d * RX, cy + std::sin(a) * d * RY,
                      std::min(RX, RY) * rng.uniform(0.3, 0.48)});
  }
  double dabR = std::min(RX, RY) * 0.065;
  // The dab budget is shared among clumps and three passes: 900 dabs over 10 clumps gives 30 each
  // per pass. At least 8 are tried, so small budgets are exceeded.
  int per = std::max(8, dabs / nc / 3);
  // Each tone goes over all clumps before the next begins, so no clump's shadow covers a
  // neighbour's light.
  for (int pass = 0; pass < 3; ++pass)
    for (const auto& k : clumps) {
      double side = ((k.x - cx) * ldx + (k.y - cy) * ldy) / std::max(RX, RY);
      for (int j = 0; j < per; ++j) {
        double a = rng.uniform(0, 2 * M_PI), d = std::sqrt(rng.uniform()) * k.r;
        double px = k.x + std::cos(a) * d, py = k.y + std::sin(a) * d * 0.85;
        // How far the dab lies toward the light within its clump, from -1 to 1. The mid tone skips
        // the far side, and the light tone keeps only the near side, less a third at random.
        double along = (std::cos(a) * ldx + std::sin(a) * ldy) * d / k.r;
        Colour col;
        if (pass == 0) {
          px -= ldx * k.r * 0.12, py += k.r * 0.1;
          col = dark;
        } else if (pass == 1) {
          if (along < -0.45) continue;
          col = mix(mid, light, std::clamp(0.35 * side, 0.0, 0.35));
        } else {
          if (along < 0.15 || rng.below(3) == 0) continue;
          col = light;
        }
        col.a *= rng.uniform(0.7, 1);
        double r = dabR * rng.uniform(0.6, 1.4) * (pass == 2 ? 0.8 : 1);
        dab(cr_, px, py, r, r * rng.uniform(0.55, 0.85), rng.uniform(0, M_PI), col,
            rng.uniform(0.55, 0.85));
      }
    }
}

std::vector<std::pair<double, double>> SceneKit::limbs(double x, double base, double height,
                                                       const Colour& c, uint64_t seed, int depth,
                                                       double spread) {
  Rng rng(seed);
  std::vector<Pt> tips;
  setColour(cr_, c);
  // The first limb takes only 0.36 of the height and the branches add the rest, so height is a
  // guide and not a limit. The angle is upward because y grows downward.
  limb(cr_, rng, X(x), Y(base), S(height) * 0.36, -M_PI / 2 + rng.uniform(-0.06, 0.06),
       S(height) * 0.075, depth, spread, tips);
  std::vector<std::pair<double, double>> out;
  // Tips go back to page fractions, the units canopy expects, so foliage can be placed on them
  // directly.
  for (const auto& t : tips) out.push_back({t.x / w_, t.y / h_});
  return out;
}

void SceneKit::paintedPine(double x, double base, double height, const Colour& c, const Colour& rim,
                           uint64_t seed) {
  Rng rng(seed);
  double cx = X(x), b = Y(base), H = S(height);
  double lean = rng.uniform(-0.02, 0.02) * H;
  setColour(cr_, c);
  taperedLine(cr_, {{cx, b}, {cx + lean * 0.5, b - H * 0.5}, {cx + lean, b - H}}, H * 0.035,
              H * 0.004);
  bool lightRight = X(light_x_) > cx;
  struct Tuft {
    double x, y, r;
    int side;
  };
  std::vector<Tuft> lit;
  int levels = 34 + rng.below(8);
  for (int l = 0; l < levels; ++l) {
    double t = (l + rng.uniform(0, 0.8)) / levels;  // 0 at the top
    // Branches run from 0.99 of the height down to 0.07, and tx follows the lean of the trunk so
    // that they stay attached to it.
    double y = b - H * (0.99 - 0.92 * t), tx = cx + lean * (1 - t * 0.9);
    // Whorls: the branches come out in tiers, but the tiers overlap.
    double whorl = 0.8 + 0.3 * std::sin(t * 40 + seed % 7);
    // The half width grows from 0.025 of the height at the top to about 0.245 at the bottom,
    // before the random and whorl factors.
    double half = H * (0.025 + 0.22 * std::pow(t, 0.85)) * rng.uniform(0.75, 1.15) * whorl;
    for (int side : {-1, 1}) {
      double reach = half * rng.uniform(0.75, 1.1), droop = reach * rng.uniform(0.2, 0.45);
      std::vector<Pt> pts;
      for (int i = 0; i <= 5; ++i) {
        double u = i / 5.0;
        // The droop grows with the square of the distance, so a branch leaves the trunk almost
        // level and hangs at its end.
        pts.push_back({tx + side * reach * u, y - H * 0.008 * std::sin(u * M_PI) + droop * u * u});
      }
      setColour(cr_, c);
      taperedLine(cr_, pts, H * 0.014, H * 0.004);
      // Tufts of needles along the branch, heavier toward its end.
      int tufts = 2 + static_cast<int>(reach / (H * 0.03));
      for (int i = 0; i < tufts; ++i) {
        double u = (i + rng.uniform(0.2, 1)) / tufts;
        double px = tx + side * reach * u, py = y + droop * u * u + H * 0.006;
        double r = H * rng.uniform(0.018, 0.032) * (0.7 + 0.5 * u);
        dab(cr_, px, py, r * 1.3, r * 0.7, side * rng.uniform(0.1, 0.5), c, 0.7);
        // Highlights are only collected here and painted after the last branch; drawn now, lower
        // tiers would cover them.
        if ((side > 0) == lightRight && u > 0.35 && rng.below(2)) lit.push_back({px, py, r, side});
      }
    }
  }
  // Light catches the outer tufts on its side.
  for (const auto& t : lit)
    dab(cr_, t.x + t.side * t.r * 0.35, t.y - t.r * 0.3, t.r * 0.7, t.r * 0.28, t.side * 0.3,
        withAlpha(rim, rim.a * rng.uniform(0.4, 1)), 0.5);
}

void SceneKit::swells(double y0, double y1, const Colour& trough, const Colour& crestC,
                      const Colour& foam, uint64_t seed) {
  Rng rng(seed);
  std::vector<std::vector<Pt>> crests;
  std::vector<double> depth;
  for (int i = 0; i < 18; ++i) {
    // Squaring packs the 18 rows closely near y0 and spreads them out toward y1, as distance does.
    double t = i / 17.0, y = y0 + (y1 - y0) * t * t;
    double x = rng.uniform(-0.3, 0.1);
    // Each swell is at least 0.03 long, so x always advances and the loop ends.
    while (x < 1.05) {
      double len = rng.uniform(0.06, 0.22) * (0.5 + t);
      double yy = y + rng.uniform(-0.006, 0.006) * (0.3 + t), peak = rng.uniform(0.3, 0.7);
      std::vector<Pt> crest;
      for (int j = 0; j <= 14; ++j) {
        double u = j / 14.0;
        // A quarter sine up and a quarter cosine down meet at height 1 with level slope, so the
        // crest has no kink wherever the peak falls.
        double bump =
            u < peak ? std::sin(u / peak * M_PI / 2) : std::cos((u - peak) / (1 - peak) * M_PI / 2);
        crest.push_back({X(x + len * u), Y(yy - 0.014 * (0.3 + t) * bump)});
      }
      crests.push_back(crest);
      // Kept in step with crests: entry i is the row depth of crest i, used by both layers below.
      depth.push_back(t);
      x += len + rng.uniform(0.0, 0.08);
    }
  }
  // The troughs go down first as one softer layer, so no trough darkens a crest. Both layers reuse
  // the stored crests, which keeps each shadow under its own wave.
  layer(0.004, 1.0, [&](cairo_t* c) {
    for (size_t i = 0; i < crests.size(); ++i) {
      double t = depth[i];
      std::vector<Pt> low = crests[i];
      for (auto& p : low) p.y += S(0.01 + 0.02 * t);
      setColour(c, withAlpha(trough, trough.a * (0.18 + 0.25 * t)));
      swellLine(c, low, S(0.006 + 0.02 * t));
    }
  });
  layer(0.0008, 1.0, [&](cairo_t* c) {
    for (size_t i = 0; i < crests.size(); ++i) {
      double t = depth[i];
      const auto& crest = crests[i];
      setColour(c, withAlpha(crestC, crestC.a * (0.2 + 0.35 * t)));
      swellLine(c, crest, S(0.0015 + 0.005 * t));
      // Foam blown off the tops of the nearer swells.
      if (t > 0.4)
        for (int j = 0; j < 3; ++j) {
          const auto& p = crest[static_cast<size_t>(rng.below(static_cast<int>(crest.size())))];
          dab(c, p.x, p.y - S(0.002), S(rng.uniform(0.006, 0.018)), S(rng.uniform(0.0015, 0.003)),
              0, withAlpha(foam, foam.a * rng.uniform(0.2, 0.45)), 0.5);
        }
    }
  });
}

}  // namespace art
