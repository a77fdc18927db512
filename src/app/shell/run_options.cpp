/*
 * Checks values given as text: screen size, seed, snapshot name and data folder. A refusal comes
 * back as false, as an empty optional or, for the folder, as a sentence saying what is wrong.
 */
#include "app/shell/run_options.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace app {

namespace fs = std::filesystem;

bool isWholeNumber(const std::string& s, size_t maxDigits) {
  return !s.empty() && s.size() <= maxDigits &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool parseScreenSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  std::string a = s.substr(0, x), b = s.substr(x + 1);
  // Five digits keep both values at 99999 or less, well inside the range of std::stoi, so it
  // cannot throw.
  if (!isWholeNumber(a, 5) || !isWholeNumber(b, 5)) return false;
  w = std::stoi(a);
  h = std::stoi(b);
  return w > 0 && h > 0;
}

std::optional<std::uint64_t> parseSeed(const std::string& s) {
  const char* end = s.data() + s.size();
  if (s.empty()) return std::nullopt;
  // A minus sign sends the text through the signed type, so -1 becomes 18446744073709551615;
  // without one the full unsigned range is open.
  if (s[0] == '-') {
    std::int64_t v = 0;
    auto r = std::from_chars(s.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return static_cast<std::uint64_t>(v);
  }
  std::uint64_t v = 0;
  auto r = std::from_chars(s.data(), end, v);
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return v;
}

bool isSnapshotName(const std::string& file) {
  if (file.size() <= 4) return false;
  std::string ext = file.substr(file.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The character before the dot must not be a slash, so "shots/.png" is refused as having no
  // name.
  return (ext == ".png" || ext == ".bmp") && file[file.size() - 5] != '/';
}

std::optional<std::string> dataDirProblem(const std::string& dir) {
  // With an error code passed in, the filesystem queries report failure through it instead of
  // throwing.
  std::error_code ec;
  fs::path p(dir);
  if (dir.empty()) return "an empty name is no folder";
  if (fs::exists(p, ec) && !fs::is_directory(p, ec)) return dir + " is not a folder";
  if (!fs::exists(p, ec)) {
    fs::create_directories(p, ec);
    if (ec) return "cannot make " + dir + ": " + ec.message();
  }
  if (access(dir.c_str(), W_OK | X_OK) != 0) return "cannot write in " + dir;
  // The app keeps its files in three folders of its own under it.
  for (const char* sub : {"documents", "caches", "tmp"}) {
    fs::path s = p / sub;
    if (fs::exists(s, ec) && !fs::is_directory(s, ec)) return s.string() + " is not a folder";
    if (fs::exists(s, ec) && access(s.c_str(), W_OK | X_OK) != 0)
      return "cannot write in " + s.string();
  }
  return std::nullopt;
}

}  // namespace app
