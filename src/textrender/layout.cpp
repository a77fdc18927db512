/*
 * Lays out plain or HTML-like text as a group of placed pieces: texts, rules and pictures,
 * wrapped, aligned and made tappable where they are links. The entry function settles the width,
 * looks for a stored layout under a key of width and text, prepares the source lines and hands
 * them to an engine made for that one call. The engine walks the element tree of each source line
 * with one shared text state: entering and leaving elements moves the pen and changes the style,
 * text runs are fitted word by word, and lines are aligned once the walk is over. A fresh layout
 * writes its text pieces down run by run; a replay walks the same tree and takes the stored runs
 * by number, so both paths must count runs alike.
 */
#include "textrender/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "funx/anchor.h"
#include "funx/colors.h"
#include "funx/files.h"
#include "funx/geometry.h"
#include "funx/images.h"
#include "funx/strings.h"
#include "platform/display/factory.h"
#include "platform/runtime.h"
#include "platform/system/md4.h"
#include "platform/text/fonts.h"
#include "textrender/engine_state.h"
#include "textrender/entities.h"
#include "textrender/fontmetrics.h"
#include "textrender/html.h"
#include "textrender/render_cache.h"
#include "textrender/scroll_fit.h"
#include "textrender/source_lines.h"
#include "textrender/text_state.h"

namespace textrender {

namespace {

using Color4 = std::array<double, 4>;

// A line may run 1% over its width before a word is moved on: with 300 units of room, a candidate
// of up to 303 still fits.
constexpr double kFitTolerance = 1.01;
constexpr double kPieceOverlap = 3;
// Units added to the pen offset when a scale makes the font smaller, as for sup and sub.
constexpr double kFontScaleChangeFudge = 1;
// Indent for each list a list is nested in: the outermost gets 0, the next 10, the one inside that
// 20.
constexpr double kListIndent = 10;
// Least space after a bullet when neither the item nor its list gives a padding.
constexpr double kListExtraSpaceAfterBullet = 2;

// Marks that belong to the word before them, so never begin a line: a
// run that begins with one after an inline element keeps it on the line.
bool startsWithClosingMark(std::string_view w) {
  if (w.empty()) return false;
  if (std::string_view(",.;:!?)]}").find(w[0]) != std::string_view::npos) return true;
  // These marks take two or three bytes in UTF-8, so they are compared as whole prefixes. A word
  // shorter than the mark just gives a shorter substring and does not match.
  for (std::string_view mark : {"\xC2\xBB", "\xE2\x80\x9D", "\xE2\x80\x99", "\xE2\x80\xA6"})
    if (w.substr(0, mark.size()) == mark) return true;
  return false;
}

// Halves go up, for negative numbers too: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
double roundHalfUp(double v) {
  return std::floor(v + 0.5);
}

// The '%.14g' form of a number, as the cache key writes widths.
std::string format14g(double v) {
  // 300.0 becomes "300" and one third "0.33333333333333", so widths that differ only beyond 14
  // significant digits share a cache key.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14g", v);
  return buf;
}

const std::vector<std::string>& blockTags() {
  static const std::vector<std::string> tags{
      "address", "blockquote", "center",   "dir", "div", "dl",  "fieldset", "form",
      "h1",      "h2",         "h3",       "h4",  "h5",  "h6",  "hr",       "isindex",
      "li",      "menu",       "noframes", "ol",  "p",   "pre", "table",    "ul"};
  return tags;
}

// The comparison is exact, so the tag must be in lower case; layRoot lowers it before asking.
bool isBlockTag(const std::string& t) {
  const auto& b = blockTags();
  return std::find(b.begin(), b.end(), t) != b.end();
}

// Tags whose style is set again before each child element. Entering an element styles blocks
// alone; an inline tag takes effect later, through layRun for its texts and through layRoot for
// its child elements.
bool passesStyleToChildren(const std::string& t) {
  static const char* tags[] = {"span", "a", "b", "i", "em", "strong", "font", "sup", "sub"};
  for (const char* x : tags)
    if (t == x) return true;
  return false;
}

// Hyphens and case do not count: "X-Large" is looked up as "xlarge" and gives 1.5. The factor
// multiplies the current size; an unknown word gives nothing, and the caller then tries to read a
// number.
std::optional<double> namedSizeFactor(const std::string& value) {
  std::string key;
  for (char c : value)
    if (c != '-') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::map<std::string, double> factors{
      {"xxsmall", 0.55}, {"xsmall", 0.625}, {"small", 0.8},   {"medium", 1},
      {"large", 1.2},    {"xlarge", 1.5},   {"xxlarge", 2.55}};
  auto it = factors.find(key);
  if (it == factors.end()) return std::nullopt;
  return it->second;
}

// Gives a character reference or literal text that the caller still has to convert. A missing or
// empty attribute means the disc, "none" means no bullet, and a word that is not in the table is
// itself the bullet, so "*" stays "*".
std::string bulletFor(const std::string* attr) {
  if (!attr || attr->empty() || *attr == "disc") return "&#9679;";
  static const std::map<std::string, std::string> names{
      {"square", "&#9632;"}, {"circle", "&#9675;"}, {"triangle", "&#9658;"},
      {"dash", "&#8211;"},   {"mdash", "&#8212;"},  {"none", ""}};
  auto it = names.find(*attr);
  return it == names.end() ? *attr : it->second;
}

// Names must match exactly, case included; anything else means the resource directory.
platform::Dir dirFromName(const std::string& name) {
  if (name == "DocumentsDirectory") return platform::Dir::Documents;
  if (name == "CachesDirectory") return platform::Dir::Caches;
  if (name == "TemporaryDirectory") return platform::Dir::Temporary;
  return platform::Dir::Resource;
}

// What alignmentPass needs to know of a rendered line. The indents and the alignment come from the
// first piece on the line, the widths from the last, and the ascent is the largest so far.
struct LineStats {
  double ascent = 0;
  bool hasPiece = false;
  double leftIndent = 0, rightIndent = 0, firstLineIndent = 0;
  Align textAlignment = Align::Left;
  double currentWidth = 0, width = 0;
};

// One open list. Items change it as they are laid, so it has to stay on the stack until its list
// is left.
struct ListLevel {
  std::string tag;
  // The number the next item of an "ol" gets. A "value" attribute on an item sets it, and each
  // numbered item then adds 1.
  double line = 1;
  std::string bullet;
  double indent = 0;
  // From the list's own "padding" attribute; when empty, layBullet works the space out from the
  // font size.
  std::optional<double> padding;
};

// The lists open at this point of the walk, innermost last. enterElement and leaveElement change
// depth and levels together, and each source line starts with none.
struct ListState {
  int depth = 0;
  std::vector<ListLevel> levels;
};

// Text widths for line fitting. Candidates grow word by word, and measuring
// each from its start made fitting quadratic in the words of a line. The
// display layer's width of a text is the sum of its characters' advances
// and of the kerning between neighbours, so a text that extends the one
// measured last is as wide as that one plus its new part measured behind
// the last character of the old one, less that character alone. The old
// text must end in an ASCII character, so that the cut falls between
// characters.
class Widths {
 public:
  explicit Widths(platform::text::FontRegistry& fonts) : fonts_(fonts) {}
  // After "the cat", the width of "the cat sat" is the old width plus that of "t sat" less that of
  // "t". The shortcut needs the same font and size and a text that begins with the whole last one;
  // otherwise the text is measured from its start. Each call replaces the remembered text, so the
  // order of calls affects the cost.
  double of(const std::string& font, double size, std::string_view text) {
    double w;
    if (font == lastFont_ && size == lastSize_ && !lastText_.empty() &&
        text.size() > lastText_.size() && static_cast<unsigned char>(lastText_.back()) < 0x80 &&
        text.compare(0, lastText_.size(), lastText_) == 0) {
      // The last old character goes in front of the new part so that the kerning between the two
      // is counted; its own advance is taken off again below.
      joint_.assign(1, lastText_.back());
      joint_.append(text.substr(lastText_.size()));
      w = lastWidth_ + measured(font, size, joint_) -
          measured(font, size, std::string_view(joint_).substr(0, 1));
    } else {
      w = measured(font, size, text);
    }
    if (font != lastFont_) lastFont_ = font;
    lastSize_ = size;
    lastText_.assign(text);
    lastWidth_ = w;
    return w;
  }

 private:
  double measured(const std::string& font, double size, std::string_view text) {
    return fonts_.measure(font, size, text);
  }

