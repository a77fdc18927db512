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

// What a piece is: a text line rest, a rule ("---") or a picture (its src).
enum class PieceKind { Text, Rule, Picture };

// A laid piece as the fitter and a replay describe it, apart from any
// display object: what it shows, in which font, size and colour, where it
// was placed on its line, the line and, for a link, the element's
// attributes, shared by all pieces of the link.
struct PieceRecord {
  PieceKind kind = PieceKind::Text;
  std::string text, font;
  double size = 0;
  std::array<double, 4> color{0, 0, 0, 255};
  double x = 0, y = 0;  // in its line group, as placed
  int line = 0;         // line group number, counted from 1 through the whole result
  // Links only.
  std::string id;
  std::shared_ptr<html::Attributes> attributes;
  // A text's width as a stored layout measured it, so that its text object
  // is made without measuring it again.
  std::optional<double> measuredWidth;
};

// The display piece of a record: a group at the record's place holding the
// drawn object.
class Piece : public platform::Group {
 public:
  using Kind = PieceKind;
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

// Turns a record into its display piece. A text record gets a text object
// hanging from its bottom-left corner, measured and drawn with `fonts`; a
// rule or a picture is given the object it draws.
// A rule's piece also holds the guide of its origin, drawn in testing mode.
std::shared_ptr<Piece> makePiece(platform::text::FontRegistry& fonts, const PieceRecord& r,
                                 std::shared_ptr<platform::DisplayObject> body = nullptr,
                                 bool testing = false);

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
  // Every piece in the order it was laid, as display pieces and as records.
  std::vector<std::weak_ptr<Piece>> pieces;
  std::vector<PieceRecord> records;
};

// Where a laid piece lies in the result, in the result's parent's space:
// the left and the bottom edge of what it draws, and its width.
struct PiecePlace {
  double left = 0, bottom = 0, width = 0;
};
// The place of each record of the result, in their order; worked out from
// the line groups when asked, as a layout itself has no need of it.
std::vector<PiecePlace> piecePlaces(const ResultGroup& result);

}  // namespace textrender
