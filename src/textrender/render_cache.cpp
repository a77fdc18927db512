#include "textrender/render_cache.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <iostream>

#include "funx/files.h"
#include "platform/json/json_store.h"
#include "platform/runtime.h"
#include "platform/storage/storage.h"
#include "textrender/engine_state.h"

namespace textrender {

namespace fs = std::filesystem;

namespace {
constexpr const char* kDatabaseFile = "textcache.db";
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS caches (id TEXT PRIMARY KEY, cache TEXT, baseline TEXT );";

std::string fileName(const std::string& folder, const std::string& key) {
  return folder + "/textwrap/" + key + ".json";
}

// A stored layout is a list of run blocks and a map of line metrics.
bool wellFormed(const Json& wrap, const Json& baseline) {
  if (!wrap.is_array() || !baseline.is_object()) return false;
  for (const Json& block : wrap)
    if (!block.is_object()) return false;
  return true;
}
}  // namespace

Json toJson(const StoredPiece& p) {
  Json c = Json::array();
  for (const auto& v : p.color) c.push_back(v.value_or(0));
  return Json{
      {"text", p.text},
      {"index", p.index},
      {"width", p.width},
      {"x", p.x},
      {"y", p.y},
      {"font", p.font.value_or("")},
      {"fontSize", p.fontSize.value_or(0)},
      {"textAlignment", p.textAlignment.value_or("")},
      {"color", c},
      {"lineHeight", p.lineHeight.value_or(0)},
      {"lineY", p.lineY.value_or(0)},
      {"currentLineHeight", p.currentLineHeight.value_or(0)},
      {"currentSpaceBefore", p.currentSpaceBefore},
      {"currentLeftIndent", p.currentLeftIndent},
      {"currentFirstLineIndent", p.currentFirstLineIndent},
      {"leftIndent", p.leftIndent},
      {"rightIndent", p.rightIndent},
      {"currentXOffset", p.currentXOffset},
      {"renderTextFromMargin", p.renderTextFromMargin},
      {"isFirstLine", p.isFirstLine},
      {"elementOnFirstLine", p.elementOnFirstLine},
      {"currentRenderedLineIndex", p.currentRenderedLineIndex.value_or(0)},
      {"endsLine", p.endsLine},
  };
}

StoredPiece storedPieceFromJson(const Json& r) {
  auto number = [&r](const char* k) -> std::optional<double> {
    auto it = r.find(k);
    return it != r.end() && it->is_number() ? std::optional<double>(it->get<double>())
                                            : std::nullopt;
  };
  auto text = [&r](const char* k) -> std::optional<std::string> {
    auto it = r.find(k);
    return it != r.end() && it->is_string() ? std::optional<std::string>(it->get<std::string>())
                                            : std::nullopt;
  };
  auto flag = [&r](const char* k) {
    auto it = r.find(k);
    return it != r.end() && it->is_boolean() && it->get<bool>();
  };
  StoredPiece p;
  if (!r.is_object()) return p;
  p.text = text("text").value_or("");
  p.font = text("font");
  p.textAlignment = text("textAlignment");
  p.fontSize = number("fontSize");
  p.lineHeight = number("lineHeight");
  p.lineY = number("lineY");
  p.currentLineHeight = number("currentLineHeight");
  if (auto i = number("currentRenderedLineIndex"))
    p.currentRenderedLineIndex = static_cast<int>(*i);
  p.x = number("x").value_or(0);
  p.currentFirstLineIndent = number("currentFirstLineIndent").value_or(0);
  p.leftIndent = number("leftIndent").value_or(0);
  p.rightIndent = number("rightIndent").value_or(0);
  p.isFirstLine = flag("isFirstLine");
  p.elementOnFirstLine = flag("elementOnFirstLine");
  p.renderTextFromMargin = flag("renderTextFromMargin");
  p.endsLine = flag("endsLine");
  if (auto c = r.find("color"); c != r.end() && c->is_array())
    for (size_t i = 0; i < 4 && i < c->size(); ++i)
      if ((*c)[i].is_number()) p.color[i] = (*c)[i].get<double>();
  if (auto i = number("index"); i && *i >= 0 && *i < 1e15) p.index = static_cast<size_t>(*i);
  p.width = number("width").value_or(0);
  p.y = number("y").value_or(0);
  p.currentSpaceBefore = number("currentSpaceBefore").value_or(0);
  p.currentLeftIndent = number("currentLeftIndent").value_or(0);
  p.currentXOffset = number("currentXOffset").value_or(0);
  return p;
}

std::vector<StoredRun> decodeRuns(const Json& wrapCache) {
  std::vector<StoredRun> runs;
  if (!wrapCache.is_array()) return runs;
  for (const Json& block : wrapCache) {
    StoredRun run;
    auto texts = block.is_object() ? block.find("text") : block.end();
    auto items = block.is_object() ? block.find("item") : block.end();
    if (block.is_object() && texts != block.end() && items != block.end() && texts->is_array() &&
        items->is_array()) {
      for (size_t k = 0; k < texts->size() && k < items->size(); ++k) {
        const Json& r = (*items)[k];
        if (!(*texts)[k].is_string() || !r.is_object()) continue;
        // The run's text list holds what is laid; the record, how.
        StoredPiece p = storedPieceFromJson(r);
        p.text = (*texts)[k].get<std::string>();
        run.push_back(std::move(p));
      }
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

RenderCache::RenderCache(platform::Runtime& rt) : rt_(rt) {
  // The connection ends with the run: the app-exit event closes it.
  rt_.addExitListener(alive_, [this] { close(); });
}

std::optional<std::string> RenderCache::cachesDir() const {
  std::string dir = rt_.storage().dir(platform::Dir::Caches);
  if (dir.empty()) return std::nullopt;
  return dir;
}

RenderCache::~RenderCache() {
  close();
}

void RenderCache::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  openedPath_.clear();
  memory_.clear();
}

std::string RenderCache::memoryKey(const std::string& key, const std::optional<std::string>& folder,
                                   bool database) const {
  auto dir = cachesDir();
  std::string where =
      dir.value_or("") + '\n' + (database ? std::string("db") : folder.value_or(""));
  return where + '\n' + key;
}

void RenderCache::remember(const std::string& k, std::shared_ptr<const CacheEntry> e) {
  constexpr size_t kMemoryEntries = 256;
  if (memory_.size() >= kMemoryEntries) memory_.clear();
  memory_[k] = std::move(e);
}

bool RenderCache::usable() {
  auto dir = cachesDir();
  if (!dir) return false;
  std::string path = (fs::path(*dir) / kDatabaseFile).string();
  if (db_ && openedPath_ == path) return true;
  close();
  std::error_code ec;
  fs::create_directories(*dir, ec);
  // Each failure is said once per cache path, not at every layout.
  auto sayOnce = [&](const std::string& line) {
    if (unmovablePath_ == path) return;
    unmovablePath_ = path;
    std::cout << "WARNING: textrender: " << line << "; laying out without it" << std::endl;
  };
  std::optional<std::string> keptAs;
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* db = nullptr;
    // NOFOLLOW: a link planted in place of the cache must not lead writes out
    // of the caches folder.
    int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, 200);
      rc = sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
      db_ = db;
      openedPath_ = path;
      unmovablePath_.clear();
      if (keptAs)
        std::cout << "WARNING: textrender: the text cache " << path
                  << " could not be read; kept it as " << fs::path(*keptAs).filename().string()
                  << " and made a new one" << std::endl;
      return true;
    }
    sqlite3_close_v2(db);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      std::cout << "WARNING: textrender: the text cache is in use elsewhere; laying out without it"
                << std::endl;
      return false;
    }
    std::string why = sqlite3_errstr(rc);
    if (keptAs) {
      sayOnce("the text cache " + path + " could not be read; kept it as " +
              fs::path(*keptAs).filename().string() + " but could not make a new one (" + why +
              ")");
      return false;
    }
    if (!fs::exists(fs::symlink_status(path, ec))) {
      sayOnce("could not make the text cache " + path + " (" + why + ")");
      return false;
    }
    // Not a database (torn, garbage, a link): keep it aside and start afresh.
    keptAs = platform::keepAside(path);
    if (!keptAs) {
      sayOnce("the text cache " + path + " could not be read (" + why + ") nor moved aside");
      return false;
    }
  }
  return false;
}

