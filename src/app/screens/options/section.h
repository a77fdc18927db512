#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/state/app_context.h"
#include "app/state/content_table.h"
#include "platform/display/group.h"
#include "platform/display/shapes.h"
#include "platform/widgets/segmented_control.h"
#include "textrender/text_styles.h"

namespace app::options {

// Where the overlay's pieces go, fixed when it opens. All in content units.
struct OverlayGeometry {
  double W = 0, H = 0;
  bool landscape = false;                    // W greater than H
  double B = 0;                              // vertical centre of the section bar: 0.07H + 65
  double T = 0;                              // top line of the examen list: B + 136
  double panelTop = 0, panelBottom = 0;      // Pt and Pb of the panel in use
  double usableWidth = 0, usableHeight = 0;  // 0.9W and 0.9H
};

// The three ways the overlay closes; each has its own slide and fades.
enum class CloseTrigger { CloseButton, ExamenChosen, Rotation };

// What the frame hands each section when it builds it. Everything here
// lives as long as the open overlay; a section must not keep it longer.
struct SectionContext {
  AppContext& app;  // the runtime, the settings record, saving, analytics
  const OverlayGeometry& geo;
  // The section's own group in the strip: lay it out as for a screen at
  // x 0, y 0; the frame shifts it sideways and fades it.
  platform::Group& group;
  const std::string& date;         // the overlay date: label of every event
  int fontSize;                    // defaultFontSize at opening, 1 to 4
  const std::string& fontClass;    // defaultFont at opening
  const ContentTable& content;     // deData.json as read at opening
  const funx::StyleTable& styles;  // the style sheet read at opening
  // Prints one console line with the overlay's "mainSettings - " prefix.
  std::function<void(const std::string&)> say;
  // Asks the frame to close the overlay; ignored while it is closing.
  std::function<void(CloseTrigger)> close;
  // The segment sheet and the one press handler that both segmented
  // controls of the overlay share (it tells segments apart by label); see
  // newOverlaySegments.
  const platform::SheetPtr& segmentSheet;
  std::function<void(platform::widgets::SegmentEvent&)> segmentPress;
  // Owned by the open overlay: bind timers and listeners to it so that they
  // do nothing once the overlay is discarded.
  std::weak_ptr<void> alive;
};

}  // namespace app::options
