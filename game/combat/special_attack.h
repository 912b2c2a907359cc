#pragma once
// A volley of homing bullets: a sphere cast forward picks up to bulletCount dangerous hit
// targets, in the order the cast returns them, and one bullet is launched at each from a
// slightly randomised point near the launch position.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"

class HitTarget;
class SpecialAttackBullet;

class SpecialAttack : public engine::Component {
 public:
  static constexpr int kHitCapacity = 1024;

  // Authored.
  int bulletCount = 0;
  float castRadius = 0;
  engine::Ref<SpecialAttackBullet> bulletPrefab;
  engine::Ref<engine::Transform> direction;  // its forward axis is the cast direction
  engine::Ref<engine::Transform> startPos;
  float startDeltaMax = 0;  // largest launch offset along startPos's own x and y axes

  std::vector<engine::RaycastHit> hits;

  SpecialAttack();

  void Fire();
  // Bullets the last volley launched (0 when the cast found no dangerous target).
  int LastVolley() const { return lastVolley_; }

 private:
  void FireBullet(HitTarget* target);

  int lastVolley_ = 0;
};
