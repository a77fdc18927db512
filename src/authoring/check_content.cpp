/*
 * Checks the file of examen texts for whatever the app would lose, shift or show otherwise than
 * written. runCheckContent reads the file, makes a temporary runtime and hands the text to
 * checkContent, whose Checker reads each record twice, once as the app parses it and once as
 * ordinary quoted fields, and reports where the two disagree. Page texts then pass through
 * markupFaults, which compares the nesting as written with the parsed tree, and through a
 * HeightCheck that lays them out with the text engine. All findings gather in one ContentReport,
 * which also decides the exit code.
 */
#include "authoring/check_content.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "app/screens/examen/page_markup.h"
#include "app/state/content_table.h"
#include "authoring/style_rules.h"
#include "funx/value.h"
#include "platform/runtime.h"
#include "platform/storage/storage.h"
#include "textrender/html.h"
#include "textrender/layout.h"
#include "textrender/text_styles.h"

namespace authoring {

// The app's own definitions this command works with.
using app::ContentRow;
using app::ContentTable;
using app::kCommaMark;
using app::kContentFile;
using app::kExamenCount;
using app::kPageHeightLimit;
using app::kRecordEnd;
using app::pageMarkup;
using app::parseContent;
using app::replaceLimited;
using app::splitAll;
using app::stepPageParams;

namespace {

// Columns count from 1, so column c is cells[c - 1]: 2 is the introduction and 16 the fourteenth
// step.
constexpr int kFirstPageColumn = 2;
constexpr int kLastReadColumn = 16;
// A page of this many bytes or fewer is not shown.
constexpr std::size_t kShortestHiddenPage = 5;
// Each of the first ten replacements that turn a page into markup stops
// after this many matches.
constexpr int kMarkupReplaceLimit = 120;
// Longer than any title the title page can show; a longer one is a page
// text that a stray separator or quote has moved into column 1.
constexpr std::size_t kLongestTitle = 80;

// Breaks and tabs are escaped so that a message stays on one console line. The cut comes before
// the escaping and counts bytes, so 40 line feeds still come out as 80 characters.
std::string quoteForMessage(const std::string& text, std::size_t most = 40) {
  std::string s = text.size() > most ? text.substr(0, most) + "..." : text;
  std::string out;
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return "\"" + out + "\"";
}

// Counts matches that do not overlap. `what` must not be empty, since the search would then stay
// at the same place forever.
std::size_t countOf(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos;
       p = text.find(what, p + what.size()))
    ++n;
  return n;
}

// Decodes each sequence in full rather than looking at byte patterns alone, because overlong forms
// and surrogates have well-formed bytes and show only in the decoded number.
bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte tell how many bytes follow: 0xC3 >> 5 is 6, so one; 0xE2 >> 4
    // is 14, so two; 0xF0 >> 3 is 30, so three. A continuation byte such as 0x80 fits none and
    // gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Also refuses a sequence cut off by the end of the text, which keeps the loop below from
    // reading past it.
    if (extra < 0 || i + extra >= s.size()) return false;
    // Keeps the payload bits of the first byte: the mask is 0x1F for one following byte, 0x0F for
    // two and 0x07 for three. The bytes E2 80 A2 thus add up to 0x2022.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0 with one following byte, below the 0x80 that a two-byte form must reach,
    // so it is refused as overlong.
    if (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += extra + 1;
  }
  return true;
}

// What a field of the file means in the usual comma-separated form: a field
// that holds a quote is wrapped in quotes and doubles the quotes inside.
struct FieldReading {
  std::optional<std::string> text;  // nothing when the quotes do not balance
  enum class Fault { None, OpensOnly, ClosesOnly, LoneInside, Bare } fault = Fault::None;
};

// Works on the raw field, before the app has dropped any quotes, so its result can be held against
// what the app makes of the same field. The comma mark is turned into a comma only after the
// quotes are settled.
FieldReading readField(const std::string& raw) {
  auto unmark = [](std::string s) { return replaceLimited(s, std::string(kCommaMark), ",", -1); };
  if (raw.find('"') == std::string::npos) return {unmark(raw)};
  // A field that is a single quote counts as opening only; without the size test the same
  // character would be both the opening and the closing one.
  bool opens = raw.front() == '"', closes = raw.size() >= 2 && raw.back() == '"';
  if (!opens && !closes) return {std::nullopt, FieldReading::Fault::Bare};
  if (!closes) return {std::nullopt, FieldReading::Fault::OpensOnly};
  if (!opens) return {std::nullopt, FieldReading::Fault::ClosesOnly};
  // The field "say ""hi""" loses its outer quotes and each doubled quote becomes one, which gives
  // say "hi". A quote without a twin ends the reading as LoneInside.
  std::string inner = raw.substr(1, raw.size() - 2), text;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] != '"') {
      text += inner[i];
    } else if (i + 1 < inner.size() && inner[i + 1] == '"') {
      text += '"';
      ++i;
    } else {
      return {std::nullopt, FieldReading::Fault::LoneInside};
    }
  }
  return {unmark(text)};
}

