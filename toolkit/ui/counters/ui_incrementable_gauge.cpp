/*
 * Moves a shown value toward its target every frame and walks an integer level toward its target
 * level one step at a time. The update compares the two levels first, and the target value steers
 * the motion only once they agree. IncValueToTarget reports arrival, which is the signal to change
 * level, and SetRawValue stores the value and draws it.
 */
#include "toolkit/ui/counters/ui_incrementable_gauge.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace VORN::OndraToolkit::UI {

void UIIncrementableGauge::awake() {
  currentLevel = 0;
  targetValue = 0;
  SetRawValue(0);
}

void UIIncrementableGauge::SetTargetValue(float value, int level) {
  targetValue = std::clamp(value, 0.0f, 1.0f);
  targetLevel = level;
}

// Both levels are set alike so that the next update skips the level transitions and only follows
// the value.
void UIIncrementableGauge::QuickResetToLevel(int level, float value) {
  currentLevel = level;
  targetLevel = level;
  targetValue = value;
  SetRawValue(value);
}

// Example with smoothLevelUp: from level 1 at 0.8 to level 2 at 0.3, the value climbs to 1 at
// levelincSpeed, becomes 0 on level 2, then rises to 0.3 at incSpeed.
void UIIncrementableGauge::update() {
  if (currentLevel < targetLevel) {
    if (!smoothLevelUp) {
      ++currentLevel;
      SetRawValue(targetValue);
    } else if (IncValueToTarget(1, levelincSpeed)) {
      ++currentLevel;
      SetRawValue(0);
    }
  } else if (currentLevel > targetLevel) {
    if (!smoothLevelDown) {
      --currentLevel;
      SetRawValue(targetValue);
    } else if (IncValueToTarget(0, levelincSpeed)) {
      --currentLevel;
      SetRawValue(1);
    }
  } else {
    IncValueToTarget(targetValue, targetValue > currentValue_ ? incSpeed : decSpeed);
  }
}

bool UIIncrementableGauge::IncValueToTarget(float target, float speed) {
  const bool rising = target >= currentValue_;
  const float next = currentValue_ + (rising ? 1.0f : -1.0f) * engine::Time::deltaTime() * speed;
  const bool reached = rising ? next >= target : next <= target;
  SetRawValue(reached ? target : next);
  return reached;
}

// The ratio scales the image only: 0.5 with imageMaxFillRatio 0.75 fills 0.375, while the anchors
// get 0.5.
void UIIncrementableGauge::SetRawValue(float value) {
  currentValue_ = value;
  const float clamped = std::clamp(value, 0.0f, 1.0f);
  if (gaugeRect) {
    if (x) gaugeRect->anchorMax.x = clamped;
    if (y) gaugeRect->anchorMax.y = clamped;
  }
  if (gaugeImage) gaugeImage->setFillAmount(clamped * imageMaxFillRatio);
}

namespace {
const bool reflectGaugeDirection =
    (engine::reflectEnum<GaugeDirection>(
         "GaugeDirection", {{"HORIZONTAL", GaugeDirection::HORIZONTAL}, {"VERTICAL", GaugeDirection::VERTICAL}}),
     true);

const engine::Reflect<UIIncrementableGauge, engine::Component> reflectUIIncrementableGauge{
    "UIIncrementableGauge", [](auto& r) {
      r.field("incSpeed", &UIIncrementableGauge::incSpeed)
          .field("decSpeed", &UIIncrementableGauge::decSpeed)
          .field("levelincSpeed", &UIIncrementableGauge::levelincSpeed)
          .field("gaugeRect", &UIIncrementableGauge::gaugeRect)
          .field("gaugeImage", &UIIncrementableGauge::gaugeImage)
          .field("imageMaxFillRatio", &UIIncrementableGauge::imageMaxFillRatio)
          .field("x", &UIIncrementableGauge::x)
          .field("y", &UIIncrementableGauge::y)
          .field("smoothLevelUp", &UIIncrementableGauge::smoothLevelUp)
          .field("smoothLevelDown", &UIIncrementableGauge::smoothLevelDown);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit::UI
