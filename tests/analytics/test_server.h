#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace analyticstest {

// Waits, a little at a time, until `cond` holds; false if it never does.
template <typename F>
bool eventually(F cond) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline std::vector<std::string> fileLines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

// An analytics service on 127.0.0.1 in a thread of its own. It answers the
// statuses it is given for its first requests, then 200; it can hold
// requests until released.
class TestServer {
 public:
  explicit TestServer(int port = 0) {
    // One request per connection, so stopping never waits on an idle client.
    server_.set_keep_alive_max_count(1);
    server_.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(m_);
      ++requests_;
      contentType_ = req.get_header_value("Content-Type");
      changed_.notify_all();
      changed_.wait(lock, [&] { return !holding_; });
      int status = 200;
      if (!statuses_.empty()) {
        status = statuses_.front();
        statuses_.pop_front();
      }
      if (status / 100 == 2) {
        auto body = nlohmann::json::parse(req.body, nullptr, false);
        if (body.is_object() && body["events"].is_array())
          for (auto& e : body["events"]) accepted_.push_back(e);
        else
          badBodies_++;
      }
      res.status = status;
      res.set_content("{}", "application/json");
    });
    if (port == 0)
      port_ = server_.bind_to_any_port("127.0.0.1");
    else if (server_.bind_to_port("127.0.0.1", port))
      port_ = port;
    if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TestServer() {
    release();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // A port on which nothing listens (for a while at least): the service is down.
  static int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
  }

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }

  void answerFirst(std::vector<int> statuses) {
    std::lock_guard lock(m_);
    statuses_.assign(statuses.begin(), statuses.end());
  }
  void hold() {
    std::lock_guard lock(m_);
    holding_ = true;
  }
  void release() {
    std::lock_guard lock(m_);
    holding_ = false;
    changed_.notify_all();
  }

  size_t requests() const {
    std::lock_guard lock(m_);
    return requests_;
  }
  std::vector<nlohmann::json> accepted() const {
    std::lock_guard lock(m_);
    return accepted_;
  }
  // The labels of the accepted events, in the order they came.
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (auto& e : accepted()) out.push_back(e.value("label", ""));
    return out;
  }
  std::string contentType() const {
    std::lock_guard lock(m_);
    return contentType_;
  }
  int badBodies() const {
    std::lock_guard lock(m_);
    return badBodies_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  mutable std::mutex m_;
  std::condition_variable changed_;
  std::deque<int> statuses_;
  bool holding_ = false;
  size_t requests_ = 0;
  int badBodies_ = 0;
  std::string contentType_;
  std::vector<nlohmann::json> accepted_;
};

}  // namespace analyticstest
