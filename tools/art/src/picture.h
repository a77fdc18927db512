#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "text.h"

namespace art {

// One row of content/catalog.tsv.
struct Examen {
  int row;
  std::string english;
  std::string spanish;
  std::string theme;
  bool whiteButton;  // the white menu button stands on this picture
  int width, height;
};

struct Env {
  const Faces& faces;
  double w, h;  // the picture's base size; drawing is in these units
};

// A picture file and how to draw it. The drawing works in base units; the
// @2x twin is the same drawing at twice the pixels.
struct Picture {
  enum Format { Png, Jpeg, Gif };
  std::string path;  // under resources/
  int w, h;
  bool retina;
  Format format;
  bool usesText;  // text layout is not thread-safe: such pictures are drawn one at a time
  std::function<void(cairo_t*, const Env&)> draw;
  JpegQuality quality{85, 85};
  JpegQuality twinQuality{0, 0};  // of the larger twins; a luma of 0: the same as the base
  // Shown at a share of the content area (a panel, an emblem, a header), so
  // more units on a larger class; otherwise at a fixed number of units (a
  // button, an icon).
  bool followsContent = false;
  // The twins' pixels against the base's. 0 gives the twin that covers its
  // classes' largest need, the base being drawn for a 720 x 1280 content area:
  // - @2x, loaded from a scale of 1.5 until @4x takes over at 3: for a picture
  //   that follows the content, twice the 1200 x 1920 class (2 x 1200 / 720 of
  //   the base); for one of fixed units, three times the base;
  // - @ip5, the tall iPhones' 640 x 1136 scaled twice: 2 x 1136 / 1280 of the
  //   base for a picture that follows the content, twice the base otherwise.
  // A height, where given, sets the twin by its rows instead.
  double retinaFactor = 0;
  double ip5Factor = 0;
  int retinaHeight = 0;
  int ip5Height = 0;
  bool tallIphoneTwin = true;  // false: no @ip5, for a picture that class never shows
  bool quad = false;  // also an @4x twin at four times the base, for screens scaled 3 and more
  // Checks each drawn size and throws when it does not hold.
  std::function<void(cairo_surface_t*)> verify = nullptr;
};

// One size of a picture: its file suffix and its pixel size.
struct Variant {
  std::string suffix;
  int w, h;
};
std::vector<Variant> variantsOf(const Picture& p);

// Reads content/catalog.tsv; throws on a malformed line or a count other than 34.
std::vector<Examen> readCatalog(const std::string& path);
// "assets/backgrounds/7-The People I Met.jpg": the English title with its spaces.
std::string backgroundFile(const Examen& x);
// "assets/circles/12-A-Hard-Conversation.png": hyphens between the words,
// except row 7, whose emblem keeps its spaces ("7-The People I Met.png").
std::string emblemFile(const Examen& x);
// "pic.png" -> "pic@2x.png".
std::string withSuffix(const std::string& path, const std::string& suffix);

// Draws the picture and writes it (and its @2x twin) under outDir.
void writePicture(const Picture& p, const Faces& faces, const std::string& outDir);

void addInterface(std::vector<Picture>& out);
void addEmblems(std::vector<Picture>& out, const std::vector<Examen>& examens);
void addScenes(std::vector<Picture>& out, const std::vector<Examen>& examens);

// The bases are drawn for the 720 x 1280 content area; the 1200 x 1920 class,
// the largest that loads @2x, gives a picture that follows the content up to
// 1200 / 720 as many units.
constexpr double kLargestClassShare = 1200.0 / 720;
// The examen pictures are shown H tall in portrait. Their @2x twins cover a
// 720 x 1280 content area scaled 2.5 times (a 1440 x 3200 phone's full height,
// an iPad to 3.1, the 1200 x 1920 class to 1.67): as far as the size budget
// allows; twice the 1200 x 1920 class, 3840 rows, would take some 4 MB more.
// Their @ip5 twins cover twice the tall iPhones' 640 x 1136.
constexpr int kRetinaHeight = 3200;
constexpr int kIp5Height = 2272;
constexpr JpegQuality kSceneQuality{88, 75};
// The twins have ten to thirty times the pixels: each pixel is smaller on the
// screen and hides the coarser quantisation of the detail. The block means
// stay at one level whatever the quality (a slow gradient keeps within steps
// of one level; checked by the tests), so the quality is set by the detail
// alone; 68 keeps the texture of the paint as the screen shows it.
constexpr JpegQuality kSceneTwinQuality{68, 55};
// The menu button stands in the top band of the picture; a tall screen may
// show any part of the picture's width there, so every part of the band is
// checked: dark enough under the white button, light enough under the dark one.
constexpr double kButtonBand = 0.12;  // of the picture's height
constexpr int kButtonBandParts = 8;
constexpr double kWhiteButtonMaxLuminance = 0.50;
constexpr double kDarkButtonMinLuminance = 0.62;
// Mean luminance of each part of the top band, from the left.
std::vector<double> buttonBandLuminance(cairo_surface_t* s);
// Throws when the band does not suit the row's menu button.
void checkButtonTone(cairo_surface_t* s, bool whiteButton, const std::string& name);

// All examen pictures side by side, each with its emblem and title, in one PNG.
void writeContactSheet(const std::vector<Examen>& examens, const Faces& faces,
                       const std::string& path);

}  // namespace art
