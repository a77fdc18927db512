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

// The folder of the app's own small configuration files (such as the
// remembered window): `config` under the data folder when one is given, else
// the XDG config folder's orantia.
std::string configDir(const std::string& dataDir);

// Whether a relative name stays inside its directory.
bool isSafeRelativeName(const std::string& name);

// Replaces a file whole, so that a crash leaves the old file or the new one:
// the bytes go to a sibling temporary file of a name no one else uses (made
// with O_EXCL and O_NOFOLLOW, so a planted file or link is never written
// through), which is flushed and fsynced, renamed over the target, and then
// the folder is fsynced so that the rename itself lasts. An error text when
// it failed; the target is then untouched.
std::optional<std::string> replaceFile(const std::string& path, const std::string& bytes);
// The same, true when it worked.
bool writeFileAtomic(const std::string& path, const std::string& bytes);
// Whether a file name is one of the temporary files replaceFile makes.
bool isTemporaryName(const std::string& fileName);
// Removes the temporary files a killed writer left under `dir` (and its
// subfolders), skipping those of a process that still runs (this one
// included). Links are not followed. Returns how many were removed.
size_t removeStaleTemporaries(const std::string& dir);

// Size limits of the kinds of files the app reads, far above any honest file.
inline constexpr size_t kMaxRecordBytes = 16u << 20;    // settings, tables, queues
inline constexpr size_t kMaxResourceBytes = 64u << 20;  // shipped texts, scripts
enum class ReadFailure { Missing, NotRegular, TooLarge, Unreadable };
// A console-ready reason ("missing", "not a regular file", ...).
const char* describe(ReadFailure f);
struct ReadResult {
  std::optional<std::string> bytes;
  ReadFailure failure = ReadFailure::Missing;  // meaningful without bytes
  explicit operator bool() const { return bytes.has_value(); }
};
// Reads a regular file whole. A FIFO, device or directory is never opened for
// reading (it could block or never end), nor a file over `maxBytes`; with
// `followLinks` false a link is refused too.
ReadResult readRegularFile(const std::string& path, size_t maxBytes = kMaxResourceBytes,
                           bool followLinks = true);
std::optional<std::string> readFile(const std::string& path, size_t maxBytes = kMaxResourceBytes);
// Moves a file that cannot be read aside, as its name plus ".unreadable-"
// and the time, so that nothing the user had is lost. The new name, or
// nothing when the move failed.
std::optional<std::string> keepAside(const std::string& path);
// Finds the shipped resources: $ORANTIA_RESOURCES, the build tree's
// resources/ beside the program, or the install prefix; "" when there are
// none (the program was moved away from them).
std::string findResourceDir(const std::string& programPath);
// What a program that found no resources says, after its name.
std::string noResourcesLine();

}  // namespace platform
