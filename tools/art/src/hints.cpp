// The pictures that are text: the first-use hints and the tutorial welcome.
#include <cmath>

#include "palette.h"
#include "picture.h"

namespace art {

namespace {

namespace pal = palette;
using Style = Faces::Style;

// A full-width band, nearly opaque, with a thin accent line at the edges the
// veils meet.
void band(cairo_t* cr, const Env& e, bool topLine) {
  cairo_rectangle(cr, 0, 0, e.w, e.h);
  setPattern(cr, linear(0, 0, 0, e.h, {{0, hex("#ffffff", 0.96)}, {1, hex("#f7f4ee", 0.96)}}));
  cairo_fill(cr);
  double t = e.w / 320;
  setColour(cr, withAlpha(pal::teal, 0.55));
  cairo_rectangle(cr, 0, e.h - t * 1.5, e.w, t * 1.5);
  cairo_fill(cr);
  if (topLine) {
    cairo_rectangle(cr, 0, 0, e.w, t * 1.5);
    cairo_fill(cr);
  }
}

// The menu button as the screen shows it, in a ring that calls the eye.
void drawnMenuButton(cairo_t* cr, double cx, double cy, double size) {
  for (int i = 0; i < 2; ++i) {
    cairo_arc(cr, cx, cy, size * (0.6 + 0.11 * i), 0, 2 * M_PI);
    cairo_set_line_width(cr, size * 0.035);
    setColour(cr, withAlpha(pal::gold, 0.85 - 0.45 * i));
    cairo_stroke(cr);
  }
  cairo_arc(cr, cx, cy, size * 0.5, 0, 2 * M_PI);
  setColour(cr, pal::teal);
  cairo_fill(cr);
  lineStyle(cr, size * 0.075);
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, cx - size * 0.22, cy + i * size * 0.15);
    cairo_line_to(cr, cx + size * 0.22, cy + i * size * 0.15);
  }
  setColour(cr, pal::white);
  cairo_stroke(cr);
}

void arrowHead(cairo_t* cr, double x, double y, double angle, double len) {
  for (double side : {-0.5, 0.5}) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - len * std::cos(angle + side), y - len * std::sin(angle + side));
  }
}

// Menu hint: the button drawn where it stands (top-left), a curved arrow from
// the words to it, and what the menu offers. bx, by, bs: the button in image
// pixels for the content width the variant is made for.
void menuHint(cairo_t* cr, const Env& e, double bx, double by, double bs, double textLeft) {
  band(cr, e, false);
  drawnMenuButton(cr, bx, by, bs);
  double u = e.h / 341;
  double tx = textLeft, tw = e.w - tx - e.w * 0.05;
  Style title{"EBGaramond-Italic", 54 * u, pal::teal, 0, tw, 1.0, Style::Left};
  Style body{"OpenSans-Regular", 29 * u, pal::ink, 0, tw, 1.12, Style::Left};
  const char* head = "Toca el menú";
  const char* text =
      "Allí puedes elegir otro examen, cambiar la música de fondo o el tamaño del texto, "
      "y leer más sobre Orantia.";
  auto th = e.faces.measure(cr, title, head).height;
  auto bh = e.faces.measure(cr, body, text).height;
  double top = std::max(e.h * 0.5 - (th + bh + 14 * u) / 2, e.h * 0.14);
  e.faces.drawCentred(cr, title, head, tx + tw / 2, top + th / 2);
  e.faces.drawCentred(cr, body, text, tx + tw / 2, top + th + 14 * u + bh / 2);
  // The arrow leaves the heading's left and bends up into the button's ring.
  double sx = tx - 18 * u, sy = top + th * 0.55;
  double ex = bx + bs * 0.62, ey = by + bs * 0.62;
  lineStyle(cr, 4.5 * u);
  cairo_move_to(cr, sx, sy);
  cairo_curve_to(cr, sx - (sx - ex) * 0.55, sy + 8 * u, ex + 10 * u, ey + (sy - ey) * 0.6, ex, ey);
  setColour(cr, pal::gold);
  cairo_stroke(cr);
  arrowHead(cr, ex, ey, std::atan2(ey - (ey + (sy - ey) * 0.6), ex - (ex + 10 * u)), 20 * u);
  cairo_stroke(cr);
}

