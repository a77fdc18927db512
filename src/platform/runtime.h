#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/analytics/analytics.h"
#include "platform/audio/audio.h"
#include "platform/display/group.h"
#include "platform/display/shapes.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/storage/storage.h"
#include "platform/system/system.h"
#include "platform/timing/timing.h"

namespace platform {

class SurfaceCache;
namespace text {
class FontRegistry;
}

// How the content area maps onto the screen, chosen by the app's display
// configuration before anything is drawn.
struct DisplayConfig {
  double contentWidth = 720, contentHeight = 1280;  // in portrait
  // Picture variants: suffix and the least scale at which it is used,
  // checked from the largest scale down.
  std::vector<std::pair<std::string, double>> imageSuffixes{{"@2x", 1.5}, {"@4x", 3}};
};

enum class Orientation { Portrait, Landscape };

// The names of the app's system events.
inline constexpr const char* kApplicationSuspend = "applicationSuspend";
inline constexpr const char* kApplicationResume = "applicationResume";
inline constexpr const char* kApplicationExit = "applicationExit";

// The platform for one run of the app: display tree, clock, timers and
// transitions, touches, scenes, audio, system, storage and analytics. All of
// it is used from the one event thread. It knows no backend: the headless
// harness or the window loop of platform/sdl drives it.
class Runtime {
 public:
  struct Options {
    bool headless = true;
    DisplayConfig display;
    bool landscape = false;
    // The shipped resources (fonts, pictures, style sheets); empty leaves
    // the storage and the fonts unset, for runs that read no files.
    std::string resources;
    // The folder documents, caches and temporary files go under; empty
    // means the platform's own folders.
    std::string data;
  };

  // A headless audio recorder keeping the runtime's clock when none is given.
  explicit Runtime(Options options, std::unique_ptr<audio::Audio> audio = nullptr);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  bool headless() const { return headless_; }
  // Content size as the app sees it now: swapped in landscape.
  double contentWidth() const;
  double contentHeight() const;
  Orientation orientation() const { return orientation_; }
  bool isLandscape() const { return orientation_ == Orientation::Landscape; }
  // Screen pixels per content unit along each axis (stretch-to-fill).
  double pixelsPerUnitX() const;
  double pixelsPerUnitY() const;
  // Content units per screen pixel, as the platform reports them.
  double xScaleFactor() const { return 1 / pixelsPerUnitX(); }
  double yScaleFactor() const { return 1 / pixelsPerUnitY(); }
  const DisplayConfig& display() const { return options_.display; }
  void setDisplay(const DisplayConfig& d) { options_.display = d; }
  // The suffix of the picture variant to use at the current scale, or "".
  std::string imageSuffix() const;
  // A picture file of a storage directory at a size in content units: the
  // suffixed variant where the scale asks for it and it exists.
  std::string variantPath(const std::string& basePath) const;

  Clock& clock() { return clock_; }
  double now() const { return clock_.now(); }
  Timers& timers() { return timers_; }
  Transitions& transitions() { return transitions_; }
  const std::shared_ptr<Group>& stage() const { return stage_; }
  Input& input() { return input_; }
  SceneManager& scenes() { return scenes_; }
  audio::Audio& audio() { return *audio_; }
  analytics::Client& analytics() { return analytics_; }
  System& system() { return system_; }
  Storage& storage() { return storage_; }
  const Storage& storage() const { return storage_; }
  // The faces that measure and draw text, and the decoded pictures, of this run.
  text::FontRegistry& fonts() { return *fonts_; }
  SurfaceCache& surfaces() { return *surfaces_; }

  // What a layer above keeps for this run (the text engine's caches and
  // metrics, the utility library's reading of the screen): made on first
  // use and gone with the runtime, so a new runtime starts afresh.
  template <class T>
  T& state() {
    auto& slot = states_[std::type_index(typeid(T))];
    if (!slot) {
      if constexpr (std::is_constructible_v<T, Runtime&>)
        slot = std::make_shared<T>(*this);
      else
        slot = std::make_shared<T>();
    }
    return *static_cast<T*>(slot.get());
  }
  // Forgets the state of that type; the next use makes it anew.
  template <class T>
  void resetState() {
    states_.erase(std::type_index(typeid(T)));
  }

  Color background{0, 0, 0, 1};
  bool statusBarHidden = true;

