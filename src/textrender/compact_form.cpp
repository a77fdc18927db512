/*
 * Packs a cache entry into a byte string and reads it back. The writer builds the body first,
 * collecting font and alignment names as it goes, and then puts the magic and the name table in
 * front, so the reader knows the names before anything refers to them. Each piece is stored as its
 * differences from the piece before, and both sides walk its values through eachKeptValue, whose
 * order is thus part of the format. The reader checks counts and codes as it goes and gives up
 * with nullopt at the first that does not fit.
 */
#include "textrender/compact_form.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <type_traits>
#include <vector>

namespace textrender {

namespace {

// "OTC" and the version of the layout below; another version is not read.
constexpr char kMagic[4] = {'O', 'T', 'C', 3};

// A piece's flags.
constexpr uint8_t kFirstLine = 1u << 0;
constexpr uint8_t kElementOnFirstLine = 1u << 1;
constexpr uint8_t kFromMargin = 1u << 2;
constexpr uint8_t kEndsLine = 1u << 3;

// How each kept value of a piece is written, two bits a value: the pieces of
// a layout mostly share their font, sizes, indents and colour.
enum class Kept : uint32_t { Absent = 0, AsBefore = 1, Written = 2 };

// The values of a piece the form keeps, beside those of the piece before
// (for the first, an empty piece): `visit(value, before)` for each.
template <class P, class Visit>
void eachKeptValue(P& p, const StoredPiece& before, Visit&& visit) {
  // The place of a visit fixes its two bits in `kept`: font has bits 0 and 1, textAlignment bits 2
  // and 3, and so on. The 16 visits fill the 32 bits, so one more value needs a wider field, and
  // any change of order or number needs a new version in kMagic.
  visit(p.font, before.font);
  visit(p.textAlignment, before.textAlignment);
  visit(p.fontSize, before.fontSize);
  visit(p.lineHeight, before.lineHeight);
  visit(p.lineY, before.lineY);
  visit(p.currentLineHeight, before.currentLineHeight);
  visit(p.currentRenderedLineIndex, before.currentRenderedLineIndex);
  visit(p.x, before.x);
  visit(p.currentFirstLineIndent, before.currentFirstLineIndent);
  visit(p.leftIndent, before.leftIndent);
  visit(p.rightIndent, before.rightIndent);
  for (size_t c = 0; c < 4; ++c) visit(p.color[c], before.color[c]);
  visit(p.laidWidth, before.laidWidth);
}

// Numbers are the same only bit for bit, so that what comes back is what
// was laid (a negative zero, say).
bool same(double a, double b) {
  // A NaN also counts as unchanged when its bits match, which == would deny.
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}
bool same(int a, int b) {
  return a == b;
}
bool same(const std::string& a, const std::string& b) {
  return a == b;
}

class Writer {
 public:
  // Numbers are copied as they lie in memory, so a form must be read with the byte order it was
  // written in.
  void u32(uint32_t v) { raw(&v, sizeof v); }
  void f64(double v) { raw(&v, sizeof v); }
  void text(std::string_view t) {
    u32(static_cast<uint32_t>(t.size()));
    out.append(t);
  }
  void raw(const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
  std::string out;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool u32(uint32_t& v) { return raw(&v, sizeof v); }
  bool f64(double& v) { return raw(&v, sizeof v); }
  // A count of things of at least `least` bytes each: one the rest of the
  // bytes cannot hold is a damaged form, never a reason to reserve memory.
  bool count(uint32_t& v, size_t least) { return u32(v) && v <= (in_.size() - at_) / least; }
  bool text(std::string& t) {
    uint32_t n = 0;
    // Once the count is known to fit in the remaining bytes, the text can be taken without a
    // further check.
    if (!count(n, 1)) return false;
    t.assign(in_.data() + at_, n);
    at_ += n;
    return true;
  }
  bool raw(void* p, size_t n) {
    // Compared with what is left rather than by adding n to at_, a sum that could wrap. at_ never
    // passes the end, so the subtraction cannot either.
    if (n > in_.size() - at_) return false;
    std::memcpy(p, in_.data() + at_, n);
    at_ += n;
    return true;
  }
  bool done() const { return at_ == in_.size(); }

 private:
  std::string_view in_;
  size_t at_ = 0;
};

// Font and alignment names repeat on every piece: each is written once and
// referred to by its number.
class Names {
 public:
  uint32_t of(const std::string& name) {
    // A new name gets the table's size before it is added, so the names A, B, A give 0, 1, 0.
    auto [it, added] = numbers_.try_emplace(name, static_cast<uint32_t>(names_.size()));
    if (added) names_.push_back(name);
    return it->second;
  }
  const std::vector<std::string>& all() const { return names_; }

