/*
 * Runs the HTTP sink against a local server and checks what arrives, what stays in the queue file
 * and what is printed. Events go from deliver into a bounded queue that is mirrored on disk, then
 * in batches to the server; they leave the queue when a batch is accepted or refused for good.
 * Sending happens in the background, so the tests poll with eventually before they compare
 * results. Sinks made within one test share the queue file, which is how a restart is played out:
 * the first sink is destroyed and the next one picks up its events.
 */
#include "platform/analytics/http_sink.h"

#include <gtest/gtest.h>

#include <set>

#include "harness.h"
#include "test_server.h"

using namespace platform::analytics;
using analyticstest::ClosedPort;
using analyticstest::eventually;
using analyticstest::fileLines;
using analyticstest::TestServer;

namespace {

class HttpSinkTest : public ::testing::Test {
 protected:
  HttpSinkOptions options(const std::string& url, size_t maxQueued = 1000) {
    HttpSinkOptions o;
    o.endpoint = url;
    o.queueFile = queueFile;
    o.maxQueued = maxQueued;
    // With batches of three, seven events need at least three requests (3 + 3 + 1); more are
    // possible when a batch leaves before it is full.
    o.batchSize = 3;
    // Short waits keep the tests quick; the backoff test derives its expected gaps from this pair,
    // so change them together.
    o.retryFirst = std::chrono::milliseconds(5);
    o.retryLongest = std::chrono::milliseconds(40);
    return o;
  }
  static std::string urlAt(int port) {
    return "http://127.0.0.1:" + std::to_string(port) + "/collect";
  }
  static Event event(int n) {
    Event e;
    e.category = "Step Change";
    e.action = "Gratitud | paso " + std::to_string(n);
    e.label = std::to_string(n);
    e.appName = "Selvaran Espanol";
    e.trackingId = "UA-TEST-1";
    // A time that differs per event lets a test tell which event it got: event 1 carries
    // 1700000001.
    e.time = 1700000000 + n;
    return e;
  }
  static std::vector<std::string> labels(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
  }
  // Counts lines on disk, not events in memory; the two can differ for a moment while a sink is
  // running.
  size_t queued() const { return fileLines(queueFile).size(); }

  // Must stay declared before queueFile, whose initializer calls dir.path().
  harness::TempDir dir;
  std::string queueFile = (dir.path() / "caches" / "analytics-queue.jsonl").string();
};

}  // namespace

TEST_F(HttpSinkTest, DeliversEventsAsJsonToTheService) {
  TestServer server;
  ASSERT_GT(server.port(), 0);
  {
    HttpSink sink(options(server.url()));
    for (int i = 1; i <= 7; ++i) sink.deliver(event(i));
    // The server records an event before the sink has read the answer, so both sides must be done
    // before the counters are compared.
    ASSERT_TRUE(eventually([&] { return server.accepted().size() >= 7 && sink.pending() == 0; }));
    EXPECT_EQ(sink.delivered(), 7u);
  }
  EXPECT_EQ(server.labels(), labels(1, 7));
  EXPECT_EQ(server.contentType(), "application/json");
  EXPECT_EQ(server.badBodies(), 0);
  EXPECT_GE(server.requests(), 3u) << "batches of three";
  auto first = server.accepted().front();
  EXPECT_EQ(first["category"], "Step Change");
  EXPECT_EQ(first["action"], "Gratitud | paso 1");
  EXPECT_EQ(first["app"], "Selvaran Espanol");
  EXPECT_EQ(first["tid"], "UA-TEST-1");
  EXPECT_DOUBLE_EQ(first["time"].get<double>(), 1700000001);
  std::set<std::string> ids;
  for (auto& e : server.accepted()) ids.insert(e["id"].get<std::string>());
  EXPECT_EQ(ids.size(), 7u) << "every event has an id of its own";
  EXPECT_EQ(queued(), 0u);
}

