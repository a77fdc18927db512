// Bad stored and shipped files, each the smallest that once broke a start:
// every one must give a clear console line, a safe fallback and no lost file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/shell/startup.h"
#include "app/state/content_table.h"
#include "app/state/settings.h"
#include "funx/files.h"
#include "funx/images.h"
#include "harness.h"
#include "platform/analytics/queue_file.h"
#include "platform/json/json_store.h"
#include "textrender/engine_state.h"
#include "textrender/render_cache.h"

namespace fs = std::filesystem;
using platform::Dir;

namespace {

// Missing parent folders are made first, so a case can plant a file in a subfolder that the app
// has not created yet. Binary mode keeps the bytes exactly as given.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string read(const fs::path& p) {
  return platform::readFile(p.string()).value_or("<none>");
}

// Builds an object with one key holding nested empty arrays: deep("x", 3) gives {"x": [[[]]]}. The
// text is well-formed JSON, so its depth is the only thing a reader can object to.
std::string deep(const std::string& key, size_t depth) {
  return "{\"" + key + "\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// A pid that no process has: a child that has already been reaped.
long deadPid() {
  // The child leaves through _exit so that it doesn't run the parent's exit handlers or flush its
  // copied output buffers. Waiting for it releases the pid.
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Matches on part of the name, because files set aside or written temporarily carry a varying
// suffix. Folders and links count as well as plain files, and subfolders are searched. With the
// error code, a folder that can't be opened counts as 0 instead of throwing.
size_t countNamed(const fs::path& dir, const std::string& part) {
  size_t n = 0;
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.path().filename().string().find(part) != std::string::npos) ++n;
  return n;
}

fs::path documents(harness::App& a) {
  return a->storage().dir(Dir::Documents);
}
fs::path caches(harness::App& a) {
  return a->storage().dir(Dir::Caches);
}

// The shipped resources seen through a folder of links, so that a case can
// put something else in the place of one file.
class ResourceOverlay {
 public:
  // Walks down the replaced path one component at a time. At each level everything except the next
  // component is linked, and that component becomes a real folder to descend into. For
  // scripts/textrender/fontmetrics.txt the root links all but scripts, scripts links all but
  // textrender, and textrender links all but fontmetrics.txt.
  explicit ResourceOverlay(const std::string& replaced) {
    fs::path from = harness::resourceDir();
    fs::path rel(replaced);
    fs::path into = root_.path();
    for (auto it = rel.begin(); it != rel.end(); ++it) {
      for (auto& e : fs::directory_iterator(from))
        if (e.path().filename() != *it) fs::create_symlink(e.path(), into / e.path().filename());
      from /= *it;
      into /= *it;
      // The last component is not created: its place stays empty for the case to fill with a
      // folder, FIFO or link.
      if (std::next(it) != rel.end()) fs::create_directory(into);
    }
    target_ = into;
  }
  const fs::path& target() const { return target_; }
  std::string str() const { return root_.str(); }

 private:
  harness::TempDir root_;
  // Path inside root_ where the replaced file would be; nothing exists there until the case
  // creates it.
  fs::path target_;
};

// One bad start: what to plant, the console line it must cause and an optional further check. A
// null check means the console lines are enough.
struct Case {
  const char* name;
  std::function<void(harness::App&)> plant;  // before the start
  const char* line;                          // the console must say this
  std::function<void(harness::App&, app::AppContext&)> check;
};

// The order matters. The app comes first because planting needs its storage folders, the files
// must be in place before startApp reads them, and the console must be listening before the start
// writes its lines. Every case must also reach the new session line, so a bad file may not stop
// the start.
void runStartCase(const Case& c) {
  harness::App a;
  c.plant(a);
  harness::Console console;
  auto ctx = app::startApp(a.rt());
  a->advance(800);
  EXPECT_TRUE(console.contains("main - Opened New Session")) << c.name << "\n" << console.text();
  EXPECT_TRUE(console.contains(c.line)) << c.name << "\n" << console.text();
  if (c.check) c.check(a, *ctx);
}

// Shared check for a settings file that is unusable as a whole. Exactly one renamed copy must
// remain, the settings in memory must be back at tutorial stage 1, and a fresh, readable
// mysettings.json with that same stage must already be on disk.
void keptAsideAndStartedAfresh(harness::App& a, app::AppContext& ctx) {
  EXPECT_EQ(countNamed(documents(a), "mysettings.json.unreadable-"), 1u);
  EXPECT_EQ(ctx.settings().tutorialStage, 1);
  auto j = platform::loadJson((documents(a) / "mysettings.json").string());
  ASSERT_TRUE(j);
  EXPECT_EQ((*j)["tutorialStage"], 1);
}

// A complete, valid record. Cases change just a field or two of it, so that the rest of the file
// gives no reason for complaint.
app::Settings storedRecord() {
  return app::firstStartDefaults({"2026-03-04", "x", 4, 720, 1280, "none"});
}

void plantRecord(harness::App& a, nlohmann::json j) {
  write(documents(a) / "mysettings.json", j.dump());
}

}  // namespace

