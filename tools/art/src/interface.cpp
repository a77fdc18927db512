// Frames, buttons, sheets, headers, step marks, hints and the other pieces
// the screens lay over the pictures.
#include <cmath>
#include <string>

#include "palette.h"
#include "picture.h"

namespace art {

namespace {

namespace pal = palette;
using Style = Faces::Style;

// A light panel that reads well at 92% opacity over a picture: warm white,
// a faint fall of light from the top and a hairline edge.
void panel(cairo_t* cr, const Env& e, double radius) {
  // The outline lies 3 units in, so the edge stroke, 2 wide and centred on it, covers 2 to 4 and
  // is not cut off by the canvas. The fill preserves the path because the same outline is stroked
  // next.
  const double m = 3;
  roundedRect(cr, m, m, e.w - 2 * m, e.h - 2 * m, radius);
  setPattern(cr, linear(0, 0, 0, e.h, {{0, pal::white}, {0.5, pal::paper}, {1, hex("#f4f1ea")}}));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  setColour(cr, hex("#d8d1c4", 0.9));
  cairo_stroke(cr);
  // The inner line runs 3 units further in; taking the same 3 off the radius, 38 to 35 for both
  // panels, keeps its corners concentric with the outer ones.
  roundedRect(cr, m + 3, m + 3, e.w - 2 * m - 6, e.h - 2 * m - 6, radius - 3);
  cairo_set_line_width(cr, 1.5);
  setColour(cr, withAlpha(pal::white, 0.9));
  cairo_stroke(cr);
}

// Centre and radius both come from the width, so the canvas has to be square. At width 80 the
// radius is 37 and the stroke 4.8 wide, which puts the outer edge at 39.4 of the 40 available.
void dot(cairo_t* cr, const Env& e) {
  double c = e.w / 2, r = e.w / 2 - 3;
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  setColour(cr, pal::white);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, e.w * 0.06);
  setColour(cr, withAlpha(pal::tealDeep, 0.75));
  cairo_stroke(cr);
}

// Three frames of 75 x 75 stacked: middle, top cap, bottom cap of a slim
// rounded bar in the middle of the frame width.
void scrollSheet(cairo_t* cr, const Env&) {
  // These sizes are literal and do not follow Env, so the drawing fits only the 75 x 225 canvas it
  // is registered with: x = (75 - 26) / 2 = 24.5, with a cap radius of 13.
  const double bw = 26, x = (75 - bw) / 2, r = bw / 2;
  Colour c = withAlpha(pal::tealDeep, 0.5);
  setColour(cr, c);
  cairo_rectangle(cr, x, 0, bw, 75);
  cairo_fill(cr);
  cairo_new_sub_path(cr);
  // The arc goes from left to right over the top. Its centre is at 75 + 13 + 2 = 90, so the cap
  // begins at 77, two units inside its frame, while the straight sides run right to the frame's
  // end at 150.
  cairo_arc(cr, x + r, 75 + r + 2, r, M_PI, 2 * M_PI);
  cairo_line_to(cr, x + bw, 150);
  cairo_line_to(cr, x, 150);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x, 150);
  cairo_line_to(cr, x + bw, 150);
  // Angles 0 to pi pass through the lowest point: the centre is at 210 and the cap ends at 223.
  // Cairo joins the current point to the start of the arc, and that line is the bar's right side.
  cairo_arc(cr, x + r, 225 - r - 2, r, 0, M_PI);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Strokes three bars at a pitch of 2.1 thicknesses, which leaves 1.1 clear between them, so a
// larger thickness also spreads the bars. The round ends add half a thickness beyond len at either
// side.
void hamburger(cairo_t* cr, double cx, double cy, double len, double thick, const Colour& c) {
  lineStyle(cr, thick);
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, cx - len / 2, cy + i * thick * 2.1);
    cairo_line_to(cr, cx + len / 2, cy + i * thick * 2.1);
  }
  setColour(cr, c);
  cairo_stroke(cr);
}

