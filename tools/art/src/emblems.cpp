// The circle emblems: a round medallion in the examen's colour with a white
// line symbol of its theme, transparent outside the circle.
#include <cmath>
#include <functional>
#include <string>

#include "palette.h"
#include "picture.h"

namespace art {

namespace {

struct Medallion {
  Colour light, deep;
};

// Symbols are drawn in a unit square [-1, 1] around the centre, y down.
struct Pen {
  // Borrowed from emblem(), as is the pattern below; Pen releases neither.
  cairo_t* cr;
  cairo_pattern_t* ground;  // the disc's own fill, to knock shapes out of lines behind
  double line;              // line width in symbol units

  // Strokes whatever path has been gathered since the last drawing call and clears it. Width and
  // colour are set anew each time, because knockout() leaves the ground as the source and some
  // symbols change the width.
  void stroke() {
    lineStyle(cr, line);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_stroke(cr);
  }
  // Also clears the path. Open pieces are filled as if closed by a straight line.
  void fill() {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
  }
  // Fills the current path with the disc's ground, then outlines it.
  void knockout() {
    // The fill has to come first and keep the path: the outline then lies on top with its full
    // width, and lines drawn earlier vanish inside the shape.
    cairo_set_source(cr, ground);
    cairo_fill_preserve(cr);
    stroke();
  }
  void move(double x, double y) { cairo_move_to(cr, x, y); }
  void to(double x, double y) { cairo_line_to(cr, x, y); }
  void curve(double a, double b, double c, double d, double e, double f) {
    cairo_curve_to(cr, a, b, c, d, e, f);
  }
  // Without the new sub-path, Cairo would draw a line from the current point to the start of the
  // circle.
  void circle(double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  }
  // Angles grow clockwise on the picture, since y points down: -M_PI / 2 is the top.
  void arc(double x, double y, double r, double a0, double a1) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, a0, a1);
  }
  void close() { cairo_close_path(cr); }
  // Runs from the lower tip up the left side to the notch at y - 0.22 s, then down the right side
  // with mirrored numbers. The shape is about s wide.
  void heart(double x, double y, double s) {
    move(x, y + 0.45 * s);
    curve(x - 0.1 * s, y + 0.35 * s, x - 0.55 * s, y + 0.05 * s, x - 0.5 * s, y - 0.2 * s);
    curve(x - 0.45 * s, y - 0.5 * s, x - 0.08 * s, y - 0.5 * s, x, y - 0.22 * s);
    curve(x + 0.08 * s, y - 0.5 * s, x + 0.45 * s, y - 0.5 * s, x + 0.5 * s, y - 0.2 * s);
    curve(x + 0.55 * s, y + 0.05 * s, x + 0.1 * s, y + 0.35 * s, x, y + 0.45 * s);
    close();
  }
  // Three bumps from left to right; close() draws the flat base at y + 0.25 s.
  void cloud(double x, double y, double s) {
    move(x - 0.55 * s, y + 0.25 * s);
    curve(x - 0.85 * s, y + 0.25 * s, x - 0.85 * s, y - 0.15 * s, x - 0.5 * s, y - 0.12 * s);
    curve(x - 0.45 * s, y - 0.45 * s, x - 0.05 * s, y - 0.55 * s, x + 0.1 * s, y - 0.28 * s);
    curve(x + 0.3 * s, y - 0.45 * s, x + 0.62 * s, y - 0.3 * s, x + 0.55 * s, y - 0.05 * s);
    curve(x + 0.85 * s, y - 0.02 * s, x + 0.85 * s, y + 0.25 * s, x + 0.55 * s, y + 0.25 * s);
    close();
  }
  // Each hump is a full period, a crest and then a trough. The curve reaches only three quarters
  // of the way to its control points, so a = 0.08 gives waves 0.06 high.
  void wave(double x0, double x1, double y, double a, int humps) {
    move(x0, y);
    double step = (x1 - x0) / humps;
    for (int i = 0; i < humps; ++i) {
      double xa = x0 + i * step;
      curve(xa + step * 0.25, y - a, xa + step * 0.25, y - a, xa + step * 0.5, y);
      curve(xa + step * 0.75, y + a, xa + step * 0.75, y + a, xa + step, y);
    }
  }
  // Only adds two crossing lines to the path, so several sparkles can share one stroke.
  void sparkle(double x, double y, double s) {
    move(x, y - s), to(x, y + s);
    move(x - s, y), to(x + s, y);
  }
  // The base lies at (x, y) and the tip len away in the direction of angle. Cairo transforms
  // points as they are added, so the leaf keeps its place after the restore and the caller can
  // fill or stroke it under the old matrix.
  void leaf(double x, double y, double len, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    move(0, 0);
    curve(len * 0.3, -len * 0.3, len * 0.75, -len * 0.25, len, 0);
    curve(len * 0.75, len * 0.25, len * 0.3, len * 0.3, 0, 0);
    close();
    cairo_restore(cr);
  }
};

using Symbol = std::function<void(Pen&)>;

