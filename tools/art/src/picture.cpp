/*
 * Reads the catalog into checked rows, derives asset paths from them, and renders a picture
 * description at several pixel sizes. writePicture asks variantsOf for the sizes and gives each
 * its own canvas, scaled so that the same draw callback keeps working in base units. Malformed
 * rows and failed picture checks surface as exceptions.
 */
#include "picture.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "canvas.h"

namespace art {

// Blank lines and lines starting with # are skipped before the numbering check, and columns past
// the seventh are ignored. A number that does not parse leaves through std::stoi's own exception.
std::vector<Examen> readCatalog(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the catalog " + path);
  std::vector<Examen> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols;
    std::stringstream ls(line);
    std::string c;
    while (std::getline(ls, c, '\t')) cols.push_back(c);
    if (cols.size() < 7) throw std::runtime_error("short catalog line: " + line);
    if (cols[4] != "white" && cols[4] != "dark")
      throw std::runtime_error("button tone must be white or dark: " + line);
    Examen x{std::stoi(cols[0]), cols[1],           cols[2], cols[3], cols[4] == "white",
             std::stoi(cols[5]), std::stoi(cols[6])};
    if (x.row != static_cast<int>(out.size()) + 1)
      throw std::runtime_error("catalog rows must run 1, 2, 3...: " + line);
    if (x.width <= 0 || x.height <= 0) throw std::runtime_error("bad picture size: " + line);
    out.push_back(x);
  }
  if (out.size() != 34) throw std::runtime_error("the catalog should list 34 examens");
  return out;
}

std::string backgroundFile(const Examen& x) {
  return "assets/backgrounds/" + std::to_string(x.row) + "-" + x.english + ".jpg";
}

std::string emblemFile(const Examen& x) {
  std::string title = x.english;
  if (x.row != 7)
    for (char& ch : title)
      if (ch == ' ') ch = '-';
  return "assets/circles/" + std::to_string(x.row) + "-" + title + ".png";
}

// A dot counts only in the last path part: "a.b/pic" with "@2x" becomes "a.b/pic@2x".
std::string withSuffix(const std::string& path, const std::string& suffix) {
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
  return path.substr(0, dot) + suffix + path.substr(dot);
}

std::vector<Variant> variantsOf(const Picture& p) {
  std::vector<Variant> out{{"", p.w, p.h}};
  // A given height wins over the factor. With no overrides, a 720 x 1280 picture that follows the
  // content gets 2400 x 4267 for @2x and 1278 x 2272 for @ip5.
  auto scaled = [&](const char* suffix, int height, double factor) {
    double k = height > 0 ? static_cast<double>(height) / p.h : factor;
    out.push_back(
        {suffix, static_cast<int>(std::lround(p.w * k)), static_cast<int>(std::lround(p.h * k))});
  };
  if (p.retina) {
    double twice = p.retinaFactor > 0 ? p.retinaFactor
                   : p.followsContent ? 2.0 * kLargestClassShare
                                      : 3.0;
    double ip5 = p.ip5Factor > 0 ? p.ip5Factor : p.followsContent ? 2.0 * 1136 / 1280 : 2.0;
    scaled("@2x", p.retinaHeight, twice);
    if (p.tallIphoneTwin) scaled("@ip5", p.ip5Height, ip5);
  }
  if (p.quad) scaled("@4x", 0, 4.0);
  return out;
}

void writePicture(const Picture& p, const Faces& faces, const std::string& outDir) {
  for (const auto& v : variantsOf(p)) {
    Canvas canvas(v.w, v.h);
    // Rounding can leave the two ratios slightly apart, so each axis takes its own and the drawing
    // fills the canvas.
    cairo_scale(canvas.cr(), static_cast<double>(v.w) / p.w, static_cast<double>(v.h) / p.h);
    p.draw(canvas.cr(), Env{faces, static_cast<double>(p.w), static_cast<double>(p.h)});
    // Runs before the file is written: a throw keeps this size off the disk, while sizes done
    // earlier stay.
    if (p.verify) p.verify(canvas.surface());
    std::string file = outDir + "/" + withSuffix(p.path, v.suffix);
    switch (p.format) {
      case Picture::Png:
        canvas.writePng(file);
        break;
      case Picture::Jpeg:
        canvas.writeJpeg(file,
                         v.suffix.empty() || p.twinQuality.luma == 0 ? p.quality : p.twinQuality);
        break;
      case Picture::Gif:
        canvas.writeGif(file);
        break;
    }
  }
}

}  // namespace art