// The page text as the screen takes it: one quote first and one last removed.
std::string screenText(const std::string& cell) {
  // Only one quote goes at each end, so a second one stays. A text that is a single quote becomes
  // empty, which is why the second test looks at emptiness again.
  std::string s = cell;
  if (!s.empty() && s.front() == '"') s.erase(0, 1);
  if (!s.empty() && s.back() == '"') s.pop_back();
  return s;
}

// --- markup -----------------------------------------------------------------

const std::set<std::string, std::less<>> kBlockTags = {
    "address", "blockquote", "center",   "dir", "div", "dl",  "fieldset", "form",
    "h1",      "h2",         "h3",       "h4",  "h5",  "h6",  "hr",       "isindex",
    "li",      "menu",       "noframes", "ol",  "p",   "pre", "table",    "ul"};
// A tag that is in neither this set nor the block set, and does not hide its text, is reported by
// markupFaults as ignored.
const std::set<std::string, std::less<>> kInlineTags = {"a",   "b",   "strong", "i",  "em", "font",
                                                        "sup", "sub", "span",   "br", "img"};
const std::set<std::string, std::less<>> kHidingTags = {"style", "script", "head"};
// These have no end tag, so the nesting check does not put them on its stack of open elements;
// otherwise each <br> would be reported as not closed.
const std::set<std::string, std::less<>> kEmptyTags = {
    "area", "base",  "basefont", "br",   "col",  "frame", "hr",
    "img",  "input", "isindex",  "link", "meta", "param"};

// Covers ASCII only and takes any char value, negative ones included, whatever the locale.
bool isAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The name the markup parser gives a tag: the first run of letters and
// digits after "<" and blanks (and "/" and blanks for an end tag), lower case.
std::optional<std::string> tagName(const std::string& tag, bool end) {
  // A "<" that leads to no name is passed over and the next one tried: "<<b>" gives "b". "</ P >"
  // read as an end tag gives "p", and "<>" gives nothing.
  for (std::size_t p = tag.find('<'); p != std::string::npos; p = tag.find('<', p + 1)) {
    std::size_t i = p + 1;
    while (i < tag.size() && funx::isSpace(tag[i])) ++i;
    if (end) {
      if (i >= tag.size() || tag[i] != '/') continue;
      ++i;
      while (i < tag.size() && funx::isSpace(tag[i])) ++i;
    }
    std::size_t start = i;
    while (i < tag.size() && isAlnum(tag[i])) ++i;
    if (i > start) {
      std::string name = tag.substr(start, i - start);
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      return name;
    }
  }
  return std::nullopt;
}

struct MarkupToken {
  bool isTag;
  std::string text;
};

// The tokens as the parser reads them: texts up to a "<", tags up to the
// next ">" (an unfinished tag at the end too).
std::vector<MarkupToken> tokenize(const std::string& markup) {
  // No token is empty, and joined together they give the markup back: "a<b>c" becomes "a", "<b>"
  // and "c". A tag stops at the first ">", even one inside an attribute value.
  std::vector<MarkupToken> tokens;
  std::size_t i = 0;
  while (i < markup.size()) {
    if (markup[i] == '<') {
      std::size_t close = markup.find('>', i);
      std::size_t end = close == std::string::npos ? markup.size() : close + 1;
      tokens.push_back({true, markup.substr(i, end - i)});
      i = end;
    } else {
      std::size_t lt = markup.find('<', i);
      std::size_t end = lt == std::string::npos ? markup.size() : lt;
      tokens.push_back({false, markup.substr(i, end - i)});
      i = end;
    }
  }
  return tokens;
}

// Element paths (the tags from the page's top down to a text), each held
// once: a path is the number of its last step, so that a text deep in the
// markup costs one number, not a copy of every tag above it.
class PathTable {
 public:
  static constexpr int kRoot = -1;
  // The number of a new path is the size of steps_ before the push, which is the index where the
  // step then lands. Equal numbers mean equal paths, but only within one table, so the written and
  // the parsed paths must share it.
  int step(int from, const std::string& tag) {
    auto [it, made] = ids_.try_emplace({from, tag}, static_cast<int>(steps_.size()));
    if (made) steps_.push_back({from, tag});
    return it->second;
  }
  // The tags of a path, top first.
  std::string text(int path) const {
    // Climbs from the last step to the root and then reads the tags backwards, giving for example
    // "<div><p>".
    std::vector<const std::string*> tags;
    for (int p = path; p != kRoot; p = steps_[static_cast<size_t>(p)].first)
      tags.push_back(&steps_[static_cast<size_t>(p)].second);
    std::string s;
    for (auto it = tags.rbegin(); it != tags.rend(); ++it) s += "<" + **it + ">";
    return s.empty() ? "no element" : s;
  }

