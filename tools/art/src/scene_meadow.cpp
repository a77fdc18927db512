// The painted pieces of meadows and streams: flowers, daisies seen close,
// blades of grass, out-of-focus lights, a rainbow and a river, each built
// from many soft dabs and strokes lit from the scene's light.
#include <algorithm>
#include <cmath>

#include "scene_kit.h"

namespace art {

namespace {

// About a normal spread in [-1, 1], centred on 0.
double spreadOf(Rng& rng) {
  return (rng.uniform(-1, 1) + rng.uniform(-1, 1)) / 2;
}

}  // namespace

double SceneKit::litSide(double x, double y) const {
  double dx = X(light_x_) - x, dy = Y(light_y_) - y;
  return dx / (std::hypot(dx, dy) + 1e-9);
}

void SceneKit::flowers(uint64_t seed, double y0, double y1, int n, double size,
                       const std::vector<Colour>& colours) {
  // Flowers grow in drifts: clumps of one kind, thinning at their edges.
  // Farther ones are smaller and lose their colour into the haze; nearer ones
  // show their petals, a lit side toward the light, a heart and a stem. The
  // size follows the place within the band (a scene lays far and near bands
  // of its own sizes), the haze the height in the picture: the air between
  // the eye and a flower is the same whichever band it grew in, so a band at
  // the foot of the picture is clear all through.
  Rng rng(seed);
  auto airAt = [](double y) { return 0.45 * std::clamp((1 - y) / 0.3, 0.0, 1.0); };
  struct Head {
    double x, y, t;
    Colour c;
  };
  std::vector<Head> heads;
  struct Drift {
    double x, y, t;
    Colour c;
  };
  std::vector<Drift> washes;
  int drifts = std::max(3, n / 9);
  for (int d = 0; d < drifts; ++d) {
    double cx = rng.uniform(-0.03, 1.03), t0 = rng.uniform();
    const Colour& c = colours[rng.below(static_cast<int>(colours.size()))];
    washes.push_back({cx, y0 + (y1 - y0) * t0, t0, c});
    int m = n / drifts + rng.below(3);
    for (int i = 0; i < m; ++i) {
      double t = std::clamp(t0 + spreadOf(rng) * 0.22, 0.0, 1.0);
      double x = cx + spreadOf(rng) * (0.05 + 0.1 * t) / aspect() * 1.5;
      heads.push_back({x, y0 + (y1 - y0) * t, t, c});
    }
  }
  std::sort(heads.begin(), heads.end(), [](const Head& a, const Head& b) { return a.y < b.y; });
  // Under each drift a veil of its colour, so that from afar the flowers
  // read as masses of colour in the grass and not as scattered dots.
  layer(0.004, 1.0, [&](cairo_t* c) {
    for (const auto& d : washes) {
      double r = S(size * (0.45 + d.t)) * 9;
      dab(c, X(d.x), Y(d.y), r * 1.8, r * 0.5, rng.uniform(-0.1, 0.1),
          withAlpha(mix(d.c, haze_, airAt(d.y) * 1.1), 0.2 * (1 - 0.6 * d.t)), 0.2);
    }
  });
  Colour stem = hex("#3f6a36");
  layer(0.0004, 1.0, [&](cairo_t* c) {
    for (const auto& f : heads) {
      double r = S(size * (0.45 + f.t));
      double px = X(f.x), py = Y(f.y);
      double air = airAt(f.y);
      Colour base = mix(f.c, haze_, air);
      if (f.t > 0.3) {
        // The stem and a leaf, darker below the head.
        Colour s = withAlpha(mix(stem, haze_, air), 0.85);
        setColour(c, s);
        double lean = rng.uniform(-0.4, 0.4) * r;
        taperedLine(c, {{px, py}, {px + lean * 0.5, py + r * 1.6}, {px + lean, py + r * 3.2}},
                    r * 0.12, r * 0.2);
        dab(c, px + lean * 0.7 + r * 0.5, py + r * 2.4, r * 0.6, r * 0.16, -0.5, s, 0.5);
      }
      double side = litSide(px, py);
      int petals = 5 + rng.below(2);
      double turn = rng.uniform(0, M_PI);
      // Seen a little from above: the head is an ellipse, wider than tall.
      double tilt = rng.uniform(0.55, 0.8);
      for (int p = 0; p < petals; ++p) {
        double a = turn + p * 2 * M_PI / petals + rng.uniform(-0.15, 0.15);
        double ca = std::cos(a), sa = std::sin(a) * tilt;
        double lit = std::clamp(0.5 + 0.5 * ca * side - 0.3 * sa, 0.0, 1.0);
        Colour pc = mix(mix(base, hex("#2a2440"), 0.25), mix(base, hex("#fffaf0"), 0.35), lit);
        pc.a = rng.uniform(0.85, 1);
        dab(c, px + ca * r * 0.5, py + sa * r * 0.5, r * 0.5, r * 0.3 * (0.6 + 0.4 * tilt),
            std::atan2(sa, ca), pc, 0.55);
      }
      // The heart, lit on the light's side.
      Colour heart = mix(hex("#e9b443"), haze_, air);
      dab(c, px, py, r * 0.3, r * 0.24, 0, mix(heart, hex("#7a4a1c"), 0.3), 0.6);
      dab(c, px + side * r * 0.08, py - r * 0.05, r * 0.18, r * 0.14, 0,
          mix(heart, hex("#fff3c0"), 0.4), 0.5);
    }
  });
}

void SceneKit::meadowGrass(uint64_t seed, const Surface& s, int n, double height,
                           const Colour& dark, const Colour& light, double depth) {
  // Blades in three passes from the back: dark in the shade of the others,
  // then the body, then a few lit ones catching the light on their edge.
  Rng rng(seed);
  for (int pass = 0; pass < 3; ++pass) {
    int m = pass == 2 ? n / 4 : n / 2;
    layer(pass == 0 ? 0.002 : 0.0004, 1.0, [&](cairo_t* c) {
      for (int i = 0; i < m; ++i) {
        // Rooted over a strip `depth` deep below the surface, the nearer taller.
        double x = rng.uniform(-0.02, 1.02), down = depth * std::sqrt(rng.uniform());
        double base = s(x) + 0.01 + down;
        double hh = S(height * rng.uniform(0.45, 1.15) * (pass == 0 ? 0.8 : 1) * (1 + down * 2));
        double lean = rng.uniform(-0.45, 0.45) * hh, bx = X(x), by = Y(base);
        double u = rng.uniform();
        Colour col = pass == 0   ? mix(dark, hex("#10180f"), 0.3)
                     : pass == 1 ? mix(dark, light, u * 0.7)
                                 : mix(light, hex("#fbf6d0"), 0.35);
        if (pass == 2 && litSide(bx, by) * (lean > 0 ? 1 : -1) < -0.2) continue;
        col.a = pass == 2 ? rng.uniform(0.5, 0.85) : rng.uniform(0.75, 1);
        setColour(c, col);
        taperedLine(c,
                    {{bx, by},
                     {bx + lean * 0.15, by - hh * 0.4},
                     {bx + lean * 0.5, by - hh * 0.78},
                     {bx + lean, by - hh}},
                    hh * rng.uniform(0.03, 0.05), hh * 0.004);
      }
    });
  }
}

void SceneKit::daisy(double x, double y, double r, double stemBase, uint64_t seed) {
  // A daisy seen close and a little from the side: a curved stem with two
  // leaves, a head of many petals of uneven length (those away from the
  // light cool and shaded, the back ones deeper, some with pink tips), and a
  // domed heart of florets, lit on the light's side.
  Rng rng(seed);
  double px = X(x), py = Y(y), R = S(r);
  double side = litSide(px, py);
  Colour stemC = hex("#4d7d3a"), stemLit = hex("#9cc36a");
  layer(0.0003, 1.0, [&](cairo_t* c) {
    double bend = rng.uniform(-0.6, 0.6) * R;
    std::vector<Pt> stem{{px, py + R * 0.1},
                         {px + bend * 0.3, py + (Y(stemBase) - py) * 0.35},
                         {px + bend, py + (Y(stemBase) - py) * 0.7},
                         {px + bend * 0.8, Y(stemBase)}};
    setColour(c, stemC);
    taperedLine(c, stem, R * 0.07, R * 0.11);
    std::vector<Pt> rim;
    for (const auto& p : stem) rim.push_back({p.x + side * R * 0.025, p.y});
    setColour(c, withAlpha(stemLit, 0.6));
    taperedLine(c, rim, R * 0.02, R * 0.03);
    for (int l = 0; l < 2; ++l) {
      double ly = py + (Y(stemBase) - py) * rng.uniform(0.55, 0.85);
      double dir = l ? 1 : -1;
      std::vector<Pt> leaf{{px + bend * 0.8, ly},
                           {px + bend * 0.8 + dir * R * 0.5, ly - R * 0.35},
                           {px + bend * 0.8 + dir * R * 1.0, ly - R * 0.45}};
      setColour(c, mix(stemC, hex("#1f3a1c"), 0.2));
      swellLine(c, leaf, R * 0.22);
    }
    double tilt = rng.uniform(0.5, 0.75), turn = rng.uniform(-0.25, 0.25);
    int petals = 22 + rng.below(8);
    auto petal = [&](int p, bool back) {
      double a = p * 2 * M_PI / petals + rng.uniform(-0.08, 0.08);
      double sa = std::sin(a);
      if ((sa < 0) != back) return;
      double len = R * rng.uniform(0.75, 1.0), wide = R * rng.uniform(0.075, 0.105);
      double ca = std::cos(a), ex = ca, ey = sa * tilt;
      // Rotated by the head's turn.
      double rx = ex * std::cos(turn) - ey * std::sin(turn),
             ry = ex * std::sin(turn) + ey * std::cos(turn);
      double lit = std::clamp(0.55 + 0.45 * rx * side - 0.25 * ry, 0.0, 1.0);
      Colour pc = mix(hex("#b9b8cc"), hex("#fffdf6"), lit);
      if (back) pc = mix(pc, hex("#8d8aa6"), 0.25);
      double cx = px + rx * len * 0.55, cy = py + ry * len * 0.55;
      double ang = std::atan2(ry, rx);
      double squash = std::sqrt(rx * rx + ry * ry);
      double along = len * 0.5 * std::max(0.35, squash);
      // Its shadow on what lies under it keeps each petal apart from the next.
      dab(c, cx - side * wide * 0.5, cy + wide * 0.5, along * 1.04, wide * 1.3, ang,
          hex("#6e6c88", 0.3), 0.5);
      dab(c, cx, cy, along, wide, ang, pc, 0.85);
      // The crease down its middle.
      dab(c, cx, cy, along * 0.8, wide * 0.22, ang, withAlpha(mix(pc, hex("#a9a7bf"), 0.5), 0.5),
          0.6);
      if (rng.below(5) == 0)
        dab(c, px + rx * len * 0.9, py + ry * len * 0.9, wide * 0.8, wide * 0.6, ang,
            hex("#eab3c2", 0.35), 0.3);
    };
    for (int p = 0; p < petals; ++p) petal(p, true);
    // The heart's shadow on the near petals, then the near petals over it.
    dab(c, px - side * R * 0.05, py + R * 0.08, R * 0.34, R * 0.3 * tilt + R * 0.05, turn,
        hex("#5b5a70", 0.35), 0.3);
    for (int p = 0; p < petals; ++p) petal(p, false);
    // The heart: a dome of florets, shaded away from the light.
    double hr = R * 0.24;
    dab(c, px, py, hr * 1.05, hr * (0.7 + 0.3 * tilt), turn, hex("#b77d17"), 0.75);
    for (int i = 0; i < 90; ++i) {
      double a = rng.uniform(0, 2 * M_PI), d = std::sqrt(rng.uniform()) * hr * 0.9;
      double fx = std::cos(a) * d, fy = std::sin(a) * d * (0.7 + 0.3 * tilt);
      double lit = std::clamp(0.5 + 0.5 * (fx / hr) * side - 0.4 * fy / hr, 0.0, 1.0);
      Colour fc = mix(hex("#c98a12"), hex("#ffe27a"), lit);
      dab(c, px + fx, py + fy, hr * 0.12, hr * 0.1, 0, withAlpha(fc, 0.8), 0.5);
    }
  });
}

void SceneKit::bokeh(uint64_t seed, int n, double y0, double y1, double rMax, const Colour& c) {
  // Lights out of focus: discs of uneven size and brightness, the larger
  // ones softer and fainter, each a little brighter toward its rim, the
  // colour drifting warm near the light and cool away from it; they add up
  // where they overlap, as light does.
  Rng rng(seed);
  for (int pass = 0; pass < 2; ++pass) {
    layer(pass == 0 ? rMax * 0.18 : rMax * 0.04, 1.0, [&](cairo_t* g) {
      cairo_set_operator(g, CAIRO_OPERATOR_SCREEN);
      int m = pass == 0 ? n / 2 : n - n / 2;
      for (int i = 0; i < m; ++i) {
        double r = S(rMax * rng.uniform(0.3, 1) * (pass == 0 ? 1.2 : 0.7));
        double x = X(rng.uniform()), y = Y(rng.uniform(y0, y1));
        double near =
            std::clamp(1 - std::hypot(x - X(light_x_), y - Y(light_y_)) / S(0.8), 0.0, 1.0);
        Colour tint = mix(mix(c, hex("#cfe6ff"), 0.25), mix(c, hex("#fff0c8"), 0.35), near);
        double a = c.a * rng.uniform(0.25, 0.7) * (pass == 0 ? 0.6 : 1) * (0.5 + 0.5 * near);
        cairo_arc(g, x, y, r, 0, 2 * M_PI);
        setPattern(g, radial(x, y, 0, r,
                             {{0, withAlpha(tint, a * 0.55)},
                              {0.7, withAlpha(tint, a * 0.65)},
                              {0.92, withAlpha(tint, a)},
                              {1, withAlpha(tint, 0)}}));
        cairo_fill(g);
      }
    });
  }
}

void SceneKit::rainbow(double x, double y, double r, double alpha) {
  // A bow of light, not of painted bands: the colours run into each other,
  // the sky inside is brighter than outside, a faint second bow stands
  // beyond with its colours turned round, and the bow fades toward its feet
  // where the air is thick with the passing rain.
  double cx = X(x), cy = Y(y), R = S(r);
  auto bow = [&](cairo_t* c, double radius, double width, bool turned, double a) {
    Colour red = hex("#f07f6e"), orange = hex("#f4b060"), yellow = hex("#f1e38c"),
           green = hex("#93d191"), blue = hex("#7eaee6"), violet = hex("#a28ad8");
    if (turned) std::swap(red, violet), std::swap(orange, blue), std::swap(yellow, green);
    cairo_arc(c, cx, cy, radius + width / 2, M_PI, 2 * M_PI);
    cairo_arc_negative(c, cx, cy, radius - width / 2, 2 * M_PI, M_PI);
    cairo_close_path(c);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx, cy, radius - width / 2, cx, cy, radius + width / 2);
    const std::pair<double, Colour> stops[] = {
        {0.0, withAlpha(violet, 0)},     {0.12, withAlpha(violet, a * 0.7)},
        {0.3, withAlpha(blue, a)},       {0.48, withAlpha(green, a)},
        {0.64, withAlpha(yellow, a)},    {0.8, withAlpha(orange, a)},
        {0.9, withAlpha(red, a * 0.85)}, {1.0, withAlpha(red, 0)}};
    for (const auto& [f, col] : stops)
      cairo_pattern_add_color_stop_rgba(p, f, col.r, col.g, col.b, col.a);
    cairo_set_source(c, p);
    cairo_pattern_destroy(p);
    cairo_fill(c);
  };
  layer(r * 0.004, 1.0, [&](cairo_t* c) {
    // The lighter sky within the bow.
    cairo_arc(c, cx, cy, R * 0.93, M_PI, 2 * M_PI);
    cairo_close_path(c);
    setPattern(c, radial(cx, cy, R * 0.4, R * 0.93,
                         {{0, hex("#ffffff", 0)},
                          {0.8, hex("#ffffff", alpha * 0.16)},
                          {1, hex("#ffffff", alpha * 0.22)}}));
    cairo_fill(c);
    bow(c, R * 0.97, R * 0.11, false, alpha);
    bow(c, R * 1.28, R * 0.13, true, alpha * 0.24);
    // Fading toward the feet, and here and there where the rain thins.
    cairo_set_operator(c, CAIRO_OPERATOR_DEST_IN);
    cairo_rectangle(c, 0, 0, w_, h_);
    setPattern(
        c,
        linear(0, cy - R * 1.4, 0, cy,
               {{0, hex("#000000", 1)}, {0.55, hex("#000000", 0.9)}, {1, hex("#000000", 0.15)}}));
    cairo_fill(c);
  });
}

