/*
 * Answers questions about the day, makes random numbers and opens web addresses. Date text comes
 * from localTime, which gives the fixed day if fixDate set one and the clock's time otherwise.
 * Random draws share one generator, so their order decides what each returns after a given seed.
 */
#include "platform/system/system.h"

#include "config/build.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <iostream>

namespace platform {

std::string buildStore() {
  return ORANTIA_STORE;
}

System::System() {
  rng_.seed(
      static_cast<unsigned>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

std::optional<std::tm> parseIsoDate(const std::string& s) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The extra %c matches only when something follows the day, which makes the count 4 and refuses
  // the text.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  if (y < 1900 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = m - 1;
  t.tm_mday = d;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  std::tm check = t;
  // mktime rolls an impossible day over, so 30 February comes back as a day in March and fails the
  // comparison below. It also fills in the weekday that formatting may need.
  std::mktime(&check);
  if (check.tm_mday != d || check.tm_mon != m - 1) return std::nullopt;
  return check;
}

void System::fixDate(int year, int month, int day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  // A date that does not exist leaves fixed_ empty, so the clock is used again.
  fixed_ = parseIsoDate(buf);
}

std::tm System::localTime() const {
  if (fixed_) return *fixed_;
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

std::string System::formatDate(const std::string& pattern) const {
  std::tm t = localTime();
  char buf[256];
  size_t n = std::strftime(buf, sizeof buf, pattern.c_str(), &t);
  return std::string(buf, n);
}

void System::seed(std::uint64_t s) {
  if (s <= 0xFFFFFFFFu) {
    rng_.seed(static_cast<std::uint32_t>(s));
    return;
  }
  std::seed_seq both{static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(s >> 32)};
  rng_.seed(both);
}

int System::randomInt(int lo, int hi) {
  if (hi < lo) std::swap(lo, hi);
  return std::uniform_int_distribution<int>(lo, hi)(rng_);
}

double System::random01() {
  return std::uniform_real_distribution<double>(0, 1)(rng_);
}

bool System::logUrlsTo(const std::string& path) {
  urlLog_ = std::ofstream(path, std::ios::app | std::ios::binary);
  urlLogPath_ = path;
  if (!urlLog_.is_open()) {
    std::cout << "WARNING: cannot write the address log " << path << std::endl;
    return false;
  }
  return true;
}

bool System::openURL(const std::string& url) {
  // Recorded before anything can fail, so openedUrls also lists addresses the browser refused.
  opened_.push_back(url);
  if (urlLog_.is_open()) {
    // Flushed per line so a run that ends abruptly keeps what it opened.
    urlLog_ << url << '\n' << std::flush;
    if (!urlLog_.good()) {
      std::cout << "WARNING: cannot write the address log " << urlLogPath_ << std::endl;
      // Closing the log makes later calls skip it, so the warning is not repeated for each
      // address.
      urlLog_.close();
    }
  }
  if (headlessUrls) return true;
  if (SDL_OpenURL(url.c_str()) != 0) {
    std::cout << "WARNING: cannot open " << url << ": " << SDL_GetError() << std::endl;
    return false;
  }
  return true;
}

}  // namespace platform
