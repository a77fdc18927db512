#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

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
  int quality = 85;
};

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

}  // namespace art
