#include "platform/audio/audio_factory.h"

namespace platform::audio {

namespace {
// Plays nothing and reports nothing; stands in until the backends are wired.
class NullAudio : public Audio {
 public:
  SoundHandle loadSound(const std::string&) override { return 0; }
  void dispose(SoundHandle) override {}
  int play(SoundHandle, const PlayOptions&) override { return 0; }
  void stop(int) override {}
  void pause(int) override {}
  void resume(int) override {}
  void fadeOut(int, double) override {}
  bool isChannelActive(int) const override { return false; }
  bool isChannelPlaying(int) const override { return false; }
  bool isChannelPaused(int) const override { return false; }
  int findFreeChannel() const override { return 1; }
  void setVolume(double, int) override {}
  double getVolume(int) const override { return 1; }
  void setMixWithOthers(bool) override {}
  void update(double) override {}
};
}  // namespace

std::unique_ptr<Audio> makeHeadlessAudio() {
  return std::make_unique<NullAudio>();
}
std::unique_ptr<Audio> makeDeviceAudio() {
  return std::make_unique<NullAudio>();
}

}  // namespace platform::audio
