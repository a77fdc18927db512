#include "platform/sdl/events.h"

#include <algorithm>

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
    default:
      return "";
  }
}

void EventTranslator::setWindowSize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

std::pair<double, double> EventTranslator::fromWindow(int x, int y) const {
  return {x * rt_.contentWidth() / width_, y * rt_.contentHeight() / height_};
}

std::pair<double, double> EventTranslator::fromNormalized(float x, float y) const {
  return {x * rt_.contentWidth(), y * rt_.contentHeight()};
}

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
        rt_.suspend();
      }
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (suspended_) {
        suspended_ = false;
        rt_.resume();
      }
      break;
    // SDL also reports each finger as a mouse (SDL_TOUCH_MOUSEID): the finger
    // events below already make that touch.
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID &&
          mouseId_ < 0) {
        mouseId_ = takeId();
        auto [x, y] = fromWindow(ev.button.x, ev.button.y);
        rt_.touch(Phase::Began, x, y, mouseId_);
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseId_ >= 0 && ev.motion.which != SDL_TOUCH_MOUSEID) {
        auto [x, y] = fromWindow(ev.motion.x, ev.motion.y);
        rt_.touch(Phase::Moved, x, y, mouseId_);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID &&
          mouseId_ >= 0) {
        auto [x, y] = fromWindow(ev.button.x, ev.button.y);
        int id = mouseId_;
        mouseId_ = -1;
        usedIds_.erase(id);
        rt_.touch(Phase::Ended, x, y, id);
      }
      break;
    case SDL_FINGERDOWN: {
      if (fingers_.count(ev.tfinger.fingerId)) break;
      int id = takeId();
      fingers_[ev.tfinger.fingerId] = id;
      auto [x, y] = fromNormalized(ev.tfinger.x, ev.tfinger.y);
      rt_.touch(Phase::Began, x, y, id);
      break;
    }
    case SDL_FINGERMOTION: {
      auto it = fingers_.find(ev.tfinger.fingerId);
      if (it == fingers_.end()) break;
      auto [x, y] = fromNormalized(ev.tfinger.x, ev.tfinger.y);
      rt_.touch(Phase::Moved, x, y, it->second);
      break;
    }
    case SDL_FINGERUP: {
      auto it = fingers_.find(ev.tfinger.fingerId);
      if (it == fingers_.end()) break;
      int id = it->second;
      fingers_.erase(it);
      usedIds_.erase(id);
      auto [x, y] = fromNormalized(ev.tfinger.x, ev.tfinger.y);
      rt_.touch(Phase::Ended, x, y, id);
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
