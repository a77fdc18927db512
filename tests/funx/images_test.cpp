/*
 * Checks image loading, the stored list of image sizes, scaling, mask drawing and fades, using
 * small pictures written to scratch folders. The fixture's start() builds an app for a given pixel
 * width; that width fixes the retina factor, which decides whether a @2x variant is picked and
 * whether a size must be measured. Measured sizes go to a JSON file in the caches directory, so
 * several tests delete pictures or that file to show where a size came from. Fades run on the
 * app's clock, which the tests advance by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "funx/geometry.h"
#include "funx/images.h"
#include "harness.h"
#include "pictures.h"
#include "platform/display/shapes.h"

namespace {

namespace fs = std::filesystem;
using funx::Dir;
using funx::Json;
using funx_test::writePicture;

// A run on a screen of a given density, with a scratch resource directory.
class ImagesTest : public ::testing::Test {
 protected:
  // Content 360 wide; the screen's pixels across decide the retina factor.
  void start(int pixelWidth) {
    harness::Options o;
    o.contentWidth = 360;
    o.contentHeight = 640;
    o.pixelWidth = pixelWidth;
    o.pixelHeight = pixelWidth * 16 / 9;
    // Replaces an earlier app, so a test can call start() once for each case. The resources folder
    // belongs to the fixture and keeps its files from one start to the next.
    app = std::make_unique<harness::App>(std::move(o));
    (*app)->storage().set(Dir::Resource, resources.str());
  }
  fs::path in(Dir d, const std::string& name) { return fs::path((*app)->storage().dir(d)) / name; }
  // An empty result means that no size list was written, which tests use as proof that nothing was
  // measured.
  std::optional<Json> storedSizes() {
    std::ifstream f(in(Dir::Caches, "images_info.json"));
    if (!f) return std::nullopt;
    return Json::parse(f);
  }

  harness::TempDir resources;
  std::unique_ptr<harness::App> app;
};

// Gives null when the loaded object is something else, such as the placeholder group. The pointer
// is borrowed, so the LoadedImage must be kept while it is used.
platform::Image* asImage(const funx::LoadedImage& l) {
  return dynamic_cast<platform::Image*>(l.object.get());
}

TEST_F(ImagesTest, ScaledFilenameByRetinaFactor) {
  struct Case {
    int pixelWidth;  // on 360 content units
    bool variant;
    std::string name;
    std::string wantName;
    int wantFactor;
  } cases[] = {
      {720, true, "pic.png", "pic@2x.png", 2},
      {720, false, "pic.png", "pic.png", 1},
      {1080, true, "pic.png", "pic.png", 1},  // only a @3x would do
      {540, true, "pic.png", "pic.png", 1},
      {360, true, "pic.png", "pic.png", 1},
      {180, true, "pic.png", "pic.png", 0},
      {720, true, "photo.jpeg", "photo.jpeg", 1},  // looks for 'photo.@2xjpeg'
  };
  for (const auto& c : cases) {
    start(c.pixelWidth);
    fs::path base = resources.path() / c.name;
    ASSERT_TRUE(writePicture(base, 8, 8));
    fs::path variant =
        base.parent_path() / (base.stem().string() + "@2x" + base.extension().string());
    if (c.variant) {
      ASSERT_TRUE(writePicture(variant, 16, 16));
    } else {
      // The folder is shared by the cases, so a variant left from an earlier one would be picked
      // up here.
      fs::remove(variant);
    }
    auto got = funx::getScaledFilename(app->rt(), c.name, Dir::Resource);
    EXPECT_EQ(got.name, c.wantName) << c.pixelWidth << " " << c.name;
    EXPECT_EQ(got.factor, c.wantFactor) << c.pixelWidth << " " << c.name;
  }
}

TEST_F(ImagesTest, RetinaScreenWithVariantMeasuresOnceAndAsksForTheBaseSize) {
  start(720);
  ASSERT_TRUE(writePicture(resources.path() / "pic.png", 40, 20));
  ASSERT_TRUE(writePicture(resources.path() / "pic@2x.png", 80, 40));
  harness::Console console;

  auto first = funx::loadImageFile(app->rt(), "pic.png");
  EXPECT_EQ(first.result, 1);
  auto* image = asImage(first);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(fs::path(image->path()).filename(), "pic@2x.png");
  // The @2x file holds 80 by 40 pixels, but the object takes the base picture's size in content
  // units.
  EXPECT_EQ(image->width(), 40);
  EXPECT_EQ(image->height(), 20);
  EXPECT_EQ(image->anchorX, 0.5);
  EXPECT_EQ(image->anchorY, 0.5);
  EXPECT_EQ(image->x, 0);
  EXPECT_EQ(image->y, 0);
  // The size is listed under the base name, not the variant's.
  EXPECT_EQ(storedSizes(), Json({{"pic.png", {{"width", 40}, {"height", 20}}}}));

  // Later calls take the size from the list: nothing is measured or stored.
  fs::remove(in(Dir::Caches, "images_info.json"));
  auto second = funx::loadImageFile(app->rt(), "pic.png");
  ASSERT_NE(asImage(second), nullptr);
  EXPECT_EQ(asImage(second)->width(), 40);
  EXPECT_FALSE(storedSizes());
  EXPECT_EQ(console.text(), "");
}

TEST_F(ImagesTest, FullResolutionWithoutVariantOrOnPlainScreens) {
  for (int pixelWidth : {720, 360, 540}) {
    start(pixelWidth);
    ASSERT_TRUE(writePicture(resources.path() / "solo.png", 30, 10));
    auto loaded = funx::loadImageFile(app->rt(), "solo.png");
    auto* image = asImage(loaded);
    ASSERT_NE(image, nullptr) << pixelWidth;
    EXPECT_EQ(fs::path(image->path()).filename(), "solo.png");
    EXPECT_EQ(image->width(), 30);
    EXPECT_EQ(image->height(), 10);
    EXPECT_FALSE(storedSizes()) << "nothing measured at " << pixelWidth;
  }
}

// 180 pixels over 360 units round down to 0. That is not 1, so the picture is measured and listed
// even though it has no variant.
TEST_F(ImagesTest, FactorZeroTakesTheSizedPath) {
  start(180);
  ASSERT_TRUE(writePicture(resources.path() / "small.png", 24, 12));
  auto loaded = funx::loadImageFile(app->rt(), "small.png");
  ASSERT_NE(asImage(loaded), nullptr);
  EXPECT_EQ(asImage(loaded)->width(), 24);
  EXPECT_EQ(storedSizes(), Json({{"small.png", {{"width", 24}, {"height", 12}}}}));
}

// The folder replaces the asterisk and also picks the directory: _user lies in resources, another
// folder such as books in caches, and a directory given outright wins over both.
TEST_F(ImagesTest, WildcardNamesPickFolderAndDirectory) {
  start(360);
  ASSERT_TRUE(writePicture(resources.path() / "_user/pic.png", 5, 5));
  ASSERT_TRUE(writePicture(in(Dir::Caches, "books/pic.png"), 6, 6));
  ASSERT_TRUE(writePicture(in(Dir::Documents, "books/pic.png"), 7, 7));
  struct Case {
    std::string folder;
    std::optional<Dir> dir;
    fs::path want;
  } cases[] = {
      {"_user", std::nullopt, resources.path() / "_user/pic.png"},
      {"books", std::nullopt, in(Dir::Caches, "books/pic.png")},
      {"books", Dir::Documents, in(Dir::Documents, "books/pic.png")},
  };
  for (const auto& c : cases) {
    auto loaded = funx::loadImageFile(app->rt(), "*/pic.png", c.folder, c.dir);
    ASSERT_NE(asImage(loaded), nullptr) << c.folder;
    EXPECT_EQ(fs::path(asImage(loaded)->path()), c.want);
  }
  // Each occurrence is replaced, not just the first.
  EXPECT_EQ(funx::replaceWildcard("*/a-*.png", "x"), "x/a-x.png");
  EXPECT_EQ(funx::replaceWildcard("#/a.png", "x", '#'), "x/a.png");
  EXPECT_EQ(funx::replaceWildcard("*/a.png", std::nullopt), "*/a.png");
  EXPECT_EQ(funx::replaceWildcard(std::nullopt, "x"), std::nullopt);
}

