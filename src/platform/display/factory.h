#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/group.h"
#include "platform/display/shapes.h"
#include "platform/storage/storage.h"

namespace platform {

class Runtime;

// Display objects made from files of a storage directory of the run. Each
// returns nullptr (and adds nothing) when the file is missing or unreadable.

// At full resolution: one content unit per pixel of the file.
std::shared_ptr<Image> newImage(Runtime& rt, const std::string& name, Dir dir = Dir::Resource,
                                Group* parent = nullptr);
// At a size in content units; the picture variant for the screen's scale is
// drawn when it exists ("pic@2x.png"), else the base file.
std::shared_ptr<Image> newImageRect(Runtime& rt, const std::string& name, Dir dir, double w,
                                    double h, Group* parent = nullptr);
std::shared_ptr<Text> newText(Runtime& rt, const std::string& text, const std::string& font,
                              double size, Group* parent = nullptr);
// Boxed text: wraps inside w (and clips nothing); h 0 grows with the lines.
std::shared_ptr<Text> newBoxedText(Runtime& rt, const std::string& text, const std::string& font,
                                   double size, double w, double h, TextAlign align,
                                   Group* parent = nullptr);
std::shared_ptr<Rect> newRect(double x, double y, double w, double h, Group* parent = nullptr);

// A sheet of equal frames laid left to right, top to bottom.
SheetPtr newImageSheet(Runtime& rt, const std::string& name, Dir dir, int frameWidth,
                       int frameHeight, int numFrames);
SheetPtr newImageSheet(Runtime& rt, const std::string& name, Dir dir,
                       std::vector<SheetFrame> frames);
std::shared_ptr<SheetImage> newSheetImage(const SheetPtr& sheet, int frame, double w, double h,
                                          Group* parent = nullptr);

}  // namespace platform
