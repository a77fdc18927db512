// The 34 examen pictures and the tutorial's mountain: calm flat landscapes,
// one scene for each examen's theme.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <stdexcept>

#include "finish.h"
#include "picture.h"
#include "scene_kit.h"

namespace art {

namespace {

using K = SceneKit;
using Scene = std::function<void(K&)>;
const Colour kWhite{1, 1, 1, 1};

// About a normal spread in [-1, 1], centred on 0.
double bellish(Rng& rng) {
  return (rng.uniform(-1, 1) + rng.uniform(-1, 1) + rng.uniform(-1, 1)) / 3;
}

// Broad patches of light and shade over the ground below the surface, the
// way sun and cloud and the lie of the land break up a field.
void mottle(K& k, const K::Surface& s, const Colour& light, const Colour& shade, uint64_t seed,
            int n = 90) {
  Rng rng(seed);
  k.layer(0.012, 1.0, [&](cairo_t* c) {
    cairo_move_to(c, 0, k.Y(1.02));
    for (int i = 0; i <= 100; ++i) cairo_line_to(c, k.X(i / 100.0), k.Y(s(i / 100.0)));
    cairo_line_to(c, k.X(1), k.Y(1.02));
    cairo_close_path(c);
    cairo_clip(c);
    for (int i = 0; i < n; ++i) {
      double x = rng.uniform(-0.05, 1.05), t = rng.uniform();
      double y = s(x) + (1.02 - s(x)) * t;
      double r = 0.02 + 0.08 * t;
      K::dab(c, k.X(x), k.Y(y), k.S(r) * rng.uniform(1.5, 3), k.S(r) * rng.uniform(0.3, 0.6),
             rng.uniform(-0.08, 0.08), rng.below(2) ? light : shade, 0.1);
    }
  });
}

// 1 Gratitude: golden fields of wheat under a morning sun.
void gratitude(K& k) {
  k.sky({{0, hex("#3d6f95")}, {0.45, hex("#9fc3d6")}, {0.62, hex("#f6e2b3")}, {1, hex("#f3c97a")}});
  k.glow(0.66, 0.5, 0.55, hex("#fff1c9", 0.9));
  k.sun(0.66, 0.5, 0.06, hex("#fff8e4"));
  k.cloud(0.25, 0.3, 0.22, hex("#ffffff", 0.55), 3);
  k.cloud(0.85, 0.2, 0.16, hex("#ffffff", 0.45), 4);
  k.hills(11, 0.58, 0.04, 1.2, hex("#b9c7a8"), hex("#d9cfa0"));
  auto mid = k.hills(12, 0.66, 0.05, 0.9, hex("#d9b760"), hex("#e6c070"));
  k.forest(13, mid, 0.05, 0.45, 6, 0.07, hex("#8a9a5b"), 1);
  auto near = k.hills(14, 0.8, 0.05, 0.7, hex("#e9b44c"), hex("#c98c2e"));
  k.grass(15, near, 240, 0.09, hex("#f4cf78", 0.9));
  k.grass(
      16, [](double) { return 0.98; }, 200, 0.14, hex("#b9801f", 0.8));
  k.birds(17, 0.35, 0.22, 4, 0.012, hex("#38505e", 0.7));
}

// 2 The Gift of Today: sunrise over a quiet sea.
void giftOfToday(K& k) {
  k.sky({{0, hex("#2e4f7a")},
         {0.35, hex("#8c9fc4")},
         {0.58, hex("#f4c7a6")},
         {0.64, hex("#fde3bf")}});
  k.glow(0.5, 0.63, 0.6, hex("#ffe2b0", 0.95));
  k.sun(0.5, 0.63, 0.085, hex("#fff3da"));
  k.cloud(0.2, 0.42, 0.3, hex("#f9d3c1", 0.6), 21);
  k.cloud(0.78, 0.36, 0.26, hex("#f6cbbb", 0.55), 22);
  k.cloud(0.6, 0.2, 0.2, hex("#c3c6de", 0.45), 23);
  k.water(0.63, hex("#f1cdb1"), hex("#4f6f93"), hex("#fff2d8", 0.8), 24);
  k.reflection(0.5, 0.64, 0.08, 0.3, hex("#fff1d2", 0.85));
  k.hills(25, 0.92, 0.03, 0.8, hex("#3e5572"), hex("#2b3f58"));
  k.birds(26, 0.7, 0.3, 3, 0.012, hex("#2f3d56", 0.7));
}

// 3 Rest: an evening lake, the sun going down behind the far hills; a
// hammock hangs between two trees on the bank, a lantern lit above it, reeds
// at the water's edge.
void rest(K& k) {
  k.sky({{0, hex("#34557a")}, {0.4, hex("#a9b7d3")}, {0.6, hex("#f2d2c4")}});
  k.glow(0.3, 0.5, 0.42, hex("#ffe2c4", 0.75));
  k.sun(0.3, 0.505, 0.035, hex("#fff2dc"));
  k.cloudMass(0.7, 0.3, 0.34, 0.06, hex("#f8dcd4", 0.75), hex("#9a9cc0"), 35, 0.7);
  k.cloudMass(0.2, 0.2, 0.2, 0.04, hex("#f2d8d8", 0.5), hex("#a2a6c6"), 36, 0.7);
  k.hills(31, 0.52, 0.06, 1.1, hex("#8d9cbc"), hex("#a9b2c9"), true);
  k.mistWisps(0.565, 0.02, hex("#f6e0da", 0.55), 37, 26);
  k.water(0.58, hex("#e7cfc9"), hex("#6f84a8"), hex("#fff0e0", 0.7), 32);
  k.reflection(0.3, 0.585, 0.05, 0.2, hex("#ffe8d2", 0.5));
  auto bank = k.hills(33, 0.82, 0.04, 0.8, hex("#5b7a6a"), hex("#3e5a4f"));
  cairo_t* cr = k.cr();
  Rng rng(38);
  // Reeds along the water's edge, leaning a little, their heads dark.
  k.layer(0.0006, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 120; ++i) {
      double x = rng.uniform(-0.02, 0.3) + (rng.below(4) == 0 ? 0.72 : 0);
      double b = bank(x) + 0.012, hgt = rng.uniform(0.05, 0.13), lean = rng.uniform(-0.15, 0.25);
      std::vector<K::Pt> stem;
      for (int j = 0; j <= 6; ++j) {
        double t = j / 6.0;
        stem.push_back({k.X(x) + k.S(hgt * lean * t * t), k.Y(b - hgt * t)});
      }
      setColour(c, mix(hex("#2e4638"), hex("#7a8a5a"), rng.uniform(0, 0.6)));
      K::taperedLine(c, stem, k.S(0.0028), k.S(0.0008));
      if (rng.below(3) == 0) {
        const auto& top = stem[5];
        K::dab(c, top.x, top.y, k.S(0.0035), k.S(0.011), lean * 0.6, hex("#5a3e2c"), 0.7);
      }
    }
  });
  // The two trees and the hammock between them.
  double x1 = 0.42, x2 = 0.64;
  k.roundTree(x1, bank(x1) + 0.012, 0.42, hex("#4a6b5a"), hex("#3a4c44"));
  k.roundTree(x2, bank(x2) + 0.012, 0.38, hex("#4f6f5a"), hex("#3a4c44"));
  double ay = bank(x1) - 0.13, by = bank(x2) - 0.12;
  // Its shadow on the grass.
  k.layer(0.006, 1.0, [&](cairo_t* c) {
    K::dab(c, k.X((x1 + x2) / 2 + 0.02), k.Y(bank((x1 + x2) / 2) + 0.03), k.X(0.08), k.S(0.012), 0,
           hex("#1c2a28", 0.45), 0.3);
  });
  // The cords fan out from each trunk to the ends of the cloth.
  double c1 = x1 + 0.04, c2 = x2 - 0.04, sag = 0.05;
  auto edgeY = [&](double x, double extra) {
    double t = (x - c1) / (c2 - c1);
    return ay + (by - ay) * t + (sag + extra) * 4 * t * (1 - t);
  };
  cairo_set_line_width(cr, k.S(0.0016));
  setColour(cr, hex("#e6d8bc", 0.85));
  for (int i = 0; i < 5; ++i) {
    double u = (i - 2) * 0.006;
    cairo_move_to(cr, k.X(x1 + 0.004), k.Y(ay - 0.004));
    cairo_line_to(cr, k.X(c1), k.Y(edgeY(c1, 0) + u));
    cairo_move_to(cr, k.X(x2 - 0.004), k.Y(by - 0.004));
    cairo_line_to(cr, k.X(c2), k.Y(edgeY(c2, 0) + u));
  }
  cairo_stroke(cr);
  // The cloth: a sling, its upper edge catching the evening light, striped
  // along its length, the underside in shade.
  auto sling = [&](double top, double bottom) {
    cairo_move_to(cr, k.X(c1), k.Y(edgeY(c1, 0) + top));
    for (int i = 1; i <= 30; ++i) {
      double x = c1 + (c2 - c1) * i / 30.0;
      cairo_line_to(cr, k.X(x), k.Y(edgeY(x, 0) + top));
    }
    for (int i = 30; i >= 0; --i) {
      double x = c1 + (c2 - c1) * i / 30.0;
      double t = i / 30.0;
      cairo_line_to(cr, k.X(x), k.Y(edgeY(x, 0.02 * 4 * t * (1 - t)) + bottom));
    }
    cairo_close_path(cr);
  };
  sling(-0.012, 0.012);
  setPattern(cr, linear(0, k.Y(ay - 0.01), 0, k.Y(ay + sag + 0.04),
                        {{0, hex("#f2e2c4")}, {0.5, hex("#d8bf98")}, {1, hex("#8a7664")}}));
  cairo_fill(cr);
  for (int s = 0; s < 3; ++s) {
    double off = -0.004 + s * 0.007;
    cairo_move_to(cr, k.X(c1), k.Y(edgeY(c1, 0) + off));
    for (int i = 1; i <= 30; ++i) {
      double x = c1 + (c2 - c1) * i / 30.0, t = i / 30.0;
      cairo_line_to(cr, k.X(x), k.Y(edgeY(x, 0.01 * 4 * t * (1 - t) * s) + off));
    }
    cairo_set_line_width(cr, k.S(0.0035));
    setColour(cr, hex(s == 1 ? "#b85a46" : "#5a7a94", 0.6));
    cairo_stroke(cr);
  }
  // Light along the upper edge, from the low sun on the left.
  cairo_move_to(cr, k.X(c1), k.Y(edgeY(c1, 0) - 0.012));
  for (int i = 1; i <= 30; ++i) {
    double x = c1 + (c2 - c1) * i / 30.0;
    cairo_line_to(cr, k.X(x), k.Y(edgeY(x, 0) - 0.012));
  }
  cairo_set_line_width(cr, k.S(0.003));
  setColour(cr, hex("#fff4e0", 0.7));
  cairo_stroke(cr);
  // A lantern hung from the near tree, lit for the evening.
  double lx = x1 + 0.03, ly = bank(x1) - 0.21;
  cairo_move_to(cr, k.X(lx), k.Y(ly - 0.04));
  cairo_line_to(cr, k.X(lx), k.Y(ly - 0.012));
  cairo_set_line_width(cr, k.S(0.0015));
  setColour(cr, hex("#2a2420"));
  cairo_stroke(cr);
  k.glow(lx, ly, 0.08, hex("#ffcf80", 0.35));
  k.glow(lx, ly, 0.025, hex("#fff0c0", 0.7));
  cairo_rectangle(cr, k.X(lx) - k.S(0.006), k.Y(ly) - k.S(0.011), k.S(0.012), k.S(0.022));
  setColour(cr, hex("#ffe6a8"));
  cairo_fill(cr);
  cairo_rectangle(cr, k.X(lx) - k.S(0.008), k.Y(ly) - k.S(0.014), k.S(0.016), k.S(0.004));
  cairo_rectangle(cr, k.X(lx) - k.S(0.008), k.Y(ly) + k.S(0.01), k.S(0.016), k.S(0.004));
  setColour(cr, hex("#2a2420"));
  cairo_fill(cr);
  mottle(k, bank, hex("#8aa878", 0.22), hex("#1e3430", 0.25), 390);
  k.brushOver(bank, hex("#4c6a5a"), 39, 1.0, 0.2, 1.5);
  for (int i = 0; i < 4; ++i)
    k.grass(
        340 + i, [i](double) { return 0.86 + i * 0.04; }, 150, 0.02 + i * 0.008,
        hex(i % 2 ? "#2f4a40" : "#6f8e70", 0.5));
  k.grass(34, bank, 140, 0.035, hex("#2f4a40", 0.8));
  k.glow(0.72, 0.93, 0.12, hex("#ffd890", 0.06));
}

// 4 Worry: birds rising over hills as the clouds break.
void worry(K& k) {
  k.sky({{0, hex("#41607f")}, {0.5, hex("#a8c0d4")}, {0.75, hex("#e7eef0")}});
  // The rays start at (0.72, 0.28) and the next call lays a nearly opaque cloud around that spot,
  // so the light seems to come from behind it. Drawn the other way round, the point where the rays
  // meet would show.
  k.rays(0.72, 0.28, 7, 1.3, 1.9, hex("#ffffff", 0.22));
  k.cloud(0.72, 0.32, 0.42, hex("#dfe6ee", 0.9), 41);
  k.cloud(0.3, 0.25, 0.36, hex("#cfd9e4", 0.8), 42);
  k.cloud(0.1, 0.4, 0.25, hex("#e6ecf1", 0.7), 43);
  k.hills(44, 0.62, 0.07, 1.0, hex("#9db5b6"), hex("#b8c9c3"));
  auto mid = k.hills(45, 0.72, 0.06, 0.8, hex("#7ea08e"), hex("#8fae95"));
  k.forest(46, mid, 0.55, 0.95, 8, 0.06, hex("#5f8271"), 0);
  k.hills(47, 0.88, 0.05, 0.6, hex("#5d8066"), hex("#476653"));
  k.birds(48, 0.45, 0.42, 7, 0.015, hex("#ffffff", 0.9));
  k.birds(49, 0.62, 0.3, 4, 0.011, hex("#ffffff", 0.8));
}

// 5 Forgiveness: an old stone bridge over a quiet river at dawn: the way across
// is open again. The bridge stands on both banks and its mirror lies on the water.
void forgiveness(K& k) {
  k.sky(
      {{0, hex("#bcd3ea")}, {0.28, hex("#e6d5e2")}, {0.5, hex("#f7d6b8")}, {0.62, hex("#fbe2c4")}});
  k.glow(0.64, 0.5, 0.5, hex("#fff1d9", 0.85));
  k.cloud(0.2, 0.27, 0.3, hex("#fbe9e6", 0.65), 58);
  k.cloud(0.84, 0.2, 0.22, hex("#f6e4ea", 0.55), 59);
  k.hills(51, 0.5, 0.08, 1.1, hex("#b6abc8"), hex("#c9bfd3"), true);
  k.hills(52, 0.57, 0.04, 0.9, hex("#9397b4"), hex("#a5a9c0"));
  const double water = 0.6;
  const Colour river = hex("#b9b3c6"), stone = hex("#8b8092");
  k.water(water, hex("#f1dccf"), hex("#7e86a7"), hex("#fff6ea", 0.55), 53);
  // The bridge crosses where the banks close in; its feet stand on the water
  // line there, and its mirror hangs below them.
  const double foot = 0.7, x0 = 0.19, x1 = 0.81, height = 0.16, span = 0.33, rise = 0.105;
  k.bridgeReflection(x0, x1, foot, height, span, rise, stone, river, 57);
  cairo_t* cr = k.cr();
  // Banks that open toward us, as the river comes closer.
  auto bank = [&](int side) {
    double m = side ? -1 : 1, s0 = side ? 1 : 0;
    cairo_move_to(cr, k.X(s0), k.Y(0.59));
    cairo_curve_to(cr, k.X(s0 + m * 0.2), k.Y(0.6), k.X(s0 + m * 0.29), k.Y(0.62),
                   k.X(s0 + m * 0.3), k.Y(0.645));
    cairo_curve_to(cr, k.X(s0 + m * 0.27), k.Y(0.78), k.X(s0 + m * 0.16), k.Y(0.9),
                   k.X(s0 + m * 0.1), k.Y(1.01));
    cairo_line_to(cr, k.X(s0), k.Y(1.01));
    cairo_close_path(cr);
  };
  for (int side = 0; side < 2; ++side) {
    bank(side);
    setPattern(cr, linear(0, k.Y(0.6), 0, k.Y(1), {{0, hex("#7d8a76")}, {1, hex("#4f5d50")}}));
    cairo_fill(cr);
  }
  k.forest(
      55, [](double) { return 0.615; }, 0.0, 0.2, 6, 0.11, hex("#5a5d78"), 2);
  k.forest(
      56, [](double) { return 0.615; }, 0.81, 1.0, 5, 0.11, hex("#5a5d78"), 2);
  // Reeds along the water's edge, on the banks only: the edge's height at x,
  // found on the same curve the banks are drawn with, a little inland.
  auto edge = [](double x) {
    double ax = std::min(x, 1 - x);
    if (ax < 0.1) return 1.02;
    if (ax > 0.3) return 1.3;  // the river itself: no reeds
    double lo = 0, hi = 1;     // the curve's parameter where it reaches ax
    for (int i = 0; i < 40; ++i) {
      double t = (lo + hi) / 2, u = 1 - t;
      double bx = u * u * u * 0.3 + 3 * u * u * t * 0.27 + 3 * u * t * t * 0.16 + t * t * t * 0.1;
      (bx > ax ? lo : hi) = t;
    }
    double t = lo, u = 1 - t;
    return u * u * u * 0.645 + 3 * u * u * t * 0.78 + 3 * u * t * t * 0.9 + t * t * t * 1.01 - 0.03;
  };
  // Reeds behind the bridge's feet go before it, the nearer ones after it.
  auto reeds = [&](bool behind) {
    for (int side = 0; side < 2; ++side) {
      cairo_save(cr);
      bank(side);
      cairo_clip(cr);
      k.grass(
          57 + side,
          [&](double x) {
            double y = edge(x);
            return (y < foot - 0.01) == behind ? y : 1.3;
          },
          160, 0.06, hex("#3f4c42", 0.8));
      cairo_restore(cr);
    }
  };
  reeds(true);
  k.bridge(x0, x1, foot, height, span, rise, stone, 58);
  reeds(false);
  k.birds(54, 0.55, 0.28, 3, 0.014, hex("#6f6a8f", 0.6));
}

