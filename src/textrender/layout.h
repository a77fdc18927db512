#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "funx/value.h"
#include "platform/input/touch.h"
#include "textrender/result_group.h"
#include "textrender/text_styles.h"

namespace platform {
class Runtime;
}

namespace platform {
class Runtime;
}

namespace textrender {

// The named parameters of autoWrappedText, with the engine's defaults.
struct Params {
  std::optional<std::string> text;  // absent: an empty result
  std::string font = "Helvetica";
  funx::Value size = 12.0;  // number or number text
  funx::Value lineHeight;   // absent: the size; a percentage of the size
  std::array<double, 4> color{0, 0, 0, 255};
  funx::Value width;  // absent: the screen width; number or percent
  std::string textAlignment = "Left";
  std::optional<double> minCharCount;  // absent: 5
  funx::Value maxHeight = 0.0;         // 0: no vertical limit
  std::shared_ptr<const funx::StyleTable> textstyles;
  std::optional<std::string> defaultStyle = std::string("body");
  std::optional<std::string> cacheDir;
  double minWordLen = 2;
  bool isHTML = false;
  bool useHTMLSpacing = false;
  std::function<void(platform::TapEvent&)> handler;
  std::string hyperlinkFillColor = "0,0,255,0";
  std::string hyperlinkTextColor = "0,0,255,255";
  std::optional<bool> cacheToDB;  // absent: true
  bool testing = false;
};

// Lays the text out in wrapped, styled, positioned lines for the run `rt`
// (its screen, fonts, storage and render cache) and returns the group that
// holds them. Never fails: no run, or a missing or empty text, gives an
// empty result group.
std::shared_ptr<ResultGroup> autoWrappedText(platform::Runtime* rt, const Params& params);

// The engine reads the font metrics of a run at its first layout. A run
// whose resource directory changed to other metrics reads them again here.
void reloadMetrics(platform::Runtime& rt);

}  // namespace textrender
