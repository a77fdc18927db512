#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/state/content_table.h"
#include "app/state/settings.h"
#include "platform/runtime.h"

namespace app {

// The shared app state: the settings record lives here for the whole run.
struct MyData {
  std::optional<Settings> settings;
};

// What every screen of the app reaches: the platform, the shared state and
// the stored files. One per run, made by the start-up.
class AppContext {
 public:
  explicit AppContext(platform::Runtime& rt) : rt_(rt) {}
  platform::Runtime& rt() { return rt_; }
  MyData& myData() { return myData_; }
  // The record; a start-up that found none made the defaults first.
  Settings& settings();
  bool saveSettings();
  std::string today() const { return rt_.system().todayString(); }
  void logEvent(const std::string& category, const std::string& action) {
    rt_.analytics().logEvent(category, action, today());
  }
  nlohmann::json cacheTable = nlohmann::json::object();

 private:
  platform::Runtime& rt_;
  MyData myData_;
};

}  // namespace app
