#pragma once

// The app started on the examen screen with the longest shipped examen at the
// largest text size, as the examen screen's benchmarks measure it.
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/screens/examen/scene_examen.h"
#include "app/shell/startup.h"
#include "app/state/content_table.h"
#include "app/state/settings.h"
#include "bench_support.h"
#include "platform/runtime.h"
#include "platform/storage/storage.h"

namespace bench_world {

// Console lines of the app go nowhere while it runs here.
struct Quiet {
  std::ostringstream sink;
  std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
  ~Quiet() { std::cout.rdbuf(old); }
};

// The examen with the most bytes of page text in the shipped file.
inline int longestExamen(const std::string& resources) {
  auto text = platform::readFile(resources + "/" + app::kContentFile);
  if (!text) return 1;
  app::ContentTable table = app::parseContent(*text);
  int best = 1;
  size_t bestBytes = 0;
  for (size_t r = 0; r < table.size() && r < static_cast<size_t>(app::kExamenCount); ++r) {
    size_t bytes = 0;
    for (size_t c = 1; c < table[r].size() && c < 16; ++c) bytes += table[r][c].size();
    if (bytes > bestBytes) {
      bestBytes = bytes;
      best = static_cast<int>(r) + 1;
    }
  }
  return best;
}

// A run on a W x H content area with its data in a scratch folder of its own
// (named after `name`, removed with the object), started and left a second
// on the examen screen.
struct ExamenWorld {
  bench_support::ScratchFolder data;
  std::unique_ptr<platform::Runtime> rt;
  std::shared_ptr<app::AppContext> ctx;

  ExamenWorld(double W, double H, bool landscape, const std::string& name) : data(name) {
    std::string resources = platform::findResourceDir("bench");
    rt = std::make_unique<platform::Runtime>(
        platform::Runtime::Options{.display = {.contentWidth = W, .contentHeight = H},
                                   .landscape = landscape,
                                   .resources = resources,
                                   .data = data.path().string()});
    rt->system().fixDate(2026, 3, 4);
    rt->system().seed(1);
    app::Settings rec = app::firstStartDefaults({"2026-03-04", "x", 4, W, H, "none"});
    rec.tutorialStage = 3;
    rec.todaysExamen = longestExamen(resources);
    rec.defaultFontSize = 4;
    rec.defaultFont = app::textSizeClass(4);
    app::saveSettings(rec, rt->storage().dir(platform::Dir::Documents));
    Quiet q;
    ctx = app::startApp(*rt);
    rt->advance(1000);
  }
  ~ExamenWorld() {
    ctx.reset();
    rt.reset();
  }
  ExamenWorld(const ExamenWorld&) = delete;
  ExamenWorld& operator=(const ExamenWorld&) = delete;

  app::SceneExamen* screen() const {
    return dynamic_cast<app::SceneExamen*>(rt->scenes().find("SceneExamen"));
  }
};

}  // namespace bench_world