 private:
  std::map<std::string, uint32_t> numbers_;
  std::vector<std::string> names_;
};

}  // namespace

// A markup tree in the order it is written, without recursion: each element
// as its tag, attributes and number of children, then its children; a text
// as itself.
void writeTree(Writer& out, const html::Element& root) {
  auto head = [&out](const html::Element& e) {
    out.text(e.tag());
    out.u32(static_cast<uint32_t>(e.attributes().size()));
    for (const auto& [name, value] : e.attributes()) {
      out.text(name);
      out.text(value);
    }
    out.u32(static_cast<uint32_t>(e.children().size()));
  };
  head(root);
  // Each entry is an element whose head is written and the index of its next child.
  std::vector<std::pair<const html::Element*, size_t>> open{{&root, 0}};
  while (!open.empty()) {
    auto& [el, next] = open.back();
    if (next == el->children().size()) {
      open.pop_back();
      continue;
    }
    // `next` is advanced before the push below, which may move the stack's storage and leave `el`
    // and `next` dangling. `child` lies in the tree and stays valid.
    const html::Node& child = el->children()[next++];
    const uint8_t isElement = child.isElement() ? 1 : 0;
    out.raw(&isElement, 1);
    if (!isElement) {
      out.text(child.text());
      continue;
    }
    head(*child.element());
    open.emplace_back(child.element(), 0);
  }
}

// Mirrors writeTree and returns nullptr on damaged input. An element leaves the stack before its
// parent is given another child, so no pointer held here is to an element whose siblings are still
// being added.
std::shared_ptr<const html::Element> readTree(Reader& in) {
  std::string tag;
  uint32_t children = 0;
  auto head = [&](std::string& t, html::Attributes& attrs, uint32_t& n) {
    uint32_t count = 0;
    // An attribute takes at least 8 bytes, the two lengths of an empty name and value.
    if (!in.text(t) || !in.count(count, 8)) return false;
    std::vector<html::Attributes::Entry> entries(count);
    for (auto& [name, value] : entries)
      if (!in.text(name) || !in.text(value)) return false;
    attrs = html::Attributes(std::move(entries));
    // The smallest child is an empty text: one byte for its kind and four for its length.
    return in.count(n, 5);
  };
  html::Attributes attrs;
  if (!head(tag, attrs, children)) return nullptr;
  auto root = std::make_shared<html::Element>(std::move(tag), std::move(attrs));
  std::vector<std::pair<html::Element*, uint32_t>> open{{root.get(), children}};
  while (!open.empty()) {
    auto& [el, left] = open.back();
    if (left == 0) {
      open.pop_back();
      continue;
    }
    // Counted before the push below, which may invalidate `left`.
    --left;
    uint8_t isElement = 0;
    if (!in.raw(&isElement, 1) || isElement > 1) return nullptr;
    if (!isElement) {
      std::string text;
      if (!in.text(text)) return nullptr;
      el->appendText(std::move(text));
      continue;
    }
    // `tag` and `attrs` may have been moved from for an earlier element; head assigns both anew
    // before they are used.
    if (!head(tag, attrs, children)) return nullptr;
    html::Element& child = el->appendElement(std::move(tag), std::move(attrs));
    open.emplace_back(&child, children);
  }
  return root;
}

std::string compactForm(const CacheEntry& entry) {
  Names names;
  Writer body;
  const auto& baselines = entry.baselines.map();
  body.u32(static_cast<uint32_t>(baselines.size()));
  for (const auto& [font, bySize] : baselines) {
    body.u32(names.of(font));
    body.u32(static_cast<uint32_t>(bySize.size()));
    // Each size takes 32 bytes, itself and three baselines, which is the least the reader asks
    // for.
    for (const auto& [size, triple] : bySize) {
      body.f64(size);
      for (double v : triple) body.f64(v);
    }
  }
  body.u32(static_cast<uint32_t>(entry.runs.size()));
  // `before` carries on from the last piece of one run to the first of the next, and the reader
  // must do the same. Only the very first piece is compared with the empty one.
  const StoredPiece empty;
  const StoredPiece* before = &empty;
  for (const StoredRun& run : entry.runs) {
    body.u32(static_cast<uint32_t>(run.size()));
    for (const StoredPiece& p : run) {
      uint8_t flags = (p.isFirstLine ? kFirstLine : 0) |
                      (p.elementOnFirstLine ? kElementOnFirstLine : 0) |
                      (p.renderTextFromMargin ? kFromMargin : 0) | (p.endsLine ? kEndsLine : 0);
      body.raw(&flags, 1);
      body.text(p.text);
      uint32_t kept = 0, shift = 0;
      // The values go to a buffer of their own because `kept`, which stands before them, is
      // complete only after all have been visited.
      Writer values;
      auto write = [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>)
          values.u32(names.of(v));
        else if constexpr (std::is_same_v<T, int>)
          values.u32(static_cast<uint32_t>(v));
        else
          values.f64(v);
      };
      eachKeptValue(p, *before, [&](const auto& v, const auto& was) {
        Kept k = Kept::Written;
        // Optional values can be absent; the others are either as before or written. An optional
        // that has a value where the piece before had none is written.
        if constexpr (requires { v.has_value(); }) {
          if (!v)
            k = Kept::Absent;
          else if (was && same(*v, *was))
            k = Kept::AsBefore;
          else
            write(*v);
        } else {
          if (same(v, was))
            k = Kept::AsBefore;
          else
            write(v);
        }
        // If the font is as before (1), the alignment absent (0) and the font size written (2),
        // the low six bits are 1 + 0 * 4 + 2 * 16 = 33.
        kept |= static_cast<uint32_t>(k) << shift;
        shift += 2;
      });
      body.u32(kept);
      body.out += values.out;
      before = &p;
    }
  }
  body.u32(entry.lines ? 1 : 0);
  if (entry.lines) {
    body.u32((entry.lines->isHTML ? 1u : 0u) | (entry.lines->useHTMLSpacing ? 2u : 0u));
    body.u32(static_cast<uint32_t>(entry.lines->lines.size()));
    for (const SourceLine& line : entry.lines->lines) {
      // The second bit tells the reader whether a tree follows the text.
      body.u32((line.soft ? 1u : 0u) | (line.root ? 2u : 0u));
      body.text(line.text);
      if (line.root) writeTree(body, *line.root);
    }
  }

