// Tree shapes: optional ends, ignored end tags, empty elements, names.
#include <gtest/gtest.h>

#include "tree_dump.h"

namespace {

using html_test::dump;

// Runs small pieces of markup through html::parsestr and compares the resulting tree, written out
// by dump, with an expected string. One parameterized test does the comparing, and the tables
// below supply its cases, each table covering one area of parsing rules. Two plain tests at the
// end look at the nodes directly, for facts the dumped string can't show. Since dump doesn't join
// neighbouring texts, the expected strings also pin where the parser splits text.
struct ShapeCase {
  const char* markup;
  const char* tree;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase. Without it a failing case's parameter would be printed as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.markup;
}

class TreeShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(TreeShape, MatchesTheExpectedTree) {
  // dump returns a std::string, so this compares characters and not the two pointers.
  EXPECT_EQ(dump(GetParam().markup), GetParam().tree) << "markup " << GetParam().markup;
}

// A start tag that can't stand in the open element ends it first. In the table case the second tr
// ends both the open td and its tr, so the rows become siblings. A nested list shields the outer
// item: the inner li opens inside ul, and after the list ends "c" still lands in the outer li.
INSTANTIATE_TEST_SUITE_P(
    OptionalEnds, TreeShape,
    testing::Values(
        ShapeCase{"<p>a<p>b", "p('a'),p('b')"},
        ShapeCase{"<ul><li>one<li>two</ul>", "ul(li('one'),li('two'))"},
        ShapeCase{"<p>text<div>x</div>", "p('text'),div('x')"},
        ShapeCase{"<p>a<ul><li>x</ul>", "p('a'),ul(li('x'))"},
        ShapeCase{"<p>a<b>b</b>c", "p('a',b('b'),'c')"}, ShapeCase{"<p>a<br>b", "p('a',br(),'b')"},
        ShapeCase{"<p><script>x</script>y", "p(script('x'),'y')"},
        ShapeCase{"<p>a<foo>b", "p('a'),foo('b')"},  // unknown tags may not stand in p
        ShapeCase{"<p>a<li>b", "p('a'),li('b')"},
        ShapeCase{"<li>a<ul><li>b</ul>c", "li('a',ul(li('b')),'c')"},
        ShapeCase{"<li>a<p>b<li>c", "li('a',p('b')),li('c')"},
        ShapeCase{"<li>a<div>b</div>", "li('a',div('b'))"},
        ShapeCase{"<dt>a<dd>b<dt>c", "dt('a'),dd('b',dt('c'))"},  // dd needs its end tag
        ShapeCase{"<dt>a<b>b</b>", "dt('a',b('b'))"},
        ShapeCase{"<table><tr><td>a<td>b<tr><th>c</table>",
                  "table(tr(td('a'),td('b')),tr(th('c')))"},
        ShapeCase{"<td>a<table>b</table>", "td('a',table('b'))"},
        ShapeCase{"<thead><tr><td>a<tfoot><tr>", "thead(tr(td('a'))),tfoot(tr())"},
        ShapeCase{"<colgroup><col><col><tr>", "colgroup(col(),col()),tr()"},
        ShapeCase{"<select><option>a<option>b</select>", "select(option('a'),option('b'))"},
        ShapeCase{"<option>a<b>x", "option('a'),b('x')"},  // option holds nothing
        ShapeCase{"<div><p>a</div>b", "div(p('a')),'b'"}, ShapeCase{"<p>a</p>b", "p('a'),'b'"}));

// An end tag also closes whatever is still open inside its element: ending div closes b too, so
// "y" lands beside div. One that matches nothing open changes no nesting but still splits the
// text, which is why 'x','y' are two children and not 'xy'.
INSTANTIATE_TEST_SUITE_P(
    EndTags, TreeShape,
    testing::Values(
        ShapeCase{"<b>x</i>y</b>", "b('x','y')"}, ShapeCase{"<div><b>x</div>y", "div(b('x')),'y'"},
        ShapeCase{"</p>x", "'x'"}, ShapeCase{"<div>a</div></div>b", "div('a'),'b'"},
        ShapeCase{"<b>a<b>b</b>c</b>d", "b('a',b('b'),'c'),'d'"},  // the nearest one closes
        ShapeCase{"<p>a</P>b", "p('a'),'b'"}, ShapeCase{"<b>x</ b >y", "b('x'),'y'"},
        ShapeCase{"<b>x</b class='c'>y", "b('x'),'y'"}, ShapeCase{"<br>x</br>y", "br(),'x','y'"},
        ShapeCase{"<b>x</>y", "b('x','y')"},     // no name: ignored
        ShapeCase{"<b>x</ />y", "b('x','y')"},   // no name: ignored
        ShapeCase{"<b>x</#>y", "b('x','y')"}));  // no name: ignored

// These elements never stay open, with or without the slash, so the text after them becomes a
// sibling and not a child.
INSTANTIATE_TEST_SUITE_P(
    EmptyElements, TreeShape,
    testing::Values(ShapeCase{"<br/>x", "br(),'x'"}, ShapeCase{"<br />x", "br(),'x'"},
                    ShapeCase{"<BR>x", "br(),'x'"},
                    ShapeCase{"<hr>x<img src='a'>y", "hr(),'x',img[src=a](),'y'"},
                    ShapeCase{"<area><base><basefont><col><frame><input><isindex><link>"
                              "<meta><param>",
                              "area(),base(),basefont(),col(),frame(),input(),isindex(),link(),"
                              "meta(),param()"},
                    ShapeCase{"<div/>x", "div('x')"}));  // "/" does not close a container

// Names come out in lower case. A tag without a usable name still opens a container, so what
// follows nests inside it. Its dumped name can't be used to close it: in the last case that end
// tag is ignored, leaving 'c' and 'd' as separate texts in the same element.
INSTANTIATE_TEST_SUITE_P(
    Names, TreeShape,
    testing::Values(ShapeCase{"<DIV>x</div>", "div('x')"}, ShapeCase{"<  b>x", "b('x')"},
                    ShapeCase{"<h1>x</H1>", "h1('x')"},
                    ShapeCase{"1 < 2 > 0", "'1 ',2(' 0')"},  // a lone "<" always opens a tag
                    ShapeCase{"<!-- nota -->x", "#unnamed('x')"},
                    ShapeCase{"<!-- <b> -->x", "b(' -->x')"},  // a comment takes its tag's name
                    ShapeCase{"<!DOCTYPE html><p>x", "#unnamed(p('x'))"},
                    ShapeCase{"< /p>x", "#unnamed('x')"}, ShapeCase{"<\xC3\xA9>x", "#unnamed('x')"},
                    ShapeCase{"<a-b>x", "a('x')"},   // the name is the run of letters and digits
                    ShapeCase{"<a <p>x", "a('x')"},  // one tag: there is no nesting inside tags
                    ShapeCase{"<!--a--><p>b</p>c</#unnamed>d", "#unnamed(p('b'),'c','d')"}));

// Whitespace is kept exactly, even between elements, and empty input gives a root with no
// children. References are resolved once, so an escaped ampersand before "lt;" yields the four
// characters of that reference and not "<".
INSTANTIATE_TEST_SUITE_P(
    Texts, TreeShape,
    testing::Values(ShapeCase{"", ""}, ShapeCase{"solo texto", "'solo texto'"},
                    ShapeCase{"<b>x</b> <i>y</i>", "b('x'),' ',i('y')"},
                    ShapeCase{"<p>\n  <b>x</b>\n</p>", "p('\n  ',b('x'),'\n')"},
                    ShapeCase{"a<b", "'a',b()"},  // an unfinished tag is still a tag
                    ShapeCase{"a<", "'a',#unnamed()"}, ShapeCase{"<", "#unnamed()"},
                    ShapeCase{"a>b", "'a>b'"},
                    ShapeCase{"<a title=\"x>y\">z</a>", "a('y\">z')"},  // first ">" ends the tag
                    ShapeCase{"a &lt; b &eacute; &#233;", "'a < b &eacute; \xC3\xA9'"},
                    ShapeCase{"&amp;lt;", "'&lt;'"},
                    ShapeCase{"<b>&lt;i&gt;</b>", "b('<i>')"}));  // references make no tags

// dump writes only what lies below the root, so the root's own tag and attributes have to be
// checked here.
TEST(Tree, RootIsDocumentWithNoAttributes) {
  const html::Element root = html::parsestr("<p class='x'>a</p>");
  EXPECT_EQ(root.tag(), "#document");
  EXPECT_TRUE(root.attributes().empty());
  // ASSERT ends the test here on a wrong count, before the index below could run past the end.
  ASSERT_EQ(root.children().size(), 1u);
  EXPECT_TRUE(root.children()[0].isElement());
}

TEST(Tree, SpaceBetweenElementsIsATextChildOfOneSpace) {
  const html::Element root = html::parsestr("<b>x</b> <i>y</i>");
  ASSERT_EQ(root.children().size(), 3u);
  EXPECT_TRUE(root.children()[1].isText());
  // dumpChildren relies on this null to tell a text from an element.
  EXPECT_EQ(root.children()[1].element(), nullptr);
  EXPECT_EQ(root.children()[1].text(), " ");
  // Asking an element for its text gives an empty string, not the text of its children: this b
  // holds "x".
  EXPECT_TRUE(root.children()[0].text().empty());
}

}  // namespace
