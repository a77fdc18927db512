#pragma once

#include <map>
#include <memory>

#include "platform/display/group.h"
#include "platform/input/touch.h"

namespace platform {

// Delivers touches to the display tree: the object under the finger first,
// front to back, until a listener reports the event handled. An object that
// takes the focus of a touch gets the rest of it alone.
class Input {
 public:
  explicit Input(std::shared_ptr<Group> stage) : stage_(std::move(stage)) {}

  // Only this subtree takes touches while it is set (a modal overlay).
  void setModalRoot(std::weak_ptr<Group> g) { modal_ = std::move(g); }
  void clearModalRoot() { modal_.reset(); }

  void touch(Phase phase, double x, double y, int id, double timeMs);
  // Ends every touch under way as cancelled, where it last was: no tap comes
  // of it, and its later moves and end are ignored (the app went to the
  // background under a finger).
  void cancelAll(double timeMs);
  void setFocus(const std::shared_ptr<DisplayObject>& obj, int id = 0);
  std::shared_ptr<DisplayObject> focus(int id = 0) const;
  // Objects that would get a touch at (x, y), front first.
  std::vector<std::shared_ptr<DisplayObject>> hitTest(double x, double y, bool wantTap) const;

  // A touch that moved no more than this from its start and ended is a tap.
  static constexpr double kTapSlop = 10;

 private:
  struct Active {
    double xStart, yStart, startTime;
    bool moved = false;
    double x = 0, y = 0;  // where it was last
  };
  std::shared_ptr<Group> stage_;
  std::weak_ptr<Group> modal_;
  std::map<int, std::weak_ptr<DisplayObject>> focus_;
  std::map<int, Active> active_;
};

}  // namespace platform
