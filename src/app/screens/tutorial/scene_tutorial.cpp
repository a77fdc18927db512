/*
 * Shows the title page, fits it to the screen and moves on when a touch ends. The constructor does
 * the one-time work, create builds the pictures and listeners, and layout sizes and places them,
 * running again after the panel's fade and after a rotation. Delayed callbacks check the alive_
 * token before using the scene, and removed_ stops rotation work once the page is hidden.
 */
#include "app/screens/tutorial/scene_tutorial.h"

#include <cmath>
#include <iostream>

#include "app/shell/screens.h"
#include "platform/display/factory.h"
#include "platform/runtime.h"

namespace app {

namespace {
const std::string kRule(52, '-');
const char* kName = kSceneTutorial;

// Does not return null, so callers can set size and alpha without a check even when the file is
// missing.
std::shared_ptr<platform::DisplayObject> picture(platform::Runtime& rt, const std::string& file) {
  // Sized later by the layout; a missing picture leaves an empty group.
  auto img = platform::newImageRect(rt, file, platform::Dir::Resource, 1, 1);
  if (img) return img;
  std::cout << kName << " - WARNING: missing picture " << file << std::endl;
  return std::make_shared<platform::Group>();
}
}  // namespace

SceneTutorial::SceneTutorial(std::shared_ptr<AppContext> ctx) : ctx_(std::move(ctx)) {
  // The screen's one-time load.
  auto& rt = ctx_->rt();
  std::cout << kRule << std::endl
            << kName << " - Opened Tutorial ..." << std::endl
            << kRule << std::endl;
  ctx_->logEvent("Tutorial", "Tutorial Opened");
  Settings& s = ctx_->settings();
  s.selectedPage = "title_page";
  s.optionsSegment = 2;
  s.optionsSegmentCount = 3;
  double ratio = rt.contentHeight() / rt.contentWidth();
  // Rounds to two decimals, so 1280 / 720 = 1.777... becomes 1.78. The value is kept through
  // rotations: a page loaded upright still has 1.78 when it lies in landscape.
  r_ = std::floor(ratio * 100 + 0.5) / 100;
  clickSound_ =
      rt.audio().loadSound(rt.storage().dir(platform::Dir::Resource) + "/assets/button-30.mp3");
}

SceneTutorial::LogoPlace SceneTutorial::logoPlace(bool landscape, double r) {
  if (!landscape) {
    if (r < 1.34) return {0.533, 0.38};
    if (r < 1.79) return {0.54, 0.38};
    return {0.55, 0.38};
  }
  // Exact comparison works here because r was rounded to hundredths: 178 / 100 gives the same
  // double as the literal 1.78.
  if (r == 1.33) return {0.4, 0.33};
  if (r == 1.78) return {0.33, 0.41};
  return {0.302, 0.312};
}

// Scales the photograph to fill the screen's longer side and lets the other side overflow; a
// chooses which edge is aligned, and 1 keeps it centred. For a 300 by 400 screen and a 200 by 100
// photograph the width is 800 and the excess 500; with a = 0 the centre is 150 - 250 = -100, so
// the right edge falls at 300. A size of zero or less would break the division and gives the plain
// screen size instead.
SceneTutorial::PhotoPlace SceneTutorial::photoPlace(double W, double H, double pw, double ph,
                                                    int a) {
  PhotoPlace p{W, H, W / 2, H / 2};
  if (pw <= 0 || ph <= 0) return p;
  if (W < H) {
    p.width = pw * H / ph;
    double excess = p.width - W;
    // Also true for a negative excess, so a photograph too narrow for the screen is stretched to W
    // and leaves no gap.
    if (excess < 10) {
      p.width = W;
    } else if (a == 0) {
      p.x = W / 2 - excess / 2;  // right edges meet
    } else if (a == 2) {
      p.x = W / 2 + excess / 2;  // left edges meet
    }
  } else {
    p.height = ph * W / pw;
    double excess = p.height - H;
    if (excess < 10) {
      p.height = H;
    } else if (a == 0) {
      p.y = H / 2 - excess / 2;  // bottom edges meet
    } else if (a == 2) {
      p.y = H / 2 + excess / 2;  // top edges meet
    }
  }
  return p;
}

void SceneTutorial::create() {
  auto& rt = ctx_->rt();
  rt.statusBarHidden = true;
  rt.background = {1, 1, 1, 1};
  leaving_ = removed_ = false;
  // Matches neither orientation, so the first orientationCheck counts as a change and records the
  // real one.
  orientation_ = "n/a";
  n_ = rt.system().randomInt(1, 10);
  photo_ = picture(rt, "assets/mountain.jpg");
  panelGroup_ = platform::newGroup(view().get());
  panelGroup_->alpha = 0.88;
  // Index 0 puts the photograph beneath the panel group, which is already in the view.
  view()->insert(photo_, 0);
  logo_ = picture(rt, "assets/circle-logo1.png");
  intro_ = picture(rt, "assets/text-intro1esp.png");
  view()->add(intro_);
  view()->add(logo_);
  logo_->alpha = intro_->alpha = 0;

  orientationCheck();
  layout();
  rt.audio().setVolume(0.11, 0);
  std::weak_ptr<int> alive = alive_;
  rt.addOrientationListener(alive_, [this, alive] {
    if (!alive.expired()) onOrientation();
  });
  platform::TransitionParams fade;
  fade.alpha = 0.01;
  fade.time = 400;
  fade.onComplete = [this, alive] {
    if (!alive.expired() && view()) layout();
  };
  rt.transitions().to(panelGroup_, fade);
  photo_->isHitTestable = true;
  photo_->addTouchListener([this](platform::TouchEvent& e) {
    if (e.phase == platform::Phase::Ended) leave();
    return true;
  });
}

void SceneTutorial::show(platform::ScenePhase phase) {
  if (phase == platform::ScenePhase::Did) ctx_->rt().audio().setVolume(0.13, 0);
}

void SceneTutorial::hide(platform::ScenePhase phase) {
  if (phase == platform::ScenePhase::Did) removed_ = true;
}

bool SceneTutorial::orientationCheck() {
  auto& rt = ctx_->rt();
  std::string now = rt.contentWidth() > rt.contentHeight() ? "landscape" : "portrait";
  // After removal changed_ keeps its last value, and the return below is false whatever it holds.
  if (!removed_) changed_ = now != orientation_;
  orientation_ = now;
  return changed_ && !removed_;
}

void SceneTutorial::onOrientation() {
  if (removed_ || !view()) return;
  if (!orientationCheck()) return;
  auto& rt = ctx_->rt();
  for (auto& obj : {logo_, intro_}) {
    rt.transitions().cancelFor(obj.get());
    platform::TransitionParams out;
    out.alpha = 0;
    out.time = 400;
    rt.transitions().to(obj, out);
  }
  std::weak_ptr<int> alive = alive_;
  // The pictures fade out in 400 ms, so by 999 ms they are invisible and layout can move them
  // unseen before fading them back in. The page may have been hidden meanwhile, hence the second
  // look at removed_.
  rt.timers().performWithDelay(
      999,
      [this, alive] {
        if (!alive.expired() && !removed_ && view()) layout();
      },
      1, alive_);
}

void SceneTutorial::layout() {
  auto& rt = ctx_->rt();
  double W = rt.contentWidth(), H = rt.contentHeight();
  bool landscape = !(W < H);
  int a = rt.system().randomInt(0, 2);

  const BackgroundRow* row = ctx_->settings().background(n_);
  PhotoPlace p = photoPlace(W, H, row ? row->width : W, row ? row->height : H, a);
  photo_->setSize(p.width, p.height);
  photo_->x = p.x;
  photo_->y = p.y;

  // Each orientation has its own panel picture, so the old one is removed first; otherwise
  // repeated layouts would stack panels in the group.
  if (panel_) panel_->removeSelf();
  panel_ = picture(rt, landscape ? "assets/roundedRectWide.png" : "assets/roundedRectTall.png");
  panel_->setSize(landscape ? 0.93 * W : 0.87 * W, landscape ? 0.88 * H : 0.93 * H);
  panel_->x = W / 2;
  panel_->y = H / 2;
  panelGroup_->add(panel_);

  LogoPlace l = logoPlace(landscape, r_);
  logo_->setSize(l.widthShare * W, 0.987 * l.widthShare * W);
  logo_->x = W / 2;
  logo_->y = l.yShare * H;

  double introWidth = (landscape ? 0.52 : 0.61) * W;
  intro_->setSize(introWidth, 0.2831 * introWidth);
  intro_->x = W / 2;
  intro_->y = (landscape ? 0.82 : 0.845) * H;

  for (auto& obj : {logo_, intro_}) {
    rt.transitions().cancelFor(obj.get());
    platform::TransitionParams in;
    in.alpha = 1;
    in.time = 1200;
    rt.transitions().to(obj, in);
  }
  logo_->toFront();
}

void SceneTutorial::leave() {
  // Further touches can arrive during the 888 ms scene change; the flag keeps them from repeating
  // the event, the sound and the change. create clears it.
  if (leaving_) return;
  leaving_ = true;
  auto& rt = ctx_->rt();
  std::cout << kName << " - tutorial closed..." << std::endl;
  ctx_->logEvent("Tutorial Closed", "Tutorial Closed");
  platform::audio::PlayOptions click;
  rt.audio().play(clickSound_, click);
  rt.scenes().gotoScene(kSceneExamen, 888);
}

}  // namespace app
