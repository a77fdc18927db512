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

#include "app/screens/examen/scene_examen.h"
#include "app/shell/startup.h"
#include "app/state/content_table.h"
#include "app/state/settings.h"
#include "platform/render/renderer.h"
#include "platform/runtime.h"
#include "platform/storage/storage.h"

namespace {

struct Quiet {
  std::ostringstream sink;
  std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
  ~Quiet() { std::cout.rdbuf(old); }
};

int longestExamen(const std::string& resources) {
  auto text = platform::readFile(resources + "/" + app::kContentFile);
  if (!text) return 1;
  app::ContentTable table = app::parseContent(*text);
  int best = 1;
  size_t bestBytes = 0;
  for (size_t r = 0; r < table.size() && r < static_cast<size_t>(app::kExamenCount); ++r) {
    size_t bytes = 0;
    for (size_t c = 1; c < table[r].size() && c < 16; ++c) bytes += table[r][c].size();
    if (bytes > bestBytes) {
      bestBytes = bytes;
      best = static_cast<int>(r) + 1;
    }
  }
  return best;
}

// The examen screen open on a phone's content area, and a renderer on an
// offscreen surface of scale pixels per unit.
struct Frame {
  std::filesystem::path data;
  std::unique_ptr<platform::Runtime> rt;
  std::shared_ptr<app::AppContext> ctx;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<platform::Renderer> renderer;

  explicit Frame(double scale) {
    const double W = 720, H = 1280;
    std::string resources = platform::findResourceDir("bench");
    // Its own folder, so that two runs at once do not share one.
    data = std::filesystem::temp_directory_path() /
           ("orantia-frame-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    rt = std::make_unique<platform::Runtime>(
        platform::Runtime::Options{.display = {.contentWidth = W, .contentHeight = H},
                                   .resources = resources,
                                   .data = data.string()});
    rt->system().fixDate(2026, 3, 4);
    rt->system().seed(1);
    app::Settings rec = app::firstStartDefaults({"2026-03-04", "x", 4, W, H, "none"});
    rec.tutorialStage = 3;
    rec.todaysExamen = longestExamen(resources);
    rec.defaultFontSize = 4;
    rec.defaultFont = app::textSizeClass(4);
    app::saveSettings(rec, rt->storage().dir(platform::Dir::Documents));
    Quiet q;
    ctx = app::startApp(*rt);
    rt->advance(1000);
    surface = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(W * scale), static_cast<int>(H * scale), 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<platform::Renderer>(sdl, rt->surfaces(), scale, scale);
  }
  ~Frame() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    ctx.reset();
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
  app::SceneExamen* screen() const {
    return dynamic_cast<app::SceneExamen*>(rt->scenes().find("SceneExamen"));
  }
  void draw() {
    renderer->clear(rt->background);
    renderer->drawTree(*rt->stage());
    SDL_RenderPresent(sdl);
  }
};

void firstFrameAfterRebuild(benchmark::State& state) {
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
}

void laterFrame(benchmark::State& state) {
  Frame f(static_cast<double>(state.range(0)));
  if (!f.screen() || !f.sdl) {
    state.SkipWithError("the examen screen did not open");
    return;
  }
  f.draw();
  for (auto _ : state) f.draw();
}

BENCHMARK(firstFrameAfterRebuild)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK(laterFrame)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

std::map<std::string, double>& medians() {
  static std::map<std::string, double> m;
  return m;
}

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians()[r.run_name.str()] =
            r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nexamen screen, longest examen, largest text size, software renderer (medians):\n");
  for (auto& [name, ms] : medians()) {
    double budget = name.rfind("first", 0) == 0 ? 4 : 1;
    std::printf("  %-36s %7.3f ms   budget %.0f ms: %s\n", name.c_str(), ms, budget,
                ms < budget ? "met" : "NOT met");
  }
  benchmark::Shutdown();
  return 0;
}
