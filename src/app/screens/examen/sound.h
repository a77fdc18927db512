#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/state/app_context.h"
#include "platform/audio/audio.h"
#include "platform/display/display_object.h"

namespace app {

// The examen screen's channels: music on 1 or 2 (one at a time), the page
// turn's click on 11, the hidden tap target's click on 12.
inline constexpr int kMusicChannelA = 1;
inline constexpr int kMusicChannelB = 2;
inline constexpr int kTurnClickChannel = 11;
inline constexpr int kTapClickChannel = 12;

// The track file name (without "All_music/" and ".mp3") of a music choice;
// "None" for choice 1 and for a choice out of range.
std::string musicTrackName(int musicOption);

// The examen screen's music, clicks and sound icon.
class ExamenSound {
 public:
  // What the music start reports: the examen and its title.
  struct Examen {
    int number = 1;
    std::string title;
  };
  // The screen's load: volumes by `mute`, the two clicks, and the day's
  // music (the examen's default track unless the user's choice is kept).
  ExamenSound(AppContext& ctx, int examenNumber);
  ~ExamenSound();

  double effectVolume() const { return effect_; }
  double musicVolume() const { return music_; }
  int musicChannel() const { return channel_; }
  // Channels 11 and 12 to the effect volume, 1 and 2 to the music volume.
  void setVolumes();
  void startMusic(const Examen& e);
  void playTurnClick();
  void playTapClick();

  // The two icons, made at create and placed at every assembly; they take
  // taps while `answering` says so.
  void makeIcons(const std::function<Examen()>& examen, const std::function<bool()>& answering);
  void placeIcons(double W, double H);
  const std::shared_ptr<platform::DisplayObject>& onIcon() const { return on_; }
  const std::shared_ptr<platform::DisplayObject>& offIcon() const { return off_; }
  // The tap on an icon, by the icon's label.
  void soundSwitch(const std::string& label, const Examen& e);

  // The screen's show ("did") and hide ("did") phases.
  void screenShown(const Examen& e);
  void screenLeft();
  // The options overlay began to close.
  void overlayClosed(const Examen& e);

 private:
  bool muted() const;
  std::string resourcePath(const std::string& file) const;

  AppContext& ctx_;
  double effect_ = 0.04, music_ = 0.06;
  int channel_ = kMusicChannelA;
  platform::audio::SoundHandle turnClick_ = 0, tapClick_ = 0;
  std::shared_ptr<platform::DisplayObject> on_, off_;
};

}  // namespace app
