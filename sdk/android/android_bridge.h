#pragma once
// The bridge into Android classes and objects: the vibrator service, vibration effects,
// the SDK level and system settings. Each operation is one call into the Android runtime,
// with the arguments in the order the Java method takes them; callers keep whatever
// answer cannot change during a run.
//
// On Android the bridge calls through JNI; elsewhere a stand-in records every call and
// answers from its settings (android_stand_in.h). A Java exception (or a null object
// passed where Java would throw NullPointerException) surfaces as AndroidError.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class AndroidError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A handle on an Android object, kept alive as long as the handle is.
class AndroidObject {
 public:
  virtual ~AndroidObject() = default;
};
using AndroidObjectRef = std::shared_ptr<AndroidObject>;

class AndroidBridge {
 public:
  virtual ~AndroidBridge() = default;

  // The running activity: the static currentActivity of the engine's player class.
  virtual AndroidObjectRef currentActivity() = 0;
  // context.getSystemService(name), e.g. "vibrator".
  virtual AndroidObjectRef getSystemService(const AndroidObjectRef& context, const std::string& name) = 0;
  // context.getContentResolver().
  virtual AndroidObjectRef getContentResolver(const AndroidObjectRef& context) = 0;
  // android.provider.Settings$System.getInt(resolver, name).
  virtual int settingsSystemGetInt(const AndroidObjectRef& resolver, const std::string& name) = 0;

  // android.os.Build$VERSION.SDK_INT.
  virtual int buildVersionSdkInt() = 0;

  // android.os.VibrationEffect (SDK 26 and later).
  virtual int vibrationEffectDefaultAmplitude() = 0;
  virtual AndroidObjectRef vibrationEffectCreateOneShot(std::int64_t milliseconds, int amplitude) = 0;
  virtual AndroidObjectRef vibrationEffectCreateWaveform(const std::vector<std::int64_t>& timings, int repeat) = 0;
  virtual AndroidObjectRef vibrationEffectCreateWaveform(const std::vector<std::int64_t>& timings,
                                                         const std::vector<int>& amplitudes, int repeat) = 0;

  // android.os.Vibrator.
  virtual bool vibratorHasVibrator(const AndroidObjectRef& vibrator) = 0;
  virtual bool vibratorHasAmplitudeControl(const AndroidObjectRef& vibrator) = 0;
  virtual void vibratorVibrate(const AndroidObjectRef& vibrator, const AndroidObjectRef& effect) = 0;
  virtual void vibratorVibrate(const AndroidObjectRef& vibrator, std::int64_t milliseconds) = 0;
  virtual void vibratorVibrate(const AndroidObjectRef& vibrator, const std::vector<std::int64_t>& pattern,
                               int repeat) = 0;
  virtual void vibratorCancel(const AndroidObjectRef& vibrator) = 0;
};

// The process's bridge: JNI on Android, the recording stand-in elsewhere.
AndroidBridge& androidBridge();

}  // namespace engine
