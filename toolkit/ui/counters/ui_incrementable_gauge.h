#pragma once
// A 0..1 value drawn as an image's fill and/or a rectangle's maximum anchor, moving toward
// its target at a fixed speed per second of game time, and stepping through levels: going
// up a level fills to 1 and wraps to 0, going down empties to 0 and wraps to 1 (at once
// when the matching smooth flag is off). One level changes per transition.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace VORN::OndraToolkit::UI {

enum class GaugeDirection { HORIZONTAL = 0, VERTICAL = 1 };

class UIIncrementableGauge : public engine::Component {
 public:
  // Authored.
  float incSpeed = 1;
  float decSpeed = 1;
  float levelincSpeed = 1;
  engine::Ref<engine::RectTransform> gaugeRect;
  engine::Ref<engine::Image> gaugeImage;
  float imageMaxFillRatio = 1;
  bool x = false;
  bool y = false;
  bool smoothLevelUp = false;
  bool smoothLevelDown = false;

  int currentLevel = 0;
  int targetLevel = 0;
  float targetValue = 0;

  // The value shown, unclamped (what is drawn is clamped to 0..1).
  float CurrentValue() const { return currentValue_; }

  void SetTargetValue(float value, int level);
  void QuickResetToLevel(int level, float value);

  void awake() override;
  void update() override;

 private:
  void SetRawValue(float value);
  // One frame's step toward target; true when it was reached (and is shown).
  bool IncValueToTarget(float target, float speed);

  float currentValue_ = 0;
};

}  // namespace VORN::OndraToolkit::UI
