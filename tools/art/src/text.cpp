#include "text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace art {

// Each face gets a font map whose configuration holds that one file, so a
// layout can only ever use it: no fallback to some other installed font.
struct Faces::Face {
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;
};

Faces::Faces(const std::string& fontMapPath) {
  std::ifstream in(fontMapPath);
  if (!in) throw std::runtime_error("cannot read the font map " + fontMapPath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string name, path;
    ls >> name >> path;
    // "licence <file> <system file>" puts a licence beside the faces: not a face.
    if (name == "licence") continue;
    if (!name.empty() && !path.empty()) files_[name] = path;
  }
}

Faces::~Faces() {
  // The cache holds one reference to each context and map, taken in face(), and gives them up
  // here.
  for (auto& [name, f] : faces_) {
    g_object_unref(f->context);
    g_object_unref(f->map);
    delete f;
  }
}

const std::string& Faces::file(const std::string& face) const {
  auto it = files_.find(face);
  if (it == files_.end()) throw std::runtime_error("no face " + face + " in the font map");
  return it->second;
}

bool Faces::checkSpanishCoverage() const {
  static const char32_t needed[] = {U'á', U'é', U'í', U'ó', U'ú', U'ü', U'ñ', U'Á', U'É',
                                    U'Í', U'Ó', U'Ú', U'Ü', U'Ñ', U'¿', U'¡', U'«', U'»'};
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType does not start");
  bool all = true;
  for (const auto& [name, path] : files_) {
    FT_Face face;
    // FreeType returns zero for success. A file that does not open counts as a gap, and the loop
    // goes on so that the report still covers the remaining faces.
    if (FT_New_Face(lib, path.c_str(), 0, &face)) {
      std::printf("%s: cannot open %s\n", name.c_str(), path.c_str());
      all = false;
      continue;
    }
    std::string gaps;
    // Glyph index 0 is the font's "missing glyph", so it marks a character the face cannot show.
    for (char32_t c : needed)
      if (FT_Get_Char_Index(face, c) == 0) gaps += " U+" + std::to_string(static_cast<int>(c));
    std::printf("%s: %s (%s %s)\n", name.c_str(), gaps.empty() ? "ok" : ("lacks" + gaps).c_str(),
                face->family_name, face->style_name);
    all = all && gaps.empty();
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return all;
}

Faces::Face& Faces::face(const std::string& name) const {
  auto it = faces_.find(name);
  if (it != faces_.end()) return *it->second;
  const std::string& path = file(name);
  // A newly created configuration lists no fonts, unlike the system default one; the file added
  // next is its sole font.
  FcConfig* config = FcConfigCreate();
  if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())))
    throw std::runtime_error("fontconfig cannot load " + path);
  auto* f = new Face;
  // The FreeType backend is asked for by name because the fontconfig cast on the next line needs
  // that kind of map.
  f->map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(f->map), config);
  // The font map keeps its own reference to the configuration, so ours can go.
  FcConfigDestroy(config);
  f->context = pango_font_map_create_context(f->map);
  // Unhinted outlines: a picture and its @2x twin then look alike.
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
  // Unrounded advances scale evenly; rounding each one to a whole pixel would make line widths
  // differ between scales.
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(f->context, opts);
  cairo_font_options_destroy(opts);
  faces_[name] = f;
  return *f;
}

namespace {

// Returns a new layout that the caller must unref. The context is shared by later calls for the
// same face, so it is first matched to this cr's transform and surface.
PangoLayout* makeLayout(PangoContext* ctx, cairo_t* cr, const Faces::Style& s,
                        const std::string& text) {
  pango_cairo_update_context(cr, ctx);
  PangoLayout* layout = pango_layout_new(ctx);
  PangoFontDescription* desc = pango_font_description_new();
  // No family is set, since the context knows one font. An absolute size is in device units rather
  // than points: 20 pixels becomes 20 * 1024 = 20480 Pango units, whatever the resolution.
  pango_font_description_set_absolute_size(desc, s.size * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  PangoAttrList* attrs = pango_attr_list_new();
  if (s.letterSpacing != 0)
    pango_attr_list_insert(
        attrs, pango_attr_letter_spacing_new(static_cast<int>(s.letterSpacing * PANGO_SCALE)));
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  // With no width set, Pango breaks lines just at line breaks in the text. Word wrapping does not
  // split a word, so a long one may run past the width.
  if (s.width > 0) {
    pango_layout_set_width(layout, static_cast<int>(s.width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  }
  pango_layout_set_line_spacing(layout, static_cast<float>(s.lineSpacing));
  pango_layout_set_alignment(layout, s.align == Faces::Style::Left    ? PANGO_ALIGN_LEFT
                                     : s.align == Faces::Style::Right ? PANGO_ALIGN_RIGHT
                                                                      : PANGO_ALIGN_CENTER);
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

// Ink box of the layout in pixels; placing by ink keeps optical centring.
PangoRectangle inkBox(PangoLayout* layout) {
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  // Vertical placement by the logical box (line height), horizontal by ink.
  return {ink.x, logical.y, ink.width, logical.height};
}

}  // namespace

Faces::Extent Faces::measure(cairo_t* cr, const Style& s, const std::string& text) const {
  PangoLayout* layout = makeLayout(face(s.face).context, cr, s, text);
  PangoRectangle box = inkBox(layout);
  g_object_unref(layout);
  return {static_cast<double>(box.width), static_cast<double>(box.height)};
}

void Faces::pathCentred(cairo_t* cr, const Style& s, const std::string& text, double cx,
                        double cy) const {
  // Laid out for a plain scratch context, not for the picture's transform:
  // under a slant or a scale the glyph positions would be rounded in device
  // space and the spacing between letters would go uneven. The outlines then
  // follow the picture's transform.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* plain = cairo_create(scratch);
  PangoLayout* layout = makeLayout(face(s.face).context, plain, s, text);
  PangoRectangle box = inkBox(layout);
  double left = s.width > 0 ? cx - s.width / 2 : cx - box.width / 2.0 - box.x;
  cairo_move_to(cr, left, cy - box.height / 2.0 - box.y);
  pango_cairo_layout_path(cr, layout);
  g_object_unref(layout);
  cairo_destroy(plain);
  cairo_surface_destroy(scratch);
}

void Faces::drawCentred(cairo_t* cr, const Style& s, const std::string& text, double cx,
                        double cy) const {
  cairo_save(cr);
  // cairo_save does not cover the path, so any leftover outline is dropped here; otherwise the
  // fill would paint it too.
  cairo_new_path(cr);
  pathCentred(cr, s, text, cx, cy);
  setColour(cr, s.colour);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace art
