/*
 * Makes the settings record on first use and saves it in the documents directory.
 */
#include "app/state/app_context.h"

namespace app {

Settings& AppContext::settings() {
  if (!myData_.settings) myData_.settings.emplace();
  return *myData_.settings;
}

bool AppContext::saveSettings() {
  return app::saveSettings(settings(), rt_.storage().dir(platform::Dir::Documents));
}

}  // namespace app
