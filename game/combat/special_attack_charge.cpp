/*
 * Gathers charge from the swarm manager's onHitElem event and spends it on a volley. AddKill
 * raises the charge up to 1, and TryFire empties it only after the attack reports at least one
 * launch.
 */
#include "game/combat/special_attack_charge.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/combat/special_attack.h"
#include "game/swarm/swarm_manager.h"

void SpecialAttackCharge::awake() {
  charge_ = 0;
  if (!swarmManager && scene()) swarmManager = scene()->findObjectOfType<SwarmManager>(true);
  if (SwarmManager* swarm = swarmManager.get())
    subscriptions_.Add(*swarm, swarm->onHitElem, [this](SwarmElem*) { AddKill(); });
}

void SpecialAttackCharge::AddKill() {
  // Zero or less means a full charge from the first kill, and keeps the division below from
  // dividing by zero.
  if (killsToCharge <= 0) {
    charge_ = 1;
    return;
  }
  // With killsToCharge 30 and scale 1.5 each kill adds 0.05, so about 20 fill it; any excess over
  // 1 is dropped.
  charge_ = std::min(1.0f, charge_ + chargeSpeedScale / static_cast<float>(killsToCharge));
}

bool SpecialAttackCharge::TryFire() {
  if (!Ready() || !specialAttack) return false;
  specialAttack->Fire();
  if (specialAttack->LastVolley() <= 0) return false;
  // Emptied before onFired, so listeners already see Ready() as false.
  charge_ = 0;
  fireSFX.Play(&transform());
  onFired.invoke();
  return true;
}

namespace {
const engine::Reflect<SpecialAttackCharge, engine::Component> reflectSpecialAttackCharge{
    "SpecialAttackCharge", [](auto& r) {
      r.field("specialAttack", &SpecialAttackCharge::specialAttack)
          .field("swarmManager", &SpecialAttackCharge::swarmManager)
          .field("killsToCharge", &SpecialAttackCharge::killsToCharge)
          .field("fireSFX", &SpecialAttackCharge::fireSFX)
          .field("onFired", &SpecialAttackCharge::onFired);
    }};
}  // namespace
