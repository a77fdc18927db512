/*
 * Runs the program headless with a script that taps the help button on two screens, then checks
 * which addresses it logged in place of opening them. HelpRun does all the work in its
 * constructor: it saves settings, writes the script and runs the program. The tests then read its
 * log and output, and differ in the site address they pass.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/state/settings.h"
#include "harness.h"

namespace {

std::string runApp(const std::string& env, const std::string& args) {
  const char* bin = std::getenv("ORANTIA_BINARY");
  std::string cmd = env + " " + std::string(bin ? bin : "orantia") + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

// A file that cannot be opened reads as an empty string, so the empty-site test accepts a missing
// log as well as an empty one.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A user past the first-use hints opens the options and taps the help
// button twice, from the examens and from the settings.
struct HelpRun {
  // Declared before log, whose initial value uses it. The folder lives as long as the HelpRun, so
  // the log can still be read after the run.
  harness::TempDir dir;
  std::string log = (dir.path() / "urls.txt").string();
  std::string output;

  explicit HelpRun(const std::string& site) {
    app::Settings rec = app::firstStartDefaults({"2026-03-04", "x", 4, 720, 1280, "none"});
    rec.tutorialStage = 3;
    std::filesystem::create_directories(dir.path() / "data" / "documents");
    EXPECT_TRUE(app::saveSettings(rec, (dir.path() / "data" / "documents").string()));
    std::ofstream(dir.path() / "help.script") << "wait 1500\n"
                                                 "tap 50 44\n"  // the menu button
                                                 "wait 1500\n"
                                                 "tap 563 154.6\n"  // the help button
                                                 "tap 360 154.6\n"  // "Ajustes"
                                                 "wait 300\n"
                                                 "tap 563 154.6\n"
                                                 "quit\n";
    // The quotes let an empty site reach the program as a variable set to nothing.
    output =
        runApp("ORANTIA_SITE_URL='" + site + "'",
               "--headless --date 2026-03-04 --data " + (dir.path() / "data").string() +
                   " --script " + (dir.path() / "help.script").string() + " --open-url-log " + log);
  }
};

}  // namespace

TEST(OpenUrlLog, HeadlessRunsWriteEachAddressTheyWouldOpen) {
  HelpRun run("https://help.example");
  // The same address twice, one line for each tap.
  EXPECT_EQ(readAll(run.log), "https://help.example/help.php\nhttps://help.example/help.php\n")
      << run.output;
  size_t at = run.output.find("mainSettings - Clicked Help Button | 2026-03-04");
  EXPECT_NE(at, std::string::npos) << run.output;
}

TEST(OpenUrlLog, AnEmptySiteOpensNothingAndSaysSo) {
  HelpRun run("");
  EXPECT_EQ(readAll(run.log), "");
  EXPECT_NE(run.output.find("mainSettings - no web site address is set; /help.php is not opened"),
            std::string::npos)
      << run.output;
}