// 6 Joy: a meadow in full flower under a bright sun, drifts of colour
// running back to the hills, two butterflies dancing over it.
void joy(K& k) {
  k.sky({{0, hex("#3f84b8")}, {0.5, hex("#9dd0ea")}, {0.7, hex("#e6f4f2")}});
  k.glow(0.22, 0.28, 0.5, hex("#fff4c6", 0.9));
  k.sun(0.22, 0.28, 0.07, hex("#fffbe8"));
  k.cloud(0.6, 0.25, 0.24, hex("#ffffff", 0.85), 61);
  k.cloud(0.85, 0.38, 0.18, hex("#ffffff", 0.75), 62);
  k.hills(63, 0.62, 0.05, 1.1, hex("#a7d0a6"), hex("#bfdcae"));
  auto mid = k.hills(64, 0.7, 0.05, 0.8, hex("#86c07d"), hex("#9ccc82"));
  k.forest(65, mid, 0.55, 0.9, 5, 0.07, hex("#5e9d64"), 1);
  auto meadow = k.hills(66, 0.78, 0.03, 0.6, hex("#7dba6c"), hex("#4e9a58"));
  const std::vector<Colour> colours{hex("#f7d25c"), hex("#f29bb0"), hex("#ffffff"), hex("#f5a65b"),
                                    hex("#c9a0e3")};
  // Far drifts are only specks of colour; the nearer ones open into flowers.
  k.flowers(67, 0.79, 0.87, 700, 0.005, colours);
  k.meadowGrass(69, meadow, 700, 0.05, hex("#4a8a48"), hex("#b5dc86"), 0.12);
  k.flowers(70, 0.85, 0.95, 320, 0.012, colours);
  k.meadowGrass(
      71, [](double) { return 0.92; }, 500, 0.1, hex("#3f7d3f"), hex("#a8d67a"), 0.08);
  k.flowers(72, 0.94, 1.04, 80, 0.026, colours);
  // Two butterflies, wings open and closing, lit by the sun.
  auto butterfly = [&](double x, double y, double s, double open, const Colour& c) {
    k.layer(0.0003, 1.0, [&](cairo_t* g) {
      double bx = k.X(x), by = k.Y(y), r = k.S(s);
      for (int side = -1; side <= 1; side += 2) {
        K::dab(g, bx + side * r * 0.55 * open, by - r * 0.25, r * 0.6 * open, r * 0.5, side * 0.5,
               mix(c, hex("#3a2410"), 0.15), 0.7);
        K::dab(g, bx + side * r * 0.4 * open, by + r * 0.3, r * 0.38 * open, r * 0.32, -side * 0.4,
               mix(c, hex("#fff4d0"), 0.2), 0.7);
        K::dab(g, bx + side * r * 0.75 * open, by - r * 0.45, r * 0.12 * open, r * 0.1, 0,
               hex("#2a1a10", 0.8), 0.6);
      }
      K::dab(g, bx, by, r * 0.08, r * 0.45, 0, hex("#2a1c14"), 0.8);
    });
  };
  butterfly(0.62, 0.74, 0.022, 1.0, hex("#f3a13c"));
  butterfly(0.68, 0.7, 0.018, 0.55, hex("#f6f0e0"));
  k.birds(68, 0.5, 0.18, 3, 0.012, hex("#2f5e7d", 0.7));
}

// 7 The People I Met: a village on its hill in the late afternoon; on the
// road that winds up to it two neighbours have stopped to greet each other,
// and others are on their way.
void people(K& k) {
  k.sky({{0, hex("#3f6489")}, {0.42, hex("#a9bfd2")}, {0.66, hex("#f4e2c8")}});
  k.glow(0.8, 0.46, 0.45, hex("#ffe8c4", 0.75));
  k.cloudMass(0.3, 0.27, 0.3, 0.09, hex("#ffffff", 0.85), hex("#a9b4cc"), 71);
  k.cloudMass(0.72, 0.17, 0.2, 0.06, hex("#fff6ea", 0.7), hex("#b2b8cf"), 77);
  k.hills(72, 0.55, 0.06, 1.0, hex("#9fb2c2"), hex("#bcc8cc"));
  k.mistWisps(0.57, 0.03, hex("#f4ece0", 0.5), 78, 30);
  auto town = k.hills(73, 0.66, 0.04, 0.7, hex("#b6b888"), hex("#a9a878"));
  // The back of the village, up the hill: small roofs among trees, in haze.
  const char* walls[] = {"#f3e6d3", "#eed7bd", "#f6efe3", "#e9cfb5", "#f1dcc0"};
  const char* roofs[] = {"#b9654f", "#a65a4a", "#c27a55", "#9c5b52", "#b06048"};
  k.forest(79, town, 0.02, 0.98, 14, 0.055, hex("#7f9466"), 1);
  for (int i = 0; i < 8; ++i) {
    double x = 0.08 + i * 0.115 + (i % 3) * 0.012;
    if (x > 0.5 && x < 0.62) continue;  // the church stands there
    k.house(x, town(x) + 0.018, 0.038 + (i % 2) * 0.006,
            mix(hex(walls[i % 5]), hex("#c8d0d4"), 0.2),
            mix(hex(roofs[i % 5]), hex("#b0a8b0"), 0.2), hex("#5e5a5e"), i % 3 == 1);
  }
  k.church(0.56, town(0.56) + 0.02, 0.062, hex("#f6efe3"), hex("#a65a4a"), hex("#6b5a4f"));
  // The nearer houses, either side of where the road comes in.
  auto lane = k.hills(74, 0.76, 0.025, 0.6, hex("#a7b47a"), hex("#8ea066"));
  k.brushOver(lane, hex("#9aab70"), 741, 0.6, 0, 1.3);
  const double front[][2] = {{0.2, 0.074}, {0.33, 0.064}, {0.68, 0.07}, {0.84, 0.08}};
  for (int i = 0; i < 4; ++i) {
    double x = front[i][0];
    k.house(x, lane(x) + 0.022, front[i][1], hex(walls[(i + 2) % 5]), hex(roofs[(i + 1) % 5]),
            hex("#5a4e48"), i % 2 == 0);
  }
  k.roundTree(0.43, lane(0.43) + 0.02, 0.13, hex("#6f8b55"), hex("#4e4a3a"));
  k.cypress(0.6, lane(0.6) + 0.02, 0.16, hex("#4f6e48"));
  k.cypress(0.625, lane(0.625) + 0.02, 0.12, hex("#4f6e48"));
  // The meadow in front, and the road winding up from the viewer.
  auto near = k.hills(75, 0.86, 0.03, 0.6, hex("#8fa86a"), hex("#6f8c50"));
  mottle(k, near, hex("#c8d890", 0.2), hex("#3a5a34", 0.2), 750);
  k.brushOver(near, hex("#7f9a5e"), 751, 1.0);
  k.brushOver(near, hex("#90a866"), 752, 1.0, 0.3, 1.4);
  for (int i = 0; i < 4; ++i)
    k.grass(
        753 + i, [i](double) { return 0.88 + i * 0.035; }, 160, 0.02 + i * 0.008,
        hex(i % 2 ? "#5f7e46" : "#a3b878", 0.55));
  k.grass(76, near, 160, 0.025, hex("#5a7a44", 0.7));
  k.road({{0.44, 1.02},
          {0.5, 0.92},
          {0.46, 0.84},
          {0.52, 0.79},
          {0.5, lane(0.5) + 0.01},
          {0.55, town(0.55) + 0.03}},
         0.2, 0.008, hex("#dccaa4"));
  // People on the road: two stopped face to face, one coming down from the
  // village, a mother and child walking up.
  k.figure(0.475, 0.865, 0.085, hex("#5d6f8e"), hex("#e0b89a"), 0, 1);
  k.figure(0.512, 0.86, 0.08, hex("#a8543e"), hex("#c99a7a"), 0, -1);
  k.figure(0.505, 0.79, 0.045, hex("#6c7a58"), hex("#dcb496"), 0.8, 1);
  k.figure(0.45, 0.968, 0.09, hex("#8a6a8e"), hex("#e4bc9e"), 0.7, 1);
  k.figure(0.473, 0.97, 0.052, hex("#d0a24a"), hex("#e4bc9e"), 0.9, -1);
  k.roundTree(0.06, near(0.06) + 0.03, 0.4, hex("#5e7f4c"), hex("#4a4436"));
  k.roundTree(0.95, near(0.95) + 0.03, 0.36, hex("#5e7f4c"), hex("#4a4436"));
}

// 8 Work: a farm with ploughed rows and a barn.
void work(K& k) {
  k.sky({{0, hex("#3e6a8f")}, {0.5, hex("#a7c4d5")}, {0.7, hex("#efe9d8")}});
  k.sun(0.82, 0.3, 0.05, hex("#fff6dc"));
  k.glow(0.82, 0.3, 0.3, hex("#fff3d0", 0.6));
  k.cloud(0.3, 0.28, 0.3, hex("#ffffff", 0.7), 81);
  k.hills(82, 0.56, 0.05, 1.0, hex("#a9bdb2"), hex("#c0cfb8"));
  k.hills(83, 0.64, 0.03, 0.6, hex("#b9c58c"), hex("#c6cd91"));
  // Rows of the field, converging toward the farm: ridges of turned earth,
  // lit on the side toward the sun, in shade on the other.
  cairo_t* cr = k.cr();
  cairo_rectangle(cr, 0, k.Y(0.68), k.X(1), k.Y(0.34));
  setPattern(cr, linear(0, k.Y(0.68), 0, k.Y(1), {{0, hex("#b88f5c")}, {1, hex("#8c6439")}}));
  cairo_fill(cr);
  k.brushOver([](double) { return 0.68; }, hex("#a27a4a"), 84, 1.0);
  Rng rng(85);
  k.layer(0.0015, 1.0, [&](cairo_t* c) {
    for (int i = -16; i <= 16; ++i)
      for (int side = 0; side < 2; ++side) {
        std::vector<K::Pt> pts;
        for (int j = 0; j <= 24; ++j) {
          double t = j / 24.0, y = 0.68 + 0.32 * t;
          double x = 0.55 + i * (0.012 + 0.108 * t) + (side ? 0.004 + 0.03 * t : 0);
          pts.push_back({k.X(x + 0.002 * std::sin(j * 1.3 + i)), k.Y(y)});
        }
        setColour(c, side ? hex("#f0d29c", 0.35) : hex("#5a3a1e", 0.5));
        K::taperedLine(c, pts, k.S(0.001), k.S(side ? 0.008 : 0.016));
      }
    // Clods and stones in the furrows.
    for (int i = 0; i < 700; ++i) {
      double t = std::sqrt(rng.uniform()), y = 0.68 + 0.32 * t;
      double r = k.S(rng.uniform(0.002, 0.007) * (0.3 + t));
      K::dab(c, k.X(rng.uniform()), k.Y(y), r, r * 0.6, 0,
             rng.below(2) ? hex("#e8c890", 0.35) : hex("#4a3018", 0.35), 0.6);
    }
  });
  k.house(0.3, 0.69, 0.09, hex("#b5524a"), hex("#7a3b38"), hex("#f2d9a8"));
  k.house(0.4, 0.69, 0.05, hex("#efe2c8"), hex("#7a3b38"), hex("#6b5a4f"), true);
  k.roundTree(0.2, 0.69, 0.14, hex("#6e8f5a"), hex("#4e5a3a"));
  k.roundTree(0.48, 0.69, 0.1, hex("#6e8f5a"), hex("#4e5a3a"));
}

// 9 The Body: a wide beach in the clear morning, waves running up the sand.
void bodyScene(K& k) {
  k.sky({{0, hex("#a9cfe8")}, {0.3, hex("#c6e1ee")}, {0.52, hex("#f4e6cc")}});
  k.glow(0.72, 0.22, 0.45, hex("#fffbe9", 0.85));
  k.cloud(0.3, 0.33, 0.28, hex("#ffffff", 0.8), 91);
  k.cloud(0.8, 0.42, 0.18, hex("#fff6ec", 0.7), 95);
  k.hills(93, 0.53, 0.05, 0.6, hex("#8fb4bb"), hex("#a0c2c2"));
  k.water(0.55, hex("#7fbfd2"), hex("#2f7f9c"), hex("#ffffff", 0.7), 92, 0.78);
  cairo_t* cr = k.cr();
  // Wet sand darker at the water's edge, dry sand paler beyond.
  auto waterline = [&] {
    cairo_move_to(cr, 0, k.Y(0.74));
    for (int i = 0; i <= 40; ++i) {
      double x = i / 40.0;
      cairo_line_to(cr, k.X(x), k.Y(0.74 + 0.02 * std::sin(x * 9) + 0.015 * std::sin(x * 23)));
    }
  };
  waterline();
  cairo_line_to(cr, k.X(1), k.Y(1.01));
  cairo_line_to(cr, 0, k.Y(1.01));
  cairo_close_path(cr);
  setPattern(cr, linear(0, k.Y(0.72), 0, k.Y(1),
                        {{0, hex("#cdb896")}, {0.25, hex("#ecdcbc")}, {1, hex("#e2c79b")}}));
  cairo_fill(cr);
  // Sand: grain, the marks of the last waves, and footprints of the wind.
  k.brushOver([](double x) { return 0.74 + 0.02 * std::sin(x * 9) + 0.015 * std::sin(x * 23); },
              hex("#dcc7a0"), 96, 1.0);
  // The foam runs along the water's edge only, not round the sand's other
  // sides: a lace of small dabs, with a thin wash of wet sand behind it.
  auto edge = [](double x) { return 0.74 + 0.02 * std::sin(x * 9) + 0.015 * std::sin(x * 23); };
  Rng rng(97);
  k.layer(0.002, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 500; ++i) {
      double x = rng.uniform(-0.02, 1.02), y = edge(x) + rng.uniform(0.004, 0.02);
      K::dab(c, k.X(x), k.Y(y), k.S(rng.uniform(0.01, 0.03)), k.S(rng.uniform(0.002, 0.005)), 0,
             hex("#b9a282", rng.uniform(0.1, 0.25)), 0.3);
    }
  });
  k.layer(0.0008, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 1400; ++i) {
      double x = rng.uniform(-0.02, 1.02), y = edge(x) + rng.uniform(-0.006, 0.003);
      double r = k.S(rng.uniform(0.002, 0.008));
      K::dab(c, k.X(x), k.Y(y), r * rng.uniform(1, 2.5), r * 0.5, rng.uniform(-0.2, 0.2),
             hex("#ffffff", rng.uniform(0.35, 0.9)), 0.6);
    }
  });
  k.birds(94, 0.5, 0.3, 3, 0.013, hex("#46707e", 0.7));
}

// 10 The Earth: a green valley in the morning, forests, and a river that comes
// down from the mountains.
void earth(K& k) {
  k.sky({{0, hex("#aecde6")}, {0.3, hex("#cde2ea")}, {0.5, hex("#f1e8cf")}});
  k.glow(0.35, 0.32, 0.45, hex("#fff8e2", 0.8));
  k.cloud(0.72, 0.24, 0.26, hex("#ffffff", 0.75), 108);
  auto far = k.hills(101, 0.44, 0.1, 1.0, hex("#9bb7c2"), hex("#b1c9c8"), true);
  k.caps(far, 0.03, hex("#f4f7f6"), 0.4);
  auto second = k.hills(102, 0.58, 0.06, 0.9, hex("#7fae8e"), hex("#8fba93"));
  // The river leaves the foot of the mountains, crosses the valley and comes to us.
  const std::vector<std::pair<double, double>> river{{0.5, 1.02}, {0.58, 0.9},
                                                     {0.46, 0.8}, {0.54, 0.7},
                                                     {0.5, 0.62}, {0.53, second(0.53) + 0.004}};
  // The valley's river, pale with the morning sky far off, deeper near us.
  auto water = [&] {
    k.river(river, 0.2, 0.006, hex("#d4e6ec"), hex("#5f95ab"), hex("#fffbe8", 0.85), hex("#7aa883"),
            110);
  };
  water();
  auto mid = k.hills(103, 0.74, 0.03, 0.7, hex("#5c9670"), hex("#6aa476"));
  k.forest(104, mid, 0.0, 0.4, 10, 0.07, hex("#3f7a58"), 0);
  k.forest(109, mid, 0.64, 1.0, 9, 0.07, hex("#3f7a58"), 0);
  // The same river again over the nearer slope, so that it runs on unbroken
  // where it crosses the slope's crest.
  cairo_t* cr = k.cr();
  cairo_save(cr);
  cairo_move_to(cr, 0, k.Y(1.01));
  for (int i = 0; i <= 80; ++i) cairo_line_to(cr, k.X(i / 80.0), k.Y(mid(i / 80.0)));
  cairo_line_to(cr, k.X(1), k.Y(1.01));
  cairo_close_path(cr);
  cairo_clip(cr);
  water();
  cairo_restore(cr);
  auto near = k.hills(105, 0.9, 0.03, 0.6, hex("#4f8a5e"), hex("#3d744d"));
  // And over the nearest ground, down to us.
  cairo_save(cr);
  cairo_move_to(cr, 0, k.Y(1.01));
  for (int i = 0; i <= 80; ++i) cairo_line_to(cr, k.X(i / 80.0), k.Y(near(i / 80.0)));
  cairo_line_to(cr, k.X(1), k.Y(1.01));
  cairo_close_path(cr);
  cairo_clip(cr);
  water();
  cairo_restore(cr);
  k.forest(106, near, 0.0, 0.3, 5, 0.16, hex("#2f6246"), 0);
  k.forest(107, near, 0.75, 1.0, 4, 0.16, hex("#2f6246"), 0);
}

