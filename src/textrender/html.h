// Lenient markup parser of the styled text engine.
//
// `parsestr` turns HTML-like markup into a tree that the layout engine walks:
// a root element tagged "#document" whose children are elements and texts in
// the order they were written. The parser never fails. It closes paragraphs,
// list items, table parts and the like when something that may not stand in
// them begins, the way HTML 4 leaves their end tags out; it ignores end tags
// that match nothing; everything still open ends with the input.
//
// Reading is one pass over the bytes with no quoting inside tags (the first
// ">" ends a tag). Tag names are lower-cased, attribute names keep the case
// they were written in, and references in texts and attribute values are
// resolved by `unescape` (only "&nbsp;", "&lt;", "&gt;", "&quot;", "&amp;" and
// decimal references; the full set is `entities::unescape`).
//
// Nothing here recurses: very deep trees are built and destroyed with loops,
// and the time taken is linear in the length of the markup.
//
// A walk over the tree:
//
//   html::Element root = html::parsestr(markup);
//   for (const html::Node& child : root.children()) {
//     if (const html::Element* e = child.element()) {
//       if (const std::string* cls = e->attr("class")) ...
//     } else {
//       use(child.text());
//     }
//   }
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace html {

// Tag of the root element.
inline constexpr std::string_view kDocumentTag = "#document";

// Tag of a start tag that has no name, such as a comment or a declaration.
// No markup can produce it, so it matches no end tag and no style; it is a
// container like any tag the parser does not know.
inline constexpr std::string_view kUnnamedTag = "#unnamed";

// Attributes of an element in the order they were first written. Names are
// case-sensitive, as written; a name appears at most once.
class Attributes {
 public:
  using Entry = std::pair<std::string, std::string>;

  Attributes() = default;
  // Later entries of the same name replace the value of the first one and
  // keep its place.
  explicit Attributes(std::vector<Entry> entries);

  // The value of `name`, or null when the element has no such attribute.
  const std::string* find(std::string_view name) const;
  std::string* find(std::string_view name);
  bool contains(std::string_view name) const { return find(name) != nullptr; }

  // Replaces the value of `name` in place, or appends the attribute.
  void set(std::string_view name, std::string value);
  // Removes `name`; true when it was there.
  bool erase(std::string_view name);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  friend bool operator==(const Attributes&, const Attributes&) = default;

 private:
  std::vector<Entry> entries_;
};

class Node;

// An element: tag, attributes and children. It owns its children; copying is
// not offered because a deep copy could not be made without recursion.
class Element {
 public:
  explicit Element(std::string tag, Attributes attributes = {});
  ~Element();  // iterative, so a tree of any depth is destroyed safely
  Element(Element&&) noexcept;
  Element& operator=(Element&&) noexcept;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // Lower-case tag name, kDocumentTag for the root or kUnnamedTag.
  const std::string& tag() const { return tag_; }

  // The attribute map. It is held by a shared pointer so that objects built
  // from the element (the pieces of one link) can keep and share the very
  // same map after the tree is gone. A moved-from element has none.
  Attributes& attributes() { return *attributes_; }
  const Attributes& attributes() const { return *attributes_; }
  const std::shared_ptr<Attributes>& sharedAttributes() const { return attributes_; }

  // Shortcut for attributes().find(name).
  const std::string* attr(std::string_view name) const { return attributes_->find(name); }

  std::vector<Node>& children() { return children_; }
  const std::vector<Node>& children() const { return children_; }

  // Appends a child element and returns it; the reference stays valid for
  // the element's life, wherever the children vector moves.
  Element& appendElement(std::string tag, Attributes attributes = {});
  void appendText(std::string text);

 private:
  std::string tag_;
  std::shared_ptr<Attributes> attributes_;
  std::vector<Node> children_;
};

// A child of an element: either an element or a text of UTF-8 bytes.
class Node {
 public:
  explicit Node(std::unique_ptr<Element> element) : element_(std::move(element)) {}
  explicit Node(std::string text) : text_(std::move(text)) {}

  bool isElement() const { return element_ != nullptr; }
  bool isText() const { return element_ == nullptr; }

  // The element, or null for a text.
  Element* element() { return element_.get(); }
  const Element* element() const { return element_.get(); }

  // The text; empty for an element.
  const std::string& text() const { return text_; }
  std::string& text() { return text_; }

  // Hands the element over (used to take trees apart without recursion).
  std::unique_ptr<Element> releaseElement() { return std::move(element_); }

 private:
  std::unique_ptr<Element> element_;
  std::string text_;
};

// Parses a whole markup text and returns its root.
Element parsestr(std::string_view markup);

// Hands out up to the next n bytes of an input; nothing (or an empty text)
// at the end.
using Reader = std::function<std::optional<std::string>(std::size_t n)>;

// Parses everything `reader` hands out and returns the root; the result is
// the same as parsestr of the concatenated input.
Element parse(const Reader& reader);

// Resolves "&nbsp;" (to a plain space), "&lt;", "&gt;", "&quot;", "&amp;" and
// decimal references "&#" digits ";" (to UTF-8); every other reference stays
// as written. Replaced text is not scanned again.
std::string unescape(std::string_view text);

}  // namespace html