// A sheaf of wheat: the day's harvest, given thanks for.
void gratitude(Pen& p) {
  for (int i = -1; i <= 1; ++i) {
    // The middle ear ends at y -0.52, the outer two at x -0.42 and 0.42 and y -0.38.
    double tipX = i * 0.42, tipY = -0.52 + std::abs(i) * 0.14;
    p.move(i * 0.08, 0.82);
    p.curve(i * 0.1, 0.3, tipX * 0.7, -0.1, tipX, tipY);
    // Stroked now, so that the fill below takes in only the grains and not the stalk's curve.
    p.stroke();
    // Points from the tip back down the stalk. For the middle one it is atan2(-0.62, 0) + pi = pi
    // / 2, straight down.
    double angle = std::atan2(tipY - 0.1, tipX - tipX * 0.6) + M_PI;
    for (int g = 0; g < 4; ++g) {
      double t = 0.16 * g;
      // The two minus signs cancel: lower grains move along cos(angle), which on the outer ears
      // leads inwards with the stalk.
      double gx = tipX - std::cos(angle) * -t * 0.55, gy = tipY + t;
      // Adding pi turns the grains up towards the tip, one 0.5 radians to either side of the
      // stalk.
      p.leaf(gx, gy, 0.2, angle - 0.5 + M_PI);
      p.leaf(gx, gy, 0.2, angle + 0.5 + M_PI);
    }
    p.leaf(tipX, tipY, 0.18, -M_PI / 2 + i * 0.35);
    p.fill();
  }
  p.move(-0.2, 0.34), p.curve(-0.1, 0.42, 0.1, 0.42, 0.2, 0.34);
  p.stroke();
}

void gift(Pen& p) {
  cairo_rectangle(p.cr, -0.6, -0.12, 1.2, 0.82);
  cairo_rectangle(p.cr, -0.72, -0.36, 1.44, 0.24);
  p.move(0, -0.36), p.to(0, 0.7);
  p.stroke();
  // Both loops of the bow start and end at the middle of the lid, the right one with mirrored x
  // values.
  p.move(0, -0.36);
  p.curve(-0.2, -0.78, -0.62, -0.7, -0.42, -0.44);
  p.curve(-0.32, -0.36, -0.12, -0.36, 0, -0.36);
  p.curve(0.2, -0.78, 0.62, -0.7, 0.42, -0.44);
  p.curve(0.32, -0.36, 0.12, -0.36, 0, -0.36);
  p.stroke();
}

// A lamp lit on the sill of an open window, the moon outside: the day laid down.
void rest(Pen& p) {
  // The arched opening and its two shutters swung out.
  p.move(-0.48, 0.46), p.to(-0.48, -0.3);
  // Called directly and not through p.arc(), which would start a new sub-path: the arch has to
  // join the left upright, whose end (-0.48, -0.3) is where the arc begins.
  cairo_arc(p.cr, 0, -0.3, 0.48, M_PI, 2 * M_PI);
  p.to(0.48, 0.46);
  for (int side = -1; side <= 1; side += 2) {
    p.move(side * 0.48, -0.3), p.to(side * 0.84, -0.16), p.to(side * 0.84, 0.56),
        p.to(side * 0.48, 0.46);
  }
  p.move(-0.96, 0.62), p.to(0.96, 0.62);
  p.stroke();
  // The moon, low in the window: a disc with a smaller one taken out of it.
  cairo_push_group(p.cr);
  p.circle(0.2, -0.36, 0.16);
  p.fill();
  // Clearing inside the group erases only part of the moon. Done on the picture itself, it would
  // cut a hole through the medallion.
  cairo_set_operator(p.cr, CAIRO_OPERATOR_CLEAR);
  p.circle(0.27, -0.42, 0.14);
  cairo_fill(p.cr);
  cairo_set_operator(p.cr, CAIRO_OPERATOR_OVER);
  cairo_pop_group_to_source(p.cr);
  // Lays the finished crescent over the picture; the popped group is the current source.
  cairo_paint(p.cr);
  // The lamp standing on the sill in front: bowl, glass, flame.
  p.move(-0.24, 0.6), p.curve(-0.3, 0.38, 0.3, 0.38, 0.24, 0.6), p.close();
  p.knockout();
  p.move(-0.09, 0.42), p.curve(-0.17, 0.28, -0.07, 0.14, -0.06, 0.04), p.to(0.06, 0.04);
  p.curve(0.07, 0.14, 0.17, 0.28, 0.09, 0.42), p.close();
  p.knockout();
  p.move(0, 0.13), p.curve(0.07, 0.22, 0.05, 0.3, 0, 0.34),
      p.curve(-0.05, 0.3, -0.07, 0.22, 0, 0.13), p.close();
  p.fill();
  // The lamp's handle, a half circle open to the left.
  p.arc(0.3, 0.5, 0.09, -M_PI / 2, M_PI / 2);
  p.stroke();
}

void worry(Pen& p) {
  for (int i = 0; i < 8; ++i) {
    // Steps of about 33 degrees from the left over the top, ending 49 degrees below the right. The
    // gap at the lower left is where the cloud goes.
    double a = -M_PI + i * M_PI / 5.5;
    p.move(0.28 + std::cos(a) * 0.5, -0.3 + std::sin(a) * 0.5);
    p.to(0.28 + std::cos(a) * 0.68, -0.3 + std::sin(a) * 0.68);
  }
  p.circle(0.28, -0.3, 0.34);
  p.stroke();
  p.cloud(-0.12, 0.28, 0.95);
  // Drawn last, so the cloud covers the part of the sun and its rays behind it.
  p.knockout();
}

