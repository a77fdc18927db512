/*
 * Binds each factory function to its backend, so callers depend on the Audio interface and not on
 * SDL.
 */
#include "platform/audio/audio_factory.h"

#include "platform/audio/headless_audio.h"
#include "platform/audio/sdl_audio.h"

namespace platform::audio {

std::unique_ptr<Audio> makeHeadlessAudio() { return std::make_unique<HeadlessAudio>(true); }
std::unique_ptr<Audio> makeDeviceAudio() { return makeSdlAudio(); }

}  // namespace platform::audio
