/*
 * Checks how code points become bytes and how character references in text become characters.
 * Tables of cases drive the encoding, unescape and dec_entity tests, and both sides of those
 * comparisons are shown as hex pairs so that a failure points at the wrong byte. Later tests walk
 * the name table itself and tie it to lookup, unescaping and encoding, so the parts have to agree
 * with one another. The last test joins many references and stray ampersands into one long text.
 */
#include "textrender/entities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// Bytes as upper-case hex pairs, so expectations read byte by byte.
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The loop variable has to be unsigned: as a signed char the byte C3 would be negative and would
  // index before the digits. Here C3 >> 4 is 12, giving 'C', and C3 & 15 is 3, giving '3'.
  for (unsigned char c : bytes) {
    // The space goes before the second and later bytes, so empty input gives "" and no result ends
    // in a space. The expectations are compared as exact text and depend on this.
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

struct EncodeCase {
  // Unsigned and 32 bits wide, so that the table can hold values up to 0xFFFFFFFF.
  std::uint32_t codePoint;
  const char* bytes;
};

class EncodeUtf8 : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeUtf8, GivesTheBytesOfTheSixByteScheme) {
  EXPECT_EQ(hex(entities::encodeUtf8(GetParam().codePoint)), GetParam().bytes)
      << "code point " << GetParam().codePoint;
}

// Most neighbouring pairs sit on either side of a change in length: 127 and 128, 2047 and 2048,
// 65535 and 65536, 2097151 and 2097152, 67108863 and 67108864. For 233 the low six bits, 0x29,
// give A9 and the remaining 3 gives C3. From 0x80000000 up the length stays at six and the lead
// byte takes the two top bits, hence FE and FF.
INSTANTIATE_TEST_SUITE_P(
    Ranges, EncodeUtf8,
    testing::Values(
        EncodeCase{0, "00"}, EncodeCase{65, "41"}, EncodeCase{127, "7F"}, EncodeCase{128, "C2 80"},
        EncodeCase{233, "C3 A9"}, EncodeCase{2047, "DF BF"}, EncodeCase{2048, "E0 A0 80"},
        EncodeCase{8364, "E2 82 AC"}, EncodeCase{0xD800, "ED A0 80"},  // surrogates are not refused
        EncodeCase{65535, "EF BF BF"}, EncodeCase{65536, "F0 90 80 80"},
        EncodeCase{0x10FFFF, "F4 8F BF BF"},
        EncodeCase{0x110000, "F4 90 80 80"},  // beyond Unicode, same rule
        EncodeCase{2097151, "F7 BF BF BF"}, EncodeCase{2097152, "F8 88 80 80 80"},
        EncodeCase{67108863, "FB BF BF BF BF"}, EncodeCase{67108864, "FC 84 80 80 80 80"},
        EncodeCase{0x7FFFFFFF, "FD BF BF BF BF BF"}, EncodeCase{0x80000000, "FE 80 80 80 80 80"},
        EncodeCase{0xFFFFFFFF, "FF BF BF BF BF BF"}));

// Shared by the Unescape and DecEntity suites. The input is a C string and so ends at its first
// NUL.
struct TextCase {
  const char* input;
  std::string expected;  // std::string so that cases can hold a NUL byte
};

class Unescape : public testing::TestWithParam<TextCase> {};

TEST_P(Unescape, ResolvesNamesThenDecimals) {
  EXPECT_EQ(hex(entities::unescape(GetParam().input)), hex(GetParam().expected))
      << "input " << GetParam().input;
}

