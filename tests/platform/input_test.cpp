/*
 * Sends synthetic touches through a harness app and checks which listeners run, in which order,
 * and where delivery stops. Listeners append to a local log or bump a counter, and the test
 * compares that record with the expected one. Each test builds its own app, so listeners, focus
 * and a modal root from one test cannot affect the next.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "platform/display/factory.h"

using namespace platform;

namespace {
std::shared_ptr<Rect> listeningRect(harness::App& app, const std::string& name,
                                    std::vector<std::string>& log, bool handles) {
  // The position is the rect's centre, so it covers 50 to 150 on both axes and a touch at (100,
  // 100) lands in its middle.
  auto r = newRect(100, 100, 100, 100, app->stage().get());
  r->name = name;
  // The log is held by reference and must outlive the touches, while name is copied because the
  // caller's string may be a temporary.
  r->addTouchListener([&log, name, handles](TouchEvent& e) {
    log.push_back(name + ":" + phaseName(e.phase));
    return handles;
  });
  return r;
}
}  // namespace

TEST(Input, FrontObjectFirstAndHandledStops) {
  harness::App app;
  std::vector<std::string> log;
  auto back = listeningRect(app, "back", log, false);
  auto front = listeningRect(app, "front", log, false);
  app->touch(Phase::Began, 100, 100);
  // The object added last is in front, and both return false, so the touch goes on from front to
  // back.
  EXPECT_EQ(log, (std::vector<std::string>{"front:began", "back:began"}));
  log.clear();
  auto top = listeningRect(app, "top", log, true);
  app->touch(Phase::Began, 100, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"top:began"}));
}

TEST(Input, ChildBeforeItsGroupAndHiddenObjectsSkipped) {
  harness::App app;
  std::vector<std::string> log;
  auto g = newGroup(app->stage().get());
  g->addTouchListener([&](TouchEvent&) {
    log.push_back("group");
    return false;
  });
  auto child = newRect(50, 50, 20, 20, g.get());
  child->addTouchListener([&](TouchEvent&) {
    log.push_back("child");
    return false;
  });
  auto hidden = newRect(50, 50, 20, 20, g.get());
  hidden->alpha = 0;
  hidden->addTouchListener([&](TouchEvent&) {
    log.push_back("hidden");
    return false;
  });
  app->touch(Phase::Began, 50, 50);
  EXPECT_EQ(log, (std::vector<std::string>{"child", "group"}));
  log.clear();
  // With alpha 0 the rect was passed over; this flag makes it touchable again, and as the later
  // child it now comes before its sibling.
  hidden->isHitTestable = true;
  app->touch(Phase::Began, 50, 50);
  EXPECT_EQ(log, (std::vector<std::string>{"hidden", "child", "group"}));
  app->touch(Phase::Began, 500, 500);
  // The log was not cleared, so a size still at three means the touch at (500, 500) reached
  // nobody.
  EXPECT_EQ(log.size(), 3u);
}

TEST(Input, FocusSendsTheRestOfTheTouchToOneObject) {
  harness::App app;
  std::vector<std::string> log;
  auto a = listeningRect(app, "a", log, true);
  auto b = newRect(400, 400, 50, 50, app->stage().get());
  b->addTouchListener([&](TouchEvent&) {
    log.push_back("b");
    return true;
  });
  // Replaces the helper's listener with one that also records xStart, which stays 100 while the
  // finger moves to 400.
  a->clearListeners();
  a->addTouchListener([&](TouchEvent& e) {
    log.push_back(std::string("a:") + phaseName(e.phase) + ":" + std::to_string(int(e.xStart)));
    if (e.phase == Phase::Began) app->input().setFocus(e.target);
    return true;
  });
  app->touch(Phase::Began, 100, 100);
  app->touch(Phase::Moved, 400, 400);  // over b, but a has the focus
  app->touch(Phase::Ended, 400, 400);
  EXPECT_EQ(log, (std::vector<std::string>{"a:began:100", "a:moved:100", "a:ended:100"}));
  app->touch(Phase::Began, 400, 400);  // focus ended with the touch
  EXPECT_EQ(log.back(), "b");
}

TEST(Input, TapOnlyWhenTheFingerStayedPut) {
  harness::App app;
  int taps = 0;
  auto r = newRect(100, 100, 100, 100, app->stage().get());
  r->addTapListener([&](TapEvent&) {
    ++taps;
    return true;
  });
  app->tap(100, 100);
  EXPECT_EQ(taps, 1);
  // Both ends, 80 and 140, lie within the rect's 50 to 150, so it is the movement that rules out a
  // tap, not leaving the rect.
  app->drag(80, 100, 140, 100, 200);
  EXPECT_EQ(taps, 1);
}

TEST(Input, ModalRootKeepsTouchesFromWhatIsBeneath) {
  harness::App app;
  std::vector<std::string> log;
  auto below = listeningRect(app, "below", log, false);
  auto modal = newGroup(app->stage().get());
  // The modal group is empty and has no listener, yet it is enough to keep the touch from the rect
  // beneath.
  app->input().setModalRoot(modal);
  app->touch(Phase::Began, 100, 100);
  EXPECT_TRUE(log.empty());
  app->input().clearModalRoot();
  app->touch(Phase::Began, 100, 100);
  EXPECT_EQ(log.size(), 1u);
}
