#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace app {

// One line of a script: coordinates in content units, times in ms.
struct ScriptCommand {
  enum Kind { Wait, Tap, Touch, Drag, Rotate, Snapshot, Dump, Key, Quit } kind;
  std::vector<double> numbers;
  std::string text;
  int line = 0;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Parses a script; on a bad line gives which line and what was expected.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, ScriptError& err);

// Runs commands one by one; a wait holds the run until the clock reaches its
// end (headless, the runner moves the clock itself).
class ScriptRunner {
 public:
  ScriptRunner(platform::Runtime& rt, std::vector<ScriptCommand> commands)
      : rt_(rt), commands_(std::move(commands)) {}
  // Runs what is due now; false once the script has finished or quit.
  bool step();
  // The app time at which step() next has a command to run.
  double nextStepAt() const { return waitUntil_; }
  // Headless: runs the whole script, moving the clock through its waits.
  void runHeadless();
  bool failed() const { return failed_; }

 private:
  void execute(const ScriptCommand& c);
  platform::Runtime& rt_;
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  double waitUntil_ = 0;
  bool quit_ = false;
  bool failed_ = false;
};

}  // namespace app
