#pragma once

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "textrender/result_group.h"

namespace authoring {

struct LayoutOptions;

// `orantia layout`: lays out a text with the engine and prints its pieces.
void addLayoutCommand(CLI::App& cli, int& status);
int runLayoutCommand(const LayoutOptions& o);

// The result as JSON: yAdjustment, bounds and the pieces in the order laid,
// made from the engine's piece records, each with the bottom-left corner of
// what it draws in the result's space.
nlohmann::json describeLayout(const textrender::ResultGroup& result);

}  // namespace authoring
