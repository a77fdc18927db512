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
// statuses it is given for its first requests, then 200 (or the status it is
// told to answer always); it can hold requests until released.
class TestServer {
 public:
  explicit TestServer(int port = 0) {
    // One request per connection, so stopping never waits on an idle client.
    server_.set_keep_alive_max_count(1);
    server_.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(m_);
      ++requests_;
      arrivals_.push_back(std::chrono::steady_clock::now());
      contentType_ = req.get_header_value("Content-Type");
      changed_.notify_all();
      changed_.wait(lock, [&] { return !holding_; });
      int status = afterwards_;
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
  // What every request after the listed ones gets.
  void answerAlways(int status) {
    std::lock_guard lock(m_);
    afterwards_ = status;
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
  // When each request reached the handler, in order.
  std::vector<std::chrono::steady_clock::time_point> arrivals() const {
    std::lock_guard lock(m_);
    return arrivals_;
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
  int afterwards_ = 200;
  std::vector<std::chrono::steady_clock::time_point> arrivals_;
  bool holding_ = false;
  size_t requests_ = 0;
  int badBodies_ = 0;
  std::string contentType_;
  std::vector<nlohmann::json> accepted_;
};

// A loopback port that is bound but never listens: every connection to it is
// refused, and for as long as this lives no other server can take the port.
class ClosedPort {
 public:
  ClosedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port_ = ntohs(addr.sin_port);
  }
  ~ClosedPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = -1;
};

}  // namespace analyticstest
