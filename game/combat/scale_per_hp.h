#pragma once
// Shrinks its object as a hit target loses HP: uniform local scale from maxScale at full
// HP down to minScale at 0 HP.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

class HitTarget;

class ScalePerHp : public engine::Component {
 public:
  engine::Ref<HitTarget> hitTarget;
  float maxScale = 0;
  float minScale = 0;

  void UpdateScale();

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  engine::Ref<HitTarget> subscribedTarget_;
  engine::Subscription subscription_ = 0;
};
