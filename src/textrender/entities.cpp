/*
 * Finds character references in a text and replaces them by UTF-8 bytes. A shared scanner does the
 * matching and copying, and each public function passes it a rule that either supplies a
 * replacement or declines. dec_entity accepts decimal numbers only, while unescape tries the name
 * table first. Both end in encodeUtf8, and whatever a rule declines is copied through unchanged.
 */
#include "textrender/entities.h"

#include <unordered_map>

namespace entities {

namespace {

bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

bool isAlnum(unsigned char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The parts of a reference found at text[pos] == '&'.
struct Reference {
  bool hash = false;
  std::string_view body;  // the letters and digits
  std::size_t end = 0;    // one past the ";"
};

// Matches "&" [#] letters-or-digits ";" at `pos`, which holds the "&".
std::optional<Reference> matchReference(std::string_view text, std::size_t pos) {
  std::size_t i = pos + 1;
  Reference ref;
  if (i < text.size() && text[i] == '#') {
    ref.hash = true;
    ++i;
  }
  const std::size_t bodyStart = i;
  while (i < text.size() && isAlnum(static_cast<unsigned char>(text[i]))) ++i;
  // An empty body, a missing ";" or any other character in between means this is no reference:
  // "&;", "&#;" and "&a b;" all fail here.
  if (i == bodyStart || i >= text.size() || text[i] != ';') return std::nullopt;
  ref.body = text.substr(bodyStart, i - bodyStart);
  ref.end = i + 1;
  return ref;
}

// One left-to-right pass: `replace` gives the text for a matched reference or
// nothing to keep it as written. Scanning resumes after the reference either
// way, so replaced text is never looked at again.
template <typename Replace>
std::string replaceReferences(std::string_view text, Replace replace) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t amp = text.find('&', pos);
    if (amp == std::string_view::npos) break;
    out.append(text, pos, amp - pos);
    const auto ref = matchReference(text, amp);
    if (!ref) {
      out.push_back('&');
      // Only the "&" is passed over, so a reference that starts soon after it is still found: in
      // "&a&#65;" the first "&" is kept and "&#65;" becomes "A".
      pos = amp + 1;
      continue;
    }
    if (auto replacement = replace(*ref)) {
      out += *replacement;
    } else {
      out.append(text, amp, ref->end - amp);
    }
    // Continuing behind the reference turns "&#38;#65;" into "&#65;" and not into "A".
    pos = ref->end;
  }
  if (pos < text.size()) out.append(text.substr(pos));
  return out;
}

}  // namespace

std::optional<std::uint32_t> lookupName(std::string_view name) {
  // Built once, on the first call. The keys are views into the names of the table, whose
  // characters must therefore outlive the map. If a name occurred twice, the first entry would
  // win.
  static const std::unordered_map<std::string_view, std::uint32_t> byName = [] {
    std::unordered_map<std::string_view, std::uint32_t> map;
    for (const auto& ref : namedReferences()) map.emplace(ref.name, ref.codePoint);
    return map;
  }();
  const auto it = byName.find(name);
  if (it == byName.end()) return std::nullopt;
  return it->second;
}

std::string encodeUtf8(std::uint32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  // Number of bytes and the marker bits of the first byte.
  int count;
  std::uint32_t marker;
  if (c < 0x800) {
    count = 2;
    marker = 0xC0;
  } else if (c < 0x10000) {
    count = 3;
    marker = 0xE0;
  } else if (c < 0x200000) {
    count = 4;
    marker = 0xF0;
  } else if (c < 0x4000000) {
    count = 5;
    marker = 0xF8;
  } else {
    count = 6;
    marker = 0xFC;
  }
  std::string out(static_cast<std::size_t>(count), '\0');
  // Fills the bytes from last to first, six bits each, and leaves the top bits for the marker
  // byte. For 233 (0xE9) the last byte is 0x80 | 0x29 = 0xA9, c becomes 3, and the first byte is
  // 0xC0 + 3 = 0xC3.
  for (int i = count - 1; i > 0; --i) {
    out[static_cast<std::size_t>(i)] = static_cast<char>(0x80 | (c & 0x3F));
    c >>= 6;
  }
  out[0] = static_cast<char>((marker + c) & 0xFF);
  return out;
}

std::optional<std::string> decimalReference(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char ch : digits) {
    if (!isDigit(static_cast<unsigned char>(ch))) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(ch - '0');
    // Checked after every digit, so the value before each multiplication is below 2^31 and its
    // tenfold fits easily in 64 bits, however long the digits run.
    if (value > kMaxCodePoint) return std::nullopt;  // also stops any overflow
  }
  return encodeUtf8(static_cast<std::uint32_t>(value));
}

std::string dec_entity(std::string_view text) {
  return replaceReferences(text, [](const Reference& ref) -> std::optional<std::string> {
    // Named references are left alone here. A body with letters, as in "&#x41;", passes this test
    // but is refused by decimalReference and also stays as written.
    if (!ref.hash) return std::nullopt;
    return decimalReference(ref.body);
  });
}

std::optional<std::string> convert(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return dec_entity(*text);
}

std::string unescape(std::string_view text) {
  return replaceReferences(text, [](const Reference& ref) -> std::optional<std::string> {
    // The name is looked up before the "#" is considered, so the order of these steps decides what
    // a body means when it follows a "#".
    if (const auto code = lookupName(ref.body)) return encodeUtf8(*code);
    if (!ref.hash) return std::nullopt;
    return decimalReference(ref.body);
  });
}

}  // namespace entities
