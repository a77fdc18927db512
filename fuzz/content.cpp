// A content file of any shape: the app's parser and the authors' checker.
#include "app/state/content_table.h"
#include "authoring/check_content.h"
#include "world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  fuzz::world();
  std::string text(fuzz::view(data, size));
  app::ContentTable table = app::parseContent(text);
  (void)app::contentFromJson(app::contentToJson(table));
  (void)authoring::checkContent(text);
  return 0;
}
