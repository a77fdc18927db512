#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/examen/sound.h"
#include "app/state/app_context.h"
#include "app/state/content_table.h"
#include "platform/display/shapes.h"
#include "platform/scene/scene.h"
#include "platform/widgets/scroll_view.h"
#include "textrender/text_styles.h"

namespace app {

// The app's main screen: the day's examen over its picture, a title page and
// one scrolling page per text, turned by swipes, rebuilt in place when the
// device turns or the options overlay closes.
//
// The object lives for the whole run: its constructor is the screen's
// one-time load (the day's choice, the style sheet, the sound set-up).
class SceneExamen : public platform::Scene {
 public:
  enum class Direction { None, Back, Forward, Restart };

  explicit SceneExamen(std::shared_ptr<AppContext> ctx);
  ~SceneExamen() override;
  void create() override;
  void show(platform::ScenePhase phase) override;
  void hide(platform::ScenePhase phase) override;
  void overlayOut() override;
  // Keys: the arrows turn the page as a swipe would.
  bool onKey(const std::string& name) override;

  int examen() const { return examen_; }
  int page() const { return p_; }
  int pageCount() const { return n_; }
  // The crop choice c of the last assembly.
  int crop() const { return crop_; }
  bool swipeMark() const { return swipeMark_; }
  const std::string& orientationLabel() const { return orientationLabel_; }
  double aspectRatio() const { return ratio_; }
  ExamenSound& sound() { return *sound_; }
  // The pages of the strip after the title page, in column order.
  const std::vector<std::shared_ptr<platform::widgets::ScrollView>>& textPages() const {
    return pages_;
  }
  enum class SwipeHint { NotShown, Showing, Dismissed };
  SwipeHint swipeHintState() const { return swipeHint_; }

  // Turns the page with the pending direction set to `d`.
  void turnPage(Direction d);
  // The touch-move rule shared by the title page, the text pages and the
  // swipe hint; always handled.
  bool touchMove(const platform::TouchEvent& e);
  // Builds the screen anew for the current content size.
  void rebuild();
  // What the menu button does.
  void openOptions();

 private:
  // One-time load helpers.
  void readContentSize();
  // Assembly (assembly.cpp).
  void assemble();
  void buildTitlePage();
  void placeMenuButton(bool landscape);
  void restack();
  // Step pages (step_pages.cpp).
  void buildPages();
  void buildDots();
  bool scrollLimit(platform::widgets::ScrollEvent& e);
  // Step 3 of the touch-move rule: dismiss the swipe hint or turn the page.
  void acceptSwipe(Direction d, bool byTouch);
  void setTouchAreaTakesSwipes(bool on);
  // First-use hints (hints.cpp).
  void makeMenuHint();
  void onMenuHintTap();
  void dismissSwipeHint();
  void onOrientation();
  std::shared_ptr<platform::DisplayObject> picture(const std::string& file, double w, double h);
  const ContentRow* row() const;
  // The examen's title, or its number when the content table lacks its row.
  std::string title() const;
  void reportMissingRow() const;
  ExamenSound::Examen soundExamen() const;

  std::shared_ptr<AppContext> ctx_;
  std::shared_ptr<funx::StyleTable> styles_;
  ContentTable content_;
  std::string loadDate_, createDate_;
  int examen_ = 1;
  double W_ = 720, H_ = 1280, ratio_ = 1.78;
  std::string orientationLabel_ = "Portrait";
  std::unique_ptr<ExamenSound> sound_;

  int p_ = 1, n_ = 1;
  Direction pending_ = Direction::None;
  bool swipeMark_ = false;
  std::string dragSense_ = "right";
  int crop_ = 1;
  double dotOffset_ = 5;
  double panelWidth_ = 0, panelHeight_ = 0, panelY_ = 0;

  platform::SheetPtr scrollSheet_;
  std::shared_ptr<platform::DisplayObject> touchArea_;
  bool touchAreaSwipes_ = false;
  std::shared_ptr<platform::DisplayObject> picture_, panel_, menuButton_, tapTarget_;
  std::shared_ptr<platform::Group> strip_, titlePage_, dots_;
  std::vector<std::shared_ptr<platform::widgets::ScrollView>> pages_;
  std::shared_ptr<platform::Group> menuHint_, swipeHintGroup_;
  std::shared_ptr<platform::DisplayObject> veil1_, veil2_;
  SwipeHint swipeHint_ = SwipeHint::NotShown;
  // The screen answers touches once it has appeared: the touch that left the
  // screen before it must not tap what lies beneath it during the fade.
  bool appeared_ = false;
  // Listeners and timers bound to this lifetime stop with the view.
  std::shared_ptr<int> alive_;
};

}  // namespace app
