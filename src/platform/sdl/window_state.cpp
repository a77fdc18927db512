/*
 * Turns a window's place, size and fullscreen flag into a small JSON text and back. Loading reads
 * the file under a size limit, parses it and checks each field's type and range before a state is
 * handed out; saving formats the state and hands it to the storage code, which swaps the file in
 * whole. Failures end as a console line and an empty or false result, so a bad file costs only the
 * remembered place.
 */
#include "platform/sdl/window_state.h"

#include <filesystem>
#include <iostream>

#include "platform/json/json_store.h"
#include "platform/storage/storage.h"

namespace platform::sdl {

namespace {
// Far beyond any display, and a window no smaller than a pixel.
constexpr long kMaxCoordinate = 1 << 20;
constexpr long kMaxSide = 1 << 15;
constexpr size_t kMaxFileBytes = 4096;

bool wholeIn(const Json& j, const char* key, long lo, long hi, int& out, std::string& why) {
  auto it = j.find(key);
  if (it == j.end()) {
    why = std::string("no \"") + key + "\"";
    return false;
  }
  // The type test comes first, so that get sees only integers, and the range is compared as long
  // long, before the narrowing to int below could change the value.
  if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi) {
    why = std::string("\"") + key + "\" is not a whole number from " + std::to_string(lo) + " to " +
          std::to_string(hi);
    return false;
  }
  out = static_cast<int>(it->get<long long>());
  return true;
}
}  // namespace

std::optional<WindowState> parseWindowState(std::string_view text, std::string& why) {
  auto j = parseJson(text, 4);
  if (!j) {
    why = "not JSON";
    return std::nullopt;
  }
  if (!j->is_object()) {
    why = "not a JSON object";
    return std::nullopt;
  }
  WindowState s;
  if (!wholeIn(*j, "x", -kMaxCoordinate, kMaxCoordinate, s.rect.x, why) ||
      !wholeIn(*j, "y", -kMaxCoordinate, kMaxCoordinate, s.rect.y, why) ||
      !wholeIn(*j, "width", 1, kMaxSide, s.rect.w, why) ||
      !wholeIn(*j, "height", 1, kMaxSide, s.rect.h, why))
    return std::nullopt;
  auto fs = j->find("fullscreen");
  if (fs == j->end() || !fs->is_boolean()) {
    why = "\"fullscreen\" is not true or false";
    return std::nullopt;
  }
  s.fullscreen = fs->get<bool>();
  return s;
}

std::string formatWindowState(const WindowState& s) {
  Json j = {{"x", s.rect.x},
            {"y", s.rect.y},
            {"width", s.rect.w},
            {"height", s.rect.h},
            {"fullscreen", s.fullscreen}};
  return dumpJson(j, 2) + "\n";
}

std::optional<WindowState> loadWindowState(const std::string& path) {
  // The last argument refuses a symbolic link as the file itself; that is reported as not a
  // regular file.
  ReadResult r = readRegularFile(path, kMaxFileBytes, false);
  std::string why;
  if (!r) {
    // No file is the normal case on a first run, so it gets no console line.
    if (r.failure == ReadFailure::Missing) return std::nullopt;
    why = describe(r.failure);
  } else if (auto s = parseWindowState(*r.bytes, why)) {
    return s;
  }
  std::cout << "window - cannot use the remembered window " << path << " (" << why
            << "); it opens at its first size" << std::endl;
  return std::nullopt;
}

bool saveWindowState(const std::string& path, const WindowState& s) {
  std::error_code ec;
  // An error here is dropped on purpose of order: without the folder, replaceFile cannot create
  // its temporary file and reports that instead.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (auto err = replaceFile(path, formatWindowState(s))) {
    std::cout << "window - cannot remember the window in " << path << " (" << *err << ")"
              << std::endl;
    return false;
  }
  return true;
}

}  // namespace platform::sdl
