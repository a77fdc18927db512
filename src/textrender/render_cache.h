#pragma once

#include <array>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "textrender/result_group.h"
#include "textrender/source_lines.h"
#include "textrender/stored_piece.h"
#include "textrender/text_state.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {
class Runtime;
}

namespace textrender {

using Json = nlohmann::json;

Json toJson(const StoredPiece& p);
StoredPiece storedPieceFromJson(const Json& record);

// Between a laid piece and its stored record. The stored record of a piece
// the state `st` has just placed (it stood at `xOffset` before), with the
// line state it was laid in; `index` is left to the run that holds it.
StoredPiece storedPiece(const PieceRecord& piece, const TextState& st, double xOffset,
                        bool endsLine);
// The piece a stored record lays again: where the record lacks a font, a
// size or a colour component, the state's own.
PieceRecord pieceRecord(const StoredPiece& stored, const TextState& st);

// A stored layout, read once for replays: the pieces of every text run, and
// the line metrics of each font and size it used.
struct CacheEntry {
  std::vector<StoredRun> runs;
  fontmetrics::BaselineCache baselines;
  // The text's source lines, which the compact form keeps beside the JSON;
  // an entry read from the JSON alone has none.
  std::optional<SourceLines> lines;
};
// The stored wrapCache of the runs: a list of run blocks, each the texts and
// the records of its pieces.
Json wrapCacheJson(const std::vector<StoredRun>& runs);
// Reads the run blocks of a stored wrapCache.
std::vector<StoredRun> decodeRuns(const Json& wrapCache);
// The same from the stored JSON text, without building a JSON tree; nothing
// when the text is not a list of run blocks.
std::optional<std::vector<StoredRun>> decodeRuns(std::string_view wrapCacheText);

// The layouts stored per text and width: in a database in the caches
// directory of the run, or as one file per layout under a caller's folder.
class RenderCache {
 public:
  explicit RenderCache(platform::Runtime& rt);
  ~RenderCache();
  RenderCache(const RenderCache&) = delete;
  RenderCache& operator=(const RenderCache&) = delete;
  // Opens (or creates) the database in the caches directory when it is not
  // open; a file that is not a database is set aside for a fresh one.
  void open();
  void close();
  bool isOpen() const { return db_ != nullptr; }
  // Drops the entries decoded in this run, so that the next look-up reads
  // its store again; the database stays open.
  void forget() { memory_.clear(); }
  // A stored layout for the key, or nothing (a miss).
  std::shared_ptr<const CacheEntry> lookup(const std::string& key,
                                           const std::optional<std::string>& folder, bool database);
  // Stores a fresh layout; in the database the compact form goes beside its
  // JSON text.
  void store(const std::string& key, const CacheEntry& entry,
             const std::optional<std::string>& folder, bool database);
  // Removes the folder's file store and the database file.
  void clearAll(const std::optional<std::string>& folder);

 private:
  bool usable();
  std::optional<std::string> cachesDir() const;
  // Entries already decoded in this run, so that a replay skips the read and
  // the decoding; dropped with the stores they came from.
  std::string memoryKey(const std::string& key, const std::optional<std::string>& folder,
                        bool database) const;
  void remember(const std::string& k, std::shared_ptr<const CacheEntry> e);
  std::unordered_map<std::string, std::shared_ptr<const CacheEntry>> memory_;
  platform::Runtime& rt_;
  sqlite3* db_ = nullptr;
  std::shared_ptr<const CacheEntry> readDatabase(const std::string& key);
  // The look-ups, prepared on their first use: the compact form, and the
  // JSON text when there is none.
  sqlite3_stmt* selectCompact_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  std::string openedDir_;      // the caches folder the connection was opened in
  std::string unmovablePath_;  // a bad cache that could not be moved aside
  // Binds the exit listener to this cache's life.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Deletes the file store under the folder (when given) and the database file
// of the run.
void clearAllCaches(platform::Runtime& rt, const std::optional<std::string>& folder = std::nullopt);

}  // namespace textrender
