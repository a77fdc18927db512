#pragma once

#include <SDL_rect.h>
#include <SDL_stdinc.h>

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/display/bounds.h"
#include "platform/display/color.h"
#include "platform/display/display_object.h"
#include "platform/display/viewport.h"
#include "platform/render/compositor.h"
#include "platform/render/glyph_atlas.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;

namespace platform {

struct SheetFrame;
class SurfaceCache;

// Draws display objects through an SDL renderer (a window's, or a software
// renderer on a surface for snapshots). Content units map to output pixels by
// a scale per axis, which stretches the content area to fill the output.
class Renderer {
 public:
  Renderer(SDL_Renderer* sdl, SurfaceCache& surfaces, double pixelsPerUnitX, double pixelsPerUnitY);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Offsets the drawing: content point (originX, originY) lands on pixel 0,0.
  void setOrigin(double originX, double originY) {
    originX_ = originX;
    originY_ = originY;
  }
  void setScale(double sx, double sy) {
    sx_ = sx;
    sy_ = sy;
  }
  double scaleX() const { return sx_; }
  // The surface a software renderer draws into, where the caller holds it
  // (an offscreen surface, a window's): its large copies, blends and clears
  // are then made on those pixels directly, on a few threads. It is used
  // only once a pixel drawn through SDL is found in it, and while its size
  // is the output's; nullptr for none.
  void setOutputSurface(SDL_Surface* s);

  // In software the clear is made by the next draw or tree, which may find
  // it covered whole.
  void clear(const Color& c);
  void fillRect(const Bounds& b, const Color& c, double opacity);
  void strokeRect(const Bounds& b, double width, const Color& c, double opacity);
  void drawImage(const std::string& path, const SheetFrame* frame, const Bounds& dst,
                 const Color& tint, double opacity);
  // Draws one line whose box top-left is (left, top) in content units.
  void drawText(const std::string& fontFile, double size, const std::string& text, const Color& c,
                double left, double top, double opacity, double scaleY);
  void pushClip(const Bounds& b);
  void popClip();
  // Whether any of the box (content units on the stage) falls inside the
  // output and the current clip: what does not is neither drawn nor given
  // a texture.
  bool visible(const Bounds& b) const;
  // True during a frame's first pass, which only looks for pictures to
  // prepare: what draws nothing else may skip its work.
  bool collecting() const { return collecting_; }
  // Draws a whole tree (the stage, or any group as root).
  void drawTree(const DisplayObject& root);
  // Draws the stage as a screen shows it: the content area fitted into the
  // output by `v`, the bars and anything beyond the content area in the
  // background colour. A window and a snapshot both draw through here.
  void drawScreen(const DisplayObject& stage, const Viewport& v, const Color& background);
  // A renderer kept for a whole run (a window's) holds its pictures as
  // textures only, and lets the decoded surfaces go.
  void setKeepsSurfaces(bool keep) { keepSurfaces_ = keep; }
  // When such a renderer lets a picture go that was not drawn: after so
  // many frames, or after so many milliseconds with frames drawn between.
  void setUnusedAfter(long frames, Uint64 ms) {
    unusedFrames_ = frames;
    unusedMs_ = ms;
  }
  const GlyphAtlas::Stats& glyphStats() const { return glyphs_.stats(); }
  struct PictureStats {
    int scaledMade = 0;       // pictures scaled to a drawn size, since the renderer was made
    int scaledBlits = 0;      // draws that scaled a decoded texture on the way
    long pixelsMade = 0;      // pixels of the textures those made hold, together
    int streamed = 0;         // of those, PNGs scaled as they were read, never held whole
    int decodedForBlits = 0;  // pictures decoded whole as textures for scaled blits
  };
  const PictureStats& pictureStats() const { return pictureStats_; }
  // Lets go of the copy of the layers that stood still (see Drawn below);
  // a window that goes idle gives its memory back this way.
  void dropStillLayers();
  // A window going idle: besides the still layers, lets go of the other
  // sizes of each picture its last frame drew (a panel that slid in, a
  // card the next one covers), which a screen at rest never draws.
  void settle();
  struct FrameStats {
    int stillBuilt = 0;    // times the still layers were copied from the output
    int stillCopied = 0;   // frames that began with that copy
    int stillMissed = 0;   // frames whose still layers had changed: drawn again
    long directDraws = 0;  // pictures, copies and clears made on the output's pixels
  };
  const FrameStats& frameStats() const { return frameStats_; }
  // Pixels of the scaled pictures' textures held now.
  long heldPixels() const;

