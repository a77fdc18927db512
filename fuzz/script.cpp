// A script of any shape through the script reader.
#include "app/shell/script.h"
#include "world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  app::ScriptError err;
  (void)app::parseScript(std::string(fuzz::view(data, size)), err);
  return 0;
}
