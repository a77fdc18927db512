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

TEST(SdlEvents, TouchesAreMappedThroughTheLetterboxedContentArea) {
  struct Case {
    const char* name;
    int w, h, pw, ph;  // window points and output pixels
    int downX, downY, upX, upY;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // 720 x 1280 content in a 1000 x 640 window: scale 0.5, bars of 320 on each side.
      {"wide window", 1000, 640, 0, 0, 500, 320, 660, 320, {"began 0 360 640", "ended 0 680 640"}},
      // 360 x 1000 window: scale 0.5, bars of 180 above and below.
      {"tall window", 360, 1000, 0, 0, 90, 180, 90, 820, {"began 0 180 0", "ended 0 180 1280"}},
      // A high-density display: 2 pixels a point, the same fit in pixels.
      {"double density",
       1000,
       640,
       2000,
       1280,
       500,
       320,
       500,
       480,
       {"began 0 360 640", "ended 0 360 960"}},
      // A press on a bar touches nothing, nor its release.
      {"press on a bar", 1000, 640, 0, 0, 100, 320, 500, 320, {}},
      // Dragged out over a bar, the touch stays at the content's edge.
      {"dragged onto a bar",
       1000,
       640,
       0,
       0,
       500,
       320,
       990,
       10,
       {"began 0 360 640", "ended 0 720 20"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::App app;
    TouchLog log(app);
    sdl::EventTranslator events(app.rt());
    events.setWindowSize(c.w, c.h, c.pw, c.ph);
    events.handle(mouseButton(SDL_MOUSEBUTTONDOWN, c.downX, c.downY));
    events.handle(mouseButton(SDL_MOUSEBUTTONUP, c.upX, c.upY));
    EXPECT_EQ(log.lines, c.expected);
  }
}

TEST(SdlEvents, FingersAreMappedThroughTheLetterboxAndIgnoredOnItsBars) {
  harness::App app;
  TouchLog log(app);
  sdl::EventTranslator events(app.rt());
  events.setWindowSize(1000, 640);                       // bars of 320 points left and right
  events.handle(finger(SDL_FINGERDOWN, 3, 0.1f, 0.5f));  // on the left bar
  events.handle(finger(SDL_FINGERUP, 3, 0.5f, 0.5f));
  events.handle(finger(SDL_FINGERDOWN, 4, 0.5f, 0.25f));
  events.handle(finger(SDL_FINGERUP, 4, 0.95f, 0.25f));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"began 0 360 320", "ended 0 720 320"}));
}

TEST(SdlEvents, AFingerHeldAtSuspendIsCancelledAndFiresNoTapOnResume) {
  harness::App app;
  TouchLog log(app);
  int taps = 0;
  log.target->addTapListener([&](TapEvent&) {
    ++taps;
    return true;
  });
  sdl::EventTranslator events(app.rt());
  events.setWindowSize(720, 1280);
  events.handle(finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f));
  events.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
  events.handle(finger(SDL_FINGERMOTION, 8, 0.5f, 0.55f));
  events.handle(plain(SDL_APP_WILLENTERBACKGROUND));
  events.handle(plain(SDL_APP_DIDENTERFOREGROUND));
  // What the phone and the mouse report after it belongs to no touch.
  events.handle(finger(SDL_FINGERUP, 8, 0.5f, 0.55f));
  events.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 100));
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"began 0 360 640", "began 1 100 100", "moved 0 360 704",
                                      "cancelled 0 360 704", "cancelled 1 100 100"}));
  // A new finger is touch 0 again, and its tap counts.
  events.handle(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
  events.handle(finger(SDL_FINGERUP, 9, 0.5f, 0.5f));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(log.lines.back(), "ended 0 360 640");
}
