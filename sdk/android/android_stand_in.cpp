#include "sdk/android/android_stand_in.h"

#include <string_view>

#include "engine/system/application.h"

namespace engine {
namespace {

constexpr int kEffectSdk = 26;

class StandInObject final : public AndroidObject {
 public:
  explicit StandInObject(std::string n) : name(std::move(n)) {}
  std::string name;
  // Effects only: what a controller rumble plays.
  int amplitude = -1;
  std::int64_t milliseconds = 0;
};

const StandInObject& object(const AndroidObjectRef& ref) {
  const auto* o = dynamic_cast<const StandInObject*>(ref.get());
  if (!o) throw AndroidError("java.lang.NullPointerException");
  return *o;
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

template <typename Number>
std::string list(const std::vector<Number>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
  return out + "]";
}

// A pattern alternates off and on times, starting with off.
std::int64_t onTime(const std::vector<std::int64_t>& timings) {
  std::int64_t total = 0;
  for (std::size_t i = 1; i < timings.size(); i += 2) total += timings[i];
  return total;
}

}  // namespace

void AndroidStandIn::reset(AndroidStandInSettings newSettings) {
  settings = std::move(newSettings);
  calls_.clear();
  effectCount_ = 0;
}

void AndroidStandIn::record(std::string call) {
  // Every kill can vibrate: drop the older half at the bound instead of growing all game.
  if (calls_.size() >= kMaxKeptCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxKeptCalls / 2);
  calls_.push_back(std::move(call));
}

AndroidObjectRef AndroidStandIn::makeObject(std::string name) { return std::make_shared<StandInObject>(name); }

AndroidObjectRef AndroidStandIn::makeEffect(int amplitude, std::int64_t milliseconds) {
  auto effect = std::make_shared<StandInObject>("effect#" + std::to_string(++effectCount_));
  effect->amplitude = amplitude;
  effect->milliseconds = milliseconds;
  return effect;
}

void AndroidStandIn::requireEffectClass() {
  if (settings.sdkInt < kEffectSdk) throw AndroidError("java.lang.NoClassDefFoundError: android/os/VibrationEffect");
}

AndroidObjectRef AndroidStandIn::currentActivity() {
  record("currentActivity");
  return makeObject("activity");
}

AndroidObjectRef AndroidStandIn::getSystemService(const AndroidObjectRef& context, const std::string& name) {
  record(object(context).name + ".getSystemService(" + inQuotes(name) + ")");
  return name == "vibrator" ? makeObject("vibrator") : nullptr;
}

AndroidObjectRef AndroidStandIn::getContentResolver(const AndroidObjectRef& context) {
  record(object(context).name + ".getContentResolver()");
  return makeObject("contentResolver");
}

int AndroidStandIn::settingsSystemGetInt(const AndroidObjectRef& resolver, const std::string& name) {
  record("Settings.System.getInt(" + object(resolver).name + ", " + inQuotes(name) + ")");
  auto it = settings.systemSettings.find(name);
  if (it == settings.systemSettings.end())
    throw AndroidError("android.provider.Settings$SettingNotFoundException: " + name);
  return it->second;
}

int AndroidStandIn::buildVersionSdkInt() {
  record("Build.VERSION.SDK_INT");
  return settings.sdkInt;
}

int AndroidStandIn::vibrationEffectDefaultAmplitude() {
  record("VibrationEffect.DEFAULT_AMPLITUDE");
  requireEffectClass();
  return settings.defaultAmplitude;
}

AndroidObjectRef AndroidStandIn::vibrationEffectCreateOneShot(std::int64_t milliseconds, int amplitude) {
  record("VibrationEffect.createOneShot(" + std::to_string(milliseconds) + ", " + std::to_string(amplitude) + ")");
  requireEffectClass();
  if (milliseconds <= 0) throw AndroidError("java.lang.IllegalArgumentException: timing must be positive");
  if (amplitude != settings.defaultAmplitude && (amplitude < 1 || amplitude > 255))
    throw AndroidError(
        "java.lang.IllegalArgumentException: amplitude must either be DEFAULT_AMPLITUDE, or between 1 and 255 "
        "inclusive");
  return makeEffect(amplitude, milliseconds);
}

AndroidObjectRef AndroidStandIn::vibrationEffectCreateWaveform(const std::vector<std::int64_t>& timings, int repeat) {
  record("VibrationEffect.createWaveform(" + list(timings) + ", " + std::to_string(repeat) + ")");
  requireEffectClass();
  return makeEffect(-1, onTime(timings));
}

AndroidObjectRef AndroidStandIn::vibrationEffectCreateWaveform(const std::vector<std::int64_t>& timings,
                                                               const std::vector<int>& amplitudes, int repeat) {
  record("VibrationEffect.createWaveform(" + list(timings) + ", " + list(amplitudes) + ", " + std::to_string(repeat) +
         ")");
  requireEffectClass();
  return makeEffect(-1, onTime(timings));
}

bool AndroidStandIn::vibratorHasVibrator(const AndroidObjectRef& vibrator) {
  record(object(vibrator).name + ".hasVibrator()");
  return settings.hasVibrator;
}

bool AndroidStandIn::vibratorHasAmplitudeControl(const AndroidObjectRef& vibrator) {
  record(object(vibrator).name + ".hasAmplitudeControl()");
  return settings.hasAmplitudeControl;
}

void AndroidStandIn::vibratorVibrate(const AndroidObjectRef& vibrator, const AndroidObjectRef& effect) {
  const StandInObject& played = object(effect);
  record(object(vibrator).name + ".vibrate(" + played.name + ")");
  if (settings.hasVibrator) Application::services().vibrate(played.amplitude, played.milliseconds);
}

void AndroidStandIn::vibratorVibrate(const AndroidObjectRef& vibrator, std::int64_t milliseconds) {
  record(object(vibrator).name + ".vibrate(" + std::to_string(milliseconds) + ")");
  if (settings.hasVibrator) Application::services().vibrate(-1, milliseconds);
}

void AndroidStandIn::vibratorVibrate(const AndroidObjectRef& vibrator, const std::vector<std::int64_t>& pattern,
                                     int repeat) {
  record(object(vibrator).name + ".vibrate(" + list(pattern) + ", " + std::to_string(repeat) + ")");
  if (settings.hasVibrator) Application::services().vibrate(-1, onTime(pattern));
}

void AndroidStandIn::vibratorCancel(const AndroidObjectRef& vibrator) {
  record(object(vibrator).name + ".cancel()");
  Application::services().cancelVibration();
}

AndroidStandIn& androidStandIn() {
  thread_local AndroidStandIn standIn;  // per thread, like the games that call it
  return standIn;
}

}  // namespace engine
