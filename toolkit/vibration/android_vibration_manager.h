#pragma once
// A thin bridge to the Android vibrator service. Every answer that cannot change during a
// run (the activity, the vibrator, the SDK level, the default amplitude, the capability
// answers) is fetched once and kept, so a vibration costs two calls into the Android
// runtime from SDK 26 on (create the effect, vibrate) and one below (the legacy call).
// Failures of the Android calls propagate to the caller as engine::AndroidError. The kept
// answers belong to the thread that asked, as the bridge does away from Android.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "sdk/android/android_bridge.h"

class AndroidVibrationManager : public engine::Component {
 public:
  // One shot at the default amplitude; below SDK 26 the legacy call.
  static void CreateOneShot(std::int64_t milliseconds);
  // SDK 26+: VibrationEffect.createOneShot, then vibrate(effect); below: vibrate(milliseconds),
  // the amplitude ignored.
  static void CreateOneShot(std::int64_t milliseconds, int amplitude);
  static void CreateWaveform(const std::vector<std::int64_t>& timings, int repeat);
  // Below SDK 26 the amplitudes are ignored.
  static void CreateWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes, int repeat);
  static bool HasVibrator();
  // False below SDK 26.
  static bool HasAmplituideControl();
  static void Cancel();
  static bool IsSupport() { return true; }

  // Forgets every kept handle and answer: the next call sets the bridge up again. Tests
  // switch the stand-in's settings between cases with it.
  static void ResetBridgeState();

 private:
  // On the first use: the running activity and its "vibrator" service.
  static const engine::AndroidObjectRef& Vibrator();
  static int SdkInt();
  static int DefaultAmplitude();
  static bool UsesEffects() { return SdkInt() >= 26; }

  // Kept beside the bridge they come from, which is this thread's (a session's): runs on
  // other threads keep their own.
  static inline thread_local engine::AndroidObjectRef currentActivity;
  static inline thread_local engine::AndroidObjectRef vibrator;
  static inline thread_local bool setUp_ = false;
  static inline thread_local std::optional<int> defaultAmplitude;
  static inline thread_local std::optional<bool> _hasVibrator;
  static inline thread_local std::optional<bool> _hasAmplitudeControl;
  static inline thread_local std::optional<int> _sdkInt;
};
