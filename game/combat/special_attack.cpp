/*
 * Fires a volley from one forward sphere cast. Fire walks the hits in order, skips whatever has no
 * dangerous HitTarget above its collider, and hands each remaining one to FireBullet until
 * bulletCount is reached. The count is kept for the caller to read afterwards.
 */
#include "game/combat/special_attack.h"

#include <glm/vec3.hpp>

#include "engine/core/instantiate.h"
#include "engine/core/reflection.h"
#include "engine/math/conventions.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/combat/hit_target.h"
#include "game/combat/special_attack_bullet.h"

SpecialAttack::SpecialAttack() : hits(kHitCapacity) {}

void SpecialAttack::Fire() {
  // Cleared first so that each early return reports 0, which SpecialAttackCharge::TryFire reads as
  // a volley that costs nothing.
  lastVolley_ = 0;
  if (!direction) return;
  const int count = engine::Physics::sphereCast(transform().position(), castRadius, direction->forward(),
                                                engine::kInfinity, hits.data(), kHitCapacity);
  if (count <= 0 || bulletCount < 1) return;
  int launched = 0;
  // Hits are per collider and not merged by target, so a target with two colliders in the path can
  // draw two bullets.
  for (int i = 0; i < count && launched < bulletCount; ++i) {
    HitTarget* target = hits[i].collider->getComponentInParent<HitTarget>();
    if (!target || !target->dangerous) continue;
    FireBullet(target);
    ++launched;
  }
  lastVolley_ = launched;
}

void SpecialAttack::FireBullet(HitTarget* target) {
  if (!bulletPrefab || !startPos) return;
  // The bullet becomes a sibling of this object, so this object's own turning does not carry it
  // along.
  SpecialAttackBullet* bullet = engine::instantiate(*bulletPrefab, transform().parent());
  const float x = engine::Random::range(-startDeltaMax, startDeltaMax);
  const float y = engine::Random::range(-startDeltaMax, startDeltaMax);
  // With startDeltaMax 0.5 the local offset lies between -0.5 and 0.5 on x and y, with none along
  // z.
  bullet->transform().setPosition(startPos->position() + startPos->transformVector(glm::vec3(x, y, 0.0f)));
  bullet->Fire(target);
}

namespace {
const engine::Reflect<SpecialAttack, engine::Component> reflectSpecialAttack{
    "SpecialAttack", [](auto& r) {
      r.field("bulletCount", &SpecialAttack::bulletCount)
          .field("castRadius", &SpecialAttack::castRadius)
          .field("bulletPrefab", &SpecialAttack::bulletPrefab)
          .field("direction", &SpecialAttack::direction)
          .field("startPos", &SpecialAttack::startPos)
          .field("startDeltaMax", &SpecialAttack::startDeltaMax)
          .operation("Fire", &SpecialAttack::Fire);
    }};
}  // namespace
