// The parser's own references: five names and decimal numbers.
#include <gtest/gtest.h>

#include "textrender/html.h"

namespace {

// Feeds single strings to html::unescape and compares the result, without building a tree. About
// half the table holds input that must come back unchanged, because anything the function doesn't
// recognise is kept as written and not dropped.
struct UnescapeCase {
  const char* input;
  const char* expected;
};

class HtmlUnescape : public testing::TestWithParam<UnescapeCase> {};

TEST_P(HtmlUnescape, ResolvesOnlyItsOwnReferences) {
  EXPECT_EQ(html::unescape(GetParam().input), GetParam().expected) << "input " << GetParam().input;
}

// Names are case-sensitive and the closing semicolon is required. Numbers may have leading zeros,
// so 0065 gives "A", and come out as UTF-8: 8364 is U+20AC, three bytes. 2147483648 is one more
// than a signed 32-bit integer holds and stays as text. Output isn't scanned again, so a doubly
// escaped ampersand loses one level only.
INSTANTIATE_TEST_SUITE_P(
    References, HtmlUnescape,
    testing::Values(UnescapeCase{"&nbsp;", " "},  // a plain space, not U+00A0
                    UnescapeCase{"&lt;", "<"}, UnescapeCase{"&gt;", ">"},
                    UnescapeCase{"&quot;", "\""}, UnescapeCase{"&amp;", "&"},
                    UnescapeCase{"&#233;", "\xC3\xA9"}, UnescapeCase{"&#8364;", "\xE2\x82\xAC"},
                    UnescapeCase{"&#0065;&#66;", "AB"}, UnescapeCase{"&eacute;", "&eacute;"},
                    UnescapeCase{"&apos;", "&apos;"}, UnescapeCase{"&NBSP;", "&NBSP;"},
                    UnescapeCase{"&#x41;", "&#x41;"},
                    UnescapeCase{"&#amp;", "&#amp;"},  // "#" asks for a number
                    UnescapeCase{"&amp", "&amp"}, UnescapeCase{"&;", "&;"},
                    UnescapeCase{"&#;", "&#;"}, UnescapeCase{"&&amp;", "&&"},
                    UnescapeCase{"&amp;lt;", "&lt;"}, UnescapeCase{"&amp;amp;", "&amp;"},
                    UnescapeCase{"&#2147483648;", "&#2147483648;"},
                    UnescapeCase{"a &lt; b &eacute; &#233;", "a < b &eacute; \xC3\xA9"},
                    UnescapeCase{"", ""}, UnescapeCase{"&", "&"}, UnescapeCase{"x&lt", "x&lt"}));

}  // namespace