TEST(BadFiles, AtTheStart) {
  const Case cases[] = {
      {"settings nested 100 000 deep",
       [](harness::App& a) {
         // 100,000 levels would exhaust the stack of a parser that recurses once per level, so the
         // depth has to be refused before or during parsing.
         write(documents(a) / "mysettings.json", deep("todaysExamen", 100000));
       },
       "settings file could not be read (nested too deep); kept it as", keptAsideAndStartedAfresh},
      // The settings fuzz target's first finding: a record that is not an object.
      {"settings holding the number 6",
       [](harness::App& a) { write(documents(a) / "mysettings.json", "6"); },
       "settings file could not be read (not a JSON object); kept it as",
       keptAsideAndStartedAfresh},
      {"cache nested 100 000 deep",
       [](harness::App& a) { write(caches(a) / "mycache.json", deep("x", 100000)); },
       "main - go to SceneTutorial", nullptr},
      {"settings a link to /dev/zero",
       [](harness::App& a) { fs::create_symlink("/dev/zero", documents(a) / "mysettings.json"); },
       "settings file could not be read (not a regular file); kept it as",
       keptAsideAndStartedAfresh},
      {"settings a FIFO",
       [](harness::App& a) { mkfifo((documents(a) / "mysettings.json").c_str(), 0600); },
       "settings file could not be read (not a regular file)", keptAsideAndStartedAfresh},
      {"settings a folder",
       [](harness::App& a) { fs::create_directory(documents(a) / "mysettings.json"); },
       "settings file could not be read (not a regular file)", keptAsideAndStartedAfresh},
      {"settings of 17 MB",
       [](harness::App& a) { write(documents(a) / "mysettings.json", std::string(17 << 20, ' ')); },
       "settings file could not be read (too large)", keptAsideAndStartedAfresh},
      {"cache a FIFO", [](harness::App& a) { mkfifo((caches(a) / "mycache.json").c_str(), 0600); },
       "main - go to SceneTutorial", nullptr},
      {"tutorialStage 2^32 + 2",
       [](harness::App& a) {
         auto j = app::toJson(storedRecord());
         // Cut to 32 bits this number would become 2, a believable stage. It must be ignored as
         // out of range, which leaves tutorialStage unset rather than 2.
         j["tutorialStage"] = 4294967298ull;
         plantRecord(a, j);
       },
       "ignoring tutorialStage = 4294967298",
       [](harness::App&, app::AppContext& ctx) { EXPECT_FALSE(ctx.settings().tutorialStage); }},
      {"todaysExamen 2^32 + 1",
       [](harness::App& a) {
         auto j = app::toJson(storedRecord());
         // The same trap for another field: the low 32 bits of this value are 1.
         j["todaysExamen"] = 4294967297ll;
         j["tutorialStage"] = 2;
         plantRecord(a, j);
       },
       "ignoring todaysExamen = 4294967297", nullptr},
      {"todaysExamen 1e20",
       [](harness::App& a) {
         auto j = app::toJson(storedRecord());
         // Beyond the range of any 64-bit integer (the unsigned maximum is about 1.8e19), so
         // converting it directly to one would be undefined.
         j["todaysExamen"] = 1e20;
         j["tutorialStage"] = 2;
         plantRecord(a, j);
       },
       "ignoring todaysExamen = 1e+20", nullptr},
      {"stale temporary files of a killed run",
       [](harness::App& a) {
         // The pid in a temporary file's name tells whether its writer is still alive. The two
         // files carrying the dead pid must go, one directly in Documents and one deep inside
         // Caches, while the one carrying this process's own pid must stay.
         long dead = deadPid();
         write(documents(a) / ("mysettings.json.tmp-" + std::to_string(dead)), "{\"torn");
         write(caches(a) / "pages/textwrap" /
                   ("k.json.tmp-" + std::to_string(dead) + "-0123456789abcdef"),
               "{");
         // A running writer's file, and files of names that are not ours, stay.
         write(caches(a) / ("mycache.json.tmp-" + std::to_string(getpid()) + "-0123456789abcdef"),
               "{");
         // Contains ".tmp-" but no pid after it, so it must not be taken for a leftover.
         write(documents(a) / "notes.tmp-x", "mine");
       },
       "main - removed 2 temporary files left by an earlier run",
       [](harness::App& a, app::AppContext&) {
         EXPECT_EQ(countNamed(documents(a), ".tmp-"), 1u);  // notes.tmp-x
         EXPECT_EQ(countNamed(caches(a), ".tmp-"), 1u);     // the live one
       }},
      {"backgrounds with no rows",
       [](harness::App& a) {
         auto j = app::toJson(storedRecord());
         // An empty array is valid JSON of the right type, so only a check on the number of rows
         // can catch it.
         j["backgrounds"] = nlohmann::json::array();
         j["tutorialStage"] = 2;
         plantRecord(a, j);
       },
       "backgrounds unusable (expected 34 rows of six columns); using the built-in table",
       [](harness::App&, app::AppContext& ctx) {
         EXPECT_EQ(ctx.settings().backgrounds.size(), 34u);
         // Looking up 34 must find a row, which shows that the replacement table can be used right
         // to its end.
         EXPECT_NE(ctx.settings().background(34), nullptr);
       }},
  };
  // Each case gets an app of its own inside runStartCase, so nothing planted for one is seen by
  // the next.
  for (const Case& c : cases) runStartCase(c);
}

