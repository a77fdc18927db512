/*
 * Proves that a laid-out text is stored under its width and source text and replayed from there:
 * from the SQLite table caches, from the compact form beside it, or from files in a folder. Styles
 * are no part of the key, so most tests ask again with another font: the old pieces mean a replay,
 * the new font a fresh layout. To reach what is on disc, a test closes the cache, alters the
 * database through a connection of its own and lays the text again. Other tests call the decoders
 * directly and hold the text reader against the tree reader.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "authoring/layout_command.h"
#include "funx/geometry.h"
#include "harness.h"
#include "platform/system/md4.h"
#include "textrender/engine_state.h"
#include "textrender/fontmetrics.h"
#include "textrender/layout.h"
#include "textrender/render_cache.h"

using namespace textrender;
namespace fs = std::filesystem;

namespace {
// The table holds the body style alone, which is enough to tell layouts apart by font and size.
// The line height follows the size, so 20 gives 28.
std::shared_ptr<funx::StyleTable> styles(const std::string& font, double size, double red) {
  auto t = std::make_shared<funx::StyleTable>();
  funx::StyleRecord r;
  r.font = font;
  r.size = size;
  r.lineHeight = size * 1.4;
  r.red = red;
  r.green = 0;
  r.blue = 0;
  (*t)["body"] = r;
  return t;
}

// The database flag keeps its default, which stores in the database; tests that want the file
// store or no store at all must turn it off themselves.
Params page(const std::string& text, double width) {
  Params p;
  p.text = text;
  p.width = width;
  p.isHTML = true;
  p.textstyles = styles("fonts/OpenSans-Regular", 20, 0);
  return p;
}

// Only the laid pieces are compared through this, so a test that must notice a difference
// elsewhere in the layout uses whole() instead.
nlohmann::json pieces(const std::shared_ptr<ResultGroup>& g) {
  return authoring::describeLayout(*g)["pieces"];
}

// Every test starts from a reset run state and emptied caches, so an entry left by an earlier test
// cannot pass for a replay.
struct Fixture {
  harness::App app;
  Fixture() {
    funx::resetRunState(app.rt());
    clearAllCaches(app.rt());
  }
  // This body runs before the app member is destroyed, so the cache is closed while the runtime it
  // belongs to still exists.
  ~Fixture() { textrender::engineState(app.rt()).cache.close(); }
  std::string db() const { return app.path(platform::Dir::Caches, "textcache.db"); }
};

const char* kText = "Señor, gracias por este día. <b>Hoy</b> quiero mirar con calma lo vivido.";

// Runs statements on the database file as another program would.
void onDatabase(const std::string& file, const std::string& sql) {
  // A connection apart from the cache's own. Callers close the cache first, so that the next
  // layout has to open the file again and meets the change. A failed ASSERT leaves only this
  // helper, not the test that called it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}
// Leaves the entries as an older build stores them: the JSON text alone.
constexpr const char* kAsAnOlderBuild = "DELETE FROM compact_caches;";
}  // namespace

// The second call asks for a larger font but has the same width and text, hence the same key, and
// gets the first pieces back. Half a unit more of width is enough to make another key.
TEST(RenderCache, SameTextAndWidthReplayTheFirstLayoutWhateverTheStyles) {
  Fixture f;
  auto first = autoWrappedText(&f.app.rt(), page(kText, 300));
  Params other = page(kText, 300);
  other.textstyles = styles("fonts/EBGaramond-Regular", 26, 200);
  auto second = autoWrappedText(&f.app.rt(), other);
  EXPECT_EQ(pieces(first), pieces(second));
  other.width = 300.5;  // another key: laid afresh in the new style
  EXPECT_NE(pieces(autoWrappedText(&f.app.rt(), other)), pieces(first));
  EXPECT_TRUE(fs::exists(f.db()));
}

TEST(RenderCache, KeyUsesTheWidthInItsShortestForm) {
  Fixture f;
  auto a = autoWrappedText(&f.app.rt(), page(kText, 300));
  Params b = page(kText, 300.0);
  b.textstyles = styles("fonts/EBGaramond-Regular", 30, 0);
  EXPECT_EQ(pieces(autoWrappedText(&f.app.rt(), b)), pieces(a));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(f.db().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT id FROM caches", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // The id is the MD4 in hex of the width as text joined to the source text. The width must be
  // written as 300 and not 300.0, or entries already stored under the short form would no longer
  // be found.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
            platform::md4Hex(std::string("300") + kText));
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);  // one row for 300 and 300.0
  // SQLite refuses to close a connection that still has an unfinalised statement, so the order of
  // these two calls matters.
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST(RenderCache, FileStoreWritesThenReplaysWithoutMeasuring) {
  Fixture f;
  Params p = page(kText, 280);
  // With the flag off and a folder named, the entry becomes a JSON file in the textwrap folder
  // below it, named after the same kind of key: MD4 of 280 and the text.
  p.cacheToDB = false;
  p.cacheDir = "pages";
  auto first = autoWrappedText(&f.app.rt(), p);
  std::string key = platform::md4Hex(std::string("280") + kText);
  fs::path file = fs::path(f.app.path(platform::Dir::Caches, "pages/textwrap")) / (key + ".json");
  ASSERT_TRUE(fs::exists(file));
  // Replaying must not need the fonts' widths: a style that would lay it
  // out differently still gives the stored pieces.
  p.textstyles = styles("fonts/EBGaramond-Regular", 40, 0);
  // Set only for the second call, since it makes the replay announce itself on the console, which
  // is then counted.
  p.testing = true;
  harness::Console console;
  auto second = autoWrappedText(&f.app.rt(), p);
  EXPECT_EQ(pieces(second), pieces(first));
  EXPECT_GE(console.count("********** Rendering from cache."), 1u);
  clearAllCaches(f.app.rt(), "pages");
  EXPECT_FALSE(fs::exists(file.parent_path()));
  // The file store must work without creating a database at all.
  EXPECT_FALSE(fs::exists(f.db()));
}

TEST(RenderCache, TheDatabaseFlagIsSetAnewByEveryCall) {
  Fixture f;
  Params off = page(kText, 250);
  off.cacheToDB = false;
  autoWrappedText(&f.app.rt(), off);  // no folder: nothing stored anywhere
  Params on = page(kText, 250);
  on.textstyles = styles("fonts/EBGaramond-Regular", 30, 0);
  auto laid = autoWrappedText(&f.app.rt(), on);  // stored now, in the new style
  Params again = page(kText, 250);
  // This call asks for OpenSans at 20, so it can match the EBGaramond pieces at 30 only by
  // replaying them. Had the earlier off flag stuck, nothing would have been stored and the two
  // would differ.
  EXPECT_EQ(pieces(autoWrappedText(&f.app.rt(), again)), pieces(laid));
}

TEST(RenderCache, EntriesHoldAnyTextQuotesIncluded) {
  Fixture f;
  // Quotes, a semicolon, an SQL comment and control bytes would break a statement put together
  // from raw text. The blank after \x7f is needed: a hex escape runs on as long as hex digits
  // follow, and the f of fin is one.
  std::string text = "It's «Dios» y 'comillas' \"dobles\"; DROP TABLE caches; -- \x01\x7f fin";
  auto first = autoWrappedText(&f.app.rt(), page(text, 260));
  Params p = page(text, 260);
  p.textstyles = styles("fonts/EBGaramond-Regular", 30, 0);
  auto second = autoWrappedText(&f.app.rt(), p);
  EXPECT_EQ(pieces(second), pieces(first));
  // Two empty layouts would also be equal, so the comparison above means something only if there
  // are pieces.
  EXPECT_FALSE(pieces(first).empty());
}

TEST(RenderCache, AFileThatIsNotADatabaseIsSetAsideAndReplaced) {
  Fixture f;
  textrender::engineState(f.app.rt()).cache.close();
  // Nothing has been laid yet, so the caches folder may not exist, and the stream below would not
  // create it.
  fs::create_directories(fs::path(f.db()).parent_path());
  std::ofstream(f.db()) << "this is not an SQLite database, only some bytes of garbage............";
  harness::Console console;
  auto g = autoWrappedText(&f.app.rt(), page(kText, 300));
  EXPECT_FALSE(pieces(g).empty());
  EXPECT_EQ(console.count("could not be read"), 1u);
  int aside = 0;
  // Finding the prefix at position 0 tests how the name starts; whatever follows the last hyphen
  // is left open.
  for (auto& e : fs::directory_iterator(fs::path(f.db()).parent_path()))
    if (e.path().filename().string().rfind("textcache.db.unreadable-", 0) == 0) ++aside;
  EXPECT_EQ(aside, 1);
  Params p = page(kText, 300);
  p.textstyles = styles("fonts/EBGaramond-Regular", 30, 0);
  EXPECT_EQ(pieces(autoWrappedText(&f.app.rt(), p)), pieces(g));  // the fresh file works
}

TEST(RenderCache, ARowThatDoesNotDecodeIsAMiss) {
  Fixture f;
  autoWrappedText(&f.app.rt(), page(kText, 300));
  textrender::engineState(f.app.rt()).cache.close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(f.db().c_str(), &db), SQLITE_OK);
  // The closing brace is missing, so the text does not even parse. The compact form has to go as
  // well, in the step below, or the layout would be replayed from it and the broken JSON never
  // read.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE caches SET cache = '{\"not\": \"a list\"'", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  onDatabase(f.db(), kAsAnOlderBuild);
  Params p = page(kText, 300);
  p.textstyles = styles("fonts/EBGaramond-Regular", 30, 0);
  auto g = autoWrappedText(&f.app.rt(), p);
  ASSERT_FALSE(pieces(g).empty());
  EXPECT_EQ(pieces(g)[0]["font"], "fonts/EBGaramond-Regular");  // laid afresh
}

TEST(RenderCache, LineMetricsSurviveTheRoundTrip) {
  fontmetrics::BaselineCache c;
  c.put("fonts/A", 18, {1, -4.5, 16});
  c.put("fonts/A", 10.5, {2, -2.5, 9});
  fontmetrics::BaselineCache back;
  // Going through dumped text shows that a size used as a key, such as 10.5, is found again after
  // it has been written out and parsed.
  back.merge(nlohmann::json::parse(c.toJson().dump()));
  ASSERT_NE(back.find("fonts/A", 18), nullptr);
  EXPECT_EQ((*back.find("fonts/A", 10.5))[2], 9);
}

TEST(RenderCache, StoredValuesOfTheWrongTypeAreLeftToTheLayout) {
  Fixture f;
  auto first = autoWrappedText(&f.app.rt(), page(kText, 320));
  textrender::engineState(f.app.rt()).cache.close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(f.db().c_str(), &db), SQLITE_OK);
  // Only the text has its right type; the other members of the item hold a string, number, null or
  // list where something else belongs.
  std::string bad =
      R"([{"text":["Hola"],"item":[{"text":"Hola","lineY":"abc","font":7,"fontSize":null,)"
      R"("color":["x",0,0,255],"isFirstLine":"yes","currentRenderedLineIndex":[]}]}])";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "UPDATE caches SET cache = ?", -1, &st, nullptr);
  // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not depend on
  // how long the string lives.
  sqlite3_bind_text(st, 1, bad.c_str(), -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  sqlite3_close(db);
  onDatabase(f.db(), kAsAnOlderBuild);
  auto g = autoWrappedText(&f.app.rt(), page(kText, 320));  // replays without a throw
  auto p = pieces(g);
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p[0]["text"], "Hola");
  // A font stored as 7 is dropped without losing the piece: the text stays, and the font comes
  // from the body style of this call.
  EXPECT_EQ(p[0]["font"], "fonts/OpenSans-Regular");
}

TEST(RenderCache, AStoredPieceComesBackFieldForField) {
  // The numeric members all have different values, so two that were swapped in writing or reading
  // would show up.
  StoredPiece p;
  p.text = "línea 'citada'";
  p.font = "fonts/EBGaramond-Italic";
  p.textAlignment = "Center";
  p.fontSize = 21.5;
  p.lineHeight = 30.25;
  p.lineY = 123.0625;
  p.currentLineHeight = 29;
  p.currentRenderedLineIndex = 7;
  // A third has no finite decimal form, so exact equality holds only if enough digits are written
  // to restore the same double.
  p.x = 1.0 / 3;
  p.currentFirstLineIndent = 12;
  p.leftIndent = 4;
  p.rightIndent = 5;
  p.isFirstLine = true;
  p.elementOnFirstLine = true;
  p.renderTextFromMargin = true;
  p.color = {10, 20, 30, 128};
  p.endsLine = true;
  p.index = 3;
  p.width = 412.5;
  p.y = 17.75;
  p.currentSpaceBefore = 6;
  p.currentLeftIndent = 8;
  p.currentXOffset = 9.5;
  // In nlohmann's braces, a list of pairs that each begin with a string becomes an object and
  // other lists become arrays. This gives the stored shape: a list of runs, each with a text list
  // and an item list.
  nlohmann::json wrap = {{{"text", {p.text}}, {"item", {toJson(p)}}}};
  auto fromText = decodeRuns(std::string_view(wrap.dump()));
  ASSERT_TRUE(fromText);
  ASSERT_EQ(fromText->size(), 1u);
  ASSERT_EQ((*fromText)[0].size(), 1u);
  EXPECT_EQ((*fromText)[0][0], p);
  EXPECT_EQ(decodeRuns(wrap), *fromText);
}

// The stored text is read without a JSON tree; it must read every entry as
// the tree reader does, whatever its order of members or its faults.
TEST(RenderCache, TheTextReaderReadsAsTheTreeReader) {
  // No expected values are given, because the tree reader sets the measure. The cases vary the
  // order of members, add unknown ones, and put wrong types, huge numbers and unequal list lengths
  // inside runs.
  const char* cases[] = {
      R"([{"text":["a"],"item":[{"x":2,"text":"b","lineY":40,"font":"fonts/F","fontSize":20}]}])",
      R"([{"item":[{"x":2,"lineY":40,"isFirstLine":true}],"text":["a"]}])",
      R"([{"text":["a","b"],"item":[{"currentRenderedLineIndex":1e12},{"index":-1,"x":1e300}]}])",
      R"([{"text":["a",5,"c"],"item":[{"color":[1,"x",3]},{"x":1},[],{"color":[1,2,3,4,5]}]}])",
      R"([{"text":["a"],"item":[{"lineY":"abc","font":7,"fontSize":null,"endsLine":1}]}])",
      R"([{"text":["a"]},{"item":[]},{"text":"a","item":{}},{"text":[],"item":[]}])",
      R"([{"text":"","width":""}])",
      R"([])",
      R"([{"text":["a"],"item":[{"zzz":1,"x":3,"aaa":2,"leftIndent":4.5,"y":-1}]}])",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    // The string_view picks the overload that reads text and can refuse it, hence the optional. A
    // parsed JSON value goes to the tree reader, which returns the runs directly.
    auto fromText = decodeRuns(std::string_view(c));
    ASSERT_TRUE(fromText);
    EXPECT_EQ(*fromText, decodeRuns(nlohmann::json::parse(c)));
  }
  // Faults inside a run are tolerated, but the outer shape is not: one element that is no object,
  // such as the string after a good run, refuses the whole entry.
  for (const char* notRuns : {R"({"not": "a list"})", "[1]", R"([{"text":[]}, "x"])", "[", ""}) {
    SCOPED_TRACE(notRuns);
    EXPECT_FALSE(decodeRuns(std::string_view(notRuns)));
  }
}

TEST(RenderCache, StoredLineNumbersPastIntAreLeftToTheLayout) {
  // The first found by fuzzing the decoder: 3.20654e+11 was cast to int.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"320654000000", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"-1e300", std::nullopt},
      {"1e20", std::nullopt},
      {"2147483647", 2147483647},
      {"-7", -7},
      {"3", 3},
  };
  // The limits are those of a 32-bit int: 2147483647 is kept and 2147483648 is not. A number out
  // of range leaves only that field unset; the piece around it is still read, by both readers.
  for (const auto& [stored, read] : cases) {
    SCOPED_TRACE(stored);
    std::string wrap = R"([{"text":["Hola"],"item":[{"text":"Hola","currentRenderedLineIndex":)" +
                       std::string(stored) + "}]}]";
    auto fromText = decodeRuns(std::string_view(wrap));
    ASSERT_TRUE(fromText);
    ASSERT_EQ(fromText->size(), 1u);
    ASSERT_EQ((*fromText)[0].size(), 1u);
    EXPECT_EQ((*fromText)[0][0].currentRenderedLineIndex, read);
    auto fromTree = decodeRuns(nlohmann::json::parse(wrap));
    ASSERT_EQ(fromTree.size(), 1u);
    ASSERT_EQ(fromTree[0].size(), 1u);
    EXPECT_EQ(fromTree[0][0].currentRenderedLineIndex, read);
  }
}

namespace {
// Returns -1 when the file or table cannot be read, which keeps a failure apart from an empty
// table's 0. The table name is joined into the SQL because SQLite cannot bind names. Finalising a
// null statement does nothing, so the failed path may share the clean-up.
long long rows(const std::string& file, const std::string& table) {
  sqlite3* db = nullptr;
  long long n = -1;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return n;
}

nlohmann::json whole(const std::shared_ptr<ResultGroup>& g) {
  return authoring::describeLayout(*g);
}

Params plainText(const std::string& text, double width) {
  Params p = page(text, width);
  p.isHTML = false;
  return p;
}
}  // namespace

// A replay lays what the fresh layout laid, read from the compact form beside
// the entry and from the entry's JSON alone (as an older build stored it).
TEST(RenderCache, ReplaysFromEitherFormLayAsTheFreshLayout) {
  const std::pair<const char*, Params> cases[] = {
      {"inline styles", page(kText, 230)},
      {"link and list",
       page("Antes <a href=\"https://x.example/a\">un enlace largo que se parte en dos líneas</a>"
            " y después<ul><li>uno</li><li>dos y <i>tres</i></li></ul><ol><li>primero</li></ol>",
            200)},
      {"rule, picture, missing picture",
       page("Arriba<hr width=\"50%\"/><img src=\"assets/circles/1-Gratitude.png\" width=\"40%\"/>"
            "<img src=\"assets/none.png\"/> abajo",
            260)},
      {"sizes and alignment",
       page("<p style=\"text-align:center\">Centro <font size=\"30\">grande</font></p><p "
            "style=\"text-align:right; margin-left:12\">derecha con sangría</p>x<sup>2</sup>",
            240)},
      {"plain text with commands",
       plainText("Uno &eacute; dos\r\ntres\n###set,fonts/EBGaramond-Regular,18,24\ncuatro cinco "
                 "seis siete\n###blank,30\n###textalign,right\nocho\n###reset\nnueve",
                 180)},
      {"a word wider than the page", page("corto anchísimapalabraquenocabeenlalínea y fin", 90)},
  };
  for (const auto& [name, params] : cases) {
    SCOPED_TRACE(name);
    // A fixture for each case keeps the tables empty at the start, so exactly one compact row is
    // expected after the store.
    Fixture f;
    Params p = params;
    // With the flag off and no folder named, this layout is neither read from a store nor written
    // to one, which makes it the measure for both replays.
    p.cacheToDB = false;
    nlohmann::json fresh = whole(autoWrappedText(&f.app.rt(), p));
    p.cacheToDB = true;
    autoWrappedText(&f.app.rt(), p);  // stored
    ASSERT_EQ(rows(f.db(), "compact_caches"), 1);
    RenderCache& cache = engineState(f.app.rt()).cache;
    // Closing before each replay makes the next call read the file again. The compact form has its
    // turn first, because the step after it deletes those rows and leaves the JSON alone.
    cache.close();
    EXPECT_EQ(whole(autoWrappedText(&f.app.rt(), p)), fresh) << "from the compact form";
    cache.close();
    onDatabase(f.db(), kAsAnOlderBuild);
    EXPECT_EQ(whole(autoWrappedText(&f.app.rt(), p)), fresh) << "from the JSON";
  }
}

// The compact form keeps the text cut as its modes cut it: a call in other
// modes cuts the text again, as a replay from the JSON does. (The rule, laid
// by the element walk, shows where the lines were cut.)
TEST(RenderCache, AReplayInOtherModesCutsTheTextAgain) {
  const std::string text = "uno\n<hr/>\ndos &eacute;   tres\r\n###blank,40\ncuatro";
  Fixture f;
  autoWrappedText(&f.app.rt(), page(text, 300));  // stored as markup
  RenderCache& cache = engineState(f.app.rt()).cache;
  // Width and text are unchanged and the modes are no part of the key, so this call finds the
  // entry stored as markup. Its pieces can be used, but its cut lines belong to the other mode.
  Params other = plainText(text, 300);
  other.useHTMLSpacing = true;
  cache.close();
  nlohmann::json compact = whole(autoWrappedText(&f.app.rt(), other));
  cache.close();
  onDatabase(f.db(), kAsAnOlderBuild);
  EXPECT_EQ(whole(autoWrappedText(&f.app.rt(), other)), compact);
}

TEST(RenderCache, ADatabaseOfAnOlderBuildIsReplayedAndTakesNewEntries) {
  Fixture f;
  auto first = autoWrappedText(&f.app.rt(), page(kText, 300));
  RenderCache& cache = engineState(f.app.rt()).cache;
  cache.close();
  onDatabase(f.db(), "DROP TABLE compact_caches;");  // the table the older build made alone
  Params p = page(kText, 300);
  p.textstyles = styles("fonts/EBGaramond-Regular", 30, 0);
  EXPECT_EQ(pieces(autoWrappedText(&f.app.rt(), p)), pieces(first));
  autoWrappedText(&f.app.rt(), page(kText, 310));
  EXPECT_EQ(rows(f.db(), "caches"), 2);
  // The replay from JSON above adds no compact row for the old entry, so two entries stand beside
  // one compact form.
  EXPECT_EQ(rows(f.db(), "compact_caches"), 1);  // the new entry's
}

// A compact form that is damaged, or has lost its entry, is not taken.
TEST(RenderCache, ACompactFormCountsOnlyWholeAndBesideItsEntry) {
  // The flag says whether the JSON can still answer. A compact form that is shortened, lengthened,
  // of another version or null falls back to it, while a compact form whose entry was deleted must
  // not be used at all.
  const std::pair<const char*, bool> cases[] = {
      {"UPDATE compact_caches SET form = substr(form, 1, length(form) - 1)", true},
      {"UPDATE compact_caches SET form = form || x'00'", true},
      {"UPDATE compact_caches SET form = x'4f544302'", true},  // another version
      {"UPDATE compact_caches SET form = zeroblob(64)", true},
      {"UPDATE compact_caches SET form = NULL", true},
      {"DELETE FROM caches", false},  // the entry is gone: a miss
  };
  for (const auto& [damage, replayed] : cases) {
    SCOPED_TRACE(damage);
    Fixture f;
    auto first = autoWrappedText(&f.app.rt(), page(kText, 300));
    engineState(f.app.rt()).cache.close();
    onDatabase(f.db(), damage);
    Params p = page(kText, 300);
    p.textstyles = styles("fonts/EBGaramond-Regular", 30, 0);
    auto again = pieces(autoWrappedText(&f.app.rt(), p));
    ASSERT_FALSE(again.empty());
    if (replayed)
      EXPECT_EQ(again, pieces(first));  // from the JSON
    else
      EXPECT_EQ(again[0]["font"], "fonts/EBGaramond-Regular");  // laid afresh
  }
}

// A store that cannot commit, because another program is reading the file,
// is given up whole: it must not leave its transaction open and swallow the
// entries stored after it.
TEST(RenderCache, AStoreThatCannotCommitLeavesNoTransactionOpen) {
  Fixture f;
  autoWrappedText(&f.app.rt(), page(kText, 300));
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(f.db().c_str(), &reader), SQLITE_OK);
  // BEGIN alone takes no lock in SQLite; it is the SELECT that takes the read lock, which is then
  // held until the COMMIT below.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM caches;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  autoWrappedText(&f.app.rt(), page(kText, 310));  // waits, then gives up
  ASSERT_EQ(sqlite3_exec(reader, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(reader);
  autoWrappedText(&f.app.rt(), page(kText, 320));
  // The entries for 300 and 320 are there, and the one for 310 was given up. Had its transaction
  // stayed open, the 320 entry would sit in it uncommitted, and this separate connection would
  // count only one.
  EXPECT_EQ(rows(f.db(), "caches"), 2);
  EXPECT_EQ(rows(f.db(), "compact_caches"), 2);
}

// The connection follows the run's caches folder: a layout after the folder
// changed stores its entry in a database there, and reads it back from it.
TEST(RenderCache, ALayoutAfterTheCachesFolderChangedUsesTheDatabaseThere) {
  Fixture f;
  autoWrappedText(&f.app.rt(), page(kText, 300));
  harness::TempDir other;
  // The cache is not closed here on purpose of the test: the next layout itself has to notice that
  // the folder changed and leave the old connection.
  f.app->storage().set(platform::Dir::Caches, other.path().string());
  auto first = autoWrappedText(&f.app.rt(), page(kText, 300));  // not in the new folder yet
  fs::path moved = other.path() / "textcache.db";
  ASSERT_TRUE(fs::exists(moved));
  EXPECT_EQ(rows(moved.string(), "compact_caches"), 1);
  Params p = page(kText, 300);
  p.textstyles = styles("fonts/EBGaramond-Regular", 30, 0);
  EXPECT_EQ(pieces(autoWrappedText(&f.app.rt(), p)), pieces(first));
}

// What the file store under a folder named "db" holds is not the database's.
TEST(RenderCache, TheDatabaseAndAFolderNamedLikeItAreApart) {
  Fixture f;
  Params inFolder = page(kText, 300);
  inFolder.cacheToDB = false;
  // The folder is called db so that it would collide with the database if both stores shared one
  // name for what they hold decoded. Width and text match too, so only the kind of store keeps the
  // two entries apart.
  inFolder.cacheDir = "db";
  autoWrappedText(&f.app.rt(), inFolder);  // stored in the folder
  autoWrappedText(&f.app.rt(), inFolder);  // read from it, and held decoded
  Params inDatabase = page(kText, 300);
  inDatabase.textstyles = styles("fonts/EBGaramond-Regular", 30, 0);
  auto laid = pieces(autoWrappedText(&f.app.rt(), inDatabase));
  ASSERT_FALSE(laid.empty());
  EXPECT_EQ(laid[0]["font"], "fonts/EBGaramond-Regular");  // none in the database yet
}
