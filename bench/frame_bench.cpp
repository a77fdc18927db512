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

// The examen screen open on a phone's content area, and a renderer on an
// offscreen surface of scale pixels per unit.
struct Frame : bench_world::ExamenWorld {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<platform::Renderer> renderer;
  static constexpr double W = 720, H = 1280;

  explicit Frame(double scale) : ExamenWorld(W, H, false, "frame-bench") {
    surface = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(W * scale), static_cast<int>(H * scale), 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<platform::Renderer>(sdl, rt->surfaces(), scale, scale);
  }
  ~Frame() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
  void draw() {
    renderer->clear(rt->background);
    renderer->drawTree(*rt->stage());
    SDL_RenderPresent(sdl);
  }
};

// Without the shipped resources the screen opens empty and every figure
// would look like a budget met.
bool noResources(benchmark::State& state) {
  if (!platform::findResourceDir("bench").empty()) return false;
  state.SkipWithError("no resources found: set ORANTIA_RESOURCES to the shipped resources");
  return true;
}

// How often a frame began with the copy of its still layers, and how often
// that copy no longer held (the picture behind moved, as a rebuild may
// choose another part of it).
void stillCounters(benchmark::State& state, const platform::Renderer& r) {
  double frames = static_cast<double>(state.iterations());
  state.counters["copied"] = r.frameStats().stillCopied / frames;
  state.counters["missed"] = r.frameStats().stillMissed / frames;
}

void firstFrameAfterRebuild(benchmark::State& state) {
  if (noResources(state)) return;
  Frame f(static_cast<double>(state.range(0)));
  auto* screen = f.screen();
  if (!screen || !f.sdl) {
    state.SkipWithError("the examen screen did not open");
    return;
  }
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
  Frame f(static_cast<double>(state.range(0)));
  if (!f.screen() || !f.sdl) {
    state.SkipWithError("the examen screen did not open");
    return;
  }
  f.draw();
  for (auto _ : state) f.draw();
}

// A frame of a page turn: the strip of pages moves under the still panel,
// a few units a frame, to and fro.
void slideFrame(benchmark::State& state) {
  if (noResources(state)) return;
  Frame f(static_cast<double>(state.range(0)));
  auto strip = f.rt->stage()->findByName("strip");
  if (!f.screen() || !f.sdl || !strip) {
    state.SkipWithError("the examen screen did not open");
    return;
  }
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

BENCHMARK(firstFrameAfterRebuild)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(laterFrame)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(slideFrame)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run(argc, argv, 5, [](const bench_support::Medians& m, std::FILE* out) {
    std::fprintf(out,
                 "\nexamen screen, longest examen, largest text size, software renderer"
                 " (medians):\n");
    for (const std::string& name : m.names()) {
      double ms = *m.ms(name);
      double budget = name.rfind("first", 0) == 0 ? 4 : 1;
      std::fprintf(out, "  %-36s %7.3f ms   budget %.0f ms: %s\n", name.c_str(), ms, budget,
                   ms < budget ? "met" : "NOT met");
    }
  });
}
