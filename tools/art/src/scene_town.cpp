// The built and walked pieces of the scene kit: houses, a church, roads and
// people, and the sun. Painted like the land around them: walls of plaster
// and roofs of tile take the scene's one light on the side that faces it,
// windows glow softly, a road has ruts, stones and grassy verges.
#include <algorithm>
#include <cmath>
#include <utility>

#include "finish.h"
#include "scene_kit.h"

namespace art {

namespace {

double luminance(const Colour& c) {
  return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

void polyline(cairo_t* c, std::initializer_list<SceneKit::Pt> pts) {
  bool first = true;
  for (const auto& p : pts) {
    if (first)
      cairo_move_to(c, p.x, p.y);
    else
      cairo_line_to(c, p.x, p.y);
    first = false;
  }
}

void poly(cairo_t* c, std::initializer_list<SceneKit::Pt> pts) {
  polyline(c, pts);
  cairo_close_path(c);
}

}  // namespace

void SceneKit::sun(double x, double y, double r, const Colour& c) {
  // A sun seen through air: no hard edge, a hot core, a corona of soft dabs
  // and a faint mottle of haze across the face.
  double cx = X(x), cy = Y(y), R = S(r);
  Rng rng(static_cast<uint64_t>(x * 7919 + y * 104729 + r * 1e5));
  Colour warm = mix(c, hex("#ffd9a0"), 0.35);
  layer(0.02, 1.0, [&](cairo_t* lc) {
    for (int i = 0; i < 90; ++i) {
      double a = rng.uniform(0, 2 * M_PI), d = R * (1.05 + 1.6 * std::pow(rng.uniform(), 1.6));
      double rr = R * rng.uniform(0.25, 0.6);
      dab(lc, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.9, rr * 1.3, rr, a,
          withAlpha(warm, c.a * rng.uniform(0.04, 0.12) * (1.6 - d / (R * 2.7))), 0.1);
    }
  });
  layer(0.0025 + r * 0.05, 1.0, [&](cairo_t* lc) {
    cairo_arc(lc, cx, cy, R, 0, 2 * M_PI);
    setPattern(lc, radial(cx, cy, 0, R,
                          {{0, mix(c, hex("#ffffff"), 0.6)},
                           {0.55, c},
                           {0.9, mix(c, warm, 0.5)},
                           {1, withAlpha(warm, c.a * 0.85)}}));
    cairo_fill(lc);
  });
  layer(0.003, 1.0, [&](cairo_t* lc) {
    cairo_arc(lc, cx, cy, R * 0.96, 0, 2 * M_PI);
    cairo_clip(lc);
    for (int i = 0; i < 26; ++i) {
      double yy = cy + R * rng.uniform(-0.9, 0.9);
      dab(lc, cx + R * rng.uniform(-0.7, 0.7), yy, R * rng.uniform(0.3, 0.9),
          R * rng.uniform(0.04, 0.12), rng.uniform(-0.08, 0.08),
          rng.below(3) ? withAlpha(warm, c.a * rng.uniform(0.12, 0.28))
                       : withAlpha(hex("#ffffff"), c.a * rng.uniform(0.2, 0.4)),
          0.2);
    }
  });
}

void SceneKit::house(double x, double base, double size, const Colour& wall, const Colour& roof,
                     const Colour& window, bool chimney) {
  // Seen a little from one side: the gable end faces the viewer and the long
  // wall runs back on the side away from the light, in its own shade.
  double cx = X(x), b = Y(base), s = S(size);
  double dir = X(light_x_) > cx ? -1 : 1;     // the side the long wall shows on
  double fw = s * 0.62, wh = s * 0.56;        // gable end: width, wall height
  double gd = s * 0.4;                        // the gable's rise
  double ox = dir * s * 0.5, oy = -s * 0.12;  // the long wall's run back
  Rng rng(static_cast<uint64_t>(x * 100003 + base * 7919 + size * 131));

  // Its shadow on the ground, close under the walls and thrown a little
  // away from the light.
  layer(0.0025, 1.0, [&](cairo_t* lc) {
    double sx = (X(light_x_) > cx ? -1 : 1) * s * 0.12;
    dab(lc, cx + ox * 0.45 + sx, b + oy * 0.45 + s * 0.01, s * 0.62, s * 0.07, std::atan(oy / ox),
        hex("#1a1e2c", 0.4), 0.45);
  });
  houseBody(cx, b, s, dir, fw, wh, gd, ox, oy, wall, roof, window, chimney, rng);
}

void SceneKit::houseBody(double cx, double b, double s, double dir, double fw, double wh, double gd,
                         double ox, double oy, const Colour& wall, const Colour& roof,
                         const Colour& window, bool chimney, Rng& rng) {
  cairo_t* c = cr_;
  double fx0 = cx - fw / 2, fx1 = cx + fw / 2;
  double near = dir > 0 ? fx1 : fx0;
  double lum = luminance(wall);
  bool glowing = luminance(window) > 0.55;
  if (chimney) {
    double chx = cx + ox * 0.55 - dir * s * 0.05, chy = b - wh - gd * 0.55 + oy * 0.55;
    cairo_rectangle(c, chx - s * 0.05, chy - s * 0.3, s * 0.1, s * 0.34);
    paintShape(mix(roof, hex("#3a2a2a"), 0.25), chx - s * 0.05, chy - s * 0.3, chx + s * 0.05,
               chy + s * 0.04, 0.3);
    cairo_rectangle(c, chx - s * 0.065, chy - s * 0.33, s * 0.13, s * 0.04);
    setColour(c, mix(roof, hex("#2a2020"), 0.4));
    cairo_fill(c);
    // A thread of smoke leaning with the air.
    layer(0.006, 1.0, [&](cairo_t* lc) {
      for (int i = 0; i < 12; ++i) {
        double t = i / 11.0;
        dab(lc, chx + s * (0.25 * t * t + 0.04 * std::sin(t * 7)), chy - s * (0.4 + 1.1 * t),
            s * (0.05 + 0.12 * t), s * (0.04 + 0.08 * t), 0.4,
            hex("#e8e4ea", 0.22 * (1 - t) + 0.03), 0.1);
      }
    });
  }
  // The long wall, in shade, with the eave's shadow along its top.
  Colour shadeWall = mix(wall, hex("#3b4466"), 0.32 + 0.1 * lum);
  poly(c, {{near, b}, {near, b - wh}, {near + ox, b - wh + oy}, {near + ox, b + oy}});
  paintShape(shadeWall, std::min(near, near + ox), b - wh + oy, std::max(near, near + ox), b, 0.15);
  poly(c, {{near, b - wh},
           {near + ox, b - wh + oy},
           {near + ox, b - wh + oy + s * 0.07},
           {near, b - wh + s * 0.07}});
  setColour(c, hex("#1c2030", 0.3));
  cairo_fill(c);
  // The gable end, lit, with plaster marks.
  poly(c, {{fx0, b}, {fx0, b - wh}, {cx, b - wh - gd}, {fx1, b - wh}, {fx1, b}});
  paintShape(mix(wall, hex("#fff4e0"), 0.12), fx0, b - wh - gd, fx1, b, 0.15);
  // Weathering: damp darker at the foot, a few patches of plaster.
  cairo_save(c);
  poly(c, {{fx0, b}, {fx0, b - wh}, {cx, b - wh - gd}, {fx1, b - wh}, {fx1, b}});
  cairo_clip(c);
  cairo_rectangle(c, fx0, b - wh * 0.35, fw, wh * 0.35);
  setPattern(c, linear(0, b - wh * 0.35, 0, b,
                       {{0, withAlpha(mix(wall, hex("#4a3a30"), 0.5), 0)},
                        {1, withAlpha(mix(wall, hex("#4a3a30"), 0.5), 0.35)}}));
  cairo_fill(c);
  for (int i = 0; i < 10; ++i)
    dab(c, rng.uniform(fx0, fx1), b - rng.uniform(0, wh + gd * 0.5), s * rng.uniform(0.04, 0.1),
        s * rng.uniform(0.02, 0.05), 0,
        withAlpha(mix(wall, rng.below(2) ? hex("#fff6e6") : hex("#8a7060"), 0.3), 0.25), 0.2);
  cairo_restore(c);

  // Windows and door: lit panes glow into the dusk; dark ones hold the sky.
  auto pane = [&](double px, double py, double pw, double ph, double shear) {
    poly(c, {{px, py}, {px + pw, py + shear}, {px + pw, py + ph + shear}, {px, py + ph}});
    if (glowing) {
      setPattern(c, linear(px, py, px + pw, py + ph,
                           {{0, mix(window, hex("#fff6d8"), 0.45)}, {1, window}}));
    } else {
      setPattern(c, linear(px, py, px, py + ph,
                           {{0, mix(window, haze_, 0.3)}, {1, mix(window, hex("#141824"), 0.3)}}));
    }
    cairo_fill(c);
    // A frame of paler wood and a sill that catches the light.
    cairo_set_line_width(c, s * 0.012);
    setColour(c, withAlpha(mix(wall, hex("#fff8ec"), 0.5), 0.8));
    cairo_move_to(c, px - s * 0.01, py + ph + s * 0.012);
    cairo_line_to(c, px + pw + s * 0.01, py + ph + shear + s * 0.012);
    cairo_stroke(c);
    cairo_move_to(c, px + pw / 2, py + shear / 2);
    cairo_line_to(c, px + pw / 2, py + ph + shear / 2);
    cairo_set_line_width(c, s * 0.008);
    setColour(c, withAlpha(mix(wall, hex("#2a2a30"), 0.4), 0.7));
    cairo_stroke(c);
  };
  double ww = fw * 0.2, wy = b - wh * 0.72, wht = wh * 0.3;
  pane(cx - fw * 0.34, wy, ww, wht, 0);
  pane(cx + fw * 0.14, wy, ww, wht, 0);
  // The door, in a little of its own shade.
  double dw = fw * 0.2, dh = wh * 0.5;
  cairo_rectangle(c, cx - dw / 2, b - dh, dw, dh);
  setPattern(c,
             linear(0, b - dh, 0, b,
                    {{0, mix(roof, hex("#2a1c18"), 0.45)}, {1, mix(roof, hex("#1a1210"), 0.6)}}));
  cairo_fill(c);
  // Along the long wall, windows foreshortened.
  for (int i = 0; i < 2; ++i) {
    double t = 0.2 + i * 0.42, px = near + ox * t;
    pane(px, wy + oy * t + wht * 0.05, ox * 0.22, wht * 0.9, oy * 0.22);
  }
  if (glowing) {
    // Light from inside spills softly around the panes.
    layer(0.01, 1.0, [&](cairo_t* lc) {
      for (double px : {cx - fw * 0.24, cx + fw * 0.24})
        dab(lc, px, wy + wht / 2, s * 0.16, s * 0.14, 0, withAlpha(window, 0.35), 0.1);
      for (int i = 0; i < 2; ++i) {
        double t = 0.31 + i * 0.42;
        dab(lc, near + ox * t, wy + oy * t + wht / 2, s * 0.12, s * 0.12, 0,
            withAlpha(window, 0.28), 0.1);
      }
    });
  }

  // The roof: the slope on the long wall's side seen from above, in rows of
  // tile; the gable's verge casts a thin line of shade.
  double ov = s * 0.06;  // eaves overhang
  Pt peak{cx, b - wh - gd - ov * 0.4};
  Pt eave{near + dir * ov, b - wh + ov * 0.5};
  Pt peakB{peak.x + ox + dir * ov * 0.5, peak.y + oy},
      eaveB{eave.x + ox + dir * ov * 0.5, eave.y + oy};
  poly(c, {peak, eave, eaveB, peakB});
  paintShape(roof, std::min(eave.x, peakB.x), peakB.y, std::max(eave.x, eaveB.x), eave.y, 0.25);
  cairo_save(c);
  poly(c, {peak, eave, eaveB, peakB});
  cairo_clip(c);
  int rows = 7;
  for (int i = 1; i <= rows; ++i) {
    double t = static_cast<double>(i) / (rows + 1);
    Pt a{peak.x + (eave.x - peak.x) * t, peak.y + (eave.y - peak.y) * t};
    Pt e{peakB.x + (eaveB.x - peakB.x) * t, peakB.y + (eaveB.y - peakB.y) * t};
    cairo_move_to(c, a.x, a.y);
    cairo_line_to(c, e.x, e.y);
    cairo_set_line_width(c, s * 0.014);
    setColour(c, withAlpha(mix(roof, hex("#1e1418"), 0.5), 0.35));
    cairo_stroke(c);
    // Tiles a shade apart, so the roof is not one colour.
    for (int j = 0; j < 6; ++j) {
      double u = (j + rng.uniform(0, 1)) / 6;
      dab(c, a.x + (e.x - a.x) * u, a.y + (e.y - a.y) * u - s * 0.02, s * 0.05, s * 0.025,
          std::atan2(e.y - a.y, e.x - a.x),
          withAlpha(mix(roof, rng.below(2) ? hex("#ffe0c0") : hex("#3a2020"), 0.3),
                    rng.uniform(0.2, 0.45)),
          0.3);
    }
  }
  // Light along the ridge.
  cairo_move_to(c, peak.x, peak.y);
  cairo_line_to(c, peakB.x, peakB.y);
  cairo_set_line_width(c, s * 0.03);
  setColour(c, withAlpha(mix(roof, hex("#fff0d8"), 0.5), 0.55));
  cairo_stroke(c);
  cairo_restore(c);
  // The verge over the gable: a band of roof seen edge on, catching light.
  cairo_move_to(c, fx0 - ov, b - wh + ov * 0.5);
  cairo_line_to(c, peak.x, peak.y);
  cairo_line_to(c, fx1 + ov, b - wh + ov * 0.5);
  cairo_set_line_width(c, s * 0.045);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  setColour(c, mix(roof, hex("#fff0dc"), 0.2));
  cairo_stroke(c);
  cairo_move_to(c, fx0 - ov * 0.6, b - wh + ov * 0.9);
  cairo_line_to(c, peak.x, peak.y + s * 0.04);
  cairo_line_to(c, fx1 + ov * 0.6, b - wh + ov * 0.9);
  cairo_set_line_width(c, s * 0.02);
  setColour(c, hex("#1c1820", 0.28));
  cairo_stroke(c);
}

void SceneKit::church(double x, double base, double size, const Colour& wall, const Colour& roof,
                      const Colour& window) {
  // A nave, and its bell tower standing beside it on the side toward the
  // light, the belfry open and the spire tiled.
  double cx = X(x), b = Y(base), s = S(size);
  house(x, base, size * 1.1, wall, roof, window);
  double side = X(light_x_) > cx ? 1 : -1;
  double tx = cx + side * s * 0.62, tw = s * 0.32, th = s * 1.35;
  cairo_rectangle(cr_, tx - tw / 2, b - th, tw, th);
  paintShape(mix(wall, hex("#fff4e0"), 0.1), tx - tw / 2, b - th, tx + tw / 2, b, 0.3);
  // Shade on the tower's far face.
  cairo_rectangle(cr_, side > 0 ? tx - tw / 2 : tx + tw * 0.15, b - th, tw * 0.35, th);
  setColour(cr_, hex("#2a3050", 0.22));
  cairo_fill(cr_);
  // The belfry: an arched opening with its bell in the dark.
  double bw = tw * 0.44, by = b - th * 0.84;
  cairo_move_to(cr_, tx - bw / 2, by + tw * 0.4);
  cairo_line_to(cr_, tx - bw / 2, by);
  cairo_arc(cr_, tx, by, bw / 2, M_PI, 2 * M_PI);
  cairo_line_to(cr_, tx + bw / 2, by + tw * 0.4);
  cairo_close_path(cr_);
  setColour(cr_, mix(window, hex("#141420"), 0.5));
  cairo_fill(cr_);
  dab(cr_, tx, by + tw * 0.12, bw * 0.22, bw * 0.26, 0, hex("#b08a4a", 0.8), 0.6);
  // Cornice and spire.
  cairo_rectangle(cr_, tx - tw * 0.6, b - th - s * 0.04, tw * 1.2, s * 0.05);
  setColour(cr_, mix(wall, hex("#8a7a70"), 0.3));
  cairo_fill(cr_);
  poly(cr_, {{tx - tw * 0.58, b - th - s * 0.04},
             {tx, b - th - s * 0.62},
             {tx + tw * 0.58, b - th - s * 0.04}});
  paintShape(roof, tx - tw * 0.58, b - th - s * 0.62, tx + tw * 0.58, b - th, 0.2);
  poly(cr_, {{side > 0 ? tx - tw * 0.58 : tx + tw * 0.58, b - th - s * 0.04},
             {tx, b - th - s * 0.62},
             {tx, b - th - s * 0.04}});
  setColour(cr_, hex("#1c1420", 0.28));
  cairo_fill(cr_);
  // The cross, catching the light.
  cairo_set_line_width(cr_, s * 0.025);
  setColour(cr_, mix(roof, hex("#fff0d0"), 0.3));
  cairo_move_to(cr_, tx, b - th - s * 0.6);
  cairo_line_to(cr_, tx, b - th - s * 0.8);
  cairo_move_to(cr_, tx - s * 0.06, b - th - s * 0.73);
  cairo_line_to(cr_, tx + s * 0.06, b - th - s * 0.73);
  cairo_stroke(cr_);
}

std::vector<SceneKit::Pt> SceneKit::ribbonEdges(
    const std::vector<std::pair<double, double>>& centre, double nearWidth, double farWidth,
    std::vector<Pt>* mid) const {
  // centre runs from near (bottom) to far; width narrows along it. Corner
  // cutting rounds the bends. Returns the outline: left side up, right side down.
  std::vector<std::pair<double, double>> pts = centre;
  for (int pass = 0; pass < 3 && pts.size() > 2; ++pass) {
    std::vector<std::pair<double, double>> next{pts.front()};
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      auto [ax, ay] = pts[i];
      auto [bx, by] = pts[i + 1];
      next.push_back({ax * 0.75 + bx * 0.25, ay * 0.75 + by * 0.25});
      next.push_back({ax * 0.25 + bx * 0.75, ay * 0.25 + by * 0.75});
    }
    next.push_back(pts.back());
    pts = std::move(next);
  }
  size_t n = pts.size();
  std::vector<Pt> left, right;
  for (size_t i = 0; i < n; ++i) {
    double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
    double half = (nearWidth + (farWidth - nearWidth) * t) / 2;
    left.push_back({X(pts[i].first) - S(half), Y(pts[i].second)});
    right.push_back({X(pts[i].first) + S(half), Y(pts[i].second)});
    if (mid) mid->push_back({X(pts[i].first), Y(pts[i].second)});
  }
  std::vector<Pt> out = left;
  for (size_t i = n; i-- > 0;) out.push_back(right[i]);
  return out;
}

void SceneKit::road(const std::vector<std::pair<double, double>>& centre, double nearWidth,
                    double farWidth, const Colour& colour) {
  // A dirt road: worn paler down the middle and in the wheel ruts' ridges,
  // darker in the ruts and at the verges, pebbles toward the viewer, grass
  // growing over its ragged edges.
  std::vector<Pt> mid;
  auto outline = ribbonEdges(centre, nearWidth, farWidth, &mid);
  size_t n = mid.size();
  if (n < 2) return;
  double y0 = 1e9, y1 = -1e9, x0 = 1e9, x1 = -1e9;
  for (const auto& p : outline)
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y), x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
  Rng rng(static_cast<uint64_t>(centre.front().first * 7919 + centre.back().second * 104729 +
                                nearWidth * 1e4));
  auto halfAt = [&](size_t i) {
    double t = static_cast<double>(i) / (n - 1);
    return S((nearWidth + (farWidth - nearWidth) * t) / 2);
  };
  // Points across the road at a fraction u of its half width (-1 left edge,
  // 1 right edge), all along it.
  auto lane = [&](double u) {
    std::vector<Pt> pts;
    for (size_t i = 0; i < n; ++i) pts.push_back({mid[i].x + u * halfAt(i), mid[i].y});
    return pts;
  };
  trace(cr_, outline);
  paintShape(colour, x0, y0, x1, y1, 0.7);
  cairo_save(cr_);
  trace(cr_, outline);
  cairo_clip(cr_);
  // Shade toward the edges, where the verges hold the road's dust in shadow.
  layer(0.004, colour.a, [&](cairo_t* c) {
    for (double u : {-1.0, 1.0}) {
      setColour(c, withAlpha(mix(colour, hex("#3a3024"), 0.45), 0.55));
      auto e = lane(u);
      for (size_t i = 0; i + 1 < n; ++i) {
        cairo_move_to(c, e[i].x, e[i].y);
        cairo_line_to(c, e[i + 1].x, e[i + 1].y);
        cairo_set_line_width(c, halfAt(i) * 0.5);
        cairo_stroke(c);
      }
    }
    // The crown of the road worn pale.
    setColour(c, withAlpha(mix(colour, hex("#fff6e4"), 0.4), 0.4));
    auto crown = lane(0);
    for (size_t i = 0; i + 1 < n; ++i) {
      cairo_move_to(c, crown[i].x, crown[i].y);
      cairo_line_to(c, crown[i + 1].x, crown[i + 1].y);
      cairo_set_line_width(c, halfAt(i) * 0.3);
      cairo_stroke(c);
    }
  });
  // Two ruts, each a darker groove with a lit lip on the light's side.
  layer(0.0012, colour.a, [&](cairo_t* c) {
    for (double u : {-0.5, 0.5}) {
      auto rut = lane(u);
      for (size_t i = 0; i + 1 < n; ++i) {
        double wgt = halfAt(i) * 0.14;
        cairo_move_to(c, rut[i].x, rut[i].y);
        cairo_line_to(c, rut[i + 1].x, rut[i + 1].y);
        cairo_set_line_width(c, wgt);
        setColour(c, withAlpha(mix(colour, hex("#2e2418"), 0.5), 0.45));
        cairo_stroke(c);
        cairo_move_to(c, rut[i].x + wgt * 0.7, rut[i].y);
        cairo_line_to(c, rut[i + 1].x + wgt * 0.7, rut[i + 1].y);
        cairo_set_line_width(c, wgt * 0.4);
        setColour(c, withAlpha(mix(colour, hex("#fff4dc"), 0.5), 0.35));
        cairo_stroke(c);
      }
    }
    // Pebbles and dust, larger toward the viewer, each lit on top.
    int stones = 700;
    for (int i = 0; i < stones; ++i) {
      size_t k = static_cast<size_t>(std::pow(rng.uniform(), 1.6) * (n - 1));
      double u = rng.uniform(-1, 1), hw = halfAt(k);
      double px = mid[k].x + u * hw, py = mid[k].y + rng.uniform(-0.5, 0.5) * S(0.01);
      double r = hw * rng.uniform(0.012, 0.045);
      Colour st =
          mix(colour, rng.below(2) ? hex("#6a5a48") : hex("#c8b8a0"), rng.uniform(0.3, 0.6));
      dab(c, px, py, r * 1.3, r * 0.8, rng.uniform(-0.3, 0.3), withAlpha(st, 0.7), 0.6);
      dab(c, px - r * 0.2, py - r * 0.35, r * 0.7, r * 0.35, 0,
          withAlpha(mix(st, hex("#fff6e0"), 0.5), 0.5), 0.4);
    }
  });
  cairo_restore(cr_);
  // Grass leaning in over both edges, so the road is not cut with a knife.
  layer(0.0008, colour.a, [&](cairo_t* c) {
    for (double u : {-1.0, 1.0}) {
      auto e = lane(u);
      for (size_t i = 0; i < n; ++i) {
        double hw = halfAt(i);
        int tufts = 3;
        for (int j = 0; j < tufts; ++j) {
          double px = e[i].x + u * hw * rng.uniform(-0.12, 0.06),
                 py = e[i].y + rng.uniform(-1, 1) * hw * 0.1;
          double len = hw * rng.uniform(0.08, 0.22) + S(0.003);
          double lean = -u * rng.uniform(0.1, 0.6);
          setColour(c, withAlpha(mix(hex("#4a6a3a"), hex("#a8b878"), rng.uniform()), 0.6));
          std::vector<Pt> blade{
              {px, py}, {px + lean * len * 0.5, py - len * 0.6}, {px + lean * len, py - len}};
          taperedLine(c, blade, len * 0.12, 0.2);
        }
      }
    }
  });
}

