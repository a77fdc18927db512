#pragma once

#include <cstdint>
#include <vector>

namespace art {

// A GIF89a file of one frame: one global table of the picture's colours
// (at most 256; 0xRRGGBB each, row by row), LZW-packed. Throws when the
// picture has more colours or the sizes do not match.
std::vector<uint8_t> encodeGif(int width, int height, const std::vector<uint32_t>& rgb);

}  // namespace art
