#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/shapes.h"
#include "platform/storage/storage.h"
#include "platform/widgets/control.h"

namespace platform::widgets {

class SegmentedControl;

struct SegmentEvent {
  std::string label;
  int index = 0;  // from 1
  std::string id;
  std::shared_ptr<SegmentedControl> target;
};

struct SegmentedControlOptions {
  std::string id;
  std::vector<std::string> segments;
  // The width of each segment: `segmentWidths` where given, else this.
  double segmentWidth = 50;
  std::vector<double> segmentWidths;
  int defaultSegment = 1;
  // Six segment frames and a divider. The caps are drawn at their frames'
  // size; a middle frame stretches over the rest of a segment. Without a
  // sheet the segments are plain rectangles `height` high.
  SheetPtr sheet;
  int leftSegmentFrame = 1, middleSegmentFrame = 2, rightSegmentFrame = 3;
  int leftSegmentSelectedFrame = 4, middleSegmentSelectedFrame = 5, rightSegmentSelectedFrame = 6;
  int dividerFrame = 7;
  double height = 30;
  std::string labelFont = "native.systemFont";
  double labelSize = 14;
  Color labelColor{0.22, 0.22, 0.22, 1};
  // The label of the selected segment, the one last pressed.
  Color labelColorPressed{0, 0, 0, 1};
  std::function<void(SegmentEvent&)> onPress;
};

// A row of segments of which one is selected. A touch that begins on a
// segment selects it and calls the press action, also when it was selected
// already.
class SegmentedControl : public Control {
 public:
  SegmentedControl(Runtime& rt, SegmentedControlOptions o);

  const std::string& id() const { return options_.id; }
  int selectedIndex() const { return selected_; }
  std::string selectedLabel() const;
  int segmentCount() const { return static_cast<int>(segments_.size()); }
  // Selects a segment without calling the press action.
  void setActiveSegment(int index);
  // The pieces drawn for a segment, left to right, and its label.
  const std::vector<std::shared_ptr<DisplayObject>>& pieces(int index) const;
  std::shared_ptr<Text> label(int index) const;

 private:
  struct Piece {
    std::shared_ptr<DisplayObject> obj;
    int normalFrame, selectedFrame;
  };
  struct Segment {
    std::string label;
    double x, width;
    std::vector<Piece> pieces;
    std::vector<std::shared_ptr<DisplayObject>> objects;
    std::shared_ptr<Text> text;
  };
  bool onTouch(TouchEvent& e);
  void paint();

  SegmentedControlOptions options_;
  std::vector<Segment> segments_;
  int selected_ = 0;
};

std::shared_ptr<SegmentedControl> newSegmentedControl(Runtime& rt, SegmentedControlOptions o,
                                                      Group* parent = nullptr);

// A sheet of six segment frames side by side from x 0 (left, middle, right,
// then the same selected), each `segmentWidth` by `height`, and a divider
// frame `dividerWidth` wide at column `dividerX`, all at y 0.
SheetPtr newSegmentedSheet(Runtime& rt, const std::string& name, Dir dir, int segmentWidth,
                           int height, int dividerX, int dividerWidth);

}  // namespace platform::widgets