TEST(BadFiles, InPlaceOfTheShippedContentFile) {
  // A folder, a FIFO or an endless device is "missing", and nothing is
  // stored from it, so the next start reads the file again.
  for (std::string kind : {"folder", "fifo", "/dev/zero"}) {
    // A new overlay for each kind, since the place of the file can be filled only once.
    ResourceOverlay res(app::kContentFile);
    // Opening a FIFO for reading blocks while it has no writer, and /dev/zero never reaches an
    // end. A loader that simply opened and read the path would therefore hang here rather than
    // fail.
    if (kind == "folder")
      fs::create_directory(res.target());
    else if (kind == "fifo")
      mkfifo(res.target().c_str(), 0600);
    else
      fs::create_symlink(kind, res.target());
    harness::TempDir tmp;
    // The storage is put together by hand, without an app: the content is read from the overlay,
    // and anything stored from it would land in tmp, where the last check looks.
    platform::Storage storage;
    storage.set(Dir::Resource, res.str());
    storage.set(Dir::Temporary, tmp.str());
    harness::Console console;
    EXPECT_TRUE(app::parseContentFile(storage).empty()) << kind;
    EXPECT_TRUE(console.contains("WARNING: missing file")) << kind;
    EXPECT_FALSE(fs::exists(tmp.path() / app::kContentStore)) << kind;
  }
}

