#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/display/group.h"

namespace platform {

class Runtime;

enum class ScenePhase { Will, Did };

// A screen. The manager makes its object the first time it is opened and
// keeps it for the run; its view is made anew after recycling.
class Scene {
 public:
  virtual ~Scene() = default;
  virtual void create() {}
  virtual void show(ScenePhase) {}
  virtual void hide(ScenePhase) {}
  virtual void destroy() {}
  // Called on the scene beneath when an overlay over it begins to hide.
  virtual void overlayOut() {}
  // Asked to close while it is the overlay (Esc, a phone's back key). An
  // overlay with a close path of its own (its fades, then hideOverlay, which
  // calls overlayOut) runs that here, and ignores a second request while it
  // is closing. By default it slides out the way it came in.
  virtual void onCloseRequest();
  // A key by name ("left", "right", "up", "down", ...) while this scene is in
  // front; true when the scene used it (an examen page turn, say).
  virtual bool onKey(const std::string&) { return false; }

  const std::string& sceneName() const { return name_; }
  const std::shared_ptr<Group>& view() const { return view_; }
  Runtime& runtime() const { return *runtime_; }

 private:
  friend class SceneManager;
  std::string name_;
  std::shared_ptr<Group> view_;
  Runtime* runtime_ = nullptr;
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

class SceneManager {
 public:
  explicit SceneManager(Runtime& rt) : rt_(rt) {}
  ~SceneManager();

  void registerScene(const std::string& name, SceneFactory f) { factories_[name] = std::move(f); }
  // Goes to a scene: the current one fades out over half the time, the new
  // one fades in over the other half. False for an unknown name.
  bool gotoScene(const std::string& name, double fadeMs);
  // A modal overlay sliding in from the left; it hides sliding to the left.
  bool showOverlay(const std::string& name, double slideMs);
  void hideOverlay(double slideMs);
  // Asks the overlay to close through its own close path; false when there
  // is no overlay.
  bool requestOverlayClose();
  // How long the overlay took to slide in.
  double overlaySlideMs() const { return overlaySlideMs_; }

  // Discard the view of a scene that is left (made anew when entered again).
  bool recycleOnSceneChange = false;

  Scene* current() const { return current_; }
  Scene* overlay() const { return overlay_; }
  // The overlay that is sliding out, still on the screen, or nothing.
  Scene* closingOverlay() const { return closing_; }
  std::string currentName() const { return current_ ? current_->sceneName() : ""; }
  Scene* find(const std::string& name) const;

 private:
  Scene* obtain(const std::string& name);
  void makeView(Scene& s);
  void discardView(Scene& s);

  Runtime& rt_;
  std::map<std::string, SceneFactory> factories_;
  std::map<std::string, std::unique_ptr<Scene>> scenes_;
  Scene* current_ = nullptr;
  Scene* overlay_ = nullptr;
  Scene* leaving_ = nullptr;
  Scene* closing_ = nullptr;
  double overlaySlideMs_ = 0;
};

}  // namespace platform
