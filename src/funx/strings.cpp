/*
 * Trims, splits, escapes and changes the case of text held as plain strings, optionals, Value or
 * JSON. The trimming forms for optionals, Value and JSON check for a missing or non-text input
 * first and then end in the same two-argument trimText, so what counts as whitespace is decided in
 * one place. Splitting a Value likewise turns a number into text and hands over to splitText.
 * Nothing here keeps state between calls; trimJson is the one function that changes its argument.
 */
#include "funx/strings.h"

namespace funx {

namespace {

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// The -1 for a non-hex byte lets unescapeText test both digits with >= 0 before it combines them.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string lowerAll(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

std::string capitalize(std::string_view s) {
  std::string out(s);
  size_t i = 0;
  while (i < out.size()) {
    // Outside a word, digits and punctuation are skipped, so the first letter after them still
    // starts a word: "it's 2ND" becomes "It's 2Nd", the apostrophe staying inside its word and the
    // leading 2 standing before the next one.
    if (!isLetter(out[i])) {
      ++i;
      continue;
    }
    out[i] = upper(out[i]);
    ++i;
    while (i < out.size()) {
      char c = out[i];
      bool inWord = isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '\'';
      if (!inWord) break;
      out[i] = lower(c);
      ++i;
    }
  }
  return out;
}

}  // namespace

namespace detail {

std::string trimText(std::string_view text, TrimEnds ends) {
  size_t b = 0, e = text.size();
  // The end scan stops at b, so text that is all whitespace leaves b equal to e and gives an empty
  // string instead of a negative length.
  if (ends != TrimEnds::End)
    while (b < e && isSpace(text[b])) ++b;
  if (ends != TrimEnds::Start)
    while (e > b && isSpace(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

std::optional<std::string> trimText(std::string_view text, TrimEnds ends, bool emptyToNothing) {
  std::string out = trimText(text, ends);
  if (emptyToNothing && out.empty()) return std::nullopt;
  return out;
}

std::optional<std::string> trimOptional(const std::optional<std::string>& text, TrimEnds ends,
                                        bool emptyToNothing) {
  if (!text) return std::nullopt;
  return trimText(*text, ends, emptyToNothing);
}

Value trimValue(const Value& value, TrimEnds ends, bool emptyToNothing) {
  if (!value.isText()) return value;
  // An empty optional from trimText becomes an absent Value, so with emptyToNothing a blank text
  // turns absent rather than "".
  return Value(trimText(value.text(), ends, emptyToNothing));
}

nlohmann::json& trimJson(nlohmann::json& value, TrimEnds ends, bool emptyToNothing) {
  if (value.is_string()) {
    // The reference points into value itself, but trimText returns a copy, so value can be
    // overwritten on the next line.
    auto out = trimText(value.get_ref<const std::string&>(), ends, emptyToNothing);
    value = out ? nlohmann::json(*out) : nlohmann::json();
  } else if (value.is_array()) {
    // A list ends at its first missing element.
    for (auto& element : value) {
      if (element.is_null()) break;
      trimJson(element, ends, emptyToNothing);
    }
  }
  return value;
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator,
                                   bool trimFields) {
  std::vector<std::string> fields;
  if (separator.empty()) {
    fields.emplace_back(text);
  } else {
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
      fields.emplace_back(text.substr(start, at - start));
      // Moving past the whole separator keeps matches from overlapping. For "a,,b" the matches at
      // 1 and 2 give "a" and "", and the rest from 3 gives "b".
      start = at + separator.size();
    }
    fields.emplace_back(text.substr(start));
  }
  // Only the two ends are dropped when empty; inner empty fields are data.
  if (!fields.empty() && fields.back().empty()) fields.pop_back();
  // The emptiness is checked again because the line above may have removed the only field, as it
  // does for empty text.
  if (!fields.empty() && fields.front().empty()) fields.erase(fields.begin());
  // Trimming comes after the ends are dropped, so a blank end field survives as an empty string.
  if (trimFields)
    for (auto& f : fields) f = trimText(f, TrimEnds::Both);
  return fields;
}

std::string unescapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Both escapes are decoded in one pass over the input, so a "+" that comes out of "%2B" is not
    // turned into a space afterwards.
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
               hexDigit(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A. The loop's own ++i steps over one of the three
      // characters and the line below over the two digits.
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace detail

std::optional<std::vector<std::string>> split(const Value& text, std::string_view separator,
                                              bool trimFields) {
  if (text.isAbsent()) return std::nullopt;
  // Numbers must be handled before the last line, because text() is valid only for a Value that
  // holds text.
  if (text.isNumber()) return detail::splitText(numberToText(text.number()), separator, trimFields);
  return detail::splitText(text.text(), separator, trimFields);
}

std::string escape(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // As a signed char, a byte above 127 would be negative, pass the c < 32 test and be escaped;
    // unsigned keeps UTF-8 bytes intact and the kHex indexes within 0 to 15. "+" is 43, so 43 >> 4
    // = 2 and 43 & 15 = 11 give "%2B".
    auto c = static_cast<unsigned char>(ch);
    if (c == '&' || c == '=' || c == '+' || c < 32 || c == 127) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (c == ' ') {
      out += '+';
    } else {
      out += ch;
    }
  }
  return out;
}

std::string setCase(const Value& caseName, std::string_view text) {
  // A number as the case name also leaves the text alone, and the check must come before text() is
  // called on it.
  if (!caseName.isText() || caseName.text().empty() || caseName.text() == "none")
    return std::string(text);
  std::string name = lowerAll(detail::trimText(caseName.text(), TrimEnds::Both));
  if (name == "lowercase") return lowerAll(text);
  if (name == "uppercase") {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
  }
  if (name == "capitalize" || name == "title") return capitalize(text);
  return std::string(text);
}

std::string toLower(std::string_view text) {
  return lowerAll(text);
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty pattern is found at every position without moving start, so the loop below would
  // never end.
  if (from.empty()) return std::string(text);
  std::string out;
  size_t start = 0;
  for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    out.append(text.substr(start, at - start));
    // The replacement goes to out and is not searched again, so replacing "a" with "aa" ends,
    // turning "aba" into "aabaa".
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace funx
