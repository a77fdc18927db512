#pragma once

#include <string>

#include "platform/system/system.h"

namespace app {

// The base address of the app's web site (scheme and host): the build
// setting, replaced by the environment variable ORANTIA_SITE_URL when that is
// set, even to nothing. Empty means the app has no site to open.
std::string configuredSiteBase();

// What became of a request to open a page of the site.
enum class SiteOpenResult {
  Opened,
  NoSite,        // the base address is empty
  BadBase,       // the base is not an http:// or https:// address of a host
  NotUnderSite,  // base + path would leave the site
  Failed,        // the browser could not be asked
};

// The address of a page of the site, or "" when base + path is not an
// address under the base (so a path such as "@elsewhere" cannot move the
// host). Slashes that end the base are dropped.
std::string siteAddress(const std::string& base, const std::string& path);

// Opens a page of the site in the browser. Anything but an opened page gets
// one console line beginning with `consolePrefix`.
SiteOpenResult openSitePage(platform::System& system, const std::string& base,
                            const std::string& path, const std::string& consolePrefix);

}  // namespace app
