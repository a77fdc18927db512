#pragma once

#include <string>

namespace app {

// Turns a page text of the content table into the markup the examen screen
// lays out: wrapped in a division of the text size class, sentence ends
// before a new tabbed line become a `spclbrk` gap, other line ends become
// breaks, tabs vanish and bullets become the bullet entity.
std::string pageMarkup(const std::string& text, const std::string& textSizeClass);

// Replaces the first `limit` matches (all when limit is negative), left to
// right without overlap.
std::string replaceLimited(const std::string& text, const std::string& find,
                           const std::string& with, int limit);

}  // namespace app
