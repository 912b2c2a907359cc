// Mixer levels: decibel conversions, exposed parameters by name, and the mixer, its groups
// and sources as content describes them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/audio/decibels.h"
#include "engine/core/content.h"
#include "engine/core/instantiate.h"
#include "tests/harness/harness.h"

namespace {

// Tests level arithmetic in three stages: the bare conversion functions, groups wired together in
// memory, and the same types loaded from JSON. The content fixture registers the built-in clips
// and writes a small set of files that refer to each other by path, so loading one of them pulls
// in the rest. Group levels are in decibels and become a linear gain only when asked for, which is
// why a level below the floor can be stored and read back unchanged.
TEST(Decibels, ConvertBothWaysWithASilentFloor) {
  struct Case {
    float db;
    float gain;
  };
  // Amplitude ratios, so gain = 10^(dB / 20): -20 dB gives 10^-1 = 0.1, and -6.0206 dB gives 0.5.
  const Case cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {6.0206f, 2}, {-60, 0.001f}};
  for (const Case& c : cases) {
    // The tolerance scales with the gain, because a fixed one wide enough for 2 would say little
    // about 0.001.
    EXPECT_NEAR(engine::dbToGain(c.db), c.gain, c.gain * 1e-4f) << c.db;
    EXPECT_NEAR(engine::gainToDb(c.gain), c.db, 1e-3f) << c.gain;
  }
  // The floor itself, -80, already counts as silent. NaN fails every ordered comparison, so it has
  // to end up on the silent side too.
  for (float silent : {-80.0f, -100.0f, -1e9f, NAN}) EXPECT_EQ(engine::dbToGain(silent), 0.0f) << silent;
  // Zero and negative gains have no logarithm. 1e-9 does, but at -180 dB it lies below the floor
  // and is reported as the floor.
  for (float none : {0.0f, -1.0f, 1e-9f}) EXPECT_EQ(engine::gainToDb(none), engine::kSilenceDb) << none;
}

TEST(AudioMixer, ExposedParametersAreSetAndReadByName) {
  engine::AudioMixerGroup music, sfx, hidden;
  music.volumeParameter = "MusicVolume";
  sfx.volumeParameter = "SFXVolume";
  engine::AudioMixer mixer;
  mixer.groups = {&music, &sfx, &hidden};

  // The level is stored as given, not clamped to the floor; only gain() turns it into exact
  // silence.
  EXPECT_TRUE(mixer.setFloat("MusicVolume", -100.0f));
  EXPECT_EQ(music.volume, -100.0f);
  EXPECT_EQ(sfx.volume, 0.0f);
  EXPECT_EQ(music.gain(), 0.0f);

  // Starts at a value that matches no group, so the check below proves getFloat wrote to it.
  float db = 7;
  EXPECT_TRUE(mixer.getFloat("MusicVolume", db));
  EXPECT_EQ(db, -100.0f);
  EXPECT_FALSE(mixer.setFloat("Nope", 0.0f));
  EXPECT_FALSE(mixer.setFloat("", 0.0f)) << "an unexposed group has no name to be found by";
  // A failed lookup must leave the output alone: db still holds the earlier -100.
  EXPECT_FALSE(mixer.getFloat("Nope", db));
  EXPECT_EQ(db, -100.0f);
}

TEST(AudioMixer, AParentCycleDoesNotHang) {
  engine::AudioMixerGroup a, b;
  // Each group is the other's parent, so a walk up the parents that waits for a null one would
  // never end. Only a positive gain is required, not a particular value.
  a.parent = &b;
  b.parent = &a;
  a.volume = -6.0206f;
  EXPECT_GT(a.gain(), 0.0f);
}

class AudioContentTest : public testing_support::SceneTest {
 protected:
  // The library is built before the files are written, so these tests rely on it reading a file
  // when it is asked for.
  AudioContentTest() : library(dir.path()) {
    engine::registerBuiltinClips(library);
    dir.write("audio/master.json", R"({"type": "AudioMixerGroup", "volumeParameter": "MasterVolume"})");
    dir.write("audio/music.json",
              R"({"type": "AudioMixerGroup", "parent": "audio/master.json", "volume": -3,
                  "volumeParameter": "MusicVolume"})");
    dir.write("audio/mixer.json", R"({"type": "AudioMixer", "groups": ["audio/master.json", "audio/music.json"]})");
    // "audio/music" is the built-in clip and "audio/music.json" the group file; only the extension
    // tells the two apart.
    dir.write("templates/jukebox.json", R"({"template": {"name": "Jukebox", "components": [
        {"type": "AudioSource", "clip": "audio/music", "outputGroup": "audio/music.json", "volume": 0.5,
         "pitch": 1.5, "spatialBlend": 1, "minDistance": 2, "maxDistance": 40, "loop": true, "playOnAwake": true},
        {"type": "AudioListener"}]}})");
  }

  // Must stay declared before the library, which is constructed from its path.
  testing_support::TempDir dir;
  engine::ContentLibrary library;
};

TEST_F(AudioContentTest, MixerGroupsAndSourcesLoadFromContent) {
  auto* mixer = library.loadAs<engine::AudioMixer>("audio/mixer.json");
  auto* music = library.loadAs<engine::AudioMixerGroup>("audio/music.json");
  ASSERT_EQ(mixer->groups.size(), 2u);
  EXPECT_EQ(music->name(), "music");
  // Compares addresses: both routes must reach one shared group, or a level set through the mixer
  // would not affect the group's children.
  EXPECT_EQ(music->parent.get(), mixer->groups[0].get());
  float db = 0;
  EXPECT_TRUE(mixer->getFloat("MusicVolume", db));
  EXPECT_EQ(db, -3.0f);

  auto* jukebox = library.loadAs<engine::GameObject>("templates/jukebox.json");
  auto* source = jukebox->getComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip.get(), library.builtin("audio/music"));
  EXPECT_EQ(source->outputGroup.get(), music);
  EXPECT_EQ(source->volume, 0.5f);
  EXPECT_EQ(source->pitch, 1.5f);
  EXPECT_EQ(source->spatialBlend, 1.0f);
  EXPECT_EQ(source->minDistance, 2.0f);
  EXPECT_EQ(source->maxDistance, 40.0f);
  EXPECT_TRUE(source->loop);
  EXPECT_FALSE(source->isPlaying()) << "templates in the asset space never play";
}

TEST_F(AudioContentTest, AnInstancePlaysOnCreationAndContentCanStopIt) {
  auto* jukebox = library.loadAs<engine::GameObject>("templates/jukebox.json");
  // No frame is stepped before the check, so playback has to begin during instantiation itself.
  auto* source = engine::instantiate(*jukebox, nullptr)->getComponent<engine::AudioSource>();
  EXPECT_TRUE(source->isPlaying());

  // Finds the operation by its name, as text in a content file would, and calls it with no
  // arguments.
  const engine::OperationInfo* stop = engine::TypeRegistry::of<engine::AudioSource>()->findOperation("Stop");
  ASSERT_NE(stop, nullptr);
  stop->call(source, {});
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
