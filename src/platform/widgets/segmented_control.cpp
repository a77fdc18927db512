/*
 * Shows a row of labelled segments of which one is selected, drawn with sheet frames or plain
 * rectangles. The constructor lays everything out once; after that only the selection changes, and
 * paint() recolours or swaps frames to match. Both setActiveSegment() and a touch set selected_
 * and repaint, but only the touch calls onPress. Segment numbers start at 1 for callers, one above
 * the index in segments_, and a selection of 0 means there are no segments.
 */
#include "platform/widgets/segmented_control.h"

#include <algorithm>

#include "platform/display/factory.h"

namespace platform::widgets {

namespace {
constexpr Color kPlainFill{1, 1, 1, 1};
constexpr Color kPlainSelectedFill{0.78, 0.87, 0.86, 1};
constexpr Color kPlainEdge{0.62, 0.7, 0.7, 1};

// Gives 0 for a missing sheet or frame, which makes the constructor leave out that cap or draw a
// plain divider.
double frameWidth(const SheetPtr& sheet, int frame) {
  const SheetFrame* f = sheet ? sheet->frame(frame) : nullptr;
  return f ? f->width : 0;
}

// The left frame's height, when it has one, overrides the height in the options.
double controlHeight(const SegmentedControlOptions& o) {
  const SheetFrame* f = o.sheet ? o.sheet->frame(o.leftSegmentFrame) : nullptr;
  return f && f->height > 0 ? f->height : o.height;
}

// Must follow the same width rule as the constructor's loop, or the box and the segments would
// disagree. Three segments with segmentWidths {50} and segmentWidth 80 give 50 + 80 + 80 = 210.
double totalWidth(const SegmentedControlOptions& o) {
  double w = 0;
  for (size_t i = 0; i < o.segments.size(); ++i)
    w += std::max(0.0, i < o.segmentWidths.size() ? o.segmentWidths[i] : o.segmentWidth);
  return w;
}
}  // namespace

SegmentedControl::SegmentedControl(Runtime& rt, SegmentedControlOptions o)
    : Control(totalWidth(o), controlHeight(o)), options_(std::move(o)) {
  const auto& op = options_;
  // The left frame alone decides the look: without it the control is plain even if a sheet is
  // given.
  const bool sheet = op.sheet && op.sheet->frame(op.leftSegmentFrame);
  const double h = height();
  const size_t n = op.segments.size();
  double x = 0;
  for (size_t i = 0; i < n; ++i) {
    Segment s;
    s.label = op.segments[i];
    s.x = x;
    s.width = std::max(0.0, i < op.segmentWidths.size() ? op.segmentWidths[i] : op.segmentWidth);
    // Adds one piece of the segment and keeps its two frame numbers, which paint() later picks
    // from.
    auto place = [&](std::shared_ptr<DisplayObject> obj, double left, int normal, int selected) {
      obj->anchorX = obj->anchorY = 0;
      obj->x = left;
      obj->name = "segment" + std::to_string(i + 1);
      add(obj);
      s.pieces.push_back({obj, normal, selected});
      s.objects.push_back(obj);
    };
    if (sheet) {
      // The ends of the control carry the rounded caps; the rest is middle.
      double share = n == 1 ? s.width / 2 : s.width;
      // A lone segment carries both caps, so each gets at most half. With a width of 100 and caps
      // of 60, both become 50 and no middle is left; with caps of 20 the middle is 60.
      double capL = i == 0 ? std::min(frameWidth(op.sheet, op.leftSegmentFrame), share) : 0;
      double capR =
          i + 1 == n ? std::min(frameWidth(op.sheet, op.rightSegmentFrame), s.width - capL) : 0;
      double middle = s.width - capL - capR;
      if (capL > 0)
        place(std::make_shared<SheetImage>(op.sheet, op.leftSegmentFrame, capL, h), x,
              op.leftSegmentFrame, op.leftSegmentSelectedFrame);
      if (middle > 0)
        place(std::make_shared<SheetImage>(op.sheet, op.middleSegmentFrame, middle, h), x + capL,
              op.middleSegmentFrame, op.middleSegmentSelectedFrame);
      if (capR > 0)
        place(std::make_shared<SheetImage>(op.sheet, op.rightSegmentFrame, capR, h),
              x + s.width - capR, op.rightSegmentFrame, op.rightSegmentSelectedFrame);
    } else {
      auto r = std::make_shared<Rect>(s.width, h);
      r->stroke = kPlainEdge;
      r->strokeWidth = 1;
      // A rectangle has no frames, so the zeros are not used; paint() sets its fill instead.
      place(r, x, 0, 0);
    }
    segments_.push_back(std::move(s));
    x += segments_.back().width;
  }
  // Dividers go over the segments' edges, labels over everything.
  for (size_t i = 1; i < n; ++i) {
    double at = segments_[i].x;
    std::shared_ptr<DisplayObject> d;
    double dw = sheet ? frameWidth(op.sheet, op.dividerFrame) : 1;
    if (sheet && dw > 0) {
      d = std::make_shared<SheetImage>(op.sheet, op.dividerFrame, dw, h);
    } else {
      dw = 1;
      auto r = std::make_shared<Rect>(dw, h);
      r->fill = kPlainEdge;
      d = r;
    }
    d->anchorX = d->anchorY = 0;
    // Centred on the boundary: at 80, a divider 2 wide covers 79 to 81.
    d->x = at - dw / 2;
    d->name = "divider" + std::to_string(i);
    add(d);
  }
  for (size_t i = 0; i < n; ++i) {
    auto& s = segments_[i];
    s.text = newText(rt, s.label, op.labelFont, op.labelSize, this);
    s.text->x = s.x + s.width / 2;
    s.text->y = h / 2;
    s.text->name = "segmentLabel" + std::to_string(i + 1);
  }
  // A default of 5 among three segments selects the third. The empty case is split off because
  // std::clamp needs low <= high.
  selected_ = n == 0 ? 0 : std::clamp(op.defaultSegment, 1, static_cast<int>(n));
  paint();
  addTouchListener([this](TouchEvent& e) { return onTouch(e); });
}

std::shared_ptr<SegmentedControl> newSegmentedControl(Runtime& rt, SegmentedControlOptions o,
                                                      Group* parent) {
  auto c = std::make_shared<SegmentedControl>(rt, std::move(o));
  if (parent) parent->add(c);
  return c;
}

std::string SegmentedControl::selectedLabel() const {
  return selected_ >= 1 ? segments_[selected_ - 1].label : std::string();
}

// Returns a reference, so an index out of range needs an empty list that outlives the call.
const std::vector<std::shared_ptr<DisplayObject>>& SegmentedControl::pieces(int index) const {
  static const std::vector<std::shared_ptr<DisplayObject>> none;
  return index >= 1 && index <= segmentCount() ? segments_[index - 1].objects : none;
}

std::shared_ptr<Text> SegmentedControl::label(int index) const {
  return index >= 1 && index <= segmentCount() ? segments_[index - 1].text : nullptr;
}

// An index out of range leaves the selection as it is.
void SegmentedControl::setActiveSegment(int index) {
  if (index < 1 || index > segmentCount()) return;
  selected_ = index;
  paint();
}

void SegmentedControl::paint() {
  for (int i = 1; i <= segmentCount(); ++i) {
    auto& s = segments_[i - 1];
    bool on = i == selected_;
    // The piece's actual type tells the two looks apart. Dividers are not among the pieces and
    // keep their look.
    for (auto& p : s.pieces) {
      if (auto* img = dynamic_cast<SheetImage*>(p.obj.get()))
        img->setFrame(on ? p.selectedFrame : p.normalFrame);
      else if (auto* r = dynamic_cast<Rect*>(p.obj.get()))
        r->fill = on ? kPlainSelectedFill : kPlainFill;
    }
    s.text->fill = on ? options_.labelColorPressed : options_.labelColor;
  }
}

// Acts as soon as the finger comes down. Pressing the segment already selected calls onPress
// again.
bool SegmentedControl::onTouch(TouchEvent& e) {
  if (e.phase != Phase::Began) return false;
  double lx, ly;
  toLocal(e.x, e.y, lx, ly);
  for (int i = 1; i <= segmentCount(); ++i) {
    const auto& s = segments_[i - 1];
    bool last = i == segmentCount();
    // A shared edge belongs to the segment on its right, and the last segment also owns its right
    // edge. With two segments of 80, both 80 and 160 fall in the second. Only x is compared here.
    if (lx < s.x || (last ? lx > s.x + s.width : lx >= s.x + s.width)) continue;
    selected_ = i;
    paint();
    if (options_.onPress) {
      // Selection and colours are already updated, so the handler sees the new state.
      auto action = options_.onPress;
      SegmentEvent ev{s.label, i, options_.id,
                      std::static_pointer_cast<SegmentedControl>(shared_from_this())};
      action(ev);
    }
    return true;
  }
  return false;
}

SheetPtr newSegmentedSheet(Runtime& rt, const std::string& name, Dir dir, int segmentWidth,
                           int height, int dividerX, int dividerWidth) {
  std::vector<SheetFrame> frames;
  // Six equal frames side by side, then the divider as the last frame. With a segmentWidth of 50
  // they start at 0, 50 and so on up to 250, while the divider is cut from wherever dividerX says.
  for (int i = 0; i < 6; ++i) frames.push_back({i * segmentWidth, 0, segmentWidth, height});
  frames.push_back({dividerX, 0, dividerWidth, height});
  return newImageSheet(rt, name, dir, std::move(frames));
}

}  // namespace platform::widgets
