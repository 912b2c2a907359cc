/*
 * Turns a shield's pivot towards the player at a limited rate and kills the shield once its group
 * has no elements left. The player is read through the mover, so shield and formation share one
 * target. A missing or dead shield ends the update early.
 */
#include "game/swarm/shield_bearer.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/math/conventions.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/swarm/move_to_target.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"

void ShieldBearer::update() {
  HitTarget* guard = shield.get();
  if (!guard || guard->Dead()) return;
  const SwarmGroup* guarded = group.get();
  // A group without a manager does not count as wiped out, whatever its count.
  if (guarded && guarded->manager && guarded->RemainingCount() == 0) return guard->KillNow();
  const Player* player = mover ? mover->Target() : nullptr;
  if (!pivot || !player) return;
  glm::vec3 toPlayer = player->transform().position() - pivot->position();
  toPlayer.y = 0;
  // With the height removed, a player directly above or below leaves no direction to look in.
  if (glm::dot(toPlayer, toPlayer) < 1e-6f) return;
  const glm::quat goal = engine::lookRotation(toPlayer, engine::kUp);
  // At 30 degrees per second, a half turn takes 6 seconds.
  pivot->setRotation(engine::rotateTowards(pivot->rotation(), goal, turnSpeed * engine::Time::deltaTime()));
}

namespace {
const engine::Reflect<ShieldBearer, engine::Component> reflectShieldBearer{
    "ShieldBearer", [](auto& r) {
      r.field("shield", &ShieldBearer::shield)
          .field("pivot", &ShieldBearer::pivot)
          .field("group", &ShieldBearer::group)
          .field("mover", &ShieldBearer::mover)
          .field("turnSpeed", &ShieldBearer::turnSpeed, engine::FieldRule::NonNegative);
    }};
}  // namespace
