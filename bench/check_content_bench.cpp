// check-content on the inputs that once took it quadratic time: lists nested
// thousands deep and tens of thousands of quote-comma pairs. The fitted
// complexity (Google Benchmark's BigO line) should read N, not N^2.
#include <benchmark/benchmark.h>

#include "authoring/check_content.h"
#include "platform/storage/storage.h"

namespace {

std::string nestedLists(int depth) {
  std::string page;
  for (int i = 0; i < depth; ++i) page += "<ul><li>x";
  for (int i = 0; i < depth; ++i) page += "</li></ul>";
  return "Título,Title," + page + "exit\n";
}

std::string quotePairs(int n) {
  std::string text = "Título,Title,";
  for (int i = 0; i < n; ++i) text += ",\"";
  return text + "exit\n";
}

authoring::HeightCheck& heights() {
  static authoring::CommandRuntime runtime(platform::findResourceDir("bench"));
  static authoring::HeightCheck check = [] {
    std::string whyNot;
    return authoring::engineHeightCheck(runtime.rt(), whyNot).value_or(authoring::HeightCheck{});
  }();
  return check;
}

void BM_NestedLists(benchmark::State& state) {
  std::string text = nestedLists(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(authoring::checkContent(text, heights()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NestedLists)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_QuotePairs(benchmark::State& state) {
  std::string text = quotePairs(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(authoring::checkContent(text, heights()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_QuotePairs)
    ->Arg(16000)
    ->Arg(32000)
    ->Arg(64000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
