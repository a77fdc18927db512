/*
 * Loads pictures, remembers their sizes, draws mask files, and scales or fades display objects.
 * loadImageFile settles the name and directory, asks getScaledFilename whether a denser variant
 * applies, and if needed takes the base size from getImageSize; a picture that cannot be had
 * becomes a placeholder group. The size list lives in the run state: it is read at first use, and
 * written back to the caches directory after each new measurement.
 */
#include "funx/images.h"

#include <cmath>
#include <cstdint>
#include <iostream>

#include "funx/anchor.h"
#include "funx/geometry.h"
#include "funx/run_state.h"
#include "funx/strings.h"
#include "platform/display/factory.h"
#include "platform/runtime.h"

namespace funx {

namespace {

constexpr const char* kImageInfoFile = "images_info.json";
constexpr const char* kShippedImageInfo = "_user/images_info.json";
constexpr const char* kMissingImage = "_ui/missing-image.png";
constexpr const char* kCaptionFont = "native.systemFontBold";
constexpr double kCaptionSize = 24;
constexpr double kCaptionBelow = 40;
// Far beyond any picture the app ships or makes.
constexpr double kLargestPictureSide = 32768;

// Gives a reference into the run state, so entries added by getImageSize stay for later calls. The
// cached list is used alone when it is an object; the shipped one is read only in its place, and
// the two are not merged.
Json& imageInfoList(platform::Runtime& rt) {
  auto& s = detail::runState(rt);
  if (!s.imageInfoList) {
    LoadedTable t = loadTable(rt, kImageInfoFile, Dir::Caches);
    if (!t || !t->is_object()) t = loadTable(rt, kShippedImageInfo, Dir::Resource);
    // Falling back to an empty object keeps the lookups and insertions by name in getImageSize
    // valid.
    s.imageInfoList = t && t->is_object() ? *t : Json::object();
  }
  return *s.imageInfoList;
}

// Whole sizes are stored as integers, so 320.0 is written as 320 while 320.5 stays a fraction. The
// limit keeps the cast well within 64 bits.
Json sizeNumber(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) return static_cast<std::int64_t>(v);
  return v;
}

std::string directoryLabel(platform::Runtime& rt, Dir dir) {
  std::string path = rt.storage().dir(dir);
  return path.empty() ? "ResourceDirectory" : path;
}

platform::ObjectPtr placeholder(platform::Runtime& rt, const std::optional<std::string>& name,
                                Dir dir) {
  auto group = platform::newGroup();
  group->anchorChildren = true;
  anchorZero(group.get(), "Center");
  ScreenConstants s = screen(rt);
  if (auto picture = platform::newImage(rt, kMissingImage, Dir::Resource, group.get())) {
    picture->x = s.centerX;
    picture->y = s.centerY;
  }
  if (name)
    std::cout << "WARNING: loadImageFile cannot find \t" << *name << "\t in \t"
              << directoryLabel(rt, dir) << std::endl;
  else
    std::cout << "WARNING: loadImageFile: Missing file name." << std::endl;
  auto caption = platform::newText(rt, "Cannot find:" + name.value_or(""), kCaptionFont,
                                   kCaptionSize, group.get());
  anchor(caption.get(), "Center");
  caption->x = s.centerX;
  caption->y = s.centerY + kCaptionBelow;
  return group;
}

}  // namespace

LoadedImage loadImageFile(platform::Runtime& rt, const std::optional<std::string>& name,
                          const std::string& wildcardFolder, std::optional<Dir> dir) {
  std::optional<std::string> file = name;
  if (file && file->starts_with("*")) {
    file = replaceWildcard(file, wildcardFolder);
    if (!dir) dir = wildcardFolder.starts_with("_user") ? Dir::Resource : Dir::Caches;
  }
  Dir from = dir.value_or(Dir::Resource);
  if (file && fileExists(rt, file, from)) {
    std::shared_ptr<platform::Image> image;
    // Besides a found variant, this takes in factor 0, a screen with fewer pixels than content
    // units. A dense screen without a variant file reports 1 and loads the plain picture.
    if (getScaledFilename(rt, *file, from).factor != 1) {
      // Asked at its base size, the platform picks the variant to draw.
      if (auto size = getImageSize(rt, *file, from))
        image = platform::newImageRect(rt, *file, from, size->width, size->height);
    } else {
      image = platform::newImage(rt, *file, from);
    }
    // A file that is there but is no picture is shown as missing too.
    if (image) {
      anchorZero(image.get(), "Center");
      return {image, 1};
    }
  }
  // A missing name, a missing file and an unreadable picture all end here, so the caller gets an
  // object to show in each case.
  return {placeholder(rt, file, from), 1};
}

ScaledName getScaledFilename(platform::Runtime& rt, const std::string& name, Dir dir) {
  int factor = scaleFactorForRetina(rt);
  if (factor <= 1) return {name, factor};
  // The last four characters are taken as the extension, whatever they are.
  size_t cut = name.size() >= 4 ? name.size() - 4 : 0;
  std::string variant = name.substr(0, cut) + "@" + std::to_string(factor) + "x" + name.substr(cut);
  if (fileExists(rt, variant, dir)) return {variant, factor};
  return {name, 1};
}