  platform::text::FontRegistry& fonts_;
  std::string lastFont_, lastText_, joint_;
  double lastSize_ = 0, lastWidth_ = 0;
};

// The state of a single call. It keeps references to the runtime and the parameters, so both must
// outlive it, and autoWrappedText loads the font metrics before making one, because the
// constructor dereferences them.
class Engine {
 public:
  Engine(platform::Runtime& rt, const Params& p, std::shared_ptr<ResultGroup> result)
      : p_(p),
        result_(std::move(result)),
        rt_(rt),
        state_(engineState(rt)),
        metrics_(*state_.metrics),
        widths_(rt.fonts()) {}

  // A null `hit` means a fresh layout, which is stored under `key` when `caching` is on. With a
  // hit the stored pieces are replayed and nothing is stored again.
  void run(const SourceLines& text, double callWidth, std::shared_ptr<const CacheEntry> hit,
           const std::string& key, bool caching);

 private:
  // --- styles
  const funx::StyleRecord* findStyle(const std::string& name) const {
    return funx::findStyle(p_.textstyles.get(), name);
  }
  void applyRecord(const funx::StyleRecord& r) { applyStyleRecord(st_, r, styleContext()); }
  funx::StyleContext styleContext() const {
    return funx::StyleContext{callWidth_, minCharCount_, funx::screen(rt_).width};
  }
  void warnMissingStyle(const std::string& name) const {
    std::cout << "WARNING: funx.autoWrappedText tried to use a missing text style (" << name << ")"
              << std::endl;
  }
  Style save() const;
  // Assigns the Style part alone. What TextState adds to it stays as the walk left it, so closing
  // an element does not undo the progress made since it was opened.
  void restore(const Style& s) { static_cast<Style&>(st_) = s; }

  // --- metrics
  const fontmetrics::BaselineTriple& baseline(const std::string& font, double size);
  double currentAscent() { return baseline(st_.font, st_.size)[2]; }
  // Remembers the text in widths_, which is why fitting a line that grows by a word measures
  // little more than that word.
  double measure(std::string_view t) { return widths_.of(st_.font, st_.size, t); }
  std::optional<double> length(const std::string& value, std::optional<double> current) const;

  // --- source lines and commands
  void command(const std::string& line);
  void sourceLine(const SourceLine& line);

  // --- element walk
  void layRoot(const html::Element& root);
  bool enterElement(const html::Element& el, const std::string& tag, ListState& lists);
  void leaveElement(const std::string& tag, ListState& lists);
  void applyInline(const std::string& tag, const html::Element* el);
  void layBullet(const html::Element& el, ListState& lists);
  void layRule(const html::Element& el);
  void layPicture(const html::Element& el);

  // --- line fitting
  void layRun(const std::string* text, const std::string& tag, const html::Element* el);
  void replayRun(const html::Element* el, const std::string& tag);
  // The text as measured for the alignment: without the blanks at the end
  // of a right-aligned line, at both ends of a centred one, at the start of
  // any other.
  std::string_view trimmedForAlignment(std::string_view s) const;
  void emitPending(const html::Element* el, const std::string& tag);                 // E1
  void emitWide(std::string word, const html::Element* el, const std::string& tag);  // E2
  void beginLineEnd();
  void layLineEnd(const std::string& text, const html::Element* el, const std::string& tag);
  void layRest(const html::Element* el, const std::string& tag);  // E3
  // A text piece of the text in the current font, size and colour.
  PieceRecord textRecord(std::string text) const {
    PieceRecord r;
    r.text = std::move(text);
    r.font = st_.font;
    r.size = st_.size;
    r.color = st_.color;
    return r;
  }
  // Places the record on the current line and adds its display piece
  // there; `marked` outlines a text piece in testing mode.
  std::shared_ptr<Piece> place(PieceRecord record, std::shared_ptr<platform::DisplayObject> body,
                               double x, double lineY, Align alignment, bool marked = false);
  // Writes down the piece just placed for the render cache, with the width
  // its text object measured.
  void recordPiece(const Piece& piece, double xOffset, bool endsLine);

  void linkTreatment(const std::shared_ptr<Piece>& piece, const html::Element* el,
                     const std::string& tag, const std::string& text);
  void alignmentPass();

  const Params& p_;
  std::shared_ptr<ResultGroup> result_;
  platform::Runtime& rt_;
  EngineState& state_;
  const fontmetrics::Metrics& metrics_;
  TextState st_;
  double callWidth_ = 0;
  double minCharCount_ = 5;
  double ppi_ = 163;
  // Whether the source line before this one was soft; the line after it then gets no first-line
  // indent and no space after.
  bool prevSoft_ = false;

  std::shared_ptr<platform::Group> sourceGroup_;
  // Groups of the rendered lines of the current source line, by currentRenderedLineIndex. The walk
  // may raise the index without placing anything, so indexes have gaps: treat them as keys, not as
  // a count.
  std::map<int, std::shared_ptr<platform::Group>> lines_;
  std::map<int, LineStats> stats_;
  // Counts line groups over the whole call. Unlike the index above it does not start again with
  // each source line, so the line numbers in the records run on.
  int lineCounter_ = 0;
  // Where the last piece was laid, so that text after a closed element
  // does not land on the line that element's text ended.
  bool placedAny_ = false;
  double placedLineY_ = 0;
  // Set when an element closes on the line its text ended on. The next run then moves down one
  // line height, unless something else has started a new line and cleared the flag first.
  bool breakBeforeText_ = false;
  // The overlap the last run's piece took from the next piece's advance.
  double lastOverlap_ = 0;

  // Ascent of the font of the piece about to be placed. It must be set before place is called,
  // which raises the line's ascent to it.
  double runAscent_ = 0;

  Widths widths_;
  std::string candidate_;  // the line being fitted, kept to reuse its memory

  // The parsed lines may be a stored layout's, shared by every call that
  // replays it, so the walk changes no element. A link's attributes are the
  // call's own copy, changed as the walk goes and shared by its pieces.
  std::unordered_map<const html::Element*, std::shared_ptr<html::Attributes>> linkAttributes_;
  // Gives the call's own copy for a link that has one. A link written without attributes but given
  // a colour by enterElement therefore counts as having attributes.
  const html::Attributes& attributesOf(const html::Element& el) const {
    auto it = linkAttributes_.find(&el);
    return it == linkAttributes_.end() ? el.attributes() : *it->second;
  }
  // The first use copies the element's attributes; later uses return the same map, so what one
  // step sets is seen by the next and by every piece holding the pointer.
  const std::shared_ptr<html::Attributes>& linkAttributes(const html::Element& el) {
    auto& a = linkAttributes_[&el];
    if (!a) a = std::make_shared<html::Attributes>(el.attributes());
    return a;
  }