// 11 Silence: a still lake mirroring the mountains at first light.
void silence(K& k) {
  // A clear blue as light as the dark menu button needs, warming to the dawn.
  k.sky({{0, hex("#7fb4e6")},
         {0.2, hex("#a3b6e6")},
         {0.36, hex("#d7b9d6")},
         {0.46, hex("#f5c9b0")},
         {0.52, hex("#f8dcc2")}});
  k.glow(0.42, 0.46, 0.4, hex("#fff0de", 0.8));
  auto far = k.hills(111, 0.42, 0.14, 1.1, hex("#95a8c4"), hex("#adbcd2"), true);
  k.caps(far, 0.04, hex("#fbf3f0"), 0.36);
  k.hills(112, 0.5, 0.06, 0.9, hex("#74899f"), hex("#8598ae"));
  k.mist(0.5, 0.06, hex("#fff6ee", 0.7));
  k.water(0.52, hex("#e9d9d6"), hex("#6f87a3"), hex("#ffffff", 0.45), 113);
  // The mountains again, upside down and faint, on the water.
  cairo_t* cr = k.cr();
  cairo_save(cr);
  cairo_rectangle(cr, 0, k.Y(0.52), k.X(1), k.Y(0.48));
  cairo_clip(cr);
  cairo_translate(cr, 0, k.Y(1.04));
  cairo_scale(cr, 1, -1);
  cairo_push_group(cr);
  K mirror(cr, k.X(1), k.Y(1));
  mirror.hills(111, 0.42, 0.14, 1.1, hex("#95a8c4"), hex("#adbcd2"), true);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.35);
  cairo_restore(cr);
  k.hills(114, 0.93, 0.02, 0.5, hex("#4f6178"), hex("#3f5064"));
  k.grass(
      115, [](double x) { return 0.92 + 0.01 * std::sin(x * 7); }, 160, 0.07, hex("#3f5064", 0.9));
}

// 12 A Hard Conversation: two trees on either bank of a stream, clouds parting.
void conversation(K& k) {
  k.sky({{0, hex("#c4cde6")}, {0.3, hex("#dcd3e4")}, {0.6, hex("#efc9b8")}});
  k.glow(0.5, 0.34, 0.3, hex("#fff3df", 0.7));
  k.rays(0.5, 0.2, 6, 1.0, M_PI / 2, hex("#fff8ec", 0.3));
  k.cloud(0.22, 0.3, 0.38, hex("#a9a6c4", 0.9), 121);
  k.cloud(0.8, 0.26, 0.4, hex("#b4b0cc", 0.9), 122);
  k.hills(123, 0.6, 0.05, 1.0, hex("#9e9fb8"), hex("#aeb0c4"));
  k.water(0.68, hex("#c3c5d6"), hex("#7d819f"), hex("#ffffff", 0.5), 124);
  auto left = [](double x) { return 0.66 + (x - 0.05) * (x - 0.05) * 0.9; };
  auto right = [](double x) { return 0.66 + (0.95 - x) * (0.95 - x) * 0.9; };
  cairo_t* cr = k.cr();
  for (int side = 0; side < 2; ++side) {
    // From the picture's edge inward along the bank's top.
    cairo_move_to(cr, k.X(side ? 1 : 0), k.Y(1.01));
    for (int i = 0; i <= 60; ++i) {
      double x = side ? 1 - 0.45 * i / 60 : 0.45 * i / 60;
      double y = side ? right(x) : left(x);
      cairo_line_to(cr, k.X(x), k.Y(std::min(y, 1.01)));
    }
    // The inner end rounds off and runs down to the water, widening the stream
    // toward us, instead of a bank cut straight down.
    double m = side ? -1 : 1, e = side ? 0.55 : 0.45, ey = side ? right(e) : left(e);
    cairo_curve_to(cr, k.X(e + m * 0.02), k.Y(ey + 0.05), k.X(e - m * 0.03), k.Y(0.94),
                   k.X(e - m * 0.06), k.Y(1.01));
    cairo_line_to(cr, k.X(side ? 1 : 0), k.Y(1.01));
    cairo_close_path(cr);
    setPattern(cr, linear(0, k.Y(0.66), 0, k.Y(1), {{0, hex("#6f7f74")}, {1, hex("#55645a")}}));
    cairo_fill(cr);
  }
  // Grass and shade over both banks, kept to the banks themselves.
  k.brushOver(
      [&](double x) {
        return x < 0.5 ? left(std::min(x, 0.45)) + (x > 0.45 ? 1 : 0)
                       : right(std::max(x, 0.55)) + (x < 0.55 ? 1 : 0);
      },
      hex("#66766b"), 125, 0.9);
  k.roundTree(0.14, left(0.14) + 0.01, 0.36, hex("#5f7568"), hex("#3f4a44"));
  k.roundTree(0.86, right(0.86) + 0.01, 0.34, hex("#5f7568"), hex("#3f4a44"));
}

// 13 A Decision: a path that forks in a meadow.
void decision(K& k) {
  k.sky({{0, hex("#3c6a8c")}, {0.5, hex("#a9cadb")}, {0.68, hex("#eef3e6")}});
  k.glow(0.5, 0.55, 0.4, hex("#fff7df", 0.8));
  k.cloud(0.2, 0.28, 0.28, hex("#ffffff", 0.75), 131);
  k.cloud(0.75, 0.22, 0.22, hex("#ffffff", 0.65), 132);
  k.hills(133, 0.58, 0.06, 1.1, hex("#9dbfae"), hex("#b4cfb5"));
  auto meadow = k.hills(134, 0.68, 0.03, 0.6, hex("#a3c781"), hex("#7fae66"));
  k.road({{0.5, 1.02}, {0.5, 0.86}, {0.47, 0.78}, {0.3, 0.71}, {0.18, 0.67}}, 0.18, 0.01,
         hex("#eadcb8"));
  // The second branch starts at (0.5, 0.86), which is the second point of the main path, so the
  // two join there. Its near width of 0.09 is half that of the main path. If the fork moves,
  // change both lists.
  k.road({{0.5, 0.86}, {0.56, 0.78}, {0.7, 0.72}, {0.82, 0.67}}, 0.09, 0.01, hex("#eadcb8"));
  k.forest(135, meadow, 0.0, 0.14, 2, 0.12, hex("#5f8a5a"), 1);
  k.forest(136, meadow, 0.88, 1.0, 2, 0.12, hex("#5f8a5a"), 1);
  k.grass(
      137, [](double) { return 0.99; }, 180, 0.1, hex("#5f8a4a", 0.85));
}

// 14 The Poor: a humble hamlet at dusk on a bare slope: huts of mud and
// patched tin, one shared fire, washing on a line, a footpath of dust.
void poor(K& k) {
  k.sky(
      {{0, hex("#33466b")}, {0.4, hex("#8a7aa0")}, {0.62, hex("#e9a884")}, {0.7, hex("#f3c195")}});
  k.glow(0.22, 0.64, 0.42, hex("#ffcf98", 0.75));
  k.hills(142, 0.6, 0.05, 0.9, hex("#7d6f8e"), hex("#8e7f98"));
  auto slope = [](double x) { return 0.7 + 0.1 * x + 0.015 * std::sin(x * 11); };
  cairo_t* cr = k.cr();
  cairo_move_to(cr, 0, k.Y(1.01));
  for (int i = 0; i <= 60; ++i) cairo_line_to(cr, k.X(i / 60.0), k.Y(slope(i / 60.0)));
  cairo_line_to(cr, k.X(1), k.Y(1.01));
  cairo_close_path(cr);
  setPattern(cr, linear(0, k.Y(0.7), 0, k.Y(1), {{0, hex("#6b5a5a")}, {1, hex("#3e3440")}}));
  cairo_fill(cr);
  k.brushOver(slope, hex("#5a4a4e"), 145, 0.9);
  // Huts of different sizes, leaning a little; roofs of patched sheets.
  Rng rng(143);
  const double xs[] = {0.16, 0.31, 0.43, 0.62, 0.78};
  for (int i = 0; i < 5; ++i) {
    double x = xs[i], b = slope(x) + 0.015, s = k.S(0.07 + 0.03 * rng.uniform());
    double cx = k.X(x), by = k.Y(b), lean = rng.uniform(-0.06, 0.06);
    cairo_move_to(cr, cx - s * 0.6, by);
    cairo_line_to(cr, cx - s * (0.58 - lean), by - s * 0.55);
    cairo_line_to(cr, cx + s * (0.6 + lean), by - s * 0.6);
    cairo_line_to(cr, cx + s * 0.6, by);
    cairo_close_path(cr);
    setColour(cr, mix(hex("#7a6152"), hex("#5b4a48"), rng.uniform()));
    cairo_fill(cr);
    for (int p = 0; p < 3; ++p) {  // roof sheets, each its own shade
      double a = -0.72 + p * 0.48;
      cairo_move_to(cr, cx + s * a, by - s * (0.56 + 0.02 * p) - s * 0.06);
      cairo_line_to(cr, cx + s * (a + 0.52), by - s * (0.6 + 0.02 * p) - s * 0.08);
      cairo_line_to(cr, cx + s * (a + 0.52), by - s * (0.52 + 0.02 * p));
      cairo_line_to(cr, cx + s * a, by - s * (0.5 + 0.02 * p));
      cairo_close_path(cr);
      setColour(cr, mix(hex("#8c8a92"), hex("#6e5e5a"), rng.uniform()));
      cairo_fill(cr);
    }
    cairo_rectangle(cr, cx - s * 0.12, by - s * 0.36, s * 0.2, s * 0.36);
    setColour(cr, hex("#2e2630"));
    cairo_fill(cr);
    if (i % 2 == 0) {  // a lamp inside
      cairo_rectangle(cr, cx + s * 0.22, by - s * 0.36, s * 0.14, s * 0.12);
      setColour(cr, hex("#ffc870"));
      cairo_fill(cr);
    }
  }
  // Washing on a line between two posts.
  double y0 = slope(0.5) - 0.07;
  setColour(cr, hex("#3a3038"));
  cairo_set_line_width(cr, k.S(0.004));
  cairo_move_to(cr, k.X(0.49), k.Y(slope(0.49)));
  cairo_line_to(cr, k.X(0.49), k.Y(y0));
  cairo_move_to(cr, k.X(0.58), k.Y(slope(0.58)));
  cairo_line_to(cr, k.X(0.58), k.Y(y0 + 0.005));
  cairo_stroke(cr);
  cairo_set_line_width(cr, k.S(0.0015));
  cairo_move_to(cr, k.X(0.49), k.Y(y0));
  cairo_curve_to(cr, k.X(0.52), k.Y(y0 + 0.012), k.X(0.55), k.Y(y0 + 0.012), k.X(0.58),
                 k.Y(y0 + 0.005));
  cairo_stroke(cr);
  const char* cloth[] = {"#c9735a", "#e6d2a8", "#6f8fb0", "#d7a95c"};
  for (int i = 0; i < 4; ++i) {
    double x = 0.5 + i * 0.019;
    cairo_rectangle(cr, k.X(x), k.Y(y0 + 0.008), k.S(0.018), k.S(0.026 + 0.006 * (i % 2)));
    setColour(cr, hex(cloth[i]));
    cairo_fill(cr);
  }
  // The shared fire: a few flames, their glow on the ground, smoke drifting up.
  double fx = 0.54, fy = slope(0.54) + 0.06;
  k.glow(fx, fy, 0.16, hex("#ffb060", 0.5));
  for (int i = 0; i < 5; ++i) {
    double dx = (i - 2) * 0.006, hgt = 0.03 - std::abs(i - 2) * 0.007;
    cairo_move_to(cr, k.X(fx + dx) - k.S(0.008), k.Y(fy));
    cairo_curve_to(cr, k.X(fx + dx) - k.S(0.006), k.Y(fy - hgt * 0.6), k.X(fx + dx),
                   k.Y(fy - hgt * 0.7), k.X(fx + dx + 0.002), k.Y(fy - hgt));
    cairo_curve_to(cr, k.X(fx + dx) + k.S(0.004), k.Y(fy - hgt * 0.6), k.X(fx + dx) + k.S(0.008),
                   k.Y(fy - hgt * 0.3), k.X(fx + dx) + k.S(0.008), k.Y(fy));
    cairo_close_path(cr);
    setColour(cr, i % 2 ? hex("#ffd36e") : hex("#f08a3c"));
    cairo_fill(cr);
  }
  for (int i = 0; i < 7; ++i)
    k.glow(fx - 0.012 * i + 0.006 * std::sin(i * 1.7), fy - 0.06 - i * 0.05, 0.03 + 0.014 * i,
           hex("#d8ccd2", 0.14));
  k.road({{0.3, 1.02}, {0.42, 0.92}, {0.5, slope(0.5) + 0.07}}, 0.16, 0.03, hex("#8a7060", 0.8));
  k.grass(144, slope, 80, 0.03, hex("#3e3440", 0.8));
}

// 15 Hope: sunrise behind the mountains, rays across the sky.
void hope(K& k) {
  k.sky({{0, hex("#345f8c")}, {0.4, hex("#96b7d4")}, {0.58, hex("#fbe1b5")}});
  k.rays(0.56, 0.5, 11, 2.4, -M_PI / 2, hex("#fff1cf", 0.35));
  k.glow(0.56, 0.5, 0.5, hex("#fff0c8", 0.95));
  k.sun(0.56, 0.5, 0.07, hex("#fffaf0"));
  auto far = k.hills(151, 0.52, 0.12, 1.0, hex("#a58fab"), hex("#c5aab6"), true);
  k.caps(far, 0.02, hex("#fbe4cf"), 0.46);
  k.hills(152, 0.64, 0.07, 0.8, hex("#7d7096"), hex("#8e7f9e"));
  k.hills(153, 0.78, 0.05, 0.6, hex("#5b5780"), hex("#4b486c"));
  k.hills(154, 0.9, 0.03, 0.5, hex("#3f3f61"), hex("#34344f"));
  k.birds(155, 0.3, 0.3, 4, 0.013, hex("#fff6e2", 0.85));
}

// 16 Family: a house on a hill at evening, its windows warm, a big tree
// beside it with a swing, a path up to the door and the meadow in flower.
void family(K& k) {
  k.sky({{0, hex("#3a5479")}, {0.45, hex("#c1a9bd")}, {0.7, hex("#f6caa0")}});
  k.glow(0.2, 0.66, 0.45, hex("#ffd9a8", 0.85));
  k.cloud(0.7, 0.26, 0.3, hex("#f2c6c0", 0.5), 161);
  k.hills(162, 0.64, 0.04, 0.9, hex("#a38da6"), hex("#b39aaa"));
  auto hill = [](double x) { return 0.7 - 0.1 * std::exp(-std::pow((x - 0.6) * 3.2, 2)); };
  cairo_t* cr = k.cr();
  cairo_move_to(cr, 0, k.Y(1.01));
  for (int i = 0; i <= 100; ++i) cairo_line_to(cr, k.X(i / 100.0), k.Y(hill(i / 100.0)));
  cairo_line_to(cr, k.X(1), k.Y(1.01));
  cairo_close_path(cr);
  setPattern(cr, linear(0, k.Y(0.6), 0, k.Y(1), {{0, hex("#7f8f6a")}, {1, hex("#56684c")}}));
  cairo_fill(cr);
  k.brushOver(hill, hex("#6c7c5c"), 164, 0.9);
  // The last light along the crest, from the low sun on the left.
  k.layer(0.004, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 40; ++i) {
      double x0 = i / 40.0, x1 = (i + 1) / 40.0;
      cairo_move_to(c, k.X(x0), k.Y(hill(x0) + 0.004));
      cairo_line_to(c, k.X(x1), k.Y(hill(x1) + 0.004));
      setColour(c, hex("#f5c890", 0.5 * std::clamp(1.2 - x0, 0.0, 1.0)));
      cairo_set_line_width(c, k.S(0.008));
      cairo_stroke(c);
    }
  });
  // The path to the door, worn into the grass.
  k.layer(0.0015, 1.0, [&](cairo_t* c) {
    setColour(c, hex("#a99a7a", 0.8));
    // A bend on the way up: a curve through the meadow to the door.
    std::vector<K::Pt> way;
    const double px[4] = {0.36, 0.56, 0.46, 0.585}, py[4] = {1.02, 0.9, 0.76, hill(0.585) + 0.016};
    for (int i = 0; i <= 40; ++i) {
      double t = i / 40.0, u = 1 - t;
      double b[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
      way.push_back({k.X(b[0] * px[0] + b[1] * px[1] + b[2] * px[2] + b[3] * px[3]),
                     k.Y(b[0] * py[0] + b[1] * py[1] + b[2] * py[2] + b[3] * py[3])});
    }
    K::strokeAlong(
        c, way, [&](double t) { return k.S(0.075 * std::pow(1 - t, 1.5) + 0.01); }, false);
  });
  k.roundTree(0.75, hill(0.75) + 0.01, 0.3, hex("#56704f"), hex("#3d4a36"));
  // The swing hangs from a low bough reaching out to the left.
  double base = hill(0.75) + 0.01, bough = base - 0.3 * 0.4, seat = base - 0.3 * 0.1;
  setColour(cr, hex("#3d4a36"));
  K::taperedLine(cr,
                 {{k.X(0.75), k.Y(base - 0.3 * 0.3)},
                  {k.X(0.72), k.Y(bough + 0.004)},
                  {k.X(0.68), k.Y(bough - 0.006)}},
                 k.S(0.008), k.S(0.003));
  setColour(cr, hex("#3b3128", 0.85));
  cairo_set_line_width(cr, k.S(0.0022));
  for (double x : {0.692, 0.718}) {
    cairo_move_to(cr, k.X(x), k.Y(bough - (x - 0.68) * 0.1));
    cairo_line_to(cr, k.X(x + 0.002), k.Y(seat));
  }
  cairo_stroke(cr);
  setColour(cr, hex("#5a4533"));
  cairo_rectangle(cr, k.X(0.687), k.Y(seat), k.X(0.038), k.S(0.007));
  cairo_fill(cr);
  // Grass along the crest, and a tuft grown up round the tree's foot.
  k.meadowGrass(
      167, [&](double x) { return hill(x) + 0.004; }, 500, 0.018, hex("#55664a"), hex("#b5b784"),
      0.02);
  Rng tuft(168);
  k.layer(0.0006, 1.0, [&](cairo_t* c) {
    double fx = k.X(0.75), fy = k.Y(base + 0.004);
    K::dab(c, fx, fy, k.S(0.03), k.S(0.01), 0, hex("#6f8060"), 0.5);
    for (int i = 0; i < 70; ++i) {
      double x = fx + k.S(tuft.uniform(-0.03, 0.03)), y = fy + k.S(tuft.uniform(-0.002, 0.008));
      double hh = k.S(tuft.uniform(0.01, 0.028)), lean = tuft.uniform(-0.4, 0.4) * hh;
      setColour(c, mix(hex("#4a5a40"), hex("#a9ad7c"), tuft.uniform()));
      K::taperedLine(c, {{x, y}, {x + lean * 0.4, y - hh * 0.6}, {x + lean, y - hh}}, hh * 0.12,
                     hh * 0.02);
    }
  });
  k.house(0.58, hill(0.58) + 0.015, 0.11, hex("#f1dfc6"), hex("#9a5a4e"), hex("#ffcf7d"), true);
  auto field = [&](double x) { return hill(x) + 0.1; };
  k.meadowGrass(165, field, 600, 0.05, hex("#4a5c40"), hex("#a8ad7a"), 0.2);
  const std::vector<Colour> colours{hex("#f4d37a"), hex("#f3b3a6"), hex("#ffffff")};
  k.flowers(163, 0.8, 0.92, 220, 0.008, colours);
  k.flowers(166, 0.9, 1.03, 60, 0.016, colours);
}

