/*
 * Packs pixels into a one-frame GIF held in memory. encodeGif gives each distinct colour an index,
 * pads the colour table to a power of two and writes the header, table and image descriptor. It
 * then hands the indices to GifLzw, which appends its packed blocks to the same vector, so
 * everything before them must already be written. The closing byte follows once encode returns.
 */
#include "gif.h"

#include <map>
#include <stdexcept>

namespace art {

namespace {

// GIF's variable-width LZW, packed into sub-blocks of at most 255 bytes.
class GifLzw {
 public:
  // Keeps a reference to out, which must outlive the object. Use one object per image: encode does
  // not reset acc_ and bits_ when it ends.
  GifLzw(std::vector<uint8_t>& out, int minCode) : out_(out), minCode_(minCode) {}

  void encode(const std::vector<uint8_t>& indices) {
    int clear = 1 << minCode_, end = clear + 1;
    resetTable();
    put(clear);
    int prefix = -1;
    for (uint8_t k : indices) {
      if (prefix < 0) {
        prefix = k;
        continue;
      }
      // Only runs of two or more indices are in the table; a single index is its own code.
      auto it = table_.find({prefix, k});
      if (it != table_.end()) {
        prefix = it->second;
        continue;
      }
      put(prefix);
      table_[{prefix, k}] = next_++;
      // Widens once the code just assigned needs another bit: with minCode 2, codes start 3 bits
      // wide and assigning code 8 makes them 4.
      if (next_ - 1 >= (1 << width_)) ++width_;
      if (next_ == 4096) {  // table full: start a new one
        // Must go out before the reset, while width_ is still the old width.
        put(clear);
        resetTable();
      }
      prefix = k;
    }
    if (prefix >= 0) put(prefix);
    put(end);
    if (bits_ > 0) block_.push_back(static_cast<uint8_t>(acc_));
    flushBlock(true);
    out_.push_back(0);
  }

 private:
  void resetTable() {
    table_.clear();
    next_ = (1 << minCode_) + 2;
    width_ = minCode_ + 1;
  }
  void put(int code) {
    // Codes fill bytes from the low bit up. At most 7 bits wait here, so a 12-bit code fits
    // easily.
    acc_ |= static_cast<uint32_t>(code) << bits_;
    bits_ += width_;
    while (bits_ >= 8) {
      block_.push_back(static_cast<uint8_t>(acc_ & 0xff));
      acc_ >>= 8;
      bits_ -= 8;
      flushBlock(false);
    }
  }
  void flushBlock(bool all) {
    while (block_.size() >= 255 || (all && !block_.empty())) {
      size_t n = block_.size() < 255 ? block_.size() : 255;
      out_.push_back(static_cast<uint8_t>(n));
      out_.insert(out_.end(), block_.begin(), block_.begin() + n);
      block_.erase(block_.begin(), block_.begin() + n);
    }
  }

  std::vector<uint8_t>& out_;
  int minCode_;
  std::map<std::pair<int, int>, int> table_;
  int next_ = 0;
  int width_ = 0;
  uint32_t acc_ = 0;
  int bits_ = 0;
  std::vector<uint8_t> block_;
};

}  // namespace

std::vector<uint8_t> encodeGif(int width, int height, const std::vector<uint32_t>& rgb) {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height)
    throw std::runtime_error("GIF: pixel count does not match the size");
  // One table of up to 256 colours, in order of first appearance.
  std::map<uint32_t, int> index;
  std::vector<uint32_t> colours;
  std::vector<uint8_t> indices;
  indices.reserve(rgb.size());
  for (uint32_t key : rgb) {
    // Drops the top byte, so pixels that differ only there share one entry.
    key &= 0xffffff;
    auto it = index.find(key);
    if (it == index.end()) {
      if (colours.size() == 256) throw std::runtime_error("GIF: more than 256 colours");
      it = index.emplace(key, static_cast<int>(colours.size())).first;
      colours.push_back(key);
    }
    indices.push_back(static_cast<uint8_t>(it->second));
  }
  // Five colours give depth 3 and a table of 8, the last three black; one colour still gets a
  // table of 2.
  int depth = 1;
  while ((1u << depth) < colours.size()) ++depth;
  colours.resize(1u << depth, 0);

  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  auto u16 = [&](int v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  u16(width);
  u16(height);
  out.push_back(static_cast<uint8_t>(0x80 | ((depth - 1) << 4) | (depth - 1)));
  out.push_back(0);
  out.push_back(0);
  for (uint32_t c : colours) {
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c));
  }
  out.push_back(0x2c);
  u16(0);
  u16(0);
  u16(width);
  u16(height);
  out.push_back(0);
  // GIF's LZW starts at 2 bits or more, even for a two-colour table.
  int minCode = depth < 2 ? 2 : depth;
  out.push_back(static_cast<uint8_t>(minCode));
  GifLzw(out, minCode).encode(indices);
  out.push_back(0x3b);
  return out;
}

}  // namespace art
