/*
 * Keeps the app's scenes and moves between them, with at most one current scene and one open
 * overlay over it. A scene object is made once by its factory and then reused, while its view can
 * be discarded and built again through create(). Changes run in two phases: Will is called at
 * once, and Did from the completion callback of a fade or slide. Those callbacks may run after
 * further navigation, so they check the view, overlay_ and closing_ again before acting.
 */
#include "platform/scene/scene.h"

#include <algorithm>
#include <iostream>

#include "platform/runtime.h"

namespace platform {

void Scene::onCloseRequest() {
  auto& scenes = runtime().scenes();
  if (scenes.overlay() == this) scenes.hideOverlay(scenes.overlaySlideMs());
}

SceneManager::~SceneManager() {
  // Only scenes that have a view get destroy(), which pairs it with the create() in makeView().
  for (auto& [name, s] : scenes_)
    if (s->view_) s->destroy();
}

Scene* SceneManager::find(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : it->second.get();
}

Scene* SceneManager::obtain(const std::string& name) {
  if (Scene* s = find(name)) return s;
  auto f = factories_.find(name);
  if (f == factories_.end()) {
    std::cout << "WARNING: scene manager: no scene named \"" << name << "\"" << std::endl;
    return nullptr;
  }
  auto made = f->second();
  if (!made) return nullptr;
  // Name and runtime are set after the factory returns, so a scene can use runtime() from create()
  // on but not in its constructor. A null result is not stored, and the next request calls the
  // factory again.
  made->name_ = name;
  made->runtime_ = &rt_;
  Scene* raw = made.get();
  scenes_[name] = std::move(made);
  return raw;
}

void SceneManager::makeView(Scene& s) {
  if (s.view_) return;
  // The view is in place before create() runs, so the scene can fill it there.
  s.view_ = std::make_shared<Group>();
  s.view_->name = s.name_;
  s.create();
}

void SceneManager::discardView(Scene& s) {
  if (closing_ == &s) closing_ = nullptr;
  if (!s.view_) return;
  // destroy() runs while the view still exists. Its transitions are then cancelled, so none goes
  // on animating a group that has left the stage.
  s.destroy();
  rt_.transitions().cancelFor(s.view_.get());
  s.view_->removeSelf();
  s.view_.reset();
}

bool SceneManager::gotoScene(const std::string& name, double fadeMs) {
  Scene* next = obtain(name);
  if (!next) return false;
  if (next == current_) return true;
  // Hidden with no slide, so the overlay's view is gone before the change starts. If the overlay
  // itself is the target, makeView() below builds it anew.
  if (overlay_) hideOverlay(0);
  Scene* prev = current_;
  makeView(*next);
  rt_.stage()->insert(next->view_, 0);
  next->view_->alpha = prev ? 0 : 0;
  next->view_->isVisible = true;
  if (prev) prev->hide(ScenePhase::Will);
  next->show(ScenePhase::Will);
  // Set after both Will calls, so current() still gives the old scene during them.
  current_ = next;

  double half = std::max(0.0, fadeMs / 2);
  // Runs when the old scene has faded out: a fadeMs of 500 gives 250 ms out, then 250 ms in.
  auto reveal = [this, next, half] {
    if (!next->view_) return;
    TransitionParams in;
    in.alpha = 1;
    in.time = half;
    in.onComplete = [next] {
      if (next->view_) next->show(ScenePhase::Did);
    };
    rt_.transitions().to(next->view_, std::move(in));
  };
  if (prev && prev->view_) {
    leaving_ = prev;
    TransitionParams out;
    out.alpha = 0;
    out.time = half;
    out.onComplete = [this, prev, reveal] {
      if (prev->view_) prev->view_->isVisible = false;
      prev->hide(ScenePhase::Did);
      if (leaving_ == prev) leaving_ = nullptr;
      // The old scene may have become current again during its fade, and then its view is kept.
      if (recycleOnSceneChange && prev != current_) discardView(*prev);
      reveal();
    };
    rt_.transitions().to(prev->view_, std::move(out));
  } else {
    reveal();
  }
  return true;
}

bool SceneManager::showOverlay(const std::string& name, double slideMs) {
  // The open overlay closes before the name is looked up, so it is gone even when this returns
  // false.
  if (overlay_) hideOverlay(0);
  Scene* o = obtain(name);
  if (!o || o == current_) return false;
  makeView(*o);
  rt_.stage()->add(o->view_);
  o->view_->alpha = 1;
  o->view_->isVisible = true;
  o->view_->x = -rt_.contentWidth();
  overlay_ = o;
  // An overlay reopened while sliding out keeps its view and is no longer closing.
  if (closing_ == o) closing_ = nullptr;
  overlaySlideMs_ = std::max(0.0, slideMs);
  rt_.input().setModalRoot(o->view_);
  o->show(ScenePhase::Will);
  TransitionParams in;
  in.x = 0;
  in.time = slideMs;
  in.easing = easing::outQuad;
  in.onComplete = [o] {
    if (o->view_) o->show(ScenePhase::Did);
  };
  rt_.transitions().to(o->view_, std::move(in));
  return true;
}

bool SceneManager::requestOverlayClose() {
  if (!overlay_) return false;
  overlay_->onCloseRequest();
  return true;
}

void SceneManager::hideOverlay(double slideMs) {
  Scene* o = overlay_;
  if (!o) return;
  // Cleared before the scene callbacks, so a nested hideOverlay() returns at once.
  overlay_ = nullptr;
  rt_.input().clearModalRoot();
  o->hide(ScenePhase::Will);
  if (current_) current_->overlayOut();
  closing_ = o;
  auto finish = [this, o] {
    if (closing_ == o) closing_ = nullptr;
    o->hide(ScenePhase::Did);
    // An overlay is made afresh at every opening.
    if (overlay_ != o) discardView(*o);
  };
  // With no slide, finish() runs before this returns, which gotoScene() and showOverlay() count
  // on.
  if (!o->view_ || slideMs <= 0) {
    finish();
    return;
  }
  // Stops a slide-in that is still running, as both would move x.
  rt_.transitions().cancelFor(o->view_.get());
  TransitionParams out;
  out.x = -rt_.contentWidth();
  out.time = slideMs;
  out.easing = easing::inQuad;
  out.onComplete = finish;
  rt_.transitions().to(o->view_, std::move(out));
}

}  // namespace platform
