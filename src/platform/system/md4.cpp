/*
 * Hashes the bytes in one pass with Nettle and writes each digest byte high half first, so 0x3a
 * becomes "3a".
 */
#include "platform/system/md4.h"

#include <nettle/md4.h>

namespace platform {

std::string md4Hex(std::string_view bytes) {
  md4_ctx ctx;
  md4_init(&ctx);
  md4_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  uint8_t digest[MD4_DIGEST_SIZE];
  md4_digest(&ctx, MD4_DIGEST_SIZE, digest);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (uint8_t b : digest) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

}  // namespace platform
