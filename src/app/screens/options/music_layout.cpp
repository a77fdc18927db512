#include "app/screens/options/music_layout.h"

#include <algorithm>
#include <cmath>

#include "funx/value.h"

namespace app::options {

namespace {
constexpr double kRowStep = 48;              // label centres one below the other
constexpr double kRowRoom = kRowStep * 1.1;  // the room one row asks for
constexpr double kPromptToSwitches = 18;     // the switch group sits above the prompt's centre
}  // namespace

double roundHalfUp(double v) {
  return std::floor(v + 0.5);
}

MusicListLayout layoutMusicList(const MusicListInput& in, std::ostream& console) {
  MusicListLayout out;
  const double W = in.W;
  const int n = std::max(0, in.count);
  int P = static_cast<int>(roundHalfUp(n / 2.0));
  double C = 0.4;
  double X = 0.01;
  out.x0 = 0.11 * W;

  const double switchTop = in.M - kPromptToSwitches;
  const double room = in.panelBottom - switchTop - kRowStep;
  double fits = roundHalfUp(room / kRowRoom);
  if (fits > room / kRowRoom) {
    fits -= 1;
    console << "radioColumnStackMax rounded up" << std::endl;
  }
  out.fittingRows = static_cast<int>(fits);
  int F = out.fittingRows;
  if (F <= 0 && n > 0) {
    // Not even one row fits: keep every choice on the top row, each in a
    // column of its own across the width, rather than columns of no width.
    out.noRowFits = true;
    F = 1;
    console << "mainSettings - no room for a row of music choices; one row per column" << std::endl;
  }
  if (n > 0 && F < P) {
    C = 0.85 / n * F;
    console << "Column Width: " << funx::numberToText(C) << std::endl;
    P = F;
    out.x0 = W / n;
    out.narrowed = true;
  }
  out.rowsPerColumn = P;
  out.columnWidth = C;
  out.labelSize = (W > in.H && W < 1000) ? 17 : 22;

  int k = 1, E = P, column = 1;
  double ymax = 0;
  for (int i = 1; i <= n; ++i) {
    double y = kRowStep * k - 22;
    if (y + switchTop + in.panelTop + 100 > in.panelBottom) E = i;
    out.choices.push_back({X * W, y, y + 22, column});
    console << "currentColumnMax is: " << E << " and i is: " << i << std::endl;
    if (E == i) {
      X += C;
      E += P;
      k = 0;
      if (i < n) ++column;
    }
    ++k;
    ymax = std::max(ymax, y);
  }
  out.columns = n > 0 ? column : 0;
  out.ymax = ymax;
  out.rememberLabelY = ymax + 48;
  out.rememberBoxX = 0.01 * W;
  out.rememberBoxY = ymax + 70;
  return out;
}

}  // namespace app::options
