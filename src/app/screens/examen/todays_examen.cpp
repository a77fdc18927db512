/*
 * Settles which examen counts for today: a stored one stays while its date equals today, otherwise
 * the candidate and today's date go into the settings in memory, and the result tells the caller
 * to save.
 */
#include "app/screens/examen/todays_examen.h"

#include <iostream>

namespace app {

DayChoice chooseTodaysExamen(Settings& s, const std::string& today, int candidate) {
  DayChoice c;
  if (!s.todaysExamen) {
    std::cout << "there's no examen!" << std::endl;
    s.todaysExamen = candidate;
    s.selectedDate = today;
    c.drawn = true;
  } else if (s.selectedDate != today) {
    std::cout << "there's no date! todaysdate: " << today
              << " and mydata: " << s.selectedDate.value_or("") << std::endl;
    s.selectedDate = today;
    s.todaysExamen = candidate;
    c.drawn = true;
  }
  // Either the value was present or a branch above has just set it, so the optional is filled
  // here.
  c.examen = *s.todaysExamen;
  return c;
}

}  // namespace app
