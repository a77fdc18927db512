#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/display/shapes.h"
#include "platform/render/picture_file.h"
#include "platform/storage/storage.h"

namespace platform {

SurfaceCache::~SurfaceCache() {
  for (auto& [path, s] : surfaces_) SDL_FreeSurface(s);
}

SDL_Surface* SurfaceCache::keep(const std::string& key, SDL_Surface* s) {
  std::lock_guard lock(mutex_);
  auto [it, fresh] = surfaces_.emplace(key, s);
  if (!fresh) SDL_FreeSurface(s);  // decoded at the same time by another thread
  return it->second;
}

SDL_Surface* SurfaceCache::load(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = surfaces_.find(path); it != surfaces_.end()) return it->second;
  }
  if (broken(path)) return nullptr;
  // Decoded outside the lock, so that the pictures of a frame decode side by
  // side; a JPEG straight into the drawing format, without a converted copy.
  SDL_Surface* s = decodeJpegAtLeast(path, 0, 0);
  if (!s) s = IMG_Load(path.c_str());
  if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    s = c;
  }
  if (s) return keep(path, s);
  // A file not there may be written later (a mask, a picture): it is looked
  // for again. One there that does not decode is said once, and not decoded
  // again (nor its decoder's own complaint repeated) until it changes.
  if (auto stamp = stampOf(path)) {
    std::string why = SDL_GetError();
    std::lock_guard lock(mutex_);
    broken_[path] = {*stamp, why.empty() ? "not a picture" : why, false};
  }
  return nullptr;
}

std::optional<std::string> SurfaceCache::brokenToSay(const std::string& path) {
  if (!broken(path)) return std::nullopt;
  std::lock_guard lock(mutex_);
  auto it = broken_.find(path);
  if (it == broken_.end() || it->second.said) return std::nullopt;
  it->second.said = true;
  return it->second.why;
}

std::optional<SurfaceCache::Stamp> SurfaceCache::stampOf(const std::string& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return Stamp{size, time};
}

bool SurfaceCache::broken(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    if (!broken_.count(path)) return false;
  }
  auto now = stampOf(path);
  std::lock_guard lock(mutex_);
  auto it = broken_.find(path);
  if (it == broken_.end()) return false;
  if (now && *now == it->second.stamp) return true;
  broken_.erase(it);  // written again since: worth a try
  return false;
}

std::string SurfaceCache::keyFor(const std::string& path, int w, int h) {
  auto size = pixelSize(path);
  if (!size || w <= 0 || h <= 0 || (w >= size->first && h >= size->second)) return path;
  // Only a JPEG decodes at less than its size: any other picture has one
  // decode (and one texture) for every size it is drawn at.
  if (!isJpeg(path)) return path;
  int k = 8;
  while (k > 1 && static_cast<long>(size->first) * (k - 1) >= 8L * w &&
         static_cast<long>(size->second) * (k - 1) >= 8L * h)
    --k;
  return k == 8 ? path : path + '\x1f' + std::to_string(k);
}

bool SurfaceCache::holds(const std::string& key) {
  std::lock_guard lock(mutex_);
  return surfaces_.count(key) != 0;
}

SDL_Surface* SurfaceCache::loadForSize(const std::string& path, int w, int h, std::string& key) {
  key = keyFor(path, w, h);
  if (key == path) return load(path);
  {
    std::lock_guard lock(mutex_);
    auto it = surfaces_.find(key);
    if (it != surfaces_.end()) return it->second;
  }
  SDL_Surface* s = decodeJpegAtLeast(path, w, h);
  if (!s) {
    key = path;
    return load(path);  // no JPEG, or one libjpeg cannot turn into colour
  }
  return keep(key, s);
}

void SurfaceCache::release(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = surfaces_.find(key);
  if (it == surfaces_.end()) return;
  SDL_FreeSurface(it->second);
  surfaces_.erase(it);
}

bool SurfaceCache::isJpeg(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = jpeg_.find(path); it != jpeg_.end()) return it->second;
  }
  unsigned char h[2] = {};
  std::ifstream in(path, std::ios::binary);
  bool jpeg = in.read(reinterpret_cast<char*>(h), 2) && h[0] == 0xFF && h[1] == 0xD8;
  // A file not there yet may be written later: only what was read is kept.
  if (!in) return jpeg;
  std::lock_guard lock(mutex_);
  jpeg_[path] = jpeg;
  return jpeg;
}

std::optional<std::pair<int, int>> SurfaceCache::pixelSize(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = sizes_.find(path); it != sizes_.end()) return it->second;
  }
  // Knowing a picture's size must not cost its decoding: the header says it.
  auto size = readPictureSize(path);
  if (!size) {
    SDL_Surface* s = load(path);
    if (!s) return std::nullopt;
    size = std::make_pair(s->w, s->h);
  }
  std::lock_guard lock(mutex_);
  sizes_[path] = *size;
  return size;
}

Renderer::Renderer(SDL_Renderer* sdl, SurfaceCache& surfaces, double sx, double sy)
    : sdl_(sdl), surfaces_(surfaces), sx_(sx), sy_(sy), glyphs_(sdl) {
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

Renderer::~Renderer() {
  dropStillLayers();
  for (auto& [k, p] : images_)
    if (p.tex) SDL_DestroyTexture(p.tex);
  for (auto& [k, p] : sized_)
    if (p.scaled.tex) SDL_DestroyTexture(p.scaled.tex);
}

// The origin shifts only the position, not the size. With origin (10, 20) and scale 2, a box from
// (15, 30) to (25, 50) gives x 10, y 20, w 20, h 40.
Renderer::Px Renderer::toPixels(const Bounds& b) const {
  return {static_cast<float>((b.xMin - originX_) * sx_),
          static_cast<float>((b.yMin - originY_) * sy_), static_cast<float>(b.width() * sx_),
          static_cast<float>(b.height() * sy_)};
}

namespace {
Uint32 packed(const Color& k, Uint8 alpha) {
  return static_cast<Uint32>(k.r * 255) << 24 | static_cast<Uint32>(k.g * 255) << 16 |
         static_cast<Uint32>(k.b * 255) << 8 | alpha;
}

// At this opacity or under, a layer moves no pixel by more than 3 of 255
// levels, which no eye sees: the pieces kept at 1% to take touches (a
// page's whole touch area) are not blended at all.
constexpr Uint8 kUnseenAlpha = 3;
}  // namespace

void Renderer::clear(const Color& c) {
  Color k = c.clamped();
  clearColour_ = packed(k, 255);
  clearedFrame_ = true;
  // In software a clear is a whole output's fill: it waits for the tree,
  // whose copy of its still layers or first picture may cover it all.
  clearPending_ = true;
  if (!software_) flushClear();
}

void Renderer::flushClear() {
  if (!clearPending_) return;
  clearPending_ = false;
  if (out_.pixels) {
    SDL_RenderFlush(sdl_);
    compose::fill(out_, 0, 0, out_.w, out_.h,
                  SDL_MapRGBA(outSurface_->format, static_cast<Uint8>(clearColour_ >> 24),
                              static_cast<Uint8>(clearColour_ >> 16),
                              static_cast<Uint8>(clearColour_ >> 8), 255));
    ++frameStats_.directDraws;
    return;
  }
  SDL_SetRenderDrawColor(sdl_, static_cast<Uint8>(clearColour_ >> 24),
                         static_cast<Uint8>(clearColour_ >> 16),
                         static_cast<Uint8>(clearColour_ >> 8), 255);
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_RenderClear(sdl_);
  applyClip();
}

void Renderer::fillRect(const Bounds& b, const Color& c, double opacity) {
  Color k = c.clamped();
  double a = k.a * opacity;
  if (a <= 0 || b.empty()) return;
  auto alpha = static_cast<Uint8>(std::lround(a * 255));
  if (alpha <= kUnseenAlpha) return;
  Px p = toPixels(b);
  Drawn key{.kind = 1,
            .x = p.x,
            .y = p.y,
            .w = p.w,
            .h = p.h,
            .colour = packed(k, alpha),
            .area = std::abs(p.w * p.h)};
  if (collecting_) {
    collected_.push_back(stamped(std::move(key)));
    return;
  }
  if (!admit(std::move(key))) return;
  SDL_SetRenderDrawColor(sdl_, static_cast<Uint8>(k.r * 255), static_cast<Uint8>(k.g * 255),
                         static_cast<Uint8>(k.b * 255), alpha);
  SDL_FRect r{p.x, p.y, p.w, p.h};
  SDL_RenderFillRectF(sdl_, &r);
}

// The border lies inside b. The side strips stop short of the top and bottom ones, so a
// translucent colour is not blended twice at the corners: a 100 by 50 box with width 2 gets two
// 100 by 2 strips and two 2 by 46 strips.
void Renderer::strokeRect(const Bounds& b, double width, const Color& c, double opacity) {
  if (width <= 0) return;
  Bounds top{b.xMin, b.yMin, b.xMax, b.yMin + width};
  Bounds bottom{b.xMin, b.yMax - width, b.xMax, b.yMax};
  Bounds left{b.xMin, b.yMin + width, b.xMin + width, b.yMax - width};
  Bounds right{b.xMax - width, b.yMin + width, b.xMax, b.yMax - width};
  for (const Bounds& e : {top, bottom, left, right}) fillRect(e, c, opacity);
}

SDL_Texture* Renderer::imageTexture(const std::string& path, int w, int h) {
  // Decoded where it is drawn, at the size it is drawn: a picture no screen
  // shows yet costs nothing.
  auto it = images_.find(surfaces_.keyFor(path, w, h));
  if (it != images_.end()) {
    it->second.lastFrame = frame_;
    it->second.lastTick = now_;
    return it->second.tex;
  }
  std::string key;
  SDL_Surface* s = surfaces_.loadForSize(path, w, h, key);
  SDL_Texture* t = s ? SDL_CreateTextureFromSurface(sdl_, s) : nullptr;
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    if (!keepSurfaces_) surfaces_.release(key);
    ++pictureStats_.decodedForBlits;
  }
  images_[surfaces_.keyFor(path, w, h)] = {t, frame_, now_, path};
  return t;
}

