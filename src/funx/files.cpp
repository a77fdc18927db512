/*
 * Loads, saves and merges JSON tables and key-value texts, and builds or clears directory trees.
 * Tables travel by relative name: the storage turns it into a full path, and the work stops when
 * there is none. Saving then passes through saveData, while loading goes from fileExists through a
 * size-limited read to the JSON parser. mkdirTree instead joins its paths itself below the storage
 * root. Nothing is remembered here between calls.
 */
#include "funx/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

#include "funx/strings.h"
#include "platform/json/json_store.h"
#include "platform/runtime.h"

namespace funx {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> resolve(platform::Runtime& rt, const std::string& name, Dir dir) {
  return rt.storage().pathFor(name, dir);
}

std::string storageRoot(platform::Runtime& rt, Dir dir) {
  return rt.storage().dir(dir);
}

bool isTable(const Json& v) {
  return v.is_object() || v.is_array();
}

void mergeInto(Json& target, const Json& source);

// Two tables are merged by going back into mergeInto; otherwise the value replaces the slot whole,
// including any nulls inside it. With {"a":{"x":1}} as target, {"a":{"y":2}} leaves both x and y,
// but {"a":5} leaves just 5.
void mergeSlot(Json& slot, const Json& value) {
  if (isTable(value) && isTable(slot))
    mergeInto(slot, value);
  else
    slot = value;
}

// Null stands for an absent entry: it has nothing to lay over the target.
void mergeInto(Json& target, const Json& source) {
  // Indexing a JSON list past its end fills it up with nulls, so the source may be longer: [1]
  // merged with [null,null,3] gives [1,null,3].
  if (target.is_array() && source.is_array()) {
    for (size_t i = 0; i < source.size(); ++i)
      if (!source[i].is_null()) mergeSlot(target[i], source[i]);
    return;
  }
  if (target.is_array()) {
    // The source must be an object here, so the list needs text keys to meet it: ["a","b"] becomes
    // {"1":"a","2":"b"}, and a source key "2" then replaces "b".
    Json keyed = Json::object();
    for (size_t i = 0; i < target.size(); ++i) keyed[std::to_string(i + 1)] = std::move(target[i]);
    target = std::move(keyed);
  }
  // The target is an object by now. Its keys count from 1, so source element 0 goes under "1".
  if (source.is_array()) {
    for (size_t i = 0; i < source.size(); ++i)
      if (!source[i].is_null()) mergeSlot(target[std::to_string(i + 1)], source[i]);
    return;
  }
  // A new key first gets a null slot, which is no table, so mergeSlot simply copies the value into
  // it.
  for (const auto& [key, value] : source.items())
    if (!value.is_null()) mergeSlot(target[key], value);
}

bool isDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

bool fileExists(platform::Runtime& rt, const std::optional<std::string>& name, Dir dir) {
  if (!name) return false;
  auto path = resolve(rt, *name, dir);
  if (!path) return false;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
  int fd = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool saveData(const std::string& path, std::string_view text) {
  if (platform::writeFileAtomic(path, std::string(text))) return true;
  std::cout << "Error: funx.saveData: Could not create file " << path << std::endl;
  return false;
}

std::optional<std::string> loadData(const std::string& path) {
  auto text = platform::readFile(path, platform::kMaxRecordBytes);
  if (!text) std::cout << "scripts.funx.loadData: No file found at " << path << std::endl;
  return text;
}

bool saveTable(platform::Runtime& rt, const Json& table, const std::optional<std::string>& name,
               Dir dir) {
  if (table.is_null() || !name) return true;
  auto path = resolve(rt, *name, dir);
  if (!path) return false;
  // Replacing invalid UTF-8 keeps a stray byte from losing the whole table.
  return saveData(*path, platform::dumpJson(table));
}

LoadedTable loadTable(platform::Runtime& rt, const std::optional<std::string>& name, Dir dir) {
  LoadedTable out;
  // The status is still Missing at this return; every failure further down is reported as
  // Undecodable instead.
  if (!fileExists(rt, name, dir)) return out;
  // Dereferenced unchecked because fileExists has just resolved the same name.
  std::string path = *resolve(rt, *name, dir);
  // A stored table is our own regular file: a link out of its folder, a FIFO
  // or a huge file is not one.
  platform::ReadResult text =
      platform::readRegularFile(path, platform::kMaxRecordBytes, dir == Dir::Resource);
  if (!text) {
    std::cout << "scripts.funx.loadData: No file found at " << path << " ("
              << platform::describe(text.failure) << ")" << std::endl;
    out.status = LoadedTable::Status::Undecodable;
    return out;
  }
  // Empty text is not valid JSON, so it has to be caught before the parser would turn it into a
  // failure.
  if (text.bytes->empty()) {
    out.status = LoadedTable::Status::Loaded;
    out.table = Json::object();
    return out;
  }
  std::optional<Json> decoded = platform::parseJson(*text.bytes);
  if (!decoded) {
    out.status = LoadedTable::Status::Undecodable;
    return out;
  }
  // Loaded does not promise an object: the kind of the decoded value is not checked here, so
  // callers that need one must test it.
  out.status = LoadedTable::Status::Loaded;
  out.table = std::move(*decoded);
  return out;
}

std::optional<KeyValues> loadTableFromFile(const std::optional<std::string>& path,
                                           std::string_view delimiter) {
  if (!path) {
    std::cout << "WARNING: loadTableFromFile: Missing file name." << std::endl;
    return std::nullopt;
  }
  // A directory, FIFO or device in its place counts as no file.
  auto text = platform::readFile(*path, platform::kMaxRecordBytes);
  if (!text) {
    std::cout << "WARNING: loadTableFromFile: File not found (" << *path << ")" << std::endl;
    return std::nullopt;
  }
  return parseKeyValues(*text, delimiter);
}

KeyValues parseKeyValues(std::string_view text, std::string_view delimiter) {
  KeyValues table;
  for (const std::string& record : split(text, delimiter)) {
    // The left-trimmed copy serves only to spot blank records and comments; the key and value come
    // from the record itself.
    std::string body = ltrim(record);
    if (body.empty()) continue;
    if (body[0] == '#' || body[0] == '/' || body[0] == '-') continue;
    std::vector<std::string> parts = split(record, "=", true);
    if (parts.empty()) continue;
    // "a=1,b=2,a=" ends with b alone, because the empty part after the last "=" is dropped and the
    // single part left erases the earlier a.
    if (parts.size() >= 2)
      table[parts[0]] = parts[1];
    else
      table.erase(parts[0]);
  }
  return table;
}

const Json& tableMerge(Json& target, const Json& source) {
  // The result refers to one of the two arguments, so a temporary source must not be used through
  // it after the call.
  if (!isTable(target)) return source;
  if (!isTable(source)) return target;
  mergeInto(target, source);
  return target;
}

KeyValues& tableMerge(KeyValues& target, const KeyValues& source) {
  for (const auto& [key, value] : source) target[key] = value;
  return target;
}

void mkdirTree(platform::Runtime& rt, std::string_view path, Dir dir) {
  std::string p(path);
  // One pass can leave new matches behind ("a///b" becomes "a//b"), so the replacements repeat
  // until a pass changes nothing.
  for (std::string prev; prev != p;) {
    prev = p;
    p = replaceAll(p, "/./", "/");
    p = replaceAll(p, "//", "/");
  }
  if (p.ends_with("/.")) p.resize(p.size() - 2);

  const std::string base = storageRoot(rt, dir);
  std::string reached;  // from the storage directory, "" being itself
  // For "a/b" the candidates are "/a" and then "/a/b". If "/a" fails, reached stays "" and the
  // next candidate is "/b".
  for (const std::string& component : split(p, "/")) {
    std::string candidate = reached + "/" + component;
    // "..", or a storage directory that is not set, would lead outside.
    if (base.empty() || component == "..") {
      std::cout << "ERROR: mkdirTree: Cannot create directory: " << candidate << std::endl;
      continue;
    }
    if (isDirectory(base + candidate)) {
      reached = candidate;
    } else if (isDirectory(base + reached)) {
      std::error_code ec;
      if (fs::create_directory(base + candidate, ec) && !ec)
        reached = candidate;
      else
        std::cout << "ERROR: mkdirTree: Cannot create directory: " << candidate << std::endl;
    } else {
      // The printed path is empty when the storage directory itself does not exist.
      std::cout << "ERROR: mkdirTree: Cannot find directory: " << reached << std::endl;
    }
  }
}

void rmDir(platform::Runtime& rt, std::string_view path, Dir dir, bool keep) {
  auto full = resolve(rt, std::string(path), dir);
  if (!full || storageRoot(rt, dir).empty()) return;
  std::error_code ec;
  // A link is not followed: removing "through" it would reach outside.
  if (!fs::is_directory(fs::symlink_status(*full, ec))) return;
  // Listed first: removing entries while reading the directory may skip some.
  std::vector<fs::path> entries;
  // The non-throwing walk: a directory that vanishes halfway just ends it.
  for (fs::directory_iterator it(*full, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  // Each entry has its own error code, so one that cannot be removed does not stop the others.
  for (const auto& entry : entries) {
    std::error_code ignored;
    fs::remove_all(entry, ignored);
  }
  if (keep) return;
  // Canonical forms are compared so that another spelling of the storage directory, such as one
  // with "." in it, is still recognised.
  bool isRoot = fs::weakly_canonical(*full, ec) == fs::weakly_canonical(storageRoot(rt, dir), ec);
  // This call removes a directory only if it is empty, so one with a leftover entry stays.
  if (!isRoot) fs::remove(*full, ec);
}

}  // namespace funx
