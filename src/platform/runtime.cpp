/*
 * Runs one session of the app on an explicit clock: time moves only when the clock is advanced,
 * and update() then runs whatever has fallen due. Touches, keys, system events and orientation
 * changes come in through the methods here, raise the redraw flag and go on to the input object or
 * to listener lists. Each list is copied before it is walked, so a listener may register others
 * during the call. advance(), tap() and drag() play time and fingers forward without a window, and
 * snapshot() draws the resulting stage to a file.
 */
#include "platform/runtime.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "platform/audio/audio_factory.h"
#include "platform/audio/headless_audio.h"
#include "platform/render/renderer.h"
#include "platform/text/fonts.h"

namespace platform {

namespace {
// About 16.67 ms, the longest step advance() takes between two updates.
constexpr double kFrameMs = 1000.0 / 60.0;
}  // namespace

// Options are moved into options_ first, so the later members read options_ and not the emptied
// parameter. The timers and transitions keep to clock_, which is declared before them. The scene
// manager gets *this while construction is still under way, which works because its constructor
// only stores the reference.
Runtime::Runtime(Options options, std::unique_ptr<audio::Audio> audio)
    : options_(std::move(options)),
      headless_(options_.headless),
      fonts_(std::make_unique<text::FontRegistry>()),
      surfaces_(std::make_unique<SurfaceCache>()),
      orientation_(options_.landscape ? Orientation::Landscape : Orientation::Portrait),
      timers_(clock_),
      transitions_(clock_),
      stage_(std::make_shared<Group>()),
      input_(stage_),
      audio_(audio ? std::move(audio) : audio::makeHeadlessAudio()),
      scenes_(*this) {
  system_.headlessUrls = headless_;
  // The screen starts out at the content size in whole pixels, one pixel per unit. With the
  // default 720 x 1280 that gives a scale of 1, below the 1.5 of "@2x", so base pictures are used.
  system_.pixelWidth = static_cast<int>(options_.display.contentWidth);
  system_.pixelHeight = static_cast<int>(options_.display.contentHeight);
  // Headless, sounds keep the app clock's time, not the last frame's.
  if (auto* recorder = dynamic_cast<audio::HeadlessAudio*>(audio_.get()))
    recorder->setTimeSource([this] { return now(); });
  if (!options_.resources.empty()) {
    // A relative data folder is made absolute here, so a later change of working directory does
    // not move it. The directories are created only after one of the two branches has chosen them.
    if (options_.data.empty())
      storage_.useDefaults(options_.resources);
    else
      storage_.useDataDir(options_.resources, std::filesystem::absolute(options_.data).string());
    storage_.ensureDirs();
    fonts_->setResourceDir(options_.resources);
  }
}

Runtime::~Runtime() {
  // Sent from the body of the destructor, while every member still exists for the listeners to
  // use. After quit() it does nothing, since the exit was already sent.
  systemEvent(kApplicationExit);
  // The layers' state may hold pictures and faces: it goes first.
  states_.clear();
}

double Runtime::contentWidth() const {
  return isLandscape() ? options_.display.contentHeight : options_.display.contentWidth;
}
double Runtime::contentHeight() const {
  return isLandscape() ? options_.display.contentWidth : options_.display.contentHeight;
}

// The pixel sizes are kept in portrait, so landscape takes the other one. With 1440 x 2560 pixels
// and 720 x 1280 units, landscape gives 2560 / 1280 = 2, the same as portrait's 1440 / 720. A size
// that is not positive counts as scale 1.
double Runtime::pixelsPerUnitX() const {
  double px = isLandscape() ? system_.pixelHeight : system_.pixelWidth;
  return px > 0 ? px / contentWidth() : 1;
}
double Runtime::pixelsPerUnitY() const {
  double px = isLandscape() ? system_.pixelWidth : system_.pixelHeight;
  return px > 0 ? px / contentHeight() : 1;
}

// Picks the suffix with the largest threshold the scale reaches, whatever the order of the list.
// At scale 2 the defaults give "@2x", because 2 >= 1.5 but 2 < 3. The smaller axis decides, and an
// entry with threshold 0 is never picked.
std::string Runtime::imageSuffix() const {
  double scale = std::min(pixelsPerUnitX(), pixelsPerUnitY());
  std::string best;
  double bestScale = 0;
  for (auto& [suffix, least] : options_.display.imageSuffixes) {
    if (scale >= least && least > bestScale) {
      best = suffix;
      bestScale = least;
    }
  }
  return best;
}

std::string Runtime::variantPath(const std::string& basePath) const {
  std::string suffix = imageSuffix();
  if (suffix.empty()) return basePath;
  // Try the chosen suffix, then the smaller ones, then the base file.
  std::vector<std::pair<std::string, double>> order = options_.display.imageSuffixes;
  std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.second > b.second; });
  double scale = std::min(pixelsPerUnitX(), pixelsPerUnitY());
  std::filesystem::path p(basePath);
  for (auto& [sfx, least] : order) {
    if (scale < least) continue;
    auto candidate = p.parent_path() / (p.stem().string() + sfx + p.extension().string());
    std::error_code ec;
    if (std::filesystem::exists(candidate, ec)) return candidate.string();
  }
  return basePath;
}

void Runtime::setOrientation(Orientation o) {
  invalidate();
  if (o == orientation_) {
    notify(orientationListeners_);  // the device reports it all the same
    return;
  }
  // Set before the listeners run, so contentWidth() and contentHeight() already give them the
  // swapped size.
  orientation_ = o;
  notify(orientationListeners_);
}