namespace {
bool allOpaque(const SDL_Surface* s) {
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                      static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

// Multiplies every pixel's alpha by bake / 255: a picture drawn at a steady
// opacity is then blended by its own alpha alone, the fast way.
void bakeAlpha(SDL_Surface* s, int bake) {
  if (bake >= 255) return;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                          static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint32 a = row[x] >> 24;
      row[x] = (row[x] & 0xFFFFFFu) | (((a * static_cast<Uint32>(bake) + 127) / 255) << 24);
    }
  }
}
}  // namespace

namespace {
// Whether every pixel of the part x, y, w, h of `s` is `*colour`, which is
// set from its first pixel.
bool oneColour(const SDL_Surface* s, int x, int y, int w, int h, Uint32* colour) {
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888 || w <= 0 || h <= 0) return false;
  auto rowAt = [&](int r) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                           static_cast<ptrdiff_t>(y + r) * s->pitch) +
           x;
  };
  Uint32 c = rowAt(0)[0];
  for (int r = 0; r < h; ++r) {
    const Uint32* row = rowAt(r);
    for (int i = 0; i < w; ++i)
      if (row[i] != c) return false;
  }
  *colour = c;
  return true;
}

// Where each pixel of a side of n scaled from src pixels samples the
// source: the first pixel and the weight (of 128) of the one after, for
// pixels from..from+count; the same centre-aligned steps as SDL's bilinear
// stretch, so that a part matches the whole scaled at once, pixel for pixel.
struct Taps {
  std::vector<int> index;
  std::vector<int> weight;
};
Taps tapsFor(int src, int n, int from, int count) {
  Taps t;
  t.index.resize(static_cast<size_t>(count));
  t.weight.resize(static_cast<size_t>(count));
  const long long one = 1 << 16;
  long long step = (static_cast<long long>(src) << 16) / n;
  long long start = ((step * (one / 2) + 0x8000) >> 16) - one / 2;
  for (int i = 0; i < count; ++i) {
    long long at = start + static_cast<long long>(from + i) * step;
    int index = 0, weight = 0;
    if (at >= 0) {
      index = static_cast<int>(at >> 16);
      weight = static_cast<int>((at >> 9) & 127);
    }
    if (index >= src - 1) {
      index = src - 1;
      weight = 0;
    }
    t.index[static_cast<size_t>(i)] = index;
    t.weight[static_cast<size_t>(i)] = weight;
  }
  return t;
}

// The four pixels around a sample point mixed by their weights (of 128):
// down the columns first, rounded only at the end, as SDL's SSE2 stretch
// does.
Uint32 mix(Uint32 topLeft, Uint32 bottomLeft, Uint32 topRight, Uint32 bottomRight, int wx, int wy) {
  Uint32 out = 0;
  auto at = [](Uint32 p, int shift) { return (p >> shift) & 0xFF; };
  Uint32 ux = static_cast<Uint32>(wx), uy = static_cast<Uint32>(wy);
  for (int shift = 0; shift < 32; shift += 8) {
    Uint32 left = at(topLeft, shift) * (128 - uy) + at(bottomLeft, shift) * uy;
    Uint32 right = at(topRight, shift) * (128 - uy) + at(bottomRight, shift) * uy;
    out |= ((left * (128 - ux) + right * ux) >> 14) << shift;
  }
  return out;
}

// Scales `src`, which holds the source pixels from srcX, srcY on of a
// picture srcW x srcH, into `into`: the part x, y of that picture scaled to
// w x h, bilinear.
void scalePart(const SDL_Surface* src, int srcX, int srcY, int srcW, int srcH, int w, int h, int x,
               int y, SDL_Surface* into) {
  Taps cols = tapsFor(srcW, w, x, into->w), rows = tapsFor(srcH, h, y, into->h);
  auto at = [&](int sx, int sy) {
    sx = std::clamp(sx - srcX, 0, src->w - 1);
    sy = std::clamp(sy - srcY, 0, src->h - 1);
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                           static_cast<ptrdiff_t>(sy) * src->pitch)[sx];
  };
  for (int r = 0; r < into->h; ++r) {
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(into->pixels) +
                                          static_cast<ptrdiff_t>(r) * into->pitch);
    int sy = rows.index[static_cast<size_t>(r)], wy = rows.weight[static_cast<size_t>(r)];
    for (int c = 0; c < into->w; ++c) {
      int sx = cols.index[static_cast<size_t>(c)], wx = cols.weight[static_cast<size_t>(c)];
      out[c] = mix(at(sx, sy), at(sx, sy + 1), at(sx + 1, sy), at(sx + 1, sy + 1), wx, wy);
    }
  }
}

// Scales a PNG as libpng reads it, bilinear as scalePart: the part x, y of
// the picture scaled to w x h into `into`, holding only the two source rows
// the output row at hand samples. False when the file is no PNG PngRows
// reads, or damaged (`into` is then partly written). When the part is the
// whole picture, *uniform tells whether every pixel is *colour.
bool scalePngRows(const std::string& path, int w, int h, int x, int y, SDL_Surface* into,
                  bool* uniform, Uint32* colour) {
  PngRows png(path);
  if (!png.ok()) return false;
  const int srcW = png.width(), srcH = png.height();
  Taps cols = tapsFor(srcW, w, x, into->w), rows = tapsFor(srcH, h, y, into->h);
  std::vector<Uint32> a(static_cast<size_t>(srcW)), b(static_cast<size_t>(srcW));
  Uint32* older = a.data();  // row read - 2
  Uint32* newer = b.data();  // row read - 1
  int read = 0;
  bool same = true;
  Uint32 first = 0;
  auto readRow = [&] {
    std::swap(older, newer);
    if (!png.next(newer)) return false;
    if (read == 0) first = newer[0];
    for (int i = 0; same && i < srcW; ++i) same = newer[i] == first;
    ++read;
    return true;
  };
  for (int r = 0; r < into->h; ++r) {
    int sy = rows.index[static_cast<size_t>(r)], wy = rows.weight[static_cast<size_t>(r)];
    while (read < std::min(sy + 2, srcH))
      if (!readRow()) return false;
    const Uint32* top = read - 1 == sy ? newer : older;
    const Uint32* bottom = sy + 1 < srcH ? newer : top;
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(into->pixels) +
                                          static_cast<ptrdiff_t>(r) * into->pitch);
    for (int c = 0; c < into->w; ++c) {
      int sx = cols.index[static_cast<size_t>(c)], wx = cols.weight[static_cast<size_t>(c)];
      int sx1 = std::min(sx + 1, srcW - 1);
      out[c] = mix(top[sx], bottom[sx], top[sx1], bottom[sx1], wx, wy);
    }
  }
  bool whole = x == 0 && y == 0 && into->w == w && into->h == h;
  while (whole && same && read < srcH)
    if (!readRow()) return false;
  *uniform = whole && same;
  *colour = first;
  return true;
}
}  // namespace

long Renderer::heldPixels() const {
  long n = 0;
  for (const auto& [key, p] : sized_)
    if (p.scaled.tex) n += static_cast<long>(p.scaled.partW) * p.scaled.partH;
  return n;
}

