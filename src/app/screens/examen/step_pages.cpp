// The examen screen's text pages, the row of dots, and how a page turns:
// the touch-move rule, the scroll-limit rule and the turn itself.
#include "app/screens/examen/step_pages.h"

#include <iostream>

#include "app/screens/examen/page_markup.h"
#include "app/screens/examen/scene_examen.h"
#include "platform/display/factory.h"
#include "platform/runtime.h"
#include "textrender/layout.h"

namespace app {

namespace {
// A sideways move of more than this many units is a swipe.
constexpr double kSwipeThreshold = 13;
constexpr double kSlideMs = 250;
// The scroll back to the top takes longer than the 250 ms slide.
constexpr double kScrollReturnMs = 1100;
constexpr double kDotAlpha = 0.33, kCurrentDotAlpha = 0.76;
const std::string kRule61(61, '-');
}  // namespace

IconMeasures iconMeasures(double W, double H) {
  IconMeasures m;
  bool landscape = W > H;
  m.base = (landscape ? 0.18 : 0.24) * W;
  m.size = (landscape ? 0.09 : 0.12) * W;
  m.factor = landscape ? 1.82 : 1.88;
  // The limits act on the base and replace the size with it, while the factor stays. A portrait
  // width of 720 gives 172.8, which is raised to 199 with size 99 and a unit of about 25.4. A
  // landscape width of 1280 gives 230.4 and 115.2, and both stay.
  if (m.base > 444) {
    m.base = 444;
    m.size = 240;
  }
  if (m.base < 199) {
    m.base = 199;
    m.size = 99;
  }
  m.unit = m.base * 0.1277;
  return m;
}

// Each end is treated on its own and loses at most one quote. The second test for empty matters
// for a text that is a single quote, which the first line has already used up.
std::string stripOuterQuotes(std::string text) {
  if (!text.empty() && text.front() == '"') text.erase(0, 1);
  if (!text.empty() && text.back() == '"') text.pop_back();
  return text;
}

std::vector<PageText> pageTexts(const ContentRow* row) {
  std::vector<PageText> out;
  if (!row) return out;
  // Columns are counted from 1; the row's index 0 is column 1, the title.
  for (int column = 2; column <= 16; ++column) {
    // Column 2 is index 1 and gets icon 0, column 16 is index 15 and gets icon 14, so there are at
    // most 15 text pages. A shorter row ends the loop early.
    size_t index = static_cast<size_t>(column - 1);
    if (index >= row->size()) break;
    const std::string& cell = (*row)[index];
    // The length is taken with the quotes still on, so "abc" in quotes has 5 bytes and makes no
    // page. A skipped cell does not shift the icons of the later ones, since the icon follows the
    // column and not the page number.
    if (cell.size() <= 5) continue;  // bytes of its UTF-8 form
    out.push_back({column, column - 2, stripOuterQuotes(cell)});
  }
  return out;
}

void SceneExamen::buildPages() {
  const Settings& s = ctx_->settings();
  const double W = W_, H = H_;
  const bool landscape = W > H;
  IconMeasures m = iconMeasures(W, H);
  const std::string textClass = s.defaultFont.value_or("textsizemedium");
  // The title page is page 1, so counting starts there and pages_[k] is page k + 2. turnPage()
  // relies on this.
  n_ = 1;
  pages_.clear();
  for (const PageText& page : pageTexts(row())) {
    ++n_;                                                   // 2
    std::string markup = pageMarkup(page.text, textClass);  // 3, 4

    platform::widgets::ScrollViewOptions o;  // 5
    o.width = panelWidth_ - 24;
    o.scrollWidth = panelWidth_ - 24;
    o.height = 0.812 * H;
    o.verticalScrollDisabled = false;
    o.horizontalScrollDisabled = false;
    o.isBounceEnabled = true;
    o.bottomPadding = 78;
    o.hideScrollBar = false;
    o.scrollBar.sheet = scrollSheet_;
    o.scrollBar.topFrame = 2;
    o.scrollBar.middleFrame = 1;
    o.scrollBar.bottomFrame = 3;
    o.backgroundColor = platform::Color{0.6, 0.5, 0.48, 0};
    o.listener = [this](platform::widgets::ScrollEvent& e) { return scrollLimit(e); };
    auto area = platform::widgets::newScrollView(ctx_->rt(), o);
    area->name = "page" + std::to_string(n_);
    // The area's final width is that of its text, centred in the scroll
    // width. The window onto it keeps the scroll width: narrowed, it would
    // cut off the text's right edge.
    const double textWidth = 0.87 * panelWidth_;

    auto text =
        textrender::autoWrappedText(&ctx_->rt(), stepPageParams(markup, textWidth, styles_));  // 6
    text->name = "text";
    text->anchorX = 0;  // 7
    text->anchorY = 0;
    // Centres the text in the scroll width. With a panel of 600 the scroll width is 576 and the
    // text 522, so x is (78 - 24) / 2 = 27, which leaves 27 on either side.
    text->x = (0.13 * panelWidth_ - 24) / 2;
    // Leaves room for the icon above the text: at W = 720 in portrait this is 25.4 * 1.88 + 99,
    // about 147.
    text->y = m.unit * m.factor + m.size;
    area->insert(text);

    area->y = 0.5 * H;  // 8
    // Pages stand side by side, one content width apart, with the current one in the middle. With
    // W = 720 and p_ = 2, page 2 is at 360 and page 3 at 1080. Using p_ here lets a rebuild keep
    // the page that was open.
    area->x = (n_ - p_) * W + 0.5 * W;

    // The first text column has a wide banner instead of a square icon: at W = 720 it is about 310
    // by 47.
    const bool banner = page.icon == 0;  // 9
    double iconWidth = banner ? 0.43 * W : m.size;
    double iconHeight = banner ? 0.1529 * iconWidth : m.size;
    auto icon = picture("assets/step_" + std::to_string(page.icon) + ".png", iconWidth, iconHeight);
    icon->name = "icon";
    icon->x = 0.87 * panelWidth_ * 0.5 + 0.037 * W;
    icon->y = landscape ? 0.67 * iconHeight + (banner ? 15 : 0) : 0.043 * H + m.unit * 0.231;
    area->insert(icon);

    // The area also reports swipes through scrollLimit(). Both paths check and set swipeMark_, so
    // one touch does not turn two pages.
    area->addTouchListener([this](platform::TouchEvent& e) { return touchMove(e); });  // 10
    strip_->add(area);
    pages_.push_back(area);
  }
  buildDots();
}

void SceneExamen::buildDots() {
  dots_->removeAll();
  for (int j = 1; j <= n_; ++j) {
    auto dot = picture("assets/ex-circle.png", 33, 33);
    dot->name = "dot" + std::to_string(j);
    dot->x = 36 * j;
    dot->alpha = j == p_ ? kCurrentDotAlpha : kDotAlpha;
    dots_->add(dot);
  }
  // Centres the row. The dots lie at 36 to 36 * n_, so their middle is 18 * n_ + 18. With W_ = 720
  // and four dots the group starts at 270 and the dots run from 306 to 414, around 360.
  dots_->x = 0.5 * W_ - 18 * n_ - 18;
}

void SceneExamen::turnPage(Direction d) {
  auto& rt = ctx_->rt();
  const Settings& s = ctx_->settings();
  pending_ = d;
  ctx_->saveSettings();      // 1
  if (d == Direction::Back)  // 2
    --p_;
  else if (d == Direction::Restart)
    p_ = 1;
  else if (d == Direction::Forward)
    ++p_;
  sound_->playTurnClick();  // 3
  // The pages form a ring: back from page 1 gives 0 and lands on the last page, forward from the
  // last gives n_ + 1 and lands on 1. This must come before p_ is logged and used for positions.
  if (p_ <= 0) p_ = n_;     // 4
  if (p_ > n_) p_ = 1;

  // Choices count from 1. An unset choice becomes 0, which fails the range test and logs an empty
  // name.
  int option = s.musicOption.value_or(0);  // 5
  std::string music = option >= 1 && static_cast<size_t>(option) <= s.musicSelection.size()
                          ? s.musicSelection[option - 1]
                          : std::string();
  std::string fields =
      title() + " | Step " + std::to_string(p_) + " | " + s.defaultFont.value_or("") + " | " +
      music + " | " + (s.mute == std::optional<bool>(true) ? "Sound OFF" : "Sound ON") + " | " +
      (s.rememberSound == std::optional<bool>(true) ? "Remember = ON" : "Remember = OFF") + " | " +
      orientationLabel_;
  std::cout << kRule61 << std::endl  // 6
            << "SceneExamen - " << fields << " | " << ctx_->today() << std::endl
            << kRule61 << std::endl;
  ctx_->logEvent("Step Change", fields);  // 7

  for (size_t k = pages_.size(); k-- > 0;) {  // 8, the last member first
    auto& area = pages_[k];
    int member = static_cast<int>(k) + 2;
    // A slide still running from a quick earlier turn would pull the page to its old target, so it
    // is cancelled before the new one starts.
    rt.transitions().cancelFor(area.get());
    platform::TransitionParams slide;
    // Each page gets its target from its own number, not from its present place, so wrapping round
    // and restarting need no special case. With W_ = 720 and p_ = 3, page 2 goes to -360.
    slide.x = (member - p_) * W_ + 0.5 * W_;
    slide.alpha = 1;
    slide.time = kSlideMs;
    rt.transitions().to(area, slide);
    area->scrollToPosition(0, std::nullopt, kScrollReturnMs);
    area->content()->alpha = 1;
  }
  rt.transitions().cancelFor(titlePage_.get());
  titlePage_->alpha = 1;
  platform::TransitionParams slide;
  // The title page rests at x = 0, not at half the width like the scroll areas, so no half width
  // is added.
  slide.x = (1 - p_) * W_;
  slide.time = kSlideMs;
  rt.transitions().to(titlePage_, slide);

  if (dots_->numChildren() > 0) {  // 9
    for (auto& area : pages_) area->scrollToTop();
    for (size_t j = 0; j < dots_->numChildren(); ++j)
      dots_->child(j)->alpha = static_cast<int>(j) + 1 == p_ ? kCurrentDotAlpha : kDotAlpha;
  }
  pending_ = Direction::None;  // 10
}

bool SceneExamen::touchMove(const platform::TouchEvent& e) {
  // After an accepted swipe the mark blocks further turns until the finger lifts, however far it
  // moves. The threshold is strict: a move of 13 does nothing, while one of 14 to the right goes
  // back.
  if (e.phase == platform::Phase::Moved && !swipeMark_) {
    double dx = e.x - e.xStart;
    if (dx > kSwipeThreshold)
      acceptSwipe(Direction::Back, true);
    else if (dx < -kSwipeThreshold)
      acceptSwipe(Direction::Forward, true);
  }
  if (e.phase == platform::Phase::Ended) swipeMark_ = false;
  return true;
}

void SceneExamen::acceptSwipe(Direction d, bool byTouch) {
  pending_ = d;
  // The first swipe on a fully visible hint just dismisses it. While the hint's alpha is below 1,
  // a swipe turns the page instead.
  if (swipeHint_ == SwipeHint::Showing && swipeHintGroup_ && swipeHintGroup_->alpha >= 1) {
    dismissSwipeHint();
    pending_ = Direction::None;
  } else {
    Settings& s = ctx_->settings();
    // The stage is raised before turnPage(), whose save then stores it as well.
    if (s.tutorialStage == std::optional<int>(2)) s.tutorialStage = 3;
    turnPage(d);
  }
  if (byTouch) swipeMark_ = true;
}

bool SceneExamen::scrollLimit(platform::widgets::ScrollEvent& e) {
  using platform::widgets::Limit;
  // The direction is remembered while the touch moves freely and is read once a limit is reached.
  // "left" means that the finger moved right, towards the left edge. No sideways movement counts
  // as "right".
  if (e.phase == platform::Phase::Moved && !e.limitReached)
    dragSense_ = e.touch.xStart < e.touch.x ? "left" : "right";
  if (e.limitReached) {
    pending_ = dragSense_ == "left" ? Direction::Back : Direction::Forward;
    // One turn per touch, whichever rule sees the swipe first.
    bool sideways = *e.limitReached == Limit::Left || *e.limitReached == Limit::Right;
    // Reaching the top or bottom of a text must not turn the page, so a vertical limit just clears
    // the pending direction, as does a touch that has already turned one.
    if (sideways && !swipeMark_) {
      turnPage(pending_);
      swipeMark_ = true;
    } else {
      pending_ = Direction::None;
    }
  }
  return false;
}

void SceneExamen::setTouchAreaTakesSwipes(bool on) {
  // The flag is read when a touch or key arrives, so a change takes effect without adding or
  // removing the listener.
  touchAreaSwipes_ = on;
}

}  // namespace app
