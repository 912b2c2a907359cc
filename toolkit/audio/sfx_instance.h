#pragma once
// The scene object playing one sound effect. With autoDestroyOnEnd it removes its object
// on the first frame it finds its sound stopped, and as soon as the object is disabled (so
// a sound under a pooled effect goes away when the effect returns to its pool).

#include <span>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

namespace VORN::OndraToolkit {

class SFXInstance : public engine::Component {
 public:
  // Semitone step tables for RisingPitchShiftingScale.
  static inline const std::vector<int> majorScale{2, 2, 1, 2, 2, 2, 1};
  static inline const std::vector<int> majorScaleMirrored{2, 2, 1, 2, 2, 2, 1, -1, -2, -2, -2, -1, -2, -2};
  static inline const std::vector<int> majorScaleLoop{2, 2, 1, 2, 2, 2, -13};
  static inline const std::vector<int> test{2, 2, 1, -5, 0, 2, 2, 1, 2, -7};

  // Authored.
  bool autoDestroyOnEnd = true;
  engine::Ref<engine::AudioSource> audioSource;
  // Run time: the template a sound pool keeps it for once it ends (see sfx.h).
  engine::Ref<SFXInstance> madeFrom;

  // Pitch 1.06 to the power of semitoneCount.
  void RisingPitchShiftingSemiTone(int semitoneCount);
  // Shifts by the sum of the first count steps of the table, cycling through it.
  void RisingPitchShiftingScale(std::span<const int> scale, int count);

  void awake() override;
  void update() override;
  void onDisable() override;

 private:
  void DestroySelf();
};

}  // namespace VORN::OndraToolkit
