/*
 * Writes each bridge call into a log as Java-like text, then answers from settings or throws what
 * Android would throw. Methods given a handle resolve it through object() before record() runs,
 * and check other arguments afterwards, so a rejected argument still leaves its line while a null
 * handle leaves none. Effects come from a small pool and carry the amplitude and duration that
 * vibratorVibrate later hands to the platform's services. The log trims itself by halves, and
 * calls() cuts it back into strings.
 */
#include "sdk/android/android_stand_in.h"

#include <charconv>
#include <string_view>
#include <type_traits>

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

// Throws for a null handle and equally for one made by another bridge, as the cast yields null in
// both cases.
const StandInObject& object(const AndroidObjectRef& ref) {
  const auto* o = dynamic_cast<const StandInObject*>(ref.get());
  if (!o) throw AndroidError("java.lang.NullPointerException");
  return *o;
}

// The parts a recorded call is written from, appended in place.
struct Quoted {
  std::string_view text;
};
template <typename Number>
struct ListOf {
  const std::vector<Number>& values;
};
template <typename Number>
ListOf(const std::vector<Number>&) -> ListOf<Number>;

void put(std::string& out, const char* text) { out.append(text); }
void put(std::string& out, const std::string& text) { out.append(text); }
void put(std::string& out, Quoted quoted) {
  out.push_back('"');
  out.append(quoted.text);
  out.push_back('"');
}
template <typename Number>
requires std::is_integral_v<Number>
void put(std::string& out, Number value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
  // out of room.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}
// Has to follow the number overload: the call for a plain integer element finds only a put()
// declared above it. {0, 100} becomes [0, 100] and an empty list [].
template <typename Number>
void put(std::string& out, ListOf<Number> list) {
  out.push_back('[');
  for (std::size_t i = 0; i < list.values.size(); ++i) {
    if (i) out.append(", ");
    put(out, list.values[i]);
  }
  out.push_back(']');
}

// The log's buffer: room for the kept calls at a typical length, and for one long call
// (a waveform's list) beyond the point where the older half is dropped.
constexpr std::size_t kLogBytes = AndroidStandIn::kMaxKeptCalls * 64;
constexpr std::size_t kLongCall = 1024;
// Effects kept for reuse; beyond these, an effect still held elsewhere is made afresh.
constexpr std::size_t kPooledEffects = 8;

// A pattern alternates off and on times, starting with off.
std::int64_t onTime(const std::vector<std::int64_t>& timings) {
  // Starting at index 1 skips the off times: {0, 100, 50, 200} gives 100 + 200 = 300, and a list
  // of one entry or none gives 0.
  std::int64_t total = 0;
  for (std::size_t i = 1; i < timings.size(); i += 2) total += timings[i];
  return total;
}

}  // namespace

AndroidStandIn::AndroidStandIn() {
  log_.reserve(kLogBytes);
  ends_.reserve(kMaxKeptCalls);
}

// The effect count restarts too, so the next effect is effect#1 again. Pooled effects stay, to be
// renamed when they are next handed out.
void AndroidStandIn::reset(AndroidStandInSettings newSettings) {
  settings = std::move(newSettings);
  log_.clear();
  ends_.clear();
  effectCount_ = 0;
}

// Slices the log at the recorded ends: with ends 15 and 40, call 0 is bytes 0 to 14 and call 1 is
// bytes 15 to 39. The strings of the last listing are overwritten in place, which reuses their
// memory.
const std::vector<std::string>& AndroidStandIn::calls() const {
  listed_.resize(ends_.size());
  std::size_t begin = 0;
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    listed_[i].assign(log_, begin, ends_[i] - begin);
    begin = ends_[i];
  }
  return listed_;
}

// Trims on either limit: 4096 kept calls, or more than 262144 - 1024 = 261120 bytes of text.
// Dropping half at once keeps the costly shift to the front rare.
void AndroidStandIn::dropOlderHalfAtBound() {
  // Every kill can vibrate: drop the older half at the bound instead of growing all game.
  if (ends_.size() < kMaxKeptCalls && log_.size() <= kLogBytes - kLongCall) return;
  const std::size_t dropped = ends_.size() / 2;
  const std::uint32_t cut = dropped ? ends_[dropped - 1] : static_cast<std::uint32_t>(log_.size());
  log_.erase(0, cut);
  ends_.erase(ends_.begin(), ends_.begin() + static_cast<std::ptrdiff_t>(dropped));
  // The ends are offsets into the log, so they shift with it: ends 10, 25, 40, 60 drop two calls,
  // cut 25 bytes and become 15, 35.
  for (std::uint32_t& end : ends_) end -= cut;
}

template <typename... Parts>
void AndroidStandIn::record(const Parts&... parts) {
  // Trimming comes before the append, so the new call is kept whole and the count never passes
  // 4096.
  dropOlderHalfAtBound();
  (put(log_, parts), ...);
  ends_.push_back(static_cast<std::uint32_t>(log_.size()));
}

AndroidObjectRef AndroidStandIn::makeObject(std::string name) { return std::make_shared<StandInObject>(name); }

