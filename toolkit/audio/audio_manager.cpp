/*
 * Applies the sound switches to the listener and the mixer, and manages which source plays music.
 * PlayMusic switches at once, while CrossFadeMusic hands the old and new sources to a routine that
 * moves their volumes frame by frame. Both first stop a fade in progress, tracked by
 * crossFadeCoroutine, so that two fades do not write volumes at the same time.
 */
#include "toolkit/audio/audio_manager.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace VORN::OndraToolkit {
namespace {
// The two levels a group switch writes.
constexpr float kGroupOnDb = 0.0f;
// Switching a group off only lowers its level: its sources go on playing and are heard at their
// current position when it is switched on again.
constexpr float kGroupOffDb = -100.0f;
}  // namespace

void AudioManager::Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled) {
  SetMasterEnabled(masterEnabled);
  SetMusicEnabled(musicEnabled);
  SetSFXEnabled(sfxEnabled);
}

void AudioManager::SetMasterEnabled(bool enabled) {
  if (engine::AudioListener* l = listener.get()) l->setEnabled(enabled);
}

void AudioManager::SetMusicEnabled(bool enabled) { SetGroupEnabled(musicVolumeParamName, enabled); }

void AudioManager::SetSFXEnabled(bool enabled) { SetGroupEnabled(sfxVolumeParamName, enabled); }

void AudioManager::SetGroupEnabled(const std::string& paramName, bool enabled) {
  if (engine::AudioMixer* m = mixer.get()) m->setFloat(paramName, enabled ? kGroupOnDb : kGroupOffDb);
}

void AudioManager::StopCurrentMusic() {
  engine::AudioSource* source = currentMusicSource.get();
  if (!source) return;
  source->stop();
  currentMusicSource = nullptr;
}

void AudioManager::PlayMusic(engine::AudioSource* source) {
  StopCrossFade();
  StopCurrentMusic();
  // A null source is a valid request: it has stopped the current music and leaves none playing.
  if (!source) return;
  // An earlier cross-fade may have left this source at a partial volume.
  source->volume = 1.0f;
  source->play();
  currentMusicSource = source;
}

void AudioManager::CrossFadeMusic(engine::AudioSource* newSource, float duration) {
  StopCrossFade();
  // Taken before currentMusicSource is replaced, since the routine needs the outgoing source to
  // fade and stop it.
  engine::Ref<engine::AudioSource> prev = currentMusicSource;
  currentMusicSource = newSource;
  crossFadeCoroutine = startRoutine(CrossFade(prev, newSource, duration));
  // A fade of no length finishes inside startRoutine, before its id is known.
  if (!(duration > 0.0f)) crossFadeCoroutine = 0;
}

void AudioManager::StopCrossFade() {
  // An id of 0 means no fade is running, which makes this call harmless at any time.
  if (crossFadeCoroutine == 0) return;
  stopRoutine(crossFadeCoroutine);
  crossFadeCoroutine = 0;
}

// The parameters are taken by value because the routine outlives the call that starts it: its
// frame keeps its own copies while it is suspended.
engine::Routine AudioManager::CrossFade(engine::Ref<engine::AudioSource> prev, engine::Ref<engine::AudioSource> next,
                                        float duration) {
  if (next) next->play();
  float t = 0.0f;
  // A duration of zero or less skips the loop, so there is no division by it. With a duration of
  // 2, at 0.5 seconds the old source is at 0.75 and the new one at 0.25.
  while (t < duration) {
    if (prev) prev->volume = 1.0f - t / duration;
    if (next) next->volume = t / duration;
    co_await engine::endOfFrame();
    t += engine::Time::deltaTime();
  }
  if (prev) prev->stop();
  // Clears the id once the fade is over, so that a later StopCrossFade does not try to stop it.
  crossFadeCoroutine = 0;
  co_await engine::nextFrame();
}

namespace {
const engine::Reflect<AudioManager, engine::Component> reflectAudioManager{
    "AudioManager", [](auto& r) {
      r.field("mixer", &AudioManager::mixer)
          .field("listener", &AudioManager::listener)
          .field("sfxVolumeParamName", &AudioManager::sfxVolumeParamName)
          .field("musicVolumeParamName", &AudioManager::musicVolumeParamName)
          .operation("SetMasterEnabled", &AudioManager::SetMasterEnabled)
          .operation("SetMusicEnabled", &AudioManager::SetMusicEnabled)
          .operation("SetSFXEnabled", &AudioManager::SetSFXEnabled)
          .operation("StopCurrentMusic", &AudioManager::StopCurrentMusic);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit
