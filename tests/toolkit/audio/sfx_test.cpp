// Sound effects: what SFX.Play creates and names, when its instance goes away, and the
// pitch steps.
#include "toolkit/audio/sfx.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/clip_synth.h"
#include "engine/core/content.h"
#include "tests/harness/harness.h"
#include "toolkit/audio/sfx_instance.h"

namespace sfx_test {

using VORN::OndraToolkit::SFX;
using VORN::OndraToolkit::SFXInstance;

// Holds three prefab templates on disk, a parent away from the origin and the clips made for a
// test. The mixer group and clips are fixture members because the sounds refer to them by pointer.
class SFXTest : public testing_support::SceneTest {
 protected:
  // Each template serves a different case: blip has its own clip, a scale of 2 and full spatial
  // blend, mute has no clip, and keep turns autoDestroyOnEnd off. The parent sits at (3, 4, 5) so
  // that a local position of zero can be told from a world position of zero.
  SFXTest() : library(dir.path()) {
    engine::registerBuiltinClips(library);
    dir.write("blip.json", R"({"template": {"name": "Blip", "scale": [2, 2, 2], "components": [
        {"type": "AudioSource", "id": "src", "clip": "audio/hit", "spatialBlend": 1, "playOnAwake": false},
        {"type": "SFXInstance", "audioSource": "#src"}]}})");
    dir.write("mute.json", R"({"template": {"name": "Mute", "components": [
        {"type": "AudioSource", "playOnAwake": false}, {"type": "SFXInstance"}]}})");
    dir.write("keep.json", R"({"template": {"name": "Keep", "components": [
        {"type": "AudioSource", "playOnAwake": false}, {"type": "SFXInstance", "autoDestroyOnEnd": false}]}})");
    parent = &create("Parent")->transform();
    parent->setPosition({3, 4, 5});
    step();
  }
  engine::AudioClip* builtin(const char* name) { return static_cast<engine::AudioClip*>(library.builtin(name)); }
  // A mono clip of the given length.
  engine::AudioClip* shortClip(float seconds) {
    // At 1000 samples a second the length is seconds * 1000 silent samples, so 0.1 s gives 100.
    // The fixture keeps ownership, and the name "beep" is what later shows up as SFX_beep.
    clips.push_back(std::make_unique<engine::AudioClip>("beep", 1000, 1,
                                                        std::vector<float>(static_cast<std::size_t>(seconds * 1000))));
    return clips.back().get();
  }

  testing_support::TempDir dir;
  engine::ContentLibrary library;
  std::vector<std::unique_ptr<engine::AudioClip>> clips;
  engine::AudioMixerGroup group;
  engine::Transform* parent = nullptr;
};

TEST_F(SFXTest, PlayNamesTheObjectAfterItsClip) {
  struct Case {
    const char* what;
    const char* prefab;  // template file, or none
    const char* clip;    // SFX clip, or none
    const char* name;    // expected object name
    bool playing;
  };
  // The name comes from the clip in use: the SFX clip wins over the template's, and without either
  // it is SFX_noclip. That last case still returns an instance, but one that is not playing.
  const Case cases[] = {
      {"clip only", nullptr, "audio/coin", "SFX_coin", true},
      {"template's own clip", "blip.json", nullptr, "SFX_hit", true},
      {"clip overrides the template's", "blip.json", "audio/coin", "SFX_coin", true},
      {"template without a clip", "mute.json", nullptr, "SFX_noclip", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SFX sfx;
    if (c.prefab) sfx.customPrefab = library.loadAs<SFXInstance>(c.prefab);
    if (c.clip) sfx.clip = builtin(c.clip);
    sfx.group = &group;
    SFXInstance* instance = sfx.Play(parent);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->gameObject().name(), c.name);
    EXPECT_EQ(instance->transform().parent(), parent);
    // A zero offset means the sound sits exactly on its parent, whether the object was built plain
    // or copied from a template.
    EXPECT_EQ(instance->transform().localPosition(), glm::vec3(0.0f));
    ASSERT_TRUE(instance->audioSource);
    EXPECT_EQ(instance->audioSource->isPlaying(), c.playing);
    EXPECT_EQ(instance->audioSource->outputGroup, &group);
    EXPECT_NE(instance->gameObject().scene(), nullptr);
  }
}

TEST_F(SFXTest, DefaultObjectIsPlainStereoAndTemplateKeepsItsWorldScale) {
  SFX plain;
  plain.clip = builtin("audio/coin");
  const SFXInstance* instance = plain.Play(parent);
  EXPECT_EQ(instance->audioSource->spatialBlend, 0.0f);
  EXPECT_TRUE(instance->audioSource->playOnAwake);
  EXPECT_TRUE(instance->autoDestroyOnEnd);
  EXPECT_EQ(instance->getComponent<engine::AudioSource>(), instance->audioSource.get());

  SFX custom;
  custom.customPrefab = library.loadAs<SFXInstance>("blip.json");
  const SFXInstance* copy = custom.Play(parent);
  EXPECT_EQ(copy->audioSource->spatialBlend, 1.0f);
  // The template's scale of 2 must survive being put under the parent, while its position still
  // becomes the parent's.
  EXPECT_EQ(copy->transform().lossyScale(), glm::vec3(2.0f)) << "world placement kept while reparenting";
  EXPECT_EQ(copy->transform().position(), parent->position());
}

TEST_F(SFXTest, NothingToPlayGivesNone) {
  // The root count is taken beforehand to show that a refused Play leaves no stray object in the
  // scene, either at the top level or under the parent.
  const std::size_t roots = scene->roots().size();
  EXPECT_EQ(SFX().Play(parent), nullptr);
  EXPECT_EQ(scene->roots().size(), roots);
  EXPECT_EQ(parent->childCount(), 0);
}

TEST_F(SFXTest, InstanceGoesInTheFrameItsSoundEnds) {
  SFX sfx;
  sfx.clip = shortClip(0.1f);
  // A Ref is used because it reads false once the instance is destroyed. A raw pointer could not
  // be asked.
  engine::Ref<SFXInstance> instance = sfx.Play(parent);
  engine::AudioSource* source = instance->audioSource.get();
  // Two steps of 0.05 s cover the 0.1 s clip: halfway through it still plays, and the second step
  // both ends the sound and removes the instance.
  step(1, 0.05);
  ASSERT_TRUE(instance);
  EXPECT_TRUE(source->isPlaying());
  step(1, 0.05);
  EXPECT_FALSE(instance);
  EXPECT_EQ(parent->childCount(), 0);
}

// With three voices and five plays, the fourth play stops sound 0 and the fifth stops sound 1,
// leaving 2, 3 and 4.
TEST_F(SFXTest, AVoiceLimitStopsTheOldestSoundsOfTheSameClip) {
  SFX hit;
  hit.clip = shortClip(1.0f);
  hit.maxVoices = 3;
  SFX other;
  other.clip = shortClip(1.0f);
  std::vector<engine::Ref<SFXInstance>> played;
  engine::Ref<SFXInstance> unrelated = other.Play(parent);
  for (int i = 0; i < 5; ++i) {
    played.push_back(hit.Play(parent));
    // Five steps of 0.01 s are far shorter than the 1 s clips, so a sound that has stopped was
    // stopped by the limit and did not run out.
    step(1, 0.01);
  }
  // Tests the Ref before touching its audio source, since a stopped instance may already be
  // destroyed.
  auto playing = [](const engine::Ref<SFXInstance>& i) { return i && i->audioSource->isPlaying(); };
  EXPECT_FALSE(playing(played[0]));
  EXPECT_FALSE(playing(played[1]));
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(playing(played[i])) << i;
  EXPECT_TRUE(playing(unrelated)) << "other clips keep their voices";

  // Zero switches the limit off, so a further play of the same clip must leave the three survivors
  // running.
  hit.maxVoices = 0;
  hit.Play(parent);
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(playing(played[i])) << "no limit without maxVoices";
}

TEST_F(SFXTest, DisablingRemovesTheInstanceUnlessToldToStay) {
  struct Case {
    const char* prefab;
    bool survives;
  };
  for (const Case& c : {Case{"blip.json", false}, Case{"keep.json", true}}) {
    SCOPED_TRACE(c.prefab);
    SFX sfx;
    sfx.customPrefab = library.loadAs<SFXInstance>(c.prefab);
    // Both templates get the same built-in clip, so the cases differ in the template alone.
    sfx.clip = builtin("audio/music");
    engine::Ref<SFXInstance> instance = sfx.Play(parent);
    step();
    ASSERT_TRUE(instance);
    instance->gameObject().setActive(false);
    step();
    EXPECT_EQ(static_cast<bool>(instance), c.survives);
    // The survivor is switched back on and given five frames, to show that an instance without
    // auto destroy also outlives being enabled again with its sound stopped.
    if (instance) instance->gameObject().setActive(true);
    step(5);
    EXPECT_EQ(static_cast<bool>(instance), c.survives) << "a stopped sound stays only without auto destroy";
  }
}

