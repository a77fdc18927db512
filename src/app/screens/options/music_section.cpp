#include "app/screens/options/music_section.h"

namespace app::options {

MusicSection::MusicSection(const SectionContext&, double) {}

}  // namespace app::options
