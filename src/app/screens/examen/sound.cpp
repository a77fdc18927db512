/*
 * Plays the screen's music and clicks and keeps the volumes, the active music channel and the two
 * sound icons in step with the `mute` setting. Music moves between two channels: a new start stops
 * the one in use and takes the other. Volume fields take effect on the channels through
 * setVolumes(), so each change of them is followed by that call. The icons are made once and then
 * placed for each content size, with the one that fits the mute state in view and the other above
 * the screen.
 */
#include "app/screens/examen/sound.h"

#include <iostream>

#include "platform/display/factory.h"
#include "platform/input/touch.h"
#include "platform/runtime.h"

namespace app {

namespace {
// Entry i belongs to music choice i + 1, so choice 2 is "Campfire". The upper bound 18 in
// musicTrackName() is the length of this table and must change with it.
const char* kTracks[] = {"None",           "Campfire",   "WindChimes", "RainWithThunder",
                         "TricklingWater", "BeachWaves", "Choir",      "AcousticGuitar",
                         "Piano",          "QuietPiano", "Ambient",    "Solemn",
                         "Atmosphere",     "Calm",       "Explore",    "Flow",
                         "Healing",        "Morning"};
constexpr double kMusicFadeInMs = 5000;
constexpr int kMusicLoops = 12;
constexpr double kMusicFadeOutMs = 2300;
constexpr double kIconSize = 78, kIconSizeWide = 67;
constexpr double kIconAlpha = 0.67;
// Where an icon waits out of sight: at placing, and after a switch.
constexpr double kHiddenYPlaced = -57, kHiddenYSwitched = -65;
// The labels say what a tap on the icon does.
const char* kOnIconLabel = "Turn sound off";
const char* kOffIconLabel = "Turn sound on";
const std::string kRule52(52, '-'), kRule61(61, '-');
}  // namespace

std::string musicTrackName(int musicOption) {
  if (musicOption < 1 || musicOption > 18) return "None";
  return kTracks[musicOption - 1];
}

ExamenSound::ExamenSound(AppContext& ctx, int examenNumber) : ctx_(ctx) {
  auto& audio = ctx_.rt().audio();
  // When muted, the fields keep their low starting values of 0.04 and 0.06.
  if (!muted()) {
    effect_ = 0.2;
    music_ = 0.18;
  }
  setVolumes();
  turnClick_ = audio.loadSound(resourcePath("assets/button-30.mp3"));
  tapClick_ = audio.loadSound(resourcePath("assets/button-46.mp3"));
  Settings& s = ctx_.settings();
  // An unset value counts like false, so the user's track survives a new run only when the setting
  // is exactly true. An examen without a background row leaves the choice as it was.
  if (s.rememberSound != std::optional<bool>(true)) {
    // Each run, and each examen, brings its own default track.
    if (const BackgroundRow* row = s.background(examenNumber)) s.musicOption = row->music;
  }
}

ExamenSound::~ExamenSound() = default;

bool ExamenSound::muted() const {
  return ctx_.settings().mute == std::optional<bool>(true);
}

std::string ExamenSound::resourcePath(const std::string& file) const {
  return ctx_.rt().storage().dir(platform::Dir::Resource) + "/" + file;
}

void ExamenSound::setVolumes() {
  auto& audio = ctx_.rt().audio();
  audio.setVolume(effect_, kTurnClickChannel);
  audio.setVolume(effect_, kTapClickChannel);
  audio.setVolume(music_, kMusicChannelA);
  audio.setVolume(music_, kMusicChannelB);
}

void ExamenSound::startMusic(const Examen& e) {
  auto& audio = ctx_.rt().audio();
  // If music runs on A it is stopped and the new one goes to B. If it runs on B, the next block
  // does the reverse. With both silent, channel_ stays as it is.
  if (audio.isChannelActive(kMusicChannelA)) {
    audio.stop(kMusicChannelA);
    channel_ = kMusicChannelB;
  }
  if (audio.isChannelActive(kMusicChannelB)) {
    audio.stop(kMusicChannelB);
    channel_ = kMusicChannelA;
  }
  Settings& s = ctx_.settings();
  // An unset choice counts as 1, which means no music: nothing is loaded and the handle stays 0.
  int option = s.musicOption.value_or(1);
  std::string track = musicTrackName(option);
  platform::audio::SoundHandle handle = 0;
  if (option != 1) {
    std::string file = "All_music/" + track + ".mp3";
    // A track that cannot be loaded leaves silence; the audio service says
    // so on the console, once.
    handle = audio.loadSound(resourcePath(file));
  }
  std::cout << kRule61 << std::endl
            << "SceneExamen - Opened New Session " << e.number << ": " << e.title
            << " - Music Playing=" << track << " - Music Volume=" << music_
            << " Font=" << s.defaultFontSize.value_or(0) << std::endl
            << kRule61 << std::endl;
  ctx_.logEvent("Opened New Session", "Today's Examen: " + e.title + " | " + track);
  // A muted start still loads the track and logs the session but does not play. The branch below
  // then releases the handle, because no completion report will come to do it.
  if (option > 1 && !muted() && handle) {
    platform::audio::PlayOptions o;
    o.channel = channel_;
    o.loops = kMusicLoops;
    o.fadeInMs = kMusicFadeInMs;
    // The callback takes copies: channel_ may have moved on by the time the playback ends, and
    // capturing the audio service instead of `this` keeps it independent of this object.
    int channel = channel_;
    // The report of a stopped playback may come after another one started on
    // the same channel: the stop must not cut the newer one short.
    platform::audio::Audio* a = &audio;
    o.onComplete = [a, channel, handle](const platform::audio::EndEvent&) {
      if (!a->isChannelActive(channel)) a->stop(channel);
      a->dispose(handle);
    };
    audio.play(handle, o);
  } else if (handle) {
    audio.dispose(handle);
  }
}

void ExamenSound::playTurnClick() {
  platform::audio::PlayOptions o;
  o.channel = kTurnClickChannel;
  // The mute setting is not asked here. When muted, the click still plays, at the low effect
  // volume of its channel.
  ctx_.rt().audio().play(turnClick_, o);
}

void ExamenSound::playTapClick() {
  platform::audio::PlayOptions o;
  o.channel = kTapClickChannel;
  ctx_.rt().audio().play(tapClick_, o);
}

void ExamenSound::makeIcons(const std::function<Examen()>& examen,
                            const std::function<bool()>& answering) {
  auto make = [this, &examen, &answering](const char* file, const char* label) {
    std::shared_ptr<platform::DisplayObject> icon =
        platform::newImageRect(ctx_.rt(), file, platform::Dir::Resource, kIconSize, kIconSize);
    if (!icon) {
      std::cout << "SceneExamen - WARNING: missing picture " << file << std::endl;
      icon = std::make_shared<platform::Rect>(kIconSize, kIconSize);
      icon->alpha = 0;
      icon->isHitTestable = true;
    }
    icon->name = label;
    icon->alpha = kIconAlpha;
    std::string which = label;
    // The listener outlives this call, so it copies both functions and the label. The outer lambda
    // may hold references because it is used only within makeIcons().
    icon->addTapListener([this, which, examen, answering](platform::TapEvent&) {
      if (!answering()) return false;
      soundSwitch(which, examen());
      return true;
    });
    return icon;
  };
  on_ = make("assets/sound-icon-on3.png", kOnIconLabel);
  off_ = make("assets/sound-icon-off3.png", kOffIconLabel);
}

void ExamenSound::placeIcons(double W, double H) {
  if (!on_ || !off_) return;
  bool landscape = H < W;
  double size = landscape ? kIconSizeWide : kIconSize;
  double x = landscape ? W - 37 : W - 45;
  // Both icons are first put out of sight, then the one for the mute state is brought down. In
  // portrait with W = 720 it sits at x = 675, in landscape with W = 1280 at x = 1243. Equal sides
  // count as portrait.
  for (auto& icon : {on_, off_}) {
    icon->setSize(size, size);
    icon->x = x;
    icon->y = kHiddenYPlaced;
  }
  (muted() ? off_ : on_)->y = landscape ? 34 : 40;
}

void ExamenSound::soundSwitch(const std::string& label, const Examen& e) {
  auto& audio = ctx_.rt().audio();
  Settings& s = ctx_.settings();
  // These are the volumes that remain after switching off. The branch for switching on replaces
  // them.
  effect_ = 0.01;
  music_ = 0.06;
  bool mustStart = false;
  if (label == kOffIconLabel) {
    // The icon coming into view takes over the place of the tapped one, so it fits either
    // orientation. The position must be copied before the tapped icon is moved away.
    on_->x = off_->x;
    on_->y = off_->y;
    off_->y = kHiddenYSwitched;
    effect_ = 0.2;
    music_ = 0.18;
    // Unset means not muted, just as false would. startMusic() checks this, so it has to be
    // cleared before the call at the end.
    s.mute.reset();
    ctx_.saveSettings();
    std::cout << kRule52 << std::endl
              << "SceneExamen - Sound Turned ON | " << ctx_.today() << std::endl
              << kRule52 << std::endl;
    ctx_.logEvent("Speaker Clicked", "Sound ON");
    // Music paused by the other icon goes on where it stopped. If the channel is idle, for example
    // after a muted start of the app, a new playback is needed, and it waits until the volumes are
    // set.
    if (audio.isChannelActive(channel_))
      audio.resume(channel_);
    else
      mustStart = true;
  } else if (label == kOnIconLabel) {
    off_->x = on_->x;
    off_->y = on_->y;
    // Pausing rather than stopping keeps the channel in use, which lets a later switch resume it.
    audio.pause(channel_);
    on_->y = kHiddenYSwitched;
    s.mute = true;
    ctx_.saveSettings();
    std::cout << kRule52 << std::endl
              << "SceneExamen - Sound Turned OFF | " << ctx_.today() << std::endl
              << kRule52 << std::endl;
    ctx_.logEvent("Speaker Clicked", "Sound OFF");
  }
  setVolumes();
  if (mustStart) startMusic(e);
}

void ExamenSound::screenShown(const Examen& e) {
  if (!muted()) startMusic(e);
}

void ExamenSound::screenLeft() {
  if (!muted()) ctx_.rt().audio().fadeOut(channel_, kMusicFadeOutMs);
}

void ExamenSound::overlayClosed(const Examen& e) {
  // The overlay may have changed `mute`, so the volumes are worked out afresh. Here muted means 0,
  // lower than at load or after a tap on the icon.
  effect_ = 0;
  music_ = 0;
  if (!muted()) {
    effect_ = 0.2;
    music_ = 0.18;
  }
  Settings& s = ctx_.settings();
  // The flag asks for one restart of the music. It is cleared and saved at once, so that the next
  // closing does not restart the track again.
  if (s.soundSwitch == std::optional<bool>(true)) {
    startMusic(e);
    s.soundSwitch.reset();
    ctx_.saveSettings();
  }
  // Both music channels are set, so it does not matter which of them startMusic() picked.
  setVolumes();
}

}  // namespace app