AndroidObjectRef AndroidStandIn::makeEffect(int amplitude, std::int64_t milliseconds) {
  std::shared_ptr<AndroidObject>* spare = nullptr;
  // A count of 1 means that the pool is the sole holder, so the object can be renamed without
  // changing an effect in use. With all eight in use, the new effect stays outside the pool and
  // dies with its last handle.
  for (auto& effect : effects_)
    if (effect.use_count() == 1) spare = &effect;
  if (!spare && effects_.size() < kPooledEffects) spare = &effects_.emplace_back(std::make_shared<StandInObject>(""));
  AndroidObjectRef effect = spare ? *spare : std::make_shared<StandInObject>("");
  auto& made = static_cast<StandInObject&>(*effect);
  made.name.clear();
  put(made.name, "effect#");
  put(made.name, ++effectCount_);
  made.amplitude = amplitude;
  made.milliseconds = milliseconds;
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
  record(object(context).name, ".getSystemService(", Quoted{name}, ")");
  // Other services come back as a null handle, which object() rejects if it is used later.
  return name == "vibrator" ? makeObject("vibrator") : nullptr;
}

AndroidObjectRef AndroidStandIn::getContentResolver(const AndroidObjectRef& context) {
  record(object(context).name, ".getContentResolver()");
  return makeObject("contentResolver");
}

int AndroidStandIn::settingsSystemGetInt(const AndroidObjectRef& resolver, const std::string& name) {
  record("Settings.System.getInt(", object(resolver).name, ", ", Quoted{name}, ")");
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
  record("VibrationEffect.createOneShot(", milliseconds, ", ", amplitude, ")");
  requireEffectClass();
  if (milliseconds <= 0) throw AndroidError("java.lang.IllegalArgumentException: timing must be positive");
  // The default amplitude is let through first because it may lie outside the range: with the
  // default settings -1 passes, while 0 and 256 throw.
  if (amplitude != settings.defaultAmplitude && (amplitude < 1 || amplitude > 255))
    throw AndroidError(
        "java.lang.IllegalArgumentException: amplitude must either be DEFAULT_AMPLITUDE, or between 1 and 255 "
        "inclusive");
  return makeEffect(amplitude, milliseconds);
}

AndroidObjectRef AndroidStandIn::vibrationEffectCreateWaveform(const std::vector<std::int64_t>& timings, int repeat) {
  record("VibrationEffect.createWaveform(", ListOf{timings}, ", ", repeat, ")");
  requireEffectClass();
  // The haptics service takes one amplitude and one duration, so the pattern is reduced to its
  // total on time with amplitude -1; repeat reaches only the log.
  return makeEffect(-1, onTime(timings));
}

AndroidObjectRef AndroidStandIn::vibrationEffectCreateWaveform(const std::vector<std::int64_t>& timings,
                                                               const std::vector<int>& amplitudes, int repeat) {
  record("VibrationEffect.createWaveform(", ListOf{timings}, ", ", ListOf{amplitudes}, ", ", repeat, ")");
  requireEffectClass();
  // The amplitudes are logged but, like repeat, do not shape the effect.
  return makeEffect(-1, onTime(timings));
}

bool AndroidStandIn::vibratorHasVibrator(const AndroidObjectRef& vibrator) {
  record(object(vibrator).name, ".hasVibrator()");
  return settings.hasVibrator;
}

bool AndroidStandIn::vibratorHasAmplitudeControl(const AndroidObjectRef& vibrator) {
  record(object(vibrator).name, ".hasAmplitudeControl()");
  return settings.hasAmplitudeControl;
}

void AndroidStandIn::vibratorVibrate(const AndroidObjectRef& vibrator, const AndroidObjectRef& effect) {
  const StandInObject& played = object(effect);
  record(object(vibrator).name, ".vibrate(", played.name, ")");
  if (settings.hasVibrator) Application::services().vibrate(played.amplitude, played.milliseconds);
}

void AndroidStandIn::vibratorVibrate(const AndroidObjectRef& vibrator, std::int64_t milliseconds) {
  record(object(vibrator).name, ".vibrate(", milliseconds, ")");
  if (settings.hasVibrator) Application::services().vibrate(-1, milliseconds);
}

void AndroidStandIn::vibratorVibrate(const AndroidObjectRef& vibrator, const std::vector<std::int64_t>& pattern,
                                     int repeat) {
  record(object(vibrator).name, ".vibrate(", ListOf{pattern}, ", ", repeat, ")");
  if (settings.hasVibrator) Application::services().vibrate(-1, onTime(pattern));
}

void AndroidStandIn::vibratorCancel(const AndroidObjectRef& vibrator) {
  record(object(vibrator).name, ".cancel()");
  // Unlike vibrate, cancel is passed on whatever hasVibrator says.
  Application::services().cancelVibration();
}

AndroidStandIn& androidStandIn() {
  thread_local AndroidStandIn standIn;  // per thread, like the games that call it
  return standIn;
}

}  // namespace engine
