// Hostile and huge markup: nothing crashes, nothing recurses, the trees are
// still the ones the rules give.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tree_dump.h"

namespace {

// Deep enough that one stack frame per level would be likely to overflow the call stack.
constexpr int kDeep = 100000;
constexpr std::size_t kTenMegabytes = 10u << 20;

// The full size is reserved first, so that texts of megabytes are built without growing again and
// again.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Depth of the chain of first children below `root`, and the node at its end.
std::pair<int, const html::Node*> firstChildChain(const html::Element& root) {
  // Only elements add to the depth. Two nested b tags around a text give depth 2 and that text as
  // last node; an empty root gives 0 and null. The returned pointer belongs to the tree of root.
  int depth = 0;
  const html::Element* element = &root;
  const html::Node* last = nullptr;
  while (element && !element->children().empty()) {
    last = &element->children().front();
    element = last->element();
    if (element) ++depth;
  }
  return {depth, last};
}

TEST(Robustness, DeeplyNestedTagsAreBuiltAndDestroyedWithoutRecursion) {
  {
    const html::Element root = html::parsestr(repeat("<b>", kDeep) + "fondo");
    const auto [depth, last] = firstChildChain(root);
    EXPECT_EQ(depth, kDeep);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), "fondo");
  }  // destroyed here
  {
    // Lists inside items inside lists: both have ends that must be written
    // or may stand inside, so they nest all the way down.
    html::Element root = html::parsestr(repeat("<ul><li>", kDeep / 2));
    // Each of the 50,000 repeats adds two levels, one for the list and one for the item.
    EXPECT_EQ(firstChildChain(root).first, kDeep);
    root = html::parsestr("x");  // move assignment frees the deep tree
    EXPECT_EQ(html_test::dumpChildren(root), "'x'");
  }
}

TEST(Robustness, ManyEndTagsThatMatchNothingAreIgnored) {
  // Each "</i>" is checked against a stack 100 000 deep.
  const std::string markup =
      repeat("<div>", kDeep) + repeat("</i>", kDeep) + repeat("</div>", kDeep) + "fin";
  // Walking the whole stack for each stray end tag would take 10,000,000,000 steps, so a slow
  // lookup shows as a test that hardly ends.
  const html::Element root = html::parsestr(markup);
  ASSERT_EQ(root.children().size(), 2u);
  EXPECT_EQ(root.children()[1].text(), "fin");
  EXPECT_EQ(firstChildChain(root).first, kDeep);
}

// The text lands beside the div and not inside a b, which shows that closing the div also closed
// everything open within it.
TEST(Robustness, OneEndTagClosesAVeryDeepStack) {
  const html::Element root = html::parsestr("<div>" + repeat("<b>", kDeep) + "</div>after");
  ASSERT_EQ(root.children().size(), 2u);
  EXPECT_EQ(root.children()[1].text(), "after");
}

// A new item ends the one before it, so the items become siblings and not a chain. The first 15
// characters of the dump are exactly two items and the comma between them.
TEST(Robustness, OptionalEndsCloseOneAnother) {
  const html::Element root = html::parsestr(repeat("<li>x", kDeep));
  ASSERT_EQ(root.children().size(), static_cast<std::size_t>(kDeep));
  EXPECT_EQ(html_test::dumpChildren(root).substr(0, 15), "li('x'),li('x')");
}

// However long the text is, it must not be split over several nodes.
TEST(Robustness, TenMegabytesOfTextGiveOneTextChild) {
  const std::string text(kTenMegabytes, 'a');
  const html::Element root = html::parsestr(text);
  ASSERT_EQ(root.children().size(), 1u);
  EXPECT_EQ(root.children()[0].text().size(), kTenMegabytes);
}

// Both halves are about five megabytes. None of the ampersands begins a complete reference, so
// each has to be given back unchanged and without starting a new text node.
TEST(Robustness, TenMegabytesOfAmpersandsStayAsWritten) {
  const std::string text = repeat("&", kTenMegabytes / 2) + repeat("&a", kTenMegabytes / 4);
  const html::Element root = html::parsestr(text);
  ASSERT_EQ(root.children().size(), 1u);
  EXPECT_EQ(root.children()[0].text(), text);
}

