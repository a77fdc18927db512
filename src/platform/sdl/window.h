#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/events.h"
#include "platform/sdl/window_geometry.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform {
class Renderer;
class Runtime;
}  // namespace platform

namespace platform::sdl {

// SDL's video for the life of the object. Drivers that show nothing
// (offscreen, dummy, a bare console) count as no display unless asked for by
// SDL_VIDEODRIVER.
class Video {
 public:
  // Nothing, with the reason in `why`, when there is no display.
  static std::unique_ptr<Video> open(std::string& why);
  ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

 private:
  Video() = default;
};

// The app's window and the loop that feeds SDL's events to the runtime,
// moves its clock with real time and draws the stage when it may have
// changed, until the runtime quits. The window can be resized at will: the
// content area keeps its shape inside it, with bars of the background colour
// beside it, and touches are mapped through the same fit. It is drawn at the
// output's own pixels on a high-density display. F11 toggles fullscreen. Its
// place, size and fullscreen state are remembered in the config folder.
class Window {
 public:
  explicit Window(Runtime& rt);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // A window for a simulated screen of pixelWidth x pixelHeight (held
  // upright), scaled down to fit the desktop, or as it was left when
  // `configDir` remembers it; false with SDL's reason.
  bool open(int pixelWidth, int pixelHeight, const std::string& title, const std::string& configDir,
            std::string& why);
  // Runs until the runtime quits, drawing only when the picture may have
  // changed and sleeping while nothing is due. `eachFrame` (a script step)
  // runs at each turn of the loop when given, and ends the run by returning
  // false; `stepDue` tells the app time of its next work, and without it the
  // loop turns once a frame.
  void run(const std::function<bool()>& eachFrame,
           const std::function<double()>& stepDue = nullptr);
  void drawFrame();

 private:
  // A turned device turns the window with it.
  void followOrientation();
  void handle(const SDL_Event& ev);
  void toggleFullscreen();
  bool fullscreen() const;
  // The window's place (of its frame) and size (of its inside) now, in
  // window points.
  Rect rect() const;
  void moveTo(const Rect& r);
  // The usable area of the display the window is on.
  Rect usableArea() const;
  // Moves the window so that its frame is on the screen, once the window
  // manager has said how big the frame is.
  void fitFrameOnScreen();
  void rememberState();

  Runtime& rt_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  EventTranslator events_;
  std::string stateFile_;
  // The last place and size shown in a window (not fullscreen).
  Rect windowed_;
  // Until when the frame of a newly opened window is still to be fitted
  // (SDL ticks; 0 when done).
  Uint64 fitFrameUntil_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::sdl
