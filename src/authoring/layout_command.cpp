/*
 * Adds the layout subcommand, which runs a text through the text engine and reports where each
 * piece landed. Options arrive as text in a shared LayoutOptions; when the subcommand is parsed,
 * its callback hands them to runLayoutCommand, which checks them, reads the input, starts a
 * runtime and fills the engine's Params. describeLayout then turns the returned group into JSON
 * for standard output, and the same group is drawn to a picture if one was asked for. Standard
 * output is diverted while the engine runs and must be put back before the JSON is printed.
 */
#include "authoring/layout_command.h"
#include "app/shell/run_options.h"

#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>

#include "funx/geometry.h"
#include "platform/json/json_store.h"
#include "platform/render/renderer.h"
#include "platform/runtime.h"
#include "platform/storage/storage.h"
#include "textrender/html.h"
#include "textrender/layout.h"
#include "textrender/text_styles.h"

namespace authoring {

// The app's own definitions this command works with.
using app::parseScreenSize;

// Numbers and switches are held as text so that runLayoutCommand can convert them and answer a bad
// value with its own message and status 2. An empty string means the option was not given; the
// other initial values are also the defaults the help shows.
struct LayoutOptions {
  std::string input;
  std::string width, font = "Helvetica", size = "12", lineHeight, textAlignment = "Left";
  std::string minCharCount, maxHeight = "0", minWordLen = "2";
  std::string isHTML = "false", useHTMLSpacing = "false", testing = "false", cacheToDB = "false";
  std::string defaultStyle = "body";
  std::string textstyles;
  std::string cacheDir;
  std::string screen = "720x1280";
  std::string dataDir;
  std::string png;
};

namespace {

// Accepts exactly the words true and false, so True, yes or 1 are refused. On failure the message
// is already printed and `out` keeps its earlier value; the caller needs just the returned flag.
bool readBool(const std::string& name, const std::string& v, bool& out) {
  if (v == "true") {
    out = true;
    return true;
  }
  if (v == "false") {
    out = false;
    return true;
  }
  std::cerr << "orantia layout: --" << name << " wants true or false; got \"" << v << "\""
            << std::endl;
  return false;
}

// As in readBool, a bad value is reported here and `out` is written on success alone.
bool readNumber(const std::string& name, const std::string& v, double& out) {
  auto n = funx::parseNumber(v);
  if (!n) {
    std::cerr << "orantia layout: --" << name << " wants a number; got \"" << v << "\""
              << std::endl;
    return false;
  }
  out = *n;
  return true;
}

// A size may be a number or a text (number text, a percentage): keep the
// engine's own reading of it.
funx::Value sizeValue(const std::string& v) {
  // The percent test keeps "120%" a text whatever the number parser makes of it, while "14"
  // becomes the number 14. Text that is neither is passed on without a message, unlike in
  // readNumber.
  if (auto n = funx::parseNumber(v); n && v.find('%') == std::string::npos) return *n;
  return v;
}

nlohmann::json colorJson(const std::array<double, 4>& c) {
  return {c[0], c[1], c[2], c[3]};
}

}  // namespace

nlohmann::json describeLayout(const textrender::ResultGroup& result) {
  nlohmann::json out;
  // The key is present even without an adjustment, with null as its value, so readers of the JSON
  // can rely on it.
  out["yAdjustment"] = result.yAdjustment ? nlohmann::json(*result.yAdjustment) : nullptr;
  platform::Bounds b = result.boundsInParent();
  // Empty bounds have no usable corner, so the group's own position is reported in their place.
  double bx = b.empty() ? result.x : b.xMin, by = b.empty() ? result.y : b.yMin;
  out["bounds"] = {{"x", bx}, {"y", by}, {"width", b.width()}, {"height", b.height()}};
  nlohmann::json pieces = nlohmann::json::array();
  // The places run parallel to result.records: index i in one belongs to index i in the other.
  std::vector<textrender::PiecePlace> places = textrender::piecePlaces(result);
  for (size_t i = 0; i < result.records.size(); ++i) {
    const textrender::PieceRecord& piece = result.records[i];
    const textrender::PiecePlace& place = places[i];
    nlohmann::json j{{"text", piece.text},
                     {"x", place.left},
                     {"y", place.bottom},
                     {"width", place.width},
                     {"font", piece.font},
                     {"size", piece.size},
                     {"color", colorJson(piece.color)},
                     {"line", piece.line}};
    // Text pieces carry no "kind" key; a reader tells them by its absence.
    if (piece.kind == textrender::PieceKind::Rule) j["kind"] = "rule";
    if (piece.kind == textrender::PieceKind::Picture) j["kind"] = "picture";
    if (piece.attributes) {
      // A link's attributes, all of them together and, where the name is
      // not one of the piece's own fields, beside them (href and the like).
      nlohmann::json attrs = nlohmann::json::object();
      for (auto& [name, value] : *piece.attributes) {
        attrs[name] = value;
        // The piece's own fields win. An attribute named "font" stays under "attributes" alone,
        // while "href" appears there and beside the text.
        if (!j.contains(name)) j[name] = value;
      }
      // Set after the loop, so an attribute that is itself called "attributes" cannot displace the
      // full set.
      j["attributes"] = std::move(attrs);
    }
    pieces.push_back(std::move(j));
  }
  out["pieces"] = std::move(pieces);
  return out;
}

void addLayoutCommand(CLI::App& cli, int& status) {
  // Shared ownership keeps the options alive after this function returns: the parser writes into
  // them later, and the callback holds a copy of the pointer.
  auto opts = std::make_shared<LayoutOptions>();
  CLI::App* cmd = cli.add_subcommand(
      "layout", "Lay out markup with the text engine and print the pieces as JSON");
  cmd->add_option("file", opts->input, "The text to lay out (standard input when absent or -)");
  cmd->add_option("--width", opts->width,
                  "Width of the block: a number or a percentage of the screen");
  cmd->add_option("--font", opts->font, "Font name")->capture_default_str();
  cmd->add_option("--size", opts->size, "Font size")->capture_default_str();
  cmd->add_option("--lineHeight", opts->lineHeight,
                  "Line height: a number or a percentage of the size");
  cmd->add_option("--textAlignment", opts->textAlignment, "Left, Center or Right")
      ->capture_default_str();
  cmd->add_option("--minCharCount", opts->minCharCount,
                  "Measuring threshold after a style change (5)");
  cmd->add_option("--maxHeight", opts->maxHeight, "Vertical limit for line breaks; 0 for none")
      ->capture_default_str();
  cmd->add_option("--minWordLen", opts->minWordLen, "Shorter words wait for the next one")
      ->capture_default_str();
  cmd->add_option("--isHTML", opts->isHTML, "true or false")->capture_default_str();
  cmd->add_option("--useHTMLSpacing", opts->useHTMLSpacing, "true or false")->capture_default_str();
  cmd->add_option("--defaultStyle", opts->defaultStyle, "The style applied first")
      ->capture_default_str();
  cmd->add_option("--textstyles", opts->textstyles,
                  "Style sheet file (the shipped one by default)");
  cmd->add_option("--testing", opts->testing, "true or false")->capture_default_str();
  cmd->add_option("--cacheToDB", opts->cacheToDB, "Use the database render cache: true or false")
      ->capture_default_str();
  cmd->add_option("--cacheDir", opts->cacheDir,
                  "Folder of the file render cache, under the caches directory");
  cmd->add_option("--screen", opts->screen, "Content area that percentages refer to: WxH")
      ->capture_default_str();
  cmd->add_option("--data", opts->dataDir, "Keep documents, caches and temporary files under DIR");
  cmd->add_option("--png", opts->png, "Also draw the result to FILE.png");
  // `status` is captured by reference, so the caller's variable must outlive the parsing. It is
  // left untouched when another subcommand is chosen.
  cmd->callback([opts, &status] { status = runLayoutCommand(*opts); });
}

// Returns 0 on success, 2 when an option, the input or the resource folder is unusable, and 1 when
// the JSON was printed but the picture could not be written.
int runLayoutCommand(const LayoutOptions& o) {
  textrender::Params p;
  // The chain of && stops at the first bad value, so one run prints one complaint, and standard
  // input is not read until the options have passed.
  bool ok = readBool("isHTML", o.isHTML, p.isHTML) &&
            readBool("useHTMLSpacing", o.useHTMLSpacing, p.useHTMLSpacing) &&
            readBool("testing", o.testing, p.testing);
  bool cacheToDB = false;
  ok = ok && readBool("cacheToDB", o.cacheToDB, cacheToDB);
  ok = ok && readNumber("minWordLen", o.minWordLen, p.minWordLen);
  // When the option is absent, the value that Params starts with stays in force.
  if (ok && !o.minCharCount.empty()) {
    double n = 0;
    ok = readNumber("minCharCount", o.minCharCount, n);
    p.minCharCount = n;
  }
  int screenPixelsW = 0, screenPixelsH = 0;
  if (ok && !parseScreenSize(o.screen, screenPixelsW, screenPixelsH)) {
    std::cerr << "orantia layout: --screen wants WxH, such as 720x1280; got \"" << o.screen << "\""
              << std::endl;
    ok = false;
  }
  if (!ok) return 2;
  double screenW = screenPixelsW, screenH = screenPixelsH;

  std::string text;
  if (o.input.empty() || o.input == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else {
    auto bytes = platform::readFile(o.input);
    if (!bytes) {
      std::cerr << "orantia layout: cannot read " << o.input << std::endl;
      return 2;
    }
    text = *bytes;
  }

  const std::string resources = platform::findResourceDir("orantia");
  if (resources.empty()) {
    std::cerr << "orantia layout: " << platform::noResourcesLine() << std::endl;
    return 2;
  }
  platform::Runtime rt({.display = {.contentWidth = screenW, .contentHeight = screenH},
                        .resources = resources,
                        .data = o.dataDir});

  // The engine's console lines go to standard error; the JSON alone to standard output.
  std::streambuf* out = std::cout.rdbuf(std::cerr.rdbuf());
  // Puts standard output back on every way out of the function, an exception from the engine
  // included. After the explicit reset further down it just sets the same buffer again.
  struct Restore {
    std::streambuf* b;
    ~Restore() { std::cout.rdbuf(b); }
  } restore{out};

  if (o.textstyles.empty()) {
    p.textstyles = std::make_shared<funx::StyleTable>(
        funx::loadTextStyles(rt, "scripts/textrender/textstyles.txt", platform::Dir::Resource));
  } else {
    // A sheet of the author's own: read it from its folder as the app reads
    // the shipped one from the resource directory.
    std::filesystem::path sheet = std::filesystem::absolute(o.textstyles);
    // The resource directory is swapped for this one load and then put back, so that later
    // resource lookups do not go to the author's folder.
    std::string resourceDir = rt.storage().dir(platform::Dir::Resource);
    rt.storage().set(platform::Dir::Resource, sheet.parent_path().string());
    p.textstyles = std::make_shared<funx::StyleTable>(
        funx::loadTextStyles(rt, sheet.filename().string(), platform::Dir::Resource));
    rt.storage().set(platform::Dir::Resource, resourceDir);
  }
  p.text = text;
  p.font = o.font;
  p.size = sizeValue(o.size);
  // Line height, width and cache folder are passed on when given; otherwise the defaults of Params
  // hold.
  if (!o.lineHeight.empty()) p.lineHeight = sizeValue(o.lineHeight);
  if (!o.width.empty()) p.width = sizeValue(o.width);
  p.textAlignment = o.textAlignment;
  p.maxHeight = sizeValue(o.maxHeight);
  p.defaultStyle = o.defaultStyle;
  p.cacheToDB = cacheToDB;
  if (!o.cacheDir.empty()) p.cacheDir = o.cacheDir;

  auto result = textrender::autoWrappedText(&rt, p);
  // Clears any position the engine left on the group, since describeLayout reports x and y
  // directly when the bounds are empty.
  result->x = 0;
  result->y = 0;
  nlohmann::json j = describeLayout(*result);
  // Must come before the JSON is written, which would otherwise land on standard error with the
  // engine's lines.
  std::cout.rdbuf(out);
  // Bytes that are not UTF-8 (in the input, or from a reference past the
  // last code point) are printed replaced, not allowed to end the command.
  std::cout << platform::dumpJson(j, 1) << std::endl;

  if (!o.png.empty()) {
    platform::Bounds area = result->contentBounds();
    // A text that draws nothing still yields a small picture instead of an area without size.
    if (area.empty() || area.width() <= 0) area = {0, 0, 1, 1};
    // The area is stretched to take in the origin and given a margin of 8 on the far sides:
    // content from x 10 to 200 is drawn as 0 to 208, so its indent remains visible.
    area.xMin = std::min(area.xMin, 0.0);
    area.yMin = std::min(area.yMin, 0.0);
    area.xMax += 8;
    area.yMax += 8;
    std::string why;
    if (!platform::saveRegion(rt.surfaces(), *result, area, 1, {1, 1, 1, 1}, o.png, &why)) {
      std::cerr << "orantia layout: cannot write " << o.png << ": " << why << std::endl;
      return 1;
    }
  }
  return 0;
}

}  // namespace authoring