void SceneKit::figure(double x, double base, double height, const Colour& coat, const Colour& skin,
                      double step, double facing) {
  // A small person as a painter sets one in a landscape: a few strokes for
  // legs and arms, a coat, a head with its hair, lit down the side that
  // faces the light.
  double cx = X(x), b = Y(base), H = S(height);
  double lightSide = X(light_x_) > cx ? 1 : -1;
  Colour dark = mix(coat, hex("#141824"), 0.5);
  Colour lit = mix(coat, hex("#fff0d8"), 0.3);
  cairo_t* c = cr_;
  layer(0.002, 1.0, [&](cairo_t* lc) {
    dab(lc, cx - lightSide * H * 0.12, b, H * 0.26, H * 0.045, 0, hex("#141820", 0.4), 0.3);
  });
  cairo_save(c);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  auto stroke = [&](std::initializer_list<Pt> pts, double width, const Colour& col) {
    polyline(c, pts);
    cairo_set_line_width(c, width);
    setColour(c, col);
    cairo_stroke(c);
  };
  // Legs: the far one darker, the near one forward when walking.
  stroke({{cx + H * 0.03, b - H * 0.44}, {cx + H * (0.03 - 0.08 * step), b - H * 0.03}}, H * 0.075,
         mix(dark, hex("#101018"), 0.3));
  stroke({{cx - H * 0.03, b - H * 0.44}, {cx - H * (0.03 - 0.1 * step), b - H * 0.03}}, H * 0.08,
         dark);
  // The far arm, behind the coat.
  stroke({{cx - facing * H * 0.08, b - H * 0.74}, {cx - facing * H * 0.12, b - H * 0.5}}, H * 0.06,
         mix(coat, dark, 0.6));
  // The coat: round shoulders, widening a little to the hem.
  cairo_move_to(c, cx - H * 0.1, b - H * 0.8);
  cairo_curve_to(c, cx - H * 0.05, b - H * 0.83, cx + H * 0.05, b - H * 0.83, cx + H * 0.1,
                 b - H * 0.8);
  cairo_curve_to(c, cx + H * 0.12, b - H * 0.65, cx + H * 0.13, b - H * 0.5, cx + H * 0.13,
                 b - H * 0.4);
  cairo_curve_to(c, cx + H * 0.05, b - H * 0.38, cx - H * 0.05, b - H * 0.38, cx - H * 0.13,
                 b - H * 0.4);
  cairo_curve_to(c, cx - H * 0.13, b - H * 0.5, cx - H * 0.12, b - H * 0.65, cx - H * 0.1,
                 b - H * 0.8);
  cairo_close_path(c);
  setPattern(c, linear(cx - lightSide * H * 0.13, 0, cx + lightSide * H * 0.13, 0,
                       {{0, dark}, {0.5, coat}, {1, lit}}));
  cairo_fill(c);
  // The near arm, reaching toward whoever the figure faces.
  stroke({{cx + facing * H * 0.08, b - H * 0.75},
          {cx + facing * H * 0.16, b - H * 0.62},
          {cx + facing * H * 0.22, b - H * 0.56}},
         H * 0.06, mix(coat, lit, 0.25));
  dab(c, cx + facing * H * 0.225, b - H * 0.555, H * 0.03, H * 0.03, 0, mix(skin, dark, 0.2), 0.7);
  // Head: face toward the light a little warmer, hair on top and behind.
  double hx = cx + facing * H * 0.01, hy = b - H * 0.9;
  dab(c, hx, hy, H * 0.07, H * 0.085, 0, mix(skin, dark, 0.2), 0.85);
  dab(c, hx + lightSide * H * 0.02, hy + H * 0.005, H * 0.045, H * 0.06, 0,
      withAlpha(mix(skin, hex("#fff2e0"), 0.25), 0.7), 0.5);
  dab(c, hx - facing * H * 0.02, hy - H * 0.04, H * 0.07, H * 0.05, 0,
      mix(dark, hex("#2a2020"), 0.6), 0.7);
  cairo_restore(c);
}

}  // namespace art
