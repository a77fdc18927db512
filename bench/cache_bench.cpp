// Every page of the shipped examens laid out afresh, against the same pages
// replayed from the database render cache, side by side in one run. Every
// replay goes through the database's look-up:
// - cold: the cache's connection is closed before every pass, which drops
//   SQLite's pages and the map of the file with the entries the cache holds
//   decoded, so the pass opens the database again and reads and decodes
//   every page, as a new process does;
// - dropped: only the decoded entries are dropped before every pass; each
//   page is read from the open database and decoded again;
// - warm: the pages are served from the cache's decoded copy.
// At the end it prints the time per page of each and the ratios to a fresh
// layout.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>

#include "app/screens/examen/page_markup.h"
#include "app/state/content_table.h"
#include "platform/runtime.h"
#include "platform/storage/storage.h"
#include "textrender/engine_state.h"
#include "textrender/layout.h"
#include "textrender/render_cache.h"
#include "textrender/text_styles.h"

namespace {

// A step page's text on a 720 x 1280 portrait screen.
constexpr double kPageWidth = 0.87 * 0.883 * 720;

struct World {
  std::filesystem::path data;
  std::unique_ptr<platform::Runtime> rt;
  std::shared_ptr<funx::StyleTable> styles;
  std::vector<std::string> pages;
  World()
      : data(std::filesystem::temp_directory_path() /
             ("orantia-cache-bench-" + std::to_string(getpid()))) {
    std::string resources = platform::findResourceDir("bench");
    rt = std::make_unique<platform::Runtime>(
        platform::Runtime::Options{.display = {.contentWidth = 720, .contentHeight = 1280},
                                   .resources = resources,
                                   .data = data.string()});
    styles = std::make_shared<funx::StyleTable>(
        funx::loadTextStyles(*rt, "scripts/textrender/textstyles.txt", platform::Dir::Resource));
    auto text = platform::readFile(resources + "/" + app::kContentFile);
    if (!text) {
      std::cerr << "cache_bench: cannot read " << resources << "/" << app::kContentFile
                << std::endl;
      return;
    }
    for (const app::ContentRow& row : app::parseContent(*text))
      for (size_t c = 1; c < row.size() && c < 16; ++c)
        if (row[c].size() > 5) pages.push_back(app::pageMarkup(row[c], "textsizemedium"));
  }
  ~World() {
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
  textrender::Params params(const std::string& markup, bool cache) const {
    textrender::Params p = app::stepPageParams(markup, kPageWidth, styles);
    p.cacheToDB = cache;
    return p;
  }
  textrender::RenderCache& cache() { return textrender::engineState(*rt).cache; }
};

// Built on the first call and shared by both benchmarks, so the set-up runs once.
World& world() {
  static World w;
  return w;
}

std::map<std::string, double> usPerPage;

enum class Replay { None, Cold, Dropped, Warm };

void layAll(benchmark::State& state, Replay replay) {
  const bool cache = replay != Replay::None;
  World& w = world();
  std::vector<textrender::Params> params;
  for (const std::string& page : w.pages) params.push_back(w.params(page, cache));
  // Stores every page's entry, so that the measured passes only replay.
  if (cache)
    for (const auto& p : params) textrender::autoWrappedText(w.rt.get(), p);
  for (auto _ : state) {
    if (replay == Replay::Cold || replay == Replay::Dropped) {
      state.PauseTiming();
      if (replay == Replay::Cold)
        w.cache().close();
      else
        w.cache().forget();
      state.ResumeTiming();
    }
    for (const auto& p : params)
      benchmark::DoNotOptimize(textrender::autoWrappedText(w.rt.get(), p));
  }
  state.counters["pages"] = static_cast<double>(params.size());
  state.counters["per_page"] = benchmark::Counter(
      static_cast<double>(params.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FreshLayout(benchmark::State& state) {
  layAll(state, Replay::None);
}
void BM_ReplayColdFromDatabase(benchmark::State& state) {
  layAll(state, Replay::Cold);
}
void BM_ReplayDecodedAgain(benchmark::State& state) {
  layAll(state, Replay::Dropped);
}
void BM_ReplayWarmFromMemory(benchmark::State& state) {
  layAll(state, Replay::Warm);
}
BENCHMARK(BM_FreshLayout)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReplayColdFromDatabase)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReplayDecodedAgain)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReplayWarmFromMemory)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps the median time per page of each case for the summary.
class Summary : public benchmark::ConsoleReporter {
 public:
  Summary() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        if (auto it = r.counters.find("per_page"); it != r.counters.end())
          usPerPage[r.run_name.function_name] = it->second.value * 1e6;
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (world().pages.empty()) {
    std::cerr << "cache_bench: no pages to lay out" << std::endl;
    return 1;
  }
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  benchmark::Shutdown();
  auto fresh = usPerPage.find("BM_FreshLayout");
  if (fresh == usPerPage.end() || fresh->second <= 0) return 0;
  std::printf("cache_bench: %zu pages, medians a page: fresh %.1f us", world().pages.size(),
              fresh->second);
  for (const char* name :
       {"BM_ReplayColdFromDatabase", "BM_ReplayDecodedAgain", "BM_ReplayWarmFromMemory"})
    if (auto it = usPerPage.find(name); it != usPerPage.end())
      std::printf("; %s %.1f us (%.2f of fresh, %.2fx as fast)", name + 3, it->second,
                  it->second / fresh->second, fresh->second / it->second);
  std::printf("\n");
  return 0;
}
