#pragma once

#include <memory>
#include <string>

#include "app/screens/options/section.h"
#include "platform/widgets/table_view.h"

namespace app::options {

// The examen chooser: all examens by title, the current one marked; a tap on
// a row makes that examen current and closes the overlay.
class ExamenSection {
 public:
  explicit ExamenSection(const SectionContext& ctx);
  const std::shared_ptr<platform::widgets::TableView>& list() const { return list_; }

  // The title a row shows: column 1 of the examen's content row without its
  // double quotes, or "Examen N" when the table lacks the row.
  static std::string rowTitle(const ContentTable& content, int examen);

 private:
  void choose(int examen);

  const SectionContext& ctx_;
  std::shared_ptr<platform::widgets::TableView> list_;
};

}  // namespace app::options