void RenderCache::open() {
  usable();
}

std::shared_ptr<const CacheEntry> RenderCache::lookup(const std::string& key,
                                                      const std::optional<std::string>& folder,
                                                      bool database) {
  if (!database && (!folder || folder->empty())) return nullptr;
  if (database && !usable()) return nullptr;
  std::string mk = memoryKey(key, folder, database);
  if (auto it = memory_.find(mk); it != memory_.end()) return it->second;
  std::shared_ptr<const CacheEntry> found;
  if (database) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT cache, baseline FROM caches WHERE id = ?;", -1, &st,
                           nullptr) != SQLITE_OK)
      return nullptr;
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      auto text = [&](int col) {
        const unsigned char* t = sqlite3_column_text(st, col);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<size_t>(sqlite3_column_bytes(st, col)))
                 : std::string();
      };
      std::optional<Json> wrap = platform::parseJson(text(0));
      std::optional<Json> baseline = platform::parseJson(text(1));
      if (wrap && baseline && wellFormed(*wrap, *baseline))
        found =
            std::make_shared<CacheEntry>(CacheEntry{std::move(*wrap), std::move(*baseline), {}});
    }
    sqlite3_finalize(st);
  } else {
    funx::LoadedTable t = funx::loadTable(rt_, fileName(*folder, key), platform::Dir::Caches);
    if (t && t.table.is_object() && t.table.contains("wrapCache") &&
        t.table.contains("baselineCache") &&
        wellFormed(t.table["wrapCache"], t.table["baselineCache"]))
      found = std::make_shared<CacheEntry>(
          CacheEntry{std::move(t.table["wrapCache"]), std::move(t.table["baselineCache"]), {}});
  }
  if (found) {
    auto decoded = std::const_pointer_cast<CacheEntry>(found);
    decoded->runs = decodeRuns(decoded->wrapCache);
    remember(mk, found);
  }
  return found;
}

