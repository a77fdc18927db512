#pragma once

#include <curl/curl.h>

#include <string>

namespace platform::analytics {

// libcurl's calls that delivery uses, bound at run time. The app loads libcurl
// (and its long chain of TLS, Kerberos and LDAP libraries) only when it first
// has events to send, so a start that sends nothing does not pay for it.
struct CurlLibrary {
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL*);
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  const char* (*easy_strerror)(CURLcode);
  CURLM* (*multi_init)();
  CURLMcode (*multi_cleanup)(CURLM*);
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMcode (*multi_perform)(CURLM*, int*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
  CURLMcode (*multi_wakeup)(CURLM*);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
  CURLU* (*url)();
  CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int);
  void (*url_cleanup)(CURLU*);

  // Loads the library of that name and binds every call, with
  // curl_global_init done; nullptr with `error` set when it cannot. The
  // library stays loaded for the rest of the process.
  static const CurlLibrary* load(const char* soname, std::string& error);
};

inline constexpr const char* kCurlSoname = "libcurl.so.4";

// The system's libcurl, loaded once by its fixed name on first use; nullptr
// with `error` saying why when it is missing.
const CurlLibrary* curlLibrary(std::string& error);

}  // namespace platform::analytics
