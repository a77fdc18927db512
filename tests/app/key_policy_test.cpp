/*
 * Drives the app's key policy through a real scene stack and records who hears each key. A key
 * goes first to the overlay if one is up, otherwise to the screen, and reaches the policy when
 * that scene returns false. The policy then closes the overlay, quits or turns the device. Both
 * test scenes write to one global list, so the order of its entries shows the route a key took.
 */
#include <gtest/gtest.h>

#include "app/shell/key_policy.h"
#include "harness.h"

using namespace platform;

namespace {
// Shared by all tests; KeyApp empties it once its start screen is up, so each test sees just its
// own entries.
std::vector<std::string> g_heard;

// A screen that turns pages with the arrows and lets other keys pass.
class Pages : public Scene {
 public:
  bool onKey(const std::string& name) override {
    g_heard.push_back(sceneName() + " " + name);
    return name == "left" || name == "right";
  }
  void overlayOut() override { g_heard.push_back(sceneName() + " overlayOut"); }
};

// An overlay with a close path of its own.
class Menu : public Scene {
 public:
  bool onKey(const std::string& name) override {
    g_heard.push_back("Menu " + name);
    // Passing the key on is what lets the policy answer escape with onCloseRequest; returning true
    // would end the key's route here.
    return false;
  }
  void onCloseRequest() override {
    g_heard.push_back("Menu close requested");
    runtime().scenes().hideOverlay(0);
  }
};

struct KeyApp {
  KeyApp() {
    app->scenes().registerScene("Pages", [] { return std::make_unique<Pages>(); });
    app->scenes().registerScene("Menu", [] { return std::make_unique<Menu>(); });
    app::installKeyPolicy(app.rt(), owner);
    app->scenes().gotoScene("Pages", 0);
    app->advance(20);
    g_heard.clear();
  }
  harness::App app;
  // The policy is tied to this object's lifetime: once the last reference is gone, it no longer
  // handles keys.
  std::shared_ptr<int> owner = std::make_shared<int>(0);
};
}  // namespace

TEST(KeyPolicy, ArrowsReachTheScreenInFront) {
  KeyApp k;
  EXPECT_TRUE(k.app->key("right"));
  EXPECT_TRUE(k.app->key("left"));
  EXPECT_FALSE(k.app->key("up"));  // the screen did not use it, nor does the policy
  EXPECT_EQ(g_heard, (std::vector<std::string>{"Pages right", "Pages left", "Pages up"}));
}

TEST(KeyPolicy, EscapeClosesTheOverlayThroughItsClosePathThenQuits) {
  for (std::string close : {"escape", "back"}) {
    SCOPED_TRACE(close);
    KeyApp k;
    int exits = 0;
    k.app->addExitListener({}, [&] { ++exits; });
    k.app->scenes().showOverlay("Menu", 0);
    k.app->advance(20);
    // Under a modal overlay the screen beneath hears no keys.
    EXPECT_FALSE(k.app->key("right"));
    EXPECT_TRUE(k.app->key(close));
    EXPECT_EQ(k.app->scenes().overlay(), nullptr);
    EXPECT_FALSE(k.app->quitting());
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Menu right", "Menu " + close,
                                                 "Menu close requested", "Pages overlayOut"}));
    g_heard.clear();
    // With no overlay left, the same key now falls through Pages to the policy and quits.
    EXPECT_TRUE(k.app->key(close));
    EXPECT_TRUE(k.app->quitting());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Pages " + close}));
  }
}

TEST(KeyPolicy, RTurnsTheDeviceEvenUnderAnOverlay) {
  KeyApp k;
  EXPECT_TRUE(k.app->key("r"));
  EXPECT_TRUE(k.app->isLandscape());
  k.app->scenes().showOverlay("Menu", 0);
  EXPECT_TRUE(k.app->key("r"));
  EXPECT_FALSE(k.app->isLandscape());
}

TEST(KeyPolicy, EndsWithItsOwner) {
  KeyApp k;
  k.owner.reset();
  EXPECT_FALSE(k.app->key("escape"));
  EXPECT_FALSE(k.app->quitting());
}

TEST(KeyPolicy, EscapeWhileTheOverlaySlidesOutDoesNotQuit) {
  KeyApp k;
  k.app->scenes().registerScene("Slide", [] { return std::make_unique<Scene>(); });
  // The slide takes 400 ms, so advancing 500 is enough to finish it.
  k.app->scenes().showOverlay("Slide", 400);
  k.app->advance(500);
  EXPECT_TRUE(k.app->key("escape"));  // slides out the way it came in
  // At 100 of the 400 ms the scene is no longer the overlay but is still closing. A second escape
  // in that window is used up without quitting.
  k.app->advance(100);
  EXPECT_EQ(k.app->scenes().overlay(), nullptr);
  EXPECT_TRUE(k.app->key("escape"));
  EXPECT_FALSE(k.app->quitting());
  k.app->advance(400);
  EXPECT_EQ(k.app->scenes().closingOverlay(), nullptr);
  EXPECT_TRUE(k.app->key("escape"));
  EXPECT_TRUE(k.app->quitting());
}
