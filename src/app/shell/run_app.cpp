#include <ctime>
#include <filesystem>
#include <iostream>

#include "app/shell/config.h"
#include "app/shell/run_options.h"
#include "app/shell/script.h"
#include "app/shell/startup.h"
#include "platform/analytics/file_sink.h"
#include "platform/analytics/remote_settings.h"
#include "platform/audio/audio_factory.h"
#include "platform/audio/audio_log.h"
#include "platform/audio/headless_audio.h"
#include "platform/sdl/window.h"
#include "platform/storage/storage.h"

namespace app {

namespace {

// Whether the opening has come to rest: no transition runs and no timer is
// due. A screen that kept something moving for good is taken as it stands
// after a while.
bool settled(platform::Runtime& rt) {
  constexpr double kLongestOpeningMs = 10000;
  return (rt.transitions().count() == 0 && rt.timers().count() == 0) ||
         rt.now() >= kLongestOpeningMs;
}

}  // namespace

int runApp(const RunOptions& o, const std::string& programPath) {
  std::vector<ScriptCommand> script;
  if (!o.script.empty()) {
    auto text = platform::readFile(o.script);
    if (!text) {
      std::cerr << "orantia: cannot read the script " << o.script << std::endl;
      return 2;
    }
    ScriptError err;
    auto parsed = parseScript(*text, err);
    if (!parsed) {
      std::cerr << "orantia: " << o.script << " line " << err.line << ": " << err.message
                << std::endl;
      return 2;
    }
    script = std::move(*parsed);
  }

  std::unique_ptr<platform::sdl::Video> video;
  if (!o.headless) {
    std::string why;
    video = platform::sdl::Video::open(why);
    if (!video) {
      std::cerr << "orantia: no display is available (" << why
                << "). Run with --headless to use the app without a window." << std::endl;
      return 1;
    }
  }

  DeviceConfig device = configFor(o.device, o.screenWidth, o.screenHeight);
  std::string resources = platform::findResourceDir(programPath);
  if (resources.empty()) {
    std::cerr << "orantia: " << platform::noResourcesLine() << std::endl;
    return 1;
  }
  std::unique_ptr<platform::audio::Audio> audio =
      o.headless ? platform::audio::makeHeadlessAudio() : platform::audio::makeDeviceAudio();
  // Headless, sounds keep the app clock's time, not the last frame's.
  auto* recorder = dynamic_cast<platform::audio::HeadlessAudio*>(audio.get());
  platform::Runtime* clock = nullptr;  // set once the runtime stands
  if (!o.audioLog.empty())
    audio = std::make_unique<platform::audio::AudioLog>(
        std::move(audio), o.audioLog, resources, [&clock] { return clock ? clock->now() : 0.0; });
  platform::Runtime rt({.headless = o.headless,
                        .display = device.display,
                        .landscape = o.landscape,
                        .resources = resources,
                        .data = o.dataDir},
                       std::move(audio));
  clock = &rt;
  if (recorder) recorder->setTimeSource([&rt] { return rt.now(); });
  rt.system().model = o.device;
  rt.system().pixelWidth = o.screenWidth;
  rt.system().pixelHeight = o.screenHeight;
  if (auto d = platform::parseIsoDate(o.date))
    rt.system().fixDate(d->tm_year + 1900, d->tm_mon + 1, d->tm_mday);
  if (o.seed) rt.system().seed(*o.seed);
  if (o.headless) {
    // Headless, an event's time is the app's: its day (noon of --date) and
    // its clock, so that two runs of one script log the same times.
    std::tm day = rt.system().localTime();
    double start = static_cast<double>(std::mktime(&day));
    rt.analytics().setTimeSource([&rt, start] { return start + rt.now() / 1000; });
  }
  if (!o.analyticsLog.empty())
    rt.analytics().addSink(std::make_shared<platform::analytics::FileSink>(o.analyticsLog));
  if (!o.openUrlLog.empty()) rt.system().logUrlsTo(o.openUrlLog);
  if (auto remote = platform::analytics::makeRemoteSink(rt.storage().dir(platform::Dir::Caches)))
    rt.analytics().addSink(remote);

  std::unique_ptr<platform::sdl::Window> window;
  if (video) {
    window = std::make_unique<platform::sdl::Window>(rt);
    std::string why;
    std::string config =
        platform::configDir(o.dataDir.empty() ? "" : std::filesystem::absolute(o.dataDir).string());
    if (!window->open(o.screenWidth, o.screenHeight, "Orantia", config, why)) {
      std::cerr << "orantia: cannot open a window (" << why
                << "). Run with --headless to use the app without a window." << std::endl;
      return 1;
    }
  }

  auto app = startApp(rt);

  ScriptRunner runner(rt, std::move(script));
  bool hasScript = !o.script.empty();
  // A snapshot without a script shows the first screen as it stands once its
  // opening fades and slides are over, not a frame of them.
  bool snapshotOnly = !hasScript && !o.snapshot.empty();
  if (o.headless) {
    runner.runHeadless();
    rt.advance(1000.0 / 60);
    if (snapshotOnly) {
      while (!settled(rt)) rt.advance(1000.0 / 60);
    }
  } else {
    if (snapshotOnly)
      window->run([&] { return !settled(rt); });
    else if (hasScript)
      window->run([&] { return runner.step(); }, [&] { return runner.nextStepAt(); });
    else
      window->run(nullptr);
  }
  int status = runner.failed() ? 1 : 0;
  std::string why;
  if (!o.snapshot.empty() && !rt.snapshot(o.snapshot, &why)) {
    std::cerr << "orantia: cannot write the snapshot " << o.snapshot << ": " << why << std::endl;
    status = 1;
  }
  rt.quit();
  return status;
}

}  // namespace app
