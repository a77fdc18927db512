#pragma once

#include <string>
#include <vector>

#include "app/state/content_table.h"

namespace app {

// The step icon's measures: base b, icon size s, text offset factor f and
// the unit u = b x 0.1277.
struct IconMeasures {
  double base = 0, size = 0, factor = 0, unit = 0;
};
IconMeasures iconMeasures(double W, double H);

// A text page of an examen: its column (2 the introduction, 3 to 16 the
// steps), its icon number (column - 2) and its text with a leading and a
// trailing double quote removed.
struct PageText {
  int column = 0;
  int icon = 0;
  std::string text;
};
// The pages of a content row: columns 2 to 16 whose stored text is longer
// than 5 bytes. No row gives no pages.
std::vector<PageText> pageTexts(const ContentRow* row);

// Removes one double quote that stands first and one that stands last.
std::string stripOuterQuotes(std::string text);

}  // namespace app
