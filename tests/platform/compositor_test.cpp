// The renderer's own copies and blends must leave exactly the pixels SDL's
// blitters leave, on the output formats a software renderer draws into.
#include <SDL.h>
#include <gtest/gtest.h>

#include <random>

#include "platform/render/compositor.h"

using namespace platform;

namespace {

// Makes a 32-bit surface of random pixels, which the caller must free. The pixels come from the
// caller's generator, so a fixed seed and a fixed order of calls make a failure repeatable.
SDL_Surface* noise(int w, int h, Uint32 format, std::mt19937& rng, bool mixedAlpha) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  for (int y = 0; y < h; ++y) {
    // pitch is the length of a row in bytes and may exceed w * 4, hence the byte arithmetic before
    // the cast.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      Uint32 p = rng();
      if (mixedAlpha) {
        // Runs of clear and solid pixels beside translucent ones, as a
        // panel's edges and inside have.
        switch ((x / 5 + y) % 4) {
          // Runs are five pixels wide and shift by one run per row. In row 0, x 0 to 4 are clear,
          // 5 to 9 solid, and 10 to 19 keep their random alpha. Clearing only the alpha byte
          // leaves colour in invisible pixels, which a wrong blend would let through.
          case 0:
            p &= 0x00FFFFFFu;
            break;
          case 1:
            p |= 0xFF000000u;
            break;
          default:
            break;
        }
      }
      row[x] = p;
    }
  }
  return s;
}

// A view and not a copy: writes through it change the surface, and it must not outlive it.
PixelRows rows(SDL_Surface* s) {
  return {static_cast<Uint32*>(s->pixels), s->pitch, s->w, s->h};
}

// First pixel where the two differ, as "x,y: a vs b", or "".
std::string firstDifference(SDL_Surface* a, SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      // All 32 bits are compared, so the top byte that an XRGB output leaves unused has to agree
      // as well. The loops follow the size of a, so b must be at least as large.
      Uint32 pa = rows(a).row(y)[x], pb = rows(b).row(y)[x];
      if (pa != pb) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "%d,%d: %08X vs %08X", x, y, pa, pb);
        return buf;
      }
    }
  return "";
}

}  // namespace

TEST(Compositor, GivesTheSamePixelsAsSdl) {
  struct Case {
    const char* what;
    Uint32 target;  // the output's format
    bool blend;
    int w, h;            // the picture
    int sx, sy, dx, dy;  // a part of it, somewhere on the output
    int cw, ch;          // the part's size
  } cases[] = {
      {"blend, small, on ARGB", SDL_PIXELFORMAT_ARGB8888, true, 37, 23, 0, 0, 3, 5, 37, 23},
      {"blend, large, on ARGB", SDL_PIXELFORMAT_ARGB8888, true, 700, 500, 0, 0, 0, 0, 700, 500},
      {"blend, a part at odd places", SDL_PIXELFORMAT_ARGB8888, true, 640, 480, 13, 7, 5, 11, 601,
       463},
      {"blend, on a window's XRGB", SDL_PIXELFORMAT_RGB888, true, 700, 500, 1, 2, 3, 4, 695, 490},
      {"copy, small", SDL_PIXELFORMAT_ARGB8888, false, 9, 300, 0, 0, 1, 1, 9, 300},
      {"copy, a large part", SDL_PIXELFORMAT_ARGB8888, false, 800, 600, 11, 3, 2, 9, 777, 590},
      {"copy, on a window's XRGB", SDL_PIXELFORMAT_RGB888, false, 300, 200, 0, 0, 0, 0, 300, 200},
  };
  // One generator serves all the cases, so adding or moving a case changes the pixels of those
  // after it.
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* src = noise(c.w, c.h, SDL_PIXELFORMAT_ARGB8888, rng, c.blend);
    // The output is 16 pixels wider and taller than the picture and filled with noise, so a write
    // outside the target part shows as a difference. In the first case 37 columns from x = 3 end
    // before 40, on an output 53 wide.
    SDL_Surface* ours = noise(c.w + 16, c.h + 16, c.target, rng, false);
    SDL_Surface* theirs = SDL_DuplicateSurface(ours);
    // Set in both cases, because SDL blends a surface that has an alpha channel by default, and
    // the copy cases need its pixels moved as they are.
    SDL_SetSurfaceBlendMode(src, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_Rect from{c.sx, c.sy, c.cw, c.ch}, to{c.dx, c.dy, c.cw, c.ch};
    ASSERT_EQ(SDL_BlitSurface(src, &from, theirs, &to), 0);
    if (c.blend)
      compose::blend(rows(src), c.sx, c.sy, rows(ours), c.dx, c.dy, c.cw, c.ch);
    else
      compose::copy(rows(src), c.sx, c.sy, rows(ours), c.dx, c.dy, c.cw, c.ch,
                    c.target == SDL_PIXELFORMAT_RGB888 ? 0x00FFFFFFu : ~0u);
    EXPECT_EQ(firstDifference(ours, theirs), "");
    SDL_FreeSurface(src);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
  }
}

