/*
 * Turns a passed text into the trimmed lines the layout works from, and compares such lines. The
 * text is cleaned as a whole first, then cut at each CR or LF, and every piece that is not a
 * command is parsed into a tree of its own. In markup mode the breaks have become spaces by then,
 * so the cut yields a single line.
 */
#include "textrender/source_lines.h"

#include "funx/strings.h"
#include "textrender/entities.h"

namespace textrender {

namespace {

// Every run of characters that `in` accepts becomes one space.
template <class Pred>
std::string collapseRuns(std::string_view text, Pred in) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t j = i;
    while (j < text.size() && !in(text[j])) ++j;
    out.append(text, i, j - i);
    // Text that ends outside a run gets no space added; a run at the start or the end still leaves
    // one.
    if (j == text.size()) break;
    while (j < text.size() && in(text[j])) ++j;
    out += ' ';
    i = j;
  }
  return out;
}

}  // namespace

SourceLines prepareSourceLines(std::string_view passed, bool isHTML, bool useHTMLSpacing) {
  SourceLines out{isHTML, useHTMLSpacing, {}};
  std::string text = funx::replaceAll(passed, "\xE2\x80\xA8", "");
  text = funx::replaceAll(text, "\xE2\x80\xA9", "");
  if (!isHTML) text = entities::unescape(text);
  text = funx::replaceAll(text, "[[[br]]]", "<br>");
  // Line breaks count as spaces in markup.
  if (isHTML) text = funx::trim(collapseRuns(text, [](char c) { return c == '\r' || c == '\n'; }));
  if (useHTMLSpacing) text = collapseRuns(text, [](char c) { return c == ' ' || c == '\t'; });
  // The added LF closes the last line, which the loop would otherwise drop: a, CR, b gives a soft
  // "a" and a hard "b". A lone LF stays as it is and gives one empty line, not two.
  if (text != "\n") text += '\n';
  // Each line is ended by a CR (soft) or an LF (hard).
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    SourceLine line{funx::trim(std::string_view(text).substr(start, i - start)), text[i] == '\r',
                    nullptr};
    if (isHTML || line.text.rfind("###", 0) != 0)
      line.root = std::make_shared<const html::Element>(html::parsestr(line.text));
    out.lines.push_back(std::move(line));
    start = i + 1;
  }
  return out;
}

bool SourceLine::operator==(const SourceLine& other) const {
  if (text != other.text || soft != other.soft || !root != !other.root) return false;
  if (!root) return true;
  // Side by side, without recursion: trees may be very deep.
  std::vector<std::pair<const html::Element*, const html::Element*>> pending{
      {root.get(), other.root.get()}};
  while (!pending.empty()) {
    auto [a, b] = pending.back();
    pending.pop_back();
    // The child counts must match before the loop below, which indexes both lists with the same i.
    if (a->tag() != b->tag() || !(a->attributes() == b->attributes()) ||
        a->children().size() != b->children().size())
      return false;
    for (size_t i = 0; i < a->children().size(); ++i) {
      const html::Node &x = a->children()[i], &y = b->children()[i];
      if (x.isElement() != y.isElement()) return false;
      if (x.isElement())
        pending.emplace_back(x.element(), y.element());
      else if (x.text() != y.text())
        return false;
    }
  }
  return true;
}

}  // namespace textrender