  // Render cache.
  StoredRun currentRun_;
  bool recording_ = false;
  std::shared_ptr<const CacheEntry> replay_;  // the stored layout being replayed
};

Style Engine::save() const {
  Style s = st_;
  // A saved "all_caps" comes back as the upper case it names.
  if (s.textCase == "all_caps") s.textCase = "uppercase";
  return s;
}

const fontmetrics::BaselineTriple& Engine::baseline(const std::string& font, double size) {
  // Served from a cache in the text state, which a replay takes over from the stored layout and a
  // fresh layout stores with its pieces.
  return st_.baselineCache.get(rt_.fonts(), font, size, metrics_);
}

// Tries a size name first, then a whole number with a unit. At 163 pixels per inch "12pt" gives 12
// * 163 / 72, about 27.17; "2em" at a current size of 20 gives 2 * 20 * 163 / 72, about 90.56.
// With any other unit or none the number stands, so "12px" is 12. A text that does not start with
// a digit after the optional minus, such as "auto", gives nothing. Without a current size, 14 is
// assumed.
std::optional<double> Engine::length(const std::string& raw, std::optional<double> current) const {
  std::string v = funx::trim(raw);
  if (auto f = namedSizeFactor(v)) return *f * current.value_or(14);
  // A leading whole number, optionally negative, and a two-letter unit.
  size_t i = 0;
  bool negative = false;
  if (i < v.size() && v[i] == '-') {
    negative = true;
    ++i;
  }
  size_t digits = i;
  while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i;
  if (i == digits) return std::nullopt;
  // At most 15 digits are read, so a very long number cannot make std::stod throw for being out of
  // range.
  double n = std::stod(v.substr(digits, std::min<size_t>(i - digits, 15)));
  if (negative) n = -n;
  // For a bare number the last two characters are digits and match no unit. A single character has
  // no room for a unit and gives an empty one.
  std::string unit = v.size() >= 2 ? funx::toLower(v.substr(v.size() - 2)) : "";
  if (unit == "pt") return n * ppi_ / 72;
  if (unit == "em") return n * current.value_or(14) * ppi_ / 72;
  return n;
}

// ---------------------------------------------------------------- the call

void Engine::run(const SourceLines& text, double callWidth, std::shared_ptr<const CacheEntry> hit,
                 const std::string& key, bool caching) {
  callWidth_ = callWidth;
  // Pieces are written down only when the layout will be stored.
  recording_ = caching && !hit;
  minCharCount_ = p_.minCharCount.value_or(5);

  // Step 8: the text state with its defaults.
  st_ = TextState{};
  st_.minWordLen = p_.minWordLen;
  st_.font = p_.font;
  // 12 stays when no size is given or its text is not a number. The line height then starts out
  // equal to the size.
  double size = 12;
  if (p_.size.isNumber()) size = p_.size.number();
  if (p_.size.isText())
    if (auto n = funx::parseNumber(p_.size.text())) size = *n;
  st_.size = size;
  st_.lineHeight = size;
  if (p_.lineHeight.isNumber()) st_.lineHeight = p_.lineHeight.number();
  if (p_.lineHeight.isText())
    if (auto n = funx::applyPercent(p_.lineHeight, size)) st_.lineHeight = roundHalfUp(*n);
  st_.color = p_.color;
  st_.width = callWidth;
  st_.textAlignment = funx::fixCapsForReferencePoint(p_.textAlignment).value_or("Left");
  st_.minLineCharCount = minCharCount_;
  if (p_.maxHeight.isNumber()) st_.maxHeight = p_.maxHeight.number();
  // 0 means no vertical limit, so a height that cannot be read as a number leaves the text
  // unlimited.
  if (p_.maxHeight.isText()) st_.maxHeight = funx::parseNumber(p_.maxHeight.text()).value_or(0);
  ppi_ = funx::getDeviceMetrics(rt_).ppi;

  if (hit) {
    st_.renderFromCache = true;
    replay_ = hit;
    st_.baselineCache = hit->baselines;
    // A replay knows how many pieces it lays, bar rules and pictures.
    size_t pieces = 0;
    for (const StoredRun& run : hit->runs) pieces += run.size();
    result_->records.reserve(pieces);
    result_->pieces.reserve(pieces);
  }

  // Step 9: the default style.
  if (p_.defaultStyle && !p_.defaultStyle->empty())
    if (auto* r = findStyle(*p_.defaultStyle)) applyRecord(*r);
  // What the "reset" command returns to. It is taken after the default style, so a reset keeps
  // that style's font, size, line height, colour and width.
  st_.initial = {st_.font, st_.size, st_.lineHeight, st_.color, st_.width};

  st_.x = 0;
  // Set here for the whole call, not for each source line: the first run laid clears it and puts
  // its baseline at its own ascent.
  st_.isFirstTextInBlock = true;
  st_.isFirstLine = true;

  // Step 15: the source lines.
  for (const SourceLine& line : text.lines) {
    // Commands exist in plain text alone; in HTML mode a line that begins with "###" is laid as
    // text.
    if (!p_.isHTML && line.text.rfind("###", 0) == 0)
      command(line.text.substr(3));
    else
      sourceLine(line);
    // Command lines count here too, so a command between two lines replaces what the first of them
    // left.
    prevSoft_ = line.soft;
  }

  // Step 16: finish the result group.
  platform::Bounds b = result_->childBounds();
  // The upper edge of what was laid, or 0 when nothing was.
  result_->yAdjustment = b.empty() ? 0 : b.yMin;
  result_->anchorChildren = true;
  result_->anchorX = 0;
  result_->anchorY = 0;

  // Must stay the last step, because the recorded runs are moved out of the text state. The source
  // lines are stored with them so that a later hit can skip cutting and parsing the text.
  if (!st_.renderFromCache && caching)
    state_.cache.store(key, CacheEntry{std::move(st_.wrapCache), st_.baselineCache, text},
                       p_.cacheDir, state_.cacheToDB);
}

// Runs one "###" line, already without its mark. The fields are parted by commas and the first is
// the command word; an unknown word does nothing. Commands change the text state for the lines
// after them and lay nothing themselves.
void Engine::command(const std::string& rest) {
  std::vector<std::string> f = funx::split(rest, ",", true);
  if (f.empty()) return;
  auto field = [&](size_t pos) -> const std::string* {  // 1-based, the word is 1
    return pos <= f.size() ? &f[pos - 1] : nullptr;
  };
  const std::string& word = f[0];
  if (word == "reset") {
    // The first-line indent setting, the spacing and the letter case are not touched here.
    st_.font = st_.initial.font;
    st_.size = st_.initial.size;
    st_.lineHeight = st_.initial.lineHeight;
    st_.color = st_.initial.color;
    st_.width = st_.initial.width;
    st_.textAlignment = "Left";
    st_.x = 0;
    st_.leftIndent = st_.rightIndent = 0;
    st_.currentFirstLineIndent = st_.firstLineIndent;
  } else if (word == "style") {
    const std::string* name = field(2);
    const funx::StyleRecord* r = name ? findStyle(*name) : nullptr;
    if (r)
      applyRecord(*r);
    else
      warnMissingStyle(name ? *name : "MISSING");
  } else if (word == "set") {
    applyRecord(funx::StyleRecord::fromFields(f));
  } else if (word == "textalign") {
    const std::string* a = field(2);
    if (a && !a->empty()) {
      st_.textAlignment = funx::fixCapsForReferencePoint(*a).value_or(*a);
      // A right-aligned line is placed by its right edge, so a first-line indent would only take
      // room from it.
      if (funx::toLower(*a) == "right") st_.firstLineIndent = st_.currentFirstLineIndent = 0;
      st_.x = 0;
    }
  } else if (word == "blank") {
    // "blank,20" moves down 20 units; without a readable number the move is one line height.
    const std::string* v = field(2);
    std::optional<double> n = v ? funx::parseNumber(*v) : std::nullopt;
    st_.lineY += n.value_or(st_.lineHeight);
  } else if (word == "setline") {
    if (const std::string* v = field(2))
      if (auto n = funx::parseNumber(*v)) st_.x = *n;
    if (const std::string* v = field(3))
      if (auto n = funx::parseNumber(*v)) st_.lineY = *n;
    if (const std::string* v = field(4))
      if (auto n = funx::parseNumber(*v)) st_.lineY = std::floor(st_.lineHeight * (*n - 1));
  }
}

// Lays one source line in a group of its own: sets up the state, walks the tree, then aligns the
// lines. The vertical position is kept from the line before.
void Engine::sourceLine(const SourceLine& line) {
  const bool soft = line.soft;
  sourceGroup_ = std::make_shared<platform::Group>();
  funx::addPosRect(sourceGroup_.get(), state_.testing);

  st_.currentFirstLineIndent = st_.firstLineIndent;
  st_.currentSpaceAfter = st_.spaceAfter;
  // A soft line goes on with the paragraph before it, so it does not begin a first line and leaves
  // no space after itself.
  if (!soft) st_.isFirstLine = true;
  if (soft) st_.currentSpaceAfter = 0;
  if (prevSoft_) {
    st_.currentFirstLineIndent = 0;
    st_.currentSpaceAfter = 0;
  }

  st_.fontInfo = metrics_.getMetrics(st_.font);
  st_.currentLineHeight = st_.lineHeight;
  st_.currentWidth = st_.width;
  // Estimates how many of the widest characters fit: a width of 300 with characters 20 wide gives
  // floor(303 / 20) = 15. layRun accepts lines up to that length without measuring them. If the
  // metrics give no width, the count is practically unlimited.
  double widest = st_.size * st_.fontInfo.maxCharWidth;
  double fitting = widest > 0 ? std::floor(st_.width * kFitTolerance / widest) : 1e9;
  st_.minLineCharCount = std::clamp(fitting, -1e9, 1e9);

  // Parsed when the text was prepared (or kept with a stored layout).
  std::optional<html::Element> parsed;
  // `parsed` owns the tree when the line brings none. It is declared out here because the walk
  // keeps pointers into the tree until it ends.
  const html::Element* root = line.root.get();
  if (!root) root = &parsed.emplace(html::parsestr(line.text));

  st_.renderTextFromMargin = true;
  st_.elementOnFirstLine = true;
  lines_.clear();
  stats_.clear();
  st_.currentRenderedLineIndex = 1;
  st_.placedText.clear();
  placedAny_ = breakBeforeText_ = false;

  // The "body" style goes on again for each source line, over whatever the commands or lines
  // before it left.
  if (auto* body = findStyle("body")) applyRecord(*body);
  layRoot(*root);
  // Comes after the walk, because a line's figures are complete only once its last piece is
  // placed.
  alignmentPass();

  sourceGroup_->x = 0;
  sourceGroup_->y = 0;
  result_->add(sourceGroup_);
}

// ---------------------------------------------------------------- elements

void Engine::layRoot(const html::Element& root) {
  // The walk keeps its own stack, so markup nested to any depth is laid
  // without deep recursion.
  struct Frame {
    // An element being laid: where it is, which child comes next, and two saved styles, one from
    // before the element was entered and one from before its current child.
    const html::Element* el;
    std::string tag;
    Style saved;
    size_t next = 0;
    // A child has been started, so its style has to be undone before the next child or the end of
    // the element.
    bool childOpen = false;
    Style childSaved;
    bool dropChildren = false;
  };
  ListState lists;
  // A deque, as growing it moves no frame: deep markup has many.
  std::deque<Frame> stack;
  auto push = [&](const html::Element& el) {
    // The style is saved before enterElement changes it, so `saved` is the parent's style and
    // leaving the element can restore it.
    Frame f{&el, funx::toLower(el.tag()), save()};
    f.dropChildren = !enterElement(el, f.tag, lists);
    stack.push_back(std::move(f));
  };
  push(root);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.childOpen) {
      restore(f.childSaved);
      f.childOpen = false;
    }
    auto& kids = f.el->children();
    if (f.dropChildren || f.next >= kids.size()) {
      // Runs before the style is restored, so the move below the element still sees the element's
      // own style.
      leaveElement(f.tag, lists);
      restore(f.saved);
      stack.pop_back();
      continue;
    }
    // The position moves on before the child is laid, since the frame is not touched again after
    // the push.
    const html::Node& child = kids[f.next++];
    f.childSaved = save();
    f.childOpen = true;
    if (const html::Element* ce = child.element()) {
      // In "<b>one <i>two</i></b>" the text "one" gets the bold in layRun, while the "i" gets it
      // here and then adds its own. The style was saved just above and is put back before the next
      // child.
      if (passesStyleToChildren(f.tag)) applyInline(f.tag, f.el);
      push(*ce);  // f may dangle from here on
    } else {
      layRun(&child.text(), f.tag, f.el);
    }
  }
}

