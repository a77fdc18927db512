#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "funx/value.h"

// Text operations shared by the style sheet and font metrics readers and the
// text engine. They work on bytes: letters are ASCII A-Z and a-z, whitespace
// the six ASCII blanks; every other byte (each byte of a multi-byte UTF-8
// character, the no-break space included) passes through unchanged.
namespace funx {

// Plain text arguments (std::string, std::string_view, const char*), picked
// ahead of the Value overloads so that a literal is never ambiguous.
template <class S>
concept TextLike = std::convertible_to<const S&, std::string_view> &&
                   !std::same_as<std::remove_cvref_t<S>, nlohmann::json> &&
                   !std::same_as<std::remove_cvref_t<S>, Value>;

enum class TrimEnds { Start, End, Both };

namespace detail {
std::string trimText(std::string_view text, TrimEnds ends);
std::optional<std::string> trimText(std::string_view text, TrimEnds ends, bool emptyToNothing);
std::optional<std::string> trimOptional(const std::optional<std::string>& text, TrimEnds ends,
                                        bool emptyToNothing);
Value trimValue(const Value& value, TrimEnds ends, bool emptyToNothing);
nlohmann::json& trimJson(nlohmann::json& value, TrimEnds ends, bool emptyToNothing);
std::vector<std::string> splitText(std::string_view text, std::string_view separator,
                                   bool trimFields);
std::string unescapeText(std::string_view text);
}  // namespace detail

// trim removes whitespace at both ends, ltrim at the start, rtrim at the end.
//  - text: the trimmed text; with `emptyToNothing`, nothing instead of "";
//  - absent: absent; a number: unchanged;
//  - a JSON value: a string is trimmed in place (null with the flag when it
//    comes out empty); a list has each element trimmed in place, nested lists
//    too, up to its first null element; anything else is left alone. The
//    value itself is returned.
template <TextLike S>
std::string trim(const S& text) {
  return detail::trimText(text, TrimEnds::Both);
}
template <TextLike S>
std::optional<std::string> trim(const S& text, bool emptyToNothing) {
  return detail::trimText(text, TrimEnds::Both, emptyToNothing);
}
inline std::optional<std::string> trim(const std::optional<std::string>& text,
                                       bool emptyToNothing = false) {
  return detail::trimOptional(text, TrimEnds::Both, emptyToNothing);
}
inline std::optional<std::string> trim(std::nullopt_t, bool = false) {
  return std::nullopt;
}
inline Value trim(const Value& value, bool emptyToNothing = false) {
  return detail::trimValue(value, TrimEnds::Both, emptyToNothing);
}
inline nlohmann::json& trim(nlohmann::json& value, bool emptyToNothing = false) {
  return detail::trimJson(value, TrimEnds::Both, emptyToNothing);
}

template <TextLike S>
std::string ltrim(const S& text) {
  return detail::trimText(text, TrimEnds::Start);
}
template <TextLike S>
std::optional<std::string> ltrim(const S& text, bool emptyToNothing) {
  return detail::trimText(text, TrimEnds::Start, emptyToNothing);
}
inline std::optional<std::string> ltrim(const std::optional<std::string>& text,
                                        bool emptyToNothing = false) {
  return detail::trimOptional(text, TrimEnds::Start, emptyToNothing);
}
inline std::optional<std::string> ltrim(std::nullopt_t, bool = false) {
  return std::nullopt;
}
inline Value ltrim(const Value& value, bool emptyToNothing = false) {
  return detail::trimValue(value, TrimEnds::Start, emptyToNothing);
}
inline nlohmann::json& ltrim(nlohmann::json& value, bool emptyToNothing = false) {
  return detail::trimJson(value, TrimEnds::Start, emptyToNothing);
}

template <TextLike S>
std::string rtrim(const S& text) {
  return detail::trimText(text, TrimEnds::End);
}
template <TextLike S>
std::optional<std::string> rtrim(const S& text, bool emptyToNothing) {
  return detail::trimText(text, TrimEnds::End, emptyToNothing);
}
inline std::optional<std::string> rtrim(const std::optional<std::string>& text,
                                        bool emptyToNothing = false) {
  return detail::trimOptional(text, TrimEnds::End, emptyToNothing);
}
inline std::optional<std::string> rtrim(std::nullopt_t, bool = false) {
  return std::nullopt;
}
inline Value rtrim(const Value& value, bool emptyToNothing = false) {
  return detail::trimValue(value, TrimEnds::End, emptyToNothing);
}
inline nlohmann::json& rtrim(nlohmann::json& value, bool emptyToNothing = false) {
  return detail::trimJson(value, TrimEnds::End, emptyToNothing);
}

// Cuts text at every occurrence of `separator` (matched literally, left to
// right). An empty first field and an empty last field are dropped; the
// fields between stay, empty or not ("a,,b" -> a, "", b; ",a," -> a;
// "," -> none; ",," -> one empty field). With `trimFields` each field kept is
// then trimmed (so " ,a" -> "", a). An empty separator cuts nothing.
// A number is split as its decimal text; an absent value gives nothing.
template <TextLike S>
std::vector<std::string> split(const S& text, std::string_view separator = ",",
                               bool trimFields = false) {
  return detail::splitText(text, separator, trimFields);
}
std::optional<std::vector<std::string>> split(const Value& text, std::string_view separator = ",",
                                              bool trimFields = false);

// Percent-escape: "&", "=", "+" and control bytes (0-31, 127) become "%XX"
// (upper-case hex), then spaces become "+". "%" itself is left alone.
std::string escape(std::string_view text);

// The inverse: "+" becomes a space, then "%XX" (either case) becomes its
// byte; a "%" without two hex digits stays. Absent gives "".
template <TextLike S>
std::string unescape(const S& text) {
  return detail::unescapeText(text);
}
inline std::string unescape(const std::optional<std::string>& text) {
  return text ? detail::unescapeText(*text) : std::string();
}
inline std::string unescape(std::nullopt_t) {
  return {};
}

// Letter case by a case name (trimmed, any case): "lowercase", "uppercase",
// "capitalize" or "title" (each word's first letter upper, the rest lower;
// a word starts with a letter and runs on over letters, digits, "_" and "'").
// An absent or empty name, "none" or any other name leaves the text alone.
// Note the order: the case name comes first.
std::string setCase(const Value& caseName, std::string_view text);

// The text with the ASCII letters A-Z in lower case.
std::string toLower(std::string_view text);

// Every occurrence of `from` replaced by `to`, left to right, no overlaps.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace funx
