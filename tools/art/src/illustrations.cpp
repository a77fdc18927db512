// The app's logo and the book on the about page.
#include <cmath>

#include "palette.h"
#include "picture.h"

namespace art {

namespace {

namespace pal = palette;
using Style = Faces::Style;

// The orant: a figure with hands raised in prayer, before a rising sun.
void orant(cairo_t* cr, double cx, double cy, double s, const Colour& c) {
  lineStyle(cr, s * 0.055);
  setColour(cr, c);
  cairo_arc(cr, cx, cy - s * 0.36, s * 0.085, 0, 2 * M_PI);
  cairo_fill(cr);
  // Arms: from the shoulders out and up, open like a cup.
  cairo_move_to(cr, cx - s * 0.36, cy - s * 0.52);
  cairo_curve_to(cr, cx - s * 0.34, cy - s * 0.2, cx - s * 0.18, cy - s * 0.16, cx, cy - s * 0.16);
  cairo_curve_to(cr, cx + s * 0.18, cy - s * 0.16, cx + s * 0.34, cy - s * 0.2, cx + s * 0.36,
                 cy - s * 0.52);
  cairo_stroke(cr);
  // Robe: a long soft bell.
  cairo_move_to(cr, cx - s * 0.1, cy - s * 0.2);
  cairo_curve_to(cr, cx - s * 0.12, cy + s * 0.1, cx - s * 0.2, cy + s * 0.3, cx - s * 0.24,
                 cy + s * 0.42);
  cairo_line_to(cr, cx + s * 0.24, cy + s * 0.42);
  cairo_curve_to(cr, cx + s * 0.2, cy + s * 0.3, cx + s * 0.12, cy + s * 0.1, cx + s * 0.1,
                 cy - s * 0.2);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void logo(cairo_t* cr, const Env& e) {
  double cx = e.w / 2, cy = e.h / 2, r = std::min(e.w, e.h) * 0.45;
  softShape(cr, r * 0.06, hex("#ffffff", 0.75), 0, 0,
            [&](cairo_t* c) { cairo_arc(c, cx, cy, r * 1.03, 0, 2 * M_PI), cairo_fill(c); });
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  setPattern(cr, radial(cx, cy + r * 0.25, 0, r * 1.2,
                        {{0, hex("#fff6df")}, {0.45, hex("#f6e2b0")}, {1, hex("#e6c27a")}}));
  cairo_fill(cr);
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_clip(cr);
  // Sun and its rays behind the figure, hills at the foot.
  double sy = cy + r * 0.3;
  for (int i = 0; i < 13; ++i) {
    double a = M_PI + M_PI * (i + 0.5) / 13;
    cairo_move_to(cr, cx + std::cos(a) * r * 0.42, sy + std::sin(a) * r * 0.42);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.9, sy + std::sin(a) * r * 0.9);
  }
  lineStyle(cr, r * 0.02);
  setColour(cr, hex("#ffffff", 0.75));
  cairo_stroke(cr);
  cairo_arc(cr, cx, sy, r * 0.34, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  setColour(cr, hex("#ffffff", 0.9));
  cairo_fill(cr);
  cairo_move_to(cr, cx - r, sy + r * 0.1);
  cairo_curve_to(cr, cx - r * 0.4, sy - r * 0.12, cx + r * 0.2, sy + r * 0.12, cx + r,
                 sy - r * 0.02);
  cairo_line_to(cr, cx + r, cy + r);
  cairo_line_to(cr, cx - r, cy + r);
  cairo_close_path(cr);
  setPattern(cr, linear(0, sy, 0, cy + r, {{0, pal::tealLight}, {1, pal::tealDeep}}));
  cairo_fill(cr);
  cairo_restore(cr);
  orant(cr, cx, cy - r * 0.02, r * 0.95, pal::tealDeep);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_line_width(cr, r * 0.035);
  setColour(cr, pal::white);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r * 0.93, 0, 2 * M_PI);
  cairo_set_line_width(cr, r * 0.012);
  setColour(cr, withAlpha(pal::teal, 0.6));
  cairo_stroke(cr);
}

// The cover is drawn flat in its own space (cw x ch) and then sheared into
// a three-quarter view; spine and page block are the faces beside it.
void book(cairo_t* cr, const Env& e) {
  cairo_rectangle(cr, 0, 0, e.w, e.h);
  setPattern(
      cr, radial(e.w * 0.5, e.h * 0.42, 0, e.w * 0.75, {{0, hex("#fdfcf9")}, {1, hex("#ece7dd")}}));
  cairo_fill(cr);

  const double cw = 400, ch = 560;
  // Seen from a little above and to the left: the near corner is the
  // spine's edge, cover and spine both rise as they go back.
  cairo_matrix_t cover;
  cairo_matrix_init(&cover, 0.80, -0.16, 0.0, 0.95, e.w * 0.375, e.h * 0.2);
  const double sx = -72, sy = -24;  // the spine's depth, going back to the left
  auto pt = [&](double x, double y) {
    double px = x, py = y;
    cairo_matrix_transform_point(&cover, &px, &py);
    return std::pair{px, py};
  };
  auto [tlx, tly] = pt(0, 0);
  auto [blx, bly] = pt(0, ch);
  auto [trx, try_] = pt(cw, 0);
  auto [brx, bry] = pt(cw, ch);
  auto quad = [&](double ax, double ay, double bx, double by, double cx, double cy, double dx,
                  double dy) {
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    cairo_line_to(cr, cx, cy);
    cairo_line_to(cr, dx, dy);
    cairo_close_path(cr);
  };

  // Shadow on the table, falling back and to the right.
  softShape(cr, 26, hex("#3a3126", 0.34), 0, 0, [&](cairo_t* c) {
    cairo_move_to(c, blx + sx, bly + sy);
    cairo_line_to(c, blx, bly + 4);
    cairo_line_to(c, brx + 6, bry + 2);
    cairo_line_to(c, brx + 70, bry - 30);
    cairo_line_to(c, blx + sx + 90, bly + sy - 40);
    cairo_close_path(c);
    cairo_fill(c);
  });
  // Spine.
  quad(tlx, tly, tlx + sx, tly + sy, blx + sx, bly + sy, blx, bly);
  setPattern(cr, linear(tlx + sx, 0, tlx, 0, {{0, hex("#163337")}, {1, hex("#22464b")}}));
  cairo_fill(cr);
  lineStyle(cr, 2.5);
  setColour(cr, withAlpha(pal::gold, 0.9));
  for (double f : {0.07, 0.09, 0.91, 0.93}) {
    cairo_move_to(cr, tlx, tly + (bly - tly) * f);
    cairo_line_to(cr, tlx + sx, tly + sy + (bly - tly) * f);
  }
  cairo_stroke(cr);
  // Top: the page block between the boards.
  quad(tlx, tly, trx, try_, trx + sx, try_ + sy, tlx + sx, tly + sy);
  setColour(cr, hex("#21454a"));
  cairo_fill(cr);
  quad(tlx + sx * 0.1 + 6, tly + sy * 0.1 - 1, trx + sx * 0.1 - 4, try_ + sy * 0.1,
       trx + sx * 0.9 - 4, try_ + sy * 0.9, tlx + sx * 0.9 + 6, tly + sy * 0.9 - 1);
  setPattern(cr, linear(0, try_ + sy, 0, tly, {{0, hex("#e9e1cf")}, {1, hex("#f8f3e8")}}));
  cairo_fill(cr);

  cairo_save(cr);
  cairo_transform(cr, &cover);
  cairo_rectangle(cr, 0, 0, cw, ch);
  setPattern(cr,
             linear(0, 0, cw, ch, {{0, hex("#3a7177")}, {0.6, pal::teal}, {1, hex("#214549")}}));
  cairo_fill(cr);
  // Gold frame, emblem and title.
  cairo_rectangle(cr, 22, 22, cw - 44, ch - 44);
  cairo_set_line_width(cr, 3);
  setColour(cr, pal::gold);
  cairo_stroke(cr);
  cairo_rectangle(cr, 30, 30, cw - 60, ch - 60);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  double ex = cw / 2, ey = ch * 0.36, er = 74;
  cairo_arc(cr, ex, ey, er, 0, 2 * M_PI);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  for (int i = 0; i < 12; ++i) {
    double a = 2 * M_PI * i / 12;
    cairo_move_to(cr, ex + std::cos(a) * er * 0.55, ey + std::sin(a) * er * 0.55);
    cairo_line_to(cr, ex + std::cos(a) * er * 0.82, ey + std::sin(a) * er * 0.82);
  }
  lineStyle(cr, 3);
  cairo_stroke(cr);
  cairo_arc(cr, ex, ey, er * 0.34, 0, 2 * M_PI);
  cairo_fill(cr);
  // The book the about page credits: "Examen diario: una guía para orar tu
  // jornada", by M. Arriaga, Ediciones Selvaran.
  Style title{"EBGaramond-Regular", 58, pal::goldLight};
  e.faces.drawCentred(cr, title, "Examen", cw / 2, ch * 0.6);
  e.faces.drawCentred(cr, title, "diario", cw / 2, ch * 0.7);
  Style sub{"EBGaramond-Italic", 21, withAlpha(pal::goldLight, 0.92), 0, cw * 0.8};
  e.faces.drawCentred(cr, sub, "Una guía para orar tu jornada", cw / 2, ch * 0.785);
  Style author{"EBGaramond-Regular", 19, withAlpha(pal::goldLight, 0.95), 2.2};
  e.faces.drawCentred(cr, author, "M. ARRIAGA", cw / 2, ch * 0.855);
  Style house{"EBGaramond-Italic", 14, withAlpha(pal::goldLight, 0.8)};
  e.faces.drawCentred(cr, house, "Ediciones Selvaran", cw / 2, ch * 0.915);
  cairo_restore(cr);

  // Light from the upper left across the cover.
  quad(tlx, tly, trx, try_, brx, bry, blx, bly);
  setPattern(
      cr,
      linear(tlx, tly, brx, bry,
             {{0, hex("#ffffff", 0.16)}, {0.5, hex("#ffffff", 0.0)}, {1, hex("#000000", 0.12)}}));
  cairo_fill(cr);
}

}  // namespace

void drawIllustrations(std::vector<Picture>& out) {
  out.push_back({"assets/circle-logo1.png", 520, 513, true, Picture::Png, false, logo});
  out.push_back({"assets/de-book-3d-v1a.jpg", 800, 800, true, Picture::Jpeg, true, book});
  // Both a share of the screen's width.
  for (auto& p : out)
    if (p.path == "assets/circle-logo1.png" || p.path == "assets/de-book-3d-v1a.jpg")
      p.followsContent = true;
}

}  // namespace art
