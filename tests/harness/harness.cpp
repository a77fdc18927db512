/*
 * Gives each test a platform runtime over its own data folder, and helpers that capture printed
 * text and locate inputs. App builds the runtime on a fresh TempDir, then sets model, pixel size,
 * day and seed on its system. Console swaps the buffer of std::cout until destroyed, so nested
 * ones must end in reverse order.
 */
#include "harness.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>

namespace harness {

namespace fs = std::filesystem;

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  // The counter separates folders within one process; the random part avoids leftovers under a
  // reused process id.
  path_ =
      fs::temp_directory_path() / ("orantia-test-" + std::to_string(getpid()) + "-" +
                                   std::to_string(counter++) + "-" + std::to_string(rd() % 100000));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code, a failed removal doesn't throw out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

Console::Console() : old_(std::cout.rdbuf(buf_.rdbuf())) {}
Console::~Console() {
  std::cout.rdbuf(old_);
}

std::vector<std::string> Console::lines() const {
  std::vector<std::string> out;
  std::istringstream in(text());
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

// Matches don't overlap: "aa" occurs once in "aaa".
size_t Console::count(const std::string& s) const {
  size_t n = 0;
  std::string t = text();
  for (size_t p = t.find(s); p != std::string::npos; p = t.find(s, p + s.size())) ++n;
  return n;
}

std::string resourceDir() {
  const char* env = std::getenv("ORANTIA_RESOURCES");
  return env ? env : ORANTIA_SOURCE_RESOURCES;
}

fs::path fixture(const std::string& name) {
  const char* env = std::getenv("ORANTIA_FIXTURES");
  return fs::path(env ? env : "tests/fixtures") / name;
}

App::App(Options o) {
  rt_ = std::make_unique<platform::Runtime>(
      platform::Runtime::Options{.display = {.contentWidth = o.contentWidth,
                                             .contentHeight = o.contentHeight,
                                             .imageSuffixes = o.imageSuffixes},
                                 .landscape = o.landscape,
                                 .resources = resourceDir(),
                                 .data = data_.str()},
      std::move(o.audio));
  auto& sys = rt_->system();
  sys.model = o.model;
  sys.pixelWidth = o.pixelWidth;
  sys.pixelHeight = o.pixelHeight;
  // A tm counts years from 1900 and months from 0, so 2026-03 is held as 126 and 2.
  if (auto d = platform::parseIsoDate(o.date))
    sys.fixDate(d->tm_year + 1900, d->tm_mon + 1, d->tm_mday);
  sys.seed(o.seed);
}

App::~App() {
  // The runtime must end while its data folder still exists.
  rt_.reset();
}

std::string App::path(platform::Dir d, const std::string& name) const {
  return (fs::path(rt_->storage().dir(d)) / name).string();
}

// An unopenable file gives an empty list; a blank or malformed line throws.
std::vector<nlohmann::json> jsonLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

}  // namespace harness
