/*
 * Checks the two answers a window loop relies on: whether a frame is needed, and when work is next
 * due. The redraw table gives each row a new app, sets it up, clears the flag and then acts, so a
 * raised flag comes from the act alone. A second test shows that reading the flag leaves it up
 * while taking it lowers it. The wake table moves the clock to 100 and compares the reported time
 * with the expected one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "harness.h"
#include "platform/display/factory.h"

using namespace platform;

namespace {

// A window loop draws only when the runtime says the picture may have
// changed, and sleeps until its next work: both must follow every kind of
// activity, since a missed frame leaves a stale screen.
struct RedrawCase {
  const char* name;
  // Sets the scene up (before the flag is taken).
  std::function<void(Runtime&)> arrange;
  // What happens afterwards.
  std::function<void(Runtime&)> act;
  bool redraw;
};

TransitionParams fadeTo(double alpha, double time, double delay = 0) {
  TransitionParams p;
  p.alpha = alpha;
  p.time = time;
  p.delay = delay;
  return p;
}

std::shared_ptr<Rect> rect(Runtime& rt) {
  return newRect(0, 0, 10, 10, rt.stage().get());
}

// The 500 ms length decides the expectations: after 200 ms the sound is still playing, after 700
// ms it has ended, and the wake table expects its end at 500.
audio::SoundHandle tone(Runtime& rt) {
  return rt.audio().loadSound(harness::fixture("audio/tone-500ms-44k.mp3").string());
}

TEST(Redraw, RaisedByEveryKindOfActivityAndNothingElse) {
  const RedrawCase cases[] = {
      {"nothing", [](Runtime&) {}, [](Runtime& rt) { rt.advance(200); }, false},
      {"timer not yet due", [](Runtime& rt) { rt.timers().performWithDelay(500, [] {}); },
       [](Runtime& rt) { rt.advance(400); }, false},
      {"timer fires", [](Runtime& rt) { rt.timers().performWithDelay(100, [] {}); },
       [](Runtime& rt) { rt.advance(150); }, true},
      {"transition still in its delay",
       [](Runtime& rt) { rt.transitions().to(rect(rt), fadeTo(0, 100, 1000)); },
       [](Runtime& rt) { rt.advance(500); }, false},
      {"transition runs", [](Runtime& rt) { rt.transitions().to(rect(rt), fadeTo(0, 100)); },
       [](Runtime& rt) { rt.advance(20); }, true},
      {"touch", [](Runtime&) {}, [](Runtime& rt) { rt.touch(Phase::Began, 5, 5); }, true},
      {"key nobody hears", [](Runtime&) {}, [](Runtime& rt) { rt.key("left"); }, true},
      {"rotation", [](Runtime&) {}, [](Runtime& rt) { rt.rotate(); }, true},
      {"suspend", [](Runtime&) {}, [](Runtime& rt) { rt.suspend(); }, true},
      {"sound plays on", [](Runtime& rt) { rt.audio().play(tone(rt), {}); },
       [](Runtime& rt) { rt.advance(200); }, false},
      {"sound ends", [](Runtime& rt) { rt.audio().play(tone(rt), {}); },
       [](Runtime& rt) { rt.advance(700); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::App app;
    c.arrange(app.rt());
    app->update();
    // A new app starts with the flag up, and arrange may raise it too. Without this the rows that
    // expect false would fail whatever act does.
    app->takeRedraw();
    c.act(app.rt());
    EXPECT_EQ(app->needsRedraw(), c.redraw);
  }
}

TEST(Redraw, FlagIsTakenByTheFrame) {
  harness::App app;
  EXPECT_TRUE(app->needsRedraw());  // the first frame
  EXPECT_TRUE(app->takeRedraw());
  EXPECT_FALSE(app->needsRedraw());
  app->touch(Phase::Began, 1, 1);
  EXPECT_TRUE(app->takeRedraw());
  EXPECT_FALSE(app->takeRedraw());
}

struct WakeCase {
  const char* name;
  std::function<void(Runtime&)> arrange;
  // Empty when nothing is scheduled, so the loop has no time to wake for.
  std::optional<double> wake;  // app time, after 100 ms have passed
};

TEST(Redraw, NextWakeIsTheEarliestWork) {
  const WakeCase cases[] = {
      {"nothing to do", [](Runtime&) {}, std::nullopt},
      {"a timer", [](Runtime& rt) { rt.timers().performWithDelay(500, [] {}); }, 500},
      {"the earlier of two timers",
       [](Runtime& rt) {
         rt.timers().performWithDelay(900, [] {});
         rt.timers().performWithDelay(300, [] {});
       },
       300},
      {"a transition waiting for its delay",
       [](Runtime& rt) { rt.transitions().to(rect(rt), fadeTo(0, 100, 400)); }, 400},
      {"a running transition wants the next frame now",
       [](Runtime& rt) { rt.transitions().to(rect(rt), fadeTo(0, 1000)); }, 100},
      {"a sound's end", [](Runtime& rt) { rt.audio().play(tone(rt), {}); }, 500},
      {"a sound looping forever has no end",
       [](Runtime& rt) {
         audio::PlayOptions o;
         o.loops = -1;
         rt.audio().play(tone(rt), o);
       },
       std::nullopt},
      {"a stopped sound's report is due at once",
       [](Runtime& rt) { rt.audio().stop(rt.audio().play(tone(rt), {})); }, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::App app;
    c.arrange(app.rt());
    // Set-up happens at time 0, so a delay of 400 ends at 400, not 500. Updating the transitions
    // at 100 gets the undelayed fade under way; it then asks for the present moment, 100.
    app->clock().advanceTo(100);
    app->transitions().update();
    auto wake = app->nextWake();
    // Must stop the test on a mismatch, since *c.wake below may be read only when it holds a
    // value.
    ASSERT_EQ(wake.has_value(), c.wake.has_value());
    if (wake) {
      EXPECT_NEAR(*wake, *c.wake, 1e-6);
    }
  }
}

}  // namespace
