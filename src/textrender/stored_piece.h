#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace textrender {

// One stored piece: the piece and the line state it was laid in, the one
// schema of the stored records. Written whole; read leniently, a value the
// record lacks (or holds in the wrong form) being left to the layout's own.
struct StoredPiece {
  std::string text;
  std::optional<std::string> font, textAlignment;
  std::optional<double> fontSize, lineHeight, lineY, currentLineHeight;
  std::optional<int> currentRenderedLineIndex;
  double x = 0, currentFirstLineIndent = 0, leftIndent = 0, rightIndent = 0;
  bool isFirstLine = false, elementOnFirstLine = false, renderTextFromMargin = false;
  std::array<std::optional<double>, 4> color;
  // The piece ended its line, and the layout moved to the next one.
  bool endsLine = false;
  // Kept in the record for its readers; a replay lays the piece without them.
  size_t index = 0;  // from 1 within its run
  double width = 0, y = 0, currentSpaceBefore = 0, currentLeftIndent = 0, currentXOffset = 0;
  // The width its text object measured when it was laid: kept beside the
  // stored record, not in it, so that a replay need not measure it again.
  std::optional<double> laidWidth;
  bool operator==(const StoredPiece&) const = default;
};

// The stored name of every field, spelled once for the writer and both
// readers: `visit(name, field)` for each.
template <class P, class Visit>
void eachStoredField(P& p, Visit&& visit) {
  visit("text", p.text);
  visit("index", p.index);
  visit("width", p.width);
  visit("x", p.x);
  visit("y", p.y);
  visit("font", p.font);
  visit("fontSize", p.fontSize);
  visit("textAlignment", p.textAlignment);
  visit("color", p.color);
  visit("lineHeight", p.lineHeight);
  visit("lineY", p.lineY);
  visit("currentLineHeight", p.currentLineHeight);
  visit("currentSpaceBefore", p.currentSpaceBefore);
  visit("currentLeftIndent", p.currentLeftIndent);
  visit("currentFirstLineIndent", p.currentFirstLineIndent);
  visit("leftIndent", p.leftIndent);
  visit("rightIndent", p.rightIndent);
  visit("currentXOffset", p.currentXOffset);
  visit("renderTextFromMargin", p.renderTextFromMargin);
  visit("isFirstLine", p.isFirstLine);
  visit("elementOnFirstLine", p.elementOnFirstLine);
  visit("currentRenderedLineIndex", p.currentRenderedLineIndex);
  visit("endsLine", p.endsLine);
}

using StoredRun = std::vector<StoredPiece>;

}  // namespace textrender
