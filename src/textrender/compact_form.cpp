#include "textrender/compact_form.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace textrender {

namespace {

// "OTC" and the version of the layout below; another version is not read.
constexpr char kMagic[4] = {'O', 'T', 'C', 1};

// A piece's flags, and which of its optional values it holds.
constexpr uint32_t kFirstLine = 1u << 0;
constexpr uint32_t kElementOnFirstLine = 1u << 1;
constexpr uint32_t kFromMargin = 1u << 2;
constexpr uint32_t kEndsLine = 1u << 3;
constexpr uint32_t kFont = 1u << 4;
constexpr uint32_t kAlignment = 1u << 5;
constexpr uint32_t kFontSize = 1u << 6;
constexpr uint32_t kLineHeight = 1u << 7;
constexpr uint32_t kLineY = 1u << 8;
constexpr uint32_t kCurrentLineHeight = 1u << 9;
constexpr uint32_t kLineIndex = 1u << 10;
constexpr uint32_t kLaidWidth = 1u << 11;
constexpr uint32_t kColor0 = 1u << 12;  // and the next three bits, a bit a component
constexpr uint32_t kKnownFlags = (1u << 16) - 1;

class Writer {
 public:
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
    if (!count(n, 1)) return false;
    t.assign(in_.data() + at_, n);
    at_ += n;
    return true;
  }
  bool raw(void* p, size_t n) {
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

std::string compactForm(const CacheEntry& entry) {
  Names names;
  Writer body;
  const auto& baselines = entry.baselines.map();
  body.u32(static_cast<uint32_t>(baselines.size()));
  for (const auto& [font, bySize] : baselines) {
    body.u32(names.of(font));
    body.u32(static_cast<uint32_t>(bySize.size()));
    for (const auto& [size, triple] : bySize) {
      body.f64(size);
      for (double v : triple) body.f64(v);
    }
  }
  body.u32(static_cast<uint32_t>(entry.runs.size()));
  for (const StoredRun& run : entry.runs) {
    body.u32(static_cast<uint32_t>(run.size()));
    for (const StoredPiece& p : run) {
      uint32_t flags =
          (p.isFirstLine ? kFirstLine : 0) | (p.elementOnFirstLine ? kElementOnFirstLine : 0) |
          (p.renderTextFromMargin ? kFromMargin : 0) | (p.endsLine ? kEndsLine : 0) |
          (p.font ? kFont : 0) | (p.textAlignment ? kAlignment : 0) | (p.fontSize ? kFontSize : 0) |
          (p.lineHeight ? kLineHeight : 0) | (p.lineY ? kLineY : 0) |
          (p.currentLineHeight ? kCurrentLineHeight : 0) |
          (p.currentRenderedLineIndex ? kLineIndex : 0) | (p.laidWidth ? kLaidWidth : 0);
      for (size_t c = 0; c < 4; ++c)
        if (p.color[c]) flags |= kColor0 << c;
      body.u32(flags);
      body.text(p.text);
      if (p.font) body.u32(names.of(*p.font));
      if (p.textAlignment) body.u32(names.of(*p.textAlignment));
      for (const auto* v : {&p.fontSize, &p.lineHeight, &p.lineY, &p.currentLineHeight})
        if (*v) body.f64(**v);
      if (p.currentRenderedLineIndex) body.u32(static_cast<uint32_t>(*p.currentRenderedLineIndex));
      for (double v : {p.x, p.currentFirstLineIndent, p.leftIndent, p.rightIndent}) body.f64(v);
      for (const auto& c : p.color)
        if (c) body.f64(*c);
      if (p.laidWidth) body.f64(*p.laidWidth);
    }
  }
  body.u32(entry.lines ? 1 : 0);
  if (entry.lines) {
    body.u32((entry.lines->isHTML ? 1u : 0u) | (entry.lines->useHTMLSpacing ? 2u : 0u));
    body.u32(static_cast<uint32_t>(entry.lines->lines.size()));
    for (const SourceLine& line : entry.lines->lines) {
      body.u32(line.soft ? 1 : 0);
      body.text(line.text);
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
    if (!in.u32(i) || i >= names.size()) return false;
    out = names[i];
    return true;
  };

  CacheEntry e;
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
  for (StoredRun& run : e.runs) {
    uint32_t pieces = 0;
    if (!in.count(pieces, 40)) return std::nullopt;
    run.resize(pieces);
    for (StoredPiece& p : run) {
      uint32_t flags = 0;
      if (!in.u32(flags) || (flags & ~kKnownFlags) || !in.text(p.text)) return std::nullopt;
      p.isFirstLine = flags & kFirstLine;
      p.elementOnFirstLine = flags & kElementOnFirstLine;
      p.renderTextFromMargin = flags & kFromMargin;
      p.endsLine = flags & kEndsLine;
      if ((flags & kFont) && !name(p.font)) return std::nullopt;
      if ((flags & kAlignment) && !name(p.textAlignment)) return std::nullopt;
      const std::pair<uint32_t, std::optional<double>*> optional[] = {
          {kFontSize, &p.fontSize},
          {kLineHeight, &p.lineHeight},
          {kLineY, &p.lineY},
          {kCurrentLineHeight, &p.currentLineHeight}};
      for (auto [bit, v] : optional) {
        double d = 0;
        if (!(flags & bit)) continue;
        if (!in.f64(d)) return std::nullopt;
        *v = d;
      }
      if (flags & kLineIndex) {
        uint32_t i = 0;
        if (!in.u32(i)) return std::nullopt;
        p.currentRenderedLineIndex = static_cast<int>(i);
      }
      for (double* v : {&p.x, &p.currentFirstLineIndent, &p.leftIndent, &p.rightIndent})
        if (!in.f64(*v)) return std::nullopt;
      for (size_t c = 0; c < 4; ++c) {
        double d = 0;
        if (!(flags & (kColor0 << c))) continue;
        if (!in.f64(d)) return std::nullopt;
        p.color[c] = d;
      }
      if (flags & kLaidWidth) {
        double d = 0;
        if (!in.f64(d)) return std::nullopt;
        p.laidWidth = d;
      }
    }
  }
  uint32_t hasLines = 0;
  if (!in.u32(hasLines) || hasLines > 1) return std::nullopt;
  if (hasLines) {
    uint32_t modes = 0;
    if (!in.u32(modes) || modes > 3 || !in.count(n, 8)) return std::nullopt;
    SourceLines lines{(modes & 1) != 0, (modes & 2) != 0, {}};
    lines.lines.resize(n);
    for (SourceLine& line : lines.lines) {
      uint32_t soft = 0;
      if (!in.u32(soft) || soft > 1 || !in.text(line.text)) return std::nullopt;
      line.soft = soft == 1;
    }
    e.lines = std::move(lines);
  }
  if (!in.done()) return std::nullopt;
  return e;
}

}  // namespace textrender
