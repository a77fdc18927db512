// A stored layout of any shape, replayed: the entry a first layout stored is
// replaced by the input, and the same layout is asked for again, so that the
// cache's decoder and the replay that builds pieces from it both read it.
#include <filesystem>
#include <fstream>

#include "textrender/engine_state.h"
#include "textrender/layout.h"
#include "textrender/render_cache.h"
#include "world.h"

namespace {

textrender::Params params() {
  textrender::Params p;
  p.text = "Hola <b>mundo</b>, <i>una</i> línea<br/>y otra <font color=\"255,0,0\">roja</font>.";
  p.font = "fonts/OpenSans-Regular";
  p.size = 24.0;
  p.width = 300.0;
  p.isHTML = true;
  p.textstyles = fuzz::world().styles;
  p.defaultStyle = std::string("Normal");
  p.cacheToDB = false;
  p.cacheDir = "fz";
  return p;
}

// The one entry the first layout stores.
const std::string& entryPath() {
  static const std::string path = [] {
    fuzz::World& w = fuzz::world();
    textrender::autoWrappedText(w.rt.get(), params());
    std::filesystem::path dir = std::filesystem::path(w.data) / "caches" / "fz" / "textwrap";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      return it->path().string();
    return std::string();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string& path = entryPath();
  if (path.empty()) return 0;
  // A plain write: the entry need not outlive a crash, and an fsync per run
  // would slow the fuzzer a hundredfold.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  platform::Runtime* rt = fuzz::world().rt.get();
  textrender::engineState(*rt).cache.close();  // forgets the entries it holds in memory
  textrender::autoWrappedText(rt, params());
  return 0;
}
