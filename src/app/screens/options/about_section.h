#pragma once

#include "app/screens/options/section.h"

namespace app::options {

// The about page: the book, the about text and the links to the web site.
class AboutSection {
 public:
  explicit AboutSection(const SectionContext& ctx);
  // The frame's help button, beside the section bar, calls this.
  void openHelp();
};

}  // namespace app::options
