// The contact sheet: the whole series of examen pictures at a glance, to judge
// it as one set. Each picture is drawn afresh at the thumbnail's size.
#include <cmath>
#include <stdexcept>

#include "canvas.h"
#include "picture.h"

namespace art {

namespace {

// Draws a picture at the given pixel size into its own canvas.
void drawInto(Canvas& c, const Picture& p, const Faces& faces) {
  cairo_scale(c.cr(), static_cast<double>(c.width()) / p.w, static_cast<double>(c.height()) / p.h);
  p.draw(c.cr(), Env{faces, static_cast<double>(p.w), static_cast<double>(p.h)});
}

}  // namespace

void writeContactSheet(const std::vector<Examen>& examens, const Faces& faces,
                       const std::string& path) {
  std::vector<Picture> scenes, emblems;
  addScenes(scenes, examens);
  addEmblems(emblems, examens);
  const int cols = 6, tw = 420, th = 280, pad = 16, caption = 34;
  int rows = (static_cast<int>(examens.size()) + cols - 1) / cols;
  Canvas sheet(cols * (tw + pad) + pad, rows * (th + caption + pad) + pad);
  cairo_t* cr = sheet.cr();
  setColour(cr, hex("#2a2f36"));
  cairo_paint(cr);
  for (size_t i = 0; i < examens.size(); ++i) {
    const Examen& x = examens[i];
    const Picture* scene = nullptr;
    const Picture* emblem = nullptr;
    for (const auto& p : scenes)
      if (p.path == backgroundFile(x)) scene = &p;
    for (const auto& p : emblems)
      if (p.path == emblemFile(x)) emblem = &p;
    if (!scene || !emblem) throw std::runtime_error("no picture for " + x.english);
    double left = pad + static_cast<double>(i % cols) * (tw + pad);
    double top = pad + static_cast<double>(i / cols) * (th + caption + pad);
    // The picture keeps its own shape, filling the thumbnail's height.
    int w = static_cast<int>(std::lround(static_cast<double>(th) * scene->w / scene->h));
    Canvas thumb(w, th);
    drawInto(thumb, *scene, faces);
    cairo_save(cr);
    cairo_rectangle(cr, left, top, tw, th);
    cairo_clip(cr);
    cairo_set_source_surface(cr, thumb.surface(), left + (tw - w) / 2.0, top);
    cairo_paint(cr);
    cairo_restore(cr);
    // The emblem as the examen screen shows it: in the middle, over the picture.
    int es = th / 2;
    Canvas badge(es, es);
    drawInto(badge, *emblem, faces);
    cairo_set_source_surface(cr, badge.surface(), left + (tw - es) / 2.0, top + (th - es) / 2.0);
    cairo_paint(cr);
    Faces::Style label{"OpenSans-Regular", 17, hex("#e9edf2")};
    faces.drawCentred(cr, label, std::to_string(x.row) + " · " + x.spanish, left + tw / 2.0,
                      top + th + caption / 2.0);
  }
  sheet.writePng(path);
}

}  // namespace art
