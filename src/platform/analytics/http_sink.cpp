/*
 * Queues analytics events in memory and posts them in batches to a web service from a worker
 * thread, with a file that carries unsent ones over to the next run. The constructor refills the
 * queue from that file before it starts the worker; deliver() appends and wakes run(), which saves
 * the queue whenever dirty_ is set and only then sends from its front through post(). m_ is
 * released around file writes, the loading of curl and requests. The worker does not print: it
 * leaves lines in notices_ for deliver() and the destructor to put on the console.
 */
#include "platform/analytics/http_sink.h"

#include "config/build.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>
#include <set>

#include "platform/analytics/curl_library.h"
#include "platform/analytics/event_json.h"

namespace platform::analytics {

namespace {

// Throws the response body away, which curl would otherwise write to stdout. The full byte count
// must be returned, as curl takes a smaller one for a write error and fails the transfer.
size_t discard(char*, size_t size, size_t count, void*) {
  return size * count;
}

// Gives 16 hex digits drawn anew each run. nextId_ starts at 1 every time, so without the prefix a
// new event could share an id with one an earlier run left in the queue file.
std::string randomPrefix() {
  std::random_device rd;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
  return buf;
}

}  // namespace

HttpSink::HttpSink(HttpSinkOptions options)
    : options_(std::move(options)), file_(options_.queueFile), idPrefix_(randomPrefix()) {
  // deliver() pops the front of a full queue, so the limit must be at least 1; a batch size of 0
  // would build empty requests and never shorten the queue.
  options_.maxQueued = std::max<size_t>(1, options_.maxQueued);
  options_.batchSize = std::max<size_t>(1, options_.batchSize);

  QueueFile::Loaded loaded = file_.load();
  if (loaded.notice) std::cout << *loaded.notice << std::endl;
  for (auto& line : loaded.lines) {
    // load() passes on only lines that are objects with a string "id", so neither the parse nor
    // the lookup is checked here.
    auto j = nlohmann::json::parse(line, nullptr, false);
    queue_.push_back(Item{j["id"].get<std::string>(), std::move(line)});
  }
  if (loaded.unreadable > 0) {
    std::cout << "analytics - skipped " << loaded.unreadable << " unreadable line"
              << (loaded.unreadable == 1 ? "" : "s") << " of " << file_.path() << std::endl;
    dirty_ = true;
  }
  if (queue_.size() > options_.maxQueued) {
    size_t extra = queue_.size() - options_.maxQueued;
    queue_.erase(queue_.begin(), queue_.begin() + extra);
    dropped_ += extra;
    dropSaid_ = true;
    dirty_ = true;
    std::cout << "analytics - queue full (" << options_.maxQueued << " events), dropped the "
              << extra << " oldest" << std::endl;
  }
  worker_ = std::thread(&HttpSink::run, this);
}

HttpSink::~HttpSink() {
  {
    // Set under the lock so that the worker cannot find stopping_ false and then miss the notify
    // before it sleeps.
    std::lock_guard lock(m_);
    stopping_ = true;
    // The worker makes the handle under this lock, so it is either seen
    // here and woken, or made after stopping_ is set and never waited on.
    if (multi_) curl_->multi_wakeup(static_cast<CURLM*>(multi_));
  }
  wake_.notify_all();
  worker_.join();
  if (multi_) curl_->multi_cleanup(static_cast<CURLM*>(multi_));
  printNotices();
}

void HttpSink::deliver(const Event& e) {
  nlohmann::json j = eventJson(e);
  // nextId_ is not under the lock, so events must be delivered from one thread at a time.
  std::string id = idPrefix_ + "-" + std::to_string(nextId_++);
  j["id"] = id;
  j["tid"] = e.trackingId;
  Item item{id, jsonLine(j)};
  bool sayDrop = false;
  {
    std::lock_guard lock(m_);
    if (queue_.size() >= options_.maxQueued) {
      queue_.pop_front();
      ++dropped_;
      sayDrop = !dropSaid_;
      dropSaid_ = true;
    }
    queue_.push_back(std::move(item));
    dirty_ = true;
  }
  wake_.notify_one();
  if (sayDrop)
    std::cout << "analytics - queue full (" << options_.maxQueued << " events), dropping the oldest"
              << std::endl;
  printNotices();
}

size_t HttpSink::pending() const {
  std::lock_guard lock(m_);
  return queue_.size();
}

size_t HttpSink::dropped() const {
  std::lock_guard lock(m_);
  return dropped_;
}

void HttpSink::note(std::string line) {
  notices_.push_back(std::move(line));
}

void HttpSink::printNotices() {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(m_);
    lines.swap(notices_);
  }
  for (const auto& l : lines) std::cout << l << std::endl;
}