// Does what opening a tag does to pen and style, and returns whether the children are to be laid.
// The tag must be in lower case.
bool Engine::enterElement(const html::Element& el, const std::string& tag, ListState& lists) {
  bool block = isBlockTag(tag);
  // In plain text each element, the root included, starts a new rendered line, which is how a
  // source line comes to lie below the one before.
  if (!p_.isHTML) {
    st_.lineY += st_.lineHeight + st_.spaceBefore;
    breakBeforeText_ = false;
    ++st_.currentRenderedLineIndex;
    st_.renderTextFromMargin = st_.isFirstLine = true;
    st_.currentXOffset = st_.currentFirstLineIndent = st_.x = 0;
  }
  if (block) {
    // A block starts a line of its own: nothing else needs to.
    breakBeforeText_ = false;
    st_.elementOnFirstLine = st_.renderTextFromMargin = true;
    // The indents are cleared before the styles are applied, so a block gets the indents of its
    // own styles and not those of the block around it.
    st_.currentXOffset = st_.currentFirstLineIndent = st_.leftIndent = st_.rightIndent = st_.x = 0;
    // From general to particular: the style of the tag, the style named by the class, then the
    // element's attributes. The later ones win.
    if (auto* r = findStyle(tag)) applyRecord(*r);
    if (const std::string* cls = el.attr("class")) {
      // The whole class attribute is one style name, looked up in lower case; it is not cut at
      // blanks.
      std::string name = funx::toLower(*cls);
      if (auto* r = findStyle(name))
        applyRecord(*r);
      else
        warnMissingStyle(name);
    }
    applyInline(tag, &el);
    // Has to follow the styles, which may have changed the space after.
    st_.currentSpaceAfter = st_.spaceAfter;
    if (tag == "ul" || tag == "ol") {
      ++lists.depth;
      ListLevel level;
      level.tag = tag;
      if (tag == "ul") level.bullet = entities::convert(bulletFor(el.attr("bullet"))).value_or("");
      level.indent = kListIndent * (lists.depth - 1);
      if (const std::string* pad = el.attr("padding")) level.padding = length(*pad, std::nullopt);
      lists.levels.push_back(level);
    }
    // The bullet is laid before the pen moves down to the item's line. Text that goes on directly
    // after it has the same line index and so joins its group, and place then moves that group to
    // the new height, bullet and all.
    if (tag == "li") layBullet(el, lists);
  }
  if (tag == "a") {
    if (auto* r = findStyle("a"))
      applyRecord(*r);
    else
      linkAttributes(el)->set("color", "(" + p_.hyperlinkTextColor + ")");
  }
  bool dropChildren = tag == "style" || tag == "script" || tag == "head";
  if (tag == "img") layPicture(el);
  // A list inside a list takes no line of its own; its first item moves down by itself.
  bool nestedList = (tag == "ul" || tag == "ol") && lists.depth > 1;
  if (block && !nestedList) {
    st_.lineY += st_.lineHeight + st_.spaceBefore;
    breakBeforeText_ = false;
  }
  // Follows the move above, so the rule lies on its own line and not on that of the text before.
  if (tag == "hr") layRule(el);
  return !dropChildren;
}

// Undoes the list bookkeeping of enterElement and moves the pen below the element. Raising the
// line index while setting the pen back to the margin is what makes the next piece open a new line
// group.
void Engine::leaveElement(const std::string& tag, ListState& lists) {
  // Text after a closed block (or, in plain text, after any element) starts
  // below the line the element's text ended on, as a browser shows it.
  if ((isBlockTag(tag) || !p_.isHTML) && placedAny_ && placedLineY_ == st_.lineY)
    breakBeforeText_ = true;
  if (isBlockTag(tag)) {
    st_.lineY += st_.currentSpaceAfter;
    ++st_.currentRenderedLineIndex;
    st_.renderTextFromMargin = st_.isFirstLine = true;
    st_.currentXOffset = 0;
  }
  if (tag == "br" || tag == "img") {
    // The step down is made on leaving, after a picture has been placed. For a picture it
    // completes the move that layPicture began.
    st_.lineY += st_.lineHeight + st_.spaceAfter;
    breakBeforeText_ = false;
    ++st_.currentRenderedLineIndex;
    st_.renderTextFromMargin = st_.isFirstLine = true;
    st_.currentXOffset = st_.currentFirstLineIndent = st_.x = 0;
  } else if (tag == "ul" || tag == "ol") {
    ++st_.currentRenderedLineIndex;
    st_.renderTextFromMargin = st_.isFirstLine = true;
    st_.currentXOffset = 0;
    if (!lists.levels.empty()) lists.levels.pop_back();
    lists.depth = std::max(0, lists.depth - 1);
  } else if (tag == html::kDocumentTag) {
    st_.renderTextFromMargin = st_.isFirstLine = true;
    st_.currentXOffset = 0;
  }
  if (!p_.isHTML) {
    st_.lineY += st_.spaceAfter;
    ++st_.currentRenderedLineIndex;
    st_.renderTextFromMargin = st_.isFirstLine = true;
    st_.currentXOffset = st_.currentFirstLineIndent = st_.x = 0;
  }
}