 private:
  std::map<std::pair<int, std::string>, int> ids_;
  std::vector<std::pair<int, std::string>> steps_;
};

// The path of every text of the parsed tree, in document order. Walked with
// a stack of its own: the markup may nest deeper than the call stack goes.
void parsedTextPaths(const html::Element& top, PathTable& paths, std::vector<int>& out) {
  struct Frame {
    const html::Element* e;
    size_t next;
    int path;
  };
  // The top element adds no step of its own: a text directly under it gets kRoot.
  std::vector<Frame> stack{{&top, 0, PathTable::kRoot}};
  while (!stack.empty()) {
    // The push below may move the stack's storage and leave this reference dangling, so next is
    // advanced before it and f is not used after it.
    Frame& f = stack.back();
    if (f.next >= f.e->children().size()) {
      stack.pop_back();
      continue;
    }
    const html::Node& child = f.e->children()[f.next++];
    if (const html::Element* c = child.element())
      stack.push_back({c, 0, paths.step(f.path, c->tag())});
    else
      out.push_back(f.path);
  }
}

// Markup faults of a page text: tags the engine does not know or whose text
// it hides, and nesting that the parser would read otherwise than it is
// written once the screen has wrapped and converted the text.
std::vector<std::string> markupFaults(const std::string& text) {
  // First looks at the author's tags one by one, then at the nesting of the whole converted page.
  // The second part depends on the first having found no unfinished tag.
  std::vector<std::string> faults;
  // Keeps each tag name to one message per page. The "never closed" messages put "open " before
  // the name, so they do not clash with the entries made here.
  std::set<std::string> reported;
  std::vector<MarkupToken> own = tokenize(text);
  for (const MarkupToken& t : own) {
    if (!t.isTag) continue;
    std::optional<std::string> name = tagName(t.text, t.text.rfind("</", 0) == 0);
    // A blank after "<" is reported even if a name follows, as in "a < b >", where the parser
    // would see a tag b. The size test covers a lone "<" at the end of the text.
    if (!name || (t.text.size() > 1 && funx::isSpace(t.text[1]))) {
      faults.push_back("a \"<\" opens a tag here: " + quoteForMessage(t.text) +
                       " (write &lt; for a less-than sign)");
    } else if (kHidingTags.count(*name)) {
      if (reported.insert(*name).second)
        faults.push_back("<" + *name + "> hides the text inside it");
    } else if (!kBlockTags.count(*name) && !kInlineTags.count(*name)) {
      if (reported.insert(*name).second)
        faults.push_back("the text engine ignores <" + *name + ">: " + quoteForMessage(t.text));
    }
  }
  // Only the last token can lack its ">". The check stops here because the markup that the screen
  // puts after the text would be swallowed by the open tag and confuse the nesting.
  if (!own.empty() && own.back().isTag && own.back().text.back() != '>') {
    faults.push_back("the tag " + quoteForMessage(own.back().text) +
                     " is never finished with \">\"");
    return faults;
  }

  // The converted page: the screen's own division around the text, then
  // the author's tags with the screen's breaks and gaps among them.
  const std::string markup = pageMarkup(text, "textsizemedium");
  std::vector<MarkupToken> tokens = tokenize(markup);
  // The open elements, each with the path that ends in it.
  PathTable paths;
  // `open` and `openPaths` run in step: each element has its path at the same index. They start
  // with the page's division because the loop leaves out the first and the last token, its own two
  // tags.
  std::vector<std::string> open{"div"};
  std::vector<int> openPaths{paths.step(PathTable::kRoot, "div")};
  std::vector<int> writtenPaths;
  std::vector<std::string> texts;
  bool nestingFault = false;
  for (std::size_t k = 1; k + 1 < tokens.size(); ++k) {
    const MarkupToken& t = tokens[k];
    if (!t.isTag) {
      writtenPaths.push_back(openPaths.back());
      texts.push_back(t.text);
      continue;
    }
    bool end = t.text.rfind("</", 0) == 0;
    std::optional<std::string> name = tagName(t.text, end);
    if (!name) name = std::string(html::kUnnamedTag);
    if (!end) {
      if (!kEmptyTags.count(*name)) {
        open.push_back(*name);
        openPaths.push_back(paths.step(openPaths.back(), *name));
      }
      continue;
    }
    // Searches from the end, so that the innermost open element of that name is the one closed.
    auto hit = std::find(open.rbegin(), open.rend(), *name);
    if (hit == open.rend()) {
      faults.push_back("</" + *name + "> closes nothing that is open");
      nestingFault = true;
      continue;
    }
    // Turns the reverse position into an index: with div, p, b open, </p> is found one from the
    // end, rend - hit is 2, and the index is 1.
    std::size_t at = static_cast<std::size_t>(open.rend() - hit) - 1;
    if (at == 0) {
      faults.push_back("</" + *name +
                       "> closes the page's own division: the text after it loses its text size");
      nestingFault = true;
    } else if (at + 1 < open.size()) {
      faults.push_back("</" + *name + "> also closes <" + open.back() + ">, which is still open");
      nestingFault = true;
    }
    // Closing an element closes everything opened inside it, so both lists are cut from that index
    // on.
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(at), open.end());
    openPaths.erase(openPaths.begin() + static_cast<std::ptrdiff_t>(at), openPaths.end());
    if (open.empty()) {  // keeps the stack's base for what follows
      open.push_back("#document");
      openPaths.push_back(paths.step(PathTable::kRoot, "#document"));
    }
  }
  // Starts at 1 because the base entry is closed by the last token, which the loop did not visit.
  for (std::size_t k = 1; k < open.size(); ++k) {
    if (open[k] == html::kUnnamedTag || !reported.insert("open " + open[k]).second) continue;
    faults.push_back("<" + open[k] + "> is never closed");
    nestingFault = true;
  }
  // With tags that do not pair up, the written paths are no firm measure for the parser's tree, so
  // the comparison below is left out.
  if (nestingFault) return faults;

  std::vector<int> parsed;
  parsedTextPaths(html::parsestr(markup), paths, parsed);
  // The first parsed text path belongs to the first text token, and so on.
  // Named by the first text that moved, passing over blank ones.
  std::optional<std::size_t> moved;
  // Texts are paired by position, and the loop ends with the shorter list. A blank text that moved
  // is kept as a fallback: if the third text is blank and the fourth has words, the fourth is
  // named.
  for (std::size_t k = 0; k < writtenPaths.size() && k < parsed.size(); ++k) {
    if (writtenPaths[k] == parsed[k]) continue;
    if (!moved) moved = k;
    if (texts[k].find_first_not_of(" \t\n\r") != std::string::npos) {
      moved = k;
      break;
    }
  }
  if (moved) {
    const std::size_t k = *moved;
    faults.push_back("the markup parser reads " + quoteForMessage(texts[k]) + " as inside " +
                     paths.text(parsed[k]) + ", not " + paths.text(writtenPaths[k]) +
                     " as written (it closes an element early that cannot hold what follows)");
  }
  return faults;
}

