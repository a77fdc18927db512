/*
 * Offers a key press to the overlay or screen in front, then falls back to rotating or quitting. A
 * result of true means the key was used up.
 */
#include "app/shell/key_policy.h"

namespace app {

namespace {
bool isCloseKey(const std::string& name) {
  return name == "escape" || name == "back";
}
}  // namespace

bool handleKey(platform::Runtime& rt, const std::string& name) {
  auto& scenes = rt.scenes();
  if (platform::Scene* overlay = scenes.overlay()) {
    if (overlay->onKey(name)) return true;
    // Returning here, whatever the answer, keeps a close key from reaching the quit below while an
    // overlay is open.
    if (isCloseKey(name)) return scenes.requestOverlayClose();
  } else if (scenes.closingOverlay()) {
    // Sliding out, it is still in front: Esc does not quit behind it.
    if (isCloseKey(name)) return true;
  } else if (platform::Scene* current = scenes.current()) {
    if (current->onKey(name)) return true;
  }
  if (name == "r") {
    rt.rotate();
    return true;
  }
  if (isCloseKey(name)) {
    rt.quit();
    return true;
  }
  return false;
}

void installKeyPolicy(platform::Runtime& rt, std::weak_ptr<void> owner) {
  // The listener keeps this plain pointer, so the runtime has to outlive it.
  platform::Runtime* runtime = &rt;
  rt.addKeyListener(std::move(owner),
                    [runtime](const std::string& name) { return handleKey(*runtime, name); });
}

}  // namespace app
