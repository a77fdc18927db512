#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/shapes.h"
#include "platform/storage/storage.h"
#include "platform/widgets/control.h"

namespace platform::widgets {

class Switch;

enum class SwitchStyle { Radio, Checkbox };

struct SwitchEvent {
  std::string id;
  bool isOn = false;  // the state after the press
  std::shared_ptr<Switch> target;
};

struct SwitchOptions {
  SwitchStyle style = SwitchStyle::Radio;
  std::string id;
  bool initialSwitchState = false;
  std::function<void(SwitchEvent&)> onPress;
  // The drawn square's side; touches are taken over at least 44 x 44.
  double size = 36;
  // Pictures for the two states (both needed); without them, or when one
  // cannot be read, the switch draws itself.
  std::string onImage, offImage;
  Dir imageDir = Dir::Resource;
  Color accent{0.13, 0.4, 0.43, 1};
};

// A radio button or a checkbox, toggled by a tap. Radio buttons with the same
// parent group form one set: turning one on turns the others off, and a tap
// on one that is on leaves it on. A checkbox stands alone. The press action
// runs on every tap, with the new state.
class Switch : public Control {
 public:
  Switch(Runtime& rt, SwitchOptions o);

  const std::string& id() const { return options_.id; }
  SwitchStyle style() const { return options_.style; }
  bool isOn() const { return on_; }
  // Sets the state without the press action (a radio set still stays one).
  void setState(bool on);

 private:
  bool onTap(TapEvent& e);
  void buildFaces();
  void show();

  Runtime& rt_;
  SwitchOptions options_;
  bool on_;
  GroupPtr onFace_, offFace_;
};

std::shared_ptr<Switch> newSwitch(Runtime& rt, SwitchOptions o, Group* parent = nullptr);

}  // namespace platform::widgets