TEST_F(ImagesTest, MissingFilesGiveThePlaceholder) {
  start(360);
  ASSERT_TRUE(writePicture(resources.path() / "_ui/missing-image.png", 64, 64));
  ASSERT_TRUE(fs::create_directories(resources.path() / "notes"));
  { std::ofstream(resources.path() / "notes/not-a-picture.png") << "text"; }
  struct Case {
    std::optional<std::string> name;
    std::string line;
  } cases[] = {
      {"nope.png", "WARNING: loadImageFile cannot find \tnope.png\t in \t" + resources.str()},
      {"notes/not-a-picture.png",
       "WARNING: loadImageFile cannot find \tnotes/not-a-picture.png\t in \t" + resources.str()},
      {std::nullopt, "WARNING: loadImageFile: Missing file name."},
  };
  for (const auto& c : cases) {
    harness::Console console;
    auto loaded = funx::loadImageFile(app->rt(), c.name);
    EXPECT_EQ(loaded.result, 1);
    EXPECT_EQ(console.lines(), std::vector<std::string>{c.line});
    auto* group = dynamic_cast<platform::Group*>(loaded.object.get());
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->anchorChildren);
    EXPECT_EQ(group->anchorX, 0.5);
    EXPECT_EQ(group->anchorY, 0.5);
    EXPECT_EQ(group->x, 0);
    ASSERT_EQ(group->numChildren(), 2u);
    auto* picture = dynamic_cast<platform::Image*>(group->child(0).get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(fs::path(picture->path()).filename(), "missing-image.png");
    // The middle of the 360 by 640 content; the caption sits 40 units lower, at 360.
    EXPECT_EQ(picture->x, 180);
    EXPECT_EQ(picture->y, 320);
    auto* caption = dynamic_cast<platform::Text*>(group->child(1).get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Cannot find:" + c.name.value_or(""));
    EXPECT_EQ(caption->size(), 24);
    EXPECT_EQ(caption->x, 180);
    EXPECT_EQ(caption->y, 360);
    EXPECT_EQ(caption->anchorX, 0.5);
  }
}

TEST_F(ImagesTest, PlaceholderNamesTheResourceDirectoryWhenItHasNoPath) {
  start(360);
  (*app)->storage().set(Dir::Resource, "");
  harness::Console console;
  auto loaded = funx::loadImageFile(app->rt(), "gone.png");
  ASSERT_NE(loaded.object, nullptr);
  EXPECT_EQ(console.lines(),
            std::vector<std::string>{
                "WARNING: loadImageFile cannot find \tgone.png\t in \tResourceDirectory"});
  // Without its picture the stand-in still holds the caption.
  EXPECT_EQ(dynamic_cast<platform::Group*>(loaded.object.get())->numChildren(), 1u);
}

TEST_F(ImagesTest, ImageSizeListIsReadOnceAndKeptAcrossRuns) {
  start(360);
  ASSERT_TRUE(writePicture(resources.path() / "a.png", 12, 34));
  auto size = funx::getImageSize(app->rt(), "a.png");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 12);
  EXPECT_EQ(size->height, 34);
  EXPECT_EQ(storedSizes(), Json({{"a.png", {{"width", 12}, {"height", 34}}}}));

  // A later run reads the stored list: the picture need not be there.
  fs::remove(resources.path() / "a.png");
  // Drops the list held in memory, so the next call has to read the stored file.
  funx::resetRunState(app->rt());
  size = funx::getImageSize(app->rt(), "a.png");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->height, 34);
  // A picture that is neither listed nor on disk gives no size, and the list below stays as it
  // was.
  EXPECT_FALSE(funx::getImageSize(app->rt(), "never.png"));
  EXPECT_EQ(storedSizes(), Json({{"a.png", {{"width", 12}, {"height", 34}}}}));
}

