/*
 * Checks which display settings configFor picks for a model name and a pixel size, by running a
 * table of devices through it and comparing class, content size and image suffix.
 */
#include <gtest/gtest.h>

#include "app/shell/config.h"

using app::DeviceClass;

// The model counts as well as the size: 1536x2048 is IPad for an iPad Air but Other for Desktop.
// 1080x1920 and 1920x1080 differ in class yet share 720x1280 content.
TEST(DisplayConfig, DeviceClasses) {
  struct Case {
    const char* model;
    int w, h;
    DeviceClass cls;
    double cw, ch;
    const char* firstSuffix;
  } cases[] = {
      {"iPad Air", 1536, 2048, DeviceClass::IPad, 768, 1024, "@2x"},
      {"iPhone", 640, 1136, DeviceClass::IPhoneTall, 640, 1136, "@ip5"},
      {"iPhone", 640, 960, DeviceClass::IPhone, 640, 960, "@2x"},
      {"Desktop", 1080, 1920, DeviceClass::TallScreen, 720, 1280, "@2x"},
      {"Desktop", 1920, 1080, DeviceClass::WideScreen, 720, 1280, "@2x"},
      {"Desktop", 1200, 1920, DeviceClass::Ratio16x10, 1200, 1920, "@2x"},
      {"Desktop", 1536, 2048, DeviceClass::Other, 720, 1280, "@2x"},
      {"Nexus", 720, 1280, DeviceClass::TallScreen, 720, 1280, "@2x"},
  };
  for (auto& c : cases) {
    auto cfg = app::configFor(c.model, c.w, c.h);
    EXPECT_EQ(cfg.deviceClass, c.cls) << c.model << " " << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(cfg.display.contentWidth, c.cw);
    EXPECT_DOUBLE_EQ(cfg.display.contentHeight, c.ch);
    EXPECT_EQ(cfg.display.imageSuffixes.front().first, c.firstSuffix);
  }
  EXPECT_EQ(app::configFor("iPhone", 640, 1136).display.imageSuffixes.front().second, 1.8);
  // Notification types depend on the configuration too: three here, none for the 1080x1920
  // desktop.
  EXPECT_EQ(app::configFor("Desktop", 1536, 2048).notificationTypes.size(), 3u);
  EXPECT_TRUE(app::configFor("Desktop", 1080, 1920).notificationTypes.empty());
}
