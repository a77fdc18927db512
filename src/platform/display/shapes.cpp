/*
 * Draws the leaf nodes of the display tree and lays out text. Each draw takes a transform that
 * already includes the object's own position and scale, finds the area covered on the stage and
 * skips what the renderer says is not visible. Text is measured and wrapped when its content or
 * box changes, and drawing reads those stored lines and widths.
 */
#include "platform/display/shapes.h"

#include <sstream>

#include "platform/render/renderer.h"
#include "platform/text/fonts.h"

namespace platform {

namespace {
Bounds worldBox(const DisplayObject& o, const Affine& world) {
  Bounds b;
  b.add(world.applyX(o.boxLeft()), world.applyY(o.boxTop()));
  b.add(world.applyX(o.boxLeft() + o.width()), world.applyY(o.boxTop() + o.height()));
  return b;
}
}  // namespace

void Rect::draw(Renderer& r, const Affine& world, double opacity) const {
  Bounds b = worldBox(*this, world);
  if (!r.visible(b)) return;
  r.fillRect(b, fill, opacity);
  // The stroke scales with the object; abs keeps its width positive when a negative xScale mirrors
  // it.
  if (strokeWidth > 0) r.strokeRect(b, strokeWidth * std::abs(world.sx), stroke, opacity);
}

void Image::draw(Renderer& r, const Affine& world, double opacity) const {
  Bounds b = worldBox(*this, world);
  if (!r.visible(b)) return;
  r.drawImage(path_, nullptr, b, tint, opacity);
}

void SheetImage::draw(Renderer& r, const Affine& world, double opacity) const {
  // setFrame accepts any number, so the range is checked here; a bad frame draws nothing but the
  // object keeps its size.
  const SheetFrame* f = sheet_ ? sheet_->frame(frame_) : nullptr;
  Bounds b = worldBox(*this, world);
  if (f && r.visible(b)) r.drawImage(sheet_->path(), f, b, Color{}, opacity);
}

Text::Text(text::FontRegistry& fonts, std::string text, std::string font, double size)
    : fonts_(&fonts), text_(std::move(text)), font_(std::move(font)), size_(size) {
  anchorX = 0.5;
  anchorY = 0.5;
  relayout();
}

Text::Text(text::FontRegistry& fonts, std::string text, std::string font, double size,
           double measuredWidth)
    : fonts_(&fonts), text_(std::move(text)), font_(std::move(font)), size_(size) {
  anchorX = 0.5;
  anchorY = 0.5;
  // relayout is skipped to save the measuring, so the line height it would set is set here. A
  // later setText measures as usual.
  lineHeight_ = fonts.metrics(font_).height() * size_;
  measured_ = measuredWidth;
}

void Text::setText(std::string t) {
  text_ = std::move(t);
  relayout();
}

void Text::setBox(double w, double h, TextAlign align) {
  boxWidth_ = w;
  boxHeight_ = h;
  align_ = align;
  relayout();
}

void Text::relayout() {
  auto& reg = *fonts_;
  lineHeight_ = reg.metrics(font_).height() * size_;
  lines_.clear();
  lineWidths_.clear();
  // A one-line text stores no lines, as lines() hands out text_ itself; the lists were cleared
  // above in case it was boxed before.
  if (boxWidth_ <= 0) {
    measured_ = reg.measure(font_, size_, text_);
    return;
  }
  // Greedy word wrap inside the box; explicit line feeds always break.
  std::istringstream paragraphs(text_);
  std::string para;
  while (std::getline(paragraphs, para)) {
    std::istringstream words(para);
    std::string word, line;
    while (words >> word) {
      std::string candidate = line.empty() ? word : line + " " + word;
      // A word that alone is wider than the box still gets a line, since only a non-empty line is
      // broken. With a box of 100, a candidate of 110 sends its last word to the next line.
      if (!line.empty() && reg.measure(font_, size_, candidate) > boxWidth_) {
        lines_.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    // Added even when empty, so a blank line in the text keeps its height.
    lines_.push_back(line);
  }
  // Empty text yields no paragraph at all; one empty line keeps the height at one line.
  if (lines_.empty()) lines_.emplace_back();
  for (auto& l : lines_) lineWidths_.push_back(reg.measure(font_, size_, l));
  measured_ = boxWidth_;
}

double Text::width() const {
  return measured_;
}

double Text::height() const {
  // A set height wins over the content; with h 0, three lines of height 20 give 60.
  if (boxWidth_ > 0 && boxHeight_ > 0) return boxHeight_;
  return lineHeight_ * static_cast<double>(lines().size());
}

void Text::draw(Renderer& r, const Affine& world, double opacity) const {
  if (r.collecting()) return;
  double top = boxTop();
  std::span<const std::string> shown = lines();
  for (size_t i = 0; i < shown.size(); ++i) {
    double left = boxLeft();
    double lineWidth = boxWidth_ > 0 ? lineWidths_[i] : measured_;
    if (boxWidth_ > 0) {
      // A line of 120 in a box of 200 moves right by 40 when centred, by 80 when right-aligned.
      if (align_ == TextAlign::Center) left += (boxWidth_ - lineWidth) / 2;
      if (align_ == TextAlign::Right) left += boxWidth_ - lineWidth;
    }
    double y = top + lineHeight_ * static_cast<double>(i);
    // A line outside the view or the clip is skipped; the margin keeps the
    // overhang of italics and accents.
    double margin = 0.5 * size_;
    Bounds line;
    line.add(world.applyX(left - margin), world.applyY(y - margin));
    line.add(world.applyX(left + lineWidth + margin), world.applyY(y + lineHeight_ + margin));
    if (!r.visible(line)) continue;
    // Characters the face lacks are drawn in the fallback face, where they
    // were measured.
    double ascender = fonts_->metrics(font_).ascender;
    for (const auto& run : fonts_->runs(font_, size_, shown[i])) {
      // At size 20, a run with ascender 0.8 beside a main face of 0.9 moves down by 2.
      double shift = (ascender - run.ascender) * size_;  // keep one baseline
      r.drawText(run.file, size_, run.text, fill, world.applyX(left), world.applyY(y + shift),
                 opacity, world.sy);
      // The next run starts where this one ends, in local units; the world scale is applied only
      // on drawing.
      left += run.width;
    }
  }
}

}  // namespace platform
