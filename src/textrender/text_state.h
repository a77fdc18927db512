#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "funx/geometry.h"
#include "platform/display/group.h"
#include "platform/input/touch.h"
#include "textrender/fontmetrics.h"

namespace textrender {

// Everything one autoWrappedText call lays its text out with. A call makes
// one, sets the call's own values over these defaults, and every step of the
// layout reads and changes it.
struct TextState {
  // --- Style values: saved before and restored after each element.
  std::string font = "Helvetica";
  std::string fontvariation;  // "", "Bold", "Italic" or "BoldItalic"
  double size = 12;
  double lineHeight = 12;
  std::array<double, 4> color{0, 0, 0, 255};  // 0-255, handed to the display as is
  double width = 0;                           // content units
  // Letter case name: "none", "uppercase", "lowercase", "capitalize",
  // "title" ("case" itself is a keyword).
  std::string textCase = "none";
  std::string textAlignment = "Left";  // "Left", "Center" or "Right"
  double spaceBefore = 0;
  double spaceAfter = 0;
  double firstLineIndent = 0;
  double leftIndent = 0;
  double rightIndent = 0;
  double yOffset = 0;  // how far text is raised above its line
  // Bytes a line may reach before the fitter starts measuring.
  double minLineCharCount = 5;

  // --- Flow values: never restored.
  double currentXOffset = 0;  // where the next piece begins, from the line's start
  double currentFirstLineIndent = 0;
  double currentWidth = 0;
  double currentSpaceAfter = 0;
  bool isFirstTextInBlock = true;  // until the first text of the call is laid
  bool isFirstLine = true;         // the next line is the first of its block
  bool elementOnFirstLine = false;
  bool renderTextFromMargin = false;
  double lineY = 0;  // bottom of the current line, downwards from the top
  double x = 0;      // start position of lines
  double currentLineHeight = 12;
  std::string pendingLine;  // collected for the current line, not yet laid
  std::string shortword;    // short words waiting for the next word
  std::string placedText;   // laid on the current line by earlier runs

  // --- Per call options and constants.
  double minWordLen = 2;
  bool isHTML = false;
  bool useHTMLSpacing = false;
  std::function<void(platform::TapEvent&)> handler;
  std::string hyperlinkFillColor = "0,0,255,0";
  std::string hyperlinkTextColor = "0,0,255,255";
  double maxHeight = 0;  // 0: no vertical limit
  funx::DeviceMetrics deviceMetrics;
  double fontscaleChangeFudge = 1;
  double listIndent = 10;
  double listExtraSpaceAfterBullet = 2;

  // What the reset command returns to: the values right after the default
  // style.
  struct Initial {
    std::string font = "Helvetica";
    double size = 12;
    double lineHeight = 12;
    std::array<double, 4> color{0, 0, 0, 255};
    double width = 0;
  } initial;

  // --- Per source line.
  fontmetrics::Record fontInfo;  // the font in force when the line starts
  struct LineStats {
    std::string text;   // the texts of the line's pieces, joined
    double ascent = 0;  // the largest ascent of its pieces so far
    double leftIndent = 0, rightIndent = 0, firstLineIndent = 0;
    std::string textAlignment = "Left";
    double currentWidth = 0, width = 0;
  };
  // Line groups and their statistics by line index.
  std::map<int, std::shared_ptr<platform::Group>> renderedLines;
  std::map<int, LineStats> renderedLinesStats;
  int currentRenderedLineIndex = 1;

  // --- Render cache.
  std::string cacheKey;
  bool renderFromCache = false;
  nlohmann::json wrapCache = nlohmann::json::array();
  int textRunCounter = 0;
  fontmetrics::BaselineCache baselineCache;
};

}  // namespace textrender
