#pragma once

#include <optional>
#include <string>
#include <vector>

#include "funx/value.h"
#include "platform/display/display_object.h"
#include "platform/display/group.h"

namespace funx {

// The anchor point an anchor name sets: fractions of the object's width and
// height, or nothing for a coordinate the name leaves as it was ("Left"
// keeps the anchor y).
struct AnchorPoint {
  std::optional<double> x, y;
};
// Names are matched exactly: "TopLeft" ... "BottomRight", "Left", "Right",
// "Top", "Bottom", and the nine compound names with "ReferencePoint"
// appended. Any other name, or none, is the centre.
AnchorPoint anchorPointFor(const Value& name);

// Sets the object's anchor point by name. Does nothing without an object.
void anchor(platform::DisplayObject* object, const Value& name = {});
// anchor, then puts the object at (0, 0) in its parent.
void anchorZero(platform::DisplayObject* object, const Value& name = {});

// Repairs lower-case alignment words from style sheets into anchor names:
// "top", "bottom", "left", "right" and "center" get a capital wherever they
// occur ('topleft' -> "TopLeft", 'bottom-right' -> "Bottom-Right"); nothing
// else changes. A number is taken as its decimal text; absent stays absent.
std::optional<std::string> fixCapsForReferencePoint(const Value& value);

// Adds the guide rectangle, a 10 x 10 square with its top-left corner on the
// group's origin, as the group's last child; hidden unless `visible`. Its
// colour is given on the 0-255 scale (three or four numbers; alpha 255 when
// only three), red 250, 0, 0, 100 when none (or fewer than three numbers) is
// given. Returns the group.
platform::Group* addPosRect(platform::Group* group, bool visible,
                            const std::vector<double>& color = {});

}  // namespace funx
