#pragma once

#include <functional>
#include <optional>
#include <string>

#include "funx/files.h"
#include "funx/value.h"
#include "platform/display/display_object.h"

// Pictures for the text engine: loading at the screen's resolution with a
// visible stand-in for missing files, scaling to a size, the cached mask
// pictures of scrolling blocks, and fades.
namespace funx {

struct LoadedImage {
  // The picture, anchored at its centre at (0, 0), or, when the file is
  // missing, a stand-in group that can be anchored, placed and scaled alike.
  platform::ObjectPtr object;
  int result = 1;  // always 1: there is always something to show
};

// Loads a picture file of a storage directory (the resource directory when
// none is given). A name beginning with "*" has every "*" replaced by
// `wildcardFolder`; the directory then defaults to the resource directory
// for folders beginning "_user" and to the caches directory for others.
// On a screen whose retina factor is not 1 the picture is made at its base
// size in content units (getImageSize), so that the platform draws its
// "@2x"-style variant; otherwise at the file's full resolution. A missing
// file gives the stand-in ("_ui/missing-image.png" and a "Cannot find:"
// caption) and a "WARNING: loadImageFile cannot find ..." console line.
LoadedImage loadImageFile(platform::Runtime& rt, const std::optional<std::string>& name,
                          const std::string& wildcardFolder = "_user",
                          std::optional<Dir> dir = std::nullopt);

struct ScaledName {
  std::string name;
  int factor = 1;
};
// The variant of a picture for the screen: for a retina factor f of 2 or
// more, "pic@<f>x.png" with f when that file exists, else the name with 1.
// A factor of 1 or less comes back as it is, with the name unchanged.
ScaledName getScaledFilename(platform::Runtime& rt, const std::string& name, Dir dir);

struct ImageSize {
  double width = 0, height = 0;  // content units, at full resolution
};
// The size of a picture's base file. Measured once per name (loading the
// file) and kept in the image size list, which is stored as
// "images_info.json" in the caches directory and read on first use (or
// started from "_user/images_info.json" of the resource directory). The key
// is the name as given; the directory is not part of it. Nothing when the
// picture is not listed and cannot be loaded.
std::optional<ImageSize> getImageSize(platform::Runtime& rt, const std::string& name,
                                      Dir dir = Dir::Resource);

// The text with every `wildcard` character replaced; the text unchanged when
// the replacement is absent; absent when the text is.
std::optional<std::string> replaceWildcard(const std::optional<std::string>& text,
                                           const std::optional<std::string>& replacement,
                                           char wildcard = '*');

// Scales an object evenly, keeping its proportions, to a width or height
// on screen (numbers, number text or percent text of its current size):
// a width alone sets the width; a height alone sets the height (a percentage
// of it scales the width by that share); with both, the width decides; with
// neither, nothing changes.
void ScaleObjToSize(platform::DisplayObject* object, const Value& width = {},
                    const Value& height = {});

// The mask picture of a scrolling block of width x height content units:
// "<folder>/mask-<width>-<height>.jpg" in the caches directory, a white
// field with a black border of 2 on every side, at the screen's retina
// factor. Made only when the file is missing. Gives the name, or nothing
// (with a console line) when the picture cannot be saved.
std::optional<std::string> makeMask(platform::Runtime& rt, double width, double height,
                                    const std::string& folder = "_masks");

// Fades the object to alpha 1 over the duration; a hidden object is first
// shown at alpha 0. `onComplete` runs when the fade ends.
void fadeIn(platform::Runtime& rt, const platform::ObjectPtr& object,
            std::function<void()> onComplete = {}, double durationMs = 500);
// Fades the object to alpha 0; it stays visible (and in its group).
void fadeOut(platform::Runtime& rt, const platform::ObjectPtr& object,
             std::function<void()> onComplete = {}, double durationMs = 500);

}  // namespace funx
