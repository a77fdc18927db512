#pragma once

// What the options tests that run over the real examen screen share.
#include "app/screens/options/main_settings.h"
#include "examen/examen_fixture.h"

namespace over_examen {

// The examen screen showing examen 7, today's, with music 5 ("Arroyo") of its own.
inline app::Settings recordOnExamen7() {
  app::Settings rec = examen_test::storedRecord();
  rec.todaysExamen = 7;
  rec.selectedDate = "2026-03-04";
  rec.musicOption = 5;
  return rec;
}

inline app::MainSettings* overlay(examen_test::ExamenApp& e) {
  return dynamic_cast<app::MainSettings*>(e.app->scenes().overlay());
}

inline void tapCentre(examen_test::ExamenApp& e, const platform::DisplayObject& obj) {
  auto b = obj.contentBounds();
  e.app->tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

}  // namespace over_examen
