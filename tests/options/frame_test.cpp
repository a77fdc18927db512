/*
 * Drives the options overlay inside a test app: a test changes settings, opens the overlay, taps
 * or presses keys, moves the clock by hand and reads positions, alphas, reported events and calls
 * to the screen beneath. Settings go in before open, because the overlay starts from them. A tap
 * itself takes frames, so tests of closing times work out the moment the tap ends before making
 * it. The helpers turn object names and segment labels into taps, and run frames until a closing
 * view has been dropped.
 */
#include <gtest/gtest.h>

#include "overlay_fixture.h"
#include "platform/widgets/segmented_control.h"

using namespace options_test;
using app::MainSettings;
using platform::widgets::SegmentedControl;

namespace {
// Taps the centre of a named object of the overlay.
void tapOn(Overlay& o, const std::string& name) {
  auto [x, y] = o.centre(name);
  o.app->tap(x, y);
}

// The overlay's view lives until its closing slide has run, then is dropped.
// Returns how long after now the view went, in whole frames.
double msUntilDiscarded(Overlay& o, double limit = 3000) {
  // The result counts from this call, not from the close, so tests that tapped earlier subtract
  // their own start time. Steps of one frame, about 16.67 ms, can make it up to a frame late. A
  // view that never goes ends the loop at the limit instead of hanging the test.
  double start = o.app->now();
  while (o.overlay()->view() && o.app->now() - start < limit) o.app->advance(1000.0 / 60);
  return o.app->now() - start;
}

// Taps a segment of a segmented control by its label.
void pressSegment(Overlay& o, const std::string& control, const std::string& label) {
  auto c = o.find<SegmentedControl>(control);
  // A failed ASSERT leaves this helper but not the calling test, which carries on with the failure
  // recorded.
  ASSERT_TRUE(c);
  // Segments count from 1, so the last index is segmentCount() itself. The middle of the label's
  // bounds is used as the point to tap.
  for (int i = 1; i <= c->segmentCount(); ++i) {
    if (c->label(i)->text() != label) continue;
    auto b = c->label(i)->contentBounds();
    o.app->tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    return;
  }
  FAIL() << "no segment " << label;
}
}  // namespace

TEST(OptionsFrame, CloseButtonSizeBySumOfSides) {
  // Both limits belong to the larger size: 1700 still gives 188 x 67 and 1700.01 drops to 155 x
  // 55; 2000 still gives 155 x 55 and 2000.01 drops to 133 x 47.
  struct Case {
    double sum, w, h;
  } cases[] = {{1600, 188, 67}, {1700, 188, 67},    {1700.01, 155, 55},
               {2000, 155, 55}, {2000.01, 133, 47}, {3584, 133, 47}};
  for (auto c : cases) {
    auto s = MainSettings::closeButtonSize(c.sum);
    EXPECT_EQ(s.width, c.w) << c.sum;
    EXPECT_EQ(s.height, c.h) << c.sum;
  }
  // And the built button follows it: a 720 x 1280 phone sums to 2000.
  Overlay o;
  o.open(1200);
  auto close = o.find("closeButton");
  ASSERT_TRUE(close);
  EXPECT_EQ(close->width(), 155);
  EXPECT_EQ(close->height(), 55);
}

TEST(OptionsFrame, OpeningSaysReportsAndSetsTheClickVolumes) {
  Overlay o;
  harness::Console console;
  o.open();
  auto lines = console.lines();
  const std::string rule(61, '-');
  std::vector<std::string> expected = {"mainSettings - started.", rule,
                                       "mainSettings - Options Menu Opened | 2026-03-04", rule};
  // Only the prefixed lines and the 61-dash rules are compared, in their order, so other output
  // during the opening does not matter. Searching with rfind from position 0 can match at the
  // start alone, which makes it a prefix test.
  std::vector<std::string> got;
  for (auto& l : lines)
    if (l.rfind("mainSettings - ", 0) == 0 || l == rule) got.push_back(l);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(o.events->count("Examen Reading", "Options Menu Opened"), 1u);
  EXPECT_EQ(o.events->events().back().label, "2026-03-04");
  EXPECT_DOUBLE_EQ(o.app->audio().getVolume(11), 0.11);
  EXPECT_DOUBLE_EQ(o.app->audio().getVolume(12), 0.21);
  EXPECT_EQ(o.app->background.r, 0.27);
  EXPECT_EQ(o.app->background.g, 0.33);
  EXPECT_EQ(o.app->background.b, 0.34);
}

