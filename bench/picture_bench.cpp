// The first draw of the tablet's options panel (a 1360 x 2400 PNG shown at
// 1085 x 1915) by a renderer that holds nothing yet, as a window draws it
// (the PNG read row by row into its drawn size) and as offscreen drawing
// does (decoded whole, then stretched). Each iteration starts from an empty
// decode cache and a new renderer, so that nothing is served from memory.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <iostream>

#include "platform/render/renderer.h"
#include "platform/storage/storage.h"

namespace {

void panelFirstDraw(benchmark::State& state) {
  bool window = state.range(0) == 1;
  std::string panel = platform::findResourceDir("bench") + "/assets/roundedRectTall@2x.png";
  const int w = 1085, h = 1915;
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, w + 20, h + 20, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out);
  long streamed = 0;
  for (auto _ : state) {
    platform::SurfaceCache surfaces;
    platform::Renderer r(sdl, surfaces, 1, 1);
    r.setKeepsSurfaces(!window);
    r.clear({0, 0, 0, 1});
    r.drawImage(panel, nullptr, {10, 10, 10.0 + w, 10.0 + h}, {1, 1, 1, 1}, 1);
    streamed += r.pictureStats().streamed;
    Uint32 middle = static_cast<Uint32*>(out->pixels)[(h / 2) * out->pitch / 4 + w / 2];
    if ((middle & 0xFFFFFF) == 0) {
      state.SkipWithError("the panel was not drawn");
      break;
    }
  }
  state.counters["streamed"] =
      benchmark::Counter(static_cast<double>(streamed), benchmark::Counter::kAvgIterations);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(out);
}

}  // namespace

BENCHMARK(panelFirstDraw)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