void menuButton(cairo_t* cr, const Env& e, bool white) {
  double c = e.w / 2, len = e.w * 0.5, thick = e.w * 0.075;
  // The halo is dark behind white bars and light behind dark ones, so the sign still stands out on
  // a background close to its own colour.
  Colour line = white ? pal::white : hex("#1e2b2e");
  Colour halo = white ? hex("#0d1a1d", 0.55) : hex("#ffffff", 0.85);
  softShape(cr, e.w * 0.06, halo, 0, 0, [&](cairo_t* lc) {
    // Only the full opacity matters here, not the black: softShape uses the layer as a mask and
    // paints through it with halo.
    hamburger(lc, c, c, len, thick * 1.6, {0, 0, 0, 1});
  });
  hamburger(cr, c, c, len, thick, line);
}

// Leaves the outline as the current path for the caller to fill. It does not clear an earlier
// path, so one still pending on cr would be filled along with it.
void speaker(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx - 0.30 * s, cy - 0.11 * s);
  cairo_line_to(cr, cx - 0.16 * s, cy - 0.11 * s);
  cairo_line_to(cr, cx + 0.02 * s, cy - 0.27 * s);
  cairo_line_to(cr, cx + 0.02 * s, cy + 0.27 * s);
  cairo_line_to(cr, cx - 0.16 * s, cy + 0.11 * s);
  cairo_line_to(cr, cx - 0.30 * s, cy + 0.11 * s);
  cairo_close_path(cr);
}

void soundIcon(cairo_t* cr, const Env& e, bool on) {
  double c = e.w / 2, s = e.w;
  softShape(cr, 3, hex("#000000", 0.35), 0, 1.5,
            [&](cairo_t* lc) { cairo_arc(lc, c, c, s * 0.42, 0, 2 * M_PI), cairo_fill(lc); });
  cairo_arc(cr, c, c, s * 0.42, 0, 2 * M_PI);
  setColour(cr, hex("#ffffff", 0.94));
  cairo_fill(cr);
  // The speaker is moved left by 0.04 of the width to make room for the waves or the cross.
  speaker(cr, c - 0.04 * s, c, s);
  // This colour also serves the waves or the cross stroked at the end, since a fill uses up the
  // path but leaves the source set.
  setColour(cr, pal::ink);
  cairo_fill(cr);
  lineStyle(cr, s * 0.045);
  if (on) {
    for (int i = 0; i < 2; ++i) {
      double r = s * (0.13 + 0.09 * i);
      // Without a new sub-path cairo would draw a line from the end of the first wave to the start
      // of the second. At width 80 the radii are 10.4 and 17.6.
      cairo_new_sub_path(cr);
      cairo_arc(cr, c + 0.02 * s, c, r, -0.85, 0.85);
    }
  } else {
    double x = c + 0.2 * s, d = 0.075 * s;
    cairo_move_to(cr, x - d, c - d), cairo_line_to(cr, x + d, c + d);
    cairo_move_to(cr, x + d, c - d), cairo_line_to(cr, x - d, c + d);
  }
  cairo_stroke(cr);
}

