#pragma once

#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace platform {
class Runtime;
}

namespace platform::sdl {

// The runtime's name for a key ("left", "right", "up", "down", "escape",
// "back", "r"), or "" for a key the app has no name for.
std::string keyName(SDL_Keycode key);

// Turns what SDL delivers into the runtime's touches, keys and system events:
// the mouse's left button and each finger on a touch screen are touches in
// content units; going to the background and back, and termination, are the
// app's lifecycle events.
class EventTranslator {
 public:
  explicit EventTranslator(Runtime& rt) : rt_(rt) {}

  // The window's size in the units of mouse positions (window points).
  void setWindowSize(int width, int height);
  void handle(const SDL_Event& ev);
  // True while the app is in the background: nothing is drawn then.
  bool suspended() const { return suspended_; }

 private:
  std::pair<double, double> fromWindow(int x, int y) const;
  std::pair<double, double> fromNormalized(float x, float y) const;
  // Touch ids in use: the mouse and the fingers share the smallest free ones,
  // so a lone finger is touch 0 as the mouse is.
  int takeId();
  void keyDown(const SDL_KeyboardEvent& key);

  Runtime& rt_;
  int width_ = 1, height_ = 1;
  int mouseId_ = -1;
  std::map<SDL_FingerID, int> fingers_;
  std::set<int> usedIds_;
  bool suspended_ = false;
};

}  // namespace platform::sdl
