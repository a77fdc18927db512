#include "funx/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace funx {

std::string numberToText(double n) {
  char buf[64];
  if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", n);
    // "-0" reads oddly in a file name or a key.
    if (std::string_view(buf) == "-0") return "0";
  } else {
    std::snprintf(buf, sizeof buf, "%.14g", n);
  }
  return buf;
}

std::optional<double> parseNumber(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && isSpace(text[b])) ++b;
  while (e > b && isSpace(text[e - 1])) --e;
  std::string_view s = text.substr(b, e - b);
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - start;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t whole = digits();
  size_t fraction = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    fraction = digits();
  }
  if (whole + fraction == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // from_chars reads the same grammar, minus a leading "+", and ignores the
  // locale's decimal point.
  if (s[0] == '+') s.remove_prefix(1);
  double out = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond a double: strtod gives the signed infinity or zero it rounds to.
    std::string copy(s);
    out = std::strtod(copy.c_str(), nullptr);
  } else if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    return std::nullopt;
  }
  return out;
}

std::ostream& operator<<(std::ostream& os, const Value& v) {
  if (v.isAbsent()) return os << "(absent)";
  if (v.isNumber()) return os << v.number();
  return os << '\'' << v.text() << '\'';
}

}  // namespace funx
