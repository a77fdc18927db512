// Lays out the pages of the shipped examens with the text engine, as the
// examen screen does, and the same texts with Pango at the same width, face
// and size as a reference, side by side in one run: on a phone in portrait
// at the default text size, on the narrowest page (an iPhone in portrait) at
// the largest size, and on a phone in landscape at the largest size. At the
// end it prints the median time per page of each and their ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/screens/examen/assembly.h"
#include "app/screens/examen/page_markup.h"
#include "app/state/content_table.h"
#include "bench_support.h"
#include "platform/runtime.h"
#include "platform/storage/storage.h"
#include "textrender/layout.h"
#include "textrender/text_styles.h"

#ifdef ORANTIA_HAVE_PANGO
#include <pango/pangoft2.h>
#endif

namespace {

// The text's share of the panel on a step page.
constexpr double kTextShare = 0.87;

// A screen and text size the pages are laid out for.
struct Case {
  const char* name;
  double W, H;  // the content area as it stands, landscape when W > H
  const char* sizeClass;
  double width() const { return kTextShare * app::panelPlace(W, H, 0, 0).width; }
};
const Case kCases[] = {
    {"phone_portrait_medium", 720, 1280, "textsizemedium"},
    {"narrowest_portrait_xlarge", 640, 960, "textsizexlarge"},
    {"phone_landscape_xlarge", 1280, 720, "textsizexlarge"},
};

struct World {
  bench_support::ScratchFolder data{"layout-bench"};
  std::unique_ptr<platform::Runtime> rt;
  std::shared_ptr<funx::StyleTable> styles;
  std::vector<std::vector<std::string>> examens;  // the page texts of each examen

  World() {
    std::string resources = platform::findResourceDir("bench");
    rt = std::make_unique<platform::Runtime>(
        platform::Runtime::Options{.display = {.contentWidth = 720, .contentHeight = 1280},
                                   .resources = resources,
                                   .data = data.path().string()});
    styles = std::make_shared<funx::StyleTable>(
        funx::loadTextStyles(*rt, "scripts/textrender/textstyles.txt", platform::Dir::Resource));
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
        if (row[c].size() > 5) pages.push_back(row[c]);
      if (!pages.empty()) examens.push_back(std::move(pages));
    }
  }

  // The face and size of a text size class.
  std::pair<std::string, double> face(const char* sizeClass) const {
    std::pair<std::string, double> out{"fonts/OpenSans-Regular", 30};
    if (auto it = styles->find(sizeClass); it != styles->end()) {
      if (it->second.font) out.first = *it->second.font;
      if (it->second.size) out.second = *it->second.size;
    }
    return out;
  }

  std::vector<std::string> markup(const std::vector<std::string>& texts,
                                  const char* sizeClass) const {
    std::vector<std::string> out;
    for (auto& t : texts) out.push_back(app::pageMarkup(t, sizeClass));
    return out;
  }

  std::vector<std::string> everyPage(const char* sizeClass) const {
    std::vector<std::string> out;
    for (auto& e : examens) {
      auto pages = markup(e, sizeClass);
      out.insert(out.end(), pages.begin(), pages.end());
    }
    return out;
  }

  std::vector<std::string> longestExamen(const char* sizeClass) const {
    const std::vector<std::string>* best = nullptr;
    size_t bestBytes = 0;
    for (auto& e : examens) {
      size_t bytes = 0;
      for (auto& p : e) bytes += p.size();
      if (bytes > bestBytes) {
        bestBytes = bytes;
        best = &e;
      }
    }
    return best ? markup(*best, sizeClass) : std::vector<std::string>{};
  }
};

// Made on first use and removed at exit, whichever way the run ends.
World& world() {
  static World w;
  return w;
}

