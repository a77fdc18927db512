#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/storage/storage.h"

// File operations of the text engine and the image functions. Most take a
// name relative to a storage directory ("sub/dir/file.json"); names that
// would leave the directory are refused (false or nothing) by the platform,
// which says so on the console. loadTableFromFile, saveData and loadData take
// a full path.
namespace platform {
class Runtime;
}

namespace funx {

using Json = nlohmann::json;
using platform::Dir;

// Whether the name, in the directory, is a file that can be opened for
// reading. An absent name gives false.
bool fileExists(platform::Runtime& rt, const std::optional<std::string>& name,
                Dir dir = Dir::Resource);

// Creates or replaces the file with the text. The file is replaced whole
// (written beside it and renamed over it), so a crash leaves the old file or
// the new one. False, with "Error: funx.saveData: Could not create file
// <path>" on the console, when it cannot be written.
bool saveData(const std::string& path, std::string_view text);

// The whole file as text; nothing, with "scripts.funx.loadData: No file found
// at <path>" on the console, when it cannot be opened.
std::optional<std::string> loadData(const std::string& path);

// Writes the table as a JSON file. A null table or an absent name writes
// nothing and gives true. Subdirectories of the name must exist (mkdirTree).
bool saveTable(platform::Runtime& rt, const Json& table, const std::optional<std::string>& name,
               Dir dir = Dir::Documents);

// The three outcomes of loadTable: a table, no such file, or a file whose
// text is not JSON. Callers mostly treat the last two alike.
struct LoadedTable {
  enum class Status { Loaded, Missing, Undecodable };
  Status status = Status::Missing;
  Json table;  // the decoded table (an empty object for an empty file)

  explicit operator bool() const { return status == Status::Loaded; }
  bool missing() const { return status == Status::Missing; }
  const Json& operator*() const { return table; }
  Json& operator*() { return table; }
  const Json* operator->() const { return &table; }
  Json* operator->() { return &table; }
};
LoadedTable loadTable(platform::Runtime& rt, const std::optional<std::string>& name,
                      Dir dir = Dir::Documents);

// A key-value text file: text keys to text values.
using KeyValues = std::map<std::string, std::string>;

// Reads a key-value text file. Records are cut at `delimiter` (like split:
// an empty first and last record are dropped); a record whose first
// non-blank character is "#", "/" or "-" is a comment; any other record is
// split at "=" and both parts trimmed, giving key and value (parts after a
// second "=" are lost). A key without a value removes an earlier entry; a
// later entry replaces an earlier one. Nothing, with a "WARNING:
// loadTableFromFile: ..." console line, when there is no path or the file
// cannot be opened.
// The records of a key-value text by those rules, from text at hand.
KeyValues parseKeyValues(std::string_view text, std::string_view delimiter = ",");
std::optional<KeyValues> loadTableFromFile(const std::optional<std::string>& path,
                                           std::string_view delimiter = ",");

// Deep merge of `source` into `target`, in place: the source wins on every
// key, except that where both hold tables (objects or lists) under one key
// they are merged by these same rules. Lists merge by position; merging an
// object into a list first makes the list an object keyed "1", "2", ...
// Gives the target, or the source unchanged when the target is not a table,
// or the target unchanged when the source is not one.
const Json& tableMerge(Json& target, const Json& source);
// The same for flat text maps (element attributes): the source wins.
KeyValues& tableMerge(KeyValues& target, const KeyValues& source);

// Creates the missing directories of a path ("a/b/c"; "a//b/./c/" is the
// same) in the storage directory. A component that cannot be made is
// reported ("ERROR: mkdirTree: Cannot create directory: /a/b", or "Cannot
// find directory: " when its parent is missing) and skipped; the following
// ones are tried under the deepest directory reached.
void mkdirTree(platform::Runtime& rt, std::string_view path, Dir dir = Dir::Caches);

// Removes everything inside the directory (subdirectories whole) and, unless
// `keep`, the directory itself. Does nothing when the path is not a
// directory; errors are ignored. A storage directory itself is only ever
// emptied, never removed.
void rmDir(platform::Runtime& rt, std::string_view path, Dir dir = Dir::Documents,
           bool keep = false);

}  // namespace funx
