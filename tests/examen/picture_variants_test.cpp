// The shipped pictures against the display configuration: on every class, a
// picture drawn from a variant has the pixels the class's scale asks of it.
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

#include "app/shell/config.h"
#include "app/state/content_table.h"
#include "examen_fixture.h"
#include "platform/render/picture_file.h"
#include "platform/widgets/scroll_view.h"

using examen_test::ExamenApp;
namespace fs = std::filesystem;

namespace {

struct Device {
  const char* model;
  int w, h;  // pixels, held upright
};

// Screens at the top of each class's scales, where a variant is loaded.
const Device kDevices[] = {
    {"Desktop", 1080, 1920},   // tall screen, scale 1.5: the first @2x
    {"Desktop", 1440, 2560},   // tall screen, scale 2
    {"Desktop", 1440, 3200},   // tall screen, 2 across and 2.5 down
    {"Desktop", 1800, 3200},   // tall screen, 2.5: as far as the examen pictures' @2x goes
    {"Desktop", 1536, 2048},   // any other screen, scale 1.6
    {"Desktop", 1800, 2880},   // exactly 1.6: the 1200 x 1920 class, scale 1.5
    {"iPad", 1536, 2048},      // scale 2
    {"iPad Pro", 2048, 2732},  // scale 2.67
    {"iPhone", 1242, 2208},    // tall iPhone, scale 1.94: @ip5
    {"iPhone", 1284, 2778},    // tall iPhone, scale 2.006
};

// A twin's size is rounded to whole pixels, and the widest tall iPhones are
// scaled a hair past twice their class: a picture may fall that much short.
constexpr double kSlack = 0.01;

struct Shortfall {
  int stepMarks = 0;  // step marks met, drawn from a twin
  std::set<std::string> seen;
  std::vector<std::string> lines;
};

// Every picture on the stage, drawn from a variant, against the pixels its
// bounds cover at the class's scale (the smaller of the two axes, the scale
// the variant is chosen by; stretch-to-fill's further stretch along the other
// axis is not a variant's to cover).
// Pictures that cannot be seen (hidden, or at an opacity of a hundredth, as
// the hidden tap target) are left out.
void check(platform::Runtime& rt, const platform::DisplayObject& o, const std::string& where,
           Shortfall& out, double alpha = 1) {
  alpha *= o.alpha;
  if (!o.isVisible || alpha < 0.02) return;
  if (auto* g = dynamic_cast<const platform::Group*>(&o))
    for (const auto& child : g->children()) check(rt, *child, where, out, alpha);
  // A page's pictures stand in its scroll view's content.
  if (auto* view = dynamic_cast<const platform::widgets::ScrollView*>(&o))
    check(rt, *view->content(), where, out, alpha);
  auto* img = dynamic_cast<const platform::Image*>(&o);
  if (!img) return;
  platform::Bounds b = o.contentBounds();
  if (b.empty()) return;
  const std::string& file = img->path();
  std::string name = fs::path(file).filename().string();
  // The panels: a flat translucent fill stretched to the screen's shape, whose
  // twins stay at twice their base, since a PNG is decoded whole.
  if (name.starts_with("roundedRect")) return;
  // The narrow first-use hints' @2x covers a turned iPad; the 2732 pixels of a
  // turned iPad Pro would hold every iPad some 13 MB more while they show.
  if (name.starts_with("helper-") && name.find("-956@2x") != std::string::npos &&
      rt.system().model == "iPad Pro")
    return;
  if (name.find('@') == std::string::npos) {
    // The base file: only where the class asks for no variant at this scale,
    // or where the picture has no twin at all (one flat colour, a fixed-size mark).
    if (rt.imageSuffix().empty()) return;
    bool hasTwin = false;
    for (const auto& [suffix, least] : rt.display().imageSuffixes) {
      fs::path p(file);
      hasTwin = hasTwin ||
                fs::exists(p.parent_path() / (p.stem().string() + suffix + p.extension().string()));
    }
    if (!hasTwin) return;
  }
  if (name.starts_with("step_") && name.find('@') != std::string::npos) ++out.stepMarks;
  double s = std::min(rt.pixelsPerUnitX(), rt.pixelsPerUnitY());
  auto size = platform::readPictureSize(file);
  if (!size) {
    out.lines.push_back(where + ": cannot read " + file);
    return;
  }
  double needW = (b.xMax - b.xMin) * s, needH = (b.yMax - b.yMin) * s;
  if (size->first < needW * (1 - kSlack) || size->second < needH * (1 - kSlack)) {
    std::ostringstream line;
    line << where << ": " << name << " has " << size->first << " x " << size->second
         << " pixels for " << std::lround(needW) << " x " << std::lround(needH);
    if (out.seen.insert(where + name).second) out.lines.push_back(line.str());
  }
}

harness::Options optionsFor(const Device& d, bool landscape) {
  auto cfg = app::configFor(d.model, d.w, d.h);
  harness::Options o;
  o.model = d.model;
  o.pixelWidth = d.w;
  o.pixelHeight = d.h;
  o.contentWidth = cfg.display.contentWidth;
  o.contentHeight = cfg.display.contentHeight;
  o.imageSuffixes = cfg.display.imageSuffixes;
  o.landscape = landscape;
  return o;
}

}  // namespace

