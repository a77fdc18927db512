#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace app {

int runCommandLine(int argc, char** argv) {
  CLI::App cli{"Orantia: a daily Examen in Spanish"};
  cli.set_version_flag("--version", std::string("orantia ") + ORANTIA_VERSION);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  return 0;
}

}  // namespace app
