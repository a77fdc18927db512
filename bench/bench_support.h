#pragma once

// What the benchmark programs share: a scratch folder of their own, and a run
// that reports as the command line asks (format, colour) while it keeps the
// median of each case's repetitions for the program's closing summary.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bench_support {

// A folder with a name no other run has (two benchmarks at once never share
// one), removed with everything in it when the object goes, at the latest
// at the program's exit.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("orantia-" + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
      std::perror(("cannot make a scratch folder " + pattern).c_str());
      std::exit(1);
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The median real time of each case, in milliseconds, by its name (the
// function's name and its arguments, as "first/scale:2").
class Medians {
 public:
  std::optional<double> ms(const std::string& name) const {
    if (auto a = aggregate_.find(name); a != aggregate_.end()) return a->second;
    auto it = runs_.find(name);
    if (it == runs_.end() || it->second.empty()) return std::nullopt;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  // A counter of the case's first repetition.
  std::optional<double> counter(const std::string& name, const std::string& counter) const {
    auto it = counters_.find(name);
    if (it == counters_.end()) return std::nullopt;
    auto c = it->second.find(counter);
    if (c == it->second.end()) return std::nullopt;
    return c->second.value;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& [name, runs] : runs_) out.push_back(name);
    for (auto& [name, ms] : aggregate_)
      if (!runs_.count(name)) out.push_back(name);
    return out;
  }

  void add(const benchmark::BenchmarkReporter::Run& r) {
    if (r.error_occurred) return;
    std::string name = r.run_name.function_name;
    if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
    double ms = r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
    if (r.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration) {
      runs_[name].push_back(ms);
      counters_.try_emplace(name, r.counters);
    } else if (r.aggregate_name == "median") {
      aggregate_[name] = ms;  // all there is under --benchmark_display_aggregates_only
      counters_.try_emplace(name, r.counters);
    }
  }

 private:
  std::map<std::string, std::vector<double>> runs_;
  std::map<std::string, double> aggregate_;
  std::map<std::string, benchmark::UserCounters> counters_;
};

namespace detail {

// A flag's value as the library reads it: --NAME=VALUE, a bare --NAME for a
// boolean, else the environment's NAME in capitals.
inline std::optional<std::string> flag(int argc, char** argv, const std::string& name,
                                       bool boolean) {
  std::optional<std::string> value;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--" + name + "=", 0) == 0)
      value = a.substr(name.size() + 3);
    else if (boolean && a == "--" + name)
      value = "true";
  }
  if (value) return value;
  std::string env = name;
  std::transform(env.begin(), env.end(), env.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  if (const char* e = std::getenv(env.c_str())) return std::string(e);
  return std::nullopt;
}

inline bool truthy(const std::string& v) {
  std::string s = v;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  if (s.size() == 1)
    return std::isalnum(static_cast<unsigned char>(s[0])) && s != "0" && s != "f" && s != "n";
  return !(s == "false" || s == "no" || s == "off");
}

inline bool colourTerminal() {
  const char* term = std::getenv("TERM");
  return isatty(fileno(stdout)) && term && *term && std::string(term) != "dumb";
}

// Hands every report to the reporter the command line asks for and keeps
// the medians. The library builds its own reporter from the flags only when
// given none, so a program's own reporter must honour them itself.
class Collector : public benchmark::BenchmarkReporter {
 public:
  Collector(std::unique_ptr<benchmark::BenchmarkReporter> inner, Medians& medians)
      : inner_(std::move(inner)), medians_(medians) {}
  bool ReportContext(const Context& context) override { return inner_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    inner_->ReportRuns(runs);
    for (const Run& r : runs) medians_.add(r);
  }
  void Finalize() override { inner_->Finalize(); }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> inner_;
  Medians& medians_;
};

}  // namespace detail

// Runs the benchmarks the command line picks, each `repetitions` times
// unless it says otherwise, then calls `summary` with their medians and the
// stream for its lines: standard output beside a console report, standard
// error beside JSON, which must stay readable as it is.
inline int run(int argc, char** argv, int repetitions,
               const std::function<void(const Medians&, std::FILE*)>& summary) {
  std::string format = detail::flag(argc, argv, "benchmark_format", false).value_or("console");
  std::string colour = detail::flag(argc, argv, "benchmark_color", false).value_or("auto");
  bool tabular = detail::truthy(
      detail::flag(argc, argv, "benchmark_counters_tabular", true).value_or("false"));
  bool coloured = colour == "auto" ? detail::colourTerminal() : detail::truthy(colour);
  // The library's CSV reporter is deprecated, so only these two are offered.
  if (format != "console" && format != "json") {
    std::fprintf(stderr, "--benchmark_format=%s: console or json\n", format.c_str());
    return 1;
  }

  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=" + std::to_string(repetitions);
  if (!detail::flag(argc, argv, "benchmark_repetitions", false)) args.push_back(reps.data());
  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;

  std::unique_ptr<benchmark::BenchmarkReporter> inner;
  if (format == "json") {
    inner = std::make_unique<benchmark::JSONReporter>();
  } else {
    int options = (coloured ? benchmark::ConsoleReporter::OO_Color : 0) |
                  (tabular ? benchmark::ConsoleReporter::OO_Tabular : 0);
    inner = std::make_unique<benchmark::ConsoleReporter>(
        static_cast<benchmark::ConsoleReporter::OutputOptions>(options));
  }
  Medians medians;
  detail::Collector collector(std::move(inner), medians);
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::fflush(stdout);
  if (!medians.names().empty()) summary(medians, format == "console" ? stdout : stderr);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_support