Renderer::Scaled* Renderer::heldToStretch(const std::string& source, int w, int h) {
  SizedPicture* best = nullptr;
  for (auto& [key, p] : sized_) {
    const Scaled& sc = p.scaled;
    if (p.source != source || !sc.tex || sc.fill || sc.baked != 255 || sc.partX != 0 ||
        sc.partY != 0 || sc.partW != sc.w || sc.partH != sc.h || sc.w < w - 1 || sc.h < h - 1 ||
        sc.w > w + 2 || sc.h > h + 2)
      continue;
    if (!best ||
        static_cast<long>(sc.w) * sc.h < static_cast<long>(best->scaled.w) * best->scaled.h)
      best = &p;
  }
  if (!best) return nullptr;
  best->lastFrame = frame_;
  best->lastTick = now_;
  return &best->scaled;
}

Renderer::Part Renderer::shownPart(float x, float y, int w, int h) const {
  Part whole{0, 0, w, h};
  if (w <= 0 || h <= 0) return whole;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  SDL_Rect area{0, 0, ow, oh};
  if (SDL_RenderIsClipEnabled(sdl_)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(sdl_, &clip);
    if (!SDL_IntersectRect(&area, &clip, &area)) return whole;
  }
  // A picture that fits (a panel sliding in) is kept whole: its one
  // texture serves every place it passes.
  if (w <= area.w && h <= area.h) return whole;
  SDL_Rect box{static_cast<int>(x), static_cast<int>(y), w, h}, shown{};
  if (!SDL_IntersectRect(&box, &area, &shown)) return whole;
  // A part of most of the picture would be made again at every move for
  // little memory.
  if (4L * shown.w * shown.h > 3L * w * h) return whole;
  return {shown.x - box.x, shown.y - box.y, shown.w, shown.h};
}

Renderer::Scaled* Renderer::scaledTexture(const std::string& path, const SheetFrame* frame, int w,
                                          int h, Part part, bool collect) {
  if (w <= 0 || h <= 0) return nullptr;
  std::string source = path;
  if (frame)
    source += '\x1e' + std::to_string(frame->x) + ',' + std::to_string(frame->y) + ',' +
              std::to_string(frame->width) + ',' + std::to_string(frame->height);
  std::string key = source + '\x1f' + std::to_string(w) + 'x' + std::to_string(h);
  auto use = [&](SizedPicture& p) -> Scaled* {
    p.lastFrame = frame_;
    p.lastTick = now_;
    if (collect) return nullptr;
    return p.scaled.tex || p.scaled.fill ? &p.scaled : nullptr;
  };
  // The whole picture at this size serves any part of it.
  if (auto it = sized_.find(key); it != sized_.end()) return use(it->second);
  bool cropped = part != Part{0, 0, w, h};
  std::string whole = key;
  if (cropped) {
    // So does a part made before that holds this one. One that does not
    // means the picture moved: it is made whole, as a picture that moves
    // would be made again at every step otherwise.
    if (auto made = parts_.find(whole); made != parts_.end()) {
      if (auto it = sized_.find(made->second); it != sized_.end()) {
        const Scaled& m = it->second.scaled;
        if (part.x >= m.partX && part.y >= m.partY && part.x + part.w <= m.partX + m.partW &&
            part.y + part.h <= m.partY + m.partH)
          return use(it->second);
        cropped = false;
        part = {0, 0, w, h};
      }
    }
    if (cropped)
      key += '@' + std::to_string(part.x) + ',' + std::to_string(part.y) + ',' +
             std::to_string(part.w) + ',' + std::to_string(part.h);
  }
  // A picture far larger than the output (zoomed in) is cheaper cut from
  // its decoded texture than held whole at that size.
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  if (static_cast<long>(part.w) * part.h > 4L * std::max(1, ow) * std::max(1, oh)) return nullptr;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdl_, &info) == 0 &&
      ((info.max_texture_width > 0 && part.w > info.max_texture_width) ||
       (info.max_texture_height > 0 && part.h > info.max_texture_height)))
    return nullptr;
  Miss& miss = misses_[source];
  bool held = miss.frame == frame_ - 1 && miss.w == w && miss.h == h;
  bool animating = miss.frame == frame_ - 1 && !held;
  if (!collect) miss = {frame_, w, h};
  if (animating) return nullptr;
  // A picture moving by fractions of a pixel has edges that round a pixel
  // apart from frame to frame: the size it had a frame ago serves, stretched
  // by that pixel, unless the new size holds.
  if (!held && !cropped)
    for (int dw = -1; dw <= 1; ++dw)
      for (int dh = -1; dh <= 1; ++dh) {
        auto near =
            sized_.find(source + '\x1f' + std::to_string(w + dw) + 'x' + std::to_string(h + dh));
        if (near != sized_.end() && near->second.scaled.tex &&
            near->second.lastFrame >= frame_ - 1) {
          near->second.lastFrame = frame_;
          near->second.lastTick = now_;
          if (collect) return nullptr;
          return &near->second.scaled;
        }
      }

  if (collect) {
    if (!jobKeys_.insert(key).second) return nullptr;
    jobs_.push_back(startScaling(path, frame, w, h, part, 255));
    jobs_.back().key = key;
    return nullptr;
  }
  Scaled made;
  if (auto r = ready_.find(key); r != ready_.end()) {
    made = r->second;
    ready_.erase(r);
  } else {
    made = makeScaled(path, frame, w, h, part, 255);
  }
  if (cropped) {
    // One part per picture and size: the one it replaces is let go.
    auto& last = parts_[whole];
    if (auto old = sized_.find(last); !last.empty() && old != sized_.end()) {
      if (old->second.scaled.tex) SDL_DestroyTexture(old->second.scaled.tex);
      sized_.erase(old);
      trimPending_ = true;
    }
    last = key;
  }
  auto& entry = sized_[key] = {made, frame_, now_, source};
  if (!cropped && (made.tex || made.fill)) {
    // The whole picture serves every part of it now: a part made before
    // at this size is only a copy of some of its pixels.
    if (auto last = parts_.find(key); last != parts_.end()) {
      if (auto old = sized_.find(last->second); old != sized_.end() && old->first != key) {
        if (old->second.scaled.tex) SDL_DestroyTexture(old->second.scaled.tex);
        sized_.erase(old);
        trimPending_ = true;
      }
      parts_.erase(last);
    }
  }
  return entry.scaled.tex || entry.scaled.fill ? &entry.scaled : nullptr;
}

Renderer::Scaled Renderer::makeScaled(const std::string& path, const SheetFrame* frame, int w,
                                      int h, Part part, int bake) {
  ScaleJob job = startScaling(path, frame, w, h, part, bake);
  runScaling(job);
  return finishScaling(job);
}

Renderer::ScaleJob Renderer::startScaling(const std::string& path, const SheetFrame* frame, int w,
                                          int h, Part part, int bake) {
  ScaleJob job;
  job.path = path;
  job.source = path;
  if (frame)
    job.source += '\x1e' + std::to_string(frame->x) + ',' + std::to_string(frame->y) + ',' +
                  std::to_string(frame->width) + ',' + std::to_string(frame->height);
  job.part = part;
  {
    std::lock_guard lock(uniformMutex_);
    if (auto u = uniform_.find(job.source); u != uniform_.end()) {
      job.fill = job.ok = true;
      job.colour = u->second;
    }
  }
  job.hasFrame = frame != nullptr;
  if (frame) {
    job.frameX = frame->x;
    job.frameY = frame->y;
    job.frameW = frame->width;
    job.frameH = frame->height;
  }
  job.w = w;
  job.h = h;
  job.bake = bake;
  SDL_RendererInfo about{};
  if (!job.fill && SDL_GetRendererInfo(sdl_, &about) == 0 &&
      (about.flags & SDL_RENDERER_SOFTWARE)) {
    // A software texture is plain memory: the picture is scaled straight
    // into it, with no second buffer of its size on the way.
    job.tex = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, part.w,
                                part.h);
    if (job.tex && SDL_LockTexture(job.tex, nullptr, &job.pixels, &job.pitch) != 0) {
      SDL_DestroyTexture(job.tex);
      job.tex = nullptr;
    }
  }
  return job;
}

