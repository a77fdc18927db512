// The examen screen's music, clicks, volumes and sound icon.
#include "app/screens/examen/sound.h"
#include "examen_fixture.h"

using namespace app;
using examen_test::ExamenApp;
using examen_test::storedRecord;

namespace {
// Examen 1's default track is 9, "Piano"; examen 2's is 11, "Ambient".
Settings recordFor(int examen, bool muted = false) {
  // The stored record the fixture supplies is the base, so what differs between tests is just the
  // examen and the mute key.
  Settings rec = storedRecord();
  rec.todaysExamen = examen;
  // Set only when wanted, because sound on is stored as no mute key at all, not as false.
  if (muted) rec.mute = true;
  return rec;
}

std::string track(const std::string& name) {
  return harness::resourceDir() + "/All_music/" + name + ".mp3";
}

// Counts the logged play calls whose file lies under /All_music/. Clicks are played from /assets/,
// so they don't count, whatever channel they use.
size_t musicPlays(ExamenApp& a) {
  size_t n = 0;
  for (auto& c : a.audio().calls())
    if (c.rfind("play channel=", 0) == 0 && c.find("/All_music/") != std::string::npos) ++n;
  return n;
}

struct Volumes {
  double effect, music;
};
// Checks channels in pairs: 11 and 12 carry the clicks, 1 and 2 the music. Both music channels are
// checked because a new start may move the music from one to the other. The row text tells which
// step failed.
void expectVolumes(ExamenApp& a, Volumes v, const char* row) {
  EXPECT_DOUBLE_EQ(a.app->audio().getVolume(11), v.effect) << row;
  EXPECT_DOUBLE_EQ(a.app->audio().getVolume(12), v.effect) << row;
  EXPECT_DOUBLE_EQ(a.app->audio().getVolume(1), v.music) << row;
  EXPECT_DOUBLE_EQ(a.app->audio().getVolume(2), v.music) << row;
}

// Taps the icon's portrait place. The same spot switches both ways, since the icon on show sits at
// y 40 and the other waits above the screen at a negative y. After a rotation the x would be
// wrong.
void tapIcon(ExamenApp& a) {
  a.app->tap(720 - 45, 40);
  a.app->advance(100);
}
}  // namespace

TEST(Music, TheDefaultTrackFadesInOnceTheScreenIsShown) {
  ExamenApp a;
  a.save(recordFor(1));
  // Started by hand, because after a.start() the other tests find the music already playing, and
  // this one has to look before that.
  a.ctx = startApp(a.app.rt());
  a.app->advance(300);  // still fading in: no music yet
  EXPECT_EQ(musicPlays(a), 0u);
  harness::Console console;
  a.app->advance(700);
  EXPECT_EQ(a.audio().countCalls("play channel=1 file=" + track("Piano") + " loops=12 fadein=5000"),
            1u);
  EXPECT_EQ(a.events->count("Opened New Session"), 2u);  // the start-up's and the music's
  // The detail text picks out the music's own event, which names the examen and the track.
  EXPECT_EQ(a.events->count("Opened New Session", "Today's Examen: Dar gracias | Piano"), 1u);
  EXPECT_TRUE(console.contains(std::string(61, '-') +
                               "\nSceneExamen - Opened New Session 1: Dar gracias - Music "
                               "Playing=Piano - Music Volume=0.18 Font=3\n" +
                               std::string(61, '-')));
  EXPECT_EQ(a.ctx->settings().musicOption, 9);
}

TEST(Music, SoundOffAtStartPlaysNothingUntilSwitchedOn) {
  ExamenApp a;
  a.start(recordFor(1, true));
  EXPECT_EQ(musicPlays(a), 0u);
  // The start-up's event alone. The one that names the track comes with the first play, after the
  // tap below.
  EXPECT_EQ(a.events->count("Opened New Session"), 1u);
  EXPECT_DOUBLE_EQ(a.find("Turn sound on")->y, 40);  // the "off" icon shows
  EXPECT_DOUBLE_EQ(a.find("Turn sound off")->y, -57);
  harness::Console console;
  tapIcon(a);
  EXPECT_EQ(musicPlays(a), 1u);
  EXPECT_EQ(a.events->count("Opened New Session", "Today's Examen: Dar gracias | Piano"), 1u);
  EXPECT_EQ(a.events->count("Speaker Clicked", "Sound ON"), 1u);
  EXPECT_TRUE(console.contains(std::string(52, '-') +
                               "\nSceneExamen - Sound Turned ON | 2026-03-04\n" +
                               std::string(52, '-')));
  auto rec = a.stored();
  ASSERT_TRUE(rec);
  EXPECT_FALSE(rec->contains("mute"));  // removed, not false
}

