#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/group.h"
#include "platform/display/shapes.h"

namespace html {
class Attributes;
}
namespace platform::text {
class FontRegistry;
}

namespace textrender {

// One laid piece: a text line rest, a rule ("---") or a picture (its src).
// Links keep their element's attributes, shared by all pieces of the link.
class Piece : public platform::Group {
 public:
  enum class Kind { Text, Rule, Picture };
  Kind kind = Kind::Text;
  std::string text;
  std::string font;
  double fontSize = 0;
  std::array<double, 4> color{0, 0, 0, 255};
  int line = 0;  // line group number, counted from 1 through the whole result
  // The drawn object: a text object, a rule's rectangle or the picture.
  std::shared_ptr<platform::DisplayObject> body;
  // Links only.
  std::string id;
  std::shared_ptr<html::Attributes> attributes;
};

// A text piece as the fitter or a replay describes it, before any display
// object is made for it.
struct PieceRecord {
  std::string text, font;
  double size = 0;
  std::array<double, 4> color{0, 0, 0, 255};
};
// The display piece of a record: its text object hangs from its bottom-left
// corner, measured and drawn with `fonts`.
std::shared_ptr<Piece> makeTextPiece(platform::text::FontRegistry& fonts, const PieceRecord& r);

class ResultGroup;

// How a tall block is fitted into a scrolling view; every option may be left out.
struct FitOptions {
  std::optional<std::string> maxVisibleHeight;  // a number or a percentage of the screen height
  bool scrollingFieldIndicatorActive = false;
  std::optional<std::string> scrollingFieldIndicatorLocation;  // "over", "bottom" or other
  std::optional<std::string> scrollingFieldIndicatorIconOver;
  std::optional<std::string> scrollingFieldIndicatorIconUp;
  std::optional<std::string> scrollingFieldIndicatorIconDown;
  std::optional<double> pageItemsFadeInOpeningTime;
  std::optional<double> pageItemsPrefadeOnOpeningTime;
  // Takes over a touch that moves sideways (a page swiper).
  std::weak_ptr<platform::DisplayObject> parentTouchObject;
  std::optional<bool> hideBackground;
  std::optional<platform::Color> backgroundColor;  // white when absent
};

// The block itself when it fits the visible height, else a scrolling view
// holding it.
using FitBlockToHeight = std::function<std::shared_ptr<platform::DisplayObject>(
    const std::shared_ptr<ResultGroup>& block, const FitOptions& options)>;

// What autoWrappedText returns: one group per source line, placed by the
// top-left corner of its content.
class ResultGroup : public platform::Group {
 public:
  // Top of the content relative to the origin, before re-anchoring.
  std::optional<double> yAdjustment;
  FitBlockToHeight fitBlockToHeight;
  // Every piece in the order it was laid.
  std::vector<std::weak_ptr<Piece>> pieces;
};

}  // namespace textrender
