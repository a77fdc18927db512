// Draws every picture of the app into a resource folder.
//   orantia-art --fonts cmake/fonts.txt --catalog content/catalog.tsv --out resources
//               [--only SUBSTRING] [--check-fonts]
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "picture.h"

// Text pictures are drawn first on this thread and the rest by a pool of workers. The exit code is
// 2 for an unknown option, and 1 for a failed font check, an error caught below or a picture a
// worker could not draw.
int main(int argc, char** argv) {
  std::string fonts, catalog, out, only;
  bool checkOnly = false;
  for (int i = 1; i < argc; ++i) {
    // Steps i onto the value, so the loop's own ++i then lands on the next option: with --out at
    // 1, it returns argv[2] and leaves i at 2.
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
    // The font check needs only --fonts, so it comes before the other two paths are demanded.
    if (checkOnly) return faces.checkSpanishCoverage() ? 0 : 1;
    if (catalog.empty() || out.empty())
      throw std::runtime_error("--catalog and --out are required");
    auto examens = art::readCatalog(catalog);

    std::vector<art::Picture> pictures;
    art::addInterface(pictures);
    art::addEmblems(pictures, examens);
    art::addScenes(pictures, examens);
    // These lists point into pictures, so pictures must not grow or move once they are filled.
    std::vector<const art::Picture*> serial, parallel;
    for (const auto& p : pictures) {
      if (!only.empty() && p.path.find(only) == std::string::npos) continue;
      (p.usesText ? serial : parallel).push_back(&p);
    }

    std::mutex printLock;
    auto done = [&](const art::Picture& p) {
      std::lock_guard<std::mutex> lock(printLock);
      std::printf("%s%s\n", p.path.c_str(), p.retina ? " (+@2x)" : "");
    };
    // This loop ends before a worker starts, so text pictures never overlap other drawing. An
    // exception here ends the whole run, unlike one in a worker.
    for (const auto* p : serial) {
      art::writePicture(*p, faces, out);
      done(*p);
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0 when the count is unknown.
    unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < n; ++t) {
      workers.emplace_back([&] {
        // The atomic increment gives each index to one worker; a worker stops at its first index
        // past the end.
        for (size_t i; (i = next++) < parallel.size();) {
          // An exception leaving a thread would terminate the program, so it is reported here and
          // the worker goes on to the next picture.
          try {
            art::writePicture(*parallel[i], faces, out);
            done(*parallel[i]);
          } catch (const std::exception& e) {
            std::lock_guard<std::mutex> lock(printLock);
            std::fprintf(stderr, "%s: %s\n", parallel[i]->path.c_str(), e.what());
            failed = true;
          }
        }
      });
    }
    // The workers hold references to locals of this block and set failed, so they must end before
    // it is read.
    for (auto& w : workers) w.join();
    return failed ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orantia-art: %s\n", e.what());
    return 1;
  }
}