  Writer head;
  head.raw(kMagic, sizeof kMagic);
  head.u32(static_cast<uint32_t>(names.all().size()));
  for (const std::string& name : names.all()) head.text(name);
  return head.out + body.out;
}

std::optional<CacheEntry> readCompactForm(std::string_view bytes) {
  Reader in(bytes);
  char magic[sizeof kMagic];
  uint32_t n = 0;
  if (!in.raw(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 ||
      !in.count(n, 4))
    return std::nullopt;
  std::vector<std::string> names(n);
  for (std::string& name : names)
    if (!in.text(name)) return std::nullopt;
  auto name = [&](std::optional<std::string>& out) {
    uint32_t i = 0;
    // A name's number must lie within the table read above, or the form is refused.
    if (!in.u32(i) || i >= names.size()) return false;
    out = names[i];
    return true;
  };

  CacheEntry e;
  // A font takes at least 8 bytes, its name's number and its count of sizes.
  if (!in.count(n, 8)) return std::nullopt;
  for (uint32_t f = 0; f < n; ++f) {
    std::optional<std::string> font;
    uint32_t sizes = 0;
    if (!name(font) || !in.count(sizes, 32)) return std::nullopt;
    for (uint32_t s = 0; s < sizes; ++s) {
      double size = 0;
      fontmetrics::BaselineTriple t{};
      if (!in.f64(size) || !in.f64(t[0]) || !in.f64(t[1]) || !in.f64(t[2])) return std::nullopt;
      e.baselines.put(*font, size, t);
    }
  }
  if (!in.count(n, 4)) return std::nullopt;
  e.runs.resize(n);
  const StoredPiece empty;
  const StoredPiece* before = &empty;
  for (StoredRun& run : e.runs) {
    uint32_t pieces = 0;
    // A piece takes at least 9 bytes: the flags, the length of its text and `kept`.
    if (!in.count(pieces, 9)) return std::nullopt;
    // Runs and pieces are sized before they are filled and not resized afterwards, so `before` can
    // safely point at a piece of an earlier run.
    run.resize(pieces);
    for (StoredPiece& p : run) {
      uint8_t flags = 0;
      uint32_t kept = 0;
      // Four flags are defined, so a value above 15 is not of this layout.
      if (!in.raw(&flags, 1) || flags > 15 || !in.text(p.text) || !in.u32(kept))
        return std::nullopt;
      p.isFirstLine = flags & kFirstLine;
      p.elementOnFirstLine = flags & kElementOnFirstLine;
      p.renderTextFromMargin = flags & kFromMargin;
      p.endsLine = flags & kEndsLine;
      bool ok = true;
      uint32_t shift = 0;
      auto read = [&](auto& v) {
        using T = std::decay_t<decltype(v)>;
        uint32_t u = 0;
        if constexpr (std::is_same_v<T, std::string>) {
          if (!in.u32(u) || u >= names.size()) return false;
          v = names[u];
          return true;
        } else if constexpr (std::is_same_v<T, int>) {
          if (!in.u32(u)) return false;
          v = static_cast<int>(u);
          return true;
        } else {
          return in.f64(v);
        }
      };
      // Every two bits of `kept` are used: 16 values.
      eachKeptValue(p, *before, [&](auto& v, const auto& was) {
        auto k = static_cast<Kept>((kept >> shift) & 3);
        shift += 2;
        // The walk cannot be stopped from inside, so after a failure the remaining values are
        // passed over without reading.
        if (!ok) return;
        if constexpr (requires { v.has_value(); }) {
          if (k == Kept::Absent) {
            v.reset();
          } else if (k == Kept::AsBefore) {
            // The writer marks a missing value as Absent, so AsBefore with nothing before it means
            // damage.
            ok = was.has_value();
            v = was;
          } else if (k == Kept::Written) {
            typename std::decay_t<decltype(v)>::value_type value{};
            ok = read(value);
            v = std::move(value);
          } else {
            // The fourth code, 3, has no meaning and is refused.
            ok = false;
          }
        } else {
          // A plain value cannot be absent, so the code 0 fails here too.
          if (k == Kept::AsBefore)
            v = was;
          else
            ok = k == Kept::Written && read(v);
        }
      });
      if (!ok) return std::nullopt;
      before = &p;
    }
  }
  uint32_t hasLines = 0;
  if (!in.u32(hasLines) || hasLines > 1) return std::nullopt;
  if (hasLines) {
    uint32_t modes = 0;
    // A line takes at least 8 bytes, its kind and the length of its text.
    if (!in.u32(modes) || modes > 3 || !in.count(n, 8)) return std::nullopt;
    SourceLines lines{(modes & 1) != 0, (modes & 2) != 0, {}};
    lines.lines.resize(n);
    for (SourceLine& line : lines.lines) {
      uint32_t kind = 0;
      if (!in.u32(kind) || kind > 3 || !in.text(line.text)) return std::nullopt;
      line.soft = (kind & 1) != 0;
      // A tree is read only when its bit is set, and a null result refuses the whole form.
      if ((kind & 2) && !(line.root = readTree(in))) return std::nullopt;
    }
    e.lines = std::move(lines);
  }
  // Bytes left over mean that the form was not read as it was written.
  if (!in.done()) return std::nullopt;
  return e;
}

}  // namespace textrender
