/*
 * Runs the options overlay from opening to teardown. create reads the date, texts, styles and
 * sizes once into members, draws the frame, and places three sections side by side in a strip that
 * the section bar slides left and right. The sections are built from contexts that carry those
 * members and a way to ask for closing. The close button, the back key, a chosen examen and a
 * rotation all end in requestClose, which lets only the first request through. A closing flag and
 * a shared life token keep late timers and listeners from acting on an overlay that is going away.
 */
#include "app/screens/options/main_settings.h"

#include <iostream>

#include "app/screens/options/segments.h"
#include "app/shell/screens.h"
#include "platform/display/factory.h"
#include "platform/runtime.h"

namespace app {

namespace {
const char* kName = kSceneOptions;
const std::string kRule(61, '-');

void say(const std::string& line) {
  std::cout << kName << " - " << line << std::endl;
}

// The section bar: label, strip position, and what a press reports.
struct SectionEntry {
  const char* label;
  int section;
  const char* consoleLine;  // also the event's category
  const char* action;
};
// onSegment finds a section by its label, so no other segment that reports to the same handler may
// use one of these labels. The number is the section's slot in the strip and also the value range
// of the stored opening section.
constexpr SectionEntry kSections[] = {{"Exámenes", 1, "Examens Clicked", "Examens"},
                                      {"Ajustes", 2, "Settings Clicked", "Settings"},
                                      {"Sobre", 3, "About Clicked", "About"}};
constexpr double kSegmentWidth = 114;

constexpr double kFadeInDelayMs = 840, kFadeInMs = 555, kSectionMoveMs = 200;

// How each trigger closes: the slide, and the fades that start with it
// (settings section, strip, about page); a fade of 0 is none.
struct Closing {
  double slideMs, settingsFadeMs, stripFadeMs, aboutFadeMs;
};
// A rotation leaves the switch and gets the last line: a slide of 1100 ms without fades.
Closing closingFor(options::CloseTrigger t) {
  switch (t) {
    case options::CloseTrigger::CloseButton:
      return {800, 111, 355, 67};
    case options::CloseTrigger::ExamenChosen:
      return {500, 340, 340, 340};
    case options::CloseTrigger::Rotation:
      break;
  }
  return {1100, 0, 0, 0};
}

// Does not return null: when the file is missing the caller gets an empty group, so it can set
// names, positions and listeners without a check.
std::shared_ptr<platform::DisplayObject> picture(platform::Runtime& rt, const std::string& file,
                                                 double w, double h, platform::Group* parent) {
  if (auto img = platform::newImageRect(rt, file, platform::Dir::Resource, w, h, parent))
    return img;
  // A missing picture leaves its piece empty.
  say("WARNING: missing picture " + file);
  auto empty = platform::newGroup(parent);
  return empty;
}

void fadeTo(platform::Runtime& rt, const std::shared_ptr<platform::DisplayObject>& obj,
            double alpha, double ms) {
  if (!obj) return;
  platform::TransitionParams p;
  p.alpha = alpha;
  p.time = ms;
  rt.transitions().to(obj, std::move(p));
}
}  // namespace

MainSettings::MainSettings(std::shared_ptr<AppContext> ctx) : ctx_(std::move(ctx)) {}

// The sum is content width plus height, and the limits are inclusive. For example 768 + 1024 =
// 1792 is above 1700 but not above 2000, which gives 155 by 55.
MainSettings::Size MainSettings::closeButtonSize(double sum) {
  if (sum <= 1700) return {188, 67};
  if (sum <= 2000) return {155, 55};
  return {133, 47};
}

void MainSettings::create() {
  auto& rt = ctx_->rt();
  Settings& s = ctx_->settings();
  // Whatever a previous opening left is gone with its view.
  examens_.reset();
  textSize_.reset();
  music_.reset();
  about_.reset();
  // Callbacks hold a weak pointer to this token and test it before they touch any member.
  alive_ = std::make_shared<int>(0);
  closing_ = false;

  say("started.");                 // 1
  rt.audio().setVolume(0.11, 11);  // 2: the click channels
  rt.audio().setVolume(0.21, 12);

  // 3: what the overlay reads once and keeps while it is open.
  date_ = rt.system().todayString();
  // Without a table the chooser still works, with rows titled "Examen N".
  if (auto table = loadContentTable(rt.storage())) {
    content_ = std::move(*table);
  } else {
    say("WARNING: no content table in " + std::string(kContentStore));
    content_.clear();
  }
  styles_ = funx::loadTextStyles(rt, "scripts/textrender/textstyles.txt", platform::Dir::Resource);
  const double W = rt.contentWidth(), H = rt.contentHeight();
  // Only steps 1 to 4 are accepted. A missing value, 0 or 5 is replaced for this opening, and the
  // record itself is left unchanged: with W + H = 1792 the step becomes 3.
  if (s.defaultFontSize && *s.defaultFontSize >= 1 && *s.defaultFontSize <= 4) {
    fontSize_ = *s.defaultFontSize;
  } else {
    fontSize_ = W + H > 1700 ? 3 : 2;  // as a first start would choose
  }
  // A stored class wins over the one for the size, and it is taken unchecked here; the about page
  // tests it before putting it into markup.
  fontClass_ = s.defaultFont.value_or(textSizeClass(fontSize_));
  // Anything outside the three slots falls back to the first, or the strip would open on an empty
  // place.
  int first = s.optionsSegment.value_or(1);
  if (first < 1 || first > 3) first = 1;

  geo_.W = W;
  geo_.H = H;
  geo_.landscape = W > H;
  // B is the centre line of the section bar and T the top edge of the examen list. With H = 1000
  // they are 70 + 65 = 135 and 135 + 136 = 271.
  geo_.B = 0.07 * H + 65;
  geo_.T = geo_.B + 136;
  geo_.panelTop = (geo_.landscape ? 0.05 : 0.035) * H;
  geo_.panelBottom = (geo_.landscape ? 0.95 : 0.965) * H;
  geo_.usableWidth = 0.9 * W;
  geo_.usableHeight = 0.9 * H;
  const Size closeSize = closeButtonSize(W + H);

  rt.background = {0.27, 0.33, 0.34, 1};  // 4
  rt.statusBarHidden = true;

  std::cout << kRule << std::endl  // 5
            << kName << " - Options Menu Opened | " << date_ << std::endl
            << kRule << std::endl;
  rt.analytics().logEvent("Examen Reading", "Options Menu Opened", date_);  // 6

  // 7: the frame, bottom to top: panels, help button, strip, bar, title, close.
  auto* view = this->view().get();
  // Both panels are created in either orientation, and the one that does not fit is made
  // transparent below.
  auto wide = picture(rt, "assets/roundedRectWide.png", 0.92 * W, 0.9 * H, view);
  auto tall = picture(rt, "assets/roundedRectTall.png", 0.94 * W, 0.93 * H, view);
  wide->name = "panelWide";
  tall->name = "panelTall";
  for (auto& p : {wide, tall}) {
    p->x = W / 2;
    p->y = H / 2;
  }
  (geo_.landscape ? tall : wide)->alpha = 0;

  // Three segments of 114 make 342, so the help button's centre lies 171 + 32 = 203 right of the
  // middle and its 32 wide picture starts 16 past the bar.
  const double barWidth = kSegmentWidth * std::size(kSections);
  auto help = picture(rt, "assets/btn-help.png", 32, 32, view);
  help->name = "helpButton";
  help->alpha = 0.76;
  help->x = W / 2 + barWidth / 2 + 32;
  help->y = geo_.B;
  // The listener is attached before about_ exists, and about_ is released again in destroy, hence
  // the null test.
  help->addTapListener([this](platform::TapEvent&) {
    if (about_ && !closing_) about_->openHelp();
    return true;
  });

  strip_ = platform::newGroup(view);
  strip_->name = "sectionStrip";
  // Each section gets a slot one screen width wide and starts transparent until the fade timer
  // fires. With W = 800, section 2 lies at 1600 and a strip x of -1600 brings it to the left edge.
  auto section = [&](const char* name, int at) {
    auto g = platform::newGroup(strip_.get());
    g->name = name;
    g->x = at * W;
    g->alpha = 0;
    return g;
  };
  examenGroup_ = section("examenSection", 1);
  settingsGroup_ = section("settingsSection", 2);
  aboutGroup_ = section("aboutSection", 3);

  segmentSheet_ = options::newSegmentSheet(rt);
  // One handler serves the section bar and is also passed to the sections for their own segments;
  // onSegment tells them apart by label.
  auto onSegment = [this](platform::widgets::SegmentEvent& e) { this->onSegment(e); };
  std::vector<std::string> labels;
  for (const auto& e : kSections) labels.push_back(e.label);
  auto navbar = options::newOverlaySegments(rt, segmentSheet_, "navbar", std::move(labels),
                                            kSegmentWidth, first, onSegment, view);
  navbar->x = W / 2;
  navbar->y = geo_.B;

  auto title =
      platform::newText(rt, "Opciones", "fonts/MyriadPro-Regular", 17 + 5 * fontSize_, view);
  title->name = "optionsTitle";
  title->fill = {0, 0, 0, 1};
  title->anchorX = 0;
  title->x = 0.08 * W;
  title->y = (geo_.landscape ? 0.11 : 0.07) * H;

  auto close = picture(rt, "assets/close-btn-white2a.png", closeSize.width, closeSize.height, view);
  close->name = "closeButton";
  close->x = 0.8212 * W;
  close->y = (geo_.landscape ? 0.11 : 0.0703) * H;
  close->addTapListener([this](platform::TapEvent&) {
    requestClose(options::CloseTrigger::CloseButton);
    return true;
  });

  auto makeContext = [&](platform::Group& g) {
    return options::SectionContext{*ctx_,
                                   geo_,
                                   g,
                                   date_,
                                   fontSize_,
                                   fontClass_,
                                   content_,
                                   styles_,
                                   &say,
                                   [this](options::CloseTrigger t) { requestClose(t); },
                                   segmentSheet_,
                                   onSegment,
                                   alive_};
  };
  // The sections keep references to their contexts, so these live in members rather than in
  // locals, and they must be in place before the sections are built.
  examenCtx_.emplace(makeContext(*examenGroup_));
  settingsCtx_.emplace(makeContext(*settingsGroup_));
  aboutCtx_.emplace(makeContext(*aboutGroup_));
  examens_ = std::make_unique<options::ExamenSection>(*examenCtx_);
  textSize_ = std::make_unique<options::TextSizeSection>(*settingsCtx_);
  // Must follow the text size section, whose control position it needs. Both share the settings
  // context and so the same group.
  music_ = std::make_unique<options::MusicSection>(*settingsCtx_, textSize_->controlY());
  about_ = std::make_unique<options::AboutSection>(*aboutCtx_);

  // Set directly, without a transition, so the stored section is in place before anything fades
  // in.
  strip_->x = -first * W;  // 8
  std::weak_ptr<int> alive = alive_;
  // The token is tested before closing_, since this may no longer be valid once the token has
  // expired.
  fadeTimer_ = rt.timers().performWithDelay(  // 9
      kFadeInDelayMs,
      [this, alive] {
        if (!alive.expired() && !closing_) fadeInSections();
      },
      1, alive_);

  // Open only: a turn that changes the content width closes the overlay.
  rt.addOrientationListener(alive_, [this, alive] {
    if (alive.expired() || closing_) return;
    // The layout was computed from the width read at opening and is not recomputed, so a new width
    // ends the overlay instead of rearranging it.
    if (ctx_->rt().contentWidth() != geo_.W) requestClose(options::CloseTrigger::Rotation);
  });
}

// Esc (or a phone's back key) closes like the close button.
void MainSettings::onCloseRequest() {
  requestClose(options::CloseTrigger::CloseButton);
}

// All three sections fade in, not just the one in view, or a later slide would bring in a
// transparent one.
void MainSettings::fadeInSections() {
  auto& rt = ctx_->rt();
  for (auto& g : {examenGroup_, settingsGroup_, aboutGroup_}) fadeTo(rt, g, 1, kFadeInMs);
}

// Section labels are tried first; any other label is handed to the text size section.
void MainSettings::onSegment(platform::widgets::SegmentEvent& e) {
  if (closing_) return;
  for (const auto& entry : kSections) {
    if (e.label != entry.label) continue;
    showSection(entry.section);
    say(entry.consoleLine);
    ctx_->rt().analytics().logEvent(entry.consoleLine, entry.action, date_);
    return;
  }
  if (textSize_) textSize_->press(e.label);
}

// A slide still running is cancelled first, so that quick presses don't leave two transitions
// moving x. The new slide starts from wherever the strip stands; for section 3 and W = 800 it ends
// at -2400.
void MainSettings::showSection(int section) {
  auto& rt = ctx_->rt();
  rt.transitions().cancelFor(strip_.get());
  platform::TransitionParams move;
  move.x = -section * geo_.W;
  move.time = kSectionMoveMs;
  rt.transitions().to(strip_, std::move(move));
}

// Returns without effect when closing has begun, when there is no view, or when this scene is not
// the current overlay. closing_ is set before anything else happens, so calls that come back in
// during the close stop at the first test.
void MainSettings::requestClose(options::CloseTrigger trigger) {
  if (closing_ || !view()) return;
  auto& rt = ctx_->rt();
  if (rt.scenes().overlay() != this) return;
  closing_ = true;
  rt.timers().cancel(fadeTimer_);
  shieldWhileClosing();
  const Closing c = closingFor(trigger);
  // The closing fades replace a fade-in that may still be running.
  for (auto& g : {strip_, examenGroup_, settingsGroup_, aboutGroup_})
    if (g) rt.transitions().cancelFor(g.get());
  // These fades must start after the cancelling above, which would remove them too. The examen
  // section has no fade of its own and disappears with the strip: on the close button the about
  // page is gone after 67 ms, settings after 111 and the strip after 355.
  if (c.settingsFadeMs > 0) fadeTo(rt, settingsGroup_, 0, c.settingsFadeMs);
  if (c.stripFadeMs > 0) fadeTo(rt, strip_, 0, c.stripFadeMs);
  if (c.aboutFadeMs > 0) fadeTo(rt, aboutGroup_, 0, c.aboutFadeMs);
  rt.scenes().hideOverlay(c.slideMs);  // calls overlayOut of the screen beneath first
}

void MainSettings::shieldWhileClosing() {
  // The sliding overlay still lies over the screen; a tap on a row or a
  // segment now would change the record after the screen beneath has read it.
  if (!view() || view()->findByName("closingShield")) return;
  auto& rt = ctx_->rt();
  auto shield = platform::newRect(0, 0, rt.contentWidth(), rt.contentHeight(), view().get());
  shield->name = "closingShield";
  shield->anchorX = shield->anchorY = 0;
  shield->alpha = 0;
  // The shield is transparent, and this flag is what makes an unseen object still take touches.
  shield->isHitTestable = true;
  shield->addTouchListener([](platform::TouchEvent&) { return true; });
  shield->addTapListener([](platform::TapEvent&) { return true; });
}

// May also run after requestClose has done the same steps. Repeating them changes nothing, since
// the shield is looked up by name before one is added.
void MainSettings::hide(platform::ScenePhase phase) {
  if (phase != platform::ScenePhase::Will) return;
  // Closed from elsewhere (another screen opened): the fade-in must not run.
  closing_ = true;
  ctx_->rt().timers().cancel(fadeTimer_);
  shieldWhileClosing();
}

// The order matters: the token goes first so that pending callbacks find it expired, then the
// sections, and only then the contexts they refer to. The groups are released last.
void MainSettings::destroy() {
  alive_.reset();
  examens_.reset();
  textSize_.reset();
  music_.reset();
  about_.reset();
  examenCtx_.reset();
  settingsCtx_.reset();
  aboutCtx_.reset();
  strip_.reset();
  examenGroup_.reset();
  settingsGroup_.reset();
  aboutGroup_.reset();
}

}  // namespace app
