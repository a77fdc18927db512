#pragma once

#include <optional>
#include <string>

namespace app {

// How a run of the app was asked for on the command line.
struct RunOptions {
  std::string device = "Desktop";
  int screenWidth = 720, screenHeight = 1280;  // pixels, held upright
  bool landscape = false;
  std::string dataDir;  // empty: the platform's default folders
  std::string date;     // YYYY-MM-DD, empty: today
  std::optional<unsigned> seed;
  bool headless = false;
  std::string script;
  std::string snapshot;
  std::string analyticsLog;
  std::string audioLog;
  std::string openUrlLog;
};

// "WxH" in whole positive numbers of at most five digits.
bool parseScreenSize(const std::string& s, int& w, int& h);
bool isWholeNumber(const std::string& s, size_t maxDigits);

// Runs the app as asked; returns the process exit status.
int runApp(const RunOptions& o, const std::string& programPath);

}  // namespace app
