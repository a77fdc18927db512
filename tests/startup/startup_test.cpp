/*
 * Runs the app's start against a headless harness and then works the tutorial screen it opens.
 * Started owns the app, an in-memory analytics sink and the context that startApp returns; tests
 * put files in place first, call start, then look at files, console lines, events and scenes. Time
 * moves only when a test advances it, so the waits are part of what is checked. The later tests
 * cover the tutorial's placement rules as plain functions, then its layout, rotation, closing
 * touch and volumes on the running screen.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/screens/tutorial/scene_tutorial.h"
#include "app/shell/screens.h"
#include "app/shell/startup.h"
#include "app/state/settings.h"
#include "harness.h"
#include "platform/analytics/memory_sink.h"
#include "platform/audio/headless_audio.h"
#include "platform/json/json_store.h"

using namespace app;
namespace fs = std::filesystem;

namespace {
// Members are destroyed in reverse order, so the context goes before the app whose runtime it was
// started with.
struct Started {
  harness::App app;
  std::shared_ptr<platform::analytics::MemorySink> events =
      std::make_shared<platform::analytics::MemorySink>();
  std::shared_ptr<AppContext> ctx;
  // The sink is attached before start runs; otherwise the events sent during the start would be
  // missed.
  explicit Started(harness::Options o = {}) : app(std::move(o)) {
    app->analytics().addSink(events);
  }
  // Stored files must be in place before this call, because the start reads them. The 800 ms let
  // the first scene open before a test looks at it.
  void start() {
    ctx = startApp(app.rt());
    app->advance(800);
  }
  // Matches the category alone, whatever else the event carries, and is true from the first match
  // on.
  bool sent(const std::string& category) const {
    for (auto& e : events->events())
      if (e.category == category) return true;
    return false;
  }
};
}  // namespace

// With no stored files, the start has to create three of them: the settings, an empty cache object
// and the content table. The record is read back from disk, not from the context, to show that it
// was really saved.
TEST(Startup, FirstStartMakesAndSavesTheRecordAndOpensTheTutorial) {
  Started s({.date = "2026-03-31"});
  harness::Console console;
  s.start();
  auto record = platform::loadJson(s.app.path(platform::Dir::Documents, "mysettings.json"));
  ASSERT_TRUE(record);
  EXPECT_EQ((*record)["tutorialStage"], 1);
  EXPECT_EQ((*record)["selectedDate"], "2026-03-31");
  EXPECT_EQ((*record)["musicOption"], 9);  // the 31st
  EXPECT_EQ(platform::loadJson(s.app.path(platform::Dir::Caches, "mycache.json")),
            nlohmann::json::object());
  EXPECT_TRUE(fs::exists(s.app.path(platform::Dir::Temporary, "deData.json")));
  EXPECT_TRUE(console.contains("examenContent is nil"));
  EXPECT_TRUE(console.contains("main - Opened New Session"));
  EXPECT_TRUE(console.contains("main - go to SceneTutorial"));
  EXPECT_TRUE(console.contains("SceneTutorial - Opened Tutorial ..."));
  EXPECT_TRUE(s.sent("Opened New Session"));
  EXPECT_TRUE(s.sent("Tutorial"));
  EXPECT_EQ(s.app->scenes().currentName(), "SceneTutorial");
  EXPECT_EQ(s.app->analytics().appName(), kAnalyticsAppName);
  // In memory only: the tutorial's marks are not saved.
  EXPECT_EQ(s.ctx->settings().optionsSegment, 2);
  EXPECT_FALSE(record->contains("optionsSegment"));
}

// Stages 2 and 3 share one path, and each gets its own app so that nothing carries over. The
// stored date and examen must come through the start as they were saved.
TEST(Startup, StoredRecordAtStageTwoOrThreeGoesToTheExamenUnchanged) {
  for (int stage : {2, 3}) {
    Started s;
    // Chosen on the harness's day: the examen screen keeps what it finds.
    Settings rec = firstStartDefaults({"2026-03-04", "x", 2, 720, 1280, "none"});
    rec.tutorialStage = stage;
    rec.todaysExamen = 17;
    ASSERT_TRUE(saveSettings(rec, s.app->storage().dir(platform::Dir::Documents)));
    harness::Console console;
    s.start();
    EXPECT_TRUE(console.contains("main - go to SceneExamen")) << stage;
    EXPECT_TRUE(console.contains("SceneExamen - Today's examen: 17")) << stage;
    EXPECT_EQ(s.ctx->settings().selectedDate, "2026-03-04");
    EXPECT_EQ(s.ctx->settings().todaysExamen, 17);
  }
}

TEST(Startup, StoredContentIsNotParsedAgain) {
  Started s;
  // A one-row table stands in for the content. It differs from what parsing would give, so finding
  // it unchanged afterwards shows that the stored file was used and not rewritten.
  nlohmann::json table = nlohmann::json::array({nlohmann::json::array({"Título", "Intro"})});
  ASSERT_TRUE(platform::saveJson(table, s.app.path(platform::Dir::Temporary, "deData.json")));
  harness::Console console;
  s.start();
  EXPECT_FALSE(console.contains("examenContent is nil"));
  EXPECT_EQ(platform::loadJson(s.app.path(platform::Dir::Temporary, "deData.json")), table);
}

// Two results are needed together: the damaged file survives under another name, and a new record
// at stage 1 takes its old place.
TEST(Startup, UnreadableSettingsAreKeptAsideAndDefaultsWritten) {
  Started s;
  std::string file = s.app.path(platform::Dir::Documents, "mysettings.json");
  ASSERT_TRUE(platform::writeFileAtomic(file, "not json at all"));
  s.start();
  EXPECT_EQ((*platform::loadJson(file))["tutorialStage"], 1);
  int aside = 0;
  for (auto& e : fs::directory_iterator(fs::path(file).parent_path()))
    if (e.path().filename().string().find(".unreadable-") != std::string::npos) ++aside;
  EXPECT_EQ(aside, 1);
}

// --- the tutorial screen

namespace {
// The cast is unchecked, so the name must belong to a SceneTutorial. A null from find stays null,
// which callers can test for.
SceneTutorial* tutorial(Started& s) {
  return static_cast<SceneTutorial*>(s.app->scenes().find(app::kSceneTutorial));
}
// Borrowed pointer: the view keeps ownership, so use it before the children change.
platform::DisplayObject* child(SceneTutorial* t, size_t i) {
  return t->view()->child(i).get();
}
}  // namespace

// In portrait the ratio picks one of three widths, with edges between 1.33 and 1.34 and between
// 1.78 and 1.79. In landscape 1.33 and 1.78 have places of their own, and the other ratios tried,
// 0.56 and 1.5, share one.
TEST(Tutorial, LogoPlacesByOrientationAndRatio) {
  struct Case {
    bool landscape;
    double r, width, y;
  } cases[] = {{false, 1.33, 0.533, 0.38}, {false, 1.34, 0.54, 0.38}, {false, 1.78, 0.54, 0.38},
               {false, 1.79, 0.55, 0.38},  {true, 1.33, 0.4, 0.33},   {true, 1.78, 0.33, 0.41},
               {true, 0.56, 0.302, 0.312}, {true, 1.5, 0.302, 0.312}};
  for (auto c : cases) {
    auto p = SceneTutorial::logoPlace(c.landscape, c.r);
    EXPECT_DOUBLE_EQ(p.widthShare, c.width) << c.landscape << " " << c.r;
    EXPECT_DOUBLE_EQ(p.yShare, c.y) << c.landscape << " " << c.r;
  }
}

// In portrait the picture is scaled to the screen's height, and its overflow past the width W is
// then judged. For example 1080 x 1920 on 720 x 1280 becomes 1080 * 1280 / 1920 = 720 wide, with
// no overflow.
TEST(Tutorial, PhotographOverflowRule) {
  // Portrait 720 x 1280: a 1080 x 1920 picture is exactly W wide.
  auto p = SceneTutorial::photoPlace(720, 1280, 1080, 1920, 0);
  EXPECT_DOUBLE_EQ(p.width, 720);
  // 9 units over: stretched to W whatever a is.
  double pw9 = (720 + 9) * 1920 / 1280.0;
  for (int a : {0, 1, 2})
    EXPECT_DOUBLE_EQ(SceneTutorial::photoPlace(720, 1280, pw9, 1920, a).width, 720);
  // 10 units over: kept, and aligned right, centred or left.
  double pw10 = (720 + 10) * 1920 / 1280.0;
  // x is the picture's centre. At 730 wide and x = 355 the right edge is 355 + 365 = 720, flush
  // with the screen; at x = 365 the left edge is 0.
  EXPECT_DOUBLE_EQ(SceneTutorial::photoPlace(720, 1280, pw10, 1920, 0).x, 360 - 5);
  EXPECT_DOUBLE_EQ(SceneTutorial::photoPlace(720, 1280, pw10, 1920, 1).x, 360);
  EXPECT_DOUBLE_EQ(SceneTutorial::photoPlace(720, 1280, pw10, 1920, 2).x, 360 + 5);
  EXPECT_NEAR(SceneTutorial::photoPlace(720, 1280, pw10, 1920, 2).width, 730, 1e-9);
  // Landscape: the height decides.
  auto l = SceneTutorial::photoPlace(1280, 720, 1080, 721, 0);
  // Scaled to the width, 721 * 1280 / 1080 is about 854.5. The overflow of about 134.5 is above
  // the limit and is kept, and half of it moves the centre up to about 292.7.
  EXPECT_NEAR(l.height, 854.5, 0.1);
  EXPECT_NEAR(l.y, 360 - (l.height - 720) / 2, 1e-9);
}

TEST(Tutorial, LayoutInBothOrientationsKeepsThePortraitRatio) {
  // 1136 / 640 is 1.775, which the screen rounds to 1.78. That rounding matters, as the logo's
  // place is chosen by the rounded ratio.
  Started s({.contentWidth = 640, .contentHeight = 1136, .pixelWidth = 640, .pixelHeight = 1136});
  s.start();
  auto* t = tutorial(s);
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->ratio(), 1.78);
  s.app->advance(2000);
  // Children: photograph, panel group, intro, logo (logo in front).
  auto* logo = t->view()->child(t->view()->numChildren() - 1).get();
  EXPECT_NEAR(logo->width(), 0.54 * 640, 1e-9);
  EXPECT_NEAR(logo->y, 0.38 * 1136, 1e-9);
  EXPECT_NEAR(logo->height(), 0.987 * 0.54 * 640, 1e-9);
  EXPECT_DOUBLE_EQ(logo->alpha, 1);
  EXPECT_NEAR(child(t, 1)->alpha, 0.01, 1e-9);  // the panel group stays faded
  s.app->rotate();
  s.app->advance(500);
  // Half a second after the turn the old logo is still there and can be read through the earlier
  // pointer.
  EXPECT_DOUBLE_EQ(logo->alpha, 0);  // faded out while it waits to relayout
  s.app->advance(2000);
  // Taken again as the last child, so the checks do not rely on the earlier pointer outliving the
  // relayout. The shares now apply to the turned screen, 1136 wide and 640 high, while the ratio
  // is still 1.78.
  logo = t->view()->child(t->view()->numChildren() - 1).get();
  EXPECT_NEAR(logo->width(), 0.33 * 1136, 1e-9);
  EXPECT_NEAR(logo->y, 0.41 * 640, 1e-9);
  EXPECT_EQ(t->lastOrientation(), "landscape");
}

// A relayout would begin by fading the logo out, so full alpha 100 ms after the event shows that
// none was started.
TEST(Tutorial, OrientationEventWithoutAChangeDoesNothing) {
  Started s;
  s.start();
  s.app->advance(2000);
  auto* t = tutorial(s);
  auto* logo = t->view()->child(t->view()->numChildren() - 1).get();
  s.app->setOrientation(platform::Orientation::Portrait);  // reported, but no turn
  s.app->advance(100);
  EXPECT_DOUBLE_EQ(logo->alpha, 1);
}

TEST(Tutorial, ATouchEndingAnywhereLeavesOnceAndLaterTurnsDoNothing) {
  Started s;
  s.start();
  s.app->advance(1500);
  harness::Console console;
  // The drag's end closes the tutorial and starts the examen; the tap that follows must not do
  // either a second time, hence the counts of exactly one.
  s.app->drag(100, 200, 400, 900, 300);  // moves, then ends: still leaves
  s.app->tap(300, 300);
  EXPECT_EQ(console.count("SceneTutorial - tutorial closed..."), 1u);
  EXPECT_EQ(console.count("in SceneExamen - starting..."), 1u);
  EXPECT_TRUE(s.sent("Tutorial Closed"));
  auto* audio = dynamic_cast<platform::audio::HeadlessAudio*>(&s.app->audio());
  ASSERT_NE(audio, nullptr);
  bool clicked = false;
  for (auto& call : audio->calls())
    if (call.find("play") != std::string::npos && call.find("button-30.mp3") != std::string::npos)
      clicked = true;
  EXPECT_TRUE(clicked);
}

TEST(Tutorial, VolumesAreSetWhenBuiltAndWhenShown) {
  Started s;
  // Calls startApp directly, because Started::start would advance 800 ms at once and skip the
  // first volume: 0.11 after 10 ms, then 0.13 once the screen is shown.
  s.ctx = startApp(s.app.rt());
  s.app->advance(10);
  EXPECT_NEAR(s.app->audio().getVolume(0), 0.11, 1e-9);
  s.app->advance(800);
  EXPECT_NEAR(s.app->audio().getVolume(0), 0.13, 1e-9);
}
