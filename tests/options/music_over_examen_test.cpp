// The music list over the real examen screen: what the user hears once the
// overlay has gone.
#include <gtest/gtest.h>

#include "app/screens/options/main_settings.h"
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

// Opens the overlay from the menu button and goes to the settings.
void openSettings(ExamenApp& e) {
  e.app->tap(50, 44);
  e.app->advance(1500);
  ASSERT_TRUE(overlay(e));
  auto bar = std::dynamic_pointer_cast<platform::widgets::SegmentedControl>(
      overlay(e)->view()->findByName("navbar"));
  tapCentre(e, *bar->label(2));
  e.app->advance(300);
}

void tapSwitch(ExamenApp& e, const std::string& id) {
  auto s = overlay(e)->view()->findByName(id);
  ASSERT_TRUE(s) << id;
  tapCentre(e, *s);
}

void closeOverlay(ExamenApp& e) {
  tapCentre(e, *overlay(e)->view()->findByName("closeButton"));
  e.app->advance(1000);
  ASSERT_FALSE(e.app->scenes().overlay());
}

// The music track that plays now, on whichever of the two channels.
std::string playingTrack(ExamenApp& e) {
  for (int channel : {1, 2})
    if (e.audio().isChannelPlaying(channel)) return e.audio().file(e.audio().channelSound(channel));
  return "";
}

// Plays of music tracks (the clicks are not music).
size_t musicPlays(ExamenApp& e) {
  size_t n = 0;
  for (auto& c : e.audio().calls())
    if (c.rfind("play channel=", 0) == 0 && c.find("/All_music/") != std::string::npos) ++n;
  return n;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(MusicOverExamen, RainRememberedThroughAnotherExamen) {
  ExamenApp e;
  e.start(recordOnExamen7());
  e.app->advance(500);
  ASSERT_TRUE(endsWith(playingTrack(e), "/TricklingWater.mp3")) << playingTrack(e);

  openSettings(e);
  e.audio().clearCalls();
  tapSwitch(e, "Lluvia");
  tapSwitch(e, "rememberSoundSelection");
  // Nothing sounds while the overlay is open.
  EXPECT_EQ(e.audio().countCalls("play"), 0u);
  EXPECT_EQ(e.audio().countCalls("stop"), 0u);
  EXPECT_TRUE(endsWith(playingTrack(e), "/TricklingWater.mp3"));
  closeOverlay(e);
  EXPECT_TRUE(endsWith(playingTrack(e), "/RainWithThunder.mp3")) << playingTrack(e);
  auto stored = e.stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["musicOption"], 4);
  EXPECT_EQ((*stored)["rememberSound"], true);
  EXPECT_FALSE(stored->contains("soundSwitch"));

  // Another examen, whose own music is Fogata: the rain plays on.
  e.app->tap(50, 44);
  e.app->advance(1500);
  e.audio().clearCalls();
  tapCentre(e, *overlay(e)->examens()->list()->row(4)->child(0));
  e.app->advance(1000);
  EXPECT_EQ(e.screen()->examen(), 4);
  EXPECT_EQ(musicPlays(e), 0u) << testing::PrintToString(e.audio().calls());
  EXPECT_TRUE(endsWith(playingTrack(e), "/RainWithThunder.mp3")) << playingTrack(e);
  EXPECT_EQ((*e.stored())["musicOption"], 4);
}

TEST(MusicOverExamen, TheCheckboxAloneRestartsTheMusicAsTheOverlayCloses) {
  ExamenApp e;
  e.start(recordOnExamen7());
  e.app->advance(500);
  openSettings(e);
  tapSwitch(e, "rememberSoundSelection");
  EXPECT_EQ(e.ctx->settings().soundSwitch, true);
  e.audio().clearCalls();
  closeOverlay(e);
  // The same track, started anew on the other channel.
  EXPECT_EQ(musicPlays(e), 1u) << testing::PrintToString(e.audio().calls());
  EXPECT_TRUE(endsWith(playingTrack(e), "/TricklingWater.mp3"));
  EXPECT_FALSE(e.ctx->settings().soundSwitch.has_value());

  // Off again: the stored record says false, not nothing.
  openSettings(e);
  tapSwitch(e, "rememberSoundSelection");
  closeOverlay(e);
  auto stored = e.stored();
  ASSERT_TRUE(stored);
  ASSERT_TRUE(stored->contains("rememberSound"));
  EXPECT_EQ((*stored)["rememberSound"], false);
}

TEST(MusicOverExamen, SinMusicaSilencesTheMusicAtTheClose) {
  ExamenApp e;
  e.start(recordOnExamen7());
  e.app->advance(500);
  openSettings(e);
  tapSwitch(e, "Sin música");
  closeOverlay(e);
  EXPECT_EQ(playingTrack(e), "");
  EXPECT_EQ((*e.stored())["musicOption"], 1);
  ASSERT_FALSE(e.ctx->settings().logActions.empty());
  EXPECT_EQ(e.ctx->settings().logActions.back()[2], "Sin música");
  EXPECT_EQ((*e.stored())["logActions"].back()[2], "Sin música");
}
