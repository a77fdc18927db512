/*
 * Reads and writes the list of unsent events as lines of JSON. load() sorts the lines into usable
 * ones and a count of the rest, and save() joins the lines it is given and replaces the file with
 * them.
 */
#include "platform/analytics/queue_file.h"

#include <filesystem>

#include "platform/json/json_store.h"
#include "platform/storage/storage.h"

namespace platform::analytics {

QueueFile::Loaded QueueFile::load() const {
  Loaded out;
  ReadResult bytes = readRegularFile(path_, kMaxRecordBytes, false);
  if (!bytes) {
    if (bytes.failure == ReadFailure::Missing) return out;
    // Events we cannot read now may be readable later: keep them, never
    // replace them with an empty queue.
    std::string name = std::filesystem::path(path_).filename().string();
    if (auto aside = keepAside(path_))
      out.notice = "analytics - the queue " + name + " could not be read (" +
                   describe(bytes.failure) + "); kept it as " +
                   std::filesystem::path(*aside).filename().string();
    else
      out.notice = "analytics - the queue " + name + " could not be read (" +
                   describe(bytes.failure) + ") nor moved aside";
    out.keptAside = true;
    return out;
  }
  std::string_view text = *bytes.bytes;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its newline. Without the test, npos + 1 would wrap to 0 and the same
    // text would be read for ever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty()) continue;
    auto j = parseJson(line);
    // HttpSink takes "id" as a string without checking, so a line that lacks one must not get
    // through.
    if (j && j->is_object() && j->contains("id") && (*j)["id"].is_string())
      out.lines.emplace_back(line);
    else
      ++out.unreadable;
  }
  return out;
}

std::optional<std::string> QueueFile::save(const std::vector<std::string>& lines) const {
  namespace fs = std::filesystem;
  fs::path target(path_);
  std::error_code ec;
  // An error here is not looked at; replaceFile() decides whether the save worked.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string data;
  for (const auto& l : lines) data += l + '\n';
  return replaceFile(path_, data);
}

}  // namespace platform::analytics
