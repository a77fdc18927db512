// Markup of any shape through the whole layout: parser, entities, styles,
// fitting, display objects, and the JSON the layout command prints.
#include "authoring/layout_command.h"
#include "platform/json/json_store.h"
#include "textrender/layout.h"
#include "world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Longer texts only repeat what short ones reach, more slowly.
  if (size > 16384) return 0;
  fuzz::World& w = fuzz::world();
  textrender::Params p;
  p.text = std::string(fuzz::view(data, size));
  p.font = "fonts/OpenSans-Regular";
  p.size = 24.0;
  p.width = 553.0;
  p.isHTML = true;
  p.useHTMLSpacing = (size & 1) != 0;
  p.textstyles = w.styles;
  p.defaultStyle = std::string("Normal");
  p.cacheToDB = false;
  auto result = textrender::autoWrappedText(w.rt.get(), p);
  if (result) (void)platform::dumpJson(authoring::describeLayout(*result), 1);
  return 0;
}
