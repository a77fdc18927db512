#pragma once

#include "app/screens/options/section.h"

namespace app::options {

// The music choices and the remember checkbox, below the text size control
// in the settings section.
class MusicSection {
 public:
  // `sizeControlY`: the vertical centre of the text size control; the list
  // is laid out below it.
  MusicSection(const SectionContext& ctx, double sizeControlY);
};

}  // namespace app::options