// A short rule with a small diamond in its middle, the ornament of headers.
void ornament(cairo_t* cr, double cx, double cy, double half, double d, const Colour& c) {
  // The rules stop 1.9 d from the centre and the diamond reaches only d, leaving a gap of 0.9 d on
  // either side. half has to be larger than 1.9 d, or the rules would run inwards.
  cairo_set_line_width(cr, d * 0.28);
  cairo_move_to(cr, cx - half, cy), cairo_line_to(cr, cx - d * 1.9, cy);
  cairo_move_to(cr, cx + d * 1.9, cy), cairo_line_to(cr, cx + half, cy);
  setColour(cr, c);
  cairo_stroke(cr);
  cairo_move_to(cr, cx, cy - d), cairo_line_to(cr, cx + d, cy);
  cairo_line_to(cr, cx, cy + d), cairo_line_to(cr, cx - d, cy);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void headerTall(cairo_t* cr, const Env& e) {
  Style s{"EBGaramond-Italic", e.h * 0.40, pal::teal};
  e.faces.drawCentred(cr, s, "Examen de hoy", e.w / 2, e.h * 0.40);
  ornament(cr, e.w / 2, e.h * 0.80, e.w * 0.26, e.h * 0.05, withAlpha(pal::gold, 0.95));
}

void headerWide(cairo_t* cr, const Env& e) {
  Style s{"EBGaramond-Italic", e.h * 0.62, pal::teal};
  // The words are measured first because the ornaments stand outside them. At 1000 x 97 a rule
  // starts about tw / 2 + 49 from the middle and ends at 340, so words wider than about 582 would
  // make it run back inwards; check this when changing the text or its size.
  double tw = e.faces.measure(cr, s, "Examen de hoy").width;
  e.faces.drawCentred(cr, s, "Examen de hoy", e.w / 2, e.h * 0.47);
  double gap = e.h * 0.35, d = e.h * 0.07;
  Colour g = withAlpha(pal::gold, 0.95);
  // side is -1 for the left ornament and 1 for the right, and mirrors the horizontal offsets. The
  // diamond is symmetrical, so its own corners need no side.
  for (int side = -1; side <= 1; side += 2) {
    double inner = e.w / 2 + side * (tw / 2 + gap), outer = e.w / 2 + side * e.w * 0.34;
    cairo_set_line_width(cr, d * 0.3);
    cairo_move_to(cr, inner + side * d * 2.2, e.h * 0.52);
    cairo_line_to(cr, outer, e.h * 0.52);
    setColour(cr, g);
    cairo_stroke(cr);
    cairo_move_to(cr, inner, e.h * 0.52 - d), cairo_line_to(cr, inner + d, e.h * 0.52);
    cairo_line_to(cr, inner, e.h * 0.52 + d), cairo_line_to(cr, inner - d, e.h * 0.52);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

void badgeDisc(cairo_t* cr, double cx, double cy, double r) {
  // The shadow spreads past r, so the caller has to leave a margin. stepNumber passes 0.44 of the
  // width, which at 120 gives r = 52.8 and leaves 7.2 around the disc.
  softShape(cr, r * 0.06, hex("#000000", 0.25), 0, r * 0.03,
            [&](cairo_t* lc) { cairo_arc(lc, cx, cy, r, 0, 2 * M_PI), cairo_fill(lc); });
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  setPattern(cr, linear(0, cy - r, 0, cy + r, {{0, pal::tealLight}, {1, pal::tealDeep}}));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.86, 0, 2 * M_PI);
  cairo_set_line_width(cr, r * 0.035);
  setColour(cr, withAlpha(pal::goldLight, 0.9));
  cairo_stroke(cr);
}

void stepNumber(cairo_t* cr, const Env& e, int n) {
  double c = e.w / 2;
  badgeDisc(cr, c, c, e.w * 0.44);
  // Two digits take more width, so they are set smaller to suit the same disc: at width 120, 9
  // gets size 52.8 and 10 gets 45.6.
  Style s{"OpenSans-Regular", e.w * (n < 10 ? 0.44 : 0.38), pal::white};
  e.faces.drawCentred(cr, s, std::to_string(n), c, c);
}

void introBanner(cairo_t* cr, const Env& e) {
  // A radius of half the remaining height turns both ends into half-circles. At height 86, m is
  // 6.88 and r is 36.12.
  double m = e.h * 0.08, r = (e.h - 2 * m) / 2;
  softShape(cr, e.h * 0.05, hex("#000000", 0.22), 0, e.h * 0.03, [&](cairo_t* lc) {
    roundedRect(lc, m, m, e.w - 2 * m, e.h - 2 * m, r), cairo_fill(lc);
  });
  roundedRect(cr, m, m, e.w - 2 * m, e.h - 2 * m, r);
  setPattern(cr, linear(0, m, 0, e.h - m, {{0, pal::tealLight}, {1, pal::tealDeep}}));
  cairo_fill(cr);
  // Inset and radius change by the same 0.08 of the height, so the gold line stays parallel to the
  // edge round the ends as well.
  roundedRect(cr, m + e.h * 0.08, m + e.h * 0.08, e.w - 2 * m - e.h * 0.16,
              e.h - 2 * m - e.h * 0.16, r - e.h * 0.08);
  cairo_set_line_width(cr, e.h * 0.025);
  setColour(cr, withAlpha(pal::goldLight, 0.85));
  cairo_stroke(cr);
  Style s{"EBGaramond-Italic", e.h * 0.52, pal::white};
  e.faces.drawCentred(cr, s, "Introducción", e.w / 2, e.h * 0.47);
}

void helpButton(cairo_t* cr, const Env& e) {
  double c = e.w / 2;
  cairo_arc(cr, c, c, e.w * 0.46, 0, 2 * M_PI);
  setColour(cr, pal::teal);
  cairo_fill(cr);
  Style s{"OpenSans-Bold", e.w * 0.62, pal::white};
  e.faces.drawCentred(cr, s, "?", c, c + e.w * 0.02);
}

void closeButton(cairo_t* cr, const Env& e) {
  // The margin is a fixed 6 and gives the shadow, shifted 2 down, space to show. At height 67 the
  // radius is (67 - 12) / 2 = 27.5, so the ends are half-circles.
  double m = 6, r = (e.h - 2 * m) / 2;
  softShape(cr, 4, hex("#000000", 0.28), 0, 2, [&](cairo_t* lc) {
    roundedRect(lc, m, m, e.w - 2 * m, e.h - 2 * m, r), cairo_fill(lc);
  });
  roundedRect(cr, m, m, e.w - 2 * m, e.h - 2 * m, r);
  setPattern(cr, linear(0, m, 0, e.h - m, {{0, pal::white}, {1, hex("#eeebe5")}}));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  setColour(cr, hex("#c9c1b3"));
  cairo_stroke(cr);
  // A small cross, then the word.
  double cx = e.w * 0.25, cy = e.h / 2, d = e.h * 0.13;
  lineStyle(cr, e.h * 0.055);
  cairo_move_to(cr, cx - d, cy - d), cairo_line_to(cr, cx + d, cy + d);
  cairo_move_to(cr, cx + d, cy - d), cairo_line_to(cr, cx - d, cy + d);
  setColour(cr, pal::teal);
  cairo_stroke(cr);
  Style s{"MyriadPro-Regular", e.h * 0.4, pal::ink};
  // At width 188 the cross is centred at 47 and the word at about 107. A longer word would grow
  // towards the cross, so the two positions have to be changed together.
  e.faces.drawCentred(cr, s, "Cerrar", e.w * 0.57, cy);
}

// Frames 1-3 plain left, middle, right; 4-6 the same selected; a one-column
// divider at x 340. Caps round off the outer ends; the middle frames repeat
// sideways unchanged so the control can stretch them.
void segmentSheet(cairo_t* cr, const Env&) {
  const double h = 67, top = 4, bottom = h - 4, r = 12;
  // The first index is plain or selected, the second the top or bottom colour of the gradient.
  Colour fill[2][2] = {{pal::white, hex("#f1eee8")}, {hex("#d9e8e7"), hex("#b9d3d1")}};
  Colour edge = hex("#9fb3b2");
  for (int sel = 0; sel < 2; ++sel) {
    for (int part = 0; part < 3; ++part) {
      // The selected middle frame, sel 1 and part 1, starts at (3 + 1) * 56 = 224. The six frames
      // end at 336, short of the divider.
      double x0 = (sel * 3 + part) * 56.0;
      cairo_save(cr);
      // The shapes below are drawn wider than a frame, so each is clipped to its own 56 units. A
      // clip can only shrink, so without the save and restore the second frame would have no area
      // left to draw in.
      cairo_rectangle(cr, x0, 0, 56, h);
      cairo_clip(cr);
      // An open side is pushed 40 past the frame, well beyond the corner radius of 12, so only
      // straight top and bottom edges remain inside the clip. The closed side of a cap stops 2
      // short, which leaves room for the edge stroke.
      double left = part == 0 ? x0 + 2 : x0 - 40, right = part == 2 ? x0 + 54 : x0 + 96;
      roundedRect(cr, left, top, right - left, bottom - top, r);
      setPattern(cr, linear(0, top, 0, bottom, {{0, fill[sel][0]}, {1, fill[sel][1]}}));
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, 2);
      setColour(cr, edge);
      cairo_stroke(cr);
      cairo_restore(cr);
    }
  }
  // Filled rather than stroked, because a 1-wide stroke centred on a whole coordinate would be
  // spread over two columns.
  cairo_rectangle(cr, 340, top, 1, bottom - top);
  setColour(cr, edge);
  cairo_fill(cr);
}

void missingImage(cairo_t* cr, const Env& e) {
  roundedRect(cr, 2, 2, e.w - 4, e.h - 4, 6);
  setColour(cr, hex("#e9e6e0"));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  setColour(cr, hex("#9a948a"));
  cairo_stroke(cr);
  cairo_move_to(cr, e.w * 0.14, e.h * 0.8);
  cairo_line_to(cr, e.w * 0.4, e.h * 0.42);
  cairo_line_to(cr, e.w * 0.58, e.h * 0.64);
  cairo_line_to(cr, e.w * 0.7, e.h * 0.52);
  cairo_line_to(cr, e.w * 0.86, e.h * 0.8);
  cairo_close_path(cr);
  // The disc drawn after the peaks is filled with this same grey, as the source stays set.
  setColour(cr, hex("#b4ada1"));
  cairo_fill(cr);
  cairo_arc(cr, e.w * 0.72, e.h * 0.3, e.h * 0.1, 0, 2 * M_PI);
  cairo_fill(cr);
  lineStyle(cr, 3);
  cairo_move_to(cr, e.w * 0.2, e.h * 0.12), cairo_line_to(cr, e.w * 0.8, e.h * 0.88);
  setColour(cr, hex("#b0504a"));
  cairo_stroke(cr);
}

// The two states differ in edge colour and inner disc only, so the outline does not shift between
// them. At width 48 its outer edge lies at 20.16 + 1.44 = 21.6 of the 24 available.
void radio(cairo_t* cr, const Env& e, bool on) {
  double c = e.w / 2;
  cairo_arc(cr, c, c, e.w * 0.42, 0, 2 * M_PI);
  setColour(cr, pal::white);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, e.w * 0.06);
  setColour(cr, on ? pal::teal : hex("#8c9a9b"));
  cairo_stroke(cr);
  if (on) {
    cairo_arc(cr, c, c, e.w * 0.22, 0, 2 * M_PI);
    setColour(cr, pal::teal);
    cairo_fill(cr);
  }
}

