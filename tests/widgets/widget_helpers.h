#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/display/factory.h"

namespace widget_test {

// Drags in frame steps without letting go, then rests `holdMs` so that the
// release carries no speed, then lifts the finger.
inline void dragAndHold(harness::App& app, double x1, double y1, double x2, double y2, double ms,
                        double holdMs = 200) {
  using platform::Phase;
  int steps = std::max(1, static_cast<int>(ms / (1000.0 / 60)));
  app->touch(Phase::Began, x1, y1);
  for (int i = 1; i <= steps; ++i) {
    app->advance(ms / steps);
    double k = static_cast<double>(i) / steps;
    app->touch(Phase::Moved, x1 + (x2 - x1) * k, y1 + (y2 - y1) * k);
  }
  app->advance(holdMs);
  app->touch(Phase::Ended, x2, y2);
}

// A picture of coloured boxes side by side, saved as PNG in `dir`: box i
// covers columns x[i] to x[i] + w[i] over the full height.
struct Box {
  double x, y, w, h;
  platform::Color c;
};
inline bool savePicture(harness::App& app, const std::filesystem::path& file, double width,
                        double height, const std::vector<Box>& boxes) {
  auto g = std::make_shared<platform::Group>();
  // A clear frame of the full size, so the picture has exactly that extent.
  auto frame = platform::newRect(0, 0, width, height, g.get());
  frame->anchorX = frame->anchorY = 0;
  frame->fill = {0, 0, 0, 0};
  for (const auto& b : boxes) {
    auto r = platform::newRect(b.x, b.y, b.w, b.h, g.get());
    r->anchorX = r->anchorY = 0;
    r->fill = b.c;
  }
  return app->saveGroup(*g, file.string());
}

// The segment sheet's layout: six 56 x 67 frames from x 0 and a 1-wide
// divider at column 340. Normal frames are white, selected ones teal, the
// divider black, so a snapshot shows which frame was drawn.
inline const platform::Color kSegmentNormal{1, 1, 1, 1}, kSegmentSelected{0, 0.5, 0.5, 1},
    kDivider{0, 0, 0, 1};
inline bool saveSegmentSheet(harness::App& app, const std::filesystem::path& file) {
  std::vector<Box> boxes;
  for (int i = 0; i < 6; ++i)
    boxes.push_back({i * 56.0, 0, 56, 67, i < 3 ? kSegmentNormal : kSegmentSelected});
  boxes.push_back({340, 0, 1, 67, kDivider});
  return savePicture(app, file, 343, 67, boxes);
}

// A 75 x 225 scroll bar sheet of three square frames stacked: red, green
// and blue from the top.
inline bool saveScrollSheet(harness::App& app, const std::filesystem::path& file) {
  return savePicture(app, file, 75, 225,
                     {{0, 0, 75, 75, {1, 0, 0, 1}},
                      {0, 75, 75, 75, {0, 1, 0, 1}},
                      {0, 150, 75, 75, {0, 0, 1, 1}}});
}

struct Pixels {
  SDL_Surface* s = nullptr;
  explicit Pixels(const std::string& file) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (raw) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Pixels() { SDL_FreeSurface(s); }
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  SDL_Color at(int x, int y) const {
    auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

// Where snapshots go: $ORANTIA_WIDGET_SNAPSHOTS when set (to look at them),
// else the given temporary folder.
inline std::filesystem::path snapshotPath(const harness::TempDir& tmp, const std::string& name) {
  const char* keep = std::getenv("ORANTIA_WIDGET_SNAPSHOTS");
  std::filesystem::path dir = keep ? keep : tmp.path();
  std::filesystem::create_directories(dir);
  return dir / name;
}

}  // namespace widget_test
