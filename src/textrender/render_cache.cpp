#include "textrender/render_cache.h"

#include <simdjson.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "funx/files.h"
#include "platform/json/json_store.h"
#include "platform/runtime.h"
#include "platform/storage/storage.h"
#include "textrender/compact_form.h"
#include "textrender/engine_state.h"

namespace textrender {

namespace fs = std::filesystem;

namespace {
constexpr const char* kDatabaseFile = "textcache.db";
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS caches (id TEXT PRIMARY KEY, cache TEXT, baseline TEXT );";
// Beside it, the compact form of an entry. A database of an older build has
// no such table and gets it; an older build reads and writes only the one
// above, and an entry it adds is read from its JSON.
constexpr const char* kCreateCompact =
    "CREATE TABLE IF NOT EXISTS compact_caches (id TEXT PRIMARY KEY, form BLOB);";
// A compact form counts only beside its entry.
constexpr const char* kSelectCompact =
    "SELECT f.form FROM compact_caches f JOIN caches c ON c.id = f.id WHERE f.id = ?;";

// Relative to the caches directory: folder "texts" and key "k1" give "texts/textwrap/k1.json".
std::string fileName(const std::string& folder, const std::string& key) {
  return folder + "/textwrap/" + key + ".json";
}

// A stored layout is a list of run blocks and a map of line metrics.
bool wellFormed(const Json& wrap, const Json& baseline) {
  // Checks the outer shape only. Wrong or absent fields inside a block pass here, because
  // decodeRuns tolerates them one by one.
  if (!wrap.is_array() || !baseline.is_object()) return false;
  for (const Json& block : wrap)
    if (!block.is_object()) return false;
  return true;
}
}  // namespace

namespace {

// Reads one field of a stored record, whatever the parser: `Node` gives a
// member as a number, a text, a flag or a list of numbers, or nothing when
// the record lacks it or holds it in another form.
template <class Node>
struct FieldReader {
  const Node& node;
  mutable size_t i = 0;  // the field's place in the list of stored fields
  using Key = std::pair<size_t, const char*>;
  Key at(const char* k) const { return {i++, k}; }
  void operator()(const char* k, std::string& v) const { v = node.text(at(k)).value_or(""); }
  void operator()(const char* k, std::optional<std::string>& v) const { v = node.text(at(k)); }
  void operator()(const char* k, double& v) const { v = node.number(at(k)).value_or(0); }
  void operator()(const char* k, std::optional<double>& v) const { v = node.number(at(k)); }
  void operator()(const char* k, bool& v) const { v = node.flag(at(k)); }
  void operator()(const char* k, size_t& v) const {
    if (auto n = node.number(at(k)); n && *n >= 0 && *n < 1e15) v = static_cast<size_t>(*n);
  }
  void operator()(const char* k, std::optional<int>& v) const {
    // A line index past what an int holds is no index the layout made.
    if (auto n = node.number(at(k)); n && *n > -2147483648.0 && *n < 2147483648.0)
      v = static_cast<int>(*n);
    else
      v.reset();
  }
  void operator()(const char* k, std::array<std::optional<double>, 4>& v) const {
    node.numbers(at(k), v);
  }
};

template <class Node>
StoredPiece readPiece(const Node& node) {
  StoredPiece p;
  eachStoredField(p, FieldReader<Node>{node});
  return p;
}

using FieldKey = std::pair<size_t, const char*>;

// A record as the JSON tree holds it.
struct TreeNode {
  const Json& r;
  const Json* find(FieldKey k) const {
    auto it = r.find(k.second);
    return it == r.end() ? nullptr : &*it;
  }
  std::optional<double> number(FieldKey k) const {
    const Json* v = find(k);
    return v && v->is_number() ? std::optional<double>(v->get<double>()) : std::nullopt;
  }
  std::optional<std::string> text(FieldKey k) const {
    const Json* v = find(k);
    return v && v->is_string() ? std::optional<std::string>(v->get<std::string>()) : std::nullopt;
  }
  bool flag(FieldKey k) const {
    const Json* v = find(k);
    return v && v->is_boolean() && v->get<bool>();
  }
  void numbers(FieldKey k, std::array<std::optional<double>, 4>& out) const {
    const Json* v = find(k);
    if (!v || !v->is_array()) return;
    for (size_t i = 0; i < 4 && i < v->size(); ++i)
      if ((*v)[i].is_number()) out[i] = (*v)[i].get<double>();
  }
};

std::optional<double> numberOf(simdjson::dom::element e) {
  switch (e.type()) {
    case simdjson::dom::element_type::INT64:
      return static_cast<double>(int64_t(e));
    case simdjson::dom::element_type::UINT64:
      return static_cast<double>(uint64_t(e));
    case simdjson::dom::element_type::DOUBLE:
      return double(e);
    default:
      return std::nullopt;
  }
}

// The stored fields' names in the order eachStoredField visits them, and
// those places sorted by name, the order in which the writer puts them.
struct FieldNames {
  std::vector<std::string_view> names;
  std::vector<size_t> byName;
  FieldNames() {
    StoredPiece p;
    eachStoredField(p, [this](const char* k, auto&) { names.push_back(k); });
    for (size_t i = 0; i < names.size(); ++i) byName.push_back(i);
    std::sort(byName.begin(), byName.end(),
              [this](size_t a, size_t b) { return names[a] < names[b]; });
  }
  // The place of a name, found at once when the record keeps the writer's
  // order; nothing for a name that is no field.
  std::optional<size_t> find(std::string_view k, size_t& sortedHint) const {
    if (sortedHint < byName.size() && names[byName[sortedHint]] == k) return byName[sortedHint++];
    auto it = std::lower_bound(byName.begin(), byName.end(), k,
                               [this](size_t a, std::string_view b) { return names[a] < b; });
    if (it == byName.end() || names[*it] != k) return std::nullopt;
    sortedHint = static_cast<size_t>(it - byName.begin()) + 1;
    return *it;
  }
};

const FieldNames& fieldNames() {
  static const FieldNames names;
  return names;
}

// A record as simdjson's parsed document holds it, its members gathered in
// one pass (the first of a repeated name counts, as a look-up finds it).
struct DocumentNode {
  static constexpr size_t kMaxFields = 32;
  std::array<simdjson::dom::element, kMaxFields> slots;
  std::array<bool, kMaxFields> present{};
  explicit DocumentNode(simdjson::dom::object r) {
    const FieldNames& names = fieldNames();
    size_t hint = 0;
    for (auto field : r)
      if (auto i = names.find(field.key, hint); i && *i < kMaxFields && !present[*i]) {
        slots[*i] = field.value;
        present[*i] = true;
      }
  }
  const simdjson::dom::element* find(FieldKey k) const {
    return k.first < kMaxFields && present[k.first] ? &slots[k.first] : nullptr;
  }
  std::optional<double> number(FieldKey k) const {
    auto e = find(k);
    return e ? numberOf(*e) : std::nullopt;
  }
  std::optional<std::string> text(FieldKey k) const {
    std::string_view v;
    if (auto e = find(k); e && !e->get_string().get(v)) return std::string(v);
    return std::nullopt;
  }
  bool flag(FieldKey k) const {
    bool v = false;
    auto e = find(k);
    return e && !e->get_bool().get(v) && v;
  }
  void numbers(FieldKey k, std::array<std::optional<double>, 4>& out) const {
    simdjson::dom::array a;
    auto e = find(k);
    if (!e || e->get_array().get(a)) return;
    size_t i = 0;
    for (simdjson::dom::element c : a) {
      if (i >= 4) break;
      if (auto n = numberOf(c)) out[i] = *n;
      ++i;
    }
  }
};

// Writes one field as the stored record holds it: absent values as zero or
// the empty text.
struct FieldWriter {
  Json& j;
  template <class T>
  void operator()(const char* k, const T& v) const {
    j[k] = v;
  }
  void operator()(const char* k, const std::optional<std::string>& v) const {
    j[k] = v.value_or("");
  }
  void operator()(const char* k, const std::optional<double>& v) const { j[k] = v.value_or(0); }
  void operator()(const char* k, const std::optional<int>& v) const { j[k] = v.value_or(0); }
  void operator()(const char* k, const std::array<std::optional<double>, 4>& v) const {
    Json c = Json::array();
    for (const auto& x : v) c.push_back(x.value_or(0));
    j[k] = std::move(c);
  }
};

}  // namespace

Json toJson(const StoredPiece& p) {
  Json j = Json::object();
  eachStoredField(p, FieldWriter{j});
  return j;
}

StoredPiece storedPiece(const PieceRecord& piece, const TextState& st, double xOffset,
                        bool endsLine) {
  StoredPiece r;
  r.text = piece.text;
  r.width = st.width;
  r.x = piece.x;
  r.y = piece.y;
  r.font = piece.font;
  r.fontSize = piece.size;
  r.textAlignment = st.textAlignment.name();
  for (size_t i = 0; i < 4; ++i) r.color[i] = piece.color[i];
  r.lineHeight = st.lineHeight;
  r.lineY = st.lineY;
  r.currentLineHeight = st.currentLineHeight;
  r.currentSpaceBefore = st.elementOnFirstLine ? st.spaceBefore : 0;
  r.currentLeftIndent = st.renderTextFromMargin ? st.leftIndent : 0;
  r.currentFirstLineIndent = st.currentFirstLineIndent;
  r.leftIndent = st.leftIndent;
  r.rightIndent = st.rightIndent;
  r.currentXOffset = xOffset;
  r.renderTextFromMargin = st.renderTextFromMargin;
  r.isFirstLine = st.isFirstLine;
  r.elementOnFirstLine = st.elementOnFirstLine;
  r.currentRenderedLineIndex = st.currentRenderedLineIndex;
  r.endsLine = endsLine;
  return r;
}

PieceRecord pieceRecord(const StoredPiece& stored, const TextState& st) {
  PieceRecord r;
  r.text = stored.text;
  r.font = stored.font.value_or(st.font);
  r.size = stored.fontSize.value_or(st.size);
  r.color = st.color;
  for (size_t c = 0; c < 4; ++c)
    if (stored.color[c]) r.color[c] = *stored.color[c];
  // The width was measured in the stored font and size only.
  if (stored.font && !stored.font->empty() && stored.fontSize) r.measuredWidth = stored.laidWidth;
  return r;
}

StoredPiece storedPieceFromJson(const Json& r) {
  if (!r.is_object()) return {};
  return readPiece(TreeNode{r});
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

std::optional<std::vector<StoredRun>> decodeRuns(std::string_view text) {
  // One parser for the run: it keeps its buffers between entries.
  thread_local simdjson::dom::parser parser;
  simdjson::dom::element doc;
  simdjson::dom::array blocks;
  if (parser.parse(text.data(), text.size()).get(doc) || doc.get_array().get(blocks))
    return std::nullopt;
  std::vector<StoredRun> runs;
  for (simdjson::dom::element block : blocks) {
    simdjson::dom::object o;
    if (block.get_object().get(o)) return std::nullopt;  // a list of run blocks only
    StoredRun run;
    simdjson::dom::array texts, items;
    if (!o.at_key("text").get_array().get(texts) && !o.at_key("item").get_array().get(items)) {
      auto t = texts.begin(), i = items.begin();
      for (; t != texts.end() && i != items.end(); ++t, ++i) {
        std::string_view laid;
        simdjson::dom::object r;
        if ((*t).get_string().get(laid) || (*i).get_object().get(r)) continue;
        StoredPiece p = readPiece(DocumentNode{r});
        p.text = std::string(laid);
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
  for (sqlite3_stmt** st : {&select_, &selectCompact_}) {
    if (*st) sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  openedDir_.clear();
  memory_.clear();
}

std::string RenderCache::memoryKey(const std::string& key, const std::optional<std::string>& folder,
                                   bool database) const {
  // The key (hex digits of one length), the store ('d' the database, 'f' a
  // folder), then the caches folder and the folder parted by a NUL, which no
  // path holds.
  const std::string& dir = rt_.storage().dir(platform::Dir::Caches);
  const std::string& where = database ? std::string() : folder.value_or("");
  std::string k;
  k.reserve(key.size() + dir.size() + where.size() + 3);
  return k.append(key).append(1, database ? 'd' : 'f').append(dir).append(1, '\0').append(where);
}

// A simple bound on memory: the 257th insertion first empties the whole map. Dropped entries are
// read from their store again when next asked for.
void RenderCache::remember(const std::string& k, std::shared_ptr<const CacheEntry> e) {
  constexpr size_t kMemoryEntries = 256;
  if (memory_.size() >= kMemoryEntries) memory_.clear();
  memory_[k] = std::move(e);
}

bool RenderCache::usable() {
  // The connection serves while the caches folder is the one it was opened
  // in; every look-up asks, so the path is made only when it is not.
  if (db_ && openedDir_ == rt_.storage().dir(platform::Dir::Caches)) return true;
  auto dir = cachesDir();
  if (!dir) return false;
  std::string path = (fs::path(*dir) / kDatabaseFile).string();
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
      // Pages are read through a map of the file: a look-up copies no page
      // into a buffer of its own.
      sqlite3_exec(db, "PRAGMA mmap_size = 268435456;", nullptr, nullptr, nullptr);
      rc = sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateCompact, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
      db_ = db;
      openedDir_ = *dir;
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

namespace {
// A text column's bytes, or the empty text.
std::string_view columnText(sqlite3_stmt* st, int col) {
  const unsigned char* t = sqlite3_column_text(st, col);
  return t ? std::string_view(reinterpret_cast<const char*>(t),
                              static_cast<size_t>(sqlite3_column_bytes(st, col)))
           : std::string_view();
}

bool prepared(sqlite3* db, const char* sql, sqlite3_stmt*& st) {
  if (!st && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) st = nullptr;
  return st != nullptr;
}

// Runs a statement with bound texts; true when it was carried out.
bool execute(sqlite3* db, const char* sql, std::initializer_list<std::string_view> texts,
             std::string_view blob = {}) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  int i = 0;
  for (std::string_view t : texts)
    sqlite3_bind_text(st, ++i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
  if (blob.data())
    sqlite3_bind_blob(st, ++i, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
  bool done = sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  return done;
}
}  // namespace

std::shared_ptr<const CacheEntry> RenderCache::readDatabase(const std::string& key) {
  // Prepared once a connection: a page's look-up is short enough for the
  // parse of the statement to show.
  std::shared_ptr<const CacheEntry> found;
  if (prepared(db_, kSelectCompact, selectCompact_)) {
    sqlite3_stmt* st = selectCompact_;
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      const void* blob = sqlite3_column_blob(st, 0);
      auto form = readCompactForm(
          std::string_view(static_cast<const char*>(blob),
                           blob ? static_cast<size_t>(sqlite3_column_bytes(st, 0)) : 0));
      if (form) found = std::make_shared<CacheEntry>(std::move(*form));
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (found) return found;
  }
  // An entry without a compact form (or with one that does not read) is
  // read from its JSON.
  if (!prepared(db_, "SELECT cache, baseline FROM caches WHERE id = ?;", select_)) return nullptr;
  sqlite3_stmt* st = select_;
  sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(st) == SQLITE_ROW) {
    // The pieces are read straight from the stored text; the line metrics
    // are few and go through the JSON tree.
    std::optional<std::vector<StoredRun>> runs;
    if (sqlite3_column_text(st, 0)) runs = decodeRuns(columnText(st, 0));
    std::optional<Json> baseline =
        runs ? platform::parseJson(std::string(columnText(st, 1))) : std::nullopt;
    if (runs && baseline && baseline->is_object()) {
      auto e = std::make_shared<CacheEntry>();
      e->runs = std::move(*runs);
      e->baselines.merge(*baseline);
      found = std::move(e);
    }
  }
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return found;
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
    found = readDatabase(key);
  } else {
    funx::LoadedTable t = funx::loadTable(rt_, fileName(*folder, key), platform::Dir::Caches);
    if (t && t.table.is_object() && t.table.contains("wrapCache") &&
        t.table.contains("baselineCache") &&
        wellFormed(t.table["wrapCache"], t.table["baselineCache"])) {
      auto e = std::make_shared<CacheEntry>();
      e->runs = decodeRuns(t.table["wrapCache"]);
      e->baselines.merge(t.table["baselineCache"]);
      found = std::move(e);
    }
  }
  if (found) remember(mk, found);
  return found;
}

Json wrapCacheJson(const std::vector<StoredRun>& runs) {
  Json wrap = Json::array();
  for (const StoredRun& run : runs) {
    Json texts = Json::array(), items = Json::array();
    for (const StoredPiece& p : run) {
      texts.push_back(p.text);
      items.push_back(toJson(p));
    }
    wrap.push_back(Json{{"text", std::move(texts)}, {"item", std::move(items)}});
  }
  // A layout that laid no run stores one empty block.
  if (wrap.empty()) wrap.push_back(Json{{"text", ""}, {"width", ""}});
  return wrap;
}

void RenderCache::store(const std::string& key, const CacheEntry& entry,
                        const std::optional<std::string>& folder, bool database) {
  Json wrapCache = wrapCacheJson(entry.runs);
  Json baselineCache = entry.baselines.toJson();
  if (database) {
    if (!usable()) return;
    std::string wrap = platform::dumpJson(wrapCache);
    std::string baseline = platform::dumpJson(baselineCache);
    // Bound values: an entry may hold any text, quotes included. An existing
    // row keeps its layout; a failed insert is not reported. The compact
    // form joins only an entry this insert made, in the same transaction.
    bool inTransaction = sqlite3_exec(db_, "BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (execute(db_, "INSERT INTO caches (id, cache, baseline) VALUES (?, ?, ?);",
                {key, wrap, baseline}))
      execute(db_, "INSERT OR REPLACE INTO compact_caches (id, form) VALUES (?, ?);", {key},
              compactForm(entry));
    // A transaction left open would hold the file's lock for the rest of
    // the run.
    if (inTransaction && sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
      sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    return;  // read back (and remembered) at the next look-up
  }
  if (!folder || folder->empty()) return;
  funx::mkdirTree(rt_, *folder + "/textwrap", platform::Dir::Caches);
  funx::saveTable(
      rt_, Json{{"wrapCache", std::move(wrapCache)}, {"baselineCache", std::move(baselineCache)}},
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
