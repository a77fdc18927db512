/*
 * Turns script text into checked commands and plays them against the runtime. parseScript stops at
 * the first bad line and returns no list, so a script with an error runs none of its commands.
 * ScriptRunner works through the list in step, which a window loop can call repeatedly, or in
 * runHeadless, which calls step and moves the clock itself.
 */
#include "app/shell/script.h"

#include "app/shell/run_options.h"
#include "app/shell/tree_dump.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

namespace app {

namespace {
// One row of the command table: the word, how many numbers follow it, whether a text word is
// expected, and the form quoted in error messages.
struct Form {
  const char* word;
  ScriptCommand::Kind kind;
  int numbers;
  bool text;
  const char* usage;
};
const Form kForms[] = {
    {"wait", ScriptCommand::Wait, 1, false, "wait MS"},
    {"tap", ScriptCommand::Tap, 2, false, "tap X Y"},
    {"touch", ScriptCommand::Touch, 2, false, "touch X Y"},
    {"drag", ScriptCommand::Drag, 5, false, "drag X1 Y1 X2 Y2 MS"},
    {"rotate", ScriptCommand::Rotate, 0, false, "rotate"},
    {"snapshot", ScriptCommand::Snapshot, 0, true, "snapshot FILE.png"},
    {"dump", ScriptCommand::Dump, 0, true, "dump FILE.json"},
    {"key", ScriptCommand::Key, 0, true, "key NAME"},
    {"quit", ScriptCommand::Quit, 0, false, "quit"},
};

// The keys the app answers, as a script names them.
constexpr const char* kKeys[] = {"left", "right", "up", "down", "escape", "back", "r"};

bool readNumber(const std::string& word, double& out) {
  std::istringstream in(word);
  in >> out;
  // The eof test refuses trailing characters, so "12ms" fails although 12 was read.
  return in && in.eof() && std::isfinite(out);
}
}  // namespace

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, ScriptError& err) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    // Words read with >> are not empty, so w[0][0] exists. A # starts a comment only at the first
    // word; after a command it is an extra word and fails the count below.
    if (w.empty() || w[0][0] == '#') continue;
    const Form* form = nullptr;
    for (const Form& f : kForms)
      if (w[0] == f.word) form = &f;
    if (!form) {
      err = {n,
             "unknown command \"" + w[0] +
                 "\"; expected one of wait, tap, touch, drag, rotate, snapshot, dump, key, quit"};
      return std::nullopt;
    }
    ScriptCommand c{form->kind, {}, {}, n};
    // Drag wants 5 + 0 words and snapshot 0 + 1. The exact match makes the indexing below valid,
    // and means a file name cannot contain spaces.
    size_t wanted = static_cast<size_t>(form->numbers) + (form->text ? 1 : 0);
    if (w.size() - 1 != wanted) {
      err = {n, std::string("expected \"") + form->usage + "\""};
      return std::nullopt;
    }
    for (int i = 0; i < form->numbers; ++i) {
      double v = 0;
      if (!readNumber(w[1 + i], v)) {
        err = {n, std::string("\"") + w[1 + i] + "\" is not a number; expected \"" + form->usage +
                      "\""};
        return std::nullopt;
      }
      c.numbers.push_back(v);
    }
    // Only times are held to zero or more; coordinates may be negative.
    if ((c.kind == ScriptCommand::Wait && c.numbers[0] < 0) ||
        (c.kind == ScriptCommand::Drag && c.numbers[4] < 0)) {
      err = {n, std::string("a time cannot be negative; expected \"") + form->usage + "\""};
      return std::nullopt;
    }
    if (form->text) c.text = w.back();
    if (c.kind == ScriptCommand::Key) {
      // The key is compared and kept in lower case, while the error quotes it as written.
      std::transform(c.text.begin(), c.text.end(), c.text.begin(),
                     [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
      if (std::find_if(std::begin(kKeys), std::end(kKeys),
                       [&](const char* k) { return c.text == k; }) == std::end(kKeys)) {
        err = {n, "unknown key \"" + w.back() +
                      "\"; expected one of left, right, up, down, escape, back, r"};
        return std::nullopt;
      }
    }
    if (c.kind == ScriptCommand::Snapshot && !isSnapshotName(c.text)) {
      err = {n, "\"" + c.text + "\" does not end in .png or .bmp; expected \"snapshot FILE.png\""};
      return std::nullopt;
    }
    out.push_back(std::move(c));
  }
  return out;
}

void ScriptRunner::execute(const ScriptCommand& c) {
  auto& v = c.numbers;
  switch (c.kind) {
    case ScriptCommand::Wait:
      // With the clock at 200, "wait 500" sets 700, and step holds the next command until then.
      waitUntil_ = rt_.now() + v[0];
      break;
    case ScriptCommand::Tap:
      rt_.tap(v[0], v[1]);
      break;
    case ScriptCommand::Touch:
      rt_.touch(platform::Phase::Began, v[0], v[1]);
      rt_.touch(platform::Phase::Ended, v[0], v[1]);
      break;
    case ScriptCommand::Drag:
      rt_.drag(v[0], v[1], v[2], v[3], v[4]);
      break;
    case ScriptCommand::Rotate:
      rt_.rotate();
      break;
    case ScriptCommand::Snapshot: {
      std::string why;
      if (!rt_.snapshot(c.text, &why)) {
        std::cerr << "script line " << c.line << ": cannot write " << c.text << ": " << why
                  << std::endl;
        // A failed write is remembered for failed(), and the script goes on.
        failed_ = true;
      }
      break;
    }
    case ScriptCommand::Dump:
      if (!writeTreeDump(rt_, c.text)) {
        std::cerr << "script line " << c.line << ": cannot write " << c.text << std::endl;
        failed_ = true;
      }
      break;
    case ScriptCommand::Key:
      rt_.key(c.text);
      break;
    case ScriptCommand::Quit:
      quit_ = true;
      break;
  }
}

bool ScriptRunner::step() {
  while (!quit_ && next_ < commands_.size() && rt_.now() >= waitUntil_) execute(commands_[next_++]);
  // Stays true during a final wait, so a script that ends in one lasts its full length.
  return !quit_ && (next_ < commands_.size() || rt_.now() < waitUntil_);
}

void ScriptRunner::runHeadless() {
  while (step()) {
    // When step returns true the clock is still short of waitUntil_, so each pass moves it to the
    // end of the wait.
    if (rt_.now() < waitUntil_) rt_.advance(waitUntil_ - rt_.now());
  }
}

}  // namespace app
