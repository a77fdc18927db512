/*
 * Turns a folder of numbered text sources into the one content text the app reads, or into a list
 * of reasons why it can't. Each source is parsed into a title and pages, the pages are encoded and
 * joined into records, and the result is then checked, style-checked and parsed back for
 * comparison with the sources. Problems from every stage go into one shared error list, and the
 * content text is handed out only when that list stays empty.
 */
#include "authoring/content_compiler.h"

#include <algorithm>
#include <cctype>

#include "app/screens/examen/page_markup.h"
#include "app/state/content_table.h"
#include "authoring/style_rules.h"
#include "platform/storage/storage.h"

namespace authoring {

// The app's own definitions this command works with.
using app::ContentRow;
using app::ContentTable;
using app::kCommaMark;
using app::kRecordEnd;
using app::parseContent;
using app::replaceLimited;
using app::splitAll;

namespace {

// The introduction and at most 14 steps.
constexpr std::size_t kMostSections = 15;
// The blank after the colon is part of the key, and header lines are matched untrimmed, so
// "title:El descanso" or an indented key is refused.
constexpr std::string_view kTitleKey = "title: ";
constexpr std::string_view kEnglishKey = "english: ";
constexpr std::string_view kSectionLine = "---";

// Strips spaces and tabs only; a string of nothing else gives "".
std::string trimBlanks(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

std::string where(const std::string& name, std::size_t line) {
  return name + " line " + std::to_string(line) + ": ";
}

// The page text a screen shows for a cell.
std::string shownPage(const std::string& cell) {
  // At most one quote goes from each end. A cell that is a single quote is empty after the first
  // step, which is why the second tests for empty again.
  std::string s = cell;
  if (!s.empty() && s.front() == '"') s.erase(0, 1);
  if (!s.empty() && s.back() == '"') s.pop_back();
  return s;
}

}  // namespace

// A block break after "." or "?" becomes " \n\t"; after any other ending it is a plain "\n", the
// same as a line break inside a block. So the blocks "Uno.", "Dos" and "Tres" give "Uno.
// \n\tDos\nTres".
std::string joinParagraphs(const std::vector<std::vector<std::string>>& blocks) {
  std::string text;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    if (b > 0) {
      char last = text.empty() ? '\0' : text.back();
      text += (last == '.' || last == '?') ? " \n\t" : "\n";
    }
    for (std::size_t l = 0; l < blocks[b].size(); ++l) {
      if (l > 0) text += '\n';
      text += blocks[b][l];
    }
  }
  return text;
}

std::optional<ExamenSource> readExamenSource(const std::string& text, const std::string& name,
                                             std::vector<std::string>& errors) {
  std::vector<std::string> lines = splitAll(text, "\n");
  if (!lines.empty() && lines.back().empty()) lines.pop_back();  // the final line feed
  for (std::string& l : lines)
    if (!l.empty() && l.back() == '\r') l.pop_back();  // written on a system with CR LF

  // The caller passes the same list for every source, so failure here is judged by growth from
  // this count, not by whether the list is empty.
  const std::size_t before = errors.size();
  ExamenSource src;
  src.name = name;
  if (lines.size() < 1 || lines[0].rfind(kTitleKey, 0) != 0)
    errors.push_back(where(name, 1) + "the first line must be \"title: \" and the title");
  else
    src.title = trimBlanks(lines[0].substr(kTitleKey.size()));
  if (lines.size() < 2 || lines[1].rfind(kEnglishKey, 0) != 0)
    errors.push_back(where(name, 2) +
                     "the second line must be \"english: \" and the English title");
  else
    src.english = trimBlanks(lines[1].substr(kEnglishKey.size()));
  // Skipped when a header line was already refused, since a missing title key also leaves the
  // title empty and would be reported twice.
  if (errors.size() == before && src.title.empty())
    errors.push_back(where(name, 1) + "the title is empty");
  // Parsing stops here because the loop below starts on this line and relies on it to open the
  // first section; without one, sections.back() would have nothing to return.
  if (lines.size() < 3 || trimBlanks(lines[2]) != kSectionLine) {
    errors.push_back(where(name, 3) + "a line \"---\" must open the introduction");
    return std::nullopt;
  }

  // Sections, each a list of blocks, each a list of lines.
  struct Section {
    // Counted from 1 and pointing just past the "---", so firstLine - 1 names the separator itself
    // in messages.
    std::size_t firstLine;
    std::vector<std::vector<std::string>> blocks;
  };
  std::vector<Section> sections;
  bool newBlock = true;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::size_t lineNo = i + 1;
    std::string line = trimBlanks(lines[i]);
    if (line == kSectionLine) {
      sections.push_back({lineNo + 1, {}});
      newBlock = true;
      continue;
    }
    // Blank lines only raise the flag; the block is created when text follows. Runs of blank lines
    // or trailing ones therefore never leave an empty block.
    if (line.empty()) {
      newBlock = true;
      continue;
    }
    if (line.find('\t') != std::string::npos || line.find('\r') != std::string::npos)
      errors.push_back(where(name, lineNo) +
                       "tabs and carriage returns inside a line would change the page's breaks");
    if (line.find(kCommaMark) != std::string::npos)
      errors.push_back(where(name, lineNo) + "\"@|@\" would show as a comma");
    if (newBlock) sections.back().blocks.emplace_back();
    sections.back().blocks.back().push_back(line);
    newBlock = false;
  }
  // Index 15 is the first section too many, so the message points at its separator. With 17
  // sections it reports 16 steps, the introduction not being counted.
  if (sections.size() > kMostSections)
    errors.push_back(where(name, sections[kMostSections].firstLine - 1) +
                     "more than 14 steps: " + std::to_string(sections.size() - 1) +
                     " (the app shows the introduction and 14 steps)");
  for (std::size_t s = 0; s < sections.size(); ++s) {
    if (sections[s].blocks.empty()) {
      errors.push_back(where(name, sections[s].firstLine - 1) +
                       (s == 0 ? std::string("the introduction is empty")
                               : "step " + std::to_string(s) + " is empty"));
      continue;
    }
    std::string page = joinParagraphs(sections[s].blocks);
    // Searched in the joined page, not line by line, because the record end can span a line break.
    if (page.find(kRecordEnd) != std::string::npos)
      errors.push_back(where(name, sections[s].firstLine) +
                       "a line ending in \"exit\" followed by another line would end the examen's "
                       "record in the content file");
    src.pages.push_back(std::move(page));
  }
  if (src.title.find(kRecordEnd) != std::string::npos)
    errors.push_back(where(name, 1) + "the title holds a line feed");
  if (errors.size() != before) return std::nullopt;
  return src;
}

