// The first frame after a rebuild of the examen screen, and the frames after
// it, drawn by the offscreen (software) renderer as a window's renderer
// would: kept from frame to frame, with its glyph atlas and pictures. The
// longest shipped examen at the largest text size, at one and two pixels per
// content unit. At the end each case's median is printed beside its budget.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include "examen_world.h"
#include "platform/render/renderer.h"
#include "platform/runtime.h"
#include "platform/storage/storage.h"

namespace {

using bench_world::Quiet;

// The examen screen open on a phone's content area, and a renderer of scale
// pixels per unit: SDL's software renderer on an offscreen surface (what a
// window and a snapshot draw with on a machine without a GPU), or OpenGL in
// a hidden window of SDL's offscreen video driver (a GPU where there is one,
// else Mesa's llvmpipe, which rasterises on as many threads as LP_NUM_THREADS
// or the cores say).
struct Frame : bench_world::ExamenWorld {
  SDL_Surface* surface = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<platform::Renderer> renderer;
  static constexpr double W = 720, H = 1280;

  Frame(double scale, bool gl, bool direct) : ExamenWorld(W, H, false, "frame-bench") {
    int w = static_cast<int>(W * scale), h = static_cast<int>(H * scale);
    if (gl) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        window = SDL_CreateWindow("frame-bench", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
      if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    } else {
      surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      sdl = SDL_CreateSoftwareRenderer(surface);
    }
    if (sdl) renderer = std::make_unique<platform::Renderer>(sdl, rt->surfaces(), scale, scale);
    if (renderer && surface && direct) renderer->setOutputSurface(surface);
  }
  ~Frame() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
  }
  void draw() {
    renderer->clear(rt->background);
    renderer->drawTree(*rt->stage());
    SDL_RenderPresent(sdl);
    // A GPU (or llvmpipe) works on after the calls return: one pixel read
    // back waits for the whole frame.
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
  }
};

// Without the shipped resources the screen opens empty and every figure
// would look like a budget met.
bool noResources(benchmark::State& state) {
  if (!platform::findResourceDir("bench").empty()) return false;
  state.SkipWithError("no resources found: set ORANTIA_RESOURCES to the shipped resources");
  return true;
}

// A case whose renderer or screen is missing measures nothing.
bool unready(benchmark::State& state, const Frame& f, bool screen) {
  if (!f.renderer) {
    state.SkipWithError((std::string("no renderer: ") + SDL_GetError()).c_str());
    return true;
  }
  if (!screen) {
    state.SkipWithError("the examen screen did not open");
    return true;
  }
  return false;
}

// How often a frame began with the copy of its still layers, and how often
// that copy no longer held (the picture behind moved, as a rebuild may
// choose another part of it).
void stillCounters(benchmark::State& state, const platform::Renderer& r) {
  double frames = static_cast<double>(state.iterations());
  state.counters["copied"] = r.frameStats().stillCopied / frames;
  state.counters["missed"] = r.frameStats().stillMissed / frames;
  state.counters["direct"] = static_cast<double>(r.frameStats().directDraws) / frames;
}

void firstFrameAfterRebuild(benchmark::State& state) {
  if (noResources(state)) return;
  Frame f(static_cast<double>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  auto* screen = f.screen();
  if (unready(state, f, screen)) return;
  Quiet q;
  f.draw();  // the screen as it stood: pictures and glyphs of its sizes known
  for (auto _ : state) {
    screen->rebuild();
    f.draw();
  }
  state.counters["glyphs"] = f.renderer->glyphStats().glyphsRasterised;
  stillCounters(state, *f.renderer);
}

void laterFrame(benchmark::State& state) {
  if (noResources(state)) return;
  Frame f(static_cast<double>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  if (unready(state, f, f.screen())) return;
  f.draw();
  for (auto _ : state) f.draw();
  stillCounters(state, *f.renderer);
}

// A frame of a page turn: the strip of pages moves under the still panel,
// a few units a frame, to and fro.
void slideFrame(benchmark::State& state) {
  if (noResources(state)) return;
  Frame f(static_cast<double>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  auto strip = f.rt->stage()->findByName("strip");
  if (unready(state, f, f.screen() && strip)) return;
  f.draw();
  double home = strip->x;
  int step = 0;
  for (auto _ : state) {
    strip->x = home - 7.5 * (step < 40 ? step : 80 - step);
    step = (step + 1) % 80;
    f.draw();
  }
  strip->x = home;
  stillCounters(state, *f.renderer);
}

// Scale 1 and 2; the software renderer composing on the output's pixels
// itself (own:1, as a window and a snapshot do) and leaving it all to SDL's
// blitters (own:0), then OpenGL.
void cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"scale", "gl", "own"})->Unit(benchmark::kMillisecond);
  for (int scale : {1, 2})
    for (int own : {0, 1}) b->Args({scale, 0, own});
  for (int scale : {1, 2}) b->Args({scale, 1, 0});
}
BENCHMARK(firstFrameAfterRebuild)->Apply(cases);
BENCHMARK(laterFrame)->Apply(cases);
BENCHMARK(slideFrame)->Apply(cases);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run(argc, argv, 5, [](const bench_support::Medians& m, std::FILE* out) {
    std::fprintf(out,
                 "\nexamen screen, longest examen, largest text size (medians; gl:0 the"
                 " software renderer, gl:1 OpenGL; own:1 composed on the output's pixels):\n");
    for (const std::string& name : m.names()) {
      double ms = *m.ms(name);
      double budget = name.rfind("first", 0) == 0 ? 4 : 1;
      std::fprintf(out, "  %-44s %7.3f ms   budget %.0f ms: %s\n", name.c_str(), ms, budget,
                   ms < budget ? "met" : "NOT met");
    }
  });
}
