/*
 * Moves the app's clock by explicit steps and checks when timers fire, how far transitions have
 * come, and that both stop when their target is gone. Easing curves are checked directly at their
 * two ends.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "platform/display/factory.h"

using namespace platform;

TEST(Timing, TimersFireInOrderAndRepeat) {
  harness::App app;
  std::vector<std::string> log;
  app->timers().performWithDelay(100, [&] { log.push_back("b"); });
  app->timers().performWithDelay(50, [&] { log.push_back("a"); });
  // The last argument is the number of runs. They fall due at 40, 80 and 120 ms, so by 99 ms the
  // log holds r, a, r, and b at 100 precedes the last r.
  app->timers().performWithDelay(
      40, [&] { log.push_back("r"); }, 3);
  app->advance(99);
  EXPECT_EQ(log, (std::vector<std::string>{"r", "a", "r"}));
  app->advance(200);
  EXPECT_EQ(log, (std::vector<std::string>{"r", "a", "r", "b", "r"}));
  EXPECT_EQ(app->timers().count(), 0u);
}

TEST(Timing, CancelledTimerAndTimerOfARemovedTarget) {
  harness::App app;
  int fired = 0;
  auto id = app->timers().performWithDelay(10, [&] { ++fired; });
  EXPECT_TRUE(app->timers().cancel(id));
  // The integer only stands for an object's lifetime; resetting it before the 10 ms are up
  // silences the timer.
  auto target = std::make_shared<int>(1);
  app->timers().performWithDelay(
      10, [&] { ++fired; }, 1, target);
  target.reset();
  app->advance(50);
  EXPECT_EQ(fired, 0);
}

TEST(Timing, TransitionMovesOverTimeAndCompletes) {
  harness::App app;
  auto r = newRect(0, 0, 10, 10, app->stage().get());
  r->alpha = 0;
  bool done = false;
  TransitionParams p;
  p.x = 100;
  p.alpha = 1;
  p.time = 500;
  p.delay = 100;
  p.onComplete = [&] { done = true; };
  app->transitions().to(r, p);
  app->advance(100);
  EXPECT_DOUBLE_EQ(r->x, 0);
  app->advance(250);
  // At 350 ms, less the delay of 100, half of the 500 ms has run. The tolerance of 2 units equals
  // 10 ms of movement.
  EXPECT_NEAR(r->x, 50, 2);
  EXPECT_NEAR(r->alpha, 0.5, 0.02);
  EXPECT_FALSE(done);
  app->advance(300);
  EXPECT_DOUBLE_EQ(r->x, 100);
  EXPECT_DOUBLE_EQ(r->alpha, 1);
  EXPECT_TRUE(done);
}

TEST(Timing, TransitionOfARemovedTargetDoesNothing) {
  harness::App app;
  bool done = false;
  {
    auto r = newRect(0, 0, 10, 10, app->stage().get());
    TransitionParams p;
    p.alpha = 0;
    p.time = 300;
    p.onComplete = [&] { done = true; };
    app->transitions().to(r, p);
    app->advance(100);
    // Removed after 100 of 300 ms: the transition is dropped without calling onComplete, rather
    // than being finished early.
    r->removeSelf();
  }
  app->advance(500);
  EXPECT_FALSE(done);
  EXPECT_EQ(app->transitions().count(), 0u);
}

TEST(Timing, EasingEndsAtItsEnds) {
  for (auto name :
       {"linear", "inQuad", "outQuad", "inOutQuad", "outExpo", "inOutExpo", "outCubic"}) {
    auto e = easing::byName(name);
    // A bare exponential curve misses its end by 2 to the power of -10, about 0.001, so the expo
    // curves have to meet their ends exactly to pass.
    EXPECT_NEAR(e(0), 0, 1e-9) << name;
    EXPECT_NEAR(e(1), 1, 1e-9) << name;
  }
}