// Works in two stages: the tag and its attributes are gathered into `props`, then the properties
// are applied in a fixed order. The order matters because offsets, lengths and margins are worked
// out from the font size as it stands at that moment. Bullets and notices have no element and
// leave at once.
void Engine::applyInline(const std::string& tag, const html::Element* el) {
  if (!el) return;
  // Gather the properties.
  html::Attributes props;
  std::optional<std::string> variation;
  // These four contribute the font of the resolved variation and nothing else; their own
  // attributes are not looked at.
  if (tag == "em" || tag == "i" || tag == "strong" || tag == "b") {
    auto v = fontmetrics::resolveVariation(metrics_, st_.font, st_.fontvariation, tag);
    props.set("font", v.font);
    variation = v.variation;
  } else if (tag == "font") {
    props = el->attributes();
    if (const std::string* n = el->attr("name")) props.set("font", *n);
    variation = "";
  } else if (tag == "sup") {
    // At a size of 20 the offset is worked out first, 50% or 10 units up, and only then does the
    // size become 14. In the other order the raise would be 7.
    props.set("scale", "70%");
    props.set("yOffset", "50%");
  } else if (tag == "sub") {
    props.set("scale", "70%");
    props.set("yOffset", "-10%");
  } else if (!attributesOf(*el).empty()) {
    // The declarations of a style attribute count as attributes; a link
    // keeps them among its own.
    html::Attributes* link = tag == "a" ? linkAttributes(*el).get() : nullptr;
    props = link ? *link : el->attributes();
    if (const std::string* style = props.find("style")) {
      // Copied because props.set may grow the attribute list and move the string that `style`
      // points to.
      std::string declarations = *style;
      for (const std::string& part : funx::split(declarations, ";", true)) {
        std::vector<std::string> nv = funx::split(part, ":", true);
        if (nv.size() >= 2 && !nv[0].empty() && !nv[1].empty()) {
          // Replaces an attribute of the same name, so a declaration in "style" wins over the
          // attribute.
          props.set(nv[0], nv[1]);
          if (link) link->set(nv[0], nv[1]);
        }
      }
    }
    variation = "";
  }
  if (props.empty()) return;

  auto get = [&](const char* name) { return props.find(name); };
  // 1. font
  for (const char* key : {"font", "font-family"}) {
    if (const std::string* v = get(key)) {
      st_.font = funx::trim(*v);
      st_.fontvariation = variation.value_or("");
    }
  }
  // 2. yOffset
  if (const std::string* v = get("yOffset"))
    if (auto n = funx::applyPercent(*v, st_.size)) st_.yOffset += roundHalfUp(*n);
  // 3. scale
  if (const std::string* v = get("scale")) {
    if (auto n = funx::applyPercent(*v, st_.size)) {
      double newSize = roundHalfUp(*n);
      if (newSize < st_.size) st_.currentXOffset += kFontScaleChangeFudge;
      st_.size = newSize;
    }
  }
  // 4. font-size, else size
  bool sized = false;
  if (const std::string* v = get("font-size")) {
    if (auto n = length(*v, st_.size)) {
      st_.size = *n;
      // A size name scales the line height as well: "large" turns size 20 into 24 and line height
      // 20 into 24. A size in figures leaves the line height as it was.
      st_.lineHeight *= namedSizeFactor(funx::trim(*v)).value_or(1);
    }
    sized = true;
  } else if (const std::string* v = get("size")) {
    if (auto n = length(*v, st_.size)) st_.size = *n;
    sized = true;
  }
  // The count made in sourceLine held for the old size, so the plain minimum takes over and longer
  // candidates are measured. The same goes for a changed width.
  if (sized) st_.minLineCharCount = minCharCount_;
  // 5. line heights
  for (const char* key : {"lineHeight", "line-height"})
    if (const std::string* v = get(key))
      if (auto n = length(*v, st_.size)) st_.lineHeight = *n;
  // 6. colour, only in parentheses
  if (const std::string* v = get("color")) {
    // What lies between the first "(" and the last ")" is read, so "rgb(255,0,0)" hands on
    // "255,0,0". A colour without parentheses is ignored.
    size_t open = v->find('('), close = v->rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
      if (auto c = funx::stringToColorTable(v->substr(open + 1, close - open - 1))) {
        // Components that did not read as numbers leave theirs unchanged.
        for (size_t i = 0; i < 4 && i < c->size(); ++i)
          if ((*c)[i]) st_.color[i] = *(*c)[i];
      }
    }
  }
  // 7. width
  if (const std::string* v = get("width")) {
    std::string w = funx::trim(*v);
    if (w == "reset" || w == "r") {
      st_.width = callWidth_;
    } else {
      // The width reader gets the bare number: "200px" becomes "200". Whatever it cannot read
      // falls back to the width of the call.
      if (w.size() >= 2 && w.compare(w.size() - 2, 2, "px") == 0) w.resize(w.size() - 2);
      st_.width = funx::percentOfScreenWidth(rt_, w).value_or(callWidth_);
    }
    st_.minLineCharCount = minCharCount_;
  }
  // 8. case
  for (const char* key : {"case", "text-transform"}) {
    if (const std::string* v = get(key)) {
      std::string c = funx::toLower(funx::trim(*v));
      st_.textCase = c == "normal" ? "none" : c;
    }
  }
  // 9. margins and indents
  struct Margin {
    const char* name;
    // Pointer to the member to set, so one loop handles all five. The lengths refer to the size
    // set above, not to the one before it.
    double TextState::*field;
  } margins[] = {{"margin-top", &TextState::spaceBefore},
                 {"margin-bottom", &TextState::spaceAfter},
                 {"text-indent", &TextState::firstLineIndent},
                 {"margin-left", &TextState::leftIndent},
                 {"margin-right", &TextState::rightIndent}};
  for (auto& m : margins)
    if (const std::string* v = get(m.name))
      if (auto n = length(*v, st_.size)) st_.*m.field = *n;
  // 10. alignment
  if (const std::string* v = get("text-align")) {
    if (!v->empty()) {
      st_.textAlignment = funx::fixCapsForReferencePoint(*v).value_or(*v);
      if (funx::toLower(st_.textAlignment.name()) == "right")
        st_.firstLineIndent = st_.currentFirstLineIndent = 0;
      st_.x = 0;
    }
  }
}

// Lays the bullet as a run of its own, then moves the pen to where the item's text begins. An
// empty bullet places nothing but still counts as a run.
void Engine::layBullet(const html::Element& el, ListState& lists) {
  // Stands in for an item outside any list: no bullet, no indent, and changes to it are dropped.
  ListLevel outside{"ul", 1, "", 0, std::nullopt};
  ListLevel& level = lists.levels.empty() ? outside : lists.levels.back();
  if (const std::string* v = el.attr("value"))
    if (auto n = funx::parseNumber(*v)) level.line = *n;
  std::string bullet;
  if (level.tag == "ol") {
    // The number is taken before it is raised, so an item with value 3 shows "3. " and the next
    // one 4.
    bullet = funx::numberToText(level.line) + ". ";
    level.line += 1;
  } else {
    bullet = level.bullet;
  }
  if (level.indent > 0) st_.leftIndent += level.indent;
  double before = st_.currentXOffset;
  layRun(&bullet, "", nullptr);
  double advance = st_.currentXOffset - before;
  std::optional<double> padding;
  if (const std::string* pad = el.attr("padding")) padding = length(*pad, std::nullopt);
  if (!padding) padding = level.padding;
  // By default the text begins three font sizes in, whatever the width of the bullet: at size 14 a
  // bullet of advance 20 gets 42 - 20 = 22. A bullet too wide for that still gets the minimum
  // space.
  if (!padding) padding = std::max({3 * st_.size - advance, kListExtraSpaceAfterBullet, 0.0});
  st_.currentXOffset += *padding;
  // Lines the item wraps onto start at this indent, 42 in the example, below the start of its
  // text.
  st_.leftIndent = *padding + advance;
}

// Rules are not written down for the cache. The walk meets them again in a replay and lays them
// from the element, and so it is with pictures.
void Engine::layRule(const html::Element& el) {
  if (auto* r = findStyle("hr"))
    applyRecord(*r);
  else if (auto* b = findStyle("body"))
    applyRecord(*b);
  double thickness = 1;
  // "size" is used when it is a number; otherwise "height" is read as a length, and 1 is the
  // fallback.
  if (const std::string* s = el.attr("size"); s && funx::parseNumber(*s))
    thickness = *funx::parseNumber(*s);
  else if (const std::string* h = el.attr("height"))
    thickness = length(*h, std::nullopt).value_or(1);
  double width = callWidth_;
  if (const std::string* w = el.attr("width"))
    if (auto n = funx::applyPercent(*w, callWidth_)) width = *n;

  PieceRecord record;
  record.kind = PieceKind::Rule;
  record.text = "---";
  auto rule = std::make_shared<platform::Rect>(std::max(0.0, width), std::max(0.0, thickness));
  rule->fill = {0, 0, 0, 1};
  rule->anchorX = 0;
  rule->anchorY = 1;
  runAscent_ = currentAscent();
  // Centred whatever the alignment of the text, which shows when the rule is narrower than the
  // line.
  place(std::move(record), rule, st_.x, st_.lineY, Align::Center);
}

void Engine::layPicture(const html::Element& el) {
  st_.renderTextFromMargin = true;
  st_.currentXOffset = st_.x = 0;
  // Without a "src" nothing is placed, but the pen has already moved to the margin and down by the
  // space after.
  st_.lineY += st_.currentSpaceAfter;
  const std::string* src = el.attr("src");
  if (!src) return;
  platform::Dir dir = platform::Dir::Resource;
  if (const std::string* d = el.attr("directory")) dir = dirFromName(*d);
  if (!funx::fileExists(rt_, *src, dir)) {
    // The notice is laid like ordinary text and counts as a run.
    std::string notice = "Missing picture: " + *src;
    layRun(&notice, "", nullptr);
    return;
  }
  funx::LoadedImage img = funx::loadImageFile(rt_, *src, "_user", dir);
  if (!img.object) return;
  funx::anchor(img.object.get(), "TopLeft");
  img.object->x = 0;
  img.object->y = 0;
  const std::string* w = el.attr("width");
  const std::string* h = el.attr("height");
  if (w || h) {
    // With only a height given, the width asked for is that of the call.
    funx::Value width = callWidth_;
    if (w) width = funx::applyPercent(*w, callWidth_).value_or(callWidth_);
    funx::Value height = h ? funx::Value(*h) : funx::Value();
    funx::ScaleObjToSize(img.object.get(), width, height);
  }
  PieceRecord record;
  record.kind = PieceKind::Picture;
  record.text = *src;
  // leaveElement adds the line height again, so together they move down by the picture's height: a
  // picture 100 high at line height 18 adds 82 here and 18 there, plus the space after.
  st_.lineY += img.object->scaledHeight() - st_.lineHeight;
  runAscent_ = currentAscent();
  place(std::move(record), img.object, st_.x, st_.lineY, st_.textAlignment.kind());
}

