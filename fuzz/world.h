#pragma once
// What every fuzz target shares: a headless run with the shipped resources
// and its own data folders, made once per process, and quiet console lines.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime.h"
#include "textrender/text_styles.h"

namespace fuzz {

struct World {
  std::unique_ptr<platform::Runtime> rt;
  std::shared_ptr<funx::StyleTable> styles;
  std::string data;
};

// Made on first use; the console lines of the code under test are dropped
// (the fuzzer reports what matters), unless ORANTIA_FUZZ_VERBOSE is set.
World& world();

inline std::string_view view(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
