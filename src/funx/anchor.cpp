/*
 * Turns anchor names into fractions of an object's size and applies them to display objects.
 * anchorPointFor looks a name up in one table, anchor writes the coordinates that the result sets,
 * and anchorZero also moves the object to its parent's origin. addPosRect uses that to pin its
 * guide square to the corner of a group.
 */
#include "funx/anchor.h"

#include <string_view>

#include "funx/colors.h"
#include "funx/strings.h"
#include "platform/display/factory.h"

namespace funx {

namespace {
struct Named {
  std::string_view name;
  AnchorPoint point;
};
// Marks a coordinate that the name does not set; anchor then leaves the object's own value alone.
constexpr std::optional<double> kKeep = std::nullopt;
const Named kAnchors[] = {
    {"TopLeft", {0, 0}},      {"TopCenter", {0.5, 0}},    {"TopRight", {1, 0}},
    {"CenterLeft", {0, 0.5}}, {"Center", {0.5, 0.5}},     {"CenterRight", {1, 0.5}},
    {"BottomLeft", {0, 1}},   {"BottomCenter", {0.5, 1}}, {"BottomRight", {1, 1}},
    {"Left", {0, kKeep}},     {"Right", {1, kKeep}},      {"Top", {kKeep, 0}},
    {"Bottom", {kKeep, 1}},
};
constexpr std::string_view kReferenceSuffix = "ReferencePoint";
}  // namespace

AnchorPoint anchorPointFor(const Value& name) {
  if (name.isText()) {
    std::string_view n = name.text();
    // "TopLeftReferencePoint" is cut to "TopLeft" and gives 0, 0. "LeftReferencePoint" is cut to
    // "Left", which is not compound, so the search fails and the centre is returned.
    bool reference = n.size() > kReferenceSuffix.size() && n.ends_with(kReferenceSuffix);
    if (reference) n.remove_suffix(kReferenceSuffix.size());
    for (const auto& a : kAnchors) {
      // Only the nine compound names take the "ReferencePoint" ending.
      bool compound = a.point.x && a.point.y;
      if (a.name == n && (!reference || compound)) return a.point;
    }
  }
  return {0.5, 0.5};
}

void anchor(platform::DisplayObject* object, const Value& name) {
  if (!object) return;
  AnchorPoint p = anchorPointFor(name);
  if (p.x) object->anchorX = *p.x;
  if (p.y) object->anchorY = *p.y;
}

void anchorZero(platform::DisplayObject* object, const Value& name) {
  if (!object) return;
  anchor(object, name);
  object->x = 0;
  object->y = 0;
}

std::optional<std::string> fixCapsForReferencePoint(const Value& value) {
  if (value.isAbsent()) return std::nullopt;
  std::string s = value.isNumber() ? numberToText(value.number()) : value.text();
  // The replacements match lower case only, so a name already written "TopLeft" passes unchanged
  // and running this twice does no harm. Matches inside longer words count too: "stop" becomes
  // "sTop".
  for (auto [from, to] : {std::pair{"top", "Top"},
                          {"bottom", "Bottom"},
                          {"left", "Left"},
                          {"right", "Right"},
                          {"center", "Center"}})
    s = replaceAll(s, from, to);
  return s;
}

platform::Group* addPosRect(platform::Group* group, bool visible,
                            const std::vector<double>& color) {
  if (!group) return nullptr;
  auto rect = platform::newRect(0, 0, 10, 10, group);
  rect->isVisible = visible;
  platform::Color fill{250, 0, 0, 100};
  // 10, 20, 30 gets alpha 255, while a list of two numbers is ignored as a whole and the default
  // red stays.
  if (color.size() >= 3) fill = {color[0], color[1], color[2], color.size() >= 4 ? color[3] : 255};
  setFillColor(rect.get(), fill);
  anchorZero(rect.get(), "TopLeft");
  return group;
}

}  // namespace funx