// 17 Friendship: two trees side by side on a hill at sunset.
void friendship(K& k) {
  k.sky({{0, hex("#3f5a86")}, {0.4, hex("#d99fa4")}, {0.62, hex("#f8cf9a")}});
  k.glow(0.5, 0.62, 0.5, hex("#ffe0a8", 0.9));
  k.sun(0.5, 0.62, 0.07, hex("#fff2d2"));
  k.cloud(0.2, 0.35, 0.3, hex("#f3b9ad", 0.6), 171);
  k.cloud(0.8, 0.3, 0.28, hex("#eeb0a8", 0.55), 172);
  k.hills(173, 0.64, 0.04, 0.9, hex("#b87c88"), hex("#c48c8f"));
  auto hill = [](double x) { return 0.74 - 0.08 * std::exp(-std::pow((x - 0.5) * 2.6, 2)); };
  cairo_t* cr = k.cr();
  cairo_move_to(cr, 0, k.Y(1.01));
  for (int i = 0; i <= 100; ++i) cairo_line_to(cr, k.X(i / 100.0), k.Y(hill(i / 100.0)));
  cairo_line_to(cr, k.X(1), k.Y(1.01));
  cairo_close_path(cr);
  setPattern(cr, linear(0, k.Y(0.66), 0, k.Y(1), {{0, hex("#6f5a6e")}, {1, hex("#4b3d52")}}));
  cairo_fill(cr);
  k.brushOver(hill, hex("#5d4b60"), 175, 0.9);
  k.roundTree(0.44, hill(0.44) + 0.01, 0.26, hex("#5c4a60"), hex("#4a3a50"));
  k.roundTree(0.57, hill(0.57) + 0.01, 0.22, hex("#5c4a60"), hex("#4a3a50"));
  k.birds(174, 0.7, 0.4, 2, 0.014, hex("#5b4458", 0.8));
}

// 18 Small Things: down in the grass on a spring morning, daisies close by
// against the light, a ladybird climbing a blade, the far meadow melted into
// soft light and out-of-focus glints.
void smallThings(K& k) {
  k.paintedSky({{0, hex("#3e6b63")}, {0.45, hex("#a4c99c")}, {0.75, hex("#eaf0c4")}}, 1801, 260);
  k.glow(0.74, 0.3, 0.55, hex("#fff5cf", 0.85));
  // The far meadow and its trees, far out of focus.
  Rng rng(1802);
  k.layer(0.03, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 60; ++i) {
      double x = rng.uniform(-0.05, 1.05), y = rng.uniform(0.48, 0.66);
      double near = std::abs(x - 0.74);
      Colour col = mix(hex("#5f8f55"), hex("#c9dc9a"), std::clamp(1 - near * 1.6, 0.0, 1.0));
      K::dab(c, k.X(x), k.Y(y), k.S(rng.uniform(0.06, 0.14)), k.S(rng.uniform(0.04, 0.08)), 0,
             withAlpha(col, rng.uniform(0.5, 0.8)), 0.3);
    }
  });
  k.bokeh(1803, 34, 0.08, 0.7, 0.055, hex("#fff6d2", 0.75));
  auto ground = k.hills(1804, 0.8, 0.02, 0.8, hex("#8fba72"), hex("#5f8f4a"));
  // Grass beyond the daisies, softer; then the daisies from far to near.
  k.meadowGrass(1805, ground, 800, 0.2, hex("#4f7d3c"), hex("#b6d57a"), 0.12);
  const struct {
    double x, y, r;
  } daisies[] = {{0.12, 0.55, 0.045}, {0.33, 0.6, 0.04},   {0.9, 0.56, 0.042},
                 {0.56, 0.5, 0.075},  {0.24, 0.64, 0.085}, {0.78, 0.62, 0.07}};
  for (int i = 0; i < 6; ++i) {
    if (i == 3)
      k.meadowGrass(
          1806, [](double) { return 0.88; }, 600, 0.26, hex("#3f6c31"), hex("#a9cf6e"), 0.14);
    k.daisy(daisies[i].x, daisies[i].y, daisies[i].r, 1.02, 1810 + i);
  }
  // The ladybird on a blade beside the nearest daisy, lit from the right.
  double bx = k.X(0.405), by = k.Y(0.7), br = k.S(0.018);
  k.layer(0.0002, 1.0, [&](cairo_t* c) {
    setColour(c, hex("#4c8a3a"));
    K::strokeAlong(
        c, {{k.X(0.39), k.Y(1.02)}, {k.X(0.398), k.Y(0.85)}, {bx + br * 0.3, by - br * 0.6}},
        [&](double t) { return br * (0.9 - 0.7 * t); }, false);
    K::dab(c, bx, by, br * 1.05, br * 0.85, -1.3, hex("#2a1c18"), 0.8);
    K::dab(c, bx, by + br * 0.1, br, br * 0.8, -1.3, hex("#c8321f"), 0.85);
    K::dab(c, bx + br * 0.3, by - br * 0.3, br * 0.45, br * 0.3, -1.3, hex("#ff9c7a", 0.6), 0.4);
    for (auto [dx, dy] : {std::pair{-0.45, 0.2}, {0.35, 0.45}, {-0.1, 0.6}, {0.1, -0.15}})
      K::dab(c, bx + br * dx, by + br * dy, br * 0.16, br * 0.16, 0, hex("#1a1210"), 0.7);
    K::dab(c, bx + br * 0.15, by - br * 0.85, br * 0.4, br * 0.3, -1.3, hex("#1a1210"), 0.8);
    // A drop of dew lower on the blade catching the light.
    K::dab(c, k.X(0.394), k.Y(0.88), br * 0.35, br * 0.42, 0, hex("#e8f4e0", 0.7), 0.6);
    K::dab(c, k.X(0.396), k.Y(0.876), br * 0.12, br * 0.12, 0, hex("#ffffff", 0.95), 0.5);
  });
  // Blades right in front, out of focus.
  k.layer(0.004, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 26; ++i) {
      double x = rng.uniform(), hh = rng.uniform(0.2, 0.4), lean = rng.uniform(-0.08, 0.08);
      setColour(c, withAlpha(hex("#2f5526"), rng.uniform(0.6, 0.9)));
      K::taperedLine(c,
                     {{k.X(x), k.Y(1.03)},
                      {k.X(x + lean * 0.3), k.Y(1.03 - hh * 0.5)},
                      {k.X(x + lean), k.Y(1.03 - hh)}},
                     k.S(0.012), k.S(0.001));
    }
  });
}

// 19 Time: desert dunes under a late sun.
void timeScene(K& k) {
  k.sky({{0, hex("#3f5f8a")}, {0.45, hex("#d8b9a6")}, {0.65, hex("#f7d7a4")}});
  k.glow(0.3, 0.5, 0.5, hex("#ffe6b5", 0.9));
  k.sun(0.3, 0.5, 0.06, hex("#fff4da"));
  const char* tops[] = {"#e2b38a", "#d79b6c", "#c7845a", "#a9643f"};
  const char* bottoms[] = {"#e9c29a", "#dfab7a", "#b8744e", "#955637"};
  const double bases[] = {0.6, 0.7, 0.82, 0.93}, amps[] = {0.06, 0.07, 0.06, 0.04},
               freqs[] = {0.7, 0.55, 0.45, 0.4};
  Rng rng(196);
  for (int i = 0; i < 4; ++i) {
    auto s = k.hills(191 + i, bases[i], amps[i], freqs[i], hex(tops[i]), hex(bottoms[i]));
    // Wind ripples across the sand, following the dune, finer far away.
    double t = i / 3.0;
    k.layer(0.001, 1.0, [&](cairo_t* c) {
      int rows = 10 + 6 * i;
      for (int r = 0; r < rows; ++r) {
        double off = (r + rng.uniform(0.2, 0.8)) / rows * (0.06 + 0.06 * t);
        double x = rng.uniform(-0.2, 0.0);
        while (x < 1.05) {
          double len = rng.uniform(0.05, 0.18) * (0.6 + t);
          std::vector<K::Pt> pts;
          for (int j = 0; j <= 10; ++j) {
            double u = x + len * j / 10.0;
            pts.push_back({k.X(u), k.Y(s(u) + off + 0.003 * std::sin(u * 40 + r))});
          }
          setColour(c, hex("#7a4a2e", 0.12 + 0.12 * t));
          K::swellLine(c, pts, k.S(0.0008 + 0.002 * t));
          for (auto& p : pts) p.y -= k.S(0.0015 + 0.002 * t);
          setColour(c, hex("#fff0d6", 0.1 + 0.12 * t));
          K::swellLine(c, pts, k.S(0.0006 + 0.0015 * t));
          x += len + rng.uniform(0.01, 0.05);
        }
      }
    });
  }
  k.birds(195, 0.65, 0.3, 2, 0.012, hex("#5b4a5e", 0.6));
}

// 20 Words: autumn hills, leaves carried on the wind.
void words(K& k) {
  k.sky({{0, hex("#3e6686")}, {0.5, hex("#b7cfd8")}, {0.72, hex("#f3e4cc")}});
  k.cloud(0.6, 0.3, 0.34, hex("#ffffff", 0.7), 201);
  k.hills(202, 0.6, 0.06, 1.0, hex("#c7b59a"), hex("#d3c0a0"));
  auto mid = k.hills(203, 0.7, 0.05, 0.8, hex("#d49a5a"), hex("#c9884a"));
  k.forest(204, mid, 0.0, 1.0, 14, 0.08, hex("#b86f3a"), 1);
  auto near = k.hills(205, 0.84, 0.04, 0.6, hex("#a8743f"), hex("#8c5e33"));
  k.roundTree(0.18, near(0.18) + 0.01, 0.3, hex("#d98a3f"), hex("#5a4030"));
  Rng rng(206);
  cairo_t* cr = k.cr();
  for (int i = 0; i < 40; ++i) {
    // Half a turn is enough for the angle, since an ellipse looks the same after 180 degrees. Like
    // the petals in smallThings, the leaf's outline is built under a temporary transform and
    // filled after the restore.
    double x = rng.uniform(0.15, 1.0), y = rng.uniform(0.15, 0.8), a = rng.uniform(0, M_PI);
    cairo_save(cr);
    cairo_translate(cr, k.X(x), k.Y(y));
    cairo_rotate(cr, a);
    cairo_scale(cr, 1, 0.5);
    cairo_arc(cr, 0, 0, k.S(0.008), 0, 2 * M_PI);
    cairo_restore(cr);
    const char* c[] = {"#e39a47", "#c9683a", "#f0c060"};
    setColour(cr, hex(c[i % 3], 0.9));
    cairo_fill(cr);
  }
}

// 21 Fear: a lighthouse on a rock headland at dusk, its beam through the
// squalls over a rough sea; the light holds while the weather passes.
void fear(K& k) {
  k.sky({{0, hex("#24344f")}, {0.5, hex("#5f7391")}, {0.7, hex("#a9b5c4")}});
  k.glow(0.72, 0.42, 0.12, hex("#fff0b0", 0.2));
  // Heavy storm clouds, their undersides catching the last light.
  k.cloudMass(0.3, 0.34, 0.7, 0.2, hex("#55647f", 0.95), hex("#27324a"), 2101, 0.7);
  k.cloudMass(0.82, 0.26, 0.55, 0.16, hex("#5d6c88", 0.9), hex("#2a3650"), 2102, 0.7);
  k.mistWisps(0.35, 0.04, hex("#1e2840", 0.6), 2107, 24);
  k.mistWisps(0.36, 0.05, hex("#8e9bb2", 0.45), 2103, 30);
  // Rain in curtains, slanting with the wind.
  Rng rng(2104);
  k.layer(0.003, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 900; ++i) {
      double x = rng.uniform(-0.1, 0.6), y = rng.uniform(0.3, 0.68), len = rng.uniform(0.02, 0.06);
      cairo_move_to(c, k.X(x), k.Y(y));
      cairo_line_to(c, k.X(x) - k.S(len * 0.3), k.Y(y + len));
      cairo_set_line_width(c, k.S(rng.uniform(0.0008, 0.002)));
      setColour(c, hex("#c4cede", rng.uniform(0.08, 0.22)));
      cairo_stroke(c);
    }
  });
  k.water(0.66, hex("#6f839e"), hex("#22324c"), hex("#e6eef6", 0.7), 213);
  k.swells(0.68, 0.98, hex("#121c2e"), hex("#dfe8f2"), hex("#f4f8fc"), 2105);
  // The headland's wet rock takes its light from the lamp above.
  k.glow(0.72, 0.36, 0.05, hex("#fff0b0", 0.0));
  k.rock({{0.5, 1.02},
          {0.55, 0.84},
          {0.6, 0.72},
          {0.66, 0.64},
          {0.74, 0.62},
          {0.82, 0.63},
          {0.9, 0.66},
          {0.96, 0.7},
          {1.03, 0.69},
          {1.03, 1.02}},
         hex("#262c3c"), 2106, 0.12, 0.8);
  k.lighthouse(0.72, 0.635, 0.26, hex("#f2efe8"), hex("#b4504a"), hex("#ffe7a0"));
  // Surf breaking white on the headland's foot.
  k.layer(0.006, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 240; ++i) {
      double up = std::pow(rng.uniform(), 1.5);
      double sx = 0.56 + 0.05 * rng.uniform(-1, 1) - up * 0.03, sy = 0.9 - up * 0.16;
      double r = k.S(rng.uniform(0.008, 0.026) * (1.3 - up * 0.6));
      K::dab(c, k.X(sx), k.Y(sy), r, r * 0.8, 0,
             hex("#eef3f8", rng.uniform(0.1, 0.35) * (1 - up * 0.7)), 0.3);
    }
  });
  // The beam, and the lamp's glow in the rain.
  k.rays(0.72, 0.42, 2, 0.9, M_PI * 1.05, hex("#fff3c4", 0.35));
  k.glow(0.72, 0.42, 0.15, hex("#fff0b0", 0.8));
  k.birds(214, 0.3, 0.45, 3, 0.012, hex("#e8edf3", 0.8));
}

// 22 Patience: terraced hills stepping down a valley, young green growth in
// rows, morning mist lying between the ridges.
void patience(K& k) {
  k.paintedSky({{0, hex("#4a7b8a")}, {0.4, hex("#a9cccb")}, {0.62, hex("#eef2dc")}}, 2201, 280);
  k.glow(0.7, 0.3, 0.5, hex("#fffbe6", 0.6));
  // Ridges one behind another, each paler in the wet air, mist in between.
  const char* ridges[] = {"#9fbfb4", "#8db3a0", "#7aa58c"};
  for (int i = 0; i < 3; ++i) {
    k.hills(2202 + i, 0.42 + i * 0.05, 0.05, 0.8 + 0.3 * i, hex(ridges[i]),
            mix(hex(ridges[i]), hex("#e8efe0"), 0.3), false, 4, 0.5);
    k.mistWisps(0.455 + i * 0.05, 0.07, hex("#f4f7ee", 0.55), 2210 + i, 26);
  }
  // The terraces: steps that follow the curve of the hillside, each lip lit,
  // each riser in shade, planted in rows that grow toward us.
  cairo_t* cr = k.cr();
  Rng rng(2220);
  auto hill = [](double x) {
    return 0.7 * std::exp(-std::pow((x - 0.28) / 0.3, 2)) +
           0.5 * std::exp(-std::pow((x - 0.86) / 0.22, 2));
  };
  const int steps = 11;
  auto baseOf = [&](int i) { return 0.56 + 0.5 * std::pow(i / double(steps - 1), 1.35); };
  for (int i = 0; i < steps; ++i) {
    double t = i / double(steps - 1), base = baseOf(i);
    Ridge wobble(2222 + i, 2, 0.8, 0.4);
    K::Surface s = [=](double x) {
      return base - (0.09 - 0.05 * t) * hill(x) + 0.006 * wobble.at(x);
    };
    // The far steps lose their colour into the wet air.
    Colour top =
        mix(mix(hex("#bcd896"), hex("#6fa55a"), t), hex("#cfe0d6"), 0.45 * (1 - t) * (1 - t));
    cairo_move_to(cr, 0, k.Y(s(0)));
    for (int j = 1; j <= 200; ++j) cairo_line_to(cr, k.X(j / 200.0), k.Y(s(j / 200.0)));
    cairo_line_to(cr, k.X(1), k.Y(1.01));
    cairo_line_to(cr, 0, k.Y(1.01));
    cairo_close_path(cr);
    setPattern(cr,
               linear(0, k.Y(base - 0.09), 0, k.Y(base + 0.08),
                      {{0, mix(top, hex("#e8f0d0"), 0.2)}, {1, mix(top, hex("#4f7f3f"), 0.25)}}));
    cairo_fill(cr);
    double depth = (i + 1 < steps ? baseOf(i + 1) : 1.05) - base + 0.03;
    // The field's own texture: strokes of lighter and deeper greens.
    k.layer(0.0015, 1.0, [&](cairo_t* c) {
      for (int j = 0; j < 420; ++j) {
        double x = rng.uniform(-0.02, 1.02), y = s(x) + rng.uniform(0, depth);
        bool lit = rng.below(3) != 0;
        K::dab(c, k.X(x), k.Y(y), k.S(rng.uniform(0.008, 0.025) * (0.5 + t)),
               k.S(rng.uniform(0.002, 0.006) * (0.5 + t)), rng.uniform(-0.1, 0.1),
               lit ? withAlpha(mix(top, hex("#f3f7c8"), 0.35), rng.uniform(0.1, 0.3))
                   : withAlpha(mix(top, hex("#2f5a2f"), 0.35), rng.uniform(0.1, 0.25)),
               0.5);
      }
    });
    // The riser: a band of shade just under the lip of the step above.
    k.layer(0.002, 1.0, [&](cairo_t* c) {
      for (int j = 0; j < 260; ++j) {
        double x = rng.uniform(-0.02, 1.02), y = s(x) + rng.uniform(0.001, 0.006) * (0.4 + t);
        K::dab(c, k.X(x), k.Y(y), k.S(rng.uniform(0.01, 0.03) * (0.5 + t)),
               k.S(rng.uniform(0.002, 0.004) * (0.5 + t)), 0,
               hex("#3d6a3a", rng.uniform(0.15, 0.35)), 0.4);
      }
    });
    // The lip, lit more where it turns toward the light.
    for (int j = 0; j < 40; ++j) {
      double x0 = j / 40.0, x1 = (j + 1) / 40.0;
      cairo_move_to(cr, k.X(x0), k.Y(s(x0)));
      for (int q = 1; q <= 5; ++q) {
        double x = x0 + (x1 - x0) * q / 5;
        cairo_line_to(cr, k.X(x), k.Y(s(x)));
      }
      cairo_set_line_width(cr, k.S(0.0015 + 0.0025 * t));
      setColour(cr, hex("#f4f9e2", 0.25 + 0.4 * std::max(0.0, 1 - std::abs(x0 - 0.7) * 1.6)));
      cairo_stroke(cr);
    }
    // Rows of bushes along each step, clipped round and following the
    // curve of the hill: a shaded body, a lit top, gaps where plants failed.
    // Softer and paler with distance, as the wet air blurs them.
    double rowGap = 0.014 + 0.026 * t;
    k.layer(0.0012 * (1 - t), 0.7 + 0.3 * t, [&](cairo_t* c) {
      for (double ry = 0.7 * rowGap; ry < depth - 0.025; ry += rowGap)
        for (double x = rng.uniform(-0.02, 0.0); x < 1.02;) {
          double wdt = k.S(rowGap * 0.5), y = s(x) + ry;
          double r = wdt * rng.uniform(0.5, 0.7);
          x += r * rng.uniform(1.1, 1.5) / k.X(1);
          if (rng.below(14) == 0) continue;  // a gap where a bush failed
          K::dab(c, k.X(x), k.Y(y), r * 1.1, r * 0.75, 0,
                 withAlpha(mix(top, hex("#24502a"), 0.5), 0.9), 0.6);
          K::dab(c, k.X(x) + r * 0.15, k.Y(y) - r * 0.3, r * 0.75, r * 0.38, 0,
                 withAlpha(mix(top, hex("#eef6b8"), 0.35), rng.uniform(0.5, 0.8)), 0.45);
        }
    });
  }
  k.mistWisps(0.6, 0.05, hex("#f4f7ee", 0.55), 2230, 30);
  // A lone tree and two cypresses, painted leaf by leaf.
  auto tips = k.limbs(0.1, 0.52, 0.17, hex("#4a4a36"), 2231, 3, 0.5);
  for (size_t i = 0; i < tips.size(); ++i)
    k.canopy(tips[i].first, tips[i].second, 0.03, 0.024, hex("#3f6a3f"), hex("#6f9a5a"),
             hex("#cfe39a"), 2232 + i, 160);
  for (int i = 0; i < 2; ++i) {
    double x = 0.8 + 0.04 * i, b = 0.55 + 0.01 * i, hh = 0.2 - 0.04 * i;
    k.limbs(x, b, hh * 0.3, hex("#3f3a2a"), 2233 + i, 0, 0.1);
    for (int j = 0; j < 7; ++j) {
      double u = j / 6.0, w = hh * 0.11 * std::sin(0.25 + u * 2.6) + hh * 0.02;
      k.canopy(x, b - hh * (0.12 + 0.8 * u), w, w * 1.3, hex("#2f5a36"), hex("#4f7f4f"),
               hex("#a9c98a"), 2240 + i * 10 + j, 120);
    }
  }
}

