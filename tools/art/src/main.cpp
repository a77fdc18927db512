// Draws every picture of the app into a resource folder.
//   orantia-art --fonts cmake/fonts.txt --catalog content/catalog.tsv --out resources
//               [--only SUBSTRING] [--check-fonts] [--sheet SHEET.png]
// --sheet draws the 34 examen pictures side by side, each with its emblem and
// title, into one PNG (for looking at the set as a whole), and nothing else.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "picture.h"

int main(int argc, char** argv) {
  std::string fonts, catalog, out, only, sheet;
  bool checkOnly = false;
  for (int i = 1; i < argc; ++i) {
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(std::string("missing value for ") + argv[i]);
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--fonts"))
      fonts = value();
    else if (!std::strcmp(argv[i], "--catalog"))
      catalog = value();
    else if (!std::strcmp(argv[i], "--out"))
      out = value();
    else if (!std::strcmp(argv[i], "--only"))
      only = value();
    else if (!std::strcmp(argv[i], "--sheet"))
      sheet = value();
    else if (!std::strcmp(argv[i], "--check-fonts"))
      checkOnly = true;
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  try {
    if (fonts.empty()) throw std::runtime_error("--fonts is required");
    art::Faces faces(fonts);
    if (checkOnly) return faces.checkSpanishCoverage() ? 0 : 1;
    if (catalog.empty() || (out.empty() && sheet.empty()))
      throw std::runtime_error("--catalog and --out (or --sheet) are required");
    auto examens = art::readCatalog(catalog);
    if (!sheet.empty()) {
      art::writeContactSheet(examens, faces, sheet);
      std::printf("%s\n", sheet.c_str());
      return 0;
    }

    std::vector<art::Picture> pictures;
    art::addInterface(pictures);
    art::addEmblems(pictures, examens);
    art::addScenes(pictures, examens);
    std::vector<const art::Picture*> serial, parallel;
    for (const auto& p : pictures) {
      if (!only.empty() && p.path.find(only) == std::string::npos) continue;
      (p.usesText ? serial : parallel).push_back(&p);
    }

    std::mutex printLock;
    auto done = [&](const art::Picture& p) {
      std::lock_guard<std::mutex> lock(printLock);
      std::string sizes;
      for (const auto& v : art::variantsOf(p))
        sizes += " " + (v.suffix.empty() ? std::string("base") : v.suffix) + " " +
                 std::to_string(v.w) + "x" + std::to_string(v.h);
      std::printf("%s:%s\n", p.path.c_str(), sizes.c_str());
    };
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto write = [&](const art::Picture& p) {
      try {
        art::writePicture(p, faces, out);
        done(p);
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(printLock);
        std::fprintf(stderr, "%s: %s\n", p.path.c_str(), e.what());
        failed = true;
      }
    };
    std::vector<std::thread> workers;
    // Four at most: the machine is shared, and each worker holds large canvases.
    // The first takes the pictures with words, one after the other (text layout
    // is not thread-safe), beside the others' pictures without, then joins them.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned t = 0; t < n; ++t) {
      workers.emplace_back([&, t] {
        if (t == 0)
          for (const auto* p : serial) write(*p);
        for (size_t i; (i = next++) < parallel.size();) write(*parallel[i]);
      });
    }
    for (auto& w : workers) w.join();
    return failed ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orantia-art: %s\n", e.what());
    return 1;
  }
}