TEST_F(HttpSinkTest, NothingLostWhileTheServiceIsDownAndAcrossARestart) {
  // The port is free but has no listener, so connections are refused until the TestServer below
  // binds the same number.
  int port = TestServer::freePort();
  ASSERT_GT(port, 0);
  {
    HttpSink sink(options(urlAt(port)));
    for (int i = 1; i <= 5; ++i) sink.deliver(event(i));
    // Kept on disk while it keeps trying.
    ASSERT_TRUE(eventually([&] { return queued() == 5 && sink.failedAttempts() >= 2; }));
  }
  ASSERT_EQ(queued(), 5u) << "the queue outlives the run";

  TestServer server(port);
  ASSERT_EQ(server.port(), port);
  HttpSink sink(options(urlAt(port)));
  // Events 1 to 5 come from the file and 6 to 8 are new; the stored ones must go out first for the
  // labels to read 1 to 8.
  for (int i = 6; i <= 8; ++i) sink.deliver(event(i));
  ASSERT_TRUE(eventually([&] { return server.accepted().size() >= 8 && queued() == 0; }));
  // Refused connections never reach the service, so here not even the
  // repeats that at-least-once allows happen: each event exactly once, in order.
  EXPECT_EQ(server.labels(), labels(1, 8));
}

TEST_F(HttpSinkTest, RetriesUntilTheServiceComesBack) {
  int port = TestServer::freePort();
  HttpSink sink(options(urlAt(port)));
  sink.deliver(event(1));
  sink.deliver(event(2));
  ASSERT_TRUE(eventually([&] { return sink.failedAttempts() >= 3; }));
  TestServer server(port);
  // Delivered once the server is up, yet it has to queue behind events 1 and 2, which are still
  // waiting for their retry.
  sink.deliver(event(3));
  ASSERT_TRUE(eventually([&] { return server.accepted().size() >= 3 && sink.pending() == 0; }));
  EXPECT_EQ(server.labels(), labels(1, 3));
}

TEST_F(HttpSinkTest, ServerErrorsAreRetriedRefusalsDropTheBatch) {
  TestServer server;
  // Each request takes one status from the front of this list; the fifth and later requests get
  // 200.
  server.answerFirst({500, 503, 429, 400});
  harness::Console console;
  HttpSink sink(options(server.url()));
  sink.deliver(event(1));
  // 500, 503 and 429 are tried again; the 400 drops the event.
  ASSERT_TRUE(eventually([&] { return server.requests() >= 4 && sink.pending() == 0; }));
  EXPECT_TRUE(server.accepted().empty());
  // The 400 is not counted here: it ends the batch instead of scheduling another try.
  EXPECT_EQ(sink.failedAttempts(), 3u);
  sink.deliver(event(2));
  ASSERT_TRUE(eventually([&] { return server.accepted().size() >= 1 && sink.pending() == 0; }));
  EXPECT_EQ(server.labels(), labels(2, 2));
  // Each kind of failure is said once.
  EXPECT_EQ(console.lines(), (std::vector<std::string>{
                                 "analytics - events not delivered (HTTP 500); trying again later",
                                 "analytics - events not delivered (HTTP 503); trying again later",
                                 "analytics - events not delivered (HTTP 429); trying again later",
                                 "analytics - the service refused 1 event (HTTP 400), dropped"}));
}

TEST_F(HttpSinkTest, AServiceThatStaysDownIsSaidOncePerKindWithBackoff) {
  // A redirect (not followed) at every request, then nothing listening.
  TestServer server;
  server.answerAlways(302);
  harness::Console console;
  {
    HttpSink sink(options(server.url()));
    sink.deliver(event(1));
    // Six requests give the five gaps that are measured below.
    ASSERT_TRUE(eventually([&] { return server.requests() >= 6; }));
  }
  EXPECT_EQ(console.count("events not delivered (HTTP 302)"), 1u) << console.text();
  // Each retry waits at least as long as the one before, twice as long up to
  // the longest wait (5 ms doubled up to 40 ms): a busy machine only stretches
  // the gaps, it never shortens them.
  auto at = server.arrivals();
  ASSERT_GE(at.size(), 6u);
  // Entry i is the least gap between requests i and i + 1: the first wait is 5 ms, then 10, 20 and
  // 40, and the fifth stays at 40 because 80 would pass the limit.
  const int least[] = {5, 10, 20, 40, 40};
  for (size_t i = 0; i < std::size(least); ++i)
    EXPECT_GE(at[i + 1] - at[i], std::chrono::milliseconds(least[i])) << "retry " << i + 1;

  // Starts the count afresh, so the notes of the first sink do not mix with those of the second.
  console.clear();
  ClosedPort closed;
  ASSERT_GT(closed.port(), 0);
  HttpSink down(options(urlAt(closed.port())));
  down.deliver(event(2));
  ASSERT_TRUE(eventually([&] { return down.failedAttempts() >= 4; }));
  down.deliver(event(3));  // the notes are printed on the event thread
  EXPECT_EQ(console.count("events not delivered (Couldn't connect to server)"), 1u)
      << console.text();
  EXPECT_EQ(down.pending(), 3u);  // the first sink's event too, kept in the queue file
}