TEST(Music, OffThenOnResumesTheSameTrackOnTheSameChannel) {
  ExamenApp a;
  a.start(recordFor(2));
  ASSERT_EQ(musicPlays(a), 1u);
  tapIcon(a);  // off
  // Paused rather than stopped, so the track keeps its channel and the second tap can resume it.
  EXPECT_EQ(a.audio().countCalls("pause channel=1"), 1u);
  EXPECT_EQ((*a.stored())["mute"], true);
  EXPECT_EQ(a.events->count("Speaker Clicked", "Sound OFF"), 1u);
  EXPECT_DOUBLE_EQ(a.find("Turn sound on")->y, 40);
  // An icon put away by a tap waits at -65, while one hidden since the load waits at -57.
  EXPECT_DOUBLE_EQ(a.find("Turn sound off")->y, -65);
  tapIcon(a);  // on again
  EXPECT_EQ(a.audio().countCalls("resume channel=1"), 1u);
  // Still the one play from the start: resuming adds no second one.
  EXPECT_EQ(musicPlays(a), 1u);
  EXPECT_TRUE(a.audio().isChannelPlaying(1));
  EXPECT_FALSE(a.stored()->contains("mute"));
}

TEST(Music, RememberSoundFalseBehavesAsAbsent) {
  // Runs once with the key absent and once with false. Both times the stored option 5 gives way to
  // examen 2's default, 11.
  for (std::optional<bool> remember : {std::optional<bool>(), std::optional<bool>(false)}) {
    ExamenApp a;
    Settings rec = recordFor(2);
    rec.musicOption = 5;
    rec.rememberSound = remember;
    a.start(rec);
    EXPECT_EQ(a.ctx->settings().musicOption, 11);
    EXPECT_EQ(a.audio().countCalls("play channel=1 file=" + track("Ambient")), 1u);
  }
  ExamenApp kept;
  Settings rec = recordFor(2);
  rec.musicOption = 10;
  // With true the stored 10 is kept, though the default would again be 11.
  rec.rememberSound = true;
  kept.start(rec);
  EXPECT_EQ(kept.ctx->settings().musicOption, 10);
  EXPECT_EQ(
      kept.events->count("Opened New Session", "Today's Examen: El regalo de hoy | QuietPiano"),
      1u);
}

TEST(Music, OptionOneStopsTheMusicAtTheNextStart) {
  ExamenApp a;
  a.start(recordFor(1));
  ASSERT_TRUE(a.audio().isChannelPlaying(1));
  Settings& s = a.ctx->settings();
  // Option 1 is the choice of no music; its track name is "None". The switch flag goes with a
  // changed choice, and the start that follows clears it, both live and in the stored record.
  s.musicOption = 1;
  s.soundSwitch = true;
  // Drops the first track's load and play from the log, so the counts below belong to the new
  // start alone.
  a.audio().clearCalls();
  harness::Console console;
  a.screen()->overlayOut();
  a.app->advance(100);
  // Stopped by the new start, and again (idle by then) when its end is reported.
  EXPECT_EQ(a.audio().countCalls("stop channel=1"), 2u);
  EXPECT_EQ(a.audio().countCalls("load "), 0u);
  EXPECT_EQ(musicPlays(a), 0u);
  // The channel moves on from 1 to 2 even though nothing is played on it.
  EXPECT_EQ(a.screen()->sound().musicChannel(), 2);
  EXPECT_TRUE(console.contains("Music Playing=None"));
  EXPECT_EQ(a.events->count("Opened New Session", "Today's Examen: Dar gracias | None"), 1u);
  EXPECT_FALSE(s.soundSwitch);
  EXPECT_FALSE(a.stored()->contains("soundSwitch"));
  // The stopped track's end report released it.
  EXPECT_EQ(a.audio().countCalls("dispose"), 1u);
}

TEST(Music, ANewStartMovesToTheOtherChannelAndReleasesTheOldTrack) {
  ExamenApp a;
  a.start(recordFor(1));
  a.ctx->settings().musicOption = 10;
  a.ctx->settings().soundSwitch = true;
  a.screen()->overlayOut();
  a.app->advance(100);
  EXPECT_EQ(a.audio().countCalls("play channel=2 file=" + track("QuietPiano")), 1u);
  EXPECT_TRUE(a.audio().isChannelPlaying(2));
  EXPECT_EQ(a.audio().countCalls("dispose"), 1u);
  EXPECT_EQ(a.events->count("Opened New Session", "Today's Examen: Dar gracias | QuietPiano"), 1u);
}