TEST_F(ImagesTest, ANewRuntimeOnTheSameFoldersReadsTheStoredList) {
  start(360);
  ASSERT_TRUE(writePicture(resources.path() / "b.png", 8, 9));
  ASSERT_TRUE(funx::getImageSize(app->rt(), "b.png"));
  fs::remove(resources.path() / "b.png");
  {
    harness::App later;
    // The second app shares the first one's data folder, so its caches already hold the size of
    // b.png.
    later->storage().useDataDir(resources.str(), app->data().str());
    auto size = funx::getImageSize(later.rt(), "b.png");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 8);
  }
}

TEST_F(ImagesTest, ImageSizeListStartsFromTheShippedListOrEmpty) {
  // The cached list comes first, then the shipped one if the cached list is missing, broken or not
  // an object, as with [1, 2]. If both are broken the list starts empty. ghost.png does not exist,
  // so a width can come just from a list, and an entry whose width is text gives no size.
  struct Case {
    std::optional<std::string> cached, shipped;
    std::optional<double> width;
  } cases[] = {
      {R"({"ghost.png": {"width": 40, "height": 20}})", std::nullopt, 40},
      {R"({"ghost.png": {"width": 40, "height": 20}})",
       R"({"ghost.png": {"width": 99, "height": 99}})", 40},
      {std::nullopt, R"({"ghost.png": {"width": 41, "height": 20}})", 41},
      {"{broken", R"({"ghost.png": {"width": 42, "height": 20}})", 42},
      {"[1, 2]", R"({"ghost.png": {"width": 43, "height": 20}})", 43},
      {"{broken", "{also broken", std::nullopt},
      {R"({"ghost.png": {"width": "wide"}})", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    start(360);
    // The resources folder outlives each start, so the previous case's shipped list has to go.
    fs::remove(resources.path() / "_user/images_info.json");
    if (c.cached) {
      std::ofstream(in(Dir::Caches, "images_info.json")) << *c.cached;
    }
    if (c.shipped) {
      fs::create_directories(resources.path() / "_user");
      std::ofstream(resources.path() / "_user/images_info.json") << *c.shipped;
    }
    harness::Console console;
    auto size = funx::getImageSize(app->rt(), "ghost.png");
    ASSERT_EQ(size.has_value(), c.width.has_value()) << c.cached.value_or("-");
    if (c.width) {
      EXPECT_EQ(size->width, *c.width);
    }
    EXPECT_EQ(console.text(), "");
  }
}

TEST(ScaleObjToSize, KeepsProportionsAtTheTargetWidth) {
  // The width decides when both are given: 300 over 200 is 1.5 whatever the height says. A height
  // alone sets the width in proportion, so 50 of 100 gives 0.5. An unreadable width leaves the
  // scale at 1. In the last case 33% of 30 rounds to 10, and 10 / 30 is the scale.
  struct Case {
    double w0, h0;
    funx::Value width, height;
    double scale;
  } cases[] = {
      {200, 100, 100, {}, 0.5},
      {200, 100, {}, "50%", 0.5},
      {200, 100, 300, 10, 1.5},
      {200, 100, {}, {}, 1},
      {200, 100, "50%", {}, 0.5},
      {200, 100, "150", {}, 0.75},
      {200, 100, {}, 50, 0.5},
      {200, 100, {}, "200", 2},
      {200, 100, "25%", "90%", 0.25},
      {200, 100, "abc", {}, 1},
      {200, 100, "200%", {}, 2},
      // A height percentage is taken of the width, rounded there: 33% of 200
      // is 66, where 33% of the height 30 would round to 10 first.
      {200, 30, {}, "33%", 0.33},
      // "33 %" is no percentage for isPercent, so it goes by the height.
      {200, 30, {}, "33 %", 200.0 * 10 / 30 / 200},
  };
  for (const auto& c : cases) {
    // A new object for each case, since scaling multiplies the scale already there.
    auto rect = std::make_shared<platform::Rect>(c.w0, c.h0);
    funx::ScaleObjToSize(rect.get(), c.width, c.height);
    EXPECT_DOUBLE_EQ(rect->xScale, c.scale) << c.width << " " << c.height;
    EXPECT_DOUBLE_EQ(rect->yScale, c.scale) << c.width << " " << c.height;
  }
}

TEST(ScaleObjToSize, MeasuresOnScreenAndMultipliesTheScale) {
  auto group = platform::newGroup();
  group->xScale = group->yScale = 2;
  auto rect = std::make_shared<platform::Rect>(100, 50);
  group->add(rect);
  rect->xScale = rect->yScale = 1.5;  // 300 x 150 on screen
  // The target counts on screen, parent's scale included: 150 of 300 is a factor of 0.5, and 1.5
  // times 0.5 leaves 0.75.
  funx::ScaleObjToSize(rect.get(), 150);
  EXPECT_DOUBLE_EQ(rect->xScale, 0.75);
  EXPECT_DOUBLE_EQ(rect->contentBounds().width(), 150);

  auto empty = platform::newGroup();
  // An empty group has no width to divide by, so its scale is left alone.
  funx::ScaleObjToSize(empty.get(), 100);
  EXPECT_EQ(empty->xScale, 1);
  funx::ScaleObjToSize(nullptr, 100);
}

TEST_F(ImagesTest, MakeMaskDrawsABorderedFieldOnce) {
  // The pixel size is the asked size times the retina factor plus 4: 320 gives 324 at factor 1 and
  // 644 at factor 2, and 480 gives 484 and 964.
  struct Case {
    int pixelWidth;
    int wantW, wantH;
  } cases[] = {{360, 324, 484}, {720, 644, 964}};
  for (const auto& c : cases) {
    start(c.pixelWidth);
    harness::Console console;
    auto name = funx::makeMask(app->rt(), 320, 480, "masks");
    ASSERT_EQ(name, std::optional<std::string>("masks/mask-320-480.jpg"));
    std::string path = in(Dir::Caches, *name).string();
    auto size = app->rt().surfaces().pixelSize(path);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->first, c.wantW);
    EXPECT_EQ(size->second, c.wantH);
    std::ifstream f(path, std::ios::binary);
    EXPECT_EQ(f.get(), 0xFF);
    EXPECT_EQ(f.get(), 0xD8);  // a JPEG file
    auto centre = funx_test::pixelAt(path, c.wantW / 2, c.wantH / 2);
    auto corner = funx_test::pixelAt(path, 0, 0);
    ASSERT_TRUE(centre && corner);
    // Near white and near black rather than exact values, because JPEG compression is lossy.
    EXPECT_GT(centre->r + centre->g + centre->b, 3 * 240);
    EXPECT_LT(corner->r + corner->g + corner->b, 3 * 20);
    EXPECT_EQ(console.text(), "");

    // Once made, the file is found and nothing is drawn again.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "kept";
    EXPECT_EQ(funx::makeMask(app->rt(), 320, 480, "masks"), name);
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "kept");
  }
}

