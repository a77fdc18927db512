#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_store.h"
#include "platform/storage/storage.h"

namespace app {

// The examen texts: row n is examen n; in each row column 1 (index 0) is the
// title, column 2 the introduction and columns 3 to 16 the steps.
using ContentRow = std::vector<std::string>;
using ContentTable = std::vector<ContentRow>;

// The number of examens the app shows; the content file holds one record
// for each, then the empty record after the last separator.
inline constexpr int kExamenCount = 34;

// The shipped content file, in the resource directory.
inline constexpr const char* kContentFile = "assets/examens_feb28-2018.csv";
// The parsed copy, in the temporary directory.
inline constexpr const char* kContentStore = "deData.json";

// The record separator of the content file.
inline constexpr std::string_view kRecordEnd = "exit\n";
// How a comma that belongs to a text is written in the file.
inline constexpr std::string_view kCommaMark = "@|@";
// Quotes that open (after a comma) or close (before a comma) a field are
// only dropped at the first this many places of the whole file; later ones
// stay in their cells.
inline constexpr int kQuoteDropLimit = 120;

// Splits at every occurrence of `sep`: n separators give n + 1 pieces, the
// empty ones included.
std::vector<std::string> splitAll(std::string_view text, std::string_view sep);

// Turns the text of a content file into the content table.
ContentTable parseContent(const std::string& text);

// The table as the JSON store keeps it: an array of arrays of texts.
platform::Json contentToJson(const ContentTable& table);
// Nothing when the JSON is not an array of arrays of texts.
std::optional<ContentTable> contentFromJson(const platform::Json& json);

// Parses the shipped content file of the resource directory and stores the
// table as deData.json in the temporary directory. An absent file gives an
// empty table, which is stored all the same; a folder, FIFO or device in its
// place gives an empty table that is not stored.
ContentTable parseContentFile(const platform::Storage& storage);

// The stored table from deData.json in the temporary directory; nothing
// when it is missing or is not a table of texts.
std::optional<ContentTable> loadContentTable(const platform::Storage& storage);

}  // namespace app
