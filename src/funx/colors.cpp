/*
 * Reads colour texts into lists on the 0-255 scale and applies them to display objects. Text
 * passes through colorFromText, which may leave components absent; toDisplayColor turns those into
 * 0, and setFillColor picks the member to set by the object's actual type.
 */
#include "funx/colors.h"

#include <iostream>

#include "funx/geometry.h"
#include "platform/display/shapes.h"

namespace funx {

namespace {
constexpr double kFull = 255;

std::string lowerAscii(std::string_view s) {
  return setCase("lowercase", s);
}
}  // namespace

namespace detail {

std::optional<ColorList> colorFromText(std::string_view text) {
  std::string trimmed = trim(text);
  if (trimmed.empty()) return std::nullopt;
  std::vector<std::string> fields = split(trimmed, ",");

  // There are at least four slots, so the alpha always has a place and callers may index 0 to 3
  // unchecked. Slots without a field stay absent.
  ColorList out(std::max<size_t>(fields.size(), 4));
  std::optional<double> alpha;
  if (fields.size() < 4) {
    alpha = kFull;
  } else {
    // The words are compared as written: ' transparent' is not the word.
    std::string word = lowerAscii(fields[3]);
    if (word == "opaque")
      alpha = kFull;
    else if (word == "transparent")
      alpha = 0;
    else
      alpha = applyPercent(fields[3], kFull).value_or(kFull);
  }
  for (size_t i = 0; i < fields.size(); ++i)
    out[i] = applyPercent(fields[i], kFull).value_or(kFull);
  // Must follow the loop, which reads the word "transparent" as an unknown field and puts 255 in
  // this slot.
  out[3] = alpha;
  return out;
}

}  // namespace detail

std::optional<ColorList> stringToColorTable(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return detail::colorFromText(*text);
}

platform::Color toDisplayColor(const ColorList& color) {
  auto at = [&](size_t i) { return i < color.size() && color[i] ? *color[i] : 0.0; };
  return {at(0), at(1), at(2), at(3)};
}

// A null object matches none of the casts and gives false.
bool setFillColor(platform::DisplayObject* object, const platform::Color& color) {
  if (auto* r = dynamic_cast<platform::Rect*>(object)) {
    r->fill = color;
  } else if (auto* t = dynamic_cast<platform::Text*>(object)) {
    t->fill = color;
  } else if (auto* i = dynamic_cast<platform::Image*>(object)) {
    i->tint = color;
  } else {
    return false;
  }
  return true;
}

void setFillColorFromString(platform::DisplayObject* object,
                            const std::optional<std::string>& text) {
  if (!object) return;
  auto color = stringToColorTable(text);
  if (!color) return;
  for (size_t i = 0; i < 4; ++i) {
    // One message per colour is enough, so the loop ends at the first gap. "10,20" lacks its blue,
    // is reported, and is then drawn with blue 0 and alpha 255.
    if (!(*color)[i]) {
      std::cout << "WARNING: setFillColorFromString: incomplete colour (" << *text << ")"
                << std::endl;
      break;
    }
  }
  setFillColor(object, toDisplayColor(*color));
}

}  // namespace funx
