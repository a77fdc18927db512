#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "funx/strings.h"
#include "platform/display/color.h"
#include "platform/display/display_object.h"

namespace funx {

// A colour as this library keeps it: red, green, blue, alpha (and any
// further fields of its text), each on the 0-255 scale and never clamped.
// A colour text of fewer than three fields leaves the missing ones absent
// ('red' gives 255, absent, absent, 255).
using ColorList = std::vector<std::optional<double>>;

// Reads a colour text such as '0,0,255,0', '100%,50%,0' or
// '10,20,30,transparent':
//  - the fourth field is the alpha: 255 when missing, "opaque" (any case)
//    255, "transparent" 0, else a number or a percentage of 255;
//  - every field is a number (blanks around it allowed) or a percentage of
//    255, rounded half up; any other field, the empty one too, is 255.
// Blank or absent text gives nothing; a colour list comes back as the same
// list.
template <TextLike S>
std::optional<ColorList> stringToColorTable(const S& text);
std::optional<ColorList> stringToColorTable(const std::optional<std::string>& text);
inline std::optional<ColorList> stringToColorTable(std::nullopt_t) {
  return std::nullopt;
}
inline ColorList& stringToColorTable(ColorList& list) {
  return list;
}

namespace detail {
std::optional<ColorList> colorFromText(std::string_view text);
}
template <TextLike S>
std::optional<ColorList> stringToColorTable(const S& text) {
  return detail::colorFromText(text);
}

// The first four numbers of a colour list handed to the display layer as
// they are, on the 0-255 scale (the display counts anything above 1 as 1);
// a missing component counts as 0.
platform::Color toDisplayColor(const ColorList& color);

// Sets the fill colour of a rectangle or a text, or the tint of a picture.
// False for objects that have no colour to set.
bool setFillColor(platform::DisplayObject* object, const platform::Color& color);

// Sets the object's fill colour from a colour text (stringToColorTable).
// A text that gives no colour leaves the object alone; one with missing
// components is used with them at 0 and reported on the console.
void setFillColorFromString(platform::DisplayObject* object,
                            const std::optional<std::string>& text);

}  // namespace funx
