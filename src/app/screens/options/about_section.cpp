/*
 * Builds the about page inside the overlay: a title, and a scroll area that stacks the book
 * picture, the about text and two links. The positions depend on each other: the text starts where
 * the book ends, and the links are placed from the measured height of the text, so the text must
 * be laid out first. Link taps and the frame's help button meet in one method, which looks the
 * target up in a table, reports it and opens the page.
 */
#include "app/screens/options/about_section.h"

#include <algorithm>
#include <cctype>

#include "app/screens/options/about_text.h"
#include "app/shell/screens.h"
#include "app/state/web_site.h"
#include "platform/display/factory.h"
#include "platform/runtime.h"
#include "textrender/layout.h"

namespace app::options {

namespace {
constexpr platform::Color kGrey{0.2, 0.23, 0.21, 1};
constexpr platform::Color kLinkBlue{0.05, 0.31, 0.62, 1};
constexpr double kTitleAboveArea = 45;
constexpr double kTopMargin = 12, kBottomMargin = 67;
constexpr double kTextMaxHeight = 9767;

struct LinkEntry {
  SiteLink link;
  const char* path;
  const char* category;
  const char* action;
  const char* consoleLine;
};
// open searches this table by link, so a SiteLink without an entry here would do nothing when
// tapped. The console lines end in a separator because the date is appended to them.
constexpr LinkEntry kLinks[] = {
    {SiteLink::Help, "/help.php", "Help Button Clicked", "Help Button Clicked",
     "Clicked Help Button | "},
    {SiteLink::Website, "/#about", "About Clicked", "Visit Website",
     "Clicked Visit the Website | "},
    {SiteLink::Contact, "/#contact", "About Clicked", "Contact Us", "Clicked Contact Us | "},
};

// all_of is true for an empty range, hence the separate test for an empty string. The lambda takes
// unsigned char because isalnum is undefined for negative values, which bytes of accented letters
// can be.
bool plainClassName(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_';
  });
}
}  // namespace

// For example "big-2" is used as stored, while a value with a space, a quote or an angle bracket
// gives way to the class for fontSize.
std::string aboutBlockClass(const std::string& stored, int fontSize) {
  return plainClassName(stored) ? stored : textSizeClass(fontSize);
}

// Only a reference to the context is kept, and open uses it on later taps, so the context must
// outlive this section.
AboutSection::AboutSection(const SectionContext& ctx, std::string websiteLinkText) : ctx_(ctx) {
  platform::Runtime& rt = ctx.app.rt();
  const OverlayGeometry& g = ctx.geo;
  auto& group = ctx.group;
  const double Q = g.T + 13;  // the centre of the text size prompt
  // The scroll area sits at y 0 of the group, so this also sets the top of the scrolling content.
  // The portrait title has a negative y and so stands above it.
  group.y = g.landscape ? Q - 12 : Q - 3;

  auto title = platform::newText(rt, "Sobre Orantia", "fonts/MyriadPro-Regular",
                                 18 + 5 * ctx.fontSize, &group);
  title->name = "aboutTitle";
  title->fill = kGrey;
  title->x = g.W / 2;
  title->y = g.landscape ? g.B - 155 : -kTitleAboveArea;

  platform::widgets::ScrollViewOptions o;
  o.width = g.usableWidth - 88;
  // In landscape with H = 1000, B is 135, T 271 and Q 284, so the height is 900 - 246 = 654. A
  // very low screen would give a negative height, which becomes 0.
  o.height = std::max(0.0, g.usableHeight - (g.landscape ? Q - 38 : Q - 59));
  o.scrollWidth = g.usableWidth - 23;
  o.horizontalScrollDisabled = true;
  o.topPadding = kTopMargin;
  o.bottomPadding = kBottomMargin;
  o.backgroundColor.reset();
  // Three frames stacked from the top: the bar's middle, its top, its bottom.
  o.scrollBar.sheet =
      platform::newImageSheet(rt, "assets/scroll75x225.png", platform::Dir::Resource, 75, 75, 3);
  o.scrollBar.middleFrame = 1;
  o.scrollBar.topFrame = 2;
  o.scrollBar.bottomFrame = 3;
  scroll_ = platform::widgets::newScrollView(rt, std::move(o), &group);
  scroll_->name = "aboutScroll";
  scroll_->anchorY = 0;
  scroll_->x = g.W / 2;
  scroll_->y = 0;

  // Set before the picture is loaded and used for the text and the links too, so a missing picture
  // leaves a blank square and moves nothing.
  bookSide_ = 0.68 * g.usableWidth;
  if (auto book = platform::newImageRect(rt, "assets/de-book-3d-v1a.jpg", platform::Dir::Resource,
                                         bookSide_, bookSide_)) {
    book->name = "aboutBook";
    book->anchorY = 0;
    book->x = 0.35 * g.W;
    book->y = 0;
    scroll_->insert(book);
  } else {
    ctx.say("WARNING: missing picture assets/de-book-3d-v1a.jpg");
  }

  textrender::Params p;
  p.text = aboutText(aboutBlockClass(ctx.fontClass, ctx.fontSize));
  p.width = g.usableWidth - 102;
  p.minCharCount = 5;
  p.maxHeight = kTextMaxHeight;
  p.minWordLen = 2;
  p.textstyles = std::make_shared<const funx::StyleTable>(ctx.styles);
  p.defaultStyle = "Normal";
  p.cacheToDB = false;
  p.cacheDir.reset();
  p.isHTML = true;
  p.useHTMLSpacing = true;
  p.testing = false;
  text_ = textrender::autoWrappedText(&rt, p);
  text_->name = "aboutText";
  text_->x = 0;
  text_->y = bookSide_;
  scroll_->insert(text_);
  // The links follow the text's height only, whatever their own words take.
  const double textHeight = text_->height();

  const double linkWidth = 0.75 * scroll_->width();
  const double linkSize = 14 + 5 * ctx.fontSize;
  auto link = [&](const std::string& words, double boxHeight, double centreY, const char* name,
                  SiteLink which) {
    auto t = platform::newBoxedText(rt, words, "fonts/SourceSansPro-Bold", linkSize, linkWidth,
                                    boxHeight, platform::TextAlign::Left);
    t->name = name;
    t->fill = kLinkBlue;
    t->anchorX = 0;
    t->x = 0;
    t->y = centreY;
    t->addTapListener([this, which](platform::TapEvent&) {
      open(which);
      return true;
    });
    scroll_->insert(t);
    return t;
  };
  // textHeight + bookSide_ is the lower edge of the text. The box is 125 high and centred 111
  // below that edge, so it begins 48.5 below the text.
  website_ =
      link(websiteLinkText, 125, textHeight + bookSide_ + 111, "websiteLink", SiteLink::Website);
  contact_ =
      link("Contáctenos", 45, textHeight + bookSide_ + 178, "contactLink", SiteLink::Contact);
}

// The tap is logged to the console and to analytics before the browser is asked to open the page.
void AboutSection::open(SiteLink which) {
  for (const LinkEntry& e : kLinks) {
    if (e.link != which) continue;
    ctx_.say(e.consoleLine + ctx_.date);
    ctx_.app.rt().analytics().logEvent(e.category, e.action, ctx_.date);
    openSitePage(ctx_.app.rt().system(), configuredSiteBase(), e.path,
                 std::string(kSceneOptions) + " - ");
    return;
  }
}

}  // namespace app::options
