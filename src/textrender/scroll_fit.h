#pragma once

#include <memory>
#include <optional>

#include "platform/widgets/scroll_view.h"
#include "textrender/result_group.h"

namespace textrender {

// The scrolling view a tall block is put into, with its indicator icons.
class FittedView : public platform::widgets::ScrollView {
 public:
  using ScrollView::ScrollView;
  std::optional<double> yAdjustment;
  platform::ObjectPtr Indicator, upIndicator, downIndicator;
};

// Fits a laid-out block to a visible height: the block unchanged when it
// fits, otherwise a scrolling view of that height (both sizes rounded up to
// a multiple of 4) that holds it.
std::shared_ptr<platform::DisplayObject> fitBlockToHeight(platform::Runtime& rt,
                                                          const std::shared_ptr<ResultGroup>& block,
                                                          const FitOptions& options = {});

}  // namespace textrender
