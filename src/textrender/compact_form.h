#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "textrender/render_cache.h"

namespace textrender {

// A stored layout as plain bytes, kept beside its JSON text so that a replay
// reads it in one step, without parsing text: the fields a replay reads of
// every piece, with the width its text object measured, the line metrics and
// the text's source lines. Numbers are kept bit for bit.
std::string compactForm(const CacheEntry& entry);
// Nothing when the bytes are not a whole compact form of this version.
std::optional<CacheEntry> readCompactForm(std::string_view bytes);

}  // namespace textrender