// The input ends before the tag does. What was read still becomes an element, with its name in
// lower case.
TEST(Robustness, AnUnfinishedTenMegabyteTagIsOneElement) {
  const html::Element root = html::parsestr("<" + std::string(kTenMegabytes, 'A'));
  ASSERT_EQ(root.children().size(), 1u);
  const html::Element* element = root.children()[0].element();
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->tag(), std::string(kTenMegabytes, 'a'));
  EXPECT_TRUE(element->attributes().empty());
}

// The name has 1,048,576 letters, and comparing it anew for each of the 100,000 breaks would touch
// about 10^11 bytes. The breaks before the end tag are children of the long element, the three
// after it its siblings, which makes 4 at the root.
TEST(Robustness, ALongTagNameIsNotReadAgainForEveryLaterTag) {
  const std::string name(1u << 20, 'q');
  const html::Element root = html::parsestr("<" + name + ">" + repeat("<br>", kDeep) + "</" + name +
                                            ">" + repeat("<br>", 3));
  ASSERT_EQ(root.children().size(), 4u);
  EXPECT_EQ(root.children()[0].element()->tag(), name);
  EXPECT_EQ(root.children()[0].element()->children().size(), static_cast<std::size_t>(kDeep));
}

// Nothing here measures time: a scan that starts over at each quote or name would need on the
// order of 10^12 steps and show as a test that hangs. The expected values also pin the result, as
// in a='a='a=' where the first value runs to the next quote and is "a=".
TEST(Robustness, AttributeScanStaysLinearOnHostileTags) {
  struct Case {
    std::string markup;
    std::size_t attributes;
    std::string firstName;
    std::string firstValue;
  };
  const std::size_t n = 1000000;
  // 100,000 different names in one tag, so no entry replaces another and each new one has to be
  // looked up among all the earlier ones.
  std::string distinct = "<p";
  for (std::size_t i = 0; i < n / 10; ++i) distinct += " a" + std::to_string(i) + "='v'";
  distinct += ">";
  const std::vector<Case> cases = {
      {"<p " + repeat("a='", n) + ">", 1, "a", "a="},    // each value ends at the next quote
      {"<p a=\"" + repeat("b= c", n) + ">", 0, "", ""},  // a quote that never closes
      {"<p " + repeat("a= ", n) + ">", 0, "", ""},
      {"<p " + repeat("a ", n) + "b='1'>", 1, "b", "1"},
      {"<p " + repeat("a-", n) + "b='1'>", 1, "b", "1"},
      {"<p x=\"" + repeat("' y='", n) + ">", 1, "y", ""},
      {"<p " + repeat("x=\"y\"", n) + ">", 1, "x", "y"},  // one name, replaced n times
      {distinct, n / 10, "a0", "v"},
  };
  for (const Case& c : cases) {
    const html::Element root = html::parsestr(c.markup);
    ASSERT_EQ(root.children().size(), 1u);
    const html::Attributes& attributes = root.children()[0].element()->attributes();
    EXPECT_EQ(attributes.size(), c.attributes) << c.markup.substr(0, 20);
    // An empty map has no first entry to read.
    if (c.attributes > 0) {
      EXPECT_EQ(attributes.begin()->first, c.firstName);
      EXPECT_EQ(attributes.begin()->second, c.firstValue);
    }
  }
}

// The first tag holds no name at all and becomes an unnamed element. The second is a single end
// tag that matches nothing: it is dropped, yet it still separates "x" and "y" into two text nodes.
TEST(Robustness, ManyLessThanSignsAndBlanksInOneTag) {
  // A tag text of "<" and blanks is searched for a name once per "<".
  const html::Element root = html::parsestr(repeat("< \t", kTenMegabytes / 3) + ">x");
  ASSERT_EQ(root.children().size(), 1u);
  EXPECT_EQ(root.children()[0].element()->tag(), html::kUnnamedTag);
  const html::Element end = html::parsestr("<b>x" + repeat("</ ", kTenMegabytes / 3) + ">y");
  EXPECT_EQ(html_test::dumpChildren(end), "b('x','y')");
}

