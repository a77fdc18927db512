/*
 * Builds the title, prompt and text size control, and turns a pressed label into a stored size.
 * Presses arrive through the handler in the context, which the overlay's segmented controls share,
 * so press has to recognise its own labels and refuse others. Everything is placed from the B and
 * T lines of the overlay geometry.
 */
#include "app/screens/options/text_size_section.h"

#include "app/screens/options/segments.h"
#include "platform/display/factory.h"

namespace app::options {

namespace {
struct Size {
  const char* label;
  int step;
  const char* styleClass;
  const char* name;  // the English name in the console line and the event
};
// Keep the rows in step order from 1: the constructor makes segments in this order and passes
// fontSize as the selected segment, so row and step must agree.
constexpr Size kSizes[] = {{"Pequeño", 1, "textsizesmall", "Small"},
                           {"Medio", 2, "textsizemedium", "Medium"},
                           {"Grande", 3, "textsizelarge", "Large"},
                           {"Extra grande", 4, "textsizexlarge", "X-Large"}};
constexpr platform::Color kGrey{0.2, 0.23, 0.21, 1};
}  // namespace

TextSizeSection::TextSizeSection(const SectionContext& ctx) : ctx_(ctx) {
  const OverlayGeometry& g = ctx.geo;
  auto& group = ctx.group;

  // Sized from the step read at opening, 21 for step 1 up to 36 for step 4; a later press does not
  // resize it.
  auto title = platform::newText(ctx.app.rt(), "Mis ajustes", "fonts/MyriadPro-Regular",
                                 16 + 5 * ctx.fontSize, &group);
  title->name = "settingsTitle";
  title->fill = kGrey;
  title->x = g.W / 2;
  title->y = g.B + 93;

  auto prompt = platform::newText(
      ctx.app.rt(), "Elija un tamaño de texto:", "fonts/MyriadPro-Regular", 21, &group);
  prompt->name = "textSizePrompt";
  prompt->fill = kGrey;
  prompt->x = g.W / 2;
  prompt->y = g.T + 13;

  std::vector<std::string> labels;
  for (const Size& s : kSizes) labels.push_back(s.label);
  controlY_ = g.T + 65;
  control_ = newOverlaySegments(ctx.app.rt(), ctx.segmentSheet, "defaultFont", std::move(labels),
                                0.17 * g.W, ctx.fontSize, ctx.segmentPress, &group);
  control_->x = g.W / 2;
  control_->y = controlY_;
}

bool TextSizeSection::press(const std::string& label) {
  for (const Size& size : kSizes) {
    if (label != size.label) continue;
    Settings& s = ctx_.app.settings();
    s.defaultFont = size.styleClass;
    s.defaultFontSize = size.step;
    ctx_.say(std::string("Settings Clicked: Font = ") + size.name);
    ctx_.app.rt().analytics().logEvent("Settings Clicked", std::string("Font = ") + size.name,
                                       ctx_.date);
    // Saved only after both fields are set, so that class and step are stored as a matching pair.
    ctx_.app.saveSettings();
    return true;
  }
  return false;
}

}  // namespace app::options
