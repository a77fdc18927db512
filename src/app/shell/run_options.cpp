#include "app/shell/run_options.h"

#include <algorithm>

namespace app {

bool isWholeNumber(const std::string& s, size_t maxDigits) {
  return !s.empty() && s.size() <= maxDigits &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool parseScreenSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  std::string a = s.substr(0, x), b = s.substr(x + 1);
  if (!isWholeNumber(a, 5) || !isWholeNumber(b, 5)) return false;
  w = std::stoi(a);
  h = std::stoi(b);
  return w > 0 && h > 0;
}

}  // namespace app