void checkbox(cairo_t* cr, const Env& e, bool on) {
  double m = e.w * 0.1;
  roundedRect(cr, m, m, e.w - 2 * m, e.h - 2 * m, e.w * 0.14);
  setColour(cr, on ? pal::teal : pal::white);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, e.w * 0.06);
  setColour(cr, on ? pal::teal : hex("#8c9a9b"));
  cairo_stroke(cr);
  if (on) {
    lineStyle(cr, e.w * 0.1);
    // The tick is one path, so the round join from lineStyle shapes its corner.
    cairo_move_to(cr, e.w * 0.28, e.h * 0.52);
    cairo_line_to(cr, e.w * 0.44, e.h * 0.68);
    cairo_line_to(cr, e.w * 0.73, e.h * 0.34);
    setColour(cr, pal::white);
    cairo_stroke(cr);
  }
}

// Chevrons that tell a tall text scrolls on.
void indicator(cairo_t* cr, const Env& e, bool up) {
  double c = e.w / 2;
  cairo_arc(cr, c, c, e.w * 0.44, 0, 2 * M_PI);
  setColour(cr, hex("#ffffff", 0.88));
  cairo_fill(cr);
  // y grows downwards, so s = -1 puts the tip above the ends. At width 56, d is 8.96; for up, y is
  // 32.48, the tip lies at about 26.2 and the ends at about 38.8.
  double d = e.w * 0.16, y = c + (up ? d / 2 : -d / 2), s = up ? -1 : 1;
  lineStyle(cr, e.w * 0.08);
  cairo_move_to(cr, c - d * 1.4, y - s * d * 0.7);
  cairo_line_to(cr, c, y + s * d * 0.7);
  cairo_line_to(cr, c + d * 1.4, y - s * d * 0.7);
  setColour(cr, pal::teal);
  cairo_stroke(cr);
}