// --- checks -------------------------------------------------------------------

struct Checker {
  ContentReport report;
  // Held by reference, so the HeightCheck must outlive the Checker.
  const HeightCheck& heights;

  // Row 0 stands for the file as a whole and column 0 for a whole record; describeIssue words the
  // place accordingly.
  void add(int row, const std::string& title, int column, std::string message) {
    report.issues.push_back({row, title, column, std::move(message)});
  }

  void checkRecords(const std::string& file, const std::vector<std::string>& records) {
    std::size_t crlf = countOf(file, "exit\r\n");
    if (crlf > 0)
      add(0, "", 0,
          std::to_string(crlf) +
              " record end(s) written \"exit\" + CR LF, which does not end a record: save the "
              "file with bare line feeds");
    // The split gives one piece more than there are separators, so back() exists even for an empty
    // file, and 34 records ending properly make 35 pieces with an empty last one.
    int examens = static_cast<int>(records.size()) - 1;
    if (!records.back().empty())
      add(0, "", 0,
          "text after the last \"exit\" + line feed forms one more row: " +
              quoteForMessage(records.back()));
    else if (examens != kExamenCount)
      add(0, "", 0,
          "the file holds " + std::to_string(examens) + " examen record(s); the app shows " +
              std::to_string(kExamenCount));
  }

  void checkTitle(int row, const std::string& rawTitle, const FieldReading& reading,
                  const std::string& shown) {
    if (!validUtf8(shown)) add(row, shown, 1, "the title is not valid UTF-8");
    // Looks at the field as the file means it, because the parsed title has already lost its
    // quotes and could not show the fault.
    if (reading.text && reading.text->find('"') != std::string::npos)
      add(row, shown, 1, "the title holds double quotes, which the app removes");
    if (shown.empty())
      add(row, shown, 1, "the title is empty");
    else if (shown.size() > kLongestTitle || shown.find_first_of("\n\r\t") != std::string::npos)
      add(row, shown, 1,
          "the title " + quoteForMessage(rawTitle) +
              " looks like page text: a stray \"exit\" + line feed or an unbalanced quote has "
              "shifted the texts");
    else if (shown.find('<') != std::string::npos)
      add(row, shown, 1, "the title holds markup, which the title page shows as written");
  }

