#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/screens/options/music_layout.h"
#include "app/screens/options/section.h"
#include "platform/widgets/switches.h"

namespace app::options {

// The music choices and the remember checkbox, below the text size control
// in the settings section. A press only records the choice in the settings
// record: the examen screen restarts its music as the overlay closes.
class MusicSection {
 public:
  // `sizeControlY`: the vertical centre of the text size control; the list
  // is laid out below it.
  MusicSection(const SectionContext& ctx, double sizeControlY);

  const MusicListLayout& layout() const { return layout_; }
  // The radio buttons in the order of musicSelection, and the checkbox.
  const std::vector<std::shared_ptr<platform::widgets::Switch>>& radios() const { return radios_; }
  const std::shared_ptr<platform::widgets::Switch>& rememberBox() const { return remember_; }

  // What a press on a switch does, by its id and its new state.
  void press(const std::string& id, bool isOn);

 private:
  const SectionContext& ctx_;
  MusicListLayout layout_;
  std::vector<std::shared_ptr<platform::widgets::Switch>> radios_;
  std::shared_ptr<platform::widgets::Switch> remember_;
};

// The fixed index of a music label (1 "Sin música" to 18 "Mañana"), or 0
// for a label the app does not know.
int musicIndex(const std::string& label);

inline constexpr const char* kRememberSoundId = "rememberSoundSelection";

}  // namespace app::options
