// A style sheet or font metrics file of any shape, through the key-value
// reader and then each reader of its values.
#include "funx/files.h"
#include "funx/strings.h"
#include "textrender/fontmetrics.h"
#include "textrender/text_styles.h"
#include "world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  fuzz::world();
  funx::KeyValues table = funx::parseKeyValues(fuzz::view(data, size), "\n");
  for (const auto& [name, value] : table) {
    std::string problem;
    (void)funx::StyleRecord::fromFields(funx::split("set," + value, ",", true), &problem);
    (void)fontmetrics::parseRecord(value, &problem);
  }
  return 0;
}
