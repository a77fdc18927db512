/*
 * Tests the music list as built inside the open overlay: where its switches and labels stand,
 * which of them start on, and what a press changes. Settings are filled in first, then
 * openOnSettings shows the section, and tapSwitch presses a switch through the app's own touch
 * handling. A press changes the settings in memory, prints and reports an event; sound and the
 * stored file are left alone until later. Consoles made after the opening therefore hold the lines
 * of the presses alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/screens/options/music_section.h"
#include "overlay_fixture.h"
#include "platform/audio/headless_audio.h"
#include "platform/widgets/switches.h"

using namespace options_test;
using platform::widgets::Switch;

namespace {

platform::audio::HeadlessAudio& audio(Overlay& o) {
  // The cast is to a reference, so an app with another kind of audio throws std::bad_cast here
  // instead of giving a null pointer.
  return dynamic_cast<platform::audio::HeadlessAudio&>(o.app->audio());
}

// Taps a switch where it stands on the stage, as a finger would.
void tapSwitch(Overlay& o, const std::string& id) {
  auto s = o.find<Switch>(id);
  ASSERT_TRUE(s) << id;
  auto b = s->contentBounds();
  o.app->tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

// The overlay open on the settings section, its sections faded in.
void openOnSettings(Overlay& o) {
  // The section has to be stored before open, which reads it to place the strip. 1500 ms covers
  // the 840 ms wait and the 555 ms fade of the sections.
  o.settings().optionsSegment = 2;
  o.open(1500);
}

// Takes the size as the user sees it. The options want the upright size plus a flag, so 1136 x 640
// becomes 640 x 1136 with landscape set.
harness::Options screen(double w, double h) {
  harness::Options opt;
  opt.contentWidth = std::min(w, h);
  opt.contentHeight = std::max(w, h);
  opt.landscape = w > h;
  return opt;
}

// A switch's box edges in its group.
double leftOf(const Switch& s) {
  // x and y mark the anchor point, not a corner. A switch 40 wide with anchorX 0.5 at x 100 has
  // its left edge at 80.
  return s.x - s.anchorX * s.width();
}
double topOf(const Switch& s) {
  return s.y - s.anchorY * s.height();
}

std::vector<std::string> onRadios(Overlay& o) {
  std::vector<std::string> on;
  for (auto& r : o.overlay()->music()->radios())
    if (r->isOn()) on.push_back(r->id());
  return on;
}

}  // namespace

TEST(MusicList, PortraitPhoneLayout) {
  Overlay o(screen(640, 1136));
  // Options count from 1, so 4 is the fourth name, Lluvia, the one radio expected to be on below.
  o.settings().musicOption = 4;
  harness::Console console;
  openOnSettings(o);
  auto& g = o.overlay()->geometry();
  const double W = 640, M = g.T + 143;
  EXPECT_NEAR(M, 423.52, 1e-9);

  auto prompt = o.find<platform::Text>("musicPrompt");
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->text(), "Elija una música de fondo:");
  EXPECT_EQ(prompt->font(), "fonts/MyriadPro-Regular");
  EXPECT_EQ(prompt->size(), 21);
  EXPECT_EQ(prompt->fill, (platform::Color{0.2, 0.23, 0.21, 1}));
  EXPECT_DOUBLE_EQ(prompt->x, W / 2);
  EXPECT_DOUBLE_EQ(prompt->y, M);
  // 78 below the text size control.
  EXPECT_DOUBLE_EQ(prompt->y - o.overlay()->textSize()->controlY(), 78);

  auto switches = o.find<platform::Group>("musicSwitches");
  auto labels = o.find<platform::Group>("musicLabels");
  ASSERT_TRUE(switches && labels);
  // The two groups have different origins: labels start 42 further right and 40 lower than
  // switches. Positions inside one group can't be compared with the other's without adding these
  // offsets.
  EXPECT_DOUBLE_EQ(switches->x, 0.11 * W);
  EXPECT_DOUBLE_EQ(switches->y, M - 18);
  EXPECT_DOUBLE_EQ(labels->x, 0.11 * W + 42);
  EXPECT_DOUBLE_EQ(labels->y, M + 22);

  const auto& names = o.settings().musicSelection;
  ASSERT_EQ(names.size(), 18u);
  const auto& radios = o.overlay()->music()->radios();
  ASSERT_EQ(radios.size(), 18u);
  for (size_t i = 0; i < 18; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(radios[i]->id(), names[i]);
    EXPECT_EQ(radios[i]->style(), platform::widgets::SwitchStyle::Radio);
    EXPECT_EQ(radios[i]->parent(), switches.get());
    auto label = o.find<platform::Text>("musicLabel " + names[i]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), names[i]);
    EXPECT_EQ(label->font(), "fonts/MyriadPro-Light");
    EXPECT_EQ(label->size(), 22);
    EXPECT_EQ(label->fill, (platform::Color{0, 0, 0, 1}));
    EXPECT_EQ(label->parent(), labels.get());
    // Left edges at 0.01 W and 0.41 W; nine rows 48 apart.
    double x = (i < 9 ? 0.01 : 0.41) * W;
    // Choice 13 is in the second column, fifth row: 48 * 5 - 22 = 218. Its radio top is 240 in the
    // other group, which puts the label's y 18 below that top on the stage.
    double y = 48.0 * (i % 9 + 1) - 22;
    EXPECT_DOUBLE_EQ(label->boundsInParent().xMin, x);
    EXPECT_DOUBLE_EQ(label->y, y);
    EXPECT_DOUBLE_EQ(leftOf(*radios[i]), x);
    EXPECT_DOUBLE_EQ(topOf(*radios[i]), y + 22);
  }
  EXPECT_EQ(onRadios(o), std::vector<std::string>{"Lluvia"});

  auto rememberLabel = o.find<platform::Text>("rememberSoundLabel");
  ASSERT_TRUE(rememberLabel);
  EXPECT_EQ(rememberLabel->text(), "Recordar mi elección (anula los estándares de los Exámenes)");
  EXPECT_EQ(rememberLabel->size(), 17);
  EXPECT_EQ(rememberLabel->parent(), labels.get());
  EXPECT_DOUBLE_EQ(rememberLabel->boundsInParent().xMin, 8);
  EXPECT_DOUBLE_EQ(rememberLabel->y, 458);
  auto box = o.overlay()->music()->rememberBox();
  EXPECT_EQ(box->id(), "rememberSoundSelection");
  EXPECT_EQ(box->style(), platform::widgets::SwitchStyle::Checkbox);
  EXPECT_EQ(box->parent(), switches.get());
  // The box follows the screen width, 6.4 here, while its label keeps a fixed left edge of 8 in
  // its own group.
  EXPECT_DOUBLE_EQ(leftOf(*box), 0.01 * W);
  EXPECT_DOUBLE_EQ(topOf(*box), 458 + 22);
  EXPECT_FALSE(box->isOn());
  // The whole list, remember row included, lies on the panel.
  auto bounds = o.find("settingsSection")->contentBounds();
  EXPECT_LT(bounds.yMax, g.panelBottom);

  // The layout's lines carry no prefix.
  EXPECT_EQ(console.count("\ncurrentColumnMax is: "), 18u);
  EXPECT_EQ(console.count("mainSettings - currentColumnMax"), 0u);
}

TEST(MusicList, LandscapePhoneHasSixNarrowColumns) {
  Overlay o(screen(1136, 640));
  harness::Console console;
  openOnSettings(o);
  auto switches = o.find<platform::Group>("musicSwitches");
  EXPECT_DOUBLE_EQ(switches->x, 1136.0 / 18);
  const auto& radios = o.overlay()->music()->radios();
  const double C = 0.85 / 18 * 3;
  for (size_t i = 0; i < radios.size(); ++i)
    EXPECT_NEAR(leftOf(*radios[i]), (0.01 + C * (i / 3)) * 1136, 1e-9) << i;
  EXPECT_TRUE(console.contains("\nradioColumnStackMax rounded up\n"));
  EXPECT_TRUE(console.contains("\nColumn Width: 0.14166666666667\n"));
}

TEST(MusicList, StartingStates) {
  // An unset option and one beyond the 18 names, such as 40, both leave all radios off. An unset
  // remember choice looks the same as false.
  struct Case {
    std::optional<int> musicOption;
    std::optional<bool> rememberSound;
    std::vector<std::string> on;
    bool boxOn;
  } cases[] = {
      {1, std::nullopt, {"Sin música"}, false},
      {18, true, {"Mañana"}, true},
      {10, false, {"Piano (suave)"}, false},
      {std::nullopt, std::nullopt, {}, false},
      {40, std::nullopt, {}, false},
  };
  for (const auto& c : cases) {
    Overlay o;
    o.settings().musicOption = c.musicOption;
    o.settings().rememberSound = c.rememberSound;
    openOnSettings(o);
    EXPECT_EQ(onRadios(o), c.on);
    EXPECT_EQ(o.overlay()->music()->rememberBox()->isOn(), c.boxOn);
  }
}

TEST(MusicList, ARadioPressRecordsTheChoiceOnly) {
  Overlay o;
  o.settings().musicOption = 9;
  const std::string file = o.app.path(platform::Dir::Documents, "mysettings.json");
  openOnSettings(o);
  // Taken after the opening, so the comparison covers what the press does and not what opening the
  // overlay may have stored.
  bool storedBefore = std::filesystem::exists(file);
  auto before = o.stored();
  audio(o).clearCalls();
  o.events->clear();
  harness::Console console;

  tapSwitch(o, "Lluvia");
  // Gives anything started by the press with a short delay time to show up in the checks.
  o.app->advance(100);
  auto& s = o.settings();
  EXPECT_EQ(s.musicOption, 4);
  // This flag tells the screen beneath to start the music anew once the overlay has closed, which
  // is why nothing is played here.
  EXPECT_EQ(s.soundSwitch, true);
  ASSERT_EQ(s.logActions.size(), 1u);
  EXPECT_EQ(s.logActions[0], (std::array<std::string, 3>{"audio", "Begin audio", "Lluvia"}));
  EXPECT_EQ(onRadios(o), std::vector<std::string>{"Lluvia"});
  EXPECT_EQ(console.lines(), (std::vector<std::string>{"mainSettings - Clicked: \tLluvia",
                                                       "mainSettings - music option: 4"}));
  ASSERT_EQ(o.events->events().size(), 1u);
  EXPECT_EQ(o.events->events()[0].category, "Settings Clicked");
  EXPECT_EQ(o.events->events()[0].action, "Music = Lluvia");
  EXPECT_EQ(o.events->events()[0].label, "2026-03-04");
  // Nothing played, nothing saved.
  EXPECT_EQ(audio(o).countCalls("play"), 0u);
  EXPECT_EQ(audio(o).countCalls("load"), 0u);
  EXPECT_EQ(std::filesystem::exists(file), storedBefore);
  EXPECT_EQ(o.stored(), before);

  // Each press appends, the same choice again too.
  tapSwitch(o, "Piano (suave)");
  // The radio is already on for this second press. It stays on, and the press is logged like any
  // other.
  tapSwitch(o, "Piano (suave)");
  EXPECT_EQ(s.musicOption, 10);
  ASSERT_EQ(s.logActions.size(), 3u);
  EXPECT_EQ(s.logActions[2][2], "Piano (suave)");
  EXPECT_EQ(onRadios(o), std::vector<std::string>{"Piano (suave)"});
}

TEST(MusicList, AnUnknownLabelKeepsTheMusicOption) {
  Overlay o;
  // Added before the opening so that a radio is built for it. It is the 19th name, yet the option
  // stays 6: the number does not simply come from the position in the list.
  o.settings().musicSelection.push_back("Tambores");
  o.settings().musicOption = 6;
  openOnSettings(o);
  harness::Console console;
  tapSwitch(o, "Tambores");
  EXPECT_EQ(o.settings().musicOption, 6);
  EXPECT_EQ(o.settings().soundSwitch, true);
  EXPECT_EQ(o.settings().logActions.back()[2], "Tambores");
  EXPECT_TRUE(console.contains("mainSettings - music option: 6\n"));
}

TEST(MusicList, TheCheckboxStoresTrueAndFalseAndSetsTheSwitch) {
  Overlay o;
  openOnSettings(o);
  auto& s = o.settings();
  ASSERT_FALSE(s.rememberSound.has_value());
  // value() throws if the option is unset, so the test relies on the fixture's settings holding
  // one.
  const int option = s.musicOption.value();
  harness::Console console;
  o.events->clear();

  tapSwitch(o, "rememberSoundSelection");
  EXPECT_EQ(s.rememberSound, true);
  EXPECT_EQ(s.soundSwitch, true);
  EXPECT_EQ(s.musicOption, option);
  // Only the radios write to logActions; the checkbox prints, reports and raises the switch.
  EXPECT_TRUE(s.logActions.empty());
  EXPECT_EQ(console.lines(),
            (std::vector<std::string>{"mainSettings - remember selection is ON",
                                      "mainSettings - music option: " + std::to_string(option)}));
  console.clear();
  tapSwitch(o, "rememberSoundSelection");
  EXPECT_EQ(s.rememberSound, false);  // not removed
  EXPECT_TRUE(console.contains("mainSettings - remember selection is OFF\n"));
  ASSERT_EQ(o.events->events().size(), 2u);
  EXPECT_EQ(o.events->events()[0].action, "Remember = ON");
  EXPECT_EQ(o.events->events()[1].action, "Remember = OFF");
  EXPECT_EQ(o.events->count("Settings Clicked"), 2u);
  // The radios are not touched by the checkbox.
  EXPECT_EQ(onRadios(o).size(), 1u);

  // The next save writes false.
  ASSERT_TRUE(o.ctx->saveSettings());
  auto stored = o.stored();
  ASSERT_TRUE(stored);
  ASSERT_TRUE(stored->contains("rememberSound"));
  EXPECT_EQ((*stored)["rememberSound"], false);
}

TEST(MusicList, AScreenTooLowForOneRowStillShowsEveryChoice) {
  harness::Options opt;
  opt.contentWidth = 400;  // turned: 1000 wide, 400 high
  opt.contentHeight = 1000;
  opt.landscape = true;
  Overlay o(std::move(opt));
  harness::Console console;
  openOnSettings(o);
  auto* music = o.overlay()->music();
  // M is 372 at this height and the panel ends at 380, so the room is 380 - 354 - 48 = -22 and no
  // row fits.
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->layout().noRowFits);
  EXPECT_EQ(console.count("mainSettings - no room for a row of music choices"), 1u);
  const auto& radios = music->radios();
  ASSERT_EQ(radios.size(), 18u);
  // Starts below the first left edge, 0.01 * 1000 = 10, so the first comparison holds too.
  double lastLeft = -1;
  for (auto& r : radios) {
    EXPECT_DOUBLE_EQ(topOf(*r), 48);  // all on the first row
    EXPECT_GT(leftOf(*r), lastLeft);  // each in a column of its own
    lastLeft = leftOf(*r);
  }
  // Still a working list: a press chooses.
  tapSwitch(o, "Lluvia");
  EXPECT_EQ(o.settings().musicOption, 4);
}
