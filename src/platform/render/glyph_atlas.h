#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/compositor.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

struct Color;

// Text drawn as textured quads from glyphs rasterised once per face, pixel
// size and glyph into a few shared textures. Glyphs stand where the text was
// measured: unhinted advances and pair kerning in the face's own units, the
// same sums the font registry measures with, so a line drawn is exactly as
// wide as the layout thinks.
class GlyphAtlas {
 public:
  explicit GlyphAtlas(SDL_Renderer* sdl);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Draws one run of a face with its box top-left at pixel (x, y). `px` is
  // the pixel size the glyphs are rasterised at, `emToPx` the output pixels
  // of one em along the line (the size asked, before rounding to whole
  // pixels), and `stretch` widens each glyph for outputs whose pixels are
  // not square.
  // With `direct`, a software renderer's glyphs drawn pixel for pixel
  // (square pixels) are blended straight on its output's pixels instead,
  // inside `clip`, with the pixels SDL would give them.
  struct Direct {
    PixelRows out;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    std::uint32_t keep = ~0u;  // see compose::copy
  };
  void draw(const std::string& file, int px, double emToPx, std::string_view utf8,
            const Color& color, double opacity, double x, double y, double stretch,
            const Direct* direct = nullptr);

  struct Stats {
    int glyphsRasterised = 0;  // since the atlas was made
    int pages = 0;             // textures in use
    int resets = 0;            // times every page was full and started anew
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Face;
  struct Slot {
    int page = -1;
    int x = 0, y = 0, w = 0, h = 0;  // in the page, without the padding
    int left = 0, top = 0;           // bitmap offset from the pen and baseline
  };
  struct Placed {
    unsigned glyph;
    long units;  // pen position in font units from the run's start
  };
  Face* face(const std::string& file);
  const std::vector<Placed>& placement(Face& f, std::string_view utf8);
  const Slot* slot(Face& f, int px, unsigned glyph);
  bool reserve(int w, int h, int& page, int& x, int& y);
  void reset();

  SDL_Renderer* sdl_;
  bool software_ = false;  // pages in plain memory, lockable
  void* library_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<Face>> faces_;
  std::unordered_map<std::uint64_t, Slot> slots_;
  std::vector<SDL_Texture*> pages_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;  // packing in the last page
  Stats stats_;
};

}  // namespace platform
