// Lays out the pages of the shipped examens with the text engine, as the
// examen screen does, and the same texts with Pango at the same width, face
// and size as a reference, side by side in one run. At the end it prints the
// time per page of each and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <regex>

#include "app/screens/examen/page_markup.h"
#include "app/state/content_table.h"
#include "platform/runtime.h"
#include "platform/storage/storage.h"
#include "textrender/layout.h"
#include "textrender/text_styles.h"

#ifdef ORANTIA_HAVE_PANGO
#include <pango/pangoft2.h>
#endif

namespace {

// The width of a step page's text on a 720 x 1280 portrait screen: the
// panel's share of the screen and the text's share of the panel.
constexpr double kPageWidth = 0.87 * 0.883 * 720;
constexpr const char* kTextSizeClass = "textsizemedium";

struct World {
  std::unique_ptr<platform::Runtime> rt;
  std::shared_ptr<funx::StyleTable> styles;
  std::vector<std::vector<std::string>> examens;  // the page markup of each examen
  std::string font = "fonts/OpenSans-Regular";
  double size = 30;
  std::filesystem::path data;

  World() {
    std::string resources = platform::findResourceDir("bench");
    data = std::filesystem::temp_directory_path() / "orantia-layout-bench";
    rt = std::make_unique<platform::Runtime>(
        platform::Runtime::Options{.display = {.contentWidth = 720, .contentHeight = 1280},
                                   .resources = resources,
                                   .data = data.string()});
    styles = std::make_shared<funx::StyleTable>(
        funx::loadTextStyles(*rt, "scripts/textrender/textstyles.txt", platform::Dir::Resource));
    if (auto it = styles->find(kTextSizeClass); it != styles->end()) {
      if (it->second.font) font = *it->second.font;
      if (it->second.size) size = *it->second.size;
    }
    auto text = platform::readFile(resources + "/" + app::kContentFile);
    if (!text) {
      std::cerr << "layout_bench: cannot read " << resources << "/" << app::kContentFile
                << std::endl;
      return;
    }
    for (const app::ContentRow& row : app::parseContent(*text)) {
      std::vector<std::string> pages;
      // Column 1 is the title; the introduction and the steps follow.
      for (size_t c = 1; c < row.size() && c < 16; ++c)
        if (row[c].size() > 5) pages.push_back(app::pageMarkup(row[c], kTextSizeClass));
      if (!pages.empty()) examens.push_back(std::move(pages));
    }
  }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }

  // The call the examen screen makes for a step page.
  textrender::Params params(const std::string& markup) const {
    return app::stepPageParams(markup, kPageWidth, styles);
  }

  std::vector<std::string> everyPage() const {
    std::vector<std::string> out;
    for (auto& e : examens) out.insert(out.end(), e.begin(), e.end());
    return out;
  }

  const std::vector<std::string>& longestExamen() const {
    static const std::vector<std::string> none;
    const std::vector<std::string>* best = &none;
    size_t bestBytes = 0;
    for (auto& e : examens) {
      size_t bytes = 0;
      for (auto& p : e) bytes += p.size();
      if (bytes > bestBytes) {
        bestBytes = bytes;
        best = &e;
      }
    }
    return *best;
  }
};

World& world() {
  static World w;
  return w;
}

