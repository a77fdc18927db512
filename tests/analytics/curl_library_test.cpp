/*
 * Checks that libcurl is opened by name at run time, accepted when its calls can be bound, and
 * handed out as one shared object.
 */
#include "platform/analytics/curl_library.h"

#include <gtest/gtest.h>

namespace {
using platform::analytics::CurlLibrary;

TEST(CurlLibrary, LoadsOnlyALibcurlWithEveryCall) {
  struct Case {
    const char* soname;
    bool loads;
    const char* error;  // part of the reason when it does not load
  };
  // The third name is a real library without curl's calls, so it reaches the symbol check; the
  // second already fails to open.
  for (const Case& c : {Case{platform::analytics::kCurlSoname, true, ""},
                        Case{"libcurl-absent.so.9", false, "libcurl-absent.so.9"},
                        Case{"libz.so.1", false, "it has no curl_global_init"}}) {
    std::string error;
    const CurlLibrary* curl = CurlLibrary::load(c.soname, error);
    EXPECT_EQ(curl != nullptr, c.loads) << c.soname << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.soname << ": " << error;
    if (!curl) continue;
    // The bound calls are libcurl's own: a URL parses, a broken one does not.
    CURLU* url = curl->url();
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(curl->url_set(url, CURLUPART_URL, "https://example.org/x", 0), CURLUE_OK);
    // The bracket that opens the IPv6 host is never closed, so a real parser has to refuse it.
    EXPECT_NE(curl->url_set(url, CURLUPART_URL, "http://[::1", 0), CURLUE_OK);
    curl->url_cleanup(url);
    // The same pointer must come back, so a second load reuses the first object.
    EXPECT_EQ(CurlLibrary::load(c.soname, error), curl) << "loaded once";
  }
}

TEST(CurlLibrary, TheSystemLibraryIsLoadedByItsFixedName) {
  std::string error;
  const CurlLibrary* curl = platform::analytics::curlLibrary(error);
  ASSERT_NE(curl, nullptr) << error;
  EXPECT_EQ(curl, CurlLibrary::load(platform::analytics::kCurlSoname, error));
}

}  // namespace
