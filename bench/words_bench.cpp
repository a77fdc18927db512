// The cost of a long run of words per byte of text: one-letter words, which
// the fitter holds back for the word after them, against two-letter words,
// which it measures one by one, side by side in one run. Held words must not
// cost more per byte than measured ones. At the end it prints the time per
// byte of each and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_support.h"
#include "platform/runtime.h"
#include "platform/storage/storage.h"
#include "textrender/layout.h"

namespace {

constexpr int kWords = 256000;

struct World {
  bench_support::ScratchFolder data{"words-bench"};
  std::unique_ptr<platform::Runtime> rt = std::make_unique<platform::Runtime>(
      platform::Runtime::Options{.display = {.contentWidth = 720, .contentHeight = 1280},
                                 .resources = platform::findResourceDir("bench"),
                                 .data = data.path().string()});
};

World& world() {
  static World w;
  return w;
}

// One call over the whole run, wrapped at a page's width with no height limit.
void layWords(benchmark::State& state, const std::string& word) {
  std::string text;
  for (int i = 0; i < kWords; ++i) text.append(word).append(" ");
  textrender::Params p;
  p.text = text;
  p.width = 550.0;
  p.font = "fonts/OpenSans-Regular";
  p.size = 20.0;
  p.minWordLen = 2;
  p.isHTML = true;
  p.useHTMLSpacing = true;
  p.cacheToDB = false;
  size_t pieces = 0;
  for (auto _ : state) {
    auto result = textrender::autoWrappedText(world().rt.get(), p);
    pieces = result->pieces.size();
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["time_per_byte"] = benchmark::Counter(
      static_cast<double>(text.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::OneK::kIs1000);
}

void BM_OneLetterWords(benchmark::State& state) {
  layWords(state, "y");
}
BENCHMARK(BM_OneLetterWords)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TwoLetterWords(benchmark::State& state) {
  layWords(state, "ya");
}
BENCHMARK(BM_TwoLetterWords)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return bench_support::run(argc, argv, 3, [](const bench_support::Medians& m, std::FILE* out) {
    auto one = m.ms("BM_OneLetterWords"), two = m.ms("BM_TwoLetterWords");
    if (!one || !two || *two <= 0) return;
    // ns a byte: the text is the word and a space, kWords times.
    double oneNs = *one * 1e6 / (2.0 * kWords), twoNs = *two * 1e6 / (3.0 * kWords);
    std::fprintf(out,
                 "words_bench: 'y ' x %d: %.2f ns a byte, 'ya ' x %d: %.2f ns a byte (medians); "
                 "one-letter / two-letter = %.2f\n",
                 kWords, oneNs, kWords, twoNs, oneNs / twoNs);
  });
}
