#pragma once

#include <SDL.h>

#include <map>
#include <optional>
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

  // The window's size in the units of mouse positions (window points), and
  // in the output's pixels where a high-density display has more (0: the
  // same). Touches are mapped through the letterboxed content area the
  // window draws.
  void setWindowSize(int width, int height, int pixelWidth = 0, int pixelHeight = 0);
  void handle(const SDL_Event& ev);
  // True while the app is in the background: nothing is drawn then.
  bool suspended() const { return suspended_; }

 private:
  // Content point of a window position; nothing in the bars beside the
  // content area, and held to its edges when `clamp`.
  std::optional<std::pair<double, double>> fromWindow(double x, double y, bool clamp) const;
  std::optional<std::pair<double, double>> fromNormalized(float x, float y, bool clamp) const;
  // Touch ids in use: the mouse and the fingers share the smallest free ones,
  // so a lone finger is touch 0 as the mouse is.
  int takeId();
  void keyDown(const SDL_KeyboardEvent& key);

  Runtime& rt_;
  int width_ = 1, height_ = 1, pixelWidth_ = 1, pixelHeight_ = 1;
  int mouseId_ = -1;
  std::map<SDL_FingerID, int> fingers_;
  std::set<int> usedIds_;
  bool suspended_ = false;
};

}  // namespace platform::sdl
