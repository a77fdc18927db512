#include "app/state/content_table.h"

#include <iostream>

#include "app/screens/examen/page_markup.h"

namespace app {

std::vector<std::string> splitAll(std::string_view text, std::string_view sep) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t hit; (hit = text.find(sep, start)) != std::string_view::npos;
       start = hit + sep.size())
    pieces.emplace_back(text.substr(start, hit - start));
  pieces.emplace_back(text.substr(start));
  return pieces;
}

ContentTable parseContent(const std::string& text) {
  // Quotes that wrap a field stand next to its commas; the count of those
  // dropped runs over the whole file, so later quoted fields keep theirs
  // and the readers strip them.
  std::string s = replaceLimited(text, ",\"", ",", kQuoteDropLimit);
  s = replaceLimited(s, "\",", ",", kQuoteDropLimit);

  ContentTable table;
  for (const std::string& record : splitAll(s, kRecordEnd)) {
    ContentRow row;
    for (const std::string& field : splitAll(record, ",")) {
      std::string cell = replaceLimited(field, std::string(kCommaMark), ",", -1);
      row.push_back(replaceLimited(cell, "\"\"", "\"", -1));
    }
    // A title never shows a quote.
    row.front() = replaceLimited(row.front(), "\"", "", -1);
    table.push_back(std::move(row));
  }
  return table;
}

platform::Json contentToJson(const ContentTable& table) {
  platform::Json rows = platform::Json::array();
  for (const ContentRow& row : table) rows.push_back(row);
  return rows;
}

std::optional<ContentTable> contentFromJson(const platform::Json& json) {
  if (!json.is_array()) return std::nullopt;
  ContentTable table;
  for (const platform::Json& row : json) {
    if (!row.is_array()) return std::nullopt;
    ContentRow cells;
    for (const platform::Json& cell : row) {
      if (!cell.is_string()) return std::nullopt;
      cells.push_back(cell.get<std::string>());
    }
    table.push_back(std::move(cells));
  }
  return table;
}

ContentTable parseContentFile(const platform::Storage& storage) {
  ContentTable table;
  std::optional<std::string> file = storage.pathFor(kContentFile, platform::Dir::Resource);
  platform::ReadResult text =
      file ? platform::readRegularFile(*file, platform::kMaxResourceBytes) : platform::ReadResult{};
  if (text) {
    table = parseContent(*text.bytes);
  } else {
    std::cout << "WARNING: missing file \t" << kContentFile << std::endl;
    // Something other than a file in its place (a folder, a FIFO, a huge
    // file) is not a content file that happens to be empty: nothing is
    // stored, so the next start looks again.
    if (text.failure != platform::ReadFailure::Missing) return table;
  }
  // An empty table from an absent file is stored all the same, so that later
  // starts do not parse again until the temporary directory is cleared.
  std::optional<std::string> store = storage.pathFor(kContentStore, platform::Dir::Temporary);
  if (!store || !platform::saveJson(contentToJson(table), *store))
    std::cout << "Error: funx.saveData: Could not create file "
              << (store ? *store : std::string(kContentStore)) << std::endl;
  return table;
}

std::optional<ContentTable> loadContentTable(const platform::Storage& storage) {
  std::optional<std::string> store = storage.pathFor(kContentStore, platform::Dir::Temporary);
  if (!store) return std::nullopt;
  std::optional<platform::Json> json = platform::loadJson(*store);
  if (!json) return std::nullopt;
  return contentFromJson(*json);
}

}  // namespace app
