// The overlay over the real examen screen: what the user sees after a choice.
#include <gtest/gtest.h>

#include <functional>

#include "app/screens/options/main_settings.h"
#include "app/shell/screens.h"
#include "examen/examen_fixture.h"
#include "over_examen.h"
#include "platform/widgets/segmented_control.h"
#include "platform/widgets/table_view.h"

using examen_test::ExamenApp;
using examen_test::storedRecord;
using over_examen::overlay;
using over_examen::recordOnExamen7;
using over_examen::tapCentre;

namespace {
constexpr double kFrame = 1000.0 / 60;

// The tap is at fixed coordinates that suit the portrait layout; after a turn the last test taps
// another point. The assertion returns from this helper only, so a test goes on to use overlay(e)
// even when it is null.
void openOptions(ExamenApp& e) {
  e.app->tap(50, 44);  // the menu button
  e.app->advance(1500);
  ASSERT_TRUE(overlay(e));
}

// Rows are numbered as the examens are: row 4 chooses examen 4. The overlay has to be open, since
// its pointer is used unchecked.
void chooseRow(ExamenApp& e, int row) {
  auto list = overlay(e)->examens()->list();
  tapCentre(e, *list->row(row)->child(0));
}

// Looks the control up by name in the overlay's view, so one helper serves both the navbar and the
// size control. The tap ends the loop; reaching FAIL means that no segment bears the label.
void pressSegment(ExamenApp& e, const std::string& control, const std::string& label) {
  auto c = std::dynamic_pointer_cast<platform::widgets::SegmentedControl>(
      overlay(e)->view()->findByName(control));
  ASSERT_TRUE(c);
  for (int i = 1; i <= c->segmentCount(); ++i)
    if (c->label(i)->text() == label) return tapCentre(e, *c->label(i));
  FAIL() << label;
}

// The sizes of the text pieces of the first step page.
std::vector<double> pageTextSizes(ExamenApp& e) {
  std::vector<double> sizes;
  // A std::function, so that the lambda can call itself. The walk goes depth first in child order,
  // which lets two readings of an unchanged page be compared as whole vectors.
  std::function<void(const platform::DisplayObject&)> walk = [&](const platform::DisplayObject& o) {
    if (auto* t = dynamic_cast<const platform::Text*>(&o)) sizes.push_back(t->size());
    if (auto* g = dynamic_cast<const platform::Group*>(&o))
      for (auto& c : g->children()) walk(*c);
  };
  auto& pages = e.screen()->textPages();
  if (!pages.empty()) walk(*pages.front());
  return sizes;
}

// Plays of a music track, on whichever channel the screen took.
size_t musicPlays(ExamenApp& e, const std::string& track = "") {
  // rfind with position 0 tests for a prefix, so only play calls count. An empty track matches a
  // play of anything in the music folder.
  size_t n = 0;
  for (auto& c : e.audio().calls())
    if (c.rfind("play channel=", 0) == 0 && c.find("/All_music/" + track) != std::string::npos) ++n;
  return n;
}

size_t count(const std::vector<double>& v, double x) {
  return std::count(v.begin(), v.end(), x);
}
}  // namespace

TEST(OptionsOverExamen, ChoosingAnotherExamenShowsItFromItsFirstPageWithItsMusic) {
  ExamenApp e;
  e.start(recordOnExamen7());
  ASSERT_EQ(e.screen()->examen(), 7);
  // Leaves page 1 first; otherwise the check for page 1 after the choice would pass even if the
  // choice did not reset it.
  e.app->key("right");  // on a later page
  e.app->advance(500);
  ASSERT_GT(e.screen()->page(), 1);
  openOptions(e);
  // Emptied between opening and choosing, so the single play counted below is one that the choice
  // started.
  e.audio().clearCalls();
  chooseRow(e, 4);
  e.app->advance(1000);

  EXPECT_FALSE(e.app->scenes().overlay());
  EXPECT_EQ(e.screen()->examen(), 4);
  EXPECT_EQ(e.screen()->page(), 1);
  // Examen 4 brings music 2, "Fogata", which starts anew.
  EXPECT_EQ(musicPlays(e, "Campfire.mp3"), 1u) << testing::PrintToString(e.audio().calls());
  auto stored = e.stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["todaysExamen"], 4);
  EXPECT_EQ((*stored)["musicOption"], 2);
  EXPECT_FALSE(stored->contains("soundSwitch"));  // the screen cleared and saved it
}

