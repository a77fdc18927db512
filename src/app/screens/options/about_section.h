#pragma once

#include <memory>
#include <string>

#include "app/screens/options/section.h"
#include "platform/display/shapes.h"
#include "platform/widgets/scroll_view.h"
#include "textrender/result_group.h"

namespace app::options {

// The pages of the web site that the overlay links to.
enum class SiteLink { Help, Website, Contact };

// The about page: the book, the about text and the links to the web site,
// in one scrolling area. The frame's help button opens the site's help page
// through it.
class AboutSection {
 public:
  // `websiteLinkText`: the website link's words (the app's own by default).
  explicit AboutSection(const SectionContext& ctx, std::string websiteLinkText = kWebsiteLinkText);
  // The frame's help button, beside the section bar, calls this.
  void openHelp() { open(SiteLink::Help); }
  // Reports a link's tap and opens its page in the browser.
  void open(SiteLink link);

  const std::shared_ptr<platform::widgets::ScrollView>& scrollArea() const { return scroll_; }
  const std::shared_ptr<textrender::ResultGroup>& text() const { return text_; }
  const std::shared_ptr<platform::Text>& websiteLink() const { return website_; }
  const std::shared_ptr<platform::Text>& contactLink() const { return contact_; }
  // The book picture's side.
  double bookSide() const { return bookSide_; }

  static constexpr const char* kWebsiteLinkText = "Visita el sitio web de \"Orantia\"";

 private:
  const SectionContext& ctx_;
  double bookSide_ = 0;
  std::shared_ptr<platform::widgets::ScrollView> scroll_;
  std::shared_ptr<textrender::ResultGroup> text_;
  std::shared_ptr<platform::Text> website_, contact_;
};

// The class of the about text's blocks: the stored text size class when it
// is a plain class name, else the class of the text size step (a stored
// value must not be able to change the markup around it).
std::string aboutBlockClass(const std::string& stored, int fontSize);

}  // namespace app::options
