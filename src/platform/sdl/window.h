#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/events.h"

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

// The app's window: a renderer stretched over it, and the loop that feeds
// SDL's events to the runtime, moves its clock with real time and draws the
// stage each frame until the runtime quits.
class Window {
 public:
  explicit Window(Runtime& rt);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // A window for a simulated screen of pixelWidth x pixelHeight (held
  // upright), scaled down to fit the desktop; false with SDL's reason.
  bool open(int pixelWidth, int pixelHeight, const std::string& title, std::string& why);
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

  Runtime& rt_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  EventTranslator events_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::sdl