// Touches no renderer state: jobs of one frame run on several threads.
void Renderer::runScaling(ScaleJob& job) {
  if (job.fill || surfaces_.broken(job.path)) return;
  if (job.part != Part{0, 0, job.w, job.h}) {
    runPartScaling(job);
    return;
  }
  if (streamPng(job)) return;
  SDL_Surface* s = job.hasFrame ? surfaces_.loadForSize(job.path, 0, 0, job.decodedKey)
                                : surfaces_.loadForSize(job.path, job.w, job.h, job.decodedKey);
  if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  SDL_Rect from = job.hasFrame ? SDL_Rect{job.frameX, job.frameY, job.frameW, job.frameH}
                               : SDL_Rect{0, 0, s->w, s->h};
  SDL_Rect whole{0, 0, s->w, s->h};
  SDL_Rect cut{};
  if (!SDL_IntersectRect(&from, &whole, &cut)) return;
  // A picture of one colour needs no pixels of its own: it is drawn as a
  // fill, and not decoded again.
  if (oneColour(s, cut.x, cut.y, cut.w, cut.h, &job.colour)) {
    job.fill = job.ok = true;
    std::lock_guard lock(uniformMutex_);
    uniform_[job.source] = job.colour;
    return;
  }
  bool same = cut.w == job.w && cut.h == job.h;
  if (!job.pixels && same && cut.w == s->w && cut.h == s->h && job.bake == 255) {
    job.out = s;  // the decoded surface as it is (it stays cached)
    job.ok = true;
    job.opaque = allOpaque(s);
    return;
  }
  SDL_Surface* into = jobSurface(job, job.w, job.h);
  if (!into) return;
  bool ok = true;
  if (same) {
    for (int y = 0; y < job.h; ++y)
      std::memcpy(static_cast<Uint8*>(into->pixels) + static_cast<ptrdiff_t>(y) * into->pitch,
                  static_cast<const Uint8*>(s->pixels) +
                      static_cast<ptrdiff_t>(cut.y + y) * s->pitch + cut.x * 4,
                  static_cast<size_t>(job.w) * 4);
  } else {
    // The same bilinear filter a scaled blit uses, done once.
    ok = SDL_SoftStretchLinear(s, &cut, into, nullptr) == 0;
  }
  if (ok)
    keepScaled(job, into);
  else
    SDL_FreeSurface(into);
}

SDL_Surface* Renderer::jobSurface(const ScaleJob& job, int w, int h) {
  return job.pixels ? SDL_CreateRGBSurfaceWithFormatFrom(job.pixels, w, h, 32, job.pitch,
                                                         SDL_PIXELFORMAT_ARGB8888)
                    : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}

void Renderer::keepScaled(ScaleJob& job, SDL_Surface* into) {
  bakeAlpha(into, job.bake);
  job.opaque = allOpaque(into);
  job.ok = true;
  if (job.pixels) {
    SDL_FreeSurface(into);
  } else {
    job.out = into;
    job.ownsOut = true;
  }
}

bool Renderer::streamPng(ScaleJob& job) {
  // A window holds no decoded pictures from frame to frame, so a PNG it
  // scales is read straight into its drawn size: the full-size decode (13 MB
  // for a tablet's panel) never exists. Offscreen drawing keeps its decodes
  // for the sizes that follow.
  if (keepSurfaces_ || job.hasFrame || surfaces_.holds(job.path)) return false;
  const Part& part = job.part;
  SDL_Surface* into = jobSurface(job, part.w, part.h);
  if (!into) return false;
  bool uniform = false;
  Uint32 colour = 0;
  if (!scalePngRows(job.path, job.w, job.h, part.x, part.y, into, &uniform, &colour)) {
    SDL_FreeSurface(into);
    return false;  // decoded whole, which says what is wrong with the file
  }
  job.streamed = true;
  if (uniform) {
    SDL_FreeSurface(into);
    job.fill = job.ok = true;
    job.colour = colour;
    std::lock_guard lock(uniformMutex_);
    uniform_[job.source] = colour;
    return true;
  }
  keepScaled(job, into);
  return true;
}

void Renderer::runPartScaling(ScaleJob& job) {
  const Part& part = job.part;
  auto size = surfaces_.pixelSize(job.path);
  if (!size) return;
  // The picture as decoded: a JPEG at the eighth it is decoded at for this
  // size, as libjpeg rounds it.
  int k = jpegEighthsFor(size->first, size->second, job.w, job.h);
  int srcW = (size->first * k + 7) / 8, srcH = (size->second * k + 7) / 8;
  bool same = srcW == job.w && srcH == job.h;
  // The source pixels the part samples: the bilinear filter reaches one
  // pixel past them.
  SDL_Rect need{part.x, part.y, part.w, part.h};
  if (!same) {
    Taps cols = tapsFor(srcW, job.w, part.x, part.w), rows = tapsFor(srcH, job.h, part.y, part.h);
    int x1 = std::min(srcW, cols.index.back() + 2), y1 = std::min(srcH, rows.index.back() + 2);
    need = {cols.index.front(), rows.index.front(), x1 - cols.index.front(),
            y1 - rows.index.front()};
  }
  SDL_Surface* src = decodeJpegPart(job.path, k, need.x, need.y, need.w, need.h);
  bool ownsSrc = src != nullptr;
  if (!src && streamPng(job)) return;
  if (!src) {
    // Not a JPEG libjpeg decodes in part: the whole decoded picture.
    SDL_Surface* all = surfaces_.loadForSize(job.path, job.w, job.h, job.decodedKey);
    if (!all || all->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    srcW = all->w;
    srcH = all->h;
    same = srcW == job.w && srcH == job.h;
    src = all;
    need = {0, 0, all->w, all->h};
  }
  SDL_Surface* into = jobSurface(job, part.w, part.h);
  if (into) {
    if (same) {
      for (int y = 0; y < part.h; ++y)
        std::memcpy(static_cast<Uint8*>(into->pixels) + static_cast<ptrdiff_t>(y) * into->pitch,
                    static_cast<const Uint8*>(src->pixels) +
                        static_cast<ptrdiff_t>(part.y - need.y + y) * src->pitch +
                        static_cast<ptrdiff_t>(part.x - need.x) * 4,
                    static_cast<size_t>(part.w) * 4);
    } else {
      scalePart(src, need.x, need.y, srcW, srcH, job.w, job.h, part.x, part.y, into);
    }
    keepScaled(job, into);
  }
  if (ownsSrc) SDL_FreeSurface(src);
}

Renderer::Scaled Renderer::finishScaling(ScaleJob& job) {
  trimPending_ = true;
  if (job.streamed) ++pictureStats_.streamed;
  Scaled made;
  made.w = job.w;
  made.h = job.h;
  made.partX = job.part.x;
  made.partY = job.part.y;
  made.partW = job.part.w;
  made.partH = job.part.h;
  if (job.fill) {
    if (job.tex) {
      SDL_UnlockTexture(job.tex);
      SDL_DestroyTexture(job.tex);
      job.tex = nullptr;
    }
    if (!keepSurfaces_ && !job.decodedKey.empty()) surfaces_.release(job.decodedKey);
    made.fill = true;
    made.colour = job.colour;
    made.baked = job.bake;
    return made;
  }
  if (job.tex) {
    SDL_UnlockTexture(job.tex);
    if (job.ok) {
      made.tex = job.tex;
    } else {
      SDL_DestroyTexture(job.tex);
    }
  } else if (job.ok && job.out) {
    made.tex = SDL_CreateTextureFromSurface(sdl_, job.out);
  }
  if (job.ownsOut && job.out) SDL_FreeSurface(job.out);
  job.out = nullptr;
  made.opaque = job.opaque;
  if (!keepSurfaces_ && !job.decodedKey.empty()) surfaces_.release(job.decodedKey);
  if (made.tex) {
    SDL_SetTextureBlendMode(made.tex, SDL_BLENDMODE_BLEND);
    made.baked = job.bake;
    ++pictureStats_.scaledMade;
    pictureStats_.pixelsMade += static_cast<long>(job.part.w) * job.part.h;
  }
  return made;
}

SDL_FRect Renderer::shownRect(const Scaled& sc, const SDL_FRect& d) {
  // A part lands where it lies in the whole.
  if (sc.partW == sc.w && sc.partH == sc.h) return d;
  return {d.x + static_cast<float>(sc.partX), d.y + static_cast<float>(sc.partY),
          static_cast<float>(sc.partW), static_cast<float>(sc.partH)};
}

bool Renderer::bakeInPlace(Scaled& sc, int bake) {
  // A software texture keeps its pixels when locked; another renderer's
  // lock gives a buffer to write whole.
  if (!software_ || !sc.tex) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(sc.tex, nullptr, &pixels, &pitch) != 0) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, sc.partW, sc.partH, 32, pitch,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (s) {
    bakeAlpha(s, bake);
    sc.opaque = allOpaque(s);
    sc.baked = bake;
    SDL_FreeSurface(s);
  }
  SDL_UnlockTexture(sc.tex);
  return s != nullptr;
}

