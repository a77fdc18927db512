// A settings file of any shape: read, then written and read back the same.
#include <cstdlib>

#include "app/state/settings.h"
#include "platform/json/json_store.h"
#include "world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::world();
  auto j = platform::parseJson(fuzz::view(data, size));
  // The start-up reads only an object as a record; anything else is kept aside.
  if (!j || !j->is_object()) return 0;
  app::Settings s = app::fromJson(*j);
  // What was read must survive a save: the stored form reads back equal.
  auto again = platform::parseJson(platform::dumpJson(app::toJson(s)));
  if (!again || !(app::fromJson(*again) == s)) std::abort();
  return 0;
}
