#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/group.h"
#include "platform/widgets/segmented_control.h"

namespace app::options {

// The segment sheet both segmented controls of the overlay are drawn from:
// six segment frames of 56 by 67 and a one-unit divider.
platform::SheetPtr newSegmentSheet(platform::Runtime& rt);

// A segmented control with the overlay's look: the shared sheet, labels in
// MyriadPro-Light 19, dark grey and black while pressed. Every segment is
// `segmentWidth` wide; `selected` counts from 1.
std::shared_ptr<platform::widgets::SegmentedControl> newOverlaySegments(
    platform::Runtime& rt, const platform::SheetPtr& sheet, const std::string& id,
    std::vector<std::string> labels, double segmentWidth, int selected,
    std::function<void(platform::widgets::SegmentEvent&)> onPress, platform::Group* parent);

}  // namespace app::options
