#pragma once
// A 64-bit number in a label that counts to each new target: after `delay`, over
// `incDuration`, on unscaled real time, with "Increment" / "Decrement" triggers on the
// animator. Intermediate values interpolate in single precision and are cut toward zero.
// The label shows the decimal value, or `strFormat` (a localisation key when `localized`)
// formatted with it.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/anim/animator.h"
#include "toolkit/ui/text_wrapper.h"

namespace VORN::OndraToolkit::UI {

class UIIncrementableCounter : public engine::Component {
 public:
  // Authored.
  float delay = 0;
  float incDuration = 0.1f;
  engine::Ref<engine::Animator> animator;
  engine::Ref<TextWrapper> text;
  bool localized = false;
  std::string strFormat;

  std::int64_t targetValue = 0;
  float lastTargetChangeTime = 0;  // unscaled seconds
  std::int64_t lastTargetChangeValue = 0;

  std::int64_t currentValue() const { return currentValue_; }

  // Shows the value at once, without animation or trigger, and makes it the target.
  void Init(std::int64_t value);
  void SetTargetValue(std::int64_t value);

  void update() override;

 private:
  void SetCurrentValue(std::int64_t value);
  std::string FormatValue(std::int64_t value) const;

  std::int64_t currentValue_ = 0;
};

}  // namespace VORN::OndraToolkit::UI
