#pragma once

#include <optional>
#include <string>
#include <utility>

struct SDL_Surface;

namespace platform {

// The pixel size a picture file declares in its header (PNG, JPEG, GIF),
// read without decoding it; nullopt for other kinds or a header that makes
// no sense.
std::optional<std::pair<int, int>> readPictureSize(const std::string& path);

// Decodes a JPEG file at the smallest of libjpeg's scales (k/8) that is
// still at least `minWidth` x `minHeight` pixels, as ARGB8888; full size when
// the wish is 0 or larger than the picture. Nullptr when it is no JPEG or
// cannot be read. `scaleEighths` tells the scale used.
SDL_Surface* decodeJpegAtLeast(const std::string& path, int minWidth, int minHeight,
                               int* scaleEighths = nullptr);

}  // namespace platform
