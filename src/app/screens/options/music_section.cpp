/*
 * Builds the music choices and the remember checkbox, and writes presses on them into the settings
 * record. The constructor measures everything from the text size control above: layoutMusicList
 * turns that height and the panel bottom into positions, which are then applied to two groups, one
 * of switches and one of labels. Radios and checkbox share one callback into press, which tells
 * them apart by id, so a radio's id has to be its music label.
 */
#include "app/screens/options/music_section.h"

#include <algorithm>
#include <iostream>

#include "platform/display/factory.h"

namespace app::options {

namespace {
constexpr double kPromptBelowControl = 78;
constexpr double kSwitchGroupAbovePrompt = 18, kLabelGroupBelowPrompt = 22;
constexpr double kLabelRight = 42;  // labels stand this far right of their switch
constexpr double kSwitchSize = 36;  // centred on its label's line
// A little smaller, so that it keeps clear of its label where 0.01 W is wide.
constexpr double kCheckboxSize = 32;
constexpr double kRememberLabelSize = 17;
constexpr platform::Color kGrey{0.2, 0.23, 0.21, 1};
constexpr platform::Color kBlack{0, 0, 0, 1};
const char* kRememberLabel = "Recordar mi elección (anula los estándares de los Exámenes)";
}  // namespace

// Adds 1 to the position found, which leaves 0 free for an unknown label. musicOption holds this
// number, so reordering musicLabels would make stored choices point at other music.
int musicIndex(const std::string& label) {
  const auto& labels = musicLabels();
  auto it = std::find(labels.begin(), labels.end(), label);
  return it == labels.end() ? 0 : static_cast<int>(it - labels.begin()) + 1;
}

MusicSection::MusicSection(const SectionContext& ctx, double sizeControlY) : ctx_(ctx) {
  platform::Runtime& rt = ctx.app.rt();
  const OverlayGeometry& g = ctx.geo;
  auto& group = ctx.group;
  const Settings& s = ctx.app.settings();
  const double M = sizeControlY + kPromptBelowControl;

  auto prompt =
      platform::newText(rt, "Elija una música de fondo:", "fonts/MyriadPro-Regular", 21, &group);
  prompt->name = "musicPrompt";
  prompt->fill = kGrey;
  prompt->x = g.W / 2;
  prompt->y = M;

  const std::vector<std::string>& labels = s.musicSelection;
  layout_ = layoutMusicList({.W = g.W,
                             .H = g.H,
                             .M = M,
                             .panelTop = g.panelTop,
                             .panelBottom = g.panelBottom,
                             .count = static_cast<int>(labels.size())},
                            std::cout);

  auto switches = platform::newGroup(&group);
  switches->name = "musicSwitches";
  switches->x = layout_.x0;
  switches->y = M - kSwitchGroupAbovePrompt;
  auto texts = platform::newGroup(&group);
  texts->name = "musicLabels";
  texts->x = layout_.x0 + kLabelRight;
  texts->y = M + kLabelGroupBelowPrompt;

  // Captures this, so the section has to stay alive at the same address for as long as its
  // switches can be pressed.
  auto onPress = [this](platform::widgets::SwitchEvent& e) { press(e.id, e.isOn); };
  const int chosen = s.musicOption.value_or(0);
  for (size_t i = 0; i < labels.size(); ++i) {
    const MusicChoicePlace& place = layout_.choices[i];
    auto label =
        platform::newText(rt, labels[i], "fonts/MyriadPro-Light", layout_.labelSize, texts.get());
    label->name = "musicLabel " + labels[i];
    label->fill = kBlack;
    label->anchorX = 0;
    label->x = place.x;
    label->y = place.labelY;

    platform::widgets::SwitchOptions o;
    o.style = platform::widgets::SwitchStyle::Radio;
    o.id = labels[i];
    // An unknown label and an unset musicOption both come out as 0; without the test chosen > 0
    // such a label would appear selected before anything was chosen.
    o.initialSwitchState = chosen > 0 && musicIndex(labels[i]) == chosen;
    o.size = kSwitchSize;
    o.onPress = onPress;
    auto radio = platform::widgets::newSwitch(rt, std::move(o), switches.get());
    radio->anchorX = 0;
    radio->anchorY = 0;
    radio->x = place.x;
    // The group offsets bring both centres onto one line: in the first row labelY is 26 and radioY
    // 48, so the label centres at M + 22 + 26 = M + 48 and the radio spans M + 30 to M + 66.
    radio->y = place.radioY;
    radios_.push_back(radio);
  }

  auto rememberLabel = platform::newText(rt, kRememberLabel, "fonts/MyriadPro-Light",
                                         kRememberLabelSize, texts.get());
  rememberLabel->name = "rememberSoundLabel";
  rememberLabel->fill = kBlack;
  rememberLabel->anchorX = 0;
  rememberLabel->x = layout_.rememberLabelX;
  rememberLabel->y = layout_.rememberLabelY;

  platform::widgets::SwitchOptions o;
  o.style = platform::widgets::SwitchStyle::Checkbox;
  o.id = kRememberSoundId;
  o.initialSwitchState = s.rememberSound == std::optional<bool>(true);
  o.size = kCheckboxSize;
  o.onPress = onPress;
  remember_ = platform::widgets::newSwitch(rt, std::move(o), switches.get());
  remember_->anchorX = 0;
  remember_->anchorY = 0;
  // From the common origin the box ends at 0.01 W + 32 and its label starts at 42 + 8 = 50, so
  // they stay apart while W is below 1800.
  remember_->x = layout_.rememberBoxX;
  remember_->y = layout_.rememberBoxY;
}

void MusicSection::press(const std::string& id, bool isOn) {
  Settings& s = ctx_.app.settings();
  const bool checkbox = id == kRememberSoundId;
  if (checkbox) {
    const char* state = isOn ? "ON" : "OFF";
    ctx_.say(std::string("remember selection is ") + state);
    ctx_.app.rt().analytics().logEvent("Settings Clicked", std::string("Remember = ") + state,
                                       ctx_.date);
    s.rememberSound = isOn;  // false is stored, not removed
  } else {
    // A label without an index leaves the earlier choice in place. The new state is not consulted
    // for a radio, only for the checkbox.
    if (int index = musicIndex(id)) s.musicOption = index;
    ctx_.say("Clicked: \t" + id);
    ctx_.app.rt().analytics().logEvent("Settings Clicked", "Music = " + id, ctx_.date);
  }
  // Nothing is played or saved here: the examen screen restarts its music
  // when it finds this as the overlay closes.
  s.soundSwitch = true;
  if (!checkbox) s.logActions.push_back({"audio", "Begin audio", id});
  ctx_.say("music option: " + (s.musicOption ? std::to_string(*s.musicOption) : "nil"));
}

}  // namespace app::options
