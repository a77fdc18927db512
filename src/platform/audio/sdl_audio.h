#pragma once

#include <memory>

#include "platform/audio/audio.h"

namespace platform::audio {

// The sound card through SDL_mixer, channels 1..32 on the mixer's 0..31. On a
// machine without a sound device it prints one console line and returns a
// silent backend that keeps the same channel times, so the app runs on.
std::unique_ptr<Audio> makeSdlAudio();

}  // namespace platform::audio
