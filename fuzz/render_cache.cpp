// A stored layout of any shape, replayed: the entry a first layout stored is
// replaced by the input, the cache reads and decodes it, and when it takes
// the entry the same layout is asked for again, so that the replay that
// builds pieces from it reads it too. The compact form's reader takes the
// same bytes: a form it reads must write back to one that reads the same.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "textrender/compact_form.h"

#include "textrender/engine_state.h"
#include "textrender/layout.h"
#include "textrender/render_cache.h"
#include "world.h"

namespace {

constexpr const char* kFolder = "fz";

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
  p.cacheDir = kFolder;
  return p;
}

// The one entry the first layout stores: its file, and its key (the name).
struct Entry {
  std::string path, key;
};

const Entry& entry() {
  static const Entry found = [] {
    fuzz::World& w = fuzz::world();
    textrender::autoWrappedText(w.rt.get(), params());
    std::filesystem::path dir = std::filesystem::path(w.data) / "caches" / kFolder / "textwrap";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      return Entry{it->path().string(), it->path().stem().string()};
    return Entry{};
  }();
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto form = textrender::readCompactForm(bytes)) {
    std::string written = textrender::compactForm(*form);
    auto back = textrender::readCompactForm(written);
    if (!back || textrender::compactForm(*back) != written) std::abort();
  }
  const Entry& e = entry();
  if (e.path.empty()) return 0;
  // A plain write: the entry need not outlive a crash, and an fsync per run
  // would slow the fuzzer a hundredfold.
  std::ofstream(e.path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  platform::Runtime* rt = fuzz::world().rt.get();
  textrender::RenderCache& cache = textrender::engineState(*rt).cache;
  cache.forget();
  // An entry the cache refuses leads to the same fresh layout of the same
  // text whatever the input was, as the first layout did: only a taken entry
  // is worth the layout call, which then replays it from memory.
  if (cache.lookup(e.key, kFolder, false)) textrender::autoWrappedText(rt, params());
  return 0;
}
