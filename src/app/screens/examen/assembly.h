#pragma once

namespace app {

// The measures of the examen screen's assembly, in content units, worked out
// from the content size (W, H), the aspect ratio H / W to two decimals and
// the screen's pixel size.

struct PanelPlace {
  bool wide = false;  // roundedRectWide.png, else roundedRectTall.png
  double x = 0, y = 0, width = 0, height = 0;
  double dotOffset = 0;
};
PanelPlace panelPlace(double W, double H, double pixelWidth, double pixelHeight);

// The examen's picture for its pixel size and the crop choice c (0, 1, 2).
struct PicturePlace {
  double x = 0, y = 0, width = 0, height = 0;
};
PicturePlace picturePlace(double W, double H, double pixelWidth, double pixelHeight, int crop);

// The title page's pieces: title, header image and square emblem.
struct TitlePagePlace {
  bool wideHeader = false;  // todays-examen-wide.png, else -tall.png
  double titleY = 0;
  double headerY = 0, headerWidth = 0, headerHeight = 0;
  double emblemY = 0, emblemSize = 0;
};
TitlePagePlace titlePagePlace(double W, double H, double ratio);

// H / W rounded half up to two decimals.
double roundedRatio(double W, double H);

}  // namespace app
