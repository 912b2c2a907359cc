/*
 * Sends vibration requests to the Android service, choosing between effect objects and the legacy
 * calls by SDK level. Each operation first obtains the service handle through Vibrator(), which
 * sets up the shared static state on first use. Later calls reuse that state until
 * ResetBridgeState clears it.
 */
#include "toolkit/vibration/android_vibration_manager.h"

#include "engine/core/reflection.h"

namespace {
engine::AndroidBridge& bridge() { return engine::androidBridge(); }
}  // namespace

const engine::AndroidObjectRef& AndroidVibrationManager::Vibrator() {
  if (!setUp_) {
    currentActivity = bridge().currentActivity();
    vibrator = bridge().getSystemService(currentActivity, "vibrator");
    // Set last, so if either fetch above throws, the next call tries the setup again.
    setUp_ = true;
  }
  return vibrator;
}

int AndroidVibrationManager::SdkInt() {
  // An empty optional means not asked yet; a call that throws leaves it empty and is repeated next
  // time.
  if (!_sdkInt) _sdkInt = bridge().buildVersionSdkInt();
  return *_sdkInt;
}

int AndroidVibrationManager::DefaultAmplitude() {
  if (!defaultAmplitude) defaultAmplitude = bridge().vibrationEffectDefaultAmplitude();
  return *defaultAmplitude;
}

void AndroidVibrationManager::CreateOneShot(std::int64_t milliseconds) {
  const engine::AndroidObjectRef& v = Vibrator();
  if (!UsesEffects()) return bridge().vibratorVibrate(v, milliseconds);
  // The default amplitude is looked up only on the effect path, after the SDK check has passed.
  CreateOneShot(milliseconds, DefaultAmplitude());
}

void AndroidVibrationManager::CreateOneShot(std::int64_t milliseconds, int amplitude) {
  const engine::AndroidObjectRef& v = Vibrator();
  if (!UsesEffects()) return bridge().vibratorVibrate(v, milliseconds);
  bridge().vibratorVibrate(v, bridge().vibrationEffectCreateOneShot(milliseconds, amplitude));
}

void AndroidVibrationManager::CreateWaveform(const std::vector<std::int64_t>& timings, int repeat) {
  const engine::AndroidObjectRef& v = Vibrator();
  if (!UsesEffects()) return bridge().vibratorVibrate(v, timings, repeat);
  bridge().vibratorVibrate(v, bridge().vibrationEffectCreateWaveform(timings, repeat));
}

void AndroidVibrationManager::CreateWaveform(const std::vector<std::int64_t>& timings,
                                             const std::vector<int>& amplitudes, int repeat) {
  const engine::AndroidObjectRef& v = Vibrator();
  if (!UsesEffects()) return bridge().vibratorVibrate(v, timings, repeat);
  bridge().vibratorVibrate(v, bridge().vibrationEffectCreateWaveform(timings, amplitudes, repeat));
}

bool AndroidVibrationManager::HasVibrator() {
  const engine::AndroidObjectRef& v = Vibrator();
  // The optional keeps a fetched "no" apart from "not asked", so a device without a vibrator is
  // also queried just once.
  if (!_hasVibrator) _hasVibrator = bridge().vibratorHasVibrator(v);
  return *_hasVibrator;
}

bool AndroidVibrationManager::HasAmplituideControl() {
  const engine::AndroidObjectRef& v = Vibrator();
  // The SDK check comes first: below 26 the bridge is not asked about amplitude control, and the
  // false is kept like a fetched answer.
  if (!_hasAmplitudeControl) _hasAmplitudeControl = UsesEffects() && bridge().vibratorHasAmplitudeControl(v);
  return *_hasAmplitudeControl;
}

void AndroidVibrationManager::Cancel() { bridge().vibratorCancel(Vibrator()); }

void AndroidVibrationManager::ResetBridgeState() {
  currentActivity.reset();
  vibrator.reset();
  // Must be cleared along with the handles, or Vibrator() would skip setup and return the emptied
  // one.
  setUp_ = false;
  defaultAmplitude.reset();
  _hasVibrator.reset();
  _hasAmplitudeControl.reset();
  _sdkInt.reset();
}

namespace {
const engine::Reflect<AndroidVibrationManager, engine::Component> reflectAndroidVibrationManager{
    "AndroidVibrationManager", [](auto&) {}};
}  // namespace
