// Draws the app's icon, the emblem of the title page (a figure with raised
// arms before a rising sun, on a golden disc), as a square PNG of each size
// asked for. A drawing of its own, apart from the picture generator: it needs
// only Cairo.
//
//   orantia-icon OUT_DIR SIZE...   writes OUT_DIR/SIZExSIZE/apps/orantia.png

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Rgb {
  double r, g, b;
};
constexpr Rgb kRing{1.0, 0.99, 0.96};
constexpr Rgb kGoldLight{0.97, 0.86, 0.58};
constexpr Rgb kGoldDeep{0.88, 0.66, 0.30};
constexpr Rgb kSun{1.0, 0.97, 0.90};
constexpr Rgb kHill{0.24, 0.47, 0.47};
constexpr Rgb kFigure{0.11, 0.25, 0.27};

void set(cairo_t* cr, Rgb c, double a = 1) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// Everything is drawn in a unit square; small sizes leave out the fine lines.
void drawIcon(cairo_t* cr, int px) {
  cairo_scale(cr, px, px);
  const double cx = 0.5, cy = 0.5, outer = 0.48, inner = px < 24 ? 0.44 : 0.435;
  bool fine = px >= 32;

  // A soft shadow under the disc, where there is room for one.
  if (fine) {
    cairo_arc(cr, cx, cy + 0.01, outer, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
  }
  cairo_arc(cr, cx, cy, outer, 0, 2 * M_PI);
  set(cr, kRing);
  cairo_fill(cr);

  cairo_save(cr);
  cairo_arc(cr, cx, cy, inner, 0, 2 * M_PI);
  cairo_clip(cr);
  cairo_pattern_t* gold = cairo_pattern_create_radial(cx, cy + 0.08, 0.02, cx, cy, inner);
  cairo_pattern_add_color_stop_rgb(gold, 0, kGoldLight.r, kGoldLight.g, kGoldLight.b);
  cairo_pattern_add_color_stop_rgb(gold, 1, kGoldDeep.r, kGoldDeep.g, kGoldDeep.b);
  cairo_set_source(cr, gold);
  cairo_paint(cr);
  cairo_pattern_destroy(gold);

  const double horizon = 0.66;
  if (fine) {
    // Rays of the rising sun.
    set(cr, kSun, 0.75);
    cairo_set_line_width(cr, px >= 64 ? 0.012 : 0.02);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i <= 10; ++i) {
      double a = M_PI + M_PI * i / 10.0;
      cairo_move_to(cr, cx + 0.16 * std::cos(a), horizon + 0.16 * std::sin(a));
      cairo_line_to(cr, cx + 0.40 * std::cos(a), horizon + 0.40 * std::sin(a));
      cairo_stroke(cr);
    }
  }
  cairo_arc(cr, cx, horizon, 0.13, M_PI, 2 * M_PI);
  set(cr, kSun);
  cairo_fill(cr);

  // The hill the figure stands on.
  cairo_move_to(cr, 0, horizon);
  cairo_curve_to(cr, 0.3, horizon - 0.03, 0.7, horizon - 0.03, 1, horizon);
  cairo_line_to(cr, 1, 1);
  cairo_line_to(cr, 0, 1);
  cairo_close_path(cr);
  set(cr, kHill);
  cairo_fill(cr);

  // The figure: head, raised arms, a long robe.
  set(cr, kFigure);
  cairo_arc(cr, cx, 0.33, px < 24 ? 0.06 : 0.05, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, px < 24 ? 0.075 : 0.05);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int side : {-1, 1}) {
    cairo_move_to(cr, cx + side * 0.05, 0.43);
    cairo_curve_to(cr, cx + side * 0.17, 0.42, cx + side * 0.17, 0.32, cx + side * 0.16, 0.22);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, cx - 0.05, 0.40);
  cairo_line_to(cr, cx + 0.05, 0.40);
  cairo_line_to(cr, cx + 0.10, horizon + 0.02);
  cairo_line_to(cr, cx - 0.10, horizon + 0.02);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);

  if (fine) {
    // The thin inner ring of the emblem.
    cairo_arc(cr, cx, cy, inner - 0.025, 0, 2 * M_PI);
    set(cr, kRing, 0.55);
    cairo_set_line_width(cr, 0.008);
    cairo_stroke(cr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: orantia-icon OUT_DIR SIZE...\n");
    return 2;
  }
  namespace fs = std::filesystem;
  for (int i = 2; i < argc; ++i) {
    int px = std::atoi(argv[i]);
    if (px < 16 || px > 1024) {
      std::fprintf(stderr, "orantia-icon: a size from 16 to 1024 pixels, not %s\n", argv[i]);
      return 2;
    }
    std::string size = std::to_string(px) + "x" + std::to_string(px);
    fs::path dir = fs::path(argv[1]) / size / "apps";
    fs::create_directories(dir);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px, px);
    cairo_t* cr = cairo_create(s);
    drawIcon(cr, px);
    cairo_destroy(cr);
    std::string file = (dir / "orantia.png").string();
    cairo_status_t st = cairo_surface_write_to_png(s, file.c_str());
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "orantia-icon: cannot write %s: %s\n", file.c_str(),
                   cairo_status_to_string(st));
      return 1;
    }
  }
  return 0;
}
