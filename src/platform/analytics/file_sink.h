#pragma once

#include <fstream>
#include <string>

#include "platform/analytics/analytics.h"

namespace platform::analytics {

// Mirrors events to a file, one JSON object a line (category, action, label,
// app, time), appended to what the file holds. A file that cannot be opened
// is said once on the console; events then go only to the other sinks.
class FileSink : public Sink {
 public:
  explicit FileSink(std::string path);
  void deliver(const Event& e) override;
  bool ok() const { return out_.is_open() && out_.good(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::ofstream out_;
  bool failureSaid_ = false;
};

}  // namespace platform::analytics
