#pragma once

#include <memory>

#include "platform/audio/audio.h"

namespace platform::audio {

// The backend for a run without a sound card: it records and keeps time.
std::unique_ptr<Audio> makeHeadlessAudio();
// The sound card through SDL_mixer; a silent backend when there is none.
std::unique_ptr<Audio> makeDeviceAudio();

}  // namespace platform::audio