TEST_F(HttpSinkTest, FullQueueDropsTheOldestAndSaysSoOnce) {
  int port = TestServer::freePort();
  {
    harness::Console console;
    HttpSink sink(options(urlAt(port), 5));
    // With room for five, events 6, 7 and 8 push out 1, 2 and 3, which leaves 4 to 8. The note
    // appears once although three events are dropped.
    for (int i = 1; i <= 8; ++i) sink.deliver(event(i));
    EXPECT_EQ(sink.pending(), 5u);
    EXPECT_EQ(sink.dropped(), 3u);
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{"analytics - queue full (5 events), dropping the oldest"});
    // The queue in memory is checked at once above, but the file may lag behind it, so this has to
    // poll.
    ASSERT_TRUE(eventually([&] { return queued() == 5; }));
  }
  std::vector<std::string> kept;
  for (auto& l : fileLines(queueFile))
    kept.push_back(nlohmann::json::parse(l)["label"].get<std::string>());
  EXPECT_EQ(kept, labels(4, 8));

  // A smaller bound at the next start trims the stored queue the same way.
  TestServer server(port);
  harness::Console console;
  // The file holds 4 to 8; a bound of two drops 4, 5 and 6 and leaves 7 and 8. The console must
  // exist before the sink, because the note is printed during construction.
  HttpSink sink(options(urlAt(port), 2));
  EXPECT_EQ(console.lines(),
            std::vector<std::string>{"analytics - queue full (2 events), dropped the 3 oldest"});
  ASSERT_TRUE(eventually([&] { return server.accepted().size() >= 2 && queued() == 0; }));
  EXPECT_EQ(server.labels(), labels(7, 8));
}

TEST_F(HttpSinkTest, ShutdownEndsTheRequestInFlightAndKeepsItsEvents) {
  TestServer server;
  // The handler counts a request before it waits, so the test can see that the request has arrived
  // while its answer is still held back.
  server.hold();
  {
    HttpSink sink(options(server.url()));
    sink.deliver(event(1));
    ASSERT_TRUE(eventually([&] { return server.requests() >= 1; }));
  }  // must not wait for the held request's answer
  server.release();
  auto lines = fileLines(queueFile);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["label"], "1");
}

TEST_F(HttpSinkTest, UnreadableQueueLinesAreSkipped) {
  // The sink has not run yet, and an ofstream does not create missing directories.
  std::filesystem::create_directories(dir.path() / "caches");
  {
    std::ofstream out(queueFile);
    // Four lines are written: a good one, one that is not JSON, one that is JSON but has no id,
    // and another good one. The middle two make up the count of 2 in the note.
    out << R"({"id":"a-1","tid":"T","category":"c","action":"a","label":"1","app":"x","time":1})"
        << "\n{not json\n"
        << R"({"label":"no id"})"
        << "\n"
        << R"({"id":"a-2","tid":"T","category":"c","action":"a","label":"2","app":"x","time":2})"
        << "\n";
  }
  TestServer server;
  harness::Console console;
  HttpSink sink(options(server.url()));
  EXPECT_EQ(console.lines(),
            std::vector<std::string>{"analytics - skipped 2 unreadable lines of " + queueFile});
  ASSERT_TRUE(eventually([&] { return server.accepted().size() >= 2 && queued() == 0; }));
  EXPECT_EQ(server.labels(), labels(1, 2));
}

TEST_F(HttpSinkTest, TextThatIsNotUtf8IsSentReplaced) {
  TestServer server;
  HttpSink sink(options(server.url()));
  Event e = event(1);
  e.action = "bad \xff byte";
  sink.deliver(e);
  ASSERT_TRUE(eventually([&] { return server.accepted().size() >= 1; }));
  // The byte 0xFF cannot occur in UTF-8; it arrives as EF BF BD, the encoding of the replacement
  // character U+FFFD, and the text around it is untouched.
  EXPECT_EQ(server.accepted()[0]["action"], "bad \xEF\xBF\xBD byte");
}
