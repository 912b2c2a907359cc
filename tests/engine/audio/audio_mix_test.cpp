// The mix: what the mixer engine renders for known clips, and how playheads move with it
// (and, with no engine attached, with the frame's real time).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_engine.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/scene.h"
#include "tests/harness/harness.h"

namespace {

// Tests mix in memory, with no audio device: they start sources on short clips of known samples,
// pull frames from an engine built for a scene, and compare the interleaved left and right samples
// with sums worked out by hand. While an engine is attached, its render call moves the playheads;
// without one, stepping the scene does. At this rate one frame lasts one millisecond, which keeps
// the sums simple.
constexpr int kRate = 1000;

// The caller owns the clip and must keep it for as long as a source should play, since a source
// stops once its clip is destroyed.
std::unique_ptr<engine::AudioClip> constantClip(int frames, float value = 0.5f, int rate = kRate) {
  return std::make_unique<engine::AudioClip>("constant", rate, 1, std::vector<float>(frames, value));
}

class AudioMixTest : public testing_support::SceneTest {
 protected:
  AudioMixTest() {
    listener = create("Listener")->addComponent<engine::AudioListener>();
    step();
  }
  // Volume and pause are static, shared by all listeners, so a test that changed them would
  // otherwise affect the ones after it.
  ~AudioMixTest() override {
    engine::AudioListener::setVolume(1.0f);
    engine::AudioListener::setPaused(false);
  }

  engine::AudioSource* source(const engine::AudioClip& clip, bool loop = false, float pitch = 1.0f) {
    auto* s = create("Source")->addComponent<engine::AudioSource>();
    // Turned off so that playback starts from the explicit play() below, once clip, loop and pitch
    // are set.
    s->playOnAwake = false;
    // The cast only fits the type of the field. Callers pass clips declared const, so nothing may
    // write through this pointer.
    s->clip = const_cast<engine::AudioClip*>(&clip);
    s->loop = loop;
    s->pitch = pitch;
    s->play();
    return s;
  }
  // Renders frames of the mix and returns them interleaved.
  std::vector<float> render(engine::AudioMixerEngine& engine, int frames) {
    // Two samples per frame. The fill of -7 is far outside the range of audio samples, so any
    // sample that render leaves unwritten stands out in a comparison.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, -7.0f);
    engine.render(out);
    return out;
  }
  // Output frames rendered until the source stops (one at a time), at most limit.
  int framesUntilStopped(engine::AudioMixerEngine& engine, engine::AudioSource& s, int limit) {
    int frames = 0;
    // Rendering one frame at a time makes the count exact. The limit ends the loop for a source
    // that never stops, so a result equal to it may mean just that.
    while (s.isPlaying() && frames < limit) {
      render(engine, 1);
      ++frames;
    }
    return frames;
  }

