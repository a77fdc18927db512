#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/sdl/window_geometry.h"

namespace platform::sdl {

// The window as the user left it: its place and size in window points (as
// it was last shown in a window, when it was closed fullscreen) and whether
// it was fullscreen. It lives in a small file of its own in the config
// folder, apart from the settings record.
struct WindowState {
  Rect rect;
  bool fullscreen = false;
  bool operator==(const WindowState&) const = default;
};

inline constexpr const char* kWindowStateFile = "window.json";

// Nothing, with the reason in `why`, for a text that is not a window state
// (not JSON, a missing or mistyped field, a size no window has).
std::optional<WindowState> parseWindowState(std::string_view text, std::string& why);
std::string formatWindowState(const WindowState& s);

// The remembered window; nothing when there is none, and for a bad file one
// console line as well (the window then opens as it would the first time).
std::optional<WindowState> loadWindowState(const std::string& path);
// Replaces the file whole, making its folder when missing; false with one
// console line when it cannot be written.
bool saveWindowState(const std::string& path, const WindowState& s);

}  // namespace platform::sdl
