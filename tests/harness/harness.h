#pragma once

#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime.h"

namespace harness {

// A folder under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Captures what is printed on standard output while it lives.
class Console {
 public:
  Console();
  ~Console();
  std::string text() const { return buf_.str(); }
  std::vector<std::string> lines() const;
  bool contains(const std::string& s) const { return text().find(s) != std::string::npos; }
  size_t count(const std::string& s) const;
  void clear() { buf_.str(""); }

 private:
  std::stringstream buf_;
  std::streambuf* old_;
};

// The shipped resources as the build laid them out.
std::string resourceDir();
// The test fixtures folder.
std::filesystem::path fixture(const std::string& name);

struct Options {
  std::string date = "2026-03-04";
  unsigned seed = 7;
  double contentWidth = 720, contentHeight = 1280;
  // The picture variants and the least scale of each, as the display configuration gives them.
  std::vector<std::pair<std::string, double>> imageSuffixes{{"@2x", 1.5}, {"@4x", 3}};
  int pixelWidth = 720, pixelHeight = 1280;
  std::string model = "Desktop";
  bool landscape = false;
  std::unique_ptr<platform::audio::Audio> audio;  // the recording headless backend when empty
};

// A headless app platform with its own data folders, a fixed day and seed.
class App {
 public:
  explicit App(Options o = {});
  ~App();
  platform::Runtime& rt() { return *rt_; }
  platform::Runtime* operator->() { return rt_.get(); }
  const TempDir& data() const { return data_; }
  std::string path(platform::Dir d, const std::string& name) const;

 private:
  TempDir data_;
  std::unique_ptr<platform::Runtime> rt_;
};

// A JSON-lines file (such as the audio log), one value a line.
std::vector<nlohmann::json> jsonLines(const std::string& path);

}  // namespace harness
