#pragma once

#include <cstdint>

namespace platform {

// 32-bit pixels in memory: `pitch` bytes from one row to the next.
struct PixelRows {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;
  int w = 0, h = 0;
  std::uint32_t* row(int y) const {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                            static_cast<long>(y) * pitch);
  }
};

// What a software renderer spends its frames on, done straight on the
// output's memory: copies, fills and the per-pixel alpha blend of pictures
// drawn pixel for pixel, each with exactly the results SDL's own blitters
// give (the tests compare them). A large one is split by rows among the
// calling thread and a few workers that sleep between jobs: a whole output
// at scale 2 is some 15 MB, more than one core moves in a millisecond.
namespace compose {

// The rect w x h at (sx, sy) of `src` copied to (dx, dy) of `dst`. Both
// rects lie inside their pixels. Only the bits of `keep` are kept: an
// output without alpha (a window's XRGB) gets a zero top byte, as SDL's
// converting copy gives it.
void copy(const PixelRows& src, int sx, int sy, const PixelRows& dst, int dx, int dy, int w, int h,
          std::uint32_t keep = ~0u);
// The same rect blended over `dst` by the source's own alpha (ARGB, alpha
// in the top byte), as SDL blends a picture with SDL_BLENDMODE_BLEND and
// no colour or alpha modulation: colour = s*a/256 + d*(255-a)/256, each
// term rounded down, alpha = s*255/256 + d*(255-a)/256; a source pixel of
// alpha 0 leaves the output as it is, one of 255 replaces it.
void blend(const PixelRows& src, int sx, int sy, const PixelRows& dst, int dx, int dy, int w,
           int h);
// The same rect blended as SDL blends a picture whose colour and alpha are
// modulated (tinted text): s' = s*mod/255 per channel, colour premultiplied
// by its alpha, then d = s' + d*(255-a)/255, each division rounded down.
// Only the bits of `keep` are kept, as in copy(). With no modulation at all
// (white, 255) SDL blends as blend() does instead.
void blendTinted(const PixelRows& src, int sx, int sy, const PixelRows& dst, int dx, int dy, int w,
                 int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                 std::uint32_t keep = ~0u);
// The rect w x h at (x, y) of `dst` set to `value`.
void fill(const PixelRows& dst, int x, int y, int w, int h, std::uint32_t value);

// Worker threads in use, besides the caller (started at the first large
// job).
int workers();

}  // namespace compose
}  // namespace platform
