#include "funx/geometry.h"

#include <cmath>
#include <utility>

#include "funx/run_state.h"
#include "funx/strings.h"
#include "platform/runtime.h"

namespace funx {

namespace {

// The percent test of applyPercent: trimmed text ending in "%" with at least
// one character before it. Gives the text before the sign.
std::optional<std::string_view> percentBody(std::string_view trimmed) {
  if (trimmed.size() < 2 || trimmed.back() != '%') return std::nullopt;
  return trimmed.substr(0, trimmed.size() - 1);
}

// Whole-screen size in device pixels. The platform stretches the content
// area over the whole screen, so the screen's top-left corner is the content
// origin and the whole screen is the content area.
std::pair<double, double> screenPixels(const platform::Runtime& rt) {
  const double originX = 0, originY = 0;
  double wf = rt.contentWidth() - 2 * originX;
  double hf = rt.contentHeight() - 2 * originY;
  return {wf / rt.xScaleFactor(), hf / rt.yScaleFactor()};
}

}  // namespace

ScreenConstants screen(platform::Runtime& rt) {
  auto& s = detail::runState(rt);
  if (!s.screenRead) {
    s.width = rt.contentWidth();
    s.height = rt.contentHeight();
    s.screenRead = true;
  }
  return {s.width, s.height, s.width / 2, s.height / 2};
}

std::optional<double> applyPercent(const Value& value, std::optional<double> total, bool exact) {
  if (value.isAbsent()) return total;
  double whole = total.value_or(0);
  if (value.isNumber()) return value.number();
  std::string trimmed = trim(value.text());
  if (auto body = percentBody(trimmed)) {
    auto n = parseNumber(*body);
    if (!n) return std::nullopt;
    double x = *n / 100 * whole;
    if (!exact && whole > 1) x = std::floor(x + 0.5);
    return x;
  }
  return parseNumber(value.text());
}

std::optional<double> percentOfScreenWidth(platform::Runtime& rt, const Value& value, bool exact) {
  return applyPercent(value, screen(rt).width, exact);
}

std::optional<double> percentOfScreenHeight(platform::Runtime& rt, const Value& value, bool exact) {
  return applyPercent(value, screen(rt).height, exact);
}

bool isPercent(const Value& value) {
  if (!value.isText()) return false;
  const std::string& t = value.text();
  return t.size() >= 2 && t.back() == '%' && t[t.size() - 2] >= '0' && t[t.size() - 2] <= '9';
}

double inchesForModel(const std::string& model) {
  static const std::pair<const char*, double> kModels[] = {
      {"iPhone", 3.5},        {"iPad", 9.7},      {"iPod touch", 3.5}, {"Nexus One", 3.7},
      {"Nexus S", 4},         {"Droid", 3.7},     {"Droid X", 4.3},    {"Galaxy Tab", 7},
      {"Galaxy Tab X", 10.1}, {"Kindle Fire", 7}, {"Nook Color", 7},
  };
  for (auto& [name, inches] : kModels)
    if (model == name) return inches;
  return 4;
}

DeviceMetrics getDeviceMetrics(platform::Runtime& rt) {
  DeviceMetrics m;
  auto [pw, ph] = screenPixels(rt);
  m.model = rt.system().model;
  m.inchesDiagonal = inchesForModel(m.model);
  m.pixelWidth = pw;
  m.pixelHeight = ph;
  m.ppi = std::sqrt(pw * pw + ph * ph) / m.inchesDiagonal;
  return m;
}

int scaleFactorForRetina(platform::Runtime& rt) {
  double wc = rt.contentWidth();
  if (wc <= 0) return 0;
  double ratio = screenPixels(rt).first / wc;
  // The scale factor is a reciprocal; without the tolerance a ratio of
  // exactly 3 can come out as 2.9999999 and round down to 2.
  return std::max(0, static_cast<int>(std::floor(ratio + 1e-9)));
}

}  // namespace funx
