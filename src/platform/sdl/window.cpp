#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/render/renderer.h"
#include "platform/runtime.h"

namespace platform::sdl {

namespace {
// Without vsync (a virtual display), frames are held near this length.
constexpr Uint64 kFrameMs = 16;
}  // namespace

std::unique_ptr<Video> Video::open(std::string& why) {
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!asked &&
      (driver == "offscreen" || driver == "dummy" || driver == "evdev" || driver == "KMSDRM")) {
    why = "only the " + driver + " video driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::unique_ptr<Video>(new Video());
}

Video::~Video() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window::Window(Runtime& rt) : rt_(rt), events_(rt) {}

Window::~Window() {
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Window::open(int pixelWidth, int pixelHeight, const std::string& title, std::string& why) {
  rt_.system().pixelWidth = pixelWidth;
  rt_.system().pixelHeight = pixelHeight;
  int w = rt_.isLandscape() ? pixelHeight : pixelWidth;
  int h = rt_.isLandscape() ? pixelWidth : pixelHeight;
  // Keep the window on the screen: a simulated phone is shown scaled down.
  SDL_Rect usable{0, 0, 1280, 800};
  SDL_GetDisplayUsableBounds(0, &usable);
  double fit = std::min({1.0, (usable.w - 40.0) / w, (usable.h - 60.0) / h});
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, static_cast<int>(w * fit)),
                             std::max(1, static_cast<int>(h * fit)),
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) {
    sdlRenderer_ = createWindowRenderer(window_);
  }
  if (!sdlRenderer_) {
    why = SDL_GetError();
    return false;
  }
  rt_.addOrientationListener(alive_, [this] { followOrientation(); });
  return true;
}

void Window::followOrientation() {
  int w = 1, h = 1;
  SDL_GetWindowSize(window_, &w, &h);
  if ((w > h) == rt_.isLandscape()) return;
  SDL_SetWindowSize(window_, h, w);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Window::drawFrame() {
  if (!sdlRenderer_) return;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
  if (!renderer_) {
    renderer_ = std::make_unique<Renderer>(sdlRenderer_, rt_.surfaces(), 1, 1);
    renderer_->setKeepsSurfaces(false);
  }
  renderer_->setScale(ow / rt_.contentWidth(), oh / rt_.contentHeight());
  renderer_->clear(rt_.background);
  renderer_->drawTree(*rt_.stage());
  SDL_RenderPresent(sdlRenderer_);
}

void Window::run(const std::function<bool()>& eachFrame, const std::function<double()>& stepDue) {
  if (!window_) return;
  // Audio ends the mixer reports on its own thread wake the loop.
  static const Uint32 wakeEvent = SDL_RegisterEvents(1);
  if (wakeEvent != static_cast<Uint32>(-1)) {
    rt_.audio().setWaker([] {
      SDL_Event e{};
      e.type = wakeEvent;
      SDL_PushEvent(&e);
    });
  }
  Uint64 last = SDL_GetTicks64();
  // The first frame may come at once.
  Uint64 lastFrame = last - kFrameMs;
  rt_.invalidate();
  while (!rt_.quitting()) {
    // Sleep until an event comes or the runtime has work: at once while a
    // script runs or something is to be drawn (but no faster than a frame),
    // at the next timer or transition, or for as long as nothing happens.
    Uint64 t = SDL_GetTicks64();
    Uint64 frameDue = lastFrame + kFrameMs;
    std::optional<Uint64> wakeAt;
    std::optional<double> due = rt_.nextWake();
    if (stepDue) {
      double at = stepDue();
      if (!due || at < *due) due = at;
    }
    if ((eachFrame && !stepDue) || (rt_.needsRedraw() && !events_.suspended())) {
      wakeAt = frameDue;
    } else if (due) {
      double appNow = rt_.now() + static_cast<double>(t - last);
      double in = std::max(0.0, std::ceil(*due - appNow));
      wakeAt = std::max(frameDue, t + static_cast<Uint64>(std::min(in, 3.6e6)));
    }
    SDL_Event ev;
    bool got;
    if (!wakeAt)
      got = SDL_WaitEvent(&ev) != 0;
    else if (*wakeAt > t)
      got = SDL_WaitEventTimeout(&ev, static_cast<int>(*wakeAt - t)) != 0;
    else
      got = SDL_PollEvent(&ev) != 0;
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    events_.setWindowSize(w, h);
    while (got) {
      handle(ev);
      got = SDL_PollEvent(&ev) != 0;
    }
    t = SDL_GetTicks64();
    rt_.clock().advanceTo(rt_.now() + static_cast<double>(t - last));
    last = t;
    rt_.update();
    if (eachFrame) {
      // A step that runs a command may change the screen.
      bool working = !stepDue || stepDue() <= rt_.now();
      if (!eachFrame()) rt_.quit();
      if (working) rt_.invalidate();
    }
    // A phone takes the surface away in the background.
    if (!events_.suspended() && rt_.needsRedraw() && t >= frameDue) {
      rt_.takeRedraw();
      drawFrame();
      lastFrame = t;
    }
  }
  rt_.audio().setWaker(nullptr);
}

void Window::handle(const SDL_Event& ev) {
  if (ev.type == SDL_WINDOWEVENT || ev.type == SDL_RENDER_TARGETS_RESET ||
      ev.type == SDL_RENDER_DEVICE_RESET) {
    // Shown again, uncovered, resized or moved to another display.
    rt_.invalidate();
    return;
  }
  events_.handle(ev);
}

}  // namespace platform::sdl
