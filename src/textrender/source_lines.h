#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace textrender {

// One line of the prepared text, trimmed: a command when it begins with
// "###" in plain-text mode, else laid out on its own.
struct SourceLine {
  std::string text;
  bool soft = false;  // ended by a carriage return, not a line feed
  bool operator==(const SourceLine&) const = default;
};

// A text as the layout reads it: its references resolved, its breaks and
// blanks collapsed as the modes ask, and cut into source lines. It depends
// on the text and the two modes only.
struct SourceLines {
  bool isHTML = false;
  bool useHTMLSpacing = false;
  std::vector<SourceLine> lines;
  bool operator==(const SourceLines&) const = default;
};

SourceLines prepareSourceLines(std::string_view text, bool isHTML, bool useHTMLSpacing);

}  // namespace textrender
