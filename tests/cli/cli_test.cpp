#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/shell/script.h"
#include "harness.h"

namespace fs = std::filesystem;

namespace {
struct Outcome {
  int status;
  std::string out;
};

// Runs the app's program with a shell command line; standard error joins the output.
Outcome run(const std::string& args, const std::string& input = "") {
  const char* bin = std::getenv("ORANTIA_BINARY");
  std::string cmd = std::string(bin ? bin : "orantia") + " " + args + " 2>&1";
  if (!input.empty()) cmd = "printf '%s' '" + input + "' | " + cmd;
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

std::string write(const fs::path& p, const std::string& text) {
  std::ofstream(p) << text;
  return p.string();
}
}  // namespace

TEST(CommandLine, HelpVersionAndBadOptions) {
  Outcome help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_NE(help.out.find("snapshot FILE.png"), std::string::npos);
  EXPECT_EQ(run("--version").status, 0);
  struct Case {
    const char* args;
    const char* says;
  } bad[] = {{"--no-such-option", "no-such-option"},
             {"--screen 12", "--screen wants WxH"},
             {"--date 2026-02-30", "--date wants a real day"},
             {"--seed -4", "--seed wants a whole number"}};
  for (auto& c : bad) {
    Outcome r = run(c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
  }
}

TEST(CommandLine, BadScriptLinesNameTheLineAndWhatWasExpected) {
  harness::TempDir dir;
  struct Case {
    const char* script;
    const char* says;
  } cases[] = {{"wait 100\ntap 10\n", "line 2: expected \"tap X Y\""},
               {"# comment\n\nfly 1 2\n", "line 3: unknown command \"fly\""},
               {"drag 1 2 3 4 x\n", "line 1: \"x\" is not a number"},
               {"wait -5\n", "line 1: a time cannot be negative"}};
  for (auto& c : cases) {
    std::string s = write(dir.path() / "s.txt", c.script);
    Outcome r = run("--headless --data " + dir.str() + " --script " + s);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  Outcome missing = run("--headless --script " + (dir.path() / "none.txt").string());
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("cannot read the script"), std::string::npos);
}

TEST(CommandLine, HeadlessScriptWritesItsSnapshots) {
  harness::TempDir dir;
  std::string mid = (dir.path() / "mid.png").string();
  std::string last = (dir.path() / "last.png").string();
  std::string s =
      write(dir.path() / "s.txt", "wait 1500\nsnapshot " + mid + "\nrotate\nwait 1500\nquit\n");
  Outcome r = run("--headless --data " + dir.str() + " --date 2026-05-01 --seed 4 --script " + s +
                  " --snapshot " + last);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::exists(mid));
  EXPECT_TRUE(fs::exists(last));
  EXPECT_NE(r.out.find("main - go to SceneTutorial"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir.path() / "documents" / "mysettings.json"));
}

TEST(CommandLine, ScriptParserReadsEveryCommand) {
  app::ScriptError err;
  auto cmds = app::parseScript(
      "wait 10\ntap 1 2\ntouch 3 4\ndrag 1 2 3 4 5\nrotate\nsnapshot a.png\nkey right\nquit\r\n",
      err);
  ASSERT_TRUE(cmds);
  ASSERT_EQ(cmds->size(), 8u);
  EXPECT_EQ((*cmds)[3].numbers, (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_EQ((*cmds)[5].text, "a.png");
  EXPECT_EQ((*cmds)[7].kind, app::ScriptCommand::Quit);
}

TEST(LayoutCommand, PrintsPiecesAsJsonAndReportsBadInput) {
  harness::TempDir dir;
  Outcome r = run("layout --width 400 --isHTML true --data " + dir.str(), "Hola <b>mundo</b>");
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = nlohmann::json::parse(r.out.substr(r.out.find('{')), nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.out;
  ASSERT_GE(j["pieces"].size(), 2u);
  EXPECT_EQ(j["pieces"][0]["text"], "Hola ");
  EXPECT_EQ(j["pieces"][1]["text"], "mundo");
  EXPECT_EQ(j["pieces"][1]["line"], j["pieces"][0]["line"]);
  EXPECT_EQ(j["bounds"]["x"], 0);
  Outcome bad = run("layout --isHTML maybe", "x");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.out.find("--isHTML wants true or false"), std::string::npos);
  EXPECT_EQ(run("layout " + (dir.path() / "missing.html").string()).status, 2);
}

TEST(LayoutCommand, TextThatIsNotUtf8IsPrintedReplaced) {
  harness::TempDir dir;
  for (std::string input : {"caf\xe9", "&#1114112;", "&#999999999;"}) {
    Outcome r = run("layout --isHTML true --data " + dir.str(), input);
    ASSERT_EQ(r.status, 0) << input << r.out;
    auto j = nlohmann::json::parse(r.out.substr(r.out.find('{')), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << input << r.out;
    ASSERT_GE(j["pieces"].size(), 1u) << input;
  }
  Outcome r = run("layout --data " + dir.str(), "caf\xe9");
  EXPECT_NE(r.out.find("caf\xEF\xBF\xBD"), std::string::npos) << r.out;
}

TEST(LayoutCommand, ASecondCallReplaysFromTheCacheWhenAsked) {
  harness::TempDir dir;
  std::string args =
      "layout --width 300 --isHTML true --testing true --cacheToDB true --data " + dir.str();
  Outcome first = run(args, "Una prueba del motor de texto con varias palabras");
  Outcome second = run(args, "Una prueba del motor de texto con varias palabras");
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.out.find("Rendering from cache"), std::string::npos);
  EXPECT_NE(second.out.find("********** Rendering from cache."), std::string::npos);
  auto pieces = [](const std::string& out) {
    return nlohmann::json::parse(out.substr(out.find("\n{") + 1), nullptr, false)["pieces"];
  };
  EXPECT_EQ(pieces(first.out), pieces(second.out));
}

// An author's preview lays out afresh: the cache's key is the width and the
// text only, so a replay would show the first call's options.
TEST(LayoutCommand, EachCallLaysOutAfreshByDefault) {
  harness::TempDir dir, fresh;
  const std::string text = "Uno <b>dos</b> tres";
  Outcome html = run("layout --width 300 --isHTML true --data " + dir.str(), text);
  Outcome plain = run("layout --width 300 --isHTML false --data " + dir.str(), text);
  Outcome alone = run("layout --width 300 --isHTML false --data " + fresh.str(), text);
  ASSERT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out.find("Rendering from cache"), std::string::npos);
  EXPECT_NE(plain.out, html.out);
  EXPECT_EQ(plain.out, alone.out);
}

TEST(LayoutCommand, LinksCarryTheirAttributesWithoutHidingThePieceFields) {
  harness::TempDir dir;
  Outcome r = run("layout --width 400 --isHTML true --cacheToDB false --data " + dir.str(),
                  "<a href=\"https://example.org/ayuda\" id=\"help\" color=\"(1,0,0)\">ayuda</a>");
  ASSERT_EQ(r.status, 0) << r.out;
  auto j = nlohmann::json::parse(r.out.substr(r.out.find('{')), nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  ASSERT_EQ(j["pieces"].size(), 1u);
  const auto& p = j["pieces"][0];
  EXPECT_EQ(p["href"], "https://example.org/ayuda");
  EXPECT_EQ(p["id"], "help");
  EXPECT_TRUE(p["color"].is_array());
  EXPECT_EQ(p["attributes"]["color"], "(1,0,0)");
  EXPECT_EQ(p["attributes"]["text"], "ayuda");
}
