#pragma once
// A homing bullet of the special attack. Each physics step it flies straight at its
// target's current position; on arrival it deals its damage once and its object goes away
// a second later. A bullet whose target disappears stops where it is.

#include "engine/core/component.h"
#include "engine/core/object.h"

class HitTarget;

class SpecialAttackBullet : public engine::Component {
 public:
  // Authored.
  float speed = 0;  // units per second
  int damages = 0;

  engine::Ref<HitTarget> target;

  void Fire(HitTarget* newTarget);

  void fixedUpdate() override;
};