// Commas are replaced even in quoted fields, so the only bare commas in the output separate
// fields. For example, a, "b" becomes "a@|@ ""b""". This is also why a source page may not contain
// the mark itself.
std::string encodeField(const std::string& text) {
  std::string s = replaceLimited(text, ",", std::string(kCommaMark), -1);
  if (s.find('"') == std::string::npos) return s;
  return "\"" + replaceLimited(s, "\"", "\"\"", -1) + "\"";
}

std::string compileContent(const std::vector<ExamenSource>& examens) {
  std::string csv;
  for (const ExamenSource& e : examens) {
    csv += encodeField(e.title);
    for (const std::string& page : e.pages) csv += "," + encodeField(page);
    csv += kRecordEnd;
  }
  return csv;
}

CompileOutcome compileContentDir(const std::filesystem::path& dir, const HeightCheck& heights) {
  CompileOutcome out;
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  auto isSourceName = [](const std::string& n) {  // "NN.txt"
    // The length test comes first so that both digits exist, and the casts keep isdigit defined
    // for bytes above 127.
    return n.size() == 6 && std::isdigit(static_cast<unsigned char>(n[0])) &&
           std::isdigit(static_cast<unsigned char>(n[1])) && n.compare(2, 4, ".txt") == 0;
  };
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file() && isSourceName(entry.path().filename().string()))
      files.push_back(entry.path());
  if (ec) {
    out.errors.push_back("cannot read the folder " + dir.string() + ": " + ec.message());
    return out;
  }
  // Directory order is unspecified. With two digits in every name, name order is number order,
  // which fixes each examen's row.
  std::sort(files.begin(), files.end());
  std::vector<ExamenSource> examens;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = files[i].filename().string();
    // The file at index i must be number i + 1: with 01, 02 and 04, index 2 finds 4 instead of 3
    // and reports 03.txt as missing.
    if (std::stoi(name.substr(0, 2)) != static_cast<int>(i) + 1) {
      std::string expected = std::to_string(i + 1);
      if (expected.size() < 2) expected.insert(0, "0");
      out.errors.push_back(name + ": the examens must be numbered without gaps; " + expected +
                           ".txt is missing");
      return out;
    }
    std::optional<std::string> text = platform::readFile(files[i].string());
    if (!text) {
      out.errors.push_back(name + ": cannot be read");
      // Going on lets one run report the problems of all sources.
      continue;
    }
    if (auto src = readExamenSource(*text, name, out.errors)) examens.push_back(std::move(*src));
  }
  if (files.empty())
    out.errors.push_back("no examen sources (01.txt, 02.txt, ...) in " + dir.string());
  // Past this point every file has given an examen, so row n of the content text belongs to
  // examens[n - 1]. The lookups below depend on that; an issue with row 0 concerns the whole text
  // and gets no file name.
  if (!out.errors.empty()) return out;

  std::string csv = compileContent(examens);
  ContentReport report = checkContent(csv, heights);
  for (const ContentIssue& issue : report.issues) {
    std::string from;
    if (issue.row >= 1 && issue.row <= static_cast<int>(examens.size()))
      from = examens[issue.row - 1].name + ": ";
    out.errors.push_back(from + describeIssue(issue));
  }
  for (const ContentIssue& issue : checkStyle(csv)) {
    std::string from;
    if (issue.row >= 1 && issue.row <= static_cast<int>(examens.size()))
      from = examens[issue.row - 1].name + ": ";
    out.errors.push_back(from + describeIssue(issue));
  }
  // Beyond what the checker knows to look for, the app must show exactly
  // what the authors wrote.
  ContentTable table = parseContent(csv);
  // Runs only when the checker found nothing, as its issues could cause the same mismatches again.
  // Style issues don't hold it back.
  for (std::size_t r = 0; r < examens.size() && report.clean(); ++r) {
    const ExamenSource& e = examens[r];
    const ContentRow* row = r < table.size() ? &table[r] : nullptr;
    // The extra cell is the title, which comes before the pages.
    if (!row || row->size() != e.pages.size() + 1) {
      out.errors.push_back(e.name + ": the content file does not give back its texts");
      continue;
    }
    if ((*row)[0] != e.title)
      out.errors.push_back(e.name + ": the app would show the title as \"" + (*row)[0] + "\"");
    // Page p sits in cell p + 1 and is named as column p + 2: p = 0 is column 2, the introduction,
    // and p = 1 is column 3, step 1.
    for (std::size_t p = 0; p < e.pages.size(); ++p)
      if (shownPage((*row)[p + 1]) != e.pages[p])
        out.errors.push_back(e.name + ", " + placeName(static_cast<int>(p) + 2) +
                             ": the app would not show the text as written");
  }
  // Introductions count as pages too.
  for (const ExamenSource& e : examens) out.pages += static_cast<int>(e.pages.size());
  if (out.errors.empty()) out.csv = std::move(csv);
  return out;
}

}  // namespace authoring
