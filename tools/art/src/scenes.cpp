// The 34 examen pictures and the tutorial's mountain: calm flat landscapes,
// one scene for each examen's theme.
#include <cmath>
#include <functional>
#include <string>

#include "picture.h"
#include "scene_kit.h"

namespace art {

namespace {

using K = SceneKit;
using Scene = std::function<void(K&)>;
const Colour kWhite{1, 1, 1, 1};

// 1 Gratitude: golden fields of wheat under a morning sun.
void gratitude(K& k) {
  // Layers go on back to front, here and in the other scenes. A hills call fills from its ridge
  // down to the bottom of the picture, so a later ridge hides whatever lies below its crest.
  // Moving a call changes what covers what, not just the tidiness of the list.
  k.sky({{0, hex("#3d6f95")}, {0.45, hex("#9fc3d6")}, {0.62, hex("#f6e2b3")}, {1, hex("#f3c97a")}});
  // The halo goes on before the disc at the same centre, so the sun keeps a crisp edge. Both must
  // move together.
  k.glow(0.66, 0.5, 0.55, hex("#fff1c9", 0.9));
  k.disc(0.66, 0.5, 0.06, hex("#fff8e4"));
  k.cloud(0.25, 0.3, 0.22, hex("#ffffff", 0.55), 3);
  k.cloud(0.85, 0.2, 0.16, hex("#ffffff", 0.45), 4);
  k.hills(11, 0.58, 0.04, 1.2, hex("#b9c7a8"), hex("#d9cfa0"));
  auto mid = k.hills(12, 0.66, 0.05, 0.9, hex("#d9b760"), hex("#e6c070"));
  // The trees take their ground from the surface that hills returned for this same ridge, so they
  // follow its shape. They must be drawn before the next ridge, which then overlaps their lower
  // ground.
  k.forest(13, mid, 0.05, 0.45, 6, 0.07, hex("#8a9a5b"), 1);
  auto near = k.hills(14, 0.8, 0.05, 0.7, hex("#e9b44c"), hex("#c98c2e"));
  k.grass(15, near, 240, 0.09, hex("#f4cf78", 0.9));
  // A constant lambda serves as the ground, rooting these blades on a level line just above the
  // bottom edge instead of on a ridge. They are taller than the row before (0.14 against 0.09),
  // which reads as nearer.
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
  k.disc(0.5, 0.63, 0.085, hex("#fff3da"));
  k.cloud(0.2, 0.42, 0.3, hex("#f9d3c1", 0.6), 21);
  k.cloud(0.78, 0.36, 0.26, hex("#f6cbbb", 0.55), 22);
  k.cloud(0.6, 0.2, 0.2, hex("#c3c6de", 0.45), 23);
  // The horizon equals the sun's centre height, 0.63, and the water is painted after the disc. The
  // lower half of the sun is therefore covered, leaving the part from 0.545 to 0.63 above the sea.
  k.water(0.63, hex("#f1cdb1"), hex("#4f6f93"), hex("#fff2d8", 0.8), 24);
  // The glitter uses the sun's x of 0.5 and begins 0.01 below the horizon. It follows the water
  // call because the water would paint over it.
  k.reflection(0.5, 0.64, 0.08, 0.3, hex("#fff1d2", 0.85));
  k.hills(25, 0.92, 0.03, 0.8, hex("#3e5572"), hex("#2b3f58"));
  k.birds(26, 0.7, 0.3, 3, 0.012, hex("#2f3d56", 0.7));
}

// 3 Rest: an evening lake with reeds and a hammock between two trees.
void rest(K& k) {
  k.sky({{0, hex("#34557a")}, {0.4, hex("#a9b7d3")}, {0.6, hex("#f2d2c4")}});
  k.glow(0.3, 0.55, 0.4, hex("#ffe6cf", 0.7));
  k.hills(31, 0.52, 0.06, 1.1, hex("#8d9cbc"), hex("#a9b2c9"), true);
  k.water(0.58, hex("#e7cfc9"), hex("#6f84a8"), hex("#ffffff", 0.6), 32);
  auto bank = k.hills(33, 0.82, 0.04, 0.8, hex("#5b7a6a"), hex("#3e5a4f"));
  // Larger y is lower in the picture, so adding 0.01 sets the foot of the trunk slightly below the
  // ridge line. That keeps it from seeming to hover where the bank slopes.
  k.roundTree(0.62, bank(0.62) + 0.01, 0.34, hex("#4a6b5a"), hex("#3a4c44"));
  k.roundTree(0.86, bank(0.86) + 0.01, 0.3, hex("#4a6b5a"), hex("#3a4c44"));
  cairo_t* cr = k.cr();
  // The hammock hangs between the trunks at 0.62 and 0.86. Its ends sit 0.14 and 0.13 above the
  // bank and both control points 0.04 above it. On a level bank the middle of the curve would be
  // (0.14 + 3 * 0.04 + 3 * 0.04 + 0.13) / 8, about 0.064 above the ground. Moving a tree means
  // moving these points too.
  cairo_move_to(cr, k.X(0.63), k.Y(bank(0.63) - 0.14));
  cairo_curve_to(cr, k.X(0.7), k.Y(bank(0.7) - 0.04), k.X(0.79), k.Y(bank(0.79) - 0.04), k.X(0.855),
                 k.Y(bank(0.855) - 0.13));
  cairo_set_line_width(cr, k.S(0.012));
  setColour(cr, hex("#e8d7b4"));
  cairo_stroke(cr);
  k.grass(34, bank, 120, 0.08, hex("#2f4a40", 0.9));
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

// 5 Forgiveness: a stone bridge over a river in a pale misty dawn.
void forgiveness(K& k) {
  k.sky({{0, hex("#eef1f3")}, {0.4, hex("#f3e3e0")}, {0.7, hex("#e8c9cf")}});
  k.glow(0.5, 0.5, 0.5, hex("#fff4ea", 0.9));
  k.hills(51, 0.52, 0.08, 1.1, hex("#c9b9cc"), hex("#d8cbd6"), true);
  k.mist(0.55, 0.12, hex("#ffffff", 0.7));
  k.hills(52, 0.64, 0.06, 0.9, hex("#a99bb7"), hex("#b6a9c2"));
  k.water(0.7, hex("#d9cad8"), hex("#8e87a8"), hex("#ffffff", 0.6), 53);
  k.hills(54, 0.76, 0.03, 0.7, hex("#6f6a8f"), hex("#5c587c"));
  k.bridge(0.3, 0.7, 0.66, 0.12, hex("#544e73"));
  // These trees stand on a fixed line at 0.74, not on the ridge just drawn. The two groups end at
  // 0.25 and begin again at 0.76, which keeps them clear of the bridge between 0.3 and 0.7.
  k.forest(
      55, [](double) { return 0.74; }, 0.0, 0.25, 7, 0.1, hex("#5a5579"), 2);
  k.forest(
      56, [](double) { return 0.74; }, 0.76, 1.0, 6, 0.1, hex("#5a5579"), 2);
  k.birds(57, 0.55, 0.28, 3, 0.014, hex("#6f6a8f", 0.6));
}

// 6 Joy: a meadow of flowers under a bright sun.
void joy(K& k) {
  k.sky({{0, hex("#3f84b8")}, {0.5, hex("#9dd0ea")}, {0.7, hex("#e6f4f2")}});
  k.glow(0.22, 0.28, 0.5, hex("#fff4c6", 0.9));
  k.disc(0.22, 0.28, 0.07, hex("#fffbe8"));
  k.cloud(0.6, 0.25, 0.24, hex("#ffffff", 0.85), 61);
  k.cloud(0.85, 0.38, 0.18, hex("#ffffff", 0.75), 62);
  k.hills(63, 0.62, 0.05, 1.1, hex("#a7d0a6"), hex("#bfdcae"));
  auto mid = k.hills(64, 0.7, 0.05, 0.8, hex("#86c07d"), hex("#9ccc82"));
  k.forest(65, mid, 0.55, 0.9, 5, 0.07, hex("#5e9d64"), 1);
  k.hills(66, 0.8, 0.04, 0.6, hex("#6db26a"), hex("#4e9a58"));
  // The flower band starts at 0.8, the base height of the last ridge, and runs to the bottom edge.
  // It comes after that ridge, whose fill would otherwise cover the blooms.
  k.flowers(67, 0.8, 1.0, 150, 0.01,
            {hex("#f7d25c"), hex("#f29bb0"), hex("#ffffff"), hex("#f5a65b"), hex("#c9a0e3")});
  k.birds(68, 0.5, 0.18, 3, 0.012, hex("#2f5e7d", 0.7));
}

// 7 The People I Met: a small village on the hills, paths between the houses.
void people(K& k) {
  k.sky({{0, hex("#4a6f93")}, {0.45, hex("#b4c8d8")}, {0.7, hex("#f5e6d2")}});
  k.glow(0.8, 0.5, 0.4, hex("#ffeccc", 0.8));
  k.cloud(0.35, 0.24, 0.26, hex("#ffffff", 0.6), 71);
  k.hills(72, 0.56, 0.05, 1.0, hex("#a9b9bf"), hex("#c3ccc6"));
  auto town = k.hills(73, 0.68, 0.04, 0.7, hex("#c7b58f"), hex("#d6c39a"));
  const char* walls[] = {"#f3e6d3", "#eed7bd", "#f6efe3", "#e9cfb5"};
  const char* roofs[] = {"#b9654f", "#a65a4a", "#c27a55", "#9c5b52"};
  for (int i = 0; i < 9; ++i) {
    // The i % 3 term shifts houses by 0, 0.01 or 0.02 so the spacing isn't regular. House 0 stands
    // at 0.12, house 4 at 0.12 + 0.36 + 0.01 = 0.49 and house 8 at 0.86.
    double x = 0.12 + i * 0.09 + (i % 3) * 0.01;
    // Walls and roofs share the index i % 4, so a wall colour keeps the same roof. Size alternates
    // between 0.05 and 0.06, and houses 0, 3 and 6 get a chimney. The different cycle lengths keep
    // neighbours from looking alike.
    k.house(x, town(x) + 0.02, 0.05 + (i % 2) * 0.01, hex(walls[i % 4]), hex(roofs[i % 4]),
            hex("#6b5a4f"), i % 3 == 0);
  }
  // The church stands between house 4 at 0.49 and house 5 at 0.59. It is drawn after the row, so
  // where they overlap it is in front.
  k.church(0.56, town(0.56) + 0.02, 0.065, hex("#f6efe3"), hex("#a65a4a"), hex("#6b5a4f"));
  auto near = k.hills(74, 0.84, 0.04, 0.6, hex("#9bb27a"), hex("#7e9a62"));
  // Road points are listed from the viewer outward. The first lies at 1.02, below the bottom edge,
  // so the blunt end of the road is out of sight. The road follows the near hill because that
  // hill's fill would bury it.
  k.road({{0.5, 1.02}, {0.46, 0.92}, {0.52, 0.84}, {0.48, 0.76}}, 0.14, 0.02, hex("#e3d4b2"));
  k.forest(75, near, 0.02, 0.3, 4, 0.12, hex("#6b8a55"), 1);
  k.forest(76, near, 0.72, 0.98, 3, 0.12, hex("#6b8a55"), 1);
}

// 8 Work: a farm with ploughed rows and a barn.
void work(K& k) {
  k.sky({{0, hex("#3e6a8f")}, {0.5, hex("#a7c4d5")}, {0.7, hex("#efe9d8")}});
  k.disc(0.82, 0.3, 0.05, hex("#fff6dc"));
  k.glow(0.82, 0.3, 0.3, hex("#fff3d0", 0.6));
  k.cloud(0.3, 0.28, 0.3, hex("#ffffff", 0.7), 81);
  k.hills(82, 0.56, 0.05, 1.0, hex("#a9bdb2"), hex("#c0cfb8"));
  k.hills(83, 0.64, 0.03, 0.6, hex("#b9c58c"), hex("#c6cd91"));
  // Rows of the field, converging toward the farm.
  cairo_t* cr = k.cr();
  // Y is a plain multiplication with no offset, so it works for a height as well as a position.
  // The field runs from 0.68 to 0.68 + 0.34 = 1.02, a little past the bottom edge.
  cairo_rectangle(cr, 0, k.Y(0.68), k.X(1), k.Y(0.34));
  setPattern(cr, linear(0, k.Y(0.68), 0, k.Y(1), {{0, hex("#b88f5c")}, {1, hex("#8c6439")}}));
  cairo_fill(cr);
  // Each furrow joins a point on the field's top edge, spaced 0.012, to one on the bottom edge,
  // spaced 0.12. Extended upward, the lines would meet at x = 0.55 and y of about 0.644, just
  // above the field. The outer ones leave the picture (i = 14 ends at x = 2.23), which is what
  // fills the bottom corners with rows.
  for (int i = -14; i <= 14; ++i) {
    cairo_move_to(cr, k.X(0.55 + i * 0.012), k.Y(0.68));
    cairo_line_to(cr, k.X(0.55 + i * 0.12), k.Y(1.0));
  }
  // The furrows form one path and are stroked once. Cairo applies the translucent colour once per
  // stroke, so lines that touch near the top don't darken each other.
  cairo_set_line_width(cr, k.S(0.006));
  setColour(cr, hex("#6f4f2f", 0.45));
  cairo_stroke(cr);
  // The buildings and trees stand at 0.69, which is 0.01 inside the field's top edge at 0.68, so
  // no gap shows beneath them. They come after the field and its furrows for the same reason.
  k.house(0.3, 0.69, 0.09, hex("#b5524a"), hex("#7a3b38"), hex("#f2d9a8"));
  k.house(0.4, 0.69, 0.05, hex("#efe2c8"), hex("#7a3b38"), hex("#6b5a4f"), true);
  k.roundTree(0.2, 0.69, 0.14, hex("#6e8f5a"), hex("#4e5a3a"));
  k.roundTree(0.48, 0.69, 0.1, hex("#6e8f5a"), hex("#4e5a3a"));
}

// 9 The Body: a wide beach, waves running up the sand, a pale bright sky.
void bodyScene(K& k) {
  k.sky({{0, hex("#eef5f7")}, {0.4, hex("#cfe6ee")}, {0.55, hex("#b4d9e6")}});
  k.glow(0.7, 0.2, 0.5, hex("#ffffff", 0.9));
  k.cloud(0.3, 0.35, 0.28, hex("#ffffff", 0.8), 91);
  k.hills(93, 0.53, 0.05, 0.6, hex("#9cbfbf"), hex("#a9c8c4"));
  // The last argument stops the water at 0.78 instead of the default 1.0. The sand edge drawn next
  // never falls below 0.74 + 0.02 + 0.015 = 0.775, so the water reaches under it along the whole
  // width.
  k.water(0.55, hex("#8fc6d6"), hex("#3f8ea8"), hex("#ffffff", 0.7), 92, 0.78);
  cairo_t* cr = k.cr();
  cairo_move_to(cr, 0, k.Y(0.74));
  for (int i = 0; i <= 40; ++i) {
    double x = i / 40.0;
    // Two sines of different frequency make an uneven waterline. At x = 0 both are zero, so the
    // first point repeats the starting point and the line begins without a step.
    cairo_line_to(cr, k.X(x), k.Y(0.74 + 0.02 * std::sin(x * 9) + 0.015 * std::sin(x * 23)));
  }
  cairo_line_to(cr, k.X(1), k.Y(1.01));
  cairo_line_to(cr, 0, k.Y(1.01));
  cairo_close_path(cr);
  setPattern(cr, linear(0, k.Y(0.72), 0, k.Y(1), {{0, hex("#f3e5c8")}, {1, hex("#dcc297")}}));
  // The path is kept after the fill so that the same waterline can be stroked as foam. The bottom
  // side of the shape lies at 1.01 and half the stroke is 0.004, so the stroke along it stays
  // outside the picture.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, k.S(0.008));
  setColour(cr, hex("#ffffff", 0.85));
  cairo_stroke(cr);
  k.birds(94, 0.5, 0.3, 3, 0.013, hex("#46707e", 0.7));
}

// 10 The Earth: a green valley, forests and a river under a pale sky.
void earth(K& k) {
  k.sky({{0, hex("#f1f5f0")}, {0.35, hex("#d9ebe6")}, {0.55, hex("#bcdad6")}});
  k.glow(0.35, 0.3, 0.5, hex("#ffffff", 0.9));
  auto far = k.hills(101, 0.44, 0.1, 1.0, hex("#a6c3c4"), hex("#b9d1cb"), true);
  // Snow goes only on the parts of the ridge higher than 0.4, that is with a smaller y. The
  // ridge's base is 0.44, so its lower stretches stay bare. The call must come before the next
  // hills, which cover the foot of the range.
  k.caps(far, 0.03, hex("#eef4f2"), 0.4);
  k.hills(102, 0.58, 0.06, 0.9, hex("#7fae8e"), hex("#8fba93"));
  auto mid = k.hills(103, 0.68, 0.05, 0.7, hex("#5c9670"), hex("#6aa476"));
  k.forest(104, mid, 0.0, 1.0, 22, 0.07, hex("#3f7a58"), 0);
  // A road in water colours serves as the river. The near hill is painted afterwards and hides its
  // closest bends, so the river seems to come out from behind that hill.
  k.road({{0.45, 1.02}, {0.55, 0.9}, {0.42, 0.8}, {0.52, 0.72}}, 0.2, 0.02, hex("#8fc5d6"));
  auto near = k.hills(105, 0.86, 0.04, 0.6, hex("#4f8a5e"), hex("#3d744d"));
  k.forest(106, near, 0.0, 0.3, 5, 0.16, hex("#2f6246"), 0);
  k.forest(107, near, 0.75, 1.0, 4, 0.16, hex("#2f6246"), 0);
}

// 11 Silence: a still lake mirroring the mountains, morning mist.
void silence(K& k) {
  k.sky({{0, hex("#f4f6f8")}, {0.3, hex("#e0e8ef")}, {0.5, hex("#c8d6e3")}});
  auto far = k.hills(111, 0.42, 0.14, 1.1, hex("#9fb1c6"), hex("#b4c2d2"), true);
  k.caps(far, 0.04, hex("#f3f6f9"), 0.36);
  k.hills(112, 0.5, 0.06, 0.9, hex("#7f95ad"), hex("#8ea2b7"));
  k.mist(0.5, 0.08, hex("#ffffff", 0.8));
  k.water(0.52, hex("#c1cfdd"), hex("#8197b0"), hex("#ffffff", 0.55), 113);
  // The mountains again, upside down and faint, on the water.
  cairo_t* cr = k.cr();
  cairo_save(cr);
  // The clip is set before the flip, so it is in ordinary picture coordinates and covers 0.52 to
  // 1.0. A hill is filled to the bottom, and mirrored that fill stretches far above the horizon.
  // Without the clip it would tint the sky and the real mountains.
  cairo_rectangle(cr, 0, k.Y(0.52), k.X(1), k.Y(0.48));
  cairo_clip(cr);
  // Moving by 1.04 and then flipping sends a height y to 1.04 - y. The horizon at 0.52 stays where
  // it is and a crest at 0.42 lands at 0.62. The shift must be twice the water's horizon, so
  // change the two together.
  cairo_translate(cr, 0, k.Y(1.04));
  cairo_scale(cr, 1, -1);
  // The group collects the mirrored hill on a separate layer so that it can be laid on the water
  // once, at 0.35 strength, while the hill itself is drawn in its normal opaque colours.
  cairo_push_group(cr);
  K mirror(cr, k.X(1), k.Y(1));
  // The seed and the shape arguments must stay equal to those of the far range above, or the
  // reflection will show different mountains.
  mirror.hills(111, 0.42, 0.14, 1.1, hex("#9fb1c6"), hex("#b4c2d2"), true);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.35);
  // This drops both the clip and the flip. The shore and the grass that follow would otherwise be
  // drawn upside down and cut off at the horizon.
  cairo_restore(cr);
  k.hills(114, 0.93, 0.02, 0.5, hex("#5d7085"), hex("#4b5d70"));
  // The grass follows its own gentle wave between 0.91 and 0.93, close to the base height of the
  // shore ridge at 0.93.
  k.grass(
      115, [](double x) { return 0.92 + 0.01 * std::sin(x * 7); }, 160, 0.07, hex("#4b5d70", 0.9));
}

// 12 A Hard Conversation: two trees on either bank of a stream, clouds parting.
void conversation(K& k) {
  k.sky({{0, hex("#f1f0f2")}, {0.35, hex("#d8d6e3")}, {0.6, hex("#b9b9d0")}});
  k.rays(0.5, 0.2, 6, 1.0, M_PI / 2, hex("#ffffff", 0.3));
  k.cloud(0.22, 0.3, 0.38, hex("#c6c5d6", 0.9), 121);
  k.cloud(0.8, 0.26, 0.4, hex("#cfcedc", 0.9), 122);
  k.hills(123, 0.6, 0.05, 1.0, hex("#9e9fb8"), hex("#aeb0c4"));
  k.water(0.68, hex("#c3c5d6"), hex("#7d819f"), hex("#ffffff", 0.5), 124);
  // The two banks are mirror images, with right(x) equal to left(1 - x). The left one is highest
  // at x = 0.05 with 0.66 and falls to 0.66 + 0.4 * 0.4 * 0.9 = 0.804 at x = 0.45, where the
  // stream begins.
  auto left = [](double x) { return 0.66 + (x - 0.05) * (x - 0.05) * 0.9; };
  auto right = [](double x) { return 0.66 + (0.95 - x) * (0.95 - x) * 0.9; };
  cairo_t* cr = k.cr();
  for (int side = 0; side < 2; ++side) {
    cairo_move_to(cr, k.X(side ? 1 : 0), k.Y(1.01));
    for (int i = 0; i <= 60; ++i) {
      // The left bank covers x from 0 to 0.45 and the right bank 0.55 to 1. The strip between them
      // is left unpainted, so the water already drawn there becomes the stream.
      double x = side ? 0.55 + 0.45 * i / 60 : 0.45 * i / 60;
      double y = side ? right(x) : left(x);
      // Before the first point of the slope, the path goes along the bottom to stand directly
      // beneath it. For the right bank this makes the vertical side at x = 0.55; for the left bank
      // it repeats the starting corner.
      if (i == 0) cairo_line_to(cr, k.X(x), k.Y(1.01));
      // The limit of 1.01 keeps a slope from dropping below the bottom side of its own shape. With
      // the present curves y goes no lower than 0.804, so it would matter only for a steeper bank.
      cairo_line_to(cr, k.X(x), k.Y(std::min(y, 1.01)));
    }
    cairo_line_to(cr, k.X(side ? 1 : 0.45), k.Y(1.01));
    cairo_close_path(cr);
    setPattern(cr, linear(0, k.Y(0.66), 0, k.Y(1), {{0, hex("#6f7f74")}, {1, hex("#55645a")}}));
    cairo_fill(cr);
  }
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

// 14 The Poor: a town at dusk, warm windows lit along the street.
void poor(K& k) {
  k.sky({{0, hex("#2e3f63")}, {0.45, hex("#8b7ea3")}, {0.7, hex("#f0b68e")}});
  k.glow(0.7, 0.68, 0.45, hex("#ffd4a0", 0.8));
  k.stars(141, 40, 0.3, hex("#ffffff", 0.7));
  k.hills(142, 0.62, 0.04, 0.9, hex("#7a6c8c"), hex("#8b7b96"));
  auto ground = k.hills(143, 0.74, 0.02, 0.5, hex("#4d4561"), hex("#3b354c"));
  const char* walls[] = {"#5d5270", "#675b78", "#54496a"};
  for (int i = 0; i < 12; ++i) {
    // Twelve houses run from x = 0.04 to 0.04 + 11 * 0.085 = 0.975, almost the full width. Wall
    // colour and size both follow i % 3, so each colour goes with one size: 0.07, 0.085 or 0.1.
    double x = 0.04 + i * 0.085;
    k.house(x, ground(x) + 0.03, 0.07 + (i % 3) * 0.015, hex(walls[i % 3]), hex("#3f3652"),
            hex("#ffcf7d"), i % 2 == 0);
  }
  // The pool of light is painted over the houses and the ground, but before the street, so the
  // street keeps its own colour.
  k.glow(0.5, 0.9, 0.3, hex("#ffcf8a", 0.25));
  k.road({{0.5, 1.02}, {0.5, 0.78}}, 0.5, 0.05, hex("#6c6076"));
}

// 15 Hope: sunrise behind the mountains, rays across the sky.
void hope(K& k) {
  k.sky({{0, hex("#345f8c")}, {0.4, hex("#96b7d4")}, {0.58, hex("#fbe1b5")}});
  // Rays, glow and disc share the centre (0.56, 0.5) and are painted before the ranges. The far
  // ridge, with its base at 0.52, then cuts across them and the sun seems to rise from behind it.
  k.rays(0.56, 0.5, 11, 2.4, -M_PI / 2, hex("#fff1cf", 0.35));
  k.glow(0.56, 0.5, 0.5, hex("#fff0c8", 0.95));
  k.disc(0.56, 0.5, 0.07, hex("#fffaf0"));
  auto far = k.hills(151, 0.52, 0.12, 1.0, hex("#a58fab"), hex("#c5aab6"), true);
  k.caps(far, 0.02, hex("#fbe4cf"), 0.46);
  k.hills(152, 0.64, 0.07, 0.8, hex("#7d7096"), hex("#8e7f9e"));
  k.hills(153, 0.78, 0.05, 0.6, hex("#5b5780"), hex("#4b486c"));
  k.hills(154, 0.9, 0.03, 0.5, hex("#3f3f61"), hex("#34344f"));
  k.birds(155, 0.3, 0.3, 4, 0.013, hex("#fff6e2", 0.85));
}

// 16 Family: a house on a hill with a big tree, warm windows at evening.
void family(K& k) {
  k.sky({{0, hex("#3a5479")}, {0.45, hex("#c1a9bd")}, {0.7, hex("#f6caa0")}});
  k.glow(0.2, 0.66, 0.45, hex("#ffd9a8", 0.85));
  k.cloud(0.7, 0.26, 0.3, hex("#f2c6c0", 0.5), 161);
  k.hills(162, 0.64, 0.04, 0.9, hex("#a38da6"), hex("#b39aaa"));
  // The hill is a written formula rather than a seeded ridge, so its top is known: 0.6 at x = 0.6,
  // flattening toward 0.7 at the sides. At the tree, x = 0.75, the exponent is -(0.15 * 3.2)^2 =
  // -0.23 and the height about 0.62.
  auto hill = [](double x) { return 0.7 - 0.1 * std::exp(-std::pow((x - 0.6) * 3.2, 2)); };
  cairo_t* cr = k.cr();
  cairo_move_to(cr, 0, k.Y(1.01));
  // A hundred short segments trace the curve. The same lambda places the tree and the house below,
  // so changing the formula moves the ground and what stands on it together.
  for (int i = 0; i <= 100; ++i) cairo_line_to(cr, k.X(i / 100.0), k.Y(hill(i / 100.0)));
  cairo_line_to(cr, k.X(1), k.Y(1.01));
  cairo_close_path(cr);
  setPattern(cr, linear(0, k.Y(0.6), 0, k.Y(1), {{0, hex("#7f8f6a")}, {1, hex("#56684c")}}));
  cairo_fill(cr);
  k.roundTree(0.75, hill(0.75) + 0.01, 0.3, hex("#56704f"), hex("#3d4a36"));
  k.house(0.58, hill(0.58) + 0.015, 0.11, hex("#f1dfc6"), hex("#9a5a4e"), hex("#ffcf7d"), true);
  k.flowers(163, 0.82, 1.0, 60, 0.008, {hex("#f4d37a"), hex("#f3b3a6"), hex("#ffffff")});
}

// 17 Friendship: two trees side by side on a hill at sunset.
void friendship(K& k) {
  k.sky({{0, hex("#3f5a86")}, {0.4, hex("#d99fa4")}, {0.62, hex("#f8cf9a")}});
  k.glow(0.5, 0.62, 0.5, hex("#ffe0a8", 0.9));
  k.disc(0.5, 0.62, 0.07, hex("#fff2d2"));
  k.cloud(0.2, 0.35, 0.3, hex("#f3b9ad", 0.6), 171);
  k.cloud(0.8, 0.3, 0.28, hex("#eeb0a8", 0.55), 172);
  k.hills(173, 0.64, 0.04, 0.9, hex("#b87c88"), hex("#c48c8f"));
  // The crest is 0.74 - 0.08 = 0.66 at x = 0.5, directly below the sun. The trees at 0.44 and 0.57
  // stand on either side of it, at about 0.662 and 0.663, so their feet are almost level.
  auto hill = [](double x) { return 0.74 - 0.08 * std::exp(-std::pow((x - 0.5) * 2.6, 2)); };
  cairo_t* cr = k.cr();
  cairo_move_to(cr, 0, k.Y(1.01));
  for (int i = 0; i <= 100; ++i) cairo_line_to(cr, k.X(i / 100.0), k.Y(hill(i / 100.0)));
  cairo_line_to(cr, k.X(1), k.Y(1.01));
  cairo_close_path(cr);
  // The gradient starts at 0.66, the height of the crest. If the hill is made taller or lower,
  // this start should follow it.
  setPattern(cr, linear(0, k.Y(0.66), 0, k.Y(1), {{0, hex("#6f5a6e")}, {1, hex("#4b3d52")}}));
  cairo_fill(cr);
  k.roundTree(0.44, hill(0.44) + 0.01, 0.26, hex("#5c4a60"), hex("#4a3a50"));
  k.roundTree(0.57, hill(0.57) + 0.01, 0.22, hex("#5c4a60"), hex("#4a3a50"));
  k.birds(174, 0.7, 0.4, 2, 0.014, hex("#5b4458", 0.8));
}

// 18 Small Things: close to the grass, daisies and soft light.
void smallThings(K& k) {
  k.sky({{0, hex("#4d7f7a")}, {0.5, hex("#b8d6b6")}, {0.8, hex("#eaf1cf")}});
  k.bokeh(181, 30, 0.05, 0.7, 0.06, hex("#fff8d8", 0.6));
  k.glow(0.75, 0.35, 0.5, hex("#fff6d6", 0.8));
  auto g = k.hills(182, 0.78, 0.03, 0.8, hex("#94bf78"), hex("#6d9d57"));
  k.grass(183, g, 300, 0.18, hex("#6f9f54", 0.9));
  Rng rng(184);
  cairo_t* cr = k.cr();
  for (int i = 0; i < 7; ++i) {
    // A slot is 0.14 wide and the shift at most 0.03 either way, so neighbouring stems stay at
    // least 0.08 apart. Each flower takes its random numbers in the order x, top, r. An extra draw
    // anywhere in the loop would alter the flowers after it.
    double x = 0.08 + i * 0.14 + rng.uniform(-0.03, 0.03), top = rng.uniform(0.45, 0.66);
    cairo_move_to(cr, k.X(x), k.Y(1.0));
    cairo_curve_to(cr, k.X(x), k.Y(0.85), k.X(x + 0.01), k.Y(top + 0.1), k.X(x), k.Y(top));
    cairo_set_line_width(cr, k.S(0.006));
    setColour(cr, hex("#5c8a45"));
    cairo_stroke(cr);
    double r = rng.uniform(0.035, 0.055);
    for (int p = 0; p < 12; ++p) {
      // Twelve petals at steps of a sixth of pi make one full turn. If the count changes, the step
      // must change with it.
      double a = p * M_PI / 6;
      cairo_save(cr);
      cairo_translate(cr, k.X(x), k.Y(top));
      cairo_rotate(cr, a);
      cairo_scale(cr, 1, 0.35);
      // In petal coordinates the circle is centred 0.55 r out with radius 0.45 r, so it reaches
      // from 0.1 r to r. The scale flattens it to 0.35 of its width. For r = 0.05 a petal runs
      // from 0.005 to 0.05.
      cairo_arc(cr, k.S(r * 0.55), 0, k.S(r * 0.45), 0, 2 * M_PI);
      // Cairo transforms path points as they are added, and the path isn't part of the saved
      // state. The flattened petal therefore survives the restore and is filled in normal
      // coordinates. The fill then clears the path for the next petal.
      cairo_restore(cr);
      setColour(cr, hex("#ffffff", 0.95));
      cairo_fill(cr);
    }
    // The yellow centre, 0.28 r wide from the middle, goes on last and covers the inner petal tips
    // at 0.1 r.
    k.disc(x, top, r * 0.28, hex("#f3c64f"));
  }
  k.grass(
      185, [](double) { return 1.0; }, 160, 0.12, hex("#4f7d3e", 0.9));
}

// 19 Time: desert dunes under a late sun.
void timeScene(K& k) {
  k.sky({{0, hex("#3f5f8a")}, {0.45, hex("#d8b9a6")}, {0.65, hex("#f7d7a4")}});
  k.glow(0.3, 0.5, 0.5, hex("#ffe6b5", 0.9));
  k.disc(0.3, 0.5, 0.06, hex("#fff4da"));
  // Each dune ridge is lower in the picture, broader (frequency 0.7 down to 0.4) and darker than
  // the one before. Those three changes together give the depth, so a new ridge should fit into
  // all three sequences.
  k.hills(191, 0.6, 0.06, 0.7, hex("#e2b38a"), hex("#e9c29a"));
  k.hills(192, 0.7, 0.07, 0.55, hex("#d79b6c"), hex("#dfab7a"));
  k.hills(193, 0.82, 0.06, 0.45, hex("#c7845a"), hex("#b8744e"));
  k.hills(194, 0.93, 0.04, 0.4, hex("#a9643f"), hex("#955637"));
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

// 21 Fear: a lighthouse on the rocks, its light over a rough sea.
void fear(K& k) {
  k.sky({{0, hex("#24344f")}, {0.5, hex("#5f7391")}, {0.7, hex("#a9b5c4")}});
  k.cloud(0.3, 0.3, 0.5, hex("#3b4a66", 0.8), 211);
  k.cloud(0.8, 0.22, 0.45, hex("#445572", 0.8), 212);
  // The two beams and the later glow share the point (0.72, 0.42), which lies inside the tower's
  // height, from its base at 0.63 up to 0.63 - 0.26 = 0.37. Moving the lighthouse means moving all
  // three calls. The beams come before the water and the rocks, which paint over their lower
  // parts.
  k.rays(0.72, 0.42, 2, 0.9, M_PI * 1.05, hex("#fff3c4", 0.35));
  k.water(0.66, hex("#6f839e"), hex("#2d3f5a"), hex("#e6eef6", 0.7), 213);
  cairo_t* cr = k.cr();
  // The rock begins below the bottom edge and leaves through the right one at 1.01. Its top passes
  // near 0.62 around the tower, whose base at 0.63 is sunk slightly into it.
  cairo_move_to(cr, k.X(0.55), k.Y(1.01));
  cairo_curve_to(cr, k.X(0.6), k.Y(0.7), k.X(0.68), k.Y(0.6), k.X(0.8), k.Y(0.62));
  cairo_curve_to(cr, k.X(0.9), k.Y(0.64), k.X(0.95), k.Y(0.72), k.X(1.01), k.Y(0.7));
  cairo_line_to(cr, k.X(1.01), k.Y(1.01));
  cairo_close_path(cr);
  setColour(cr, hex("#2b3447"));
  cairo_fill(cr);
  k.lighthouse(0.72, 0.63, 0.26, hex("#f2efe8"), hex("#b4504a"), hex("#ffe7a0"));
  k.glow(0.72, 0.42, 0.15, hex("#fff0b0", 0.8));
  k.birds(214, 0.3, 0.45, 3, 0.012, hex("#e8edf3", 0.8));
}

// 22 Patience: terraced hills, rows of young green growth.
void patience(K& k) {
  k.sky({{0, hex("#3d6e7e")}, {0.5, hex("#b6d3cf")}, {0.7, hex("#eef2dc")}});
  k.mist(0.45, 0.1, hex("#ffffff", 0.6));
  k.hills(221, 0.46, 0.08, 1.0, hex("#a9c5b8"), hex("#bcd2bd"), true);
  // Terraces stepping down the hill, each edged and planted in rows.
  for (int i = 0; i < 7; ++i) {
    // The terraces start at 0.52 and step down by 0.075 to 0.97. Each is filled to the bottom, so
    // it hides the lower part of the one before and leaves a band. Nearly all the sizes below grow
    // with i, which makes the lower terraces look nearer.
    double base = 0.52 + i * 0.075;
    Colour top = mix(hex("#c3dc97"), hex("#5f9a4e"), i / 7.0);
    // Two octaves and a low roughness keep the edge smooth, unlike the default ridges. The
    // returned surface is used both for the pale edge line and for the planting beneath it.
    auto s = k.hills(222 + i, base, 0.03, 0.35, top, mix(top, hex("#4f7f3f"), 0.35), false, 2, 0.3);
    cairo_t* cr = k.cr();
    cairo_move_to(cr, 0, k.Y(s(0)));
    for (int j = 1; j <= 200; ++j) cairo_line_to(cr, k.X(j / 200.0), k.Y(s(j / 200.0)));
    cairo_set_line_width(cr, k.S(0.004 + 0.001 * i));
    setColour(cr, hex("#f4f9e2", 0.7));
    cairo_stroke(cr);
    Rng rng(230 + i);
    // The start is random so that rows on different terraces don't line up. The spacing grows from
    // 0.014 on the first terrace to 0.032 on the last. The generator is made anew for each
    // terrace, so changing one doesn't disturb the others.
    for (double x = rng.uniform(0, 0.02); x < 1; x += 0.014 + 0.003 * i) {
      // The foot of a shoot lies 0.018 below the edge on the first terrace and its tip 0.008
      // higher, so it starts 0.010 under the pale line. On the last terrace the foot is at 0.042,
      // the length 0.020 and the gap 0.022.
      double y = s(x) + 0.018 + 0.004 * i;
      cairo_move_to(cr, k.X(x), k.Y(y));
      cairo_line_to(cr, k.X(x), k.Y(y - 0.008 - 0.002 * i));
    }
    cairo_set_line_width(cr, k.S(0.003 + 0.0007 * i));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, hex("#3f6f35", 0.35));
    cairo_stroke(cr);
  }
  // The three trees use fixed heights because the terrace surfaces exist only inside the loop. If
  // the terraces move, these numbers must be adjusted by hand.
  k.roundTree(0.1, 0.58, 0.16, hex("#5f8f55"), hex("#4a5a3a"));
  k.cypress(0.88, 0.64, 0.2, hex("#4f7f4f"));
  k.cypress(0.92, 0.65, 0.16, hex("#4f7f4f"));
}

// 23 Desolation: a bare tree in a grey fog, soft rain.
void desolation(K& k) {
  k.sky({{0, hex("#eef0f1")}, {0.4, hex("#d4d9dc")}, {0.7, hex("#b7bec3")}});
  // The rain is painted before the ridges, so they hide its lower part and it stays in the
  // distance. In loneliness the snow comes after the tree and falls in front of it.
  k.rain(231, 260, 0.9, hex("#8e989f", 0.35));
  k.hills(232, 0.6, 0.04, 0.9, hex("#aab3b8"), hex("#b6bec2"));
  k.mist(0.62, 0.1, hex("#f2f4f5", 0.8));
  auto g = k.hills(233, 0.78, 0.03, 0.6, hex("#8c969c"), hex("#747e85"));
  k.bareTree(0.62, g(0.62) + 0.01, 0.42, hex("#4e565c"), 234);
  k.grass(235, g, 140, 0.05, hex("#5f686e", 0.8));
  k.birds(236, 0.3, 0.36, 1, 0.012, hex("#6a737a", 0.7));
}

// 24 Consolation: light streaming into a forest clearing.
void consolation(K& k) {
  k.sky({{0, hex("#35584f")}, {0.4, hex("#93b89c")}, {0.6, hex("#f3eac0")}});
  k.rays(0.45, 0.0, 8, 0.9, M_PI / 2, hex("#fff6d2", 0.4));
  k.glow(0.45, 0.3, 0.6, hex("#fff3c8", 0.6));
  auto far = k.hills(241, 0.6, 0.03, 0.9, hex("#9fbf98"), hex("#b0ca9f"));
  k.forest(242, far, 0.0, 1.0, 30, 0.16, hex("#7fa37e"), 0);
  auto mid = k.hills(243, 0.72, 0.02, 0.7, hex("#86ac6e"), hex("#94b777"));
  // The tall pines stand in two groups, up to 0.3 and from 0.68, leaving a gap for the clearing.
  // The rays and the glow, centred on x = 0.45, fall into that gap, so keep it open when changing
  // the ranges.
  k.forest(244, mid, 0.0, 0.3, 6, 0.32, hex("#4f7a57"), 0);
  k.forest(245, mid, 0.68, 1.0, 6, 0.34, hex("#4f7a57"), 0);
  k.hills(246, 0.86, 0.02, 0.5, hex("#a7c57e"), hex("#7ea35f"));
  k.flowers(247, 0.86, 1.0, 60, 0.008, {hex("#fff3b0"), hex("#ffffff")});
  k.bokeh(248, 16, 0.3, 0.8, 0.025, hex("#fffbe0", 0.7));
}

// 25 Service: a small harbour, fishing boats in the morning.
void service(K& k) {
  k.sky({{0, hex("#3a6a92")}, {0.45, hex("#a7c7dc")}, {0.6, hex("#f2e6d0")}});
  k.disc(0.2, 0.38, 0.05, hex("#fff7e0"));
  k.glow(0.2, 0.38, 0.35, hex("#fff0c8", 0.7));
  k.cloud(0.65, 0.25, 0.3, hex("#ffffff", 0.7), 251);
  auto coast = k.hills(252, 0.56, 0.06, 0.9, hex("#9db7a8"), hex("#aec3ac"));
  for (int i = 0; i < 6; ++i) {
    double x = 0.62 + i * 0.06;
    // The houses are drawn before the water, whose surface starts at 0.6. Where the coast dips
    // below that line, the water covers their feet instead of leaving them standing on it.
    k.house(x, coast(x) + 0.02, 0.04, hex(i % 2 ? "#f4ead8" : "#e9d3b6"), hex("#b26a52"),
            hex("#6b5a4f"));
  }
  k.water(0.6, hex("#a9c9d8"), hex("#3f7596"), hex("#ffffff", 0.7), 253);
  k.boat(0.3, 0.74, 0.09, hex("#b5524a"), hex("#f6efe2"));
  k.boat(0.5, 0.8, 0.1, hex("#3f5f7f"), hex("#f3e2c4"));
  k.boat(0.7, 0.7, 0.07, hex("#d9a34e"), hex("#ffffff"));
  cairo_t* cr = k.cr();
  // The pier starts at 0.8 and is 0.22 wide, ending at 1.02, past the right edge. Its length and
  // the spacing of the posts follow the picture's width, while the thickness follows the height.
  cairo_rectangle(cr, k.X(0.8), k.Y(0.86), k.X(0.22), k.S(0.02));
  setColour(cr, hex("#6b5442"));
  cairo_fill(cr);
  for (int i = 0; i < 4; ++i) {
    cairo_rectangle(cr, k.X(0.82 + i * 0.05), k.Y(0.86), k.S(0.008), k.S(0.14));
  }
  // The posts need no colour call of their own. A fill clears the path but keeps the source, so
  // the brown set for the deck still applies.
  cairo_fill(cr);
}

// 26 Nightfall: a pale twilight, the first star, village lights below.
void nightfall(K& k) {
  k.sky({{0, hex("#eee6ee")}, {0.3, hex("#cbbfdb")}, {0.6, hex("#8f88b8")}});
  k.crescent(0.78, 0.22, 0.04, hex("#fffbea"), 0.35);
  k.glow(0.78, 0.22, 0.15, hex("#ffffff", 0.5));
  k.stars(261, 16, 0.5, hex("#ffffff", 0.9));
  k.hills(262, 0.6, 0.06, 1.0, hex("#6f6c9e"), hex("#7b77a6"));
  auto g = k.hills(263, 0.72, 0.04, 0.7, hex("#4d4b7a"), hex("#403f68"));
  for (int i = 0; i < 7; ++i) {
    double x = 0.18 + i * 0.07;
    // Walls and roofs are close to the colour of the ridge behind them, so the pale windows stand
    // out. The last ridge comes after the houses and forms the dark foreground.
    k.house(x, g(x) + 0.02, 0.045, hex("#3a3962"), hex("#2f2e52"), hex("#ffd78a"));
  }
  k.hills(264, 0.88, 0.03, 0.5, hex("#33325a"), hex("#29284a"));
}

// 27 Beauty: blossoming trees by a lake in spring.
void beauty(K& k) {
  k.sky({{0, hex("#4f7fb0")}, {0.45, hex("#b7d2e8")}, {0.65, hex("#f6e9ee")}});
  k.cloud(0.3, 0.26, 0.26, hex("#ffffff", 0.8), 271);
  auto far = k.hills(272, 0.5, 0.1, 1.0, hex("#a7b6d2"), hex("#bcc6dc"), true);
  k.caps(far, 0.03, hex("#f7f9fc"), 0.44);
  k.hills(273, 0.58, 0.04, 0.8, hex("#9cc4a6"), hex("#a9ccab"));
  k.water(0.62, hex("#c8dcea"), hex("#7fa6c8"), hex("#ffffff", 0.7), 274);
  auto bank = k.hills(275, 0.82, 0.03, 0.6, hex("#8dbb7f"), hex("#6ea468"));
  k.blossomTree(0.2, bank(0.2) + 0.01, 0.4, hex("#6b4f4f"), hex("#f4b9c9"), 276);
  k.blossomTree(0.78, bank(0.78) + 0.01, 0.34, hex("#6b4f4f"), hex("#f7c8d6"), 277);
  k.flowers(278, 0.86, 1.0, 60, 0.008, {hex("#ffffff"), hex("#f7c1d0")});
}

// 28 Anger: jagged rocks and breaking waves under a hot, hazy sky.
void anger(K& k) {
  k.sky({{0, hex("#f8ece0")}, {0.35, hex("#f4cfae")}, {0.6, hex("#e59a78")}});
  k.glow(0.3, 0.45, 0.4, hex("#fff0d8", 0.8));
  // Five octaves and a roughness of 0.55, against the defaults of 4 and 0.45, break up the sharp
  // crests. This gives the jagged outline that the calmer scenes avoid.
  k.hills(281, 0.58, 0.14, 1.3, hex("#b0685a"), hex("#9c5a52"), true, 5, 0.55);
  k.water(0.68, hex("#c58a80"), hex("#6a4a5a"), hex("#fff1e6", 0.8), 282);
  cairo_t* cr = k.cr();
  Rng rng(283);
  for (int i = 0; i < 6; ++i) {
    // The rocks and the waves below share one generator. Adding a rock or another random draw here
    // also shifts where every wave starts.
    double x = 0.1 + i * 0.17 + rng.uniform(-0.03, 0.03), y = 0.84 + rng.uniform(-0.03, 0.05);
    double s = rng.uniform(0.06, 0.1);
    // The centre is a fraction of the width, but the offsets from it go through S, a fraction of
    // the height. That lets the spacing follow a wide or narrow picture without stretching the
    // rocks.
    cairo_move_to(cr, k.X(x) - k.S(s), k.Y(y));
    cairo_line_to(cr, k.X(x) - k.S(s * 0.3), k.Y(y - s * 1.1));
    cairo_line_to(cr, k.X(x) + k.S(s * 0.4), k.Y(y - s * 0.8));
    cairo_line_to(cr, k.X(x) + k.S(s), k.Y(y));
    cairo_close_path(cr);
    setColour(cr, hex("#5a3f4a"));
    cairo_fill(cr);
  }
  for (int i = 0; i < 9; ++i) {
    // Nine foam lines run from y = 0.74 to 0.98, drawn after the rocks so that they break in front
    // of them. Each is 5 * 0.12 = 0.6 long. One that starts at -0.1 ends at 0.5, and one that
    // starts at 0.5 runs off the right side.
    double y = 0.74 + i * 0.03, x0 = rng.uniform(-0.1, 0.5);
    cairo_move_to(cr, k.X(x0), k.Y(y));
    for (int j = 0; j < 5; ++j) {
      double xa = x0 + j * 0.12;
      // One wave is 0.12 long: a raised hump over the first 0.08, then a shallow dip over the
      // remaining 0.04. The dip ends where the next hump starts, so the line has no breaks.
      cairo_curve_to(cr, k.X(xa + 0.03), k.Y(y - 0.025), k.X(xa + 0.07), k.Y(y - 0.02),
                     k.X(xa + 0.08), k.Y(y));
      cairo_curve_to(cr, k.X(xa + 0.09), k.Y(y + 0.01), k.X(xa + 0.11), k.Y(y + 0.01),
                     k.X(xa + 0.12), k.Y(y));
    }
    cairo_set_line_width(cr, k.S(0.005));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The foam grows from 0.35 opaque at the back to 0.75 at the front, because i also counts
    // toward the viewer.
    setColour(cr, hex("#fff1e6", 0.35 + 0.05 * i));
    cairo_stroke(cr);
  }
}

// 29 Mercy: a rainbow over a valley after the rain.
void mercy(K& k) {
  k.sky({{0, hex("#53708e")}, {0.45, hex("#b3c4d6")}, {0.7, hex("#eef0e8")}});
  // The rainbow's centre at 0.72 is below the first ridge's base at 0.62. The clouds and hills
  // painted afterwards cover the lower ends of the arc, so it seems to rise from behind the
  // valley.
  k.rainbow(0.55, 0.72, 0.55, 0.45);
  k.cloud(0.15, 0.22, 0.3, hex("#d5dde6", 0.85), 291);
  k.cloud(0.85, 0.3, 0.32, hex("#dfe5ec", 0.8), 292);
  k.hills(293, 0.62, 0.06, 1.0, hex("#9fb8b0"), hex("#b2c6b8"));
  auto mid = k.hills(294, 0.72, 0.05, 0.8, hex("#86ad88"), hex("#9ab98f"));
  k.forest(295, mid, 0.0, 1.0, 16, 0.06, hex("#5f8a66"), 1);
  // Here again a road in a pale blue serves as water. The front ridge, drawn next, hides its
  // nearest stretch.
  k.road({{0.6, 1.02}, {0.66, 0.9}, {0.58, 0.8}, {0.62, 0.74}}, 0.12, 0.01, hex("#b7d4dc"));
  k.hills(296, 0.88, 0.04, 0.6, hex("#6f9a6e"), hex("#557f58"));
  k.birds(297, 0.4, 0.3, 3, 0.012, hex("#ffffff", 0.8));
}

// 30 Loneliness: one tree in a wide snowy field, a pale winter sky.
void loneliness(K& k) {
  k.sky({{0, hex("#f3f5f8")}, {0.45, hex("#dde5ee")}, {0.65, hex("#c7d3e0")}});
  k.glow(0.3, 0.4, 0.4, hex("#ffffff", 0.8));
  k.hills(301, 0.6, 0.05, 0.8, hex("#b5c2d2"), hex("#c6d1dd"));
  auto g = k.hills(302, 0.7, 0.02, 0.5, hex("#eef2f6"), hex("#d9e1ea"));
  k.bareTree(0.66, g(0.66) + 0.005, 0.3, hex("#5a6778"), 303);
  k.snow(304, 120, hex("#ffffff", 0.9));
  k.birds(305, 0.3, 0.32, 1, 0.012, hex("#7b8797", 0.8));
}

// 31 Grief: an empty bench by a misty lake in late autumn.
void grief(K& k) {
  k.sky({{0, hex("#f1ecef")}, {0.4, hex("#dcd1db")}, {0.62, hex("#c4b7c8")}});
  k.hills(311, 0.56, 0.05, 0.9, hex("#a99cb2"), hex("#b8adc0"));
  k.mist(0.58, 0.1, hex("#f6f2f5", 0.85));
  k.water(0.62, hex("#c9bfcd"), hex("#8b7f98"), hex("#ffffff", 0.5), 312);
  auto bank = k.hills(313, 0.84, 0.03, 0.6, hex("#6e6479"), hex("#5a5165"));
  // An empty bench under an autumn tree, leaves coming down.
  cairo_t* cr = k.cr();
  // The bench takes one ground height, at its centre, for all its parts. It therefore stays level
  // even where the bank slopes.
  double bx = 0.3, b = bank(0.3) + 0.01;
  k.roundTree(0.2, bank(0.2) + 0.01, 0.42, hex("#9a7f86"), hex("#4f4658"));
  // The seat is 0.18 wide and centred on bx, with a back rail above it. The legs start at -0.08
  // and +0.072 and are 0.008 wide, so their outer edges lie evenly at -0.08 and +0.08.
  cairo_rectangle(cr, k.X(bx) - k.S(0.09), k.Y(b - 0.05), k.S(0.18), k.S(0.012));
  cairo_rectangle(cr, k.X(bx) - k.S(0.09), k.Y(b - 0.085), k.S(0.18), k.S(0.01));
  cairo_rectangle(cr, k.X(bx) - k.S(0.08), k.Y(b - 0.05), k.S(0.008), k.S(0.05));
  cairo_rectangle(cr, k.X(bx) + k.S(0.072), k.Y(b - 0.05), k.S(0.008), k.S(0.05));
  cairo_rectangle(cr, k.X(bx) - k.S(0.08), k.Y(b - 0.09), k.S(0.008), k.S(0.04));
  cairo_rectangle(cr, k.X(bx) + k.S(0.072), k.Y(b - 0.09), k.S(0.008), k.S(0.04));
  setColour(cr, hex("#4a4150"));
  // All six rectangles are filled as one path. They run in the same direction, so under cairo's
  // default winding rule the overlaps stay solid. An even-odd rule would leave holes where the
  // parts cross.
  cairo_fill(cr);
  Rng rng(314);
  for (int i = 0; i < 14; ++i) {
    double lx = rng.uniform(0.1, 0.6), ly = rng.uniform(0.45, 0.85);
    cairo_save(cr);
    cairo_translate(cr, k.X(lx), k.Y(ly));
    cairo_rotate(cr, rng.uniform(0, M_PI));
    cairo_scale(cr, 1, 0.5);
    cairo_arc(cr, 0, 0, k.S(0.007), 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, hex("#a9868c", 0.85));
    cairo_fill(cr);
  }
  k.grass(315, bank, 100, 0.05, hex("#4f4658", 0.8));
}

// 32 Trust: a sailboat on a calm sea under a wide pale sky.
void trust(K& k) {
  k.sky({{0, hex("#f4f7f8")}, {0.4, hex("#dbe9ef")}, {0.6, hex("#b9d6e2")}});
  k.glow(0.6, 0.5, 0.5, hex("#ffffff", 0.8));
  k.cloud(0.25, 0.4, 0.3, hex("#ffffff", 0.8), 321);
  k.hills(322, 0.6, 0.03, 0.6, hex("#9fbcc8"), hex("#aac4cf"));
  k.water(0.62, hex("#a9cbd9"), hex("#3f7a98"), hex("#ffffff", 0.75), 323);
  k.boat(0.55, 0.76, 0.16, hex("#3b556e"), hex("#fbf7ee"));
  // The reflection has the boat's x and starts 0.01 below the boat's own y of 0.76. Move the two
  // together.
  k.reflection(0.55, 0.77, 0.04, 0.08, hex("#fbf7ee", 0.5));
  k.birds(324, 0.75, 0.38, 2, 0.012, hex("#5c7f92", 0.7));
}

// 33 The Journey: a road winding through the hills to far mountains.
void journey(K& k) {
  k.sky({{0, hex("#f4f4ee")}, {0.35, hex("#e0e8df")}, {0.55, hex("#c6d9d3")}});
  k.glow(0.6, 0.35, 0.4, hex("#ffffff", 0.8));
  auto far = k.hills(331, 0.42, 0.12, 1.0, hex("#a6b9c0"), hex("#b8c9ca"), true);
  k.caps(far, 0.03, hex("#f6f8f6"), 0.36);
  k.hills(332, 0.54, 0.06, 0.8, hex("#8eb09c"), hex("#9dbaa2"));
  k.hills(333, 0.66, 0.05, 0.7, hex("#77a07f"), hex("#86ab86"));
  // The width falls from 0.22 to 0.005 along six points that swing left and right, which carries
  // the eye to the mountains. The near ridge is painted afterwards and covers the closest part.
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

// Appends one picture for each examen and then the tutorial's mountain. Nothing is painted here:
// each entry holds a function that draws later, when it is handed a cairo context and its size.
void addScenes(std::vector<Picture>& out, const std::vector<Examen>& examens) {
  for (const auto& x : examens) {
    // Rows count from 1, so row 1 takes gratitude and row 34 takes peace. A row outside 1 to 34
    // would read past the table.
    Scene scene = kScenes[x.row - 1];
    bool white = x.whiteButton;
    out.push_back({backgroundFile(x), x.width, x.height, true, Picture::Jpeg, false,
                   [scene, white](cairo_t* cr, const Env& e) {
                     // The kit takes its size from the environment at drawing time, not from the
                     // width and height listed above. Scenes work in fractions, so they adapt to
                     // the size they are given.
                     K k(cr, e.w, e.h);
                     scene(k);
                     // The toning comes last so that it acts on the finished scene. Painted
                     // earlier, it would be covered by the sky. The mountain below has no button
                     // flag and skips this step.
                     k.buttonTone(white);
                   }});
  }
  // Scaled by the size of the first pictures' rows (about 3:2) to H tall in
  // portrait: 1920 x 1280 covers a 720 x 1280 screen.
  out.push_back({"assets/mountain.jpg", 1920, 1280, true, Picture::Jpeg, false,
                 [](cairo_t* cr, const Env& e) {
                   K k(cr, e.w, e.h);
                   mountain(k);
                 }});
}

}  // namespace art
