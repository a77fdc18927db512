#pragma once

#include <string>

#include "app/state/settings.h"

namespace app {

// The day's examen, chosen once per run when the screen is first loaded: the
// stored one on the day it was chosen, else the candidate drawn for today.
struct DayChoice {
  int examen = 1;
  // A new day's examen was drawn: the record must reach the file now, or a
  // second start on the same day would draw another one.
  bool drawn = false;
};
DayChoice chooseTodaysExamen(Settings& s, const std::string& today, int candidate);

}  // namespace app