  engine::AudioListener* listener = nullptr;
};

TEST_F(AudioMixTest, RendersAKnownClipThenSilenceAndStopsAtItsEnd) {
  const engine::AudioClip clip("ramp", kRate, 1, {0.1f, 0.2f, 0.3f, 0.4f});
  engine::AudioMixerEngine engine(*scene, kRate);
  engine::AudioSource* s = source(clip);

  // Two frames more than the clip has, to show that the rest of the buffer is filled with silence.
  const std::vector<float> out = render(engine, 6);

  const std::vector<float> expected = {0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f, 0, 0, 0, 0};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioMixTest, StereoClipsKeepTheirChannelsAndPitchInterpolates) {
  const engine::AudioClip stereo("stereo", kRate, 2, {0.2f, -0.2f, 0.4f, -0.4f});
  const engine::AudioClip mono("mono", kRate, 1, {0.0f, 0.4f, 0.8f});
  engine::AudioMixerEngine engine(*scene, kRate);
  source(stereo);
  // Half speed puts the playhead at 0, 0.5 and 1. At 0.5 the sample is midway between 0.0 and 0.4,
  // so 0.2 is added to both channels of the second stereo frame: 0.4 + 0.2 and -0.4 + 0.2.
  source(mono, false, 0.5f);

  const std::vector<float> out = render(engine, 3);

  // Frames: stereo (0.2|-0.2, 0.4|-0.4, -) plus mono at half speed (0, 0.2, 0.4).
  const std::vector<float> expected = {0.2f, -0.2f, 0.6f, -0.2f, 0.4f, 0.4f};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
}

TEST_F(AudioMixTest, LoopingWrapsAndKeepsPlaying) {
  const engine::AudioClip clip("steps", kRate, 1, {0.1f, 0.2f, 0.3f});
  engine::AudioMixerEngine engine(*scene, kRate);
  engine::AudioSource* s = source(clip, true);

  const std::vector<float> out = render(engine, 7);

  const float expected[] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
  // Even indexes are the left channel of each frame.
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(out[2 * i], expected[i]) << i;
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioMixTest, PitchScalesTheDuration) {
  struct Case {
    float pitch;
    int clipRate;
    int expectedFrames;
  };
  // The length in output frames is clip frames / pitch * kRate / clip rate. Pitch 0.5 gives 100 /
  // 0.5 = 200, and a clip at twice the mix rate gives 100 / 2 = 50.
  const Case cases[] = {{1.0f, kRate, 100}, {2.0f, kRate, 50}, {0.5f, kRate, 200}, {1.0f, 2 * kRate, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " clip rate " << c.clipRate);
    auto clip = constantClip(100, 0.5f, c.clipRate);
    engine::AudioMixerEngine engine(*scene, kRate);
    engine::AudioSource* s = source(*clip, false, c.pitch);
    EXPECT_EQ(framesUntilStopped(engine, *s, 1000), c.expectedFrames);
  }
}

TEST_F(AudioMixTest, GroupLevelsInDecibelsScaleTheMix) {
  struct Case {
    float parentDb;
    float childDb;
    float expectedGain;
  };
  // Gain is 10^(dB/20), so -6.0206 dB is one half, and levels multiply from child to parent: 0.5 *
  // 0.5 = 0.25. By that formula -100 dB would leave 0.00001, but it counts as switched off and
  // must give exactly 0, whether set on the group or on its parent.
  const Case cases[] = {{0, 0, 1.0f}, {0, -6.0206f, 0.5f}, {-6.0206f, -6.0206f, 0.25f}, {0, -100, 0}, {-100, 0, 0}};
  auto clip = constantClip(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parentDb << " dB over " << c.childDb << " dB");
    engine::AudioMixerGroup master, sfx;
    sfx.parent = &master;
    master.volume = c.parentDb;
    sfx.volume = c.childDb;
    engine::AudioMixerEngine engine(*scene, kRate);
    engine::AudioSource* s = source(*clip);
    s->outputGroup = &sfx;

    const std::vector<float> out = render(engine, 2);

    EXPECT_NEAR(out[0], 0.5f * c.expectedGain, 1e-5f);
    // Index 3 is the right channel of the second frame, so the level is checked on both sides and
    // beyond the first frame.
    EXPECT_NEAR(out[3], 0.5f * c.expectedGain, 1e-5f);
    EXPECT_EQ(out[0] == 0.0f, c.expectedGain == 0) << "only a switched-off group renders exact silence";
    // The source points to sfx, which goes out of scope with this pass. Destroying it here also
    // keeps it out of the next case's mix.
    scene->destroyImmediate(&s->gameObject());
  }
}

TEST_F(AudioMixTest, SourceVolumeAndListenerVolumeMultiply) {
  auto clip = constantClip(10);
  engine::AudioMixerEngine engine(*scene, kRate);
  engine::AudioSource* s = source(*clip);
  s->volume = 0.5f;
  engine::AudioListener::setVolume(0.5f);

  // Sample, source volume and listener volume: 0.5 * 0.5 * 0.5.
  EXPECT_FLOAT_EQ(render(engine, 1)[0], 0.125f);
}

TEST_F(AudioMixTest, TheListenerIsTheMasterSwitch) {
  auto clip = constantClip(10);
  engine::AudioMixerEngine engine(*scene, kRate);
  engine::AudioSource* s = source(*clip);

  listener->setEnabled(false);
  EXPECT_EQ(render(engine, 4), std::vector<float>(8, 0.0f));
  EXPECT_TRUE(s->isPlaying());
  // Together with the four silent frames above, this makes the ten frames of the clip.
  render(engine, 6);
  EXPECT_FALSE(s->isPlaying()) << "a silenced source still ends on time";

  listener->setEnabled(true);
  s->play();
  EXPECT_FLOAT_EQ(render(engine, 1)[0], 0.5f);

  // Deactivating the listener's object silences the mix just as disabling the component does.
  listener->gameObject().setActive(false);
  EXPECT_EQ(render(engine, 1)[0], 0.0f);
}

