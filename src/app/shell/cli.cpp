/*
 * Turns the command line into RunOptions and starts the app, or runs a subcommand in its place.
 * Arguments pass through three stages: a scan for options whose value was left out, the CLI11
 * parse, and then checks of the values themselves. A mistake at any of these stages becomes one
 * line on the error stream and status 2.
 */
#include "app/shell/cli.h"

#include "config/build.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <string_view>

#include "app/shell/run_options.h"
#include "authoring/check_content.h"
#include "authoring/layout_command.h"
#include "platform/system/system.h"

namespace app {

namespace {

// What each option wants after it, as its usage line says it.
struct Wants {
  const char* option;
  const char* wants;
};
// Feeds both the error texts and the scan for left-out values in runCommandLine. An option without
// a row gets the general wording and is passed over by that scan.
constexpr Wants kWants[] = {
    {"--device", "a device model such as iPhone, iPad or Desktop"},
    {"--screen", "WxH in pixels, such as 720x1280"},
    {"--data", "a folder it can write to"},
    {"--date", "a real day as YYYY-MM-DD"},
    {"--seed", "a whole number of at most 64 bits"},
    {"--script", "a script file"},
    {"--snapshot", "a file name ending in .png (or .bmp for a raw frame)"},
    {"--analytics-log", "a file name"},
    {"--audio-log", "a file name"},
};

std::string wantsOf(const std::string& option) {
  for (const Wants& w : kWants)
    if (option == w.option) return w.wants;
  // This exact text doubles as the mark for "not in the table": runCommandLine compares against
  // it, so the two must change together.
  return "a value";
}

// One line for a mistake the option parser found, naming the option.
std::string usageLine(const CLI::ParseError& e) {
  // The cases below depend on the wording of CLI11's messages; one that matches none of them is
  // passed on unchanged at the end.
  std::string what = e.what();
  const std::string extras = "not expected: ";
  if (auto at = what.find(extras); at != std::string::npos) {
    std::string arg = what.substr(at + extras.size());
    if (arg.rfind('-', 0) == 0)
      return "unknown option " + arg.substr(0, arg.find(' ')) + "; see orantia --help";
    return "unexpected argument \"" + arg + "\"; see orantia --help";
  }
  if (what.rfind("--", 0) == 0) {
    // Cuts at the first colon or space, so "--seed: 1 required TEXT missing" yields "--seed".
    std::string option = what.substr(0, what.find_first_of(": "));
    // Has to come before the test for "required", a word the library's "At Most" message also
    // contains.
    if (what.find("At Most") != std::string::npos)
      return option + " can be given once; it wants " + wantsOf(option);
    if (what.find("required") != std::string::npos || what.find("missing") != std::string::npos)
      return option + " wants " + wantsOf(option) + " after it";
  }
  return what;
}

// Returns the status as well as printing, so a caller can report and leave in one statement.
int usageError(const std::string& line) {
  std::cerr << "orantia: " << line << std::endl;
  return 2;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
  CLI::App cli{"Orantia: a daily Examen in Spanish.\n"};
  cli.set_version_flag("--version", std::string("orantia ") + ORANTIA_VERSION);
  cli.footer(
      "Keys: left and right arrows turn pages, R rotates the device, Esc closes the options or "
      "quits.\nScript lines: wait MS | tap X Y | touch X Y | drag X1 Y1 X2 Y2 MS | rotate | "
      "snapshot FILE.png | dump FILE.json | key NAME | quit (content units, milliseconds).");
  RunOptions o;
  // Taken as plain text and converted after the parse, so that a bad value gets this program's own
  // message rather than the library's.
  std::string screen, seed;
  cli.add_option("--device", o.device, "Device model to simulate (e.g. iPhone, iPad, Desktop)");
  cli.add_option("--screen", screen,
                 "Pixels of the simulated screen, held upright: WxH (720x1280)");
  cli.add_flag("--landscape", o.landscape, "Start with the device turned to landscape");
  cli.add_option("--data", o.dataDir, "Keep documents, caches and temporary files under DIR");
  cli.add_option("--date", o.date, "Fix the day: YYYY-MM-DD");
  cli.add_option("--seed", seed, "Fix the random draws: a whole number");
  cli.add_flag("--headless", o.headless, "Run without a window or sound card (virtual clock)");
  cli.add_option("--script", o.script, "Run the commands of FILE, one per line");
  cli.add_option("--snapshot", o.snapshot,
                 "Draw the last frame to FILE.png and quit; without a script, once the opening "
                 "transitions have finished");
  cli.add_option("--analytics-log", o.analyticsLog, "Mirror analytics events to FILE (JSON lines)");
  cli.add_option("--audio-log", o.audioLog,
                 "Write every request made of the audio service to FILE (JSON lines)");
  cli.add_option("--open-url-log", o.openUrlLog,
                 "Append each web address the app opens (or, headless, would open) to FILE");
  // Set by a subcommand's callback while cli.parse runs, and returned afterwards if a subcommand
  // was parsed.
  int commandStatus = 0;
  authoring::addLayoutCommand(cli, commandStatus);
  authoring::CheckContentOptions checkContent;
  CLI::App* checkCmd = cli.add_subcommand(
      "check-content", "Check an examen content file for what would go wrong in the app");
  checkCmd->add_option("FILE", checkContent.file,
                       "The content file (the shipped assets/examens_feb28-2018.csv by default)");
  checkCmd->add_flag("--stats", checkContent.stats,
                     "Also list each examen's pages, longest page and tallest page");
  // Captures locals by reference, which holds because the callback runs inside cli.parse, before
  // this function returns.
  checkCmd->callback([&] {
    commandStatus = authoring::runCheckContent(checkContent, argc > 0 ? argv[0] : "orantia");
  });
  // The option parser would take "--seed --headless" as a seed of
  // "--headless"; a value that is itself an option means one was left out.
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view arg = argv[i], next = argv[i + 1];
    // What follows a subcommand's name belongs to that command and is not scanned.
    if (arg == "layout" || arg == "check-content") break;
    // Only a double dash counts as an option here: "--seed --headless" is refused, while a value
    // such as "-5" goes on to the parser.
    if (next.rfind("--", 0) == 0 && wantsOf(std::string(arg)) != "a value")
      return usageError(std::string(arg) + " wants " + wantsOf(std::string(arg)) +
                        " after it; got the option " + std::string(next));
  }
  // Success is itself a ParseError in CLI11, so its handler must stand first; otherwise --help
  // would end as a usage error with status 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return cli.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    return usageError(usageLine(e));
  }
  // A command ran in place of the app.
  for (const CLI::App* sub : cli.get_subcommands())
    if (sub->parsed()) return commandStatus;
  // An empty string means the option was not given, so the field in o keeps its default. These
  // checks come after the subcommand return and therefore apply only when the app itself is to
  // run.
  if (!screen.empty() && !parseScreenSize(screen, o.screenWidth, o.screenHeight))
    return usageError("--screen wants " + wantsOf("--screen") + "; got \"" + screen + "\"");
  if (!o.date.empty() && !platform::parseIsoDate(o.date))
    return usageError("--date wants " + wantsOf("--date") + "; got \"" + o.date + "\"");
  if (!seed.empty()) {
    o.seed = parseSeed(seed);
    if (!o.seed) return usageError("--seed wants " + wantsOf("--seed") + "; got \"" + seed + "\"");
  }
  if (!o.snapshot.empty() && !isSnapshotName(o.snapshot))
    return usageError("--snapshot wants " + wantsOf("--snapshot") + "; got \"" + o.snapshot + "\"");
  // dataDirProblem returns a text only when something is wrong, and that text takes the place of
  // the echoed value in the message.
  if (!o.dataDir.empty())
    if (auto problem = dataDirProblem(o.dataDir))
      return usageError("--data wants " + wantsOf("--data") + "; " + *problem);
  // argv[0] exists only when argc is above 0, so a fixed program name stands in otherwise.
  return runApp(o, argc > 0 ? argv[0] : "orantia");
}

}  // namespace app
