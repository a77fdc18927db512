#include "platform/render/glyph_atlas.h"

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <iostream>

#include "platform/display/color.h"
#include "platform/text/fonts.h"

namespace platform {

namespace {
// Four pages of 1024 x 1024 hold every glyph of a few screens at the largest
// size and scale; past that the atlas starts anew rather than grow.
constexpr int kPageSide = 1024;
constexpr size_t kMaxPages = 4;
// Runs placed once are kept; a screen draws a few hundred.
constexpr size_t kMaxPlacements = 8192;

std::uint64_t slotKey(unsigned faceId, int px, unsigned glyph) {
  return (static_cast<std::uint64_t>(faceId) << 48) |
         (static_cast<std::uint64_t>(px & 0xFFFF) << 32) | glyph;
}
}  // namespace

struct GlyphAtlas::Face {
  FT_Face ft = nullptr;
  unsigned id = 0;
  int sizedAt = 0;  // the pixel size FreeType is set to
  bool kerning = false;
  std::unordered_map<char32_t, std::pair<unsigned, long>> glyphs;  // glyph, advance
  std::unordered_map<std::uint64_t, long> kerns;
  std::unordered_map<std::string, std::vector<Placed>> placements;
  ~Face() {
    if (ft) FT_Done_Face(ft);
  }
};

GlyphAtlas::GlyphAtlas(SDL_Renderer* sdl) : sdl_(sdl) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

GlyphAtlas::~GlyphAtlas() {
  for (SDL_Texture* t : pages_)
    if (t) SDL_DestroyTexture(t);
  faces_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

GlyphAtlas::Face* GlyphAtlas::face(const std::string& file) {
  auto it = faces_.find(file);
  if (it != faces_.end()) return it->second.get();
  auto f = std::make_unique<Face>();
  if (!library_ || file.empty() ||
      FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), 0, &f->ft) != 0) {
    f->ft = nullptr;
    std::cout << "WARNING: cannot draw text in the face " << file << std::endl;
    faces_[file] = nullptr;
    return nullptr;
  }
  f->id = static_cast<unsigned>(faces_.size());
  f->kerning = FT_HAS_KERNING(f->ft);
  Face* raw = f.get();
  faces_[file] = std::move(f);
  return raw;
}

const std::vector<GlyphAtlas::Placed>& GlyphAtlas::placement(Face& f, std::string_view utf8) {
  auto it = f.placements.find(std::string(utf8));
  if (it != f.placements.end()) return it->second;
  if (f.placements.size() > kMaxPlacements) f.placements.clear();
  std::vector<Placed> out;
  long pen = 0;
  unsigned prev = 0;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = text::nextCodepoint(utf8, i);
    auto g = f.glyphs.find(c);
    if (g == f.glyphs.end()) {
      FT_UInt index = FT_Get_Char_Index(f.ft, c);
      FT_Fixed adv = 0;
      FT_Get_Advance(f.ft, index, FT_LOAD_NO_SCALE, &adv);
      g = f.glyphs.emplace(c, std::make_pair(index, static_cast<long>(adv))).first;
    }
    auto [index, advance] = g->second;
    if (f.kerning && prev && index) {
      std::uint64_t key = (static_cast<std::uint64_t>(prev) << 32) | index;
      auto k = f.kerns.find(key);
      if (k == f.kerns.end()) {
        FT_Vector v{};
        long units = FT_Get_Kerning(f.ft, prev, index, FT_KERNING_UNSCALED, &v) == 0 ? v.x : 0;
        k = f.kerns.emplace(key, units).first;
      }
      pen += k->second;
    }
    // Line feeds and other controls take their room but show nothing.
    if (c >= 0x20) out.push_back({index, pen});
    pen += advance;
    prev = index;
  }
  return f.placements.emplace(std::string(utf8), std::move(out)).first->second;
}

void GlyphAtlas::reset() {
  slots_.clear();
  shelfX_ = shelfY_ = shelfH_ = 0;
  ++stats_.resets;
  // The pages stay; their glyphs are written over.
  stats_.pages = pages_.empty() ? 0 : 1;
}

