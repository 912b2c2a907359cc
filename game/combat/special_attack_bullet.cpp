/*
 * Flies a bullet towards a moving target and hits it once. Fire only stores the target; the flight
 * happens in fixedUpdate, which does nothing while there is no living target.
 */
#include "game/combat/special_attack_bullet.h"

#include <glm/geometric.hpp>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/conventions.h"
#include "game/combat/hit_target.h"

namespace {
// Two positions closer than 1e-5 count as the same point.
constexpr float kSamePointSq = 1e-10f;
constexpr double kDestroyDelay = 1.0;
}  // namespace

void SpecialAttackBullet::Fire(HitTarget* newTarget) { target = newTarget; }

void SpecialAttackBullet::fixedUpdate() {
  HitTarget* current = target.get();
  if (!current) return;
  engine::Transform& t = transform();
  // Read again at each step, so the bullet follows a target that moves.
  const glm::vec3 goal = current->transform().position();
  const glm::vec3 position = engine::moveTowards(t.position(), goal, speed * engine::Time::deltaTime());
  t.setPosition(position);
  const glm::vec3 gap = goal - position;
  // The squared distance is compared with a squared limit, which avoids a square root.
  if (glm::dot(gap, gap) >= kSamePointSq) return;
  current->OnHit(damages);
  if (engine::Scene* owner = scene()) owner->destroy(&gameObject(), kDestroyDelay);
  // The object lives on for kDestroyDelay, so the target is dropped here to keep later steps from
  // dealing the damage again.
  target.reset();
}

namespace {
const engine::Reflect<SpecialAttackBullet, engine::Component> reflectSpecialAttackBullet{
    "SpecialAttackBullet",
    [](auto& r) { r.field("speed", &SpecialAttackBullet::speed).field("damages", &SpecialAttackBullet::damages); }};
}  // namespace
