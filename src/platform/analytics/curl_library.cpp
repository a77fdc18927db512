/*
 * Opens libcurl at run time and fills a table of function pointers for its calls. load binds the
 * symbols one by one, runs curl_global_init and only then stores the table under the library's
 * name, so a failed load is not remembered there and a later one tries again. curlLibrary makes a
 * single load and keeps its outcome, failure included.
 */
#include "platform/analytics/curl_library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace platform::analytics {

namespace {

template <typename F>
bool bind(void* handle, const char* name, F& slot, std::string& error) {
  // dlsym gives an untyped address, so the cast trusts that the name and the slot's type belong
  // together; a mismatched pair would still compile.
  void* symbol = dlsym(handle, name);
  if (!symbol) {
    error = std::string("it has no ") + name;
    return false;
  }
  slot = reinterpret_cast<F>(symbol);
  return true;
}

}  // namespace

const CurlLibrary* CurlLibrary::load(const char* soname, std::string& error) {
  // One table per name, made once: curl_global_init must not run twice at once.
  static std::mutex m;
  // A map does not move its entries when others are added, so the pointers handed out stay valid.
  static std::map<std::string, CurlLibrary> loaded;
  std::lock_guard lock(m);
  if (auto it = loaded.find(soname); it != loaded.end()) return &it->second;
  // RTLD_NOW resolves the library's functions here, so an unresolved one fails the load instead of
  // a later call; RTLD_LOCAL keeps its symbols out of lookups by libraries loaded afterwards.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = why ? why : "not found";
    return nullptr;
  }
  CurlLibrary c{};
  // The chain stops at the first symbol not found, so error names that one.
  bool ok = bind(handle, "curl_global_init", c.global_init, error) &&
            bind(handle, "curl_easy_init", c.easy_init, error) &&
            bind(handle, "curl_easy_cleanup", c.easy_cleanup, error) &&
            bind(handle, "curl_easy_setopt", c.easy_setopt, error) &&
            bind(handle, "curl_easy_getinfo", c.easy_getinfo, error) &&
            bind(handle, "curl_easy_strerror", c.easy_strerror, error) &&
            bind(handle, "curl_multi_init", c.multi_init, error) &&
            bind(handle, "curl_multi_cleanup", c.multi_cleanup, error) &&
            bind(handle, "curl_multi_add_handle", c.multi_add_handle, error) &&
            bind(handle, "curl_multi_remove_handle", c.multi_remove_handle, error) &&
            bind(handle, "curl_multi_perform", c.multi_perform, error) &&
            bind(handle, "curl_multi_info_read", c.multi_info_read, error) &&
            bind(handle, "curl_multi_poll", c.multi_poll, error) &&
            bind(handle, "curl_multi_wakeup", c.multi_wakeup, error) &&
            bind(handle, "curl_slist_append", c.slist_append, error) &&
            bind(handle, "curl_slist_free_all", c.slist_free_all, error) &&
            bind(handle, "curl_url", c.url, error) &&
            bind(handle, "curl_url_set", c.url_set, error) &&
            bind(handle, "curl_url_cleanup", c.url_cleanup, error);
  if (!ok) {
    // Too old a libcurl: nothing of it is used.
    dlclose(handle);
    return nullptr;
  }
  if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    error = "curl_global_init failed";
    return nullptr;
  }
  return &loaded.emplace(soname, c).first->second;
}

const CurlLibrary* curlLibrary(std::string& error) {
  static std::string why;
  // The static initializer runs once, even with several threads calling. Its reason stays in why,
  // so later callers get the same message although load is not run again.
  static const CurlLibrary* library = [] { return CurlLibrary::load(kCurlSoname, why); }();
  if (!library) error = "cannot load " + std::string(kCurlSoname) + " (" + why + ")";
  return library;
}

}  // namespace platform::analytics