// A fixed pseudo-random sequence, so a failure can be replayed.
class Lcg {
 public:
  // The unsigned product wraps at 64 bits by design. The low bits of such a generator repeat after
  // short periods, so only the upper 31 are handed out and results stay below 2^31.
  std::uint32_t next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }

 private:
  std::uint64_t state_ = 20180228;
};

// Checks the rules every parse tree keeps, with a loop over all nodes.
void expectSoundTree(const html::Element& root) {
  // A list of pending elements replaces recursion, so that the check itself copes with trees of
  // any depth. The order of visits does not matter.
  std::vector<const html::Element*> pending{&root};
  while (!pending.empty()) {
    const html::Element* element = pending.back();
    pending.pop_back();
    const std::string& tag = element->tag();
    // A failed ASSERT leaves only this function, which must return void for it; the calling test
    // carries on.
    ASSERT_FALSE(tag.empty());
    for (const char c : tag) ASSERT_FALSE(c >= 'A' && c <= 'Z') << tag;
    if (tag == "br" || tag == "img" || tag == "hr") {
      EXPECT_TRUE(element->children().empty());
    }
    for (const html::Node& child : element->children()) {
      if (const html::Element* e = child.element()) {
        // Only direct children are checked, since a p or li may well stand deeper, for example an
        // item within a list within an item.
        if (tag == "p") {
          EXPECT_TRUE(e->tag() != "p" && e->tag() != "div" && e->tag() != "li") << e->tag();
        }
        if (tag == "li") {
          EXPECT_NE(e->tag(), "li");
        }
        pending.push_back(e);
      } else {
        // A text node exists only if it has characters.
        EXPECT_FALSE(child.text().empty());
      }
    }
  }
}

TEST(Robustness, RandomMarkupGivesSoundTrees) {
  // Whole tags are mixed with halves such as an opening bracket, a lone quote or an unfinished
  // comment, so joining them forms broken markup. The zero byte is built with a length because a
  // plain "\0" literal would add an empty string.
  const std::vector<std::string> pieces = {"<p>",   "</p>",    "<li>",
                                           "<b>",   "</b>",    "<br>",
                                           "<br/>", "<div>",   "</div>",
                                           "<ul>",  "</ul>",   "<",
                                           ">",     "x",       " ",
                                           "\n",    "&amp;",   "&#",
                                           ";",     "&",       "'",
                                           "\"",    "=",       "a",
                                           "<!--",  "-->",     "</",
                                           "<img",  " src='",  "<P ",
                                           "<LI>",  "CLASS",   std::string(1, '\0'),
                                           "\xFF",  "\xC3\xA9"};
  // Made once outside the loop, so each round continues the sequence; a new one per round would
  // repeat the same markup 200 times.
  Lcg random;
  for (int round = 0; round < 200; ++round) {
    std::string markup;
    // From 0 to 1999 pieces, so empty input can occur as well.
    const std::uint32_t length = random.next() % 2000;
    for (std::uint32_t i = 0; i < length; ++i) markup += pieces[random.next() % pieces.size()];
    // The checks sit in a helper that knows only the tree, so this adds the markup to any failure
    // message of the round.
    SCOPED_TRACE(markup);
    expectSoundTree(html::parsestr(markup));
  }
}

TEST(Robustness, RandomBytesGiveSoundTrees) {
  Lcg random;
  // One mebibyte, where each byte value turns up about 4096 times, enough for many accidental
  // tags, quotes and references among bytes that are not valid UTF-8.
  std::string bytes(1u << 20, '\0');
  for (char& c : bytes) c = static_cast<char>(random.next() & 0xFF);
  expectSoundTree(html::parsestr(bytes));
}

}  // namespace
