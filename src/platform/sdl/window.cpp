#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/display/viewport.h"
#include "platform/render/renderer.h"
#include "platform/runtime.h"
#include "platform/sdl/window_state.h"

namespace platform::sdl {

namespace {
// Without vsync (a virtual display), frames are held near this length.
constexpr Uint64 kFrameMs = 16;
// A wait this long or longer is the window going idle.
constexpr Uint64 kIdleAfterMs = 500;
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
  if (window_) rememberState();
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
}

namespace {
Rect usableBounds(int display) {
  SDL_Rect r{0, 0, 1280, 800};
  if (SDL_GetDisplayUsableBounds(display, &r) != 0) SDL_GetDisplayBounds(display, &r);
  return {r.x, r.y, r.w, r.h};
}

std::vector<Rect> displays() {
  std::vector<Rect> all;
  int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) all.push_back(usableBounds(i));
  return all;
}
}  // namespace

bool Window::open(int pixelWidth, int pixelHeight, const std::string& title,
                  const std::string& configDir, std::string& why) {
  rt_.system().pixelWidth = pixelWidth;
  rt_.system().pixelHeight = pixelHeight;
  int w = rt_.isLandscape() ? pixelHeight : pixelWidth;
  int h = rt_.isLandscape() ? pixelWidth : pixelHeight;
  // Keep the window on the screen: a simulated phone is shown scaled down.
  Rect usable = usableBounds(0);
  double fit = std::min({1.0, (usable.w - 40.0) / w, (usable.h - 60.0) / h});
  Rect place{0, 0, std::max(1, static_cast<int>(w * fit)), std::max(1, static_cast<int>(h * fit))};
  place.x = usable.x + (usable.w - place.w) / 2;
  place.y = usable.y + (usable.h - place.h) / 2;
  bool fullscreen = false;
  if (!configDir.empty()) {
    stateFile_ = configDir + "/" + kWindowStateFile;
    if (auto remembered = loadWindowState(stateFile_)) {
      place = placeRemembered(remembered->rect, displays());
      fullscreen = remembered->fullscreen;
    }
  }
  windowed_ = place;
  window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) {
    sdlRenderer_ = createWindowRenderer(window_);
  }
  if (!sdlRenderer_) {
    why = SDL_GetError();
    return false;
  }
  // A high-density display has more pixels than window points: the screen
  // the app sees has them too, so that it picks its pictures for them.
  int pw = 0, ph = 0, ww = 1, wh = 1;
  SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  double density = ww > 0 && pw > 0 ? static_cast<double>(pw) / ww : 1;
  if (density > 1.01) {
    rt_.system().pixelWidth = static_cast<int>(std::lround(pixelWidth * density));
    rt_.system().pixelHeight = static_cast<int>(std::lround(pixelHeight * density));
  }
  if (fullscreen)
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  else
    fitFrameUntil_ = SDL_GetTicks64() + 2000;
  rt_.addOrientationListener(alive_, [this] { followOrientation(); });
  return true;
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

Rect Window::rect() const {
  Rect r;
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.w, &r.h);
  // A window is placed by its frame but reports where its inside is: the
  // frame's place is the one to keep, or each run would open it lower by a
  // title bar.
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
    r.x -= left;
    r.y -= top;
  }
  return r;
}

void Window::moveTo(const Rect& r) {
  SDL_SetWindowSize(window_, r.w, r.h);
  // Moving a window places its inside, unlike opening one.
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;
  SDL_SetWindowPosition(window_, r.x + left, r.y + top);
}

Rect Window::usableArea() const {
  int d = SDL_GetWindowDisplayIndex(window_);
  Rect r = usableBounds(d < 0 ? 0 : d);
  // Window rects hold the frame's place and the inside's size: the frame
  // around that inside has to fit too, or a turned window ends a title bar
  // past the bottom of the screen.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
    r.w = std::max(1, r.w - left - right);
    r.h = std::max(1, r.h - top - bottom);
  }
  return r;
}

void Window::fitFrameOnScreen() {
  // A place that fitted by the inside alone may leave the frame past an edge,
  // and the frame's size is known only once the window manager has framed
  // the window: a little after it opens, or never without a frame.
  if (SDL_GetTicks64() > fitFrameUntil_) {
    fitFrameUntil_ = 0;
    return;
  }
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
      top + left + bottom + right == 0)
    return;
  fitFrameUntil_ = 0;
  if (fullscreen()) return;
  Rect now = rect();
  Rect fitted = keepOnScreen(now, usableArea());
  if (fitted != now) {
    moveTo(fitted);
    windowed_ = fitted;
  }
}

void Window::toggleFullscreen() {
  bool leaving = fullscreen();
  SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (leaving) {
    // Back where it was; turned if the device turned meanwhile.
    moveTo(windowed_);
    followOrientation();
  }
  rt_.invalidate();
}

void Window::followOrientation() {
  // Fullscreen, the content turns inside the screen; the window turns when
  // it is a window again.
  if (fullscreen()) return;
  Rect r = rect();
  if ((r.w > r.h) == rt_.isLandscape() || r.w == r.h) return;
  Rect turned = turnedWindow(r, usableArea());
  moveTo(turned);
  windowed_ = turned;
}

void Window::rememberState() {
  if (stateFile_.empty()) return;
  bool full = fullscreen();
  if (!full) windowed_ = rect();
  saveWindowState(stateFile_, WindowState{windowed_, full});
}

void Window::drawFrame() {
  if (!sdlRenderer_) return;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
  if (!renderer_) {
    renderer_ = std::make_unique<Renderer>(sdlRenderer_, rt_.surfaces(), 1, 1);
    renderer_->setKeepsSurfaces(false);
  }
  // SDL's software renderer draws on the window's own pixels, which the
  // renderer then composes on directly. A GPU's window has no such surface,
  // and asking for one would make it.
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
    renderer_->setOutputSurface(SDL_GetWindowSurface(window_));
  renderer_->drawScreen(*rt_.stage(), fitContent(rt_.contentWidth(), rt_.contentHeight(), ow, oh),
                        rt_.background);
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
    // Going idle, the renderer lets go of its copy of the still layers (a
    // whole output's pixels), which pays only while frames follow each
    // other, and of the sizes of its pictures that the screen at rest does
    // not draw.
    if (renderer_ && (!wakeAt || *wakeAt > t + kIdleAfterMs)) renderer_->settle();
    SDL_Event ev;
    bool got;
    if (!wakeAt)
      got = SDL_WaitEvent(&ev) != 0;
    else if (*wakeAt > t)
      got = SDL_WaitEventTimeout(&ev, static_cast<int>(*wakeAt - t)) != 0;
    else
      got = SDL_PollEvent(&ev) != 0;
    int w = 1, h = 1, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
    events_.setWindowSize(w, h, pw, ph);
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
    if (fitFrameUntil_ != 0 && ev.type == SDL_WINDOWEVENT) fitFrameOnScreen();
    if (ev.type == SDL_WINDOWEVENT &&
        (ev.window.event == SDL_WINDOWEVENT_MOVED ||
         ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
        !fullscreen() && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED))
      windowed_ = rect();
    return;
  }
  if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11) {
    if (!ev.key.repeat) toggleFullscreen();
    return;
  }
  events_.handle(ev);
}

}  // namespace platform::sdl
