#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::analytics {

// The undelivered events on disk, one JSON object a line. It is replaced
// whole (temporary file, fsync, rename), so a crash leaves the old list or the
// new one, never half of one.
class QueueFile {
 public:
  explicit QueueFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  struct Loaded {
    std::vector<std::string> lines;  // the readable events, oldest first
    size_t unreadable = 0;
    // A file there that could not be read at all is moved aside, so that the
    // events in it are not replaced by an empty queue; this line says so.
    std::optional<std::string> notice;
    bool keptAside = false;
  };
  // A missing file is an empty queue.
  Loaded load() const;
  // An error text when the file could not be replaced.
  std::optional<std::string> save(const std::vector<std::string>& lines) const;

 private:
  std::string path_;
};

}  // namespace platform::analytics