  // Turns the device: the content width and height swap and every
  // orientation listener hears of it.
  void setOrientation(Orientation o);
  void rotate() { setOrientation(isLandscape() ? Orientation::Portrait : Orientation::Landscape); }
  using Listener = std::function<void()>;
  // Listeners bound to an owner do nothing once the owner is gone.
  void addOrientationListener(std::weak_ptr<void> owner, Listener l);
  // Hears "applicationExit" only, once.
  void addExitListener(std::weak_ptr<void> owner, Listener l);
  // Hears every system event by its name: "applicationSuspend",
  // "applicationResume", "applicationExit".
  using SystemListener = std::function<void(const std::string&)>;
  void addSystemListener(std::weak_ptr<void> owner, SystemListener l);
  // The app going to the background or coming back (a phone's lifecycle).
  // Touches under way are cancelled first: a finger held at suspend fires
  // no tap on resume.
  void suspend() {
    input_.cancelAll(now());
    systemEvent(kApplicationSuspend);
  }
  void resume() { systemEvent(kApplicationResume); }
  // A key by name ("left", "right", "up", "down", "escape", "back", "r"),
  // offered to the newest listener first; true when one handled it. What a
  // key does is the app's policy: the runtime has none.
  using KeyListener = std::function<bool(const std::string&)>;
  void addKeyListener(std::weak_ptr<void> owner, KeyListener l);
  bool key(const std::string& name);
  // Tells the app it is closing (the app-exit event, sent once) and ends the loop.
  void quit();
  bool quitting() const { return quitting_; }

  // Runs the timers, transitions and audio reports due by the clock's time.
  void update();
  // The clock's time at which update() next has work (a timer, a transition
  // or a foreseen audio report), or nothing while all is still: a window
  // sleeps until then or until an event comes.
  std::optional<double> nextWake() const;

  // Whether the picture may have changed since the last frame drawn. The
  // display tree changes only in code the runtime runs (touches, keys, system
  // and orientation events, timers, transitions, audio reports), so each of
  // those raises it; a backend raises it too when its window changed.
  void invalidate() { redraw_ = true; }
  bool needsRedraw() const { return redraw_; }
  // Takes the flag when a frame is drawn.
  bool takeRedraw() { return std::exchange(redraw_, false); }
  // Moves the clock by ms in frame steps of 1/60 s, updating at each step.
  void advance(double ms);

  // Touches in content units, as a finger on the screen would make them.
  void touch(Phase p, double x, double y, int id = 0) {
    invalidate();
    input_.touch(p, x, y, id, now());
  }
  void tap(double x, double y);
  void drag(double x1, double y1, double x2, double y2, double ms);

  // Draws the stage to a picture file of the screen's pixel size, as a
  // window of that size shows it; on failure the reason goes to `why` when
  // given, else to the console.
  bool snapshot(const std::string& file, std::string* why = nullptr);
  // Saves a group's bounds (content units) as a picture file at `scale`.
  bool saveGroup(const DisplayObject& g, const std::string& file, double scale = 1);

 private:
  struct Held {
    std::weak_ptr<void> owner;
    bool bound;
    Listener fn;
  };
  struct HeldKey {
    std::weak_ptr<void> owner;
    bool bound;
    KeyListener fn;
  };
  struct HeldSystem {
    std::weak_ptr<void> owner;
    bool bound;
    SystemListener fn;
  };
  void notify(std::vector<Held>& list);
  void systemEvent(const std::string& name);

  Options options_;
  bool headless_;
  std::unique_ptr<text::FontRegistry> fonts_;
  std::unique_ptr<SurfaceCache> surfaces_;
  Orientation orientation_ = Orientation::Portrait;
  Clock clock_;
  Timers timers_;
  Transitions transitions_;
  std::shared_ptr<Group> stage_;
  Input input_;
  std::unique_ptr<audio::Audio> audio_;
  analytics::Client analytics_;
  System system_;
  Storage storage_;
  SceneManager scenes_;
  std::vector<Held> orientationListeners_, exitListeners_;
  std::vector<HeldKey> keyListeners_;
  std::vector<HeldSystem> systemListeners_;
  bool quitting_ = false;
  bool exitSent_ = false;
  bool redraw_ = true;
  // Last, so that the layers' state goes before the parts it may use.
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace platform
