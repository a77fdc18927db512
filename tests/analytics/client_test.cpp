/*
 * Exercises the analytics client, its sinks, the queue file and the settings that choose a remote
 * sink. Events are logged through a client or handed straight to a sink, then checked in memory,
 * in a file or at a local test server. Files live in temporary folders, and environment variables
 * are put back when their guard leaves scope, so the order of the tests does not matter to them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "harness.h"
#include "platform/analytics/analytics.h"
#include "platform/analytics/file_sink.h"
#include "platform/analytics/memory_sink.h"
#include "platform/analytics/queue_file.h"
#include "platform/analytics/remote_settings.h"
#include "test_server.h"

using namespace platform::analytics;
using analyticstest::fileLines;

namespace {
// Taken once before and once after logging, so that an event's time can be checked as lying
// between the two.
double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
}  // namespace

TEST(AnalyticsClient, EventsReachEverySinkWithTheAppAndTime) {
  Client client;
  EXPECT_FALSE(client.started());
  client.init("Selvaran Espanol", "UA-TEST-9");
  EXPECT_TRUE(client.started());
  EXPECT_EQ(client.appName(), "Selvaran Espanol");
  auto a = std::make_shared<MemorySink>();
  auto b = std::make_shared<MemorySink>();
  client.addSink(a);
  client.addSink(b);
  double before = wallSeconds();
  client.logEvent("Opened New Session", "Opened New Session", "2026-03-04");
  client.logEvent("Speaker Clicked", "Sound OFF", "2026-03-04");
  double after = wallSeconds();
  for (const auto& sink : {a, b}) {
    ASSERT_EQ(sink->events().size(), 2u);
    const Event& e = sink->events()[1];
    EXPECT_EQ(e.category, "Speaker Clicked");
    EXPECT_EQ(e.action, "Sound OFF");
    EXPECT_EQ(e.label, "2026-03-04");
    EXPECT_EQ(e.appName, "Selvaran Espanol");
    EXPECT_EQ(e.trackingId, "UA-TEST-9");
    EXPECT_GE(e.time, before);
    EXPECT_LE(e.time, after);
  }
  EXPECT_EQ(a->count("Speaker Clicked"), 1u);
  EXPECT_EQ(a->count("Speaker Clicked", "Sound ON"), 0u);

  // The test still holds both sinks, so a can be read after the client has let go of it; its count
  // must stay at 2.
  client.clearSinks();
  client.logEvent("x", "y", "z");
  EXPECT_EQ(a->events().size(), 2u);
}

TEST(AnalyticsClient, EventBeforeInitIsStillDelivered) {
  Client client;
  auto sink = std::make_shared<MemorySink>();
  client.addSink(sink);
  // No init has run, so the event carries an empty app name but must not be held back or dropped.
  client.logEvent("Early", "Early", "2026-03-04");
  ASSERT_EQ(sink->events().size(), 1u);
  EXPECT_EQ(sink->events()[0].appName, "");
}

TEST(AnalyticsFileSink, OneJsonObjectALineAppended) {
  harness::TempDir dir;
  std::string path = (dir.path() / "events.jsonl").string();
  Event e;
  e.category = "Step Change";
  // Quotes, a bar and non-ASCII letters must survive the trip through JSON without breaking the
  // one-line form.
  e.action = "Examen: \"Gratitud\" | paso 2 — ñ";
  e.label = "2026-03-04";
  e.appName = "Selvaran Espanol";
  e.trackingId = "UA-SECRET-NOT-MIRRORED";
  // A half second is exact in a double, so the parsed time can be compared with plain equality.
  e.time = 1772582400.5;
  {
    FileSink sink(path);
    EXPECT_TRUE(sink.ok());
    sink.deliver(e);
  }
  {
    FileSink again(path);  // a later run adds to the same file
    e.label = "2026-03-05";
    again.deliver(e);
  }
  auto lines = fileLines(path);
  ASSERT_EQ(lines.size(), 2u);
  auto first = nlohmann::json::parse(lines[0]);
  // Comparing the whole object also proves that nothing extra is written: a tracking id in the
  // file would fail here.
  EXPECT_EQ(first, (nlohmann::json{{"category", "Step Change"},
                                   {"action", "Examen: \"Gratitud\" | paso 2 — ñ"},
                                   {"label", "2026-03-04"},
                                   {"app", "Selvaran Espanol"},
                                   {"time", 1772582400.5}}));
  EXPECT_EQ(nlohmann::json::parse(lines[1])["label"], "2026-03-05");
}

TEST(AnalyticsFileSink, FileThatCannotBeWrittenIsSaidOnce) {
  harness::TempDir dir;
  std::string path = (dir.path() / "no-such-folder" / "events.jsonl").string();
  // Captures the console before the sink exists, so a line printed while opening counts as well as
  // one printed on delivery.
  harness::Console console;
  FileSink sink(path);
  EXPECT_FALSE(sink.ok());
  sink.deliver(Event{});
  sink.deliver(Event{});
  EXPECT_EQ(console.lines(), std::vector<std::string>{"analytics - cannot write " + path});
}

TEST(AnalyticsQueueFile, ReplacedWholeAndReadBack) {
  harness::TempDir dir;
  // The folder "sub" does not exist yet, so the first save has to create it.
  QueueFile q((dir.path() / "sub" / "q.jsonl").string());
  EXPECT_TRUE(q.load().lines.empty()) << "missing file: empty queue";
  std::vector<std::string> lines = {R"({"id":"1"})", R"({"id":"2","label":"x"})"};
  // save returns an error text or nothing, so false means success.
  EXPECT_FALSE(q.save(lines));
  EXPECT_EQ(q.load().lines, lines);
  // Saving an empty list must replace the earlier lines, not leave them in place.
  EXPECT_FALSE(q.save({}));
  EXPECT_TRUE(q.load().lines.empty());
  EXPECT_FALSE(std::filesystem::exists(q.path() + ".tmp"));

  // A folder where the file should be: the error is reported, nothing thrown.
  QueueFile blocked(dir.path().string());
  auto err = blocked.save(lines);
  // Stops the test here when there is no error, as the next line dereferences it.
  ASSERT_TRUE(err);
  EXPECT_NE(err->find("cannot"), std::string::npos) << *err;
}

namespace {
// Sets an environment variable for one test and puts it back after.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    // Tells a variable that was unset from one that was set but empty, so that each is restored as
    // it was.
    had_ = old != nullptr;
    // Copied, because the text getenv points to may change once the variable is set again.
    if (had_) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
  const char* name_;
  bool had_;
  std::string old_;
};
}  // namespace

TEST(AnalyticsSettings, EnvironmentOverridesTheBuildSettings) {
  {
    EnvVar id("ORANTIA_ANALYTICS_ID", nullptr);
    EnvVar endpoint("ORANTIA_ANALYTICS_ENDPOINT", nullptr);
    // Unquoted, this name is the build's macro; in quotes above, it is the environment variable
    // that overrides it.
    EXPECT_EQ(configuredTrackingId(), ORANTIA_ANALYTICS_ID);
    EXPECT_EQ(configuredEndpoint(), ORANTIA_ANALYTICS_ENDPOINT);
  }
  EnvVar id("ORANTIA_ANALYTICS_ID", "UA-FROM-ENV");
  EnvVar endpoint("ORANTIA_ANALYTICS_ENDPOINT", "https://example.invalid/collect");
  EXPECT_EQ(configuredTrackingId(), "UA-FROM-ENV");
  EXPECT_EQ(configuredEndpoint(), "https://example.invalid/collect");
}

TEST(AnalyticsSettings, RemoteSinkOnlyForAnHttpEndpoint) {
  harness::TempDir dir;
  {
    EnvVar endpoint("ORANTIA_ANALYTICS_ENDPOINT", "");
    EXPECT_EQ(makeRemoteSink(dir.str()), nullptr);
  }
  {
    EnvVar endpoint("ORANTIA_ANALYTICS_ENDPOINT", "file:///etc/passwd");
    harness::Console console;
    EXPECT_EQ(makeRemoteSink(dir.str()), nullptr);
    EXPECT_EQ(console.lines().size(), 1u);
    EXPECT_FALSE(console.contains("/etc/passwd")) << "the address is not printed";
  }
  // One address has an unclosed bracket, the other a space in its host.
  for (const char* malformed : {"http://[::1", "https://exa mple.org/"}) {
    EnvVar endpoint("ORANTIA_ANALYTICS_ENDPOINT", malformed);
    harness::Console console;
    EXPECT_EQ(makeRemoteSink(dir.str()), nullptr) << malformed;
    EXPECT_TRUE(console.contains("not a well-formed address")) << malformed;
  }
  // Declared before the sink and the client, so it is destroyed after them and is still there
  // while they shut down.
  analyticstest::TestServer server;
  // setenv copies the value, so the temporary string from url() may go away right after this line.
  EnvVar endpoint("ORANTIA_ANALYTICS_ENDPOINT", server.url().c_str());
  auto sink = makeRemoteSink(dir.str());
  ASSERT_NE(sink, nullptr);
  Client client;
  client.init("Selvaran Espanol", "UA-X");
  client.addSink(sink);
  client.logEvent("Opened New Session", "Opened New Session", "2026-03-04");
  ASSERT_TRUE(analyticstest::eventually([&] { return server.accepted().size() == 1; }));
  EXPECT_EQ(server.accepted()[0]["tid"], "UA-X");
  // Waited for separately, since the server can have the event before the sink has taken it off
  // its queue. The queue file is expected to remain even then.
  ASSERT_TRUE(analyticstest::eventually([&] { return sink->pending() == 0; }));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / kQueueFileName));
}