  // For each field, the first field from it on that only closes a quote
  // (the count of fields when none does), found in one pass from the end.
  static std::vector<std::size_t> nextClosers(const std::vector<FieldReading>& readings) {
    // The extra last entry lets checkQuotes ask for the field after the last one. With four
    // fields, of which only the one at index 3 closes a quote, the result is 3, 3, 3, 3, 4.
    std::vector<std::size_t> next(readings.size() + 1, readings.size());
    for (std::size_t i = readings.size(); i-- > 0;)
      next[i] = readings[i].fault == FieldReading::Fault::ClosesOnly ? i : next[i + 1];
    return next;
  }

  void checkQuotes(int row, const std::string& title, int column,
                   const std::vector<FieldReading>& readings,
                   const std::vector<std::size_t>& closers, std::size_t index) {
    switch (readings[index].fault) {
      case FieldReading::Fault::None:
        return;
      case FieldReading::Fault::OpensOnly: {
        std::size_t closer = closers[index + 1];
        // An opening quote at index 1 and the closing one at index 3 mean that one text became 3 -
        // 1 + 1 = 3 cells.
        if (closer < readings.size())
          add(row, title, column,
              "a comma inside quotes splits this text into " + std::to_string(closer - index + 1) +
                  " cells and shifts the texts after it: write the comma as \"@|@\"");
        else if (index + 1 == readings.size())
          add(row, title, column,
              "an unbalanced double quote opens this text and is never closed; had the text "
              "held \"exit\" and a line feed, its record ended there and the rest moved on to "
              "a row of its own");
        else
          add(row, title, column, "an unbalanced double quote opens this text and is never closed");
        return;
      }
      case FieldReading::Fault::ClosesOnly:
        // The opening field just before has already reported this pair as a split text.
        if (index > 0 && readings[index - 1].fault == FieldReading::Fault::OpensOnly) return;
        add(row, title, column, "an unbalanced double quote closes this text but none opens it");
        return;
      case FieldReading::Fault::LoneInside:
        add(row, title, column,
            "a double quote inside the quoted text is not doubled, so its quotes do not "
            "balance");
        return;
      case FieldReading::Fault::Bare:
        add(row, title, column,
            "the text holds a double quote but is not wrapped in quotes, so its quotes do "
            "not balance");
        return;
    }
  }

