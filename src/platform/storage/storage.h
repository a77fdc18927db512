#pragma once

#include <optional>
#include <string>

namespace platform {

enum class Dir { Resource, Documents, Caches, Temporary };
const char* dirName(Dir d);

// The app's four storage directories. Names given to it are relative to one
// of them; a name that would leave its directory is refused.
class Storage {
 public:
  // Linux defaults: resources beside the program, the rest under XDG folders.
  void useDefaults(const std::string& resourceDir);
  // Documents, caches and temporary as subfolders of one folder.
  void useDataDir(const std::string& resourceDir, const std::string& dataDir);
  void set(Dir d, std::string path);

  const std::string& dir(Dir d) const;
  // Full path of a name in a directory (the directory itself for an empty
  // name); nullopt, with a console line, for a name that escapes it.
  std::optional<std::string> pathFor(const std::string& name, Dir d) const;
  // Creates the writable directories if they are missing.
  void ensureDirs() const;

 private:
  std::string dirs_[4];
};

// Whether a relative name stays inside its directory.
bool isSafeRelativeName(const std::string& name);
// Writes the bytes to a sibling temporary file, flushes it and renames it
// over the target, so that a crash leaves the old file or the new one.
bool writeFileAtomic(const std::string& path, const std::string& bytes);
std::optional<std::string> readFile(const std::string& path);
// Finds the shipped resources: $ORANTIA_RESOURCES, the build tree's
// resources/ beside the program, or the install prefix.
std::string findResourceDir(const std::string& programPath);

}  // namespace platform