// The rows depend on their order. Sound off gives three different pairs by the way it was reached:
// 0.01 and 0.06 after a tap, 0 and 0 once the overlay closes, 0.04 and 0.06 when loaded that way.
// The last needs an app of its own.
TEST(Music, VolumesTableRowByRow) {
  {
    ExamenApp on;
    on.start(recordFor(1));
    expectVolumes(on, {0.2, 0.18}, "sound on");
    tapIcon(on);
    expectVolumes(on, {0.01, 0.06}, "after switching off");
    on.screen()->overlayOut();
    expectVolumes(on, {0, 0}, "after the overlay closes with sound off");
    tapIcon(on);
    expectVolumes(on, {0.2, 0.18}, "switched on again");
    on.screen()->overlayOut();
    expectVolumes(on, {0.2, 0.18}, "after the overlay closes with sound on");
  }
  ExamenApp off;
  off.start(recordFor(1, true));
  expectVolumes(off, {0.04, 0.06}, "at load with sound off");
}

TEST(Music, LeavingTheScreenFadesTheMusicOut) {
  ExamenApp a;
  a.start(recordFor(1));
  a.app->scenes().gotoScene("SceneTutorial", 400);
  a.app->advance(500);
  // The fade has its own length, 2300 ms, not the 400 ms of the scene change.
  EXPECT_EQ(a.audio().countCalls("fadeout channel=1 ms=2300"), 1u);
}

TEST(Clicks, ATurnClicksOnElevenAndTheHiddenTargetOnTwelve) {
  ExamenApp a;
  a.start(recordFor(1));
  a.audio().clearCalls();
  // The target's place is given as fractions of the 720 by 1280 portrait screen: x 129.6, y
  // 1113.6.
  a.app->tap(0.18 * 720, 0.87 * 1280);
  a.app->advance(100);
  EXPECT_EQ(a.audio().countCalls("play channel=12 file=" + harness::resourceDir() +
                                 "/assets/button-46.mp3"),
            1u);
  a.app->key("right");
  EXPECT_EQ(a.audio().countCalls("play channel=11 file=" + harness::resourceDir() +
                                 "/assets/button-30.mp3"),
            1u);
}

TEST(SoundIcon, SizesAndPlacesInBothOrientations) {
  ExamenApp a;
  a.start(recordFor(1));
  // Both icons share size, alpha and x, so y alone tells which one is on show.
  for (const char* name : {"Turn sound off", "Turn sound on"}) {
    auto icon = a.find(name);
    EXPECT_DOUBLE_EQ(icon->width(), 78) << name;
    EXPECT_DOUBLE_EQ(icon->alpha, 0.67) << name;
    EXPECT_DOUBLE_EQ(icon->x, 720 - 45) << name;
  }
  EXPECT_DOUBLE_EQ(a.find("Turn sound off")->y, 40);
  EXPECT_DOUBLE_EQ(a.find("Turn sound on")->y, -57);
  a.app->rotate();
  a.app->advance(100);
  // The width is now 1280, and the icon is smaller and nearer the right edge: 37 from it instead
  // of 45.
  EXPECT_DOUBLE_EQ(a.find("Turn sound on")->x, 1280 - 37);
  EXPECT_DOUBLE_EQ(a.find("Turn sound on")->width(), 67);
}

TEST(SoundIcon, TrackNames) {
  EXPECT_EQ(musicTrackName(1), "None");
  EXPECT_EQ(musicTrackName(10), "QuietPiano");
  EXPECT_EQ(musicTrackName(18), "Morning");
  // Numbers past either end, here 19 and 0, give the same "None" as option 1 instead of failing.
  EXPECT_EQ(musicTrackName(19), "None");
  EXPECT_EQ(musicTrackName(0), "None");
}

TEST(Music, ATrackThatCannotBeLoadedLeavesSilenceAndOneLine) {
  // The shipped resources, less the piano track.
  harness::TempDir res;
  namespace fs = std::filesystem;
  // Links each shipped entry into the temporary folder, so the piano track can be left out without
  // touching the real resources.
  for (auto& entry : fs::directory_iterator(harness::resourceDir()))
    if (entry.path().filename() != "All_music")
      fs::create_directory_symlink(entry.path(), res.path() / entry.path().filename());
  // A real folder, because a link to the whole of All_music would bring Piano.mp3 back.
  fs::create_directory(res.path() / "All_music");
  for (auto& entry : fs::directory_iterator(fs::path(harness::resourceDir()) / "All_music"))
    if (entry.path().filename() != "Piano.mp3")
      fs::create_symlink(entry.path(), res.path() / "All_music" / entry.path().filename());
  ExamenApp a;
  // Has to come before the start, which loads the track. Only the resource folder changes; the
  // data folder is still the app's own.
  a.app->storage().useDataDir(res.str(), a.app.data().str());
  harness::Console console;
  a.start(recordFor(1));  // Piano
  EXPECT_EQ(console.count("cannot load"), 1u);
  EXPECT_TRUE(console.contains("audio - cannot load " + res.str() + "/All_music/Piano.mp3"));
  EXPECT_EQ(musicPlays(a), 0u);
  EXPECT_FALSE(a.audio().isChannelActive(1));
  a.app->key("right");  // the screen goes on
  EXPECT_EQ(a.screen()->page(), 2);
}