 private:
  // The picture's texture as decoded, for drawing at about w x h pixels.
  SDL_Texture* imageTexture(const std::string& path, int w, int h);
  struct Scaled {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    // The part of the w x h picture the texture holds: all of it, or only
    // what the output shows of a picture larger than the view.
    int partX = 0, partY = 0, partW = 0, partH = 0;
    // A picture of one colour is drawn as a fill of that colour, with no
    // texture.
    bool fill = false;
    Uint32 colour = 0;  // ARGB
    bool opaque = false;
    int baked = 255;  // the opacity multiplied into its pixels
    int lastAlpha = -1;
    long lastAlphaFrame = -2;
  };
  // The picture (or one frame of a sheet) scaled once to exactly w x h
  // pixels, kept while drawn at that size; nullptr where a scaled blit of
  // the decoded texture serves instead (a size that changes every frame,
  // or larger than the output would ever show).
  // `collect`: only notes the picture as a job of the frame's first pass.
  // `part` (x, y, w, h within the w x h picture) is what the output shows
  // of it; only that is made where it is well short of the whole.
  struct Part {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Part&) const = default;
  };
  // A window's texture of the whole picture `source` made at a size from a
  // pixel smaller than w x h to two larger, the smallest such; it serves a
  // size met in passing, stretched, in place of the picture decoded whole
  // beside it. nullptr where none is held.
  Scaled* heldToStretch(const std::string& source, int w, int h);
  // Where the texture of `sc` lands for a picture drawn at `d`.
  static SDL_FRect shownRect(const Scaled& sc, const SDL_FRect& d);
  Scaled* scaledTexture(const std::string& path, const SheetFrame* frame, int w, int h, Part part,
                        bool collect = false);
  // Decodes and scales; `bake` is multiplied into the alpha of its pixels.
  Scaled makeScaled(const std::string& path, const SheetFrame* frame, int w, int h, Part part,
                    int bake);
  // Multiplies `bake` into the alpha of an unbaked texture's own pixels,
  // where the renderer keeps them; false where it cannot.
  bool bakeInPlace(Scaled& sc, int bake);
  // What the output (and the clip) shows of a picture drawn in box `d`, in
  // the picture's own pixels: all of it, unless the box is larger than what
  // can show and a part saves a good share.
  Part shownPart(float x, float y, int w, int h) const;
  // makeScaled in three steps: the texture locked for writing, the decoding
  // and scaling (safe on another thread), and the texture made whole.
  struct ScaleJob {
    std::string path;
    bool hasFrame = false;
    int frameX = 0, frameY = 0, frameW = 0, frameH = 0;
    int w = 0, h = 0, bake = 255;
    Part part;
    bool fill = false;  // one colour, known before: nothing to decode
    Uint32 colour = 0;
    SDL_Texture* tex = nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Surface* out = nullptr;
    bool ownsOut = false, ok = false, opaque = false;
    bool streamed = false;  // scaled as it was read: no decoded copy
    std::string decodedKey;
    std::string key;
    std::string source;  // the picture, or its frame of a sheet
  };
  ScaleJob startScaling(const std::string& path, const SheetFrame* frame, int w, int h, Part part,
                        int bake);
  void runScaling(ScaleJob& job);
  // runScaling for a part of the picture: only the source pixels under it
  // are decoded.
  void runPartScaling(ScaleJob& job);
  // The surface a job scales into, w x h: over the locked texture's pixels
  // where it has them, else its own.
  static SDL_Surface* jobSurface(const ScaleJob& job, int w, int h);
  // Bakes the job's opacity into `into` and hands it over: freed when it
  // only wrapped the locked texture, else the job's output.
  static void keepScaled(ScaleJob& job, SDL_Surface* into);
  // A window's PNG scaled as it is read (PngRows); false when the job is
  // left to the whole decode.
  bool streamPng(ScaleJob& job);
  Scaled finishScaling(ScaleJob& job);
  // Runs the jobs of the first pass, on a few threads unless a window's;
  // their textures wait in ready_ for the pass that draws.
  void scaleSideBySide();
  bool collecting_ = false;
  std::vector<ScaleJob> jobs_;
  std::unordered_set<std::string> jobKeys_;
  std::unordered_map<std::string, Scaled> ready_;
  struct Px {
    float x, y, w, h;
  };
  Px toPixels(const Bounds& b) const;
  void applyClip();