// A dove set free, rising, and below it a cord whose knot has come undone.
void forgiveness(Pen& p) {
  // The dove: body and tail, wings raised.
  p.move(-0.5, 0.02);
  p.curve(-0.3, -0.1, -0.05, -0.12, 0.18, -0.2);
  p.curve(0.3, -0.3, 0.42, -0.3, 0.5, -0.22);
  p.curve(0.42, -0.16, 0.36, -0.1, 0.3, -0.06);
  p.curve(0.1, 0.1, -0.2, 0.16, -0.5, 0.02);
  p.close();
  p.knockout();
  p.move(-0.12, -0.1), p.curve(-0.3, -0.5, -0.2, -0.78, 0.12, -0.86);
  p.curve(0.02, -0.6, 0.06, -0.36, 0.12, -0.16);
  // The wings come after the body, so that their filled shapes hide its outline where they overlap
  // it.
  p.knockout();
  p.move(0.02, -0.14), p.curve(0.2, -0.5, 0.42, -0.66, 0.72, -0.62);
  p.curve(0.52, -0.46, 0.36, -0.3, 0.22, -0.18);
  p.knockout();
  p.circle(0.38, -0.24, 0.025);
  p.fill();
  // The loosened cord: an open loop, both ends free and falling apart.
  p.move(-0.78, 0.44);
  p.curve(-0.5, 0.36, -0.3, 0.4, -0.16, 0.52);
  p.curve(0.0, 0.66, -0.12, 0.86, -0.3, 0.78);
  p.curve(-0.44, 0.7, -0.3, 0.5, -0.04, 0.5);
  p.curve(0.22, 0.5, 0.42, 0.62, 0.76, 0.56);
  p.stroke();
  for (double x : {-0.62, 0.58}) {  // small marks of the cord's ends falling loose
    p.move(x, 0.64), p.to(x, 0.76);
  }
  // Stroked by hand, since p.stroke() would put back the full width and solid white.
  cairo_set_line_width(p.cr, p.line * 0.6);
  cairo_set_source_rgba(p.cr, 1, 1, 1, 0.8);
  cairo_stroke(p.cr);
}

void joy(Pen& p) {
  p.circle(0, 0.05, 0.3);
  for (int i = 0; i < 12; ++i) {
    // Rays 30 degrees apart, long and short in turn: even ones reach 0.66, odd ones 0.56. Their
    // inner ends stay 0.14 clear of the disc.
    double a = i * M_PI / 6, r1 = i % 2 ? 0.56 : 0.66;
    p.move(std::cos(a) * 0.44, 0.05 + std::sin(a) * 0.44);
    p.to(std::cos(a) * r1, 0.05 + std::sin(a) * r1);
  }
  p.stroke();
  p.sparkle(-0.7, -0.7, 0.12);
  p.sparkle(0.72, -0.62, 0.09);
  p.sparkle(0.66, 0.72, 0.1);
  p.stroke();
}

// Leaves an open shoulder line on the path after the head, so the caller decides whether to stroke
// it as it is or to close it first.
void bust(Pen& p, double x, double y, double s) {
  p.circle(x, y - 0.3 * s, 0.22 * s);
  p.move(x - 0.42 * s, y + 0.42 * s);
  p.curve(x - 0.42 * s, y, x - 0.2 * s, y - 0.02 * s, x, y - 0.02 * s);
  p.curve(x + 0.2 * s, y - 0.02 * s, x + 0.42 * s, y, x + 0.42 * s, y + 0.42 * s);
}

void people(Pen& p) {
  for (double x : {-0.52, 0.52}) {
    bust(p, x, 0.18, 0.8);
    p.stroke();
  }
  // The larger middle figure comes last and is knocked out, which puts it in front of the other
  // two. close() affects only the shoulders, the last sub-path.
  bust(p, 0, 0.28, 1.1);
  p.close();
  p.knockout();
}

void work(Pen& p) {
  const int teeth = 9;
  // Eighteen steps of 20 degrees: even ones are teeth at radius 0.7, odd ones gaps at 0.52. The
  // inset narrows a tooth by 0.06 radians at either end, which gives it sloping flanks.
  for (int i = 0; i < teeth * 2; ++i) {
    double a0 = i * M_PI / teeth, a1 = (i + 1) * M_PI / teeth;
    double r = i % 2 ? 0.52 : 0.7;
    double inset = i % 2 ? 0.0 : 0.06;
    double ax = std::cos(a0 + inset) * r, ay = std::sin(a0 + inset) * r;
    if (i == 0)
      p.move(ax, ay);
    else
      p.to(ax, ay);
    p.to(std::cos(a1 - inset) * r, std::sin(a1 - inset) * r);
  }
  p.close();
  p.circle(0, 0, 0.22);
  p.stroke();
}

void body(Pen& p) {
  p.heart(0, 0.04, 1.5);
  p.stroke();
  p.move(-0.86, 0.08);
  p.to(-0.34, 0.08), p.to(-0.2, -0.22), p.to(-0.02, 0.4), p.to(0.14, -0.1), p.to(0.26, 0.08);
  p.to(0.86, 0.08);
  // The line is open, so its fill is closed along y 0.08 and covers only the spikes above and
  // below that height.
  p.knockout();
}

void earth(Pen& p) {
  p.circle(0, 0, 0.72);
  cairo_save(p.cr);
  cairo_scale(p.cr, 0.36, 1);
  p.circle(0, 0, 0.72);
  // The squeezed circle, 0.26 wide either side, stays in the path, but the matrix goes back before
  // the stroke; otherwise the line would be thinner at the sides.
  cairo_restore(p.cr);
  p.move(0, -0.72), p.to(0, 0.72);
  p.move(-0.72, 0), p.to(0.72, 0);
  for (double y : {-0.4, 0.4}) {
    // Half the chord at height y, so the parallels end on the rim: at 0.4 it is sqrt(0.5184 -
    // 0.16), about 0.6.
    double half = std::sqrt(0.72 * 0.72 - y * y);
    p.move(-half, y), p.to(half, y);
  }
  p.stroke();
}

