/*
 * Turns SDL events into calls on the runtime: touches in content units, named keys, suspend,
 * resume and quit. Mouse and finger positions pass through the sizes kept by setWindowSize(), so
 * those must follow the window. Each press gets a touch id that stays with it until release, and
 * moves or releases without a known press are dropped.
 */
#include "platform/sdl/events.h"

#include <algorithm>

#include "platform/display/viewport.h"
#include "platform/runtime.h"

namespace platform::sdl {

std::string keyName(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_ESCAPE:
      return "escape";
    case SDLK_AC_BACK:  // a phone's back key
      return "back";
    case SDLK_r:
      return "r";
    // An empty name makes keyDown() ignore the key.
    default:
      return "";
  }
}

// The window size is kept at 1 or more because fromWindow() divides by it. Without a usable pixel
// size, one window point counts as one pixel.
void EventTranslator::setWindowSize(int width, int height, int pixelWidth, int pixelHeight) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixelWidth_ = pixelWidth > 0 ? pixelWidth : width_;
  pixelHeight_ = pixelHeight > 0 ? pixelHeight : height_;
}

std::optional<std::pair<double, double>> EventTranslator::fromWindow(double x, double y,
                                                                     bool clamp) const {
  // Worked out at each call, so a turn of the device or a resize counts from the next event on. A
  // 400-point window with 800 pixels across takes x = 100 to pixel 200 before the viewport maps it
  // to content. Unclamped, a point may have no content position. Clamped, there is one for every
  // point, so callers passing true use the result without a check.
  Viewport v = fitContent(rt_.contentWidth(), rt_.contentHeight(), pixelWidth_, pixelHeight_);
  // Window points to output pixels, then through the letterbox.
  double px = x * pixelWidth_ / width_, py = y * pixelHeight_ / height_;
  if (clamp) return v.toContentClamped(px, py);
  return v.toContent(px, py);
}

std::optional<std::pair<double, double>> EventTranslator::fromNormalized(float x, float y,
                                                                         bool clamp) const {
  // SDL gives finger positions as fractions of the window, so 0.5 across a 400-point window is
  // point 200.
  return fromWindow(static_cast<double>(x) * width_, static_cast<double>(y) * height_, clamp);
}

// Gives the lowest id not in use, from one set shared by mouse and fingers. With the mouse holding
// 0, a finger gets 1; once the mouse is released, the next press gets 0 again. Each release must
// erase its id from usedIds_, or the number stays taken.
int EventTranslator::takeId() {
  int id = 0;
  while (usedIds_.count(id)) ++id;
  usedIds_.insert(id);
  return id;
}

void EventTranslator::keyDown(const SDL_KeyboardEvent& key) {
  // A held key does its work once.
  if (key.repeat) return;
  std::string name = keyName(key.keysym.sym);
  if (!name.empty()) rt_.key(name);
}

void EventTranslator::handle(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      rt_.quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      // A phone sends both; the app hears of it once.
      if (!suspended_) {
        suspended_ = true;
        // The runtime cancels the touches; their late moves and ends are
        // not ours any more either.
        mouseId_ = -1;
        fingers_.clear();
        usedIds_.clear();
        rt_.suspend();
      }
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      // Resume is passed on only after a suspend, so the app gets the two in pairs.
      if (suspended_) {
        suspended_ = false;
        rt_.resume();
      }
      break;
    // SDL also reports each finger as a mouse (SDL_TOUCH_MOUSEID): the finger
    // events below already make that touch.
    case SDL_MOUSEBUTTONDOWN:
      // A second press while the mouse already holds a touch is ignored.
      if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID &&
          mouseId_ < 0) {
        // A press on the bars beside the picture touches nothing.
        auto at = fromWindow(ev.button.x, ev.button.y, false);
        if (!at) break;
        mouseId_ = takeId();
        rt_.touch(Phase::Began, at->first, at->second, mouseId_);
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseId_ >= 0 && ev.motion.which != SDL_TOUCH_MOUSEID) {
        // Clamped, unlike the press: a drag that leaves the picture goes on along its edge instead
        // of breaking off.
        auto at = fromWindow(ev.motion.x, ev.motion.y, true);
        rt_.touch(Phase::Moved, at->first, at->second, mouseId_);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID &&
          mouseId_ >= 0) {
        auto at = fromWindow(ev.button.x, ev.button.y, true);
        int id = mouseId_;
        // The touch is forgotten before the runtime is told, so the state here is already settled
        // when app code runs.
        mouseId_ = -1;
        usedIds_.erase(id);
        rt_.touch(Phase::Ended, at->first, at->second, id);
      }
      break;
    case SDL_FINGERDOWN: {
      if (fingers_.count(ev.tfinger.fingerId)) break;
      auto at = fromNormalized(ev.tfinger.x, ev.tfinger.y, false);
      // A finger that lands on the bars gets no entry, so its later moves and release are ignored
      // too.
      if (!at) break;
      int id = takeId();
      fingers_[ev.tfinger.fingerId] = id;
      rt_.touch(Phase::Began, at->first, at->second, id);
      break;
    }
    case SDL_FINGERMOTION: {
      auto it = fingers_.find(ev.tfinger.fingerId);
      if (it == fingers_.end()) break;
      auto at = fromNormalized(ev.tfinger.x, ev.tfinger.y, true);
      rt_.touch(Phase::Moved, at->first, at->second, it->second);
      break;
    }
    case SDL_FINGERUP: {
      auto it = fingers_.find(ev.tfinger.fingerId);
      if (it == fingers_.end()) break;
      // Copied out first, because erasing the entry makes the iterator invalid.
      int id = it->second;
      fingers_.erase(it);
      usedIds_.erase(id);
      auto at = fromNormalized(ev.tfinger.x, ev.tfinger.y, true);
      rt_.touch(Phase::Ended, at->first, at->second, id);
      break;
    }
    case SDL_KEYDOWN:
      keyDown(ev.key);
      break;
    default:
      break;
  }
}

}  // namespace platform::sdl
