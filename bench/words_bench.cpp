// The cost of a long run of words per byte of text: one-letter words, which
// the fitter holds back for the word after them, against two-letter words,
// which it measures one by one, side by side in one run. Held words must not
// cost more per byte than measured ones. At the end it prints the time per
// byte of each and their ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "platform/runtime.h"
#include "platform/storage/storage.h"
#include "textrender/layout.h"

namespace {

constexpr int kWords = 256000;

struct World {
  std::filesystem::path data;
  std::unique_ptr<platform::Runtime> rt;
  World()
      : data(std::filesystem::temp_directory_path() /
             ("orantia-words-bench-" + std::to_string(getpid()))),
        rt(std::make_unique<platform::Runtime>(
            platform::Runtime::Options{.display = {.contentWidth = 720, .contentHeight = 1280},
                                       .resources = platform::findResourceDir("bench"),
                                       .data = data.string()})) {}
  ~World() {
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
};

World& world() {
  static World w;
  return w;
}

std::map<std::string, double> nsPerByte;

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
BENCHMARK(BM_OneLetterWords)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void BM_TwoLetterWords(benchmark::State& state) {
  layWords(state, "ya");
}
BENCHMARK(BM_TwoLetterWords)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// Keeps the median time per byte of each case for the summary.
class Summary : public benchmark::ConsoleReporter {
 public:
  Summary() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        if (auto it = r.counters.find("time_per_byte"); it != r.counters.end())
          nsPerByte[r.run_name.function_name] = it->second.value;
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  benchmark::Shutdown();
  auto one = nsPerByte.find("BM_OneLetterWords"), two = nsPerByte.find("BM_TwoLetterWords");
  if (one != nsPerByte.end() && two != nsPerByte.end() && two->second > 0)
    std::printf(
        "words_bench: 'y ' x %d: %.2f ns a byte, 'ya ' x %d: %.2f ns a byte (medians); "
        "one-letter / two-letter = %.2f\n",
        kWords, one->second * 1e9, kWords, two->second * 1e9, one->second / two->second);
  return 0;
}
