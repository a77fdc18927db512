#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>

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

void Window::run(const std::function<bool()>& eachFrame) {
  if (!window_) return;
  Uint64 last = SDL_GetTicks64();
  while (!rt_.quitting()) {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    events_.setWindowSize(w, h);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) events_.handle(ev);
    Uint64 t = SDL_GetTicks64();
    rt_.clock().advanceTo(rt_.now() + static_cast<double>(t - last));
    last = t;
    rt_.update();
    if (eachFrame && !eachFrame()) rt_.quit();
    // A phone takes the surface away in the background.
    if (!events_.suspended()) drawFrame();
    Uint64 spent = SDL_GetTicks64() - t;
    if (spent < kFrameMs) SDL_Delay(static_cast<Uint32>(kFrameMs - spent));
  }
}

}  // namespace platform::sdl