  // The output's pixels, for this frame, where they may be written
  // directly (see setOutputSurface); none otherwise.
  SDL_Surface* outSurface_ = nullptr;
  SDL_Surface* outProbed_ = nullptr;  // the surface last found to be the output
  PixelRows out_;
  Uint32 outKeep_ = ~0u;  // the bits an opaque copy keeps (no alpha: none)
  // Checks the output surface for this frame of ow x oh pixels.
  void findOutput(int ow, int oh);
  bool probeOutput(SDL_Surface* s);
  // Draws a texture pixel for pixel at `at` on the output's pixels: true
  // when done, false where SDL must (scaled, modulated, not in memory).
  bool drawDirect(SDL_Texture* tex, bool blend, const SDL_FRect& at);
  // The output's rect within the clip, or false when nothing shows.
  bool clipped(SDL_Rect& r) const;

  // One draw of a frame as far as its pixels go: what it draws, where, in
  // which colour and clip. Software rendering is bound by fill rate: a
  // frame whose first draws (the background, the panel) are the same as
  // the frame before draws them once, copies the output as it stands after
  // them, and begins the next frames with that one copy instead.
  struct Drawn {
    int kind = 0;
    std::string what;
    float x = 0, y = 0, w = 0, h = 0;
    int fx = 0, fy = 0, fw = 0, fh = 0;
    Uint32 colour = 0;
    double opacity = 0;
    int clipX = 0, clipY = 0, clipW = -1, clipH = -1;
    float area = 0;  // output pixels it covers, at most the output's
    bool operator==(const Drawn&) const = default;
  };
  // Whether a draw is to be made: false where the copied still layers hold
  // it already. `area` is the pixels it covers.
  bool admit(Drawn&& d);
  // The draw with the clip it is drawn in, and its area within the output.
  Drawn stamped(Drawn&& d) const;
  // Whether the copy agrees with the pictures and fills of the first pass.
  bool stillHolds() const;
  std::vector<Drawn> collected_;
  // Copies the output as it stands into the still layers: the frame's
  // draws so far are in it.
  void keepStillLayers();
  // The copy no longer holds; its memory is kept for the next one.
  void forgetStillLayers();
  // Around a frame's drawing pass: compares with the last frame, and
  // begins with the copy where it still holds.
  void beginStill(int ow, int oh);
  void endStill(int ow, int oh);
  // Clears to the colour of the last clear() asked, where none was made.
  void flushClear();
  bool software_ = false;
  bool inTree_ = false;        // in the drawing pass of a tree
  bool stillOn_ = false;       // this frame compares its draws
  bool stillUsed_ = false;     // this frame began with the copy
  bool stillSpoiled_ = false;  // a draw differed from the copy: draw again
  bool stillCut_ = false;      // a draw differed from the last frame
  bool clearPending_ = false;
  bool clearedFrame_ = false;
  Uint32 clearColour_ = 0;
  size_t plannedCut_ = 0;
  int outW_ = 0, outH_ = 0;
  int clipPx_[4] = {0, 0, -1, -1};  // the clip as set, or w < 0 for none
  double runArea_ = 0;
  long missedAt_ = -1;  // the frame's first draw whose picture was missing
  std::vector<Drawn> drawn_, lastDrawn_;
  Uint32 lastClear_ = 0;
  int lastW_ = 0, lastH_ = 0;
  struct Still {
    SDL_Texture* tex = nullptr;
    std::unique_ptr<Uint32[]> own;  // where the output's pixels are at hand instead
    bool held = false;              // tex or own holds the layers of `draws`
    int w = 0, h = 0;
    Uint32 clear = 0;
    std::vector<Drawn> draws;
  } still_;
  FrameStats frameStats_;