TEST_F(AudioMixTest, PausingHoldsEveryPlayhead) {
  auto clip = constantClip(4);
  engine::AudioMixerEngine engine(*scene, kRate);
  engine::AudioSource* s = source(*clip);
  engine::AudioListener::setPaused(true);

  // Ten frames would outlast the four-frame clip, so a playhead that moved during the pause would
  // have stopped the source.
  EXPECT_EQ(render(engine, 10), std::vector<float>(20, 0.0f));
  EXPECT_TRUE(s->isPlaying());
  engine::AudioListener::setPaused(false);
  EXPECT_EQ(framesUntilStopped(engine, *s, 100), 4);
}

TEST_F(AudioMixTest, PositionalSoundIsPannedAndAttenuated) {
  auto clip = constantClip(10);
  engine::AudioMixerEngine engine(*scene, kRate);
  engine::AudioSource* s = source(*clip);
  s->spatialBlend = 1.0f;
  s->minDistance = 2.0f;
  s->transform().setPosition({8.0f, 0.0f, 0.0f});  // to the listener's right, four times minDistance

  std::vector<float> out = render(engine, 1);
  // At distance 8 with a minDistance of 2 the level is 2 / 8 = 0.25. A source directly to the
  // right is panned fully, leaving nothing on the left.
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[1], 0.5f * 0.25f);

  s->spatialBlend = 0.5f;
  out = render(engine, 1);
  // Half of the sound stays flat on both sides and half is positional: the left gets 0.5 + 0.5 * 0
  // of the sample, the right 0.5 + 0.5 * 0.25.
  EXPECT_FLOAT_EQ(out[0], 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(out[1], 0.5f * (0.5f + 0.5f * 0.25f));
}

TEST_F(AudioMixTest, FiftySimultaneousHitsNeverReachFullScale) {
  const auto hit = engine::synthesizeClip("hit");
  ASSERT_NE(hit, nullptr);
  const int rate = engine::kSynthSampleRate;
  engine::AudioMixerEngine engine(*scene, rate);
  std::vector<engine::AudioSource*> sources;
  for (int i = 0; i < 50; ++i) sources.push_back(source(*hit));

  float peak = 0.0f;
  // Blocks of 0.1 s, up to 2 s. The sources start together on the same clip, so the first one
  // ending means that all have ended.
  for (int block = 0; block < 20 && sources[0]->isPlaying(); ++block)
    for (float s : render(engine, rate / 10)) peak = std::max(peak, std::abs(s));

  EXPECT_GT(peak, 0.5f) << "the burst is heard";
  EXPECT_LE(peak, engine::AudioMixerEngine::kLimiterCeiling);
  EXPECT_LT(peak, 1.0f);
}

TEST_F(AudioMixTest, TheLimiterDucksLoudPeaksAndRecovers) {
  auto loud = constantClip(10, 0.8f);
  // 2000 frames outlast the 1012 rendered below, so the final sample still comes from this clip
  // and not from silence.
  auto quiet = constantClip(2000, 0.25f);
  engine::AudioMixerEngine engine(*scene, kRate);
  source(*loud);
  source(*loud);
  source(*quiet);

  std::vector<float> out = render(engine, 10);
  EXPECT_NEAR(out[0], engine::AudioMixerEngine::kLimiterCeiling, 1e-6f) << "1.85 comes out at the ceiling";
  EXPECT_NEAR(out[1], out[0], 1e-6f) << "both channels duck together";

  // The loud clips ended with the tenth frame. Only the quiet one is left, still held down by the
  // reduced gain.
  out = render(engine, 2);
  EXPECT_LT(out[0], 0.25f) << "the gain comes back gradually, not at once";
  out = render(engine, 1000);  // 1 s at kRate: many release times
  EXPECT_NEAR(out.back(), 0.25f, 1e-4f);
}

