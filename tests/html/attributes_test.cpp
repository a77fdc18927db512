// Attribute forms, their case and references in their values.
#include <gtest/gtest.h>

#include "tree_dump.h"

namespace {

using html_test::dump;

// One markup text and the dump it must give. The dump is written as
// tag[name=value;name=value](children), with empty brackets left out when there are no attributes.
struct AttributeCase {
  const char* markup;
  const char* tree;
};

// GoogleTest finds this by the namespace of its argument and uses it to show a failing parameter
// as markup instead of raw bytes.
void PrintTo(const AttributeCase& c, std::ostream* os) {
  *os << c.markup;
}

class AttributeForms : public testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeForms, GiveTheExpectedAttributes) {
  EXPECT_EQ(dump(GetParam().markup), GetParam().tree) << "markup " << GetParam().markup;
}

// An attribute needs a name, an equals sign and a value closed by the same kind of quote. The name
// is the run of letters or digits just before the equals sign, which is why data-id is found as
// "id" and a='b' directly after the bracket takes the tag name as attribute name too. A repeated
// name keeps its first place but takes the last value: x=1, y=2, x=3 gives x=3;y=2.
INSTANTIATE_TEST_SUITE_P(
    Forms, AttributeForms,
    testing::Values(
        AttributeCase{"<P CLASS=\"x\">", "p[CLASS=x]()"},  // names keep their case
        AttributeCase{"<A HREF='Y'>", "a[HREF=Y]()"},
        AttributeCase{"<a href=\"x\" title='y'>", "a[href=x;title=y]()"},
        AttributeCase{"<a href = \n \"x\">", "a[href=x]()"},
        AttributeCase{"<img src=pic.png>", "img()"},  // no quotes, no attribute
        AttributeCase{"<input disabled>", "input()"},
        AttributeCase{"<input disabled src='a'>", "input[src=a]()"},
        AttributeCase{"<a data-id=\"7\">", "a[id=7]()"},  // found by its last part
        AttributeCase{"<a x=\"1\" y='2' x='3'>", "a[x=3;y=2]()"},
        AttributeCase{"<a X=\"1\" x=\"2\">", "a[X=1;x=2]()"},
        AttributeCase{"<a title=\"it's\">", "a[title=it's]()"},
        AttributeCase{"<a t='say \"hi\"'>", "a[t=say \"hi\"]()"},
        AttributeCase{"<a t=\"\">", "a[t=]()"}, AttributeCase{"<a t=\"x\"u=\"y\">", "a[t=x;u=y]()"},
        AttributeCase{"<a t=\"1 u='2'\">", "a[t=1 u='2']()"},  // inside a value stays inside
        AttributeCase{"<a t=\"1\nb\">", "a[t=1\nb]()"}, AttributeCase{"<p -=\"x\">", "p()"},
        AttributeCase{"<p =\"x\">", "p[p=x]()"}, AttributeCase{"<a t=\"x>", "a()"},
        AttributeCase{"<a t=\"x' u='y'>", "a[u=y]()"},  // unclosed " does not hide a later '
        AttributeCase{"<a t=\"x\" u=\"y>", "a[t=x]()"}, AttributeCase{"<a='b'>", "a[a=b]()"},
        AttributeCase{"<p t='\xC3\xA9'>", "p[t=\xC3\xA9]()"},
        AttributeCase{"<p style='color:(255,0,0)'>x", "p[style=color:(255,0,0)]('x')"},
        AttributeCase{"<!-- a='b' -->", "#unnamed[a=b]()"}));

// References are decoded once: "&amp;quot;" becomes "&quot;" and is not read again. A named
// reference outside the known ones, here "&eacute;", stays as written.
INSTANTIATE_TEST_SUITE_P(
    References, AttributeForms,
    testing::Values(AttributeCase{"<a t=\"a &amp; b &#65; &eacute;\">", "a[t=a & b A &eacute;]()"},
                    AttributeCase{"<a t='&quot;&lt;&gt;&nbsp;'>", "a[t=\"<> ]()"},
                    AttributeCase{"<a t='&amp;quot;'>", "a[t=&quot;]()"}));

TEST(Attributes, LookupIsByExactName) {
  const html::Element root = html::parsestr("<P CLASS='big' id='n1'>x");
  // This refers into root, which has to stay alive as long as it is used.
  const html::Element& p = *root.children().at(0).element();
  EXPECT_EQ(p.attr("class"), nullptr);
  // Stops the test on a null pointer before the next check reads through it.
  ASSERT_NE(p.attr("CLASS"), nullptr);
  EXPECT_EQ(*p.attr("CLASS"), "big");
  EXPECT_TRUE(p.attributes().contains("id"));
}

TEST(Attributes, SetReplacesInPlaceAndEraseRemoves) {
  // The repeated "a" is merged while building, so two entries remain and the first holds "3".
  html::Attributes attributes({{"a", "1"}, {"b", "2"}, {"a", "3"}});
  ASSERT_EQ(attributes.size(), 2u);
  EXPECT_EQ(*attributes.find("a"), "3");

  attributes.set("b", "4");
  attributes.set("c", "5");
  EXPECT_EQ(attributes, html::Attributes({{"a", "3"}, {"b", "4"}, {"c", "5"}}));

  // The result tells whether something was removed, so a second erase of the same name gives
  // false. The rest keep their order.
  EXPECT_TRUE(attributes.erase("a"));
  EXPECT_FALSE(attributes.erase("a"));
  EXPECT_EQ(attributes, html::Attributes({{"b", "4"}, {"c", "5"}}));
}

TEST(Attributes, PiecesCanShareTheMapOfAnElement) {
  html::Element root = html::parsestr("<a href='x'>link</a>");
  html::Element& a = *root.children().at(0).element();
  // This is a second owner of the same map, not a copy, so the set made through the element shows
  // up here.
  const std::shared_ptr<html::Attributes> shared = a.sharedAttributes();
  a.attributes().set("text", "link");
  ASSERT_NE(shared->find("text"), nullptr);
  EXPECT_EQ(*shared->find("text"), "link");
  // From here on the reference a is no longer valid, and only the shared pointer may be used.
  root = html::parsestr("");  // the map outlives the tree
  EXPECT_EQ(*shared->find("href"), "x");
}

}  // namespace
