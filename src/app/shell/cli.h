#pragma once

namespace app {

// Parses the command line and runs the app or one of its commands; returns the exit status.
int runCommandLine(int argc, char** argv);

}  // namespace app
