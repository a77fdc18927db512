/*
 * Shows the examens as a table and turns a tap into the current choice. The constructor sets up
 * the drawing and touch callbacks, creates the table and then adds one row per examen; titles are
 * made when a row is rendered. A choice is written to the settings and saved before the overlay is
 * asked to close.
 */
#include "app/screens/options/examen_section.h"

#include <algorithm>

#include "platform/display/factory.h"

namespace app::options {

namespace {
constexpr double kRowHeight = 67, kCurrentRowHeight = 88;
constexpr double kTitleInset = 33, kTitleSize = 25;
constexpr double kRowTouchDelayMs = 250;
// The close after a choice.
constexpr CloseTrigger kAfterChoice = CloseTrigger::ExamenChosen;
}  // namespace

// Examens count from 1 and the table from 0, so examen 3 reads content[2][0]. The range is tested
// before the row, and the row for emptiness before its first column is read.
std::string ExamenSection::rowTitle(const ContentTable& content, int examen) {
  if (examen < 1 || examen > static_cast<int>(content.size()) || content[examen - 1].empty())
    return "Examen " + std::to_string(examen);
  std::string title = content[examen - 1][0];
  // Removes double quotes inside the title too, not just the outer pair.
  title.erase(std::remove(title.begin(), title.end(), '"'), title.end());
  return title;
}

ExamenSection::ExamenSection(const SectionContext& ctx) : ctx_(ctx) {
  const OverlayGeometry& g = ctx.geo;
  auto& group = ctx.group;

  auto title = platform::newText(ctx.app.rt(), "Selecciona un Examen", "fonts/MyriadPro-Regular",
                                 16 + 5 * ctx.fontSize, &group);
  title->name = "examenTitle";
  title->fill = {0.2, 0.18, 0.21, 1};
  title->x = g.W / 2;
  title->y = g.B + 87;

  // Rows start at 1, so 0 marks none of them when no examen is stored.
  const int current = ctx.app.settings().todaysExamen.value_or(0);
  platform::widgets::TableViewOptions o;
  o.width = 0.882 * g.W;
  o.height = std::max(0.0, g.usableHeight - g.T - 2);
  o.backgroundColor.reset();  // the panel shows through the rows
  o.rowTouchDelay = kRowTouchDelayMs;
  const ContentTable& content = ctx.content;
  platform::Runtime& rt = ctx.app.rt();
  // Rows may be rendered long after the constructor has returned. The captured references lead to
  // the app's runtime and the context's table, not to locals, and both must outlive the list.
  o.onRowRender = [&rt, &content](platform::widgets::RowRenderEvent& e) {
    auto text = platform::newText(rt, rowTitle(content, e.index), "fonts/MyriadPro-Light",
                                  kTitleSize, e.row.get());
    text->fill = {0, 0, 0, 1};
    text->anchorX = 0;
    text->x = kTitleInset;
    text->y = e.height / 2;
  };
  // Only a tap chooses: a press, a release, a swipe or a touch that scrolls
  // the list does nothing.
  o.onRowTouch = [this](platform::widgets::RowTouchEvent& e) {
    if (e.phase == platform::widgets::RowPhase::Tap) choose(e.index);
  };
  list_ = platform::widgets::newTableView(rt, std::move(o), &group);
  list_->name = "examenList";
  list_->anchorX = 0.5;
  list_->anchorY = 0;
  list_->x = g.W / 2;
  list_->y = g.T;
  // Rows are added in order of their number, which is what lets the callbacks use e.index as the
  // examen's number.
  for (int i = 1; i <= kExamenCount; ++i) {
    platform::widgets::RowOptions row;
    if (i == current) {
      row.height = kCurrentRowHeight;
      row.rowColor = {0.961, 0.961, 0.961, 0.98};
    } else {
      row.height = kRowHeight;
      row.rowColor = {0.9786, 0.987, 0.9921, 0.01};
      row.pressedColor = {1, 0.5, 0, 0.2};
    }
    list_->insertRow(row);
  }
}

void ExamenSection::choose(int examen) {
  Settings& s = ctx_.app.settings();
  s.todaysExamen = examen;
  s.customExamen = examen;
  ctx_.say("remember sound: " + (s.musicOption ? std::to_string(*s.musicOption) : "nil"));
  // An unset rememberSound counts like false: both let the examen's music replace the stored
  // option. If the examen has no background row the option stays as it was, but the sound is still
  // switched on.
  if (s.rememberSound != std::optional<bool>(true)) {
    // The examen brings its own music unless the user asked to keep theirs.
    if (const BackgroundRow* row = s.background(examen)) s.musicOption = row->music;
    s.soundSwitch = true;
  }
  // Saving comes before closing, because closing lets the screen beneath read the record.
  ctx_.app.saveSettings();
  ctx_.close(kAfterChoice);
}

}  // namespace app::options
