#pragma once

#include <cstdint>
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
  std::optional<std::uint64_t> seed;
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
// A seed: any 64-bit number, from -9223372036854775808 to 18446744073709551615
// (a negative one wraps, as it would in two's complement).
std::optional<std::uint64_t> parseSeed(const std::string& s);
// Whether a file name ends in ".png", or ".bmp" for a raw frame (in any case).
bool isSnapshotName(const std::string& file);
// Makes the folder of --data when missing and checks that the app can keep
// its files there; what is wrong with it otherwise.
std::optional<std::string> dataDirProblem(const std::string& dir);

// Runs the app as asked; returns the process exit status.
int runApp(const RunOptions& o, const std::string& programPath);

}  // namespace app
