/*
 * Decides where the app's files live and reads, replaces and cleans them up on a POSIX system.
 * Storage holds one base path for each kind of folder, which has to be set before names are
 * resolved against it. Writes go to a temporary file beside the target that is then renamed over
 * it, so a reader finds the old contents or the new, not a half. The temporary's name carries the
 * writer's pid, which the later sweep uses to tell leftovers from files still being written.
 */
#include "platform/storage/storage.h"

#include <fcntl.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include "config/build.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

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

std::string noResourcesLine() {
  return "no resource folder found (resources/ beside the program, or " +
         std::string(ORANTIA_INSTALL_RESOURCES) +
         "); set ORANTIA_RESOURCES to the folder of the shipped resources";
}

// A variable that is set but empty counts as unset.
static std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// The temporary folder's name ends in the user id, so that users who share /tmp get separate
// folders.
void Storage::useDefaults(const std::string& resourceDir) {
  std::string home = envOr("HOME", "/tmp");
  set(Dir::Resource, resourceDir);
  set(Dir::Documents,
      (fs::path(envOr("XDG_DATA_HOME", home + "/.local/share")) / "orantia").string());
  set(Dir::Caches, (fs::path(envOr("XDG_CACHE_HOME", home + "/.cache")) / "orantia").string());
  set(Dir::Temporary,
      (fs::path(envOr("TMPDIR", "/tmp")) / ("orantia-" + std::to_string(getuid()))).string());
}

std::string configDir(const std::string& dataDir) {
  if (!dataDir.empty()) return (fs::path(dataDir) / "config").string();
  std::string home = envOr("HOME", "/tmp");
  return (fs::path(envOr("XDG_CONFIG_HOME", home + "/.config")) / "orantia").string();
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

// Judges the text alone, without looking at the disk. Any \"..\" part is refused, so \"a/../b\"
// fails although it would stay inside, while \"a..b\" passes. A NUL is refused because system
// calls would stop reading the name there and open something other than what was checked.
bool isSafeRelativeName(const std::string& name) {
  if (name.find('\0') != std::string::npos) return false;
  fs::path p(name);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// An empty name gives the folder itself; a refused name gives nothing, so callers must test the
// result before using it.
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

namespace {

// Reads errno, so it has to run before another call can change it.
std::string errnoText(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// One write may take fewer bytes than asked, so the loop goes on from `done`; a signal's
// interruption is retried, and other errors are left in errno for the caller.
bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

constexpr const char* kTempMark = ".tmp-";

// "<name>.tmp-<pid>-<16 hex digits>": the pid tells a stale file from one
// that a running writer still fills.
std::string temporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  static const uint64_t salt = [] {
    std::random_device rd;
    return (uint64_t{rd()} << 32) ^ rd();
  }();
  // Multiplying by an odd constant maps distinct counts to distinct 64-bit values, so names within
  // one process differ until the counter wraps; the random salt separates processes that get the
  // same pid.
  uint64_t n = salt ^ (uint64_t{counter.fetch_add(1)} * 0x9E3779B97F4A7C15ull);
  char tail[40];
  std::snprintf(tail, sizeof tail, "%ld-%016llx", static_cast<long>(getpid()),
                static_cast<unsigned long long>(n));
  return path + kTempMark + tail;
}

// The pid in a temporary file's name, or -1 when the name is not ours.
long temporaryOwner(const std::string& name) {
  // The last mark counts, since the target's own name may contain one.
  size_t at = name.rfind(kTempMark);
  if (at == std::string::npos || at == 0) return -1;
  std::string_view rest = std::string_view(name).substr(at + std::strlen(kTempMark));
  size_t dash = rest.find('-');
  std::string_view pid = rest.substr(0, dash);
  // Limiting the length and allowing digits only, before the conversion, keeps std::stol from
  // throwing where long has 64 bits.
  if (pid.empty() || pid.size() > 10 ||
      !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  // The hex part may be absent altogether: \"x.tmp-42\" gives 42, but \"x.tmp-42-ab\" gives -1.
  if (dash != std::string_view::npos) {
    std::string_view hex = rest.substr(dash + 1);
    if (hex.size() != 16 || !std::all_of(hex.begin(), hex.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }))
      return -1;
  }
  return std::stol(std::string(pid));
}

}  // namespace

// Returns nothing on success and the error text on failure. The temporary lies in the target's
// folder because rename cannot cross file systems.
std::optional<std::string> replaceFile(const std::string& path, const std::string& bytes) {
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    tmp = temporaryName(path);
    // O_EXCL makes an existing name fail with EEXIST, the one error worth another name. The file
    // replaces the old one as it is, so the result has this owner-only mode whatever the old mode
    // was.
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return errnoText("cannot create " + tmp);
  // The bytes must reach the disk before the rename; otherwise a crash could leave the new name on
  // an empty or partial file.
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  std::string err = ok ? "" : errnoText("cannot write " + tmp);
  // close can report a late write error; it counts only if nothing failed before, so the first
  // error's text is kept.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errnoText("cannot write " + tmp);
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return err;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errnoText("cannot replace " + path);
    ::unlink(tmp.c_str());
    return err;
  }
  // The rename itself lives in the folder, so the folder is synced too. The new file is already in
  // place by now, so a failure here is not reported.
  fs::path parent = fs::path(path).parent_path();
  std::string dir = parent.empty() ? "." : parent.string();
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return std::nullopt;
}

bool writeFileAtomic(const std::string& path, const std::string& bytes) {
  return !replaceFile(path, bytes).has_value();
}

bool isTemporaryName(const std::string& fileName) {
  return temporaryOwner(fileName) > 0;
}

size_t removeStaleTemporaries(const std::string& dir) {
  size_t removed = 0;
  std::error_code ec;
  // symlink_status does not follow links, so a `dir` that is itself a link is not swept.
  if (dir.empty() || !fs::is_directory(fs::symlink_status(dir, ec))) return 0;
  // skip_permission_denied: an unreadable subfolder must not end the sweep.
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    long pid = temporaryOwner(name);
    // Besides foreign names this skips pid 0, which kill would take as the caller's whole process
    // group.
    if (pid <= 0) continue;
    std::error_code sec;
    fs::file_status st = it->symlink_status(sec);
    if (sec || fs::is_directory(st)) continue;
    // A writer that still runs (this one, or another instance) keeps its file.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

const char* describe(ReadFailure f) {
  switch (f) {
    case ReadFailure::Missing:
      return "missing";
    case ReadFailure::NotRegular:
      return "not a regular file";
    case ReadFailure::TooLarge:
      return "too large";
    case ReadFailure::Unreadable:
      return "unreadable";
  }
  return "unreadable";
}

ReadResult readRegularFile(const std::string& path, size_t maxBytes, bool followLinks) {
  ReadResult out;
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    // ELOOP is what O_NOFOLLOW gives when the last part of the path is a link; links in the
    // folders before it are still followed.
    out.failure = errno == ENOENT || errno == ENOTDIR ? ReadFailure::Missing
                  : errno == ELOOP                    ? ReadFailure::NotRegular
                                                      : ReadFailure::Unreadable;
    return out;
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the checks apply to the very file that is read even
  // if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    out.failure = ReadFailure::Unreadable;
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    out.failure = ReadFailure::NotRegular;
    return out;
  }
  // Checked before the reserve below, so an oversized file costs no memory; a file of exactly
  // maxBytes is accepted.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    out.failure = ReadFailure::TooLarge;
    return out;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      out.failure = ReadFailure::Unreadable;
      return out;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      out.failure = ReadFailure::TooLarge;
      return out;
    }
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  out.bytes = std::move(bytes);
  return out;
}

