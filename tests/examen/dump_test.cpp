// The script command that writes the display tree.
#include "app/shell/script.h"
#include "examen_fixture.h"

using namespace app;
using examen_test::ExamenApp;

namespace {
const nlohmann::json* findNamed(const nlohmann::json& node, const std::string& name) {
  if (node.value("name", "") == name) return &node;
  auto kids = node.find("children");
  if (kids == node.end()) return nullptr;
  for (auto& child : *kids)
    if (auto* hit = findNamed(child, name)) return hit;
  return nullptr;
}
}  // namespace

TEST(Dump, TheScriptCommandWritesTheTreeWithTheMeasuresOfTheScreen) {
  // A 1440 x 2560 screen draws the @2x pictures; the dump names the base file.
  ExamenApp a({.pixelWidth = 1440, .pixelHeight = 2560});
  auto rec = examen_test::storedRecord();
  rec.todaysExamen = 1;
  a.start(rec);
  harness::TempDir out;
  std::string file = (out.path() / "tree.json").string();
  ScriptError err;
  auto script = parseScript("dump " + file + "\n", err);
  ASSERT_TRUE(script);
  ScriptRunner runner(a.app.rt(), *script);
  runner.runHeadless();
  EXPECT_FALSE(runner.failed());
  auto tree = platform::loadJson(file);
  ASSERT_TRUE(tree);
  auto* menu = findNamed(*tree, "getMenuOverlay");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ((*menu)["type"], "image");
  EXPECT_EQ((*menu)["src"], "assets/menu-btn-white.png");
  EXPECT_EQ((*menu)["bounds"], nlohmann::json({17.5, 11.5, 82.5, 76.5}));
  EXPECT_EQ((*menu)["alpha"], 1.0);
  EXPECT_EQ((*menu)["isVisible"], true);
  auto* title = findNamed(*tree, "title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ((*title)["type"], "text");
  EXPECT_EQ((*title)["font"], "fonts/DISCO___");
  EXPECT_EQ((*title)["size"], 45.0);
  EXPECT_EQ((*title)["text"], "Dar gracias");  // the shipped title of examen 1
  // Children back to front: the picture first, the sound icons last.
  auto* screen = findNamed(*tree, "SceneExamen");
  ASSERT_NE(screen, nullptr);
  auto& kids = (*screen)["children"];
  EXPECT_EQ(kids.front()["name"], "picture");
  EXPECT_EQ(kids.back()["name"], "Turn sound on");
  auto* page = findNamed(*tree, "page2");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ((*page)["type"], "scrollView");

  auto bad = parseScript("dump\n", err);
  EXPECT_FALSE(bad);
  EXPECT_EQ(err.message, "expected \"dump FILE.json\"");
  // A folder that does not exist fails the script with a line, and nothing else.
  auto unwritable = parseScript("dump /nonexistent-dir/x.json\n", err);
  ASSERT_TRUE(unwritable);
  ScriptRunner failing(a.app.rt(), *unwritable);
  failing.runHeadless();
  EXPECT_TRUE(failing.failed());
}