// 23 Desolation: a dry lake bed under a low grey-violet sky: the mud cracked
// into plates, an old rowing boat left aground, a broken fence running away
// toward the hills.
void desolation(K& k) {
  k.paintedSky(
      {{0, hex("#c6cadb")}, {0.3, hex("#cfcad6")}, {0.52, hex("#dccabe")}, {0.62, hex("#e0cfbf")}},
      2301, 300);
  k.glow(0.22, 0.46, 0.35, hex("#fff0dc", 0.45));
  // A low, heavy deck of stratus, darker beneath, torn at its lower edge.
  k.mistWisps(0.17, 0.12, hex("#a5a6bc", 0.7), 2302, 50);
  k.mistWisps(0.2, 0.06, hex("#8f8ea6", 0.55), 2303, 36);
  k.mistWisps(0.26, 0.04, hex("#ece2dc", 0.5), 2304, 20);
  k.mistWisps(0.38, 0.05, hex("#b1adbf", 0.5), 2305, 26);
  // Far hills, lost in the dust of the air.
  k.rock({{-0.02, 0.64},
          {0.0, 0.6},
          {0.15, 0.57},
          {0.3, 0.59},
          {0.45, 0.55},
          {0.62, 0.58},
          {0.8, 0.56},
          {1.02, 0.59},
          {1.02, 0.64}},
         hex("#a39eae"), 2306, 0.04, 0.1);
  k.mistWisps(0.618, 0.02, hex("#e2d2c6", 0.45), 2307, 30);
  // The lake bed: dried mud in curling plates, larger toward us.
  cairo_t* cr = k.cr();
  const double horizon = 0.62;
  cairo_rectangle(cr, 0, k.Y(horizon), k.X(1), k.Y(1 - horizon) + 1);
  setPattern(cr, linear(0, k.Y(horizon), 0, k.Y(1),
                        {{0, hex("#b9a48f")}, {0.3, hex("#8e7867")}, {1, hex("#5a4a42")}}));
  cairo_fill(cr);
  Rng rng(2308);
  auto groundY = [&](double v) {
    return horizon + (1 - horizon) * (1 / (1 + 14 * (1 - v))) * 1.03;
  };
  const int rows = 34, cols = 22;
  std::vector<std::vector<std::pair<double, double>>> grid(
      rows + 1, std::vector<std::pair<double, double>>(cols + 1));
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) {
      double v = (r + (r && r < rows ? rng.uniform(-0.35, 0.35) : 0)) / rows;
      double u = (c + (c && c < cols ? rng.uniform(-0.35, 0.35) : 0)) / cols;
      double y = groundY(v), spreadX = 0.5 + 2.2 * (y - horizon) / (1 - horizon);
      grid[r][c] = {0.5 + (u - 0.5) * spreadX * 1.6, y};
    }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      std::pair<double, double> q[4] = {grid[r][c], grid[r][c + 1], grid[r + 1][c + 1],
                                        grid[r + 1][c]};
      double mx = 0, my = 0;
      for (auto& p : q) mx += p.first / 4, my += p.second / 4;
      if (mx < -0.1 || mx > 1.1) continue;
      double nearness = (my - horizon) / (1 - horizon);
      double gap = 0.045 + 0.035 * nearness;
      // Each plate a little apart from its neighbours, its corners curling up.
      std::vector<K::Pt> plate;
      for (int i = 0; i < 4; ++i) {
        const auto& a = q[i];
        const auto& b = q[(i + 1) % 4];
        for (int j = 0; j < 3; ++j) {
          double t = j / 3.0;
          double px = a.first + (b.first - a.first) * t, py = a.second + (b.second - a.second) * t;
          px += (mx - px) * gap + rng.uniform(-0.002, 0.002) * (0.3 + nearness);
          py += (my - py) * gap + rng.uniform(-0.002, 0.002) * (0.3 + nearness);
          plate.push_back({k.X(px), k.Y(py)});
        }
      }
      Colour tone =
          mix(mix(hex("#c7b29b"), hex("#9b836f"), nearness), hex("#e3d2bd"), rng.uniform(0, 0.25));
      K::trace(cr, plate);
      setPattern(
          cr, linear(0, k.Y(my) - k.S(0.02), 0, k.Y(my) + k.S(0.02),
                     {{0, mix(tone, hex("#f4e6d2"), 0.25)}, {1, mix(tone, hex("#5a463c"), 0.15)}}));
      cairo_fill_preserve(cr);
      // The lifted near edge throws a thin shadow; the top edge takes the light.
      cairo_set_line_width(cr, k.S(0.0008 + 0.002 * nearness));
      setColour(cr, hex("#f7ecdc", 0.35));
      cairo_stroke(cr);
    }
  // Grit and the marks of drying on the plates.
  k.layer(0.0008, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 2600; ++i) {
      double t = std::sqrt(rng.uniform()), y = horizon + (1 - horizon) * t;
      double r = k.S(rng.uniform(0.002, 0.008) * (0.3 + t));
      K::dab(c, k.X(rng.uniform()), k.Y(y), r, r * rng.uniform(0.3, 0.6), rng.uniform(-0.3, 0.3),
             rng.below(2) ? hex("#f0e0c8", rng.uniform(0.15, 0.4))
                          : hex("#5e4b40", rng.uniform(0.1, 0.3)),
             0.5);
    }
  });
  // Dust blown over the bed, softening the plates into the distance.
  k.mistWisps(0.66, 0.06, hex("#d7c4b0", 0.6), 2309, 40);
  // The boat, left aground and tilted on its side, with its shadow.
  double bx = 0.64, by = 0.83, L = k.S(0.34);
  k.layer(0.01, 0.55, [&](cairo_t* c) {
    K::dab(c, k.X(bx) + L * 0.08, k.Y(by) + L * 0.05, L * 0.55, L * 0.07, 0.02, hex("#2c211e", 0.9),
           0.4);
  });
  cairo_save(cr);
  cairo_translate(cr, k.X(bx), k.Y(by));
  cairo_rotate(cr, -0.06);
  auto P = [&](double x, double y) { return K::Pt{x * L, y * L}; };
  auto curve = [&](K::Pt a, K::Pt c1, K::Pt c2, K::Pt b, double t) {
    double u = 1 - t;
    return K::Pt{u * u * u * a.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * b.x,
                 u * u * u * a.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * b.y};
  };
  // Near gunwale, keel, and the far gunwale seen over the near one.
  auto gun = [&](double t) {
    return curve(P(-0.5, -0.1), P(-0.2, -0.02), P(0.25, -0.04), P(0.52, -0.2), t);
  };
  auto keel = [&](double t) {
    return curve(P(-0.47, 0.06), P(-0.2, 0.13), P(0.3, 0.12), P(0.52, -0.2), t);
  };
  auto farGun = [&](double t) {
    return curve(P(-0.47, -0.2), P(-0.2, -0.15), P(0.25, -0.15), P(0.52, -0.2), t);
  };
  // Inside of the hull, in shade, with two thwarts.
  cairo_move_to(cr, gun(0).x, gun(0).y);
  for (int i = 1; i <= 30; ++i) cairo_line_to(cr, gun(i / 30.0).x, gun(i / 30.0).y);
  for (int i = 30; i >= 0; --i) cairo_line_to(cr, farGun(i / 30.0).x, farGun(i / 30.0).y);
  cairo_close_path(cr);
  setColour(cr, hex("#4a3a34"));
  cairo_fill(cr);
  for (double t : {0.3, 0.62}) {
    K::Pt a = gun(t), b = farGun(t - 0.03);
    cairo_move_to(cr, a.x, a.y - L * 0.005);
    cairo_line_to(cr, b.x, b.y + L * 0.01);
    cairo_set_line_width(cr, L * 0.028);
    setColour(cr, hex("#7b6656"));
    cairo_stroke(cr);
  }
  // The transom at the stern.
  cairo_move_to(cr, gun(0).x, gun(0).y);
  cairo_line_to(cr, farGun(0).x, farGun(0).y);
  cairo_line_to(cr, keel(0).x - L * 0.02, keel(0).y - L * 0.05);
  cairo_line_to(cr, keel(0).x, keel(0).y);
  cairo_close_path(cr);
  setColour(cr, hex("#5d4b43"));
  cairo_fill(cr);
  // The near side: weathered planks, the old blue paint worn off in places.
  cairo_move_to(cr, gun(0).x, gun(0).y);
  for (int i = 1; i <= 30; ++i) cairo_line_to(cr, gun(i / 30.0).x, gun(i / 30.0).y);
  for (int i = 30; i >= 0; --i) cairo_line_to(cr, keel(i / 30.0).x, keel(i / 30.0).y);
  cairo_close_path(cr);
  cairo_save(cr);
  setPattern(cr, linear(0, -L * 0.1, 0, L * 0.12, {{0, hex("#7d8a93")}, {1, hex("#4f5458")}}));
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  for (int i = 0; i < 160; ++i) {
    K::Pt p = curve(gun(0), gun(0.33), gun(0.66), gun(1), 0);
    double t = rng.uniform(), s = rng.uniform();
    K::Pt g = gun(t), kk = keel(t);
    p = {g.x + (kk.x - g.x) * s, g.y + (kk.y - g.y) * s};
    K::dab(cr, p.x, p.y, L * rng.uniform(0.01, 0.04), L * rng.uniform(0.004, 0.01),
           rng.uniform(-0.1, 0.1), hex(rng.below(2) ? "#9b8470" : "#a9b3b8", rng.uniform(0.3, 0.7)),
           0.6);
  }
  for (double s2 : {0.25, 0.5, 0.75}) {
    for (int i = 0; i <= 30; ++i) {
      K::Pt g = gun(i / 30.0), kk = keel(i / 30.0);
      K::Pt p{g.x + (kk.x - g.x) * s2, g.y + (kk.y - g.y) * s2};
      if (i)
        cairo_line_to(cr, p.x, p.y);
      else
        cairo_move_to(cr, p.x, p.y);
    }
    cairo_set_line_width(cr, L * 0.006);
    setColour(cr, hex("#2f2a28", 0.6));
    cairo_stroke(cr);
  }
  // Light along the top of the side, shade toward the keel.
  cairo_rectangle(cr, -L, -L, 2 * L, 2 * L);
  setPattern(
      cr, linear(-L * 0.5, 0, L * 0.5, 0,
                 {{0, hex("#fff0dc", 0.18)}, {0.6, hex("#fff0dc", 0)}, {1, hex("#1a1418", 0.25)}}));
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_move_to(cr, gun(0).x, gun(0).y);
  for (int i = 1; i <= 30; ++i) cairo_line_to(cr, gun(i / 30.0).x, gun(i / 30.0).y);
  cairo_set_line_width(cr, L * 0.018);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, hex("#9c8672"));
  cairo_stroke(cr);
  cairo_restore(cr);
  // A fence of leaning posts running away toward the hills, two fallen, a
  // sagging wire between those still standing.
  std::vector<K::Pt> tops;
  for (int i = 0; i < 10; ++i) {
    double t = i / 9.0, x = 0.05 + 0.36 * std::pow(t, 0.8), y = 0.97 - 0.3 * std::pow(t, 0.6);
    double hgt = 0.15 * (1 - 0.78 * std::pow(t, 0.6)), lean = rng.uniform(-0.2, 0.2);
    double w = k.S(0.012 * (1 - 0.7 * t));
    if (i == 3 || i == 6) {
      // Fallen: lying on the mud.
      setColour(cr, hex("#4a3e3a"));
      K::taperedLine(cr, {{k.X(x), k.Y(y)}, {k.X(x) + k.S(hgt * 0.9), k.Y(y) - k.S(hgt * 0.08)}}, w,
                     w * 0.8);
      continue;
    }
    K::Pt foot{k.X(x), k.Y(y)},
        top{foot.x + k.S(hgt) * std::sin(lean), foot.y - k.S(hgt) * std::cos(lean)};
    // Its shadow, away from the light.
    setColour(cr, hex("#3a2e2a", 0.3));
    K::taperedLine(cr, {foot, {foot.x + k.S(hgt * 0.8), foot.y + k.S(hgt * 0.05)}}, w, w * 0.3);
    setColour(cr, hex("#4e4240"));
    K::taperedLine(cr, {foot, top}, w, w * 0.8);
    setColour(cr, hex("#a38e7c", 0.6));
    K::taperedLine(cr, {{foot.x - w * 0.25, foot.y}, {top.x - w * 0.25, top.y}}, w * 0.25, w * 0.2);
    tops.push_back(top);
  }
  for (size_t i = 0; i + 1 < tops.size(); ++i) {
    if (i == 2) continue;  // the wire broken here
    K::Pt a = tops[i], b = tops[i + 1];
    double yA = a.y + (b.y - a.y) * 0.0 + k.S(0.01);
    cairo_move_to(cr, a.x, yA);
    cairo_curve_to(cr, a.x + (b.x - a.x) * 0.3, yA + k.S(0.02), a.x + (b.x - a.x) * 0.7,
                   b.y + k.S(0.02), b.x, b.y + k.S(0.01));
    cairo_set_line_width(cr, k.S(0.0012));
    setColour(cr, hex("#3c3434", 0.7));
    cairo_stroke(cr);
  }
  // Dead grass in a few tufts.
  for (int i = 0; i < 9; ++i) {
    double gx = rng.uniform(0.02, 0.98), gy = rng.uniform(0.8, 0.99);
    for (int j = 0; j < 14; ++j) {
      double len = k.S(rng.uniform(0.015, 0.045) * (gy - 0.5)),
             a = -M_PI / 2 + rng.uniform(-0.7, 0.7);
      K::Pt f{k.X(gx) + k.S(rng.uniform(-0.01, 0.01)), k.Y(gy)};
      setColour(cr, hex(rng.below(2) ? "#8f7a5e" : "#c4ad86", 0.8));
      K::taperedLine(cr, {f, {f.x + std::cos(a) * len, f.y + std::sin(a) * len}}, k.S(0.003),
                     k.S(0.0006));
    }
  }
  k.birds(236, 0.3, 0.4, 1, 0.012, hex("#5a5a6a", 0.7));
}

// 24 Consolation: light streaming into a forest clearing.
void consolation(K& k) {
  k.sky({{0, hex("#35584f")}, {0.4, hex("#93b89c")}, {0.6, hex("#f3eac0")}});
  k.rays(0.45, 0.0, 8, 0.9, M_PI / 2, hex("#fff6d2", 0.4));
  k.glow(0.45, 0.3, 0.6, hex("#fff3c8", 0.6));
  auto far = k.hills(241, 0.6, 0.03, 0.9, hex("#9fbf98"), hex("#b0ca9f"));
  k.forest(242, far, 0.0, 1.0, 30, 0.16, hex("#7fa37e"), 0);
  auto mid = k.hills(243, 0.72, 0.02, 0.7, hex("#86ac6e"), hex("#94b777"));
  k.forest(244, mid, 0.0, 0.3, 6, 0.32, hex("#4f7a57"), 0);
  k.forest(245, mid, 0.68, 1.0, 6, 0.34, hex("#4f7a57"), 0);
  k.hills(246, 0.86, 0.02, 0.5, hex("#a7c57e"), hex("#7ea35f"));
  k.flowers(247, 0.86, 1.0, 90, 0.013, {hex("#fff3b0"), hex("#ffffff")});
  // The lights add to what lies under them, so over the pale clearing they
  // need their full strength and some size to be seen at all.
  k.bokeh(248, 24, 0.25, 0.8, 0.032, hex("#fffbe0", 1.0));
}