TEST(OptionsFrame, LayoutInPortraitAndLandscape) {
  for (bool landscape : {false, true}) {
    Overlay o({.landscape = landscape});
    o.settings().defaultFontSize = 2;
    o.open(1200);
    const double W = o.app->contentWidth(), H = o.app->contentHeight();
    // On the 720 x 1280 phone B is 0.07 * 1280 + 65 = 154.6 and T is 290.6. Turned, H is 720, and
    // they become 115.4 and 251.4.
    const double B = 0.07 * H + 65;
    auto& g = o.overlay()->geometry();
    EXPECT_DOUBLE_EQ(g.B, B);
    EXPECT_DOUBLE_EQ(g.T, B + 136);
    EXPECT_DOUBLE_EQ(g.panelTop, (landscape ? 0.05 : 0.035) * H);
    EXPECT_DOUBLE_EQ(g.panelBottom, (landscape ? 0.95 : 0.965) * H);

    auto wide = o.find("panelWide"), tall = o.find("panelTall");
    auto used = landscape ? wide : tall, unused = landscape ? tall : wide;
    EXPECT_EQ(unused->alpha, 0) << landscape;
    EXPECT_EQ(used->alpha, 1);
    EXPECT_DOUBLE_EQ(used->width(), (landscape ? 0.92 : 0.94) * W);
    EXPECT_DOUBLE_EQ(used->height(), (landscape ? 0.9 : 0.93) * H);
    EXPECT_DOUBLE_EQ(used->x, W / 2);
    EXPECT_DOUBLE_EQ(used->y, H / 2);

    auto title = o.find<platform::Text>("optionsTitle");
    EXPECT_EQ(title->text(), "Opciones");
    EXPECT_EQ(title->size(), 27);
    EXPECT_DOUBLE_EQ(title->contentBounds().xMin, 0.08 * W);
    EXPECT_DOUBLE_EQ(title->y, (landscape ? 0.11 : 0.07) * H);

    auto bar = o.find<SegmentedControl>("navbar");
    EXPECT_EQ(bar->width(), 3 * 114);
    EXPECT_EQ(bar->height(), 67);
    EXPECT_DOUBLE_EQ(bar->x, W / 2);
    EXPECT_DOUBLE_EQ(bar->y, B);
    EXPECT_EQ(bar->label(1)->font(), "fonts/MyriadPro-Light");
    EXPECT_EQ(bar->label(1)->size(), 19);

    auto help = o.find("helpButton");
    // Half of the bar's 342, plus 32, from the middle: 563 on a 720 wide screen. A new segment
    // width has to be carried into this sum as well.
    EXPECT_DOUBLE_EQ(help->x, W / 2 + 3 * 114 / 2.0 + 32);
    EXPECT_DOUBLE_EQ(help->y, B);
    EXPECT_EQ(help->width(), 32);
    EXPECT_DOUBLE_EQ(help->alpha, 0.76);

    auto close = o.find("closeButton");
    EXPECT_DOUBLE_EQ(close->x, 0.8212 * W);
    EXPECT_DOUBLE_EQ(close->y, (landscape ? 0.11 : 0.0703) * H);

    // Bottom to top: panels, help, strip, bar, title, close.
    std::vector<std::string> order;
    for (auto& c : o.overlay()->view()->children()) order.push_back(c->name);
    EXPECT_EQ(order,
              (std::vector<std::string>{"panelWide", "panelTall", "helpButton", "sectionStrip",
                                        "navbar", "optionsTitle", "closeButton"}));
    auto strip = o.find<platform::Group>("sectionStrip");
    // Sections stand one, two and three widths along inside the strip, so moving the strip to -n *
    // W brings section n to the left edge of the screen.
    EXPECT_EQ(o.find("examenSection")->x, W);
    EXPECT_EQ(o.find("settingsSection")->x, 2 * W);
    EXPECT_EQ(o.find("aboutSection")->x, 3 * W);
    EXPECT_EQ(strip->y, 0);
  }
}

