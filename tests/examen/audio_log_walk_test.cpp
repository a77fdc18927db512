// A first-time user's walk through the program, read back from its audio log.
#include <cstdio>
#include <fstream>

#include "examen_fixture.h"

TEST(AudioLogWalk, TheFirstRunMatchesTheTableOfChannelsAndVolumes) {
  harness::TempDir dir;
  std::string script = (dir.path() / "walk.script").string();
  std::ofstream(script) << "wait 1500\n"
                           "tap 360 640\n"  // leave the tutorial
                           "wait 1500\n"
                           "tap 360 100\n"  // the menu hint
                           "wait 500\n"
                           "drag 600 800 400 800 300\n"  // dismisses the swipe hint
                           "wait 500\n"
                           "drag 600 800 400 800 300\n"  // page 2, with a click
                           "wait 500\n"
                           "tap 675 40\n"  // sound off
                           "wait 500\n"
                           "tap 675 40\n"  // and on again
                           "wait 500\n"
                           "quit\n";
  std::string log = (dir.path() / "audio.jsonl").string();
  const char* bin = std::getenv("ORANTIA_BINARY");
  std::string cmd = std::string(bin ? bin : "orantia") +
                    " --headless --date 2026-03-04 --seed 3 --data " +
                    (dir.path() / "data").string() + " --script " + script + " --audio-log " + log +
                    " > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto lines = harness::jsonLines(log);
  ASSERT_FALSE(lines.empty());

  std::vector<nlohmann::json> music, volumes, clicks;
  for (auto& l : lines) {
    if (l["op"] == "play" && l["file"].get<std::string>().rfind("All_music/", 0) == 0)
      music.push_back(l);
    if (l["op"] == "setVolume") volumes.push_back(l);
    if (l["op"] == "play" && l["file"] == "assets/button-30.mp3" && l["channel"] == 11)
      clicks.push_back(l);
  }
  // Examen 29 (seed 3) plays its default track, AcousticGuitar, once, faded in.
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0]["channel"], 1);
  EXPECT_EQ(music[0]["file"], "All_music/AcousticGuitar.mp3");
  EXPECT_EQ(music[0]["loops"], 12);
  EXPECT_EQ(music[0]["fadeIn"], 5000.0);
  EXPECT_EQ(clicks.size(), 1u);  // one page turned: the dismissing swipe turned none

  // Each setting of the volumes sets all four channels: at load, switched
  // off, switched on.
  std::vector<std::array<double, 2>> sets;
  for (size_t i = 0; i + 3 < volumes.size(); ++i) {
    if (volumes[i]["channel"] != 11) continue;
    EXPECT_EQ(volumes[i + 1]["channel"], 12);
    EXPECT_EQ(volumes[i + 2]["channel"], 1);
    EXPECT_EQ(volumes[i + 3]["channel"], 2);
    EXPECT_EQ(volumes[i]["volume"], volumes[i + 1]["volume"]);
    EXPECT_EQ(volumes[i + 2]["volume"], volumes[i + 3]["volume"]);
    sets.push_back({volumes[i]["volume"].get<double>(), volumes[i + 2]["volume"].get<double>()});
  }
  std::vector<std::array<double, 2>> want = {{0.2, 0.18}, {0.01, 0.06}, {0.2, 0.18}};
  EXPECT_EQ(sets, want);
  auto has = [&](const std::string& op, int channel) {
    for (auto& l : lines)
      if (l["op"] == op && l["channel"] == channel) return true;
    return false;
  };
  EXPECT_TRUE(has("pause", 1));
  EXPECT_TRUE(has("resume", 1));
}
