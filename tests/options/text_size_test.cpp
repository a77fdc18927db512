/*
 * Drives the text size control of the options overlay with simulated taps and checks what it opens
 * with, what a press leaves behind and when a new size becomes visible. Each test builds an
 * Overlay, sets the fields of its record and only then opens it, because the texts take their size
 * while the overlay is being built and do not follow later presses. The kSizes table supplies the
 * expected values, and pressSize turns a label into a tap on the matching segment.
 */
#include <gtest/gtest.h>

#include "overlay_fixture.h"
#include "platform/widgets/segmented_control.h"

using namespace options_test;
using platform::widgets::SegmentedControl;

namespace {
constexpr double kFrame = 1000.0 / 60;

// Finds the segment by its visible label and taps the centre of that label, so the press takes the
// app's touch path instead of calling the control. Segments count from 1. A failure in here only
// returns from the helper; the calling test runs on.
void pressSize(Overlay& o, const std::string& label) {
  auto c = o.find<SegmentedControl>("defaultFont");
  ASSERT_TRUE(c);
  for (int i = 1; i <= c->segmentCount(); ++i) {
    if (c->label(i)->text() != label) continue;
    auto b = c->label(i)->contentBounds();
    o.app->tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    return;
  }
  FAIL() << "no segment " << label;
}

// One row of expectations: the label on the segment, the step kept in defaultFontSize, the class
// kept in defaultFont, and the name used in the console line and the event.
struct Size {
  const char* label;
  int step;
  const char* styleClass;
  const char* name;
};
// The order counts: segment i is compared with row i - 1, and each step equals its segment's
// index.
const Size kSizes[] = {{"Pequeño", 1, "textsizesmall", "Small"},
                       {"Medio", 2, "textsizemedium", "Medium"},
                       {"Grande", 3, "textsizelarge", "Large"},
                       {"Extra grande", 4, "textsizexlarge", "X-Large"}};
}  // namespace

TEST(TextSize, TopOfTheSettingsSection) {
  for (bool landscape : {false, true}) {
    for (const Size& size : kSizes) {
      Overlay o({.landscape = landscape});
      o.settings().defaultFontSize = size.step;
      o.settings().defaultFont = size.styleClass;
      o.settings().optionsSegment = 2;
      o.open(1500);
      const double W = o.app->contentWidth();
      auto& g = o.overlay()->geometry();
      const platform::Color grey{0.2, 0.23, 0.21, 1};

      auto title = o.find<platform::Text>("settingsTitle");
      EXPECT_EQ(title->text(), "Mis ajustes");
      // The section's title grows by 5 a step: 21, 26, 31 and 36 for steps 1 to 4.
      EXPECT_EQ(title->size(), 16 + 5 * size.step);
      EXPECT_EQ(title->font(), "fonts/MyriadPro-Regular");
      EXPECT_EQ(title->fill, grey);
      EXPECT_DOUBLE_EQ(title->x, W / 2);
      EXPECT_DOUBLE_EQ(title->y, g.B + 93);

      auto prompt = o.find<platform::Text>("textSizePrompt");
      EXPECT_EQ(prompt->text(), "Elija un tamaño de texto:");
      // The prompt keeps one size at every step, unlike the title above it.
      EXPECT_EQ(prompt->size(), 21);
      EXPECT_EQ(prompt->fill, grey);
      EXPECT_DOUBLE_EQ(prompt->y, g.T + 13);

      auto control = o.find<SegmentedControl>("defaultFont");
      EXPECT_EQ(control->id(), "defaultFont");
      ASSERT_EQ(control->segmentCount(), 4);
      // A segment takes 17% of the content width, so the four take 68%: 435.2 when W is 640.
      EXPECT_NEAR(control->width(), 4 * 0.17 * W, 1e-9);
      EXPECT_DOUBLE_EQ(control->x, W / 2);
      EXPECT_DOUBLE_EQ(control->y, g.T + 65);
      EXPECT_DOUBLE_EQ(o.overlay()->textSize()->controlY(), g.T + 65);
      EXPECT_EQ(control->selectedIndex(), size.step) << size.label;
      for (int i = 1; i <= 4; ++i) EXPECT_EQ(control->label(i)->text(), kSizes[i - 1].label);
      EXPECT_EQ(control->label(1)->size(), 19);
      // On the screen, in the settings section.
      auto b = control->contentBounds();
      EXPECT_NEAR((b.xMin + b.xMax) / 2, W / 2, 1e-9);
    }
  }
}