void RenderCache::store(const std::string& key, const Json& wrapCache, const Json& baselineCache,
                        const std::optional<std::string>& folder, bool database) {
  if (database) {
    if (!usable()) return;
    std::string wrap = platform::dumpJson(wrapCache);
    std::string baseline = platform::dumpJson(baselineCache);
    sqlite3_stmt* st = nullptr;
    // Bound values: an entry may hold any text, quotes included. An existing
    // row keeps its layout; a failed insert is not reported.
    if (sqlite3_prepare_v2(db_, "INSERT INTO caches (id, cache, baseline) VALUES (?, ?, ?);", -1,
                           &st, nullptr) != SQLITE_OK)
      return;
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, wrap.c_str(), static_cast<int>(wrap.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, baseline.c_str(), static_cast<int>(baseline.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    return;  // read back (and remembered) at the next look-up
  }
  if (!folder || folder->empty()) return;
  funx::mkdirTree(rt_, *folder + "/textwrap", platform::Dir::Caches);
  funx::saveTable(rt_, Json{{"wrapCache", wrapCache}, {"baselineCache", baselineCache}},
                  fileName(*folder, key), platform::Dir::Caches);
}

void RenderCache::clearAll(const std::optional<std::string>& folder) {
  memory_.clear();
  if (folder && !folder->empty()) funx::rmDir(rt_, *folder + "/textwrap", platform::Dir::Caches);
  auto dir = cachesDir();
  if (!dir) return;
  // Close first, so that later layouts do not keep reading the deleted file.
  close();
  std::error_code ec;
  fs::remove(fs::path(*dir) / kDatabaseFile, ec);
}

void clearAllCaches(platform::Runtime& rt, const std::optional<std::string>& folder) {
  engineState(rt).cache.clearAll(folder);
}

FitBlockToHeight fitBlockToHeightOperation() {
  return {};
}

}  // namespace textrender