TEST_F(SFXTest, AnEndedSoundOfATemplateIsReusedAsANewOneAndItsOldHandleReadsDead) {
  SFX sfx;
  sfx.customPrefab = library.loadAs<SFXInstance>("blip.json");
  sfx.clip = shortClip(0.05f);
  SFXInstance* first = sfx.Play(parent);
  // A pitch other than the template's is left behind on purpose, so that a reused instance that
  // was not put back to its template values would be noticed.
  first->audioSource->pitch = 3;  // changed while it played
  const engine::Ref<SFXInstance> held(first);
  // Waits at most ten frames and leaves early once the Ref reads dead, so the test does not depend
  // on the exact frame in which the sound ends.
  for (int i = 0; i < 10 && held; ++i) step();
  EXPECT_FALSE(held) << "gone once its sound ended, as before";

  engine::Transform* other = &create("Other")->transform();
  SFXInstance* second = sfx.Play(other);
  // Equal addresses prove the reuse, while held must stay false even though its memory is live
  // again: a handle belongs to one sound, not to the object's address.
  EXPECT_EQ(second, first) << "the same memory, reused";
  EXPECT_FALSE(held);
  EXPECT_EQ(second->transform().parent(), other);
  EXPECT_EQ(second->transform().localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(second->gameObject().name(), "SFX_beep");
  ASSERT_TRUE(second->audioSource);
  EXPECT_TRUE(second->audioSource->isPlaying());
  EXPECT_EQ(second->audioSource->time(), 0.0f);
  EXPECT_EQ(second->audioSource->pitch, 1.0f) << "the template's, not the last sound's";
  EXPECT_EQ(second->audioSource->spatialBlend, 1.0f);

  SFX plain;
  plain.clip = sfx.clip;
  SFXInstance* made = plain.Play(parent);
  // The plain SFX shares the clip but has no template, so it must not be handed the pooled object.
  EXPECT_NE(made, first) << "instances made without a template are not kept";
}

TEST_F(SFXTest, PitchFollowsTheScaleSteps) {
  SFX sfx;
  sfx.clip = builtin("audio/coin");
  SFXInstance* instance = sfx.Play(parent);
  struct Case {
    const std::vector<int>* scale;
    int count;
    int semitones;
  };
  const std::vector<int> empty;
  // The major scale has seven steps to an octave, so 9 steps are one octave (12) plus two steps
  // (4), which makes 16 semitones. A negative count and an empty scale both give 0 semitones, a
  // pitch of 1.
  const Case cases[] = {
      {&SFXInstance::majorScale, 0, 0},
      {&SFXInstance::majorScale, 1, 2},
      {&SFXInstance::majorScale, 2, 4},
      {&SFXInstance::majorScale, 3, 5},
      {&SFXInstance::majorScale, 7, 12},
      {&SFXInstance::majorScale, 9, 16},
      {&SFXInstance::majorScale, -3, 0},
      {&SFXInstance::majorScaleMirrored, 14, 0},
      {&SFXInstance::majorScaleMirrored, 8, 11},
      {&SFXInstance::majorScaleLoop, 7, -2},
      {&SFXInstance::test, 4, 0},
      {&empty, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " steps");
    instance->RisingPitchShiftingScale(*c.scale, c.count);
    // Each semitone multiplies the pitch by 1.06, so three major steps, 5 semitones, give about
    // 1.338.
    EXPECT_FLOAT_EQ(instance->audioSource->pitch, std::pow(1.06f, static_cast<float>(c.semitones)));
  }
  instance->RisingPitchShiftingScale(SFXInstance::majorScale, 7);
  // Twelve semitones give 1.06 to the power 12, about 2.012, so an octave here is slightly more
  // than double.
  EXPECT_NEAR(instance->audioSource->pitch, 2.012f, 1e-3f);
}

}  // namespace sfx_test
