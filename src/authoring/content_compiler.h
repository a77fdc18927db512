#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "authoring/check_content.h"

namespace authoring {

// One examen as its author writes it (content/NN.txt):
//
//   title: <Spanish title>
//   english: <English title>
//   ---
//   <introduction>
//   ---
//   <step 1>
//   ...
//
// Inside a section paragraphs are separated by a blank line; lines that
// start with "• " are bullet lines, and consecutive lines (a bullet list)
// form one block.
struct ExamenSource {
  std::string name;                // the file name, for messages
  std::string title;               // column 1
  std::string english;             // names the pictures; not part of the content file
  std::vector<std::string> pages;  // introduction first, as page texts
};

// Reads one source file. Faults are added to `errors` as "NAME line N:
// message"; nothing is returned when the file cannot be used.
std::optional<ExamenSource> readExamenSource(const std::string& text, const std::string& name,
                                             std::vector<std::string>& errors);

// The page text of a section's paragraphs: a paragraph ending in "." or "?"
// is followed by a space, a line feed and a tab, which the screen turns into
// a paragraph gap; every other break is a line feed. The lines of a block
// are joined by line feeds.
std::string joinParagraphs(const std::vector<std::vector<std::string>>& blocks);

// One field of the content file: commas written as "@|@", and wrapped in
// quotes with inner quotes doubled only when the text holds a quote.
std::string encodeField(const std::string& text);

// The content file of the examens in order: one record per examen, its
// fields joined by commas and ended by "exit" and a line feed.
std::string compileContent(const std::vector<ExamenSource>& examens);

struct CompileOutcome {
  std::string csv;                  // the content file, when there are no errors
  std::vector<std::string> errors;  // source faults, then what the checker rejects
  int pages = 0;
};

// Reads every NN.txt of the folder (01.txt, 02.txt, ... with no gaps),
// compiles them and checks the result: the app must show exactly the source
// texts and the checker must find nothing.
CompileOutcome compileContentDir(const std::filesystem::path& dir, const HeightCheck& heights);

}  // namespace authoring