std::optional<std::string> readFile(const std::string& path, size_t maxBytes) {
  return readRegularFile(path, maxBytes).bytes;
}

// Renames a file out of the way and returns its new path, or nothing when it could not be moved.
std::optional<std::string> keepAside(const std::string& path) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
  const std::string base = path + ".unreadable-" + stamp;
  // Two bad files in one second must not overwrite the first one kept.
  for (int n = 1; n < 100; ++n) {
    std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
    // The kernel checks for an existing target and renames in one step, so no other process can
    // slip a file in between. A taken name moves on to \"-2\", up to \"-99\".
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
      return aside;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::string findResourceDir(const std::string& programPath) {
  std::string env = envOr("ORANTIA_RESOURCES", "");
  // The override is returned without a check that it exists.
  if (!env.empty()) return env;
  std::error_code ec;
  // The link names the running binary itself, however it was started; programPath serves only when
  // it cannot be resolved.
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(programPath, ec);
  fs::path dir = exe.parent_path();
  // For /opt/app/bin/prog these are /opt/app/bin/resources, /opt/app/resources and a folder under
  // /opt/app/share, and the first that holds `assets` wins.
  for (fs::path candidate : {dir / "resources", dir.parent_path() / "resources",
                             dir.parent_path() / "share" / "orantia"}) {
    if (fs::exists(candidate / "assets", ec)) return candidate.string();
  }
  if (fs::exists(fs::path(ORANTIA_INSTALL_RESOURCES) / "assets", ec))
    return ORANTIA_INSTALL_RESOURCES;
  return "";
}

}  // namespace platform
