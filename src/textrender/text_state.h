#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "textrender/fontmetrics.h"
#include "textrender/stored_piece.h"

namespace textrender {

// How lines are aligned: the three names the engine knows, and any other
// name (laid as left, but its lines keep their blanks where a left line
// drops them).
enum class Align { Left, Center, Right, Other };
Align alignOf(std::string_view name);
// The letter cases text is set in, as the display layer applies them.
enum class LetterCase { None, Lower, Upper, Capitalize };
LetterCase letterCaseOf(std::string_view name);
// The name funx::setCase reads for a case.
const char* letterCaseName(LetterCase c);

// A value as written (stored, compared and printed as such) and what it
// means, read once whenever it is set.
template <class Kind, Kind (*Read)(std::string_view)>
class Named {
 public:
  Named(const char* s) : Named(std::string(s)) {}
  Named(std::string s) : name_(std::move(s)), kind_(Read(name_)) {}
  Named& operator=(std::string s) {
    name_ = std::move(s);
    kind_ = Read(name_);
    return *this;
  }
  Named& operator=(const char* s) { return *this = std::string(s); }
  operator const std::string&() const { return name_; }
  const std::string& name() const { return name_; }
  Kind kind() const { return kind_; }
  bool empty() const { return name_.empty(); }
  friend bool operator==(const Named& a, const std::string& b) { return a.name_ == b; }
  friend bool operator==(const Named& a, const char* b) { return a.name_ == b; }
  friend std::ostream& operator<<(std::ostream& o, const Named& n) { return o << n.name_; }

 private:
  std::string name_;
  Kind kind_;
};
using Alignment = Named<Align, alignOf>;
using CaseName = Named<LetterCase, letterCaseOf>;

// The style values: saved before and restored after each element, whole.
struct Style {
  std::string font = "Helvetica";
  std::string fontvariation;  // "", "Bold", "Italic" or "BoldItalic"
  double size = 12;
  double lineHeight = 12;
  std::array<double, 4> color{0, 0, 0, 255};  // 0-255, handed to the display as is
  double width = 0;                           // content units
  // Letter case name: "none", "uppercase", "lowercase", "capitalize",
  // "title" ("case" itself is a keyword).
  CaseName textCase = "none";
  Alignment textAlignment = "Left";  // "Left", "Center" or "Right"
  double spaceBefore = 0;
  double spaceAfter = 0;
  double firstLineIndent = 0;
  double leftIndent = 0;
  double rightIndent = 0;
  double yOffset = 0;  // how far text is raised above its line
  // Bytes a line may reach before the fitter starts measuring.
  double minLineCharCount = 5;
};

// Everything one autoWrappedText call lays its text out with. A call makes
// one, sets the call's own values over these defaults, and every step of the
// layout reads and changes it.
struct TextState : Style {
  // --- Flow values: never restored.
  double currentXOffset = 0;  // where the next piece begins, from the line's start
  double currentFirstLineIndent = 0;
  double currentWidth = 0;
  double currentSpaceAfter = 0;
  bool isFirstTextInBlock = true;  // until the first text of the call is laid
  bool isFirstLine = true;         // the next line is the first of its block
  bool elementOnFirstLine = false;
  bool renderTextFromMargin = false;
  double lineY = 0;  // bottom of the current line, downwards from the top
  double x = 0;      // start position of lines
  double currentLineHeight = 12;
  std::string pendingLine;  // collected for the current line, not yet laid
  std::string shortword;    // short words waiting for the next word
  std::string placedText;   // laid on the current line by earlier runs

  // --- Per call options.
  double minWordLen = 2;
  double maxHeight = 0;  // 0: no vertical limit

  // What the reset command returns to: the values right after the default
  // style.
  struct Initial {
    std::string font = "Helvetica";
    double size = 12;
    double lineHeight = 12;
    std::array<double, 4> color{0, 0, 0, 255};
    double width = 0;
  } initial;

  // --- Per source line.
  fontmetrics::Record fontInfo;  // the font in force when the line starts
  int currentRenderedLineIndex = 1;

  // --- Render cache.
  bool renderFromCache = false;
  std::vector<StoredRun> wrapCache;
  int textRunCounter = 0;
  fontmetrics::BaselineCache baselineCache;
};

}  // namespace textrender