// Input that forms no reference comes back unchanged, and a failed start does not swallow the next
// one: in "&&amp;" the first ampersand stays and the second still resolves. 2147483647 is the
// largest number accepted here, although encodeUtf8 itself goes higher. The literal for "leña" is
// split because a hex escape takes as many hex digits as follow, so the "a" would join \xB1.
INSTANTIATE_TEST_SUITE_P(
    References, Unescape,
    testing::Values(
        TextCase{"&eacute; &Eacute; &EACUTE;", "\xC3\xA9 \xC3\x89 &EACUTE;"},
        TextCase{"&#233;", "\xC3\xA9"}, TextCase{"&#65;", "A"}, TextCase{"&#8364;", "\xE2\x82\xAC"},
        TextCase{"&#0065;", "A"}, TextCase{"&#0;", std::string(1, '\0')},
        TextCase{"&#amp;", "&"},            // the name is tried first
        TextCase{"&#eacute;", "\xC3\xA9"},  // even with "#"
        TextCase{"&#x41;", "&#x41;"}, TextCase{"&foo;", "&foo;"}, TextCase{"&amp", "&amp"},
        TextCase{"&;", "&;"}, TextCase{"&#;", "&#;"}, TextCase{"&#12a;", "&#12a;"},
        TextCase{"& amp;", "& amp;"}, TextCase{"&&amp;", "&&"}, TextCase{"&amp;&", "&&"},
        TextCase{"&nbsp;", "\xC2\xA0"}, TextCase{"&apos;", "'"}, TextCase{"&lang;", "\xE2\x9F\xA8"},
        TextCase{"&rang;", "\xE2\x9F\xA9"},
        TextCase{"&zwnj;&zwj;&lrm;&rlm;", "&zwnj;&zwj;&lrm;&rlm;"},
        TextCase{"&#8204;", "\xE2\x80\x8C"},  // the numbers still work
        TextCase{"&amp;lt;", "&lt;"},         // replaced text is not scanned again
        TextCase{"&lt;&gt;&quot;", "<>\""}, TextCase{"&euro;&hellip;", "\xE2\x82\xAC\xE2\x80\xA6"},
        TextCase{"&#2147483647;", "\xFD\xBF\xBF\xBF\xBF\xBF"},
        TextCase{"&#2147483648;", "&#2147483648;"},  // no encoding: kept as written
        TextCase{"&#99999999999999999999999;", "&#99999999999999999999999;"},
        TextCase{"caf&eacute; con le&ntilde;a",
                 "caf\xC3\xA9 con le\xC3\xB1"
                 "a"},
        TextCase{"", ""}, TextCase{"sin referencias", "sin referencias"}));

class DecEntity : public testing::TestWithParam<TextCase> {};

// Runs the same kind of case through dec_entity, which leaves names alone, even "&#amp;" that
// unescape resolves.
TEST_P(DecEntity, ResolvesOnlyDecimalReferences) {
  EXPECT_EQ(hex(entities::dec_entity(GetParam().input)), hex(GetParam().expected))
      << "input " << GetParam().input;
}

// "&#38;#65;" gives "&#65;": the ampersand just produced does not start a new reference.
// 4294967296 is 2 to the 32nd, one more than 32 bits can hold, and stays as written instead of
// wrapping to 0.
INSTANTIATE_TEST_SUITE_P(
    References, DecEntity,
    testing::Values(TextCase{"&#9679;", "\xE2\x97\x8F"}, TextCase{"&eacute;", "&eacute;"},
                    TextCase{"&amp;", "&amp;"}, TextCase{"&#amp;", "&#amp;"},
                    TextCase{"&#65;&#66;", "AB"}, TextCase{"&#38;#65;", "&#65;"},
                    TextCase{"&#;", "&#;"}, TextCase{"&#6 5;", "&#6 5;"}, TextCase{"&#65", "&#65"},
                    TextCase{"x &#2097152; y", "x \xF8\x88\x80\x80\x80 y"},
                    TextCase{"&#4294967296;", "&#4294967296;"}, TextCase{"", ""}));

TEST(Convert, IsDecEntityAndGivesNothingForNoText) {
  // No text and empty text are kept apart: nullopt stays nullopt, while "" comes back as an
  // engaged optional holding "".
  EXPECT_EQ(entities::convert(std::nullopt), std::nullopt);
  EXPECT_EQ(entities::convert("&#9632; &eacute;"),
            std::optional<std::string>("\xE2\x96\xA0 &eacute;"));
  EXPECT_EQ(entities::convert(""), std::optional<std::string>(""));
}