TEST_F(ImagesTest, MakeMaskNamesAndFolders) {
  start(360);
  EXPECT_EQ(funx::makeMask(app->rt(), 100, 52),
            std::optional<std::string>("_masks/mask-100-52.jpg"));
  EXPECT_TRUE(fs::exists(in(Dir::Caches, "_masks/mask-100-52.jpg")));
  // The name keeps the fraction of 10.5, and the nested folders are made on the way.
  EXPECT_EQ(funx::makeMask(app->rt(), 10.5, 8, "deep/er"),
            std::optional<std::string>("deep/er/mask-10.5-8.jpg"));
  EXPECT_TRUE(fs::exists(in(Dir::Caches, "deep/er/mask-10.5-8.jpg")));
  harness::Console console;
  // A folder outside the caches directory gives no name, and nothing is created there.
  EXPECT_EQ(funx::makeMask(app->rt(), 8, 8, "../outside"), std::nullopt);
  EXPECT_FALSE(fs::exists(app->data().path() / "outside"));
}

class FadeTest : public ::testing::Test {
 protected:
  harness::App app;
  std::shared_ptr<platform::Rect> rect = std::make_shared<platform::Rect>(10, 10);
  int completed = 0;
  // Counts its calls, so a test can tell a callback that ran once from one that ran twice or not
  // at all.
  std::function<void()> done = [this] { ++completed; };
};