TEST(OptionsFrame, OpensOnTheStoredSection) {
  // With no stored section the first one is shown. For section 2 on a 720 wide screen the strip
  // stands at -1440, which cancels the section's own 1440.
  struct Case {
    std::optional<int> segment;
    int shown;
    const char* label;
  } cases[] = {
      {1, 1, "Exámenes"}, {2, 2, "Ajustes"}, {3, 3, "Sobre"}, {std::nullopt, 1, "Exámenes"}};
  for (auto c : cases) {
    Overlay o;
    o.settings().optionsSegment = c.segment;
    o.open(1200);
    EXPECT_DOUBLE_EQ(o.find("sectionStrip")->x, -c.shown * o.app->contentWidth()) << c.label;
    EXPECT_EQ(o.find<SegmentedControl>("navbar")->selectedLabel(), c.label);
  }
}

TEST(OptionsFrame, SectionsFadeInAfterTheWait) {
  Overlay o;
  o.open();
  auto ex = o.find("examenSection"), st = o.find("settingsSection"), ab = o.find("aboutSection");
  EXPECT_EQ(ex->alpha, 0);
  // The wait is 840 ms and the fade 555 ms. The checks fall at 830, just before the fade; at 1127
  // (555 / 2 is 277 in whole numbers), about 287 ms into it; and at 1424, past its end at 1395.
  o.app->advance(830);
  EXPECT_EQ(ex->alpha, 0);
  o.app->advance(20 + 555 / 2);
  EXPECT_GT(ex->alpha, 0.3);
  EXPECT_LT(ex->alpha, 0.8);
  o.app->advance(555 / 2 + 20);
  for (auto& g : {ex, st, ab}) EXPECT_EQ(g->alpha, 1) << g->name;
}

TEST(OptionsFrame, SectionChangeMovesTheStripAndReports) {
  struct Case {
    const char* label;
    int at;
    const char* line;
    const char* action;
  } cases[] = {{"Ajustes", 2, "Settings Clicked", "Settings"},
               {"Sobre", 3, "About Clicked", "About"},
               {"Exámenes", 1, "Examens Clicked", "Examens"}};
  Overlay o;
  o.open(1500);
  const double W = o.app->contentWidth();
  auto strip = o.find("sectionStrip");
  for (auto c : cases) {
    // A new console and a cleared event list for each press keep the counts to that press. The
    // cases must name a section other than the one showing, or the strip would not differ from
    // before.
    harness::Console console;
    o.events->clear();
    double before = strip->x;
    pressSegment(o, "navbar", c.label);
    EXPECT_TRUE(console.contains(std::string("mainSettings - ") + c.line + "\n")) << c.label;
    EXPECT_EQ(o.events->count(c.line, c.action), 1u) << c.label;
    EXPECT_EQ(o.events->events().back().label, "2026-03-04");
    // A 200 ms move: under way after the tap's frames, done by 200 ms.
    EXPECT_NE(strip->x, -c.at * W);
    EXPECT_NE(strip->x, before);
    o.app->advance(200);
    EXPECT_DOUBLE_EQ(strip->x, -c.at * W) << c.label;
  }
  // No save and no change of the stored section.
  EXPECT_EQ(o.settings().optionsSegment, 1);
  EXPECT_FALSE(o.stored());
}

TEST(OptionsFrame, CloseButtonSlidesOutIn800msAndCallsOverlayOutOnce) {
  Overlay o;
  o.open(1500);
  auto strip = o.find("sectionStrip"), st = o.find("settingsSection"), ab = o.find("aboutSection");
  // A tap ends (and closes) on its third frame.
  double tapped = o.app->now() + 3 * 1000.0 / 60;
  tapOn(o, "closeButton");
  // An exact match: overlayOut comes as the close begins, not when the slide ends.
  EXPECT_EQ(o.beneath->overlayOutAt, tapped);
  EXPECT_EQ(o.beneath->overlayOuts, 1);
  EXPECT_FALSE(o.isOpen());
  // The fades run together with the slide: the about page is gone first.
  o.app->advance(70);
  EXPECT_EQ(ab->alpha, 0);
  o.app->advance(50);
  EXPECT_EQ(st->alpha, 0);
  EXPECT_GT(strip->alpha, 0);
  o.app->advance(250);
  EXPECT_EQ(strip->alpha, 0);
  msUntilDiscarded(o);
  EXPECT_NEAR(o.app->now() - tapped, 800, 1000.0 / 60);
  EXPECT_EQ(o.beneath->overlayOuts, 1);
  EXPECT_FALSE(o.stored());  // the close button saves nothing
}