TEST(PictureVariants, EveryClassDrawsItsPicturesFromEnoughPixels) {
  Shortfall shortfall;
  int checkedVariants = 0;
  for (const Device& d : kDevices) {
    for (bool landscape : {false, true}) {
      std::string device = std::string(d.model) + " " + std::to_string(d.w) + "x" +
                           std::to_string(d.h) + (landscape ? " landscape" : "");
      // The first run: the tutorial, then the examen screen with its two hints.
      {
        ExamenApp a(optionsFor(d, landscape));
        a.saveContent(app::parseContentFile(a.app->storage()));  // the shipped pages
        a.start(std::nullopt);
        auto& rt = a.app.rt();
        double W = rt.contentWidth(), H = rt.contentHeight();
        check(rt, *rt.stage(), device + ", tutorial", shortfall);
        rt.tap(W / 2, H / 2);
        rt.advance(1200);
        check(rt, *rt.stage(), device + ", menu hint", shortfall);
        rt.tap(W / 2, 100);
        rt.advance(400);
        check(rt, *rt.stage(), device + ", swipe hint", shortfall);
        a.swipe(-200, W / 2, H / 2);  // dismisses the hint
        a.swipe(-200, W / 2, H / 2);
        a.swipe(-200, W / 2, H / 2);
        check(rt, *rt.stage(), device + ", step page", shortfall);
        if (!rt.imageSuffix().empty()) ++checkedVariants;
      }
      // A later run on the widest (5) and the narrowest (11) picture, and the
      // options overlay.
      for (int examen : {5, 11}) {
        ExamenApp a(optionsFor(d, landscape));
        auto rec = examen_test::storedRecord();
        rec.todaysExamen = examen;
        a.start(rec);
        auto& rt = a.app.rt();
        std::string where = device + ", examen " + std::to_string(examen);
        check(rt, *rt.stage(), where, shortfall);
        rt.tap(50, 44);
        rt.advance(1200);
        check(rt, *rt.stage(), where + ", options", shortfall);
      }
    }
  }
  // The walk reached the pages with their step marks.
  EXPECT_GT(shortfall.stepMarks, 0);
  // Every device above loads a variant: none of its checks was skipped as the base's.
  EXPECT_EQ(checkedVariants, 2 * static_cast<int>(std::size(kDevices)));
  std::string all;
  for (const auto& l : shortfall.lines) all += l + "\n";
  EXPECT_TRUE(shortfall.lines.empty()) << all;
}

TEST(PictureVariants, EachBackgroundAndEmblemHasTwinsOfOneHeight) {
  // One picture of each kind stands for all in the check above: every
  // background's twin is as tall as the others of its suffix, every emblem's
  // as large.
  const fs::path root = harness::resourceDir();
  for (const char* folder : {"assets/backgrounds", "assets/circles"}) {
    for (const char* suffix : {"@2x", "@ip5"}) {
      std::set<int> heights;
      int files = 0;
      for (const auto& e : fs::directory_iterator(root / folder)) {
        std::string stem = e.path().stem().string();
        if (!stem.ends_with(suffix)) continue;
        auto size = platform::readPictureSize(e.path().string());
        ASSERT_TRUE(size) << e.path();
        heights.insert(size->second);
        ++files;
      }
      SCOPED_TRACE(std::string(folder) + " " + suffix);
      EXPECT_EQ(files, 34);
      EXPECT_EQ(heights.size(), 1u);
    }
  }
}
