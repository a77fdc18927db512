// parse over a reader: same tree as parsestr, however the input is cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "tree_dump.h"

namespace {

// Hands out at most `piece` bytes per call, whatever was asked for.
html::Reader pieceReader(const std::string& input, std::size_t piece, std::size_t* calls) {
  // The input is held by reference and must outlive the reader. The position is part of the
  // lambda, so it has to be mutable and every new reader starts at 0.
  return [&input, piece, calls,
          pos = std::size_t{0}](std::size_t n) mutable -> std::optional<std::string> {
    // Counted before the end is tested, so the call that gets nothing counts too.
    ++*calls;
    EXPECT_GT(n, 0u);
    if (pos >= input.size()) return std::nullopt;
    const std::size_t take = std::min({n, piece, input.size() - pos});
    std::string out = input.substr(pos, take);
    pos += take;
    return out;
  };
}

// Pieces of one byte cut through every tag, reference and quoted value, so the parser has to carry
// unfinished ones over to the next read. The input also ends inside a tag.
TEST(Reader, GivesTheTreeOfParsestrForEveryCut) {
  const std::string input =
      "<P CLASS='intro'>Se&ntilde;or &amp; Dios &#233;<br/>dos<ul><li>uno<li>dos</ul>"
      "<a href=\"x&amp;y\" data-id='7'>enlace</a><!-- nota --> fin &lt; 1 < 2 > 0 <b";
  const std::string expected = html_test::dumpChildren(html::parsestr(input));
  for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                  std::size_t{64}, input.size()}) {
    std::size_t calls = 0;
    EXPECT_EQ(html_test::dumpChildren(html::parse(pieceReader(input, piece, &calls))), expected)
        << "pieces of " << piece;
    // The pieces, rounded up, plus the one call that finds the end: 10 bytes in threes would take
    // 4 + 1 = 5 calls. This holds only if the parser asks for at least a full piece each time.
    EXPECT_EQ(calls, (input.size() + piece - 1) / piece + 1) << "reads stop at the first nothing";
  }
}

TEST(Reader, EmptyChunkEndsTheInput) {
  int calls = 0;
  const html::Element root = html::parse([&calls](std::size_t) -> std::optional<std::string> {
    // From the second call on the text is empty for ever, so a parser that waited for nullopt
    // would never return.
    return ++calls == 1 ? std::optional<std::string>("<b>x") : std::optional<std::string>("");
  });
  EXPECT_EQ(html_test::dumpChildren(root), "b('x')");
  EXPECT_EQ(calls, 2);
}

TEST(Reader, NoReaderOrNoInputGivesAnEmptyRoot) {
  const html::Element none = html::parse(html::Reader{});
  EXPECT_EQ(none.tag(), html::kDocumentTag);
  EXPECT_TRUE(none.children().empty());
  const html::Element empty =
      html::parse([](std::size_t) -> std::optional<std::string> { return std::nullopt; });
  EXPECT_TRUE(empty.children().empty());
}

}  // namespace
