// A page laid out afresh against the same page replayed from the database
// render cache, side by side.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/screens/examen/page_markup.h"
#include "platform/runtime.h"
#include "platform/storage/storage.h"
#include "textrender/layout.h"
#include "textrender/render_cache.h"
#include "textrender/text_styles.h"

namespace {

constexpr double kPageWidth = 0.87 * 0.883 * 720;

const char* kPage =
    "Recorre ahora tu día con calma, desde que abriste los ojos hasta este momento. \n\t"
    "¿Qué personas encontraste? Piensa en la primera con la que hablaste, en quien te sirvió "
    "el café, en el compañero que te pidió ayuda, en el desconocido que te cedió el paso. \n\t"
    "• ¿A quién miraste de verdad a los ojos?\n• ¿Con quién fuiste impaciente?\n"
    "• ¿Quién te hizo sonreír sin saberlo?\n"
    "Deja que cada rostro aparezca sin prisa. Da gracias por cada uno de ellos, también por "
    "los que hoy te costaron. <b>Dios estaba en esos encuentros</b>, aunque no lo notaras. \n\t"
    "Quédate un momento en silencio… <i>Señor, enséñame a ver tu rostro en los demás.</i>";

struct World {
  std::unique_ptr<platform::Runtime> rt;
  std::shared_ptr<funx::StyleTable> styles;
  std::string markup;
  World() {
    auto data = std::filesystem::temp_directory_path() / "orantia-bench-cache";
    std::filesystem::remove_all(data);
    rt = std::make_unique<platform::Runtime>(platform::Runtime::Options{
        .resources = platform::findResourceDir("bench"), .data = data.string()});
    styles = std::make_shared<funx::StyleTable>(
        funx::loadTextStyles(*rt, "scripts/textrender/textstyles.txt", platform::Dir::Resource));
    markup = app::pageMarkup(kPage, "textsizemedium");
  }
  textrender::Params params(bool cache) const {
    textrender::Params p = app::stepPageParams(markup, kPageWidth, styles);
    p.cacheToDB = cache;
    return p;
  }
};

World& world() {
  static World w;
  return w;
}

void BM_FreshLayout(benchmark::State& state) {
  auto p = world().params(false);
  for (auto _ : state) benchmark::DoNotOptimize(textrender::autoWrappedText(world().rt.get(), p));
}
BENCHMARK(BM_FreshLayout)->Unit(benchmark::kMicrosecond);

void BM_ReplayFromDatabase(benchmark::State& state) {
  auto p = world().params(true);
  textrender::autoWrappedText(world().rt.get(), p);  // stores the entry
  for (auto _ : state) benchmark::DoNotOptimize(textrender::autoWrappedText(world().rt.get(), p));
}
BENCHMARK(BM_ReplayFromDatabase)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