// 25 Service: a small harbour in the morning; at the end of the jetty a
// fisherman hands a basket down to the one in the boat below.
void service(K& k) {
  k.sky({{0, hex("#3a6a92")}, {0.45, hex("#a7c7dc")}, {0.6, hex("#f2e6d0")}});
  k.glow(0.2, 0.38, 0.35, hex("#fff0c8", 0.7));
  k.sun(0.2, 0.38, 0.045, hex("#fff7e0"));
  k.cloudMass(0.68, 0.24, 0.3, 0.08, hex("#ffffff", 0.85), hex("#aab8cc"), 251);
  k.cloudMass(0.38, 0.13, 0.16, 0.04, hex("#ffffff", 0.55), hex("#b4c0d2"), 254);
  auto coast = k.hills(252, 0.56, 0.06, 0.9, hex("#9db7a8"), hex("#aec3ac"));
  mottle(k, coast, hex("#e8eccc", 0.25), hex("#5a7a6a", 0.22), 257, 40);
  k.forest(255, coast, 0.55, 1.0, 9, 0.045, hex("#7d9a80"), 1);
  const char* walls[] = {"#f4ead8", "#e9d3b6", "#f2e2ca", "#e4cdb4"};
  for (int i = 0; i < 6; ++i) {
    double x = 0.6 + i * 0.065 + (i % 2) * 0.01;
    k.house(x, coast(x) + 0.02, 0.042 + (i % 3) * 0.006, hex(walls[i % 4]), hex("#b26a52"),
            hex("#6b6460"), i % 2 == 1);
  }
  k.water(0.6, hex("#a9c9d8"), hex("#3f7596"), hex("#ffffff", 0.7), 253);
  k.boat(0.24, 0.71, 0.08, hex("#b5524a"), hex("#f6efe2"));
  k.boat(0.4, 0.665, 0.055, hex("#d9a34e"), hex("#ffffff"));
  cairo_t* cr = k.cr();
  Rng rng(256);
  // The jetty runs out from the right, its deck a little above the water.
  auto deckY = [](double x) { return 0.8 + (x - 0.5) * 0.08; };
  double end = 0.5, deck = 0.016;
  // Reflections of the posts first, broken by the ripples.
  k.layer(0.002, 1.0, [&](cairo_t* c) {
    for (double x = end + 0.01; x < 1.05; x += 0.055) {
      double y = k.Y(deckY(x) + deck);
      for (int j = 0; j < 9; ++j) {
        double t = j / 9.0;
        K::dab(c, k.X(x) + k.S(0.006) * std::sin(j * 2.1), y + k.S(0.055) + k.S(0.01) * j,
               k.S(0.007), k.S(0.004), 0, hex("#2c3e4c", 0.35 * (1 - t)), 0.5);
      }
    }
  });
  for (double x = end + 0.01; x < 1.05; x += 0.055) {
    double y = k.Y(deckY(x) + deck);
    cairo_rectangle(cr, k.X(x) - k.S(0.006), y - k.S(0.005), k.S(0.012), k.S(0.06));
    setPattern(cr, linear(k.X(x) - k.S(0.006), 0, k.X(x) + k.S(0.006), 0,
                          {{0, hex("#7a6250")}, {1, hex("#3e3028")}}));
    cairo_fill(cr);
    // The water line darkens the wood.
    cairo_rectangle(cr, k.X(x) - k.S(0.006), y + k.S(0.038), k.S(0.012), k.S(0.017));
    setColour(cr, hex("#22302c", 0.5));
    cairo_fill(cr);
  }
  // The deck, seen from a little above: planks across it, each a shade
  // apart, wider toward the viewer; its edge beam in shadow below.
  auto depth = [&](double x) { return 0.014 + 0.05 * (x - end) / (1.02 - end); };
  cairo_move_to(cr, k.X(end), k.Y(deckY(end)));
  cairo_line_to(cr, k.X(1.02), k.Y(deckY(1.02)));
  cairo_line_to(cr, k.X(1.02), k.Y(deckY(1.02) + deck));
  cairo_line_to(cr, k.X(end), k.Y(deckY(end) + deck));
  cairo_close_path(cr);
  setPattern(cr, linear(0, k.Y(deckY(end)), 0, k.Y(deckY(end) + deck),
                        {{0, hex("#5a4638")}, {1, hex("#3a2e28")}}));
  cairo_fill(cr);
  for (double x = end; x < 1.02;) {
    double step = 0.006 + 0.01 * (x - end) / (1.02 - end);
    double x1 = std::min(1.02, x + step * 0.9);
    cairo_move_to(cr, k.X(x), k.Y(deckY(x)));
    cairo_line_to(cr, k.X(x) + k.S(0.012), k.Y(deckY(x) - depth(x)));
    cairo_line_to(cr, k.X(x1) + k.S(0.012), k.Y(deckY(x1) - depth(x1)));
    cairo_line_to(cr, k.X(x1), k.Y(deckY(x1)));
    cairo_close_path(cr);
    setPattern(cr, linear(0, k.Y(deckY(x) - depth(x)), 0, k.Y(deckY(x)),
                          {{0, mix(hex("#a08870"), hex("#d2b896"), rng.uniform())},
                           {1, mix(hex("#8a7058"), hex("#b89a78"), rng.uniform())}}));
    cairo_fill(cr);
    x += step;
  }
  // Bollard, a coil of rope and a crate on the deck.
  {
    double bx = k.X(0.6), by = k.Y(deckY(0.6) - depth(0.6) * 0.5);
    K::dab(cr, bx, by - k.S(0.01), k.S(0.008), k.S(0.014), 0, hex("#3a3430"), 0.85);
    K::dab(cr, bx, by - k.S(0.022), k.S(0.009), k.S(0.004), 0, hex("#6a625a"), 0.8);
    for (int i = 0; i < 3; ++i)
      K::dab(cr, k.X(0.7), k.Y(deckY(0.7) - depth(0.7) * 0.5) - k.S(0.004) * i,
             k.S(0.022 - 0.004 * i), k.S(0.007), 0, hex(i % 2 ? "#d9c49a" : "#b8a070"), 0.75);
    double cx = k.X(0.82), cy = k.Y(deckY(0.82) - depth(0.82) * 0.4);
    cairo_rectangle(cr, cx, cy - k.S(0.04), k.S(0.05), k.S(0.04));
    setPattern(cr, linear(cx, 0, cx + k.S(0.05), 0, {{0, hex("#c09a68")}, {1, hex("#7a5a3a")}}));
    cairo_fill(cr);
    cairo_move_to(cr, cx, cy - k.S(0.04));
    cairo_line_to(cr, cx + k.S(0.012), cy - k.S(0.05));
    cairo_line_to(cr, cx + k.S(0.062), cy - k.S(0.05));
    cairo_line_to(cr, cx + k.S(0.05), cy - k.S(0.04));
    cairo_close_path(cr);
    setColour(cr, hex("#d8b888"));
    cairo_fill(cr);
  }
  // The rowing boat moored under the jetty's end, its rope to the bollard.
  double rx = 0.47, ry = 0.87, L = 0.2;
  k.layer(0.003, 1.0, [&](cairo_t* c) {
    K::dab(c, k.X(rx), k.Y(ry + 0.03), k.S(L * 0.6), k.S(0.02), -0.04, hex("#1e3446", 0.45), 0.3);
  });
  auto hull = [&](double inset) {
    double hx = k.X(rx), hy = k.Y(ry), hl = k.S(L) / 2 - inset, hw = k.S(0.04) - inset;
    cairo_move_to(cr, hx - hl, hy);
    cairo_curve_to(cr, hx - hl * 0.6, hy - hw * 1.1, hx + hl * 0.5, hy - hw * 1.2, hx + hl,
                   hy - hw * 0.5);
    cairo_curve_to(cr, hx + hl * 0.9, hy + hw * 0.4, hx + hl * 0.4, hy + hw * 0.9, hx - hl * 0.2,
                   hy + hw * 0.8);
    cairo_curve_to(cr, hx - hl * 0.6, hy + hw * 0.7, hx - hl * 0.9, hy + hw * 0.4, hx - hl, hy);
    cairo_close_path(cr);
  };
  // Its side, painted blue and worn, then the dark inside and the lit gunwale.
  cairo_save(cr);
  cairo_translate(cr, 0, k.S(0.018));
  hull(0);
  cairo_restore(cr);
  setPattern(cr, linear(0, k.Y(ry) - k.S(0.02), 0, k.Y(ry) + k.S(0.05),
                        {{0, hex("#5a86a8")}, {1, hex("#2a4a62")}}));
  cairo_fill(cr);
  hull(0);
  setColour(cr, hex("#d8c8a8"));
  cairo_fill(cr);
  hull(k.S(0.006));
  setPattern(cr, linear(0, k.Y(ry) - k.S(0.04), 0, k.Y(ry) + k.S(0.03),
                        {{0, hex("#5a4434")}, {1, hex("#8a6a4e")}}));
  cairo_fill(cr);
  for (double t : {-0.25, 0.15}) {  // thwarts
    cairo_move_to(cr, k.X(rx) + k.S(L) * t, k.Y(ry) - k.S(0.036));
    cairo_line_to(cr, k.X(rx) + k.S(L) * t - k.S(0.01), k.Y(ry) + k.S(0.03));
    cairo_set_line_width(cr, k.S(0.012));
    setColour(cr, hex("#b49878"));
    cairo_stroke(cr);
  }
  cairo_move_to(cr, k.X(rx + 0.06), k.Y(ry) - k.S(0.015));
  cairo_curve_to(cr, k.X(rx + 0.1), k.Y(0.86), k.X(0.58), k.Y(0.84), k.X(0.6),
                 k.Y(deckY(0.6)) - k.S(0.012));
  cairo_set_line_width(cr, k.S(0.0025));
  setColour(cr, hex("#d9c49a", 0.9));
  cairo_stroke(cr);
  // The two fishermen and the basket passing between them.
  k.figure(0.522, deckY(0.522) - 0.008, 0.1, hex("#3e5a78"), hex("#d6a888"), 0.2, -1);
  k.figure(0.458, ry + 0.01, 0.1, hex("#b8583e"), hex("#c99a7a"), 0, 1);
  // The basket goes down on a short rope from one pair of hands to the other.
  double hx = 0.522 - 0.022 / k.aspect(), hy = deckY(0.522) - 0.008 - 0.056;
  double bxF = 0.458 + 0.022 / k.aspect() + 0.004, byF = ry + 0.01 - 0.056 - 0.018;
  cairo_move_to(cr, k.X(hx), k.Y(hy));
  cairo_curve_to(cr, k.X(hx - 0.004), k.Y(hy + 0.02), k.X(bxF + 0.006), k.Y(byF - 0.03), k.X(bxF),
                 k.Y(byF - 0.008));
  cairo_set_line_width(cr, k.S(0.0022));
  setColour(cr, hex("#d9c49a", 0.95));
  cairo_stroke(cr);
  {
    cairo_t* c = cr;
    double bx = k.X(bxF), by = k.Y(byF);
    cairo_move_to(c, bx - k.S(0.016), by - k.S(0.008));
    cairo_line_to(c, bx + k.S(0.016), by - k.S(0.008));
    cairo_line_to(c, bx + k.S(0.012), by + k.S(0.016));
    cairo_line_to(c, bx - k.S(0.012), by + k.S(0.016));
    cairo_close_path(c);
    setPattern(c, linear(bx - k.S(0.016), 0, bx + k.S(0.016), 0,
                         {{0, hex("#8a6a3a")}, {1, hex("#d8b070")}}));
    cairo_fill(c);
    for (int i = 0; i < 4; ++i)
      K::dab(c, bx + k.S(0.008) * (i - 1.5), by - k.S(0.01), k.S(0.007), k.S(0.004), 0.2,
             hex(i % 2 ? "#c8d0d8" : "#9aa8b4"), 0.6);
  }
}

// 26 Nightfall: the moon rising over a dark lake between pines, the first
// stars in a clear gap under the edge of a cloud deck that the moon lights
// silver from below.
void nightfall(K& k) {
  k.paintedSky({{0, hex("#cfcbe2")},
                {0.12, hex("#a9a7cf")},
                {0.24, hex("#56619a")},
                {0.42, hex("#303a70")},
                {0.6, hex("#46507f")}},
               260);
  k.glow(0.72, 0.38, 0.3, hex("#fff4d8", 0.3));
  cairo_t* cr = k.cr();
  Rng rng(265);
  // The cloud deck: heaped undersides, brightest at the lower edge and
  // toward the moon.
  Ridge edge(266, 4, 3.0, 0.55);
  auto deckEdge = [&](double x) { return 0.13 + 0.045 * edge.at(x); };
  k.layer(0.006, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 420; ++i) {
      double x = rng.uniform(-0.05, 1.05), e = deckEdge(x);
      double d = std::pow(rng.uniform(), 0.7);  // 1 at the lower edge
      double y = e * d - 0.01, r = rng.uniform(0.03, 0.07);
      Colour col = mix(hex("#bdbad8"), hex("#d6d3ea"), d);
      K::dab(c, k.X(x), k.Y(y), k.S(r * 1.5), k.S(r), rng.uniform(-0.2, 0.2), withAlpha(col, 0.85),
             0.3);
    }
  });
  // The lit lower rims of the heaps, brightest toward the moon.
  k.layer(0.0025, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 520; ++i) {
      double x = rng.uniform(-0.05, 1.05), e = deckEdge(x);
      double moon = std::max(0.0, 1 - std::abs(x - 0.72) / 0.45);
      double y = e - rng.uniform(0, 0.02), r = rng.uniform(0.006, 0.02);
      K::dab(c, k.X(x), k.Y(y), k.S(r * 2.2), k.S(r * 0.7), rng.uniform(-0.15, 0.15),
             withAlpha(mix(hex("#dcdaf0"), hex("#fffbf0"), moon), rng.uniform(0.3, 0.75)), 0.4);
    }
    // Shade in the hollows above the rims, so the heaps stand out.
    for (int i = 0; i < 160; ++i) {
      double x = rng.uniform(-0.05, 1.05), e = deckEdge(x);
      double y = e - rng.uniform(0.03, 0.07), r = rng.uniform(0.01, 0.025);
      K::dab(c, k.X(x), k.Y(y), k.S(r * 2.5), k.S(r * 0.8), 0, hex("#9895c0", 0.25), 0.2);
    }
  });
  // Loose cloudlets below the deck, silvered on their lower edges.
  for (int i = 0; i < 5; ++i) {
    double x = rng.uniform(0.05, 0.95), y = rng.uniform(0.2, 0.3);
    k.mistWisps(y, 0.025, hex("#6f77aa", 0.6), 2660 + i, 8);
    k.mistWisps(y + 0.008, 0.012, hex("#d9d6ee", 0.55), 2670 + i, 6);
    (void)x;
  }
  // Stars in the clear gap, a few brighter with a soft glow.
  for (int i = 0; i < 110; ++i) {
    double x = rng.uniform(), y = rng.uniform(0.2, 0.56);
    double r = rng.uniform(0.0008, 0.0022) * (rng.below(12) == 0 ? 2 : 1);
    double a = rng.uniform(0.35, 0.95) * std::clamp((y - 0.18) / 0.1, 0.0, 1.0);
    if (std::hypot((x - 0.72) * k.aspect(), y - 0.38) < 0.07) continue;  // lost in the moon's glare
    if (r > 0.003) k.glow(x, y, r * 5, hex("#e9ecff", a * 0.3));
    k.disc(x, y, r, hex("#fbfaff", a));
  }
  k.glow(0.72, 0.38, 0.3, hex("#fff4d8", 0.3));
  k.glow(0.72, 0.38, 0.09, hex("#fff6e0", 0.35));
  k.disc(0.72, 0.38, 0.045, hex("#fff8e8"));
  // The moon's seas, faint.
  k.layer(0.004, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 9; ++i) {
      double a = rng.uniform(0, 2 * M_PI), d = rng.uniform(0, 0.028);
      K::dab(c, k.X(0.72) + std::cos(a) * k.S(d), k.Y(0.38) + std::sin(a) * k.S(d),
             k.S(rng.uniform(0.006, 0.014)), k.S(rng.uniform(0.005, 0.011)), a,
             hex("#d9cdb4", rng.uniform(0.25, 0.5)), 0.4);
    }
  });
  // Far ranges, moonlit on the faces toward it.
  k.rock({{-0.02, 0.61},
          {0.0, 0.55},
          {0.1, 0.5},
          {0.2, 0.53},
          {0.28, 0.47},
          {0.36, 0.52},
          {0.44, 0.58},
          {0.5, 0.61}},
         hex("#242a55"), 2661, 0.06, 0.14);
  k.rock({{0.52, 0.61},
          {0.6, 0.56},
          {0.68, 0.5},
          {0.74, 0.54},
          {0.84, 0.53},
          {0.94, 0.57},
          {1.03, 0.55},
          {1.03, 0.61}},
         hex("#20254e"), 2662, 0.06, 0.14);
  k.mistWisps(0.6, 0.03, hex("#6d76a6", 0.6), 2663, 30);
  k.paintedWater(0.605, 1.0, hex("#4c5686"), hex("#161a38"), hex("#fff2d2", 0.85), 0.72, 2664, 0.8);
  // The far shore: a low line of woods, soft in the night air.
  k.layer(0.0015, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 500; ++i) {
      double x = rng.uniform(-0.02, 1.02), r = rng.uniform(0.003, 0.008);
      if (x > 0.49 && x < 0.57) continue;
      K::dab(c, k.X(x), k.Y(0.607 - rng.uniform(0, 0.012)), k.S(r * 0.7), k.S(r * 1.6), 0,
             hex("#262b58", 0.9), 0.6);
    }
  });
  // The near shore, dark, with its pines lit along the moon's side.
  K::Surface shore = [](double x) { return 0.88 + 0.03 * std::sin(x * 5 + 1) - 0.02 * x; };
  cairo_move_to(cr, 0, k.Y(shore(0)));
  for (int i = 1; i <= 200; ++i) cairo_line_to(cr, k.X(i / 200.0), k.Y(shore(i / 200.0)));
  cairo_line_to(cr, k.X(1), k.Y(1.01));
  cairo_line_to(cr, 0, k.Y(1.01));
  cairo_close_path(cr);
  setPattern(cr, linear(0, k.Y(0.85), 0, k.Y(1), {{0, hex("#1c2040")}, {1, hex("#0d1024")}}));
  cairo_fill(cr);
  k.layer(0.001, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 500; ++i) {
      double x = rng.uniform(), t = rng.uniform();
      double y = shore(x) + (1 - shore(x)) * t;
      K::dab(c, k.X(x), k.Y(y), k.S(rng.uniform(0.006, 0.02)), k.S(rng.uniform(0.002, 0.005)),
             rng.uniform(-0.2, 0.2),
             rng.below(3) ? hex("#2a2f58", rng.uniform(0.2, 0.5)) : hex("#07091a", 0.4), 0.5);
    }
  });
  const double pines[][2] = {{0.03, 0.34}, {0.1, 0.27},  {0.17, 0.31},
                             {0.24, 0.22}, {0.88, 0.26}, {0.95, 0.32}};
  for (int i = 0; i < 6; ++i)
    k.paintedPine(pines[i][0], shore(pines[i][0]) + 0.01, pines[i][1], hex("#10132a"),
                  hex("#9aa2d0", 0.55), 2680 + i);
  // Fireflies over the shore.
  for (int i = 0; i < 18; ++i)
    k.glow(rng.uniform(0.05, 0.95), rng.uniform(0.8, 0.95), 0.008, hex("#fff2a0", 0.8));
}

