#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/screens/examen/scene_examen.h"
#include "app/shell/startup.h"
#include "app/state/settings.h"
#include "harness.h"
#include "platform/analytics/memory_sink.h"
#include "platform/audio/headless_audio.h"
#include "platform/json/json_store.h"

namespace examen_test {

// The record of a user who has seen the hints (stage 3), made on `date`.
inline app::Settings storedRecord(int stage = 3, const std::string& date = "2026-03-04") {
  app::Settings rec = app::firstStartDefaults({date, "x", 4, 720, 1280, "none"});
  rec.tutorialStage = stage;
  return rec;
}

// The app started headless on the harness's day, with the record given
// (none: a first start) and, when given, a content table of its own.
struct ExamenApp {
  harness::App app;
  std::shared_ptr<platform::analytics::MemorySink> events =
      std::make_shared<platform::analytics::MemorySink>();
  std::shared_ptr<app::AppContext> ctx;

  explicit ExamenApp(harness::Options o = {}) : app(std::move(o)) {
    app->analytics().addSink(events);
  }
  void save(const app::Settings& rec) {
    ASSERT_TRUE(app::saveSettings(rec, app->storage().dir(platform::Dir::Documents)));
  }
  void saveContent(const app::ContentTable& table) {
    ASSERT_TRUE(platform::saveJson(app::contentToJson(table),
                                   app.path(platform::Dir::Temporary, app::kContentStore)));
  }
  // Starts and lets the opening fade and the first frames run.
  void start(std::optional<app::Settings> rec = storedRecord()) {
    if (rec) save(*rec);
    ctx = app::startApp(app.rt());
    app->advance(1000);
  }
  app::SceneExamen* screen() {
    return dynamic_cast<app::SceneExamen*>(app->scenes().find("SceneExamen"));
  }
  platform::audio::HeadlessAudio& audio() {
    return dynamic_cast<platform::audio::HeadlessAudio&>(app->audio());
  }
  std::optional<nlohmann::json> stored() {
    return platform::loadJson(app.path(platform::Dir::Documents, app::kSettingsFile));
  }
  std::shared_ptr<platform::DisplayObject> find(const std::string& name) {
    return app->stage()->findByName(name);
  }
  // A touch that moves sideways by dx in steps and, unless told not to, ends.
  void swipe(double dx, double x = 360, double y = 640, bool end = true) {
    app->touch(platform::Phase::Began, x, y);
    int steps = 6;
    for (int i = 1; i <= steps; ++i) {
      app->advance(1000.0 / 60);
      app->touch(platform::Phase::Moved, x + dx * i / steps, y);
    }
    if (end) app->touch(platform::Phase::Ended, x + dx, y);
    app->advance(400);
  }
  std::vector<std::string> actions(const std::string& category) const {
    std::vector<std::string> out;
    for (auto& e : events->events())
      if (e.category == category) out.push_back(e.action);
    return out;
  }
};

}  // namespace examen_test