void SceneKit::river(const std::vector<std::pair<double, double>>& centre, double nearWidth,
                     double farWidth, const Colour& far, const Colour& nearC, const Colour& glint,
                     const Colour& bank, uint64_t seed) {
  // Water lying in its bed: the far reach pale with the sky it mirrors, the
  // near one deeper; ripples across it that grow toward the viewer, a dark
  // shadow under each bank and a wet lit edge, glints on the side of the
  // light. The banks wander, so no edge is a ruled line.
  std::vector<Pt> c;
  ribbonEdges(centre, 0, 0, &c);
  size_t n = c.size();
  Rng rng(seed);
  std::vector<Pt> left, right;
  double wobble = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
    double half = (nearWidth + (farWidth - nearWidth) * t) / 2;
    wobble = wobble * 0.7 + rng.uniform(-1, 1) * 0.3;
    double l = half * (1 + 0.18 * wobble), rr = half * (1 - 0.14 * wobble);
    left.push_back({c[i].x - S(l), c[i].y});
    right.push_back({c[i].x + S(rr), c[i].y});
  }
  auto outline = [&](cairo_t* g) {
    cairo_move_to(g, left[0].x, left[0].y);
    for (size_t i = 1; i < n; ++i) cairo_line_to(g, left[i].x, left[i].y);
    for (size_t i = n; i-- > 0;) cairo_line_to(g, right[i].x, right[i].y);
    cairo_close_path(g);
  };
  double top = c.back().y, bottom = c.front().y;
  layer(0.0005, 1.0, [&](cairo_t* g) {
    outline(g);
    cairo_clip(g);
    cairo_rectangle(g, 0, top - 2, w_, bottom - top + 4);
    setPattern(g, linear(0, top, 0, bottom, {{0, far}, {1, nearC}}));
    cairo_fill(g);
    // Ripples: long thin strokes of the sky's light and of the deep water,
    // across the current.
    for (int i = 0; i < 700; ++i) {
      double t = rng.uniform();
      size_t k = std::min(n - 1, static_cast<size_t>(t * (n - 1)));
      double u = rng.uniform(0.1, 0.9);
      double y = left[k].y, x = left[k].x + (right[k].x - left[k].x) * u;
      double nearness = 1 - static_cast<double>(k) / (n - 1);
      Colour base = mix(far, nearC, nearness);
      bool lightOne = rng.below(2) != 0;
      Colour col = lightOne ? mix(base, mix(far, hex("#ffffff"), 0.3), rng.uniform(0.2, 0.5))
                            : mix(base, hex("#1b2a3a"), rng.uniform(0.15, 0.3));
      col.a = rng.uniform(0.12, 0.3);
      double len = (right[k].x - left[k].x) * rng.uniform(0.2, 0.6);
      dab(g, x, y, len / 2, S(0.0006 + 0.0025 * nearness) * rng.uniform(0.6, 1.3),
          rng.uniform(-0.04, 0.04), col, 0.5);
    }
    // Glints where the water faces the light.
    for (int i = 0; i < 90; ++i) {
      size_t k = rng.below(static_cast<int>(n));
      double nearness = 1 - static_cast<double>(k) / (n - 1);
      double side = litSide((left[k].x + right[k].x) / 2, left[k].y);
      double u = std::clamp(0.5 + side * 0.3 + spreadOf(rng) * 0.35, 0.0, 1.0);
      double x = left[k].x + (right[k].x - left[k].x) * u;
      dab(g, x, left[k].y, S(0.003 + 0.009 * nearness), S(0.0003 + 0.0007 * nearness), 0,
          withAlpha(glint, glint.a * rng.uniform(0.3, 0.8)), 0.5);
    }
  });
  // The banks: a soft shadow just inside each, and a lit wet edge on the bank
  // that faces the light.
  layer(0.0012, 1.0, [&](cairo_t* g) {
    outline(g);
    cairo_clip(g);
    for (int e = 0; e < 2; ++e) {
      const auto& edge = e ? right : left;
      std::vector<Pt> in;
      for (size_t i = 0; i < n; ++i) {
        double wide = right[i].x - left[i].x;
        in.push_back({edge[i].x + (e ? -1 : 1) * wide * 0.06, edge[i].y});
      }
      setColour(g, withAlpha(mix(nearC, hex("#0d1a22"), 0.45), 0.32));
      taperedLine(g, in, S(nearWidth) * 0.12, S(farWidth) * 0.2);
    }
  });
  // The grass of the banks leans over the water here and there, so neither
  // edge runs clean; a lit wet line shows only in short stretches.
  layer(0.0004, 1.0, [&](cairo_t* g) {
    for (int e = 0; e < 2; ++e) {
      const auto& edge = e ? right : left;
      double out = e ? 1 : -1;
      for (size_t i = 0; i + 1 < n; ++i) {
        double nearness = 1 - static_cast<double>(i) / (n - 1);
        double size = S(farWidth + (nearWidth - farWidth) * nearness) * 0.12;
        int tufts = 2 + rng.below(3);
        for (int q = 0; q < tufts; ++q) {
          double u = rng.uniform();
          double x = edge[i].x + (edge[i + 1].x - edge[i].x) * u,
                 y = edge[i].y + (edge[i + 1].y - edge[i].y) * u;
          Colour col = rng.below(2) ? mix(bank, hex("#1c2a18"), rng.uniform(0, 0.15))
                                    : mix(bank, hex("#eef2d0"), rng.uniform(0, 0.15));
          double along = std::atan2(edge[i + 1].y - edge[i].y, edge[i + 1].x - edge[i].x);
          dab(g, x + out * size * rng.uniform(-0.3, 0.4), y, size * rng.uniform(0.8, 1.6),
              size * rng.uniform(0.12, 0.25), along + rng.uniform(-0.25, 0.25),
              withAlpha(col, 0.85), 0.6);
        }
        if (rng.below(3) == 0 && litSide(edge[i].x, edge[i].y) * out < 0)
          dab(g, edge[i].x - out * size * 0.4, edge[i].y, size * 1.4, size * 0.12, 0,
              withAlpha(mix(far, hex("#fff6e0"), 0.5), 0.5), 0.5);
      }
    }
  });
}

}  // namespace art
