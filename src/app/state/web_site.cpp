#include "app/state/web_site.h"

#include "config/site.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace app {

namespace {

// Only the web: a base of another scheme could make the browser hand a local
// file or another program the address.
size_t hostStart(const std::string& base) {
  for (const char* scheme : {"https://", "http://"}) {
    std::string s = scheme;
    if (base.size() > s.size() && base.compare(0, s.size(), s) == 0) return s.size();
  }
  return std::string::npos;
}

bool plainText(const std::string& s) {
  // Blanks and control characters have no place in an address, and a line
  // break would split the address log.
  return std::none_of(s.begin(), s.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

std::string trimmedBase(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

bool goodBase(const std::string& base) {
  size_t host = hostStart(base);
  if (host == std::string::npos || !plainText(base)) return false;
  // Scheme and host only: what follows the host would be a path of its own.
  return base.find_first_of("/?#@", host) == std::string::npos;
}

}  // namespace

std::string configuredSiteBase() {
  const char* env = std::getenv("ORANTIA_SITE_URL");
  return env ? env : ORANTIA_SITE_URL;
}

std::string siteAddress(const std::string& base, const std::string& path) {
  std::string b = trimmedBase(base);
  if (!goodBase(b) || !plainText(path)) return "";
  std::string address = b + path;
  // Under the base: the host ends where the base does.
  char next = address.size() > b.size() ? address[b.size()] : '/';
  if (next != '/' && next != '?' && next != '#') return "";
  return address;
}

SiteOpenResult openSitePage(platform::System& system, const std::string& base,
                            const std::string& path, const std::string& consolePrefix) {
  if (base.empty()) {
    std::cout << consolePrefix << "no web site address is set; " << path << " is not opened"
              << std::endl;
    return SiteOpenResult::NoSite;
  }
  if (!goodBase(trimmedBase(base))) {
    std::cout << consolePrefix << "the web site address is not an http:// or https:// address of "
              << "a host; " << path << " is not opened" << std::endl;
    return SiteOpenResult::BadBase;
  }
  std::string address = siteAddress(base, path);
  if (address.empty()) {
    std::cout << consolePrefix << "the page " << path << " is not under the web site address; "
              << "not opened" << std::endl;
    return SiteOpenResult::NotUnderSite;
  }
  return system.openURL(address) ? SiteOpenResult::Opened : SiteOpenResult::Failed;
}

}  // namespace app
