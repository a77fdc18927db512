#include "world.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "funx/geometry.h"
#include "platform/audio/audio_factory.h"
#include "platform/storage/storage.h"
#include "platform/text/fonts.h"

namespace fuzz {

World& world() {
  static World* w = [] {
    auto* made = new World;
    if (!std::getenv("ORANTIA_FUZZ_VERBOSE")) std::cout.setstate(std::ios::failbit);
    platform::Runtime::Options o;
    o.headless = true;
    o.display.contentWidth = 720;
    o.display.contentHeight = 1280;
    made->rt = std::make_unique<platform::Runtime>(o, platform::audio::makeHeadlessAudio());
    std::string resources = platform::findResourceDir("fuzz");
    // In memory when the machine has it: the code under test fsyncs its saves.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    made->data = (base / ("orantia-fuzz-" + std::to_string(getpid()))).string();
    made->rt->storage().useDataDir(resources, made->data);
    made->rt->storage().ensureDirs();
    platform::text::fonts().setResourceDir(resources);
    funx::resetRunState();
    made->styles = std::make_shared<funx::StyleTable>(
        funx::loadTextStyles("scripts/textrender/textstyles.txt", platform::Dir::Resource));
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(world().data, ec);
    });
    return made;
  }();
  return *w;
}

}  // namespace fuzz
