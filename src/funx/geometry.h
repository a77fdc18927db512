#pragma once

#include <optional>
#include <string>

#include "funx/value.h"

namespace platform {
class Runtime;
}

namespace funx {

// The screen constants: the content size when the library is first used in
// a run, kept for the rest of the run (a later rotation does not change
// them).
struct ScreenConstants {
  double width = 0, height = 0;  // W and H in content units
  double centerX = 0, centerY = 0;
};
ScreenConstants screen(platform::Runtime& rt);

// Forgets what the library recorded for this run (screen constants, image
// size list), so that the next call reads them anew. A new platform Runtime
// starts without them; tests that change the content size of the same
// Runtime call it.
void resetRunState(platform::Runtime& rt);

// A size that may be percent text ("50%", " -12.5 % "), a number, number text,
// or absent, resolved against a total:
// - absent value and total: nothing; absent value: the total (the whole);
// - percent text: that share of the total (0 when the total is absent),
//   rounded half up (floor(x + 0.5)) when the total is above 1 and `exact`
//   is not set;
// - a number: itself; number text: its number; other text: nothing.
// Percent text whose number does not read ("abc%") gives nothing.
std::optional<double> applyPercent(const Value& value, std::optional<double> total = std::nullopt,
                                   bool exact = false);

// applyPercent against the screen constants W and H.
std::optional<double> percentOfScreenWidth(platform::Runtime& rt, const Value& value = {},
                                           bool exact = false);
std::optional<double> percentOfScreenHeight(platform::Runtime& rt, const Value& value = {},
                                            bool exact = false);

// Strict test, without trimming: the text ends in "%" right after a decimal
// digit ("12.5%", "x5%"; not "50 %", "50% ", "%"). Numbers are never percent.
bool isPercent(const Value& value);

struct DeviceMetrics {
  std::string model;
  double inchesDiagonal = 4;  // from the table of known models; 4 for others
  double pixelWidth = 0, pixelHeight = 0;
  double ppi = 0;  // pixels per inch along the diagonal
};
// A fresh record from the platform on every call.
DeviceMetrics getDeviceMetrics(platform::Runtime& rt);
// Screen diagonal in inches of a model name (exact match), 4 when unknown.
double inchesForModel(const std::string& model);

// Device pixels across the screen per content unit, rounded down: 2 on a
// double-density screen, 1 at 1.5, 0 when the screen has fewer pixels than
// content units.
int scaleFactorForRetina(platform::Runtime& rt);

}  // namespace funx