void layWithEngine(benchmark::State& state, const std::vector<std::string>& pages) {
  auto& w = world();
  if (pages.empty()) {
    state.SkipWithError("no pages: the content file did not load");
    return;
  }
  size_t pieces = 0;
  for (auto _ : state) {
    for (auto& page : pages) {
      auto g = textrender::autoWrappedText(w.rt.get(), w.params(page));
      pieces = g->pieces.size();
      benchmark::DoNotOptimize(g);
    }
  }
  benchmark::DoNotOptimize(pieces);
  state.counters["pages"] = static_cast<double>(pages.size());
  state.counters["per_page"] = benchmark::Counter(
      static_cast<double>(pages.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EngineEveryPage(benchmark::State& state) {
  layWithEngine(state, world().everyPage());
}
BENCHMARK(BM_EngineEveryPage)->Unit(benchmark::kMillisecond);

void BM_EngineLongestExamen(benchmark::State& state) {
  layWithEngine(state, world().longestExamen());
}
BENCHMARK(BM_EngineLongestExamen)->Unit(benchmark::kMillisecond);

#ifdef ORANTIA_HAVE_PANGO
// The page markup in Pango's own markup: bold and italic kept, breaks and
// blocks as line feeds, other tags dropped, stray ampersands escaped.
std::string toPangoMarkup(const std::string& page) {
  std::string s = std::regex_replace(page, std::regex(R"(<br\s*/?>)"), "\n");
  s = std::regex_replace(s, std::regex(R"(<div class="spclbrk"> </div>)"), "\n");
  s = std::regex_replace(s, std::regex(R"(</?(div|p|ul|ol|li)[^>]*>)"), "\n");
  s = std::regex_replace(s, std::regex(R"(<(/?)strong>)"), "<$1b>");
  s = std::regex_replace(s, std::regex(R"(<(/?)em>)"), "<$1i>");
  s = std::regex_replace(s, std::regex(R"(<(?!/?[bi]>)[^>]*>)"), "");
  s = std::regex_replace(s, std::regex(R"(&(?!#[0-9]+;|amp;|lt;|gt;|quot;|apos;))"), "&amp;");
  return s;
}

class PangoPages {
 public:
  PangoPages() {
    map_ = pango_ft2_font_map_new();
    ctx_ = pango_font_map_create_context(map_);
    desc_ = pango_font_description_new();
    pango_font_description_set_family(desc_, "Open Sans");
    pango_font_description_set_absolute_size(desc_, world().size * PANGO_SCALE);
  }
  ~PangoPages() {
    pango_font_description_free(desc_);
    g_object_unref(ctx_);
    g_object_unref(map_);
  }
  // The markup of the pages; a page Pango cannot read fails the run.
  std::optional<std::vector<std::string>> markup(const std::vector<std::string>& pages) const {
    std::vector<std::string> out;
    for (auto& page : pages) {
      out.push_back(toPangoMarkup(page));
      if (!pango_parse_markup(out.back().c_str(), -1, 0, nullptr, nullptr, nullptr, nullptr))
        return std::nullopt;
    }
    return out;
  }
  int lay(const std::string& markup) const {
    PangoLayout* layout = pango_layout_new(ctx_);
    pango_layout_set_font_description(layout, desc_);
    pango_layout_set_width(layout, static_cast<int>(kPageWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_markup(layout, markup.c_str(), -1);
    int width = 0, height = 0;
    pango_layout_get_size(layout, &width, &height);  // lays the lines out
    int lines = pango_layout_get_line_count(layout);
    g_object_unref(layout);
    return lines + height;
  }

 private:
  PangoFontMap* map_;
  PangoContext* ctx_;
  PangoFontDescription* desc_;
};

void layWithPango(benchmark::State& state, const std::vector<std::string>& pages) {
  static PangoPages pango;
  auto markup = pango.markup(pages);
  if (pages.empty() || !markup) {
    state.SkipWithError("no pages, or a page Pango cannot read");
    return;
  }
  for (auto _ : state)
    for (auto& m : *markup) benchmark::DoNotOptimize(pango.lay(m));
  state.counters["pages"] = static_cast<double>(pages.size());
  state.counters["per_page"] = benchmark::Counter(
      static_cast<double>(pages.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PangoEveryPage(benchmark::State& state) {
  layWithPango(state, world().everyPage());
}
BENCHMARK(BM_PangoEveryPage)->Unit(benchmark::kMillisecond);

void BM_PangoLongestExamen(benchmark::State& state) {
  layWithPango(state, world().longestExamen());
}
BENCHMARK(BM_PangoLongestExamen)->Unit(benchmark::kMillisecond);
#endif

// The console report, plus a summary of the time per page of the engine and
// of Pango and their ratio, from the fastest repetition of each.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      auto pages = r.counters.find("pages");
      if (pages == r.counters.end() || pages->second.value <= 0) continue;
      // Real time of one iteration in ms, over the pages of the iteration.
      double perIteration = r.GetAdjustedRealTime() *
                            benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                            benchmark::GetTimeUnitMultiplier(r.time_unit);
      // Repetitions (--benchmark_repetitions) keep the fastest, the one
      // least disturbed by whatever else runs on the machine.
      auto [it, fresh] = results_.try_emplace(r.run_name.function_name, Result{perIteration, 0});
      it->second.ms = fresh ? perIteration : std::min(it->second.ms, perIteration);
      it->second.pages = pages->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto show = [&](const char* what, const std::string& engine, const std::string& pango) {
      auto e = results_.find(engine);
      if (e == results_.end()) return;
      std::printf("%-16s engine %8.3f ms for %3.0f pages, %7.4f ms a page", what, e->second.ms,
                  e->second.pages, e->second.ms / e->second.pages);
      auto p = results_.find(pango);
      if (p != results_.end())
        std::printf("; Pango %7.4f ms a page; Pango / engine %.2f", p->second.ms / p->second.pages,
                    p->second.ms / e->second.ms);
      std::printf("\n");
    };
    std::printf("\n");
    show("every page", "BM_EngineEveryPage", "BM_PangoEveryPage");
    show("longest examen", "BM_EngineLongestExamen", "BM_PangoLongestExamen");
  }

 private:
  struct Result {
    double ms, pages;
  };
  std::map<std::string, Result> results_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
