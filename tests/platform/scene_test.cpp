/*
 * Drives the app's scenes through changes, overlays and close requests, with time moved on by
 * advance. The scenes append a line to the shared g_log at each lifecycle call, so a test can
 * clear the log, act, and compare the exact order of calls. Other tests cover the orientation,
 * exit and system listeners and how an owner's lifetime limits them.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "platform/display/factory.h"

using namespace platform;

namespace {
// Outlives each app, so registerAll empties it to keep lines from an earlier test out of the
// comparison.
std::vector<std::string> g_log;

class Recording : public Scene {
 public:
  void create() override {
    g_log.push_back(sceneName() + ":create");
    newRect(10, 10, 10, 10, view().get());
  }
  void show(ScenePhase p) override {
    g_log.push_back(sceneName() + (p == ScenePhase::Will ? ":show will" : ":show did"));
  }
  void hide(ScenePhase p) override {
    g_log.push_back(sceneName() + (p == ScenePhase::Will ? ":hide will" : ":hide did"));
  }
  void destroy() override { g_log.push_back(sceneName() + ":destroy"); }
  // Called on the scene underneath when an overlay begins to hide, not on the overlay itself.
  void overlayOut() override { g_log.push_back(sceneName() + ":overlayOut"); }
};

void registerAll(harness::App& app) {
  for (auto n : {"A", "B", "Menu"})
    app->scenes().registerScene(n, [] { return std::make_unique<Recording>(); });
  g_log.clear();
}
}  // namespace

TEST(Scenes, GoToSceneFadesAndRunsTheLifecycle) {
  harness::App app;
  registerAll(app);
  ASSERT_TRUE(app->scenes().gotoScene("A", 700));
  app->advance(800);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A:create", "A:show will", "A:show did"}));
  g_log.clear();
  app->scenes().gotoScene("B", 700);
  app->advance(200);
  EXPECT_LT(app->scenes().find("A")->view()->alpha, 1);
  app->advance(600);
  // The new scene is created before the old one is told to hide, and the old one's "hide did"
  // comes before the new one's "show did".
  EXPECT_EQ(g_log, (std::vector<std::string>{"B:create", "A:hide will", "B:show will", "A:hide did",
                                             "B:show did"}));
  EXPECT_DOUBLE_EQ(app->scenes().find("B")->view()->alpha, 1);
}

TEST(Scenes, RecyclingDiscardsTheViewNotTheObject) {
  harness::App app;
  registerAll(app);
  app->scenes().recycleOnSceneChange = true;
  app->scenes().gotoScene("A", 0);
  app->advance(20);
  // A plain pointer can be held across the change because the object stays and is used again. Its
  // create() therefore runs more than once and must build the view's contents anew.
  Scene* a = app->scenes().find("A");
  app->scenes().gotoScene("B", 0);
  app->advance(20);
  EXPECT_EQ(app->scenes().find("A"), a);
  EXPECT_EQ(a->view(), nullptr);
  g_log.clear();
  app->scenes().gotoScene("A", 0);
  app->advance(20);
  EXPECT_EQ(g_log.front(), "A:create");
}

TEST(Scenes, OverlaySlidesInAndHandsOffWhenItHides) {
  harness::App app;
  registerAll(app);
  app->scenes().gotoScene("A", 0);
  app->advance(20);
  g_log.clear();
  ASSERT_TRUE(app->scenes().showOverlay("Menu", 1100));
  auto view = app->scenes().find("Menu")->view();
  // One content width (720) to the left, just off screen; the slide ends at 0.
  EXPECT_DOUBLE_EQ(view->x, -720);
  app->advance(1200);
  EXPECT_DOUBLE_EQ(view->x, 0);
  app->scenes().hideOverlay(400);
  // No time has passed since hideOverlay: "hide will" and overlayOut come at once, while destroy
  // waits until the 400 ms slide is over.
  EXPECT_EQ(g_log, (std::vector<std::string>{"Menu:create", "Menu:show will", "Menu:show did",
                                             "Menu:hide will", "A:overlayOut"}));
  app->advance(500);
  EXPECT_EQ(g_log.back(), "Menu:destroy");
  EXPECT_EQ(app->scenes().find("Menu")->view(), nullptr);
  // Made afresh at the next opening.
  app->scenes().showOverlay("Menu", 0);
  app->advance(20);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Menu:create"), 2);
}

TEST(Scenes, UnknownSceneGivesAConsoleLine) {
  harness::App app;
  harness::Console console;
  EXPECT_FALSE(app->scenes().gotoScene("SceneNowhere", 700));
  EXPECT_TRUE(console.contains("no scene named \"SceneNowhere\""));
}

TEST(Scenes, OrientationAndExitListeners) {
  harness::App app;
  int turns = 0, exits = 0;
  // A listener lasts as long as its owner: after owner.reset() the second rotation is not counted.
  // The exit listener is given an empty owner and still hears the quit.
  auto owner = std::make_shared<int>(0);
  app->addOrientationListener(owner, [&] { ++turns; });
  app->addExitListener({}, [&] { ++exits; });
  EXPECT_DOUBLE_EQ(app->contentWidth(), 720);
  app->rotate();
  EXPECT_DOUBLE_EQ(app->contentWidth(), 1280);
  EXPECT_DOUBLE_EQ(app->contentHeight(), 720);
  EXPECT_EQ(turns, 1);
  owner.reset();
  app->rotate();
  EXPECT_EQ(turns, 1);
  app->quit();
  app->quit();
  EXPECT_EQ(exits, 1);
}

namespace {
// An overlay whose own close path fades it before it hides.
class FadingOverlay : public Recording {
 public:
  // Runs for each request, so closing_ keeps a second request during the fade from starting
  // another timer and hiding twice. The line is logged before that check, so both requests appear
  // in the test below.
  void onCloseRequest() override {
    g_log.push_back(sceneName() + ":close requested");
    if (closing_) return;
    closing_ = true;
    // The timer holds a bare this, so the scene object has to outlive the 300 ms.
    runtime().timers().performWithDelay(300, [this] { runtime().scenes().hideOverlay(0); });
  }
  bool closing_ = false;
};
}  // namespace

TEST(Scenes, ACloseRequestGoesThroughTheOverlaysOwnClosePath) {
  harness::App app;
  registerAll(app);
  app->scenes().registerScene("Fading", [] { return std::make_unique<FadingOverlay>(); });
  EXPECT_FALSE(app->scenes().requestOverlayClose());  // nothing to close
  app->scenes().gotoScene("A", 0);
  app->scenes().showOverlay("Fading", 500);
  app->advance(600);
  g_log.clear();
  EXPECT_TRUE(app->scenes().requestOverlayClose());
  EXPECT_TRUE(app->scenes().requestOverlayClose());  // while it fades: still the overlay
  EXPECT_NE(app->scenes().overlay(), nullptr);
  app->advance(400);
  EXPECT_EQ(app->scenes().overlay(), nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"Fading:close requested", "Fading:close requested",
                                             "Fading:hide will", "A:overlayOut", "Fading:hide did",
                                             "Fading:destroy"}));
}

TEST(Scenes, AnOverlayWithNoClosePathSlidesOutAsItCameIn) {
  harness::App app;
  registerAll(app);
  app->scenes().gotoScene("A", 0);
  app->scenes().showOverlay("Menu", 1100);
  app->advance(1200);
  g_log.clear();
  // The slide out takes the 1100 ms given to showOverlay: after 550 the view is between 0 and
  // -720, and after 1150 it has been destroyed.
  ASSERT_TRUE(app->scenes().requestOverlayClose());
  auto view = app->scenes().find("Menu")->view();
  app->advance(550);
  ASSERT_NE(view, nullptr);
  EXPECT_LT(view->x, 0);
  EXPECT_GT(view->x, -720);
  app->advance(600);
  EXPECT_EQ(g_log, (std::vector<std::string>{"Menu:hide will", "A:overlayOut", "Menu:hide did",
                                             "Menu:destroy"}));
}

TEST(Scenes, SystemEventsReachTheirListenersAndExitIsSentOnce) {
  // Declared outside the block because the listeners refer to them, and they must outlast the app
  // so that a call during its destruction would be counted.
  std::vector<std::string> heard;
  int exits = 0;
  {
    harness::App app;
    auto owner = std::make_shared<int>(0);
    app->addSystemListener({}, [&](const std::string& e) { heard.push_back(e); });
    app->addSystemListener(owner, [&](const std::string& e) { heard.push_back("owned " + e); });
    app->addExitListener({}, [&] { ++exits; });
    app->suspend();
    // Dropped between the two events, so the owned listener hears the suspend but not the resume.
    owner.reset();
    app->resume();
    app->quit();
    app->quit();
  }  // the runtime's end sends no second exit either
  EXPECT_EQ(heard, (std::vector<std::string>{"applicationSuspend", "owned applicationSuspend",
                                             "applicationResume", "applicationExit"}));
  EXPECT_EQ(exits, 1);
}
