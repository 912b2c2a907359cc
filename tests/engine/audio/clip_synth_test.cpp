// The synthesised clips: every sound exists, is audible, stays in range, is the same on
// every run, and the music loops without a click.
#include "engine/audio/clip_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/content.h"
#include "tests/harness/harness.h"

namespace {

// Each clip is synthesised by name and its raw samples are measured for length, peak, energy and
// repeatability, then for quiet ends, and last for its place in a content library. The first two
// tests call the synthesiser directly, while the third registers the clips and fetches them back
// by path. They share no state beyond the engine's list of clip names.
TEST(ClipSynth, EverySoundIsAudibleInRangeAndRepeatable) {
  struct Case {
    std::string_view name;
    float minSeconds;
    float maxSeconds;
  };
  const Case cases[] = {{"shot", 0.1f, 0.5f},    {"hit", 0.05f, 0.5f},    {"explosion", 0.5f, 3}, {"coin", 0.1f, 0.6f},
                        {"click", 0.01f, 0.1f},  {"press", 0.02f, 0.15f}, {"refuse", 0.1f, 0.5f}, {"music", 4, 30},
                        {"special", 0.3f, 1.5f}, {"dash", 0.2f, 1},       {"shield", 0.2f, 1},    {"split", 0.1f, 0.5f},
                        {"roar", 0.5f, 2},       {"boss_death", 1, 4}};
  // Only the sizes are compared, so a clip added to the engine without a row here stops the test
  // before the loop.
  ASSERT_EQ(std::size(cases), engine::kSynthClipNames.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = engine::synthesizeClip(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_EQ(clip->sampleRate(), engine::kSynthSampleRate);
    EXPECT_GE(clip->length(), c.minSeconds);
    EXPECT_LE(clip->length(), c.maxSeconds);
    float peak = 0;
    double energy = 0;
    for (float s : clip->samples()) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::abs(s));
      energy += double(s) * s;
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.5f);
    // The root mean square guards against a clip that merely touches a high peak: one sample at
    // 1.0 in 10,000 silent frames gives exactly 0.01 and fails.
    EXPECT_GT(std::sqrt(energy / clip->frames()), 0.01) << "audible, not a lone spike";
    // Exact equality, so noise drawn from an unseeded generator would fail.
    EXPECT_EQ(engine::synthesizeClip(c.name)->samples(), clip->samples());
  }
  EXPECT_EQ(engine::synthesizeClip("trumpet"), nullptr);
}

TEST(ClipSynth, SoundsStartAndEndAtSilence) {
  for (std::string_view name : engine::kSynthClipNames) {
    auto clip = engine::synthesizeClip(name);
    EXPECT_NEAR(clip->samples().front(), 0.0f, 0.01f) << name;
    EXPECT_NEAR(clip->samples().back(), 0.0f, 0.01f) << name << ": the loop point or the end would click";
  }
}

TEST(ClipSynth, BuiltinsAreRegisteredUnderTheAudioFolder) {
  testing_support::TempDir dir;
  engine::ContentLibrary library(dir.path());
  engine::registerBuiltinClips(library);
  for (std::string_view name : engine::kSynthClipNames) {
    auto* clip = dynamic_cast<engine::AudioClip*>(library.builtin("audio/" + std::string(name)));
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->name(), name);
  }
}

}  // namespace
