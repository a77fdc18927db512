#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/storage.h"

namespace platform {
class Runtime;
}

namespace textrender {
struct TextState;
}

namespace funx {

// One style of the style sheet: the fields of its line, each absent when the
// line left it empty or stopped before it. Field positions (the reader puts
// "set" at position 1, so a line's first field is position 2):
//   2 font, 3 size, 4 lineHeight, 5-7 red, green, blue, 8 width, 9 opacity,
//   10 case, 11 alignment, 12 spaceBefore, 13 spaceAfter,
//   14 firstLineIndent, 15 leftIndent, 16 rightIndent; later ones are ignored.
struct StyleRecord {
  std::optional<std::string> font;
  std::optional<double> size;
  std::optional<double> lineHeight;
  std::optional<double> red, green, blue;
  // A number, a percentage of the screen width, or "reset"/"r"; read when
  // applied, since both depend on the call.
  std::optional<std::string> width;
  // The colour's alpha, already read (a percentage of 255, rounded half up).
  std::optional<double> opacity;
  std::optional<std::string> textCase;   // as written; lower-cased when applied
  std::optional<std::string> alignment;  // as written
  std::optional<double> spaceBefore, spaceAfter;
  std::optional<double> firstLineIndent, leftIndent, rightIndent;

  // A record from a list of fields in the positions above, position 1 being
  // "set" (a style line after the reader's "set," or a set command). A
  // number field that does not read is left absent and, when `problem` is
  // given, described there (the first such field only).
  static StyleRecord fromFields(const std::vector<std::string>& fields,
                                std::string* problem = nullptr);

  bool operator==(const StyleRecord&) const = default;
};

void to_json(nlohmann::json& j, const StyleRecord& r);
void from_json(const nlohmann::json& j, StyleRecord& r);

// Style name to record; std::less<> lets lookups take a string_view.
using StyleTable = std::map<std::string, StyleRecord, std::less<>>;

// Reads the style sheet `fileName` of the storage directory. Every style is
// entered under its name as written and under its lower-case form (the name
// as written wins where both forms occur in the file). Never fails: a missing
// or unreadable file gives an empty table after a console line, and a line
// whose number fields do not read as numbers is left out with one line.
StyleTable loadTextStyles(platform::Runtime& rt, const std::optional<std::string>& fileName,
                          platform::Dir dir = platform::Dir::Documents);

// The lookup the engine makes: exactly the name given; nullptr when there is
// no table or no such style.
const StyleRecord* findStyle(const StyleTable* table, std::string_view name);

// What applying a style needs to know of the current call.
struct StyleContext {
  double callWidth = 0;     // the width the call resolved; "reset" goes back to it
  double minCharCount = 5;  // the call's minCharCount, or 5
  double screenWidth = 0;   // what a percentage width is a share of
};

}  // namespace funx

namespace textrender {

// Changes the text state as the style asks, property by property: font,
// size, line height, colour (only with all three components), width, case,
// spacings and indents, and last the alignment (a right alignment cancels
// any first-line indent; the line start x goes back to 0).
void applyStyleRecord(TextState& state, const funx::StyleRecord& record,
                      const funx::StyleContext& call);
// Applying nothing does nothing.
void applyStyleRecord(TextState& state, const funx::StyleRecord* record,
                      const funx::StyleContext& call);

}  // namespace textrender