TEST(OptionsFrame, SecondCloseRequestWhileClosingIsIgnored) {
  Overlay o;
  o.open(1500);
  auto* ov = o.overlay();
  double tapped = o.app->now() + 3 * 1000.0 / 60;
  tapOn(o, "closeButton");
  o.app->advance(100);
  // Both requests fall inside the running slide. Neither may restart it, shorten it or call
  // overlayOut a second time.
  ov->requestClose(app::options::CloseTrigger::ExamenChosen);
  ov->requestClose(app::options::CloseTrigger::CloseButton);
  EXPECT_TRUE(o.app->key("escape"));  // still the overlay's: the app does not quit
  EXPECT_FALSE(o.app->quitting());
  msUntilDiscarded(o);
  EXPECT_EQ(o.beneath->overlayOuts, 1);
  // The slide kept its 800 ms; a 500 ms close would have ended sooner.
  EXPECT_GT(o.app->now() - tapped, 790);
}

TEST(OptionsFrame, ClosingBeforeTheFadeInLeavesNoFadeBehind) {
  Overlay o;
  o.open(400);
  // Found before the close, because the view can no longer be searched by the time the alpha is
  // read.
  auto ex = o.find("examenSection");
  size_t timersBefore = o.app->timers().count();
  o.overlay()->requestClose(app::options::CloseTrigger::CloseButton);
  EXPECT_LT(o.app->timers().count(), timersBefore);  // the 840 ms wait is cancelled
  // Long enough for both the 800 ms slide and the 840 ms wait to have run out, so a fade left
  // behind would show.
  o.app->advance(2000);
  EXPECT_FALSE(o.overlay()->view());
  EXPECT_EQ(ex->alpha, 0);  // the discarded section was never faded in
  EXPECT_EQ(o.app->transitions().count(), 0u);
  // Opened again, it waits its own 840 ms afresh.
  o.open(700);
  EXPECT_EQ(o.find("examenSection")->alpha, 0);
  // 700 + 800 is 1500 ms since the second opening, past the 1395 ms at which wait and fade end.
  o.app->advance(800);
  EXPECT_EQ(o.find("examenSection")->alpha, 1);
}

TEST(OptionsFrame, RotationWhileOpenClosesWithTheLongSlide) {
  Overlay o;
  o.open(1500);
  o.app->rotate();
  double turned = o.app->now();
  EXPECT_EQ(o.beneath->overlayOuts, 1);
  EXPECT_EQ(o.beneath->overlayOutAt, turned);
  auto strip = o.find("sectionStrip");
  // After a tap on the close button the strip would already be at alpha 0 by now.
  o.app->advance(500);
  EXPECT_EQ(strip->alpha, 1);  // no fades for a rotation
  msUntilDiscarded(o);
  EXPECT_NEAR(o.app->now() - turned, 1100, 1000.0 / 60);
  EXPECT_EQ(o.beneath->overlayOuts, 1);
}

TEST(OptionsFrame, TurnThatKeepsTheWidthLeavesItOpen) {
  Overlay o;
  o.open(1500);
  o.app->setOrientation(platform::Orientation::Portrait);  // reported, nothing turned
  // Longer than the 1100 ms slide of a rotation, so a close begun by mistake would have finished.
  o.app->advance(1500);
  EXPECT_TRUE(o.isOpen());
  EXPECT_EQ(o.beneath->overlayOuts, 0);
}

TEST(OptionsFrame, EscapeClosesLikeTheCloseButton) {
  Overlay o;
  o.open(1500);
  auto ab = o.find("aboutSection");
  // key returns true when the press was handled. While the overlay is there it takes the key, and
  // the app must not quit.
  EXPECT_TRUE(o.app->key("escape"));
  EXPECT_FALSE(o.app->quitting());
  EXPECT_EQ(o.beneath->overlayOuts, 1);
  o.app->advance(70);
  EXPECT_EQ(ab->alpha, 0);  // the close button's 67 ms fade
  msUntilDiscarded(o);
  // Closed, the key is the app's again.
  EXPECT_TRUE(o.app->key("escape"));
  EXPECT_TRUE(o.app->quitting());
}

// Taps that hit no control are still kept from the screen beneath, and they do not close the
// overlay either.
TEST(OptionsFrame, TouchesDoNotReachTheScreenBeneath) {
  Overlay o;
  o.open(1500);
  // Over the panel, and in the margin outside it.
  o.app->tap(o.app->contentWidth() / 2, o.app->contentHeight() - 5);
  o.app->tap(3, 3);
  EXPECT_EQ(o.beneath->touches, 0);
  EXPECT_TRUE(o.isOpen());
}
