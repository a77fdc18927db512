#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/audio.h"

namespace platform::audio {

// The sound card through SDL_mixer, channels 1..32 on the mixer's 0..31. On a
// machine without a sound device it prints one console line and returns a
// silent backend that keeps the same channel times, so the app runs on.
// Sound files of `streamFrom` bytes or more (music) are decoded as they
// play, one at a time, rather than held decoded whole.
inline constexpr std::uintmax_t kStreamFrom = 512 * 1024;
std::unique_ptr<Audio> makeSdlAudio(std::uintmax_t streamFrom = kStreamFrom);

}  // namespace platform::audio