void silence(Pen& p) {
  p.move(0, -0.82);
  p.curve(0.1, -0.62, 0.2, -0.5, 0.2, -0.4);
  p.curve(0.2, -0.28, 0.1, -0.2, 0, -0.2);
  p.curve(-0.1, -0.2, -0.2, -0.28, -0.2, -0.4);
  p.curve(-0.2, -0.5, -0.1, -0.62, 0, -0.82);
  p.close();
  // The drop is filled before the rings are added, as the fill uses up the path.
  p.fill();
  for (int i = 1; i <= 3; ++i) {
    cairo_save(p.cr);
    cairo_translate(p.cr, 0, 0.38);
    cairo_scale(p.cr, 1, 0.32);
    // Rings of radius 0.27, 0.54 and 0.81, flattened to about a third. The restore before the
    // stroke keeps their lines evenly thick.
    p.circle(0, 0, 0.27 * i);
    cairo_restore(p.cr);
  }
  p.stroke();
}

void bubble(Pen& p, double x0, double y0, double x1, double y1, bool tailLeft) {
  double r = 0.16;
  cairo_new_sub_path(p.cr);
  cairo_arc(p.cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
  cairo_arc(p.cr, x1 - r, y1 - r, r, 0, M_PI / 2);
  if (!tailLeft) p.to(x1 - 0.1, y1 + 0.22), p.to(x1 - 0.34, y1);
  if (tailLeft) p.to(x0 + 0.34, y1), p.to(x0 + 0.1, y1 + 0.22);
  cairo_arc(p.cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
  cairo_arc(p.cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
  p.close();
}

void conversation(Pen& p) {
  bubble(p, -0.84, -0.68, 0.26, 0.06, true);
  p.stroke();
  bubble(p, -0.22, -0.16, 0.86, 0.52, false);
  // Hides the first bubble where the two overlap, so the second stands in front.
  p.knockout();
  // Half the line width, 0.0425, is more than the radius of 0.035, so these stroked circles come
  // out as solid dots.
  for (double x : {0.12, 0.32, 0.52}) p.circle(x, 0.18, 0.035);
  p.stroke();
}

void decision(Pen& p) {
  p.move(0, -0.78), p.to(0, 0.74);
  p.move(-0.5, 0.74), p.to(0.5, 0.74);
  p.stroke();
  p.move(-0.06, -0.62), p.to(0.56, -0.62), p.to(0.74, -0.46), p.to(0.56, -0.3), p.to(-0.06, -0.3);
  p.close();
  // The post is already drawn; each board covers the stretch of it that lies behind.
  p.knockout();
  p.move(0.06, -0.12), p.to(-0.56, -0.12), p.to(-0.74, 0.04), p.to(-0.56, 0.2), p.to(0.06, 0.2);
  p.close();
  p.knockout();
}

void poor(Pen& p) {
  p.move(-0.72, 0.3);
  p.curve(-0.8, -0.42, 0.8, -0.42, 0.72, 0.3);
  p.close();
  // Stroked on its own, because close() has ended this outline and the marks are separate open
  // lines.
  p.stroke();
  for (double x : {-0.34, 0.0, 0.34}) p.move(x - 0.1, 0.0), p.to(x + 0.1, -0.2);
  p.move(-0.86, 0.46);
  p.curve(-0.5, 0.8, 0.5, 0.8, 0.86, 0.46);
  p.stroke();
}

void hope(Pen& p) {
  p.circle(0, -0.64, 0.13);
  // Starts at -0.64 + 0.13 = -0.51, the lower edge of the ring.
  p.move(0, -0.51), p.to(0, 0.72);
  p.move(-0.34, -0.3), p.to(0.34, -0.3);
  p.move(-0.66, 0.22);
  p.curve(-0.6, 0.55, -0.3, 0.72, 0, 0.72);
  p.curve(0.3, 0.72, 0.6, 0.55, 0.66, 0.22);
  p.move(-0.8, 0.34), p.to(-0.66, 0.2), p.to(-0.5, 0.32);
  p.move(0.8, 0.34), p.to(0.66, 0.2), p.to(0.5, 0.32);
  p.stroke();
}

void family(Pen& p) {
  p.move(-0.8, -0.04), p.to(0, -0.72), p.to(0.8, -0.04);
  // The walls begin at y -0.22, just below the roof line, which passes x -0.56 at about -0.24.
  p.move(-0.56, -0.22), p.to(-0.56, 0.72), p.to(0.56, 0.72), p.to(0.56, -0.22);
  p.stroke();
  p.heart(0, 0.26, 0.62);
  p.fill();
}

// Two friends walking together, in step, hand in hand.
void friendship(Pen& p) {
  struct Walker {
    double x, head, hip, side;  // side: -1 on the left, 1 on the right
  };
  // The two differ in head and hip height, so they do not look like copies of each other; neck and
  // shoulder are derived from the head.
  const Walker walkers[] = {{-0.3, -0.56, 0.16, -1}, {0.3, -0.48, 0.2, 1}};
  for (const Walker& w : walkers) p.circle(w.x, w.head, 0.14);
  // The heads are filled before any limb is added, or the fill would take in the open limb lines
  // too.
  p.fill();
  for (const Walker& w : walkers) {
    double neck = w.head + 0.2, shoulder = w.head + 0.3;
    p.move(w.x, neck), p.to(w.x - 0.03, w.hip);         // body, leaning into the step
    p.move(w.x - 0.03, w.hip), p.to(w.x + 0.17, 0.74);  // front leg
    p.move(w.x - 0.03, w.hip), p.to(w.x - 0.2, 0.72);   // back leg
    p.move(w.x, shoulder), p.to(w.x + w.side * 0.2, shoulder + 0.36);  // outer arm
    // Both inner arms end at x 0, at heights 0.04 and 0.12. That gap of 0.08 is less than the line
    // width of 0.085, so the hands touch.
    p.move(w.x, shoulder),
        p.curve(w.x - w.side * 0.1, shoulder + 0.18, -w.side * 0.1, shoulder + 0.3, 0,
                shoulder + 0.3);  // inner arm, to the friend's hand
  }
  p.stroke();
  // The road under their feet, running on ahead.
  p.move(-0.82, 0.86), p.to(0.82, 0.86);
  cairo_set_line_width(p.cr, p.line * 0.7);
  cairo_set_source_rgba(p.cr, 1, 1, 1, 0.75);
  cairo_stroke(p.cr);
}

void smallThings(Pen& p) {
  p.move(0, 0.0), p.to(0, 0.84);
  p.stroke();
  p.leaf(0, 0.6, 0.42, -0.7);
  p.stroke();
  // Ten petals 36 degrees apart. The calls apply to the circle in reverse order: it is flattened,
  // moved out by 0.36 and then turned about the flower's centre.
  for (int i = 0; i < 10; ++i) {
    cairo_save(p.cr);
    cairo_translate(p.cr, 0, -0.22);
    cairo_rotate(p.cr, i * M_PI / 5);
    cairo_translate(p.cr, 0.36, 0);
    cairo_scale(p.cr, 1, 0.42);
    p.circle(0, 0, 0.2);
    cairo_restore(p.cr);
  }
  p.stroke();
  // The petals reach in to 0.16 from the centre, so this circle of 0.15 meets their inner ends
  // with its outline.
  p.circle(0, -0.22, 0.15);
  p.knockout();
}

void timeGlass(Pen& p) {
  p.move(-0.5, -0.76), p.to(0.5, -0.76);
  p.move(-0.5, 0.76), p.to(0.5, 0.76);
  p.move(-0.38, -0.76);
  // The two sides mirror each other and come closest at y 0, where 0.16 is left between them.
  p.curve(-0.38, -0.3, -0.08, -0.12, -0.08, 0);
  p.curve(-0.08, 0.12, -0.38, 0.3, -0.38, 0.76);
  p.move(0.38, -0.76);
  p.curve(0.38, -0.3, 0.08, -0.12, 0.08, 0);
  p.curve(0.08, 0.12, 0.38, 0.3, 0.38, 0.76);
  p.stroke();
  p.move(-0.26, -0.42), p.curve(-0.1, -0.3, 0.1, -0.3, 0.26, -0.42), p.to(0, -0.08), p.close();
  p.move(-0.3, 0.74), p.curve(-0.2, 0.42, 0.2, 0.42, 0.3, 0.74), p.close();
  p.fill();
  p.move(0, 0.0), p.to(0, 0.5);
  // The falling sand at half the line width. The white source set by fill() is still in force.
  cairo_set_line_width(p.cr, p.line * 0.5);
  cairo_stroke(p.cr);
}

void words(Pen& p) {
  p.move(0.72, -0.8);
  p.curve(0.2, -0.7, -0.3, -0.2, -0.36, 0.4);
  p.curve(-0.1, 0.2, 0.5, -0.2, 0.72, -0.8);
  p.close();
  p.stroke();
  p.move(0.5, -0.56), p.to(-0.2, 0.18);
  // The shaft goes on from (-0.36, 0.4), the lower point of the feather.
  p.move(-0.36, 0.4), p.to(-0.46, 0.58);
  p.stroke();
  p.wave(-0.76, 0.76, 0.74, 0.07, 3);
  p.stroke();
}

void fear(Pen& p) {
  p.move(-0.2, 0.56), p.to(-0.12, -0.24), p.to(0.12, -0.24), p.to(0.2, 0.56);
  p.move(-0.15, 0.16), p.to(0.15, 0.16);
  cairo_rectangle(p.cr, -0.14, -0.46, 0.28, 0.22);
  p.move(-0.18, -0.46), p.to(0, -0.64), p.to(0.18, -0.46);
  p.stroke();
  p.move(-0.22, -0.4), p.to(-0.8, -0.58), p.to(-0.8, -0.2), p.close();
  p.move(0.22, -0.4), p.to(0.8, -0.58), p.to(0.8, -0.2), p.close();
  // The beams are half transparent, so they are filled directly; p.fill() would make them solid
  // white. The stroke() after the waves sets solid white again.
  cairo_set_source_rgba(p.cr, 1, 1, 1, 0.45);
  cairo_fill(p.cr);
  p.wave(-0.8, 0.8, 0.7, 0.08, 4);
  p.stroke();
}

void patience(Pen& p) {
  // Shell: a spiral in from the rim.
  double cx = 0.08, cy = -0.02;
  // 120 short lines make the spiral: 4.2 pi is 2.1 turns, starting at the top, while the radius
  // shrinks from 0.5 to 0.075.
  for (int i = 0; i <= 120; ++i) {
    double t = i / 120.0, a = -M_PI / 2 + t * 4.2 * M_PI, r = 0.5 * (1 - t * 0.85);
    double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
    if (i == 0)
      p.move(x, y);
    else
      p.to(x, y);
  }
  p.stroke();
  p.move(-0.82, 0.5);
  p.to(0.46, 0.5);
  p.curve(0.66, 0.5, 0.74, 0.3, 0.7, 0.12);
  p.move(0.66, 0.14), p.to(0.56, -0.16);
  p.move(0.72, 0.14), p.to(0.86, -0.12);
  p.stroke();
  p.circle(0.56, -0.18, 0.04), p.circle(0.87, -0.14, 0.04);
  p.fill();
}

void desolation(Pen& p) {
  p.cloud(0, -0.22, 1.25);
  p.stroke();
  for (double x : {-0.46, -0.16, 0.14, 0.44}) p.move(x, 0.24), p.to(x - 0.1, 0.52);
  // The second row is shifted by 0.16, so its drops fall between those of the first.
  for (double x : {-0.3, 0.0, 0.3}) p.move(x, 0.56), p.to(x - 0.08, 0.78);
  p.stroke();
}

void consolation(Pen& p) {
  cairo_rectangle(p.cr, -0.18, -0.04, 0.36, 0.68);
  p.move(-0.5, 0.74), p.to(0.5, 0.74);
  p.move(0, -0.04), p.to(0, -0.14);
  p.stroke();
  p.move(0, -0.74);
  p.curve(0.18, -0.5, 0.16, -0.3, 0, -0.22);
  p.curve(-0.16, -0.3, -0.18, -0.5, 0, -0.74);
  p.close();
  p.fill();
  // Two arcs of glow, mirrored left and right, with a gap of 54 degrees above the flame. p.arc()
  // starts a sub-path for each, so no line joins them.
  p.arc(0, -0.42, 0.44, -M_PI * 0.95, -M_PI * 0.65);
  p.arc(0, -0.42, 0.44, -M_PI * 0.35, -M_PI * 0.05);
  p.stroke();
}

void service(Pen& p) {
  cairo_save(p.cr);
  cairo_translate(p.cr, -0.3, -0.28);
  // The jug is drawn upright and tipped clockwise by 0.55 radians, about 32 degrees.
  cairo_rotate(p.cr, 0.55);
  p.move(-0.3, -0.36), p.to(0.22, -0.36);
  p.curve(0.22, -0.2, 0.38, -0.1, 0.38, 0.12);
  p.curve(0.38, 0.36, 0.26, 0.42, 0.2, 0.42);
  p.to(-0.28, 0.42);
  p.curve(-0.34, 0.42, -0.46, 0.36, -0.46, 0.12);
  p.curve(-0.46, -0.1, -0.3, -0.2, -0.3, -0.36);
  p.close();
  p.move(0.22, -0.36), p.to(0.36, -0.48);
  p.move(-0.44, -0.06);
  p.curve(-0.66, -0.06, -0.66, 0.24, -0.44, 0.26);
  cairo_restore(p.cr);
  p.stroke();
  // The matrix is back to the plain symbol square here, so the stream and the bowl do not tilt
  // with the jug.
  p.move(0.14, -0.38);
  p.curve(0.3, -0.2, 0.36, 0.0, 0.36, 0.3);
  p.stroke();
  p.move(-0.1, 0.42);
  p.curve(-0.06, 0.82, 0.78, 0.82, 0.82, 0.42);
  p.close();
  p.stroke();
}

void nightfall(Pen& p) {
  p.move(0.02, -0.8);
  // Outer and inner edge run between the same two points, so the fill leaves a crescent without
  // any erasing.
  p.curve(-0.48, -0.66, -0.56, 0.06, -0.1, 0.22);
  p.curve(-0.4, -0.08, -0.34, -0.62, 0.02, -0.8);
  p.close();
  p.fill();
  p.sparkle(0.42, -0.56, 0.12);
  p.sparkle(0.64, -0.12, 0.08);
  p.sparkle(0.22, -0.18, 0.06);
  p.stroke();
  p.move(-0.9, 0.62);
  p.curve(-0.5, 0.3, -0.1, 0.34, 0.2, 0.52);
  p.curve(0.45, 0.4, 0.7, 0.38, 0.9, 0.5);
  p.stroke();
}

void beauty(Pen& p) {
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(p.cr);
    // A scale of -1 mirrors the wings for the left side, so one set of numbers serves both halves.
    // Restoring the matrix keeps the points, and one stroke after the loop draws them together.
    cairo_scale(p.cr, side, 1);
    p.move(0.04, -0.1);
    p.curve(0.3, -0.76, 0.9, -0.66, 0.76, -0.26);
    p.curve(0.68, -0.02, 0.3, 0.02, 0.04, -0.02);
    p.move(0.04, 0.04);
    p.curve(0.4, 0.06, 0.66, 0.3, 0.5, 0.54);
    p.curve(0.36, 0.72, 0.1, 0.5, 0.04, 0.14);
    p.move(0.02, -0.34);
    p.curve(0.06, -0.56, 0.16, -0.7, 0.28, -0.76);
    cairo_restore(p.cr);
  }
  p.stroke();
  p.move(0, -0.34), p.to(0, 0.46);
  // The butterfly's trunk, half as thick again as the wings; p.stroke() would reset that width.
  cairo_set_line_width(p.cr, p.line * 1.5);
  cairo_stroke(p.cr);
}

void anger(Pen& p) {
  p.move(0.16, -0.84), p.to(-0.34, -0.02), p.to(0.04, -0.02), p.to(-0.18, 0.6), p.to(0.4, -0.22);
  p.to(0.02, -0.22), p.to(0.26, -0.84);
  p.close();
  p.stroke();
  // Added only after the bolt is stroked, so it is a separate line below the lowest point at y
  // 0.6.
  p.wave(-0.8, 0.8, 0.76, 0.06, 4);
  p.stroke();
}

// Open hands held out, palms up, and the small heart they give.
void mercy(Pen& p) {
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(p.cr);
    cairo_translate(p.cr, side * 0.3, 0.3);
    // Turns the hands outwards, away from each other: the right one clockwise, the left one the
    // other way.
    cairo_rotate(p.cr, side * 0.42);
    // The hand: palm and fingers together, the tips rounded.
    roundedRect(p.cr, -0.2, -0.5, 0.4, 0.92, 0.2);
    p.knockout();
    for (double x : {-0.07, 0.07}) p.move(x, -0.5), p.to(x, -0.22);  // between the fingers
    p.stroke();
    // The thumb, on the inner side.
    cairo_save(p.cr);
    // Moves to the edge of the palm that faces the other hand; the turn against the hand's own
    // then leans the thumb inwards.
    cairo_translate(p.cr, -side * 0.2, 0.02);
    cairo_rotate(p.cr, -side * 0.6);
    roundedRect(p.cr, -0.08, -0.3, 0.16, 0.38, 0.08);
    cairo_restore(p.cr);
    p.knockout();
    cairo_restore(p.cr);
  }
  p.heart(0, -0.42, 0.6);
  p.fill();
  for (int i = -1; i <= 1; ++i) {
    // Three short rays around straight up, 0.6 radians apart.
    double a = -M_PI / 2 + i * 0.6;
    p.move(std::cos(a) * 0.44, -0.48 + std::sin(a) * 0.44);
    p.to(std::cos(a) * 0.58, -0.48 + std::sin(a) * 0.58);
  }
  p.stroke();
}

void loneliness(Pen& p) {
  p.move(-0.9, 0.62);
  p.curve(-0.4, 0.3, 0.4, 0.3, 0.9, 0.62);
  p.stroke();
  // One tree: trunk, two branches and a round crown.
  p.move(0.14, 0.4), p.to(0.14, -0.1);
  p.move(0.14, 0.1), p.to(-0.06, -0.06);
  p.move(0.14, 0.02), p.to(0.32, -0.12);
  p.stroke();
  p.move(0.14, -0.02);
  p.curve(-0.36, 0.0, -0.4, -0.62, 0.0, -0.66);
  p.curve(0.1, -0.84, 0.44, -0.8, 0.48, -0.58);
  p.curve(0.74, -0.42, 0.6, -0.02, 0.14, -0.02);
  p.close();
  // Only stroked and not knocked out, so the top of the trunk stays visible inside the crown.
  p.stroke();
  p.move(-0.7, -0.46), p.curve(-0.64, -0.52, -0.58, -0.52, -0.54, -0.46);
  p.curve(-0.5, -0.52, -0.44, -0.52, -0.38, -0.46);
  p.stroke();
}

void grief(Pen& p) {
  p.move(0, -0.8);
  p.curve(0.2, -0.44, 0.46, -0.2, 0.46, 0.08);
  p.curve(0.46, 0.36, 0.24, 0.54, 0, 0.54);
  p.curve(-0.24, 0.54, -0.46, 0.36, -0.46, 0.08);
  p.curve(-0.46, -0.2, -0.2, -0.44, 0, -0.8);
  p.close();
  p.stroke();
  p.move(-0.6, 0.8), p.to(0.6, 0.8);
  p.stroke();
  // The two leaves grow from the ground line, one up to the right at -0.9 radians and one up to
  // the left at -2.3.
  p.leaf(0.04, 0.78, 0.28, -0.9);
  p.leaf(-0.04, 0.78, 0.24, -2.3);
  p.fill();
}

void trust(Pen& p) {
  p.move(-0.7, 0.34), p.to(0.7, 0.34), p.to(0.48, 0.58), p.to(-0.5, 0.58);
  p.close();
  p.move(0, 0.34), p.to(0, -0.8);
  p.stroke();
  // Both sails keep 0.08 away from the mast, so the lines do not run together.
  p.move(0.08, -0.72), p.curve(0.4, -0.4, 0.56, -0.1, 0.6, 0.22), p.to(0.08, 0.22), p.close();
  p.move(-0.08, -0.56), p.curve(-0.3, -0.3, -0.46, -0.04, -0.52, 0.22), p.to(-0.08, 0.22),
      p.close();
  p.stroke();
  p.wave(-0.86, 0.86, 0.76, 0.05, 5);
  p.stroke();
}

void journey(Pen& p) {
  p.circle(0, 0, 0.74);
  p.stroke();
  for (int i = 0; i < 16; ++i) {
    // Ticks every 22.5 degrees; those at the four main directions, where i % 4 is 0, start further
    // in and are longer.
    double a = i * M_PI / 8, r0 = i % 4 ? 0.64 : 0.58;
    p.move(std::cos(a) * r0, std::sin(a) * r0), p.to(std::cos(a) * 0.74, std::sin(a) * 0.74);
  }
  cairo_set_line_width(p.cr, p.line * 0.6);
  cairo_stroke(p.cr);
  p.move(0, -0.56), p.to(0.12, -0.12), p.to(0, 0), p.to(-0.12, -0.12), p.close();
  // Only the upper point of the needle is filled, which sets it apart from the three outlined ones
  // below.
  p.fill();
  p.move(0, 0.56), p.to(0.12, 0.12), p.to(0, 0), p.to(-0.12, 0.12), p.close();
  p.move(0.56, 0), p.to(0.12, -0.12), p.to(0, 0), p.to(0.12, 0.12), p.close();
  p.move(-0.56, 0), p.to(-0.12, -0.12), p.to(0, 0), p.to(-0.12, 0.12), p.close();
  p.stroke();
}

void peace(Pen& p) {
  p.move(-0.62, 0.66);
  p.curve(-0.3, 0.2, 0.1, -0.3, 0.62, -0.7);
  p.stroke();
  struct L {
    double t, side;
  };
  for (L l : {L{0.15, 1}, L{0.3, -1}, L{0.45, 1}, L{0.6, -1}, L{0.75, 1}, L{0.9, -1}}) {
    // Points along the stem's curve.
    double t = l.t, u = 1 - t;
    // The cubic Bezier formula with the four points of the stem above. Change one and the other
    // has to follow, or the leaves leave the stem: t = 0.15 gives about (-0.47, 0.45).
    double x = u * u * u * -0.62 + 3 * u * u * t * -0.3 + 3 * u * t * t * 0.1 + t * t * t * 0.62;
    double y = u * u * u * 0.66 + 3 * u * u * t * 0.2 + 3 * u * t * t * -0.3 + t * t * t * -0.7;
    // The stem rises at roughly -0.75 radians; the leaves stand 0.95 to either side of it, at 0.2
    // or -1.7.
    p.leaf(x, y, 0.36, -0.75 + l.side * 0.95);
  }
  p.stroke();
  p.circle(-0.22, 0.42, 0.08);
  p.circle(0.28, -0.02, 0.07);
  p.fill();
}

// Indexed by examen row minus one, in step with kColours: entry i of both tables belongs to the
// same emblem, so they have to be reordered together.
const Symbol kSymbols[34] = {gratitude, gift,      rest,    worry,    forgiveness, joy,
                             people,    work,      body,    earth,    silence,     conversation,
                             decision,  poor,      hope,    family,   friendship,  smallThings,
                             timeGlass, words,     fear,    patience, desolation,  consolation,
                             service,   nightfall, beauty,  anger,    mercy,       loneliness,
                             grief,     trust,     journey, peace};

// The light colour first, then the deep one for the edge of the disc.
const char* kColours[34][2] = {
    {"#e7b75c", "#b07a2a"}, {"#e49a8f", "#a6544d"}, {"#8ea6c9", "#4a628e"}, {"#8fb0c4", "#4a6b80"},
    {"#b497b8", "#6e4f78"}, {"#f0b04f", "#c26e22"}, {"#dd9a72", "#a05a3a"}, {"#c9a16c", "#8a6436"},
    {"#e08f8f", "#9c4a52"}, {"#8cbf8a", "#3f7a52"}, {"#9fb4c2", "#51697c"}, {"#a39bbd", "#5c5580"},
    {"#6fb0ad", "#2f6e6e"}, {"#c99a72", "#86593a"}, {"#8fc2df", "#3f7fa6"}, {"#e6a27e", "#a9603f"},
    {"#eda08a", "#b0604c"}, {"#a8c38e", "#5e8450"}, {"#d8b985", "#97743f"}, {"#8f9dcb", "#47558c"},
    {"#7f9bbf", "#33507a"}, {"#9fbf86", "#557a45"}, {"#9aa8b4", "#56636f"}, {"#f0c060", "#c07f2a"},
    {"#79b5a4", "#357462"}, {"#7d86b8", "#363f73"}, {"#e59cb0", "#a4566e"}, {"#d9837a", "#973f3c"},
    {"#b8a6d6", "#6a5894"}, {"#99aab9", "#4f5f70"}, {"#a79bb6", "#5e5270"}, {"#7fb2cf", "#35698e"},
    {"#88b58e", "#3f6e4c"}, {"#9cc3d6", "#4d7f99"}};

void emblem(cairo_t* cr, const Env& e, int index) {
  // The centre is taken from the width alone, so the picture has to be square. At a width of 360
  // the radius is 174.6, which leaves a narrow clear margin.
  double c = e.w / 2, R = e.w * 0.485;
  Colour light = hex(kColours[index][0]), deep = hex(kColours[index][1]);
  cairo_pattern_t* ground =
      radial(c - R * 0.25, c - R * 0.35, 0, R * 1.45,
             {{0, mix(light, palette::white, 0.25)}, {0.55, light}, {1, deep}});
  cairo_arc(cr, c, c, R, 0, 2 * M_PI);
  cairo_set_source(cr, ground);
  cairo_fill(cr);
  // A white rim and a fine inner ring.
  cairo_arc(cr, c, c, R - e.w * 0.012, 0, 2 * M_PI);
  // The circle was drawn in by half this width, so the rim's outer edge falls exactly on R.
  cairo_set_line_width(cr, e.w * 0.024);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_stroke(cr);
  cairo_arc(cr, c, c, R * 0.87, 0, 2 * M_PI);
  cairo_set_line_width(cr, e.w * 0.006);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_stroke(cr);

  // One symbol unit. A corner of the unit square lies 1.41 * 0.56 = 0.79 R from the centre, still
  // inside the ring at 0.87 R.
  double s = R * 0.56;
  cairo_save(cr);
  cairo_translate(cr, c, c);
  cairo_scale(cr, s, s);
  // The ground pattern lives in picture space; map it into symbol space.
  cairo_matrix_t m;
  // A pattern matrix leads from drawing space to pattern space. The translation applies first,
  // hence c / s: a point u becomes s * u + c, its place on the picture, so under the symbol matrix
  // a knocked-out shape gets the shading the disc has there.
  cairo_matrix_init_scale(&m, s, s);
  cairo_matrix_translate(&m, c / s, c / s);
  cairo_pattern_set_matrix(ground, &m);
  Pen pen{cr, ground, 0.085};
  // The index is not checked; it has to be 0 to 33.
  kSymbols[index](pen);
  cairo_restore(cr);
  // Released only after the symbol is drawn, as the pen uses the pattern until then.
  cairo_pattern_destroy(ground);
}

}  // namespace

void addEmblems(std::vector<Picture>& out, const std::vector<Examen>& examens) {
  for (const auto& x : examens) {
    // Rows count from 1 and have to stay within 1 to 34, the size of the tables. The drawing
    // callback keeps its own copy of the index, because it runs after this loop variable is gone.
    int index = x.row - 1;
    Picture p{
        emblemFile(x), 360, 360, true, Picture::Png, false, [index](cairo_t* cr, const Env& e) {
          emblem(cr, e, index);
        }};
    // 0.433 W wide in portrait, 0.267 W in landscape: 342 units on a turned
    // 720 x 1280 class, 855 pixels at 2.5 as the examen pictures' @2x; 333 on
    // an iPad, 888 pixels at 2.67.
    p.followsContent = true;
    // 2.5 times the 360 given above, and more than both the 855 and the 888 pixels worked out
    // there.
    p.retinaHeight = 900;
    out.push_back(p);
  }
}

}  // namespace art
