/*
 * Carries text styles from a style sheet to the layout's state. Each line of the sheet is split
 * into fields and read into a StyleRecord, whose absent fields mean "leave as is"; the table of
 * records is searched by name, and applying a record overwrites just the state values it holds.
 * Records also convert to and from JSON, with absent fields left out. The alignment and letter
 * case names that the state stores get their meaning from the lookups at the end.
 */
#include "textrender/text_styles.h"

#include <iostream>

#include "funx/anchor.h"
#include "funx/files.h"
#include "funx/geometry.h"
#include "funx/strings.h"
#include "platform/runtime.h"
#include "textrender/text_state.h"

namespace {

// ASCII only, as names and alignment words are.
std::string lowerCase(std::string s) {
  // Bytes outside A-Z pass unchanged, so multi-byte UTF-8 characters stay whole.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

namespace funx {

namespace {

// Positions of the fields, counted from 1 with "set" at 1.
enum Position : size_t {
  // The rest count up from here to kRightIndent at 16; the names in positionName follow the same
  // order and must change along with these.
  kFont = 2,
  kSize,
  kLineHeight,
  kRed,
  kGreen,
  kBlue,
  kWidth,
  kOpacity,
  kCase,
  kAlignment,
  kSpaceBefore,
  kSpaceAfter,
  kFirstLineIndent,
  kLeftIndent,
  kRightIndent,
};

const char* positionName(size_t p) {
  static const char* names[] = {
      "",           "",           "font",        "size",       "lineHeight",
      "red",        "green",      "blue",        "width",      "opacity",
      "case",       "alignment",  "spaceBefore", "spaceAfter", "firstLineIndent",
      "leftIndent", "rightIndent"};
  return p < std::size(names) ? names[p] : "";
}

// Keeps a reference to the fields and a pointer to the problem text, so both must outlive the
// reader.
class FieldReader {
 public:
  FieldReader(const std::vector<std::string>& fields, std::string* problem)
      : fields_(fields), problem_(problem) {}

  // The field, trimmed, or nothing when it is empty or absent.
  std::optional<std::string> text(size_t position) const {
    // Positions start at 1, so one equal to the size is still the last field. A position of 0
    // would wrap around in the index below; the callers start at kFont.
    if (position > fields_.size()) return std::nullopt;
    std::string t = trim(fields_[position - 1]);
    if (t.empty()) return std::nullopt;
    return t;
  }

  std::optional<double> number(size_t position) {
    auto t = text(position);
    if (!t) return std::nullopt;
    auto n = parseNumber(*t);
    // An empty field and an unreadable one both come back absent; the complaint is what tells them
    // apart.
    if (!n) complain(position, *t);
    return n;
  }

  // A number or a percentage of 255.
  std::optional<double> alpha(size_t position) {
    auto t = text(position);
    if (!t) return std::nullopt;
    auto n = applyPercent(Value(*t), 255.0);
    if (!n) complain(position, *t);
    return n;
  }

 private:
  // Reports the place as counted in the sheet, without the leading "set": a size of "abc", at
  // position 3, is reported as field 2 (size). A problem already noted is kept, so the first bad
  // field wins.
  void complain(size_t position, const std::string& t) {
    if (!problem_ || !problem_->empty()) return;
    *problem_ = "field " + std::to_string(position - 1) + " (" + positionName(position) + ") '" +
                t + "' is not a number";
  }

  const std::vector<std::string>& fields_;
  std::string* problem_;
};

std::optional<std::string> resolvePath(platform::Runtime& rt, const std::string& name,
                                       platform::Dir dir) {
  return rt.storage().pathFor(name, dir);
}

template <class T>
void putIf(nlohmann::json& j, const char* key, const std::optional<T>& v) {
  if (v) j[key] = *v;
}

template <class T>
void getIf(const nlohmann::json& j, const char* key, std::optional<T>& v) {
  // A missing key and a null both clear the value. A value of the wrong type leaves v untouched,
  // which from_json turns into "absent" by starting from an empty record.
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) {
    v.reset();
    return;
  }
  if constexpr (std::is_same_v<T, std::string>) {
    if (it->is_string()) v = it->template get<std::string>();
  } else {
    if (it->is_number()) v = it->template get<double>();
  }
}

}  // namespace

StyleRecord StyleRecord::fromFields(const std::vector<std::string>& fields, std::string* problem) {
  // Must be cleared before reading, since complain writes only into an empty text. A bad number
  // does not stop the reading; the fields after it are still filled in.
  if (problem) problem->clear();
  FieldReader f(fields, problem);
  StyleRecord r;
  r.font = f.text(kFont);
  r.size = f.number(kSize);
  r.lineHeight = f.number(kLineHeight);
  r.red = f.number(kRed);
  r.green = f.number(kGreen);
  r.blue = f.number(kBlue);
  r.width = f.text(kWidth);
  r.opacity = f.alpha(kOpacity);
  r.textCase = f.text(kCase);
  r.alignment = f.text(kAlignment);
  r.spaceBefore = f.number(kSpaceBefore);
  r.spaceAfter = f.number(kSpaceAfter);
  r.firstLineIndent = f.number(kFirstLineIndent);
  r.leftIndent = f.number(kLeftIndent);
  r.rightIndent = f.number(kRightIndent);
  return r;
}

void to_json(nlohmann::json& j, const StyleRecord& r) {
  // Makes a record with no fields an empty object instead of null.
  j = nlohmann::json::object();
  putIf(j, "font", r.font);
  putIf(j, "size", r.size);
  putIf(j, "lineHeight", r.lineHeight);
  putIf(j, "red", r.red);
  putIf(j, "green", r.green);
  putIf(j, "blue", r.blue);
  putIf(j, "width", r.width);
  putIf(j, "opacity", r.opacity);
  putIf(j, "case", r.textCase);
  putIf(j, "alignment", r.alignment);
  putIf(j, "spaceBefore", r.spaceBefore);
  putIf(j, "spaceAfter", r.spaceAfter);
  putIf(j, "firstLineIndent", r.firstLineIndent);
  putIf(j, "leftIndent", r.leftIndent);
  putIf(j, "rightIndent", r.rightIndent);
}

void from_json(const nlohmann::json& j, StyleRecord& r) {
  // Drops what r held before, so keys missing from j cannot leave old values behind.
  r = StyleRecord{};
  if (!j.is_object()) return;
  getIf(j, "font", r.font);
  getIf(j, "size", r.size);
  getIf(j, "lineHeight", r.lineHeight);
  getIf(j, "red", r.red);
  getIf(j, "green", r.green);
  getIf(j, "blue", r.blue);
  getIf(j, "width", r.width);
  getIf(j, "opacity", r.opacity);
  getIf(j, "case", r.textCase);
  getIf(j, "alignment", r.alignment);
  getIf(j, "spaceBefore", r.spaceBefore);
  getIf(j, "spaceAfter", r.spaceAfter);
  getIf(j, "firstLineIndent", r.firstLineIndent);
  getIf(j, "leftIndent", r.leftIndent);
  getIf(j, "rightIndent", r.rightIndent);
}

StyleTable loadTextStyles(platform::Runtime& rt, const std::optional<std::string>& fileName,
                          platform::Dir dir) {
  StyleTable table;
  if (!fileName) return table;
  auto path = resolvePath(rt, *fileName, dir);
  if (!path) {
    std::cout << "WARNING: missing file \t" << *fileName << std::endl;
    return table;
  }
  auto lines = loadTableFromFile(*path, "\n");
  if (!lines) return table;

  // Holds pointers to the names inside lines, which therefore has to stay unchanged until both
  // loops below are done.
  std::vector<std::pair<const std::string*, StyleRecord>> read;
  for (const auto& [name, value] : *lines) {
    std::string problem;
    // The added "set" moves the first field to position 2: "Helvetica,14" splits into set,
    // Helvetica, 14, giving a font and a size and leaving the rest absent.
    StyleRecord r = StyleRecord::fromFields(split("set," + value, ",", true), &problem);
    if (!problem.empty()) {
      std::cout << "WARNING: funx.loadTextStyles: skipped the style '" << name << "': " << problem
                << "." << std::endl;
      continue;
    }
    read.emplace_back(&name, std::move(r));
  }
  // Lower-case names first, so that a style written in lower case in the
  // file is never replaced by another style that only lower-cases to it.
  for (const auto& [name, r] : read) table[lowerCase(*name)] = r;
  // Gives each written name its own record. With just "Title" and "TITLE" in the sheet, "title"
  // keeps whichever of them was read later.
  for (const auto& [name, r] : read) table[*name] = r;
  return table;
}

const StyleRecord* findStyle(const StyleTable* table, std::string_view name) {
  if (!table) return nullptr;
  auto it = table->find(name);
  // The pointer leads into the table itself and is valid only as long as that entry exists.
  return it == table->end() ? nullptr : &it->second;
}

}  // namespace funx

namespace textrender {

void applyStyleRecord(TextState& s, const funx::StyleRecord& r, const funx::StyleContext& call) {
  if (r.font) s.font = funx::trim(*r.font);
  if (r.size) {
    // A new size or width changes how much text fits on a line, so the count at which measuring
    // starts goes back to the call's own.
    s.size = *r.size;
    s.minLineCharCount = call.minCharCount;
  }
  if (r.lineHeight) s.lineHeight = *r.lineHeight;
  // An incomplete colour is ignored, and so is an opacity without one. A colour without an opacity
  // becomes fully opaque instead of keeping the earlier alpha.
  if (r.red && r.green && r.blue) s.color = {*r.red, *r.green, *r.blue, r.opacity.value_or(255)};
  // With a screen width of 1024, "50%" gives 512. Text that does not read as a number or
  // percentage falls back to the call's width, just as "reset" does.
  if (r.width) {
    if (*r.width == "reset" || *r.width == "r")
      s.width = call.callWidth;
    else
      s.width =
          funx::applyPercent(funx::Value(*r.width), call.screenWidth).value_or(call.callWidth);
    s.minLineCharCount = call.minCharCount;
  }
  if (r.textCase) {
    std::string c = lowerCase(funx::trim(*r.textCase));
    s.textCase = c == "all_caps" ? "uppercase" : c;
  }
  if (r.spaceBefore) s.spaceBefore = *r.spaceBefore;
  if (r.spaceAfter) s.spaceAfter = *r.spaceAfter;
  if (r.firstLineIndent) s.firstLineIndent = *r.firstLineIndent;
  if (r.leftIndent) s.leftIndent = *r.leftIndent;
  if (r.rightIndent) s.rightIndent = *r.rightIndent;
  if (r.alignment) {
    s.textAlignment =
        funx::fixCapsForReferencePoint(funx::Value(*r.alignment)).value_or(*r.alignment);
    // Has to come after the indents are set above: a record with a first-line indent of 20 and a
    // right alignment ends with 0. The current indent is cleared too, as it is a separate flow
    // value.
    if (lowerCase(s.textAlignment) == "right") {
      s.firstLineIndent = 0;
      s.currentFirstLineIndent = 0;
    }
    s.x = 0;
  }
}

void applyStyleRecord(TextState& s, const funx::StyleRecord* r, const funx::StyleContext& call) {
  if (r) applyStyleRecord(s, *r, call);
}

}  // namespace textrender

namespace textrender {

// The match is exact, so "left" or an empty name counts as Other; applyStyleRecord therefore tries
// to correct the capitals before it stores a name.
Align alignOf(std::string_view name) {
  if (name == "Left") return Align::Left;
  if (name == "Center") return Align::Center;
  if (name == "Right") return Align::Right;
  return Align::Other;
}

LetterCase letterCaseOf(std::string_view name) {
  // As the display layer reads a case name: "none" as written, else trimmed
  // and in any letter case.
  if (name.empty() || name == "none") return LetterCase::None;
  // Unknown names end as None. "all_caps" is among them, which is why applyStyleRecord turns it
  // into "uppercase" first.
  std::string n = lowerCase(funx::trim(name));
  if (n == "lowercase") return LetterCase::Lower;
  if (n == "uppercase") return LetterCase::Upper;
  if (n == "capitalize" || n == "title") return LetterCase::Capitalize;
  return LetterCase::None;
}

// Reading the returned name with letterCaseOf gives the same case back, though a "title" comes out
// as "capitalize".
const char* letterCaseName(LetterCase c) {
  switch (c) {
    case LetterCase::Lower:
      return "lowercase";
    case LetterCase::Upper:
      return "uppercase";
    case LetterCase::Capitalize:
      return "capitalize";
    case LetterCase::None:
      break;
  }
  return "none";
}

}  // namespace textrender