TEST_F(FadeTest, FadeOutEndsVisibleAtAlphaZero) {
  funx::fadeOut(app.rt(), rect, done);
  // Half way at 250 means a default length of 500. The next step goes to 510, past the end, rather
  // than resting on the exact last moment.
  app->advance(250);
  EXPECT_NEAR(rect->alpha, 0.5, 1e-9);
  EXPECT_EQ(completed, 0);
  app->advance(260);
  EXPECT_EQ(rect->alpha, 0);
  EXPECT_TRUE(rect->isVisible);
  EXPECT_EQ(completed, 1);
  app->advance(1000);
  EXPECT_EQ(completed, 1);
}

TEST_F(FadeTest, FadeInOfAHiddenObjectStartsFromZero) {
  rect->isVisible = false;
  rect->alpha = 0.8;
  funx::fadeIn(app.rt(), rect, done, 1000);
  EXPECT_TRUE(rect->isVisible);
  // Already 0 before time moves, so the old alpha of 0.8 does not flash up when the object becomes
  // visible.
  EXPECT_EQ(rect->alpha, 0);
  app->advance(500);
  EXPECT_NEAR(rect->alpha, 0.5, 1e-9);
  app->advance(510);
  EXPECT_EQ(rect->alpha, 1);
  EXPECT_EQ(completed, 1);
}

TEST_F(FadeTest, FadeInOfAVisibleObjectStartsWhereItIs) {
  rect->alpha = 0.4;
  funx::fadeIn(app.rt(), rect);
  app->advance(250);
  // Half of the way from 0.4 to 1 is 0.3, which gives 0.7.
  EXPECT_NEAR(rect->alpha, 0.7, 1e-9);
  app->advance(260);
  EXPECT_EQ(rect->alpha, 1);
  // Without an object there is nothing to fade, and the callback does not run, even after the full
  // length has passed.
  funx::fadeIn(app.rt(), nullptr, done);
  funx::fadeOut(app.rt(), nullptr, done);
  app->advance(600);
  EXPECT_EQ(completed, 0);
}

}  // namespace
