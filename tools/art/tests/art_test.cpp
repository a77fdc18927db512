// Checks of the generator's file writers, catalog rules and font handling.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../src/canvas.h"
#include "../src/finish.h"
#include "../src/gif.h"
#include "../src/picture.h"
#include "../src/scene_kit.h"

namespace fs = std::filesystem;

namespace {

// ART_ROOT comes from the build as a string; the tests look for content/ and cmake/ beneath it.
std::string root() {
  return ART_ROOT;
}

// Empties whatever an earlier call or run left under the same name, so a stale file cannot satisfy
// a test. Two directories needed at once must therefore have different names.
fs::path tempDir(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("orantia-art-test-" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// A file that cannot be opened yields an empty vector, so two missing files would compare equal;
// callers check for existence first.
std::vector<uint8_t> bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A plain GIF reader for the one-frame files the writer makes: returns the
// colour of every pixel, row by row.
std::vector<uint32_t> decodeGif(const std::vector<uint8_t>& f, int& w, int& h) {
  // Skips the six-byte signature and version. Every read of the headers goes through at(), so a
  // truncated file throws instead of reading past the end.
  size_t i = 6;
  auto u16 = [&] {
    int v = f.at(i) | f.at(i + 1) << 8;
    i += 2;
    return v;
  };
  w = u16();
  h = u16();
  uint8_t flags = f.at(i);
  // Steps over the flags, the background index and the aspect ratio, one byte apiece.
  i += 3;
  std::vector<uint32_t> table;
  if (flags & 0x80) {
    // The low three bits hold the table size as a power of two less one: 0 means 2 entries, 7
    // means 256.
    int n = 1 << ((flags & 7) + 1);
    for (int k = 0; k < n; ++k, i += 3)
      table.push_back(f.at(i) << 16 | f.at(i + 1) << 8 | f.at(i + 2));
  }
  EXPECT_EQ(f.at(i), 0x2c);
  // The image descriptor is ten bytes with its 0x2c marker: position, size and flags. They are
  // skipped, as the one frame is taken to fill the picture.
  i += 10;
  int minCode = f.at(i++);
  std::vector<uint8_t> data;
  // Image data comes in blocks led by a length byte, at most 255, and a zero length ends them.
  // Codes may straddle blocks, so the blocks are joined before decoding.
  while (uint8_t n = f.at(i++)) {
    data.insert(data.end(), f.begin() + i, f.begin() + i + n);
    i += n;
  }
  EXPECT_EQ(f.at(i), 0x3b);

  const int clear = 1 << minCode, end = clear + 1;
  std::vector<std::vector<uint8_t>> dict;
  auto reset = [&] {
    // Two slots past the colours stay empty for the clear and end codes, so the first learned
    // string gets number clear + 2. With minCode 2 that is 6.
    dict.assign(clear + 2, {});
    for (int k = 0; k < clear; ++k) dict[k] = {static_cast<uint8_t>(k)};
  };
  reset();
  int width = minCode + 1, prev = -1;
  size_t bit = 0;
  std::vector<uint8_t> out;
  while (bit + width <= data.size() * 8) {
    int code = 0;
    // GIF packs codes from the lowest bit of each byte upwards, so bit b of the code is the b-th
    // one read.
    for (int b = 0; b < width; ++b, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << b;
    if (code == clear) {
      reset();
      width = minCode + 1;
      prev = -1;
      continue;
    }
    if (code == end) break;
    std::vector<uint8_t> entry;
    // The first code after a clear has no predecessor, so it stands for a colour and adds nothing
    // to the dictionary.
    if (prev < 0) {
      entry = dict.at(code);
    } else {
      if (code < static_cast<int>(dict.size())) {
        entry = dict[code];
      } else {
        // The code names the string about to be added, which must be the previous string plus its
        // own first pixel. For pixels 0 0 0 with minCode 2, the codes 0 and 6 arrive: 6 is not yet
        // known, so it becomes {0, 0}.
        entry = dict.at(prev);
        entry.push_back(dict[prev][0]);
      }
      // Codes have at most 12 bits, so the dictionary stops at 4096 entries and stays as it is
      // until a clear code.
      if (dict.size() < 4096) {
        auto added = dict[prev];
        added.push_back(entry[0]);
        dict.push_back(added);
      }
      // The width grows as soon as the next free number needs another bit: at 8 entries, 3-bit
      // codes become 4-bit ones. Writer and reader must switch at the same code, or all later
      // codes are misread.
      if (dict.size() == (1u << width) && width < 12) ++width;
    }
    out.insert(out.end(), entry.begin(), entry.end());
    prev = code;
  }
  std::vector<uint32_t> px;
  for (uint8_t k : out) px.push_back(table.at(k));
  return px;
}

// One picture size and the upper bound on its number of colours; the name becomes part of the
// test's name.
struct GifCase {
  const char* name;
  int w, h, colours;
};

class GifRoundTrip : public testing::TestWithParam<GifCase> {};

TEST_P(GifRoundTrip, DecodesToThePixelsWritten) {
  const GifCase& c = GetParam();
  // The fixed seed gives the same pixels on each run, so a failure can be repeated. A draw of 5
  // becomes the grey 0x050505.
  std::mt19937 rng(7);
  std::vector<uint32_t> px(static_cast<size_t>(c.w) * c.h);
  for (auto& p : px) p = (rng() % c.colours) * 0x010101u;  // distinct 24-bit greys
  int w = 0, h = 0;
  auto decoded = decodeGif(art::encodeGif(c.w, c.h, px), w, h);
  EXPECT_EQ(w, c.w);
  EXPECT_EQ(h, c.h);
  ASSERT_EQ(decoded.size(), px.size());
  EXPECT_EQ(decoded, px);
}

INSTANTIATE_TEST_SUITE_P(Gif, GifRoundTrip,
                         testing::Values(GifCase{"single_pixel", 1, 1, 1},
                                         GifCase{"two_colours", 37, 11, 2},
                                         GifCase{"three_colours", 64, 64, 3},
                                         // Enough codes to fill the table and start anew.
                                         GifCase{"full_table", 300, 200, 256},
                                         GifCase{"seventeen", 129, 77, 17}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gif, FlatPictureStaysSmallAndExact) {
  // The veil: 720 x 1280 of white compresses to a couple of kilobytes.
  std::vector<uint32_t> px(720 * 1280, 0xffffff);
  auto file = art::encodeGif(720, 1280, px);
  EXPECT_LT(file.size(), 4000u);
  int w, h;
  EXPECT_EQ(decodeGif(file, w, h), px);
}

TEST(Gif, RefusesTooManyColoursAndWrongSizes) {
  // 257 different values are one more than a GIF colour table can hold. The second call has an
  // allowed number of colours but 99 pixels for a 10 x 10 picture.
  std::vector<uint32_t> px(257);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>(i);
  EXPECT_THROW(art::encodeGif(257, 1, px), std::runtime_error);
  EXPECT_THROW(art::encodeGif(10, 10, std::vector<uint32_t>(99)), std::runtime_error);
}

struct PngPixels {
  int w = 0, h = 0;
  bool hasAlpha = false;
  std::vector<uint8_t> rgba;
};

// Reads a PNG as 8-bit RGBA, whatever its stored form. If the file cannot be opened or parsed, the
// size stays 0 x 0 and the pixels empty.
PngPixels readPng(const fs::path& p) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  PngPixels out;
  if (!png_image_begin_read_from_file(&img, p.c_str())) return out;
  // Must come before the format is overwritten: until then it describes the file, afterwards the
  // layout wanted in memory.
  out.hasAlpha = img.format & PNG_FORMAT_FLAG_ALPHA;
  img.format = PNG_FORMAT_RGBA;
  out.w = static_cast<int>(img.width);
  out.h = static_cast<int>(img.height);
  out.rgba.resize(PNG_IMAGE_SIZE(img));
  png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr);
  return out;
}

TEST(Png, StoresStraightColourUnderPartialAlpha) {
  art::Canvas c(4, 2);
  cairo_set_source_rgba(c.cr(), 0.2, 0.4, 0.8, 0.5);
  cairo_paint(c.cr());
  auto dir = tempDir("png");
  c.writePng((dir / "half.png").string());
  auto px = readPng(dir / "half.png");
  ASSERT_EQ(px.w, 4);
  ASSERT_EQ(px.h, 2);
  EXPECT_TRUE(px.hasAlpha);
  // Straight colour is 0.2 * 255 = 51, whereas Cairo's premultiplied value would be about 26.
  // Going back from 8-bit premultiplied values loses a little, hence the tolerance of 2.
  EXPECT_NEAR(px.rgba[0], 51, 2);
  EXPECT_NEAR(px.rgba[1], 102, 2);
  EXPECT_NEAR(px.rgba[2], 204, 2);
  EXPECT_NEAR(px.rgba[3], 128, 1);
}

// Alpha is read from the file's own format, not from the RGBA buffer, which has an alpha byte in
// any case.
TEST(Png, OpaquePictureHasNoAlphaChannel) {
  art::Canvas c(3, 3);
  cairo_set_source_rgb(c.cr(), 1, 0, 0);
  cairo_paint(c.cr());
  auto dir = tempDir("opaque");
  c.writePng((dir / "red.png").string());
  auto px = readPng(dir / "red.png");
  EXPECT_FALSE(px.hasAlpha);
  EXPECT_EQ(px.rgba[0], 255);
  EXPECT_EQ(px.rgba[1], 0);
}

TEST(Jpeg, WritesTheCanvasSizeOnWhite) {
  art::Canvas c(40, 30);  // fully transparent: flattened on white
  auto dir = tempDir("jpeg");
  c.writeJpeg((dir / "sub/dir/x.jpg").string(), {85, 85});
  FILE* f = std::fopen((dir / "sub/dir/x.jpg").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  EXPECT_EQ(d.output_width, 40u);
  EXPECT_EQ(d.output_height, 30u);
  std::vector<uint8_t> row(40 * 3);
  JSAMPROW r = row.data();
  int whiteRows = 0;
  while (d.output_scanline < d.output_height) {
    jpeg_read_scanlines(&d, &r, 1);
    whiteRows += row[0] > 250 && row[59] > 250 && row[119] > 250;
  }
  EXPECT_EQ(whiteRows, 30);
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
}

// Builds a catalog row in which just the number and English title matter to the name tests; the
// other fields are filler.
art::Examen examen(int row, const char* english) {
  return {row, english, "", "", true, 1080, 720};
}

TEST(Names, FollowTheFileNameForms) {
  EXPECT_EQ(art::backgroundFile(examen(7, "The People I Met")),
            "assets/backgrounds/7-The People I Met.jpg");
  EXPECT_EQ(art::backgroundFile(examen(12, "A Hard Conversation")),
            "assets/backgrounds/12-A Hard Conversation.jpg");
  // Emblem names are not uniform: row 12 has hyphens where row 7 keeps its spaces. Both forms are
  // pinned here, so a change that makes them alike fails.
  EXPECT_EQ(art::emblemFile(examen(12, "A Hard Conversation")),
            "assets/circles/12-A-Hard-Conversation.png");
  EXPECT_EQ(art::emblemFile(examen(7, "The People I Met")),
            "assets/circles/7-The People I Met.png");
  EXPECT_EQ(art::emblemFile(examen(1, "Gratitude")), "assets/circles/1-Gratitude.png");
  // The suffix goes before the extension, and spaces in the name are left alone.
  EXPECT_EQ(art::withSuffix("assets/step_0.png", "@2x"), "assets/step_0@2x.png");
  EXPECT_EQ(art::withSuffix("assets/backgrounds/9-The Body.jpg", "@2x"),
            "assets/backgrounds/9-The Body@2x.jpg");
}

TEST(Catalog, ReadsTheShippedCatalog) {
  auto rows = art::readCatalog(root() + "/content/catalog.tsv");
  ASSERT_EQ(rows.size(), 34u);
  EXPECT_EQ(rows[4].english, "Forgiveness");
  EXPECT_FALSE(rows[4].whiteButton);
  EXPECT_EQ(rows[4].height, 584);
  EXPECT_TRUE(rows[0].whiteButton);
}

TEST(Catalog, RejectsBrokenFiles) {
  auto dir = tempDir("catalog");
  auto write = [&](const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned. Each call overwrites the same file.
    std::ofstream(dir / "c.tsv") << text;
    return (dir / "c.tsv").string();
  };
  std::string good;
  // A well-formed catalog of 34 rows with eight tab-separated fields; the broken variants below
  // are mostly cut or altered from it.
  for (int i = 1; i <= 34; ++i) good += std::to_string(i) + "\tT\tt\ttheme\twhite\t1080\t720\t9\n";
  EXPECT_NO_THROW(art::readCatalog(write(good)));
  EXPECT_THROW(art::readCatalog(write("1\tT\tt\n")), std::runtime_error);
  // Cuts the text at the start of the last row, leaving 33 sound rows, so the row count alone is
  // at fault.
  EXPECT_THROW(art::readCatalog(write(good.substr(0, good.rfind("34\t")))), std::runtime_error);
  std::string badTone = good;
  // Changes the tone in the first row and no other; one unknown word must be enough to reject the
  // file.
  badTone.replace(badTone.find("white"), 5, "grey");
  EXPECT_THROW(art::readCatalog(write(badTone)), std::runtime_error);
  EXPECT_THROW(art::readCatalog((dir / "missing.tsv").string()), std::runtime_error);
}

class FacesTest : public testing::Test {
 protected:
  // Writes a map file and returns its path. A later call replaces the earlier file, which does no
  // harm because Faces reads the map fully in its constructor.
  std::string map(const std::string& lines) {
    auto dir = tempDir("faces");
    std::ofstream(dir / "fonts.txt") << "# test map\n" << lines;
    return (dir / "fonts.txt").string();
  }
};

TEST_F(FacesTest, SpanishCoverageCatchesAFaceWithoutAccents) {
  const std::string sans = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
  // The packaged EB Garamond Bold has no accented letters.
  const std::string bold = "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Bold.otf";
  if (!fs::exists(sans) || !fs::exists(bold)) GTEST_SKIP() << "font packages not installed";
  EXPECT_TRUE(art::Faces(map("Sans " + sans + "\n")).checkSpanishCoverage());
  // One good face must not hide a bad one: the result is false if any listed face has a gap.
  EXPECT_FALSE(art::Faces(map("Sans " + sans + "\nBold " + bold + "\n")).checkSpanishCoverage());
  // A font file that cannot be opened makes the check return false; it does not throw.
  EXPECT_FALSE(art::Faces(map("Gone /nonexistent/font.ttf\n")).checkSpanishCoverage());
}

TEST_F(FacesTest, ShippedMapCoversSpanishAndNamesTheAppFaces) {
  art::Faces faces(root() + "/cmake/fonts.txt");
  EXPECT_TRUE(faces.checkSpanishCoverage());
  // file() looks a name up in the map without opening the font, so this loop checks the names; the
  // coverage call above has already opened the files.
  for (const char* name :
       {"MyriadPro-Regular", "MyriadPro-Light", "SourceSansPro-Bold", "DISCO___",
        "OpenSans-Regular", "OpenSans-Bold", "OpenSans-Italic", "OpenSans-BoldItalic",
        "EBGaramond-Regular", "EBGaramond-Bold", "EBGaramond-Italic", "EBGaramond-BoldItalic"})
    EXPECT_NO_THROW(faces.file(name)) << name;
  EXPECT_THROW(faces.file("NoSuchFace"), std::runtime_error);
  EXPECT_THROW(art::Faces("/nonexistent/fonts.txt"), std::runtime_error);
}

TEST_F(FacesTest, TextMeasuresAlikeAtTwiceThePixels) {
  // What keeps a picture and its @2x twin the same drawing.
  art::Faces faces(root() + "/cmake/fonts.txt");
  art::Faces::Style s{"OpenSans-Regular", 24};
  art::Canvas one(400, 100), two(800, 200);
  // Twice the pixels at twice the scale, so both canvases share the same user units and the two
  // widths should agree.
  cairo_scale(two.cr(), 2, 2);
  const std::string text = "Elija un tamaño de texto";
  auto a = faces.measure(one.cr(), s, text), b = faces.measure(two.cr(), s, text);
  EXPECT_GT(a.width, 200);
  // Extents come back in whole pixels, so exact equality is not expected; 1% of a width above 200
  // allows a little over 2 pixels.
  EXPECT_NEAR(a.width, b.width, a.width * 0.01);
  EXPECT_GT(faces.measure(one.cr(), s, text + " más largo").width, a.width);
}

TEST(Pictures, SameBytesOnEveryRunAndTwinsAtTwiceTheContentAreaOfTheirClasses) {
  art::Faces faces(root() + "/cmake/fonts.txt");
  auto examens = art::readCatalog(root() + "/content/catalog.tsv");
  std::vector<art::Picture> all;
  art::addInterface(all);
  art::addEmblems(all, examens);
  struct Want {
    const char* path;
    int base, twin, ip5;  // pixel heights
  };
  // @2x: twice the 1200 x 1920 class, where a step mark is 0.12 W wide; for
  // an emblem, 2.5 times a turned 720 x 1280 class, as the examen pictures; a
  // button keeps its 65 units on every class, so its @2x is three times the
  // base, for a scale just under the 3 of @4x. @ip5: twice the tall iPhones'
  // 640 x 1136, or twice the base for the button.
  for (Want want : {Want{"assets/step_3.png", 120, 400, 213},
                    Want{"assets/circles/7-The People I Met.png", 360, 900, 639},
                    Want{"assets/menu-btn-white.png", 72, 216, 144}}) {
    SCOPED_TRACE(want.path);
    const art::Picture* p = nullptr;
    for (const auto& q : all)
      if (q.path == want.path) p = &q;
    ASSERT_NE(p, nullptr);
    auto a = tempDir("run-a"), b = tempDir("run-b");
    art::writePicture(*p, faces, a.string());
    art::writePicture(*p, faces, b.string());
    for (const std::string& f :
         {p->path, art::withSuffix(p->path, "@2x"), art::withSuffix(p->path, "@ip5")}) {
      ASSERT_TRUE(fs::exists(a / f)) << f;
      EXPECT_EQ(bytes(a / f), bytes(b / f)) << f;
    }
    // Nothing of the writing left beside the files.
    for (const auto& e : fs::recursive_directory_iterator(a))
      EXPECT_EQ(e.path().extension() == ".libpng", false) << e.path();
    auto base = readPng(a / p->path), twin = readPng(a / art::withSuffix(p->path, "@2x")),
         ip5 = readPng(a / art::withSuffix(p->path, "@ip5"));
    EXPECT_EQ(base.h, want.base);
    EXPECT_EQ(twin.h, want.twin);
    EXPECT_EQ(twin.w, want.twin * p->w / p->h);
    EXPECT_EQ(ip5.h, want.ip5);
  }
}

// Decodes a JPEG to RGB rows.
struct Rgb {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
};
Rgb readJpeg(const fs::path& p) {
  Rgb out;
  FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return out;
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  out.w = static_cast<int>(d.output_width);
  out.h = static_cast<int>(d.output_height);
  out.px.resize(static_cast<size_t>(out.w) * out.h * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = out.px.data() + static_cast<size_t>(d.output_scanline) * out.w * 3;
    jpeg_read_scanlines(&d, &r, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return out;
}

// A slow vertical gradient from one colour to another (0-255 channels) over
// the whole canvas, the kind of ramp a sky is made of.
void paintVerticalRamp(art::Canvas& c, int h, const double (&from)[3], const double (&to)[3]) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, from[0] / 255.0, from[1] / 255.0, from[2] / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, to[0] / 255.0, to[1] / 255.0, to[2] / 255.0);
  cairo_set_source(c.cr(), g);
  cairo_paint(c.cr());
  cairo_pattern_destroy(g);
}

// The finish with only its dither: no bloom, texture or vignette.
art::Finish ditherOnly() {
  art::Finish plain;
  plain.bloom = 0;
  plain.texture = 0;
  plain.vignette = 0;
  return plain;
}

// Writes the canvas as a JPEG, decodes it and gives the largest change of a
// channel between the means of successive 8-row windows: a slow vertical
// gradient rises by a fraction of a level there, a band shows as a step.
double worstJpegStep(const art::Canvas& c, art::JpegQuality quality,
                     const std::function<double(const uint8_t*)>& channel) {
  auto dir = tempDir("ramp");
  c.writeJpeg((dir / "ramp.jpg").string(), quality);
  auto img = readJpeg(dir / "ramp.jpg");
  EXPECT_EQ(img.h, c.height());
  std::vector<double> rows;
  for (int y = 0; y < img.h; ++y) {
    double sum = 0;
    for (int x = 0; x < img.w; ++x)
      sum += channel(&img.px[(static_cast<size_t>(y) * img.w + x) * 3]);
    rows.push_back(sum / img.w);
  }
  double step = 0;
  for (int y = 24; y + 16 < img.h - 24; y += 8) {
    double a = 0, b = 0;
    for (int k = 0; k < 8; ++k) a += rows[y + k], b += rows[y + 8 + k];
    step = std::max(step, std::abs(b - a) / 8);
  }
  return step;
}

TEST(Backgrounds, TwinsCoverTwiceTheContentAreasAndKeepTheButtonTone) {
  // Row 28 (dark button) and row 1 (white button), drawn for real in every size.
  art::Faces faces(root() + "/cmake/fonts.txt");
  auto examens = art::readCatalog(root() + "/content/catalog.tsv");
  std::vector<art::Picture> scenes;
  art::addScenes(scenes, examens);
  auto dir = tempDir("backgrounds");
  for (int row : {1, 28}) {
    const auto& x = examens[row - 1];
    const art::Picture* p = nullptr;
    for (const auto& s : scenes)
      if (s.path == art::backgroundFile(x)) p = &s;
    ASSERT_NE(p, nullptr);
    art::writePicture(*p, faces, dir.string());
    struct Want {
      const char* suffix;
      int h;
    };
    // The base as the table says; the portrait picture is H tall, so @2x holds
    // 2.5 x 1280 rows and @ip5 2 x 1136.
    for (Want want : {Want{"", x.height}, Want{"@2x", 3200}, Want{"@ip5", 2272}}) {
      SCOPED_TRACE(x.english + want.suffix);
      auto img = readJpeg(dir / art::withSuffix(p->path, want.suffix));
      ASSERT_EQ(img.h, want.h);
      EXPECT_NEAR(img.w, std::lround(static_cast<double>(want.h) * x.width / x.height), 1);
      // The top band, part by part, as the file holds it.
      int band = static_cast<int>(std::lround(img.h * art::kButtonBand));
      for (int part = 0; part < art::kButtonBandParts; ++part) {
        double sum = 0;
        long n = 0;
        for (int y = 0; y < band; ++y)
          for (int xx = img.w * part / art::kButtonBandParts;
               xx < img.w * (part + 1) / art::kButtonBandParts; ++xx, ++n) {
            const uint8_t* q = &img.px[(static_cast<size_t>(y) * img.w + xx) * 3];
            sum += (0.2126 * q[0] + 0.7152 * q[1] + 0.0722 * q[2]) / 255;
          }
        double l = sum / n;
        if (x.whiteButton)
          EXPECT_LE(l, art::kWhiteButtonMaxLuminance + 0.01) << "part " << part;
        else
          EXPECT_GE(l, art::kDarkButtonMinLuminance - 0.01) << "part " << part;
      }
    }
  }
}

TEST(Backgrounds, ToneCheckRefusesABandThatHidesTheButton) {
  art::Canvas light(200, 100), dark(200, 100);
  cairo_set_source_rgb(light.cr(), 0.95, 0.95, 0.92);
  cairo_paint(light.cr());
  cairo_set_source_rgb(dark.cr(), 0.12, 0.15, 0.2);
  cairo_paint(dark.cr());
  EXPECT_NO_THROW(art::checkButtonTone(light.surface(), false, "light"));
  EXPECT_THROW(art::checkButtonTone(light.surface(), true, "light"), std::runtime_error);
  EXPECT_NO_THROW(art::checkButtonTone(dark.surface(), true, "dark"));
  EXPECT_THROW(art::checkButtonTone(dark.surface(), false, "dark"), std::runtime_error);
  // One dark patch anywhere along the band is enough to refuse it.
  cairo_rectangle(light.cr(), 170, 0, 30, 12);
  cairo_set_source_rgb(light.cr(), 0.1, 0.1, 0.1);
  cairo_fill(light.cr());
  EXPECT_THROW(art::checkButtonTone(light.surface(), false, "patch"), std::runtime_error);
}

// Rows of the canvas that hold any paint, as [first, last]; {-1, -1} when none.
std::pair<int, int> paintedRows(const art::Canvas& c) {
  cairo_surface_flush(c.surface());
  const unsigned char* data = cairo_image_surface_get_data(c.surface());
  int stride = cairo_image_surface_get_stride(c.surface()), first = -1, last = -1;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

uint32_t alphaAt(const art::Canvas& c, int x, int y) {
  cairo_surface_flush(c.surface());
  const unsigned char* data = cairo_image_surface_get_data(c.surface());
  return reinterpret_cast<const uint32_t*>(data +
                                           y * cairo_image_surface_get_stride(c.surface()))[x] >>
         24;
}

// The bridge stands on the water line with its arch open above it (no second
// arch hangs below the deck), and its mirror lies wholly below that line.
TEST(SceneKit, BridgeStandsOnTheWaterLineAndItsMirrorLiesBelowIt) {
  const int w = 740, h = 400;
  const double base = 0.7, height = 0.16, span = 0.33, rise = 0.105;
  const int line = static_cast<int>(base * h);
  art::Canvas bridge(w, h), mirror(w, h);
  art::SceneKit(bridge.cr(), w, h)
      .bridge(0.19, 0.81, base, height, span, rise, art::hex("#8b8092"), 5);
  art::SceneKit(mirror.cr(), w, h)
      .bridgeReflection(0.19, 0.81, base, height, span, rise, art::hex("#8b8092"),
                        art::hex("#b9b3c6"), 5);
  auto [top, bottom] = paintedRows(bridge);
  // The deck's crown, a little under the full height where the curve rounds it.
  EXPECT_NEAR(top, (base - height * 0.93) * h, 2);
  EXPECT_LE(bottom, line);
  auto [mtop, mbottom] = paintedRows(mirror);
  EXPECT_GE(mtop, line - 1);
  EXPECT_GT(mbottom, line + height * h * 0.5);
  // Under the arch's crown, and in its mirror, the water shows through.
  int crown = static_cast<int>((base - rise * 0.5) * h), mirrored = 2 * line - crown;
  EXPECT_EQ(alphaAt(bridge, w / 2, crown), 0u);
  EXPECT_EQ(alphaAt(mirror, w / 2, mirrored), 0u);
  // Beside the arch the bridge is solid stone.
  EXPECT_EQ(alphaAt(bridge, static_cast<int>(w * 0.28), line - 4), 255u);
}

double luminanceAt(const art::Canvas& c, int x, int y) {
  cairo_surface_flush(c.surface());
  const unsigned char* data = cairo_image_surface_get_data(c.surface());
  uint32_t p =
      reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(c.surface()))[x];
  return (0.2126 * ((p >> 16) & 255) + 0.7152 * ((p >> 8) & 255) + 0.0722 * (p & 255)) / 255;
}

std::vector<uint32_t> pixels(const art::Canvas& c) {
  cairo_surface_flush(c.surface());
  const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(c.surface()));
  return {data, data + static_cast<size_t>(c.width()) * c.height()};
}

// A rock stands in the sea: the white crests drawn before it do not show
// through its face, and it paints nothing beside its outline.
TEST(SceneKit, RockHidesTheSeaBehindItAndKeepsToItsOutline) {
  const int w = 600, h = 400;
  auto sea = [&](art::Canvas& c) {
    art::SceneKit k(c.cr(), w, h);
    k.sky({{0, art::hex("#f4dcc0")}, {0.5, art::hex("#d9785c")}});
    k.paintedWater(0.5, 1.0, art::hex("#d88f78"), art::hex("#4e3446"), art::hex("#ffffff"), 0.3, 1);
    k.swells(0.52, 0.98, art::hex("#2a1a30"), art::hex("#ffffff"), art::hex("#ffffff"), 2);
    return k;
  };
  art::Canvas plain(w, h), withRock(w, h);
  sea(plain);
  sea(withRock).rock({{0.3, 0.95}, {0.34, 0.62}, {0.5, 0.55}, {0.66, 0.62}, {0.7, 0.95}},
                     art::hex("#3a2630"), 7, 0.12);
  // The crests are there to hide: the open sea has light pixels.
  double brightest = 0;
  for (int y = h * 6 / 10; y < h * 95 / 100; ++y)
    for (int x = w * 42 / 100; x < w * 58 / 100; ++x)
      brightest = std::max(brightest, luminanceAt(plain, x, y));
  EXPECT_GT(brightest, 0.55);
  // Over the rock's face, nothing of them shows.
  double face = 0;
  for (int y = h * 7 / 10; y < h * 9 / 10; ++y)
    for (int x = w * 42 / 100; x < w * 58 / 100; ++x)
      face = std::max(face, luminanceAt(withRock, x, y));
  EXPECT_LT(face, 0.45);
  // Left and right of it, the sea is as it was.
  auto a = pixels(plain), b = pixels(withRock);
  for (int y = 0; y < h; ++y)
    for (int x : {w / 10, w * 9 / 10}) {
      ASSERT_EQ(a[static_cast<size_t>(y) * w + x], b[static_cast<size_t>(y) * w + x])
          << "row " << y << " column " << x;
    }
}

// A house is lit from the scene's light: its long wall shows on the side
// away from the light and lies in shade, the gable end facing the viewer is
// lighter; a light window colour shows as a lit pane, a dark one as glass in
// the dusk.
TEST(SceneKit, HouseTakesTheLightFromTheSideItFaces) {
  const int w = 600, h = 400;
  struct Case {
    double lightX;
    const char* window;
    bool glows;
  } cases[] = {{0.1, "#ffd080", true}, {0.9, "#ffd080", true}, {0.1, "#3a3438", false}};
  for (const auto& c : cases) {
    art::Canvas canvas(w, h);
    art::SceneKit k(canvas.cr(), w, h);
    cairo_set_source_rgb(canvas.cr(), 0.5, 0.55, 0.5);
    cairo_paint(canvas.cr());
    k.glow(c.lightX, 0.3, 0.01, art::hex("#ffffff", 0));
    k.house(0.5, 0.8, 0.5, art::hex("#e8dcc8"), art::hex("#a85a48"), art::hex(c.window));
    // The gable end spans 0.31 of the height around the middle; the long
    // wall runs 0.25 of it further on the far side.
    int gable = w / 2 - static_cast<int>(0.12 * h);
    int awaySide = c.lightX < 0.5 ? 1 : -1;
    int wall = w / 2 + awaySide * static_cast<int>(0.28 * h);
    int row = static_cast<int>(0.8 * h) - static_cast<int>(0.08 * h);
    double lit = art::meanLuminance(canvas.surface(), gable - 4, row - 4, gable + 4, row + 4);
    double shade = art::meanLuminance(canvas.surface(), wall - 4, row - 4, wall + 4, row + 4);
    EXPECT_GT(lit, shade + 0.08) << "light at " << c.lightX;
    // On the light's side there is no wall: the ground shows as it was.
    int open = w / 2 - awaySide * static_cast<int>(0.28 * h);
    double ground = 0.2126 * 0.5 + 0.7152 * 0.55 + 0.0722 * 0.5;
    EXPECT_NEAR(art::meanLuminance(canvas.surface(), open - 4, row - 4, open + 4, row + 4), ground,
                0.01);
    EXPECT_GT(std::abs(shade - ground), 0.04);
    // The left pane of the gable end.
    int px = w / 2 - static_cast<int>(0.08 * h),
        py = static_cast<int>((0.8 - 0.56 * 0.5 * 0.57) * h);
    double pane = art::meanLuminance(canvas.surface(), px - 2, py - 2, px + 2, py + 2);
    if (c.glows)
      EXPECT_GT(pane, 0.75) << "window " << c.window;
    else
      EXPECT_LT(pane, 0.4) << "window " << c.window;
  }
}

// The sun has a soft limb, not the hard edge of a flat disc: across its rim
// no step from one pixel to the next is large, while its core is bright.
TEST(SceneKit, SunHasASoftRimAndABrightCore) {
  const int w = 600, h = 400;
  art::Canvas canvas(w, h);
  art::SceneKit k(canvas.cr(), w, h);
  cairo_set_source_rgb(canvas.cr(), 0.25, 0.4, 0.6);
  cairo_paint(canvas.cr());
  k.sun(0.5, 0.5, 0.1, art::hex("#fff4dc"));
  EXPECT_GT(luminanceAt(canvas, w / 2, h / 2), 0.9);
  double largest = 0, prev = luminanceAt(canvas, w / 2, h / 2);
  for (int x = w / 2 + 1; x < w / 2 + h / 5; ++x) {
    double l = luminanceAt(canvas, x, h / 2);
    largest = std::max(largest, std::abs(l - prev));
    prev = l;
  }
  EXPECT_LT(largest, 0.08);
  EXPECT_LT(prev, 0.75);  // well outside the rim the sky shows again
}

// A limb drawn with round caps is solid at its ends, whichever way it runs:
// where the next limb forks from its tip or a trunk meets the ground the
// ground does not show through, and a translucent limb is no denser where
// cap and band overlap than along its middle.
TEST(SceneKit, CappedStrokeIsSolidAtItsEndsWhicheverWayItRuns) {
  const int w = 200, h = 200;
  struct Case {
    const char* name;
    std::vector<art::SceneKit::Pt> pts;
  };
  const std::vector<Case> cases = {
      {"rightward", {{40, 100}, {100, 100}, {160, 100}}},
      {"leftward", {{160, 100}, {100, 100}, {40, 100}}},
      {"upward bend", {{100, 170}, {90, 110}, {130, 40}}},
      {"downward bend", {{130, 40}, {90, 110}, {100, 170}}},
  };
  const double width = 24;
  for (const auto& [name, pts] : cases)
    for (double alpha : {1.0, 0.5}) {
      SCOPED_TRACE(std::string(name) + (alpha < 1 ? ", translucent" : ", opaque"));
      art::Canvas c(w, h);
      cairo_set_source_rgb(c.cr(), 0.05, 0.1, 0.4);
      cairo_paint(c.cr());
      cairo_set_source_rgba(c.cr(), 0.95, 0.85, 0.3, alpha);
      art::SceneKit::taperedLine(c.cr(), pts, width, width);
      auto px = pixels(c);
      auto at = [&](double x, double y) {
        return px[static_cast<size_t>(std::lround(y)) * w + static_cast<size_t>(std::lround(x))];
      };
      const auto& mid = pts[1];
      uint32_t body = at(mid.x, mid.y);
      ASSERT_NE(body, at(5, 5)) << "the stroke shows over the ground";
      // Every pixel well within the cap circle at each end, both the half
      // over the band and the half beyond it, has the body's colour.
      for (const auto& end : {pts.front(), pts.back()})
        for (int dy = -8; dy <= 8; dy += 2)
          for (int dx = -8; dx <= 8; dx += 2) {
            if (dx * dx + dy * dy > 64) continue;
            ASSERT_EQ(at(end.x + dx, end.y + dy), body) << "at " << end.x + dx << "," << end.y + dy;
          }
    }
}

// A rainbow is light, in the order light takes: red on the outside of the
// bow, violet inside, the second bow beyond with the order turned round, and
// the sky within the bow brighter than the band between the two.
TEST(SceneKit, RainbowKeepsTheOrderOfItsColours) {
  const int w = 600, h = 400;
  art::Canvas c(w, h);
  cairo_set_source_rgb(c.cr(), 0.5, 0.56, 0.63);
  cairo_paint(c.cr());
  art::SceneKit k(c.cr(), w, h);
  const double r = 0.6, R = r * h;
  k.rainbow(0.5, 1.0, r, 0.8);
  auto px = pixels(c);
  // Red less blue, along the bow's top: positive where it is red.
  auto redness = [&](double radius) {
    uint32_t p = px[static_cast<size_t>(h - std::lround(radius)) * w + w / 2];
    return static_cast<int>((p >> 16) & 255) - static_cast<int>(p & 255);
  };
  const double first = R * 0.97, firstWidth = R * 0.11, second = R * 1.28, secondWidth = R * 0.13;
  EXPECT_GT(redness(first + firstWidth * 0.36) - redness(first - firstWidth * 0.28), 40);
  EXPECT_GT(redness(second - secondWidth * 0.28) - redness(second + secondWidth * 0.36), 8);
  EXPECT_GT(luminanceAt(c, w / 2, h - static_cast<int>(R * 0.82)),
            luminanceAt(c, w / 2, h - static_cast<int>(R * 1.12)) + 0.02);
}

// A river lies in its bed: the ground well beside it is untouched, and the
// far reach, which mirrors the sky, is paler than the near one.
TEST(SceneKit, RiverKeepsToItsBedAndIsPalerFarOff) {
  const int w = 400, h = 400;
  auto ground = [&](art::Canvas& c) {
    cairo_set_source_rgb(c.cr(), 0.3, 0.5, 0.3);
    cairo_paint(c.cr());
  };
  art::Canvas plain(w, h), withRiver(w, h);
  ground(plain);
  ground(withRiver);
  art::SceneKit k(withRiver.cr(), w, h);
  k.glow(0.8, 0.2, 0.01, art::hex("#ffffff", 0));
  k.river({{0.5, 1.02}, {0.45, 0.75}, {0.5, 0.5}}, 0.3, 0.05, art::hex("#dfe8f0"),
          art::hex("#3f6f8f"), art::hex("#ffffff"), art::hex("#4d804d"), 3);
  auto a = pixels(plain), b = pixels(withRiver);
  for (int y = 0; y < h; ++y)
    for (int x : {w / 20, w * 19 / 20})
      ASSERT_EQ(a[static_cast<size_t>(y) * w + x], b[static_cast<size_t>(y) * w + x])
          << "row " << y << " column " << x;
  // Above its far end the ground is untouched too.
  for (int x = 0; x < w; x += 7)
    ASSERT_EQ(a[static_cast<size_t>(h / 3) * w + x], b[static_cast<size_t>(h / 3) * w + x]);
  double farOff =
      art::meanLuminance(withRiver.surface(), w / 2 - 4, h * 53 / 100, w / 2 + 4, h * 57 / 100);
  double nearBy =
      art::meanLuminance(withRiver.surface(), w / 2 - 20, h * 90 / 100, w / 2 + 20, h * 95 / 100);
  EXPECT_GT(farOff, nearBy + 0.2);
  uint32_t mid = b[static_cast<size_t>(h * 85 / 100) * w + w / 2];
  EXPECT_GT(static_cast<int>(mid & 255), static_cast<int>((mid >> 8) & 255));  // water, not grass
}

// Nightfall's sky is a night sky: the moon and the stars can be seen in the
// clear gap under the cloud deck, and the drawing is the same every time.
TEST(Backgrounds, NightfallShowsItsMoonInADarkSky) {
  art::Faces faces(root() + "/cmake/fonts.txt");
  auto examens = art::readCatalog(root() + "/content/catalog.tsv");
  std::vector<art::Picture> scenes;
  art::addScenes(scenes, examens);
  const auto& x = examens[26 - 1];
  const art::Picture* p = nullptr;
  for (const auto& s : scenes)
    if (s.path == art::backgroundFile(x)) p = &s;
  ASSERT_NE(p, nullptr);
  auto draw = [&](art::Canvas& c) {
    p->draw(c.cr(), art::Env{faces, static_cast<double>(p->w), static_cast<double>(p->h)});
  };
  art::Canvas once(p->w, p->h), again(p->w, p->h);
  draw(once);
  draw(again);
  EXPECT_TRUE(pixels(once) == pixels(again));
  int w = p->w, h = p->h;
  double sky = art::meanLuminance(once.surface(), w / 20, h * 28 / 100, w / 2, h / 2);
  EXPECT_LT(sky, 0.3);
  EXPECT_GT(luminanceAt(once, w * 72 / 100, h * 38 / 100), 0.85);
  // A few stars: small points well above the sky around them.
  int stars = 0;
  for (int y = h * 26 / 100; y < h / 2; ++y)
    for (int xx = 2; xx < w / 2; ++xx)
      if (luminanceAt(once, xx, y) > sky + 0.3) ++stars;
  EXPECT_GT(stars, 10);
}

TEST(Finish, TurnsTheStepsOfAGradientIntoARampWithoutBands) {
  // A slow dark gradient: eight-bit steps every 32 rows, the bands a sky shows.
  const int w = 96, h = 640;
  art::Canvas c(w, h);
  paintVerticalRamp(c, h, {40, 60, 90}, {60, 80, 110});
  const art::Finish plain = ditherOnly();
  auto rowMeans = [&] {
    cairo_surface_flush(c.surface());
    std::vector<double> out;
    for (int y = 0; y < h; ++y)
      out.push_back(art::meanLuminance(c.surface(), 0, y, w, y + 1) * 255);
    return out;
  };
  auto before = rowMeans();
  double biggestStep = 0;
  for (int y = 1; y < h; ++y)
    biggestStep = std::max(biggestStep, std::abs(before[y] - before[y - 1]));
  ASSERT_GT(biggestStep, 0.8);  // the fixture does have bands
  art::finishPainting(c.surface(), 5, plain);
  auto after = rowMeans();
  // Compare means over 8-row windows: the ramp rises evenly, no step stands out.
  double worst = 0;
  for (int y = 24; y + 16 < h - 24; y += 8) {
    double a = 0, b = 0;
    for (int k = 0; k < 8; ++k) a += after[y + k], b += after[y + 8 + k];
    worst = std::max(worst, std::abs(b - a) / 8);
  }
  EXPECT_LT(worst, 0.45);
  EXPECT_NEAR(after[h / 2], before[h / 2], 1.0);  // the colour itself stays

  // The ramp survives the JPEG of every size, at the base's quality and the
  // twins' lower one: no step of more than one level. Without the block means
  // held to one level, a lower quality rounds the 8 x 8 blocks of a slow
  // gradient into steps of two levels and more.
  auto luma = [](const uint8_t* q) { return 0.2126 * q[0] + 0.7152 * q[1] + 0.0722 * q[2]; };
  EXPECT_LE(worstJpegStep(c, art::kSceneQuality, luma), 1.0 + 1e-9);
  EXPECT_LE(worstJpegStep(c, art::kSceneTwinQuality, luma), 1.0 + 1e-9);
  EXPECT_LE(worstJpegStep(c, {50, 50}, luma), 1.0 + 1e-9);
  EXPECT_GT(worstJpegStep(c, {50, 50, 0}, luma), 1.5);  // the measure does see the steps
}

// The colour is kept more coarsely than the brightness, at half resolution:
// a sky's blue turning to a warm horizon still changes evenly, without steps
// of its hue or saturation.
TEST(Finish, KeepsTheColourOfASkyGradientWithoutSteps) {
  const int w = 96, h = 640;
  art::Canvas c(w, h);
  paintVerticalRamp(c, h, {70, 112, 190}, {120, 138, 170});
  art::finishPainting(c.surface(), 5, ditherOnly());
  // The two colour differences of the JPEG's own colour space. They are
  // rounded to eight bits before the transform and again after it, so even a
  // fine table leaves steps of a level and more; 1.5 is above those.
  using Channel = double (*)(const uint8_t*);
  Channel blue = [](const uint8_t* q) { return -0.168736 * q[0] - 0.331264 * q[1] + 0.5 * q[2]; };
  Channel red = [](const uint8_t* q) { return 0.5 * q[0] - 0.418688 * q[1] - 0.081312 * q[2]; };
  for (Channel chroma : {blue, red}) {
    EXPECT_LE(worstJpegStep(c, art::kSceneQuality, chroma), 1.5);
    EXPECT_LE(worstJpegStep(c, art::kSceneTwinQuality, chroma), 1.5);
  }
  // The usual tables alone, at a quality of 74, round the colour's block
  // means into steps of two levels.
  EXPECT_GT(std::max(worstJpegStep(c, {74, 74, 0}, blue), worstJpegStep(c, {74, 74, 0}, red)), 1.5);
}

TEST(Finish, SameSeedSamePixels) {
  auto paint = [](uint64_t seed) {
    art::Canvas c(64, 64);
    cairo_set_source_rgb(c.cr(), 0.5, 0.6, 0.7);
    cairo_paint(c.cr());
    art::finishPainting(c.surface(), seed);
    cairo_surface_flush(c.surface());
    const unsigned char* d = cairo_image_surface_get_data(c.surface());
    return std::vector<uint8_t>(d, d + cairo_image_surface_get_stride(c.surface()) * 64);
  };
  EXPECT_EQ(paint(3), paint(3));
  EXPECT_NE(paint(3), paint(4));  // the texture follows its seed
}

TEST(Pictures, EveryExamenHasItsBackgroundAndEmblem) {
  auto examens = art::readCatalog(root() + "/content/catalog.tsv");
  std::vector<art::Picture> all;
  art::addEmblems(all, examens);
  art::addScenes(all, examens);
  for (const auto& x : examens) {
    int found = 0;
    for (const auto& p : all) {
      if (p.path == art::backgroundFile(x)) {
        ++found;
        EXPECT_EQ(p.w, x.width);
        EXPECT_EQ(p.h, x.height);
        EXPECT_TRUE(p.retina);
      }
      if (p.path == art::emblemFile(x)) ++found;
    }
    // The count must be exactly 2, one background and one emblem, so a path produced twice fails
    // just as a missing one does.
    EXPECT_EQ(found, 2) << x.english;
  }
}

}  // namespace
