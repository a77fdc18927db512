#pragma once

#include <memory>
#include <string>

#include "textrender/layout.h"

namespace app {

// Turns a page text of the content table into the markup the examen screen
// lays out: wrapped in a division of the text size class, sentence ends
// before a new tabbed line become a `spclbrk` gap, other line ends become
// breaks, tabs vanish and bullets become the bullet entity.
std::string pageMarkup(const std::string& text, const std::string& textSizeClass);

// The vertical limit the examen screen gives the layout of a page: the
// words of lines below it are dropped.
inline constexpr double kPageHeightLimit = 3767;

// The text engine call the examen screen makes for a step page of the given
// markup and width (vertical limit 3767, cache off, HTML spacing).
textrender::Params stepPageParams(const std::string& markup, double width,
                                  std::shared_ptr<const funx::StyleTable> styles);

// Replaces the first `limit` matches (all when limit is negative), left to
// right without overlap.
std::string replaceLimited(const std::string& text, const std::string& find,
                           const std::string& with, int limit);

}  // namespace app
