// Stored JSON of any shape: decoded with the depth limit, written again and
// read back equal; and merged into a table as the engine merges styles.
#include <cstdlib>

#include "funx/files.h"
#include "platform/json/json_store.h"
#include "world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto j = platform::parseJson(fuzz::view(data, size));
  if (!j) return 0;
  std::string text = platform::dumpJson(*j);
  auto back = platform::parseJson(text);
  // Our own output must always read back (replaced bytes included).
  if (!back) std::abort();
  if (platform::dumpJson(*back) != text) std::abort();
  nlohmann::json target = {{"a", 1}, {"b", {{"c", 2}}}};
  (void)funx::tableMerge(target, *j);
  (void)platform::dumpJson(target);
  return 0;
}
