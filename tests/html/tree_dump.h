// Compact text form of a parse tree for tests: an element is
// tag[name=value;...](child,child), a text is 'text', and the root's children
// are joined by ",". Built with a loop so that deep trees can be dumped too.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "textrender/html.h"

namespace html_test {

inline std::string dumpChildren(const html::Element& root) {
  std::string out;
  // Each frame: an element whose children are being written, and the next one.
  std::vector<std::pair<const html::Element*, std::size_t>> stack{{&root, 0}};
  while (!stack.empty()) {
    auto& [element, next] = stack.back();
    if (next == element->children().size()) {
      stack.pop_back();
      if (!stack.empty()) out += ')';
      continue;
    }
    if (next > 0) out += ',';
    const html::Node& child = element->children()[next++];
    if (const html::Element* e = child.element()) {
      out += e->tag();
      if (!e->attributes().empty()) {
        out += '[';
        bool first = true;
        for (const auto& [name, value] : e->attributes()) {
          if (!first) out += ';';
          first = false;
          out += name + "=" + value;
        }
        out += ']';
      }
      out += '(';
      stack.emplace_back(e, 0);
    } else {
      out += "'" + child.text() + "'";
    }
  }
  return out;
}

inline std::string dump(std::string_view markup) {
  return dumpChildren(html::parsestr(markup));
}

}  // namespace html_test