  void checkPage(int row, const std::string& title, int column, const std::string& cell,
                 const FieldReading& reading, ExamenStats& stats) {
    // `shown` is what reaches the screen and `reading` what the file means. As long as the app
    // still drops wrapping quotes, a field """Hi"" she said" means "Hi" she said, but the screen
    // shows Hi" she said and the lost first quote is reported.
    const std::string shown = screenText(cell);
    if (reading.text) {
      const std::string& meant = *reading.text;
      bool front = !meant.empty() && meant.front() == '"';
      // A text that is one single quote counts for the front only, so it is not reported at both
      // ends.
      bool back = meant.size() > (front ? 1u : 0u) && meant.back() == '"';
      if (shown != meant) {
        if (front && (shown.empty() || shown.front() != '"'))
          add(row, title, column, "the text starts with a double quote, which the screen strips");
        if (back && (shown.empty() || shown.back() != '"'))
          add(row, title, column, "the text ends with a double quote, which the screen strips");
        if (!front && !back)
          add(row, title, column,
              "the app reads " + quoteForMessage(shown) + " where the file means " +
                  quoteForMessage(meant));
      }
    }
    // An empty cell is no page and does not enter the statistics; the comparison above has still
    // covered a cell that should not be empty.
    if (cell.empty()) return;
    // Measures the cell in bytes before the screen's quote stripping: five bytes are reported, six
    // make a page.
    if (cell.size() <= kShortestHiddenPage) {
      add(row, title, column,
          "the text " + quoteForMessage(cell) + " has " + std::to_string(cell.size()) +
              " byte(s); a page of 5 bytes or fewer is not shown");
      return;
    }
    ++stats.pages;
    // A strict comparison, so of several equally long pages the first one is named.
    if (cell.size() > stats.longestBytes) {
      stats.longestBytes = cell.size();
      stats.longestColumn = column;
    }
    if (!validUtf8(shown)) add(row, title, column, "the text is not valid UTF-8");
    struct Kind {
      std::string_view what;
      const char* name;
    };
    for (const Kind& k : {Kind{"\t", "tabs"}, Kind{"\n", "line feeds"},
                          Kind{"\r", "carriage returns"}, Kind{"\xE2\x80\xA2", "bullets"}}) {
      std::size_t n = countOf(shown, k.what);
      // The limit holds for each kind by itself: 120 tabs and 120 bullets pass, while 121 tabs are
      // reported.
      if (n > static_cast<std::size_t>(kMarkupReplaceLimit))
        add(row, title, column,
            std::to_string(n) + " " + k.name + ": the screen converts only the first " +
                std::to_string(kMarkupReplaceLimit) + "; split the page");
    }
    if (shown.find('\r') != std::string::npos)
      add(row, title, column,
          "the text holds carriage returns, each of which the screen shows as a line break");
    for (const char* word : {"tab9", "newline", "rtrn"})
      if (shown.find(word) != std::string::npos)
        add(row, title, column,
            std::string("the text holds the word \"") + word +
                "\", which the screen turns into a break or removes");
    if (shown.find("<em>") != std::string::npos || shown.find("</em>") != std::string::npos)
      add(row, title, column, "the screen removes <em> and </em>: write <i> for italics");
    for (const std::string& fault : markupFaults(shown)) add(row, title, column, fault);

    // `measure` is empty when the heights cannot be checked, and the other checks then stand
    // alone. The largest text size is used here, whatever size the nesting check used.
    if (heights.measure) {
      std::optional<PageHeight> h = heights.measure(pageMarkup(shown, kLargestTextSize));
      if (!h) {
        add(row, title, column, "the page height could not be measured (" + heights.method + ")");
      } else {
        if (!stats.tallest || h->height > *stats.tallest) {
          stats.tallest = h->height;
          stats.tallestColumn = column;
        }
        // The verdict comes from `cut`, which means that words went missing, and not from
        // comparing the height with the limit.
        if (h->cut) {
          std::ostringstream msg;
          msg << "the page is " << std::lround(h->height)
              << " units tall at the largest text size (" << heights.method
              << "): past the page's limit of " << kPageHeightLimit
              << " units its last words do not show";
          add(row, title, column, msg.str());
        }
      }
    }
  }

  void run(const std::string& file) {
    std::vector<std::string> records = splitAll(file, kRecordEnd);
    checkRecords(file, records);
    ContentTable table = parseContent(file);
    // Every record but an empty last one: rows past the 34th are not shown,
    // but what they hold tells where texts went astray.
    std::size_t rows = records.size() - (records.back().empty() ? 1 : 0);
    for (std::size_t r = 0; r < rows && r < table.size(); ++r) {
      const int row = static_cast<int>(r) + 1;
      // Splits the raw record at the same commas as the parser, so that raw[i], readings[i] and
      // cells[i] all speak of one field.
      std::vector<std::string> raw = splitAll(records[r], ",");
      const ContentRow& cells = table[r];
      if (raw.size() != cells.size()) continue;  // quote removal never moves a comma
      std::vector<FieldReading> readings;
      for (const std::string& f : raw) readings.push_back(readField(f));
      const std::vector<std::size_t> closers = nextClosers(readings);
      const std::string& title = cells[0];
      checkTitle(row, raw[0], readings[0], title);
      ExamenStats stats{row, title};
      // The last column that holds text tells a gap from an unused tail: with columns 2, 3 and 5
      // filled, column 4 is reported and columns 6 to 16 are not.
      int lastPage = 0;
      for (std::size_t c = 0; c < cells.size(); ++c)
        if (c > 0 && !cells[c].empty()) lastPage = static_cast<int>(c) + 1;
      if (lastPage == 0) add(row, title, 0, "the record holds no page text");
      for (std::size_t c = 0; c < cells.size(); ++c) {
        const int column = static_cast<int>(c) + 1;
        checkQuotes(row, title, column, readings, closers, c);
        if (c == 0) continue;
        // Nothing past column 16 is checked as a page, since the app does not show it; an empty
        // cell there is no loss and passes.
        if (column > kLastReadColumn) {
          if (!cells[c].empty())
            add(row, title, column,
                "the app reads only 16 columns (title, introduction, 14 steps): this text is "
                "lost");
          continue;
        }
        // An empty introduction gets no message here, because only columns after 2 are tested.
        if (cells[c].empty() && column > kFirstPageColumn && column < lastPage)
          add(row, title, column,
              "the text is empty: no page, and the steps after it keep their numbers");
        checkPage(row, title, column, cells[c], readings[c], stats);
      }
      report.examens.push_back(stats);
    }
  }
};

