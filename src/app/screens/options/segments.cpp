/*
 * Gives the overlay's segmented controls one look. One function cuts the sheet from a picture, the
 * other builds a control on the sheet it is handed, with fixed fonts and colours and the caller's
 * labels, width, selection and press handler.
 */
#include "app/screens/options/segments.h"

namespace app::options {

namespace {
// Six frames side by side take up 6 * 56 = 336 columns, which is why the divider can sit at 340.
constexpr int kFrameWidth = 56, kFrameHeight = 67;
// The shipped sheet draws its divider in column 340, past the six frames.
constexpr int kDividerColumn = 340;
}  // namespace

platform::SheetPtr newSegmentSheet(platform::Runtime& rt) {
  return platform::widgets::newSegmentedSheet(rt, "assets/widget-segmented-control-2.png",
                                              platform::Dir::Resource, kFrameWidth, kFrameHeight,
                                              kDividerColumn, 1);
}

std::shared_ptr<platform::widgets::SegmentedControl> newOverlaySegments(
    platform::Runtime& rt, const platform::SheetPtr& sheet, const std::string& id,
    std::vector<std::string> labels, double segmentWidth, int selected,
    std::function<void(platform::widgets::SegmentEvent&)> onPress, platform::Group* parent) {
  platform::widgets::SegmentedControlOptions o;
  o.id = id;
  o.segments = std::move(labels);
  // This is per segment: the text size control's four at 0.17 W come to 0.68 W.
  o.segmentWidth = segmentWidth;
  o.defaultSegment = selected;
  o.sheet = sheet;  // without the picture the control draws plain segments
  o.height = kFrameHeight;
  o.labelFont = "fonts/MyriadPro-Light";
  o.labelSize = 19;
  o.labelColor = {0.22, 0.22, 0.22, 1};
  o.labelColorPressed = {0, 0, 0, 1};
  o.onPress = std::move(onPress);
  auto control = platform::widgets::newSegmentedControl(rt, std::move(o), parent);
  control->name = id;
  return control;
}

}  // namespace app::options
