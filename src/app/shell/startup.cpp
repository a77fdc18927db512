/*
 * Brings the app from its stored files to its first screen: clears leftovers, loads settings,
 * content and cache, fills in defaults on a first start, then registers the screens and opens one.
 * The order matters, since the choice of screen reads the settings and a scene has to be
 * registered before it is opened by name.
 */
#include "app/shell/startup.h"

#include <cstdlib>
#include <iostream>

#include "app/shell/screens.h"
#include "funx/files.h"
#include "platform/analytics/remote_settings.h"
#include "platform/json/json_store.h"
#include "platform/storage/storage.h"

namespace app {

namespace {
// The parentheses matter: braces would make a string of the two characters with codes 52 and '-',
// not 52 dashes.
const std::string kRule(52, '-');

void banner(const std::string& line) {
  std::cout << kRule << std::endl << line << std::endl << kRule << std::endl;
}
}  // namespace

std::string analyticsTrackingId() {
  return platform::analytics::configuredTrackingId();
}

std::shared_ptr<AppContext> startApp(platform::Runtime& rt) {
  auto ctx = std::make_shared<AppContext>(rt);
  auto& storage = rt.storage();
  // A run killed while saving leaves its temporary file behind; the file it
  // was replacing is whole, so the leftover is only clutter.
  size_t stale = 0;
  for (platform::Dir d :
       {platform::Dir::Documents, platform::Dir::Caches, platform::Dir::Temporary})
    stale += platform::removeStaleTemporaries(storage.dir(d));
  if (stale > 0)
    std::cout << "main - removed " << stale << " temporary file" << (stale == 1 ? "" : "s")
              << " left by an earlier run" << std::endl;
  const std::string today = rt.system().todayString();                               // 1
  const std::string store = rt.system().store;                                       // 2
  rt.analytics().init(kAnalyticsAppName, analyticsTrackingId());                     // 3
  ctx->myData().settings = loadSettings(storage.dir(platform::Dir::Documents));      // 4
  std::optional<ContentTable> content = loadContentTable(storage);                   // 5
  funx::LoadedTable cache = funx::loadTable(rt, "mycache.json", platform::Dir::Caches);  // 6
  if (rt.system().hasAudioSession) {                                                 // 7
    std::cout << "setting audio to allow play to continue on suspend" << std::endl;
    rt.audio().setMixWithOthers(true);
  }
  ctx->cacheTable = cache ? *cache : nlohmann::json::object();  // 8
  // No stored settings means a first start: defaults are built from the date, screen size and
  // store, then saved at once for the next run to find.
  if (!ctx->myData().settings) {                                // 9
    std::tm t = rt.system().localTime();
    FirstStartInput in{today,
                       rt.system().formatDate("%A, %B %e, %Y"),
                       t.tm_mday,
                       rt.contentWidth(),
                       rt.contentHeight(),
                       store};
    ctx->myData().settings = firstStartDefaults(in);
    ctx->saveSettings();
    funx::saveTable(rt, nlohmann::json::object(), "mycache.json", platform::Dir::Caches);
  }
  rt.scenes().recycleOnSceneChange = true;  // 10
  // The content loaded above is used only for this test; the content file is parsed when there was
  // none.
  if (!content) {                           // 11
    std::cout << "examenContent is nil" << std::endl;
    parseContentFile(storage);
  }
  banner("main - Opened New Session");                                         // 12
  rt.analytics().logEvent("Opened New Session", "Opened New Session", today);  // 13

  registerScreens(rt, ctx);
  // An unset stage does not equal 1, so it leads to the examen.
  if (ctx->settings().tutorialStage == std::optional<int>(1)) {  // 14
    banner("main - go to SceneTutorial");
    rt.scenes().gotoScene(kSceneTutorial, 700);
  } else {
    banner("main - go to SceneExamen");
    rt.scenes().gotoScene(kSceneExamen, 700);
  }
  // The screens and the key policy hold this context weakly, so the caller must keep the pointer
  // for as long as the app runs.
  return ctx;
}

}  // namespace app
