#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "textrender/html.h"

namespace textrender {

// One line of the prepared text, trimmed: a command when it begins with
// "###" in plain-text mode, else laid out on its own from its markup tree,
// which no layout changes (so that layouts of one stored text share it).
struct SourceLine {
  std::string text;
  bool soft = false;                          // ended by a carriage return, not a line feed
  std::shared_ptr<const html::Element> root;  // none for a command
  // The same text, end and tree (compared node for node).
  bool operator==(const SourceLine& other) const;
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
