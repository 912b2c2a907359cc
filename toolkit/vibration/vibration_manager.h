#pragma once
// The single entry point for vibrations. A request comes too soon when it follows the last
// vibration started by less than MinDelay of game time (the scaled clock) without being
// strictly stronger: it is dropped and does not refresh the record. Otherwise the type's
// duration and amplitude go to the Android bridge.
//
// Every member is static; the component needs no instance. Whether vibrations are on is
// kept by each scene; the record of the last vibration by each thread.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/scene_flag.h"

namespace VORN::OndraToolkit::Vibration {

class VibrationManager : public engine::Component {
 public:
  // In priority order.
  enum class VibrationType { SMALL = 0, MEDIUM = 1, BIG = 2 };

  // A setting of the current scene, so each run has its own (on in a new scene).
  struct EnabledTag;
  static inline engine::SceneFlag<EnabledTag, true> Enabled;
  static inline float MinDelay = 0.1f;              // seconds protecting a vibration from weaker or equal ones
  static inline std::int64_t AndroidSmallLen = 25;  // milliseconds
  static inline int AndroidSmallAmplitude = 64;     // 1..255
  static inline std::int64_t AndroidMediumLen = 100;
  static inline int AndroidMediumAmplitude = 128;
  static inline std::int64_t AndroidBigLen = 300;
  static inline int AndroidBigAmplitude = -1;  // the Android default amplitude
  static inline bool LogEnabled = true;
  static inline thread_local float lastVibrationFrameTime = -1;  // game time of the last vibration started
  static inline thread_local VibrationType lastVibrationType = VibrationType::SMALL;

  static void Vibrate(VibrationType type);
};

}  // namespace VORN::OndraToolkit::Vibration
