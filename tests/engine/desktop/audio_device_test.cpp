// The SDL audio device: it opens on a driver without a sound card, plays the scene's mix
// and drives the playheads; without a device the game goes on silent after one warning.
#include "engine/desktop/audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer_engine.h"
#include "engine/audio/audio_source.h"
#include "tests/harness/harness.h"

namespace {

using testing_support::ScopedEnv;

using Clock = std::chrono::steady_clock;

// Plays a short constant clip through a real SDL device on drivers that need no sound card, chosen
// by environment variable, and steps the scene while the device consumes the mix. The device must
// be made after the variable is set and is tied to the fixture's scene, which already has a
// listener. The tests then look at the playhead, at the samples the driver wrote out, or at the
// log when no device could be opened.
class AudioDeviceTest : public testing_support::SceneTest {
 protected:
  AudioDeviceTest() { create("Listener")->addComponent<engine::AudioListener>(); }

  // A playing source of a constant 0.5 clip of the given length at 1000 Hz.
  engine::AudioSource* play(double seconds) {
    // The clip has one sample per millisecond, so 0.3 s gives 300 samples. A constant level makes
    // the output easy to recognise later.
    clip = std::make_unique<engine::AudioClip>("constant", 1000, 1,
                                               std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.5f));
    auto* s = create("Source")->addComponent<engine::AudioSource>();
    // The source gets a raw pointer while the fixture owns the clip. A second play() would free
    // the clip that the first source still points to, so call it once per test.
    s->clip = clip.get();
    s->play();
    return s;
  }
  // Steps frames of real time until the condition holds or a few seconds have gone.
  template <typename Condition>
  bool stepUntil(Condition done) {
    // The limit turns a playhead that never moves into a failed check instead of a test that
    // hangs.
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (!done() && Clock::now() < giveUp) {
      step();
      // The driver consumes sound in real time, so stepping without a pause would use up frames
      // before it had taken anything.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  std::unique_ptr<engine::AudioClip> clip;
};

TEST_F(AudioDeviceTest, OpensOnTheDummyDriverAndItsConsumptionDrivesPlayback) {
  // SDL picks its driver when audio is opened, so this has to come before the device is made.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  engine::AudioSource* source = play(0.3);
  engine::AudioDevice device(*scene);
  ASSERT_TRUE(device.isOpen());
  EXPECT_GT(device.sampleRate(), 0);
  EXPECT_TRUE(engine::AudioMixerEngine::attached(scene.get()));

  step();
  EXPECT_GT(device.framesQueued(), 0);
  // At 48000 Hz, for example, the whole clip would be 14400 frames; one step must queue fewer than
  // that.
  EXPECT_LT(device.framesQueued(), device.sampleRate() * 0.3) << "rendered a little ahead, not the whole clip";
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(stepUntil([&] { return !source->isPlaying(); }));
  EXPECT_EQ(logs.countContaining("Audio disabled"), 0);
}

TEST_F(AudioDeviceTest, TheDeviceReceivesTheMix) {
  testing_support::TempDir dir;
  const std::filesystem::path output = dir.path() / "out.raw";
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  // The disk driver writes the raw samples to this file in place of playing them.
  ScopedEnv file("SDL_DISKAUDIOFILE", output.string());
  engine::AudioSource* source = play(0.1);
  long long expectedFrames = 0;
  {
    engine::AudioDevice device(*scene);
    ASSERT_TRUE(device.isOpen());
    // 0.1 s is a tenth of the sample rate, for example 4800 frames at 48000 Hz.
    expectedFrames = device.sampleRate() / 10;
    ASSERT_TRUE(stepUntil([&] { return !source->isPlaying(); }));
    // Each frame is two channels of four-byte floats, so 4800 frames make 38400 bytes.
    const auto written = static_cast<std::uintmax_t>(device.framesQueued()) * 2 * sizeof(float);
    // The source can finish before the driver has written everything, so the test also waits for
    // the file to reach that size.
    EXPECT_TRUE(
        stepUntil([&] { return std::filesystem::exists(output) && std::filesystem::file_size(output) >= written; }));
  }

  std::ifstream in(output, std::ios::binary);
  std::vector<float> samples(std::filesystem::file_size(output) / sizeof(float));
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
  long long loud = 0, other = 0;
  // Left and right samples alternate, so the loop takes pairs and ignores a lone sample at the
  // end.
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    // An exact comparison works because 0.5 has an exact float value and the mix should pass it on
    // unchanged. Silence before and after the clip is not counted; any other value means the level
    // was altered.
    if (samples[i] == 0.5f && samples[i + 1] == 0.5f)
      ++loud;
    else if (samples[i] != 0.0f || samples[i + 1] != 0.0f)
      ++other;
  }
  // One frame either way is allowed for rounding where the 1000 Hz clip is converted to the
  // device's rate.
  EXPECT_NEAR(static_cast<double>(loud), static_cast<double>(expectedFrames), 1.0);
  EXPECT_EQ(other, 0);
}

TEST_F(AudioDeviceTest, NoDeviceLogsOnceAndTheGameGoesOnSilent) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  engine::AudioSource* source = play(0.2);
  engine::AudioDevice device(*scene);

  EXPECT_FALSE(device.isOpen());
  EXPECT_FALSE(engine::AudioMixerEngine::attached(scene.get()));
  // The clip lasts 0.2 s, so 0.5 s of stepping is enough for it to end with nothing consuming the
  // sound.
  stepFor(0.5);
  EXPECT_FALSE(source->isPlaying()) << "sounds still end without a device";
  EXPECT_EQ(logs.countContaining("Audio disabled"), 1);
  // The warning must be the first record in the log, and its text must appear once at that level.
  EXPECT_EQ(logs.count(engine::LogLevel::Warning, logs.records().at(0).message), 1);
}

}  // namespace