TEST(NamedReferences, HoldsTheExpectedSetOfNames) {
  const auto table = entities::namedReferences();
  EXPECT_EQ(table.size(), 249u);

  std::set<std::string_view> names;
  for (const auto& ref : table) names.insert(ref.name);
  EXPECT_EQ(names.size(), table.size()) << "a name appears twice";

  // Every Latin-1 character from the no-break space up has exactly one name.
  std::multiset<std::uint32_t> latin1;
  // A multiset keeps repeats, so a code point with two names shows as a count of 2 instead of
  // vanishing. The range 160 to 255 holds 96 values.
  for (const auto& ref : table) {
    if (ref.codePoint >= 160 && ref.codePoint <= 255) latin1.insert(ref.codePoint);
  }
  // Stops here on a wrong total, before the loop reports code points one at a time.
  ASSERT_EQ(latin1.size(), 96u);
  for (std::uint32_t c = 160; c <= 255; ++c) EXPECT_EQ(latin1.count(c), 1u) << c;

  // The first four are the names unescape leaves as written. "EACUTE" and "Amp" differ from real
  // names only in case.
  for (const char* absent : {"zwnj", "zwj", "lrm", "rlm", "EACUTE", "Amp", ""}) {
    EXPECT_EQ(entities::lookupName(absent), std::nullopt) << absent;
  }
}

TEST(NamedReferences, LooksUpNamesCaseSensitively) {
  struct Case {
    const char* name;
    std::uint32_t codePoint;
  };
  // Some names differ only in case and must give different results, such as yuml 255 and Yuml 376,
  // or Omega 937 and omega 969.
  for (const Case& c : std::vector<Case>{
           {"quot", 34},    {"amp", 38},       {"apos", 39},    {"lt", 60},     {"gt", 62},
           {"nbsp", 160},   {"yuml", 255},     {"Yuml", 376},   {"fnof", 402},  {"Omega", 937},
           {"omega", 969},  {"sigmaf", 962},   {"piv", 982},    {"bull", 8226}, {"Prime", 8243},
           {"image", 8465}, {"alefsym", 8501}, {"hArr", 8660},  {"sdot", 8901}, {"lang", 10216},
           {"rang", 10217}, {"loz", 9674},     {"diams", 9830}, {"euro", 8364}, {"thinsp", 8201},
           {"rsaquo", 8250}}) {
    EXPECT_EQ(entities::lookupName(c.name), std::optional<std::uint32_t>(c.codePoint)) << c.name;
  }
}

TEST(Unescape, EveryTableNameDecodesToItsCodePoint) {
  for (const auto& ref : entities::namedReferences()) {
    const std::string text = "&" + std::string(ref.name) + ";";
    // The expected bytes come from encodeUtf8, so a new table entry is covered without adding a
    // case here.
    EXPECT_EQ(entities::unescape(text), entities::encodeUtf8(ref.codePoint)) << text;
  }
}

TEST(Unescape, LongInputIsResolvedInOnePass) {
  // Many references and many near-misses, in a text of several megabytes.
  std::string input;
  std::string expected;
  // One round is 24 bytes, so the loop alone builds 4.8 million bytes. "&amp;lt;" must become
  // "&lt;" and stop there, and "&x " has no semicolon and stays.
  for (int i = 0; i < 200000; ++i) {
    input += "&eacute;&#65;&amp;lt;&x ";
    expected +=
        "\xC3\xA9"
        "A&lt;&x ";
  }
  // Over a million ampersands with no semicolon after them. A search that ran to the end of the
  // text from each one would take about 2 to the 39th steps, which would show as a very slow run,
  // since no time limit is checked.
  input += std::string(1 << 20, '&');
  expected += std::string(1 << 20, '&');
  EXPECT_EQ(entities::unescape(input), expected);
  // The single real reference stands behind all the stray ampersands and must still be found.
  EXPECT_EQ(entities::dec_entity(std::string(1 << 20, '&') + "&#65;"),
            std::string(1 << 20, '&') + "A");
}

}  // namespace