void white(cairo_t* cr, const Env&) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
}

}  // namespace

// Declared outside the unnamed namespace, as inside it these would name separate functions local
// to this source.
void drawHints(std::vector<Picture>& out);
void drawIllustrations(std::vector<Picture>& out);

// Appends entries that only describe the pictures; the drawing functions stored in them run later,
// on main's worker threads. The loops over out touch whatever it already holds, so they rely on
// paths and sizes being final by then.
void addInterface(std::vector<Picture>& out) {
  // text must be true for a function that uses e.faces: main puts those pictures on a single
  // worker because text layout is not thread-safe.
  auto png = [&](std::string path, int w, int h, bool retina, bool text, auto fn) {
    out.push_back({"assets/" + path, w, h, retina, Picture::Png, text, fn});
  };
  png("roundedRectTall.png", 680, 1200, true, false,
      [](cairo_t* cr, const Env& e) { panel(cr, e, 38); });
  png("roundedRectWide.png", 1240, 660, true, false,
      [](cairo_t* cr, const Env& e) { panel(cr, e, 38); });
  png("ex-circle.png", 80, 80, true, false, dot);
  png("scroll75x225.png", 75, 225, false, false, scrollSheet);
  png("menu-btn-white.png", 72, 72, true, false,
      [](cairo_t* cr, const Env& e) { menuButton(cr, e, true); });
  png("menu-btn-dark.png", 72, 72, true, false,
      [](cairo_t* cr, const Env& e) { menuButton(cr, e, false); });
  png("sound-icon-on3.png", 80, 80, true, false,
      [](cairo_t* cr, const Env& e) { soundIcon(cr, e, true); });
  png("sound-icon-off3.png", 80, 80, true, false,
      [](cairo_t* cr, const Env& e) { soundIcon(cr, e, false); });
  png("todays-examen-tall.png", 400, 158, true, true, headerTall);
  png("todays-examen-wide.png", 1000, 97, true, true, headerWide);
  png("step_0.png", 560, 86, true, true, introBanner);
  // n is captured by value because the function runs after the loop has ended. At 120 x 120 these
  // marks just meet the area limit for the @4x twin.
  for (int n = 1; n <= 14; ++n)
    png("step_" + std::to_string(n) + ".png", 120, 120, true, true,
        [n](cairo_t* cr, const Env& e) { stepNumber(cr, e, n); });
  png("btn-help.png", 32, 32, true, true, helpButton);
  // The @4x limit is on area, not on side length: 188 * 67 = 12596 is below 14400, so this button
  // gets the twin too.
  png("close-btn-white2a.png", 188, 67, true, true, closeButton);
  png("widget-segmented-control-2.png", 343, 67, false, false, segmentSheet);
  // Entries that are not PNG or do not belong under assets/ are added directly, since the helper
  // fixes both.
  out.push_back({"assets/backgrounds/white.gif", 720, 1280, false, Picture::Gif, false, white});
  out.push_back({"_ui/missing-image.png", 64, 48, false, Picture::Png, false, missingImage});
  for (int on = 0; on < 2; ++on) {
    std::string state = on ? "on" : "off";
    out.push_back({"_ui/radio-" + state + ".png", 48, 48, true, Picture::Png, false,
                   [on](cairo_t* cr, const Env& e) { radio(cr, e, on); }});
    out.push_back({"_ui/checkbox-" + state + ".png", 48, 48, true, Picture::Png, false,
                   [on](cairo_t* cr, const Env& e) { checkbox(cr, e, on); }});
  }
  out.push_back({"_ui/scroll-indicator-up.png", 56, 56, true, Picture::Png, false,
                 [](cairo_t* cr, const Env& e) { indicator(cr, e, true); }});
  out.push_back({"_ui/scroll-indicator-down.png", 56, 56, true, Picture::Png, false,
                 [](cairo_t* cr, const Env& e) { indicator(cr, e, false); }});
  // Shown at a share of the screen: the panels, headers, the intro banner and
  // the step marks (0.12 W, 0.09 W in landscape).
  for (auto& p : out)
    if (p.path.starts_with("assets/roundedRect") || p.path.starts_with("assets/todays-examen") ||
        p.path.starts_with("assets/step_"))
      p.followsContent = true;
  // The panels are a flat translucent fill stretched to the screen's shape,
  // which shows no loss when scaled up; a PNG is decoded whole, and at twice
  // the 1200 x 1920 class each would hold a tablet some 42 MB while it
  // decodes. Their @2x stays at twice the base.
  for (auto& p : out)
    if (p.path.starts_with("assets/roundedRect")) p.retinaFactor = 2;
  // The small pieces (buttons, icons, marks) also get an @4x twin for screens
  // scaled three times or more: a few kilobytes each.
  for (auto& p : out)
    if (p.retina && p.w * p.h <= 120 * 120) p.quad = true;
  // These come after the loops above, so their pictures get none of those flags and have to set
  // their own, as drawIllustrations does with followsContent.
  drawHints(out);
  drawIllustrations(out);
}

}  // namespace art
