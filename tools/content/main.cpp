// orantia-content: compiles the examen texts of content/ into the content
// file the app ships, and refuses to write one the app would show wrongly.
//
//   orantia-content --sources content --out build/resources/assets/examens_feb28-2018.csv
//                   [--resources build/resources]
//
// With --resources, every page is also laid out by the text engine to check
// that it fits the page's vertical limit at the largest text size.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/state/content_table.h"
#include "authoring/content_compiler.h"
#include "platform/storage/storage.h"

namespace {

// Writes only when the bytes differ, so an unchanged file is left alone.
bool writeContent(const std::string& path, const std::string& bytes) {
  if (auto old = platform::readFile(path); old && *old == bytes) return true;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return platform::writeFileAtomic(path, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Compiles the examen texts into the app's content file."};
  std::string sources, out, resources;
  cli.add_option("--sources", sources, "Folder of the examen texts (01.txt, 02.txt, ...)")
      ->required();
  cli.add_option("--out", out, "The content file to write")->required();
  cli.add_option("--resources", resources,
                 "Resource folder whose style sheet and fonts estimate the page heights");
  CLI11_PARSE(cli, argc, argv);

  // Page heights need the laid-out style sheet and fonts.
  authoring::HeightCheck heights;
  std::unique_ptr<authoring::CommandRuntime> runtime;
  if (!resources.empty()) {
    runtime = std::make_unique<authoring::CommandRuntime>(resources);
    std::string whyNot;
    if (auto check = authoring::engineHeightCheck(runtime->rt(), whyNot))
      heights = *check;
    else
      std::cout << "orantia-content: page heights not checked: " << whyNot << std::endl;
  }
  authoring::CompileOutcome outcome = authoring::compileContentDir(sources, heights);
  if (!outcome.errors.empty()) {
    for (const std::string& e : outcome.errors) std::cerr << e << std::endl;
    std::cerr << "orantia-content: " << out << " not written: " << outcome.errors.size()
              << " problem(s)" << std::endl;
    return 1;
  }
  if (!writeContent(out, outcome.csv)) {
    std::cerr << "orantia-content: cannot write " << out << std::endl;
    return 1;
  }
  std::cout << "orantia-content: " << out << ": " << app::kExamenCount << " examens, "
            << outcome.pages << " pages" << std::endl;
  return 0;
}
