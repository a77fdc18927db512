// The examen screen's whole assembly, as a rotation or the options overlay's
// closing runs it: picture, panel, title page and every text page of the
// longest shipped examen at the largest text size, laid out by the text
// engine. At the end it prints each case's time beside the 16.7 ms of a
// 60 Hz frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include "app/screens/examen/scene_examen.h"
#include "app/shell/startup.h"
#include "app/state/content_table.h"
#include "app/state/settings.h"
#include "funx/geometry.h"
#include "platform/runtime.h"
#include "platform/storage/storage.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60;

// Console lines of the app go nowhere while it runs here.
struct Quiet {
  std::ostringstream sink;
  std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
  ~Quiet() { std::cout.rdbuf(old); }
};

// The app started on one content area, on the examen screen.
struct Screen {
  std::unique_ptr<platform::Runtime> rt;
  std::shared_ptr<app::AppContext> ctx;
  std::filesystem::path data;
  int pages = 0;

  Screen(double W, double H, bool landscape, const std::string& name) {
    std::string resources = platform::findResourceDir("bench");
    data = std::filesystem::temp_directory_path() / ("orantia-examen-bench-" + name);
    std::filesystem::remove_all(data);
    rt = std::make_unique<platform::Runtime>(
        platform::Runtime::Options{.display = {.contentWidth = W, .contentHeight = H},
                                   .landscape = landscape,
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
    if (auto* s = screen()) pages = s->pageCount() - 1;
  }
  ~Screen() {
    ctx.reset();
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
  app::SceneExamen* screen() const {
    return dynamic_cast<app::SceneExamen*>(rt->scenes().find("SceneExamen"));
  }

  // The examen with the most bytes of page text in the shipped file.
  static int longestExamen(const std::string& resources) {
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
};

std::map<std::string, double>& results() {
  static std::map<std::string, double> r;
  return r;
}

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

// Keeps each case's fastest repetition, to print beside the frame.
class FrameReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      double ms = r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      auto name = r.benchmark_name();
      auto it = results().find(name);
      if (it == results().end() || ms < it->second) results()[name] = ms;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  FrameReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nwhole assembly of the examen screen, longest examen, largest text size:\n");
  for (auto& [name, ms] : results())
    std::printf("  %-32s %7.3f ms = %5.1f%% of a 60 Hz frame (%.1f ms); target 2 ms: %s\n",
                name.c_str(), ms, 100 * ms / kFrameMs, kFrameMs, ms < 2 ? "met" : "NOT met");
  benchmark::Shutdown();
  return 0;
}
