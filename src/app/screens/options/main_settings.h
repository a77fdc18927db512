#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/screens/options/about_section.h"
#include "app/screens/options/examen_section.h"
#include "app/screens/options/music_section.h"
#include "app/screens/options/section.h"
#include "app/screens/options/text_size_section.h"
#include "app/state/app_context.h"
#include "platform/scene/scene.h"
#include "platform/timing/timing.h"

namespace app {

// The options overlay: a title, a section bar, close and help buttons, and
// a strip of three sections side by side (the examen chooser, the settings
// with text size and music, the about page). Built afresh at every opening;
// what it changes reaches the screen beneath through the settings record
// and that screen's overlayOut.
class MainSettings : public platform::Scene {
 public:
  explicit MainSettings(std::shared_ptr<AppContext> ctx);
  void create() override;
  void hide(platform::ScenePhase phase) override;
  void destroy() override;
  void onCloseRequest() override;

  // Starts closing the overlay; ignored once it is closing.
  void requestClose(options::CloseTrigger trigger);
  bool closing() const { return closing_; }

  // The close button's size for S = W + H.
  struct Size {
    double width, height;
  };
  static Size closeButtonSize(double sum);

  const options::OverlayGeometry& geometry() const { return geo_; }
  options::ExamenSection* examens() const { return examens_.get(); }
  options::TextSizeSection* textSize() const { return textSize_.get(); }
  options::MusicSection* music() const { return music_.get(); }
  options::AboutSection* about() const { return about_.get(); }

 private:
  void onSegment(platform::widgets::SegmentEvent& e);
  void showSection(int section);
  void fadeInSections();
  void shieldWhileClosing();

  std::shared_ptr<AppContext> ctx_;
  // What the overlay reads when it opens and keeps while it is open.
  options::OverlayGeometry geo_;
  std::string date_;
  int fontSize_ = 2;
  std::string fontClass_;
  ContentTable content_;
  funx::StyleTable styles_;
  platform::SheetPtr segmentSheet_;

  std::shared_ptr<platform::Group> strip_, examenGroup_, settingsGroup_, aboutGroup_;
  std::optional<options::SectionContext> examenCtx_, settingsCtx_, aboutCtx_;
  std::unique_ptr<options::ExamenSection> examens_;
  std::unique_ptr<options::TextSizeSection> textSize_;
  std::unique_ptr<options::MusicSection> music_;
  std::unique_ptr<options::AboutSection> about_;

  bool closing_ = false;
  platform::TimerId fadeTimer_ = 0;
  // Lives while the overlay is open: timers and listeners are bound to it.
  std::shared_ptr<int> alive_;
};

}  // namespace app
