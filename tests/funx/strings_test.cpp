/*
 * Checks the text helpers of funx against fixed inputs and expected results: trimming, splitting,
 * escaping, case changes and replacement. The broader rules sit in case tables that a loop walks,
 * while single checks cover absent values, numbers and JSON lists. Trimming and splitting are
 * called with plain text as well as Value, because absence and numbers have to pass through these
 * helpers without turning into text by accident. No test leaves state behind for another, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include "funx/strings.h"

using funx::Value;

namespace {

using Json = nlohmann::json;
using Fields = std::vector<std::string>;

// Only the ASCII blanks (space, tab, newline, vertical tab, form feed, carriage return) are cut. A
// no-break space is the two bytes C2 A0 in UTF-8 and stays, and blanks inside the text are never
// touched.
TEST(Trim, TextAtEitherOrBothEnds) {
  const std::string nbsp = "\xC2\xA0";
  struct Case {
    std::string in, both, start, end;
  } cases[] = {
      {"  a b  ", "a b", "a b  ", "  a b"},
      {"\t\n\v\f\r x \r\n", "x", "x \r\n", "\t\n\v\f\r x"},
      {"   ", "", "", ""},
      {"", "", "", ""},
      {"plain", "plain", "plain", "plain"},
      {nbsp + "a" + nbsp, nbsp + "a" + nbsp, nbsp + "a" + nbsp, nbsp + "a" + nbsp},
      {" \xC3\xA9t\xC3\xA9 ", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9 ", " \xC3\xA9t\xC3\xA9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(funx::trim(c.in), c.both) << '\'' << c.in << '\'';
    EXPECT_EQ(funx::ltrim(c.in), c.start) << '\'' << c.in << '\'';
    EXPECT_EQ(funx::rtrim(c.in), c.end) << '\'' << c.in << '\'';
  }
}

// The flag decides what becomes of text with nothing left: "   " gives no value with true and the
// empty text with false. Text that keeps at least one character is the same either way.
TEST(Trim, EmptyToNothingAndOtherValues) {
  EXPECT_EQ(funx::trim("   ", true), std::nullopt);
  EXPECT_EQ(funx::ltrim("\t", true), std::nullopt);
  EXPECT_EQ(funx::rtrim("", true), std::nullopt);
  EXPECT_EQ(funx::trim("   ", false), std::optional<std::string>(""));
  EXPECT_EQ(funx::trim(" x ", true), std::optional<std::string>("x"));

  // A number passes through as a number, not as its text, and an absent value stays absent; only a
  // text Value of blanks changes kind, to absent, under the flag.
  EXPECT_EQ(funx::trim(Value(5)), Value(5));
  EXPECT_EQ(funx::trim(Value(5), true), Value(5));
  EXPECT_EQ(funx::trim(Value()), Value());
  EXPECT_EQ(funx::trim(Value(" a "), true), Value("a"));
  EXPECT_EQ(funx::trim(Value("  "), true), Value());
  EXPECT_EQ(funx::trim(std::nullopt), std::nullopt);
  EXPECT_EQ(funx::trim(std::optional<std::string>(" y ")), std::optional<std::string>("y"));
  EXPECT_EQ(funx::rtrim(std::optional<std::string>(" y "), true), std::optional<std::string>(" y"));
}

// Elements are rewritten inside the caller's list, nested lists included, and numbers and booleans
// keep their place. With the flag an element of blanks becomes null instead of being removed, so
// the positions of the others do not shift.
TEST(Trim, ListsInPlaceUpToTheFirstMissingElement) {
  Json list = {"  a ", "   ", " b", Json::array({" c ", 7, "  "}), true};
  Json& out = funx::trim(list, true);
  // Comparing addresses proves that the result is the argument itself and not a trimmed copy.
  EXPECT_EQ(&out, &list);
  EXPECT_EQ(list, Json({"a", nullptr, "b", Json::array({"c", 7, nullptr}), true}));

  // Without the flag an element of blanks stays, as the empty text.
  Json plain = {" a ", "  "};
  funx::ltrim(plain);
  EXPECT_EQ(plain, Json({"a ", ""}));

  // A list ends at its first missing element; what follows is not touched.
  Json holed = {" a", nullptr, " c "};
  funx::trim(holed);
  EXPECT_EQ(holed, Json({"a", nullptr, " c "}));

  // A lone number or object comes back as it was, even where the object holds text with blanks. A
  // lone text is trimmed like an element, so blanks turn into null.
  Json number = 5, object = {{"k", " v "}}, text = "  ";
  EXPECT_EQ(funx::trim(number, true), Json(5));
  EXPECT_EQ(funx::trim(object, true), Json({{"k", " v "}}));
  EXPECT_TRUE(funx::trim(text, true).is_null());
}

// An empty first or last piece is dropped, but empty pieces in between are kept: ",," cuts into
// three empty pieces and only the middle one remains. The drop at the start looks at the piece
// before trimming, so " ,a" with trim still gives "" and "a". Matches do not overlap, as "aaa" at
// "aa" shows, and an empty separator leaves the text whole.
TEST(Split, WorkedValues) {
  struct Case {
    std::string text;
    std::string sep;
    bool trim;
    Fields want;
  } cases[] = {
      {"a,b,c", ",", false, {"a", "b", "c"}},
      {"a,,b", ",", false, {"a", "", "b"}},
      {",a", ",", false, {"a"}},
      {"a,", ",", false, {"a"}},
      {",", ",", false, {}},
      {",,", ",", false, {""}},
      {",,,", ",", false, {"", ""}},
      {"", ",", false, {}},
      {"abc", ",", false, {"abc"}},
      {" a , b ", ",", true, {"a", "b"}},
      {" a , b ", ",", false, {" a ", " b "}},
      {" ,a", ",", true, {"", "a"}},
      {"key=a=b", "=", false, {"key", "a", "b"}},
      {"x;y", ";", false, {"x", "y"}},
      {"line1\nline2\n", "\n", false, {"line1", "line2"}},
      {"a/b//c", "/", false, {"a", "b", "", "c"}},
      {"1::2", "::", false, {"1", "2"}},
      {"aaa", "aa", false, {"a"}},
      {"a,b", "", false, {"a,b"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(funx::split(c.text, c.sep, c.trim), c.want) << '\'' << c.text << "' at '" << c.sep;
}

// A number is written as text before it is cut, so 12.5 at "." gives "12" and "5". Without a
// separator the comma is used. An absent value gives no list at all, which differs from the empty
// list that an empty text gives.
TEST(Split, NumbersAndAbsentText) {
  EXPECT_EQ(funx::split(Value(12.5), "."), std::optional<Fields>({"12", "5"}));
  EXPECT_EQ(funx::split(Value(300)), std::optional<Fields>({"300"}));
  EXPECT_EQ(funx::split(Value()), std::nullopt);
  EXPECT_EQ(funx::split(Value("a,b")), std::optional<Fields>({"a", "b"}));
  EXPECT_EQ(funx::split(std::string_view("p:q"), ":"), Fields({"p", "q"}));
}

// Each pair is checked in both directions. A percent sign is not escaped: "100% sure" becomes
// "100%+sure" and still reads back, since "+s" is not two hex digits. Bytes from 80 hex up stay as
// they are. The text with a zero byte is built with its length of 8, because a plain literal would
// end at the zero.
TEST(Escape, EscapeAndUnescape) {
  struct Case {
    std::string plain, escaped;
  } cases[] = {
      {"a b&c", "a+b%26c"},
      {"k=v+w", "k%3Dv%2Bw"},
      {"line\nend\r", "line%0Aend%0D"},
      {std::string("nul\0del\x7F", 8), "nul%00del%7F"},
      {"100% sure", "100%+sure"},
      {"\xE2\x80\xA8", "\xE2\x80\xA8"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(funx::escape(c.plain), c.escaped);
    EXPECT_EQ(funx::unescape(c.escaped), c.plain);
  }
}

// A percent sign counts only before two hex digits of either case. In "%%41" the first one is
// followed by "%4" and stays, then "%41" becomes "A". Absent text decodes to the empty text.
TEST(Escape, UnescapeDecodesOnlyRealCodes) {
  struct Case {
    std::string in, want;
  } cases[] = {
      {"%zz", "%zz"},
      {"%2B", "+"},
      {"%2b%41", "+A"},
      {"a+b", "a b"},
      {"%", "%"},
      {"%4", "%4"},
      {"%%41", "%A"},
      {"%E2%80%A8", "\xE2\x80\xA8"},
      {"%E2%80%A9", "\xE2\x80\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(funx::unescape(c.in), c.want) << c.in;
  EXPECT_EQ(funx::unescape(std::nullopt), "");
  EXPECT_EQ(funx::unescape(std::optional<std::string>("x+y")), "x y");
}

TEST(Escape, RoundTripOfEveryByte) {
  // Every byte but "%", which would only be ambiguous before two hex digits.
  std::string all;
  // The counter is an int so that it can reach 256; one of byte size would wrap to 0 and the loop
  // would not end.
  for (int b = 0; b < 256; ++b)
    if (b != '%') all += static_cast<char>(b);
  EXPECT_EQ(funx::unescape(funx::escape(all)), all);
}

// The case name is matched without regard to its own case or blanks around it; unknown, empty,
// absent and numeric names leave the text alone. Only ASCII letters change. When capitalizing,
// digits, hyphens and non-ASCII letters end a word, so "3rd" gives "3Rd" and the "l" after an
// accented letter is raised, while apostrophe and underscore continue one.
TEST(SetCase, CaseNames) {
  struct Case {
    Value name;
    std::string text, want;
  } cases[] = {
      {"uppercase", "Hola, ñandú 3", "HOLA, ñANDú 3"},
      {" Uppercase ", "abc", "ABC"},
      {"LOWERCASE", "ÁrBOL Xy", "Árbol xy"},
      {"capitalize", "hello WORLD", "Hello World"},
      {"title", "o'neil's dog_house", "O'neil's Dog_house"},
      {"capitalize", "3rd", "3Rd"},
      {"capitalize", "él", "éL"},
      {"capitalize", "ñandú", "ñAndú"},
      {"capitalize", "a1b-c", "A1b-C"},
      {"normal", "MiXed", "MiXed"},
      {"none", "MiXed", "MiXed"},
      {"", "MiXed", "MiXed"},
      {Value(), "MiXed", "MiXed"},
      {3, "MiXed", "MiXed"},
  };
  for (const auto& c : cases) EXPECT_EQ(funx::setCase(c.name, c.text), c.want) << c.name;
}

// The search goes on behind each match and never rereads what it wrote. In "a/./././b" two matches
// are replaced, and the "/./" that then appears in the result stays. An empty search text changes
// nothing.
TEST(ReplaceAll, LeftToRightWithoutOverlap) {
  EXPECT_EQ(funx::replaceAll("a/./././b", "/./", "/"), "a/./b");
  EXPECT_EQ(funx::replaceAll("xxx", "xx", "y"), "yx");
  EXPECT_EQ(funx::replaceAll("abc", "", "y"), "abc");
}

}  // namespace
