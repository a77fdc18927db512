#include "app/shell/screens.h"

#include "app/screens/examen/scene_examen.h"
#include "app/screens/options/main_settings.h"
#include "app/screens/tutorial/scene_tutorial.h"
#include "app/shell/key_policy.h"
#include "platform/runtime.h"

namespace app {

void registerScreens(platform::Runtime& rt, const std::shared_ptr<AppContext>& ctx) {
  // The screens hold the context weakly: it outlives them only while the app runs.
  std::weak_ptr<AppContext> weak = ctx;
  rt.scenes().registerScene(kSceneTutorial,
                            [weak] { return std::make_unique<SceneTutorial>(weak.lock()); });
  rt.scenes().registerScene(kSceneExamen,
                            [weak] { return std::make_unique<SceneExamen>(weak.lock()); });
  rt.scenes().registerScene(kSceneOptions,
                            [weak] { return std::make_unique<MainSettings>(weak.lock()); });
  // The keys reach the screens through the app's policy while the app runs.
  installKeyPolicy(rt, ctx);
}

}  // namespace app
