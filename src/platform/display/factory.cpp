/*
 * Builds display objects and image sheets, turning a file name into a path through the run's
 * storage where a picture is needed. Reading the pixel size doubles as the test that the picture
 * is usable. Joining the parent is the last step, so a call that fails leaves the parent as it
 * was.
 */
#include "platform/display/factory.h"

#include <iostream>

#include "platform/render/renderer.h"
#include "platform/runtime.h"

namespace platform {

namespace {
std::optional<std::string> resolve(Runtime& rt, const std::string& name, Dir dir) {
  return rt.storage().pathFor(name, dir);
}

template <class T>
std::shared_ptr<T> attach(std::shared_ptr<T> o, Group* parent) {
  // Without a parent the returned pointer is the only owner, so the caller must keep it.
  if (parent) parent->add(o);
  return o;
}
}  // namespace

std::shared_ptr<Image> newImage(Runtime& rt, const std::string& name, Dir dir, Group* parent) {
  auto path = resolve(rt, name, dir);
  if (!path) return nullptr;
  auto size = rt.surfaces().pixelSize(*path);
  if (!size) return nullptr;
  return attach(std::make_shared<Image>(*path, size->first, size->second), parent);
}

std::shared_ptr<Image> newImageRect(Runtime& rt, const std::string& name, Dir dir, double w,
                                    double h, Group* parent) {
  auto path = resolve(rt, name, dir);
  if (!path) return nullptr;
  std::string file = rt.variantPath(*path);
  if (!rt.surfaces().pixelSize(file)) {
    // When the variant is the base file itself, it has just failed and is not tried again.
    if (file == *path || !rt.surfaces().pixelSize(*path)) return nullptr;
    file = *path;
  }
  return attach(std::make_shared<Image>(file, w, h), parent);
}

std::shared_ptr<Text> newText(Runtime& rt, const std::string& text, const std::string& font,
                              double size, Group* parent) {
  return attach(std::make_shared<Text>(rt.fonts(), text, font, size), parent);
}

std::shared_ptr<Text> newBoxedText(Runtime& rt, const std::string& text, const std::string& font,
                                   double size, double w, double h, TextAlign align,
                                   Group* parent) {
  auto t = std::make_shared<Text>(rt.fonts(), text, font, size);
  // The constructor has already measured the text as one line; this lays it out again, wrapped to
  // the box.
  t->setBox(w, h, align);
  return attach(t, parent);
}

// The default anchor of 0.5 makes x, y the centre: 50, 50 with size 20 by 10 covers 40 to 60
// across and 45 to 55 down.
std::shared_ptr<Rect> newRect(double x, double y, double w, double h, Group* parent) {
  auto r = std::make_shared<Rect>(w, h);
  r->x = x;
  r->y = y;
  return attach(r, parent);
}

SheetPtr newImageSheet(Runtime& rt, const std::string& name, Dir dir, int frameWidth,
                       int frameHeight, int numFrames) {
  auto path = resolve(rt, name, dir);
  if (!path) return nullptr;
  auto size = rt.surfaces().pixelSize(*path);
  if (!size || frameWidth <= 0 || frameHeight <= 0) return nullptr;
  std::vector<SheetFrame> frames;
  // At least one per row, or a frame wider than the picture would make the loop divide by zero. A
  // picture 100 wide with frames 32 by 32 has 3 per row, so i = 4 gives column 1, row 1, at 32,
  // 32.
  int perRow = std::max(1, size->first / frameWidth);
  for (int i = 0; i < numFrames; ++i)
    frames.push_back(
        {(i % perRow) * frameWidth, (i / perRow) * frameHeight, frameWidth, frameHeight});
  return std::make_shared<ImageSheet>(*path, std::move(frames));
}

SheetPtr newImageSheet(Runtime& rt, const std::string& name, Dir dir,
                       std::vector<SheetFrame> frames) {
  auto path = resolve(rt, name, dir);
  if (!path || !rt.surfaces().pixelSize(*path)) return nullptr;
  return std::make_shared<ImageSheet>(*path, std::move(frames));
}

// The frame number counts from 1 and is not checked here; one outside the sheet draws nothing.
std::shared_ptr<SheetImage> newSheetImage(const SheetPtr& sheet, int frame, double w, double h,
                                          Group* parent) {
  if (!sheet) return nullptr;
  return attach(std::make_shared<SheetImage>(sheet, frame, w, h), parent);
}

}  // namespace platform
