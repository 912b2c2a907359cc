/*
 * Declares the JNI implementation of the bridge together with its lookup caches. Most operations
 * pass a class field to classFor() and a method field to methodFor(), which fill them on first use
 * and return them from then on. The class has to be resolved first, since methodFor() needs it for
 * the lookup. The two static field reads, SDK_INT and DEFAULT_AMPLITUDE, cache only their class,
 * and currentActivity() uses no cache.
 */
#pragma once
// The Android bridge on Android: JNI calls on SDL's Java environment and activity. Class
// handles and method ids are looked up on first need and kept for the life of the process.

#ifdef __ANDROID__

#include <jni.h>

#include "sdk/android/android_bridge.h"

namespace engine {

class JniAndroidBridge final : public AndroidBridge {
 public:
  JniAndroidBridge() = default;
  // A copy would duplicate the cached class handles without owning references of its own.
  JniAndroidBridge(const JniAndroidBridge&) = delete;
  JniAndroidBridge& operator=(const JniAndroidBridge&) = delete;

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
  // A class looked up once, held by a global reference.
  jclass classFor(jclass& cache, const char* name);
  // Method ids are not references and need no release; they hold as long as the class stays
  // loaded, which the cached global reference ensures.
  jmethodID methodFor(jmethodID& cache, jclass cls, const char* name, const char* signature, bool isStatic);

  jclass contextClass_ = nullptr;
  jclass settingsSystemClass_ = nullptr;
  jclass buildVersionClass_ = nullptr;
  jclass vibrationEffectClass_ = nullptr;
  jclass vibratorClass_ = nullptr;
  // Each id belongs to one name and signature: the overloads of createWaveform and vibrate have a
  // field apiece, since sharing one would call the wrong Java method.
  jmethodID getSystemService_ = nullptr;
  jmethodID getContentResolver_ = nullptr;
  jmethodID settingsGetInt_ = nullptr;
  jmethodID createOneShot_ = nullptr;
  jmethodID createWaveform_ = nullptr;
  jmethodID createWaveformAmplitudes_ = nullptr;
  jmethodID hasVibrator_ = nullptr;
  jmethodID hasAmplitudeControl_ = nullptr;
  jmethodID vibrateEffect_ = nullptr;
  jmethodID vibrateMilliseconds_ = nullptr;
  jmethodID vibratePattern_ = nullptr;
  jmethodID cancel_ = nullptr;
};

}  // namespace engine

#endif  // __ANDROID__
