#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/screens/options/main_settings.h"
#include "app/shell/screens.h"
#include "app/state/app_context.h"
#include "app/state/content_table.h"
#include "app/state/settings.h"
#include "harness.h"
#include "platform/analytics/memory_sink.h"
#include "platform/audio/headless_audio.h"
#include "platform/runtime.h"

namespace options_test {

// A screen to stand beneath the overlay: it counts overlayOut calls and
// the touches that reach it.
class Beneath : public platform::Scene {
 public:
  void create() override {
    auto hit = std::make_shared<platform::Rect>(runtime().contentWidth() * 3,
                                                runtime().contentHeight() * 3);
    hit->isHitTestable = true;
    hit->alpha = 0;
    hit->addTouchListener([this](platform::TouchEvent&) {
      ++touches;
      return true;
    });
    view()->add(hit);
  }
  void overlayOut() override {
    ++overlayOuts;
    overlayOutAt = runtime().now();
    if (onOverlayOut) onOverlayOut();
  }
  std::function<void()> onOverlayOut;
  int overlayOuts = 0;
  double overlayOutAt = -1;
  int touches = 0;
};

inline constexpr const char* kBeneath = "Beneath";

// The app context with a first start's record and the parsed content, the
// overlay's screens registered, and the test screen beneath in view.
struct Overlay {
  harness::App app;
  std::shared_ptr<platform::analytics::MemorySink> events =
      std::make_shared<platform::analytics::MemorySink>();
  std::shared_ptr<app::AppContext> ctx;
  Beneath* beneath = nullptr;

  explicit Overlay(harness::Options o = {}) : app(std::move(o)) {
    app->analytics().addSink(events);
    ctx = std::make_shared<app::AppContext>(app.rt());
    ctx->myData().settings = app::firstStartDefaults(
        {"2026-03-04", "x", 4, app->contentWidth(), app->contentHeight(), "none"});
    settings().todaysExamen = 7;
    settings().optionsSegment = 1;
    app::parseContentFile(app->storage());
    app::registerScreens(app.rt(), ctx);
    app->scenes().registerScene(kBeneath, [] { return std::make_unique<Beneath>(); });
    app->scenes().gotoScene(kBeneath, 0);
    app->advance(20);
    beneath = dynamic_cast<Beneath*>(app->scenes().find(kBeneath));
  }
  app::Settings& settings() { return ctx->settings(); }
  // Opens the overlay as the examen screen does and lets `ms` pass.
  void open(double ms = 0) {
    app->scenes().showOverlay(app::kSceneOptions, 1100);
    if (ms > 0) app->advance(ms);
  }
  app::MainSettings* overlay() {
    return dynamic_cast<app::MainSettings*>(app->scenes().find(app::kSceneOptions));
  }
  bool isOpen() { return app->scenes().overlay() != nullptr; }
  platform::ObjectPtr find(const std::string& name) {
    auto* o = overlay();
    return o && o->view() ? o->view()->findByName(name) : nullptr;
  }
  template <class T>
  std::shared_ptr<T> find(const std::string& name) {
    return std::dynamic_pointer_cast<T>(find(name));
  }
  // Where an object's centre is on the stage now.
  std::pair<double, double> centre(const std::string& name) {
    auto b = find(name)->contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  std::optional<nlohmann::json> stored() const {
    return platform::loadJson(app.path(platform::Dir::Documents, "mysettings.json"));
  }
};

}  // namespace options_test