// A pointing hand, drawn in outline: index finger up, the other fingers
// folded, thumb to the side. (x, y) is the fingertip; s its scale.
void hand(cairo_t* cr, double x, double y, double s) {
  auto capsule = [&](double cx, double top, double w, double h) {
    roundedRect(cr, cx - w / 2, top, w, h, w / 2);
  };
  cairo_new_path(cr);
  capsule(x, y, 0.34 * s, 1.25 * s);                        // index finger
  capsule(x + 0.36 * s, y + 0.78 * s, 0.32 * s, 0.75 * s);  // folded fingers
  capsule(x + 0.69 * s, y + 0.86 * s, 0.30 * s, 0.66 * s);
  capsule(x + 0.98 * s, y + 0.96 * s, 0.28 * s, 0.56 * s);
  roundedRect(cr, x - 0.2 * s, y + 1.05 * s, 1.35 * s, 1.0 * s, 0.38 * s);  // palm
  cairo_save(cr);
  cairo_translate(cr, x - 0.28 * s, y + 1.35 * s);
  cairo_rotate(cr, -0.75);
  roundedRect(cr, -0.15 * s, -0.55 * s, 0.3 * s, 0.75 * s, 0.15 * s);  // thumb
  cairo_restore(cr);
}

void swipeHint(cairo_t* cr, const Env& e) {
  band(cr, e, true);
  double u = e.w / 960;
  double cx = e.w / 2;
  // Two pages, the front one sliding left.
  double pw = 150 * u, ph = 200 * u, py = e.h * 0.12;
  for (int i = 0; i < 2; ++i) {
    double x = cx - pw / 2 + (i ? -70 : 70) * u;
    roundedRect(cr, x, py, pw, ph, 12 * u);
    setColour(cr, i ? pal::white : hex("#eef3f2"));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3 * u);
    setColour(cr, withAlpha(pal::teal, i ? 0.9 : 0.45));
    cairo_stroke(cr);
    for (int l = 0; l < 5; ++l) {
      double lx = x + 22 * u, ly = py + 40 * u + l * 28 * u;
      cairo_move_to(cr, lx, ly);
      cairo_line_to(cr, lx + (l == 4 ? 60 : 106) * u, ly);
    }
    lineStyle(cr, 6 * u);
    setColour(cr, withAlpha(pal::tealLight, i ? 0.5 : 0.25));
    cairo_stroke(cr);
  }
  // The hand with its path to the left.
  double hx = cx + 110 * u, hy = py + ph * 0.45;
  lineStyle(cr, 5 * u);
  cairo_move_to(cr, hx - 30 * u, hy + 6 * u);
  cairo_line_to(cr, hx - 250 * u, hy + 6 * u);
  setColour(cr, pal::gold);
  cairo_stroke(cr);
  arrowHead(cr, hx - 255 * u, hy + 6 * u, M_PI, 26 * u);
  cairo_stroke(cr);
  // Outline of the hand as one shape: a wide stroke of every part, then
  // their fill over it, so no inner seams show.
  hand(cr, hx, hy - 8 * u, 70 * u);
  cairo_set_line_width(cr, 10 * u);
  setColour(cr, pal::teal);
  cairo_stroke_preserve(cr);
  setColour(cr, pal::white);
  cairo_fill(cr);

  Style title{"EBGaramond-Italic", 60 * u, pal::teal};
  Style body{"OpenSans-Regular", 31 * u, pal::ink, 0, e.w * 0.8, 1.1};
  e.faces.drawCentred(cr, title, "Desliza hacia la izquierda", cx, e.h * 0.67);
  e.faces.drawCentred(cr, body, "para pasar a la página siguiente del examen.", cx, e.h * 0.8);
}

