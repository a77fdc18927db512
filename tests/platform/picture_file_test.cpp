// Picture sizes read from headers, and JPEGs decoded at the size they are shown.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "harness.h"
#include "platform/render/picture_file.h"
#include "platform/render/renderer.h"

using namespace platform;

namespace {
std::string writePicture(const harness::TempDir& dir, const std::string& name, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
  std::string path = (dir.path() / name).string();
  if (name.ends_with(".png"))
    IMG_SavePNG(s, path.c_str());
  else
    IMG_SaveJPG(s, path.c_str(), 90);
  SDL_FreeSurface(s);
  return path;
}
}  // namespace

TEST(PictureFile, SizesComeFromTheHeaderAndNonsenseIsRefused) {
  harness::TempDir dir;
  EXPECT_EQ(readPictureSize(writePicture(dir, "a.png", 37, 21)), std::make_pair(37, 21));
  EXPECT_EQ(readPictureSize(writePicture(dir, "b.jpg", 160, 96)), std::make_pair(160, 96));
  std::string gif = (dir.path() / "c.gif").string();
  std::ofstream(gif, std::ios::binary) << std::string("GIF89a\x05\x00\x03\x00", 10);
  EXPECT_EQ(readPictureSize(gif), std::make_pair(5, 3));
  for (const std::string& bytes :
       {std::string("not a picture at all"), std::string("\x89PNG"),
        std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x00\x00\x00", 11), std::string()}) {
    std::string bad = (dir.path() / "bad").string();
    std::ofstream(bad, std::ios::binary) << bytes;
    EXPECT_EQ(readPictureSize(bad), std::nullopt) << bytes;
  }
  EXPECT_EQ(readPictureSize((dir.path() / "missing.png").string()), std::nullopt);
}

TEST(PictureFile, AJpegIsDecodedAtTheSmallestEighthAsLargeAsShown) {
  harness::TempDir dir;
  std::string jpg = writePicture(dir, "p.jpg", 800, 400);
  struct Case {
    int w, h, eighths;
  } cases[] = {{800, 400, 8}, {0, 0, 8}, {400, 200, 4}, {401, 100, 5}, {90, 10, 1}, {5000, 10, 8}};
  for (const Case& c : cases) {
    int used = 0;
    SDL_Surface* s = decodeJpegAtLeast(jpg, c.w, c.h, &used);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(used, c.eighths) << c.w << "x" << c.h;
    EXPECT_EQ(s->w, 800 * c.eighths / 8);
    EXPECT_GE(s->w, std::min(c.w, 800));
    // The colour survives the scaling.
    Uint32 px = static_cast<Uint32*>(s->pixels)[0];
    EXPECT_NEAR(static_cast<int>((px >> 16) & 0xFF), 200, 6);
    SDL_FreeSurface(s);
  }
  EXPECT_EQ(decodeJpegAtLeast(writePicture(dir, "q.png", 8, 8), 4, 4), nullptr);

  // Through the cache: a size known without decoding, a small draw decoded small.
  SurfaceCache cache;
  EXPECT_EQ(cache.pixelSize(jpg), std::make_pair(800, 400));
  std::string key;
  SDL_Surface* small = cache.loadForSize(jpg, 200, 100, key);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->w, 200);
  EXPECT_EQ(key, cache.keyFor(jpg, 200, 100));
  cache.release(key);
  EXPECT_EQ(cache.loadForSize(jpg, 800, 400, key)->w, 800);
}
