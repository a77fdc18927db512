/*
 * Decides where the app's files live and reads and writes them. A Storage is first filled by
 * useDefaults, useDataDir or set; ensureDirs then creates the writable folders, and pathFor turns
 * a checked relative name into a full path. That path goes to readFile or writeFileAtomic, which
 * know nothing of the directories and report failure through their return value.
 */
#include "platform/storage/storage.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace platform {

namespace fs = std::filesystem;

const char* dirName(Dir d) {
  switch (d) {
    case Dir::Resource:
      return "ResourceDirectory";
    case Dir::Documents:
      return "DocumentsDirectory";
    case Dir::Caches:
      return "CachesDirectory";
    case Dir::Temporary:
      return "TemporaryDirectory";
  }
  return "";
}

// A variable that is set but empty counts as unset.
static std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

void Storage::useDefaults(const std::string& resourceDir) {
  // With HOME=/home/u and no XDG variables, documents go to /home/u/.local/share/orantia. The
  // temporary folder carries the user id, so users sharing /tmp get separate ones.
  std::string home = envOr("HOME", "/tmp");
  set(Dir::Resource, resourceDir);
  set(Dir::Documents,
      (fs::path(envOr("XDG_DATA_HOME", home + "/.local/share")) / "orantia").string());
  set(Dir::Caches, (fs::path(envOr("XDG_CACHE_HOME", home + "/.cache")) / "orantia").string());
  set(Dir::Temporary,
      (fs::path(envOr("TMPDIR", "/tmp")) / ("orantia-" + std::to_string(getuid()))).string());
}

void Storage::useDataDir(const std::string& resourceDir, const std::string& dataDir) {
  set(Dir::Resource, resourceDir);
  set(Dir::Documents, (fs::path(dataDir) / "documents").string());
  set(Dir::Caches, (fs::path(dataDir) / "caches").string());
  set(Dir::Temporary, (fs::path(dataDir) / "tmp").string());
}

void Storage::set(Dir d, std::string path) {
  dirs_[static_cast<int>(d)] = std::move(path);
}

const std::string& Storage::dir(Dir d) const {
  return dirs_[static_cast<int>(d)];
}

bool isSafeRelativeName(const std::string& name) {
  // C file functions would end the path at a NUL, opening another name than the one checked here.
  if (name.find('\0') != std::string::npos) return false;
  fs::path p(name);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Compares whole path parts: "a/../b" is refused although it stays inside, while "a..b" passes.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

std::optional<std::string> Storage::pathFor(const std::string& name, Dir d) const {
  const std::string& base = dir(d);
  if (name.empty()) return base;
  if (!isSafeRelativeName(name)) {
    std::cout << "WARNING: refusing a file name that leaves " << dirName(d) << ": " << name
              << std::endl;
    return std::nullopt;
  }
  return (fs::path(base) / name).string();
}

void Storage::ensureDirs() const {
  for (Dir d : {Dir::Documents, Dir::Caches, Dir::Temporary}) {
    std::error_code ec;
    if (!dir(d).empty()) fs::create_directories(dir(d), ec);
  }
}

bool writeFileAtomic(const std::string& path, const std::string& bytes) {
  std::string tmp = path + ".tmp-" + std::to_string(getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  // Each step runs before ok is tested, so the file is closed even after a failed write. fsync has
  // to come before the rename, or the new name could reach the disk ahead of its data.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  // An empty file sets the fail bit on ss, not the bad bit on in, so it yields an empty string and
  // not nullopt.
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::string findResourceDir(const std::string& programPath) {
  // The variable wins without a check. Otherwise a program in /opt/a/bin tries
  // /opt/a/bin/resources, /opt/a/resources and /opt/a/share/orantia, taking the first that holds
  // "assets".
  std::string env = envOr("ORANTIA_RESOURCES", "");
  if (!env.empty()) return env;
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(programPath, ec);
  fs::path dir = exe.parent_path();
  for (fs::path candidate : {dir / "resources", dir.parent_path() / "resources",
                             dir.parent_path() / "share" / "orantia"}) {
    if (fs::exists(candidate / "assets", ec)) return candidate.string();
  }
  if (fs::exists(fs::path(ORANTIA_INSTALL_RESOURCES) / "assets", ec))
    return ORANTIA_INSTALL_RESOURCES;
  return ORANTIA_SOURCE_RESOURCES;
}

}  // namespace platform
