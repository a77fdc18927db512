#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/analytics.h"
#include "platform/analytics/queue_file.h"

namespace platform::analytics {

struct CurlLibrary;

struct HttpSinkOptions {
  std::string endpoint;   // http:// or https:// address events are POSTed to
  std::string queueFile;  // undelivered events, kept across runs
  size_t maxQueued = 1000;
  size_t batchSize = 20;  // events per request
  std::chrono::milliseconds retryFirst{2000}, retryLongest{std::chrono::minutes(5)};
  std::chrono::milliseconds timeout{5000};  // per request, connecting included
};

// Sends events to the analytics service from a worker thread. deliver() only
// queues under a lock; the worker writes the queue file and POSTs batches as
// JSON: {"events":[{"id","tid","category","action","label","app","time"}]}.
// Delivery is at least once: an event leaves the queue file only after the
// server answered 2xx, so a run that ends between the answer and the file's
// rewrite, or a request aborted at shutdown after the server took it, sends
// those events again next time. Each event carries a unique "id" so the
// service can drop such repeats. When the queue is full the oldest event goes
// (said once on the console); an answer of 4xx other than 408 and 429 drops
// the batch it refused rather than blocking the queue for ever.
class HttpSink : public Sink {
 public:
  explicit HttpSink(HttpSinkOptions options);
  // Ends the request in flight, saves the queue and joins the worker.
  ~HttpSink() override;
  HttpSink(const HttpSink&) = delete;
  HttpSink& operator=(const HttpSink&) = delete;

  void deliver(const Event& e) override;

  // For tests and diagnostics.
  size_t pending() const;
  size_t delivered() const { return delivered_; }
  size_t failedAttempts() const { return failedAttempts_; }
  size_t dropped() const;

 private:
  struct Item {
    std::string id;
    std::string line;
  };
  enum class Outcome { Delivered, Refused, Failed };

  void run();
  // `status` is the HTTP status, or 0 with `failure` the transfer's error.
  Outcome post(void* easy, const std::string& body, long& status, std::string& failure);
  void printNotices();
  void note(std::string line);  // worker side: printed later on the event thread

  HttpSinkOptions options_;
  QueueFile file_;
  std::string idPrefix_;
  std::uint64_t nextId_ = 1;

  mutable std::mutex m_;
  std::condition_variable wake_;
  std::deque<Item> queue_;
  bool dirty_ = false;
  size_t dropped_ = 0;
  bool dropSaid_ = false;
  std::vector<std::string> notices_;
  std::set<std::string> failuresSaid_;  // each kind of failed delivery is said once a run
  std::atomic<bool> stopping_{false};
  void* multi_ = nullptr;  // a CURLM, made by the worker, woken from the event thread at shutdown
  const CurlLibrary* curl_ = nullptr;  // loaded by the worker when it first sends
  std::atomic<size_t> delivered_{0}, failedAttempts_{0};
  std::thread worker_;
};

}  // namespace platform::analytics
