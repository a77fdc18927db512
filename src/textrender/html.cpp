#include "textrender/html.h"

#include <array>
#include <unordered_map>
#include <unordered_set>

#include "funx/value.h"
#include "textrender/entities.h"

namespace html {

// ---------------------------------------------------------------------------
// Tree types

Attributes::Attributes(std::vector<Entry> entries) {
  // A hash index keeps a tag with very many attributes linear.
  std::unordered_map<std::string_view, std::size_t> index;
  entries_.reserve(entries.size());
  for (auto& [name, value] : entries) {
    const auto found = index.find(name);
    if (found != index.end()) {
      entries_[found->second].second = std::move(value);
      continue;
    }
    entries_.emplace_back(std::move(name), std::move(value));
    // Points into entries_, which was reserved up front and never reallocates.
    index.emplace(entries_.back().first, entries_.size() - 1);
  }
}

const std::string* Attributes::find(std::string_view name) const {
  for (const auto& entry : entries_) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

std::string* Attributes::find(std::string_view name) {
  return const_cast<std::string*>(std::as_const(*this).find(name));
}

void Attributes::set(std::string_view name, std::string value) {
  if (std::string* existing = find(name)) {
    *existing = std::move(value);
  } else {
    entries_.emplace_back(std::string(name), std::move(value));
  }
}

bool Attributes::erase(std::string_view name) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == name) {
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

Element::Element(std::string tag, Attributes attributes)
    : tag_(std::move(tag)), attributes_(std::make_shared<Attributes>(std::move(attributes))) {}

Element::~Element() {
  // Destroying children by plain recursion would overflow the stack on deep
  // markup, so descendants are moved to a work list and freed one at a time,
  // each with no element children left.
  std::vector<std::unique_ptr<Element>> pending;
  for (Node& child : children_) {
    if (child.isElement()) pending.push_back(child.releaseElement());
  }
  while (!pending.empty()) {
    std::unique_ptr<Element> element = std::move(pending.back());
    pending.pop_back();
    for (Node& child : element->children_) {
      if (child.isElement()) pending.push_back(child.releaseElement());
    }
  }
}

Element::Element(Element&&) noexcept = default;

Element& Element::operator=(Element&& other) noexcept {
  if (this != &other) {
    // Hand the old children to a temporary so they go through the iterative
    // destructor.
    Element old(std::move(*this));
    tag_ = std::move(other.tag_);
    attributes_ = std::move(other.attributes_);
    children_ = std::move(other.children_);
  }
  return *this;
}

Element& Element::appendElement(std::string tag, Attributes attributes) {
  auto element = std::make_unique<Element>(std::move(tag), std::move(attributes));
  Element& ref = *element;
  children_.emplace_back(std::move(element));
  return ref;
}

void Element::appendText(std::string text) {
  children_.emplace_back(std::move(text));
}

// ---------------------------------------------------------------------------
// Bytes

namespace {

bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

bool isAlnum(unsigned char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool alnumAt(std::string_view s, std::size_t i) {
  return i < s.size() && isAlnum(static_cast<unsigned char>(s[i]));
}

std::size_t skipBlanks(std::string_view s, std::size_t i) {
  while (i < s.size() && funx::isSpace(s[i])) ++i;
  return i;
}

std::size_t skipAlnum(std::string_view s, std::size_t i) {
  while (alnumAt(s, i)) ++i;
  return i;
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// ---------------------------------------------------------------------------
// Tag table

struct TagInfo {
  bool empty = false;
  bool optionalEnd = false;
  std::unordered_set<std::string_view> child;  // may stand inside (optional ends only)
};

constexpr std::array<std::string_view, 23> kBlockGroup = {
    "address", "blockquote", "center", "dir", "div", "dl",    "fieldset", "form",
    "h1",      "h2",         "h3",     "h4",  "h5",  "h6",    "hr",       "isindex",
    "menu",    "noframes",   "ol",     "p",   "pre", "table", "ul"};

constexpr std::array<std::string_view, 37> kInlineGroup = {
    "a",      "abbr",     "acronym", "applet", "b",     "basefont", "bdo",    "big",
    "br",     "button",   "cite",    "code",   "dfn",   "em",       "font",   "i",
    "iframe", "img",      "input",   "kbd",    "label", "map",      "object", "q",
    "s",      "samp",     "select",  "small",  "span",  "strike",   "strong", "sub",
    "sup",    "textarea", "tt",      "u",      "var"};

constexpr std::array<std::string_view, 13> kEmptyTags = {
    "area", "base",  "basefont", "br",   "col",  "frame", "hr",
    "img",  "input", "isindex",  "link", "meta", "param"};

constexpr std::array<std::string_view, 4> kScriptingGroup = {"del", "ins", "noscript", "script"};

const std::unordered_map<std::string_view, TagInfo>& tagTable() {
  static const std::unordered_map<std::string_view, TagInfo> table = [] {
    std::unordered_map<std::string_view, TagInfo> t;
    for (auto tag : kEmptyTags) t[tag].empty = true;

    auto optional = [&t](std::string_view tag, std::initializer_list<std::string_view> extra,
                         bool withInline, bool withBlock) {
      TagInfo& info = t[tag];
      info.optionalEnd = true;
      info.child.insert(extra.begin(), extra.end());
      if (withInline) info.child.insert(kInlineGroup.begin(), kInlineGroup.end());
      if (withBlock) info.child.insert(kBlockGroup.begin(), kBlockGroup.end());
    };
    const std::initializer_list<std::string_view> none = {};

    optional("colgroup", {"col"}, false, false);
    optional("option", none, false, false);
    optional("thead", {"tr"}, false, false);
    optional("tfoot", {"tr"}, false, false);
    optional("tr", {"td", "th"}, false, false);
    for (auto tag : {"dt", "p"}) optional(tag, none, true, false);
    for (auto tag : {"li", "td", "th"}) optional(tag, none, true, true);
    for (auto tag : {"dt", "p", "li", "td", "th"}) {
      t[tag].child.insert(kScriptingGroup.begin(), kScriptingGroup.end());
    }
    return t;
  }();
  return table;
}

const TagInfo* tagInfo(std::string_view tag) {
  const auto& table = tagTable();
  const auto it = table.find(tag);
  return it == table.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// Reading tag texts

// Name of a start tag: the first "<", blanks, letters-or-digits.
std::optional<std::string> startTagName(std::string_view tagText) {
  for (std::size_t lt = tagText.find('<'); lt != std::string_view::npos;
       lt = tagText.find('<', lt + 1)) {
    const std::size_t begin = skipBlanks(tagText, lt + 1);
    const std::size_t end = skipAlnum(tagText, begin);
    if (end > begin) return lowerAscii(tagText.substr(begin, end - begin));
  }
  return std::nullopt;
}

// Name of an end tag: the first "<", blanks, "/", blanks, letters-or-digits.
std::optional<std::string> endTagName(std::string_view tagText) {
  for (std::size_t lt = tagText.find('<'); lt != std::string_view::npos;
       lt = tagText.find('<', lt + 1)) {
    std::size_t i = skipBlanks(tagText, lt + 1);
    if (i >= tagText.size() || tagText[i] != '/') continue;
    const std::size_t begin = skipBlanks(tagText, i + 1);
    const std::size_t end = skipAlnum(tagText, begin);
    if (end > begin) return lowerAscii(tagText.substr(begin, end - begin));
  }
  return std::nullopt;
}

// Every name = "value" or name = 'value' in the tag text, scanned left to
// right; a match resumes the scan after its closing quote.
//
// A name is a whole run of letters and digits: a match that fails at the start
// of a run fails inside it too (what follows the run is the same), so a failed
// run is skipped at once. A search for a closing quote either consumes what it
// passes or finds no quote to the end, after which no value with that quote
// can start; so the scan stays linear.
Attributes readAttributes(std::string_view tagText) {
  std::vector<Attributes::Entry> entries;
  std::size_t i = 0;
  while (i < tagText.size()) {
    if (!alnumAt(tagText, i)) {
      ++i;
      continue;
    }
    const std::size_t nameBegin = i;
    const std::size_t nameEnd = skipAlnum(tagText, i);
    i = nameEnd;
    std::size_t j = skipBlanks(tagText, nameEnd);
    if (j >= tagText.size() || tagText[j] != '=') continue;
    j = skipBlanks(tagText, j + 1);
    if (j >= tagText.size() || (tagText[j] != '"' && tagText[j] != '\'')) continue;
    const char quote = tagText[j];
    const std::size_t close = tagText.find(quote, j + 1);
    if (close == std::string_view::npos) continue;
    entries.emplace_back(std::string(tagText.substr(nameBegin, nameEnd - nameBegin)),
                         unescape(tagText.substr(j + 1, close - j - 1)));
    i = close + 1;
  }
  return Attributes(std::move(entries));
}

// ---------------------------------------------------------------------------
// Tree building

class TreeBuilder {
 public:
  TreeBuilder() : root_(std::string(kDocumentTag)) { stack_.push_back({&root_, nullptr}); }

  void text(std::string_view raw) { stack_.back().element->appendText(unescape(raw)); }

  void startTag(std::string_view tagText) {
    std::string name = startTagName(tagText).value_or(std::string(kUnnamedTag));
    const TagInfo* info = tagInfo(name);
    // Close elements whose end may be left out and that may not hold the new one.
    while (stack_.size() > 1) {
      const TagInfo* topInfo = stack_.back().info;
      if (!topInfo || !topInfo->optionalEnd || topInfo->child.contains(name)) break;
      pop();
    }
    Element& element =
        stack_.back().element->appendElement(std::move(name), readAttributes(tagText));
    if (!info || !info->empty) push(element, info);
  }

  void endTag(std::string_view tagText) {
    const auto name = endTagName(tagText);
    if (!name) return;
    // Counting open elements per tag makes an unmatched end tag cost nothing
    // and a matched one cost only the pops, which each push pays for once.
    const auto it = openCount_.find(*name);
    if (it == openCount_.end() || it->second == 0) return;
    while (pop() != *name) {
    }
  }

  Element finish() { return std::move(root_); }

 private:
  void push(Element& element, const TagInfo* info) {
    stack_.push_back({&element, info});
    ++openCount_[element.tag()];
  }

  // Takes the top element off the stack (never the root) and gives its tag.
  std::string_view pop() {
    Element* top = stack_.back().element;
    stack_.pop_back();
    --openCount_[top->tag()];
    return top->tag();
  }

  // An open element with its table entry, looked up once: a tag name can be
  // as long as the input, so it is not hashed again for every later tag.
  struct Open {
    Element* element;
    const TagInfo* info;
  };

  Element root_;
  std::vector<Open> stack_;  // the root at the bottom
  std::unordered_map<std::string, std::size_t> openCount_;
};

// Splits the input into text and tag tokens as the bytes arrive and hands
// each to the builder as soon as it is complete.
class Tokenizer {
 public:
  void feed(std::string_view chunk) {
    std::size_t i = 0;
    while (i < chunk.size()) {
      if (!inTag_) {
        const std::size_t lt = chunk.find('<', i);
        if (lt == std::string_view::npos) {
          buffer_.append(chunk.substr(i));
          return;
        }
        buffer_.append(chunk.substr(i, lt - i));
        flushText();
        buffer_.assign(1, '<');
        inTag_ = true;
        i = lt + 1;
      } else {
        const std::size_t gt = chunk.find('>', i);
        if (gt == std::string_view::npos) {
          buffer_.append(chunk.substr(i));
          return;
        }
        buffer_.append(chunk.substr(i, gt + 1 - i));
        flushTag();
        inTag_ = false;
        i = gt + 1;
      }
    }
  }

  Element finish() {
    // An unfinished tag still counts as a tag.
    if (inTag_) {
      flushTag();
    } else {
      flushText();
    }
    return builder_.finish();
  }

 private:
  void flushText() {
    if (!buffer_.empty()) builder_.text(buffer_);
    buffer_.clear();
  }

  void flushTag() {
    if (buffer_.starts_with("</")) {
      builder_.endTag(buffer_);
    } else {
      builder_.startTag(buffer_);
    }
    buffer_.clear();
  }

  TreeBuilder builder_;
  std::string buffer_;
  bool inTag_ = false;
};

// Bytes asked of a reader at a time.
constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

// ---------------------------------------------------------------------------
// Entry points

Element parsestr(std::string_view markup) {
  Tokenizer tokenizer;
  tokenizer.feed(markup);
  return tokenizer.finish();
}

Element parse(const Reader& reader) {
  Tokenizer tokenizer;
  if (reader) {
    while (true) {
      std::optional<std::string> chunk = reader(kReadChunk);
      if (!chunk || chunk->empty()) break;
      tokenizer.feed(*chunk);
    }
  }
  return tokenizer.finish();
}

std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t amp = text.find('&', pos);
    if (amp == std::string_view::npos) break;
    out.append(text, pos, amp - pos);
    pos = amp + 1;
    // "&" [#] letters-or-digits ";"
    const bool hash = pos < text.size() && text[pos] == '#';
    const std::size_t bodyBegin = hash ? pos + 1 : pos;
    const std::size_t bodyEnd = skipAlnum(text, bodyBegin);
    if (bodyEnd == bodyBegin || bodyEnd >= text.size() || text[bodyEnd] != ';') {
      out.push_back('&');
      continue;
    }
    const std::string_view body = text.substr(bodyBegin, bodyEnd - bodyBegin);
    std::optional<std::string> replacement;
    if (hash) {
      replacement = entities::decimalReference(body);
    } else if (body == "nbsp") {
      replacement = " ";
    } else if (body == "lt") {
      replacement = "<";
    } else if (body == "gt") {
      replacement = ">";
    } else if (body == "quot") {
      replacement = "\"";
    } else if (body == "amp") {
      replacement = "&";
    }
    if (replacement) {
      out += *replacement;
    } else {
      out.append(text, amp, bodyEnd + 1 - amp);
    }
    pos = bodyEnd + 1;
  }
  if (pos < text.size()) out.append(text.substr(pos));
  return out;
}

}  // namespace html