void countPages(benchmark::State& state, size_t pages) {
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["per_page"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// The call the examen screen makes for each step page.
void layWithEngine(benchmark::State& state, const std::vector<std::string>& pages, double width) {
  auto& w = world();
  if (pages.empty()) {
    state.SkipWithError("no pages: the content file did not load");
    return;
  }
  std::vector<textrender::Params> params;
  for (auto& page : pages) params.push_back(app::stepPageParams(page, width, w.styles));
  for (auto _ : state)
    for (auto& p : params) {
      auto g = textrender::autoWrappedText(w.rt.get(), p);
      benchmark::DoNotOptimize(g);
    }
  countPages(state, pages.size());
}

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

// Pango on the system's Open Sans, the family the size classes name, with
// one font map for the whole run as the engine keeps its faces.
class PangoPages {
 public:
  PangoPages() : map_(pango_ft2_font_map_new()), ctx_(pango_font_map_create_context(map_)) {}
  ~PangoPages() {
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
  int lay(const std::string& markup, const PangoFontDescription* desc, double width) const {
    PangoLayout* layout = pango_layout_new(ctx_);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_markup(layout, markup.c_str(), -1);
    int w = 0, height = 0;
    pango_layout_get_size(layout, &w, &height);  // lays the lines out
    int lines = pango_layout_get_line_count(layout);
    g_object_unref(layout);
    return lines + height;
  }

 private:
  PangoFontMap* map_;
  PangoContext* ctx_;
};

void layWithPango(benchmark::State& state, const std::vector<std::string>& pages, double size,
                  double width) {
  static PangoPages pango;
  auto markup = pango.markup(pages);
  if (pages.empty() || !markup) {
    state.SkipWithError("no pages, or a page Pango cannot read");
    return;
  }
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, "Open Sans");
  pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
  for (auto _ : state)
    for (auto& m : *markup) benchmark::DoNotOptimize(pango.lay(m, desc, width));
  pango_font_description_free(desc);
  countPages(state, pages.size());
}
#endif

const char* kSets[] = {"every_page", "longest_examen"};

std::string caseName(const char* engine, const Case& c, const char* set) {
  return std::string(engine) + "/" + c.name + "/" + set;
}

// Engine and Pango side by side for each case and set of pages.
void registerAll() {
  for (const Case& c : kCases)
    for (const char* set : kSets) {
      bool every = std::string(set) == "every_page";
      auto pages = [c, every] {
        return every ? world().everyPage(c.sizeClass) : world().longestExamen(c.sizeClass);
      };
      benchmark::RegisterBenchmark(caseName("engine", c, set).c_str(), [c, pages](
                                                                           benchmark::State& s) {
        layWithEngine(s, pages(), c.width());
      })->Unit(benchmark::kMillisecond);
#ifdef ORANTIA_HAVE_PANGO
      benchmark::RegisterBenchmark(caseName("pango", c, set).c_str(), [c,
                                                                       pages](benchmark::State& s) {
        layWithPango(s, pages(), world().face(c.sizeClass).second, c.width());
      })->Unit(benchmark::kMillisecond);
#endif
    }
}

// The time a page of each, and engine / Pango beside its inverse (the
// engine is faster where the first is below 1).
void summary(const bench_support::Medians& m, std::FILE* out) {
  std::fprintf(out,
               "\nmedians of the repetitions, ms a page; engine / Pango below 1: the engine"
               " is faster\n");
  std::fprintf(out, "%-28s %-15s %7s %6s %9s %9s %13s %13s\n", "case", "set", "width", "pages",
               "engine", "Pango", "engine/Pango", "Pango/engine");
  for (const Case& c : kCases)
    for (const char* set : kSets) {
      std::string e = caseName("engine", c, set), p = caseName("pango", c, set);
      auto em = m.ms(e);
      auto pages = m.counter(e, "pages");
      if (!em || !pages || *pages <= 0) continue;
      std::fprintf(out, "%-28s %-15s %7.1f %6.0f %9.4f", c.name, set, c.width(), *pages,
                   *em / *pages);
      if (auto pm = m.ms(p))
        std::fprintf(out, " %9.4f %13.2f %13.2f", *pm / *pages, *em / *pm, *pm / *em);
      std::fprintf(out, "\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  return bench_support::run(argc, argv, 5, summary);
}
