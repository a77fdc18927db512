/*
 * Runs the main screen as a scene. The constructor does the lasting work (day's choice, content
 * table, sound), create() makes the objects of one view, and assemble() fills them for the current
 * content size. A turned device and a closing options overlay both go through rebuild(), which
 * clears the strip, reads the size again and assembles anew around the current examen_ and p_, so
 * these two must be settled before it runs. Touches on the touch area count once show() has set
 * appeared_.
 */
#include "app/screens/examen/scene_examen.h"

#include <iostream>

#include "app/screens/examen/assembly.h"
#include "app/screens/examen/todays_examen.h"
#include "app/shell/screens.h"
#include "funx/files.h"
#include "platform/display/factory.h"
#include "platform/runtime.h"

namespace app {

namespace {
const std::string kRule52(52, '-');
const std::string kRuleStars(39, '*');
constexpr double kPanelAlpha = 0.921;
constexpr double kPanelFadeMs = 800;
constexpr double kOverlaySlideMs = 1100;
}  // namespace

SceneExamen::SceneExamen(std::shared_ptr<AppContext> ctx) : ctx_(std::move(ctx)) {
  // The screen's one-time load.
  auto& rt = ctx_->rt();
  std::cout << "in SceneExamen - starting..." << std::endl;  // 1
  styles_ = std::make_shared<funx::StyleTable>(
      funx::loadTextStyles(rt, "scripts/textrender/textstyles.txt", platform::Dir::Resource));  // 2
  loadDate_ = ctx_->today();
  // Without a table the screen still runs: row() then returns null, title() gives the number and
  // no text pages are built.
  content_ = loadContentTable(rt.storage()).value_or(ContentTable{});
  funx::loadTable(rt, "mycache.json",
                  platform::Dir::Caches);  // read as the other screens do; unused

  Settings& s = ctx_->settings();  // 3
  DayChoice choice = chooseTodaysExamen(s, loadDate_, rt.system().randomInt(1, kExamenCount));
  examen_ = choice.examen;
  // A new day's choice is saved at once: otherwise two starts on the same
  // day, with no page turned between them, would show two examens.
  if (choice.drawn) ctx_->saveSettings();
  reportMissingRow();

  std::cout << kRule52 << std::endl  // 4
            << "SceneExamen - Today's examen: " << examen_ << std::endl
            << kRule52 << std::endl;
  s.selectedPage = "examen_page";  // 5
  s.optionsSegment = 1;
  s.optionsSegmentCount = 3;
  readContentSize();                                       // 6
  // The sound set-up looks up the default track of this examen, so the day's choice must be made
  // first.
  sound_ = std::make_unique<ExamenSound>(*ctx_, examen_);  // 7

  touchArea_ = picture("assets/roundedRectTall.png", 0.81 * W_, 0.86 * H_);  // 8
  touchArea_->name = "touchArea";
  touchArea_->addTouchListener([this](platform::TouchEvent& e) {
    if (!touchAreaSwipes_ || !appeared_) return false;
    if (e.phase == platform::Phase::Began) ctx_->rt().input().setFocus(touchArea_, e.id);
    return touchMove(e);
  });
}

SceneExamen::~SceneExamen() = default;

void SceneExamen::readContentSize() {
  auto& rt = ctx_->rt();
  W_ = rt.contentWidth();
  H_ = rt.contentHeight();
  ratio_ = roundedRatio(W_, H_);
  orientationLabel_ = ratio_ < 1 ? "Landscape" : "Portrait";
}

const ContentRow* SceneExamen::row() const {
  // Examens count from 1 and rows from 0, so examen 1 is content_[0]. The test for less than 1
  // comes before the cast, which would turn a negative number into a huge index.
  if (examen_ < 1 || static_cast<size_t>(examen_) > content_.size()) return nullptr;
  return &content_[examen_ - 1];
}

std::string SceneExamen::title() const {
  const ContentRow* r = row();
  if (r && !r->empty()) return (*r)[0];
  return std::to_string(examen_);
}

void SceneExamen::reportMissingRow() const {
  if (!row())
    std::cout << "SceneExamen - WARNING: the content table has no row for examen " << examen_
              << "; showing its title page only" << std::endl;
}

ExamenSound::Examen SceneExamen::soundExamen() const {
  return {examen_, title()};
}

void SceneExamen::create() {
  auto& rt = ctx_->rt();
  // Each view gets a new token. The orientation listener holds a weak pointer to it, because a
  // shared one would keep the token alive after hide() has dropped it.
  alive_ = std::make_shared<int>(0);
  picture_.reset();
  panel_.reset();
  menuButton_.reset();
  menuHint_.reset();
  swipeHintGroup_.reset();
  swipeHint_ = SwipeHint::NotShown;
  // The members still point at objects of an earlier view and are emptied before new ones are
  // made. The page number p_ is not reset here.
  pages_.clear();
  swipeMark_ = false;
  appeared_ = false;

  createDate_ = ctx_->today();
  rt.background = {0.27, 0.33, 0.34, 1};                                     // 1
  std::cout << (ctx_->settings().rememberSound == std::optional<bool>(true)  // 2
                    ? "remember the sound"
                    : "dont remember sound")
            << std::endl;
  scrollSheet_ = platform::newImageSheet(rt, "assets/scroll75x225.png", platform::Dir::Resource, 75,
                                         75, 3);  // 3
  rt.statusBarHidden = true;                      // 4

  // The icons have to exist before assemble(), since placeIcons() returns at once while they are
  // null. Both functions are asked at the time of a tap, so a later change of examen_ or appeared_
  // counts.
  sound_->makeIcons([this] { return soundExamen(); }, [this] { return appeared_; });  // 5
  tapTarget_ = picture("assets/ex-circle.png", 77, 77);
  tapTarget_->name = "getIntroScreen";
  tapTarget_->alpha = 0.01;
  tapTarget_->addTapListener([this](platform::TapEvent&) {
    if (!appeared_) return false;
    sound_->playTapClick();
    return true;
  });
  view()->add(tapTarget_);

  strip_ = platform::newGroup(view().get());
  strip_->name = "strip";
  titlePage_ = std::make_shared<platform::Group>();
  titlePage_->name = "titlePage";
  dots_ = platform::newGroup(view().get());
  dots_->name = "dots";

  std::weak_ptr<int> alive = alive_;
  rt.addOrientationListener(alive_, [this, alive] {  // 6
    if (!alive.expired()) onOrientation();
  });

  assemble();                     // 7
  // The icons join the view once, here. rebuild() does not add them again.
  view()->add(sound_->onIcon());  // 8
  view()->add(sound_->offIcon());
  restack();
}

void SceneExamen::show(platform::ScenePhase phase) {
  // The scene calls this for more than one phase. Acting on the others too would start the music
  // more than once.
  if (phase != platform::ScenePhase::Did) return;
  appeared_ = true;
  sound_->screenShown(soundExamen());
}

void SceneExamen::hide(platform::ScenePhase phase) {
  if (phase != platform::ScenePhase::Did) return;
  alive_.reset();  // every app-wide listener of the screen goes with it
  sound_->screenLeft();
}

void SceneExamen::onOrientation() {
  if (!view()) return;
  // A turn that keeps the content width (by 180 degrees) changes nothing.
  if (ctx_->rt().contentWidth() == W_) return;
  rebuild();
}

void SceneExamen::rebuild() {
  if (!view()) return;
  // buildPages() empties the vector but leaves the strip alone, so pages not removed here would
  // stay in the strip beside the new ones.
  if (strip_->numChildren() > 0) {  // 1
    titlePage_->removeAll();
    for (auto& page : pages_) page->removeSelf();
    pages_.clear();
  }
  // The new size must be known before assemble(), as page positions are computed from W_ and H_.
  readContentSize();  // 2
  std::cout << kRuleStars << std::endl
            << "orientation: " << W_ << "x" << H_ << " | " << ratio_ << " | " << orientationLabel_
            << std::endl
            << kRuleStars << std::endl;
  if (menuHint_) {
    menuHint_->removeSelf();
    menuHint_.reset();
  }
  assemble();  // 3
}

void SceneExamen::openOptions() {
  auto& rt = ctx_->rt();
  platform::TransitionParams fade;  // 1
  fade.alpha = 0;
  fade.time = kPanelFadeMs;
  rt.transitions().to(panel_, fade);
  std::cout << kRule52 << std::endl  // 2
            << "SceneExamen - Options Menu Opened" << std::endl
            << kRule52 << std::endl;
  rt.analytics().logEvent("Options Menu Opened", "Options Menu Opened", createDate_);  // 3
  if (!rt.scenes().showOverlay(kSceneOptions, kOverlaySlideMs)) {                      // 4
    // No overlay to open: the screen stays as it was.
    rt.transitions().cancelFor(panel_.get());
    panel_->alpha = kPanelAlpha;
  }
}

void SceneExamen::overlayOut() {
  Settings& s = ctx_->settings();
  if (s.todaysExamen) std::cout << "SceneExamen - todaysExamen: " << *s.todaysExamen << std::endl;
  std::cout << "SceneExamen - Option Menu Closed\t" << createDate_ << std::endl;               // 1
  ctx_->rt().analytics().logEvent("Options Menu Closed", "Options Menu Closed", createDate_);  // 2
  // The overlay reports a newly chosen examen through the settings. examen_ changes first, so that
  // the title logged by turnPage() and the one passed to the sound below belong to the new examen,
  // and Restart puts p_ on 1 before the pages are rebuilt.
  if (s.todaysExamen && *s.todaysExamen != examen_) {                                          // 3
    examen_ = *s.todaysExamen;
    reportMissingRow();
    turnPage(Direction::Restart);
  }
  sound_->overlayClosed(soundExamen());  // 4
  setTouchAreaTakesSwipes(true);         // 5
  // Needed even when the examen stays the same: the text size class is read from the settings
  // while the pages are built, so a new choice shows only after a rebuild.
  rebuild();                             // 6
}

bool SceneExamen::onKey(const std::string& name) {
  auto& rt = ctx_->rt();
  if (!view() || rt.scenes().current() != this || rt.scenes().overlay()) return false;
  // The left key goes back, as does a finger that moves to the right.
  Direction d = name == "left"    ? Direction::Back
                : name == "right" ? Direction::Forward
                                  : Direction::None;
  if (d == Direction::None) return false;
  // As a swipe would: nothing while the menu hint keeps the title page still.
  bool titlePageStill = p_ == 1 && !touchAreaSwipes_ && swipeHint_ != SwipeHint::Showing;
  // A key passes false because swipeMark_ is cleared at the end of a touch. A mark set by a key
  // would block the next swipe.
  if (!titlePageStill) acceptSwipe(d, false);
  return true;
}

}  // namespace app