TEST(BadFiles, InPlaceOfTheStyleSheetOrMetrics) {
  for (std::string file :
       {"scripts/textrender/fontmetrics.txt", "scripts/textrender/textstyles.txt"}) {
    for (std::string kind : {"folder", "fifo", "/dev/zero"}) {
      ResourceOverlay res(file);
      if (kind == "folder")
        fs::create_directory(res.target());
      else if (kind == "fifo")
        mkfifo(res.target().c_str(), 0600);
      else
        fs::create_symlink(kind, res.target());
      harness::Console console;
      EXPECT_FALSE(funx::loadTableFromFile(res.target().string(), "\n")) << file << " " << kind;
      EXPECT_TRUE(console.contains("File not found")) << kind;
    }
  }
}

TEST(BadFiles, StoredImageSizesNoPictureHasAreMeasuredAgain) {
  // Negative, zero and absurdly large sizes are all valid JSON numbers, so they have to be
  // rejected by value. The stored entry must then be replaced by a real measurement of the
  // picture.
  for (nlohmann::json size : {nlohmann::json{{"width", -40}, {"height", -20}},
                              nlohmann::json{{"width", 0}, {"height", 0}},
                              nlohmann::json{{"width", 1e308}, {"height", 1e308}}}) {
    harness::App a;
    // Planted before the first getImageSize call, so that the bad size is there when the stored
    // sizes are looked up.
    write(caches(a) / "images_info.json", nlohmann::json{{"_ui/missing-image.png", size}}.dump());
    auto measured = funx::getImageSize(a.rt(), "_ui/missing-image.png", Dir::Resource);
    ASSERT_TRUE(measured) << size;
    EXPECT_GT(measured->width, 0) << size;
    // The upper bound rules out the planted 1e308, which the check against 0 alone would let
    // through.
    EXPECT_LT(measured->width, 10000) << size;
    auto stored = platform::loadJson((caches(a) / "images_info.json").string());
    ASSERT_TRUE(stored);
    // The measured width must also have been written back over the bad entry on disk.
    EXPECT_EQ((*stored)["_ui/missing-image.png"]["width"], measured->width);
  }
  harness::App a;
  // When the whole file of sizes can't be parsed, the picture must still be measured.
  write(caches(a) / "images_info.json", deep("_ui/missing-image.png", 100000));
  EXPECT_TRUE(funx::getImageSize(a.rt(), "_ui/missing-image.png", Dir::Resource));
}

TEST(BadFiles, LinksOutOfTheCachesFolderAreNotWrittenThrough) {
  harness::App a;
  harness::TempDir outside;
  // Stands for a file outside the app's folder. Both planted links point to it, so a write that
  // followed either one would change its text.
  fs::path victim = outside.path() / "victim";
  write(victim, "precious");
  // The queue's temporary file and the text cache, planted as links.
  fs::create_symlink(victim, caches(a) / "analytics-queue.jsonl.tmp");
  fs::path queue = caches(a) / "analytics-queue.jsonl";
  // A false result goes with success here: the next line finds the queue written, with a newline
  // after its single record.
  EXPECT_FALSE(platform::analytics::QueueFile(queue.string()).save({"{\"id\":\"1\"}"}));
  EXPECT_EQ(read(queue), "{\"id\":\"1\"}\n");
  fs::create_symlink(victim, caches(a) / "textcache.db");
  harness::Console console;
  textrender::engineState(a.rt()).cache.open();
  // Storing an entry between open and close makes the cache really write, so the unchanged victim
  // below means something.
  textrender::engineState(a.rt()).cache.store("k", textrender::CacheEntry{}, std::nullopt, true);
  textrender::engineState(a.rt()).cache.close();
  EXPECT_EQ(read(victim), "precious");
  // The link found in place of the text cache is moved aside under a new name, as an unreadable
  // file would be.
  EXPECT_TRUE(console.contains("kept it as textcache.db.unreadable-")) << console.text();
  // The planted link is still there, so saving the queue neither wrote through it nor replaced it.
  EXPECT_TRUE(fs::is_symlink(caches(a) / "analytics-queue.jsonl.tmp"));
}

