/*
 * Reads the undelivered events back from disk and replaces the file whole on each save. load()
 * keeps just the lines that parse as objects with a string id, so its caller can read that field
 * unchecked. save() writes a temporary file beside the target, syncs it and only then renames it
 * over the old one; a failed write or rename removes the temporary file and leaves the old list in
 * place.
 */
#include "platform/analytics/queue_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace platform::analytics {

QueueFile::Loaded QueueFile::load() const {
  Loaded out;
  std::ifstream in(path_, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // With exceptions off, a malformed line parses to a discarded value, which is_object()
    // rejects.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("id") && j["id"].is_string())
      out.lines.push_back(line);
    else
      ++out.unreadable;
  }
  return out;
}

namespace {

std::string errorText(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// write() may take fewer bytes than asked, so each pass goes on from done; an interrupted call is
// repeated.
bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> QueueFile::save(const std::vector<std::string>& lines) const {
  namespace fs = std::filesystem;
  fs::path target(path_);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string data;
  for (const auto& l : lines) data += l + '\n';

  std::string temp = path_ + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errorText("cannot create " + temp);
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  // The error text is taken before close and unlink, which may change errno.
  std::string err = ok ? "" : errorText("cannot write " + temp);
  ::close(fd);
  if (!ok) {
    ::unlink(temp.c_str());
    return err;
  }
  if (::rename(temp.c_str(), path_.c_str()) != 0) {
    err = errorText("cannot replace " + path_);
    ::unlink(temp.c_str());
    return err;
  }
  // The rename itself lasts only once the folder is on disk too.
  std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return std::nullopt;
}

}  // namespace platform::analytics
