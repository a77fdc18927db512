#pragma once

#include <memory>
#include <string>

#include "app/state/app_context.h"
#include "platform/display/shapes.h"
#include "platform/scene/scene.h"

namespace app {

// The title page of a first start: a photograph, the circle logo and the
// welcome text over a fading panel. A touch anywhere leads on to the examen.
class SceneTutorial : public platform::Scene {
 public:
  explicit SceneTutorial(std::shared_ptr<AppContext> ctx);
  void create() override;
  void show(platform::ScenePhase phase) override;
  void hide(platform::ScenePhase phase) override;

  // r: H / W when the screen was first loaded, to two decimals.
  double ratio() const { return r_; }
  int photoRow() const { return n_; }
  const std::string& lastOrientation() const { return orientation_; }
  bool removed() const { return removed_; }
  // Places everything for the current content size.
  void layout();

  // The layout of the logo for an orientation and r: width and centre y as
  // shares of W and H.
  struct LogoPlace {
    double widthShare, yShare;
  };
  static LogoPlace logoPlace(bool landscape, double r);
  // The photograph's size and centre for a screen, its pixel size and a.
  struct PhotoPlace {
    double width, height, x, y;
  };
  static PhotoPlace photoPlace(double W, double H, double pw, double ph, int a);

 private:
  bool orientationCheck();
  void onOrientation();
  void leave();

  std::shared_ptr<AppContext> ctx_;
  double r_ = 0;
  int n_ = 1;
  std::string orientation_ = "n/a";
  bool changed_ = false;
  bool removed_ = false;
  bool leaving_ = false;
  std::shared_ptr<platform::DisplayObject> photo_, logo_, intro_;
  std::shared_ptr<platform::Group> panelGroup_;
  std::shared_ptr<platform::DisplayObject> panel_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  int clickSound_ = 0;
};

}  // namespace app
