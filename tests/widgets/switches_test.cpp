/*
 * Taps and sets radio buttons and a checkbox, then checks which are on and which presses were
 * reported. The fixture builds the switches into two groups and routes their callbacks to log,
 * which appends entries such as music3:on; the tests compare those entries and the on states read
 * back through states. The parent group defines a radio set, while a checkbox keeps its own state
 * even inside such a group.
 */
#include "platform/widgets/switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

using namespace platform;
using namespace platform::widgets;

namespace {

// One switch group holding four radio buttons 48 apart and a checkbox, as
// the music list lays them out, and a second group with two more radios.
class SwitchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list = newGroup(app->stage().get());
    other = newGroup(app->stage().get());
    other->x = 400;
    for (int i = 0; i < 4; ++i)
      radios.push_back(radio(*list, "music" + std::to_string(i + 1), i, i == 0));
    others.push_back(radio(*other, "a", 0, true));
    others.push_back(radio(*other, "b", 1, false));
    box = newSwitch(app.rt(),
                    {.style = SwitchStyle::Checkbox,
                     .id = "rememberSoundSelection",
                     .onPress = [this](SwitchEvent& e) { log(e); }},
                    list.get());
    box->anchorX = box->anchorY = 0;
    box->y = 300;
  }
  std::shared_ptr<Switch> radio(Group& g, const std::string& id, int row, bool on) {
    auto s = newSwitch(
        app.rt(),
        {.id = id, .initialSwitchState = on, .onPress = [this](SwitchEvent& e) { log(e); }}, &g);
    // Zero anchors make the position the top left corner, so row 3 starts at y = 48 * 3 = 144.
    s->anchorX = s->anchorY = 0;
    s->y = 48 * row;
    return s;
  }
  void log(const SwitchEvent& e) { presses.push_back(e.id + (e.isOn ? ":on" : ":off")); }
  std::vector<bool> states(const std::vector<std::shared_ptr<Switch>>& set) const {
    std::vector<bool> out;
    for (auto& s : set) out.push_back(s->isOn());
    return out;
  }
  // The centre of a switch on the stage.
  void tapOn(const Switch& s) {
    // The bounds are in stage coordinates, so this also works for the second group, which is
    // shifted to x = 400.
    Bounds b = s.contentBounds();
    app->tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }

  // Declared first and so destroyed last, after the fixture's own pointers to the groups and
  // switches are released.
  harness::App app;
  GroupPtr list, other;
  std::vector<std::shared_ptr<Switch>> radios, others;
  std::shared_ptr<Switch> box;
  std::vector<std::string> presses;
};

TEST_F(SwitchesTest, RadioButtonsOfOneGroupAreOneSet) {
  EXPECT_EQ(states(radios), (std::vector<bool>{true, false, false, false}));
  tapOn(*radios[2]);
  EXPECT_EQ(states(radios), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(states(others), (std::vector<bool>{true, false})) << "another group is another set";
  EXPECT_FALSE(box->isOn()) << "a checkbox is not part of the set";
  // Tapping the radio that is already on leaves it on but reports again, which is why music3:on
  // appears twice below.
  tapOn(*radios[2]);
  EXPECT_EQ(states(radios), (std::vector<bool>{false, false, true, false}));
  tapOn(*others[1]);
  EXPECT_EQ(states(others), (std::vector<bool>{false, true}));
  EXPECT_EQ(states(radios), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(presses, (std::vector<std::string>{"music3:on", "music3:on", "b:on"}));
}

TEST_F(SwitchesTest, ACheckboxTogglesOnItsOwn) {
  tapOn(*box);
  EXPECT_TRUE(box->isOn());
  tapOn(*box);
  EXPECT_FALSE(box->isOn());
  EXPECT_EQ(states(radios), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(presses,
            (std::vector<std::string>{"rememberSoundSelection:on", "rememberSoundSelection:off"}));
}

TEST_F(SwitchesTest, SettingTheStatePressesNothingAndKeepsTheSet) {
  // setState moves the selection as a tap would, turning the first radio off, but runs no onPress.
  radios[3]->setState(true);
  EXPECT_EQ(states(radios), (std::vector<bool>{false, false, false, true}));
  // The checkbox shares a group with radios[3], so turning it on must leave that radio on.
  box->setState(true);
  EXPECT_TRUE(box->isOn());
  EXPECT_TRUE(radios[3]->isOn());
  EXPECT_TRUE(presses.empty());
  // A radio made on joins its set as the one that is on.
  auto late = newSwitch(app.rt(), {.id = "late", .initialSwitchState = true}, list.get());
  EXPECT_FALSE(radios[3]->isOn());
  EXPECT_TRUE(late->isOn());
}

TEST_F(SwitchesTest, TheTouchAreaIsLargeEnoughForAFinger) {
  // A 36-unit switch takes taps 4 units beyond its edge, not 10.
  Bounds b = radios[1]->contentBounds();
  // The bounds include the touch margin: 36 + 2 * 4 = 44.
  EXPECT_DOUBLE_EQ(b.width(), 44);
  app->tap(3, 48 + 18);  // inside
  EXPECT_TRUE(radios[1]->isOn());
  app->tap(39, 3 * 48 + 18);  // 3 beyond the right edge of the fourth
  EXPECT_TRUE(radios[3]->isOn());
  // Aimed at the second radio's row: a hit would turn that one on and the fourth off, and add a
  // third press.
  app->tap(46, 48 + 18);  // 10 beyond
  EXPECT_TRUE(radios[3]->isOn());
  EXPECT_EQ(presses.size(), 2u);
}

}  // namespace
