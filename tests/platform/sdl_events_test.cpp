#include <gtest/gtest.h>

#include "harness.h"
#include "platform/display/factory.h"
#include "platform/sdl/events.h"

using namespace platform;

namespace {

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event keyDown(SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// Records every touch that reaches a full-screen target, in content units.
struct TouchLog {
  explicit TouchLog(harness::App& app) {
    target = newRect(0, 0, app->contentWidth(), app->contentHeight(), app->stage().get());
    target->anchorX = target->anchorY = 0;
    target->x = target->y = 0;
    target->addTouchListener([this](TouchEvent& e) {
      char line[96];
      std::snprintf(line, sizeof line, "%s %d %.0f %.0f", phaseName(e.phase), e.id, e.x, e.y);
      lines.push_back(line);
      return true;
    });
  }
  std::shared_ptr<DisplayObject> target;
  std::vector<std::string> lines;
};

}  // namespace

TEST(SdlEvents, FingersAndTheMouseAreTouchesInContentUnits) {
  harness::App app;  // 720 x 1280 content units
  TouchLog log(app);
  sdl::EventTranslator events(app.rt());
  events.setWindowSize(360, 640);  // a window at half the content size

  events.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  events.handle(mouseMotion(110, 200));
  events.handle(mouseButton(SDL_MOUSEBUTTONUP, 120, 210));
  // A finger: positions are fractions of the window.
  events.handle(finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
  events.handle(finger(SDL_FINGERMOTION, 77, 0.25f, 0.25f));
  events.handle(finger(SDL_FINGERUP, 77, 0.25f, 0.5f));
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"began 0 200 400", "moved 0 220 400", "ended 0 240 420",
                                      "began 0 360 320", "moved 0 180 320", "ended 0 180 640"}));
}

TEST(SdlEvents, TwoFingersAreTwoTouchesAndSdlsMouseCopiesOfThemAreDropped) {
  harness::App app;
  TouchLog log(app);
  sdl::EventTranslator events(app.rt());
  events.setWindowSize(720, 1280);
  events.handle(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
  events.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 72, 128, SDL_TOUCH_MOUSEID));
  events.handle(finger(SDL_FINGERDOWN, 9, 0.9f, 0.9f));
  events.handle(mouseMotion(80, 128, SDL_TOUCH_MOUSEID));
  events.handle(finger(SDL_FINGERUP, 5, 0.1f, 0.1f));
  events.handle(mouseButton(SDL_MOUSEBUTTONUP, 72, 128, SDL_TOUCH_MOUSEID));
  events.handle(finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f));
  events.handle(finger(SDL_FINGERUP, 9, 0.5f, 0.5f));
  // A finger that never went down, and a mouse that never pressed, touch nothing.
  events.handle(finger(SDL_FINGERUP, 12, 0.5f, 0.5f));
  events.handle(mouseMotion(10, 10));
  events.handle(mouseButton(SDL_MOUSEBUTTONUP, 10, 10));
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"began 0 72 128", "began 1 648 1152", "ended 0 72 128",
                                      "moved 1 360 640", "ended 1 360 640"}));
}

TEST(SdlEvents, LifecycleEventsBecomeTheAppsSystemEvents) {
  harness::App app;
  std::vector<std::string> heard;
  app->addSystemListener({}, [&](const std::string& e) { heard.push_back(e); });
  sdl::EventTranslator events(app.rt());
  // A phone reports both the coming and the done change.
  events.handle(plain(SDL_APP_WILLENTERBACKGROUND));
  events.handle(plain(SDL_APP_DIDENTERBACKGROUND));
  EXPECT_TRUE(events.suspended());
  events.handle(plain(SDL_APP_WILLENTERFOREGROUND));
  events.handle(plain(SDL_APP_DIDENTERFOREGROUND));
  EXPECT_FALSE(events.suspended());
  EXPECT_FALSE(app->quitting());
  events.handle(plain(SDL_APP_TERMINATING));
  events.handle(plain(SDL_QUIT));
  EXPECT_TRUE(app->quitting());
  EXPECT_EQ(heard, (std::vector<std::string>{"applicationSuspend", "applicationResume",
                                             "applicationExit"}));
}

TEST(SdlEvents, KeysReachTheRuntimeByNameOncePerPress) {
  harness::App app;
  std::vector<std::string> keys;
  auto owner = std::make_shared<int>(0);
  app->addKeyListener(owner, [&](const std::string& k) {
    keys.push_back(k);
    return true;
  });
  sdl::EventTranslator events(app.rt());
  for (SDL_Keycode k :
       {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_ESCAPE, SDLK_AC_BACK, SDLK_r, SDLK_q})
    events.handle(keyDown(k));
  events.handle(keyDown(SDLK_RIGHT, true));  // held down: no second turn
  EXPECT_EQ(keys, (std::vector<std::string>{"left", "right", "up", "down", "escape", "back", "r"}));
  // The runtime itself has no key policy: nothing happens without the app.
  owner.reset();
  EXPECT_FALSE(app->key("escape"));
  EXPECT_FALSE(app->quitting());
}
