/*
 * Turns the arguments into a RunOptions and starts the app, or runs a subcommand in its place.
 * CLI11 writes most values straight into the options; the screen size and the seed arrive as text
 * and are converted after parsing, once their form is checked. A subcommand does its work inside
 * the parse call and leaves its result in a status variable, which is returned before the app's
 * own options are examined.
 */
#include "app/cli.h"

#include <algorithm>

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/check_content.h"
#include "app/layout_command.h"
#include "app/run_options.h"
#include "platform/system/system.h"

namespace app {

// The digit limit keeps std::stoi and std::stoul in range: callers allow 5 or 9 digits, so the
// largest value is 999999999. The empty test is needed because all_of holds for an empty string.
bool isWholeNumber(const std::string& s, size_t maxDigits) {
  return !s.empty() && s.size() <= maxDigits &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "720x1280" splits at index 3 into 720 and 1280; a second x stays in the right half and fails the
// digit test. w and h may already be overwritten when this returns false, as with "0x5".
bool parseScreenSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  std::string a = s.substr(0, x), b = s.substr(x + 1);
  if (!isWholeNumber(a, 5) || !isWholeNumber(b, 5)) return false;
  w = std::stoi(a);
  h = std::stoi(b);
  return w > 0 && h > 0;
}

namespace {}  // namespace

int runCommandLine(int argc, char** argv) {
  CLI::App cli{"Orantia: a daily Examen in Spanish.\n"};
  cli.set_version_flag("--version", std::string("orantia ") + ORANTIA_VERSION);
  cli.footer(
      "Keys: left and right arrows turn pages, R rotates the device, Esc closes the options or "
      "quits.\nScript lines: wait MS | tap X Y | touch X Y | drag X1 Y1 X2 Y2 MS | rotate | "
      "snapshot FILE.png | key NAME | quit (content units, milliseconds).");
  RunOptions o;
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
  cli.add_option("--snapshot", o.snapshot, "Draw the last frame to FILE.png and quit");
  cli.add_option("--analytics-log", o.analyticsLog, "Mirror analytics events to FILE (JSON lines)");
  // The check-content callback holds references to this and to its options, so both must outlive
  // the parse call.
  int commandStatus = 0;
  addLayoutCommand(cli, commandStatus);
  CheckContentOptions checkContent;
  CLI::App* checkCmd = cli.add_subcommand(
      "check-content", "Check an examen content file for what would go wrong in the app");
  checkCmd->add_option("FILE", checkContent.file,
                       "The content file (the shipped assets/examens_feb28-2018.csv by default)");
  checkCmd->add_flag("--stats", checkContent.stats,
                     "Also list each examen's pages, longest page and tallest page");
  checkCmd->callback(
      [&] { commandStatus = runCheckContent(checkContent, argc > 0 ? argv[0] : "orantia"); });
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Requests for help or the version also arrive as exceptions; exit prints their text and
    // returns 0 for them.
    return cli.exit(e);
  }
  // A command ran in place of the app.
  for (const CLI::App* sub : cli.get_subcommands())
    if (sub->parsed()) return commandStatus;
  if (!screen.empty() && !parseScreenSize(screen, o.screenWidth, o.screenHeight)) {
    std::cerr << "orantia: --screen wants WxH in pixels, such as 720x1280; got \"" << screen << "\""
              << std::endl;
    return 2;
  }
  if (!o.date.empty() && !platform::parseIsoDate(o.date)) {
    std::cerr << "orantia: --date wants a real day as YYYY-MM-DD; got \"" << o.date << "\""
              << std::endl;
    return 2;
  }
  if (!seed.empty()) {
    if (!isWholeNumber(seed, 9)) {
      std::cerr << "orantia: --seed wants a whole number; got \"" << seed << "\"" << std::endl;
      return 2;
    }
    o.seed = static_cast<unsigned>(std::stoul(seed));
  }
  return runApp(o, argc > 0 ? argv[0] : "orantia");
}

}  // namespace app