  SDL_Renderer* sdl_;
  SurfaceCache& surfaces_;
  double sx_, sy_;
  double originX_ = 0, originY_ = 0;
  struct Picture {
    SDL_Texture* tex = nullptr;
    long lastFrame = 0;
    Uint64 lastTick = 0;
    std::string path;
  };
  std::unordered_map<std::string, Picture> images_;
  struct SizedPicture {
    Scaled scaled;
    long lastFrame = 0;
    Uint64 lastTick = 0;
    std::string source;
  };
  std::unordered_map<std::string, SizedPicture> sized_;
  // Per picture, the last size asked that had no texture yet: a size
  // different in every frame is an animation, drawn by scaled blits until
  // it holds.
  struct Miss {
    long frame = -2;
    int w = 0, h = 0;
  };
  std::unordered_map<std::string, Miss> misses_;
  // Per picture and size, the key of the part made last (in sized_).
  std::unordered_map<std::string, std::string> parts_;
  // Pictures found to be of one colour (ARGB), by source: drawn as fills.
  // Shared by the decoding threads.
  std::mutex uniformMutex_;
  std::unordered_map<std::string, Uint32> uniform_;
  long frame_ = 0;
  Uint64 now_ = 0;  // milliseconds, when the frame began
  long unusedFrames_ = 180;
  Uint64 unusedMs_ = 3000;
  // Whether a window's picture last drawn at that frame and time has been
  // left behind long enough to give its memory back.
  bool leftBehind(long lastFrame, Uint64 lastTick) const;
  // Between a frame's two passes, over an output of ow x oh pixels.
  void letGoBeforeMaking(int ow, int oh);
  // Hands the heap's free pages back to the system, after a frame that
  // decoded or let go of pictures.
  void giveBackFreed();
  bool trimPending_ = false;
  PictureStats pictureStats_;
  GlyphAtlas glyphs_;
  bool keepSurfaces_ = true;
  std::vector<Bounds> clips_;
  // The output's extent in content units, measured at each tree drawn.
  Bounds view_;
};

// The picture files of one run decoded as surfaces (PNG, JPEG, GIF), once
// per path and scale.
class SurfaceCache {
 public:
  SurfaceCache() = default;
  ~SurfaceCache();
  SurfaceCache(const SurfaceCache&) = delete;
  SurfaceCache& operator=(const SurfaceCache&) = delete;
  // The whole picture at its full size.
  SDL_Surface* load(const std::string& path);
  // The picture for drawing at least `w` x `h` pixels: a JPEG decoded at the
  // smallest of its eighths that is as large, anything else at full size.
  // `key` names the surface for release().
  SDL_Surface* loadForSize(const std::string& path, int w, int h, std::string& key);
  // The name loadForSize gives that picture at that size.
  std::string keyFor(const std::string& path, int w, int h);
  // Whether the surface named `key` is decoded and held now.
  bool holds(const std::string& key);
  // Forgets a decoded surface (a window's renderer keeps the texture).
  void release(const std::string& key);
  // Pixel size of a picture file, from its header where it has a known
  // one (nothing is decoded); nullopt when unreadable.
  std::optional<std::pair<int, int>> pixelSize(const std::string& path);
  // Whether `path` is a file that failed to decode and has not changed
  // since: it is not tried again.
  bool broken(const std::string& path);
  // Why such a file failed, the first time it is asked only: a drawing
  // that finds it missing says so once.
  std::optional<std::string> brokenToSay(const std::string& path);

 private:
  // A file's size and time of writing, nullopt when there is none.
  struct Stamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
    bool operator==(const Stamp&) const = default;
  };
  static std::optional<Stamp> stampOf(const std::string& path);
  struct Broken {
    Stamp stamp;
    std::string why;
    bool said = false;
  };
  std::unordered_map<std::string, Broken> broken_;
  // Whether the file begins as a JPEG does (read once per path).
  bool isJpeg(const std::string& path);
  // Keeps `s` under `key`, or frees it for the one already kept there.
  SDL_Surface* keep(const std::string& key, SDL_Surface* s);
  std::mutex mutex_;
  std::unordered_map<std::string, SDL_Surface*> surfaces_;
  std::unordered_map<std::string, std::pair<int, int>> sizes_;
  std::unordered_map<std::string, bool> jpeg_;
};

// The renderer of a window: the GPU's where there is one; SDL's software
// renderer on the window's own pixels where OpenGL would only be a software
// rasteriser too (no GPU render node), which costs some 60 MB of memory for
// no speed. SDL_RENDER_DRIVER, when set, chooses instead.
SDL_Renderer* createWindowRenderer(SDL_Window* window);

// The largest picture saveRegion makes, in pixels on a side.
inline constexpr int kMaxPictureSide = 16384;

// Renders the tree of `root` offscreen and saves the region `area` (content
// units) at `scale` pixels per unit as PNG, JPEG or (raw) BMP by the file's
// extension, replacing the file whole. On failure the reason goes to `why`
// when given, else to the console.
bool saveRegion(SurfaceCache& surfaces, const DisplayObject& root, const Bounds& area, double scale,
                const Color& background, const std::string& file, std::string* why = nullptr);
// Saves the stage as a screen of outWidth x outHeight pixels shows it (see
// Renderer::drawScreen), in the same ways.
bool saveScreen(SurfaceCache& surfaces, const DisplayObject& stage, double contentWidth,
                double contentHeight, int outWidth, int outHeight, const Color& background,
                const std::string& file, std::string* why = nullptr);

}  // namespace platform