void Renderer::drawImage(const std::string& path, const SheetFrame* frame, const Bounds& dst,
                         const Color& tint, double opacity) {
  Color k = tint.clamped();
  double a = k.a * opacity;
  if (a <= 0 || dst.empty()) return;
  Uint8 alpha = static_cast<Uint8>(std::lround(a * 255));
  if (alpha <= kUnseenAlpha) return;
  Px p = toPixels(dst);
  // Edges snapped to whole pixels, each edge on its own: pictures laid side
  // by side at fractional positions (a segment's middle and its cap) then
  // meet exactly, with no seam where rounding a start and a width apart
  // would leave one.
  float x0 = std::round(p.x), y0 = std::round(p.y);
  SDL_FRect d{x0, y0, std::round(p.x + p.w) - x0, std::round(p.y + p.h) - y0};
  Part part = frame ? Part{0, 0, static_cast<int>(d.w), static_cast<int>(d.h)}
                    : shownPart(d.x, d.y, static_cast<int>(d.w), static_cast<int>(d.h));
  Drawn key{.kind = 2,
            .what = path,
            .x = d.x,
            .y = d.y,
            .w = d.w,
            .h = d.h,
            .colour = packed(k, alpha),
            .area = d.w * d.h};
  if (frame) {
    key.fx = frame->x;
    key.fy = frame->y;
    key.fw = frame->width;
    key.fh = frame->height;
  }
  if (collecting_) {
    scaledTexture(path, frame, static_cast<int>(d.w), static_cast<int>(d.h), part, true);
    collected_.push_back(stamped(std::move(key)));
    return;
  }
  auto modulate = [&](SDL_Texture* t) {
    SDL_SetTextureAlphaMod(t, alpha);
    SDL_SetTextureColorMod(t, static_cast<Uint8>(k.r * 255), static_cast<Uint8>(k.g * 255),
                           static_cast<Uint8>(k.b * 255));
  };
  // Scaled once to the size it is drawn, the picture is copied pixel for
  // pixel in every later frame; an opaque one drawn opaque is not blended.
  // Fetched before the still layers are asked, so that a picture they hold
  // counts as drawn and stays made.
  Scaled* sc = scaledTexture(path, frame, static_cast<int>(d.w), static_cast<int>(d.h), part);
  long index = static_cast<long>(drawn_.size());
  // An opaque picture over the whole output leaves nothing of the clear
  // before it to see: in software that clear is a whole output's fill.
  bool clipCovers =
      clipPx_[2] < 0 || (clipPx_[0] <= 0 && clipPx_[1] <= 0 && clipPx_[0] + clipPx_[2] >= outW_ &&
                         clipPx_[1] + clipPx_[3] >= outH_);
  if (clearPending_ && inTree_ && sc && alpha == 255 && clipCovers &&
      (sc->fill ? (sc->colour >> 24) == 0xFF : sc->opaque && sc->baked == 255)) {
    SDL_FRect at = sc->fill ? d : shownRect(*sc, d);
    if (at.x <= 0 && at.y <= 0 && at.x + at.w >= static_cast<float>(outW_) &&
        at.y + at.h >= static_cast<float>(outH_))
      clearPending_ = false;
  }
  if (!admit(std::move(key))) return;
  if (sc) {
    if (sc->fill) {
      // The colour times the tint, as the texture would have been drawn.
      auto ch = [&](int shift, double t) {
        return static_cast<Uint8>(std::lround(((sc->colour >> shift) & 0xFF) * t));
      };
      Uint8 fillAlpha = ch(24, a);
      if (fillAlpha == 0) return;
      SDL_SetRenderDrawColor(sdl_, ch(16, k.r), ch(8, k.g), ch(0, k.b), fillAlpha);
      SDL_SetRenderDrawBlendMode(sdl_, fillAlpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderFillRectF(sdl_, &d);
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
      return;
    }
    // A steady opacity other than full is multiplied into the pixels once
    // (blending by a constant besides the pixels' own alpha is several
    // times slower in software); one that rises past it is drawn from the
    // unbaked picture again.
    if (sc->baked != alpha) {
      bool steady = sc->lastAlpha == alpha && sc->lastAlphaFrame == frame_ - 1;
      if (steady && sc->baked == 255 && bakeInPlace(*sc, alpha)) {
        // The unbaked pixels are at hand: no decoding again.
      } else if (steady || alpha > sc->baked) {
        Scaled again =
            makeScaled(path, frame, sc->w, sc->h, Part{sc->partX, sc->partY, sc->partW, sc->partH},
                       steady ? alpha : 255);
        if (again.tex) {
          SDL_DestroyTexture(sc->tex);
          *sc = again;
        }
      }
    }
    sc->lastAlpha = alpha;
    sc->lastAlphaFrame = frame_;
    Uint8 rest = sc->baked == alpha
                     ? 255
                     : static_cast<Uint8>(std::min(255L, std::lround(255.0 * alpha / sc->baked)));
    SDL_SetTextureAlphaMod(sc->tex, rest);
    SDL_SetTextureColorMod(sc->tex, static_cast<Uint8>(k.r * 255), static_cast<Uint8>(k.g * 255),
                           static_cast<Uint8>(k.b * 255));
    SDL_SetTextureBlendMode(sc->tex,
                            sc->opaque && rest == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_FRect at = shownRect(*sc, d);
    bool plain = rest == 255 && k.r >= 1 && k.g >= 1 && k.b >= 1;
    if (plain && drawDirect(sc->tex, !sc->opaque, at)) return;
    SDL_RenderCopyF(sdl_, sc->tex, nullptr, &at);
    return;
  }
  if (!keepSurfaces_ && !frame) {
    // A size met in passing (a panel sliding in) is stretched from one made
    // already a pixel or two off, where a window holds one: within a few
    // levels of the decoded picture at the rim, which is then never decoded
    // whole beside it (13 MB for the tablet's panel, and as much again
    // while it decodes). Farther off, stretching twice would show.
    if (Scaled* held = heldToStretch(path, static_cast<int>(d.w), static_cast<int>(d.h))) {
      ++pictureStats_.scaledBlits;
      modulate(held->tex);
      SDL_SetTextureBlendMode(
          held->tex, held->opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderCopyF(sdl_, held->tex, nullptr, &d);
      return;
    }
  }
  SDL_Texture* t = frame ? imageTexture(path, 0, 0)
                         : imageTexture(path, static_cast<int>(std::ceil(std::abs(p.w))),
                                        static_cast<int>(std::ceil(std::abs(p.h))));
  if (!t) {
    // A picture missing now may be written later: no copy may keep its
    // absence.
    if (missedAt_ < 0) missedAt_ = index;
    if (auto why = surfaces_.brokenToSay(path))
      std::cout << "WARNING: cannot read the picture " << path << " (" << *why
                << "); it is not drawn" << std::endl;
    return;
  }
  ++pictureStats_.scaledBlits;
  modulate(t);
  if (frame) {
    SDL_Rect src{frame->x, frame->y, frame->width, frame->height};
    SDL_RenderCopyF(sdl_, t, &src, &d);
  } else {
    SDL_RenderCopyF(sdl_, t, nullptr, &d);
  }
}

void Renderer::scaleSideBySide() {
  std::vector<ScaleJob> jobs = std::move(jobs_);
  jobs_.clear();
  jobKeys_.clear();
  if (jobs.empty()) return;
  // A window's renderer decodes on its own thread: every decode thread
  // would keep a malloc arena of its own for the rest of the run (some 6 MB
  // each on a phone, more on a tablet), which no trim gives back. Offscreen
  // drawing (snapshots, a first start) keeps the side-by-side decoding.
  size_t threads = keepSurfaces_ ? std::min<size_t>(jobs.size(), 4) : 1;
  if (threads > 1) {
    // SDL_image sets up its decoders on first use, which is not safe on
    // several threads at once: done here first, once.
    static const int ready = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    (void)ready;
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i = next++; i < jobs.size(); i = next++) runScaling(jobs[i]);
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
  } else {
    for (auto& job : jobs) runScaling(job);
  }
  for (auto& job : jobs) ready_[job.key] = finishScaling(job);
}

void Renderer::drawText(const std::string& fontFile, double size, const std::string& text,
                        const Color& c, double left, double top, double opacity, double scaleY) {
  if (collecting_) return;
  if (text.empty() || size <= 0 || opacity <= 0) return;
  double em = size * std::abs(scaleY);
  int px = std::max(1, static_cast<int>(std::lround(em * sy_)));
  if (px > 2000) return;
  auto x = static_cast<float>((left - originX_) * sx_),
       y = static_cast<float>((top - originY_) * sy_);
  if (!admit({.kind = 3,
              .what = fontFile + '\x1f' + text,
              .x = x,
              .y = y,
              .w = static_cast<float>(em * sx_),
              .h = static_cast<float>(sx_ / sy_),
              .colour = packed(c.clamped(), 255),
              .opacity = opacity,
              .area = static_cast<float>(em * sx_ * em * sy_ * 0.6 *
                                         static_cast<double>(text.size()))}))
    return;
  GlyphAtlas::Direct direct;
  if (out_.pixels) {
    SDL_Rect shown{0, 0, outW_, outH_};
    if (!clipped(shown)) return;
    direct = {out_, shown.x, shown.y, shown.w, shown.h, outKeep_};
    ++frameStats_.directDraws;
  }
  glyphs_.draw(fontFile, px, em * sx_, text, c, opacity, (left - originX_) * sx_,
               (top - originY_) * sy_, sx_ / sy_, out_.pixels ? &direct : nullptr);
}

void Renderer::applyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    clipPx_[0] = clipPx_[1] = 0;
    clipPx_[2] = clipPx_[3] = -1;
    return;
  }
  Px p = toPixels(clips_.back());
  SDL_Rect r{static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)),
             static_cast<int>(std::ceil(p.w)), static_cast<int>(std::ceil(p.h))};
  if (r.w <= 0 || r.h <= 0) r = {0, 0, 0, 0};
  SDL_RenderSetClipRect(sdl_, &r);
  clipPx_[0] = r.x;
  clipPx_[1] = r.y;
  clipPx_[2] = r.w;
  clipPx_[3] = r.h;
}

