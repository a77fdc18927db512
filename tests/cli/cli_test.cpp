/*
 * Starts the app's program as a child process through the shell and checks its exit status, its
 * printed text and the files it leaves behind; the seed and script parsers are also called
 * directly. One helper merges both output streams and the other keeps standard error alone, and
 * both hand back an Outcome. Tests that write files do so in a harness::TempDir and pass its paths
 * on the command line. Runs given the same data folder share saved state, which the cache tests
 * rely on, while tests that compare two independent runs give each its own folder.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "app/shell/run_options.h"
#include "app/shell/script.h"
#include "harness.h"
#include "platform/system/system.h"

namespace fs = std::filesystem;

namespace {
struct Outcome {
  // The exit code, or -1 when the shell started by popen did not exit normally. A program killed
  // by a signal may instead show as the shell's own code, 128 plus the signal number.
  int status;
  std::string out;
};

// Runs the app's program with a shell command line; standard error joins the output.
Outcome run(const std::string& args, const std::string& input = "") {
  // ORANTIA_BINARY names the program to test; without it the shell looks for "orantia" on the
  // PATH.
  const char* bin = std::getenv("ORANTIA_BINARY");
  std::string cmd = std::string(bin ? bin : "orantia") + " " + args + " 2>&1";
  // The input sits between single quotes, so it must not contain one itself. printf '%s' passes
  // percent signs and backslashes on unchanged, and the pipeline's status is that of its last
  // command, the program. With empty input nothing is piped and the program inherits the test's
  // standard input.
  if (!input.empty()) cmd = "printf '%s' '" + input + "' | " + cmd;
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  // Reads to the end before pclose, since a child with more to print than the pipe holds would
  // otherwise block. Appending by length keeps NUL bytes.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

// Runs the program with its standard error apart: what it printed there and
// its status (standard output is dropped).
Outcome runErr(const std::string& args, const std::string& env = "") {
  const char* bin = std::getenv("ORANTIA_BINARY");
  // The order of the redirections matters: 2>&1 first points standard error at the pipe, then
  // standard output alone goes to /dev/null. The other way round would drop both. The text in env
  // goes in front as VAR=value assignments, which hold for this one command.
  std::string cmd =
      env + " " + std::string(bin ? bin : "orantia") + " " + args + " 2>&1 >/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string err;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) err.append(buf, n);
  int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, err};
}

// Replaces the file's text and returns its path, so a call can stand inside a command line. The
// temporary stream is closed at the end of its statement, so the file is complete before the
// program reads it.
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
  EXPECT_NE(help.out.find("once the opening transitions have finished"), std::string::npos);
  EXPECT_EQ(run("--version").status, 0);
}

TEST(CommandLine, EveryUsageErrorIsOneLineOnStandardErrorAndExitTwo) {
  harness::TempDir dir;
  std::string file = write(dir.path() / "a-file", "x");
  struct Case {
    std::string args;
    // The start of the expected message, not all of it, so a case may leave out the end of the
    // wording.
    std::string says;
  } bad[] = {
      {"--no-such-option", "orantia: unknown option --no-such-option"},
      {"stray", "orantia: unexpected argument \"stray\""},
      {"--headless --seed", "orantia: --seed wants a whole number of at most 64 bits after it"},
      {"--seed --headless",
       "orantia: --seed wants a whole number of at most 64 bits after it; got "
       "the option --headless"},
      {"--script", "orantia: --script wants a script file after it"},
      {"--device a --device b", "orantia: --device can be given once"},
      {"--screen 12", "orantia: --screen wants WxH in pixels"},
      {"--date 2026-02-30", "orantia: --date wants a real day as YYYY-MM-DD"},
      {"--seed 18446744073709551616", "orantia: --seed wants a whole number of at most 64 bits"},
      {"--seed 12x", "orantia: --seed wants a whole number"},
      {"--snapshot shot.jpg", "orantia: --snapshot wants a file name ending in .png (or .bmp"},
      {"--snapshot .png", "orantia: --snapshot wants a file name ending in .png"},
      {"--data " + file,
       "orantia: --data wants a folder it can write to; " + file + " is not a folder"},
      {"--data " + file + "/sub", "orantia: --data wants a folder it can write to; cannot make"},
      {"layout --width", "orantia: --width wants a value after it"},
  };
  for (auto& c : bad) {
    Outcome r = runErr("--headless " + c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    // Position 0 means that nothing comes before the message; together with the single newline
    // counted below, the error is the whole of standard error.
    EXPECT_EQ(r.out.find(c.says), 0u) << c.args << ": " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.args << ": " << r.out;
  }
  // --data makes a missing folder, and nothing was written for the refused runs.
  std::string fresh = (dir.path() / "new" / "data").string();
  // Here the seed is 2^64 - 1, the largest accepted, while the refused case above is one more.
  // Both "new" and "new/data" are missing beforehand, so the program has to make two levels of
  // folders.
  Outcome ok = runErr("--headless --data " + fresh + " --seed 18446744073709551615 --script " +
                      write(dir.path() / "q.txt", "quit\n"));
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_TRUE(fs::exists(fs::path(fresh) / "documents" / "mysettings.json"));
}

// A negative seed stands for the unsigned number with the same 64 bits: -1 gives 2^64 - 1 and
// -2^63 gives 2^63. One step beyond either end is refused, as are an exponent, a plus sign, a
// leading space and an empty text.
TEST(CommandLine, SeedsTakeAny64BitNumber) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> seed;
  } cases[] = {{"0", 0u},
               {"1234567890", 1234567890u},
               {"4294967296", 4294967296u},
               {"18446744073709551615", 18446744073709551615u},
               {"-1", 18446744073709551615u},
               {"-9223372036854775808", 9223372036854775808u},
               {"18446744073709551616", std::nullopt},
               {"-9223372036854775809", std::nullopt},
               {"1e3", std::nullopt},
               {"+5", std::nullopt},
               {" 5", std::nullopt},
               {"", std::nullopt}};
  for (auto& c : cases) EXPECT_EQ(app::parseSeed(c.text), c.seed) << c.text;
  // Seeds above 32 bits are told apart, and small ones draw as they always did.
  auto draws = [](std::uint64_t s) {
    // A new System for each call, so that the two numbers are the first ones drawn after seeding.
    platform::System sys;
    sys.seed(s);
    return std::vector<int>{sys.randomInt(1, 1000000), sys.randomInt(1, 1000000)};
  };
  // 4294967296 is 2^32 and 8589934592 is 2^33, so the low 32 bits of both are zero. A seed cut to
  // 32 bits would make both draw the same as seed 0.
  EXPECT_NE(draws(4294967296u), draws(8589934592u));
  EXPECT_NE(draws(4294967296u), draws(0));
  // The expected number is computed here and not written down, because the standard leaves the
  // algorithm of uniform_int_distribution to each library.
  std::mt19937 plain(4);
  EXPECT_EQ(draws(4)[0], std::uniform_int_distribution<int>(1, 1000000)(plain));
}

TEST(CommandLine, BadScriptLinesNameTheLineAndWhatWasExpected) {
  harness::TempDir dir;
  struct Case {
    const char* script;
    const char* says;
  } cases[] = {
      {"wait 100\ntap 10\n", "line 2: expected \"tap X Y\""},
      {"# comment\n\nfly 1 2\n", "line 3: unknown command \"fly\""},
      {"drag 1 2 3 4 x\n", "line 1: \"x\" is not a number"},
      {"wait -5\n", "line 1: a time cannot be negative"},
      {"wait 1\nkey rigth\n", "line 2: unknown key \"rigth\"; expected one of left, right"},
      {"snapshot shot.jpg\n", "line 1: \"shot.jpg\" does not end in .png or .bmp"}};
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
  // The script ends with quit, yet last.png must exist too: quitting does not skip the picture
  // asked for with --snapshot.
  Outcome r = run("--headless --data " + dir.str() + " --date 2026-05-01 --seed 4 --script " + s +
                  " --snapshot " + last);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::exists(mid));
  EXPECT_TRUE(fs::exists(last));
  EXPECT_NE(r.out.find("main - go to SceneTutorial"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir.path() / "documents" / "mysettings.json"));
}

// The picture taken without a script must match, byte for byte, one taken after a wait of 4000 ms.
// Both runs need the same date and seed, and separate data folders so that the second does not
// start from what the first saved.
TEST(CommandLine, ASnapshotWithoutAScriptShowsTheScreenAtRest) {
  harness::TempDir dir;
  std::string args = " --headless --date 2026-05-01 --seed 3 --snapshot ";
  std::string bare = (dir.path() / "bare.png").string();
  std::string waited = (dir.path() / "waited.png").string();
  ASSERT_EQ(run("--data " + (dir.path() / "a").string() + args + bare).status, 0);
  ASSERT_EQ(run("--data " + (dir.path() / "b").string() + args + waited + " --script " +
                write(dir.path() / "w.txt", "wait 4000\n"))
                .status,
            0);
  auto bytes = [](const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // A file that cannot be read gives an empty string, so two missing snapshots would otherwise
  // compare as equal.
  ASSERT_FALSE(bytes(bare).empty());
  EXPECT_EQ(bytes(bare), bytes(waited)) << "the bare snapshot is a frame of the opening";
}

// A snapshot that cannot be written exits with 1, unlike the 2 of a usage error: the command line
// was valid but the work failed.
TEST(CommandLine, EveryFailedSnapshotSaysWhyOnStandardError) {
  harness::TempDir dir;
  std::string data = " --headless --data " + dir.str();
  Outcome missing = runErr(data + " --snapshot " + dir.str() + "/no/such/folder/x.png");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("orantia: cannot write the snapshot"), std::string::npos);
  EXPECT_NE(missing.out.find("No such file or directory"), std::string::npos) << missing.out;
  // 20000 is a well-formed size that passes the option check, but it is over the limit of 16384
  // when the picture is made, and no file may be left behind.
  Outcome huge = runErr(data + " --screen 20000x20000 --snapshot " + dir.str() + "/x.png");
  EXPECT_EQ(huge.status, 1);
  EXPECT_NE(huge.out.find("more than 16384 on a side"), std::string::npos) << huge.out;
  EXPECT_FALSE(fs::exists(dir.path() / "x.png"));
  Outcome inScript = runErr(data + " --script " +
                            write(dir.path() / "s.txt", "snapshot " + dir.str() + "/no/x.png\n"));
  EXPECT_EQ(inScript.status, 1);
  EXPECT_NE(inScript.out.find("script line 1: cannot write " + dir.str() + "/no/x.png: "),
            std::string::npos)
      << inScript.out;
  EXPECT_NE(inScript.out.find("No such file or directory"), std::string::npos) << inScript.out;
}

TEST(CommandLine, HeadlessAnalyticsKeepTheAppClock) {
  harness::TempDir dir;
  std::string script = write(dir.path() / "s.txt", "wait 5000\ntap 360 640\nwait 1000\n");
  // Runs the same script in a data folder of its own and returns the time logged for each action.
  // An action logged more than once keeps its last time.
  auto times = [&](const std::string& name) {
    std::string log = (dir.path() / (name + ".jsonl")).string();
    Outcome r = run("--headless --date 2026-05-01 --seed 5 --data " + (dir.path() / name).string() +
                    " --script " + script + " --analytics-log " + log);
    EXPECT_EQ(r.status, 0) << r.out;
    std::map<std::string, double> t;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      t[j["action"].get<std::string>()] = j["time"].get<double>();
    }
    return t;
  };
  std::map<std::string, double> first = times("one"), second = times("two");
  // Checked before the lookups below, because operator[] on a map would add a missing action with
  // time 0.
  ASSERT_TRUE(first.count("Opened New Session") && first.count("Tutorial Closed"));
  // Exact equality of the doubles is meant: a time taken from the real clock would differ between
  // the two runs.
  EXPECT_EQ(first, second);
  // Noon local time on 2026-05-01, where the headless clock starts. tm_year counts from 1900 (126
  // is 2026) and tm_mon from 0 (4 is May); -1 lets mktime work out whether daylight saving
  // applies.
  std::tm noon{};
  noon.tm_year = 126;
  noon.tm_mon = 4;
  noon.tm_mday = 1;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  double start = static_cast<double>(std::mktime(&noon));
  EXPECT_NEAR(first["Opened New Session"], start, 0.1);
  // The tap that closed the tutorial came five seconds of app time later.
  EXPECT_NEAR(first["Tutorial Closed"] - start, 5, 0.1);
}

TEST(CommandLine, TheSoundBackEndKeepsItsOwnNoiseOffTheConsole) {
  // A window on the dummy video driver with ALSA asked for: on a machine
  // without a sound card, ALSA itself would print its lines to standard error.
  harness::TempDir dir;
  // There is no --headless here, as the run has to open its window and sound back end for the
  // check to mean anything.
  Outcome r = runErr("--data " + dir.str() + " --script " + write(dir.path() / "q.txt", "quit\n"),
                     "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("ALSA lib"), std::string::npos) << r.out;
}

TEST(CommandLine, ScriptParserReadsEveryCommand) {
  app::ScriptError err;
  // The carriage return after quit checks that Windows line ends are accepted, and "Escape" that
  // key names are stored in lower case.
  auto cmds = app::parseScript(
      "wait 10\ntap 1 2\ntouch 3 4\ndrag 1 2 3 4 5\nrotate\nsnapshot a.png\nkey right\nquit\r\n"
      "key Escape\n",
      err);
  ASSERT_TRUE(cmds);
  ASSERT_EQ(cmds->size(), 9u);
  EXPECT_EQ((*cmds)[8].text, "escape");
  EXPECT_EQ((*cmds)[3].numbers, (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_EQ((*cmds)[5].text, "a.png");
  EXPECT_EQ((*cmds)[7].kind, app::ScriptCommand::Quit);
}

TEST(LayoutCommand, PrintsPiecesAsJsonAndReportsBadInput) {
  harness::TempDir dir;
  Outcome r = run("layout --width 400 --isHTML true --data " + dir.str(), "Hola <b>mundo</b>");
  ASSERT_EQ(r.status, 0) << r.out;
  // Log lines can come before the JSON in the merged output, so parsing starts at the first brace.
  // The last argument turns exceptions off; bad JSON then gives a discarded value, which the next
  // line tests.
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
  // A lone Latin-1 byte, then two character references beyond Unicode: 1114112 is 0x110000, one
  // past the last code point 0x10FFFF.
  for (std::string input : {"caf\xe9", "&#1114112;", "&#999999999;"}) {
    Outcome r = run("layout --isHTML true --data " + dir.str(), input);
    ASSERT_EQ(r.status, 0) << input << r.out;
    auto j = nlohmann::json::parse(r.out.substr(r.out.find('{')), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << input << r.out;
    ASSERT_GE(j["pieces"].size(), 1u) << input;
  }
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, which must stand where the
  // byte E9 was.
  Outcome r = run("layout --data " + dir.str(), "caf\xe9");
  EXPECT_NE(r.out.find("caf\xEF\xBF\xBD"), std::string::npos) << r.out;
}

TEST(LayoutCommand, ASecondCallReplaysFromTheCacheWhenAsked) {
  harness::TempDir dir;
  std::string args =
      "layout --width 300 --isHTML true --testing true --cacheToDB true --data " + dir.str();
  Outcome first = run(args, "Una prueba del motor de texto con varias palabras");
  // Same text, options and data folder as the first call, so it can find what that one stored.
  Outcome second = run(args, "Una prueba del motor de texto con varias palabras");
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.out.find("Rendering from cache"), std::string::npos);
  EXPECT_NE(second.out.find("********** Rendering from cache."), std::string::npos);
  // Skips the lines printed before the JSON by looking for a brace that starts a line; the + 1
  // steps over the newline.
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
  // The plain run follows an HTML run in the same folder and this one has an unused folder. Equal
  // output shows that the earlier call had no effect on the later one.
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
  // The link's color attribute has the same name as a field of the piece. The field keeps its
  // array, and the attribute's text is found under "attributes".
  EXPECT_TRUE(p["color"].is_array());
  EXPECT_EQ(p["attributes"]["color"], "(1,0,0)");
  EXPECT_EQ(p["attributes"]["text"], "ayuda");
}