std::string resolveContentFile(const CheckContentOptions& options, const std::string& programPath,
                               std::string& resourceDir) {
  // The resource directory is looked up even when a file is named, because the runtime needs it
  // for the text styles. If it is not found, the caller stops before it uses the returned path.
  resourceDir = platform::findResourceDir(programPath);
  if (!options.file.empty()) return options.file;
  return (std::filesystem::path(resourceDir) / kContentFile).string();
}

}  // namespace

// Steps start in column 3, so column 3 is "step 1" and column 16 "step 14"; any other number is
// named as a plain column.
std::string placeName(int column) {
  if (column == 1) return "title";
  if (column == 2) return "introduction";
  if (column >= 3 && column <= kLastReadColumn) return "step " + std::to_string(column - 2);
  return "column " + std::to_string(column);
}

// A finding in row 3, column 4 reads: examen 3 "Rest", step 2, then the message.
std::string describeIssue(const ContentIssue& issue) {
  std::string where;
  if (issue.row > 0) {
    where = "examen " + std::to_string(issue.row);
    if (!issue.title.empty()) where += " " + quoteForMessage(issue.title);
    if (issue.column > 0) where += ", " + placeName(issue.column);
  } else {
    where = "file";
  }
  return where + ": " + issue.message;
}

ContentReport checkContent(const std::string& fileText, const HeightCheck& heights) {
  Checker checker{{}, heights};
  checker.run(fileText);
  // The move is spelled out because returning a member of a local object would otherwise copy it.
  return std::move(checker.report);
}

namespace {

// The on-screen extent of a laid-out page, as contentBounds gives it, but
// found in one walk from the top: contentBounds climbs from every piece to
// the root, which on deeply nested markup costs depth times pieces.
platform::Bounds screenExtent(const platform::DisplayObject& o, const platform::Affine& above) {
  // The transform is carried down from parent to child, so each object is placed once without
  // climbing back to the root.
  platform::Affine w = above.then(o.localTransform());
  platform::Bounds b;
  if (auto* g = dynamic_cast<const platform::Group*>(&o)) {
    for (size_t i = 0; i < g->numChildren(); ++i) b.add(screenExtent(*g->child(i), w));
    // The clip is given in the group's own coordinates, so it goes through the same transform
    // before the two areas are intersected: content from 0 to 500 under a clip from 0 to 300
    // counts as 0 to 300.
    if (g->clip && !b.empty()) {
      platform::Bounds k;
      k.add(w.applyX(g->clip->xMin), w.applyY(g->clip->yMin));
      k.add(w.applyX(g->clip->xMax), w.applyY(g->clip->yMax));
      b = {std::max(b.xMin, k.xMin), std::max(b.yMin, k.yMin), std::min(b.xMax, k.xMax),
           std::min(b.yMax, k.yMax)};
    }
    // A group without visible content counts as a point at its origin and can still widen the
    // bounds of its parent.
    if (b.empty()) b.add(w.applyX(0), w.applyY(0));
    return b;
  }
  b.add(w.applyX(o.boxLeft()), w.applyY(o.boxTop()));
  b.add(w.applyX(o.boxLeft() + o.width()), w.applyY(o.boxTop() + o.height()));
  return b;
}

}  // namespace

// The returned check keeps a reference to `rt`, which must therefore outlive it, and shares
// ownership of the styles. whyNot is written only when nothing is returned.
std::optional<HeightCheck> engineHeightCheck(platform::Runtime& rt, std::string& whyNot) {
  auto styles = std::make_shared<funx::StyleTable>(
      funx::loadTextStyles(rt, "scripts/textrender/textstyles.txt", platform::Dir::Resource));
  if (!funx::findStyle(styles.get(), kLargestTextSize)) {
    whyNot = std::string("the style sheet has no ") + kLargestTextSize + " style";
    return std::nullopt;
  }
  HeightCheck check;
  std::ostringstream how;
  how << "laid out by the text engine at " << kLargestTextSize << ", "
      << std::lround(kNarrowestPageWidth) << " units wide";
  check.method = how.str();
  check.measure = [&rt, styles](const std::string& markup) -> std::optional<PageHeight> {
    textrender::Params p = stepPageParams(markup, kNarrowestPageWidth, styles);
    // Both layouts use the same parameters and differ only in maxHeight; 0 asks for the page
    // without a limit.
    auto laid = [&](double maxHeight) {
      p.maxHeight = maxHeight;
      return textrender::autoWrappedText(&rt, p);
    };
    // The pieces are held weakly, so the group must still be alive when this runs; the two layouts
    // below are kept in local variables for that reason.
    auto texts = [](const textrender::ResultGroup& g) {
      std::string all;
      for (const auto& weak : g.pieces)
        if (auto piece = weak.lock()) all += piece->text + '\n';
      return all;
    };
    // The engine's own console lines (missing metrics and the like) are
    // not the author's business here.
    std::ostringstream discard;
    // Puts the console back on every way out, the early return and exceptions included. It is
    // declared after `discard` so that it is destroyed first, before the buffer that cout writes
    // to disappears.
    struct Quiet {
      std::streambuf* console;
      ~Quiet() { std::cout.rdbuf(console); }
    } quiet{std::cout.rdbuf(discard.rdbuf())};
    auto whole = laid(0);
    auto limited = laid(kPageHeightLimit);
    if (!whole || !limited) return std::nullopt;
    // The group may already sit under a parent that scales or moves it, so the walk starts from
    // the parent's transform when there is one.
    platform::Affine above{1, 1, 0, 0};
    if (const platform::Group* parent = whole->parent()) above = parent->worldTransform();
    platform::Bounds b = screenExtent(*whole, above);
    // A page is cut when the limited layout holds other text than the full one. A page slightly
    // over the limit that loses no words is therefore not cut.
    return PageHeight{b.empty() ? 0 : b.height(), texts(*whole) != texts(*limited)};
  };
  return check;
}

struct CommandRuntime::State {
  std::filesystem::path data;
  std::unique_ptr<platform::Runtime> rt;
};

CommandRuntime::CommandRuntime(const std::string& resourceDir) : state_(std::make_unique<State>()) {
  std::random_device rd;
  // The process number and a random number keep the data directories of commands running at the
  // same time apart.
  state_->data = std::filesystem::temp_directory_path() /
                 ("orantia-command-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
  state_->rt = std::make_unique<platform::Runtime>(
      platform::Runtime::Options{.display = {.contentWidth = 640, .contentHeight = 960},
                                 .resources = resourceDir,
                                 .data = state_->data.string()});
}

platform::Runtime& CommandRuntime::rt() {
  return *state_->rt;
}

CommandRuntime::~CommandRuntime() {
  // The runtime goes first, so that it no longer uses the directory when that is deleted. The
  // error code form of remove_all reports failure without throwing, which a destructor must not
  // do.
  state_->rt.reset();
  std::error_code ec;
  std::filesystem::remove_all(state_->data, ec);
}

// Returns 2 when the check cannot run, 1 when there are problems and 0 when there are none.
// Heights that could not be checked are mentioned but do not change the result.
int runCheckContent(const CheckContentOptions& options, const std::string& programPath) {
  std::string resourceDir;
  const std::string file = resolveContentFile(options, programPath, resourceDir);
  if (resourceDir.empty()) {
    std::cerr << "orantia check-content: " << platform::noResourcesLine() << std::endl;
    return 2;
  }
  std::optional<std::string> text = platform::readFile(file);
  if (!text) {
    std::cerr << "orantia check-content: cannot read " << file << std::endl;
    return 2;
  }
  // Declared before `heights`, which refers to its runtime, and so destroyed after it.
  CommandRuntime runtime(resourceDir);
  std::string whyNot;
  std::optional<HeightCheck> heights = engineHeightCheck(runtime.rt(), whyNot);
  ContentReport report = checkContent(*text, heights ? *heights : HeightCheck{});
  // Style findings join the same list before anything is printed, so they count for the total and
  // the exit code; they follow the other findings rather than being sorted in by row.
  for (ContentIssue& issue : checkStyle(*text)) report.issues.push_back(std::move(issue));

  for (const ContentIssue& issue : report.issues) std::cout << describeIssue(issue) << std::endl;
  if (options.stats) {
    for (const ExamenStats& s : report.examens) {
      std::cout << "examen " << s.row << " " << quoteForMessage(s.title, 80) << ": " << s.pages
                << " page(s), longest " << s.longestBytes << " bytes ("
                << placeName(s.longestColumn) << ")";
      if (s.tallest)
        std::cout << ", tallest about " << std::lround(*s.tallest) << " units ("
                  << placeName(s.tallestColumn) << ")";
      std::cout << std::endl;
    }
  }
  int pages = 0;
  for (const ExamenStats& s : report.examens) pages += s.pages;
  if (heights)
    std::cout << "page heights " << heights->method << std::endl;
  else
    std::cout << "page heights not checked: " << whyNot << std::endl;
  std::cout << file << ": " << report.examens.size() << " examens, " << pages << " pages, "
            << (report.clean() ? std::string("no problems")
                               : std::to_string(report.issues.size()) + " problem(s)")
            << std::endl;
  return report.clean() ? 0 : 1;
}

}  // namespace authoring