Renderer::Drawn Renderer::stamped(Drawn&& d) const {
  d.clipX = clipPx_[0];
  d.clipY = clipPx_[1];
  d.clipW = clipPx_[2];
  d.clipH = clipPx_[3];
  d.area = std::min(d.area, static_cast<float>(outW_) * static_cast<float>(outH_));
  return std::move(d);
}

bool Renderer::stillHolds() const {
  // The first pass saw the frame's pictures and fills (not its text): they
  // must begin as the copy's do, or the copy would be drawn for nothing.
  size_t j = 0;
  for (const Drawn& d : still_.draws) {
    if (d.kind == 3) continue;
    if (j >= collected_.size() || !(collected_[j] == d)) return false;
    ++j;
  }
  return true;
}

bool Renderer::admit(Drawn&& d) {
  flushClear();
  if (!stillOn_) return true;
  if (stillSpoiled_) return false;
  d = stamped(std::move(d));
  size_t i = drawn_.size();
  size_t held = stillUsed_ ? still_.draws.size() : 0;
  if (i < held) {
    if (d == still_.draws[i]) {
      drawn_.push_back(std::move(d));
      return false;
    }
    stillSpoiled_ = true;  // the frame is drawn again without the copy
    return false;
  }
  if (!stillCut_) {
    bool same = i < lastDrawn_.size() && d == lastDrawn_[i];
    if (same && i != plannedCut_) {
      runArea_ += d.area;
    } else {
      // The draws before this one stood still since the last frame: worth
      // a copy when they cover the output about twice over (the clear, a
      // picture behind everything, a panel), or add a whole output's worth
      // to the copy there is.
      stillCut_ = true;
      double output = static_cast<double>(outW_) * outH_;
      bool worth = held > 0 ? i > held && runArea_ >= output : i > 0 && runArea_ >= 1.25 * output;
      if (worth && missedAt_ < 0) keepStillLayers();
    }
  }
  drawn_.push_back(std::move(d));
  return true;
}

void Renderer::keepStillLayers() {
  if ((still_.tex || still_.own) && (still_.w != outW_ || still_.h != outH_)) dropStillLayers();
  still_.held = false;
  if (out_.pixels) {
    // Memory of its own, not a texture: a texture's is zeroed whole on the
    // drawing thread first, while these pages are first touched by the
    // copy, on its threads.
    if (still_.tex) dropStillLayers();
    if (!still_.own) {
      still_.own.reset(new (std::nothrow) Uint32[static_cast<size_t>(outW_) * outH_]);
      if (!still_.own) return;
      still_.w = outW_;
      still_.h = outH_;
    }
    SDL_RenderFlush(sdl_);
    compose::copy(out_, 0, 0, {still_.own.get(), outW_ * 4, outW_, outH_}, 0, 0, outW_, outH_);
    ++frameStats_.directDraws;
    still_.draws = drawn_;
    still_.clear = clearColour_;
    still_.held = true;
    ++frameStats_.stillBuilt;
    return;
  }
  if (still_.own) dropStillLayers();
  if (!still_.tex) {
    still_.tex = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   outW_, outH_);
    if (!still_.tex) return;
    SDL_SetTextureBlendMode(still_.tex, SDL_BLENDMODE_NONE);
    still_.w = outW_;
    still_.h = outH_;
  }
  void* pixels = nullptr;
  int pitch = 0;
  bool ok = SDL_LockTexture(still_.tex, nullptr, &pixels, &pitch) == 0;
  if (ok) {
    ok = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
    SDL_UnlockTexture(still_.tex);
  }
  if (!ok) {
    dropStillLayers();
    return;
  }
  still_.draws = drawn_;
  still_.clear = clearColour_;
  still_.held = true;
  ++frameStats_.stillBuilt;
}

void Renderer::forgetStillLayers() {
  // Frames that follow each other (a rebuild, a turn) soon make a copy
  // again: its memory is kept for it (a window lets it go when idle).
  still_.held = false;
  still_.draws.clear();
}

void Renderer::dropStillLayers() {
  bool held = still_.tex || still_.own;
  if (still_.tex) SDL_DestroyTexture(still_.tex);
  still_ = {};
  if (!held) return;
  // A whole output's pixels went back to the heap; a window going idle
  // would otherwise hold them while it sits still.
  giveBackFreed();
}

void Renderer::setOutputSurface(SDL_Surface* s) {
  outSurface_ = software_ ? s : nullptr;
  if (outSurface_ != outProbed_) outProbed_ = nullptr;
}

void Renderer::findOutput(int ow, int oh) {
  out_ = {};
  SDL_Surface* s = outSurface_;
  if (!s || s->w != ow || s->h != oh || SDL_MUSTLOCK(s) || SDL_GetRenderTarget(sdl_)) return;
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888 && s->format->format != SDL_PIXELFORMAT_RGB888)
    return;
  SDL_Rect port{};
  SDL_RenderGetViewport(sdl_, &port);
  float scaleX = 0, scaleY = 0;
  SDL_RenderGetScale(sdl_, &scaleX, &scaleY);
  if (port.x != 0 || port.y != 0 || port.w != ow || port.h != oh || scaleX != 1 || scaleY != 1)
    return;
  if (outProbed_ != s) {
    if (!probeOutput(s)) return;
    outProbed_ = s;
  }
  out_ = {static_cast<Uint32*>(s->pixels), s->pitch, s->w, s->h};
  outKeep_ = s->format->Rmask | s->format->Gmask | s->format->Bmask | s->format->Amask;
}

bool Renderer::probeOutput(SDL_Surface* s) {
  // A pixel drawn through SDL must land in these pixels: anything else (a
  // surface the renderer does not draw on) is never written to.
  if (s->w <= 0 || s->h <= 0) return false;
  SDL_RenderFlush(sdl_);
  auto* first = static_cast<Uint32*>(s->pixels);
  Uint32 was = *first;
  // What the output holds there, put back after: the probe leaves no trace
  // even where the surface was not the output.
  SDL_Rect corner{0, 0, 1, 1};
  Uint32 shown = 0;
  bool read = SDL_RenderReadPixels(sdl_, &corner, SDL_PIXELFORMAT_ARGB8888, &shown, 4) == 0;
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRenderDrawColor(sdl_, &r, &g, &b, &a);
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetRenderDrawBlendMode(sdl_, &mode);
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  bool found = true;
  for (Uint32 colour : {0x5AA53Cu, 0xA55AC3u}) {
    *first = 0;
    SDL_SetRenderDrawColor(sdl_, static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
                           static_cast<Uint8>(colour), 255);
    SDL_RenderDrawPoint(sdl_, 0, 0);
    SDL_RenderFlush(sdl_);
    Uint8 pr = 0, pg = 0, pb = 0;
    SDL_GetRGB(*first, s->format, &pr, &pg, &pb);
    found = found && (static_cast<Uint32>(pr) << 16 | static_cast<Uint32>(pg) << 8 | pb) == colour;
  }
  if (read) {
    SDL_SetRenderDrawColor(sdl_, static_cast<Uint8>(shown >> 16), static_cast<Uint8>(shown >> 8),
                           static_cast<Uint8>(shown), static_cast<Uint8>(shown >> 24));
    SDL_RenderDrawPoint(sdl_, 0, 0);
    SDL_RenderFlush(sdl_);
  }
  *first = was;
  SDL_SetRenderDrawBlendMode(sdl_, mode);
  SDL_SetRenderDrawColor(sdl_, r, g, b, a);
  applyClip();
  return found;
}

