#include "app/screens/options/about_section.h"

namespace app::options {

AboutSection::AboutSection(const SectionContext&) {}

void AboutSection::openHelp() {}

}  // namespace app::options