// Drops entries whose owner is gone, then calls a copy, as a listener may add to the list and
// reallocate it. The owner is checked again before each call, because an earlier listener may have
// released it.
void Runtime::notify(std::vector<Held>& list) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const Held& h) { return h.bound && h.owner.expired(); }),
             list.end());
  auto copy = list;
  for (auto& h : copy) {
    if (h.bound && h.owner.expired()) continue;
    h.fn();
  }
}

void Runtime::addOrientationListener(std::weak_ptr<void> owner, Listener l) {
  // Read before the owner is moved away. An empty owner makes the entry unbound, and unbound
  // entries are never dropped.
  bool bound = !owner.expired();
  orientationListeners_.push_back({std::move(owner), bound, std::move(l)});
}

void Runtime::addExitListener(std::weak_ptr<void> owner, Listener l) {
  bool bound = !owner.expired();
  exitListeners_.push_back({std::move(owner), bound, std::move(l)});
}

void Runtime::addKeyListener(std::weak_ptr<void> owner, KeyListener l) {
  bool bound = !owner.expired();
  keyListeners_.push_back({std::move(owner), bound, std::move(l)});
}

void Runtime::addSystemListener(std::weak_ptr<void> owner, SystemListener l) {
  bool bound = !owner.expired();
  systemListeners_.push_back({std::move(owner), bound, std::move(l)});
}

void Runtime::systemEvent(const std::string& name) {
  invalidate();
  if (name == kApplicationExit) {
    // However the run ends (quit, termination, destruction), once.
    if (exitSent_) return;
    // Set before notifying, so a listener that calls quit() comes back here and returns at once
    // instead of sending the exit again. Exit listeners run ahead of the system listeners.
    exitSent_ = true;
    notify(exitListeners_);
  }
  std::erase_if(systemListeners_, [](const HeldSystem& h) { return h.bound && h.owner.expired(); });
  auto copy = systemListeners_;
  for (auto& h : copy) {
    if (h.bound && h.owner.expired()) continue;
    h.fn(name);
  }
}

bool Runtime::key(const std::string& name) {
  invalidate();
  auto copy = keyListeners_;
  // Walks from the newest registration back and stops at the first listener that returns true, so
  // older ones don't see that key.
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
    if (it->bound && it->owner.expired()) continue;
    if (it->fn(name)) return true;
  }
  return false;
}

void Runtime::quit() {
  quitting_ = true;
  systemEvent(kApplicationExit);
}

void Runtime::update() {
  if (timers_.update() > 0) invalidate();
  if (transitions_.update()) invalidate();
  if (audio_) {
    // A report's handler may change the screen.
    auto due = audio_->nextDue(now());
    if (due && *due <= now()) invalidate();
    audio_->update(now());
  }
}

// The earliest of the three due times, where an absent time never wins over a present one.
std::optional<double> Runtime::nextWake() const {
  std::optional<double> best = timers_.nextDue();
  auto earliest = [&best](std::optional<double> t) {
    if (t && (!best || *t < *best)) best = t;
  };
  earliest(transitions_.nextDue());
  if (audio_) earliest(audio_->nextDue(now()));
  return best;
}

// The last step is cut to land exactly on the end: 40 ms moves to about 16.7, 33.3 and 40, with an
// update at each. Zero or negative ms runs no update at all.
void Runtime::advance(double ms) {
  double end = now() + std::max(0.0, ms);
  while (now() < end) {
    clock_.advanceTo(std::min(end, now() + kFrameMs));
    update();
  }
}

// Holds the finger for three frames, about 50 ms, so timers and transitions due in that time run
// between press and release.
void Runtime::tap(double x, double y) {
  touch(Phase::Began, x, y);
  advance(kFrameMs * 3);
  touch(Phase::Ended, x, y);
  advance(kFrameMs);
}

void Runtime::drag(double x1, double y1, double x2, double y2, double ms) {
  // Rounded up so that no step is longer than a frame: 40 ms gives 3 moves about 13.3 ms apart, at
  // 1/3, 2/3 and the end point. With 0 ms there is still one move, straight to the end.
  int steps = std::max(1, static_cast<int>(std::ceil(ms / kFrameMs)));
  touch(Phase::Began, x1, y1);
  for (int i = 1; i <= steps; ++i) {
    advance(ms / steps);
    double k = static_cast<double>(i) / steps;
    touch(Phase::Moved, x1 + (x2 - x1) * k, y1 + (y2 - y1) * k);
  }
  touch(Phase::Ended, x2, y2);
  advance(kFrameMs);
}

bool Runtime::saveGroup(const DisplayObject& g, const std::string& file, double scale) {
  Bounds b = g.contentBounds();
  return saveRegion(*surfaces_, g, b, scale, Color{0, 0, 0, 0}, file);
}

bool Runtime::snapshot(const std::string& file, std::string* why) {
  // The screen's own pixels, the content fitted in as a window of that size
  // draws it.
  int w = isLandscape() ? system_.pixelHeight : system_.pixelWidth;
  int h = isLandscape() ? system_.pixelWidth : system_.pixelHeight;
  // Without a usable screen size the picture is drawn at one pixel per content unit.
  if (w <= 0 || h <= 0) {
    w = static_cast<int>(std::lround(contentWidth()));
    h = static_cast<int>(std::lround(contentHeight()));
  }
  return saveScreen(*surfaces_, *stage_, contentWidth(), contentHeight(), w, h, background, file,
                    why);
}

}  // namespace platform
