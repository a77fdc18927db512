#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/display/display_object.h"
#include "platform/display/group.h"

namespace platform {

namespace text {
class FontRegistry;
}

class Rect : public DisplayObject {
 public:
  Rect(double w, double h) : w_(w), h_(h) {}
  Color fill{1, 1, 1, 1};
  Color stroke{0, 0, 0, 0};
  double strokeWidth = 0;
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setSize(double w, double h) override {
    w_ = w;
    h_ = h;
  }
  void draw(Renderer& r, const Affine& world, double opacity) const override;

 private:
  double w_, h_;
};

// A picture from a file. Its size in content units is either the file's pixel
// size (full resolution) or the size it was asked for.
class Image : public DisplayObject {
 public:
  Image(std::string path, double w, double h) : path_(std::move(path)), w_(w), h_(h) {}
  const std::string& path() const { return path_; }
  Color tint{1, 1, 1, 1};
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setSize(double w, double h) override {
    w_ = w;
    h_ = h;
  }
  void draw(Renderer& r, const Affine& world, double opacity) const override;

 private:
  std::string path_;
  double w_, h_;
};

struct SheetFrame {
  int x = 0, y = 0, width = 0, height = 0;
};

// A picture cut into frames (1-based, as callers number them).
class ImageSheet {
 public:
  ImageSheet(std::string path, std::vector<SheetFrame> frames)
      : path_(std::move(path)), frames_(std::move(frames)) {}
  const std::string& path() const { return path_; }
  size_t frameCount() const { return frames_.size(); }
  const SheetFrame* frame(int index) const {
    return index >= 1 && static_cast<size_t>(index) <= frames_.size() ? &frames_[index - 1]
                                                                      : nullptr;
  }

 private:
  std::string path_;
  std::vector<SheetFrame> frames_;
};
using SheetPtr = std::shared_ptr<ImageSheet>;

class SheetImage : public DisplayObject {
 public:
  SheetImage(SheetPtr sheet, int frame, double w, double h)
      : sheet_(std::move(sheet)), frame_(frame), w_(w), h_(h) {}
  int frame() const { return frame_; }
  void setFrame(int f) { frame_ = f; }
  const SheetPtr& sheet() const { return sheet_; }
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setSize(double w, double h) override {
    w_ = w;
    h_ = h;
  }
  void draw(Renderer& r, const Affine& world, double opacity) const override;

 private:
  SheetPtr sheet_;
  int frame_;
  double w_, h_;
};

enum class TextAlign { Left, Center, Right };

// One line of text, or with a box width, text wrapped inside the box.
class Text : public DisplayObject {
 public:
  // Measured and drawn with the faces of `fonts`, which outlives the text.
  Text(text::FontRegistry& fonts, std::string text, std::string font, double size);
  // A one-line text whose width these faces gave before (a stored layout's),
  // made without measuring it again.
  Text(text::FontRegistry& fonts, std::string text, std::string font, double size,
       double measuredWidth);
  Color fill{1, 1, 1, 1};

  const std::string& text() const { return text_; }
  void setText(std::string t);
  const std::string& font() const { return font_; }
  double size() const { return size_; }
  // A box width of 0 means one line; a box height of 0 fits the lines.
  void setBox(double w, double h, TextAlign align);
  TextAlign align() const { return align_; }
  bool boxed() const { return boxWidth_ > 0; }
  // The wrapped lines (one for a one-line text: the text itself, kept once).
  std::span<const std::string> lines() const {
    return boxed() ? std::span<const std::string>(lines_) : std::span<const std::string>(&text_, 1);
  }
  // Measured width of the one-line text, or the box width.
  double width() const override;
  double height() const override;
  void setSize(double, double) override {}
  void draw(Renderer& r, const Affine& world, double opacity) const override;

 private:
  void relayout();
  text::FontRegistry* fonts_;
  std::string text_, font_;
  double size_;
  double boxWidth_ = 0, boxHeight_ = 0;
  TextAlign align_ = TextAlign::Left;
  // Boxed texts only; a one-line text's line is text_ and its width measured_.
  std::vector<std::string> lines_;
  std::vector<double> lineWidths_;
  double measured_ = 0;
  double lineHeight_ = 0;
};

}  // namespace platform
