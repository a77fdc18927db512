/*
 * Checks the about page from its markup to its behaviour: the string aboutText builds, the sizes
 * and positions AboutSection gives the objects made from it, and what a tap on a link or the help
 * button logs, reports and opens. Tests that vary the text size or font class write the settings
 * before calling open, so the page is built from them. The site address is process-wide state in
 * an environment variable, so a test that depends on it holds a SiteBase for its whole length.
 * Consoles and cleared event lists mark the point from which output counts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "app/screens/options/about_section.h"
#include "app/screens/options/about_text.h"
#include "overlay_fixture.h"
#include "platform/widgets/scroll_view.h"

using namespace options_test;
using app::options::AboutSection;
using app::options::aboutText;

namespace {

constexpr const char* kSite = "https://orantia.example";

// Sets ORANTIA_SITE_URL for one test and puts back what was there.
class SiteBase {
 public:
  // Declare it before the Overlay: locals are destroyed in reverse order, so the address then
  // stays in place until the overlay is gone.
  explicit SiteBase(const char* value) {
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may stop being valid once the variable changes.
    if (const char* old = std::getenv("ORANTIA_SITE_URL")) saved_ = old;
    setenv("ORANTIA_SITE_URL", value, 1);
  }
  ~SiteBase() {
    // A variable that was set to an empty string is set to empty again, while one that did not
    // exist is removed.
    if (saved_)
      setenv("ORANTIA_SITE_URL", saved_->c_str(), 1);
    else
      unsetenv("ORANTIA_SITE_URL");
  }

 private:
  // Holds no value when the variable was not set at all, which differs from holding an empty
  // string.
  std::optional<std::string> saved_;
};

// Sets the content size alone and leaves the remaining harness options at their defaults.
harness::Options portrait(double w, double h) {
  harness::Options opt;
  opt.contentWidth = w;
  opt.contentHeight = h;
  return opt;
}

// Counts overlapping matches too, since each search resumes one character after the last hit: "aa"
// is found twice in "aaa".
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Taps the middle of an object's first line, scrolling the about page to it first.
void tapLink(Overlay& o, const std::shared_ptr<platform::Text>& link) {
  auto scroll = o.overlay()->about()->scrollArea();
  // The bounds must be read after the scroll has taken effect, because scrolling moves the link on
  // the stage.
  scroll->scrollToBottom(0);
  o.app->advance(50);
  auto b = link->contentBounds();
  // The offsets start at the box's top left corner. The website box is 125 tall for text of size
  // 24, so the box's own middle would lie well below a single line.
  o.app->tap(b.xMin + 40, b.yMin + 15);
}

}  // namespace

TEST(AboutText, HasTheFormOfFiveBlocks) {
  const std::string t = aboutText("textsizelarge");
  const std::string open = "<div class=\"textsizelarge\">";
  const std::string gap = "<div class=\"gap2\"></div>";
  EXPECT_EQ(count(t, open), 5u);
  // Five blocks have four joints. Three joints with one spacer and one joint with two make 3 + 2 =
  // 5 spacers.
  EXPECT_EQ(count(t, gap), 5u);
  // One spacer between blocks, two before the benefits.
  EXPECT_EQ(count(t, "</div>" + gap + open), 4u);
  // The four matches counted above include this double joint, because the first spacer itself ends
  // in "</div>" and so matches the start of the pattern: three single joints plus this one.
  EXPECT_EQ(count(t, "</div>" + gap + gap + open), 1u);
  EXPECT_EQ(count(t, gap + gap + gap), 0u);
  // Searching backwards from position 0 can match only at 0, so this checks that the text starts
  // with a block.
  EXPECT_EQ(t.rfind(open, 0), 0u);
  EXPECT_EQ(t.substr(t.size() - 6), "</div>");
  // Five numbered steps with three no-break spaces and a bold verb.
  std::regex step("([1-5])\\.&nbsp;&nbsp;&nbsp;<b>[A-ZÁÉÍÓÚ][a-záéíóúñ]+</b> ");
  std::vector<std::string> numerals;
  // The iterator runs from left to right, so the comparison below checks the order of the steps as
  // well as their number.
  for (std::sregex_iterator it(t.begin(), t.end(), step), end; it != end; ++it)
    numerals.push_back((*it)[1]);
  EXPECT_EQ(numerals, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // Six bullet lines with the bold middle dot.
  EXPECT_EQ(count(t, "&nbsp;&nbsp;<b>·</b>&nbsp;&nbsp;"), 6u);
  // Both spellings of the line break must occur. They are counted apart, since "<br />" does not
  // contain "<br>".
  EXPECT_GE(count(t, "<br />"), 1u);
  EXPECT_GE(count(t, "<br>"), 1u);
  EXPECT_EQ(count(t, "<b>¿Qué es el Examen?</b><br />"), 1u);
  // The tag is left open here and for the next heading, so either spelling of the break passes;
  // the first heading must use "<br />".
  EXPECT_EQ(count(t, "<b>¿Cómo se hace el Examen?</b><br"), 1u);
  EXPECT_EQ(count(t, "<b>Beneficios</b><br"), 1u);
  EXPECT_EQ(count(t, "Orantia"), 3u);
  EXPECT_EQ(count(t, "Ediciones Selvaran"), 1u);
  EXPECT_EQ(count(t, "«Examen diario: una guía para orar tu jornada», de M.&nbsp;Arriaga"), 1u);
  EXPECT_EQ(count(t, "San Ignacio"), 2u);
}

// Pins the layout for text size 2 on a 640 x 1136 screen. Expected values are built from W, H and
// the overlay's own geometry, so they show which measure each position depends on.
TEST(AboutPage, PhonePortraitSizes) {
  Overlay o(portrait(640, 1136));
  o.settings().defaultFontSize = 2;
  o.settings().defaultFont = "textsizemedium";
  o.settings().optionsSegment = 3;
  // Created before the overlay opens, so that a warning logged while the page is built is caught
  // by the check further down.
  harness::Console console;
  o.open(1500);
  auto* about = o.overlay()->about();
  ASSERT_TRUE(about);
  auto& g = o.overlay()->geometry();
  const double W = 640, H = 1136, Q = g.T + 13;

  auto section = o.find("aboutSection");
  EXPECT_DOUBLE_EQ(section->y, Q - 3);
  // With W = 640 this is 1920, three screen widths along in its parent.
  EXPECT_DOUBLE_EQ(section->x, 3 * W);
  auto title = o.find<platform::Text>("aboutTitle");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Sobre Orantia");
  EXPECT_EQ(title->font(), "fonts/MyriadPro-Regular");
  EXPECT_EQ(title->size(), 28);
  EXPECT_EQ(title->fill, (platform::Color{0.2, 0.23, 0.21, 1}));
  EXPECT_DOUBLE_EQ(title->x, W / 2);
  EXPECT_DOUBLE_EQ(title->y, -45);

  auto scroll = about->scrollArea();
  // This is 0.9 * 640 - 88 = 576 - 88; the landscape test checks the same formula against its own
  // width.
  EXPECT_DOUBLE_EQ(scroll->width(), 488);
  EXPECT_DOUBLE_EQ(scroll->height(), 0.9 * H - (Q - 59));
  // 576 - 23 = 553, which is 65 wider than the visible 488.
  EXPECT_DOUBLE_EQ(scroll->scrollWidth(), 0.9 * W - 23);
  EXPECT_DOUBLE_EQ(scroll->x, W / 2);
  EXPECT_DOUBLE_EQ(scroll->y - scroll->anchorY * scroll->height(), 0);  // top edge at 0
  EXPECT_DOUBLE_EQ(scroll->options().topPadding, 12);
  EXPECT_DOUBLE_EQ(scroll->options().bottomPadding, 67);
  EXPECT_FALSE(scroll->options().backgroundColor.has_value());
  EXPECT_FALSE(scroll->options().verticalScrollDisabled);
  EXPECT_FALSE(scroll->options().hideScrollBar);
  ASSERT_TRUE(scroll->options().scrollBar.sheet);
  EXPECT_EQ(scroll->options().scrollBar.middleFrame, 1);
  EXPECT_EQ(scroll->options().scrollBar.topFrame, 2);
  EXPECT_EQ(scroll->options().scrollBar.bottomFrame, 3);

  // The figure is rounded to one decimal, hence the tolerance. The checks below use the exact
  // bookSide().
  EXPECT_NEAR(about->bookSide(), 391.7, 0.05);
  auto book = o.find("aboutBook");
  ASSERT_TRUE(book);
  EXPECT_EQ(book->parent(), scroll->content().get());
  EXPECT_DOUBLE_EQ(book->width(), about->bookSide());
  EXPECT_DOUBLE_EQ(book->height(), about->bookSide());
  EXPECT_DOUBLE_EQ(book->x, 0.35 * W);
  // Subtracting the anchor's share of the height gives the top edge whatever the anchor is, so the
  // book starts at the top of the content.
  EXPECT_DOUBLE_EQ(book->y - book->anchorY * book->height(), 0);

  // The text: below the book, wrapped to 474, all of it laid out.
  auto text = about->text();
  EXPECT_DOUBLE_EQ(text->x, 0);
  EXPECT_DOUBLE_EQ(text->y, about->bookSide());
  const double textHeight = text->height();
  EXPECT_GT(textHeight, 1500);
  double widest = 0;
  std::string laid;
  // The pieces are weak pointers, so a failed lock would mean that a laid out piece no longer
  // exists.
  for (auto& weak : text->pieces) {
    auto piece = weak.lock();
    ASSERT_TRUE(piece);
    laid += piece->text + " ";
    // Measured from the left edge of the whole text, so a piece's indent counts towards the width.
    widest = std::max(widest, piece->contentBounds().xMax - text->contentBounds().xMin);
  }
  EXPECT_LE(widest, 474 + 0.5);
  EXPECT_GT(widest, 474 - 60);                            // the lines do fill the width
  EXPECT_NE(laid.find("esperanza."), std::string::npos);  // the last words are there
  EXPECT_FALSE(console.contains("WARNING"));

  auto website = about->websiteLink();
  auto contact = about->contactLink();
  EXPECT_EQ(website->text(), "Visita el sitio web de \"Orantia\"");
  EXPECT_EQ(contact->text(), "Contáctenos");
  for (auto& link : {website, contact}) {
    EXPECT_EQ(link->font(), "fonts/SourceSansPro-Bold");
    EXPECT_EQ(link->size(), 24);
    EXPECT_EQ(link->fill, (platform::Color{0.05, 0.31, 0.62, 1}));
    EXPECT_DOUBLE_EQ(link->width(), 366);
    EXPECT_DOUBLE_EQ(link->x - link->anchorX * link->width(), 0);
    EXPECT_EQ(link->parent(), scroll->content().get());
  }
  EXPECT_DOUBLE_EQ(website->height(), 125);
  EXPECT_DOUBLE_EQ(contact->height(), 45);
  // Both links are placed from the measured end of the text, so they move down when it grows.
  // Their offsets of 111 and 178 put them 67 apart.
  EXPECT_DOUBLE_EQ(website->y, textHeight + about->bookSide() + 111);
  EXPECT_DOUBLE_EQ(contact->y, textHeight + about->bookSide() + 178);
}

// Covers what changes with text size and orientation. Against size 2, the title goes from 28 to
// 38, the links from 24 to 34, and the section offset from Q - 3 to Q - 12. The title's y also
// follows g.B here instead of the fixed -45.
TEST(AboutPage, TextSizeFourAndLandscape) {
  Overlay o({.landscape = true});
  o.settings().defaultFontSize = 4;
  o.settings().defaultFont = "textsizexlarge";
  o.open(1500);
  auto& g = o.overlay()->geometry();
  const double Q = g.T + 13;
  EXPECT_DOUBLE_EQ(o.find("aboutSection")->y, Q - 12);
  auto title = o.find<platform::Text>("aboutTitle");
  EXPECT_EQ(title->size(), 38);
  EXPECT_DOUBLE_EQ(title->y, g.B - 155);
  auto* about = o.overlay()->about();
  EXPECT_EQ(about->websiteLink()->size(), 34);
  EXPECT_EQ(about->contactLink()->size(), 34);
  EXPECT_DOUBLE_EQ(about->scrollArea()->height(), 0.9 * g.H - (Q - 38));
  EXPECT_DOUBLE_EQ(about->scrollArea()->width(), 0.9 * g.W - 88);
  // The blocks take the stored class.
  bool large = false;
  for (auto& weak : about->text()->pieces)
    if (auto p = weak.lock(); p && p->fontSize == 38) large = true;
  EXPECT_TRUE(large);
}

TEST(AboutPage, AStoredClassThatIsNotAPlainNameIsNotPutIntoTheMarkup) {
  // A plain name wins over the number: size 3 alone would give textsizelarge, as the next line
  // shows. An empty name falls back to the number as well.
  EXPECT_EQ(app::options::aboutBlockClass("textsizesmall", 3), "textsizesmall");
  EXPECT_EQ(app::options::aboutBlockClass("x\"><img src=\"a.png", 3), "textsizelarge");
  EXPECT_EQ(app::options::aboutBlockClass("", 1), "textsizesmall");
  Overlay o;
  o.settings().defaultFontSize = 1;
  // Pasted into a class attribute, this would close it, add a picture and open another div. The
  // page must fall back to the class for size 1.
  o.settings().defaultFont = "x\"><img src=\"assets/mountain.jpg\"><div class=\"";
  o.open(100);
  for (auto& weak : o.overlay()->about()->text()->pieces) {
    auto p = weak.lock();
    ASSERT_TRUE(p);
    // A picture piece would show that the stored string had been parsed as markup.
    EXPECT_NE(p->kind, textrender::Piece::Kind::Picture);
    EXPECT_EQ(p->fontSize, 26);  // textsizesmall
  }
}

TEST(AboutPage, LinksReportAndOpenTheirPages) {
  SiteBase site(kSite);
  Overlay o;
  o.settings().optionsSegment = 3;
  o.open(1500);
  auto* about = o.overlay()->about();
  // Started after opening, and the events are cleared too, so the exact lists below hold nothing
  // but the two taps.
  harness::Console console;
  o.events->clear();
  tapLink(o, about->websiteLink());
  tapLink(o, about->contactLink());
  EXPECT_EQ(
      o.app->system().openedUrls(),
      (std::vector<std::string>{std::string(kSite) + "/#about", std::string(kSite) + "/#contact"}));
  EXPECT_EQ(console.lines(),
            (std::vector<std::string>{"mainSettings - Clicked Visit the Website | 2026-03-04",
                                      "mainSettings - Clicked Contact Us | 2026-03-04"}));
  // Fatal on a mismatch, because the lines below index into the list.
  ASSERT_EQ(o.events->events().size(), 2u);
  EXPECT_EQ(o.events->events()[0].category, "About Clicked");
  EXPECT_EQ(o.events->events()[0].action, "Visit Website");
  EXPECT_EQ(o.events->events()[1].action, "Contact Us");
  EXPECT_EQ(o.events->events()[1].label, "2026-03-04");
  EXPECT_TRUE(o.isOpen());  // the overlay stays open
}

TEST(AboutPage, TheHelpButtonWorksFromEverySection) {
  SiteBase site(kSite);
  Overlay o;
  o.open(1500);
  // The position is read once and used for all three sections, so the button must stay in the same
  // place when the section changes.
  auto [hx, hy] = o.centre("helpButton");
  auto navbar = o.find<platform::widgets::SegmentedControl>("navbar");
  harness::Console console;
  o.events->clear();
  for (int section = 1; section <= 3; ++section) {
    auto b = navbar->label(section)->contentBounds();
    o.app->tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    o.app->advance(300);
    o.app->tap(hx, hy);
    // The count is cumulative: one after the first section, two after the second, three after the
    // third. Filtering by name keeps events from the section taps out of it.
    EXPECT_EQ(o.events->count("Help Button Clicked", "Help Button Clicked"),
              static_cast<size_t>(section));
  }
  EXPECT_EQ(console.count("mainSettings - Clicked Help Button | 2026-03-04\n"), 3u);
  EXPECT_EQ(o.app->system().openedUrls(),
            std::vector<std::string>(3, std::string(kSite) + "/help.php"));
}

TEST(AboutPage, NoSiteOpensNothingAndSaysSo) {
  // The variable exists but is empty, and the page treats that as having no address.
  SiteBase site("");
  Overlay o;
  o.open(1500);
  harness::Console console;
  o.overlay()->about()->openHelp();
  EXPECT_TRUE(o.app->system().openedUrls().empty());
  auto lines = console.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "mainSettings - Clicked Help Button | 2026-03-04");
  // Only the start of the message is fixed; the rest may change without breaking the test.
  EXPECT_EQ(lines[1].rfind("mainSettings - no web site address is set", 0), 0u) << lines[1];
  EXPECT_EQ(o.events->count("Help Button Clicked"), 1u);  // the tap is still reported
}

TEST(AboutPage, ALongWebsiteLinkWrapsInItsBoxAndLeavesTheContactLink) {
  Overlay o;
  o.open(100);
  // A section of its own beside the overlay's, with the same geometry.
  const std::string date = "2026-03-04", fontClass = *o.settings().defaultFont;
  const app::ContentTable content;
  const funx::StyleTable styles = funx::loadTextStyles(
      o.app.rt(), "scripts/textrender/textstyles.txt", platform::Dir::Resource);
  const platform::SheetPtr sheet;
  auto group = platform::newGroup();
  auto alive = std::make_shared<int>(0);
  const app::options::SectionContext ctx{*o.ctx,
                                         o.overlay()->geometry(),
                                         *group,
                                         date,
                                         *o.settings().defaultFontSize,
                                         fontClass,
                                         content,
                                         styles,
                                         [](const std::string&) {},
                                         [](app::options::CloseTrigger) {},
                                         sheet,
                                         {},
                                         alive};
  // One section uses the default link text and the other a longer one. With the same context, any
  // difference between them comes from the text.
  AboutSection plain(ctx);
  AboutSection longer(ctx,
                      "Visita el sitio web de \"Orantia\" para leer más sobre el Examen y sobre "
                      "quienes lo hacemos");
  EXPECT_GT(longer.websiteLink()->lines().size(), plain.websiteLink()->lines().size());
  // More lines must not change the box's height, as a taller box could push the contact link down.
  EXPECT_DOUBLE_EQ(longer.websiteLink()->height(), 125);
  EXPECT_DOUBLE_EQ(longer.websiteLink()->width(), plain.websiteLink()->width());
  EXPECT_DOUBLE_EQ(longer.websiteLink()->y, plain.websiteLink()->y);
  EXPECT_DOUBLE_EQ(longer.contactLink()->y, plain.contactLink()->y);
  // Ties the hand-built sections to the real page, showing that this context gives the same
  // placement as the overlay's own.
  EXPECT_DOUBLE_EQ(plain.contactLink()->y, o.overlay()->about()->contactLink()->y);
}