TEST(TextSize, EachPressStoresReportsAndSaves) {
  Overlay o;
  o.settings().optionsSegment = 2;
  o.open(1500);
  for (const Size& size : kSizes) {
    // A new console capture and an emptied event list for each press, so a match cannot come from
    // an earlier size.
    harness::Console console;
    o.events->clear();
    pressSize(o, size.label);
    auto& s = o.settings();
    EXPECT_EQ(s.defaultFontSize, size.step);
    EXPECT_EQ(s.defaultFont, size.styleClass);
    EXPECT_TRUE(console.contains(std::string("mainSettings - Settings Clicked: Font = ") +
                                 size.name + "\n"))
        << size.label;
    EXPECT_EQ(o.events->count("Settings Clicked", std::string("Font = ") + size.name), 1u);
    EXPECT_EQ(o.events->events().back().label, "2026-03-04");
    // Read from mysettings.json with no advance() after the tap, so the press itself has to save.
    auto stored = o.stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["defaultFontSize"], size.step);
    EXPECT_EQ((*stored)["defaultFont"], size.styleClass);
  }
  EXPECT_TRUE(o.isOpen());  // a size press does not close
  EXPECT_EQ(o.settings().optionsSegment, 2);
}

TEST(TextSize, ExtraLargeShowsAtTheNextOpeningNotInThisOne) {
  Overlay o;
  o.settings().defaultFontSize = 2;
  o.settings().defaultFont = "textsizemedium";
  o.settings().optionsSegment = 2;
  o.open(1500);
  auto title = o.find<platform::Text>("optionsTitle");
  auto section = o.find<platform::Text>("settingsTitle");
  pressSize(o, "Grande");
  pressSize(o, "Extra grande");
  auto stored = o.stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["defaultFontSize"], 4);
  EXPECT_EQ((*stored)["defaultFont"], "textsizexlarge");
  // Nothing in the open overlay is made again.
  EXPECT_EQ(o.find<platform::Text>("optionsTitle"), title);
  // Step 2 gave 17 + 5 * 2 = 27 here and 16 + 5 * 2 = 26 for the section; both stay although the
  // record now holds step 4.
  EXPECT_EQ(title->size(), 27);
  EXPECT_EQ(section->size(), 26);
  EXPECT_EQ(o.find<SegmentedControl>("defaultFont")->selectedIndex(), 4);

  o.overlay()->requestClose(app::options::CloseTrigger::CloseButton);
  o.app->advance(1000);
  // overlay() finds the scene by name, so the object is still there after the close; the missing
  // view shows that the next opening has to build its texts again.
  ASSERT_FALSE(o.overlay()->view());
  o.open(1500);
  EXPECT_EQ(o.find<platform::Text>("optionsTitle")->size(), 37);
  EXPECT_EQ(o.find<platform::Text>("settingsTitle")->size(), 36);
  EXPECT_EQ(o.find<platform::Text>("examenTitle")->size(), 36);
  EXPECT_EQ(o.find<SegmentedControl>("defaultFont")->selectedIndex(), 4);
}

// With both fields empty the step comes from the screen: 640 x 960 gives step 2 and a title of 27,
// 720 x 1280 gives step 3 and a title of 32.
TEST(TextSize, SizeOfARecordWithoutOneFollowsTheScreen) {
  struct Case {
    double w, h;
    int step;
  } cases[] = {{640, 960, 2}, {720, 1280, 3}};
  for (auto c : cases) {
    Overlay o({.contentWidth = c.w, .contentHeight = c.h});
    o.settings().defaultFontSize.reset();
    o.settings().defaultFont.reset();
    o.open(1500);
    EXPECT_EQ(o.find<platform::Text>("optionsTitle")->size(), 17 + 5 * c.step) << c.w;
    EXPECT_EQ(o.find<SegmentedControl>("defaultFont")->selectedIndex(), c.step);
    EXPECT_FALSE(o.settings().defaultFontSize);  // read, not written
  }
}
