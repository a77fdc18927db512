// The first-use hints: the menu hint of a first start, then the swipe hint
// that its tap brings, dismissed by the first swipe.
#include "app/screens/examen/hints.h"

#include <algorithm>

#include "app/screens/examen/scene_examen.h"
#include "platform/runtime.h"

namespace app {

namespace {
const char* kVeil = "assets/backgrounds/white.gif";
constexpr double kMenuVeilAlpha = 0.44;
constexpr double kSwipeVeilAlpha = 0.11;
constexpr double kDismissedAlpha = 0.45;
constexpr double kSlideOutMs = 400;
constexpr double kMenuButtonAway = -378;
constexpr double kMenuButtonBack = 38;
}  // namespace

HintPictures hintPictures(double W) {
  HintPictures h;
  if (W > 1240) {
    h.menu = "assets/helper-menu-esp-1250.png";
    h.swipe = "assets/helper-text-swipe-left-esp-1250.png";
    h.menuHeight = 0.272 * W;
  } else {
    h.menu = "assets/helper-menu-esp-956.png";
    h.swipe = "assets/helper-text-swipe-left-esp-956.png";
    h.menuHeight = 0.3556 * W;
  }
  h.swipeHeight = 0.65 * W;
  return h;
}

void SceneExamen::makeMenuHint() {
  const double W = W_, H = H_;
  HintPictures pics = hintPictures(W);
  auto hint = picture(pics.menu, W, pics.menuHeight);  // 1
  hint->name = "menuHintImage";
  hint->anchorY = 0;
  hint->x = 0.5 * W;
  hint->y = 0;

  veil1_ = picture(kVeil, W, H - pics.menuHeight);  // 2
  veil1_->name = "veil1";
  veil1_->x = 0.5 * W;
  // The veil fills what the hint leaves free below it. On 720 x 1280 it is 1023.97 high and
  // centred at 768.02, so it runs from 256.03 to the bottom edge.
  veil1_->y = 0.5 * H + pics.menuHeight / 2;
  veil1_->alpha = kMenuVeilAlpha;
  // Only prepared here: it stays out of the menu hint's group until onMenuHintTap resizes it for
  // the swipe hint.
  veil2_ = picture(kVeil, W, H - pics.menuHeight);
  veil2_->name = "veil2";
  veil2_->x = 0.5 * W;
  veil2_->y = 0.5 * H + pics.menuHeight / 2;
  veil2_->alpha = 0;

  // Parked beyond the left edge while the hints are up; dismissSwipeHint brings it back.
  if (menuButton_) menuButton_->x = kMenuButtonAway;  // 3

  if (menuHint_) menuHint_->removeSelf();  // 4
  menuHint_ = std::make_shared<platform::Group>();
  menuHint_->name = "menuHint";
  menuHint_->add(veil1_);
  menuHint_->add(hint);
  menuHint_->addTapListener([this](platform::TapEvent&) {
    if (!appeared_) return false;
    onMenuHintTap();
    return true;
  });
  view()->add(menuHint_);
  setTouchAreaTakesSwipes(false);
}

void SceneExamen::onMenuHintTap() {
  const double W = W_, H = H_;
  Settings& s = ctx_->settings();
  if (s.tutorialStage == std::optional<int>(1)) {  // 1
    HintPictures pics = hintPictures(W);
    auto image = picture(pics.swipe, W, pics.swipeHeight);
    image->name = "swipeHintImage";
    image->x = 0.5 * W;
    image->y = 0.5 * H;
    // In landscape the picture (0.65 W high) is taller than the screen: no
    // room is left for the veils, which then have no height at all.
    double veilHeight = std::max(0.0, 0.5 * H - pics.swipeHeight / 2);
    veil1_->setSize(W, veilHeight);
    veil1_->x = 0.5 * W;
    veil1_->y = veilHeight / 2;
    veil1_->alpha = kSwipeVeilAlpha;
    veil2_->setSize(W, veilHeight);
    veil2_->x = 0.5 * W;
    veil2_->y = H - veilHeight / 2;
    veil2_->alpha = kSwipeVeilAlpha;

    if (swipeHintGroup_) swipeHintGroup_->removeSelf();
    swipeHintGroup_ = std::make_shared<platform::Group>();
    swipeHintGroup_->name = "swipeHint";
    swipeHintGroup_->add(veil1_);
    swipeHintGroup_->add(veil2_);
    swipeHintGroup_->add(image);
    swipeHintGroup_->alpha = 1;
    swipeHintGroup_->addTouchListener([this](platform::TouchEvent& e) {
      if (swipeHint_ == SwipeHint::Showing) {
        if (e.phase == platform::Phase::Began) ctx_->rt().input().setFocus(swipeHintGroup_, e.id);
        return touchMove(e);
      }
      // Gone from the swipes, it still lets the touch that dismissed it
      // end, so that the next swipe counts.
      if (e.phase == platform::Phase::Ended) swipeMark_ = false;
      return false;
    });
    view()->add(swipeHintGroup_);
    swipeHint_ = SwipeHint::Showing;
    // Hidden, not removed: the group is kept until makeMenuHint next replaces it.
    menuHint_->alpha = 0;
    setTouchAreaTakesSwipes(false);
    // The new group was just added on top of the view; restacking puts the sound icons back above
    // it.
    restack();
  }
  // Stage 1 becomes 2 and is saved, so the next assembly skips the menu hint and lets the touch
  // area take swipes.
  s.tutorialStage = s.tutorialStage.value_or(1) + 1;  // 2
  ctx_->saveSettings();
}

// Call it only once onMenuHintTap has made the swipe hint group, which is used here unchecked. The
// state changes before the slide starts, so the group's listener stops passing touches to
// touchMove while it moves out.
void SceneExamen::dismissSwipeHint() {
  auto& rt = ctx_->rt();
  swipeHintGroup_->alpha = kDismissedAlpha;  // 1
  swipeHint_ = SwipeHint::Dismissed;
  if (menuButton_) menuButton_->x = kMenuButtonBack;  // 2
  touchArea_->alpha = 0.02;                           // 3
  setTouchAreaTakesSwipes(true);
  platform::TransitionParams out;  // 4
  // The group's pieces are placed from x 0, so moving it by one screen width clears the screen. It
  // is not removed here.
  out.x = -W_;
  out.time = kSlideOutMs;
  rt.transitions().to(swipeHintGroup_, out);
}

}  // namespace app
