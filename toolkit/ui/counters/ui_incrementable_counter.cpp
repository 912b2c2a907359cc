/*
 * Shows an integer that moves from its current value to a target over unscaled time.
 * SetTargetValue records the starting value and time, update interpolates from them each frame,
 * and SetCurrentValue stores each step and writes the formatted text. Init sets both values
 * together, so nothing animates.
 */
#include "toolkit/ui/counters/ui_incrementable_counter.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "toolkit/localization/composite_format.h"
#include "toolkit/localization/localization_manager.h"
#include "toolkit/localization/localization_utils.h"

namespace VORN::OndraToolkit::UI {

namespace {

// Cut toward zero, saturating where a float lies beyond the 64-bit range.
std::int64_t truncate(float value) {
  // A float holds 2^63 exactly but not the int64 maximum, and casting a value outside the range is
  // undefined, hence the checks before the cast.
  constexpr float kLimit = 9.2233720368547758e18f;  // 2^63
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

// A malformed format string is shown as it stands, so the error does not escape into update.
std::string formatOrRaw(const std::string& format, std::int64_t value) {
  using Localization::CompositeFormat;
  const std::array<Localization::FormatArg, 1> args{CompositeFormat::Arg(value)};
  try {
    return CompositeFormat::Format(format, args);
  } catch (const Localization::FormatError&) {
    return format;
  }
}

}  // namespace

void UIIncrementableCounter::Init(std::int64_t value) {
  targetValue = value;
  SetCurrentValue(value);
}

void UIIncrementableCounter::SetTargetValue(std::int64_t value) {
  // Setting the same target again must not restart the delay or fire a trigger.
  if (value == targetValue) return;
  if (animator && animator->gameObject().activeSelf()) {
    // Direction is measured against the previous target: going from 100 to 60 fires Decrement. The
    // opposite trigger is reset first so that a pending one cannot play as well.
    const bool up = value > targetValue;
    animator->resetTrigger(up ? "Decrement" : "Increment");
    animator->setTrigger(up ? "Increment" : "Decrement");
  }
  targetValue = value;
  lastTargetChangeTime = engine::Time::unscaledTime();
  // Starting from the displayed value avoids a jump when the target changes midway.
  lastTargetChangeValue = currentValue_;
}

void UIIncrementableCounter::update() {
  if (currentValue_ == targetValue) return;
  const float t = engine::Time::unscaledTime() - lastTargetChangeTime;
  // Lands on the exact integer, free of float rounding. It also catches a zero incDuration before
  // the division below.
  if (t >= delay + incDuration) return SetCurrentValue(targetValue);
  if (t < delay) return;
  const float from = static_cast<float>(lastTargetChangeValue);
  const float to = static_cast<float>(targetValue);
  const float progress = std::clamp((t - delay) / incDuration, 0.0f, 1.0f);
  // From 10 to 20 with delay 0.5 and incDuration 2, t = 1.5 gives progress 0.5 and shows 15.
  SetCurrentValue(truncate(from + (to - from) * progress));
}

void UIIncrementableCounter::SetCurrentValue(std::int64_t value) {
  currentValue_ = value;
  if (text) text->SetText(FormatValue(value));
}

std::string UIIncrementableCounter::FormatValue(std::int64_t value) const {
  if (strFormat.empty()) return std::to_string(value);
  if (!localized) return formatOrRaw(strFormat, value);
  if (auto manager = Localization::LocalizationManager::Instance()) return manager->LocalizeFormat(strFormat, value);
  // With no manager registered, the string still goes through Localize, with a null first
  // argument, before formatting.
  return formatOrRaw(Localization::LocalizationUtils::Localize(nullptr, strFormat), value);
}

namespace {
const engine::Reflect<UIIncrementableCounter, engine::Component> reflectUIIncrementableCounter{
    "UIIncrementableCounter", [](auto& r) {
      r.field("delay", &UIIncrementableCounter::delay)
          .field("incDuration", &UIIncrementableCounter::incDuration)
          .field("animator", &UIIncrementableCounter::animator)
          .field("text", &UIIncrementableCounter::text)
          .field("localized", &UIIncrementableCounter::localized)
          .field("strFormat", &UIIncrementableCounter::strFormat);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit::UI