// 27 Beauty: cherry trees in full blossom by a mountain lake in spring,
// petals drifting down over the meadow.
void beauty(K& k) {
  k.paintedSky({{0, hex("#5a86b4")}, {0.4, hex("#b3cfe6")}, {0.62, hex("#f4e8ee")}}, 2701, 300);
  k.glow(0.8, 0.2, 0.5, hex("#fff6e6", 0.55));
  k.cloudMass(0.32, 0.3, 0.34, 0.13, hex("#ffffff", 0.95), hex("#b9c3d8"), 2702);
  k.cloudMass(0.72, 0.4, 0.2, 0.06, hex("#fbf6f6", 0.8), hex("#c4c8da"), 2703, 0.8);
  k.rock({{-0.02, 0.6},
          {0.05, 0.52},
          {0.14, 0.44},
          {0.2, 0.47},
          {0.3, 0.38},
          {0.38, 0.45},
          {0.48, 0.5},
          {0.58, 0.46},
          {0.66, 0.4},
          {0.74, 0.36},
          {0.84, 0.44},
          {0.94, 0.48},
          {1.02, 0.46},
          {1.02, 0.6}},
         hex("#a3aecb"), 2704, 0.06, 0.18);
  k.mistWisps(0.56, 0.05, hex("#e8eef6", 0.7), 2705, 36);
  auto meadow = k.hills(273, 0.6, 0.025, 0.8, hex("#a6c8a6"), hex("#b0cfac"));
  (void)meadow;
  k.paintedWater(0.62, 0.82, hex("#cfe0ee"), hex("#7ea4c6"), hex("#ffffff", 0.7), 0.8, 2706, 0.6);
  auto bank = k.hills(275, 0.82, 0.03, 0.6, hex("#8dbb7f"), hex("#6ea468"));
  Rng rng(2707);
  struct T {
    double x, h;
    uint64_t seed;
  };
  const T trees[] = {{0.2, 0.52, 2710}, {0.8, 0.42, 2711}};
  for (const auto& t : trees) {
    double base = bank(t.x) + 0.015;
    // Shade beneath the crown.
    k.layer(0.01, 0.5, [&](cairo_t* c) {
      K::dab(c, k.X(t.x), k.Y(base), k.S(t.h * 0.45), k.S(0.025), 0, hex("#3f6a45", 0.9), 0.3);
    });
    auto tips = k.limbs(t.x, base, t.h, hex("#5a4144"), t.seed, 4, 0.5);
    // Grass grows over the foot of the trunk.
    for (int j = 0; j < 40; ++j) {
      double gx = t.x + rng.uniform(-0.03, 0.03), len = k.S(rng.uniform(0.012, 0.03));
      double a = -M_PI / 2 + rng.uniform(-0.6, 0.6);
      K::Pt f{k.X(gx), k.Y(base + rng.uniform(0.0, 0.012))};
      setColour(k.cr(), hex(rng.below(2) ? "#5f9a5a" : "#8cc07c", 0.9));
      K::taperedLine(k.cr(), {f, {f.x + std::cos(a) * len, f.y + std::sin(a) * len}}, k.S(0.004),
                     k.S(0.0008));
    }
    // Blossom in clumps around the branch ends, so the wood shows between them.
    for (size_t i = 0; i < tips.size(); ++i) {
      auto [tx, ty] = tips[i];
      double r = t.h * rng.uniform(0.09, 0.14);
      k.canopy(tx, ty - r * 0.2, r * 1.2, r * 0.9, hex("#c98a9e"), hex("#f2b8c8"), hex("#fff0f4"),
               t.seed * 100 + i, 220);
    }
  }
  // Petals drifting, and fallen on the grass.
  k.layer(0.0006, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 260; ++i) {
      double x = rng.uniform(), y = rng.uniform(0.35, 1.0);
      double r = k.S(rng.uniform(0.002, 0.005) * (0.5 + y));
      K::dab(c, k.X(x), k.Y(y), r, r * 0.55, rng.uniform(0, M_PI),
             hex(rng.below(2) ? "#f7c6d4" : "#fff2f5", rng.uniform(0.6, 0.95)), 0.7);
    }
  });
  k.flowers(278, 0.86, 1.0, 90, 0.013, {hex("#ffffff"), hex("#f7c1d0")});
}

// 28 Anger: a sea driven against a headland under a hot, hazy evening:
// far stacks lost in the glare, waves breaking white on the cliff's foot,
// wet black rocks in the surge below.
void anger(K& k) {
  k.paintedSky(
      {{0, hex("#f4dcc0")}, {0.3, hex("#f2c29c")}, {0.5, hex("#e9986f")}, {0.6, hex("#d9785c")}},
      280);
  k.glow(0.26, 0.5, 0.45, hex("#fff0d4", 0.85));
  k.sun(0.26, 0.5, 0.035, hex("#fff6e4", 0.8));
  // Long torn streaks of cloud, their undersides lit by the low sun.
  k.mistWisps(0.2, 0.07, hex("#c58a80", 0.55), 2801, 30);
  k.mistWisps(0.215, 0.05, hex("#ffe6cc", 0.7), 2802, 30);
  k.mistWisps(0.34, 0.05, hex("#cf8c7c", 0.45), 2809, 24);
  k.mistWisps(0.35, 0.03, hex("#ffe2c4", 0.6), 2815, 20);
  // Far stacks, nearly the colour of the air.
  Colour far = mix(hex("#a86658"), hex("#e9a080"), 0.55);
  k.rock({{0.05, 0.63}, {0.06, 0.5}, {0.08, 0.45}, {0.11, 0.46}, {0.12, 0.53}, {0.15, 0.63}}, far,
         2803, 0.16, 0.12);
  k.rock({{0.42, 0.63}, {0.43, 0.55}, {0.45, 0.52}, {0.47, 0.53}, {0.49, 0.58}, {0.5, 0.63}},
         mix(far, hex("#f0b090"), 0.2), 2804, 0.16, 0.08);
  k.mistWisps(0.615, 0.04, hex("#f6c7a6", 0.8), 2805, 40);
  k.paintedWater(0.62, 1.0, hex("#d88f78"), hex("#4e3446"), hex("#fff0dc", 0.9), 0.26, 2806);
  // Swells rolling in: dark troughs under lit crests, larger toward us.
  k.swells(0.64, 0.98, hex("#2a1a30"), hex("#ffe6d2"), hex("#fff3ea"), 2807);
  Rng rng(2807);
  // The headland on the right, its face toward the sun.
  k.rock({{0.65, 1.0},
          {0.67, 0.8},
          {0.69, 0.66},
          {0.73, 0.52},
          {0.76, 0.46},
          {0.8, 0.38},
          {0.86, 0.34},
          {0.92, 0.3},
          {0.98, 0.31},
          {1.05, 0.29},
          {1.05, 1.0}},
         hex("#5a3a44"), 2808, 0.14);
  // Spray thrown up the cliff where the waves break on it.
  k.layer(0.008, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 320; ++i) {
      double up = std::pow(rng.uniform(), 1.5);
      double sx = 0.69 - up * 0.06 + 0.05 * bellish(rng) * (1 + up), sy = 0.74 - up * 0.3;
      double r = k.S(rng.uniform(0.008, 0.03) * (1.3 - up * 0.6));
      K::dab(c, k.X(sx), k.Y(sy), r, r * 0.8, 0,
             hex("#fff4ea", rng.uniform(0.12, 0.4) * (1 - up * 0.7)), 0.3);
    }
  });
  k.layer(0.0015, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 200; ++i) {
      double u = rng.uniform(), sx = 0.6 + 0.14 * u, sy = 0.72 + rng.uniform(-0.015, 0.03);
      K::dab(c, k.X(sx), k.Y(sy), k.S(rng.uniform(0.004, 0.02)), k.S(rng.uniform(0.002, 0.006)),
             rng.uniform(-0.2, 0.2), hex("#fff6ee", rng.uniform(0.3, 0.8)), 0.5);
    }
  });
  // Wet rocks in the surge, with foam around their feet.
  struct R {
    double x, y, w, h;
  };
  const R rocks[] = {{0.12, 0.9, 0.2, 0.12}, {0.36, 0.83, 0.1, 0.05}, {0.54, 0.95, 0.22, 0.14}};
  for (int i = 0; i < 3; ++i) {
    const R& r = rocks[i];
    std::vector<std::pair<double, double>> pts{
        {r.x - r.w / 2, r.y + 0.01},         {r.x - r.w * 0.4, r.y - r.h * 0.55},
        {r.x - r.w * 0.15, r.y - r.h},       {r.x + r.w * 0.2, r.y - r.h * 0.85},
        {r.x + r.w * 0.42, r.y - r.h * 0.4}, {r.x + r.w / 2, r.y + 0.01}};
    k.rock(pts, hex("#3a2630"), 2810 + i, 0.14);
    // The foam stays at the waterline: the rock's face above it stays dry of paint.
    k.layer(0.0015, 1.0, [&](cairo_t* c) {
      for (int j = 0; j < 90; ++j) {
        double u = rng.uniform(-0.75, 0.75);
        K::dab(c, k.X(r.x + u * r.w), k.Y(r.y + 0.004 + rng.uniform(0, 0.014)),
               k.S(rng.uniform(0.006, 0.022)), k.S(rng.uniform(0.002, 0.005)),
               rng.uniform(-0.1, 0.1), hex("#fff1e6", rng.uniform(0.3, 0.7)), 0.55);
      }
    });
  }
}

// 29 Mercy: a rainbow over a green valley as the rain passes: the last
// shower trailing from the dark cloud on the left, the sky opening behind
// it, the washed valley lit from behind us, a river coming down from the
// hills over the ridge where the rain fell.
void mercy(K& k) {
  k.paintedSky({{0, hex("#4b6482")}, {0.35, hex("#8ea4bc")}, {0.68, hex("#e8ece2")}}, 2901, 300);
  // The sun stands behind us, a little to the right: it lights the bow's
  // side of everything.
  k.glow(0.85, 0.05, 0.35, hex("#fff6e0", 0.12));
  k.rainbow(0.55, 0.74, 0.56, 0.5);
  k.cloudMass(0.16, 0.3, 0.5, 0.2, hex("#8a96a8", 0.95), hex("#46526a"), 2902, 0.8);
  k.cloudMass(0.9, 0.2, 0.36, 0.12, hex("#eef0f2", 0.9), hex("#a3adbd"), 2903);
  // The shower still falling from the cloud on the left, thinning to the right.
  cairo_t* cr = k.cr();
  cairo_save(cr);
  cairo_rectangle(cr, 0, k.Y(0.25), k.X(0.38), k.Y(0.5));
  cairo_clip(cr);
  k.layer(0.001, 1.0, [&](cairo_t* c) {
    cairo_rectangle(c, 0, 0, k.X(0.38), k.Y(1));
    setPattern(
        c,
        linear(0, 0, k.X(0.38), 0,
               {{0, hex("#6d7a90", 0.35)}, {0.7, hex("#6d7a90", 0.15)}, {1, hex("#6d7a90", 0)}}));
    cairo_fill(c);
  });
  k.rain(2904, 420, 0.72, hex("#c9d2de", 0.3));
  cairo_restore(cr);
  k.hills(293, 0.62, 0.06, 1.0, hex("#9fb8b0"), hex("#b2c6b8"));
  auto mid = k.hills(294, 0.72, 0.05, 0.8, hex("#86ad88"), hex("#9ab98f"));
  k.forest(295, mid, 0.0, 1.0, 16, 0.06, hex("#5f8a66"), 1);
  k.mistWisps(0.7, 0.03, hex("#eef2ee", 0.5), 2905, 30);
  auto near = k.hills(296, 0.88, 0.04, 0.6, hex("#6f9a6e"), hex("#557f58"));
  // The river comes over the ridge from the hills where the rain fell and
  // runs down to us, the sky's light on it.
  k.river({{0.6, 1.02}, {0.68, 0.93}, {0.58, 0.84}, {0.63, 0.77}, {0.62, mid(0.62) + 0.003}}, 0.16,
          0.008, hex("#c3d2dc"), hex("#6d8d9c"), hex("#ffffff", 0.8), hex("#86ad88"), 2906);
  k.meadowGrass(2907, near, 500, 0.05, hex("#456e46"), hex("#a9cf8c"), 0.12);
  // Drops still hang on the grass and catch the light.
  Rng rng(2908);
  k.layer(0.0003, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 140; ++i) {
      double x = rng.uniform(), y = rng.uniform(near(x) + 0.02, 1.0);
      double r = k.S(rng.uniform(0.0008, 0.002) * (0.5 + y));
      K::dab(c, k.X(x), k.Y(y), r, r, 0, hex("#ffffff", rng.uniform(0.5, 0.9)), 0.5);
    }
  });
  k.birds(297, 0.4, 0.3, 3, 0.012, hex("#ffffff", 0.8));
}

// 30 Loneliness: one bare tree in a wide snowy field at a winter dusk; a
// single line of footprints crosses the snow, and far off one window is lit.
void loneliness(K& k) {
  // A cold clear blue, as light as the dark menu button needs, over a rose dusk.
  k.sky({{0, hex("#86b2e2")},
         {0.25, hex("#a8aee0")},
         {0.45, hex("#d5b2d2")},
         {0.58, hex("#eebcb4")},
         {0.65, hex("#f4d0c0")}});
  k.glow(0.28, 0.58, 0.32, hex("#ffe6d6", 0.7));
  k.sun(0.28, 0.6, 0.03, hex("#fff0e4", 0.9));
  k.mistWisps(0.5, 0.06, hex("#f6d8d8", 0.5), 306, 24);
  k.hills(301, 0.6, 0.05, 0.8, hex("#aab6cc"), hex("#c2cbdb"));
  // The far wood, a low line of pines lost in the cold air.
  auto wood = k.hills(307, 0.64, 0.012, 1.4, hex("#b8bfd4"), hex("#c8cfe0"));
  k.forest(308, wood, 0.0, 0.45, 12, 0.05, hex("#98a2bc", 0.7), 0);
  k.forest(310, wood, 0.72, 1.0, 9, 0.04, hex("#98a2bc", 0.6), 0);
  k.mistWisps(0.64, 0.02, hex("#e8e4ee", 0.6), 311, 20);
  auto g = k.hills(302, 0.69, 0.02, 0.5, hex("#eae8f2"), hex("#c3cde0"));
  cairo_t* cr = k.cr();
  Rng rng(309);
  // The snow: blue shade in the hollows of the drifts, their crests lit rose
  // by the low sun, a glitter of crystals nearer the viewer.
  k.layer(0.003, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 260; ++i) {
      double t = std::pow(rng.uniform(), 1.3), y = 0.7 + 0.3 * t;
      double x = rng.uniform(-0.1, 1.1), len = 0.05 + 0.25 * t * rng.uniform(0.5, 1.2);
      bool shade = rng.below(5) < 3;
      Colour col =
          shade ? hex("#8a94c4", rng.uniform(0.12, 0.25)) : hex("#fff0ea", rng.uniform(0.25, 0.5));
      K::dab(c, k.X(x), k.Y(y), k.X(len) / 2, k.S(0.004 + 0.02 * t) * rng.uniform(0.5, 1),
             rng.uniform(-0.03, 0.03), col, 0.2);
    }
  });
  k.layer(0.0006, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 500; ++i) {
      double t = rng.uniform(), y = 0.7 + 0.3 * t * t;
      double r = k.S(0.0006 + 0.0018 * t * t);
      K::dab(c, k.X(rng.uniform()), k.Y(y), r, r, 0, hex("#ffffff", rng.uniform(0.4, 0.9)), 0.5);
    }
  });
  // The far cottage, one window lit.
  k.house(0.4, g(0.4) + 0.006, 0.04, hex("#c8c4d4"), hex("#7a7088"), hex("#ffd48a"), true);
  k.glow(0.395, g(0.4) - 0.012, 0.03, hex("#ffcf88", 0.35));
  // The tree, its long shadow stretched over the snow away from the sun.
  double tx = 0.56, tb = g(tx) + 0.03;
  k.layer(0.003, 1.0, [&](cairo_t* c) {
    std::vector<K::Pt> shadow;
    for (int i = 0; i <= 20; ++i) {
      double t = i / 20.0;
      shadow.push_back({k.X(tx + 0.36 * t), k.Y(tb + 0.045 * t * (0.6 + 0.4 * t))});
    }
    setColour(c, hex("#6a74a8", 0.35));
    K::strokeAlong(
        c, shadow, [&](double t) { return k.S(0.012 + 0.04 * t) * (1 - t * t * t); }, false);
  });
  k.bareTree(tx, tb, 0.36, hex("#4e5a6c"), 303);
  // Snow lying in the crooks of the branches and at the foot.
  k.layer(0.001, 1.0, [&](cairo_t* c) {
    K::dab(c, k.X(tx), k.Y(tb), k.S(0.03), k.S(0.006), 0, hex("#f4f2fa", 0.9), 0.5);
  });
  // Footprints from the viewer to the tree: a trodden trail in blue shade,
  // the prints in pairs that shrink with distance.
  auto trail = [&](double t) {
    double y = 1.03 - (1.03 - tb - 0.004) * (1 - (1 - t) * (1 - t));
    return K::Pt{k.X(0.44 + (tx - 0.44) * t + 0.05 * std::sin(t * 3.2)), k.Y(y)};
  };
  auto scaleAt = [&](double y) { return 0.2 + 0.8 * (y / k.Y(1) - tb) / (1.03 - tb); };
  k.layer(0.002, 1.0, [&](cairo_t* c) {
    std::vector<K::Pt> pts;
    for (int i = 0; i <= 40; ++i) pts.push_back(trail(1 - i / 40.0));
    setColour(c, hex("#9aa2cc", 0.3));
    K::strokeAlong(
        c, pts, [&](double u) { return k.S(0.004 + 0.03 * u * u); }, false);
  });
  k.layer(0.0006, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 60; ++i) {
      double t = i / 59.0;
      auto p = trail(t);
      double sc = scaleAt(p.y), side = i % 2 ? 1 : -1;
      double px = p.x + side * k.S(0.011 * sc), py = p.y;
      K::dab(c, px, py, k.S(0.012 * sc), k.S(0.005 * sc), 0.1, hex("#6e78aa", 0.6), 0.5);
      K::dab(c, px, py + k.S(0.003 * sc), k.S(0.01 * sc), k.S(0.0018 * sc), 0.1,
             hex("#ffffff", 0.55), 0.4);
    }
  });
  k.snow(304, 90, hex("#ffffff", 0.8));
  k.birds(305, 0.22, 0.34, 1, 0.011, hex("#7b8797", 0.8));
  (void)cr;
}

