#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "authoring/layout_command.h"
#include "funx/geometry.h"
#include "harness.h"
#include "platform/text/fonts.h"
#include "textrender/layout.h"
#include "textrender/text_styles.h"

namespace layouttest {

inline constexpr const char* kFont = "fonts/OpenSans-Regular";
inline constexpr const char* kBold = "fonts/OpenSans-Bold";
// The fixture metrics at size 20: ascent 0.8, cap height 0.7.
inline constexpr double kSize = 20;
inline constexpr double kAscent = 16;
inline constexpr double kWidth = 300;
// The colour the fixture's "body" style gives every source line.
inline constexpr std::array<double, 4> kBodyColor{10, 20, 30, 255};

// One laid piece as `orantia layout` describes it, with `y` moved back into
// the engine's own frame (downwards from the top of the result before it is
// re-anchored), which is where lineY lives.
struct Laid {
  std::string text;
  double x = 0, y = 0, width = 0;
  std::string font;
  double size = 0;
  std::array<double, 4> color{};
  int line = 0;
  std::string kind;  // "", "rule" or "picture"
  nlohmann::json raw;
};

inline void PrintTo(const Laid& l, std::ostream* os) {
  *os << l.raw.dump();
}

struct Layout {
  std::shared_ptr<textrender::ResultGroup> group;
  nlohmann::json json;
  std::vector<Laid> pieces;

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (auto& p : pieces) out.push_back(p.text);
    return out;
  }
  // The first piece with this text; fails the test when there is none.
  const Laid& piece(const std::string& text) const {
    for (auto& p : pieces)
      if (p.text == text) return p;
    ADD_FAILURE() << "no piece \"" << text << "\" in " << json.dump();
    static const Laid none;
    return none;
  }
};

// A headless app whose resource directory holds the fixture metrics and
// style sheet, the real fonts and the fixture pictures, with the engine's
// metrics read from there.
class LayoutTest : public ::testing::Test {
 protected:
  explicit LayoutTest(double screenWidth = 720) : app_(screenOptions(screenWidth)) {
    namespace fs = std::filesystem;
    const fs::path res = resources_.path();
    fs::create_directories(res / "scripts/textrender");
    for (const char* f : {"fontmetrics.txt", "fontvariations.txt"})
      fs::copy_file(harness::fixture(std::string("layout/") + f), res / "scripts/textrender" / f);
    fs::copy_file(harness::fixture("layout/textstyles.txt"), res / "textstyles.txt");
    fs::create_directory_symlink(fs::path(harness::resourceDir()) / "fonts", res / "fonts");
    fs::create_directory_symlink(fs::absolute(harness::fixture("layout/pics")), res / "pics");
    app_->storage().set(platform::Dir::Resource, resources_.str());
    app_.rt().fonts().setResourceDir(resources_.str());
    funx::resetRunState(app_.rt());
    textrender::reloadMetrics(app_.rt());
    styles_ = std::make_shared<funx::StyleTable>(
        funx::loadTextStyles(app_.rt(), "textstyles.txt", platform::Dir::Resource));
  }
  ~LayoutTest() override { app_.rt().fonts().setResourceDir(harness::resourceDir()); }

  void SetUp() override {
    bool known = false;
    app_.rt().fonts().fileFor(kFont, &known);
    ASSERT_TRUE(known) << kFont << " is not among the fonts of " << harness::resourceDir();
    ASSERT_TRUE(styles_->count("body")) << "the fixture style sheet did not load";
  }

  static harness::Options screenOptions(double width) {
    harness::Options o;
    o.contentWidth = width;
    o.pixelWidth = static_cast<int>(width);
    return o;
  }

  // The call the tests start from: the fixture font at size 20 (so lines
  // 20 apart), 300 wide, the fixture styles, and no render cache, so that
  // every call lays its text afresh.
  textrender::Params params(const std::string& text, bool html = true) const {
    textrender::Params p;
    p.text = text;
    p.font = kFont;
    p.size = kSize;
    p.width = kWidth;
    p.textstyles = styles_;
    p.isHTML = html;
    p.cacheToDB = false;
    return p;
  }

  Layout lay(const textrender::Params& p) const {
    Layout out;
    out.group = textrender::autoWrappedText(&app_.rt(), p);
    out.json = authoring::describeLayout(*out.group);
    double top = out.group->yAdjustment.value_or(0);
    // Positions from the description; the style of each piece from the
    // piece itself, since a link's attributes may carry a "color" of their
    // own into its description.
    const auto& described = out.json["pieces"];
    EXPECT_EQ(described.size(), out.group->pieces.size());
    for (size_t i = 0; i < described.size() && i < out.group->pieces.size(); ++i) {
      const auto& j = described[i];
      auto piece = out.group->pieces[i].lock();
      Laid l;
      l.raw = j;
      l.text = j["text"].get<std::string>();
      l.x = j["x"].get<double>();
      l.y = j["y"].get<double>() + top;
      l.width = j["width"].get<double>();
      l.font = piece->font;
      l.size = piece->fontSize;
      l.color = piece->color;
      l.line = piece->line;
      l.kind = j.value("kind", "");
      out.pieces.push_back(std::move(l));
    }
    return out;
  }
  Layout lay(const std::string& text, bool html = true) const { return lay(params(text, html)); }

  double measure(const std::string& text, double size = kSize,
                 const std::string& font = kFont) const {
    return app_.rt().fonts().measure(font, size, text);
  }

  // Laying out and measuring change the run's state, not the test's.
  mutable harness::App app_;
  harness::TempDir resources_;
  std::shared_ptr<funx::StyleTable> styles_;
};

}  // namespace layouttest
