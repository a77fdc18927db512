/*
 * Checks how a site address is built from a base and a path, opened through the system object and
 * written to a log. The path is joined to the base as text, so the result must be refused when the
 * path could change the host. A refusal opens nothing, logs nothing and prints one line with the
 * caller's prefix. The base can come from the build or from an environment variable, which takes
 * precedence.
 */
#include "app/state/web_site.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "harness.h"

using app::openSitePage;
using app::siteAddress;
using app::SiteOpenResult;

TEST(WebSite, AddressesStayUnderTheBase) {
  struct Case {
    const char* base;
    const char* path;
    const char* address;  // "" when refused
  } cases[] = {
      {"https://orantia.app", "/help.php", "https://orantia.app/help.php"},
      {"https://orantia.app/", "/#about", "https://orantia.app/#about"},  // the base's end slash
      {"http://localhost:8080", "/#contact", "http://localhost:8080/#contact"},
      {"https://orantia.app", "", "https://orantia.app"},
      {"https://orantia.app", "@evil.example/", ""},  // would make orantia.app a user name
      {"https://orantia.app", ".evil.example/", ""},  // another host
      {"https://orantia.app", ":1@evil.example", ""},
      {"https://orantia.app", "/a b", ""},   // a blank
      {"https://orantia.app", "/a\nb", ""},  // a line break would split the log
      {"file:///etc", "/passwd", ""},        // not the web
      {"javascript:alert(1)", "//", ""},
      {"https://", "/help.php", ""},                  // no host
      {"https://orantia.app/docs", "/help.php", ""},  // a base is scheme and host only
      {"https://user@orantia.app", "/help.php", ""},
      {"", "/help.php", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(siteAddress(c.base, c.path), c.address) << c.base << " + " << c.path;
}

TEST(WebSite, OpensOnlyWithAGoodBaseAndSaysWhyNot) {
  harness::App app;
  // Captures what is printed from here on; a successful open must add nothing to it.
  harness::Console console;
  EXPECT_EQ(openSitePage(app->system(), "https://orantia.app", "/help.php", "x - "),
            SiteOpenResult::Opened);
  EXPECT_EQ(console.text(), "");
  struct Case {
    const char* base;
    const char* path;
    SiteOpenResult result;
  } refused[] = {
      {"", "/help.php", SiteOpenResult::NoSite},
      {"ftp://orantia.app", "/help.php", SiteOpenResult::BadBase},
      {"https://orantia.app", "@evil.example", SiteOpenResult::NotUnderSite},
  };
  for (const auto& c : refused) {
    // Cleared for each case, so the count of one line below belongs to this refusal alone.
    console.clear();
    EXPECT_EQ(openSitePage(app->system(), c.base, c.path, "x - "), c.result) << c.base;
    auto lines = console.lines();
    ASSERT_EQ(lines.size(), 1u) << c.base;
    EXPECT_EQ(lines[0].rfind("x - ", 0), 0u) << lines[0];
  }
  // Holds just the address from the first call, which shows that none of the three refusals
  // reached the system.
  EXPECT_EQ(app->system().openedUrls(), std::vector<std::string>{"https://orantia.app/help.php"});
}

TEST(WebSite, TheEnvironmentReplacesTheBuiltBaseEvenWithNothing) {
  const char* old = std::getenv("ORANTIA_SITE_URL");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv or
  // unsetenv.
  std::string saved = old ? old : "";
  unsetenv("ORANTIA_SITE_URL");
  // The right-hand side is the macro set by the build, not the environment variable of the same
  // name.
  EXPECT_EQ(app::configuredSiteBase(), ORANTIA_SITE_URL);
  setenv("ORANTIA_SITE_URL", "http://127.0.0.1:9", 1);
  EXPECT_EQ(app::configuredSiteBase(), "http://127.0.0.1:9");
  setenv("ORANTIA_SITE_URL", "", 1);
  EXPECT_EQ(app::configuredSiteBase(), "");
  // Puts the variable back as it was, unset or with its old value, since later tests run in the
  // same process.
  if (old)
    setenv("ORANTIA_SITE_URL", saved.c_str(), 1);
  else
    unsetenv("ORANTIA_SITE_URL");
}

TEST(WebSite, TheAddressLogGetsEachOpenedAddressOnItsOwnLine) {
  harness::App app;
  std::string log = (app.data().path() / "urls.txt").string();
  ASSERT_TRUE(app->system().logUrlsTo(log));
  harness::Console console;
  openSitePage(app->system(), "https://orantia.app", "/help.php", "");
  openSitePage(app->system(), "", "/#about", "");  // refused: not logged
  openSitePage(app->system(), "https://orantia.app", "/#contact", "");
  std::ifstream in(log);
  std::stringstream text;
  // Reads the file whole, so the comparison covers the line breaks and the order too.
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "https://orantia.app/help.php\nhttps://orantia.app/#contact\n");
  // The parent directories do not exist, so the log cannot be opened; the call reports that by its
  // result and on the console.
  EXPECT_FALSE(app->system().logUrlsTo((app.data().path() / "no/such/dir/u.txt").string()));
  EXPECT_TRUE(console.contains("cannot write the address log"));
}
