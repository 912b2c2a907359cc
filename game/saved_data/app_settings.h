#pragma once
// The player's two settings switches, vibration and audio. Their values live in the saved
// data file; at creation the saved values are applied to the haptics switch and the audio
// mixer groups, and every write is applied at once and saved. One audio switch drives both
// the sound-effect and the music groups.

#include "engine/core/object.h"
#include "game/saved_data/saved_data_controller.h"
#include "toolkit/audio/audio_manager.h"
#include "toolkit/singletons/unique_instance.h"

class AppSettings : public VORN::OndraToolkit::UniqueInstance<AppSettings> {
 public:
  // Reading loads the saved data on first use. Without a saved-data controller the switches
  // read as on and writes are applied but not stored.
  bool VibrationsEnabled();
  void VibrationsEnabled(bool value);
  bool AudioEnabled();
  void AudioEnabled(bool value);

  engine::Ref<SavedDataController> savedDataController;
  engine::Ref<VORN::OndraToolkit::AudioManager> audioManager;  // may be empty: the audio switch is only stored

 protected:
  void AwakeInstance() override;

 private:
  void ApplyAudio(bool enabled);
};
