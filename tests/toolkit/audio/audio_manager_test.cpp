// Audio manager: the master and group switches, music playback and the cross-fade on the
// game clock.
#include "toolkit/audio/audio_manager.h"

#include <memory>

#include "engine/audio/clip_synth.h"
#include "tests/harness/harness.h"

namespace audio_manager_test {

using VORN::OndraToolkit::AudioManager;

// Drives the audio manager through its switches and music calls and reads the results off mixer
// groups and audio sources. The fixture wires two groups and a manager, and the sources share one
// clip; fade tests then advance the scene by fixed frame times and compare volumes. The manager
// holds one current source, and a cross-fade runs as a routine whose handle reads 0 once the fade
// has ended or been stopped.
class AudioManagerTest : public testing_support::SceneTest {
 protected:
  AudioManagerTest() : clip(engine::synthesizeClip("music")) {
    music.volumeParameter = "MusicVolume";
    sfx.volumeParameter = "SFXVolume";
    // Neither 0 nor -100, the two levels the switches write, so an untouched group can be told
    // from a written one.
    music.volume = -7.0f;
    sfx.volume = -7.0f;
    mixer.groups = {&music, &sfx};
    manager = create("Audio")->addComponent<AudioManager>();
    manager->mixer = &mixer;
    manager->sfxVolumeParamName = "SFXVolume";
    manager->musicVolumeParamName = "MusicVolume";
    step();
  }
  engine::AudioSource* source(const char* name) {
    auto* s = create(name)->addComponent<engine::AudioSource>();
    // Playback has to come from the manager, so the source must not start by itself; looping rules
    // out that a source falls silent merely because its clip ran out.
    s->playOnAwake = false;
    s->loop = true;
    s->clip = clip.get();
    return s;
  }

