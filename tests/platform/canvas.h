// A software renderer on a surface of its own, for tests that read the
// pixels a frame leaves.
#pragma once

#include <SDL.h>

#include <memory>
#include <utility>

#include "platform/render/renderer.h"
#include "platform/runtime.h"

namespace platform {

struct Canvas {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> r;
  // `direct`: the renderer composes on the surface itself, as a window's
  // and a snapshot's do; else SDL's blitters draw everything.
  Canvas(Runtime& rt, int w, int h, double scale, bool direct = true,
         Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    sdl = SDL_CreateSoftwareRenderer(surface);
    r = std::make_unique<Renderer>(sdl, rt.surfaces(), scale, scale);
    if (direct) r->setOutputSurface(surface);
  }
  ~Canvas() {
    r.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  // Clears to the background colour and draws the tree.
  void draw(const DisplayObject& root, Color background = {0, 0, 0, 1}) {
    r->clear(background);
    r->drawTree(root);
    SDL_RenderPresent(sdl);
  }
  // 0xRRGGBB at a pixel.
  Uint32 rgb(int x, int y) const {
    return static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFF;
  }
  int green(int x, int y) const { return (rgb(x, y) >> 8) & 0xFF; }
  // Columns [first, last] holding green ink, or {-1, -1}.
  std::pair<int, int> inkColumns() const {
    int first = -1, last = -1;
    for (int x = 0; x < surface->w; ++x)
      for (int y = 0; y < surface->h; ++y)
        if (green(x, y) > 40) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return {first, last};
  }
};

}  // namespace platform
