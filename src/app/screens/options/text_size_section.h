#pragma once

#include <memory>
#include <string>

#include "app/screens/options/section.h"
#include "platform/widgets/segmented_control.h"

namespace app::options {

// The top of the settings section: its title, the prompt and the text size
// control with four sizes.
class TextSizeSection {
 public:
  explicit TextSizeSection(const SectionContext& ctx);
  // The vertical centre of the control, which the music list follows.
  double controlY() const { return controlY_; }
  const std::shared_ptr<platform::widgets::SegmentedControl>& control() const { return control_; }
  // A press on the segment with this label: stores, reports and saves the
  // size. False for a label that is not one of the four sizes.
  bool press(const std::string& label);

 private:
  const SectionContext& ctx_;
  double controlY_ = 0;
  std::shared_ptr<platform::widgets::SegmentedControl> control_;
};

}  // namespace app::options
