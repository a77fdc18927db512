#pragma once

#include <cstdint>
#include <ctime>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace platform {

// The store the build targets (ORANTIA_STORE).
std::string buildStore();

// What the device tells about itself, its day, its chance and its browser.
class System {
 public:
  System();

  std::string model = "Desktop";
  int pixelWidth = 720, pixelHeight = 1280;
  // "apple", "google" or another store name the build targets.
  std::string store = buildStore();
  // Whether the platform has audio session properties (phones do).
  bool hasAudioSession = false;

  // The local date and time that `formatDate` and `today` use: the clock's
  // real time, or a fixed day (at noon) when one was given.
  void fixDate(int year, int month, int day);
  std::tm localTime() const;
  std::string formatDate(const std::string& pattern) const;
  std::string todayString() const { return formatDate("%Y-%m-%d"); }

  // Seeded from the clock unless a seed was given. A seed that fits in 32
  // bits seeds the generator as it is; a larger one seeds it with both halves.
  void seed(std::uint64_t s);
  std::mt19937& rng() { return rng_; }
  // A whole number from lo to hi inclusive.
  int randomInt(int lo, int hi);
  double random01();

  // Opens a web address in the browser; headless, it is only recorded.
  bool headlessUrls = false;
  bool openURL(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return opened_; }
  // Appends every address opened from now on to a file, one a line; false
  // (with a console line) when the file cannot be written.
  bool logUrlsTo(const std::string& path);

 private:
  std::optional<std::tm> fixed_;
  std::mt19937 rng_;
  std::vector<std::string> opened_;
  std::string urlLogPath_;
  std::ofstream urlLog_;
};

// Parses "YYYY-MM-DD"; nullopt when it is not a real date.
std::optional<std::tm> parseIsoDate(const std::string& s);

}  // namespace platform
