/*
 * Builds the World on the first call and hands out the same one afterwards. The runtime is made
 * before the styles, which are read through it. The data folder is named after the process id, so
 * parallel runs keep apart and a later run can tell which folders are stale.
 */
#include "world.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/storage/storage.h"

namespace fuzz {

World& world() {
  // A plain pointer runs no destructor at exit, so the World is still whole when the exit handler
  // reads its data path.
  static World* w = [] {
    auto* made = new World;
    if (!std::getenv("ORANTIA_FUZZ_VERBOSE")) std::cout.setstate(std::ios::failbit);
    // In memory when the machine has it: the code under test fsyncs its saves.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    // A run that crashed or was killed left its folder: sweep those whose
    // process is gone.
    const std::string prefix = "orantia-fuzz-";
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
      std::string name = entry.path().filename().string();
      if (!name.starts_with(prefix)) continue;
      char* end = nullptr;
      long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
      if (pid <= 0 || *end != '\0') continue;
      // Signal 0 delivers nothing and only probes the process. ESRCH means it is gone; another
      // error, such as EPERM for another user's process, leaves the folder alone.
      if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        std::filesystem::remove_all(entry.path(), ec);
    }
    made->data = (base / (prefix + std::to_string(getpid()))).string();
    made->rt = std::make_unique<platform::Runtime>(
        platform::Runtime::Options{.display = {.contentWidth = 720, .contentHeight = 1280},
                                   .resources = platform::findResourceDir("fuzz"),
                                   .data = made->data});
    made->styles = std::make_shared<funx::StyleTable>(funx::loadTextStyles(
        *made->rt, "scripts/textrender/textstyles.txt", platform::Dir::Resource));
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(world().data, ec);
    });
    return made;
  }();
  return *w;
}

}  // namespace fuzz
