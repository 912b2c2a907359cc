#pragma once
// Switches the scene's sound: the listener as the master switch, and the music and
// sound-effect mixer groups through their exposed volume parameters, each either fully on
// (0 dB) or off (-100 dB). Also plays music on one source at a time and cross-fades from
// the current music source to a new one on the game clock, so a paused game holds the fade.
//
// Nothing is written at creation: the mixer's authored levels stay until the first switch.

#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace VORN::OndraToolkit {

class AudioManager : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::AudioMixer> mixer;
  engine::Ref<engine::AudioListener> listener;
  std::string sfxVolumeParamName;
  std::string musicVolumeParamName;

  engine::Ref<engine::AudioSource> currentMusicSource;  // the source playing music, or none
  engine::RoutineId crossFadeCoroutine = 0;             // the running cross-fade, or 0

  // The master switch, then the music group, then the sound-effect group.
  void Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled);
  // Enables or disables the listener; nothing without one.
  void SetMasterEnabled(bool enabled);
  void SetMusicEnabled(bool enabled);
  void SetSFXEnabled(bool enabled);

  void StopCurrentMusic();
  // Drops a running cross-fade, stops the current music and plays source at full volume.
  void PlayMusic(engine::AudioSource* source);
  // Drops a running cross-fade where it stands (its volumes stay, its previous source keeps
  // playing) and fades from the current music source to newSource over duration seconds of
  // game time. newSource is the current music source at once.
  void CrossFadeMusic(engine::AudioSource* newSource, float duration);

 private:
  void SetGroupEnabled(const std::string& paramName, bool enabled);
  void StopCrossFade();
  engine::Routine CrossFade(engine::Ref<engine::AudioSource> prev, engine::Ref<engine::AudioSource> next,
                            float duration);
};

}  // namespace VORN::OndraToolkit
