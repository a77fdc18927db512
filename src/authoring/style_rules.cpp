#include "authoring/style_rules.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/state/content_table.h"

namespace authoring {

namespace {

// Column numbers count from 1, as in the reported issues; run subtracts one to index the cells, so
// it reads indexes 1 to 15.
constexpr int kFirstPageColumn = 2;
constexpr int kLastReadColumn = 16;
// Counted in bytes, and a cell must be longer than this to be checked: five bytes are skipped, six
// are read.
constexpr std::size_t kShortestHiddenPage = 5;

// Compared with a whole trimmed line, so the capital, the accent and the period must all be there.
constexpr std::string_view kAmen = "Amén.";
constexpr std::string_view kOpenQuote = "\xC2\xAB";   // «
constexpr std::string_view kCloseQuote = "\xC2\xBB";  // »
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Common vosotros forms that are not caught by their endings below.
// "Sed" only as a capitalised imperative: lower case it is thirst.
const std::set<std::string, std::less<>> kVosotrosWords = {
    "vosotros", "vosotras", "os",     "vuestro",  "vuestra",   "vuestros", "vuestras",
    "sois",     "dad",      "venid",  "id",       "mirad",     "haced",    "decid",
    "tomad",    "comed",    "bebed",  "andad",    "amad",      "orad",     "velad",
    "pedid",    "buscad",   "llamad", "perdonad", "aprended",  "escuchad", "estad",
    "tened",    "alegraos", "amaos",  "idos",     "venid",     "dejad",    "creed",
    "vivid",    "salid",    "entrad", "mirad",    "levantaos", "sentaos"};
// Endings of vosotros forms that no other common word has: sabéis, estáis,
// seréis, hicisteis, estabais, teníais.
constexpr std::string_view kVosotrosEndings[] = {"áis", "éis", "steis", "abais", "íais"};

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The length of the letter that starts at `i`: an ASCII letter or a letter of
// the Latin-1 range (á, É, ñ, ü...), 0 for anything else.
std::size_t letterAt(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  if (isAsciiLetter(s[i])) return 1;
  // In UTF-8 the letters from À to ÿ share the first byte C3; ñ, for example, is C3 B1. The
  // returned length lets callers step over both bytes at once.
  if (static_cast<unsigned char>(s[i]) == 0xC3 && i + 1 < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i + 1]);
    if (b >= 0x80 && b <= 0xBF && b != 0x97 && b != 0xB7) return 2;  // not × or ÷
  }
  return 0;
}

bool startsUpper(std::string_view word) {
  if (word.empty()) return false;
  if (word[0] >= 'A' && word[0] <= 'Z') return true;
  // Capitals have a second byte below A0 and their small forms lie 20 hex higher: Á is C3 81, á is
  // C3 A1.
  return word.size() > 1 && static_cast<unsigned char>(word[0]) == 0xC3 &&
         static_cast<unsigned char>(word[1]) < 0xA0;
}

// Two or more letters, all of them capitals.
bool isAcronym(std::string_view word) {
  std::size_t letters = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] >= 'a' && word[i] <= 'z') return false;
    if (static_cast<unsigned char>(word[i]) == 0xC3 && i + 1 < word.size()) {
      // Moves on to the second byte here, so that a two-byte capital counts as one letter.
      if (static_cast<unsigned char>(word[++i]) >= 0xA0) return false;
    } else if (isDigit(word[i])) {
      continue;
    }
    ++letters;
  }
  return letters >= 2;
}

// Lowers ASCII and accented capitals byte by byte, which keeps the length and so every byte offset
// unchanged. The sign × (C3 97) lies among the capitals and is left alone.
std::string lower(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] >= 'A' && out[i] <= 'Z') {
      out[i] = static_cast<char>(out[i] - 'A' + 'a');
    } else if (static_cast<unsigned char>(out[i]) == 0xC3 && i + 1 < out.size()) {
      unsigned char b = static_cast<unsigned char>(out[i + 1]);
      if (b >= 0x80 && b <= 0x9E && b != 0x97) out[i + 1] = static_cast<char>(b + 0x20);
      ++i;
    }
  }
  return out;
}

// The text a reader sees: tags left out.
std::string withoutTags(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {
      std::size_t close = s.find('>', i);
      // A "<" that is never closed hides the rest of the text.
      if (close == std::string_view::npos) break;
      i = close;
      // The space keeps the words on either side of a tag apart, so "fin<br>Luego" does not become
      // one word.
      out += ' ';
      continue;
    }
    out += s[i];
  }
  return out;
}

// `text` points into the string given to wordsOf, which must therefore outlive the words.
struct Word {
  std::string_view text;
  std::size_t end;  // the byte after it
};

// Splits the text into runs of letters and digits; everything else separates. "Mt 5,9" gives Mt, 5
// and 9.
std::vector<Word> wordsOf(std::string_view s) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t n = letterAt(s, i);
    if (n == 0 && !isDigit(s[i])) {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < s.size()) {
      std::size_t m = letterAt(s, i);
      if (m == 0 && !isDigit(s[i])) break;
      i += m ? m : 1;
    }
    words.push_back({s.substr(start, i - start), i});
  }
  return words;
}

std::string trimmed(std::string_view s) {
  std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return "";
  std::size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

// `most` counts bytes, not characters. The loop backs up from the cut while it stands on a UTF-8
// continuation byte, so that no letter is split in a message; the ellipsis is added on top of the
// limit.
std::string shortened(const std::string& s, std::size_t most = 60) {
  if (s.size() <= most) return s;
  std::size_t cut = most;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return s.substr(0, cut) + "…";
}

std::string guillemets(std::string_view s) {
  return std::string(kOpenQuote) + std::string(s) + std::string(kCloseQuote);
}

// Blank lines are dropped, so the line before another in this list may have stood a paragraph away
// on the page.
std::vector<std::string> linesOf(const std::string& page) {
  std::vector<std::string> lines;
  for (const std::string& l : app::splitAll(page, "\n")) {
    std::string t = trimmed(l);
    if (!t.empty()) lines.push_back(t);
  }
  return lines;
}

struct Page {
  int row;
  std::string title;
  int column;
  std::string text;  // as the screen shows it, with its markup
};

// Collects issues and sentences across all examens, so one object serves for one run.
class StyleChecker {
 public:
  std::vector<ContentIssue> run(const std::string& fileText) {
    app::ContentTable table = app::parseContent(fileText);
    // Rows beyond kExamenCount are ignored; an empty row is passed over but still counts in the
    // numbering.
    for (std::size_t r = 0; r < table.size() && r < static_cast<std::size_t>(app::kExamenCount);
         ++r) {
      const app::ContentRow& cells = table[r];
      if (cells.empty()) continue;
      std::vector<Page> pages;
      for (std::size_t c = kFirstPageColumn - 1; c < cells.size() && c < kLastReadColumn; ++c) {
        std::string text = cells[c];
        // One quote is removed from each end, if present, while the length test below still
        // measures the cell as stored.
        if (!text.empty() && text.front() == '"') text.erase(0, 1);
        if (!text.empty() && text.back() == '"') text.pop_back();
        if (cells[c].size() > kShortestHiddenPage)
          pages.push_back({static_cast<int>(r) + 1, cells[0], static_cast<int>(c) + 1, text});
      }
      for (const Page& p : pages) {
        vosotros(p);
        amenLines(p);
        citations(p);
        sentences(p);
      }
      // The last page is the last one kept above, not a fixed column, since examens differ in
      // length.
      if (!pages.empty()) closingPrayer(pages.back());
    }
    // Needs the sentences of every examen, so it cannot move into the loop.
    repeatedSentences();
    // Issues of repeated sentences were added last and belong to many rows. The stable sort moves
    // them to their pages and keeps the order of the checks within a page.
    std::stable_sort(issues_.begin(), issues_.end(),
                     [](const ContentIssue& a, const ContentIssue& b) {
                       return a.row != b.row ? a.row < b.row : a.column < b.column;
                     });
    return std::move(issues_);
  }

 private:
  void add(const Page& p, std::string message) {
    issues_.push_back({p.row, p.title, p.column, std::move(message)});
  }

  void vosotros(const Page& p) {
    // A named copy, because the words found below point into it.
    const std::string text = withoutTags(p.text);
    std::vector<std::string> found;
    for (const Word& w : wordsOf(text)) {
      // A book's name before chapter and verse, as in «Os 11,4».
      if (w.end + 1 < text.size() && text[w.end] == ' ' && isDigit(text[w.end + 1])) continue;
      const std::string l = lower(w.text);
      if (isAcronym(w.text)) continue;  // ID, OS
      // Words are looked up in lower case, except "Sed", which must be spelled with its capital to
      // count.
      bool hit = (kVosotrosWords.count(l) && l != "sed") || w.text == "Sed";
      for (std::string_view ending : kVosotrosEndings)
        hit = hit || (endsWith(l, ending) && l.size() > ending.size());
      // Each spelling is listed once per page, in order of appearance; "Venid" and "venid" count
      // as two.
      if (hit && std::find(found.begin(), found.end(), std::string(w.text)) == found.end())
        found.emplace_back(w.text);
    }
    if (found.empty()) return;
    std::string list;
    for (const std::string& f : found) list += (list.empty() ? "" : ", ") + guillemets(f);
    add(p, "vosotros form(s) " + list +
               ": the examens speak the Spanish of the Americas (ustedes: «vengan», «den», "
               "«ustedes saben»)");
  }

  // Any line containing amén, in whatever case, must be exactly «Amén.» and must directly follow a
  // prayer line of the same page. As the first line of a page it is reported even if the prayer
  // ended the page before.
  void amenLines(const Page& p) {
    std::vector<std::string> lines = linesOf(p.text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string l = lower(lines[i]);
      if (l.find("amén") == std::string::npos) continue;
      if (lines[i] != kAmen) {
        add(p, "«Amén» inside the line " + guillemets(shortened(lines[i])) +
                   ": end the prayer with ». and set «Amén.» on a line of its own");
      } else if (i == 0 || !isPrayerLine(lines[i - 1])) {
        add(p, "«Amén.» follows no prayer: the prayer stands on the line before it, as «…».");
      }
    }
  }

  // Only the two ends are examined: the opening quote first, and the closing quote with its period
  // last.
  static bool isPrayerLine(const std::string& line) {
    return line.rfind(kOpenQuote, 0) == 0 && endsWith(line, std::string(kCloseQuote) + ".");
  }

  // Looks at the last line alone; a last page without text lines is reported too.
  void closingPrayer(const Page& last) {
    std::vector<std::string> lines = linesOf(last.text);
    if (!lines.empty() && lines.back() == kAmen) return;  // what precedes it is checked above
    add(last,
        "the examen does not end with its prayer: the last page ends with the prayer as «…». "
        "and then «Amén.» on a line of its own");
  }

  // Finds chapter and verse first and then reads backwards for the book. In "1 Cor 13,4" the scan
  // stops at 13, steps back over "Cor", and takes the 1 before it as part of the name, giving the
  // book "1 Cor". One citation can earn up to three issues: period, colon and unknown book.
  void citations(const Page& p) {
    const std::string& s = p.text;
    const auto& books = bibleAbbreviations();
    for (std::size_t i = 0; i < s.size(); ++i) {
      // Starts at the first digit of a number that is not attached to a letter before it.
      if (!isDigit(s[i]) || (i > 0 && (isDigit(s[i - 1]) || letterAt(s, i - 1)))) continue;
      std::size_t j = i;
      while (j < s.size() && isDigit(s[j])) ++j;
      // A digit must follow the comma or colon directly, so a number that merely ends a clause is
      // not taken for a chapter.
      if (j + 1 >= s.size() || (s[j] != ',' && s[j] != ':') || !isDigit(s[j + 1])) continue;
      std::size_t verseEnd = j + 1;
      while (verseEnd < s.size() && isDigit(s[verseEnd])) ++verseEnd;
      // The book before the chapter: a capitalised word, perhaps with a period.
      if (i < 2 || s[i - 1] != ' ') continue;
      std::size_t wordEnd = i - 1;
      bool period = s[wordEnd - 1] == '.';
      if (period) --wordEnd;
      std::size_t wordStart = wordEnd;
      // Walks back a letter at a time. The last byte of a two-byte letter is recognised by testing
      // from the byte before it, as for the á in "Gál".
      while (wordStart > 0) {
        std::size_t back = wordStart - 1;
        if (isAsciiLetter(s[back])) {
          wordStart = back;
        } else if (back > 0 && letterAt(s, back - 1) == 2) {
          wordStart = back - 1;
        } else {
          break;
        }
      }
      std::string_view word(s.data() + wordStart, wordEnd - wordStart);
      // Leaves out ordinary figures after a small-letter word, such as "unos 3,5".
      if (!startsUpper(word)) continue;
      std::string book(word);
      std::size_t citeStart = wordStart;
      // Takes a single 1, 2 or 3 as the book's number; the digit test keeps the 2 of "12 Cor" from
      // being read as "2 Cor".
      if (wordStart >= 2 && s[wordStart - 1] == ' ' && s[wordStart - 2] >= '1' &&
          s[wordStart - 2] <= '3' && (wordStart < 3 || !isDigit(s[wordStart - 3]))) {
        book = std::string(1, s[wordStart - 2]) + " " + book;
        citeStart = wordStart - 2;
      }
      const std::string cited = s.substr(citeStart, verseEnd - citeStart);
      if (period)
        add(p, "the citation " + guillemets(cited) +
                   ": the book's abbreviation takes no period («Mt 5,9»)");
      if (s[j] == ':')
        add(p, "the citation " + guillemets(cited) +
                   ": chapter and verse are separated by a comma («Mt 5,9»)");
      if (std::find(books.begin(), books.end(), book) == books.end())
        add(p, "the citation " + guillemets(cited) + ": " + guillemets(book) +
                   " is not an abbreviation of the style guide's list");
      // Continues after the verse, so its digits are not examined as a new chapter.
      i = verseEnd;
    }
  }

  // Sentences of more than six words, by their words in lower case.
  void sentences(const Page& p) {
    const std::string text = withoutTags(p.text);
    std::size_t start = 0;
    // `mark` is the length of the sentence's closing mark, shown with it.
    auto take = [&](std::size_t end, std::size_t mark) {
      std::string_view piece(text.data() + start, end - start);
      std::vector<Word> words = wordsOf(piece);
      // Short sentences may recur freely and are not stored.
      if (static_cast<int>(words.size()) > kLongestSharedSentence) {
        std::string key;
        // Joining the bare words makes sentences equal that differ just in capitals, punctuation
        // or spacing.
        for (const Word& w : words) key += (key.empty() ? "" : " ") + lower(w.text);
        Sentence& s = sentences_[key];
        // The first occurrence supplies the wording quoted in the messages.
        if (s.shown.empty()) {
          std::string shown = trimmed(text.substr(start, end + mark - start));
          // The bullet sign takes three bytes, and the second trim removes the space after it.
          if (shown.rfind("\xE2\x80\xA2", 0) == 0) shown = trimmed(shown.substr(3));  // •
          s.shown = shown;
        }
        s.where.emplace(p.row, std::make_pair(p.column, p.title));  // the first in each examen
      }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      bool ends = text[i] == '.' || text[i] == '?' || text[i] == '!' || text[i] == '\n';
      std::size_t len = 1;
      if (text.compare(i, kEllipsis.size(), kEllipsis) == 0) {
        ends = true;
        len = kEllipsis.size();
      }
      if (!ends) continue;
      // A line feed ends a sentence but is not shown as its mark. Marks in a row, as in "?!",
      // leave empty pieces, which fall to the word count.
      take(i, text[i] == '\n' ? 0 : len);
      start = i + len;
      i = start - 1;
    }
    // Text after the last mark is a sentence too.
    take(text.size(), 0);
  }

  // Counts examens, not occurrences: a sentence said twice in one examen counts once. When the
  // limit is passed, each examen concerned gets its own issue, at the page where the sentence
  // first stands, listing all the rows.
  void repeatedSentences() {
    for (const auto& [key, s] : sentences_) {
      if (static_cast<int>(s.where.size()) <= kMostExamensPerSentence) continue;
      std::string rows;
      for (const auto& [row, at] : s.where)
        rows += (rows.empty() ? "" : ", ") + std::to_string(row);
      for (const auto& [row, at] : s.where)
        issues_.push_back({row, at.second, at.first,
                           "the sentence " + guillemets(shortened(s.shown)) + " stands in " +
                               std::to_string(s.where.size()) + " examens (" + rows +
                               "): more than " + std::to_string(kMostExamensPerSentence) +
                               " make it a formula; say it another way"});
    }
  }

  struct Sentence {
    std::string shown;
    // Ordered by examen number, so the rows in the message come out ascending.
    std::map<int, std::pair<int, std::string>> where;  // examen: page and title
  };
  std::map<std::string, Sentence> sentences_;
  std::vector<ContentIssue> issues_;
};

}  // namespace

// The spelling must match exactly, accents and capitals included. Numbered books are written as
// digit, space and name, the form that citations builds before it searches here.
const std::vector<std::string_view>& bibleAbbreviations() {
  static const std::vector<std::string_view> books = {
      // Old Testament
      "Gn", "Ex", "Lv", "Nm", "Dt", "Jos", "Jue", "Rut", "1 Sam", "2 Sam", "1 Re", "2 Re", "1 Cr",
      "2 Cr", "Esd", "Neh", "Tob", "Jdt", "Est", "1 Mac", "2 Mac", "Job", "Sal", "Prov", "Ecl",
      "Cant", "Sab", "Eclo", "Is", "Jer", "Lam", "Bar", "Ez", "Dn", "Os", "Jl", "Am", "Abd", "Jon",
      "Miq", "Nah", "Hab", "Sof", "Ag", "Zac", "Mal",
      // New Testament
      "Mt", "Mc", "Lc", "Jn", "Hch", "Rom", "1 Cor", "2 Cor", "Gál", "Ef", "Flp", "Col", "1 Tes",
      "2 Tes", "1 Tim", "2 Tim", "Tit", "Flm", "Heb", "Sant", "1 Pe", "2 Pe", "1 Jn", "2 Jn",
      "3 Jn", "Jds", "Ap"};
  return books;
}

// A new checker for each call, so sentences from one file are not counted with those of another.
std::vector<ContentIssue> checkStyle(const std::string& fileText) {
  return StyleChecker().run(fileText);
}

}  // namespace authoring