bool Renderer::clipped(SDL_Rect& r) const {
  SDL_Rect area{0, 0, outW_, outH_};
  if (clipPx_[2] >= 0) {
    SDL_Rect clip{clipPx_[0], clipPx_[1], clipPx_[2], clipPx_[3]};
    if (!SDL_IntersectRect(&area, &clip, &area)) return false;
  }
  return SDL_IntersectRect(&r, &area, &r) == SDL_TRUE;
}

bool Renderer::drawDirect(SDL_Texture* tex, bool blend, const SDL_FRect& at) {
  if (!out_.pixels) return false;
  Uint32 format = 0;
  int access = 0, tw = 0, th = 0;
  if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 ||
      format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  // Where SDL puts it: the rect's corner cut to whole pixels, at the
  // texture's own size or else stretched.
  SDL_Rect box{static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(at.w),
               static_cast<int>(at.h)};
  if (box.w != tw || box.h != th) return false;
  SDL_Rect shown = box;
  if (!clipped(shown)) return true;  // nothing of it shows
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
  SDL_RenderFlush(sdl_);
  PixelRows src{static_cast<Uint32*>(pixels), pitch, tw, th};
  int sx = shown.x - box.x, sy = shown.y - box.y;
  if (blend)
    compose::blend(src, sx, sy, out_, shown.x, shown.y, shown.w, shown.h);
  else
    compose::copy(src, sx, sy, out_, shown.x, shown.y, shown.w, shown.h, outKeep_);
  SDL_UnlockTexture(tex);
  ++frameStats_.directDraws;
  return true;
}

void Renderer::settle() {
  // The pictures (and their sheets) the last frame drew at some size.
  std::unordered_set<std::string> drawnSources, drawnFiles;
  for (const auto& [key, p] : sized_)
    if (p.lastFrame == frame_) {
      drawnSources.insert(p.source);
      drawnFiles.insert(p.source.substr(0, p.source.find('\x1e')));
    }
  bool freed = false;
  for (auto it = sized_.begin(); it != sized_.end();) {
    if (it->second.lastFrame < frame_ && drawnSources.count(it->second.source)) {
      if (it->second.scaled.tex) SDL_DestroyTexture(it->second.scaled.tex);
      it = sized_.erase(it);
      freed = true;
    } else {
      ++it;
    }
  }
  // A picture decoded whole for the scaled blits of a move that has ended.
  for (auto it = images_.begin(); it != images_.end();) {
    if (it->second.lastFrame < frame_ && drawnFiles.count(it->second.path)) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = images_.erase(it);
      freed = true;
    } else {
      ++it;
    }
  }
  if (still_.tex)
    dropStillLayers();  // gives the heap back itself
  else if (freed)
    giveBackFreed();
}

// Stores the intersection with the clip above it, so nesting can only narrow the area: 0 to 100
// and then 50 to 150 leaves 50 to 100. popClip can then restore the outer clip from the top entry
// alone.
void Renderer::pushClip(const Bounds& b) {
  Bounds c = b;
  if (!clips_.empty()) {
    const Bounds& o = clips_.back();
    c = {std::max(b.xMin, o.xMin), std::max(b.yMin, o.yMin), std::min(b.xMax, o.xMax),
         std::min(b.yMax, o.yMax)};
  }
  clips_.push_back(c);
  applyClip();
}

void Renderer::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

bool Renderer::visible(const Bounds& b) const {
  if (b.empty()) return false;
  const Bounds& c = clips_.empty() ? view_ : clips_.back();
  return b.xMax > c.xMin && b.xMin < c.xMax && b.yMax > c.yMin && b.yMin < c.yMax &&
         b.xMax > view_.xMin && b.xMin < view_.xMax && b.yMax > view_.yMin && b.yMin < view_.yMax;
}

void Renderer::giveBackFreed() {
#if defined(__GLIBC__)
  // Decoding and scaling leave freed pages behind in the heap, which glibc
  // keeps for later; a window that then sits still for minutes would hold
  // them all that time.
  malloc_trim(0);
#endif
}

bool Renderer::leftBehind(long lastFrame, Uint64 lastTick) const {
  // A window draws only while something changes, so frames alone may take
  // long to pass: time counts too, once frames have gone by without it.
  return lastFrame + unusedFrames_ < frame_ ||
         (lastFrame + 2 < frame_ && now_ >= lastTick + unusedMs_);
}

void Renderer::beginStill(int ow, int oh) {
  // Only a frame that begins with a clear can be compared with the last,
  // and only software rendering is bound by fill rate.
  stillOn_ = software_ && clearedFrame_;
  clearedFrame_ = false;
  stillUsed_ = stillSpoiled_ = stillCut_ = false;
  runArea_ = 0;
  missedAt_ = -1;
  drawn_.clear();
  if (!stillOn_) {
    dropStillLayers();
    lastDrawn_.clear();
    return;
  }
  if (lastClear_ != clearColour_ || lastW_ != ow || lastH_ != oh) lastDrawn_.clear();
  // A frame like the last is cut after its last large draw: what follows
  // is cheap to draw again, and is what moves first.
  plannedCut_ = static_cast<size_t>(-1);
  double output = static_cast<double>(ow) * oh;
  for (size_t i = lastDrawn_.size(); i-- > 0;)
    if (lastDrawn_[i].area >= output / 4) {
      plannedCut_ = i + 1;
      break;
    }
  if (still_.held &&
      (still_.w != ow || still_.h != oh || still_.clear != clearColour_ || !stillHolds())) {
    ++frameStats_.stillMissed;
    forgetStillLayers();
  }
  // A copy in memory of its own is drawn only on the output's pixels.
  if (still_.own && !out_.pixels) dropStillLayers();
  if (still_.held && clearPending_ && still_.own) {
    // The output's own bytes, as they were: copied back unchanged.
    SDL_RenderFlush(sdl_);
    compose::copy({still_.own.get(), ow * 4, ow, oh}, 0, 0, out_, 0, 0, ow, oh);
    ++frameStats_.directDraws;
    clearPending_ = false;
    stillUsed_ = true;
    ++frameStats_.stillCopied;
  }
  if (still_.held && clearPending_) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_RenderCopy(sdl_, still_.tex, nullptr, nullptr);
    applyClip();
    clearPending_ = false;
    stillUsed_ = true;
    ++frameStats_.stillCopied;
  }
  // A clear still pending waits for the first draw, which may cover it.
}

void Renderer::endStill(int ow, int oh) {
  if (stillOn_) {
    lastDrawn_ = std::move(drawn_);
    drawn_.clear();
    lastClear_ = clearColour_;
    lastW_ = ow;
    lastH_ = oh;
  }
  stillOn_ = stillUsed_ = false;
}

void Renderer::letGoBeforeMaking(int ow, int oh) {
  if (keepSurfaces_ || jobs_.empty()) return;
  // A window's frame that makes a good share of a screen anew (the next
  // screen, a turn) first lets go of the pictures it does not draw, so that
  // the screen left behind is not held beside the next one. Sizes a pixel
  // or two from one made now are kept: a picture moving by fractions of a
  // pixel comes back to them.
  long making = 0;
  for (const ScaleJob& j : jobs_) making += static_cast<long>(j.part.w) * j.part.h;
  if (4 * making < static_cast<long>(ow) * oh) return;
  auto remade = [&](const SizedPicture& p) {
    for (const ScaleJob& j : jobs_)
      if (j.source == p.source && std::abs(j.w - p.scaled.w) <= 2 &&
          std::abs(j.h - p.scaled.h) <= 2)
        return true;
    return false;
  };
  for (auto it = sized_.begin(); it != sized_.end();) {
    if (it->second.lastFrame < frame_ && !remade(it->second)) {
      if (it->second.scaled.tex) SDL_DestroyTexture(it->second.scaled.tex);
      it = sized_.erase(it);
      trimPending_ = true;
    } else {
      ++it;
    }
  }
}