void HttpSink::run() {
  using Clock = std::chrono::steady_clock;
  // With CURLOPT_NOSIGNAL curl leaves SIGPIPE alone; a write to a closed TLS
  // connection must not end the app, so this thread never takes it.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  CURL* easy = nullptr;
  bool loadTried = false;
  auto backoff = options_.retryFirst;
  Clock::time_point retryAt = Clock::now();
  bool writeFailureSaid = false;

  std::unique_lock lock(m_);
  auto saveIfDirty = [&] {
    if (!dirty_) return false;
    std::vector<std::string> lines;
    lines.reserve(queue_.size());
    for (const auto& i : queue_) lines.push_back(i.line);
    // Cleared before the lock is released: an event queued during the write sets it again and gets
    // a save of its own.
    dirty_ = false;
    lock.unlock();
    auto err = file_.save(lines);
    lock.lock();
    if (err && !writeFailureSaid) note("analytics - " + *err);
    writeFailureSaid = writeFailureSaid || err.has_value();
    return true;
  };

  while (true) {
    // After a save the loop starts over, since the queue may have changed while the lock was free.
    // The worker therefore leaves only when there is nothing new to save.
    if (saveIfDirty()) continue;
    if (stopping_) break;
    if (!loadTried && !queue_.empty()) {
      // libcurl is loaded when there is first something to send.
      // Loading takes a while; deliver() must not wait on it.
      loadTried = true;
      lock.unlock();
      std::string error;
      const CurlLibrary* curl = curlLibrary(error);
      CURL* e = curl ? curl->easy_init() : nullptr;
      CURLM* m = curl ? curl->multi_init() : nullptr;
      lock.lock();
      curl_ = curl;
      easy = e;
      multi_ = m;
      if (!curl) note("analytics - " + error + "; events are kept to send later");
      continue;
    }
    if (!easy || !multi_) {
      // Without curl nothing can be sent; the queue file still keeps everything.
      wake_.wait(lock, [&] { return dirty_ || stopping_.load(); });
      continue;
    }
    if (!queue_.empty() && Clock::now() >= retryAt) {
      size_t n = std::min(options_.batchSize, queue_.size());
      std::set<std::string> ids;
      std::string body = "{\"events\":[";
      for (size_t i = 0; i < n; ++i) {
        if (i) body += ',';
        body += queue_[i].line;
        ids.insert(queue_[i].id);
      }
      body += "]}";
      lock.unlock();
      long status = 0;
      std::string failure;
      Outcome outcome = post(easy, body, status, failure);
      lock.lock();
      if (outcome == Outcome::Failed) {
        // A request cut short by shutdown is not counted as a failure of the service; its events
        // stay queued.
        if (stopping_) continue;
        ++failedAttempts_;
        // Said once per kind and run: a service that stays down must not
        // fill the console, nor fail unseen.
        std::string kind = status ? "HTTP " + std::to_string(status) : failure;
        if (failuresSaid_.insert(kind).second)
          note("analytics - events not delivered (" + kind + "); trying again later");
        // With the default options the waits are 2, 4, 8 and so on up to 256 seconds, then 300
        // from there on.
        retryAt = Clock::now() + backoff;
        backoff = std::min(backoff * 2, options_.retryLongest);
        continue;
      }
      // Some of the batch may have been dropped meanwhile to make room.
      std::erase_if(queue_, [&](const Item& i) { return ids.count(i.id) > 0; });
      dirty_ = true;
      if (outcome == Outcome::Delivered) {
        delivered_ += n;
        dropSaid_ = false;
      } else {
        note("analytics - the service refused " + std::to_string(n) + " event" +
             (n == 1 ? "" : "s") + " (HTTP " + std::to_string(status) + "), dropped");
      }
      backoff = options_.retryFirst;
      retryAt = Clock::now();
      continue;
    }
    // A new event sets dirty_ and so ends either wait to be saved, but while a retry is pending it
    // is not sent before retryAt.
    if (queue_.empty())
      wake_.wait(lock, [&] { return dirty_ || stopping_.load() || !queue_.empty(); });
    else
      wake_.wait_until(lock, retryAt, [&] { return dirty_ || stopping_.load(); });
  }
  saveIfDirty();
  lock.unlock();
  if (easy) curl_->easy_cleanup(easy);
}

// Runs one request on the worker, without m_ held. It drives the multi interface rather than a
// blocking call so that multi_wakeup() from the destructor can cut the wait short.
HttpSink::Outcome HttpSink::post(void* handle, const std::string& body, long& status,
                                 std::string& failure) {
  CURL* easy = static_cast<CURL*>(handle);
  CURLM* multi = static_cast<CURLM*>(multi_);
  curl_slist* headers = curl_->slist_append(nullptr, "Content-Type: application/json");
  curl_->easy_setopt(easy, CURLOPT_URL, options_.endpoint.c_str());
  // curl keeps this pointer and does not copy the body, so the string must live until the transfer
  // is over.
  curl_->easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
  curl_->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_->easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
  curl_->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.timeout.count()));
  curl_->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // The address comes from settings; it may only ever reach a web server.
  curl_->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_->easy_setopt(easy, CURLOPT_USERAGENT, "Orantia/" ORANTIA_VERSION);
  curl_->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);

  CURLcode result = CURLE_OK;
  bool finished = false;
  if (curl_->multi_add_handle(multi, easy) == CURLM_OK) {
    int running = 1;
    while (!stopping_) {
      if (curl_->multi_perform(multi, &running) != CURLM_OK) break;
      int left = 0;
      while (CURLMsg* msg = curl_->multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
          result = msg->data.result;
          finished = true;
        }
      }
      if (finished || running == 0) break;
      // Returns when there is something to do, or at once when woken for shutdown.
      curl_->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Done before the headers are freed, as the transfer refers to them, and so that the handle
    // can be added again for the next batch.
    curl_->multi_remove_handle(multi, easy);
  }
  curl_->slist_free_all(headers);
  if (!finished || result != CURLE_OK) {
    failure = finished ? curl_->easy_strerror(result) : "the request did not finish";
    return Outcome::Failed;
  }
  curl_->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 200 && status < 300) return Outcome::Delivered;
  // A 404 would be refused again, so the batch is given up; 408 and 429 are passing conditions
  // and, like a 503, keep it for another try.
  if (status >= 400 && status < 500 && status != 408 && status != 429) return Outcome::Refused;
  return Outcome::Failed;
}

}  // namespace platform::analytics