std::optional<ImageSize> getImageSize(platform::Runtime& rt, const std::string& name, Dir dir) {
  Json& list = imageInfoList(rt);
  if (auto it = list.find(name); it != list.end() && it->is_object()) {
    auto w = it->find("width"), h = it->find("height");
    // A size no picture has (negative, zero, huge) is a bad entry: the
    // picture is measured again and the entry mended.
    auto sane = [](const Json& v) {
      if (!v.is_number()) return false;
      double d = v.get<double>();
      return std::isfinite(d) && d > 0 && d <= kLargestPictureSide;
    };
    // Both sides must pass; an entry with only one usable side is measured again.
    if (w != it->end() && h != it->end() && sane(*w) && sane(*h))
      return ImageSize{w->get<double>(), h->get<double>()};
  }
  auto image = platform::newImage(rt, name, dir);
  // A failed load leaves the list untouched, so the next call tries the picture again.
  if (!image) return std::nullopt;
  ImageSize size{image->scaledWidth(), image->scaledHeight()};
  image.reset();
  list[name] = {{"width", sizeNumber(size.width)}, {"height", sizeNumber(size.height)}};
  // The result is not checked, since the size is already known for this run; a failed save only
  // means measuring again in a later one.
  saveTable(rt, list, kImageInfoFile, Dir::Caches);
  return size;
}

std::optional<std::string> replaceWildcard(const std::optional<std::string>& text,
                                           const std::optional<std::string>& replacement,
                                           char wildcard) {
  if (!text || !replacement) return text;
  return replaceAll(*text, std::string_view(&wildcard, 1), *replacement);
}

void ScaleObjToSize(platform::DisplayObject* object, const Value& width, const Value& height) {
  if (!object) return;
  // The scale is always uniform, so each case is turned into a target width. For an object 200
  // wide and 100 high, a width of "50%" and a height of 50 both give the target 100 and so the
  // factor 0.5.
  platform::Bounds b = object->contentBounds();
  double w0 = b.width(), h0 = b.height();
  if (w0 <= 0) return;  // nothing to measure a scale against
  std::optional<double> target;
  if (!width.isAbsent()) {
    // Alone or with a height, the width decides.
    target = applyPercent(width, w0);
  } else if (!height.isAbsent()) {
    if (isPercent(height)) {
      // A percentage of the height is the same percentage of the width under uniform scaling, so
      // the height is not needed.
      target = applyPercent(height, w0);
    } else if (auto h = applyPercent(height, h0); h && h0 > 0) {
      target = w0 * *h / h0;
    }
  } else {
    target = w0;
  }
  // Text that does not read as a size leaves the object as it is.
  if (!target) return;
  double k = *target / w0;
  // Multiplied, not assigned, because the factor is relative to the size the object has now.
  object->xScale *= k;
  object->yScale *= k;
}

std::optional<std::string> makeMask(platform::Runtime& rt, double width, double height,
                                    const std::string& folder) {
  std::string name = folder + "/mask-" + numberToText(width) + "-" + numberToText(height) + ".jpg";
  // The name holds the width and height, so a mask made earlier for the same size and folder is
  // reused without drawing.
  if (fileExists(rt, name, Dir::Caches)) return name;
  // Resolved before mkdirTree runs, so a refused name creates no directories.
  auto path = rt.storage().pathFor(name, Dir::Caches);
  if (!path) return std::nullopt;
  mkdirTree(rt, folder, Dir::Caches);
  int factor = scaleFactorForRetina(rt);
  double w = width * factor, h = height * factor;

  auto group = platform::newGroup();
  // The black rectangle leaves a 2-pixel edge on all sides of the white field: a width of 100 at
  // factor 2 gives a field 200 wide inside a border 204 wide.
  auto border = platform::newRect(0, 0, w + 4, h + 4, group.get());
  anchorZero(border.get(), "TopLeft");
  border->fill = {0, 0, 0, 1};
  auto field = platform::newRect(0, 0, w, h, group.get());
  anchor(field.get(), "TopLeft");
  field->x = 2;
  field->y = 2;
  field->fill = {1, 1, 1, 1};
  bool saved = rt.saveGroup(*group, *path, 1);
  // Emptied before the result is tested, so it happens after a failed save too.
  group->removeAll();
  if (!saved) return std::nullopt;
  return name;
}

namespace {
void fadeTo(platform::Runtime& rt, const platform::ObjectPtr& object, double alpha,
            std::function<void()> onComplete, double durationMs) {
  // Without an object no transition starts, and onComplete is not called.
  if (!object) return;
  platform::TransitionParams p;
  p.alpha = alpha;
  p.time = durationMs;
  p.onComplete = std::move(onComplete);
  rt.transitions().to(object, std::move(p));
}
}  // namespace

void fadeIn(platform::Runtime& rt, const platform::ObjectPtr& object,
            std::function<void()> onComplete, double durationMs) {
  if (!object) return;
  // A hidden object starts from alpha 0, or it would appear at its old alpha first. One already
  // visible fades on from its present alpha.
  if (!object->isVisible) {
    object->alpha = 0;
    object->isVisible = true;
  }
  fadeTo(rt, object, 1, std::move(onComplete), durationMs);
}

void fadeOut(platform::Runtime& rt, const platform::ObjectPtr& object,
             std::function<void()> onComplete, double durationMs) {
  // Only the alpha changes; isVisible is left as it was, so a later fadeIn of a visible object
  // carries on from the alpha reached here.
  fadeTo(rt, object, 0, std::move(onComplete), durationMs);
}

}  // namespace funx
