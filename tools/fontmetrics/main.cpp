// fontmetrics: measures the app's font files and writes the text engine's
// metrics file (one line of fourteen numbers per font) and variations file
// (the bold and italic faces not named by the "-Bold"/"-Italic" pattern).
//
//   fontmetrics --fonts-dir DIR --out-metrics FILE --out-variations FILE
//               [--prefix fonts/] [font files...]
//
// Every .ttf and .otf of DIR is measured, then the files named on the command
// line. A font's name is the prefix followed by its file name without the
// extension, as the style sheet names it ("fonts/OpenSans-Bold").
// The output files are only rewritten when their text changes.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "measure.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  std::string fontsDir, outMetrics, outVariations, prefix = "fonts/";
  std::vector<std::string> files;
};

void usage(std::ostream& os) {
  os << "usage: fontmetrics [--fonts-dir DIR] --out-metrics FILE --out-variations FILE\n"
        "                   [--prefix NAME_PREFIX] [font files...]\n";
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::cerr << "fontmetrics: " << a << " needs a value\n";
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (a == "--fonts-dir") {
      if (!value(o.fontsDir)) return false;
    } else if (a == "--out-metrics") {
      if (!value(o.outMetrics)) return false;
    } else if (a == "--out-variations") {
      if (!value(o.outVariations)) return false;
    } else if (a == "--prefix") {
      if (!value(o.prefix)) return false;
    } else if (a == "-h" || a == "--help") {
      usage(std::cout);
      std::exit(0);
    } else if (a.rfind("--", 0) == 0) {
      std::cerr << "fontmetrics: unknown option " << a << "\n";
      return false;
    } else {
      o.files.push_back(a);
    }
  }
  if (o.outMetrics.empty() || o.outVariations.empty()) {
    std::cerr << "fontmetrics: --out-metrics and --out-variations are required\n";
    return false;
  }
  return true;
}

// Writes the text unless the file already holds exactly it, so that builds
// that change nothing leave the file's time alone.
bool writeIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream old;
      old << in.rdbuf();
      if (old.str() == text) return true;
    }
  }
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::cerr << "fontmetrics: cannot write " << tmp << "\n";
      return false;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    std::cerr << "fontmetrics: cannot write " << path << ": " << ec.message() << "\n";
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    usage(std::cerr);
    return 2;
  }
  std::vector<fs::path> files;
  if (!o.fontsDir.empty()) {
    if (!fs::is_directory(o.fontsDir)) {
      std::cerr << "fontmetrics: not a folder: " << o.fontsDir << "\n";
      return 1;
    }
    files = fontmeasure::fontFiles(o.fontsDir);
  }
  for (const auto& f : o.files) files.emplace_back(f);

  fontmeasure::Library lib;
  std::vector<fontmeasure::FaceInfo> faces;
  std::set<std::string> seen;
  bool failed = false;
  for (const auto& file : files) {
    std::string name = o.prefix + file.stem().string();
    if (!seen.insert(name).second) {
      std::cerr << "fontmetrics: " << file.string() << ": the name " << name
                << " is already taken, file skipped\n";
      continue;
    }
    std::string error;
    if (auto face = lib.measure(file.string(), name, &error))
      faces.push_back(std::move(*face));
    else {
      std::cerr << "fontmetrics: " << error << "\n";
      failed = true;
    }
  }
  if (failed) return 1;

  std::string metrics =
      "# Font metrics at size 72, written by tools/fontmetrics from the font files.\n"
      "# name = sampledFontSize, characterWidth, characterHeight, ascender, descender,\n"
      "#        textWidth, textHeight, maxHorizontalAdvance, originX, originY, x1, y1, x2, y2\n";
  for (const auto& f : faces) metrics += fontmeasure::metricsLine(f) + "\n";

  std::string variations =
      "# Bold and italic faces not named by the -Bold, -Italic, -BoldItalic pattern,\n"
      "# written by tools/fontmetrics.\n";
  for (const auto& [key, face] : fontmeasure::variations(faces))
    variations += key + " = " + face + "\n";

  if (!writeIfChanged(o.outMetrics, metrics) || !writeIfChanged(o.outVariations, variations))
    return 1;
  std::cout << "fontmetrics: " << faces.size() << " fonts measured\n";
  return 0;
}
