#pragma once

#include <concepts>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace funx {

// Arithmetic types that stand for a number; a flag or a character does not.
template <class N>
concept Number = std::is_arithmetic_v<N> && !std::is_same_v<N, bool> && !std::is_same_v<N, char>;

// A loosely typed argument: a text, a number, or absent. Callers of this
// library hand sizes, colours and style fields around in any of these forms,
// and "absent" means something different from the empty text.
class Value {
 public:
  Value() = default;
  Value(std::nullopt_t) {}
  template <Number N>
  Value(N number) : v_(static_cast<double>(number)) {}
  Value(bool) = delete;  // a flag is not a size; refuse it rather than guess
  Value(const char* text) {
    if (text) v_ = std::string(text);
  }
  Value(std::string text) : v_(std::move(text)) {}
  Value(std::string_view text) : v_(std::string(text)) {}
  Value(const std::optional<std::string>& text) {
    if (text) v_ = *text;
  }
  Value(const std::optional<double>& number) {
    if (number) v_ = *number;
  }

  bool isAbsent() const { return std::holds_alternative<std::monostate>(v_); }
  bool isNumber() const { return std::holds_alternative<double>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  // Only valid for the matching kind.
  double number() const { return std::get<double>(v_); }
  const std::string& text() const { return std::get<std::string>(v_); }

  bool operator==(const Value&) const = default;

 private:
  std::variant<std::monostate, double, std::string> v_;
};

// Decimal text of a number as the app writes it: whole numbers without a
// fraction ("320"), others with up to 14 significant digits ("105.6").
std::string numberToText(double n);

// Reads text as a decimal number: optional sign, digits with an optional
// fraction, an optional exponent, and optional whitespace at either end.
// Anything else (hexadecimal, "inf", trailing words) gives nothing.
std::optional<double> parseNumber(std::string_view text);

// Whether a byte is one of the six ASCII whitespace characters.
inline bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::ostream& operator<<(std::ostream& os, const Value& v);

}  // namespace funx
