#pragma once

#include <string>
#include <vector>

#include "platform/runtime.h"

namespace app {

// The device classes of the display configuration, in the order they are tried.
enum class DeviceClass { IPad, IPhoneTall, IPhone, TallScreen, WideScreen, Ratio16x10, Other };

struct DeviceConfig {
  DeviceClass deviceClass = DeviceClass::Other;
  platform::DisplayConfig display;
  std::vector<std::string> notificationTypes;
};

// Decides the class from the model name and the screen's size in pixels
// (held upright: width the shorter side).
DeviceConfig configFor(const std::string& model, int pixelWidth, int pixelHeight);
const char* deviceClassName(DeviceClass c);

}  // namespace app
