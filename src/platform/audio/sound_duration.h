#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::audio {

// How long a sound file plays, in milliseconds, read from its headers (WAV)
// or frame headers (MP3, MPEG-1/2/2.5 layers I to III, with Xing/Info/LAME or
// VBRI headers where present). Nothing when the file is missing or is neither.
std::optional<double> soundDurationMs(const std::string& path);

std::optional<double> wavDurationMs(std::span<const std::uint8_t> bytes);
std::optional<double> mp3DurationMs(std::span<const std::uint8_t> bytes);

}  // namespace platform::audio
