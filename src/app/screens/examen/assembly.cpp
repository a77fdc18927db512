// The examen screen's assembly: picture, panel, title page, menu button and
// the order they stack in, for portrait and landscape.
#include "app/screens/examen/assembly.h"

#include <cmath>
#include <iostream>

#include "app/screens/examen/scene_examen.h"
#include "platform/display/factory.h"
#include "platform/runtime.h"

namespace app {

namespace {
constexpr double kPanelAlpha = 0.921;
constexpr double kPanelDrop = 17.92;  // the panel sits this much below the centre
constexpr double kPanelInset = 12.32;
constexpr double kTitleSize = 45;
const char* kTitleFont = "fonts/DISCO___";
}  // namespace

// Floor after adding 0.5 rounds half up: 1280 x 720 gives 56.25 + 0.5, floored to 56, so 0.56, the
// very value titlePagePlace compares with. A width of zero or less gives 0 instead of a division.
double roundedRatio(double W, double H) {
  if (W <= 0) return 0;
  return std::floor(H / W * 100 + 0.5) / 100;
}

PanelPlace panelPlace(double W, double H, double pixelWidth, double pixelHeight) {
  PanelPlace p;
  p.x = 0.5 * W;
  p.y = 0.5 * H + kPanelDrop;
  if (H > W) {
    p.width = 0.883 * W;
    // Screens taller than 2:1 get the smaller share: 1080 x 2400 pixels is 0.45, so 0.86, while
    // 1080 x 1920 is 0.5625, so 0.93. An unknown pixel height (0) takes 0.93 without dividing. The
    // content height test below comes last and overrides both.
    double share = pixelHeight > 0 && pixelWidth / pixelHeight < 0.5 ? 0.86 : 0.93;
    if (H > 1335) share = 0.95;
    p.height = (H - kPanelInset) * share;
    p.dotOffset = 5;
  } else {
    p.wide = true;
    p.width = 0.96 * W;
    p.height = (H > 1100 ? 0.97 : 0.91) * H;
    p.dotOffset = 2;
  }
  return p;
}

PicturePlace picturePlace(double W, double H, double pixelWidth, double pixelHeight, int crop) {
  PicturePlace p{0.5 * W, 0.5 * H, W, H};
  if (!(H > W) || pixelWidth <= 0 || pixelHeight <= 0) return p;  // landscape: stretched
  // Portrait scales the picture to the full height and lets the sides overflow. A square picture
  // on 720 x 1280 becomes 1280 wide, 560 too many; crop 0 then centres it at 360 - 280 = 80, so it
  // spans -560 to 720. Crop 1 stays centred.
  p.width = pixelWidth * H / pixelHeight;
  if (p.width < W) {
    // Too narrow at full height: the width is stretched to the screen, giving up the proportions
    // so that no gap shows at the sides.
    p.width = W;
    return p;
  }
  double overflow = p.width - W;
  if (crop == 0) p.x -= overflow / 2;  // right edges meet
  if (crop == 2) p.x += overflow / 2;  // left edges meet
  return p;
}

TitlePagePlace titlePagePlace(double W, double H, double ratio) {
  TitlePagePlace t;
  if (W > H) {
    t.wideHeader = true;
    t.titleY = 0.854 * H;
    t.headerY = 0.194 * H;
    t.headerWidth = 0.755 * W;
    t.emblemY = 0.488 * H;
    t.emblemSize = 0.267 * W;
    // An exact comparison works only because the ratio comes rounded to two decimals; an unrounded
    // 0.5625 would miss this case.
    if (ratio == 0.56) {
      t.headerWidth = 0.715 * W;
      t.emblemSize = 0.237 * W;
      t.emblemY = 0.517 * H;
      t.titleY = 0.911 * H;
    }
    // Worked out after the special case above, so that the height follows whichever header width
    // was chosen.
    t.headerHeight = 0.0966 * t.headerWidth;
  } else {
    t.titleY = 0.812 * H;
    t.headerY = 0.181 * H;
    t.headerWidth = 0.5487 * W;
    t.headerHeight = 0.395 * t.headerWidth;
    t.emblemY = 0.475 * H;
    t.emblemSize = 0.433 * W;
  }
  return t;
}

// Never returns null: callers set the name and position on the result without checking it, and a
// missing file must not stop the assembly.
std::shared_ptr<platform::DisplayObject> SceneExamen::picture(const std::string& file, double w,
                                                              double h) {
  auto img = platform::newImageRect(ctx_->rt(), file, platform::Dir::Resource, w, h);
  if (img) return img;
  // A missing picture leaves its piece empty.
  std::cout << "SceneExamen - WARNING: missing picture " << file << std::endl;
  auto empty = std::make_shared<platform::Group>();
  empty->name = file;
  return empty;
}

// Clears the earlier picture, panel and menu button before making new ones, so it can run again on
// the same view. The sound icons, dots, tap target, strip and title page must already exist, as
// they are used here unchecked.
void SceneExamen::assemble() {
  auto& rt = ctx_->rt();
  const Settings& s = ctx_->settings();
  const double W = W_, H = H_;
  const bool landscape = H < W;
  crop_ = rt.system().randomInt(0, 2);  // 1

  const BackgroundRow* bg = s.background(examen_);  // 2
  if (picture_) picture_->removeSelf();
  // Made at screen size first; the final size and place follow below, once picturePlace has worked
  // them out from the background row and the crop choice.
  picture_ = picture("assets/backgrounds/" + (bg ? bg->file : std::string()), W, H);
  picture_->name = "picture";
  view()->insert(picture_, 0);
  if (panel_) panel_->removeSelf();

  PanelPlace pp = panelPlace(W, H, rt.system().pixelWidth, rt.system().pixelHeight);  // 3, 4
  PicturePlace pic = picturePlace(W, H, bg ? bg->width : 0, bg ? bg->height : 0, crop_);
  picture_->setSize(pic.width, pic.height);
  picture_->x = pic.x;
  picture_->y = pic.y;
  panel_ = picture(pp.wide ? "assets/roundedRectWide.png" : "assets/roundedRectTall.png", pp.width,
                   pp.height);
  panel_->name = "panel";
  panel_->alpha = kPanelAlpha;
  panel_->x = pp.x;
  panel_->y = pp.y;
  panelWidth_ = pp.width;
  panelHeight_ = pp.height;
  panelY_ = pp.y;
  dotOffset_ = pp.dotOffset;

  sound_->placeIcons(W, H);  // 5

  view()->add(panel_);  // 6
  buildTitlePage();
  buildPages();
  // Measured up from the panel's top edge, so the panel fields must be set first. On 720 x 1280 at
  // 1080 x 1920 pixels the panel is centred at 657.92 and 1178.94 high: its top is at 68.45 and
  // the dots go to 41.45.
  dots_->y = panelY_ - panelHeight_ / 2 - 22 - dotOffset_;

  tapTarget_->x = 0.18 * W;  // 7
  tapTarget_->y = 0.87 * H;
  tapTarget_->alpha = 0.01;

  if (menuButton_) menuButton_->removeSelf();  // 8
  const std::string tone = bg ? bg->tone : "white";
  menuButton_ = picture("assets/menu-btn-" + tone + ".png", 65, 65);
  menuButton_->name = "getMenuOverlay";
  menuButton_->x = 50;
  menuButton_->y = 44;
  menuButton_->addTapListener([this](platform::TapEvent&) {
    if (!appeared_) return false;
    openOptions();
    return true;
  });
  view()->add(menuButton_);

  // An unset stage counts as 1 and brings the menu hint. This must follow the making of the menu
  // button, because makeMenuHint moves that button aside.
  if (s.tutorialStage.value_or(1) < 2)  // 10
    makeMenuHint();
  else
    setTouchAreaTakesSwipes(true);

  if (landscape) placeMenuButton(true);  // 11 (the icons were sized by step 5)
  // Kept last, since the pieces above were added in the order they were built, not the order they
  // stack in.
  restack();                             // 9, and the order of every piece
}

void SceneExamen::placeMenuButton(bool landscape) {
  if (!menuButton_) return;
  menuButton_->setSize(landscape ? 58 : 65, landscape ? 58 : 65);
  menuButton_->x = landscape ? 42 : 50;
  menuButton_->y = landscape ? 38 : 44;
}

void SceneExamen::restack() {
  // Back to front: the picture; the dots and the menu button above the
  // panel's top edge; the panel; the page strip; the hidden tap target; the
  // first-use hints; the sound icons.
  std::vector<std::shared_ptr<platform::DisplayObject>> order = {
      picture_, dots_, menuButton_, panel_, strip_, tapTarget_, menuHint_, swipeHintGroup_};
  order.push_back(sound_->onIcon());
  order.push_back(sound_->offIcon());
  // Each piece goes in front of those before it, so the last in the list ends on top. Pieces not
  // made yet, or held by another parent, are skipped.
  for (auto& piece : order)
    if (piece && piece->parent() == view().get()) piece->toFront();
}

void SceneExamen::buildTitlePage() {
  const Settings& s = ctx_->settings();
  const double W = W_, H = H_;
  TitlePagePlace t = titlePagePlace(W, H, ratio_);

  touchArea_->x = 0.5 * W;  // 1
  touchArea_->y = 0.5 * H;
  touchArea_->alpha = 0.01;
  titlePage_->add(touchArea_);

  auto title =
      platform::newBoxedText(ctx_->rt(), this->title(), kTitleFont, kTitleSize, 0.73 * W, 0.24 * H,
                             platform::TextAlign::Center);  // 2
  title->name = "title";
  title->fill = {0.1, 0.1, 0.1, 1};
  title->x = 0.5 * W;
  title->y = t.titleY;
  titlePage_->add(title);

  auto header =
      picture(t.wideHeader ? "assets/todays-examen-wide.png" : "assets/todays-examen-tall.png",
              t.headerWidth, t.headerHeight);  // 3
  header->name = "header";
  header->x = 0.5 * W;
  header->y = t.headerY;
  titlePage_->add(header);

  // Examens count from 1 and the circles from 0, so examen 3 reads circles[2]. The first test
  // keeps 0 from indexing before the start; numbers past the end are refused by the second.
  std::string circle = examen_ >= 1 && static_cast<size_t>(examen_) <= s.circles.size()
                           ? s.circles[examen_ - 1]
                           : std::string();
  auto emblem = picture("assets/circles/" + circle, t.emblemSize, t.emblemSize);  // 4
  emblem->name = "emblem";
  emblem->x = 0.5 * W;
  emblem->y = t.emblemY;
  titlePage_->add(emblem);

  // With p_ at 1 the page sits at x 0 and shows; at 3 it sits two screen widths to the left with
  // alpha 0.
  titlePage_->x = (1 - p_) * W;
  titlePage_->alpha = p_ == 1 ? 1 : 0;
  if (titlePage_->parent() != strip_.get()) strip_->insert(titlePage_, 0);
}

}  // namespace app
