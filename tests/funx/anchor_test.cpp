/*
 * Checks how anchor names become anchor fractions, how the zeroing variant also moves an object,
 * how lower-case style words are turned into anchor names, and how a guide square is added to a
 * group. The tests put known values into an object's fields, call a funx function on its raw
 * pointer and read the fields back. Tables pair an input with its exact outcome. The word repair
 * is tested alone and then chained into the anchor call, since its output serves as an anchor
 * name.
 */
#include <gtest/gtest.h>

#include "funx/anchor.h"
#include "platform/display/factory.h"
#include "platform/display/shapes.h"

using funx::Value;

namespace {

// An object whose anchor point is neither a corner nor the centre, so that a
// coordinate left unchanged shows.
std::shared_ptr<platform::Rect> oddlyAnchored() {
  auto r = std::make_shared<platform::Rect>(40, 20);
  r->anchorX = 0.3;
  r->anchorY = 0.7;
  return r;
}

TEST(Anchor, NamesSetAnchorFractions) {
  struct Case {
    Value name;
    double x, y;
  } cases[] = {
      {"TopLeft", 0, 0},
      {"TopCenter", 0.5, 0},
      {"TopRight", 1, 0},
      {"CenterLeft", 0, 0.5},
      {"Center", 0.5, 0.5},
      {"CenterRight", 1, 0.5},
      {"BottomLeft", 0, 1},
      {"BottomCenter", 0.5, 1},
      {"BottomRight", 1, 1},
      {"Left", 0, 0.7},
      {"Right", 1, 0.7},
      {"Top", 0.3, 0},
      {"Bottom", 0.3, 1},
      {"TopLeftReferencePoint", 0, 0},
      {"TopCenterReferencePoint", 0.5, 0},
      {"TopRightReferencePoint", 1, 0},
      {"CenterLeftReferencePoint", 0, 0.5},
      {"CenterReferencePoint", 0.5, 0.5},
      {"CenterRightReferencePoint", 1, 0.5},
      {"BottomLeftReferencePoint", 0, 1},
      {"BottomCenterReferencePoint", 0.5, 1},
      {"BottomRightReferencePoint", 1, 1},
      // Not anchor names: the centre.
      {"topleft", 0.5, 0.5},
      {"LeftReferencePoint", 0.5, 0.5},
      {"ReferencePoint", 0.5, 0.5},
      {"Bottom-Right", 0.5, 0.5},
      {" TopLeft", 0.5, 0.5},
      {"", 0.5, 0.5},
      {Value(), 0.5, 0.5},
      {7, 0.5, 0.5},
  };
  for (const auto& c : cases) {
    // A fresh object per case, because a single-side name leaves one fraction alone: "Left"
    // expects the 0.7 set by oddlyAnchored, which an earlier case would have overwritten.
    auto r = oddlyAnchored();
    funx::anchor(r.get(), c.name);
    EXPECT_DOUBLE_EQ(r->anchorX, c.x) << c.name;
    EXPECT_DOUBLE_EQ(r->anchorY, c.y) << c.name;
  }
}

TEST(Anchor, SingleSidesKeepTheOtherCoordinate) {
  auto r = std::make_shared<platform::Rect>(10, 10);
  r->anchorX = 0.5;
  r->anchorY = 1;
  // The 1 in anchorY differs from the 0.5 of the centre, so a side name wrongly treated as unknown
  // would show here too.
  funx::anchor(r.get(), "Left");
  EXPECT_EQ(r->anchorX, 0);
  EXPECT_EQ(r->anchorY, 1);
  r->anchorX = 1;
  r->anchorY = 0.5;
  funx::anchor(r.get(), "Top");
  EXPECT_EQ(r->anchorX, 1);
  EXPECT_EQ(r->anchorY, 0);
}

TEST(Anchor, ZeroAlsoPlacesAtTheOriginAndNoObjectIsFine) {
  auto r = oddlyAnchored();
  // Nonzero positions of both signs, so the zeros read below can only come from anchorZero.
  r->x = 33;
  r->y = -12;
  funx::anchorZero(r.get(), "BottomRight");
  EXPECT_EQ(r->anchorX, 1);
  EXPECT_EQ(r->anchorY, 1);
  EXPECT_EQ(r->x, 0);
  EXPECT_EQ(r->y, 0);
  // These calls pass by returning: a null object is ignored with or without a name.
  funx::anchor(nullptr, "TopLeft");
  funx::anchorZero(nullptr, "TopLeft");
  funx::anchorZero(nullptr);
}

TEST(FixCapsForReferencePoint, CapitalisesTheAlignmentWordsAnywhere) {
  struct Case {
    Value in;
    std::optional<std::string> want;
  } cases[] = {
      {"topleft", "TopLeft"},
      {"center", "Center"},
      {"bottom-right", "Bottom-Right"},
      {"centerright", "CenterRight"},
      {"bottomcenter", "BottomCenter"},
      {"Left", "Left"},
      {"CENTER", "CENTER"},
      {"justify", "justify"},
      {"stopwatch", "sTopwatch"},
      {"bright", "bRight"},
      {"", ""},
      {5, "5"},
      {2.5, "2.5"},
      {Value(), std::nullopt},
  };
  // The words are matched as substrings, so "stopwatch", which holds "top", becomes "sTopwatch".
  // Numbers come back as text, while an absent value stays absent.
  for (const auto& c : cases) EXPECT_EQ(funx::fixCapsForReferencePoint(c.in), c.want) << c.in;
}

TEST(FixCapsForReferencePoint, RepairsStyleSheetWordsIntoAnchorNames) {
  auto r = oddlyAnchored();
  // Without the repair "topleft" is no anchor name and gives the centre, so the zeros after the
  // next call are due to the repair.
  funx::anchor(r.get(), "topleft");
  EXPECT_EQ(r->anchorX, 0.5);
  funx::anchor(r.get(), funx::fixCapsForReferencePoint("topleft"));
  EXPECT_EQ(r->anchorX, 0);
  EXPECT_EQ(r->anchorY, 0);
  // The hyphen survives the repair, and "Bottom-Right" is no anchor name, so the object goes back
  // to the centre.
  funx::anchor(r.get(), funx::fixCapsForReferencePoint("bottom-right"));
  EXPECT_EQ(r->anchorX, 0.5);
  EXPECT_EQ(r->anchorY, 0.5);
}

TEST(AddPosRect, AddsTheGuideSquareAsLastChild) {
  struct Case {
    bool visible;
    std::vector<double> color;
    platform::Color want;
  } cases[] = {
      {false, {}, {250, 0, 0, 100}},
      {true, {}, {250, 0, 0, 100}},
      {true, {0, 250, 0}, {0, 250, 0, 255}},
      {false, {10, 20, 30, 40}, {10, 20, 30, 40}},
  };
  for (const auto& c : cases) {
    auto g = platform::newGroup();
    g->x = 50;  // the square sits on the group's own origin, wherever that is
    // This first child takes index 0, so finding the square at index 1 shows that it was appended.
    platform::newRect(30, 30, 5, 5, g.get());
    EXPECT_EQ(funx::addPosRect(g.get(), c.visible, c.color), g.get());
    ASSERT_EQ(g->numChildren(), 2u);
    auto* square = dynamic_cast<platform::Rect*>(g->child(1).get());
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->isVisible, c.visible);
    // An empty list selects the default {250, 0, 0, 100}, whereas a list of three numbers gets
    // alpha 255.
    EXPECT_EQ(square->fill, c.want);
    auto b = square->boundsInParent();
    EXPECT_EQ(b.xMin, 0);
    EXPECT_EQ(b.yMin, 0);
    EXPECT_EQ(b.xMax, 10);
    EXPECT_EQ(b.yMax, 10);
  }
  EXPECT_EQ(funx::addPosRect(nullptr, true), nullptr);
}

}  // namespace