void Renderer::drawTree(const DisplayObject& root) {
  if (!root.isVisible) {
    flushClear();
    clearedFrame_ = false;
    return;
  }
  // A window's pictures not drawn for a while (a screen left behind) give
  // their memory back; they are decoded again if needed.
  ++frame_;
  now_ = SDL_GetTicks64();
  if (!keepSurfaces_) {
    for (auto it = images_.begin(); it != images_.end();) {
      if (leftBehind(it->second.lastFrame, it->second.lastTick)) {
        if (it->second.tex) SDL_DestroyTexture(it->second.tex);
        it = images_.erase(it);
        trimPending_ = true;
      } else {
        ++it;
      }
    }
    for (auto it = sized_.begin(); it != sized_.end();) {
      if (leftBehind(it->second.lastFrame, it->second.lastTick)) {
        if (it->second.scaled.tex) SDL_DestroyTexture(it->second.scaled.tex);
        it = sized_.erase(it);
        trimPending_ = true;
      } else {
        ++it;
      }
    }
    std::erase_if(misses_, [&](const auto& m) { return m.second.frame + 180 < frame_; });
  }
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  outW_ = ow;
  outH_ = oh;
  findOutput(ow, oh);
  view_ = {originX_, originY_, originX_ + ow / sx_, originY_ + oh / sy_};
  Affine world = root.parent() ? root.parent()->worldTransform() : Affine{};
  Affine at = world.then(root.localTransform());
  // A first pass finds the pictures this frame shows at a size not made
  // yet; they are decoded and scaled side by side before the frame draws.
  collected_.clear();
  collecting_ = true;
  root.draw(*this, at, root.alpha);
  collecting_ = false;
  letGoBeforeMaking(ow, oh);
  scaleSideBySide();
  beginStill(ow, oh);
  inTree_ = true;
  root.draw(*this, at, root.alpha);
  if (stillSpoiled_) {
    // Something the copy holds changed: the frame is drawn whole again.
    ++frameStats_.stillMissed;
    forgetStillLayers();
    drawn_.clear();
    stillUsed_ = stillSpoiled_ = stillCut_ = false;
    runArea_ = 0;
    missedAt_ = -1;
    clearPending_ = true;
    root.draw(*this, at, root.alpha);
  }
  inTree_ = false;
  flushClear();  // a tree that drew nothing still clears
  endStill(ow, oh);
  out_ = {};
  for (auto& [k, unused] : ready_)
    if (unused.tex) SDL_DestroyTexture(unused.tex);
  ready_.clear();
  if (trimPending_ && !keepSurfaces_) giveBackFreed();
  trimPending_ = false;
}

namespace {
bool hasGpuRenderNode() {
#ifdef __linux__
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
#else
  return true;
#endif
}
}  // namespace

SDL_Renderer* createWindowRenderer(SDL_Window* window) {
  if (!SDL_getenv("SDL_RENDER_DRIVER") && !hasGpuRenderNode()) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return r;
  }
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  return r ? r : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

namespace {

// An SDL stream that gathers what is written to it, so that a picture is
// encoded whole before any file is touched. It is a growing in-memory file:
// SDL's BMP writer seeks back to fill in the header's sizes, so writes land
// at the current place and may overwrite.
struct ByteSink {
  std::string bytes;
  size_t pos = 0;
  static ByteSink& of(SDL_RWops* rw) { return *static_cast<ByteSink*>(rw->hidden.unknown.data1); }
  static size_t write(SDL_RWops* rw, const void* p, size_t size, size_t n) {
    ByteSink& sink = of(rw);
    size_t len = size * n;
    if (sink.pos + len > sink.bytes.size()) sink.bytes.resize(sink.pos + len);
    sink.bytes.replace(sink.pos, len, static_cast<const char*>(p), len);
    sink.pos += len;
    return n;
  }
  static Sint64 size(SDL_RWops* rw) { return static_cast<Sint64>(of(rw).bytes.size()); }
  static Sint64 seek(SDL_RWops* rw, Sint64 offset, int whence) {
    ByteSink& sink = of(rw);
    Sint64 base = whence == RW_SEEK_CUR   ? static_cast<Sint64>(sink.pos)
                  : whence == RW_SEEK_END ? static_cast<Sint64>(sink.bytes.size())
                                          : 0;
    if (base + offset < 0) return SDL_SetError("seek before the start of the picture");
    sink.pos = static_cast<size_t>(base + offset);
    return base + offset;
  }
  static int close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
  }
};

// PNG unless the name asks for JPEG or a raw BMP.
std::optional<std::string> encode(SDL_Surface* surface, const std::string& ext, std::string& why) {
  ByteSink sink;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    why = SDL_GetError();
    return std::nullopt;
  }
  rw->hidden.unknown.data1 = &sink;
  rw->write = &ByteSink::write;
  rw->size = &ByteSink::size;
  rw->seek = &ByteSink::seek;
  rw->close = &ByteSink::close;
  int rc = ext == ".jpg" || ext == ".jpeg" ? IMG_SaveJPG_RW(surface, rw, 1, 90)
           : ext == ".bmp"                 ? SDL_SaveBMP_RW(surface, rw, 1)
                                           : IMG_SavePNG_RW(surface, rw, 1);
  if (rc != 0 || sink.bytes.empty()) {
    why = std::string("the picture cannot be encoded: ") + IMG_GetError();
    return std::nullopt;
  }
  return std::move(sink.bytes);
}

}  // namespace

namespace {
// Draws into a fresh w x h picture with `draw` and saves it by the file's
// extension.
bool savePicture(SurfaceCache& surfaces, int w, int h, const std::string& file, std::string* why,
                 const std::function<void(Renderer&)>& draw) {
  std::string reason;
  auto fail = [&](std::string r) {
    if (why)
      *why = std::move(r);
    else
      std::cout << "WARNING: cannot save picture " << file << ": " << r << std::endl;
    return false;
  };
  if (w > kMaxPictureSide || h > kMaxPictureSide)
    return fail("the picture would be " + std::to_string(w) + "x" + std::to_string(h) +
                " pixels, more than " + std::to_string(kMaxPictureSide) + " on a side");
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return fail(std::string("no memory for the picture: ") + SDL_GetError());
  std::optional<std::string> bytes;
  if (SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface)) {
    {
      Renderer r(sdl, surfaces, 1, 1);
      r.setOutputSurface(surface);
      draw(r);
      SDL_RenderPresent(sdl);
    }
    SDL_DestroyRenderer(sdl);
    std::string ext = std::filesystem::path(file).extension().string();
    for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    bytes = encode(surface, ext, reason);
  } else {
    reason = std::string("no renderer for the picture: ") + SDL_GetError();
  }
  SDL_FreeSurface(surface);
  if (!bytes) return fail(reason);
  if (auto err = replaceFile(file, *bytes)) return fail(*err);
  return true;
}
}  // namespace

bool saveRegion(SurfaceCache& surfaces, const DisplayObject& root, const Bounds& area, double scale,
                const Color& background, const std::string& file, std::string* why) {
  if (area.empty()) {
    if (why)
      *why = "the area to draw is empty";
    else
      std::cout << "WARNING: cannot save picture " << file << ": the area to draw is empty"
                << std::endl;
    return false;
  }
  int w = std::max(1, static_cast<int>(std::lround(area.width() * scale)));
  int h = std::max(1, static_cast<int>(std::lround(area.height() * scale)));
  return savePicture(surfaces, w, h, file, why, [&](Renderer& r) {
    r.setScale(scale, scale);
    r.setOrigin(area.xMin, area.yMin);
    r.clear(background);
    r.drawTree(root);
  });
}

bool saveScreen(SurfaceCache& surfaces, const DisplayObject& stage, double contentWidth,
                double contentHeight, int outWidth, int outHeight, const Color& background,
                const std::string& file, std::string* why) {
  int w = std::max(1, outWidth), h = std::max(1, outHeight);
  Viewport v = fitContent(contentWidth, contentHeight, w, h);
  return savePicture(surfaces, w, h, file, why,
                     [&](Renderer& r) { r.drawScreen(stage, v, background); });
}

void Renderer::drawScreen(const DisplayObject& stage, const Viewport& v, const Color& background) {
  double sx = v.width / v.contentWidth, sy = v.height / v.contentHeight;
  setScale(sx, sy);
  setOrigin(-v.x / sx, -v.y / sy);
  clear(background);
  // What lies beyond the content area (a page beside the one shown, an
  // overlay sliding in) stays off the bars.
  pushClip(Bounds{0, 0, v.contentWidth, v.contentHeight});
  drawTree(stage);
  popClip();
}

}  // namespace platform