// 31 Grief: an empty bench by a misty lake in late autumn, a few flowers
// left on its seat; the far shore fades into the mist, the last leaves fall.
void grief(K& k) {
  k.sky({{0, hex("#c8c6dc")}, {0.35, hex("#dccbd6")}, {0.62, hex("#e8c6b6")}});
  k.glow(0.7, 0.5, 0.35, hex("#ffe9d6", 0.6));
  k.cloudMass(0.3, 0.3, 0.5, 0.05, hex("#e6dae2", 0.6), hex("#b0a8c0"), 316, 0.6);
  k.hills(311, 0.56, 0.05, 0.9, hex("#b4a8bc"), hex("#c0b6c6"));
  // Shores one behind another, each paler in the mist.
  auto far = k.hills(317, 0.6, 0.02, 1.3, hex("#a898b0"), hex("#b4a8bc"));
  k.forest(318, far, 0.0, 0.3, 7, 0.08, hex("#a898b0", 0.6), 2);
  k.forest(319, far, 0.76, 1.0, 6, 0.07, hex("#a898b0", 0.5), 2);
  k.mistWisps(0.6, 0.05, hex("#f6ece8", 0.8), 320, 50);
  k.water(0.62, hex("#d2c6d2"), hex("#8b7f98"), hex("#ffffff", 0.5), 312);
  k.reflection(0.7, 0.625, 0.07, 0.2, hex("#fff0e4", 0.35));
  k.mistWisps(0.63, 0.025, hex("#f6ece8", 0.6), 321, 30);
  auto bank = k.hills(313, 0.84, 0.03, 0.6, hex("#6e6479"), hex("#5a5165"));
  mottle(k, bank, hex("#a898a8", 0.22), hex("#2a2234", 0.25), 325);
  k.brushOver(bank, hex("#665c70"), 322, 1.0, 0.2, 1.4);
  Rng rng(314);
  cairo_t* cr = k.cr();
  // The autumn tree, its crown thinned, leaning over the bench.
  double tx = 0.4, tb = bank(tx) + 0.012;
  auto tips = k.limbs(tx, tb, 0.46, hex("#4a4050"), 323, 4, 0.5);
  for (size_t i = 0; i < tips.size(); ++i)
    if (i % 3 != 1)
      k.canopy(tips[i].first, tips[i].second, 0.05, 0.04, hex("#7a4a3a"), hex("#b87a48"),
               hex("#e8b878"), 324 + i, 160);
  // The foot of the trunk flares into its roots.
  k.layer(0.001, 1.0, [&](cairo_t* c) {
    K::dab(c, k.X(tx), k.Y(tb - 0.004), k.S(0.03), k.S(0.01), 0, hex("#4a4050"), 0.6);
  });
  for (int i = 0; i < 3; ++i)
    k.grass(
        330 + i, [i](double) { return 0.88 + i * 0.04; }, 140, 0.02 + i * 0.008,
        hex(i % 2 ? "#4f4658" : "#8a7e8c", 0.5));
  // Fallen leaves on the grass, thicker under the tree.
  k.layer(0.0006, 1.0, [&](cairo_t* c) {
    const char* fallen[] = {"#b0683e", "#c88a4a", "#8a4a3a", "#d0a060", "#9a6a4a"};
    for (int i = 0; i < 420; ++i) {
      double x = 0.42 + bellish(rng) * 0.35, t = rng.uniform();
      double y = bank(x) + 0.01 + (1 - bank(x)) * t;
      double r = k.S(0.003 + 0.006 * t);
      K::dab(c, k.X(x), k.Y(y), r, r * 0.5, rng.uniform(0, M_PI),
             hex(fallen[rng.below(5)], rng.uniform(0.5, 0.85)), 0.6);
    }
  });
  // The bench: slats of weathered wood, lit from the light beyond the lake,
  // its shadow on the leaves.
  double bx = 0.54, b = bank(bx) + 0.03, half = 0.11;
  k.layer(0.003, 1.0, [&](cairo_t* c) {
    K::dab(c, k.X(bx) - k.S(0.025), k.Y(b - 0.002), k.S(half * 1.1), k.S(0.012), 0,
           hex("#201828", 0.5), 0.45);
  });
  Colour wood = hex("#6a5448"), litWood = hex("#b89a84"), iron = hex("#2a2430");
  auto slat = [&](double y, double hgt, double inset) {
    double x0 = k.X(bx) - k.S(half - inset), x1 = k.X(bx) + k.S(half - inset);
    cairo_rectangle(cr, x0, k.Y(y), x1 - x0, k.S(hgt));
    setPattern(
        cr,
        linear(x0, 0, x1, 0,
               {{0, mix(wood, hex("#2a2030"), 0.3)}, {0.7, wood}, {1, mix(wood, litWood, 0.6)}}));
    cairo_fill(cr);
    cairo_rectangle(cr, x0, k.Y(y), x1 - x0, k.S(hgt * 0.3));
    setColour(cr, withAlpha(litWood, 0.5));
    cairo_fill(cr);
  };
  // Legs and arms of iron.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, iron);
  for (double side : {-1.0, 1.0}) {
    double x = k.X(bx) + side * k.S(half - 0.012);
    cairo_move_to(cr, x, k.Y(b));
    cairo_line_to(cr, x, k.Y(b - 0.1));
    cairo_move_to(cr, x + side * k.S(0.006), k.Y(b));
    cairo_curve_to(cr, x, k.Y(b - 0.02), x, k.Y(b - 0.035), x, k.Y(b - 0.045));
    cairo_move_to(cr, x, k.Y(b - 0.07));
    cairo_curve_to(cr, x + side * k.S(0.012), k.Y(b - 0.07), x + side * k.S(0.014), k.Y(b - 0.06),
                   x + side * k.S(0.01), k.Y(b - 0.05));
  }
  cairo_set_line_width(cr, k.S(0.006));
  cairo_stroke(cr);
  slat(b - 0.103, 0.012, 0.0);
  slat(b - 0.085, 0.012, 0.0);
  slat(b - 0.052, 0.009, -0.004);
  slat(b - 0.043, 0.009, -0.004);
  // A few flowers left on the seat, tied together.
  k.layer(0.0008, 1.0, [&](cairo_t* c) {
    double fx = k.X(bx + 0.02), fy = k.Y(b - 0.053);
    cairo_save(c);
    cairo_translate(c, fx, fy);
    cairo_scale(c, 1.6, 1.6);
    cairo_translate(c, -fx, -fy);
    setColour(c, hex("#4a6040"));
    for (int i = 0; i < 5; ++i) {
      cairo_move_to(c, fx - k.S(0.02), fy + k.S(0.002 * i - 0.004));
      cairo_line_to(c, fx + k.S(0.015), fy - k.S(0.006) + k.S(0.003 * i));
    }
    cairo_set_line_width(c, k.S(0.0016));
    cairo_stroke(c);
    for (int i = 0; i < 5; ++i)
      K::dab(c, fx + k.S(0.016 + 0.002 * (i % 2)), fy - k.S(0.008) + k.S(0.004 * i), k.S(0.0055),
             k.S(0.0045), 0, hex(i % 2 ? "#f4f0ec" : "#e8c8d0"), 0.6);
    K::dab(c, fx - k.S(0.004), fy, k.S(0.003), k.S(0.004), 0, hex("#c8a870"), 0.6);
    cairo_restore(c);
  });
  // Leaves coming down through the air and resting on the water.
  k.layer(0.0006, 1.0, [&](cairo_t* c) {
    for (int i = 0; i < 26; ++i) {
      double lx = rng.uniform(0.2, 0.75), ly = rng.uniform(0.4, 0.86);
      K::dab(c, k.X(lx), k.Y(ly), k.S(0.006), k.S(0.0028), rng.uniform(0, M_PI),
             hex(rng.below(2) ? "#c08048" : "#a9606a", 0.85), 0.6);
    }
    for (int i = 0; i < 18; ++i) {
      double lx = rng.uniform(0.05, 0.95), ly = rng.uniform(0.66, 0.8);
      K::dab(c, k.X(lx), k.Y(ly), k.S(0.005), k.S(0.0015), 0, hex("#b07048", 0.7), 0.6);
    }
  });
  k.grass(315, bank, 100, 0.04, hex("#4f4658", 0.8));
}

// 32 Trust: a sailboat on a calm sea under a wide pale sky.
void trust(K& k) {
  k.sky({{0, hex("#a8cbe6")}, {0.35, hex("#c9e0ec")}, {0.6, hex("#f2e4cc")}});
  k.glow(0.6, 0.52, 0.45, hex("#fff6e0", 0.8));
  k.cloud(0.25, 0.4, 0.3, hex("#ffffff", 0.8), 321);
  k.hills(322, 0.6, 0.03, 0.6, hex("#9fbcc8"), hex("#aac4cf"));
  k.water(0.62, hex("#a9cbd9"), hex("#3f7a98"), hex("#ffffff", 0.75), 323);
  k.boat(0.55, 0.76, 0.16, hex("#3b556e"), hex("#fbf7ee"));
  k.reflection(0.55, 0.77, 0.04, 0.08, hex("#fbf7ee", 0.5));
  k.birds(324, 0.75, 0.38, 2, 0.012, hex("#5c7f92", 0.7));
}

// 33 The Journey: a road winding through the hills to far mountains.
void journey(K& k) {
  k.sky({{0, hex("#b3cde3")}, {0.3, hex("#d2e0e4")}, {0.5, hex("#f1e3c6")}});
  k.glow(0.6, 0.38, 0.4, hex("#fff4dc", 0.8));
  auto far = k.hills(331, 0.42, 0.12, 1.0, hex("#a6b9c0"), hex("#b8c9ca"), true);
  k.caps(far, 0.03, hex("#f6f8f6"), 0.36);
  k.hills(332, 0.54, 0.06, 0.8, hex("#8eb09c"), hex("#9dbaa2"));
  k.hills(333, 0.66, 0.05, 0.7, hex("#77a07f"), hex("#86ab86"));
  k.road({{0.42, 1.02}, {0.56, 0.9}, {0.4, 0.8}, {0.52, 0.72}, {0.47, 0.66}, {0.55, 0.6}}, 0.22,
         0.005, hex("#efe3c4"));
  auto near = k.hills(334, 0.88, 0.03, 0.5, hex("#5f8e68"), hex("#4c7a57"));
  k.forest(335, near, 0.0, 0.25, 4, 0.14, hex("#3f6b4c"), 2);
  k.forest(336, near, 0.78, 1.0, 4, 0.14, hex("#3f6b4c"), 2);
  k.birds(337, 0.35, 0.25, 3, 0.012, hex("#5f7a72", 0.7));
}

// 34 Peace: a calm lake at dusk, deep blue above, the last warm light below.
void peace(K& k) {
  k.sky({{0, hex("#2c4a78")}, {0.4, hex("#8fa3cc")}, {0.6, hex("#f1cdb7")}});
  k.stars(341, 30, 0.25, hex("#ffffff", 0.7));
  k.glow(0.5, 0.6, 0.5, hex("#ffe0c2", 0.7));
  k.hills(342, 0.56, 0.07, 1.0, hex("#7e86ad"), hex("#9198b8"), true);
  k.water(0.6, hex("#e4c6bd"), hex("#4f6a94"), hex("#ffffff", 0.6), 343);
  // The streak of light lies under the glow at x = 0.5 and starts just below the horizon at 0.6.
  // The boat at 0.7 is clear of its 0.1 width in a landscape picture.
  k.reflection(0.5, 0.61, 0.1, 0.25, hex("#ffe6cf", 0.6));
  auto bank = k.hills(344, 0.9, 0.02, 0.5, hex("#394a6e"), hex("#2e3c5b"));
  k.grass(345, bank, 120, 0.08, hex("#2e3c5b", 0.9));
  k.boat(0.7, 0.72, 0.06, hex("#34405f"), hex("#f3e6da"));
}

// The tutorial's photograph: mountains at dawn over a still lake, calm and
// dark enough in the lower part for the welcome words.
void mountain(K& k) {
  k.sky({{0, hex("#466f99")}, {0.35, hex("#a9c2d8")}, {0.5, hex("#f5dcc0")}});
  k.glow(0.5, 0.48, 0.5, hex("#ffe9c8", 0.9));
  k.cloud(0.2, 0.22, 0.26, hex("#ffffff", 0.5), 351);
  k.cloud(0.8, 0.18, 0.22, hex("#ffffff", 0.45), 352);
  auto far = k.hills(353, 0.42, 0.16, 1.0, hex("#8b9dbb"), hex("#a7b3c9"), true);
  k.caps(far, 0.04, hex("#f7efe6"), 0.34);
  k.hills(354, 0.52, 0.07, 0.9, hex("#6d819f"), hex("#7b8ca6"));
  k.mist(0.54, 0.06, hex("#ffffff", 0.6));
  k.water(0.56, hex("#aebdd0"), hex("#2f4763"), hex("#ffffff", 0.5), 355);
  auto bank = k.hills(356, 0.8, 0.03, 0.6, hex("#3a5068"), hex("#2a3d52"));
  k.forest(357, bank, 0.0, 1.0, 30, 0.08, hex("#2c4257"), 0);
  auto shore = k.hills(358, 0.9, 0.02, 0.5, hex("#26384b"), hex("#1d2b3b"));
  // The tallest pines stand at the two sides, up to 0.22 and from 0.78. The middle stays low and
  // even for the words that go over it.
  k.forest(359, shore, 0.0, 0.22, 5, 0.16, hex("#1e2e40"), 0);
  k.forest(360, shore, 0.78, 1.0, 5, 0.16, hex("#1e2e40"), 0);
}

// The order is the examens' row order, since addScenes looks a scene up by row - 1. The array size
// is fixed, so a missing name would leave an empty function at the end, which throws when called.
// A new scene needs both its place here and the larger size.
const Scene kScenes[34] = {gratitude, giftOfToday, rest,      worry,    forgiveness, joy,
                           people,    work,        bodyScene, earth,    silence,     conversation,
                           decision,  poor,        hope,      family,   friendship,  smallThings,
                           timeScene, words,       fear,      patience, desolation,  consolation,
                           service,   nightfall,   beauty,    anger,    mercy,       loneliness,
                           grief,     trust,       journey,   peace};

}  // namespace

void checkButtonTone(cairo_surface_t* s, bool whiteButton, const std::string& name) {
  auto bands = buttonBandLuminance(s);
  for (size_t i = 0; i < bands.size(); ++i) {
    double l = bands[i];
    if (whiteButton ? l > kWhiteButtonMaxLuminance : l < kDarkButtonMinLuminance)
      throw std::runtime_error(name + ": the top band (part " + std::to_string(i + 1) +
                               ") has luminance " + std::to_string(l) + ", too " +
                               (whiteButton ? "light" : "dark") + " for the " +
                               (whiteButton ? "white" : "dark") + " menu button");
  }
}

void addScenes(std::vector<Picture>& out, const std::vector<Examen>& examens) {
  for (const auto& x : examens) {
    Scene scene = kScenes[x.row - 1];
    bool white = x.whiteButton;
    Picture p{backgroundFile(x),
              x.width,
              x.height,
              true,
              Picture::Jpeg,
              false,
              [scene, white, row = x.row](cairo_t* cr, const Env& e) {
                K k(cr, e.w, e.h);
                scene(k);
                k.buttonTone(white);
                finishPainting(cairo_get_target(cr), 9000 + row);
              }};
    p.quality = kSceneQuality;
    p.twinQuality = kSceneTwinQuality;
    p.retinaHeight = kRetinaHeight;
    p.ip5Height = kIp5Height;
    p.verify = [white, name = backgroundFile(x)](cairo_surface_t* s) {
      checkButtonTone(s, white, name);
    };
    out.push_back(p);
  }
  // Scaled by the size of the first pictures' rows (about 3:2) to H tall in
  // portrait: 1920 x 1280 covers a 720 x 1280 screen.
  Picture m{
      "assets/mountain.jpg", 1920, 1280, true, Picture::Jpeg, false, [](cairo_t* cr, const Env& e) {
        K k(cr, e.w, e.h);
        mountain(k);
        finishPainting(cairo_get_target(cr), 8999);
      }};
  m.quality = kSceneQuality;
  m.twinQuality = kSceneTwinQuality;
  m.retinaHeight = kRetinaHeight;
  m.ip5Height = kIp5Height;
  out.push_back(m);
}

std::vector<double> buttonBandLuminance(cairo_surface_t* s) {
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int band = static_cast<int>(std::lround(h * kButtonBand));
  std::vector<double> out;
  for (int i = 0; i < kButtonBandParts; ++i)
    out.push_back(
        meanLuminance(s, w * i / kButtonBandParts, 0, w * (i + 1) / kButtonBandParts, band));
  return out;
}

}  // namespace art
