#include "platform/analytics/file_sink.h"

#include <iostream>

#include "platform/analytics/event_json.h"

namespace platform::analytics {

FileSink::FileSink(std::string path) : path_(std::move(path)) {
  out_.open(path_, std::ios::app | std::ios::binary);
  if (!out_.is_open()) {
    std::cout << "analytics - cannot write " << path_ << std::endl;
    failureSaid_ = true;
  }
}

void FileSink::deliver(const Event& e) {
  if (!out_.is_open()) return;
  // Flushed per line so a run that ends abruptly keeps what it logged.
  out_ << jsonLine(eventJson(e)) << '\n' << std::flush;
  if (!out_.good() && !failureSaid_) {
    std::cout << "analytics - cannot write " << path_ << std::endl;
    failureSaid_ = true;
  }
}

}  // namespace platform::analytics