TEST(Compositor, TintsAsSdlDoes) {
  // Text: white glyphs of every coverage, tinted and faded.
  struct Case {
    const char* what;
    Uint32 target;
    Uint8 r, g, b, a;
  } cases[] = {
      {"dark text", SDL_PIXELFORMAT_ARGB8888, 0x28, 0x26, 0x23, 255},
      {"dark text, faded", SDL_PIXELFORMAT_ARGB8888, 0x28, 0x26, 0x23, 140},
      {"white text, faded", SDL_PIXELFORMAT_ARGB8888, 255, 255, 255, 77},
      {"a colour, on a window's XRGB", SDL_PIXELFORMAT_RGB888, 0xC0, 0x30, 0x80, 200},
      {"opaque, on XRGB", SDL_PIXELFORMAT_RGB888, 0x10, 0x20, 0x30, 255},
  };
  std::mt19937 rng(11);
  for (const Case& c : cases) {
    // Glyph pixels are white and carry their shape in the alpha alone; the second pass keeps
    // random colours, so the tint also has to scale channels below 255.
    for (bool glyphs : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (glyphs ? ", glyphs" : ", any pixels"));
      SDL_Surface* src = noise(203, 61, SDL_PIXELFORMAT_ARGB8888, rng, true);
      if (glyphs)
        for (int y = 0; y < src->h; ++y)
          for (int x = 0; x < src->w; ++x) rows(src).row(y)[x] |= 0x00FFFFFFu;
      SDL_Surface* ours = noise(220, 70, c.target, rng, false);
      SDL_Surface* theirs = SDL_DuplicateSurface(ours);
      SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
      // SDL multiplies each channel by its modulation value over 255: white with 0x28 becomes
      // 0x28, and a solid pixel with alpha 140 ends at 140.
      SDL_SetSurfaceColorMod(src, c.r, c.g, c.b);
      SDL_SetSurfaceAlphaMod(src, c.a);
      // The part lies inside both surfaces: columns 2 to 200 of 203 go to columns 7 to 205 of 220,
      // with untouched noise on every side.
      SDL_Rect from{2, 1, 199, 58}, to{7, 5, 199, 58};
      ASSERT_EQ(SDL_BlitSurface(src, &from, theirs, &to), 0);
      compose::blendTinted(rows(src), 2, 1, rows(ours), 7, 5, 199, 58, c.r, c.g, c.b, c.a,
                           c.target == SDL_PIXELFORMAT_RGB888 ? 0x00FFFFFFu : ~0u);
      EXPECT_EQ(firstDifference(ours, theirs), "");
      SDL_FreeSurface(src);
      SDL_FreeSurface(ours);
      SDL_FreeSurface(theirs);
    }
  }
}

TEST(Compositor, FillsOnlyItsRect) {
  std::mt19937 rng(3);
  // One short and one tall fill. Rows 2 to h + 1 of h + 4 are filled and columns 3 to 482 of 500,
  // so noise remains around the rectangle to reveal an overrun.
  for (int h : {5, 700}) {
    SCOPED_TRACE(h);
    SDL_Surface* ours = noise(500, h + 4, SDL_PIXELFORMAT_ARGB8888, rng, false);
    SDL_Surface* theirs = SDL_DuplicateSurface(ours);
    SDL_Rect r{3, 2, 480, h};
    SDL_FillRect(theirs, &r, 0xFF102030u);
    compose::fill(rows(ours), 3, 2, 480, h, 0xFF102030u);
    EXPECT_EQ(firstDifference(ours, theirs), "");
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
  }
}
