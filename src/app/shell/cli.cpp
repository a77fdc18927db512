#include "app/shell/cli.h"

#include <algorithm>

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/shell/run_options.h"
#include "authoring/check_content.h"
#include "authoring/layout_command.h"
#include "platform/system/system.h"

namespace app {

int runCommandLine(int argc, char** argv) {
  CLI::App cli{"Orantia: a daily Examen in Spanish.\n"};
  cli.set_version_flag("--version", std::string("orantia ") + ORANTIA_VERSION);
  cli.footer(
      "Keys: left and right arrows turn pages, R rotates the device, Esc closes the options or "
      "quits.\nScript lines: wait MS | tap X Y | touch X Y | drag X1 Y1 X2 Y2 MS | rotate | "
      "snapshot FILE.png | dump FILE.json | key NAME | quit (content units, milliseconds).");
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
  cli.add_option("--audio-log", o.audioLog,
                 "Write every request made of the audio service to FILE (JSON lines)");
  cli.add_option("--open-url-log", o.openUrlLog,
                 "Append each web address the app opens (or, headless, would open) to FILE");
  int commandStatus = 0;
  authoring::addLayoutCommand(cli, commandStatus);
  authoring::CheckContentOptions checkContent;
  CLI::App* checkCmd = cli.add_subcommand(
      "check-content", "Check an examen content file for what would go wrong in the app");
  checkCmd->add_option("FILE", checkContent.file,
                       "The content file (the shipped assets/examens_feb28-2018.csv by default)");
  checkCmd->add_flag("--stats", checkContent.stats,
                     "Also list each examen's pages, longest page and tallest page");
  checkCmd->callback([&] {
    commandStatus = authoring::runCheckContent(checkContent, argc > 0 ? argv[0] : "orantia");
  });
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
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