TEST(BadFiles, AnUnreadableQueueIsKeptAside) {
  harness::App a;
  fs::path queue = caches(a) / "analytics-queue.jsonl";
  // A folder where the queue file belongs can't be read as a file, but it can still be renamed.
  fs::create_directory(queue);
  auto loaded = platform::analytics::QueueFile(queue.string()).load();
  EXPECT_TRUE(loaded.lines.empty());
  ASSERT_TRUE(loaded.notice);
  EXPECT_NE(loaded.notice->find("could not be read (not a regular file); kept it as "
                                "analytics-queue.jsonl.unreadable-"),
            std::string::npos)
      << *loaded.notice;
  // Moving the folder aside leaves the name free for a new queue file.
  EXPECT_FALSE(fs::exists(queue));
}

// Permissions bind only a user other than root; as root, each case runs in a
// child that has become nobody.
namespace {

// Runs body directly for an ordinary user. For root it forks, hands the data folder to id 65534
// and drops to that id in the child, because root would pass straight through the permission bits
// under test. Changes body makes to variables in memory are then lost to the caller; only changes
// on disk remain.
void asUnprivileged(const fs::path& dataDir, const std::function<void()>& body) {
  if (geteuid() != 0) return body();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dataDir, ec))
      lchown(e.path().c_str(), 65534, 65534);
    // The iterator lists what is inside the folder but not the folder itself. lchown changes a
    // link rather than what it points to.
    lchown(dataDir.c_str(), 65534, 65534);
    // The group has to go first: once the user id is dropped, the process may no longer change its
    // group. Status 2 tells this failure apart from a failed expectation, which gives 1.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    body();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  // Expectations that fail in the child are recorded only in its own memory, so the exit status is
  // what carries the result back to this test.
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace

TEST(BadFiles, ReadOnlyFoldersAreReportedAsTheyAre) {
  {
    harness::App a;
    write(documents(a) / "mysettings.json", "garbage");
    asUnprivileged(a.data().path(), [&] {
      // Mode 0500 allows listing and reading but no creating, renaming or deleting, so the bad
      // file can be read but not moved aside.
      chmod(documents(a).c_str(), 0500);
      harness::Console console;
      EXPECT_FALSE(app::loadSettings(documents(a).string()));
      EXPECT_TRUE(console.contains("could not be read (not JSON) nor moved aside"))
          << console.text();
      EXPECT_FALSE(console.contains("kept it as"));
      // The file that couldn't be moved must keep its contents, not be overwritten with defaults.
      EXPECT_EQ(read(documents(a) / "mysettings.json"), "garbage");
    });
    // Gives back write permission, without which an ordinary user could not delete the folder's
    // entries afterwards.
    chmod(documents(a).c_str(), 0700);
  }
  {
    harness::App a;
    asUnprivileged(a.data().path(), [&] {
      chmod(caches(a).c_str(), 0500);
      harness::Console console;
      // Three failed attempts must produce a single message, so repeated opening doesn't flood the
      // console.
      for (int i = 0; i < 3; ++i) textrender::engineState(a.rt()).cache.open();
      EXPECT_EQ(console.count("could not make the text cache"), 1u) << console.text();
      EXPECT_FALSE(console.contains("made a new one"));
    });
    chmod(caches(a).c_str(), 0700);
  }
  {
    harness::App a;
    fs::path queue = caches(a) / "analytics-queue.jsonl";
    write(queue, "{\"id\":\"a\"}\n");
    asUnprivileged(a.data().path(), [&] {
      // Mode 0 forbids reading the file, but renaming depends on the folder, which is still
      // writable. The queue can therefore be set aside even though it can't be read.
      chmod(queue.c_str(), 0);
      auto loaded = platform::analytics::QueueFile(queue.string()).load();
      ASSERT_TRUE(loaded.notice);
      EXPECT_NE(loaded.notice->find("could not be read (unreadable); kept it as"),
                std::string::npos)
          << *loaded.notice;
      EXPECT_EQ(countNamed(caches(a), "analytics-queue.jsonl.unreadable-"), 1u);
    });
  }
}
