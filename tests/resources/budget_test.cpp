// What the shipped pictures and sounds take, against their 90 MB.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "harness.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kBudgetBytes = 90'000'000;

// The part a shipped file counts in, or "" for what is neither picture nor sound.
std::string partOf(const fs::path& relative) {
  std::string ext = relative.extension().string();
  std::string top = relative.begin()->string();
  if (ext == ".mp3") return top == "All_music" ? "music" : "other sounds";
  if (ext != ".png" && ext != ".jpg" && ext != ".gif") return "";
  std::string path = relative.generic_string();
  if (path.starts_with("assets/backgrounds/")) return "backgrounds";
  if (path.starts_with("assets/circles/")) return "emblems";
  return "other pictures";
}

}  // namespace

TEST(Budget, PicturesAndSoundsStayUnderNinetyMegabytes) {
  const fs::path root = harness::resourceDir();
  std::map<std::string, std::uintmax_t> parts;
  std::uintmax_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::string part = partOf(fs::relative(e.path(), root));
    if (part.empty()) continue;
    parts[part] += e.file_size();
    total += e.file_size();
  }
  // Each part is there: an empty folder is no budget kept.
  for (const char* part : {"music", "backgrounds", "emblems", "other pictures", "other sounds"})
    EXPECT_GT(parts[part], 0u) << part;
  std::string table;
  for (const auto& [part, bytes] : parts) {
    char line[96];
    std::snprintf(line, sizeof line, "  %-16s %12ju bytes\n", part.c_str(), bytes);
    table += line;
  }
  std::printf("%s  %-16s %12ju bytes of %ju\n", table.c_str(), "total", total, kBudgetBytes);
  EXPECT_LT(total, kBudgetBytes) << table;
}