void introText(cairo_t* cr, const Env& e) {
  double u = e.h / 193;
  Style title{"DISCO___", 54 * u, pal::white};
  Style line{"OpenSans-Regular", 24 * u, pal::white, 0, e.w * 0.98, 1.0};
  Style tap{"OpenSans-Italic", 21 * u, hex("#fff4dc")};
  const char* t1 = "Te damos la bienvenida a Orantia";
  const char* t2 = "Cada día, un examen para mirar tu jornada con Dios.";
  const char* t3 = "Toca la pantalla para comenzar";
  // A welcome longer than the picture is wide is set smaller to fit it.
  double widest = e.w * 0.94, titleWidth = e.faces.measure(cr, title, t1).width;
  if (titleWidth > widest) title.size *= widest / titleWidth;
  auto shape = [&](cairo_t* c) {
    e.faces.pathCentred(c, title, t1, e.w / 2, e.h * 0.25);
    e.faces.pathCentred(c, line, t2, e.w / 2, e.h * 0.62);
    e.faces.pathCentred(c, tap, t3, e.w / 2, e.h * 0.86);
    cairo_fill(c);
  };
  // A dark soft halo keeps white words readable over any part of the photo.
  softShape(cr, 9 * u, hex("#0b1a22", 0.55), 0, 1.5 * u, shape);
  softShape(cr, 3 * u, hex("#0b1a22", 0.35), 0, 1 * u, shape);
  e.faces.drawCentred(cr, title, t1, e.w / 2, e.h * 0.25);
  e.faces.drawCentred(cr, line, t2, e.w / 2, e.h * 0.62);
  e.faces.drawCentred(cr, tap, t3, e.w / 2, e.h * 0.86);
}

}  // namespace

void drawHints(std::vector<Picture>& out) {
  // 956: made for content widths up to 1240 (720 in portrait); 1250: wider.
  out.push_back({"assets/helper-menu-esp-956.png", 960, 341, true, Picture::Png, true,
                 [](cairo_t* cr, const Env& e) {
                   double k = 960.0 / 720;  // pixels per unit at 720 wide
                   menuHint(cr, e, 50 * k, 44 * k, 65 * k, 250);
                 }});
  out.push_back({"assets/helper-menu-esp-1250.png", 1280, 348, true, Picture::Png, true,
                 [](cairo_t* cr, const Env& e) { menuHint(cr, e, 42, 38, 58 * 1.1, 190); }});
  out.push_back(
      {"assets/helper-text-swipe-left-esp-956.png", 960, 624, true, Picture::Png, true, swipeHint});
  out.push_back({"assets/helper-text-swipe-left-esp-1250.png", 1280, 832, true, Picture::Png, true,
                 swipeHint});
  out.push_back({"assets/text-intro1esp.png", 680, 193, true, Picture::Png, true, introText});
  for (auto& p : out)
    if (p.path.starts_with("assets/helper-") || p.path == "assets/text-intro1esp.png")
      p.followsContent = true;  // W wide, or a share of it
  // The narrow hints are W wide up to 1240 units: 1136 on a turned tall iPhone,
  // scaled twice; 1024 on a turned iPad, scaled twice. A PNG is decoded whole,
  // and these stand on the screen with the first pages: the 2732 pixels of a
  // turned iPad Pro would hold every iPad some 13 MB more while they show, so
  // the Pro scales them up a third. The wide ones are W wide from 1280, up to
  // three times 1280 or twice 1920.
  for (auto& p : out) {
    if (!p.path.starts_with("assets/helper-")) continue;
    if (p.path.ends_with("-956.png")) {
      p.ip5Factor = 2.0 * 1136 / 960;
      p.retinaFactor = 2048.0 / 960;
    } else {
      p.retinaFactor = 3.0;
    }
  }
  // The wide hints are for screens more than 1240 units wide; the tall
  // iPhones' class is at most 1136.
  for (auto& p : out)
    if (p.path.starts_with("assets/helper-") && p.path.ends_with("-1250.png"))
      p.tallIphoneTwin = false;
}

}  // namespace art
