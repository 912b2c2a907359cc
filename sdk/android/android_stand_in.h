#pragma once
// The Android bridge away from Android: every call is recorded as one line of text, and
// the answers come from settings, so tests see exactly what would reach Android. Objects
// are named ("activity", "vibrator", "contentResolver", "effect#1", ...) and calls read
// like the Java they stand for, e.g.
//   activity.getSystemService("vibrator")
//   VibrationEffect.createOneShot(300, -1)
//   vibrator.vibrate(effect#1)
// The stand-in fails where Android would: VibrationEffect below SDK 26, a one-shot with a
// non-positive duration or an amplitude outside -1 and 1..255, an unknown system setting,
// a null object. Vibrations also reach the platform's haptics (a game controller's rumble
// on the desktop, the phone's vibrator in a browser).

#include <map>
#include <string>
#include <vector>

#include "sdk/android/android_bridge.h"

namespace engine {

struct AndroidStandInSettings {
  int sdkInt = 26;
  bool hasVibrator = true;
  bool hasAmplitudeControl = true;
  int defaultAmplitude = -1;  // VibrationEffect.DEFAULT_AMPLITUDE
  std::map<std::string, int> systemSettings = {{"accelerometer_rotation", 1}};
};

class AndroidStandIn final : public AndroidBridge {
 public:
  AndroidStandInSettings settings;

  AndroidStandIn();

  // The most recent calls, oldest first: a long run keeps only the last kMaxKeptCalls. The
  // list is built when asked for and stays as it is until the next call to calls().
  static constexpr std::size_t kMaxKeptCalls = 4096;
  const std::vector<std::string>& calls() const;
  // Clears the record and puts the settings back to the given ones.
  void reset(AndroidStandInSettings newSettings = {});

  AndroidObjectRef currentActivity() override;
  AndroidObjectRef getSystemService(const AndroidObjectRef& context, const std::string& name) override;
  AndroidObjectRef getContentResolver(const AndroidObjectRef& context) override;
  int settingsSystemGetInt(const AndroidObjectRef& resolver, const std::string& name) override;
  int buildVersionSdkInt() override;
  int vibrationEffectDefaultAmplitude() override;
  AndroidObjectRef vibrationEffectCreateOneShot(std::int64_t milliseconds, int amplitude) override;
  AndroidObjectRef vibrationEffectCreateWaveform(const std::vector<std::int64_t>& timings, int repeat) override;
  AndroidObjectRef vibrationEffectCreateWaveform(const std::vector<std::int64_t>& timings,
                                                 const std::vector<int>& amplitudes, int repeat) override;
  bool vibratorHasVibrator(const AndroidObjectRef& vibrator) override;
  bool vibratorHasAmplitudeControl(const AndroidObjectRef& vibrator) override;
  void vibratorVibrate(const AndroidObjectRef& vibrator, const AndroidObjectRef& effect) override;
  void vibratorVibrate(const AndroidObjectRef& vibrator, std::int64_t milliseconds) override;
  void vibratorVibrate(const AndroidObjectRef& vibrator, const std::vector<std::int64_t>& pattern, int repeat) override;
  void vibratorCancel(const AndroidObjectRef& vibrator) override;

 private:
  AndroidObjectRef makeObject(std::string name);
  AndroidObjectRef makeEffect(int amplitude, std::int64_t milliseconds);
  void requireEffectClass();
  template <typename... Parts>
  void record(const Parts&... parts);
  void dropOlderHalfAtBound();

  // The calls' texts back to back in one buffer, ends_[i] closing call i: recording in play
  // reuses the same memory instead of making a string per call.
  std::string log_;
  std::vector<std::uint32_t> ends_;
  mutable std::vector<std::string> listed_;
  // Effects are handed out again once nobody else holds them.
  std::vector<std::shared_ptr<AndroidObject>> effects_;
  int effectCount_ = 0;
};

// The stand-in behind androidBridge() away from Android.
AndroidStandIn& androidStandIn();

}  // namespace engine
