// Character references of the styled text engine.
//
// Turns references such as "&eacute;" or "&#233;" into UTF-8 text. The text
// engine runs `unescape` over whole texts that are not markup and `convert`
// over list bullets; the markup parser uses `decimalReference` for the decimal
// references it meets.
//
// Encoding follows the original six-byte UTF-8 scheme: every code point from
// 0 to 2^31 - 1 has an encoding, surrogates and values above U+10FFFF
// included, because texts written for the app rely on it. A decimal reference
// to 2^31 or more has no such encoding and is left as written.
//
// Every operation works on bytes, returns a new text and never fails.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace entities {

// One entry of the named reference table.
struct NamedReference {
  std::string_view name;  // case-sensitive, without "&" and ";"
  std::uint32_t codePoint;
};

// The 249 named references (HTML 4.01 without zwnj, zwj, lrm and rlm, with
// apos, and with lang and rang as the mathematical angle brackets).
std::span<const NamedReference> namedReferences();

// The code point of a reference name, or nothing when the table lacks it.
std::optional<std::uint32_t> lookupName(std::string_view name);

// The largest number a decimal reference can stand for.
inline constexpr std::uint32_t kMaxCodePoint = 0x7FFFFFFF;

// UTF-8 bytes of a code point: one to six bytes, nothing refused. Values above
// kMaxCodePoint follow the six-byte rule as well (first byte FE or FF).
std::string encodeUtf8(std::uint32_t codePoint);

// UTF-8 of the number written in `digits` (one or more ASCII digits, leading
// zeros allowed), or nothing when `digits` is not such a number or the number
// exceeds kMaxCodePoint.
std::optional<std::string> decimalReference(std::string_view digits);

// Replaces every "&#" digits ";" by the UTF-8 of that number; nothing else
// changes.
std::string dec_entity(std::string_view text);

// dec_entity of the text; no text gives nothing back.
std::optional<std::string> convert(std::optional<std::string_view> text);

// Replaces every "&" [#] letters-or-digits ";": a name in the table by its
// code point (with or without "#"), else "&#" and a decimal number by that
// number; anything else stays as written. One left-to-right pass: replaced
// text is not scanned again.
std::string unescape(std::string_view text);

}  // namespace entities