// ---------------------------------------------------------------- text runs

std::string_view Engine::trimmedForAlignment(std::string_view s) const {
  // For " a b " a right-aligned line measures " a b", a centred one "a b" and any other "a b ".
  const Align a = st_.textAlignment.kind();
  const bool right = a == Align::Right, center = a == Align::Center;
  size_t b = 0, e = s.size();
  if (!right)
    while (b < e && funx::isSpace(s[b])) ++b;
  if (right || center)
    while (e > b && funx::isSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Lays one text with the style of its tag. Words gather in the pending line until one no longer
// fits; then that line is laid and the word starts the next. What remains at the end is laid as an
// open piece which the next run continues. An empty tag skips the styling.
void Engine::layRun(const std::string* text, const std::string& tag, const html::Element* el) {
  if (!tag.empty()) applyInline(tag, el);
  if (!text) return;
  if (*text == " ") {
    // Skipped, but a blank was there: the runs it parted do not overlap.
    if (!st_.renderTextFromMargin) st_.currentXOffset += lastOverlap_;
    lastOverlap_ = 0;
    // Leaves before either path counts the run, so a replay skips the same texts and the run
    // numbers stay in step.
    return;
  }
  runAscent_ = currentAscent();
  if (breakBeforeText_) {
    breakBeforeText_ = false;
    if (!st_.isFirstTextInBlock) st_.lineY += st_.lineHeight;
  }
  if (st_.isFirstTextInBlock) {
    // Puts the top of the first text at 0 by setting the baseline to its ascent. This replaces
    // whatever entering the elements had added.
    st_.lineY = runAscent_;
    st_.isFirstTextInBlock = false;
  }
  // Runs overlap by a few units only where they meet with no blank between.
  const bool leadingBlank = !text->empty() && funx::isSpace(text->front());
  if (leadingBlank && !st_.renderTextFromMargin) st_.currentXOffset += lastOverlap_;
  lastOverlap_ = 0;
  auto computeWidth = [&] {
    // With a width of 300 and a left indent of 42, 258 units remain. It is worked out again for
    // each measured word, after the first-line indent has been settled.
    st_.currentWidth = st_.width - st_.leftIndent - st_.rightIndent - st_.currentFirstLineIndent;
  };
  computeWidth();
  if (recording_) currentRun_.clear();

  if (st_.renderFromCache) {
    replayRun(el, tag);
    return;
  }

  // Step 5: words, each with the separator that follows it, as views of
  // the text; the first word takes the blanks in front of it, which sit
  // right before it.
  std::string_view t = *text;
  size_t i = 0;
  while (i < t.size() && funx::isSpace(t[i])) ++i;
  // A text that begins with a dash breaks at blanks alone, so "-5" or "-well-known" stays whole.
  const bool dashMode = i < t.size() && t[i] == '-';
  auto isBreak = [dashMode](char c) { return funx::isSpace(c) || (!dashMode && c == '-'); };
  // "well-known fact" becomes "well" with "-", "known" with " " and "fact" with an empty
  // separator, so a line may end after the hyphen and joining the parts gives the text back.
  struct Word {
    std::string_view word, sep;
  };
  std::vector<Word> words;
  for (size_t first = dashMode ? i : 0; i < t.size(); first = i) {
    while (i < t.size() && !isBreak(t[i])) ++i;
    size_t we = i;
    while (i < t.size() && isBreak(t[i])) ++i;
    words.push_back({t.substr(first, we - first), t.substr(we, i - we)});
  }

  const double minWordLen = st_.minWordLen;
  const LetterCase letterCase = st_.textCase.kind();
  const bool cased = letterCase != LetterCase::None;
  std::string& candidate = candidate_;
  // A closing mark right after the text of the run before stays with it.
  const bool glued = !leadingBlank && !st_.renderTextFromMargin && !words.empty() &&
                     startsWithClosingMark(words.front().word);
  // The candidate: the pending line, the held short words, the word and its
  // separator, in the letter case. Letter cases keep byte lengths, so the
  // tests before measuring need only its length; building it for every held
  // short word would make a run of short words quadratic.
  auto buildCandidate = [&](const Word& w) {
    candidate.assign(st_.pendingLine).append(st_.shortword).append(w.word).append(w.sep);
    if (cased) candidate = funx::setCase(letterCaseName(letterCase), candidate);
  };
  for (const Word& w : words) {
    const size_t candidateLength =
        st_.pendingLine.size() + st_.shortword.size() + w.word.size() + w.sep.size();
    // Compares addresses, not contents, so a later word with the same text is not taken for the
    // first. The word joins the line without being measured, so it cannot wrap away from the text
    // it closes.
    if (glued && &w == &words.front()) {
      buildCandidate(w);
      st_.pendingLine.swap(candidate);
      continue;
    }
    // Few enough bytes fit without measuring. With a count of 15 and 6 bytes laid by earlier runs
    // on the line, a candidate of 9 is accepted here and one of 10 goes on to the tests below.
    if (static_cast<double>(st_.placedText.size() + candidateLength) <= st_.minLineCharCount) {
      buildCandidate(w);
      st_.pendingLine.swap(candidate);
      st_.shortword.clear();
      continue;
    }
    // A short word waits for the next long enough one and wraps together with it. With a minimum
    // of 3, "of " is held and moves to the next line along with "sea".
    if (static_cast<double>(w.word.size()) < minWordLen) {
      st_.shortword.append(w.word).append(w.sep);
      continue;
    }
    buildCandidate(w);
    double width = measure(st_.renderTextFromMargin ? trimmedForAlignment(candidate)
                                                    : std::string_view(candidate));
    // Sets the indent for the width worked out just below. Away from the margin, the room taken by
    // earlier pieces counts as part of the width instead.
    if (st_.renderTextFromMargin)
      st_.currentFirstLineIndent = st_.elementOnFirstLine ? st_.firstLineIndent : 0;
    else
      width += st_.currentXOffset;
    computeWidth();
    double limit = st_.currentWidth * kFitTolerance;
    if (width <= limit) {
      // A new line is begun only while there is height for it: with a limit of 100 and a line
      // height of 18, as long as the pen is at 82 or above.
      st_.pendingLine.swap(candidate);
    } else if (st_.maxHeight == 0 || st_.lineY <= st_.maxHeight - st_.currentLineHeight) {
      if (!st_.pendingLine.empty()) {
        emitPending(el, tag);
      } else {
        // Nothing is pending, so there is no text to lay first; the pen just goes to the margin of
        // the next line.
        st_.renderTextFromMargin = true;
        st_.currentXOffset = 0;
        st_.lineY += st_.currentLineHeight;
        st_.elementOnFirstLine = false;
      }
      // The held short words go along with the word. Its separator is left out of the measuring,
      // since a blank at the end of a line needs no room.
      std::string overflow = st_.shortword;
      overflow.append(w.word);
      if (measure(overflow) <= limit) {
        st_.pendingLine.assign(overflow).append(w.sep);
      } else {
        // Too wide even for a line of its own: it is laid alone and sticks out, as words are not
        // cut.
        emitWide(overflow, el, tag);
        st_.pendingLine.clear();
      }
    }
    // Otherwise the vertical limit is reached: the word is dropped.
    st_.shortword.clear();
  }
  // Short words left at the end of the text have no longer word to follow, so they join the line
  // without being measured.
  st_.pendingLine += st_.shortword;
  st_.shortword.clear();
  if (!st_.pendingLine.empty()) layRest(el, tag);
  // Stored even when the run laid nothing, because a replay finds its run by number and one left
  // out would shift all later ones.
  if (recording_) st_.wrapCache.push_back(std::move(currentRun_));
  ++st_.textRunCounter;
}

// Lays the pieces stored for this run in place of fitting words. Each stored piece first restores
// the state it was laid with; a value it lacks keeps the current one. A run number beyond the
// stored runs places nothing but is still counted.
void Engine::replayRun(const html::Element* el, const std::string& tag) {
  size_t run = static_cast<size_t>(st_.textRunCounter);
  if (state_.testing) std::cout << "********** Rendering from cache." << std::endl;
  if (replay_ && run < replay_->runs.size()) {
    for (const StoredPiece& r : replay_->runs[run]) {
      st_.isFirstLine = r.isFirstLine;
      st_.elementOnFirstLine = r.elementOnFirstLine;
      st_.lineHeight = r.lineHeight.value_or(st_.lineHeight);
      st_.currentRenderedLineIndex =
          r.currentRenderedLineIndex.value_or(st_.currentRenderedLineIndex);
      st_.lineY = r.lineY.value_or(st_.lineY);
      st_.x = r.x;
      if (r.textAlignment) st_.textAlignment = *r.textAlignment;
      st_.renderTextFromMargin = r.renderTextFromMargin;
      st_.currentLineHeight = r.currentLineHeight.value_or(st_.currentLineHeight);
      st_.currentFirstLineIndent = r.currentFirstLineIndent;
      st_.leftIndent = r.leftIndent;
      st_.rightIndent = r.rightIndent;
      // The stored x is used as it stands, so place must not add an offset to it.
      st_.currentXOffset = 0;
      PieceRecord record = pieceRecord(r, st_);
      // Taken for the font and size of the stored piece, as place uses it for the ascent of the
      // line.
      runAscent_ = baseline(record.font, record.size)[2];
      auto piece = place(std::move(record), nullptr, st_.x, st_.lineY, st_.textAlignment.kind());
      if (tag == "a") linkTreatment(piece, el, tag, r.text);
      if (r.endsLine) {
        // As the layout moved on after the piece that ended its line.
        ++st_.currentRenderedLineIndex;
        st_.currentFirstLineIndent = 0;
        st_.renderTextFromMargin = true;
        st_.lineY += st_.currentLineHeight;
        st_.elementOnFirstLine = false;
      }
    }
  }
  ++st_.textRunCounter;
}

// E1 and E2, step 1.
void Engine::beginLineEnd() {
  st_.currentLineHeight = st_.lineHeight;
  // The first line of a block gets the first-line indent and the following ones none. This must be
  // settled before place, which keeps the indent of the line's first piece for the alignment.
  if (st_.isFirstLine) {
    st_.isFirstLine = false;
    st_.currentFirstLineIndent = st_.firstLineIndent;
  } else {
    st_.currentFirstLineIndent = 0;
  }
}

// E1 and E2, steps 3 to 8: the text, trimmed at its start, ends its line.
void Engine::layLineEnd(const std::string& text, const html::Element* el, const std::string& tag) {
  std::string line = funx::setCase(letterCaseName(st_.textCase.kind()), funx::rtrim(text));
  // At the margin a new line group is needed; otherwise the text joins the group that earlier runs
  // began.
  if (st_.renderTextFromMargin) ++st_.currentRenderedLineIndex;
  // Kept for the record, because the offset is set back to 0 once the line has ended.
  double xOffset = st_.currentXOffset;
  auto piece = place(textRecord(line), nullptr, st_.x, st_.lineY, st_.textAlignment.kind(), true);
  // Has to come right after place: it reads the last record and the text state, which the lines
  // below move on to the next line.
  recordPiece(*piece, xOffset, true);
  ++st_.currentRenderedLineIndex;
  st_.currentFirstLineIndent = 0;
  if (tag == "a") linkTreatment(piece, el, tag, line);
  st_.renderTextFromMargin = true;
  st_.currentXOffset = 0;
  st_.lineY += st_.currentLineHeight;
  st_.elementOnFirstLine = false;
}

void Engine::emitPending(const html::Element* el, const std::string& tag) {
  beginLineEnd();
  std::string line = st_.pendingLine;
  if (st_.renderTextFromMargin) {
    // The other alignments keep blanks at the start here; those at the end are cut in layLineEnd.
    if (st_.textAlignment.kind() == Align::Left) line = funx::ltrim(line);
    st_.currentXOffset = 0;
  } else {
    st_.currentFirstLineIndent = 0;
  }
  // The pending line is emitted: what earlier runs laid no longer counts.
  st_.placedText.clear();
  layLineEnd(line, el, tag);
  st_.pendingLine.clear();
}

void Engine::emitWide(std::string word, const html::Element* el, const std::string& tag) {
  beginLineEnd();
  if (st_.renderTextFromMargin) {
    word = std::string(trimmedForAlignment(word));
    st_.currentXOffset = 0;
  } else {
    st_.currentFirstLineIndent = 0;
  }
  layLineEnd(word, el, tag);
}

// Lays what is left of a run without ending the line. The pen stays behind the piece and the
// margin flag goes off, so the next run goes on beside it.
void Engine::layRest(const html::Element* el, const std::string& tag) {
  st_.currentLineHeight = st_.lineHeight;
  if (st_.isFirstLine)
    st_.currentFirstLineIndent = st_.firstLineIndent;
  else if (!st_.elementOnFirstLine)
    st_.currentFirstLineIndent = 0;
  std::string line = st_.pendingLine;
  if (st_.renderTextFromMargin) {
    line = funx::ltrim(line);
    st_.currentXOffset = 0;
  } else if (!st_.elementOnFirstLine) {
    st_.currentFirstLineIndent = 0;
  }
  line = funx::setCase(letterCaseName(st_.textCase.kind()), line);
  // For the first line of a block the index is already fresh; a later line that starts at the
  // margin has to raise it to get its own group.
  if (st_.renderTextFromMargin && !st_.isFirstLine) ++st_.currentRenderedLineIndex;
  double xOffset = st_.currentXOffset;
  auto piece = place(textRecord(line), nullptr, st_.x, st_.lineY, st_.textAlignment.kind(), true);
  recordPiece(*piece, xOffset, false);
  // A piece 50 wide that ends in a letter moves the pen by 47, one that ends in a blank by the
  // full 50. The amount is remembered so that the next run can give it back if it begins with a
  // blank.
  lastOverlap_ = !line.empty() && funx::isSpace(line.back()) ? 0 : kPieceOverlap;
  st_.currentXOffset += piece->body->width() - lastOverlap_;
  // The next run counts this text towards the length that may go unmeasured.
  st_.placedText += st_.pendingLine;
  if (tag == "a") linkTreatment(piece, el, tag, line);
  st_.isFirstLine = false;
  st_.renderTextFromMargin = false;
  st_.pendingLine.clear();
}

// Finds or opens the group of the current line, fills in the record's position and line number,
// and builds the piece. A null body makes a text object from the record. The caller must have set
// runAscent_ and the line index.
std::shared_ptr<Piece> Engine::place(PieceRecord record,
                                     std::shared_ptr<platform::DisplayObject> body, double x,
                                     double lineY, Align alignment, bool marked) {
  auto& group = lines_[st_.currentRenderedLineIndex];
  if (!group) {
    group = std::make_shared<platform::Group>();
    funx::addPosRect(group.get(), state_.testing);
    group->anchorChildren = true;
    group->anchorX = 0;
    group->anchorY = 1;
    sourceGroup_->add(group);
    stats_[st_.currentRenderedLineIndex] = LineStats{runAscent_};
    ++lineCounter_;
  }
  LineStats& s = stats_[st_.currentRenderedLineIndex];
  s.ascent = std::max(s.ascent, runAscent_);
  if (record.kind == PieceKind::Text) {
    placedAny_ = true;
    placedLineY_ = lineY;
  }
  record.x = x + st_.currentXOffset;
  // The baseline within the group, less the raise: an ascent of 15 and an offset of 10 give 5.
  record.y = s.ascent - st_.yOffset;
  record.line = lineCounter_;
  // Rules and pictures bring no font, so their records take the current one.
  if (record.font.empty()) {
    record.font = st_.font;
    record.size = st_.size;
    record.color = st_.color;
  }
  auto piece = makePiece(rt_.fonts(), record, std::move(body), state_.testing);
  if (marked && state_.testing) {
    const auto& obj = piece->body;
    auto box = std::make_shared<platform::Rect>(obj->width(), obj->height());
    box->fill = {0, 0, 0, 0};
    box->stroke = {1, 0, 0, 0.5};
    box->strokeWidth = 0.5;
    box->anchorX = 0;
    box->anchorY = 1;
    piece->add(box);
  }
  group->add(piece);
  group->x = 0;
  // The group goes to the height of the piece placed last, which is how a bullet follows its
  // item's text down.
  group->y = lineY;
  // The line's first piece decides indents and alignment; later pieces with other styles do not
  // shift the line.
  if (!s.hasPiece) {
    s.hasPiece = true;
    s.leftIndent = st_.leftIndent;
    s.rightIndent = st_.rightIndent;
    s.firstLineIndent = st_.currentFirstLineIndent;
    s.textAlignment = alignment;
  }
  s.currentWidth = st_.currentWidth;
  s.width = st_.width;
  // Pieces and records are appended together and share their indexes, which piecePlaces relies on.
  result_->pieces.push_back(piece);
  result_->records.push_back(std::move(record));
  return piece;
}

void Engine::recordPiece(const Piece& piece, double xOffset, bool endsLine) {
  if (!recording_) return;
  StoredPiece r = storedPiece(result_->records.back(), st_, xOffset, endsLine);
  r.index = currentRun_.size() + 1;
  if (piece.body) r.laidWidth = piece.body->width();
  currentRun_.push_back(std::move(r));
}

// Makes a piece tappable and gives it the link's attributes. It writes to the last record, so it
// must be called before another piece is placed.
void Engine::linkTreatment(const std::shared_ptr<Piece>& piece, const html::Element* el,
                           const std::string&, const std::string& text) {
  if (!el || !piece->body) return;
  auto area = std::make_shared<platform::Rect>(std::max(0.0, piece->body->width() - 2),
                                               std::max(0.0, st_.fontInfo.capheight * st_.size));
  area->anchorX = 0;
  area->anchorY = 1;
  funx::setFillColorFromString(area.get(), p_.hyperlinkFillColor);
  // Inserted at the front of the piece's children, behind the text, so the fill does not cover it.
  piece->insert(area, 0);
  const std::shared_ptr<html::Attributes>& attributes = linkAttributes(*el);
  // The pieces of a link share one map, so a link that wraps ends up with the text of its last
  // piece here.
  attributes->set("text", text);
  const std::string* id = attributes->find("id");
  piece->id = id ? *id : "";
  piece->attributes = attributes;
  // The record of the piece is the one placed last.
  result_->records.back().id = piece->id;
  result_->records.back().attributes = piece->attributes;
  // Copied into the listener, because a tap may come long after the call and its parameters are
  // gone.
  auto handler = p_.handler;
  piece->addTapListener([handler](platform::TapEvent& e) {
    if (handler)
      handler(e);
    else
      std::cout << "WARNING: textwrap:attachLinkToObj says no handler set for this event."
                << std::endl;
    return true;
  });
  piece->addTouchListener([](platform::TouchEvent&) { return true; });
}

// Gives each line group its final x. With a width of 300 and a left indent of 42, leaving 258, a
// right-aligned line has its right edge at 258 + 42 = 300 and a centred one its middle at 42 + 129
// = 171.
void Engine::alignmentPass() {
  for (auto& [index, group] : lines_) {
    const LineStats& s = stats_[index];
    if (s.textAlignment == Align::Right) {
      group->anchorX = 1;
      group->x = s.currentWidth + s.leftIndent + s.firstLineIndent;
    } else if (s.textAlignment == Align::Center) {
      group->anchorX = 0.5;
      group->x = s.leftIndent + s.firstLineIndent + s.currentWidth / 2;
    } else {
      group->anchorX = 0;
      group->x = s.leftIndent + s.firstLineIndent;
    }
  }
}

}  // namespace

// Builds a piece from its record alone, without an engine. A text without a body gets a text
// object; other kinds keep the body they are given, which may be null, so users of the piece have
// to check it.
std::shared_ptr<Piece> makePiece(platform::text::FontRegistry& fonts, const PieceRecord& r,
                                 std::shared_ptr<platform::DisplayObject> body, bool testing) {
  auto piece = std::make_shared<Piece>();
  piece->kind = r.kind;
  piece->text = r.text;
  piece->font = r.font;
  piece->fontSize = r.size;
  piece->color = r.color;
  piece->line = r.line;
  piece->x = r.x;
  piece->y = r.y;
  piece->id = r.id;
  piece->attributes = r.attributes;
  if (r.kind == PieceKind::Text && !body) {
    // A width known from an earlier layout is handed over, which spares measuring the text again.
    auto obj = r.measuredWidth ? std::make_shared<platform::Text>(fonts, r.text, r.font, r.size,
                                                                  *r.measuredWidth)
                               : std::make_shared<platform::Text>(fonts, r.text, r.font, r.size);
    obj->fill = {r.color[0], r.color[1], r.color[2], r.color[3]};
    obj->anchorX = 0;
    obj->anchorY = 1;
    body = obj;
  }
  // A rule keeps the guide of its origin, seen in testing mode.
  if (r.kind == PieceKind::Rule) funx::addPosRect(piece.get(), testing);
  if (body) piece->add(body);
  piece->body = std::move(body);
  return piece;
}

// Gives left edge, lower edge and width of each piece's body in the coordinates of the result's
// parent. The list has one entry for each record, in the same order.
std::vector<PiecePlace> piecePlaces(const ResultGroup& result) {
  std::vector<PiecePlace> places(result.records.size());
  // Each group's own placement once: a group placed by its content's box
  // measures that box to give it.
  std::unordered_map<const platform::DisplayObject*, platform::Affine> local;
  auto transformOf = [&local](const platform::DisplayObject& o) {
    auto [it, added] = local.try_emplace(&o);
    if (added) it->second = o.localTransform();
    return it->second;
  };
  const platform::Affine resultT = result.localTransform();
  for (size_t i = 0; i < places.size() && i < result.pieces.size(); ++i) {
    auto piece = result.pieces[i].lock();
    // A piece that no longer exists or has no body keeps a default place, so the indexes still
    // match the records.
    if (!piece || !piece->body) continue;
    // From the piece up to the result's parent, composed in that order.
    platform::Affine t = piece->localTransform();
    // Stops below the result, whose own transform was worked out once and is applied last.
    for (const platform::Group* g = piece->parent(); g && g != &result; g = g->parent())
      t = transformOf(*g).then(t);
    t = resultT.then(t);
    const auto& body = *piece->body;
    platform::Affine bt = t.then(body.localTransform());
    places[i] = {bt.applyX(body.boxLeft()), bt.applyY(body.boxTop() + body.height()),
                 body.scaledWidth() * t.sx};
  }
  return places;
}

EngineState& engineState(platform::Runtime& rt) {
  return rt.state<EngineState>();
}

// autoWrappedText loads the metrics only when there are none, so a changed source takes effect
// through this call.
void reloadMetrics(platform::Runtime& rt) {
  engineState(rt).metrics = fontmetrics::load(rt);
}

// Always returns a group, empty when there is no runtime or no text. The order of the steps
// counts: metrics and cache must be ready before the lookup, and the width is part of the key.
std::shared_ptr<ResultGroup> autoWrappedText(platform::Runtime* runtime, const Params& p) {
  auto result = std::make_shared<ResultGroup>();
  // Without a run there is no screen, no fonts and no cache to lay out with.
  if (!runtime) return result;
  platform::Runtime& rt = *runtime;
  // Captures the runtime by reference, so the runtime must outlive any use of this function.
  result->fitBlockToHeight = [&rt](const std::shared_ptr<ResultGroup>& block,
                                   const FitOptions& options) {
    return fitBlockToHeight(rt, block, options);
  };
  EngineState& state = engineState(rt);
  if (!state.metrics) state.metrics = fontmetrics::load(rt);
  // The database is there from the engine's first use, whatever the call asks.
  state.cache.open();
  state.cacheToDB = p.cacheToDB.value_or(true);
  // Stays on for later calls; a call that does not ask for testing does not switch it off.
  if (p.testing) state.testing = true;
  if (state.testing) {
    std::cout << "autoWrappedText: testing flag is true." << std::endl;
    std::cout << "----------" << std::endl;
  }
  if (!p.text) return result;

  double callWidth = funx::screen(rt).width;
  if (p.width.isNumber()) callWidth = p.width.number();
  // A width that cannot be read falls back to the screen's.
  if (p.width.isText()) callWidth = funx::percentOfScreenWidth(rt, p.width).value_or(callWidth);

  bool caching = state.cacheToDB || (p.cacheDir && !p.cacheDir->empty());
  std::string key;
  std::shared_ptr<const CacheEntry> hit;
  if (caching) {
    // The digest of the width followed by the text, so "Hello" at 300 is hashed as "300Hello".
    key = platform::md4Hex(format14g(callWidth) + *p.text);
    hit = state.cache.lookup(key, p.cacheDir, state.cacheToDB);
  }
  if (p.text->empty()) return result;

  // Step 7 and the cutting into source lines, unless a stored layout made in
  // the same modes kept them.
  SourceLines prepared;
  const SourceLines* lines = hit && hit->lines ? &*hit->lines : nullptr;
  // The modes are not part of the key, so a hit may have been cut in others; its lines are used
  // only when both agree.
  if (!lines || lines->isHTML != p.isHTML || lines->useHTMLSpacing != p.useHTMLSpacing) {
    prepared = prepareSourceLines(*p.text, p.isHTML, p.useHTMLSpacing);
    lines = &prepared;
  }
  Engine engine(rt, p, result);
  // `lines` may point into the hit. Moving the pointer into the call is fine, as the engine then
  // keeps the entry alive while it lays the lines.
  engine.run(*lines, callWidth, std::move(hit), key, caching);
  return result;
}

}  // namespace textrender