  std::unique_ptr<engine::AudioClip> clip;
  engine::AudioMixerGroup music, sfx;
  engine::AudioMixer mixer;
  AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, GroupSwitchesWriteOnlyFullOrSilent) {
  EXPECT_EQ(music.volume, -7.0f) << "nothing is written at creation";
  struct Case {
    const char* what;
    bool musicGroup;  // else the sound-effect group
    bool enabled;
    float musicDb;
    float sfxDb;
  };
  // The rows share one manager and build on each other: music stays at -100 from the first row
  // while the second changes only the effects group.
  const Case cases[] = {
      {"music off", true, false, -100, -7},
      {"sfx off", false, false, -100, -100},
      {"music on", true, true, 0, -100},
      {"sfx on", false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.musicGroup)
      manager->SetMusicEnabled(c.enabled);
    else
      manager->SetSFXEnabled(c.enabled);
    EXPECT_EQ(music.volume, c.musicDb);
    EXPECT_EQ(sfx.volume, c.sfxDb);
  }
}

TEST_F(AudioManagerTest, SetupSwitchesMasterThenMusicThenSfx) {
  auto* listener = create("Ears")->addComponent<engine::AudioListener>();
  manager->SetMasterEnabled(false);
  EXPECT_TRUE(listener->enabled()) << "without a listener the master switch does nothing";

  manager->listener = listener;
  // One group under both names: the last write (sound effects) decides its level.
  manager->sfxVolumeParamName = "MusicVolume";
  // The level follows the second argument, the effects switch, while the third is for music: music
  // on writes 0 first, then effects off writes -100 over it. The next call swaps both and ends at
  // 0.
  manager->Setup(false, false, true);
  EXPECT_FALSE(listener->enabled());
  EXPECT_EQ(music.volume, -100.0f);
  manager->Setup(true, true, false);
  EXPECT_TRUE(listener->enabled());
  EXPECT_EQ(music.volume, 0.0f);
}

TEST_F(AudioManagerTest, PlayMusicStopsTheCurrentSourceAndPlaysAtFullVolume) {
  engine::AudioSource* a = source("A");
  engine::AudioSource* b = source("B");
  b->volume = 0.2f;
  manager->PlayMusic(a);
  manager->PlayMusic(b);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  EXPECT_EQ(b->volume, 1.0f);
  EXPECT_EQ(manager->currentMusicSource, b);
  manager->StopCurrentMusic();
  EXPECT_FALSE(b->isPlaying());
  EXPECT_FALSE(manager->currentMusicSource);
}

TEST_F(AudioManagerTest, CrossFadeStepsOnTheFrameTimeAndStopsThePreviousSource) {
  engine::AudioSource* prev = source("Prev");
  engine::AudioSource* next = source("Next");
  manager->PlayMusic(prev);
  manager->CrossFadeMusic(next, 1.0f);
  EXPECT_EQ(manager->currentMusicSource, next) << "current at once";
  EXPECT_TRUE(next->isPlaying());

  // Each level is checked before the frame that follows it. The fade writes 0 within the call
  // itself, then elapsed time over length: 0.25, 0.5 and 0.75. The fourth frame reaches 1 s and
  // ends the fade without writing 1.
  const float expected[] = {0.0f, 0.25f, 0.5f, 0.75f};
  for (float v : expected) {
    SCOPED_TRACE(v);
    EXPECT_FLOAT_EQ(next->volume, v);
    EXPECT_FLOAT_EQ(prev->volume, 1.0f - v);
    EXPECT_TRUE(prev->isPlaying());
    EXPECT_NE(manager->crossFadeCoroutine, 0);
    step(1, 0.25);
  }
  EXPECT_FALSE(prev->isPlaying());
  EXPECT_FLOAT_EQ(next->volume, 0.75f) << "the last written level stays";
  EXPECT_EQ(manager->crossFadeCoroutine, 0);
  step(2, 0.25);
  EXPECT_TRUE(next->isPlaying());
  EXPECT_EQ(scene->runningRoutineCount(), 0);
}

TEST_F(AudioManagerTest, PausedGameClockHoldsTheFade) {
  engine::AudioSource* prev = source("Prev");
  engine::AudioSource* next = source("Next");
  manager->PlayMusic(prev);
  manager->CrossFadeMusic(next, 1.0f);
  step(1, 0.25);
  setTimeScale(0);
  // Twenty frames of 0.25 s are 5 s of real time, five times the fade's length, yet they add
  // nothing at time scale 0. The three frames after the clock restarts supply the remaining 0.75
  // s.
  step(20, 0.25);
  EXPECT_FLOAT_EQ(next->volume, 0.25f);
  EXPECT_TRUE(prev->isPlaying());
  setTimeScale(1);
  step(3, 0.25);
  EXPECT_FALSE(prev->isPlaying());
}

TEST_F(AudioManagerTest, InterruptedFadeLeavesItsPreviousSourcePlaying) {
  engine::AudioSource* a = source("A");
  engine::AudioSource* b = source("B");
  engine::AudioSource* c = source("C");
  manager->PlayMusic(a);
  manager->CrossFadeMusic(b, 1.0f);
  // Two frames bring the first fade to its middle, with a and b both at 0.5. The second fade then
  // replaces it, so nothing drives a any more and it keeps playing at 0.5, while b takes the role
  // of previous source.
  step(2, 0.25);
  manager->CrossFadeMusic(c, 1.0f);
  EXPECT_FLOAT_EQ(b->volume, 1.0f) << "the new fade starts its previous source from the top";
  step(4, 0.25);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FLOAT_EQ(a->volume, 0.5f);
  EXPECT_FALSE(b->isPlaying());
  EXPECT_FLOAT_EQ(c->volume, 0.75f);

  manager->CrossFadeMusic(b, 1.0f);
  step(1, 0.25);
  // After one frame c, the source being faded out, stands at 1 - 0.25 = 0.75. PlayMusic also ends
  // the running fade, so c stays at that level.
  manager->PlayMusic(a);
  EXPECT_FALSE(b->isPlaying()) << "PlayMusic stops the source it holds as current";
  EXPECT_TRUE(c->isPlaying()) << "and not the fade's previous source";
  EXPECT_FLOAT_EQ(c->volume, 0.75f);
  EXPECT_EQ(a->volume, 1.0f);
  EXPECT_EQ(manager->crossFadeCoroutine, 0);
}

TEST_F(AudioManagerTest, FadeWithoutLengthStopsThePreviousSourceAtOnce) {
  engine::AudioSource* prev = source("Prev");
  engine::AudioSource* next = source("Next");
  next->volume = 0.3f;
  manager->PlayMusic(prev);
  manager->CrossFadeMusic(next, 0.0f);
  EXPECT_FALSE(prev->isPlaying());
  EXPECT_TRUE(next->isPlaying());
  EXPECT_FLOAT_EQ(next->volume, 0.3f) << "no level is written";
  EXPECT_FLOAT_EQ(prev->volume, 1.0f);
  EXPECT_EQ(manager->crossFadeCoroutine, 0);
}

TEST_F(AudioManagerTest, FadeSkipsMissingAndDestroyedSources) {
  engine::AudioSource* next = source("Next");
  manager->CrossFadeMusic(next, 1.0f);
  step(1, 0.25);
  EXPECT_FLOAT_EQ(next->volume, 0.25f) << "no previous music";
  // The source disappears in the middle of its own fade. The routine has to skip it in the
  // remaining frames and still run to its end, and the manager's reference must read as empty.
  scene->destroyImmediate(&next->gameObject());
  step(4, 0.25);
  EXPECT_EQ(manager->crossFadeCoroutine, 0);
  EXPECT_FALSE(manager->currentMusicSource);
}

}  // namespace audio_manager_test