TEST_F(AudioMixTest, BrokenSamplesBecomeSilenceNotNoise) {
  const engine::AudioClip broken("broken", kRate, 1, {std::nanf(""), 1e38f, 0.5f});
  engine::AudioMixerEngine engine(*scene, kRate);
  source(broken);

  const std::vector<float> out = render(engine, 3);
  EXPECT_EQ(out[0], 0.0f);
  // Index 2 is the left sample of the second frame, the one holding 1e38. It may be silenced or
  // limited, but must not pass the ceiling.
  EXPECT_LE(std::abs(out[2]), engine::AudioMixerEngine::kLimiterCeiling);
  // Checking the later frames matters as well: a NaN that got into the limiter's running gain
  // would spoil everything after it.
  for (float s : out) EXPECT_FALSE(std::isnan(s));
}

TEST_F(AudioMixTest, OnlyEnabledSourcesOnActiveObjectsPlay) {
  auto clip = constantClip(10);
  engine::AudioMixerEngine engine(*scene, kRate);
  engine::AudioSource* s = source(*clip);

  s->gameObject().setActive(false);
  EXPECT_FALSE(s->isPlaying());
  // Calling play() on an inactive object has no effect and is not remembered. The start further
  // down comes from playOnAwake when the object becomes active.
  s->play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(render(engine, 1)[0], 0.0f);

  s->playOnAwake = true;
  s->gameObject().setActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioMixTest, ADestroyedClipStopsItsSource) {
  auto clip = constantClip(10);
  engine::AudioMixerEngine engine(*scene, kRate);
  engine::AudioSource* s = source(*clip);
  clip.reset();

  // The test never tells the source that its clip is gone. Rendering has to cope with that, give
  // silence and leave the source stopped.
  EXPECT_EQ(render(engine, 1)[0], 0.0f);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioMixTest, SourcesOfOtherScenesAreNotMixed) {
  auto clip = constantClip(10);
  // Declared before the engine, so it is destroyed after it. The source lives in the fixture's
  // scene, which this engine does not mix.
  engine::Scene other;
  engine::AudioMixerEngine engine(other, kRate);
  engine::AudioSource* s = source(*clip);

  EXPECT_EQ(render(engine, 1)[0], 0.0f);
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioMixTest, WhileAnEngineIsAttachedOnlyItsRenderMovesPlayheads) {
  auto clip = constantClip(kRate);
  engine::AudioSource* s = source(*clip);
  {
    // The engine is attached for the length of this inner scope. Stepping 0.5 s of frame time
    // leaves the playhead at 0, since moving it twice would play sounds too fast.
    engine::AudioMixerEngine engine(*scene, kRate);
    step(5, 0.1);
    EXPECT_EQ(s->time(), 0.0f);
    render(engine, kRate / 10);
    EXPECT_FLOAT_EQ(s->time(), 0.1f);
  }
  step(2, 0.1);
  // 0.1 s rendered plus two steps of 0.1 s.
  EXPECT_FLOAT_EQ(s->time(), 0.3f) << "detached, frame time moves it again";
}

// Without an attached engine (headless, or no audio device) the frame's real time moves the
// playheads, so sounds still end and their owners can react.
TEST_F(AudioMixTest, HeadlessPlayheadsFollowRealFrameTime) {
  struct Case {
    float pitch;
    int framesPlaying;  // frames of 0.1 s after which the 0.5 s clip still plays
  };
  // The 0.5 s clip lasts 0.5 / pitch seconds. At pitch 2 that is 0.25 s, so it still plays after
  // two steps and ends in the third; at pitch 0.5 it is 1 s and ends in the tenth.
  const Case cases[] = {{1.0f, 4}, {2.0f, 2}, {0.5f, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
    auto clip = constantClip(kRate / 2);
    engine::AudioSource* s = source(*clip, false, c.pitch);
    step(c.framesPlaying, 0.1);
    EXPECT_TRUE(s->isPlaying());
    step(1, 0.1);
    EXPECT_FALSE(s->isPlaying());
    scene->destroyImmediate(&s->gameObject());
  }
}

TEST_F(AudioMixTest, HeadlessPlaybackIgnoresTheTimeScaleAndLoops) {
  auto clip = constantClip(kRate / 2);
  engine::AudioSource* s = source(*clip, true);
  // Game time stands still, so only real time can move the playhead here.
  setTimeScale(0.0f);
  step(3, 0.2);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.1f, 1e-4f);  // 0.6 s of real time played, wrapped once
}

}  // namespace
