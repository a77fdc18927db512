// The examen screen's whole assembly, as a rotation or the options overlay's
// closing runs it: picture, panel, title page and every text page of the
// longest shipped examen at the largest text size, laid out by the text
// engine. At the end it prints each case's median beside the 16.7 ms of a
// 60 Hz frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include "examen_world.h"
#include "funx/geometry.h"

namespace {

using bench_world::Quiet;

constexpr double kFrameMs = 1000.0 / 60;

// The app started on one content area, on the examen screen.
struct Screen : bench_world::ExamenWorld {
  int pages = 0;

  Screen(double W, double H, bool landscape, const std::string& name)
      : ExamenWorld(W, H, landscape, "examen-bench-" + name) {
    if (auto* s = screen()) pages = s->pageCount() - 1;
  }
};

void rebuild(benchmark::State& state, double W, double H, bool landscape, const char* name) {
  Screen s(W, H, landscape, name);
  auto* screen = s.screen();
  if (!screen || s.pages == 0) {
    state.SkipWithError("the examen screen did not open with its pages");
    return;
  }
  Quiet q;
  for (auto _ : state) screen->rebuild();
  // A rebuild that laid out no text would be timed for nothing.
  auto text = screen->textPages().front()->content()->findByName("text");
  auto* group = dynamic_cast<platform::Group*>(text.get());
  if (!group || group->numChildren() == 0) state.SkipWithError("the pages hold no laid text");
  state.counters["text_pages"] = s.pages;
}

void BM_Rebuild720x1280Portrait(benchmark::State& state) {
  rebuild(state, 720, 1280, false, "720x1280");
}
void BM_Rebuild720x1280Landscape(benchmark::State& state) {
  rebuild(state, 720, 1280, true, "1280x720");
}
void BM_Rebuild1200x1920Portrait(benchmark::State& state) {
  rebuild(state, 1200, 1920, false, "1200x1920");
}
BENCHMARK(BM_Rebuild720x1280Portrait)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rebuild720x1280Landscape)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rebuild1200x1920Portrait)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run(argc, argv, 5, [](const bench_support::Medians& m, std::FILE* out) {
    std::fprintf(out,
                 "\nwhole assembly of the examen screen, longest examen, largest text size"
                 " (medians):\n");
    for (const std::string& name : m.names()) {
      double ms = *m.ms(name);
      std::fprintf(out, "  %-32s %7.3f ms = %5.1f%% of a 60 Hz frame (%.1f ms); target 2 ms: %s\n",
                   name.c_str(), ms, 100 * ms / kFrameMs, kFrameMs, ms < 2 ? "met" : "NOT met");
    }
  });
}
