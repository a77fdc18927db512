#pragma once

#include <ostream>
#include <vector>

namespace app::options {

// What the music list's columns are laid out from, in content units.
struct MusicListInput {
  double W = 0, H = 0;
  double M = 0;  // vertical centre of the music prompt
  double panelTop = 0, panelBottom = 0;
  int count = 0;  // music choices
};

// Where one music choice goes. The label's position is in the label group,
// the radio button's in the switch group; both share the left edge x.
struct MusicChoicePlace {
  double x = 0;
  double labelY = 0;  // vertical centre of the label
  double radioY = 0;  // top edge of the radio button
  int column = 1;
};

struct MusicListLayout {
  int rowsPerColumn = 0;   // P
  int fittingRows = 0;     // F, as the room gave it
  bool narrowed = false;   // columns were narrowed to fit the room
  bool noRowFits = false;  // not even one row fitted: one row per column
  double columnWidth = 0;  // C, a share of W
  double x0 = 0;           // x of both groups' origins
  double labelSize = 22;
  std::vector<MusicChoicePlace> choices;
  int columns = 0;
  double ymax = 0;  // lowest label centre
  // The remember row: its label in the label group, its checkbox in the
  // switch group.
  double rememberLabelX = 8, rememberLabelY = 0;
  double rememberBoxX = 0, rememberBoxY = 0;
};

// Lays the music list out in columns that fit between the prompt and the
// panel bottom, writing the layout's console lines to `console`.
MusicListLayout layoutMusicList(const MusicListInput& in, std::ostream& console);

// Rounds to the nearest whole number, halves up (2.5 gives 3, -2.5 gives -2).
double roundHalfUp(double v);

}  // namespace app::options
