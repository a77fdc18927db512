#pragma once

#include <memory>

#include "app/state/app_context.h"

namespace app {

// The names the scene manager knows the app's screens by.
inline constexpr const char* kSceneTutorial = "SceneTutorial";
inline constexpr const char* kSceneExamen = "SceneExamen";
inline constexpr const char* kSceneOptions = "mainSettings";

// Makes every screen of the app known to the scene manager; each screen's
// object is made the first time it is opened. Puts the key policy in place
// for as long as the context lives.
void registerScreens(platform::Runtime& rt, const std::shared_ptr<AppContext>& ctx);

}  // namespace app
