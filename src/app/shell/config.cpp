/*
 * Picks the display and notification settings for a device from its model name and pixel size.
 * configFor walks an ordered chain of tests, and the first that holds fills the whole result
 * through one local helper; deviceClassName turns the class into a readable label.
 */
#include "app/shell/config.h"

namespace app {

DeviceConfig configFor(const std::string& model, int pixelWidth, int pixelHeight) {
  const std::vector<std::pair<std::string, double>> standard{{"@2x", 1.5}, {"@4x", 3}};
  const std::vector<std::string> asked{"badge", "sound", "alert"};
  DeviceConfig c;
  auto set = [&](DeviceClass k, double w, double h, std::vector<std::pair<std::string, double>> sfx,
                 std::vector<std::string> notes) {
    c.deviceClass = k;
    c.display.contentWidth = w;
    c.display.contentHeight = h;
    c.display.imageSuffixes = std::move(sfx);
    c.notificationTypes = std::move(notes);
  };
  // Height over width, so 720 x 1280 gives about 1.78 and passes the 1.72 test. A width of zero or
  // less gives 0, which avoids the division and falls under 0.57.
  double ratio = pixelWidth > 0 ? static_cast<double>(pixelHeight) / pixelWidth : 0;
  // "iPad" also begins with "iP", so it has to be tested before the two branches with the shorter
  // prefix.
  if (model.starts_with("iPad")) {
    set(DeviceClass::IPad, 768, 1024, standard, asked);
  } else if (model.starts_with("iP") && pixelHeight > 960) {
    set(DeviceClass::IPhoneTall, 640, 1136, {{"@ip5", 1.8}, {"@4x", 3}}, asked);
  } else if (model.starts_with("iP")) {
    set(DeviceClass::IPhone, 640, 960, standard, {});
  } else if (ratio > 1.72) {
    set(DeviceClass::TallScreen, 720, 1280, standard, {});
  } else if (ratio < 0.57) {
    set(DeviceClass::WideScreen, 720, 1280, standard, {});
  } else if (pixelWidth > 0 && pixelHeight * 5 == pixelWidth * 8) {
    // Exactly 1.6, compared in whole numbers so that 1200 x 1920 qualifies.
    set(DeviceClass::Ratio16x10, 1200, 1920, standard, {});
  } else {
    set(DeviceClass::Other, 720, 1280, standard, asked);
  }
  return c;
}

const char* deviceClassName(DeviceClass c) {
  switch (c) {
    case DeviceClass::IPad:
      return "iPad";
    case DeviceClass::IPhoneTall:
      return "iPhone (tall)";
    case DeviceClass::IPhone:
      return "iPhone";
    case DeviceClass::TallScreen:
      return "tall screen";
    case DeviceClass::WideScreen:
      return "wide screen";
    case DeviceClass::Ratio16x10:
      return "16:10 screen";
    case DeviceClass::Other:
      return "other";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

}  // namespace app
