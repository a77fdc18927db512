#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../../tools/fontmetrics/measure.h"
#include "harness.h"
#include "platform/text/fonts.h"
#include "textrender/fontmetrics.h"

namespace fs = std::filesystem;

namespace {

const fs::path kOpenSans = "/usr/share/fonts/truetype/open-sans";
const fs::path kGaramond = "/usr/share/fonts/opentype/ebgaramond";

// Looks beside the app binary when the environment names one, otherwise one folder above the test
// program's own: /b/tests/unit leads to /b/fontmetrics. If the link can't be read, the result is
// the bare relative name.
fs::path toolPath() {
  if (const char* app = std::getenv("ORANTIA_BINARY"))
    return fs::path(app).parent_path() / "fontmetrics";
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "fontmetrics";
}

// Discards the output and gives the exit code, or -1 when the shell did not end normally. A crash
// therefore can't pass for one of the codes 0, 1 and 2 that the tests expect.
int run(const std::string& command) {
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A missing file reads as an empty string, so a caller comparing two reads must also check that
// they hold something.
std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tool measures as the platform's text module does, so the metrics it
// writes describe the faces text is drawn with.
TEST(Measure, AgreesWithThePlatformTextModule) {
  harness::App app;
  fontmeasure::Library lib;
  for (const fs::path& file :
       {kOpenSans / "OpenSans-Regular.ttf", kOpenSans / "OpenSans-BoldItalic.ttf",
        kGaramond / "EBGaramond12-Regular.otf"}) {
    std::string error;
    auto face = lib.measure(file.string(), "fonts/X", &error);
    ASSERT_TRUE(face) << error;
    // Named inside its folder: the registry opens no file outside its resources.
    auto& reg = app.rt().fonts();
    reg.setResourceDir(file.parent_path().string());
    platform::text::FaceMetrics pm = reg.metrics(file.filename().string());
    // The registry's figures are for size 1 and the record's for size 72, hence the factor below;
    // the descender also changes sign.
    const auto& n = face->numbers;
    EXPECT_EQ(n[0], 72) << file;
    EXPECT_NEAR(n[3], pm.ascender * 72, 1e-9) << file;
    EXPECT_NEAR(n[4], -pm.descender * 72, 1e-9) << file;
    EXPECT_NEAR(n[8], reg.measure(file.filename().string(), 72, "X"), 1e-9) << file;  // advance
    // The sample letter stands on the baseline and reaches up to the cap height.
    EXPECT_NEAR(n[11], 0, 1.5) << file;
    EXPECT_GT(n[13] - n[11], 0.5 * n[3]) << file;
    EXPECT_LT(n[13], n[3]) << file;
    EXPECT_LE(n[10], n[12]) << file;
    EXPECT_GE(n[7], n[8]) << file;  // no advance beyond the widest
    // The line starts with "fonts/X = ", which is 10 characters, and the parser takes just the
    // numbers after it. A longer name above needs a larger offset.
    auto record = fontmetrics::parseRecord(fontmeasure::metricsLine(*face).substr(10));
    ASSERT_TRUE(record) << fontmeasure::metricsLine(*face);
    EXPECT_EQ(record->ascender, n[3]);
    EXPECT_EQ(record->y2, n[13]);
  }
}

TEST(Measure, RefusesFilesThatAreNotFonts) {
  harness::TempDir dir;
  std::ofstream(dir.path() / "fake.ttf") << "not a font";
  fontmeasure::Library lib;
  std::string error;
  EXPECT_FALSE(lib.measure((dir.path() / "fake.ttf").string(), "fonts/fake", &error));
  EXPECT_NE(error.find("fake.ttf"), std::string::npos) << error;
  EXPECT_FALSE(lib.measure((dir.path() / "absent.ttf").string(), "fonts/absent", &error));
}

TEST(Measure, NumbersReadBackExactlyWithoutExponents) {
  // Includes values that default stream formatting would give an exponent, 1e-7 and 123456789, and
  // 1/3, which comes back as the same double only with enough digits.
  for (double v : {90.0, 19.728, -19.728, 76.95703125, 0.1, 1e-7, 123456789.0, -0.0, 1.0 / 3}) {
    std::string t = fontmeasure::formatNumber(v);
    EXPECT_EQ(t.find_first_of("eE"), std::string::npos) << t;
    auto back = funx::parseNumber(t);
    ASSERT_TRUE(back) << t;
    EXPECT_EQ(*back, v) << t;
  }
  EXPECT_EQ(fontmeasure::formatNumber(90), "90");
  // -0.0 compares equal to 0.0, so the loop can't tell them apart and the text is checked here.
  EXPECT_EQ(fontmeasure::formatNumber(-0.0), "0");
}

// The bold flag and the weight are set apart, so a case can hold a heavy face that is not flagged
// bold. The defaults are ordinary weight and width.
fontmeasure::FaceInfo face(std::string name, bool bold, bool italic, int weight = 400,
                           int widthClass = 5) {
  fontmeasure::FaceInfo f;
  f.name = std::move(name);
  f.bold = bold;
  f.italic = italic;
  f.weight = weight;
  f.widthClass = widthClass;
  return f;
}

// Each expected entry maps a name the pattern would form, base plus -Bold, -Italic or -BoldItalic,
// to the face standing in for it. For fonts/Open, CondBold loses by its width 3 and ExtraBold by
// its weight 800, so Heavy with 5 and 700 wins; Oblique at 400 beats LightItalic at 300. A style
// without a candidate gets no entry, and a name without a hyphen is itself the base.
TEST(Variations, OnlyFacesTheNamePatternMisses) {
  using Map = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    std::vector<fontmeasure::FaceInfo> faces;
    Map want;
  } cases[] = {
      {"pattern names need no entry",
       {face("fonts/Sans-Regular", false, false), face("fonts/Sans-Bold", true, false, 700),
        face("fonts/Sans-Italic", false, true), face("fonts/Sans-BoldItalic", true, true, 700)},
       {}},
      {"other names stand in",
       {face("fonts/Baskerville-Roman", false, false),
        face("fonts/Baskerville-SemiBold", true, false, 600),
        face("fonts/Baskerville-Oblique", false, true)},
       {{"fonts/Baskerville-Bold", "fonts/Baskerville-SemiBold"},
        {"fonts/Baskerville-Italic", "fonts/Baskerville-Oblique"}}},
      {"weight stands in when no face is flagged bold",
       {face("fonts/Garamond-Regular", false, false),
        face("fonts/Garamond-Semibold", false, false, 600),
        face("fonts/Garamond-Light", false, false, 300)},
       {{"fonts/Garamond-Bold", "fonts/Garamond-Semibold"}}},
      {"normal width and nearest weight win",
       {face("fonts/Open-Regular", false, false), face("fonts/Open-CondBold", true, false, 700, 3),
        face("fonts/Open-ExtraBold", true, false, 800), face("fonts/Open-Heavy", true, false, 700),
        face("fonts/Open-LightItalic", false, true, 300), face("fonts/Open-Oblique", false, true)},
       {{"fonts/Open-Bold", "fonts/Open-Heavy"}, {"fonts/Open-Italic", "fonts/Open-Oblique"}}},
      {"bases are told apart",
       {face("fonts/A-Regular", false, false), face("fonts/B-Heavy", true, false, 700)},
       {{"fonts/B-Bold", "fonts/B-Heavy"}}},
      {"a lone face of a style stands for that style",
       {face("fonts/DISCO___", true, true, 700)},
       {{"fonts/DISCO___-BoldItalic", "fonts/DISCO___"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(fontmeasure::variations(c.faces), c.want) << c.what;
}

// SetUp makes just the fonts folder; the tool has to create scripts/textrender itself. The layout
// under dir_ is that of a resource directory, so a test can hand it to an app unchanged.
class Tool : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = toolPath();
    ASSERT_TRUE(fs::exists(tool_)) << tool_ << " is built with the app (target fontmetrics)";
    fs::create_directories(fonts());
  }
  fs::path fonts() const { return dir_.path() / "fonts"; }
  fs::path out(const char* name) const { return dir_.path() / "scripts/textrender" / name; }
  // The extra text is appended as it stands, so it must begin with a space. Paths are not quoted
  // for the shell and must hold no spaces.
  std::string command(const std::string& extra = "") const {
    return tool_.string() + " --fonts-dir " + fonts().string() + " --out-metrics " +
           out("fontmetrics.txt").string() + " --out-variations " +
           out("fontvariations.txt").string() + extra;
  }
  fs::path tool_;
  harness::TempDir dir_;
};

TEST_F(Tool, WritesFilesTheEngineReads) {
  // Records are named by file, so the copies get new names: the Sans ones miss the pattern and
  // need variations, the Serif ones fit it, and the upper-case .OTF must still count as a font.
  const std::pair<fs::path, const char*> copies[] = {
      {kOpenSans / "OpenSans-Regular.ttf", "Sans-Roman.ttf"},
      {kOpenSans / "OpenSans-Bold.ttf", "Sans-Heavy.ttf"},
      {kOpenSans / "OpenSans-Italic.ttf", "Sans-Slanted.ttf"},
      {kOpenSans / "OpenSans-BoldItalic.ttf", "Sans-HeavySlanted.ttf"},
      {kGaramond / "EBGaramond12-Regular.otf", "Serif-Regular.otf"},
      {kGaramond / "EBGaramond12-Bold.otf", "Serif-Bold.OTF"},
  };
  for (const auto& [from, to] : copies) fs::copy_file(from, fonts() / to);
  std::ofstream(fonts() / "README") << "not a font, not measured";
  // A file named on the command line joins the folder's fonts.
  ASSERT_EQ(run(command(" " + (kGaramond / "EBGaramond12-Italic.otf").string())), 0);

  harness::App app;
  app->storage().set(platform::Dir::Resource, dir_.str());
  harness::Console console;
  fontmetrics::Metrics m = fontmetrics::load(app.rt());
  EXPECT_EQ(console.text(), "");
  std::vector<std::string> names;
  for (const auto& [name, r] : m.metrics) names.push_back(name);
  // A name is "fonts/" plus the file's stem, even for the font given by a path outside the folder.
  EXPECT_EQ(names, (std::vector<std::string>{"fonts/EBGaramond12-Italic", "fonts/Sans-Heavy",
                                             "fonts/Sans-HeavySlanted", "fonts/Sans-Roman",
                                             "fonts/Sans-Slanted", "fonts/Serif-Bold",
                                             "fonts/Serif-Regular"}));
  ASSERT_TRUE(m.variations);
  EXPECT_EQ(*m.variations,
            (fontmetrics::Variations{{"fonts/Sans-Bold", "fonts/Sans-Heavy"},
                                     {"fonts/Sans-Italic", "fonts/Sans-Slanted"},
                                     {"fonts/Sans-BoldItalic", "fonts/Sans-HeavySlanted"}}));
  auto bold = fontmetrics::resolveVariation(m, "fonts/Sans-Roman", "", "b");
  EXPECT_EQ(bold.font, "fonts/Sans-Heavy");
  EXPECT_EQ(fontmetrics::resolveVariation(m, bold.font, bold.variation, "i").font,
            "fonts/Sans-HeavySlanted");
  // Each record hangs text as the face does.
  for (const auto& [from, to] : copies) {
    std::string name = "fonts/" + fs::path(to).stem().string();
    auto& reg = app.rt().fonts();
    // m is already loaded, so pointing the registry at the source font's folder does not disturb
    // it.
    reg.setResourceDir(fs::path(from).parent_path().string());
    EXPECT_NEAR(m.getMetrics(name).ascent, reg.metrics(fs::path(from).filename().string()).ascender,
                1e-12)
        << name;
  }
}

TEST_F(Tool, RerunningLeavesIdenticalFiles) {
  fs::copy_file(kOpenSans / "OpenSans-Regular.ttf", fonts() / "Sans-Regular.ttf");
  ASSERT_EQ(run(command()), 0);
  std::string first = readFile(out("fontmetrics.txt"));
  ASSERT_EQ(run(command()), 0);
  EXPECT_EQ(readFile(out("fontmetrics.txt")), first);
  // Rules out that the reads compared above were both empty.
  EXPECT_NE(first.find("fonts/Sans-Regular = 72,72,72,"), std::string::npos) << first;
}

// Exit code 1 means input that can't be measured, 2 a wrong command line, and 0 success, even when
// the folder holds no fonts.
TEST_F(Tool, FailsClearlyOnBadInput) {
  std::ofstream(fonts() / "Broken.ttf") << "not a font";
  EXPECT_EQ(run(command()), 1);
  EXPECT_FALSE(fs::exists(out("fontmetrics.txt")));
  fs::remove(fonts() / "Broken.ttf");
  EXPECT_EQ(run(tool_.string() + " --fonts-dir " + fonts().string()), 2);  // no outputs named
  EXPECT_EQ(run(tool_.string() + " --fonts-dir " + (dir_.path() / "none").string() +
                " --out-metrics a --out-variations b"),
            1);
  EXPECT_EQ(run(command(" --colour red")), 2);
  // An empty folder still gives files, with comments only.
  EXPECT_EQ(run(command()), 0);
  harness::App app;
  app->storage().set(platform::Dir::Resource, dir_.str());
  fontmetrics::Metrics m = fontmetrics::load(app.rt());
  EXPECT_TRUE(m.metrics.empty());
  ASSERT_TRUE(m.variations);
  EXPECT_TRUE(m.variations->empty());
}

// The build measures the shipped fonts into the shipped metrics file.
TEST(ShippedMetrics, EveryShippedFontIsListedAsItsFaceMeasures) {
  harness::App app;
  harness::Console console;
  fontmetrics::Metrics m = fontmetrics::load(app.rt());
  ASSERT_EQ(console.text(), "") << "the build writes " << fontmetrics::kMetricsFile;
  auto files = fontmeasure::fontFiles(fs::path(harness::resourceDir()) / "fonts");
  // With no files the loop below would check nothing and pass.
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    std::string name = "fonts/" + file.stem().string();
    auto it = m.metrics.find(name);
    ASSERT_NE(it, m.metrics.end()) << name;
    auto pm = app.rt().fonts().metrics(name);
    EXPECT_NEAR(it->second.ascent, pm.ascender, 1e-12) << name;
    EXPECT_NEAR(it->second.descent, -pm.descender, 1e-12) << name;
  }
  // The loop finds a record for each file; equal counts then rule out records without a font. Two
  // files sharing a stem would also break this.
  EXPECT_EQ(m.metrics.size(), files.size());
}

}  // namespace
