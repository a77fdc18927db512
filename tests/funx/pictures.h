#pragma once

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/display/factory.h"
#include "platform/display/group.h"
#include "platform/render/renderer.h"

namespace funx_test {

// Draws a plain picture of w x h pixels with the platform itself (PNG or
// JPEG by the file's extension), creating its folder.
inline bool writePicture(const std::filesystem::path& file, int w, int h) {
  std::filesystem::create_directories(file.parent_path());
  auto g = platform::newGroup();
  auto r = platform::newRect(0, 0, w, h, g.get());
  r->anchorX = r->anchorY = 0;
  r->fill = {0.2, 0.4, 0.8, 1};
  platform::Bounds area;
  area.add(0, 0);
  area.add(w, h);
  platform::SurfaceCache surfaces;
  return platform::saveRegion(surfaces, *g, area, 1, {0, 0, 0, 1}, file.string());
}

// The colour of one pixel of a picture file, as 0-255 red, green, blue.
struct Rgb {
  int r, g, b;
};
inline std::optional<Rgb> pixelAt(const std::string& file, int x, int y) {
  platform::SurfaceCache surfaces;  // read afresh, as the file is now
  SDL_Surface* s = surfaces.load(file);
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return std::nullopt;
  auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  Uint32 px = reinterpret_cast<const Uint32*>(row)[x];
  Uint8 r, g, b;
  SDL_GetRGB(px, s->format, &r, &g, &b);
  return Rgb{r, g, b};
}

}  // namespace funx_test
