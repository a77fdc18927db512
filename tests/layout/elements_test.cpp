// The element walk: blocks and their spacing, lists, breaks, rules,
// pictures, inline faces, sizes and colours, and links.
#include "layout_fixture.h"
#include "platform/display/shapes.h"
#include "textrender/html.h"

namespace layouttest {
namespace {

std::shared_ptr<textrender::Piece> object(const Layout& l, size_t i) {
  return i < l.group->pieces.size() ? l.group->pieces[i].lock() : nullptr;
}

struct At {
  std::string text;
  double x, y;
};

void expectAt(const Layout& l, const std::vector<At>& want) {
  ASSERT_EQ(l.pieces.size(), want.size()) << l.json.dump();
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l.pieces[i].text, want[i].text);
    EXPECT_DOUBLE_EQ(l.pieces[i].x, want[i].x);
    EXPECT_DOUBLE_EQ(l.pieces[i].y, want[i].y);
  }
}

TEST_F(LayoutTest, BlocksAddTheirSpaceBeforeAndAfter) {
  // p: line height 30, 7 before, 11 after; wide: 40 and 9 before, 0 after;
  // gap: 22 and 3 before, 5 after. The first text sits at the ascent (16)
  // whatever its blocks added above it.
  struct Case {
    std::string markup;
    double second;  // where "Two" sits
  } cases[] = {
      {"<p>One</p><p>Two</p>", 16 + 11 + 30 + 7},
      {"<p>One</p><p class='wide'>Two</p>", 16 + 11 + 40 + 9},
      {"<div>One</div><div>Two</div>", 16 + 20},
      // An empty division adds only its line height and spaces.
      {"<div>One</div><div class='gap'></div><div>Two</div>", 16 + 22 + 3 + 5 + 20},
      {"One<p>Two</p>", 16 + 30 + 7},
      {"<div style='margin-top:12'>One</div><div style='margin-top:12'>Two</div>", 16 + 20 + 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    expectAt(lay(c.markup), {{"One", 0, kAscent}, {"Two", 0, c.second}});
  }
}

TEST_F(LayoutTest, ListItemsStartWithTheirBulletAndHangTheirText) {
  const std::string disc = "\u25CF";
  const double discAdvance = measure(disc) - 3;
  ASSERT_LT(discAdvance, 58);  // so the padding is 3 x size less the advance
  struct Case {
    std::string markup;
    std::vector<At> pieces;
  } cases[] = {
      // The ul's space above is overtaken by the first text, the bullet
      // follows its item's text down to the item's line.
      {"<ul><li>Uno</li><li>Dos</li></ul>",
       {{disc, 0, 36}, {"Uno", 60, 36}, {disc, 0, 56}, {"Dos", 60, 56}}},
      {"<ol><li>a</li><li value='5'>b</li><li value='x'>c</li></ol>",
       {{"1. ", 0, 36},
        {"a", 60, 36},
        {"5. ", 0, 56},
        {"b", 60, 56},
        {"6. ", 0, 76},
        {"c", 60, 76}}},
      {"<ul bullet='dash'><li>x</li></ul>", {{"\u2013", 0, 36}, {"x", 60, 36}}},
      {"<ul bullet='none'><li>x</li></ul>", {{"x", 60, 36}}},
      {"<ul bullet='&#9733;'><li>x</li></ul>", {{"\u2605", 0, 36}, {"x", 60, 36}}},
      // Padding: the list's, then the item's own.
      {"<ul padding='30'><li>x</li></ul>", {{disc, 0, 36}, {"x", discAdvance + 30, 36}}},
      {"<ul padding='30'><li padding='40'>x</li></ul>",
       {{disc, 0, 36}, {"x", discAdvance + 40, 36}}},
      // A named size where no font size applies is a share of 14.
      {"<ul padding='xlarge'><li>x</li></ul>", {{disc, 0, 36}, {"x", discAdvance + 21, 36}}},
      // A nested list adds no space above and indents its bullets by 10.
      {"<ul><li>a<ul><li>b</li></ul></li></ul>",
       {{disc, 0, 36}, {"a", 60, 36}, {disc, 10, 56}, {"b", 70, 56}}},
      // An item outside a list has no bullet, only the padding.
      {"<li>x</li>", {{"x", 60, 16 + 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    expectAt(lay(c.markup), c.pieces);
  }
}

TEST_F(LayoutTest, BulletNamesGiveTheirCharacters) {
  struct Case {
    const char* name;
    std::string bullet;
  } cases[] = {{"disc", "\u25CF"},     {"square", "\u25A0"}, {"circle", "\u25CB"},
               {"triangle", "\u25BA"}, {"mdash", "\u2014"},  {"*", "*"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layout l = lay(std::string("<ul bullet='") + c.name + "'><li>x</li></ul>");
    ASSERT_EQ(l.pieces.size(), 2u);
    EXPECT_EQ(l.pieces[0].text, c.bullet);
  }
}

TEST_F(LayoutTest, WrappedItemTextStartsBelowTheTextNotTheBullet) {
  Layout l =
      lay("<ul><li>uno dos tres cuatro cinco seis siete ocho nueve diez once doce trece catorce "
          "quince dieciseis</li></ul>");
  ASSERT_GE(l.pieces.size(), 4u);
  EXPECT_DOUBLE_EQ(l.pieces[0].x, 0);  // the bullet
  for (size_t i = 1; i < l.pieces.size(); ++i) {
    SCOPED_TRACE(l.pieces[i].text);
    EXPECT_DOUBLE_EQ(l.pieces[i].x, 60);
    EXPECT_LE(l.pieces[i].x + l.pieces[i].width, kWidth * 1.01);
    EXPECT_DOUBLE_EQ(l.pieces[i].y, 36 + 20.0 * (i - 1));
  }
}

TEST_F(LayoutTest, BreaksStartANewLineBelow) {
  struct Case {
    std::string markup;
    std::optional<std::string> defaultStyle;
    double apart;
  } cases[] = {
      {"a<br>b", "body", 20},
      {"a<br/>b", "body", 20},
      {"a<br><br>b", "body", 40},
      // spaced: line height 25 and 5 after.
      {"a<br>b", "spaced", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    auto p = params(c.markup);
    p.defaultStyle = c.defaultStyle;
    expectAt(lay(p), {{"a", 0, kAscent}, {"b", 0, kAscent + c.apart}});
  }
}

TEST_F(LayoutTest, RulesJoinTheLineInForceAndTakeTheirSize) {
  // hr: line height 10, 4 before and 6 after. The line goes down by the
  // rule's line height and space before, to 30, and the text of the line it
  // joins follows it down. The rule's own guide square reaches 10 below its
  // origin, so the rule and that text sit 10 above the line's bottom. The
  // next text starts after the space after.
  struct Case {
    std::string attributes;
    double width, thickness;
  } cases[] = {
      {"", kWidth, 1},
      {" width='50%' size='3'", 150, 3},
      {" width='120' height='xlarge'", 120, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    Layout l = lay("a<hr" + c.attributes + ">b");
    ASSERT_EQ(l.texts(), (std::vector<std::string>{"a", "---", "b"}));
    const Laid &a = l.pieces[0], &rule = l.pieces[1], &b = l.pieces[2];
    EXPECT_EQ(rule.kind, "rule");
    EXPECT_EQ(rule.line, a.line);
    const double lineY = kAscent + 10 + 4;
    EXPECT_DOUBLE_EQ(rule.y, lineY - 10);
    EXPECT_DOUBLE_EQ(a.y, rule.y);
    EXPECT_DOUBLE_EQ(b.y, lineY + 6);
    EXPECT_NE(b.line, a.line);
    EXPECT_DOUBLE_EQ(rule.x, 0);
    EXPECT_DOUBLE_EQ(rule.width, c.width);
    auto body = std::dynamic_pointer_cast<platform::Rect>(object(l, 1)->body);
    ASSERT_TRUE(body);
    EXPECT_DOUBLE_EQ(body->height(), c.thickness);
    EXPECT_EQ(body->fill, (platform::Color{0, 0, 0, 1}));
  }
}

TEST_F(LayoutTest, ARuleAloneIsCentredAndOneAfterTextTakesTheTextsAlignment) {
  Layout alone = lay("<hr width='100'>");
  ASSERT_EQ(alone.texts(), std::vector<std::string>{"---"});
  EXPECT_DOUBLE_EQ(alone.pieces[0].x, (kWidth - 100) / 2);
  Layout joined = lay("a<hr width='100'>");
  ASSERT_EQ(joined.texts(), (std::vector<std::string>{"a", "---"}));
  EXPECT_DOUBLE_EQ(joined.pieces[1].x, 0);
  auto right = params("a<hr width='100'>");
  right.textAlignment = "Right";
  Layout r = lay(right);
  ASSERT_EQ(r.pieces.size(), 2u);
  EXPECT_DOUBLE_EQ(r.pieces[1].x + r.pieces[1].width, kWidth);
}

TEST_F(LayoutTest, PicturesHangFromTheirTopWithTheirBottomOnTheLine) {
  // After "a" and a break the line is at 36; a picture adds its height less
  // the line height, and the text after it comes one line height further.
  struct Case {
    std::string attributes;
    double width, height;
  } cases[] = {
      {"", 40, 30},
      {" width='80'", 80, 60},
      {" width='50%'", 150, 112.5},
      // A height alone scales to the call's width, which decides.
      {" height='15'", kWidth, 225},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    Layout l = lay("a<br><img src='pics/box-40x30.png'" + c.attributes + ">b");
    ASSERT_EQ(l.texts(), (std::vector<std::string>{"a", "pics/box-40x30.png", "b"}));
    const Laid& pic = l.pieces[1];
    EXPECT_EQ(pic.kind, "picture");
    EXPECT_DOUBLE_EQ(pic.x, 0);
    EXPECT_DOUBLE_EQ(pic.width, c.width);
    EXPECT_DOUBLE_EQ(pic.y, 36 + c.height - 20);
    EXPECT_DOUBLE_EQ(object(l, 1)->body->scaledHeight(), c.height);
    EXPECT_DOUBLE_EQ(l.pieces[2].y, pic.y + 20);
  }
}

TEST_F(LayoutTest, AMissingPictureLaysItsNameAsText) {
  Layout l = lay("a<br><img src='none.png'>b");
  expectAt(l, {{"a", 0, 16}, {"Missing picture: none.png", 0, 36}, {"b", 0, 56}});
  EXPECT_EQ(l.pieces[1].color, kBodyColor);
  EXPECT_EQ(l.pieces[1].kind, "");
  // Without a source nothing is laid, but the line still ends.
  expectAt(lay("a<br><img>b"), {{"a", 0, 16}, {"b", 0, 56}});
}

TEST_F(LayoutTest, SuperscriptsAndSubscriptsAreSmallerAndShifted) {
  Layout sup = lay("x<sup>2</sup>");
  ASSERT_EQ(sup.texts(), (std::vector<std::string>{"x", "2"}));
  EXPECT_EQ(sup.pieces[1].size, 14);
  EXPECT_DOUBLE_EQ(sup.pieces[1].y, sup.pieces[0].y - 10);
  // 3 units back for the overlap, 1 forward for the smaller size.
  EXPECT_DOUBLE_EQ(sup.pieces[1].x, measure("x") - 3 + 1);

  // A subscript drops by 2 and so is the bottom of the line; the text
  // before it rises by as much.
  Layout sub = lay("x<sub>2</sub>");
  ASSERT_EQ(sub.texts(), (std::vector<std::string>{"x", "2"}));
  EXPECT_EQ(sub.pieces[1].size, 14);
  EXPECT_DOUBLE_EQ(sub.pieces[1].y, kAscent);
  EXPECT_DOUBLE_EQ(sub.pieces[0].y, kAscent - 2);
}

TEST_F(LayoutTest, FacesSizesAndColoursComeFromStylesAndAttributes) {
  const std::array<double, 4> red{255, 0, 0, 255};
  struct Case {
    std::string markup;
    std::string font;
    double size;
    std::array<double, 4> color;
  } cases[] = {
      {"x", kFont, 20, kBodyColor},
      {"<p class='red'>x</p>", kFont, 20, red},
      {"<p style='color:(255,0,0)'>x</p>", kFont, 20, red},
      {"<p color='(255,0,0)'>x</p>", kFont, 20, red},
      {"<p color='(0,255,0,128)'>x</p>", kFont, 20, {0, 255, 0, 128}},
      // Only colours in parentheses are read.
      {"<p style='color:red'>x</p>", kFont, 20, kBodyColor},
      {"<p style='color:#ff0000'>x</p>", kFont, 20, kBodyColor},
      {"<font color='(4,5,6)' size='26'>x</font>", kFont, 26, {4, 5, 6, 255}},
      {"<span style='font-size:xlarge'>x</span>", kFont, 30, kBodyColor},
      // Only the listed inline tags hand their style to child elements.
      {"<u style='color:(255,0,0)'><b>x</b></u>", kBold, 20, kBodyColor},
      {"<span style='color:(255,0,0)'><b>x</b></span>", kBold, 20, red},
      {"<u style='color:(255,0,0)'>x</u>", kFont, 20, red},
      {"<b>x</b>", kBold, 20, kBodyColor},
      {"<i>x</i>", "fonts/OpenSans-Italic", 20, kBodyColor},
      {"<b><i>x</i></b>", "fonts/OpenSans-BoldItalic", 20, kBodyColor},
      {"<strong><em>x</em></strong>", "fonts/OpenSans-BoldItalic", 20, kBodyColor},
      // A style's bold font is no bold variation: italic is of the base name.
      {"<p class='big'><i>x</i></p>", "fonts/OpenSans-Italic", 30, kBodyColor},
      // Links take the style "a".
      {"<a href='h'>x</a>", kFont, 20, {0, 0, 200, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    Layout l = lay(c.markup);
    ASSERT_EQ(l.texts(), std::vector<std::string>{"x"});
    EXPECT_EQ(l.pieces[0].font, c.font);
    EXPECT_EQ(l.pieces[0].size, c.size);
    EXPECT_EQ(l.pieces[0].color, c.color);
    auto text = std::dynamic_pointer_cast<platform::Text>(object(l, 0)->body);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->font(), c.font);
    EXPECT_EQ(text->fill, (platform::Color{c.color[0], c.color[1], c.color[2], c.color[3]}));
  }
}

TEST_F(LayoutTest, AMissingClassStyleIsReportedAndChangesNothing) {
  harness::Console out;
  Layout l = lay("<p class='Nowhere'>x</p>");
  EXPECT_EQ(out.lines(), std::vector<std::string>{
                             "WARNING: funx.autoWrappedText tried to use a missing text style "
                             "(nowhere)"});
  ASSERT_EQ(l.pieces.size(), 1u);
  EXPECT_EQ(l.pieces[0].color, kBodyColor);
}

TEST_F(LayoutTest, LinkTextWithoutAnAStyleTakesTheHyperlinkColour) {
  auto table = std::make_shared<funx::StyleTable>(*styles_);
  table->erase("a");
  struct Case {
    std::optional<std::string> textColor;
    std::array<double, 4> color;
  } cases[] = {{std::nullopt, {0, 0, 255, 255}}, {"10,20,30,40", {10, 20, 30, 40}}};
  for (const Case& c : cases) {
    auto p = params("<a href='h'>x</a> y");
    p.textstyles = table;
    if (c.textColor) p.hyperlinkTextColor = *c.textColor;
    Layout l = lay(p);
    ASSERT_EQ(l.texts(), (std::vector<std::string>{"x", " y"}));
    EXPECT_EQ(l.pieces[0].color, c.color);
    EXPECT_EQ(l.pieces[1].color, kBodyColor);
  }
}

TEST_F(LayoutTest, LinkPiecesCarryATouchAreaAndTheLinkAttributes) {
  Layout l = lay(
      "<a href='https://orantia.app/ayuda' id='ayuda'>uno dos tres cuatro cinco seis siete ocho "
      "nueve diez once doce trece</a>");
  ASSERT_GE(l.pieces.size(), 2u);
  auto first = object(l, 0);
  for (size_t i = 0; i < l.pieces.size(); ++i) {
    SCOPED_TRACE(i);
    auto piece = object(l, i);
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->id, "ayuda");
    // All pieces of a link share its attributes.
    EXPECT_EQ(piece->attributes, first->attributes);
    // The area behind the text: as wide as the text less 2, as tall as the
    // cap height, from the bottom of the text up.
    auto area = std::dynamic_pointer_cast<platform::Rect>(piece->children().at(0));
    ASSERT_TRUE(area);
    EXPECT_DOUBLE_EQ(area->width(), piece->body->width() - 2);
    EXPECT_DOUBLE_EQ(area->height(), 0.7 * kSize);
    EXPECT_EQ(area->anchorX, 0);
    EXPECT_EQ(area->anchorY, 1);
    EXPECT_EQ(area->x, 0);
    EXPECT_EQ(area->y, 0);
    EXPECT_TRUE(piece->hasTapListeners());
  }
  ASSERT_TRUE(first->attributes);
  const std::string* href = first->attributes->find("href");
  ASSERT_TRUE(href);
  EXPECT_EQ(*href, "https://orantia.app/ayuda");
  const std::string* text = first->attributes->find("text");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, l.pieces.back().text);
  // Without an id the id is empty.
  EXPECT_EQ(object(lay("<a href='h'>x</a>"), 0)->id, "");
}

class LinkTapTest : public LayoutTest {
 protected:
  // Lays the markup on the stage over a background that counts touches.
  Layout onStage(textrender::Params p) {
    background_ = std::make_shared<platform::Rect>(720, 1280);
    background_->anchorX = background_->anchorY = 0;
    background_->addTouchListener([this](platform::TouchEvent&) {
      ++backgroundTouches_;
      return true;
    });
    app_->stage()->add(background_);
    Layout l = lay(p);
    app_->stage()->add(l.group);
    return l;
  }
  void tap(double x, double y) {
    app_->input().touch(platform::Phase::Began, x, y, 0, clock_);
    app_->input().touch(platform::Phase::Ended, x, y, 0, clock_ + 80);
    clock_ += 500;
  }
  // A point inside the touch area of the laid piece.
  static std::pair<double, double> inside(const Laid& piece) {
    return {piece.raw["x"].get<double>() + 5, piece.raw["y"].get<double>() - 4};
  }

  std::shared_ptr<platform::Rect> background_;
  int backgroundTouches_ = 0;
  double clock_ = 0;
};

TEST_F(LinkTapTest, ATapCallsTheHandlerWithThePieceAsTarget) {
  std::vector<std::shared_ptr<platform::DisplayObject>> targets;
  auto p = params("Mira <a href='https://orantia.app'>la ayuda</a>");
  p.handler = [&](platform::TapEvent& e) { targets.push_back(e.target); };
  Layout l = onStage(p);
  ASSERT_EQ(l.texts(), (std::vector<std::string>{"Mira ", "la ayuda"}));
  harness::Console out;
  auto [x, y] = inside(l.pieces[1]);
  tap(x, y);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0], object(l, 1));
  auto piece = std::dynamic_pointer_cast<textrender::Piece>(targets[0]);
  ASSERT_TRUE(piece && piece->attributes);
  EXPECT_EQ(*piece->attributes->find("href"), "https://orantia.app");
  // The link took the touch; the background beneath never saw it.
  EXPECT_EQ(backgroundTouches_, 0);
  EXPECT_FALSE(out.contains("WARNING"));
  // Plain text is no link: the touch goes through and no handler runs.
  auto [px, py] = inside(l.pieces[0]);
  tap(px, py);
  EXPECT_EQ(targets.size(), 1u);
  EXPECT_GT(backgroundTouches_, 0);
}

TEST_F(LinkTapTest, ATapWithoutAHandlerIsReported) {
  Layout l = onStage(params("<a href='https://orantia.app'>ayuda</a>"));
  ASSERT_EQ(l.pieces.size(), 1u);
  harness::Console out;
  auto [x, y] = inside(l.pieces[0]);
  tap(x, y);
  EXPECT_EQ(out.lines(), std::vector<std::string>{"WARNING: textwrap:attachLinkToObj says no "
                                                  "handler set for this event."});
}

}  // namespace
}  // namespace layouttest
