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
// The ending of the name picks the encoder: ".png" is saved without loss, and any other name
// becomes a JPEG at quality 90. Each pixel has the same colour, so a test can read one pixel of a
// decoded JPEG and expect nearly the same values.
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
  // The length of 10 is given because the text holds zero bytes, at the first of which a plain C
  // string would end. Width and height are 16-bit with the low byte first, so 05 00 and 03 00 read
  // as 5 by 3. The file stops right after them: the size has to come from the header alone.
  std::ofstream(gif, std::ios::binary) << std::string("GIF89a\x05\x00\x03\x00", 10);
  EXPECT_EQ(readPictureSize(gif), std::make_pair(5, 3));
  // Plain text, a PNG signature cut short, a JPEG frame header that gives 0 by 0, and an empty
  // file.
  for (const std::string& bytes :
       {std::string("not a picture at all"), std::string("\x89PNG"),
        std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x00\x00\x00", 11), std::string()}) {
    std::string bad = (dir.path() / "bad").string();
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the size is read.
    std::ofstream(bad, std::ios::binary) << bytes;
    EXPECT_EQ(readPictureSize(bad), std::nullopt) << bytes;
  }
  EXPECT_EQ(readPictureSize((dir.path() / "missing.png").string()), std::nullopt);
}

TEST(PictureFile, AJpegIsDecodedAtTheSmallestEighthAsLargeAsShown) {
  harness::TempDir dir;
  std::string jpg = writePicture(dir, "p.jpg", 800, 400);
  // The expected eighths are the fewest that cover both sides: for 401x100, 4/8 of 800 is 400, one
  // pixel short, so 5/8 (500) is used. A request of 0x0 means full size, and one wider than the
  // file stops at 8/8.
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
  // The next load overwrites the key, so the small surface is released while its key is still
  // known.
  cache.release(key);
  EXPECT_EQ(cache.loadForSize(jpg, 800, 400, key)->w, 800);
}

TEST(PictureFile, APartOfAJpegIsThePixelsOfTheWholeDecoded) {
  // Colour that changes from pixel to pixel, so a part decoded one pixel or
  // one block off, or filtered otherwise at its edges, shows.
  harness::TempDir dir;
  SDL_Surface* pattern = SDL_CreateRGBSurfaceWithFormat(0, 203, 117, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < pattern->h; ++y)
    for (int x = 0; x < pattern->w; ++x)
      static_cast<Uint32*>(pattern->pixels)[y * pattern->pitch / 4 + x] =
          0xFF000000u | static_cast<Uint32>((x * 37 + y * 11) % 256) << 16 |
          static_cast<Uint32>((x * x + y * 5) % 256) << 8 | static_cast<Uint32>((y * y) % 256);
  std::string jpg = (dir.path() / "pattern.jpg").string();
  ASSERT_EQ(IMG_SaveJPG(pattern, jpg.c_str(), 85), 0);
  SDL_FreeSurface(pattern);
  // A shipped photo besides: its colour is stored at half size, which
  // libjpeg smooths from neighbouring samples, also across a part's edge.
  std::string photo = harness::resourceDir() + "/assets/mountain.jpg";
  struct Case {
    const std::string& file;
    // The part is given in pixels of the scaled picture, not of the file: at 1/8 the 203x117
    // pattern is only about 25x14.
    int fileW, fileH, eighths, x, y, w, h;
  } cases[] = {
      {jpg, 203, 117, 8, 0, 0, 203, 117},        {jpg, 203, 117, 8, 37, 21, 90, 50},
      {jpg, 203, 117, 8, 150, 100, 53, 17},      {jpg, 203, 117, 5, 3, 9, 70, 40},
      {jpg, 203, 117, 1, 1, 1, 20, 10},          {jpg, 203, 117, 8, 202, 116, 1, 1},
      {photo, 1920, 1280, 8, 100, 0, 600, 1280}, {photo, 1920, 1280, 8, 1001, 3, 583, 1270},
      {photo, 1920, 1280, 6, 333, 5, 400, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + std::to_string(c.eighths) + "/8 " + std::to_string(c.x) + "," +
                 std::to_string(c.y) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    int used = 0;
    // The division rounds down, yet still selects the wanted scale: 203 * 5 / 8 asks for 126,
    // which 4/8 (about 101) cannot cover. The assertion on the scale used confirms it, since
    // pixels of two different scales could not be compared.
    SDL_Surface* whole =
        decodeJpegAtLeast(c.file, c.fileW * c.eighths / 8, c.fileH * c.eighths / 8, &used);
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(used, c.eighths);
    SDL_Surface* part = decodeJpegPart(c.file, c.eighths, c.x, c.y, c.w, c.h);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->w, c.w);
    ASSERT_EQ(part->h, c.h);
    int worst = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        // The pitch counts bytes and a pixel takes four, hence the division.
        Uint32 a = static_cast<Uint32*>(part->pixels)[y * part->pitch / 4 + x];
        Uint32 b = static_cast<Uint32*>(whole->pixels)[(c.y + y) * whole->pitch / 4 + c.x + x];
        for (int shift : {0, 8, 16, 24})
          worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                           static_cast<int>((b >> shift) & 0xFF)));
      }
    // No tolerance here: both come from the same JPEG data, so even one level of difference means
    // the part was decoded differently.
    EXPECT_EQ(worst, 0);
    SDL_FreeSurface(part);
    SDL_FreeSurface(whole);
  }
  // A part beyond the picture, a bad scale, or a file that is no JPEG.
  EXPECT_EQ(decodeJpegPart(jpg, 8, 200, 0, 10, 10), nullptr);
  EXPECT_EQ(decodeJpegPart(jpg, 0, 0, 0, 10, 10), nullptr);
  // The part lies inside the 8x8 picture, so only the file format can be the cause of the refusal.
  EXPECT_EQ(decodeJpegPart(writePicture(dir, "r.png", 8, 8), 8, 0, 0, 4, 4), nullptr);
}