bool GlyphAtlas::reserve(int w, int h, int& page, int& x, int& y) {
  if (w > kPageSide || h > kPageSide) return false;
  if (stats_.pages == 0 || shelfX_ + w > kPageSide) {
    shelfX_ = 0;
    shelfY_ += shelfH_;
    shelfH_ = 0;
  }
  if (stats_.pages == 0 || shelfY_ + h > kPageSide) {
    if (static_cast<size_t>(stats_.pages) == kMaxPages) return false;
    if (static_cast<size_t>(stats_.pages) == pages_.size()) {
      // A software texture is a surface either way; a streaming one lets
      // its pixels be read for drawing them directly.
      SDL_Texture* t = SDL_CreateTexture(
          sdl_, SDL_PIXELFORMAT_ARGB8888,
          software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, kPageSide, kPageSide);
      if (!t) return false;
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      pages_.push_back(t);
    }
    ++stats_.pages;
    shelfX_ = shelfY_ = shelfH_ = 0;
  }
  page = stats_.pages - 1;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

const GlyphAtlas::Slot* GlyphAtlas::slot(Face& f, int px, unsigned glyph) {
  std::uint64_t key = slotKey(f.id, px, glyph);
  auto it = slots_.find(key);
  if (it != slots_.end()) return &it->second;
  if (f.sizedAt != px) {
    if (FT_Set_Pixel_Sizes(f.ft, 0, static_cast<FT_UInt>(px)) != 0) return nullptr;
    f.sizedAt = px;
  }
  // Light hinting, grey coverage: the look text had when each line was its
  // own picture.
  if (FT_Load_Glyph(f.ft, glyph, FT_LOAD_TARGET_LIGHT) != 0 ||
      FT_Render_Glyph(f.ft->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return nullptr;
  const FT_Bitmap& bm = f.ft->glyph->bitmap;
  Slot s;
  s.left = f.ft->glyph->bitmap_left;
  s.top = f.ft->glyph->bitmap_top;
  s.w = static_cast<int>(bm.width);
  s.h = static_cast<int>(bm.rows);
  ++stats_.glyphsRasterised;
  if (s.w == 0 || s.h == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
    // A blank (the space) takes room and draws nothing.
    s.w = s.h = 0;
    return &slots_.emplace(key, s).first->second;
  }
  // One transparent texel around each glyph, so that a stretched quad never
  // samples its neighbour.
  int pw = s.w + 2, ph = s.h + 2, x = 0, y = 0;
  if (!reserve(pw, ph, s.page, x, y)) {
    reset();
    if (!reserve(pw, ph, s.page, x, y)) return nullptr;
  }
  s.x = x + 1;
  s.y = y + 1;
  std::vector<Uint32> pixels(static_cast<size_t>(pw) * ph, 0x00FFFFFFu);
  for (int row = 0; row < s.h; ++row) {
    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
    Uint32* dst = pixels.data() + static_cast<size_t>(row + 1) * pw + 1;
    for (int col = 0; col < s.w; ++col)
      dst[col] = (static_cast<Uint32>(src[col]) << 24) | 0xFFFFFFu;
  }
  SDL_Rect r{x, y, pw, ph};
  SDL_UpdateTexture(pages_[s.page], &r, pixels.data(), pw * 4);
  return &slots_.emplace(key, s).first->second;
}

void GlyphAtlas::draw(const std::string& file, int px, double emToPx, std::string_view utf8,
                      const Color& color, double opacity, double x, double y, double stretch,
                      const Direct* direct) {
  Face* f = face(file);
  if (!f || px <= 0) return;
  Color k = color.clamped();
  SDL_Color c{static_cast<Uint8>(k.r * 255), static_cast<Uint8>(k.g * 255),
              static_cast<Uint8>(k.b * 255), static_cast<Uint8>(std::lround(k.a * opacity * 255))};
  if (c.a == 0) return;
  double perUnit = emToPx / f->ft->units_per_EM;
  // The baseline stands a whole number of pixels below the top, by the
  // face's ascender rounded up at this size.
  if (f->sizedAt != px) {
    if (FT_Set_Pixel_Sizes(f->ft, 0, static_cast<FT_UInt>(px)) != 0) return;
    f->sizedAt = px;
  }
  double ascent = std::ceil(FT_MulFix(f->ft->ascender, f->ft->size->metrics.y_scale) / 64.0);
  double baseline = std::floor(y) + ascent;
  const std::vector<Placed>& placed = placement(*f, utf8);

  // Glyphs first, so that a reset of the atlas cannot strand a quad of
  // this run in a page written over.
  std::vector<const Slot*> slots;
  slots.reserve(placed.size());
  bool settled = false;
  for (int attempt = 0; attempt < 2 && !settled; ++attempt) {
    int resets = stats_.resets;
    slots.clear();
    for (const Placed& p : placed) slots.push_back(slot(*f, px, p.glyph));
    settled = stats_.resets == resets;
  }
  if (!settled) return;  // a run larger than the whole atlas

  const float inv = 1.0f / kPageSide;
  bool plain = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  for (int page = 0; page < stats_.pages; ++page) {
    void* pixels = nullptr;
    int pitch = 0;
    if (direct && stretch == 1 && software_ &&
        SDL_LockTexture(pages_[page], nullptr, &pixels, &pitch) == 0) {
      // Where SDL draws a glyph's quad: its corner cut to whole pixels, as
      // the glyph's own size.
      SDL_RenderFlush(sdl_);
      PixelRows from{static_cast<Uint32*>(pixels), pitch, kPageSide, kPageSide};
      SDL_Rect clip{direct->clipX, direct->clipY, direct->clipW, direct->clipH};
      for (size_t i = 0; i < placed.size(); ++i) {
        const Slot* s = slots[i];
        if (!s || s->w == 0 || s->page != page) continue;
        float x0 = static_cast<float>(std::floor(x + placed[i].units * perUnit) + s->left);
        float y0 = static_cast<float>(baseline - s->top);
        SDL_Rect box{static_cast<int>(x0), static_cast<int>(y0), s->w, s->h}, shown{};
        if (!SDL_IntersectRect(&box, &clip, &shown)) continue;
        int sx = s->x + shown.x - box.x, sy = s->y + shown.y - box.y;
        if (plain)
          compose::blend(from, sx, sy, direct->out, shown.x, shown.y, shown.w, shown.h);
        else
          compose::blendTinted(from, sx, sy, direct->out, shown.x, shown.y, shown.w, shown.h, c.r,
                               c.g, c.b, c.a, direct->keep);
      }
      SDL_UnlockTexture(pages_[page]);
      continue;
    }
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    for (size_t i = 0; i < placed.size(); ++i) {
      const Slot* s = slots[i];
      if (!s || s->w == 0 || s->page != page) continue;
      float x0 = static_cast<float>(std::floor(x + placed[i].units * perUnit) + s->left * stretch);
      float y0 = static_cast<float>(baseline - s->top);
      float x1 = x0 + static_cast<float>(s->w * stretch), y1 = y0 + static_cast<float>(s->h);
      float u0 = s->x * inv, v0 = s->y * inv, u1 = (s->x + s->w) * inv, v1 = (s->y + s->h) * inv;
      int base = static_cast<int>(verts.size());
      verts.push_back({{x0, y0}, c, {u0, v0}});
      verts.push_back({{x1, y0}, c, {u1, v0}});
      verts.push_back({{x1, y1}, c, {u1, v1}});
      verts.push_back({{x0, y1}, c, {u0, v1}});
      for (int d : {0, 1, 2, 0, 2, 3}) indices.push_back(base + d);
    }
    if (!verts.empty())
      SDL_RenderGeometry(sdl_, pages_[page], verts.data(), static_cast<int>(verts.size()),
                         indices.data(), static_cast<int>(indices.size()));
  }
}

}  // namespace platform