// Choosing the examen already on show still has an effect: musicOption goes from 11 back to 5, and
// that track starts once.
TEST(OptionsOverExamen, ChoosingTheCurrentExamenKeepsItAndRestartsItsOwnMusic) {
  ExamenApp e;
  app::Settings rec = recordOnExamen7();
  rec.musicOption = 11;  // not examen 7's own
  e.start(rec);
  openOptions(e);
  e.audio().clearCalls();
  chooseRow(e, 7);
  e.app->advance(1000);
  EXPECT_EQ(e.screen()->examen(), 7);
  EXPECT_EQ(e.ctx->settings().musicOption, 5);
  EXPECT_EQ(musicPlays(e, "TricklingWater.mp3"), 1u) << testing::PrintToString(e.audio().calls());
}

// With rememberSound set, only the examen changes. musicOption stays 5 although examen 4 would
// bring 2, and the log must show neither a play nor a stop, which rules out a restart of the same
// track too.
TEST(OptionsOverExamen, RememberedMusicPlaysOnThroughAChoice) {
  ExamenApp e;
  app::Settings rec = recordOnExamen7();
  rec.rememberSound = true;
  e.start(rec);
  openOptions(e);
  e.audio().clearCalls();
  chooseRow(e, 4);
  e.app->advance(1000);
  EXPECT_EQ(e.screen()->examen(), 4);
  EXPECT_EQ(e.ctx->settings().musicOption, 5);
  EXPECT_EQ(musicPlays(e), 0u) << testing::PrintToString(e.audio().calls());
  EXPECT_EQ(e.audio().countCalls("stop channel="), 0u);
}

TEST(OptionsOverExamen, ExtraLargeTextShowsOnThePagesOnceTheOverlayHasGone) {
  ExamenApp e;
  app::Settings rec = recordOnExamen7();
  rec.defaultFontSize = 2;
  rec.defaultFont = "textsizemedium";
  e.start(rec);
  auto before = pageTextSizes(e);
  // At step 2 the page has pieces of size 30 and none of 38, so the 38 found later can only come
  // from the new setting.
  ASSERT_GT(count(before, 30), 0u);
  ASSERT_EQ(count(before, 38), 0u);
  openOptions(e);
  pressSegment(e, "navbar", "Ajustes");
  // tapCentre aims at the bounds of the moment, so the section gets 300 ms to come into view
  // before its control is pressed.
  e.app->advance(300);
  pressSegment(e, "defaultFont", "Extra grande");
  // Saved at the press; nothing is rebuilt while the overlay is up.
  EXPECT_EQ((*e.stored())["defaultFont"], "textsizexlarge");
  EXPECT_EQ(pageTextSizes(e), before);
  tapCentre(e, *overlay(e)->view()->findByName("closeButton"));
  e.app->advance(1000);
  auto after = pageTextSizes(e);
  EXPECT_EQ(count(after, 30), 0u);
  EXPECT_GT(count(after, 38), 0u);
  // And the next opening is drawn at the new size.
  openOptions(e);
  EXPECT_EQ(
      std::dynamic_pointer_cast<platform::Text>(overlay(e)->view()->findByName("optionsTitle"))
          ->size(),
      37);
}

TEST(OptionsOverExamen, RotationClosesTheOverlayAndTheScreenFollowsTheTurn) {
  ExamenApp e;
  e.start(recordOnExamen7());
  openOptions(e);
  e.app->rotate();
  // Checked with no time advanced: the overlay stops counting as open at the turn itself, while
  // its view need only be gone after the 1200 ms below.
  EXPECT_FALSE(e.app->scenes().overlay());
  e.app->advance(1200);
  EXPECT_FALSE(e.app->scenes().find(app::kSceneOptions)->view());
  EXPECT_EQ(e.screen()->orientationLabel(), "Landscape");
  EXPECT_EQ(e.screen()->examen(), 7);
  // The screen takes touches again: the menu opens the overlay, in landscape.
  e.app->tap(42, 38);
  e.app->advance(1500);
  ASSERT_TRUE(overlay(e));
  EXPECT_TRUE(overlay(e)->geometry().landscape);
}
