#pragma once

#include <string>
#include <string_view>

namespace platform {

// MD4 digest (RFC 1320) as 32 lower-case hexadecimal characters.
std::string md4Hex(std::string_view bytes);

}  // namespace platform
